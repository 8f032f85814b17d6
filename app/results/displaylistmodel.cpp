/*
 * Presents an IDisplayList as a sortable table for the compare, structure and data result grids.
 * Static column tables say, column by column, which key gives the text, picture, hint and sort
 * value, and data() follows those rules. The model holds no cell values: m_order maps each row to
 * an item index, and every read fetches the item from the list and asks whichever item interface
 * it supports. SetList only attaches a list; Refill must follow to make rows, and it applies the
 * last sort again. Sorting rearranges m_order and leaves the list itself alone.
 */
#include "displaylistmodel.h"

#include "imgmgr.h"
#include "reportlines.h"
#include "reportwizardwindow.h"

#include "eventhelpers.h"
#include "ischemadiff.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <QHash>
#include <QIcon>

#include <algorithm>

namespace tamzo::results {

namespace {

// A column's place in this table is its number in the model. A null text key marks a cell that
// shows no text, for which PictureText may supply the words; Action has both a key and a picture.
const ResultColumn kCompareColumns[] = {
    {"Type", nullptr, ImageRule::Kind, CheckRule::None, HintRule::Kind, "ObjectType", SortRule::Integer, "ObjectType", 0, CellAlign::Centre},
    {"Name", "Name", ImageRule::None, CheckRule::None, HintRule::WhenCut, "Name", SortRule::Text, "Name", 230, CellAlign::Left},
    {"Owner", "Owner", ImageRule::None, CheckRule::None, HintRule::WhenCut, "Owner", SortRule::Text, "Owner", 150, CellAlign::Left},
    {"Status", nullptr, ImageRule::Status, CheckRule::Button, HintRule::Always, "StatusDetails", SortRule::Integer, "Status", 55, CellAlign::Centre},
    {"Update", nullptr, ImageRule::Update, CheckRule::Update, HintRule::None, nullptr, SortRule::Integer, "FixStatus", 60, CellAlign::Centre},
    {"Action", "FixStatusDetails", ImageRule::Action, CheckRule::None, HintRule::WhenCut, "FixStatusDetails", SortRule::Text,
     "FixStatusDetails", 229, CellAlign::Left},
};

const ResultColumn kStructureColumns[] = {
    {"Type", nullptr, ImageRule::Kind, CheckRule::None, HintRule::Kind, "ObjectType", SortRule::Integer, "ObjectType", 0, CellAlign::Centre},
    {"Name", "Name", ImageRule::None, CheckRule::None, HintRule::Always, "Name", SortRule::Text, "Name", 350, CellAlign::Left},
    {"Owner", "Owner", ImageRule::None, CheckRule::None, HintRule::Always, "Owner", SortRule::Text, "Owner", 374, CellAlign::Left},
};

// For RowKind columns the text key is also part of two flag names: "Modified" leads to
// "ModifiedUpdateable" and "UpdateModified", so changing it changes the picture too. For Switch
// columns the sort key is the flag that decides the picture. Fixed hints hold the hint text itself
// where the other rules hold a key.
const ResultColumn kDataColumns[] = {
    {"Name", "DisplayName", ImageRule::None, CheckRule::None, HintRule::WhenCut, "DisplayName", SortRule::Text, "DisplayName", 150, CellAlign::Left},
    {"Identical", "Identical", ImageRule::None, CheckRule::None, HintRule::WhenCut, "Identical", SortRule::Integer, "Identical", 60, CellAlign::Right},
    {"Different", "Modified", ImageRule::RowKind, CheckRule::None, HintRule::WhenCut, "Modified", SortRule::Integer, "Modified", 70, CellAlign::Right},
    {"Missing", "Missing", ImageRule::RowKind, CheckRule::None, HintRule::WhenCut, "Missing", SortRule::Integer, "Missing", 70, CellAlign::Right},
    {"Additional", "Added", ImageRule::RowKind, CheckRule::None, HintRule::WhenCut, "Added", SortRule::Integer, "Added", 70, CellAlign::Right},
    {"Action", "ActionDetails", ImageRule::None, CheckRule::None, HintRule::WhenCut, "ActionDetails", SortRule::Text, "ActionDetails", 150, CellAlign::Left},
    {"Disable Keys", nullptr, ImageRule::Switch, CheckRule::None, HintRule::Fixed,
     "Disable foreign keys on this table while updating data", SortRule::Flag, "DisableForeignKeys", 85, CellAlign::Centre},
    {"Disable Triggers", nullptr, ImageRule::Switch, CheckRule::None, HintRule::Fixed,
     "Disable triggers on this table while updating data", SortRule::Flag, "DisableTriggers", 104, CellAlign::Centre},
    {"Disable Indexes", nullptr, ImageRule::Switch, CheckRule::None, HintRule::Fixed,
     "Disable indexes and constraints on this table while updating data", SortRule::Flag,
     "DisableIndexesAndConstraints", 101, CellAlign::Centre},
};

// The by-key readers of every item kind.
template <class Read>
auto readItem(com::IDispatch *Item, Read &&read) -> decltype(read(static_cast<ICompareItem *>(nullptr)))
{
    // The first interface the item supports is used. A null item or one of another kind gives the
    // result type's default: an empty string, 0 or false. The result type comes from the
    // ICompareItem call, so the reads through the other two interfaces must convert to it.
    const com::ComPtr<com::IDispatch> item(Item);
    if (const auto compare = item.query<ICompareItem>())
        return read(compare.get());
    if (const auto schema = item.query<ISchemaItem>())
        return read(schema.get());
    if (const auto data = item.query<IDataDisplayItem>())
        return read(data.get());
    return {};
}

// The pictures of the shared list as icons, made once each.
QVariant listIcon(int Index)
{
    // The cache lives as long as the program and has no lock, so this may be called from one
    // thread only.
    static QHash<int, QIcon> icons;
    auto found = icons.find(Index);
    if (found == icons.end())
        found = icons.insert(Index, QIcon(ImgMgr()->PNGList16()->Picture(Index)));
    return *found;
}

// A missing object, or one that is no IBaseObject, counts as not having the flag.
bool objectFlag(const com::ComPtr<com::IDispatch> &Object, const char *Key)
{
    const auto object = Object.query<IBaseObject>();
    return object && object->GetColumnBoolValue(QLatin1String(Key));
}

} // namespace

std::span<const ResultColumn> resultColumns(ResultGrid Grid)
{
    switch (Grid) {
    case ResultGrid::Compare: return kCompareColumns;
    case ResultGrid::Structure: return kStructureColumns;
    case ResultGrid::Data: return kDataColumns;
    }
    // Reached only by a value outside the enumeration. The spans refer to static tables, so a
    // model can keep one for its whole life.
    return kStructureColumns;
}

// Only the low byte decides: 0x100 | fxIgnore gives 35, just as fxIgnore does. updateCheckCode and
// updateText split the values in the same way, so a change to the cases here belongs in all three.
int updateImage(int FixStatus)
{
    switch (FixStatus & 0xFF) {
    case fxSame: return 68;
    case fxIgnore: return 35;
    default: return 36;
    }
}

QString updateCheckCode(int FixStatus)
{
    switch (FixStatus & 0xFF) {
    case fxSame: return QStringLiteral("2");
    case fxIgnore: return QStringLiteral("0");
    default: return QStringLiteral("1");
    }
}

QString updateText(int FixStatus)
{
    switch (FixStatus & 0xFF) {
    case fxSame: return QStringLiteral("N/A");
    case fxIgnore: return QStringLiteral("No");
    default: return QStringLiteral("Yes");
    }
}

com::ComPtr<IDisplayList> newDisplayList(IEvents *Events)
{
    auto list = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
    list->Initialise(Events);
    return list;
}

// Owners come in order of first appearance, compared without case and kept in their first
// spelling. Items with the owners "dbo", "DBO" and "" give "dbo" and "(Empty)". An item the list
// cannot deliver is skipped, and a null list gives no owners.
QStringList distinctOwners(IDisplayList *List)
{
    QStringList owners;
    if (!List)
        return owners;
    const int count = List->Count();
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        if (!List->GetItem(i, item))
            continue;
        QString owner = readItem(item.get(), [](auto *I) { return I->GetColumnValue(QStringLiteral("Owner")); });
        if (owner.isEmpty())
            owner = QStringLiteral("(Empty)");
        if (!owners.contains(owner, Qt::CaseInsensitive))
            owners << owner;
    }
    return owners;
}

