/*
 * Holds the ticks of one table's column list and turns them into the table item's key or its
 * compare columns. The constructor makes the display list, Load has the display fill it and puts
 * the item's present choice on it, the toggling methods change it, and Accept writes it out. Ticks
 * and positions live in the list's rows while m_selected only counts them, so changes go through
 * tick and untick to keep the two in step. Until Accept, this class sets nothing on the table item
 * itself.
 */
#include "datacolumnselection.h"

#include "datawizardlogic.h"
#include "idisplay.h"
#include "ioptions.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

namespace tamzo::dialogs {

namespace {

// Raises on a null list, a failed or empty fetch and an entry that lacks interface T, so callers
// use the result without a null check.
template <class T, class List>
com::ComPtr<T> columnSelEntry(List *Items, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    if (!Items || !Items->GetItem(Index, entry) || !entry)
        throw com::ComError(com::E_InvalidArg, QStringLiteral("No column entry %1").arg(Index));
    com::ComPtr<T> typed = entry.template query<T>();
    if (!typed)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Column entry %1 of another kind").arg(Index));
    return typed;
}

// A pair goes by the name of its left column; Load and Accept both use this name, so they match
// pairs to rows alike. Without a left column the name is empty.
QString columnSelPairName(IColumnListItem *Pair)
{
    const auto column = Pair->LeftColumn().query<IColumn>();
    return column ? column->ColName() : QString();
}

} // namespace

ColumnSelection::ColumnSelection(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display,
                                 IDataWizardItem *Item, bool FilterCols)
    : m_events(Events), m_options(Options), m_display(Display), m_item(Item), m_filterCols(FilterCols)
{
    m_grid = CoDisplayList::Create<IDisplayList>();
    m_grid->Initialise(Events);
}

ColumnSelection::~ColumnSelection()
{
    Close();
}

bool ColumnSelection::ColumnEnabled(bool KeyMode, const QString &DataType, bool IgnoreTimestamps, bool IgnoreBlobs,
                                    bool IgnoreGuids)
{
    // The commas make the search match whole names: "text" becomes ",text," and cannot match
    // inside ",ntext,". Case counts, and an empty type gives ",,", which is in neither list.
    const QString wrapped = u',' + DataType + u',';
    if (KeyMode && QStringLiteral(",ntext,text,image,").contains(wrapped))
        return false;
    if (IgnoreTimestamps && DataType == QLatin1String("timestamp"))
        return false;
    if (IgnoreBlobs && QStringLiteral(",ntext,text,image,varbinary,binary,").contains(wrapped))
        return false;
    if (IgnoreGuids && DataType == QLatin1String("uniqueidentifier"))
        return false;
    return true;
}

bool ColumnSelection::Load()
{
    // The count restarts with the cleared list; otherwise a second Load would add its ticks to the
    // old number.
    m_selected = 0;
    m_grid->Clear();
    if (!m_display || !m_display->DisplaySelectColumns(com::queryAs<com::IDispatch>(m_item.get()).get(), m_grid.get()))
        return false;
    // Without options all three flags are false, and only the key mode rule on types disables
    // columns.
    const bool timestamps = m_options && m_options->GetColumnBoolValue(QStringLiteral("IgnoreTimestamps"));
    const bool blobs = m_options && m_options->GetColumnBoolValue(QStringLiteral("IgnoreBlobs"));
    const bool guids = m_options && m_options->GetColumnBoolValue(QStringLiteral("IgnoreGUIDs"));
    for (int i = 0, n = Count(); i < n; ++i) {
        const auto column = Column(i);
        column->SetEnabled(ColumnEnabled(!m_filterCols, column->DataType(), timestamps, blobs, guids) ? com::WordTrue
                                                                                                       : com::WordFalse);
    }
    if (!m_filterCols) {
        // Each tick takes the next position, so walking the key in its own order restores it: a
        // key of B, A gives B position 1 and A position 2, whatever the row order.
        const com::ComPtr<IPropertyList> key = m_item->KeyColumns();
        for (int k = 0, n = key ? key->Count() : 0; k < n; ++k)
            tickNamed(columnSelEntry<IColumn>(key.get(), k)->ColName(), false);
        return true;
    }
    const int keyType = m_item->KeyType();
    // Key types 1 and 2 take the columns from the key object: an index counts only for type 2,
    // otherwise a constraint is tried. If neither fits, keyColumns stays null and no row is
    // locked.
    if (keyType == 1 || keyType == 2) {
        const com::ComPtr<com::IDispatch> keyObject = m_item->KeyObject();
        com::ComPtr<IPropertyList> keyColumns;
        if (const auto index = keyObject.query<IIndex>(); index && keyType == 2)
            keyColumns = index->Columns();
        else if (const auto constraint = keyObject.query<IConstraint>())
            keyColumns = constraint->Columns();
        for (int k = 0, n = keyColumns ? keyColumns->Count() : 0; k < n; ++k)
            tickNamed(columnSelEntry<IConstraintCol>(keyColumns.get(), k)->ColName(), true);
    } else {
        const com::ComPtr<IPropertyList> key = m_item->KeyColumns();
        for (int k = 0, n = key ? key->Count() : 0; k < n; ++k)
            tickNamed(columnSelEntry<IColumn>(key.get(), k)->ColName(), true);
    }
    // This runs after the key columns, so a compare column that is also in the key is already
    // ticked and stays locked.
    const com::ComPtr<IColumnList> compare = m_item->CompareColumns();
    for (int c = 0, n = compare ? compare->Count() : 0; c < n; ++c)
        tickNamed(columnSelPairName(columnSelEntry<IColumnListItem>(compare.get(), c).get()), false);
    return true;
}

void ColumnSelection::tickNamed(const QString &Name, bool Lock)
{
    for (int i = 0, n = Count(); i < n; ++i) {
        const auto column = Column(i);
        // Names must match exactly, case included. A name without a row changes nothing.
        if (column->ColName() != Name)
            continue;
        if (Lock)
            column->SetEnabled(com::WordFalse);
        // A column named by both the key and the compare list is counted once. The tick does not
        // ask whether the row is enabled, which is what lets a just locked key column be ticked.
        if (!column->Selected())
            tick(column.get());
        return;
    }
}

int ColumnSelection::Count() const
{
    return m_grid ? m_grid->Count() : 0;
}

com::ComPtr<IColumnSelectionItem> ColumnSelection::Column(int Row) const
{
    return columnSelEntry<IColumnSelectionItem>(m_grid.get(), Row);
}

void ColumnSelection::tick(IColumnSelectionItem *Column)
{
    Column->SetSelected(com::WordTrue);
    ++m_selected;
    // The raised count is the new last position: with two columns ticked, the third gets 3.
    if (!m_filterCols)
        Column->SetPosition(m_selected);
}

void ColumnSelection::untick(IColumnSelectionItem *Column)
{
    Column->SetSelected(com::WordFalse);
    --m_selected;
    if (m_filterCols)
        return;
    // The place is read before it is cleared. With A 1, B 2, C 3, unticking A leaves B 1 and C 2,
    // and the next tick gets 3. Positions thus run from 1 to m_selected without gaps, which Accept
    // relies on.
    const int place = Column->Position();
    Column->SetPosition(0);
    for (int i = 0, n = Count(); i < n; ++i) {
        const auto other = this->Column(i);
        if (other->Position() > place)
            other->SetPosition(other->Position() - 1);
    }
}

void ColumnSelection::Toggle(int Row)
{
    const auto column = Column(Row);
    if (!column->Enabled())
        return;
    if (column->Selected())
        untick(column.get());
    else
        tick(column.get());
}

void ColumnSelection::SelectAll()
{
    // Columns already ticked keep their positions: in key mode, rows A, B, C with C at 1 become A
    // 2, B 3, C 1.
    for (int i = 0, n = Count(); i < n; ++i)
        if (const auto column = Column(i); column->Enabled() && !column->Selected())
            tick(column.get());
}

void ColumnSelection::SelectNone()
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (const auto column = Column(i); column->Enabled() && column->Selected())
            untick(column.get());
}

