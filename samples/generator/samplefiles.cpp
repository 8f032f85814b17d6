/*
 * Builds both versions of the sample database in memory, turns each into a snapshot document and
 * writes these, a comparison project and a list of changes into one folder. writeSamples drives
 * it: a database is filled, its object lists and their part lists are sorted, each list is saved
 * through TDBxmlSchema, and the save time is then overwritten with a constant. The change list is
 * gathered while version 2 is built, so it can be written only after that. A failure raises
 * std::runtime_error and ends the run, leaving the files written before it in place.
 */
#include "samplefiles.h"

#include "dbxmlschema.h"
#include "project/xmlcomponent.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "files/savefile.h"

#include <QDir>

#include <stdexcept>

namespace tamzo::samples {

namespace {

// The save time both snapshots carry in place of the writer's clock.
const QByteArray SavedTime = QByteArrayLiteral("2026-01-05T09:30:00.000");

[[noreturn]] void failOn(const QString &file, const QString &text)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(file, text).toStdString());
}

void writeBytes(const QString &file, const QByteArray &bytes)
{
    QString error;
    if (!WriteFileWhole(file, bytes, &error))
        failOn(file, error);
}

// A null list and a list of fewer than two parts are left alone. A Sort that returns false raises,
// so that no snapshot is written with its parts in the order they happened to be made.
void sort(const com::ComPtr<IPropertyList> &list)
{
    if (list && list->Count() > 1 && !list->Sort())
        throw std::runtime_error("a part list was not sorted");
}

// Each object's parts in the order the loader leaves them after reading a
// snapshot: the lists it sorts, and no others.
void sortParts(IObjectList *list, int kind)
{
    // A null list counts as empty, so a kind without a list passes through here without effect.
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        const auto object = com::queryAs<IBaseObject>(item.get());
        switch (kind) {
        case otTable: {
            const auto table = com::queryAs<ITable>(item.get());
            sort(table->Indexes());
            sort(table->Constraints());
            sort(table->ForeignKeys());
            sort(table->FullTextIndex()->FullTextColumns());
            break;
        }
        case otView: {
            const auto view = com::queryAs<ISQLView>(item.get());
            sort(view->Indexes());
            sort(view->FullTextIndex()->FullTextColumns());
            break;
        }
        case otUDT:
            // Alias types and table types share this kind, so the table is tested before its parts
            // are reached. Here the columns are sorted too, while those of an ordinary table stay
            // in the order they were made.
            if (const com::ComPtr<ISQLTable> table = com::queryAs<ISQLUDT>(item.get())->Table()) {
                sort(table->Columns());
                sort(table->Indexes());
                sort(table->Constraints());
            }
            break;
        default: break;
        }
        switch (kind) {
        case otTable:
        case otView:
        case otSP:
        case otFunction:
        case otUser:
        // The fall through is intended: these kinds have their permissions sorted and then their
        // properties, while the kinds listed below have just their properties sorted.
        case otRole: sort(object->Permissions()); [[fallthrough]];
        case otTrigger:
        case otDDLTrigger:
        case otDefault:
        case otRule:
        case otUDT: sort(object->Properties()); break;
        default: break;
        }
    }
}

// The snapshot document of a database, with the fixed save time.
QByteArray snapshotText(SampleDatabase &db, const QString &database)
{
    TDBxmlSchema writer;
    writer.StartSave(nullptr, QStringLiteral("SAMPLE"), database, stSQLServer2008, sv10);
    for (const auto &step : TDBxmlSchema::SaveOrder()) {
        // Each kind in the loader's order (the samples are 2008 databases).
        const com::ComPtr<IObjectList> list = db.Root->List(step.Kind);
        if (list && list->Count() > 1 && !list->Sort())
            failOn(database, QStringLiteral("the %1 list was not sorted").arg(ObjectTypeName(step.Kind)));
        sortParts(list.get(), step.Kind);
        if (!(writer.*step.Save)(list.get()))
            failOn(database, QStringLiteral("the %1 list was not written").arg(ObjectTypeName(step.Kind)));
    }
    QByteArray text = writer.documentText();
    writer.ClearLists();
    // The writer stamps its own clock into "Saved"; a sample keeps one time.
    const qsizetype start = text.indexOf("<Saved>");
    // When the opening tag is missing, start is -1 and this search means nothing, but the test
    // below raises on start alone.
    const qsizetype end = text.indexOf("</Saved>", start);
    if (start < 0 || end < 0)
        failOn(database, QStringLiteral("no save time in the document"));
    // 7 is the length of "<Saved>". With the tag at 100 and the closing tag at 130, the 23
    // characters from 107 are replaced and both tags stay.
    text.replace(start + 7, end - start - 7, SavedTime);
    return text;
}

