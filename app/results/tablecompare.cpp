/*
 * Shows the comparison of two tables as a summary grid, seven pages of paired grids and a script
 * page. ShowTableCompare creates the form and has Show load the summary and send the tab captions;
 * ShowTableComparePage docks the form, and ShowPage loads a paired or script page when it is first
 * needed. The table kPairPages drives the paired pages: columns, loader, summary rows and options.
 * Both grids of a pair are matched by item index, on which the focus, the colours and the strip
 * between them rely. ClearAll empties everything before another table is shown.
 */
#include "tablecompare.h"

#include "definitioncompare.h"
#include "resultunits.h"

#include "gridheader.h"
#include "imgmgr.h"
#include "tamzocmppanel.h"

#include "catalogue/catalogue.h"
#include "eventhelpers.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "com/classes.h"
#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "shared/ishared.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tamzo::results {

namespace {

const QColor kMoneyGreen(192, 220, 192);
const QColor kPink(254, 215, 207);
const QColor kGrey(223, 223, 223);
const QColor kCream(255, 251, 240);
const QColor kCountBox(134, 249, 121);
// RowDelegate gives rows this height, and StripPictures divides by it to count the rows in view,
// so both must use the same value.
constexpr int kRowHeight = 22;
// The name label above each paired grid is fixed at this height, because the strip beside it adds
// the same amount to line its pictures up with the rows.
constexpr int kLabelHeight = 22;
// Also the side of the square button in the strip, and the part of a page's width that
// SetLeftWidth keeps out of both panels.
constexpr int kStripWidth = 18;

// Null while no view is open, and also after the form is deleted from elsewhere, for instance
// along with the panel it is docked in.
QPointer<TfTableCompare> g_form;

// The by-key readers of every item kind the view shows.
template <class Read>
auto readPairItem(com::IDispatch *Item, Read &&read) -> decltype(read(static_cast<IColumnItem *>(nullptr)))
{
    // The item kinds are reached through separate interfaces, so the reader is a generic lambda
    // compiled once for each of them, and the first interface the item answers to is used. The
    // return type is taken from the IColumnItem case, so the others must yield the same type.
    const com::ComPtr<com::IDispatch> item(Item);
    // No item gives the empty value of the reader's type: an empty string, 0 or false. Callers
    // rely on this for rows without an item.
    if (!item)
        return {};
    if (const auto i = item.query<IColumnItem>())
        return read(i.get());
    if (const auto i = item.query<IIndexItem>())
        return read(i.get());
    if (const auto i = item.query<IConstraintItem>())
        return read(i.get());
    if (const auto i = item.query<IForeignKeyItem>())
        return read(i.get());
    if (const auto i = item.query<IPropertyItem>())
        return read(i.get());
    if (const auto i = item.query<IPermissionItem>())
        return read(i.get());
    if (const auto i = item.query<IFullTextColumnItem>())
        return read(i.get());
    if (const auto i = item.query<ISummaryItem>())
        return read(i.get());
    // An item of an unlisted kind reads as empty too, so a new kind needs its own query above
    // before it shows text.
    return {};
}

QString itemText(com::IDispatch *Item, const QString &Key)
{
    return readPairItem(Item, [&](auto *I) { return I->GetColumnValue(Key); });
}

int itemInteger(com::IDispatch *Item, const QString &Key)
{
    return readPairItem(Item, [&](auto *I) { return I->GetColumnIntValue(Key); });
}

com::ComPtr<com::IDispatch> listItem(IDisplayList *List, int Index)
{
    // Stays null without a list or with an index outside it, which covers the -1 that ItemIndex
    // gives for an unknown row.
    com::ComPtr<com::IDispatch> item;
    if (List && Index >= 0 && Index < List->Count())
        List->GetItem(Index, item);
    return item;
}

QPixmap listPicture(int Index)
{
    return ImgMgr()->PNGList16()->Picture(Index);
}

// The Summary icons of columns 1 to 4: same, only on A, only on B,
// modified (the pictures of the row statuses).
QPixmap summaryIcon(int Column)
{
    // Indexed by Column - 1, so Column must be 1 to 4. Column 2 gives 61, the picture
    // CalcStatusIndex gives for status 2.
    static const int pictures[] = {50, 61, 62, 63};
    return listPicture(pictures[Column - 1]);
}

constexpr PairColumn kColumnsColumns[] = {
    {"Item", 110, "ColName"},          {"Data Type", 110, "DataType"},
    {"Nullable", 55, "Nullable", true}, {"Default", 80, "Default"},
    {"Rule", 80, "Rule"},              {"Other Details", 150, "OtherDetails", false, true},
};
constexpr PairColumn kIndexColumns[] = {
    {"Index Name", 110, "IndexName"}, {"Columns", 140, "Columns"},
    {"Unique", 55, "Unique", true},   {"Clustered", 55, "Clustered", true},
    {"Other Details", 200, "OtherDetails", false, true}, {"Pos", 10, "Pos", false, false, true},
};
constexpr PairColumn kForeignKeyColumns[] = {
    {"Key Name", 110, "KeyName"},          {"Columns", 120, "Columns"},
    {"Reference Table", 90, "RefTable"},   {"Reference Columns", 120, "RefColumns"},
    {"Other Details", 200, "OtherDetails", false, true}, {"Pos", 10, "Pos", false, false, true},
};
constexpr PairColumn kConstraintColumns[] = {
    {"Constraint Name", 110, "ConstraintName"},
    {"Columns / Check", 200, "Details", false, true},
    {"Other Details", 150, "OtherDetails"},
    {"Pos", 10, "Pos", false, false, true},
};
constexpr PairColumn kPropertyColumns[] = {
    {"Item", 110, "PropertyName"},     {"Type", 110, "OwnerType"},
    {"Property Name", 110, "OwnerName"}, {"Property Value", 200, "PropertyValue"},
};
constexpr PairColumn kPermissionColumns[] = {
    {"Action", 110, "Action"}, {"Protect Type", 110, "ProtectType"},
    {"User", 130, "User"},     {"Column", 200, "Column"},
};
constexpr PairColumn kFullTextColumns[] = {
    {"Column", 110, "ColName"},           {"Language", 60, "Language"},
    {"Blob Type Column", 140, "TypeCol"}, {"Catalog", 140, "Catalog"},
    {"Index", 200, "FullTextIndex", false, true}, {"Active", 55, "CatalogActive", true},
};

// The position in this table is the pair number, and ShowPage computes that number as PageIndex -
// tpColumns, so the entries must stand in the order of the page constants. The last field names
// the Summary rows whose differences belong to the page, with -1 for no second row: Indexes adds
// up rows 1 and 3.
const PairPageKind kPairPages[] = {
    {tpColumns, "Cols", kColumnsColumns, "ColName", false, false, &ICompareDisplay::DisplayColumns, {0, -1}},
    {tpIndexes, "Indexes", kIndexColumns, "IndexName", true, false, &ICompareDisplay::DisplayIndexes, {1, 3}},
    {tpForeignKeys, "Foreign Keys", kForeignKeyColumns, nullptr, true, true, &ICompareDisplay::DisplayForeignKeys,
     {2, -1}},
    {tpConstraints, "Constraints", kConstraintColumns, nullptr, true, true, &ICompareDisplay::DisplayConstraints,
     {4, -1}},
    {tpProperties, "Properties", kPropertyColumns, nullptr, false, false, &ICompareDisplay::DisplayProperties,
     {5, -1}},
    {tpPermissions, "Permissions", kPermissionColumns, nullptr, false, false, &ICompareDisplay::DisplayPermissions,
     {6, -1}},
    {tpFullText, "Full-Text", kFullTextColumns, "ColName", false, false, &ICompareDisplay::DisplayFullTextColumns,
     {7, -1}},
};

QString quoted(const QString &Text)
{
    return QLatin1Char('"') + Text + QLatin1Char('"');
}

// The Summary rows: texts by column, the money-green rows with differences.
const char *const kSummaryKeys[] = {"ItemType", "Same", "Deleted", "Added", "Modified"};

} // namespace

