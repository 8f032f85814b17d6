/*
 * Keeps the state and rules behind a list of name fixes: which rows are visible, which may be
 * ticked, and how their scripts are run, saved or copied. A row is an index into the item list;
 * visibility is held here, while the ticked, fixed and corrected marks live in the items. Run,
 * Save and CopyText first demand at least one eligible row, and saving, copying and previewing get
 * their text through Script. DefinitionEdit works on the same items, so a definition it saves
 * makes its row corrected and ticked. Close comes last and acts on the flag that Run sets.
 */
#include "nametool.h"

#include "scriptfile.h"

#include "dialogservice.h"
#include "eventhelpers.h"
#include "iload.h"
#include "ioptions.h"
#include "iscripter.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include "com/errors.h"

#include <QFileInfo>

namespace tamzo::dialogs {

namespace {

void reportNoUpdates()
{
    DialogService::instance().ShowMsgDialog(QStringLiteral("No Updates Selected"),
                                            QStringLiteral("No updates have been selected to be scripted"), ebOk,
                                            itError);
}

} // namespace

NameFixTool::NameFixTool(const Setup &Values)
    : m_events(Values.Events), m_options(Values.Options), m_schema(Values.Schema), m_items(Values.Items),
      m_scripter(Values.Scripter), m_kind(Values.Kind)
{
    // One visibility flag per item, made once here. The filter and the row lists loop over these
    // flags, not over the item list, so items added later would not show up in them.
    for (int i = 0; i < Count(); ++i)
        m_visible << true;
}

com::ComPtr<ILoad> NameFixTool::Load() const
{
    return m_schema ? com::queryAs<ILoad>(m_schema->Loader().get()) : com::ComPtr<ILoad>();
}

QString NameFixTool::DisplayName() const
{
    return m_schema ? m_schema->DisplayName() : QString();
}

int NameFixTool::Count() const
{
    return m_items ? m_items->Count() : 0;
}

// Gives a null pointer for an index out of range, a missing list, a failed fetch or an entry
// without the item interface. Callers can therefore pass -1 for "no row" and need only test the
// result.
com::ComPtr<IToolListItem> NameFixTool::Item(int Row) const
{
    com::ComPtr<com::IDispatch> entry;
    if (!m_items || Row < 0 || Row >= Count() || !m_items->GetItem(Row, entry))
        return {};
    return com::queryAs<IToolListItem>(entry.get());
}

com::ComPtr<IBaseObject> NameFixTool::Object(int Row) const
{
    const auto item = Item(Row);
    return item ? com::queryAs<IBaseObject>(item->Item().get()) : com::ComPtr<IBaseObject>();
}

// The -1 for a row without an object also takes part in filtering: ApplyFilter looks for ",-1,",
// so such a row is hidden unless -1 is among the shown kinds.
int NameFixTool::ObjectType(int Row) const
{
    const auto object = Object(Row);
    return object ? object->ObjectType() : -1;
}

QList<int> NameFixTool::VisibleRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_visible.size(); ++i)
        if (m_visible[i])
            rows << i;
    return rows;
}

// A row counts only when it is visible, ticked and not yet fixed. With rows 0 to 3 ticked, row 1
// filtered out and row 3 fixed, the result is 0 and 2. The list is built anew on each call, since
// ticks and filter can change in between.
QList<int> NameFixTool::EligibleRows() const
{
    QList<int> rows;
    for (const int row : VisibleRows()) {
        const auto item = Item(row);
        if (item && item->Selected() && !item->Fixed())
            rows << row;
    }
    return rows;
}

// Shows the message itself when nothing is eligible, so callers just return false and must not
// report it a second time.
bool NameFixTool::HasEligibleRows() const
{
    if (!EligibleRows().isEmpty())
        return true;
    reportNoUpdates();
    return false;
}

RowShade NameFixTool::Shade(int Row) const
{
    const auto item = Item(Row);
    if (!item)
        return RowShade::Window;
    // Fixed is tested before Corrected, so a fixed row keeps the fixed shade even if its item is
    // not marked corrected.
    if (item->Fixed())
        return RowShade::Fixed;
    if (CorrectedOnly() && !item->Corrected())
        return RowShade::Uncorrected;
    return RowShade::Window;
}

