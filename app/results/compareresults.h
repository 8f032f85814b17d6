#pragma once
// The structure comparison results window TfCompareResults: the list of
// compared objects (gridCompare) or, for one loaded database, of its
// objects (gridStructure), docked borderless into the main window's
// structure panel. Exactly one grid is visible. Both read every cell from
// one display list through DisplayListModel; the window keeps the objects
// the other result views need (events, options, schemas, the comparison,
// its settings and converters, the displays).
//
// There is at most one window, kept by this unit; every module routine
// but the two openers does nothing (answers false or 0) while it is
// closed. The main window reaches them through CompareResultViews, its
// ResultViews.
//
// Main thread only.

#include "displaylistmodel.h"
#include "resultviews.h"

#include "iconverter.h"
#include "idisplay.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "schemamodel/ischemamodel.h"

#include "uikit/editlinks.h"
#include "uikit/searchtree.h"

#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

class QLabel;
class QFrame;
class QTimer;
class QMenu;
class QAction;

namespace tamzo {

struct ICompareSettings;
struct IConverter;
struct IDisplay;
class TfCompare;

namespace results {

// A grid of the window: the search tree with rows 22 pixels high that
// writes the empty-list line after painting.
class TResultTree : public TSearchTree
{
    Q_OBJECT
public:
    explicit TResultTree(QWidget *Parent = nullptr);
    std::function<void(QPainter &Painter)> AfterPaint;

protected:
    void paintEvent(QPaintEvent *Event) override;
};

class TfCompareResults : public QWidget
{
    Q_OBJECT
public:
    explicit TfCompareResults(QWidget *Parent = nullptr);
    ~TfCompareResults() override;

    // ---- Kept for the other result views ----
    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<ISchema> SchemaA, SchemaB;
    com::ComPtr<ISchemaCompare> SchemaCompare;
    com::ComPtr<ICompareSettings> CompareSettings;
    com::ComPtr<IConverter> ConverterA, ConverterB;
    QPointer<QWidget> pInfo, pCompare, pDetails, pControl;
    com::ComPtr<IDisplayList> grid;
    com::ComPtr<IDisplay> Display;
    com::ComPtr<ICompareDisplay> CompareDisplay;
    QPersistentModelIndex CurrentNode;
    bool loading = false;
    bool CancelFilter = false;
    bool CaseSensitive = false;
    bool DoingFocus = false, WantFocus = false;
    bool PopUpMenuActive = false;
    // The kind of CurrentNode (a TObjectType).
    int ObjectType = 0;
    // The pause between a focus change and the detail view it asks for
    // (made on first use).
    QTimer *FocusTimer = nullptr;
    // The owners whose rows are hidden (whole names, any case; "(Empty)"
    // for rows without owner).
    QStringList CurrentOwnerFilter;
    // A kind or status is hidden by the view filters / a search filter is
    // in force.
    bool IsFilterActive = false;
    bool IsFindActive = false;
    // The picture and hint of the "Owner" header (the owner filter's state).
    int OwnerHeaderImage = 72;
    QString OwnerHeaderHint;

    TResultTree *gridCompare;
    TResultTree *gridStructure;
    DisplayListModel *compareModel;
    DisplayListModel *structureModel;
    QFrame *pSearch;
    QLabel *lSearch;

    // The grid and model of a kind, and the one visible (nullptr: none).
    TResultTree *Grid(ResultGrid Which) const;
    DisplayListModel *Model(ResultGrid Which) const;
    TResultTree *VisibleGrid() const;

    // ---- Presentation ----
    // A click on header section Column, X pixels from its left edge.
    void HeaderClick(ResultGrid Which, int Column, int X);
    // The hint of a cell as shown: empty when the text fits.
    QString CellHint(ResultGrid Which, int Row, int Column) const;
    // The empty-list line ("" while a row is visible).
    QString EmptyListText(ResultGrid Which) const;
    // Incremental search and the kit's find: 0 when the row matches.
    int IncrementalSearch(ResultGrid Which, int Row, const QString &Text);
    int KitSearch(ResultGrid Which, int Row, const QString &Text);
    // Selects the first visible row of ObjectType; Pt anchors the note
    // when every such row is hidden.
    void GotoObject(int ObjectType, const QPoint &Pt, int Mode);
    // The visible rows of a grid.
    int VisibleRowCount(ResultGrid Which) const;

