// Data comparison HTML report benchmark: one table of N keys (1,000,000
// by default; an integer key, a text, a decimal as text and a nullable
// integer) is compared by the data comparison engine over two loaders
// that serve generated rows (RowsLoader): one key in a hundred is
// modified, one only in A (missing) and one only in B (added). Then the
// data comparison HTML report of it is written with every kind of row
// shown (SaveHTMLReport: the overview and pages of 2000 entries), beside
// the peer, in the same run, that reads the same rows through GetFileRow
// alone. Prints both times, the ratio, the pages written and the peak
// resident memory of the report, at N / 10 keys and at N keys, to show it
// stays flat in the row count. Best of three rounds each.
//
//   datareport_bench [keys]

#include "benchschema.h"
#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "options.h"
#include "rowsloader.h"
#include "schemamodelserver.h"
#include "server.h"
#include "shared/sharedserver.h"
#include "sql2008display.h"

#include "com/classes.h"
#include "dataaccess/fixture/datafixture.h"
#include "dataaccess/recordset.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tamzo;
using com::ComPtr;

namespace {

// Key k's place: 1 in 100 keys modified (k % 100 == 1), missing
// (== 2: only in A) and added (== 3: only in B).
bool inA(qint64 k) { return k % 100 != 3; }
bool inB(qint64 k) { return k % 100 != 2; }

// The generated rows of one side in key order, made as they are read.
class BenchRows final : public data::Rows
{
public:
    BenchRows(bool SideB, qint64 Keys) : m_sideB(SideB), m_keys(Keys)
    {
        m_fields = {data::fixtureField(QStringLiteral("Id"), data::adInteger),
                    data::fixtureField(QStringLiteral("Txt"), data::adVarWChar),
                    data::fixtureField(QStringLiteral("Amount"), data::adVarWChar),
                    data::fixtureField(QStringLiteral("Opt"), data::adInteger)};
        m_values.resize(4);
        moveNext();
    }
    int fieldCount() const override { return int(m_fields.size()); }
    const data::FieldInfo &field(int index) const override
    {
        if (index < 0 || index >= m_fields.size())
            throwBadIndex(index);
        return m_fields[index];
    }
    bool eof() const override { return m_key > m_keys; }
    void moveNext() override
    {
        while (++m_key <= m_keys) {
            if (m_sideB ? !inB(m_key) : !inA(m_key))
                continue;
            const bool changed = m_sideB && m_key % 100 == 1;
            m_values[0] = data::Value(int(m_key));
            m_values[1] = data::Value(QStringLiteral("Customer <%1> & \"sons\"%2").arg(m_key).arg(changed ? "!" : ""));
            m_values[2] = data::Value(QStringLiteral("%1.%2").arg(m_key % 100000).arg(m_key % 100, 2, 10, QChar(u'0')));
            m_values[3] = m_key % 7 == 0 ? data::Value() : data::Value(int(m_key % 1000));
            return;
        }
    }
    const data::Value &value(int index) const override
    {
        if (eof())
            throwAtEof();
        if (index < 0 || index >= m_values.size())
            throwBadIndex(index);
        return m_values[index];
    }

private:
    bool m_sideB;
    qint64 m_keys;
    qint64 m_key = 0;
    QList<data::FieldInfo> m_fields;
    QList<data::Value> m_values;
};

struct Figures
{
    double reportSeconds = 0;
    double readSeconds = 0;
    qint64 rows = 0;
    int pages = 0;
    double peakMB = 0;
};

class Bench
{
public:
    Bench()
    {
        events = testing::RecordingEvents::create();
        options = CoOptions::Create();
        options->Initialise(events->asEvents());
        options->LoadDefaults();
        options->GeneralOptions()->SetTempLocation(temp.path());
        const auto filters = options->ReportFilters();
        filters->SetDisplayIdenticalRecords(com::WordTrue);
        filters->SetDisplayModifiedRecords(com::WordTrue);
        filters->SetDisplayMissingRecords(com::WordTrue);
        filters->SetDisplayAddedRecords(com::WordTrue);
    }

    ComPtr<ITable> table(ISQLSchema *Schema)
    {
        const ComPtr<ITable> made = CoSQLTable::Create<ITable>();
        made->Initialise(events->asEvents(), options.get());
        made->SetOwner(QStringLiteral("dbo"));
        made->SetName(QStringLiteral("Customers"));
        int index = 0;
        Schema->Tables()->Add(made.get(), index);
        const struct
        {
            const char *name, *type;
        } columns[] = {{"Id", "int"}, {"Txt", "nvarchar"}, {"Amount", "nvarchar"}, {"Opt", "int"}};
        for (const auto &c : columns) {
            const auto column = CoSQLColumn::Create();
            column->SetUDTType(-1);
            column->Initialise(events->asEvents());
            column->SetColName(QString::fromLatin1(c.name));
            column->SetDataType(QString::fromLatin1(c.type));
            column->SetBaseType(QString::fromLatin1(c.type));
            column->SetSize(QStringLiteral("100"));
            column->SetPos(made->Columns()->Count() + 1);
            made->Columns()->Add(column.get(), index);
        }
        return made;
    }

