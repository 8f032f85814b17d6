// Bulk export benchmark: one table of N keys (1,000,000 by default) is
// compared by the data comparison engine over generated rows (one key in a
// hundred modified, one missing, one added; see comparedtable.h), then its
// rows are exported through ExportData as the "_All" and the "_Modified"
// file (Unicode, the default delimiters), each beside the peer, in the
// same run, that walks the same rows through GetFileRow alone in the same
// mode. Prints rows per second of each and the ratio of export to walk.
// Best of three rounds each.
//
//   export_bench [keys]

#include "benchschema.h"
#include "comparedtable.h"
#include "dataexport.h"
#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "ioptions.h"
#include "options.h"
#include "schemamodelserver.h"
#include "server.h"
#include "shared/sharedserver.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "testsupport/scopedregistryfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tamzo;
using com::ComPtr;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 keys = argc > 1 ? std::max(10, atoi(argv[1])) : 1000000;

    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    display::registerDisplayCoreClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(rowcompare::rowCompareClasses());

    testing::ScopedRegistryFile registry;
    QTemporaryDir temp;
    const ComPtr<testing::RecordingEvents> events = testing::RecordingEvents::create();
    const ComPtr<IOptions> options = CoOptions::Create();
    options->Initialise(events->asEvents());
    options->LoadDefaults();
    options->GeneralOptions()->SetTempLocation(temp.path());

    bench::ComparedTable compared(events.get(), options.get(), keys);
    const ComPtr<IDataExportItem> item = CoDataExportItem::Create<IDataExportItem>();
    item->Initialise();
    item->SetDataCompareItem(compared.item.get());
    item->SetDisplayName(compared.item->DisplayName());
    item->SetFilename(compared.item->Filename());
    const dialogs::DataExportFormat format = dialogs::dataExportFormat(options.get(), true);

    const struct
    {
        int kind;
        const char *name;
    } kinds[] = {{utAll, "_All"}, {utModified, "_Modified"}};
    for (const auto &k : kinds) {
        const QString file = dialogs::dataExportFileName(temp.path() + u'/', item->DisplayName(), k.kind);
        qint64 written = 0;
        bool ok = true;
        const double exportSeconds = bench::bestOf3([&] {
            const dialogs::DataExportOutcome done =
                dialogs::ExportData(events->asEvents(), compared.compare.get(), item.get(), k.kind, file, format);
            ok = ok && done.result == dialogs::DataExportOutcome::Written;
            written = done.rows;
        });
        if (!ok) {
            std::fprintf(stderr, "The export of %s failed\n", k.name);
            return 1;
        }
        qint64 walked = 0;
        const double walkSeconds = bench::bestOf3([&] {
            compared.compare->SetDataFileName(item->Filename());
            const ComPtr<IFieldList> fields = CoFieldList::Create<IFieldList>();
            fields->Initialise(events->asEvents());
            int position = 0;
            walked = 0;
            for (int got; (got = compared.compare->GetFileRow(dialogs::dataExportFileMode(k.kind), position,
                                                              fields.get())) != 0;)
                walked += got == 1 ? 1 : 0;
            fields->Clear();
            compared.compare->SetDataFileName(QString());
        });
        std::printf("%lld keys, %s: %lld rows written (%lld walked), %.1f MB\n", keys, k.name, written, walked,
                    bench::megabytes(QFileInfo(file).size()));
        std::printf("  ExportData:          %.3f s, %.0f rows/s\n", exportSeconds, written / exportSeconds);
        std::printf("  GetFileRow walk:     %.3f s, %.0f rows/s\n", walkSeconds, walked / walkSeconds);
        std::printf("  ratio export / walk: %.2f\n", exportSeconds / walkSeconds);
    }
    return 0;
}