// ---- Pages and captions --------------------------------------------------------------

std::span<const PairPageKind> pairPages()
{
    // The table lives as long as the program, so the span may be kept.
    return kPairPages;
}

int PairDifferenceCount(const std::array<int, 8> &Counts, int Pair)
{
    // Adds the counts of the page's one or two Summary rows. For pair 1 with Counts[1] = 2 and
    // Counts[3] = 1 the result is 3.
    int n = 0;
    for (const int row : kPairPages[Pair].SummaryRows)
        if (row >= 0)
            n += Counts[row];
    return n;
}

QString TableCompareCaptions(const std::array<int, 8> *Counts, int TableStatus)
{
    // Builds one comma-separated list of quoted captions: Summary, the pairs in table order, then
    // Script. With counts, a first page with two differences reads "Cols  (2)". Without them the
    // plain words are used, and the script caption has no "(Diff)" whatever TableStatus is.
    QStringList entries{quoted(QStringLiteral("Summary"))};
    for (int pair = 0; pair < int(std::size(kPairPages)); ++pair) {
        QString word = QString::fromLatin1(kPairPages[pair].Word);
        if (Counts)
            word += QStringLiteral("  (%1)").arg(PairDifferenceCount(*Counts, pair));
        entries << quoted(word);
    }
    entries << quoted(Counts && TableStatus > 0 ? QStringLiteral("Script (Diff)") : QStringLiteral("Script"));
    return entries.join(QLatin1Char(','));
}

int CalcStatusIndex(int Status)
{
    // The pictures for 1 and 2 do not follow the numeric order: 1 gives 62 and 2 gives 61. Any
    // status outside 0 to 3 gives picture 0.
    switch (Status) {
    case 0: return 50;
    case 1: return 62;
    case 2: return 61;
    case 3: return 63;
    default: return 0;
    }
}

std::function<int()> &TableCompareDirChange()
{
    // Returned by reference so that a caller can assign another reader. It must stay callable,
    // because Background calls it without testing it; the default answers 0, which counts as even.
    static std::function<int()> reader = [] { return 0; };
    return reader;
}

QRect SummaryCountBox(const QRect &Cell, int Column, int Count, int TextWidth)
{
    // Only the three difference columns have a box, and only for a count above zero. The empty
    // rectangle tells the delegate to draw none.
    if (Column < 2 || Column > 4 || Count <= 0)
        return {};
    // The corners are inclusive, hence the - 1. With Cell.left() 100, column 2 and a text 12 wide,
    // the box runs from 110 to 129, which is 20 pixels: the text and 8 to spare. Column 4 starts
    // further in, to match the longer run of blanks before its text.
    const int offset = Column == 4 ? 20 : 10;
    return QRect(QPoint(Cell.left() + offset, Cell.top()),
                 QPoint(Cell.left() + offset + TextWidth + 8 - 1, Cell.bottom()));
}

QRect SummaryTextRect(const QRect &Cell, int Column)
{
    // Column 0 has no icon and keeps the whole cell.
    return Column >= 1 && Column <= 4 ? Cell.adjusted(kSummaryIconWidth, 0, 0, 0) : Cell;
}

int SummaryIconTop(const QRect &Cell)
{
    // Centres a 16 pixel picture: a cell 22 high puts it 3 below the top. In a cell lower than 16
    // it starts at the top edge rather than above it.
    return Cell.top() + std::max(0, (Cell.height() - 16) / 2);
}

// ---- The Summary grid ----------------------------------------------------------------

void SummaryModel::SetList(IDisplayList *List, int Rows)
{
    // The row count comes from the caller and not from the list, so Show can display a list as
    // empty by passing 0. The reset makes the view drop what it knew of the old rows.
    beginResetModel();
    m_list = com::ComPtr<IDisplayList>(List);
    m_rows = Rows;
    endResetModel();
}

int SummaryModel::Count(int Row, int Column) const
{
    // Column picks the key and must be 0 to 4. A row the list does not have counts as 0.
    return itemInteger(listItem(m_list.get(), Row).get(), QString::fromLatin1(kSummaryKeys[Column]));
}

int SummaryModel::Differences(int Row) const
{
    // Column 1 holds the items that are the same, so it is left out.
    return Count(Row, 2) + Count(Row, 3) + Count(Row, 4);
}

int SummaryModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : m_rows;
}

int SummaryModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : 5;
}

QVariant SummaryModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid())
        return {};
    try {
        const int column = Index.column();
        if (Role == Qt::DisplayRole) {
            const QString value =
                itemText(listItem(m_list.get(), Index.row()).get(), QString::fromLatin1(kSummaryKeys[column]));
            // Leading blanks move the text into its count box: 2 blanks in columns 2 and 3, and 5
            // in column 4, where SummaryCountBox starts the box further right. A change here needs
            // a matching change of the offsets there.
            static const int blanks[] = {0, 5, 2, 2, 5};
            return QString(blanks[column], QLatin1Char(' ')) + value;
        }
        if (Role == Qt::BackgroundRole && Differences(Index.row()) > 0)
            return kMoneyGreen;
    } catch (const std::exception &e) {
        // Qt calls this while painting, so an exception is reported here and the cell is left
        // without a value instead of letting it pass through Qt.
        if (g_form)
            g_form->report(Role == Qt::DisplayRole ? QStringLiteral("Error in gridSummaryGetText: ")
                                                   : QStringLiteral("Error in gridSummaryBeforeItemErase: "),
                           e, 0);
    }
    return {};
}