// Puts a comma on both sides of each number so that whole numbers are matched. Kinds 1 and 12 give
// ",1,12,": a search for ",1," finds kind 1, while ",2," finds nothing although 12 ends in 2. An
// empty list gives ",", which hides every row.
QString NameFixTool::FilterText(const QList<int> &ShownKinds)
{
    QString text = QStringLiteral(",");
    for (const int kind : ShownKinds)
        text += QString::number(kind) + u',';
    return text;
}

// Replaces the flags of the earlier filter instead of narrowing them. Ticks are left alone, so a
// hidden row keeps its tick and is eligible again once it is shown.
void NameFixTool::ApplyFilter(const QString &Text)
{
    for (int i = 0; i < m_visible.size(); ++i)
        m_visible[i] = Text.contains(u',' + QString::number(ObjectType(i)) + u',');
}

void NameFixTool::ShowAll()
{
    for (bool &visible : m_visible)
        visible = true;
}

bool NameFixTool::Selectable(int Row) const
{
    const auto item = Item(Row);
    return item && (!CorrectedOnly() || item->Corrected());
}

QString NameFixTool::SelectHint(int Row) const
{
    // An empty hint means there is nothing to explain: the row either does not exist or can be
    // ticked.
    if (!Item(Row) || Selectable(Row))
        return QString();
    return QStringLiteral("Correct the name first: change the CREATE statement on the right\n"
                          "to this object's name, then click Save Changes.");
}

// Returns how many visible, unticked rows could not be ticked because their name is not corrected
// yet. With four visible rows, one already ticked, two selectable and one uncorrected, two get
// ticked and the result is 1.
int NameFixTool::SelectAll()
{
    int refused = 0;
    for (const int row : VisibleRows()) {
        const auto item = Item(row);
        if (!item || item->Selected())
            continue;
        if (Selectable(row))
            item->SetSelected(com::WordTrue);
        else
            ++refused;
    }
    return refused;
}

void NameFixTool::SelectNone()
{
    for (const int row : VisibleRows()) {
        const auto item = Item(row);
        if (item && item->Selected())
            item->SetSelected(com::WordFalse);
    }
}

void NameFixTool::ToggleSelected(int Row)
{
    const auto item = Item(Row);
    if (!item)
        return;
    // A row that may not be ticked is always set to unticked here, so a toggle can clear its tick
    // but never set it.
    item->SetSelected(Selectable(Row) && !item->Selected() ? com::WordTrue : com::WordFalse);
}

bool NameFixTool::Script(int Row, QString &Text) const
{
    Text.clear();
    const auto item = Item(Row);
    if (!item || !m_scripter)
        return false;
    // CreateFixScript also hands back these two values; only the text is needed here.
    int lines = 0, start = -1;
    return CreateFixScript(m_scripter.get(), m_kind, DisplayName(), m_schema.get(), item->Item().get(), Text, lines,
                           start);
}

QString NameFixTool::Preview(int Row) const
{
    QString text;
    return Script(Row, text) ? text : QString();
}

QString NameFixTool::objectName(int Row) const
{
    const auto object = Object(Row);
    if (!object)
        return QString();
    return ObjectTypeName(object->ObjectType()) + u' ' + object->Owner() + u'.' + object->Name();
}

// The checks run from no side effect to a real question: eligible rows, live database, then the
// backup prompt. True means the update was shown, not that it succeeded.
bool NameFixTool::Run(const std::function<void(const QList<int> &)> &ShowUpdate)
{
    if (!HasEligibleRows())
        return false;
    // A snapshot has no database behind it to change.
    if (m_schema && m_schema->Offline() != com::WordFalse) {
        DialogService::instance().ShowMsgDialog(
            QStringLiteral("Live Database Required"),
            QStringLiteral("This tool changes the database itself and needs a live connection to it, but ") +
                DisplayName() +
                QStringLiteral(" was loaded from a snapshot.<BR>Save the script to run it later, or compare "
                               "against the live database to run it from here."),
            ebOk, itWarning);
        return false;
    }
    const int answer = DialogService::instance().ShowMsgDialog(
        QStringLiteral("Database Backup"),
        QStringLiteral("Before any updates are applied the database should be backed up.<BR>Do you wish to continue?"),
        ebOkCancel, itQuestion);
    if (answer != IdOK)
        return false;
    // Set before the update is shown and not cleared here, so Close can ask for a new comparison
    // however the update ended.
    RefreshResults = true;
    // Passes on the visible rows, including unticked and fixed ones, not just the eligible rows
    // that were checked above.
    ShowUpdate(VisibleRows());
    return true;
}