DisplayListModel::DisplayListModel(ResultGrid Grid, QObject *Parent)
    : QAbstractTableModel(Parent), m_grid(Grid), m_columns(resultColumns(Grid))
{
}

void DisplayListModel::SetEvents(IEvents *Events)
{
    m_events = com::ComPtr<IEvents>(Events);
}

// Clearing m_order leaves the model with no rows until Refill is called, even if the new list
// already has items.
void DisplayListModel::SetList(IDisplayList *List)
{
    beginResetModel();
    m_list = com::ComPtr<IDisplayList>(List);
    m_order.clear();
    endResetModel();
}

void DisplayListModel::Refill()
{
    beginResetModel();
    // A negative count is taken as 0, since it would become a huge number when converted to
    // size_t.
    m_order.resize(size_t(m_list ? std::max(0, m_list->Count()) : 0));
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    endResetModel();
    // The rows start in list order and the remembered sort is applied afterwards. It has to wait
    // for the end of the reset, because Sort sends its own layout signals.
    if (m_sortColumn >= 0)
        Sort(m_sortColumn, m_sortOrder);
}

// Drops the rows but keeps the list and the sort column, so a later Refill brings the rows back in
// the same sort.
void DisplayListModel::Clear()
{
    beginResetModel();
    m_order.clear();
    endResetModel();
}

