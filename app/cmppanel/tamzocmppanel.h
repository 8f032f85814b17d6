#pragma once
// The side-by-side text comparison panel: two SQL editors aligned row by
// row with every added, deleted and modified row coloured, the differing
// words of modified rows marked, a strip of marks between the editors, an
// overview bar at the right edge, synchronized scrolling, navigation from
// difference to difference, find, clipboard commands, line numbers and a
// differences-only view. The result views fill LeftText and RightText and
// call Compare.
//
// What is compared, and everything painted from it, is worked out by the
// plain functions of cmpcompare.h; this class holds the widgets.
//
// Threading: main thread only. Compare lets pending events run while a
// long line difference runs (the window stays usable and the Cancel button
// of the top strip or Esc in an editor stops it) and once when it is done;
// it guards itself against being re-entered meanwhile: a Compare while one
// runs stops the running one and compares the texts given since then.

#include "cmpcompare.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTimer;
class QToolButton;
class QsciLexer;
class QsciScintilla;

namespace tamzo::cmppanel {

class TCmpPanel;

class TTamzoCmpPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TTamzoCmpPanel(QWidget *parent = nullptr);
    ~TTamzoCmpPanel() override;

    // ---- texts and comparison ----
    QStringList &LeftText() { return m_leftText; }
    QStringList &RightText() { return m_rightText; }
    void SetLeftText(const QStringList &lines) { m_leftText = lines; }
    void SetRightText(const QStringList &lines) { m_rightText = lines; }
    // Both texts whole, cut into lines at CR LF, CR or LF as the system
    // reads definitions (no break is kept in a line, and a break at the
    // very end makes no empty last row).
    void SetTexts(const QString &Left, const QString &Right);

    // Compares LeftText with RightText and fills both editors; true (also
    // when a comparison is already running: that one stops and the texts are
    // compared afresh once it has), false when the panel was destroyed while
    // the comparison let events run.
    bool Compare();
    // Stops a running comparison at its next yield point: the editors stay
    // empty and the top strip says the comparison was cancelled. Nothing
    // while none runs. The top strip's Cancel button and Esc in either
    // editor call it.
    void CancelCompare();
    // Whether the last comparison was cancelled by CancelCompare.
    bool CompareCancelled() const { return m_cancelled; }
    bool IsComparing() const { return m_compareActive; }
    // Empty both editors (stopping a running comparison, whose texts are
    // then no longer wanted).
    void Load();
    void Clear();

    const QList<TDiffEntry> &DiffList() const { return m_result.DiffList; }
    const QList<TWordDiff> &WordDiffList() const { return m_result.WordDiffList; }
    int LastDiffFound() const { return m_lastDiffFound; }
    // The row marked by the navigation (0 while none is).
    int MarkedRow() const { return m_noticeOn ? m_noticeRow : 0; }

    // ---- navigation ----
    void NextDiff();
    void PrevDiff();

    // ---- the information strip along the top ----
    void ShowHint(const QString &Msg);
    void HideHint();
    bool IsHintVisible() const;