bool NameFixTool::Save()
{
    if (!HasEligibleRows())
        return false;
    SaveFileRequest request;
    request.Title = QStringLiteral("Save Script File to Disk");
    request.Folder = m_options ? m_options->GetMyDocumentsFolder() : QString();
    request.FileName = AddBackslash(request.Folder) + FixFileName(DisplayName(), QString()) + QStringLiteral(".sql");
    request.DefaultSuffix = QStringLiteral("sql");
    request.Filters = QStringList{QStringLiteral("Script File (*.sql)")};
    const SaveFileAnswer chosen = DialogService::instance().AskSaveFile(request);
    if (!chosen.Accepted)
        return false;
    // The folder is remembered as soon as the user accepts, so it is kept even if writing the file
    // then fails.
    if (m_options)
        m_options->GeneralOptions()->SetSaveDirectory(QFileInfo(chosen.FileName).absolutePath());
    const int format = m_options ? m_options->GetColumnIntValue(QStringLiteral("SaveFormat")) : 1;
    return SaveTo(chosen.FileName, format);
}

bool NameFixTool::SaveTo(const QString &FileName, int SaveFormat)
{
    if (!HasEligibleRows())
        return false;
    ScriptFile file;
    // Doubles as the status: an empty string means no error so far. The first error stops the
    // loop, prevents the commit and becomes the message text.
    QString failure;
    if (!file.Open(FileName, SaveFormat)) {
        failure = file.ErrorString();
    } else {
        // Positions count over all visible rows: a ticked row at position 2
        // or later is preceded by an empty line pair.
        const QList<int> visible = VisibleRows();
        const QList<int> eligible = EligibleRows();
        for (int position = 0; position < visible.size() && failure.isEmpty(); ++position) {
            const int row = visible[position];
            if (!eligible.contains(row))
                continue;
            QString text;
            if (!Script(row, text)) {
                failure = QStringLiteral("The script of ") + objectName(row) + QStringLiteral(" could not be made.");
                break;
            }
            if (!file.Write(position > 1 ? QStringLiteral("\r\n\r\n") + text : text))
                failure = file.ErrorString();
        }
        // Commit runs only after the loop ended without an error. A failed commit also leads to
        // Cancel below.
        if (failure.isEmpty() && !file.Commit())
            failure = file.ErrorString();
        if (!failure.isEmpty())
            file.Cancel();
    }
    if (failure.isEmpty())
        return true;
    DialogService::instance().ShowMsgDialog(QStringLiteral("Script Save Failed"),
                                            QStringLiteral("Save failed with error: ") + failure, ebOk, itError);
    return false;
}

// Text is filled only after the last script was made, so a failure midway leaves it empty rather
// than partly filled. The separator goes between scripts only: two scripts A and B give A, an
// empty line, B.
bool NameFixTool::CopyText(QString &Text)
{
    Text.clear();
    if (!HasEligibleRows())
        return false;
    QString joined;
    for (const int row : EligibleRows()) {
        QString script;
        if (!Script(row, script)) {
            DialogService::instance().ShowMsgDialog(
                QStringLiteral("Script Copy Failed"),
                QStringLiteral("Copy failed with error: The script of ") + objectName(row) +
                    QStringLiteral(" could not be made."),
                ebOk, itError);
            return false;
        }
        if (!joined.isEmpty())
            joined += QStringLiteral("\r\n\r\n");
        joined += script;
    }
    Text = joined;
    return true;
}