namespace {

// Rows 22 pixels high.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The width still comes from the content; the fixed height is what lets the grids use
        // uniform row heights.
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), kRowHeight};
    }
};

// Draws the count boxes under the texts and the icons over them.
class SummaryDelegate : public RowDelegate
{
public:
    SummaryDelegate(SummaryModel *Model, QObject *Parent) : RowDelegate(Parent), m_model(Model) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyleOptionViewItem option(Option);
        // Without the selected and focus states the base class draws no highlight over the row
        // colour and the box.
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const int column = Index.column();
        // The text and its count box take what lies right of the icon.
        option.rect = SummaryTextRect(Option.rect, column);
        try {
            const QVariant background = Index.data(Qt::BackgroundRole);
            // Fills the whole cell, icon part included, so it uses Option.rect and not the
            // narrowed copy.
            Painter->fillRect(Option.rect, background.isValid() ? background.value<QColor>() : kCream);
            const int count = column >= 2 ? m_model->Count(Index.row(), column) : 0;
            // Measured from the bare number, without the leading blanks that data() puts before
            // it.
            const QRect box = SummaryCountBox(option.rect, column, count,
                                              option.fontMetrics.horizontalAdvance(QString::number(count)));
            if (!box.isEmpty()) {
                Painter->save();
                Painter->setRenderHint(QPainter::Antialiasing);
                Painter->setPen(kCountBox);
                Painter->setBrush(kCountBox);
                Painter->drawRoundedRect(box, 2, 2);
                Painter->restore();
            }
        } catch (const std::exception &e) {
            if (g_form)
                g_form->report(QStringLiteral("Error in gridSummaryBeforeCellPaint: "), e, 0);
        }
        option.backgroundBrush = Qt::NoBrush;
        // The order matters: background, box, text over the box, and the icon last.
        RowDelegate::paint(Painter, option, Index);
        if (column >= 1 && column <= 4)
            Painter->drawPixmap(Option.rect.left(), SummaryIconTop(Option.rect), summaryIcon(column));
    }

    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        RowDelegate::initStyleOption(Option, Index);
        // The base class reads the background role into this brush and would fill the cell with
        // it, hiding the count box already painted.
        Option->backgroundBrush = Qt::NoBrush;
    }

private:
    SummaryModel *m_model;
};

} // namespace

// ---- The paired grids' rows ----------------------------------------------------------

PairListModel::PairListModel(const PairPageKind &Kind, bool Left, QObject *Parent)
    : QAbstractTableModel(Parent), m_kind(Kind), m_left(Left)
{
}

void PairListModel::SetList(IDisplayList *List)
{
    // Builds two mappings: m_order from row to item index and m_rowOf back again. If the items
    // have the Pos texts c, a, b, then m_order becomes 1, 2, 0 and m_rowOf becomes 2, 0, 1. A null
    // list gives an empty model. Both mappings must be ready before the reset ends, since the view
    // may ask for rows from then on.
    beginResetModel();
    m_list = com::ComPtr<IDisplayList>(List);
    const int count = m_list ? m_list->Count() : 0;
    m_order.resize(count);
    for (int i = 0; i < count; ++i)
        m_order[i] = i;
    if (m_kind.SortByPos && count > 1) {
        // Read once before sorting, so the comparisons do not go back to the items each time.
        std::vector<QString> keys(count);
        for (int i = 0; i < count; ++i)
            keys[i] = quoted(itemText(listItem(m_list.get(), i).get(), QStringLiteral("Pos")));
        // The stable sort leaves items with equal keys in list order. A failed comparison is
        // reported and counts as not less, so no exception leaves the sort.
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            try {
                return CompareStrings(keys[a], keys[b]) < 0;
            } catch (const std::exception &e) {
                report("CompareNodes", e);
                return false;
            }
        });
    }
    m_rowOf.assign(count, -1);
    for (int row = 0; row < count; ++row)
        m_rowOf[m_order[row]] = row;
    endResetModel();
}

int PairListModel::ItemIndex(int Row) const
{
    // A row outside the model gives -1, which Item then turns into a null item and Text into an
    // empty string.
    return Row >= 0 && Row < int(m_order.size()) ? m_order[Row] : -1;
}

int PairListModel::RowOfItem(int Item) const
{
    // The way back from item index to row. GridFocusChanged uses it on the other model to find the
    // matching row, as the two sides may be sorted differently.
    return Item >= 0 && Item < int(m_rowOf.size()) ? m_rowOf[Item] : -1;
}

com::ComPtr<com::IDispatch> PairListModel::Item(int Row) const
{
    return listItem(m_list.get(), ItemIndex(Row));
}

QString PairListModel::Text(int Row, const char *Key) const
{
    return itemText(Item(Row).get(), QString::fromLatin1(Key));
}

int PairListModel::Status(int Row) const
{
    return itemInteger(Item(Row).get(), QStringLiteral("Status"));
}

bool PairListModel::IsPlaceholder(int Row) const
{
    // Kinds without a PlaceholderKey have no such rows. In the others, an empty text under that
    // key marks the row, and ImageIndex then draws no check picture for it.
    return m_kind.PlaceholderKey && Text(Row, m_kind.PlaceholderKey).isEmpty();
}

int PairListModel::ImageIndex(int Row, int Column) const
{
    const PairColumn &column = m_kind.Columns[Column];
    // The -1 means no picture: the column shows text, or the row is a placeholder, where an
    // unchecked box would look like a real value.
    if (!column.Image || IsPlaceholder(Row))
        return -1;
    const bool flag = readPairItem(Item(Row).get(), [&](auto *I) {
        return bool(I->GetColumnBoolValue(QString::fromLatin1(column.Key)));
    });
    return flag ? 36 : 35;
}

QColor PairListModel::TextColor(int Row, int Column) const
{
    const PairColumn &column = m_kind.Columns[Column];
    // Only texts of modified rows can turn blue. Status is read from the item, so the cheaper test
    // of the column comes first.
    if (column.Image || Status(Row) != osModified || !m_partner)
        return Qt::black;
    // Partners share an item index, not a row, so the row is translated through this model's own
    // order before the other list is read.
    const com::ComPtr<com::IDispatch> partner = listItem(m_partner->List(), ItemIndex(Row));
    if (!partner)
        return Qt::black;
    const QString key = QString::fromLatin1(column.Key);
    QString mine = itemText(Item(Row).get(), key);
    QString theirs = itemText(partner.get(), key);
    // With this option on, both texts are lowered before the comparison, so INT against int stays
    // black; with it off, the same pair is blue. Without options the comparison minds the case.
    if (m_options && m_options->GetColumnBoolValue(QStringLiteral("IgnoreObjectNameCase"))) {
        mine = Lower(mine, true, false);
        theirs = Lower(theirs, true, false);
    }
    return mine != theirs ? QColor(Qt::blue) : QColor(Qt::black);
}

