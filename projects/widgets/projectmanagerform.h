#pragma once
// The project manager window: the list of projects (an editable tree of
// the kit over the manager's rows), the find bar, the context menu and the
// project editor opening under a row (the form of the expand column's
// expanding edit link, whose panel spans the row's editor row). Every operation is the manager's
// (TProjectManager, which this window is); the window turns keys, clicks
// and paint requests into them and shows their rows.
//
// The main program makes one (MainProjectManagerForm) and docks it; it
// works on its own as well (tests host it in a plain window).
//
// Threading: main thread only.

#include "projectmanager.h"

#include "uikit/editlinks.h"
#include "uikit/virtualedittree.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QMenu;
class QPushButton;
class QFrame;

namespace tamzo {
class TComponentSizeStorage;
class TExpandButtonEditLink;
}

namespace tamzo::projects {

class TMaxiForm;
class TMainProjectManagerForm;

// The grid's model: one row per project row, each with one child row that
// makes room for the project editor when the row is expanded.
class ProjectGridModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ProjectGridModel(TMainProjectManagerForm *Form);

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &Child) const override;
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void RowChanged(int Row);

private:
    TMainProjectManagerForm *FForm;
};

// The grid itself: the kit's edit tree with the keys, clicks, row frames
// and empty-list text of the project list.
class ProjectGrid final : public TVirtualEditTree
{
    Q_OBJECT
public:
    explicit ProjectGrid(TMainProjectManagerForm *Form);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void drawRow(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    TMainProjectManagerForm *FForm;
};

class TMainProjectManagerForm : public QWidget, public TProjectManager
{
    Q_OBJECT

public:
    explicit TMainProjectManagerForm(QWidget *Parent = nullptr);
    ~TMainProjectManagerForm() override;

    ProjectGrid *VEd = nullptr;
    ProjectGridModel *Model = nullptr;
    QFrame *pMsg = nullptr; // the find bar
    QLineEdit *eFind = nullptr;
    QPushButton *bGoFind = nullptr, *bCancel = nullptr;
    QMenu *mProj = nullptr;
    TComponentSizeStorage *csStore = nullptr;
    TMaxiForm *MaxiForm() const { return FMaxiForm; }

    // The editor opened under a row (-1: none).
    int ExpandedRow() const { return FExpandedRow; }
    // An in-place edit of a name runs (not the editor's panel).
    bool NameEditing() const;
    // The editor under the expanded row closed (its changes kept).
    void CloseProjectEditor();
    // The row under the mouse (-1 none).
    int HotRow() const { return FHotRow; }
    void SetHotRow(int Row);
    // The grid changed width: the columns share it out again.
    void GridResized();
    // The grid painted: widths the user saw fill it are the ones stored.
    void GridPainted();
    // The narrowest each column may be: its caption whole, with room for
    // the sort glyph, and for Last Compared also its date whole.
    ColumnWidths ColumnMinimums() const;
    // The grid's current row moved (the focus follows it).
    void CurrentRowChanged(int Row);
    // The row's name edited in place.
    void EditName(int Row);

    // The find bar.
    void ActivateFind();
    void bGoFindClick();
    void bCancelClick();
    void mEditProjectClick();
    void mDupProjectClick() { DuplicateCurrentProject(); }
    void mDisplayProjectClick();
    void SetStartUpColSizes(bool JustSave);
    void CloseIt();

    // The grid's row for a model index (-1 for none or an editor row).
    int RowOfIndex(const QModelIndex &Index) const;
    QModelIndex IndexOfRow(int Row, int Column = 0) const;
    // The pictures of the Type column and the expand column.
    static QPixmap TypePicture(int ImageIndex);
    static QPixmap ExpandPicture();
    // The expand column's edit link: its panel hosts the editor across the
    // editor row of the expanded project.
    TExpandButtonEditLink *EditorLink() const;

protected:
    bool EditorLoad(const QString &FileName) override;
    void ShowEditorPanel(int Row, bool Show) override;
    bool EditorPanelAvailable() const override { return FMaxiForm != nullptr; }
    QRect FocusedCellRect(int Column) const override;
    void FocusGrid() override;
    void EndEdit() override;
    void SetBusyCursor(bool Busy) override;
    void ShowModeLabel(bool Show) override;
    void StoreColumnWidths() override;
    void HideForClosing() override;
    void ClosingCalledOff() override;
    // The new-database and restore dialogs of the editor's Create and
    // Restore buttons.
    void ConnectionManagerMade(TConnectionManager &Manager) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildGrid();
    void PaintHeader();
    void SyncView();
    // Opens the expand column's panel with the editor under FExpandedRow.
    void OpenEditorPanel();
    // What closing the editor does once its panel's edit has ended.
    void EditorClosed();

    TMaxiForm *FMaxiForm = nullptr;
    int FExpandedRow = -1;
    bool FSyncing = false;
    int FHotRow = -1;
    // The columns given Widths (not a drag of the user's).
    void SetColumnWidths(const ColumnWidths &Widths);
    // The columns shared out over the grid's width in FProportions.
    void FitColumns();

    bool FResizing = false; // the columns are being set by the window
    // The widths the user last gave the columns (else the stored or the
    // designed ones): the proportions they share the grid's width in.
    ColumnWidths FProportions = DesignedColumnWidths;
    // The grid's width the columns were last shared out over (-1 none), and
    // whether a column was held at its minimum there.
    int FColumnsWidth = -1;
    bool FFitHeld = false;
    // The widths the user last saw the columns fill the grid with (none
    // yet), and whether a column was held at its minimum then.
    std::optional<ColumnWidths> FSeenWidths;
    bool FSeenHeld = false;
    // A divider is being dragged, and the widths when it was picked up.
    bool FDragging = false;
    ColumnWidths FDragStart{};
};

// The program's one project manager window (null until it is made).
extern QPointer<TMainProjectManagerForm> MainProjectManagerForm;

} // namespace tamzo::projects