void NameFixTool::SetRefreshAfterUpdate(bool On)
{
    if (m_options)
        m_options->GeneralOptions()->SetRefreshAfterUpdate(On ? com::WordTrue : com::WordFalse);
}

bool NameFixTool::RefreshAfterUpdate() const
{
    return m_options && m_options->GetColumnBoolValue(QStringLiteral("RefreshAfterUpdate"));
}

// Asks for a new comparison only if an update was started through Run, the option is on and there
// is an events object to ask.
void NameFixTool::Close()
{
    if (RefreshResults && RefreshAfterUpdate() && m_events)
        m_events->RefreshStructureComparison();
}

// ---- the definition editor ----

QString DefinitionEdit::DefinitionOf(int Row) const
{
    // Reads the definition from the item afresh, and gives an empty string if the row or its
    // definition interface is missing.
    const auto item = m_tool.Item(Row);
    const auto object = item ? com::queryAs<IBaseDefinition>(item->Item().get()) : com::ComPtr<IBaseDefinition>();
    return object ? object->Definition() : QString();
}

// Call this before moving the focus, with the text still in the editor, because SaveChanges writes
// to the row held in m_current. Going from edited row 2 to row 5, Yes with a refused save returns
// false and stays on 2 with the edit pending; No drops the edit and moves to 5.
bool DefinitionEdit::FocusChanging(int NewRow, const QString &EditorText)
{
    if (NewRow == m_current && NewRow >= 0)
        return true;
    if (m_edited && m_current >= 0) {
        const int answer = DialogService::instance().ShowMsgDialog(
            QStringLiteral("Object Definition Changed"),
            QStringLiteral("Do you want to save changes to the object definition?"), ebYesNo, itQuestion);
        if (answer == IdYes && !SaveChanges(EditorText))
            return false;
    }
    m_current = NewRow;
    m_edited = false;
    return true;
}

// Without a current row it returns false silently; a refused definition is reported. The edited
// mark is cleared only after the scripter accepts the text, so a refused edit still prompts on the
// next focus change.
bool DefinitionEdit::SaveChanges(const QString &Text)
{
    const auto item = m_tool.Item(m_current);
    if (!item)
        return false;
    const auto object = com::queryAs<IDefinition>(item->Item().get());
    if (!object || !m_tool.Scripter() || !m_tool.Scripter()->SaveIncorrectNameDefinition(object.get(), Text)) {
        DialogService::instance().ShowMsgDialog(QStringLiteral("Correct Name Not Found"),
                                                QStringLiteral("The correct name could not be found in this definition."),
                                                ebOk, itError);
        return false;
    }
    m_edited = false;
    // Marking the item corrected is what lets Selectable accept it when only corrected rows may be
    // ticked; the tick is then set for the user.
    item->SetCorrected(com::WordTrue);
    item->SetSelected(com::WordTrue);
    return true;
}

// Returns the stored definition for the caller to put back in the editor; the text typed so far is
// not kept here.
QString DefinitionEdit::Cancel()
{
    m_edited = false;
    return DefinitionOf(m_current);
}

// The "&A: " and "&B: " prefixes, whose ampersand marks the shortcut letter, appear only when both
// sides have rows. Counts 3 and 0 show page A with the plain name; 0 and 0 fall to the last branch
// and show page B.
IncorrectNamePages IncorrectNamePagesOf(const QString &DisplayNameA, int CountA, const QString &DisplayNameB,
                                        int CountB)
{
    IncorrectNamePages pages;
    if (CountA > 0 && CountB > 0) {
        pages.ShowA = pages.ShowB = true;
        pages.CaptionA = QStringLiteral("&A: ") + DisplayNameA;
        pages.CaptionB = QStringLiteral("&B: ") + DisplayNameB;
        pages.ActivePage = 0;
    } else if (CountA > 0) {
        pages.ShowA = true;
        pages.CaptionA = DisplayNameA;
        pages.ActivePage = 0;
    } else {
        pages.ShowB = true;
        pages.CaptionB = DisplayNameB;
        pages.ActivePage = 1;
    }
    return pages;
}

} // namespace tamzo::dialogs
