#pragma once
// The two-database table view TfTableCompare: a table of database A beside
// the same table of database B, on nine pages of which one is shown at a
// time: the Summary of the differences per item kind, seven paired list
// pages (Cols, Indexes, Foreign Keys, Constraints, Properties, Permissions,
// Full-Text) and the Script page (the two table scripts in the text
// comparison panel). The main window shows the page captions as tabs; the
// view sends their text.
//
// Every list comes from the comparison display of the pair's version. The
// Summary is filled when a table is shown; a paired page's two lists are
// made the first time the page is shown and released when the next table
// comes. Row i of a pair's side-A list and row i of its side-B list are the
// two sides of one compared object (an empty placeholder item stands where
// a side lacks it); the grids hold only row numbers and read every cell
// from the lists.
//
// Between the two grids of a paired page runs a strip showing each row's
// comparison status, carrying the page's "Find the next difference"
// button, and moving the border between the grids when dragged (Shift+click
// puts it back in the middle). On the Foreign Keys and Constraints pages a
// context menu overrides whether a key or check constraint to be created
// or changed checks the existing data.
//
// There is at most one view, kept by this unit. Main thread only.

#include "compareresults.h"

#include "idisplay.h"
#include "ioptions.h"
#include "ischemadiff.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <span>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace tamzo {

namespace cmppanel {
class TTamzoCmpPanel;
}

namespace results {

// ---- The pages -----------------------------------------------------------------------

// Page indexes as the main window passes them.
enum TableComparePage { tpSummary = 0, tpColumns, tpIndexes, tpForeignKeys, tpConstraints, tpProperties,
                        tpPermissions, tpFullText, tpScript, tpPageCount };

// One column of a paired grid: header caption, width, the item's key, and
// whether the cell shows the key's flag as a check picture (no text), the
// column fills the grid's remaining width, or it only carries the order.
struct PairColumn
{
    const char *Caption;
    int Width;
    const char *Key;
    bool Image = false;
    bool Fills = false;
    bool Hidden = false;
};

using PairLoader = bool (ICompareDisplay::*)(ITableCompare *, IDisplayList *, IDisplayList *);

// What differs between the seven paired pages.
struct PairPageKind
{
    int Page;                  // TableComparePage
    const char *Word;          // the tab caption's word
    std::span<const PairColumn> Columns;
    const char *PlaceholderKey; // a row without this text is a placeholder (nullptr: none shows images)
    bool SortByPos;            // sorted by the hidden "Pos" column, else in the display's order
    bool CheckMenu;            // offers the check overrides
    PairLoader Load;
    std::array<int, 2> SummaryRows; // the Summary rows counted (-1: none)
};
// The seven pairs in page order (index 0 is page tpColumns).
std::span<const PairPageKind> pairPages();

// The caption text of the pages: each entry in double quotes, separated
// by commas. Counts holds the difference count of each of the eight
// Summary rows; without it (the Summary failed) the nine bare words.
QString TableCompareCaptions(const std::array<int, 8> *Counts, int TableStatus);
// The difference count of a paired page (0 to 6) from the Summary counts.
int PairDifferenceCount(const std::array<int, 8> &Counts, int Pair);

// The status picture of a row: 50 same, 62 only on B, 61 only on A, 63
// modified, else 0.
int CalcStatusIndex(int Status);

// The direction counter of the status and direction panel (its odd values
// paint rows present on A only green on the left, even values pink); the
// panel installs its reader, 0 until then.
std::function<int()> &TableCompareDirChange();

// ---- The grids -----------------------------------------------------------------------

// The rows of one grid of a pair: one side's list, read by key; the rows
// in the display's order or sorted by the items' "Pos" texts.
class PairListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    PairListModel(const PairPageKind &Kind, bool Left, QObject *Parent = nullptr);

    const PairPageKind &Kind() const { return m_kind; }
    bool IsLeft() const { return m_left; }
    void SetEvents(IEvents *Events) { m_events = com::ComPtr<IEvents>(Events); }
    void SetOptions(IOptions *Options) { m_options = com::ComPtr<IOptions>(Options); }
    void SetPartner(PairListModel *Partner) { m_partner = Partner; }
    // The list shown (null: no rows); the rows follow its count.
    void SetList(IDisplayList *List);
    IDisplayList *List() const { return m_list.get(); }

    // The item index of a row and the row of an item (-1 outside).
    int ItemIndex(int Row) const;
    int RowOfItem(int Item) const;
    com::ComPtr<com::IDispatch> Item(int Row) const;
    QString Text(int Row, const char *Key) const;
    int Status(int Row) const;
    bool IsPlaceholder(int Row) const;

    // A cell's check picture (-1: none), text colour (blue where the
    // partner differs) and the row's background (invalid: window colour).
    int ImageIndex(int Row, int Column) const;
    QColor TextColor(int Row, int Column) const;
    QColor Background(int Row) const;

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    void report(const char *Handler, const std::exception &Error) const;

    const PairPageKind &m_kind;
    bool m_left;
    com::ComPtr<IDisplayList> m_list;
    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
    PairListModel *m_partner = nullptr;
    std::vector<int> m_order, m_rowOf;
};

class TfTableCompare;

// The eight rows of the Summary page: texts by column, the rows with
// differences money green.
class SummaryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The list shown and its row count (8, or 0 when the summary failed).
    void SetList(IDisplayList *List, int Rows);
    // The count of a column ("Same" 1 ... "Modified" 4) and the row's
    // differences.
    int Count(int Row, int Column) const;
    int Differences(int Row) const;

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;