QColor PairListModel::Background(int Row) const
{
    // Only whether the direction is odd matters. Status 1 is green on the left, and on the right
    // pink when odd and green when even. Status 2 is green on the left when odd and pink when
    // even, and grey on the right.
    const bool odd = TableCompareDirChange()() % 2 != 0;
    switch (Status(Row)) {
    // An invalid colour, which data() turns into an empty value so that the grid keeps its own
    // background.
    case 0: return {};
    case 1: return m_left ? kMoneyGreen : (odd ? kPink : kMoneyGreen);
    case 2: return m_left ? (odd ? kMoneyGreen : kPink) : kGrey;
    case 3: return kMoneyGreen;
    default: return {};
    }
}

int PairListModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(m_order.size());
}

int PairListModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(m_kind.Columns.size());
}

QVariant PairListModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid())
        return {};
    const int row = Index.row(), column = Index.column();
    try {
        switch (Role) {
        case Qt::DisplayRole:
            // An image column gives an empty text, since its flag is shown by the decoration role
            // instead.
            return m_kind.Columns[column].Image ? QString() : Text(row, m_kind.Columns[column].Key);
        case Qt::DecorationRole: {
            const int image = ImageIndex(row, column);
            return image < 0 ? QVariant() : QVariant(listPicture(image));
        }
        case Qt::ForegroundRole:
            return TextColor(row, column);
        case Qt::BackgroundRole: {
            const QColor colour = Background(row);
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        case Qt::UserRole:
            // The item index and not the row, so it keeps its meaning whatever the sort order.
            return ItemIndex(row);
        default:
            return {};
        }
    } catch (const std::exception &e) {
        // Only names the step that failed for the error text. The exception is stopped here
        // because the caller is Qt's painting code.
        const char *handler = Role == Qt::DecorationRole    ? "GetImageIndex"
                              : Role == Qt::ForegroundRole  ? "PaintText"
                              : Role == Qt::BackgroundRole ? "BeforeItemErase"
                                                            : "GetText";
        report(handler, e);
        return {};
    }
}

QVariant PairListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
        Section < int(m_kind.Columns.size()))
        return QString::fromLatin1(m_kind.Columns[Section].Caption);
    return {};
}

void PairListModel::report(const char *Handler, const std::exception &Error) const
{
    static const char *const grids[] = {"gridColumns", "gridIndexes", "gridForeignKeys", "gridConstraints",
                                        "gridProperties", "gridPermissions", "gridFullTextColumns"};
    // The names must stand in page order, as they are picked by the distance from tpColumns. The
    // right grid gets a 2: a failed background on the right Indexes grid is reported as "Error in
    // gridIndexes2BeforeItemErase: " and the message.
    const QString grid = QString::fromLatin1(grids[m_kind.Page - tpColumns]) + (m_left ? "" : "2");
    StoreErrorDetails(m_events.get(),
                      QStringLiteral("Error in ") + grid + QString::fromLatin1(Handler) + QStringLiteral(": ") +
                          QString::fromUtf8(Error.what()),
                      0);
}

// ---- Strips --------------------------------------------------------------------------

TCenterStrip::TCenterStrip(TfTableCompare *Owner, int Pair, QWidget *Parent)
    : QWidget(Parent), m_owner(Owner), m_pair(Pair)
{
    setCursor(Qt::SizeHorCursor);
    setAutoFillBackground(true);
    bNext = new QToolButton(this);
    bNext->setGeometry(0, 23, kStripWidth, kStripWidth);
    bNext->setAutoRaise(true);
    bNext->setArrowType(Qt::DownArrow);
    bNext->setToolTip(QStringLiteral("Find the next difference"));
    // The button would otherwise take over the strip's resize cursor.
    bNext->setCursor(Qt::ArrowCursor);
    connect(bNext, &QToolButton::clicked, this, [this] { m_owner->NextDifference(m_pair); });
}

void TCenterStrip::paintEvent(QPaintEvent *)
{
    try {
        QPainter painter(this);
        // Keeps pictures of half scrolled rows from running over the header area or beside the
        // horizontal scroll bar.
        painter.setClipRect(m_owner->StripClip(m_pair));
        for (const StripPicture &picture : m_owner->StripPictures(m_pair))
            painter.drawPixmap(0, picture.Top, listPicture(picture.Image));
    } catch (...) {
        // A strip that cannot be painted stays blank.
    }
}

void TCenterStrip::mousePressEvent(QMouseEvent *Event)
{
    // X is relative to the strip. StripPress and StripMove add the strip's own position to get
    // page coordinates.
    m_owner->StripPress(m_pair, Event->position().toPoint().x(), Event->button(), Event->modifiers());
}

void TCenterStrip::mouseMoveEvent(QMouseEvent *Event)
{
    m_owner->StripMove(m_pair, Event->position().toPoint().x());
}

void TCenterStrip::mouseReleaseEvent(QMouseEvent *)
{
    m_owner->StripRelease(m_pair);
}

// ---- A paired page -------------------------------------------------------------------