    // ---- The detail view of the focused row ----
    // The focus of a grid moved: the detail view follows after the pause.
    void gridCompareFocusChanged(const QModelIndex &Node);
    void gridStructureFocusChanged(const QModelIndex &Node);
    // (Re)starts the pause of 100 ms.
    void StartFocusTimer();
    // The pause is over: the visible grid's first selected row shows its
    // detail view (once; a focus change meanwhile lets it fire again).
    void FocusTimeChangeElapsed();
    void ChangeStructureCompareFocus();
    void ChangeStructureFocus();
    // The first selected row of Tree (invalid: none).
    QModelIndex FirstSelected(TResultTree *Tree) const;

    // ---- The context menu of both grids ----
    QMenu *popup;
    QAction *mDeleteRight, *mAddLeft, *mDeleteLeft, *mAddRight, *mModifyRight, *mModifyLeft, *mIgnore, *N2;
    QAction *mMakeBEqualA, *mMakeAEqualB, *mIgnoreAll, *N3;
    QAction *mDataView, *mDataA, *mDataB;
    QAction *mReturnAllA, *mReturnTopA, *mReturnAllRowsB, *mReturnTopB, *mReturnAll, *mReturnTop;
    // The selected rows of the grid shown, to the clipboard.
    QAction *mCopy;
    // Prepares the menu for the row Node (its first selected row when
    // Node is invalid) and keeps the main window's view-data button and
    // items in step; nullptr when there is nothing to show. Sender null:
    // a focus change asks, not the user.
    QMenu *gridCompareGetPopupMenu(QObject *Sender, const QModelIndex &Node);
    QMenu *gridStructureGetPopupMenu(QObject *Sender, const QModelIndex &Node);
    // The data of the focused object, all rows or the first n (asked for
    // first): side A, side B, or the one database. The A commands without
    // a sender act as the one-database ones.
    void mReturnAllAClick(QObject *Sender);
    void mReturnTopAClick(QObject *Sender);
    void mReturnAllRowsBClick();
    void mReturnTopBClick();
    void mReturnAllClick();
    void mReturnTopClick();

    // ---- Filters (filled in by the result filters) ----
    void ApplyFilter();
    void ApplyTypeFilter();
    void ApplySearchFilter(const QString &Filter, bool TypeOnly, bool OverrideFilters, bool DeepSearch,
                           bool IgnoreOwner);
    void ClearFilters(bool TypeOnly);
    // Hides the visible comparison rows of the owners of CurrentOwnerFilter.
    void DoOwnerFilter();
    // Selects the next visible row matching Filter (after the focused one).
    void Search(const QString &Filter, bool TypeOnly, bool DeepSearch, bool IgnoreOwner);
    // Whether Buffer matches SearchText (a regular expression, or plain
    // text when it does not compile).
    bool CompareData(const QString &SearchText, const QString &Buffer, bool IsCaseSens);