private:
    com::ComPtr<IDisplayList> m_list;
    int m_rows = 0;
};

// The strip between the two grids of a pair.
class TCenterStrip : public QWidget
{
    Q_OBJECT
public:
    TCenterStrip(TfTableCompare *Owner, int Pair, QWidget *Parent);
    QToolButton *bNext;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    TfTableCompare *m_owner;
    int m_pair;
};

// One paired page: left panel (caption over the side-A grid), the strip,
// right panel (caption over the side-B grid).
class TPairPage : public QWidget
{
    Q_OBJECT
public:
    TPairPage(TfTableCompare *Owner, int Pair, QWidget *Parent);

    QWidget *pLeft, *pRight;
    QLabel *lNameA, *lNameB;
    TResultTree *gridA, *gridB;
    PairListModel *modelA, *modelB;
    TCenterStrip *pCenter;
    QWidget *dragLine; // the band shown while the border is dragged
    com::ComPtr<IDisplayList> ListA, ListB;

    int LeftWidth() const { return pLeft->width(); }
    void SetLeftWidth(int Width);

protected:
    void resizeEvent(QResizeEvent *Event) override;
};

// One status picture of a strip: its top in the strip and picture index.
struct StripPicture
{
    int Top;
    int Image;
};

class TfTableCompare : public QWidget
{
    Q_OBJECT
public:
    explicit TfTableCompare(QWidget *Parent = nullptr);
    ~TfTableCompare() override;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<ITableCompare> TableCompare;
    com::ComPtr<ICompareDisplay> CompareDisplay;
    bool IgnoreScroll = false;
    // Last focused row of each grid of the visible pair.
    int LeftNode = -1, RightNode = -1;
    // The grid and row the check-override menu was opened for.
    QPointer<TResultTree> PopupGrid;
    int PopupNode = -1;
    // Drag state of the strips.
    bool mbdown = false;
    int FirstMBX = 0, LastMBX = 0;
    enum class Press { None, Drag, Halve } PressKind = Press::None;

    com::ComPtr<IDisplayList> Summary;
    bool HasScript = false;
    QStringList DefinitionA, DefinitionB;

    QStackedWidget *pages;
    QWidget *pSummary, *pScript, *pNone;
    QLabel *lTableNames;
    TResultTree *gridSummary;
    SummaryModel *summaryModel;
    std::array<TPairPage *, 7> pairs{};
    QLabel *lScriptA, *lScriptB;
    cmppanel::TTamzoCmpPanel *defCompare;
    QMenu *popup;
    QAction *mForceNoCheck, *mForceCheck, *mNoCheck, *mCheck;

    // Fills the view for one table and sends the captions.
    void Show(IEvents *Events, IOptions *Options, const QString &TableSummary, const QString &NameA,
              const QString &NameB, ITableCompare *TableCompare, ICompareDisplay *CompareDisplay);
    // Shows one page (none for an index outside 0 to 8).
    void ShowPage(int PageIndex);
    int CurrentPage() const;
    // Empties every grid and releases the lists of the table shown.
    void ClearAll();

    // Loaders of the lazy pages.
    void LoadPairPage(int Pair);
    void LoadScriptPage();

    // ---- Grid behaviour ----
    void GridFocusChanged(int Pair, bool Left, int Row);
    void GridScrolled(int Pair, bool Left);

    // ---- Strips ----
    // The pictures of a strip over the visible rows of the left grid.
    QList<StripPicture> StripPictures(int Pair) const;
    // The clipping rectangle of a strip's pictures.
    QRect StripClip(int Pair) const;
    void NextDifference(int Pair);
    void StripPress(int Pair, int X, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers);
    void StripMove(int Pair, int X);
    void StripRelease(int Pair);

    // ---- Check overrides ----
    // Builds the menu for a row of one of the four key and constraint
    // grids: the one item offered, or null for none.
    QAction *CheckMenuFor(TResultTree *Grid, int Row);
    // Applies check mode -2, -1 or 0 to the remembered row.
    void ApplyCheck(int CheckMode, const char *Handler);

    void report(const QString &Text, const std::exception &Error, int Code) const;

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    void setUpScriptPage();
    void setUpSummaryPage();
};

// ---- The summary grid's drawing ------------------------------------------------------

// The count box of a Summary cell (columns 2 to 4 with a count above 0),
// else an empty rectangle; Text the count as shown, TextWidth its width.
QRect SummaryCountBox(const QRect &Cell, int Column, int Count, int TextWidth);
// The top of a Summary cell's icon.
int SummaryIconTop(const QRect &Cell);
// The width the icon at the left edge of Summary columns 1 to 4 keeps for
// itself, and the rest of such a cell right of it, which holds the text
// and its count box (SummaryCountBox is measured from its left), so that
// the icon never covers a count. Other columns keep the whole cell.
inline constexpr int kSummaryIconWidth = 18;
QRect SummaryTextRect(const QRect &Cell, int Column);

// ---- Module routines -----------------------------------------------------------------

// The view (null while closed).
TfTableCompare *TableCompareForm();
void ShowTableCompare(IEvents *Events, IOptions *Options, const QString &TableSummary, const QString &NameA,
                      const QString &NameB, ITableCompare *TableCompare, ICompareDisplay *CompareDisplay);
void ShowTableComparePage(int PageIndex, QWidget *Parent);
// CloseTableCompare is declared with the other result units.

} // namespace results
} // namespace tamzo
