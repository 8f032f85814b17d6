/*
 * Turns a data comparison into script items for both sides and keeps track of the preview files. A
 * DataScriptSet is used in a fixed order: Create makes the components, Order has the engine fill
 * DataOrder, DisplayItems carries that order into the four lists, and Release empties and drops
 * everything. DataPreviewFiles maps a kind of rows plus a table name to a file on disk. The free
 * functions keep no state; they pick images and filter kinds, trim issue texts, propose names and
 * read scripts back.
 */
#include "datascriptmgrlogic.h"

#include "dependency/idependency.h"
#include "displaycore/idisplaycore.h"
#include "idisplay.h"
#include "iscripter.h"
#include "iwarnings.h"
#include "reportfolder.h"
#include "structurescriptset.h"
#include "texthelpers.h"
#include "versionchoice.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "shared/ishared.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <exception>
#include <optional>
#include <utility>

namespace tamzo::dialogs {

int dataKindImage(int RecordType, bool SideB)
{
    switch (RecordType) {
    case 0:
        return kImageUpdate;
    case 1:
        // A row found only in A is deleted when A is changed to match B (38), but inserted when B
        // is changed to match A (37). Kind 2 mirrors this, so both cases have to be kept in step.
        return SideB ? kImagePlus : kImageMinus;
    case 2:
        return SideB ? kImageMinus : kImagePlus;
    default:
        return -1;
    }
}

int dataFilterKind(DataKindFilter Filter, bool SideB)
{
    switch (Filter) {
    case DataKindFilter::Modified:
        return 0;
    case DataKindFilter::Deleted:
        return SideB ? 2 : 1;
    case DataKindFilter::Added:
        return SideB ? 1 : 2;
    }
    // Reached only for a value outside the enumeration; -1 equals none of the kinds 0 to 2.
    return -1;
}

QString dataIssueText(const QString &Message)
{
    // Only the first bar counts: "x|a|b" gives "a|b".
    const qsizetype bar = Message.indexOf(u'|');
    return bar < 0 ? Message : Message.mid(bar + 1);
}

int dataIssueRowLines(int TextWidth, int GridWidth)
{
    // A text 250 wide in a grid 100 wide gives 250 / 100 + 1 = 3 lines; an exact multiple such as
    // 200 also gives 3, one to spare. The test avoids a division by zero.
    return GridWidth > 0 ? TextWidth / GridWidth + 1 : 1;
}

QString ProposedDataScriptName(const QString &DisplayName, const QString &Folder)
{
    return AddBackslash(Folder) + FixFileName(DisplayName, QString()) + QStringLiteral(".data.sql");
}

bool ReadScriptText(const QString &FileName, QString &Text)
{
    Text.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, and an empty array may just be an empty file, so a
    // read error shows only here.
    if (file.error() != QFileDevice::NoError)
        return false;
    // The decoder drops the byte-order mark.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(marked.value_or(QStringConverter::System));
    Text = decode(bytes);
    return true;
}

QString DataNotExecutedCloseText()
{
    return QStringLiteral("A data update has not been executed or saved. Do you want to continue closing the script "
                          "manager?");
}

QString DataItemResetFailureText(bool Save)
{
    return QStringLiteral("The display engine is reporting an error during the item reset function and cannot reset "
                          "object status. ") +
           (Save ? QStringLiteral("The save has failed. ") : QString()) +
           QStringLiteral("The most common cause of this issue is a failed install and we recommend you reinstall "
                          "SQL Tamzo.");
}

// ---- DataScriptSet ----

DataScriptSet::~DataScriptSet()
{
    // An exception must not leave a destructor, as that would end the program. Whatever Release
    // did not reach is let go by the members' own destructors.
    try {
        Release();
    } catch (const std::exception &) {
        // A component failing while it is emptied still goes.
    }
}

bool DataScriptSet::RegistrationFailed() const
{
    // Judged from the stored message text, so it is meaningful only after Create has answered
    // false.
    return ScriptComponentNotRegistered(FailureMessage);
}

bool DataScriptSet::Create(const StructureScriptInputs &In)
{
    FailedInterface.clear();
    FailureMessage.clear();
    // Set just before each creation, so that the handler below can tell which interface was being
    // made when the exception came.
    QString making;
    try {
        making = QStringLiteral("IDisplayList");
        for (com::ComPtr<IDisplayList> *list : {&GridA, &ViewGridA, &GridB, &ViewGridB}) {
            *list = CoDisplayList::Create<IDisplayList>();
            (*list)->Initialise(In.Events);
        }

        const VersionedClass &engine =
            versionedClass(VersionedComponent::DependencyEngine, In.SchemaA, In.SchemaB);
        making = QString::fromLatin1(engine.InterfaceName);
        DependencyEngine = createVersioned<IDependencyEngine>(engine);
        DependencyEngine->Initialise(In.Events, In.Options);

        making = QStringLiteral("IDataOrderList");
        DataOrder = CoDataOrderList::Create<IDataOrderList>();
        DataOrder->Initialise(In.Events);

        CreateWarningsAndScripters(In, Warnings, ScripterA, ScripterB, making);
        return true;
    } catch (const std::exception &e) {
        // Components made before the failure stay held until Release or the destructor lets them
        // go.
        FailedInterface = making;
        FailureMessage = com::exceptionMessage(e);
        return false;
    }
}

bool DataScriptSet::Order(IDataCompare *DataCompare)
{
    // Only what ordering and display use is checked; the warnings list and the scripters are not
    // needed yet.
    if (!GridA || !ViewGridA || !GridB || !ViewGridB || !DependencyEngine || !DataOrder)
        throw com::ComError(com::E_Pointer, QStringLiteral("The data script components were not all created"));
    // Items from an earlier order must not stay beside those of the new one.
    for (IDisplayList *list : {GridA.get(), ViewGridA.get(), GridB.get(), ViewGridB.get()})
        list->Clear();
    return DependencyEngine->OrderData(DataCompare, DataOrder.get());
}

bool DataScriptSet::DisplayItems(IDataCompareDisplay *Display)
{
    if (!Display)
        throw com::ComError(com::E_Pointer, QStringLiteral("No data comparison display"));
    // The preview lists are not filled once the tree lists have failed.
    if (!Display->DisplayScriptItems(DataOrder.get(), GridA.get(), GridB.get()) ||
        !Display->DisplayScriptItems(DataOrder.get(), ViewGridA.get(), ViewGridB.get()))
        return false;
    for (IDisplayList *list : {ViewGridA.get(), ViewGridB.get()}) {
        for (int i = 0, n = list->Count(); i < n; ++i) {
            com::ComPtr<com::IDispatch> entry;
            if (!list->GetItem(i, entry) || !entry)
                continue;
            // Previews start with nothing chosen. SelectDataScriptRows takes only items that are
            // Visible and Selected, so an item has to be selected again before its rows count.
            if (const com::ComPtr<IDataScriptItem> item = entry.query<IDataScriptItem>())
                item->SetSelected(com::WordFalse);
        }
    }
    return true;
}

void DataScriptSet::Release()
{
    // Each list is emptied before its pointer is dropped, so another holder of it does not keep
    // the items. The null tests let this run after a Create that stopped halfway, and run twice.
    for (com::ComPtr<IDisplayList> *list : {&GridA, &GridB, &ViewGridA, &ViewGridB}) {
        if (*list)
            (*list)->Clear();
        *list = nullptr;
    }
    DependencyEngine = nullptr;
    if (Warnings)
        Warnings->ClearList();
    Warnings = nullptr;
    ScripterA = nullptr;
    ScripterB = nullptr;
    if (DataOrder)
        DataOrder->Clear();
    DataOrder = nullptr;
}

// ---- DataPreviewFiles ----

namespace {

QString previewKey(int RecordType, const QString &DisplayName)
{
    // The number cannot contain a bar, so the first bar ends it and a bar inside the name cannot
    // make two keys equal.
    return QString::number(RecordType) + u'|' + DisplayName;
}

} // namespace

QString DataPreviewFiles::Existing(int RecordType, const QString &DisplayName) const
{
    return m_files.value(previewKey(RecordType, DisplayName));
}

// Ask Existing first: a second file under the same key replaces the recorded path, and Forget and
// Clear remove only files that are still recorded.
QString DataPreviewFiles::Create(int RecordType, const QString &DisplayName)
{
    static const char *const prefixes[] = {"Mod_", "Mis_", "Add_"};
    QString name = DisplayName;
    name.replace(u'/', u'_');
    // A kind outside 0 to 2 takes the last prefix, which keeps the index within the array.
    name.prepend(QLatin1StringView(prefixes[RecordType >= 0 && RecordType <= 2 ? RecordType : 2]));
    // The private folder is this process's own; the counter keeps two
    // windows apart within it, the random part files of an earlier process
    // that had this process's number.
    static int made = 0;
    // The tail is formatted on its own and then appended, so a "%1" inside a table name is left as
    // it is. The third file made might end in "-3-00ab12cd".
    name += QStringLiteral("-%1-%2").arg(++made).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    const QString folder = privateReportFolder(m_location);
    std::unique_ptr<QFile> file = createReportFile(folder, name);
    const QString path = folder + name;
    // Closed so that the script can be written to it by path; the empty file keeps the name taken.
    // It is recorded only now, so a failed creation leaves no entry.
    file->close();
    m_files.insert(previewKey(RecordType, DisplayName), path);
    return path;
}

void DataPreviewFiles::Forget(int RecordType, const QString &DisplayName)
{
    // take also drops the entry, and gives an empty path when there was none, so forgetting twice
    // does no harm.
    const QString path = m_files.take(previewKey(RecordType, DisplayName));
    if (!path.isEmpty())
        removeReportFiles(m_location, {QFileInfo(path).fileName()});
}

void DataPreviewFiles::Clear()
{
    QStringList names;
    for (const QString &path : std::as_const(m_files))
        names << QFileInfo(path).fileName();
    // The names are copied out first, because the entries are dropped before the files are
    // removed.
    m_files.clear();
    if (!names.isEmpty())
        removeReportFiles(m_location, names);
}

} // namespace tamzo::dialogs