// Translates a row into an index in the list. With m_order {2, 0, 1}, row 0 is item 2; a row out
// of range gives -1, for which Item returns null.
int DisplayListModel::ItemIndex(int Row) const
{
    return Row >= 0 && size_t(Row) < m_order.size() ? m_order[size_t(Row)] : -1;
}

com::ComPtr<com::IDispatch> DisplayListModel::Item(int Row) const
{
    com::ComPtr<com::IDispatch> item;
    const int index = ItemIndex(Row);
    if (m_list && index >= 0)
        m_list->GetItem(index, item);
    return item;
}

QString DisplayListModel::Text(int Row, const char *Key) const
{
    return readItem(Item(Row).get(), [Key](auto *I) { return I->GetColumnValue(QLatin1String(Key)); });
}

int DisplayListModel::Integer(int Row, const char *Key) const
{
    return readItem(Item(Row).get(), [Key](auto *I) { return I->GetColumnIntValue(QLatin1String(Key)); });
}

bool DisplayListModel::Flag(int Row, const char *Key) const
{
    // The cast to bool gives the read through each interface the same result type, as readItem
    // needs.
    return readItem(Item(Row).get(), [Key](auto *I) { return bool(I->GetColumnBoolValue(QLatin1String(Key))); });
}

// A schema item answers for its one object. For a compared pair the status picks the side: the
// right for osAdded, the left for osDeleted. When both sides exist, the side with the incorrect
// name answers, and if both names are incorrect both must be fixed. Items of other kinds give
// false.
bool DisplayListModel::NameFixed(int Row) const
{
    const com::ComPtr<com::IDispatch> item = Item(Row);
    if (const auto schema = item.query<ISchemaItem>())
        return objectFlag(schema->SchemaObject(), "NameFixed");
    const auto compare = item.query<ICompareItem>();
    if (!compare)
        return false;
    const auto pair = compare->CompareObject().query<IBaseCompare>();
    if (!pair)
        return false;
    const com::ComPtr<com::IDispatch> left = pair->LeftItem();
    const com::ComPtr<com::IDispatch> right = pair->RightItem();
    switch (compare->Status()) {
    case osAdded: return objectFlag(right, "NameFixed");
    case osDeleted: return objectFlag(left, "NameFixed");
    case osSame:
    case osModified:
    case osColOrderDiffers:
        if (objectFlag(left, "IncorrectName") && objectFlag(right, "IncorrectName"))
            return objectFlag(left, "NameFixed") && objectFlag(right, "NameFixed");
        if (objectFlag(left, "IncorrectName"))
            return objectFlag(left, "NameFixed");
        return objectFlag(right, "NameFixed");
    default: return false;
    }
}

QColor DisplayListModel::Background(int Row) const
{
    // An invalid colour means the row has none of its own, and data() may then use the hot row
    // colour. A row with an incorrect name therefore keeps its colour while it is hot.
    if (!Flag(Row, "IncorrectName"))
        return QColor();
    return NameFixed(Row) ? kNameFixedColor : kIncorrectNameColor;
}

void DisplayListModel::SetHotRow(int Row)
{
    if (Row == m_hotRow)
        return;
    const int previous = m_hotRow;
    m_hotRow = Row;
    // Only the row losing the highlight and the row gaining it are repainted. The range test is
    // needed because the previous row may be gone after a refill, and -1 stands for no row.
    for (const int row : {previous, Row})
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
}