    Figures run(qint64 Keys)
    {
        Figures figures;
        const ComPtr<ISQLSchema> a = CoSQLSchema::Create(), b = CoSQLSchema::Create();
        a->Initialise(events->asEvents(), options.get(), nullptr);
        b->Initialise(events->asEvents(), options.get(), nullptr);
        a->SetDisplayName(QStringLiteral("BENCH.A"));
        b->SetDisplayName(QStringLiteral("BENCH.B"));
        const ComPtr<ITable> sides[2] = {table(a.get()), table(b.get())};
        ComPtr<ILoad> loaders[2];
        for (int side = 0; side < 2; ++side) {
            auto *rows = new rowcompare::RowsLoader;
            loaders[side] = ComPtr<ILoad>(rows);
            loaders[side]->Initialise(events->asEvents(), options.get());
            rows->serve([side, Keys] { return std::make_unique<BenchRows>(side == 1, Keys); }, int(Keys));
        }
        const ComPtr<IDataCompare> compare = CoDataCompare::Create();
        compare->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, loaders[0].get(),
                            loaders[1].get());
        const ComPtr<IDataCompareItem> item = CoDataCompareItem::Create();
        item->Initialise(events->asEvents());
        item->SetLeftItem(sides[0].get());
        item->SetRightItem(sides[1].get());
        const auto pairs = [&](int From) {
            ComPtr<IColumnList> list = CoColumnList::Create();
            list->Initialise(events->asEvents());
            for (int c = From; c < 4; ++c) {
                ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
                pair->Initialise();
                ComPtr<com::IDispatch> left, right;
                sides[0]->Columns()->GetItem(c, left);
                sides[1]->Columns()->GetItem(c, right);
                pair->SetLeftColumn(left.get());
                pair->SetRightColumn(right.get());
                list->Add(pair.get());
            }
            return list;
        };
        item->CopySelectColumns(pairs(0).get());
        const ComPtr<IPropertyList> key = CoPropertyList::Create();
        key->Initialise(ptColumn, events->asEvents());
        ComPtr<com::IDispatch> first;
        sides[0]->Columns()->GetItem(0, first);
        int index = 0;
        key->Add(first.get(), index);
        item->CopyKeyColumns(key.get());
        item->CopyCompareColumns(pairs(1).get());
        item->SetDisplayName(QStringLiteral("dbo.Customers"));
        item->SetDirection(mvRight);
        compare->NewComparisonList()->Add(item.get(), index);
        if (!compare->CompareData()) {
            for (const QString &call : events->callTexts())
                std::fprintf(stderr, "%s\n", qPrintable(call));
            std::exit(1);
        }
        compare->ComparisonList()->Add(item.get(), index);
        item->SetIdenticalReportable(com::WordTrue);

        const ComPtr<display::TSQL2008DataCompareDisplay> display = com::makeObject<display::TSQL2008DataCompareDisplay>();
        display->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, compare.get());
        const ComPtr<IDisplayList> items = CoDisplayList::Create();
        items->Initialise(events->asEvents());
        display->DisplayDataCompare(items.get());
        ComPtr<com::IDispatch> entry;
        items->GetItem(0, entry);
        entry.query<IDataDisplayItem>()->SetSelected(com::WordTrue);

        const QString overview = QDir(temp.path()).filePath(QStringLiteral("report%1.html").arg(Keys));
        const qint64 before = bench::residentNow();
        bench::resetPeak();
        bool ok = true;
        figures.reportSeconds = bench::bestOf3([&] { ok = display->SaveHTMLReport(items.get(), overview, QString()) && ok; });
        figures.peakMB = bench::megabytes(bench::residentPeak() - before);
        if (!ok) {
            for (const QString &call : events->callTexts())
                std::fprintf(stderr, "%s\n", qPrintable(call));
            std::exit(1);
        }
        figures.pages = int(QDir(QDir(temp.path()).filePath(QStringLiteral("report%1").arg(Keys)))
                                .entryList(QDir::Files)
                                .size());

        figures.readSeconds = bench::bestOf3([&] {
            compare->SetDataFileName(item->Filename());
            const ComPtr<IFieldList> fields = CoFieldList::Create();
            fields->Initialise(events->asEvents());
            int position = 0;
            figures.rows = 0;
            for (int got; (got = compare->GetFileRow(0, position, fields.get())) != 0;)
                figures.rows += got == 1 ? 1 : 0;
            fields->Clear();
            compare->SetDataFileName(QString());
        });
        for (ComPtr<ILoad> &loader : loaders)
            loader->Initialise(nullptr, nullptr);
        return figures;
    }

    testing::ScopedRegistryFile registry;
    QTemporaryDir temp;
    ComPtr<testing::RecordingEvents> events;
    ComPtr<IOptions> options;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 keys = argc > 1 ? std::max(10, atoi(argv[1])) : 1000000;

    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    display::registerDisplayCoreClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(rowcompare::rowCompareClasses());

    Bench bench;
    const qint64 sizes[] = {keys / 10, keys};
    Figures figures[2];
    for (int i = 0; i < 2; ++i)
        figures[i] = bench.run(sizes[i]);
    for (int i = 0; i < 2; ++i) {
        const Figures &f = figures[i];
        std::printf("%lld keys: %lld rows in the data file, %d pages\n", sizes[i], f.rows, f.pages);
        std::printf("  data HTML report (SaveHTMLReport): %.3f s, %.0f rows/s\n", f.reportSeconds,
                    f.rows / f.reportSeconds);
        std::printf("  read alone (GetFileRow):           %.3f s, %.0f rows/s\n", f.readSeconds,
                    f.rows / f.readSeconds);
        std::printf("  ratio report / read: %.2f\n", f.reportSeconds / f.readSeconds);
        std::printf("  peak resident memory of the report: %.1f MB above the %s\n", f.peakMB, "memory before it");
    }
    return 0;
}