namespace {

TResultTree *makeGrid(QWidget *Parent, PairListModel *Model)
{
    auto *tree = new TResultTree(Parent);
    tree->setHeader(new TGridHeaderView(tree));
    // The model comes before the column loop below, because the header has no sections to size
    // until it knows the model's columns, and before the page connects to the selection model,
    // which setModel replaces.
    tree->setModel(Model);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setAllColumnsShowFocus(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setItemDelegate(new RowDelegate(tree));
    // Whole rows, one at a time, with a line under each.
    tree->SetGridLines(Qt::Horizontal);
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
    tree->setPalette(palette);
    const auto columns = Model->Kind().Columns;
    // Otherwise the last column would stretch as well as the one marked Fills.
    tree->header()->setStretchLastSection(false);
    for (int i = 0; i < int(columns.size()); ++i) {
        tree->header()->resizeSection(i, columns[i].Width);
        tree->header()->setSectionHidden(i, columns[i].Hidden);
        // The fill column takes the width the others leave.
        if (columns[i].Fills)
            tree->header()->setSectionResizeMode(i, QHeaderView::Stretch);
    }
    return tree;
}

QWidget *sidePanel(QWidget *Parent, QLabel *&Label, QWidget *Grid)
{
    auto *panel = new QWidget(Parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Handed back through the reference, so that Show can set the name later.
    Label = new QLabel(panel);
    Label->setFixedHeight(kLabelHeight);
    Label->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(Label);
    Grid->setParent(panel);
    layout->addWidget(Grid);
    return panel;
}

} // namespace

TPairPage::TPairPage(TfTableCompare *Owner, int Pair, QWidget *Parent) : QWidget(Parent)
{
    const PairPageKind &kind = kPairPages[Pair];
    modelA = new PairListModel(kind, true, this);
    modelB = new PairListModel(kind, false, this);
    // Each model reads the other's list to colour modified texts, so both must exist before they
    // are linked.
    modelA->SetPartner(modelB);
    modelB->SetPartner(modelA);
    gridA = makeGrid(this, modelA);
    gridB = makeGrid(this, modelB);
    pLeft = sidePanel(this, lNameA, gridA);
    pRight = sidePanel(this, lNameB, gridB);
    pCenter = new TCenterStrip(Owner, Pair, this);
    dragLine = new QWidget(this);
    dragLine->setAutoFillBackground(true);
    QPalette palette = dragLine->palette();
    palette.setColor(QPalette::Window, QColor(99, 146, 206));
    dragLine->setPalette(palette);
    dragLine->hide();

    // The strip has no scrolling of its own; a repaint of the left grid brings its pictures back
    // in line with the rows.
    gridA->AfterPaint = [this](QPainter &) { pCenter->update(); };
    for (const bool left : {true, false}) {
        TResultTree *grid = left ? gridA : gridB;
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [Owner, Pair, left](const QModelIndex &Current) {
                    // -1 stands for no current row, which GridFocusChanged ignores.
                    Owner->GridFocusChanged(Pair, left, Current.isValid() ? Current.row() : -1);
                });
        const auto scrolled = [Owner, Pair, left] { Owner->GridScrolled(Pair, left); };
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
        if (kind.CheckMenu) {
            grid->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(grid, &QWidget::customContextMenuRequested, this, [Owner, grid](const QPoint &Pos) {
                const QModelIndex index = grid->indexAt(Pos);
                if (!index.isValid())
                    return;
                // This call also chooses which single action is visible and remembers the row for
                // ApplyCheck, so it must come before the menu opens. A null answer means there is
                // nothing to offer.
                if (Owner->CheckMenuFor(grid, index.row()))
                    Owner->popup->popup(grid->viewport()->mapToGlobal(Pos));
            });
        }
    }
}

void TPairPage::SetLeftWidth(int Width)
{
    const int w = width(), h = height();
    // The inner max keeps the upper limit from falling below 0 on a page narrower than the strip,
    // which std::clamp does not allow. On a page 618 wide, a request for 700 becomes 600 and
    // leaves the right panel 0 wide.
    Width = std::clamp(Width, 0, std::max(0, w - kStripWidth));
    pLeft->setGeometry(0, 0, Width, h);
    pCenter->setGeometry(Width, 0, kStripWidth, h);
    pRight->setGeometry(Width + kStripWidth, 0, std::max(0, w - Width - kStripWidth), h);
}

void TPairPage::resizeEvent(QResizeEvent *)
{
    if (width() > 0)
        SetLeftWidth((width() - kStripWidth) / 2);
}

// ---- The view ------------------------------------------------------------------------

TfTableCompare::TfTableCompare(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fTableCompare"));
    setWindowFlags(Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedWidget(this);
    layout->addWidget(pages);

    setUpSummaryPage();
    // The same pair number goes to the page, its strip and its signals, and indexes both pairs and
    // kPairPages.
    for (int pair = 0; pair < int(pairs.size()); ++pair) {
        pairs[pair] = new TPairPage(this, pair, pages);
        pages->addWidget(pairs[pair]);
    }
    setUpScriptPage();
    // An empty page for any index that ShowPage does not know.
    pNone = new QWidget(pages);
    pages->addWidget(pNone);

    popup = new QMenu(this);
    mForceNoCheck = popup->addAction(QStringLiteral("Force No Check"));
    mForceCheck = popup->addAction(QStringLiteral("Force Check"));
    mNoCheck = popup->addAction(QStringLiteral("Restore No Check"));
    mCheck = popup->addAction(QStringLiteral("Restore Check"));
    connect(mForceNoCheck, &QAction::triggered, this, [this] { ApplyCheck(-2, "ForceNoCheckClick: "); });
    connect(mForceCheck, &QAction::triggered, this, [this] { ApplyCheck(-1, "Force CheckCLick: "); });
    // Both restore actions pass 0. They differ only in caption, and CheckMenuFor shows the one
    // that fits the row.
    for (QAction *restore : {mNoCheck, mCheck})
        connect(restore, &QAction::triggered, this, [this] { ApplyCheck(0, "Restore Check Settings: "); });
}

TfTableCompare::~TfTableCompare() = default;

void TfTableCompare::setUpSummaryPage()
{
    pSummary = new QWidget(pages);
    auto *layout = new QVBoxLayout(pSummary);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lTableNames = new QLabel(pSummary);
    lTableNames->setFixedHeight(kLabelHeight);
    lTableNames->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(lTableNames);
    gridSummary = new TResultTree(pSummary);
    summaryModel = new SummaryModel(this);
    gridSummary->setModel(summaryModel);
    gridSummary->setItemDelegate(new SummaryDelegate(summaryModel, gridSummary));
    gridSummary->setRootIsDecorated(false);
    gridSummary->setUniformRowHeights(true);
    gridSummary->setSelectionMode(QAbstractItemView::NoSelection);
    gridSummary->setFocusPolicy(Qt::NoFocus);
    gridSummary->setHeaderHidden(true);
    gridSummary->setFrameShape(QFrame::NoFrame);
    QPalette palette = gridSummary->palette();
    palette.setColor(QPalette::Base, kCream);
    gridSummary->setPalette(palette);
    static const int widths[] = {200, 75, 75, 75, 357};
    for (int i = 0; i < 5; ++i)
        gridSummary->header()->resizeSection(i, widths[i]);
    layout->addWidget(gridSummary);
    pages->addWidget(pSummary);
}

void TfTableCompare::setUpScriptPage()
{
    pScript = new QWidget(pages);
    auto *layout = new QVBoxLayout(pScript);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *names = new QWidget(pScript);
    names->setFixedHeight(kLabelHeight);
    auto *row = new QHBoxLayout(names);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lScriptA = new QLabel(names);
    lScriptB = new QLabel(names);
    lScriptA->setContentsMargins(4, 0, 4, 0);
    lScriptB->setContentsMargins(4, 0, 4, 0);
    row->addWidget(lScriptA, 1);
    row->addWidget(lScriptB, 1);
    layout->addWidget(names);
    defCompare = new cmppanel::TTamzoCmpPanel(pScript);
    SetUpComparisonPanel(defCompare, kTableScriptPanelColours);
    layout->addWidget(defCompare, 1);
    pages->addWidget(pScript);
}

void TfTableCompare::report(const QString &Text, const std::exception &Error, int Code) const
{
    StoreErrorDetails(Events.get(), Text + QString::fromUtf8(Error.what()), Code);
}

void TfTableCompare::ClearAll()
{
    // The models let go of their lists before the lists are cleared, so no grid is left asking for
    // rows that are gone.
    summaryModel->SetList(nullptr, 0);
    defCompare->LeftText().clear();
    defCompare->RightText().clear();
    defCompare->Clear();
    if (Summary)
        Summary->Clear();
    for (TPairPage *pair : pairs) {
        pair->modelA->SetList(nullptr);
        pair->modelB->SetList(nullptr);
        // ListA also marks the page as loaded; setting it to null makes ShowPage load the page
        // again for the next table. LoadPairPage creates both lists together, so ListB needs no
        // test of its own.
        if (pair->ListA) {
            pair->ListA->Clear();
            pair->ListA = nullptr;
            pair->ListB->Clear();
            pair->ListB = nullptr;
        }
    }
    DefinitionA.clear();
    DefinitionB.clear();
    HasScript = false;
    LeftNode = RightNode = -1;
}

void TfTableCompare::Show(IEvents *EventsIn, IOptions *OptionsIn, const QString &TableSummary,
                          const QString &NameA, const QString &NameB, ITableCompare *TableCompareIn,
                          ICompareDisplay *CompareDisplayIn)
{
    // References are kept because the paired and script pages are loaded later, from ShowPage, out
    // of the same objects.
    Events = com::ComPtr<IEvents>(EventsIn);
    Options = com::ComPtr<IOptions>(OptionsIn);
    TableCompare = com::ComPtr<ITableCompare>(TableCompareIn);
    CompareDisplay = com::ComPtr<ICompareDisplay>(CompareDisplayIn);
    // An existing Summary means another table was shown before: its content goes and the list
    // object is used again.
    if (Summary)
        ClearAll();
    else
        Summary = newDisplayList(Events.get());
    lTableNames->setText(TableSummary);
    lScriptA->setText(NameA);
    lScriptB->setText(NameB);
    for (TPairPage *pair : pairs) {
        pair->lNameA->setText(NameA);
        pair->lNameB->setText(NameB);
        for (PairListModel *model : {pair->modelA, pair->modelB}) {
            // Set before any page is loaded, as the models report errors through Events and read
            // the case option from Options while painting.
            model->SetEvents(Events.get());
            model->SetOptions(Options.get());
        }
    }

    // Thrown to ShowTableCompare, which stores it as an error. By now the old content is cleared
    // and the names are set.
    if (!CompareDisplay)
        throw com::ComError(com::E_Pointer, QStringLiteral("The table comparison has no display"));
    QString captions;
    if (CompareDisplay->DisplayTableSummary(TableCompare.get(), Summary.get())) {
        summaryModel->SetList(Summary.get(), 8);
        std::array<int, 8> counts{};
        for (int row = 0; row < 8; ++row)
            counts[row] = summaryModel->Differences(row);
        // The button that looks for the next difference appears only on pages that have one.
        for (int pair = 0; pair < int(pairs.size()); ++pair)
            pairs[pair]->pCenter->bNext->setVisible(PairDifferenceCount(counts, pair) > 0);
        captions = TableCompareCaptions(&counts, TableCompare ? TableCompare->Status() : 0);
    } else {
        // The summary could not be built, so the grid stays empty and the captions carry no
        // counts. The captions are still sent, so the tabs appear either way.
        summaryModel->SetList(Summary.get(), 0);
        captions = TableCompareCaptions(nullptr, 0);
    }
    Events->UpdateStructureComparisonTabs(captions);
}

int TfTableCompare::CurrentPage() const
{
    if (pages->currentWidget() == pSummary)
        return tpSummary;
    if (pages->currentWidget() == pScript)
        return tpScript;
    for (int pair = 0; pair < int(pairs.size()); ++pair)
        if (pages->currentWidget() == pairs[pair])
            return kPairPages[pair].Page;
    // The empty page belongs to no page index.
    return -1;
}

void TfTableCompare::ShowPage(int PageIndex)
{
    hide();
    if (PageIndex == tpSummary) {
        pages->setCurrentWidget(pSummary);
    } else if (PageIndex == tpScript) {
        // HasScript is set only by a successful load, so a failed one is tried again when the page
        // is next shown.
        if (!HasScript)
            LoadScriptPage();
        pages->setCurrentWidget(pScript);
    } else if (PageIndex > tpSummary && PageIndex < tpScript) {
        // The branch condition keeps the index between the Summary and the Script page, so the
        // subtraction gives a valid pair number.
        TPairPage *pair = pairs[PageIndex - tpColumns];
        if (!pair->ListA)
            LoadPairPage(PageIndex - tpColumns);
        // LeftNode and RightNode are shared by all pairs and may still hold rows of the page shown
        // before, so they are read afresh from the selection of this page.
        const auto firstSelected = [](TResultTree *Grid) {
            const QModelIndexList rows = Grid->selectionModel()->selectedRows();
            return rows.isEmpty() ? -1 : rows.first().row();
        };
        LeftNode = firstSelected(pair->gridA);
        RightNode = firstSelected(pair->gridB);
        pages->setCurrentWidget(pair);
    } else {
        pages->setCurrentWidget(pNone);
    }
    show();
}

void TfTableCompare::LoadPairPage(int Pair)
{
    TPairPage *pair = pairs[Pair];
    // Created before the loader runs, so the page counts as loaded even when the loader answers
    // false: it then stays empty until ClearAll.
    pair->ListA = newDisplayList(Events.get());
    pair->ListB = newDisplayList(Events.get());
    // The loader is taken out of the table first: g++'s bounds check misreads
    // a call through a virtual member pointer picked from an array element.
    const PairLoader load = kPairPages[Pair].Load;
    if (!(CompareDisplay.get()->*load)(TableCompare.get(), pair->ListA.get(), pair->ListB.get()))
        return;
    pair->modelA->SetList(pair->ListA.get());
    pair->modelB->SetList(pair->ListB.get());
    for (TResultTree *grid : {pair->gridA, pair->gridB}) {
        // An empty grid has no valid first index and is left without a selection.
        const QModelIndex first = grid->model()->index(0, 0);
        if (first.isValid())
            grid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    }
}

void TfTableCompare::LoadScriptPage()
{
    QString a, b;
    if (!CompareDisplay->DisplayTableDefintion(TableCompare.get(), a, b))
        return;
    // The texts and the options must both be in place before Compare runs.
    defCompare->SetTexts(a, b);
    DefinitionA = defCompare->LeftText();
    DefinitionB = defCompare->RightText();
    HasScript = true;
    ApplyComparisonOptions(defCompare, Options.get());
    defCompare->Compare();
}

// ---- Grid behaviour ------------------------------------------------------------------

void TfTableCompare::GridFocusChanged(int Pair, bool Left, int Row)
{
    try {
        int &mine = Left ? LeftNode : RightNode;
        int &theirs = Left ? RightNode : LeftNode;
        // This test ends the exchange between the two grids. Moving the other grid raises its own
        // focus signal, which arrives here with the sides swapped.
        if (Row < 0 || Row == mine)
            return;
        TPairPage *pair = pairs[Pair];
        PairListModel *model = Left ? pair->modelA : pair->modelB;
        PairListModel *other = Left ? pair->modelB : pair->modelA;
        TResultTree *otherGrid = Left ? pair->gridB : pair->gridA;
        // From row to item index in this model, then to the row of the same item in the other one.
        const int partner = other->RowOfItem(model->ItemIndex(Row));
        if (partner >= 0) {
            // Recorded before the other grid is moved. If row 2 on the left matches row 4 on the
            // right, RightNode is already 4 when the right grid signals row 4, so that call
            // returns at once.
            theirs = partner;
            const QModelIndex index = other->index(partner, 0);
            otherGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
            otherGrid->scrollTo(index);
        }
        mine = Row;
    } catch (const std::exception &e) {
        report(Left ? QStringLiteral("gridColumns FC: ") : QStringLiteral("GridColumns FC2 "), e, -200);
    }
}

void TfTableCompare::GridScrolled(int Pair, bool Left)
{
    // While this view moves the other grid, that grid's scroll events count
    // as its one scroll event.
    static bool pushing = false, moved = false;
    // setValue signals from inside the call, so the other grid's events arrive here before the
    // push below has ended.
    if (pushing) {
        moved = true;
        return;
    }
    if (IgnoreScroll) {
        IgnoreScroll = false;
        return;
    }
    try {
        IgnoreScroll = true;
        TPairPage *pair = pairs[Pair];
        TResultTree *grid = Left ? pair->gridA : pair->gridB;
        TResultTree *other = Left ? pair->gridB : pair->gridA;
        pushing = true;
        moved = false;
        other->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->value());
        other->verticalScrollBar()->setValue(grid->verticalScrollBar()->value());
        pushing = false;
        if (moved)
            IgnoreScroll = false; // the other grid's own scroll event found the flag set
    } catch (const std::exception &e) {
        // Must be reset on failure too, or every later scroll would be taken for an echo and the
        // grids would stop following each other.
        pushing = false;
        report(QStringLiteral("GridColumnsScroll: "), e, -200);
    }
}

// ---- Strips --------------------------------------------------------------------------

QRect TfTableCompare::StripClip(int Pair) const
{
    const TPairPage *pair = pairs[Pair];
    const int headerHeight = pair->gridA->header()->isHidden() ? 0 : pair->gridA->header()->height();
    QRect clip = pair->pCenter->rect();
    // The strip covers the full page height while the rows start below the name label and the
    // header: a header 24 high gives a top of 46.
    clip.setTop(headerHeight + kLabelHeight);
    // A horizontal scroll bar in either grid shortens the clip by 16 at the bottom.
    if (pair->gridA->horizontalScrollBar()->maximum() > 0 || pair->gridB->horizontalScrollBar()->maximum() > 0)
        clip.setBottom(clip.bottom() - 16);
    return clip;
}

QList<StripPicture> TfTableCompare::StripPictures(int Pair) const
{
    QList<StripPicture> out;
    const TPairPage *pair = pairs[Pair];
    TResultTree *grid = pair->gridA;
    const int headerHeight = grid->header()->isHidden() ? 0 : grid->header()->height();
    QModelIndex index = grid->indexAt(QPoint(0, 0));
    // One more than the whole rows that fit, for a row cut off at the bottom: a viewport 220 high
    // gives 11.
    const int visible = grid->viewport()->height() / kRowHeight + 1;
    for (int n = 0; index.isValid() && n < visible; ++n) {
        const QRect rect = grid->visualRect(index);
        // visualRect counts from the grid's viewport, so header and label are added to reach strip
        // coordinates. A row at 44, 22 high, under a header of 24 gives 44 + 24 + 22 + 3 = 93.
        const int top = rect.top() + headerHeight + kLabelHeight + (rect.height() - 16) / 2;
        out << StripPicture{top, CalcStatusIndex(pair->modelA->Status(index.row()))};
        index = grid->indexBelow(index);
    }
    return out;
}

void TfTableCompare::NextDifference(int Pair)
{
    try {
        TPairPage *pair = pairs[Pair];
        const bool left = pair->modelA->rowCount() > 0;
        TResultTree *grid = left ? pair->gridA : pair->gridB;
        PairListModel *model = left ? pair->modelA : pair->modelB;
        // The row near the bottom edge of the view. Searching from the row after it finds
        // differences further down before those already in sight.
        const QModelIndex edge = grid->indexAt(QPoint(0, grid->viewport()->height() - 5));
        if (!edge.isValid())
            return;
        const int count = model->rowCount();
        // After the last row the search goes on from the top: with 10 rows and row 9 at the edge,
        // it starts at 0.
        const int start = edge.row() + 1 < count ? edge.row() + 1 : 0;
        int row = start;
        do {
            const int status = itemInteger(listItem(pair->ListA.get(), model->ItemIndex(row)).get(),
                                           QStringLiteral("Status"));
            if (status > 0) {
                const QModelIndex index = model->index(row, 0);
                grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
                grid->scrollTo(index);
                grid->viewport()->update(grid->visualRect(index));
                return;
            }
            // Wraps round and stops on reaching the start again, so a list without differences
            // ends after one pass. count is above 0 here, because a valid edge row exists.
            row = (row + 1) % count;
        } while (row != start);
    } catch (const std::exception &e) {
        report(QStringLiteral("NextColClick Display: "), e, -200);
    }
}

void TfTableCompare::StripPress(int Pair, int X, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers)
{
    try {
        TPairPage *pair = pairs[Pair];
        PressKind = Press::None;
        if (Button != Qt::LeftButton)
            return;
        if (Modifiers == Qt::NoModifier) {
            mbdown = true;
            // In page coordinates, so the distance stays right wherever the strip stands. Equal
            // values mean that a click without movement changes nothing.
            FirstMBX = LastMBX = X + pair->pCenter->x();
            PressKind = Press::Drag;
        } else if (Modifiers == Qt::ShiftModifier) {
            // Shift and click prepare a move to the middle, carried out on release: with a page
            // 618 wide and a left side of 200, LastMBX is 300 - 200 = 100, and the release makes
            // the left side 300. As mbdown stays unset, moving the mouse does not change this.
            FirstMBX = 0;
            LastMBX = (pair->width() - kStripWidth) / 2 - pair->LeftWidth();
            PressKind = Press::Halve;
        }
    } catch (const std::exception &e) {
        report(QStringLiteral("Mouse Down Display: "), e, -200);
    }
}

void TfTableCompare::StripMove(int Pair, int X)
{
    try {
        if (!mbdown)
            return;
        TPairPage *pair = pairs[Pair];
        LastMBX = X + pair->pCenter->x();
        // Only the line follows the mouse; the panels keep their size until the button is
        // released.
        pair->dragLine->setGeometry(LastMBX, 0, 2, pair->height());
        pair->dragLine->show();
        pair->dragLine->raise();
    } catch (const std::exception &e) {
        report(QStringLiteral("FKMouseMove: "), e, -200);
    }
}

void TfTableCompare::StripRelease(int Pair)
{
    try {
        mbdown = false;
        TPairPage *pair = pairs[Pair];
        // Copied and reset first, so a release acts once for each press, and one without a fitting
        // press does nothing.
        const Press kind = PressKind;
        PressKind = Press::None;
        if (kind == Press::None)
            return;
        pair->dragLine->hide();
        // Adds the distance to the old width: pressed at 305 and released at 345, the left side
        // grows by 40. SetLeftWidth limits the result to the page.
        pair->SetLeftWidth(pair->LeftWidth() + LastMBX - FirstMBX);
    } catch (const std::exception &e) {
        report(QStringLiteral("FKMouseUp: "), e, -200);
    }
}

// ---- Check overrides -----------------------------------------------------------------

QAction *TfTableCompare::CheckMenuFor(TResultTree *Grid, int Row)
{
    try {
        auto *model = qobject_cast<PairListModel *>(Grid->model());
        if (!model || !model->Kind().CheckMenu || Row < 0 || Row >= model->rowCount())
            return nullptr;
        const QModelIndex index = model->index(Row, 0);
        // The menu acts on the row under the mouse, so that row is selected first if it was not.
        if (!Grid->selectionModel()->isRowSelected(Row, QModelIndex()))
            Grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        const bool constraint = model->Kind().Page == tpConstraints;
        const com::ComPtr<com::IDispatch> item = model->Item(Row);
        // A row without a name gives ApplyCheck nothing to address. This also covers a missing
        // item, which reads as empty.
        if (itemText(item.get(), QStringLiteral("Name")).isEmpty())
            return nullptr;
        if (constraint && !itemText(item.get(), QStringLiteral("Key")).startsWith(QLatin1Char('E')))
            return nullptr;
        // Drops bit 7 before the comparison, so 0x83 is handled as 0x03.
        const int fix = itemInteger(item.get(), QStringLiteral("FixStatus")) & 0x7F;
        // Each side accepts its own three fix states; for any other state there is no menu.
        const bool offered = model->IsLeft() ? (fix == fxDeleteLeft || fix == fxAddRight || fix == fxModifyRight)
                                             : (fix == fxAddLeft || fix == fxDeleteRight || fix == fxModifyLeft);
        if (!offered)
            return nullptr;
        const QString details = itemText(item.get(), QStringLiteral("OtherDetails"));
        // The match minds the case. A forced setting offers its restore action and an unforced one
        // the opposite force: "Not trusted" leads to Force Check, and a text with none of the
        // three phrases to Force No Check.
        QAction *shown = details.contains(QLatin1String("Force trusted"))       ? mNoCheck
                         : details.contains(QLatin1String("Force not trusted")) ? mCheck
                         : details.contains(QLatin1String("Not trusted"))       ? mForceCheck
                                                                                 : mForceNoCheck;
        for (QAction *action : {mForceNoCheck, mForceCheck, mNoCheck, mCheck})
            action->setVisible(action == shown);
        // Kept for ApplyCheck, which runs later, when the user picks an action.
        PopupGrid = Grid;
        PopupNode = Row;
        return shown;
    } catch (...) {
        // Any failure simply means no menu.
        return nullptr;
    }
}

void TfTableCompare::ApplyCheck(int CheckMode, const char *Handler)
{
    try {
        if (!PopupGrid)
            return;
        auto *model = qobject_cast<PairListModel *>(PopupGrid->model());
        const bool foreignKey = model->Kind().Page == tpForeignKeys;
        const com::ComPtr<com::IDispatch> item = model->Item(PopupNode);
        // The two kinds keep their names under different keys.
        const QString name =
            itemText(item.get(), foreignKey ? QStringLiteral("KeyName") : QStringLiteral("ConstraintName"));
        if (foreignKey) {
            // The refresh runs only when the new setting was accepted, and the repaint below only
            // when both succeeded.
            if (!TableCompare->SetForeignKeyCheck(model->IsLeft(), name, CheckMode) ||
                !CompareDisplay->RefreshForeignKey(item.query<IForeignKeyItem>().get()))
                return;
        } else if (!TableCompare->SetConstraintCheck(model->IsLeft(), name, CheckMode) ||
                   !CompareDisplay->RefreshConstriant(item.query<IConstraintItem>().get())) {
            return;
        }
        // The model reads its texts from the items on every request, so a repaint is enough and
        // the selection is kept.
        PopupGrid->viewport()->update();
    } catch (const std::exception &e) {
        report(QString::fromLatin1(Handler), e, -200);
    }
}

void TfTableCompare::closeEvent(QCloseEvent *Event)
{
    try {
        // Summary exists from the first Show on, so without it there is nothing to clear. Setting
        // it to null makes a later Show create a new list.
        if (Summary) {
            ClearAll();
            Summary = nullptr;
        }
    } catch (const std::exception &e) {
        report(QStringLiteral("closeof Display Table Comp: "), e, -200);
    }
    // Runs even after a failed clearing, which is only reported.
    QWidget::closeEvent(Event);
}

// ---- Module routines -----------------------------------------------------------------

TfTableCompare *TableCompareForm()
{
    return g_form;
}

void ShowTableCompare(IEvents *Events, IOptions *Options, const QString &TableSummary, const QString &NameA,
                      const QString &NameB, ITableCompare *TableCompare, ICompareDisplay *CompareDisplay)
{
    TraceViewCall("ShowTableCompare");
    try {
        // A form that is still open is reused. It is not made visible here: that is left to
        // ShowTableComparePage.
        if (!g_form)
            g_form = new TfTableCompare;
        g_form->Show(Events, Options, TableSummary, NameA, NameB, TableCompare, CompareDisplay);
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error Loading Table Comparison Details: ") +
                                      QString::fromUtf8(e.what()),
                          0);
    }
}

void ShowTableComparePage(int PageIndex, QWidget *Parent)
{
    TraceViewCall("ShowTableComparePage");
    if (!g_form)
        return;
    try {
        // Hidden while it changes parent and page; ShowPage makes it visible again as its last
        // step.
        g_form->hide();
        DockDetailView(g_form, Parent);
        g_form->ShowPage(PageIndex);
    } catch (...) {
        // The view stays as far as it got.
    }
}

void CloseTableCompare()
{
    // The helper empties g_form before the view closes, so calls arriving meanwhile find no view,
    // and it frees the form afterwards. With no form open it does nothing.
    CloseDetailView(g_form, "CloseTableCompare", QStringLiteral("Error in CloseTableCompare: "));
}

} // namespace tamzo::results