int DisplayListModel::ImageIndex(int Row, int Column) const
{
    if (Column < 0 || size_t(Column) >= m_columns.size())
        return -1;
    switch (m_columns[size_t(Column)].Image) {
    case ImageRule::Kind: return reports::WizardGridModel::kindImage(Integer(Row, "ObjectType"));
    case ImageRule::Status: return reports::WizardGridModel::statusImage(Integer(Row, "Status"));
    case ImageRule::Update: return updateImage(Integer(Row, "FixStatus"));
    // Only the low seven bits choose the action picture: 0x83 is looked up as 3. The update
    // picture, by contrast, keeps bit 0x80.
    case ImageRule::Action: return reports::WizardGridModel::actionImage(Integer(Row, "FixStatus") & 0x7F);
    case ImageRule::RowKind: {
        // For the "Missing" key this reads "MissingUpdateable" first. If that is false the picture
        // is 68, as for an update that is N/A; otherwise "UpdateMissing" picks 36 when set and 35
        // when not.
        const QByteArray kind(m_columns[size_t(Column)].TextKey);
        if (!Flag(Row, (kind + "Updateable").constData()))
            return 68;
        return Flag(Row, ("Update" + kind).constData()) ? 36 : 35;
    }
    case ImageRule::Switch:
        if (!Flag(Row, "HasDifferences"))
            return 68;
        return Flag(Row, m_columns[size_t(Column)].SortKey) ? 36 : 35;
    case ImageRule::None: break;
    }
    return -1;
}

// Gives words only for cells that have a picture and no text key, since the others already show
// their text. Switch columns get none.
QString DisplayListModel::PictureText(int Row, int Column) const
{
    if (Column < 0 || size_t(Column) >= m_columns.size() || m_columns[size_t(Column)].TextKey)
        return QString();
    switch (m_columns[size_t(Column)].Image) {
    case ImageRule::Kind: return ObjectTypeName(Integer(Row, "ObjectType"));
    case ImageRule::Status: return reports::comparisonStatusText(Integer(Row, "Status"));
    case ImageRule::Update: return updateText(Integer(Row, "FixStatus"));
    default: return QString();
    }
}

// Takes item indexes, not rows, because the sort works on the contents of m_order. An item that
// cannot be fetched compares as equal. For flags, false comes before true in ascending order.
int DisplayListModel::CompareItems(int ItemA, int ItemB, int Column) const
{
    if (!m_list || Column < 0 || size_t(Column) >= m_columns.size())
        return 0;
    const ResultColumn &column = m_columns[size_t(Column)];
    com::ComPtr<com::IDispatch> a, b;
    if (!m_list->GetItem(ItemA, a) || !m_list->GetItem(ItemB, b))
        return 0;
    const QString key = QLatin1String(column.SortKey);
    if (column.Sort == SortRule::Flag) {
        const auto read = [&key](auto *I) { return bool(I->GetColumnBoolValue(key)); };
        const bool first = readItem(a.get(), read);
        if (first == readItem(b.get(), read))
            return 0;
        return first ? 1 : -1;
    }
    if (column.Sort == SortRule::Integer) {
        const auto read = [&key](auto *I) { return I->GetColumnIntValue(key); };
        return readItem(a.get(), read) - readItem(b.get(), read);
    }
    // Each text in double quotes (its own doubled) is one item of the list
    // comparison, whatever blanks, commas or quotes it holds.
    const auto read = [&key](auto *I) { return I->GetColumnValue(key); };
    return CompareStrings(QuotedStr(readItem(a.get(), read), u'"'), QuotedStr(readItem(b.get(), read), u'"'));
}