    // ---- properties ----
    bool CenterShow() const { return m_centerShow; }
    void SetCenterShow(bool value);
    int CenterWidth() const { return m_centerWidth; }
    void SetCenterWidth(int value);
    std::uint32_t CenterColor() const { return m_centerColor; }
    void SetCenterColor(std::uint32_t value);
    int ImageLeft() const { return m_imageLeft; }
    void SetImageLeft(int value);
    int GraphWidth() const { return m_graphWidth; }
    void SetGraphWidth(int value);
    bool GraphVisible() const { return m_graphVisible; }
    void SetGraphVisible(bool value);
    // Shows the overview bar.
    void ShowGraph() { SetGraphVisible(true); }
    TGraphSettings &GraphOptions() { return m_graphOptions; }
    void SetGraphOptions(const TGraphSettings &value);
    bool AutoGraph() const { return m_autoGraph; }
    void SetAutoGraph(bool value) { m_autoGraph = value; }
    bool DiffBtnsShow() const { return m_diffBtnsShow; }
    void SetDiffBtnsShow(bool value);
    bool IgnoreCase() const { return m_options.IgnoreCase; }
    void SetIgnoreCase(bool value) { m_options.IgnoreCase = value; }
    bool IgnoreTabs() const { return m_options.IgnoreTabs; }
    void SetIgnoreTabs(bool value) { m_options.IgnoreTabs = value; }
    bool IgnoreSpaces() const { return m_options.IgnoreSpaces; }
    void SetIgnoreSpaces(bool value) { m_options.IgnoreSpaces = value; }
    int TabWidth() const { return m_options.TabWidth; }
    void SetTabWidth(int value) { m_options.TabWidth = value; }
    const TLineColours &LineColours() const { return m_colours; }
    void SetDiffModLineCol(std::uint32_t value);
    void SetDiffAddLineCol(std::uint32_t value);
    void SetDiffDelLineCol(std::uint32_t value);
    void SetDiffHighLineCol(std::uint32_t value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool ShowLineNums() const { return m_showLineNums; }
    void SetShowLineNums(bool value);
    bool ShowOnlyDiffs() const { return m_options.ShowOnlyDiffs; }
    void SetShowOnlyDiffs(bool value) { m_options.ShowOnlyDiffs = value; }
    bool ShowSyntaxColor() const { return m_showSyntaxColor; }
    void SetShowSyntaxColor(bool value);

    QsciScintilla *SynEditLeft() const { return m_left; }
    QsciScintilla *SynEditRight() const { return m_right; }
    QsciLexer *SynHighLeft() const { return m_highLeft; }
    QsciLexer *SynHighRight() const { return m_highRight; }
    // Replace the highlighters (the panel does not take them over).
    void SetSynHighLeft(QsciLexer *lexer);
    void SetSynHighRight(QsciLexer *lexer);

    // Raised after every resize.
    std::function<void()> OnOverallResize;

    // The pop-up menu and its commands, in order.
    QMenu *PopupMenu() const { return m_menu; }
    QAction *mCut = nullptr;
    QAction *mCopy = nullptr;
    QAction *mPaste = nullptr;
    QAction *mSelectAll = nullptr;
    QAction *mFind = nullptr;
    QAction *mFindNext = nullptr;
    QAction *mHideNums = nullptr;
    QAction *mSetDiff = nullptr;
    QAction *mSetGraph = nullptr;

    // The top strip's Cancel button, shown while a long comparison runs.
    QToolButton *CancelBtn() const { return m_btnCancel; }
    QToolButton *DiffPrevBtn() const { return m_btnPrev; }
    QToolButton *DiffNextBtn() const { return m_btnNext; }
    // Copy the look of `source` (icon, arrow, hint, raising) into the
    // panel's own button.
    void SetDiffPrevBtn(const QToolButton *source);
    void SetDiffNextBtn(const QToolButton *source);

    // The mark bitmaps of the centre strip (drawn transparent).
    QPixmap ImageAdd() const { return m_images[rkOnlyRight]; }
    QPixmap ImageDiff() const { return m_images[rkModified]; }
    QPixmap ImageDel() const { return m_images[rkOnlyLeft]; }
    void SetImageAdd(const QPixmap &image);
    void SetImageDiff(const QPixmap &image);
    void SetImageDel(const QPixmap &image);

    // The left editor's font at creation; assigning does nothing.
    QFont Font() const { return m_font; }
    void SetFont(const QFont &) {}
    QWidget *CenterStrip() const;
    QWidget *GraphBar() const;

    // ---- commands of the pop-up menu ----
    void CutCmd();
    void CopyCmd();
    void PasteCmd();
    // Selects the whole text of the editor under the mouse pointer (the left
    // one when the pointer is over neither).
    void SelectAllCmd();
    void FindCmd();
    void FindNextCmd();
    // Searches the remembered editor for `text` (a regular expression).
    bool FindText(const QString &text, bool forwards);
    void ToggleLineNums();
    void ToggleDiffsOnly();
    void ToggleGraph();

    // What a miss sounds; tests replace it. The default is the system beep.
    static void SetBeepHook(std::function<void()> hook);

    // The rows in view of the left editor and its row height.
    int TopRow() const;
    int RowsInView() const;
    int RowHeight() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutParts();
    void compareYield();
    void endLongCompare();
    void setupEditor(QsciScintilla *editor, QsciLexer *lexer, int tag);
    void fillEditors();
    void paintCenter(QPainter &painter);
    void paintGraph(QPainter &painter);
    void graphClicked(int y);
    void syncFrom(QsciScintilla *source);
    void followCaret(QsciScintilla *source);
    void moveToRow(int row);
    void markFound(int row);
    void unmark();
    void updateRowMarkers(int row);
    int focusedCaretRow() const;
    QsciScintilla *focusedEditor() const;
    void updateGutterWidth();
    void numberRowsInView();

    QStringList m_leftText, m_rightText;
    QPixmap m_images[4]; // by row kind; none for same rows
    QFont m_font;
    std::vector<bool> m_numbered1, m_numbered2; // rows whose gutter number is written
    TCmpResult m_result;
    TCompareOptions m_options;
    TLineColours m_colours;
    TGraphSettings m_graphOptions;

    QMenu *m_menu = nullptr;
    QLabel *m_hint = nullptr;
    QsciScintilla *m_left = nullptr;
    QsciScintilla *m_right = nullptr;
    QsciLexer *m_ownLeft = nullptr;
    QsciLexer *m_ownRight = nullptr;
    QsciLexer *m_highLeft = nullptr;
    QsciLexer *m_highRight = nullptr;
    TCmpPanel *m_center = nullptr;
    TCmpPanel *m_graph = nullptr;
    QToolButton *m_btnPrev = nullptr;
    QToolButton *m_btnNext = nullptr;
    QToolButton *m_btnCancel = nullptr;
    QTimer *m_noticeTimer = nullptr;
    QPointer<QDialog> m_findDialog;
    QLineEdit *m_findText = nullptr;
    QRadioButton *m_findDown = nullptr;
    QsciScintilla *m_findEditor = nullptr;
    QsciScintilla *m_menuEditor = nullptr;
    bool m_findStarted = false;
    QString m_lastFind; // the text of the last search
    bool m_lastDown = true;

    bool m_centerShow = true;
    int m_centerWidth = 30;
    std::uint32_t m_centerColor = 11066075;
    int m_imageLeft = 5;
    int m_graphWidth = 30;
    bool m_graphVisible = false;
    bool m_autoGraph = true;
    bool m_diffBtnsShow = true;
    bool m_readOnly = false;
    bool m_showLineNums = true;
    bool m_showSyntaxColor = true;
    bool m_compared = false;

    int m_lastDiffFound = 0;
    int m_noticeRow = 0;
    bool m_noticeOn = false;
    bool m_compareActive = false;
    linediff::TDiff *m_runningDiff = nullptr; // the line difference of the running comparison
    bool m_compareAgain = false; // texts given while a comparison ran
    bool m_cancelRequested = false; // the user stopped the running comparison
    bool m_cancelled = false;       // the last comparison was stopped by the user
    bool m_longCompare = false;     // the running comparison has yielded
    bool m_hintBefore = false;      // the top strip as it was before the long comparison
    QString m_hintTextBefore;
    bool m_syncing = false;
};

} // namespace tamzo::cmppanel