void ColumnSelection::Accept()
{
    if (m_filterCols) {
        // The compare list takes pairs, not rows, so each ticked row is looked up by name among
        // the item's Columns. A ticked name without a pair is left out.
        const com::ComPtr<IColumnList> compare = m_item->CompareColumns();
        const com::ComPtr<IColumnList> all = m_item->Columns();
        compare->ClearList();
        for (int i = 0, n = Count(); i < n; ++i) {
            const auto column = Column(i);
            if (!column->Selected())
                continue;
            for (int a = 0, m = all->Count(); a < m; ++a) {
                const auto pair = columnSelEntry<IColumnListItem>(all.get(), a);
                if (columnSelPairName(pair.get()) == column->ColName()) {
                    int index = 0;
                    compare->Add(pair.get(), index);
                    break;
                }
            }
        }
        return;
    }
    m_item->SetKeyType(0);
    const com::ComPtr<IPropertyList> key = m_item->KeyColumns();
    key->Clear();
    // One pass over the rows for each position, so the key follows the order of ticking: C ticked
    // before A is stored as C, A. With nothing ticked the key ends up empty.
    for (int place = 1; place <= m_selected; ++place) {
        for (int i = 0, n = Count(); i < n; ++i) {
            const auto column = Column(i);
            if (column->Selected() && column->Position() == place) {
                int index = 0;
                key->Add(column->Column().get(), index);
                break;
            }
        }
    }
}

int ColumnSelection::Image(int Row) const
{
    const auto column = Column(Row);
    const bool ticked = column->Selected();
    if (column->Enabled())
        return ticked ? datawizard::kImageTicked : datawizard::kImageUnticked;
    if (m_filterCols && ticked)
        return datawizard::kImageLockedTicked;
    return datawizard::kImageLockedUnticked;
}

QString ColumnSelection::Hint(int Row) const
{
    const auto column = Column(Row);
    return column->GetValue(QStringLiteral("ColName")) + u'\n' + column->GetValue(QStringLiteral("DataType"));
}

QString ColumnSelection::PositionText(int Row) const
{
    const QString pos = Column(Row)->GetValue(QStringLiteral("Pos"));
    return pos == QLatin1String("0") ? QString() : pos;
}

void ColumnSelection::Close()
{
    // May run twice, as the window calls it before the destructor here does. Afterwards Count is 0
    // and Column raises.
    if (m_grid)
        m_grid->Clear();
    m_grid = nullptr;
}

} // namespace tamzo::dialogs
