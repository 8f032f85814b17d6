#pragma once
// The name-fixing windows: the "Script Progress" update window that runs a
// tool's fix scripts (TfFixProgress, with the show routines of its three
// uses), the "Qualify Names" and "Update * Views" tool window
// (TfNameTool) and the "Fix Internal Names" window (TfIncorrectNames).
// What they do lives in FixScriptRun, NameFixTool and DefinitionEdit; the
// windows draw it and pass the user's clicks on.
//
// Main thread only. Every message goes through DialogService.

#include "fixscriptrun.h"
#include "nametool.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <array>
#include <memory>

class QMenu;
class QAction;
class QPushButton;
class QStandardItemModel;
class QToolButton;
class QsciScintilla;

namespace Ui {
class TfFixProgress;
class TfNameTool;
class TfIncorrectNames;
} // namespace Ui

namespace tamzo {

class TSearchTree;
struct ISchema;

namespace dialogs {

// ---- the update window ----

class TfFixProgress : public QDialog
{
    Q_OBJECT
public:
    // Order: the tool's rows (item indexes) in display order.
    TfFixProgress(const FixScriptRun::Setup &Setup, const QList<int> &Order, QWidget *Parent = nullptr);
    ~TfFixProgress() override;

    Ui::TfFixProgress &Form() { return *m_ui; }
    FixScriptRun &Run() { return *m_run; }
    // The log's text, line by line.
    QStringList LogLines() const;

    void done(int Result) override;

protected:
    bool event(QEvent *Event) override;

private:
    class Log;
    class Highlighter;
    void runNow();
    void placementRestored();

    std::unique_ptr<Ui::TfFixProgress> m_ui;
    std::unique_ptr<Log> m_log;
    std::unique_ptr<FixScriptRun> m_run;
    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
    QList<int> m_order;
    bool m_closed = false;
};

// Opens Load's connection and, only when it opened, shows the update window
// modally and closes the connection again. A failure is stored through the
// events object with the window's prefix. DatabaseName is not read.
void ShowFixScriptUpdate(FixKind Kind, IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                         const QString &DisplayName, const QList<int> &Order, IToolList *Items, IScripter *Scripter,
                         QWidget *Parent = nullptr);
inline void ShowQualifyNameUpdate(IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                                  const QString &DisplayName, const QList<int> &Order, IToolList *Items,
                                  IScripter *Scripter, QWidget *Parent = nullptr)
{
    ShowFixScriptUpdate(FixKind::QualifyName, Events, Options, Load, DatabaseName, DisplayName, Order, Items, Scripter,
                        Parent);
}
inline void ShowStarViewUpdate(IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                               const QString &DisplayName, const QList<int> &Order, IToolList *Items,
                               IScripter *Scripter, QWidget *Parent = nullptr)
{
    ShowFixScriptUpdate(FixKind::StarView, Events, Options, Load, DatabaseName, DisplayName, Order, Items, Scripter,
                        Parent);
}
inline void ShowIncorrectNameUpdate(IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                                    const QString &DisplayName, const QList<int> &Order, IToolList *Items,
                                    IScripter *Scripter, QWidget *Parent = nullptr)
{
    ShowFixScriptUpdate(FixKind::IncorrectName, Events, Options, Load, DatabaseName, DisplayName, Order, Items,
                        Scripter, Parent);
}

// ---- the grid of a tool ----

// A tool's rows in a search tree (owned by its window, not by the tree):
// one row per item, its cells, colours and visibility drawn from the tool.
class NameToolGrid : public QObject
{
    Q_OBJECT
public:
    NameToolGrid(NameFixTool &Tool, TSearchTree *Grid, bool TypeColumn);

    NameFixTool &Tool() { return m_tool; }
    TSearchTree *Grid() const { return m_grid; }
    int SelectColumn() const { return m_typeColumn ? 3 : 2; }
    // The item index of the focused row (-1: none).
    int FocusedRow() const;
    void Focus(int Row);
    // Redraws a row's cells; every row with -1.
    void Refresh(int Row = -1);
    // Hides the rows the tool's filter hides and focuses the first visible.
    void ApplyVisibility();
    // Runs the update window of the tool over its visible rows.
    void RunUpdate(const QList<int> &Order, QWidget *Parent);

Q_SIGNALS:
    void focusChanged(int Row, int Previous);

private:
    NameFixTool &m_tool;
    TSearchTree *m_grid;
    QStandardItemModel *m_model;
    bool m_typeColumn;
};

// ---- the unqualified-names and star-view tool window ----

class TfNameTool : public QDialog
{
    Q_OBJECT
public:
    // Kind: FixKind::QualifyName or FixKind::StarView.
    TfNameTool(FixKind Kind, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *Items,
               IScripter *Scripter, QWidget *Parent = nullptr);
    ~TfNameTool() override;

    Ui::TfNameTool &Form() { return *m_ui; }
    NameFixTool &Tool() { return m_tool; }
    NameToolGrid &Grid() { return *m_grid; }
    QString PreviewText() const;
    QMenu *FilterMenu() const { return m_menu; }

    void ApplyFilter();
    void done(int Result) override;

private:
    void preview(int Row);
    void filterClicked(int Kind, bool FromMenu);
    void setAllFilters(bool Hidden);

    std::unique_ptr<Ui::TfNameTool> m_ui;
    NameFixTool m_tool;
    std::unique_ptr<NameToolGrid> m_grid;
    QMenu *m_menu = nullptr;
    std::array<QToolButton *, 4> m_kindButtons{};
    std::array<QAction *, 4> m_kindActions{};
    int m_current = -1;
    bool m_loading = false;
};

void ShowUnqualifiedNames(QWidget *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *Items,
                          IScripter *Scripter);
void ShowStarViews(QWidget *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *Items,
                   IScripter *Scripter);

// ---- the incorrect-names window ----

class TfIncorrectNames : public QDialog
{
    Q_OBJECT
public:
    TfIncorrectNames(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB, IToolList *ItemsA,
                     IToolList *ItemsB, IScripter *ScripterA, IScripter *ScripterB, QWidget *Parent = nullptr);
    ~TfIncorrectNames() override;

    struct Side
    {
        std::unique_ptr<NameFixTool> tool;
        std::unique_ptr<DefinitionEdit> edit;
        std::unique_ptr<NameToolGrid> grid;
        QsciScintilla *editor = nullptr;
        QPushButton *saveChanges = nullptr;
        QPushButton *cancel = nullptr;
        QWidget *panel = nullptr;
        QMenu *menu = nullptr;
        std::array<QToolButton *, 6> buttons{};
        std::array<QAction *, 6> actions{};
        bool settingText = false;
        bool reverting = false;
    };

    Ui::TfIncorrectNames &Form() { return *m_ui; }
    Side &SideOf(int Index) { return m_sides[Index]; }
    // The side of the visible panel: 0 (A) or 1 (B).
    int ActiveSide() const;
    QString EditorText(int Index) const;

    void done(int Result) override;

private:
    void setupSide(int Index);
    void applyFilter(int Index);
    void focusChanged(int Index, int Row, int Previous);
    void showDefinition(int Index, const QString &Text);
    void saveChanges(int Index);
    void cancelEdit(int Index);

    std::unique_ptr<Ui::TfIncorrectNames> m_ui;
    com::ComPtr<IOptions> m_options;
    Side m_sides[2];
};

void ShowIncorrectNames(QWidget *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                        IToolList *ItemsA, IToolList *ItemsB, IScripter *ScripterA, IScripter *ScripterB);

} // namespace dialogs
} // namespace tamzo