// The column is remembered even when it is negative: that leaves the present order alone and makes
// later refills keep list order.
void DisplayListModel::Sort(int Column, Qt::SortOrder Order)
{
    m_sortColumn = Column;
    m_sortOrder = Order;
    if (Column < 0)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The item behind each persistent index is noted before the sort, as rows mean something else
    // once m_order has changed.
    std::vector<int> items;
    for (const QModelIndex &index : before)
        items.push_back(ItemIndex(index.row()));
    try {
        // Descending order turns the test round instead of reversing the result, so with the
        // stable sort equal items keep their earlier order in both directions.
        std::stable_sort(m_order.begin(), m_order.end(), [this, Column, Order](int A, int B) {
            const int result = CompareItems(A, B, Column);
            return Order == Qt::AscendingOrder ? result < 0 : result > 0;
        });
    } catch (const std::exception &e) {
        // After a failed comparison the error is stored and the function carries on, so the views
        // still get the layoutChanged that must follow layoutAboutToBeChanged.
        report("CompareNodes", e);
    }
    // Persistent indexes (selection, focus) follow their items.
    std::vector<int> rowOf(m_order.size());
    // Builds the inverse of m_order. With m_order {2, 0, 1}, rowOf becomes {1, 2, 0}, so a
    // selection on item 0 moves to row 1.
    for (size_t r = 0; r < m_order.size(); ++r)
        rowOf[size_t(m_order[r])] = int(r);
    QModelIndexList after;
    for (size_t i = 0; i < size_t(before.size()); ++i) {
        const QModelIndex &index = before[qsizetype(i)];
        // An index that had no item behind it becomes invalid instead of pointing at some other
        // row.
        after << (items[i] >= 0 ? this->index(rowOf[size_t(items[i])], index.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int DisplayListModel::rowCount(const QModelIndex &Parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return Parent.isValid() ? 0 : int(m_order.size());
}

int DisplayListModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(m_columns.size());
}

QString DisplayListModel::handlerName(const char *Suffix) const
{
    // The data grid shares the "gridCompare" prefix with the compare grid, so a stored error name
    // such as "gridCompareGetText" can come from either.
    return QLatin1String(m_grid == ResultGrid::Structure ? "gridStructure" : "gridCompare") + QLatin1String(Suffix);
}

void DisplayListModel::report(const char *Handler, const std::exception &Error) const
{
    StoreErrorDetails(m_events.get(),
                      QStringLiteral("Error in ") + handlerName(Handler) + QStringLiteral(": ") +
                          QString::fromUtf8(Error.what()),
                      0);
}

// Views call this while painting, and Qt does not support exceptions passing through its event
// handling. Each role that reads the list therefore catches std::exception itself and answers with
// an empty value.
QVariant DisplayListModel::data(const QModelIndex &Index, int Role) const
{
    if (!m_list || !Index.isValid() || Index.row() >= rowCount() || size_t(Index.column()) >= m_columns.size())
        return QVariant();
    const int row = Index.row();
    const ResultColumn &column = m_columns[size_t(Index.column())];
    switch (Role) {
    case Qt::DisplayRole:
        try {
            return column.TextKey ? QVariant(Text(row, column.TextKey)) : QVariant();
        } catch (const std::exception &e) {
            report("GetText", e);
            return QVariant();
        }
    case Qt::AccessibleTextRole:
        try {
            const QString text = PictureText(row, Index.column());
            return text.isEmpty() ? QVariant() : QVariant(text);
        } catch (const std::exception &e) {
            report("GetText", e);
            return QVariant();
        }
    case Qt::DecorationRole:
        try {
            const int image = ImageIndex(row, Index.column());
            return image >= 0 ? listIcon(image) : QVariant();
        } catch (const std::exception &) {
            // A failed picture leaves the cell without one.
            return QVariant();
        }
    case CheckCodeRole:
        // A Button column has the same code in every row, while an Update column's code follows
        // the row's FixStatus.
        switch (column.Check) {
        case CheckRule::Button: return QStringLiteral("0");
        case CheckRule::Update:
            try {
                return updateCheckCode(Integer(row, "FixStatus"));
            } catch (const std::exception &e) {
                report("GetNonText", e);
                return QVariant();
            }
        case CheckRule::None: return QVariant();
        }
        return QVariant();
    case HintRole:
        try {
            switch (column.Hint) {
            case HintRule::None: return QVariant();
            case HintRule::Kind: return ObjectTypeName(Integer(row, column.HintKey));
            // Both rules return the full text here; the model does not check whether the cell is
            // cut off.
            case HintRule::Always:
            case HintRule::WhenCut: return Text(row, column.HintKey);
            case HintRule::Fixed: return QLatin1String(column.HintKey);
            }
        } catch (const std::exception &e) {
            report("GetHint", e);
        }
        return QVariant();
    case Qt::BackgroundRole:
        try {
            const QColor colour = Background(row);
            if (colour.isValid())
                return colour;
            return row == m_hotRow ? QVariant(kHotRowColor) : QVariant();
        } catch (const std::exception &e) {
            report("BeforeCellPaint", e);
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        switch (column.Align) {
        case CellAlign::Centre: return int(Qt::AlignCenter);
        case CellAlign::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
        case CellAlign::Left: break;
        }
        return QVariant();
    // Gives the index in the list, which stays the same when sorting moves the row.
    case ItemRole: return ItemIndex(row);
    default: return QVariant();
    }
}

QVariant DisplayListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || size_t(Section) >= m_columns.size())
        return QVariant();
    return QLatin1String(m_columns[size_t(Section)].Caption);
}

} // namespace tamzo::results