    // A double click on the window outside the rows: the main window
    // rebuilds the result views (after this event, which the rebuild
    // outlives).
    void FormDblClick();
    // The comparison grid's row under the mouse (-1: none), painted in the
    // hot colour.
    void SetHotRow(int Row);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    void setUpGrid(ResultGrid Which);
    void searchStateChange(ResultGrid Which, bool Active);
    void report(const QString &Text, const std::exception &Error) const;
    void buildPopup();
    // Selects and focuses Node alone unless it is selected already.
    void takeRow(TResultTree *Tree, const QModelIndex &Node);
    // Opens the data query of the object named Owner.Name over a side's
    // loader; Top: ask for the number of rows first.
    void viewData(ISchema *Side, const QString &Owner, const QString &Name, bool Top);
    // The object of side A or B of the first selected comparison row, or
    // of the first selected one-database row: its owner and name.
    bool compareSideObject(bool Right, QString &Owner, QString &Name) const;
    bool structureObject(QString &Owner, QString &Name) const;
    // Selects and focuses the first visible row of Tree and shows the
    // structure panels; with none, hides the detail panels.
    void focusFirstVisible(TResultTree *Tree);
    // The case rule of the search texts: Filter as matched, and whether
    // the match is case-sensitive.
    std::pair<QString, bool> searchCase(const QString &Filter) const;
    QString rowSearchText(ResultGrid Which, int Row, bool DeepSearch, bool IgnoreOwner) const;
    int m_headerPressX = 0;
    QRegularExpression m_searchPattern;
};

// ---- Module routines ----
// The window (null while closed).
TfCompareResults *CompareResultsForm();
// The main window the results window calls back (filter text, status
// buttons, the find box); the program sets it.
void SetResultsMainWindow(TfCompare *Window);
TfCompare *ResultsMainWindow();

void ShowCompareResults(const ResultHosts &Hosts, const CompareResultsRequest &Request,
                        com::ComPtr<ICompareDisplay> &CompareDisplay);
void ShowStructureResults(const ResultHosts &Hosts, IEvents *Events, IOptions *Options, ISchema *Schema, int Value);
void CloseCompareResults(IEvents *Events);
void DisplayPage(int PageIndex, QWidget *Parent);
// The data query of an object: every row, or the first Top (above 0).
QString DataQueryText(const QString &Owner, const QString &Name, int Top);
void FocusCompareResults();
void ShowCompareScriptMgr(IOptions *Options);
void ApplyCompareFilter();
void ApplyCompareTypeFilter();
void ApplyCompareSearchFilter(const QString &Filter, bool TypeOnly, bool OverrideFilters, bool DeepSearch,
                              bool IgnoreOwner);
void ClearCompareFilters(bool TypeOnly);
int CompareSelectedCount();
int SelectedCompareStatus();
bool IsCompareGridVisible();
bool IsStructureGridVisible();

// ---- Actions on compared objects ----
// The first selected row takes the action.
void StructureAddLeftClick();
void StructureDeleteRightClick();
void StructureDeleteLeftClick();
void StructureAddRightClick();
void StructureModifyLeftClick();
void StructureModifyRightClick();
void StructureIgnoreClick();
// The selected rows (two or more), else every visible row, take the
// action their status gives (B like A, A like B) or ignore.
void StructureMakeBEqualAClick();
void StructureMakeAEqualBClick();
// The same two directions, false when no window is open or the action
// failed.
bool StructureMakeBEqualA();
bool StructureMakeAEqualB();
void StructureIgnoreAllClick();
void StructureSelectAllClick();
void StructureSelectNoneClick();
// The "Update" check of a row: ignore, or back to B like A.
void ToggleUpdate(int Row);

// The action a status takes under a direction (-1: none).
enum class Direction { BLikeA, ALikeB };
int DirectionAction(int Status, Direction Rule);

// The main window's result views: the structure results of this unit.
class CompareResultViews : public NoResultViews
{
public:
    void ShowCompareResults(const ResultHosts &Hosts, const CompareResultsRequest &Request,
                            com::ComPtr<ICompareDisplay> &CompareDisplay) override;
    void ShowStructureResults(const ResultHosts &Hosts, IEvents *Events, IOptions *Options, ISchema *Schema,
                              int Value) override;
    void CloseCompareResults(IEvents *Events) override;
    void FocusCompareResults() override;
    bool StructureResultsExist() override;
    bool IsCompareGridVisible() override { return results::IsCompareGridVisible(); }
    bool IsStructureGridVisible() override { return results::IsStructureGridVisible(); }
    int GridRowCount() override;
    void ApplyCompareFilter() override;
    void ApplyCompareTypeFilter() override;
    void ApplyCompareSearchFilter(const QString &Filter, bool TypeOnly, bool OverrideFilters, bool DeepSearch,
                                  bool IgnoreOwner) override;
    void ClearCompareFilters(bool TypeOnly) override;
    bool IsFilterActive() override;
    bool IsFindActive() override;
    void CancelFilter() override;
    void Search(const QString &Filter, bool TypeOnly, bool DeepSearch, bool IgnoreOwner) override;
    void SetCaseSensitive(bool On) override;
    void RunStructureAction(StructureAction Action) override;
    int CompareSelectedCount() override;
    int SelectedCompareStatus() override;
    // The information panels (compareinfo.cpp).
    bool IsDirection() override;
    void SetInfoView(bool Direction, bool Data) override;
    void SetInfoDisplaySize(bool Small) override;
    bool IsSmallDisplay() override;
    void DisplayPage(int PageIndex, QWidget *Parent) override;
    void RefocusDetail() override;
    void ShowCompareScriptMgr(IOptions *Options) override { results::ShowCompareScriptMgr(Options); }
    void ViewData(bool SideB, bool Top, bool Compared) override;
};

} // namespace results
} // namespace tamzo