void writeProject(const QString &file)
{
    TXMLComponent project;
    project.Comment = QStringLiteral("The bundled sample: the development database (A, version 2) and the live one "
                                     "(B, version 1), compared from their snapshots; B is brought up to A.");
    // The options of a new project.
    project.LoadOptions();
    // A is the newer version and B the older one. The snapshots are named without a folder, as
    // writeSamples puts them beside the project.
    project.AddConnectionItem(QStringLiteral("A"), QString(), QStringLiteral("SAMPLE"), QString(), QString(),
                              QStringLiteral("WholesaleDev"), SnapshotV2File,
                              stSQLServer2008, 0, 0, 0, QString());
    project.AddConnectionItem(QStringLiteral("B"), QString(), QStringLiteral("SAMPLE"), QString(), QString(),
                              QStringLiteral("WholesaleLive"), SnapshotV1File,
                              stSQLServer2008, 0, 0, 0, QString());
    project.AddStructureComparison(QString(), QString(), QStringLiteral("../sample-output/update-live.sql"),
                                   QStringLiteral("../sample-output/update-dev.sql"), QStringLiteral("b"), false, false,
                                   true, true, true, true);
    // The returned pointer is to the report itself, which the list holds through a smart pointer,
    // so it stays valid when more reports are appended.
    const auto report = [&project](const QString &name, const QString &fileName, const QString &side) {
        auto item = TXMLComponent::CreateReport();
        item->Name = name;
        item->OutputType = QStringLiteral("HTML");
        item->Filename = fileName;
        item->Side = side;
        project.ReportItems.push_back(std::move(item));
        return project.ReportItems.back().get();
    };
    report(QStringLiteral("detailed comparison report"), QStringLiteral("../sample-output/comparison.html"), QString());
    // Every object of side A: the rows of a database's listing start
    // unselected.
    TReport *details = report(QStringLiteral("structure details"),
                              QStringLiteral("../sample-output/structure-dev.html"), QStringLiteral("A"));
    details->StructureSetup = std::make_unique<TStructureSetup>();
    details->StructureSetup->SelectAll = true;
    try {
        project.SaveFile(file);
    } catch (const EXMLComponentError &e) {
        // Turned into the exception type the other writers here raise, with the file named in
        // front.
        failOn(file, e.message());
    }
}

} // namespace

QStringList sampleFiles()
{
    return {SnapshotV1File, SnapshotV2File, ProjectFile, ChangesFile};
}

QByteArray changesText(const QList<SampleChange> &Changes)
{
    QByteArray text;
    // Lines follow the order in which the changes were recorded, which is the order of the calls
    // in buildVersion2; nothing is sorted here.
    for (const SampleChange &change : Changes)
        text += (ObjectTypeName(change.kind) + u'\t' + change.name + u'\t' + change.change + u'\n').toUtf8();
    return text;
}

void writeSamples(const QString &Folder)
{
    const QDir folder(Folder);
    // A fixed time in UTC keeps the snapshots the same on each run and in each time zone. Version
    // 2 starts from it too, and buildVersion2 moves it on for what it changes.
    const QDateTime modified(QDate(2025, 11, 3), QTime(14, 5), Qt::UTC);
    {
        SampleDatabase v1(QStringLiteral("Latin1_General_CI_AS"), modified);
        buildVersion1(v1);
        writeBytes(folder.filePath(SnapshotV1File), snapshotText(v1, QStringLiteral("WholesaleLive")));
    }
    QList<SampleChange> changes;
    {
        SampleDatabase v2(QStringLiteral("Latin1_General_CI_AS"), modified);
        buildVersion2(v2, changes);
        writeBytes(folder.filePath(SnapshotV2File), snapshotText(v2, QStringLiteral("WholesaleDev")));
    }
    writeProject(folder.filePath(ProjectFile));
    writeBytes(folder.filePath(ChangesFile), changesText(changes));
}

} // namespace tamzo::samples
