/*
 * Computes what the data compare wizard's grids show and changes the table items when the user
 * ticks, picks a key or edits a filter. The state lives in the items, partly read as named values
 * such as Owner, Name and SelectedKey, and in the registry for the information panels. The owner
 * filter travels as one text that is built from the ticks, shortened to a caption and tested
 * against a row's owner. Walks over the table list go through ItemAt, so a bad entry ends them
 * with an exception, while the walks over key candidates skip entries they cannot use.
 */
#include "datawizardlogic.h"

#include "texthelpers.h"

#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "registry/registry.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

namespace tamzo::dialogs::datawizard {

namespace {

const QString kSysMark = QStringLiteral("!#");
const QString kOptionsKey = QStringLiteral("\\Software\\SQL Tamzo V4\\Options");

QString quotedItem(const QString &S)
{
    return u'"' + DblQuoteStr(S) + u'"';
}

QString stripMark(QString Name)
{
    // Takes out the mark wherever it stands, not only at the end: "sysdiagrams!#" becomes
    // "sysdiagrams".
    return Name.remove(kSysMark);
}

// Null when the list gives no entry at Index or the entry does not offer T; both callers pass over
// such an entry.
template <class T>
com::ComPtr<T> propertyAt(IPropertyList *List, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    if (!List->GetItem(Index, entry))
        return {};
    return entry.query<T>();
}

// The candidates of one kind: their names, and the one named Name.
template <class T, class NameOf>
com::ComPtr<T> candidateNamed(IPropertyList *List, const QString &Name, NameOf nameOf)
{
    // A null list counts as empty, and of two candidates with the same name the first one wins.
    for (int i = 0, n = List ? List->Count() : 0; i < n; ++i)
        if (const auto candidate = propertyAt<T>(List, i); candidate && nameOf(candidate.get()) == Name)
            return candidate;
    return {};
}

template <class T, class NameOf>
void addCandidateNames(IPropertyList *List, QStringList &Names, NameOf nameOf)
{
    for (int i = 0, n = List ? List->Count() : 0; i < n; ++i)
        if (const auto candidate = propertyAt<T>(List, i))
            Names << nameOf(candidate.get());
}

const auto indexName = [](IIndex *Index) { return Index->IndexName(); };
const auto constraintName = [](IConstraint *Constraint) { return Constraint->ConstraintName(); };

} // namespace

int CompareSortTexts(const QString &A, const QString &B)
{
    return CompareStrings(quotedItem(A), quotedItem(B));
}

bool IsSysTable(IDataWizardItem *Item)
{
    return Item && Item->GetValue(QStringLiteral("Name")).contains(kSysMark);
}

QString TableText(IDataWizardItem *Item)
{
    return Item->GetValue(QStringLiteral("Owner")) + u'.' + stripMark(Item->GetValue(QStringLiteral("Name")));
}

QString TableHint(IDataWizardItem *Item)
{
    if (IsSysTable(Item))
        return QStringLiteral("System Table - Compare Disabled: ") + TableText(Item);
    return TableText(Item);
}

QString TableSortKey(IDataWizardItem *Item)
{
    return Item->GetValue(QStringLiteral("Owner")) + u'.' + Item->GetValue(QStringLiteral("Name"));
}

QString KeyText(IDataWizardItem *Item)
{
    const QString key = Item->GetValue(QStringLiteral("SelectedKey"));
    return key.isEmpty() ? kNoKeyText : key;
}

QString SearchText(IDataWizardItem *Item)
{
    return Item->GetValue(QStringLiteral("Owner")) + u' ' + Item->GetValue(QStringLiteral("Name"));
}

// An owner without an entry in Ticked counts as unticked, because QList::value gives false beyond
// the end. With dbo unticked and sales ticked the text is "sales,"; an empty owner list gives
// kAllOwners.
QString OwnerFilterText(const QStringList &Owners, const QList<bool> &Ticked)
{
    QString text;
    bool all = true;
    for (int i = 0; i < Owners.size(); ++i) {
        if (Ticked.value(i))
            text += Owners.at(i) + u',';
        else
            all = false;
    }
    return all ? kAllOwners : text;
}

QString OwnerFilterCaption(const QString &FilterText)
{
    if (FilterText == kAllOwners)
        return kAllOwners;
    if (FilterText.isEmpty())
        return kNoOwners;
    return FilterText.endsWith(u',') ? FilterText.chopped(1) : FilterText;
}

bool OwnerRowVisible(const QString &FilterText, const QString &Owner)
{
    // The last test accepts a single owner without its comma, the form OwnerFilterCaption gives:
    // "sales" passes the owner sales.
    return FilterText == kAllOwners || FilterText.contains(Owner + u',') || FilterText == Owner;
}

void ApplySelect(SelectAction Action, const QList<IDataWizardItem *> &Visible)
{
    for (IDataWizardItem *item : Visible) {
        switch (Action) {
        case SelectAction::Select:
            if (!IsSysTable(item) && !item->Selected())
                item->SetSelected(com::WordTrue);
            break;
        case SelectAction::DeSelect:
            if (item->Selected())
                item->SetSelected(com::WordFalse);
            break;
        // Writes to each visible item, unlike the cases above, and can take a tick away: a table
        // ticked earlier that has no key ends unticked.
        case SelectAction::GroupSelect: {
            const bool take = !IsSysTable(item) && !item->GetValue(QStringLiteral("SelectedKey")).isEmpty();
            item->SetSelected(take ? com::WordTrue : com::WordFalse);
            break;
        }
        }
    }
}

void ToggleSelected(IDataWizardItem *Item)
{
    // The conditional covers the whole "or", so a system table that is somehow ticked is cleared
    // as well.
    Item->SetSelected(Item->Selected() || IsSysTable(Item) ? com::WordFalse : com::WordTrue);
}

// A null list, a failed GetItem and an empty entry raise E_InvalidArg; an entry of another kind
// raises E_NoInterface. The result is therefore never null, and callers use it without a test.
com::ComPtr<IDataWizardItem> ItemAt(IDisplayList *Items, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    if (!Items || !Items->GetItem(Index, entry) || !entry)
        throw com::ComError(com::E_InvalidArg, QStringLiteral("No table item %1").arg(Index));
    com::ComPtr<IDataWizardItem> item = entry.query<IDataWizardItem>();
    if (!item)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Item %1 is not a table item").arg(Index));
    return item;
}

int SelectedCount(IDisplayList *Items)
{
    int count = 0;
    for (int i = 0, n = Items ? Items->Count() : 0; i < n; ++i)
        if (ItemAt(Items, i)->Selected())
            ++count;
    return count;
}

QStringList KeyPickList(IDataWizardItem *Item)
{
    QStringList names;
    const QString key = Item->GetValue(QStringLiteral("SelectedKey"));
    if (!key.isEmpty()) {
        addCandidateNames<IIndex>(Item->IndexKeys().get(), names, indexName);
        addCandidateNames<IConstraint>(Item->ConstraintKeys().get(), names, constraintName);
        // Tested before kChooseColumns is added, so only real candidates count. The key "id, txt"
        // with the index PK_Orders gives "id, txt", "PK_Orders", "Choose Columns".
        if (!names.contains(key))
            names.prepend(key);
    }
    names << kChooseColumns;
    return names;
}

bool SetSelectedKeyByName(IDataWizardItem *Item, const QString &Name)
{
    if (Name.isEmpty() || Name == Item->GetValue(QStringLiteral("SelectedKey")))
        return false;
    // Indexes are searched first, so a name shared by an index and a constraint selects the index.
    if (const auto index = candidateNamed<IIndex>(Item->IndexKeys().get(), Name, indexName)) {
        Item->SetKeyType(2);
        Item->SetSelectedKey(com::queryAs<com::IDispatch>(index.get()).get());
        return true;
    }
    if (const auto constraint = candidateNamed<IConstraint>(Item->ConstraintKeys().get(), Name, constraintName)) {
        Item->SetKeyType(1);
        Item->SetSelectedKey(com::queryAs<com::IDispatch>(constraint.get()).get());
        return true;
    }
    return false;
}

bool AllColumnsCompared(IDataWizardItem *Item)
{
    const com::ComPtr<IColumnList> compare = Item->CompareColumns();
    const com::ComPtr<IColumnList> all = Item->Columns();
    // Only the counts are compared, not the columns themselves, and a missing list counts as 0.
    return (compare ? compare->Count() : 0) == (all ? all->Count() : 0);
}

int InsertAllImage(IDataWizardItem *Item)
{
    // The locked picture matches ToggleInsertAll, which refuses the click while all columns are
    // compared.
    const bool all = AllColumnsCompared(Item);
    if (Item->InsertAll())
        return all ? kImageLockedTicked : kImageTicked;
    return all ? kImageTicked : kImageUnticked;
}

bool ToggleInsertAll(IDataWizardItem *Item)
{
    if (AllColumnsCompared(Item))
        return false;
    Item->SetInsertAll(Item->InsertAll() ? com::WordFalse : com::WordTrue);
    return true;
}

// Trimming serves the tests and the "where" result only; any other text comes back as typed, outer
// spaces included. "where id > 5" loses its first five characters and then the space, leaving "id
// > 5", while "where" alone is too short and stays.
FilterCheck CheckFilter(const QString &Text)
{
    FilterCheck result{Text, QString()};
    const QString trimmed = Text.trimmed();
    if (trimmed.size() > 5 && trimmed.left(5).toLower() == QLatin1String("where")) {
        result.Text = trimmed.mid(5).trimmed();
        result.Balloon = QStringLiteral("The filter should meet the Where clause syntax rules<br>and does not need "
                                        "the Where statement.");
    }
    if (trimmed.size() > 6 && trimmed.left(6).toLower() == QLatin1String("select"))
        result.Balloon = QStringLiteral("The filter should meet the Where clause syntax rules.<br>Use the column "
                                        "selection to define the columns to compare/display.");
    return result;
}

// The chosen key and the compare columns are not written here, so they survive a "Clear all".
void ClearAllSettings(IDisplayList *Items)
{
    for (int i = 0, n = Items ? Items->Count() : 0; i < n; ++i) {
        const auto item = ItemAt(Items, i);
        item->SetSelected(com::WordFalse);
        item->SetInsertAll(com::WordTrue);
        item->SetFilterA(QString());
        item->SetFilterB(QString());
    }
}

SearchPattern::SearchPattern(const QString &Text, bool CaseSensitive)
    : m_text(Text),
      m_regex(Text, CaseSensitive ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption)
{
}

QString SearchPattern::ErrorMessage() const
{
    return QStringLiteral("Cannot Locate Your Data##The search/filter function uses RegEx evaluation during the "
                          "search and in this case the RegEx has returned an error which is typical of a malformed "
                          "query. Please refine your query to improve the search.|") +
           ErrorText() + u' ' + m_text;
}

bool SearchPattern::Matches(const QString &Tested) const
{
    // The match is not anchored: "^dbo Order" accepts both "dbo Orders" and "dbo OrderLines". An
    // invalid pattern stops at the first test and is never run.
    return m_regex.isValid() && m_regex.match(Tested).hasMatch();
}

InfoStates GetInfoState()
{
    InfoStates states;
    try {
        platform::Registry reg;
        if (!reg.openKeyReadOnly(kOptionsKey))
            return states;
        bool *targets[] = {&states.Tables, &states.Custom, &states.Options};
        const char *names[] = {"InfoDTables", "InfoDCustom", "InfoDOptions"};
        // The order of the names matters, as the first missing value ends the loop. With
        // InfoDTables 0 and InfoDCustom missing, Tables is false and the other two stay true, even
        // if InfoDOptions holds 0.
        for (int i = 0; i < 3; ++i) {
            const std::optional<int> value = reg.tryInteger(QLatin1String(names[i]));
            if (!value)
                break;
            *targets[i] = *value != 0;
        }
    } catch (const std::exception &) {
        // The registry's failures leave the panels shown.
    }
    return states;
}

void SaveInfoState(int Mode, bool Shown)
{
    static const char *const names[] = {"InfoDTables", "InfoDCustom", "InfoDOptions"};
    // Guards the array access below, where mode 1 is entry 0; any other mode is dropped silently.
    if (Mode < 1 || Mode > 3)
        return;
    try {
        platform::Registry reg;
        if (reg.openKey(kOptionsKey, false))
            reg.writeBool(QLatin1String(names[Mode - 1]), Shown);
    } catch (const std::exception &) {
        // Not remembered: ignored.
    }
}

} // namespace tamzo::dialogs::datawizard
