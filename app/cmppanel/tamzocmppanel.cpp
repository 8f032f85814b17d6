/*
 * Shows two texts in a pair of editors that scroll and move their carets together, with a mark
 * strip between them, an overview bar and a hint strip on top. SetTexts stores the lines; Compare
 * turns them into m_result, which the editors, gutters, painters and navigation read. Compare lets
 * events run while it works, so a second Compare, Clear, a cancel or the destructor can arrive in
 * the middle and reach it through m_runningDiff and the request flags. m_syncing stops the editors
 * from answering each other's signals. Rows count from 1, editor lines from 0.
 */
#include "tamzocmppanel.h"

#include "definitiontexts.h"
#include "diff.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamzo::cmppanel {

namespace {

// Marker numbers of the row backgrounds (a higher number paints over a
// lower one) and the indicator of the differing words.
constexpr int MarkerModified = 0;
// Added and Deleted colour placeholders: Added in the left editor, Deleted in the right. The side
// with the text gets MarkerModified.
constexpr int MarkerAdded = 1;
constexpr int MarkerDeleted = 2;
// The highest number, so a found row keeps its modified marker underneath and unmarking just
// removes this one.
constexpr int MarkerFound = 3;
constexpr int WordIndicator = 8;

constexpr int HintHeight = 18;
// The height kept free at the foot of the centre strip. layoutParts puts the buttons there and
// paintCenter clips its marks above it, so both must use this value.
constexpr int ButtonStripBottom = 16;
// How long a found row stays marked: ten seconds.
constexpr int NoticeMs = 10000;

const char PlaceholderText[] = "You must use \r\ntwo highlighters\r\nto ensure both sides\r\nare coloured correctly";
const char DiffsOnlyHint[] = "  Displaying differences only";
const char ComparingHint[] = "  Comparing the texts... (Esc or Cancel stops the comparison)";
const char CancelledHint[] = "  The comparison was cancelled";

// The lowest byte is red: 0x00FFFF gives red 255, green 255, blue 0, which is yellow. The top byte
// is ignored.
QColor fromBgr(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// One hook for the whole process, shared by every panel and created on first use.
std::function<void()> &beepHook()
{
    static std::function<void()> hook = [] { QApplication::beep(); };
    return hook;
}

void beep()
{
    beepHook()();
}

// The mark bitmaps of the centre strip: only right (an arrow to the left,
// where the line is missing), changed (a double arrow), only left.
QPixmap markImage(int kind)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor colour = kind == rkModified ? QColor(0x30, 0x30, 0xC0)
                                             : kind == rkOnlyRight ? QColor(0x00, 0x80, 0x00) : QColor(0xC0, 0x30, 0x30);
    p.setBrush(colour);
    const QPolygonF left{QPointF(0, 6), QPointF(6, 1), QPointF(6, 11)};
    const QPolygonF right{QPointF(16, 6), QPointF(10, 1), QPointF(10, 11)};
    if (kind == rkOnlyRight || kind == rkModified)
        p.drawPolygon(left);
    if (kind == rkOnlyLeft || kind == rkModified)
        p.drawPolygon(right);
    // The shaft joins the heads: x 6 to 10 between the two heads of a changed mark, 6 to 14 behind
    // a left head, 2 to 10 behind a right one.
    p.drawRect(QRectF(kind == rkOnlyRight ? 6 : kind == rkModified ? 6 : 2, 4.5, kind == rkModified ? 4 : 8, 3));
    return pixmap;
}

QsciLexerSQL *makeSqlLexer(QObject *parent, const QString &name)
{
    auto *lexer = new QsciLexerSQL(parent);
    lexer->setObjectName(name);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    lexer->setDefaultColor(Qt::black);
    // Black goes on all styles first; after the calls below it would wipe out the comment and
    // keyword colours.
    for (int style = 0; style < 128; ++style)
        lexer->setColor(Qt::black, style);
    const QColor green(0x00, 0x80, 0x00);
    lexer->setColor(green, QsciLexerSQL::Comment);
    lexer->setColor(green, QsciLexerSQL::CommentLine);
    lexer->setColor(green, QsciLexerSQL::CommentDoc);
    lexer->setColor(green, QsciLexerSQL::CommentLineHash);
    lexer->setColor(Qt::blue, QsciLexerSQL::Keyword);
    lexer->setColor(Qt::blue, QsciLexerSQL::KeywordSet5);
    lexer->setColor(Qt::blue, QsciLexerSQL::PlusKeyword);
    return lexer;
}

} // namespace

// A panel that paints through its owner: the centre strip and the overview
// bar.
class TCmpPanel : public QWidget
{
public:
    using PaintHandler = std::function<void(QPainter &)>;
    using PressHandler = std::function<void(int y)>;

    // Qt does not clear an opaque widget before painting, so a handler must fill the whole area
    // itself, as paintCenter and paintGraph do first.
    explicit TCmpPanel(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // Either handler may stay empty; the centre strip sets no OnPress and so ignores clicks on its
    // surface.
    PaintHandler OnPaint;
    PressHandler OnPress;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (OnPaint)
            OnPaint(painter);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (OnPress)
            OnPress(event->position().toPoint().y());
    }
};

// Widgets, menu and lexers are created with a parent inside the panel, so Qt deletes them with it.
// The lexers must exist before setupEditor attaches them, and the strip and bar before the first
// text is set, because scroll and caret signals end in syncFrom, which updates both.
TTamzoCmpPanel::TTamzoCmpPanel(QWidget *parent) : QWidget(parent)
{
    // The pop-up menu and its items.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("popTamzoPMenu"));
    const auto item = [this](const QString &text, const char *name, QKeySequence keys, void (TTamzoCmpPanel::*slot)()) {
        QAction *action = m_menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            // The shortcut works while the focus is inside this panel, so two panels in one window
            // do not compete for it. It also needs addAction, as an action held by the menu alone
            // would not belong to the panel.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    mCut = item(tr("Cu&t"), "mCut", {}, &TTamzoCmpPanel::CutCmd);
    mCopy = item(tr("&Copy"), "mCopy", QKeySequence(Qt::CTRL | Qt::Key_C), &TTamzoCmpPanel::CopyCmd);
    mPaste = item(tr("&Paste"), "mPaste", {}, &TTamzoCmpPanel::PasteCmd);
    mSelectAll = item(tr("Select &All"), "mSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A), &TTamzoCmpPanel::SelectAllCmd);
    m_menu->addSeparator();
    mFind = item(tr("&Find"), "mFind", QKeySequence(Qt::CTRL | Qt::Key_S), &TTamzoCmpPanel::FindCmd);
    mFindNext = item(tr("Find &Next"), "mFindNext", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S),
                     &TTamzoCmpPanel::FindNextCmd);
    // Stays off until FindText has a search to repeat.
    mFindNext->setEnabled(false);
    m_menu->addSeparator();
    mHideNums = item(tr("Hide &Line Numbers"), "mHideNums", {}, &TTamzoCmpPanel::ToggleLineNums);
    mSetDiff = item(tr("Show &Differences Only"), "mSetDiff", {}, &TTamzoCmpPanel::ToggleDiffsOnly);
    mSetDiff->setCheckable(true);
    // Compare switches this on once there are rows.
    mSetDiff->setEnabled(false);
    mSetGraph = item(tr("Show &Graphic Overview"), "mSetGraph", {}, &TTamzoCmpPanel::ToggleGraph);
    mSetGraph->setCheckable(true);
    mSetGraph->setChecked(true);

    // The top strip (hidden at start).
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("HintStrip"));
    m_hint->setAutoFillBackground(true);
    QPalette tip = m_hint->palette();
    tip.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    m_hint->setPalette(tip);
    m_hint->hide();
    // Its Cancel button, while a long comparison runs.
    m_btnCancel = new QToolButton(m_hint);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancelCompare"));
    m_btnCancel->setText(tr("Cancel"));
    m_btnCancel->setAutoRaise(true);
    m_btnCancel->setToolTip(tr("Stop the comparison"));
    m_btnCancel->hide();
    connect(m_btnCancel, &QToolButton::clicked, this, &TTamzoCmpPanel::CancelCompare);

    // The highlighters and the editors.
    m_ownLeft = makeSqlLexer(this, QStringLiteral("SyntaxColor1"));
    m_ownRight = makeSqlLexer(this, QStringLiteral("SyntaxColor2"));
    // The lexers in use; they start as the panel's own, which stay available as the fallback when
    // a caller sets null.
    m_highLeft = m_ownLeft;
    m_highRight = m_ownRight;
    m_left = new QsciScintilla(this);
    m_left->setObjectName(QStringLiteral("SLeft"));
    m_right = new QsciScintilla(this);
    m_right->setObjectName(QStringLiteral("SRight"));
    setupEditor(m_left, m_highLeft, 1);
    setupEditor(m_right, m_highRight, 2);

    // The centre strip with its two arrow buttons, and the overview bar.
    m_center = new TCmpPanel(this);
    m_center->setObjectName(QStringLiteral("CenterStrip"));
    m_center->OnPaint = [this](QPainter &p) { paintCenter(p); };
    m_graph = new TCmpPanel(this);
    m_graph->setObjectName(QStringLiteral("GraphBar"));
    m_graph->OnPaint = [this](QPainter &p) { paintGraph(p); };
    m_graph->OnPress = [this](int y) { graphClicked(y); };
    m_graph->hide();
    const auto arrow = [this](Qt::ArrowType type, const char *name, const QString &hint, void (TTamzoCmpPanel::*slot)()) {
        auto *button = new QToolButton(m_center);
        button->setObjectName(QLatin1String(name));
        button->setArrowType(type);
        button->setAutoRaise(true);
        button->setToolTip(hint);
        button->setFixedSize(14, 14);
        // Clicking an arrow must leave the focus in the editor, since navigation starts from the
        // focused editor's caret.
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    m_btnPrev = arrow(Qt::UpArrow, "BtnDiffPrev", tr("Find the previous difference"), &TTamzoCmpPanel::PrevDiff);
    m_btnNext = arrow(Qt::DownArrow, "BtnDiffNext", tr("Find the next difference"), &TTamzoCmpPanel::NextDiff);

    m_images[rkOnlyRight] = markImage(rkOnlyRight);
    m_images[rkModified] = markImage(rkModified);
    m_images[rkOnlyLeft] = markImage(rkOnlyLeft);
    m_font = m_highLeft->defaultFont();

    // Until the first comparison the left editor says how to use the panel.
    m_left->setText(QString::fromLatin1(PlaceholderText));
    // No gutter for the placeholder text; updateGutterWidth opens it after a comparison.
    m_left->setMarginWidth(0, 0);
    resize(600, 400);
}

TTamzoCmpPanel::~TTamzoCmpPanel()
{
    // Destroyed while a comparison let events run: it stops at once and
    // touches nothing of the panel afterwards (see Compare).
    if (m_runningDiff)
        m_runningDiff->Cancel();
}

// An empty hook brings the default beep back, so beep can call the stored one without a test.
void TTamzoCmpPanel::SetBeepHook(std::function<void()> hook)
{
    beepHook() = hook ? std::move(hook) : [] { QApplication::beep(); };
}

void TTamzoCmpPanel::setupEditor(QsciScintilla *editor, QsciLexer *lexer, int tag)
{
    // The same numbers as the side argument of CheckLineDiff: 1 left, 2 right.
    editor->setProperty("tag", tag);
    editor->setLexer(lexer);
    editor->setUtf8(true);
    editor->setFrameStyle(QFrame::NoFrame);
    editor->setEdgeMode(QsciScintilla::EdgeNone);
    editor->setAutoIndent(true);
    editor->setIndentationsUseTabs(false);
    editor->setSelectionBackgroundColor(fromBgr(12937777));
    editor->setSelectionForegroundColor(Qt::white);
    editor->setMarginsBackgroundColor(fromBgr(14215660));
    editor->setMarginsForegroundColor(QColor(0x00, 0x80, 0x80)); // teal numbers
    // A text margin instead of Scintilla's own line numbers: placeholders can stay blank and the
    // differences-only view can show positions from the full comparison.
    editor->setMarginType(0, QsciScintilla::TextMarginRightJustified);
    editor->setMarginType(1, QsciScintilla::SymbolMargin);
    editor->setMarginWidth(1, 0);
    // Tracking only widens the scroll range, so it starts at 1 and grows to the longest line
    // displayed.
    editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
    editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);

    editor->markerDefine(QsciScintilla::Background, MarkerModified);
    editor->markerDefine(QsciScintilla::Background, MarkerAdded);
    editor->markerDefine(QsciScintilla::Background, MarkerDeleted);
    editor->markerDefine(QsciScintilla::Background, MarkerFound);
    editor->setMarkerBackgroundColor(fromBgr(m_colours.ModLine), MarkerModified);
    editor->setMarkerBackgroundColor(fromBgr(m_colours.AddLine), MarkerAdded);
    editor->setMarkerBackgroundColor(fromBgr(m_colours.DelLine), MarkerDeleted);
    editor->setMarkerBackgroundColor(fromBgr(m_colours.HighLine), MarkerFound);

    // The differing words: a box over each word's range on its side; the
    // highlighter keeps colouring the text.
    editor->indicatorDefine(QsciScintilla::FullBoxIndicator, WordIndicator);
    editor->setIndicatorForegroundColor(QColor(0xE0, 0x40, 0x40), WordIndicator);
    editor->SendScintilla(QsciScintilla::SCI_INDICSETALPHA, WordIndicator, 90);
    editor->SendScintilla(QsciScintilla::SCI_INDICSETOUTLINEALPHA, WordIndicator, 200);
    editor->SendScintilla(QsciScintilla::SCI_INDICSETUNDER, WordIndicator, 1);

    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // Remembers which editor opened the menu, for SelectAllCmd.
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint &pos) {
        m_menuEditor = editor;
        m_menu->popup(editor->mapToGlobal(pos));
    });
    // The filter sees keys before the editor does, which lets the panel take over Ctrl+Up and
    // Ctrl+Down.
    editor->installEventFilter(this);
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, editor] { syncFrom(editor); });
    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, editor] { syncFrom(editor); });
    connect(editor, &QsciScintilla::SCN_UPDATEUI, this, [this, editor](int) { syncFrom(editor); });
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor](int, int) { followCaret(editor); });
}

// ---- comparison -----------------------------------------------------------------------

void TTamzoCmpPanel::SetTexts(const QString &Left, const QString &Right)
{
    // Replaces the stored lines and nothing else: the editors keep the old result until Compare.
    // It may be called while a comparison runs, since that works on copies.
    m_leftText = definitions::splitLines(Left);
    m_rightText = definitions::splitLines(Right);
}

// Answers false when the panel was destroyed on the way and true otherwise, also after a cancel. A
// nested call answers true at once, having merely asked the outer one to go round again.
bool TTamzoCmpPanel::Compare()
{
    if (m_compareActive) {
        // New texts while a comparison runs: the running one is no longer
        // wanted; it stops and these are compared once it has.
        m_compareAgain = true;
        // Null while the outer call fills the editors; then m_compareAgain alone carries the
        // request, and it is looked at after the filling.
        if (m_runningDiff)
            m_runningDiff->Cancel();
        return true;
    }
    // Set for longer than m_runningDiff, so that it also covers filling the editors and the events
    // run after that.
    m_compareActive = true;
    m_lastDiffFound = 0;
    mFindNext->setEnabled(false);
    m_findStarted = false;
    m_btnPrev->hide();
    m_btnNext->hide();
    mSetDiff->setEnabled(false);
    if (m_findText)
        m_findText->clear();
    m_lastFind.clear();
    // Must come before the new result arrives, as the marked row belongs to the old one.
    unmark();
    // Takes down the notice of an earlier cancel but leaves any other text in the strip.
    if (m_cancelled && IsHintVisible() && m_hint->text() == QLatin1String(CancelledHint))
        HideHint();
    m_cancelled = false;

    // The line difference lets events run: the panel may be destroyed
    // meanwhile, and the texts replaced, so it works on copies and checks
    // that the panel still exists before touching it again.
    const QPointer<TTamzoCmpPanel> alive(this);
    TCmpResult result;
    // Each turn takes the newest texts and options. It repeats when a newer Compare cancelled the
    // run, but not when the user did or when Clear dropped the request.
    do {
        m_compareAgain = false;
        m_cancelRequested = false;
        const QStringList left = m_leftText, right = m_rightText;
        const TCompareOptions options = m_options;
        // Lives on this stack frame while m_runningDiff points at it, so the pointer has to be
        // reset before the turn ends.
        linediff::TDiff diff;
        diff.setYieldHandler([this, alive] {
            if (alive)
                compareYield();
        });
        m_runningDiff = &diff;
        // While the rows are built: events run as at the difference's yield
        // points, and a cancel (CancelCompare, a new Compare, Clear, the
        // panel destroyed) marks the finished difference.
        const auto proceed = [this, alive, &diff] {
            if (alive)
                compareYield();
            // alive is tested again because the events just run may have deleted the panel. diff
            // belongs to this call and can still be asked.
            return alive && !diff.Cancelled();
        };
        result = CompareTexts(left, right, options, diff, proceed);
        // Has to come before any member is written, including the reset of m_runningDiff.
        if (!alive)
            return false;
        m_runningDiff = nullptr;
    } while (result.Cancelled && m_compareAgain && !m_cancelRequested);
    // Comes before the cancelled notice, because it puts the former hint back and would overwrite
    // that notice.
    endLongCompare();
    // A run stopped by Clear is cancelled too, but without a request from the user, so it ends
    // with empty editors and no notice.
    m_cancelled = result.Cancelled && m_cancelRequested;
    m_result = std::move(result);
    m_compared = true;
    fillEditors();
    if (m_cancelled)
        ShowHint(tr(CancelledHint));

    // Events run once more with the editors filled. The panel may go away or new texts may arrive
    // here as well, hence the two checks that follow.
    QCoreApplication::processEvents();
    if (!alive)
        return false;
    m_center->update();
    // Cleared before the call below, which would otherwise only queue itself and return.
    m_compareActive = false;
    if (m_compareAgain) {
        // Texts given while the editors were filled.
        m_compareAgain = false;
        return Compare();
    }
    if (m_autoGraph)
        ShowGraph();
    if (!m_result.DiffList.isEmpty()) {
        if (m_diffBtnsShow) {
            m_btnPrev->show();
            m_btnNext->show();
        }
        mSetDiff->setEnabled(true);
    }
    return true;
}

// Stops the run and forgets queued texts. m_cancelRequested is what tells this cancel from one
// made by newer texts, and Compare shows its notice for this one. Once the rows are built there is
// nothing left to stop.
void TTamzoCmpPanel::CancelCompare()
{
    if (!m_runningDiff)
        return;
    m_cancelRequested = true;
    m_compareAgain = false;
    m_runningDiff->Cancel();
}

// A yield point of a long comparison: the first one says so in the top
// strip and shows its Cancel button; every one lets pending events run
// (and may destroy the panel: nothing of it is touched afterwards).
void TTamzoCmpPanel::compareYield()
{
    // The strip's state is saved at the first yield alone; a later save would record the comparing
    // text itself. A comparison that finishes without yielding leaves the strip untouched.
    if (!m_longCompare) {
        m_longCompare = true;
        m_hintBefore = IsHintVisible();
        m_hintTextBefore = m_hint->text();
        ShowHint(tr(ComparingHint));
        m_btnCancel->show();
    }
    QCoreApplication::processEvents();
}

// The top strip as it was before a long comparison.
void TTamzoCmpPanel::endLongCompare()
{
    if (!m_longCompare)
        return;
    m_longCompare = false;
    m_btnCancel->hide();
    m_hint->setText(m_hintTextBefore);
    if (m_hintBefore)
        ShowHint(m_hintTextBefore);
    else
        HideHint();
}

// Replaces everything in both editors from m_result. An empty result, as after a cancel, leaves
// both blank.
void TTamzoCmpPanel::fillEditors()
{
    const QList<TDiffEntry> &rows = m_result.DiffList;
    for (QsciScintilla *editor : {m_left, m_right}) {
        const bool left = editor == m_left;
        const QStringList &texts = left ? m_result.LeftRows : m_result.RightRows;
        // Held back until the markers and word boxes are in place, so the editor does not repaint
        // for each one.
        editor->setUpdatesEnabled(false);
        editor->markerDeleteAll();
        editor->clearMarginText();
        // Row i has to land on editor line i, since markers, gutter numbers and word boxes are all
        // placed by row index.
        editor->setText(texts.join(u'\n'));
        const int side = left ? 1 : 2;
        for (int i = 0; i < rows.size(); ++i) {
            std::uint32_t colour = 0;
            // No marked row is passed: the found colour belongs to updateRowMarkers alone.
            if (!CheckLineDiff(rows, side, i + 1, 0, m_colours, colour))
                continue;
            const int kind = rows[i].Kind;
            const bool placeholder = (left && kind == rkOnlyRight) || (!left && kind == rkOnlyLeft);
            editor->markerAdd(i, placeholder ? (kind == rkOnlyRight ? MarkerAdded : MarkerDeleted) : MarkerModified);
        }
        // Gutter numbers are written for the rows in view as they come into
        // view (see numberRowsInView).
        (left ? m_numbered1 : m_numbered2).assign(std::size_t(rows.size()), false);
        // The differing words of modified rows on this side.
        editor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, WordIndicator);
        for (const TWordDiff &w : m_result.WordDiffList) {
            const int start = left ? w.fStartPosL : w.fStartPosR;
            const int range = left ? w.fRangeL : w.fRangeR;
            // A range of 0 means the word is missing on this side.
            if (range <= 0 || w.fLine < 0 || w.fLine >= texts.size())
                continue;
            const QString &line = texts[w.fLine];
            const long lineStart = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, w.fLine);
            // Scintilla counts UTF-8 bytes, the word items count characters from 1. For a start of
            // 3 in "é=1" the two characters before it take three bytes, so the box begins at
            // lineStart + 3.
            const long from = lineStart + long(line.left(start - 1).toUtf8().size());
            const long length = long(line.mid(start - 1, range).toUtf8().size());
            editor->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, from, length);
        }
        editor->setUpdatesEnabled(true);
    }
    updateGutterWidth();
    numberRowsInView();
    m_left->update();
    m_right->update();
    m_graph->update();
}

// The gutter numbers of the rows in view (none on placeholder rows), each
// row once per comparison: numbering every row of a long comparison up
// front would cost more than the comparison itself.
void TTamzoCmpPanel::numberRowsInView()
{
    const QList<TDiffEntry> &rows = m_result.DiffList;
    for (QsciScintilla *editor : {m_left, m_right}) {
        const bool left = editor == m_left;
        std::vector<bool> &numbered = left ? m_numbered1 : m_numbered2;
        const int first = std::max(0, int(editor->SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE,
                                                                editor->firstVisibleLine())));
        // Exclusive, with two rows beyond the full ones, so a row cut off at the bottom edge gets
        // its number too.
        const int last = std::min(int(rows.size()), first + RowsInView() + 2);
        // The second bound matters while fillEditors works: m_result is already new, but this
        // side's flags may still have their old length.
        for (int i = first; i < last && i < int(numbered.size()); ++i) {
            if (numbered[std::size_t(i)])
                continue;
            // Set before the text is known, so placeholder rows are not looked at again on each
            // scroll.
            numbered[std::size_t(i)] = true;
            const QByteArray number = GutterText(rows, left ? 1 : 2, i + 1, m_options.ShowOnlyDiffs).toLatin1();
            if (number.isEmpty())
                continue;
            editor->SendScintilla(QsciScintilla::SCI_MARGINSETTEXT, i, number.constData());
            editor->SendScintilla(QsciScintilla::SCI_MARGINSETSTYLE, i, QsciScintilla::STYLE_LINENUMBER);
        }
    }
}

void TTamzoCmpPanel::updateGutterWidth()
{
    if (!m_showLineNums || !m_compared) {
        m_left->setMarginWidth(0, 0);
        m_right->setMarginWidth(0, 0);
        return;
    }
    // In the differences-only view the last position can be far above the row count: 3 rows whose
    // last one has Position 499 need room for 500.
    const int largest = m_options.ShowOnlyDiffs && !m_result.DiffList.isEmpty()
                            ? m_result.DiffList.last().Position + 1
                            : int(m_result.DiffList.size());
    // One digit more than needed, as a gap: 120 rows are measured with "9999", fewer than 10 with
    // "99".
    const QString sample = QString(QString::number(std::max(largest, 9)).size() + 1, u'9');
    m_left->setMarginWidth(0, sample);
    m_right->setMarginWidth(0, sample);
}

void TTamzoCmpPanel::Load()
{
    Clear();
}

// Empties the editors and the result but keeps the stored texts, so a later Compare shows them
// again.
void TTamzoCmpPanel::Clear()
{
    if (m_runningDiff) {
        // Dropped so that Compare leaves its loop after the cancel instead of starting on the
        // texts once more.
        m_compareAgain = false;
        m_runningDiff->Cancel();
    }
    for (QsciScintilla *editor : {m_left, m_right}) {
        editor->markerDeleteAll();
        editor->clearMarginText();
        editor->clear();
    }
    m_result = TCmpResult();
    m_numbered1.clear();
    m_numbered2.clear();
    m_lastDiffFound = 0;
    unmark();
    m_center->update();
    m_graph->update();
}

// ---- navigation -----------------------------------------------------------------------

QsciScintilla *TTamzoCmpPanel::focusedEditor() const
{
    if (m_left->hasFocus())
        return m_left;
    if (m_right->hasFocus())
        return m_right;
    return nullptr;
}

// Answers 0 when neither editor has the focus, which sends the search to m_lastDiffFound instead.
int TTamzoCmpPanel::focusedCaretRow() const
{
    QsciScintilla *editor = focusedEditor();
    if (!editor)
        return 0;
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    return line + 1;
}

void TTamzoCmpPanel::NextDiff()
{
    if (m_result.DiffList.isEmpty() || m_left->lines() == 0 || m_right->lines() == 0)
        return;
    // The third outcome, rows searched without a difference, changes nothing and makes no sound.
    const TNavResult r = FindNextDiff(m_result.DiffList, m_lastDiffFound, focusedCaretRow());
    if (r.Outcome == TNavOutcome::Beep)
        beep();
    else if (r.Outcome == TNavOutcome::Found)
        moveToRow(r.Row);
}

void TTamzoCmpPanel::PrevDiff()
{
    if (m_result.DiffList.isEmpty() || m_left->lines() == 0 || m_right->lines() == 0)
        return;
    const TNavResult r = FindPrevDiff(m_result.DiffList, m_lastDiffFound, focusedCaretRow());
    if (r.Outcome == TNavOutcome::Beep)
        beep();
    else if (r.Outcome == TNavOutcome::Found)
        moveToRow(r.Row);
}

// Puts both carets on the row, scrolls it into view and marks it. m_lastDiffFound lets the next
// step go on from here when no editor has the focus.
void TTamzoCmpPanel::moveToRow(int row)
{
    m_lastDiffFound = row;
    m_left->setCursorPosition(row - 1, 0);
    m_left->ensureLineVisible(row - 1);
    // Called directly because a caret that already stands on the row sends no change signal, while
    // the other editor may still be elsewhere.
    followCaret(m_left);
    syncFrom(m_left);
    markFound(row);
}

void TTamzoCmpPanel::markFound(int row)
{
    // Created at the first mark and then reused.
    if (!m_noticeTimer) {
        m_noticeTimer = new QTimer(this);
        m_noticeTimer->setSingleShot(true);
        m_noticeTimer->setInterval(NoticeMs);
        connect(m_noticeTimer, &QTimer::timeout, this, &TTamzoCmpPanel::unmark);
    }
    // Removes the marker of the row found before, which nothing else would clear once m_noticeRow
    // is overwritten, and stops its timer so the new mark gets the full time.
    unmark();
    m_noticeRow = row;
    m_noticeOn = true;
    updateRowMarkers(row);
    m_noticeTimer->start();
    m_center->update();
}

void TTamzoCmpPanel::unmark()
{
    if (m_noticeTimer)
        m_noticeTimer->stop();
    if (!m_noticeOn)
        return;
    // Cleared before updateRowMarkers, which reads it to decide whether the marker is put back.
    m_noticeOn = false;
    updateRowMarkers(m_noticeRow);
    m_center->update();
}

// The found row's colour replaces the modified colour on the sides that
// show the row's text.
void TTamzoCmpPanel::updateRowMarkers(int row)
{
    for (QsciScintilla *editor : {m_left, m_right}) {
        const int side = editor == m_left ? 1 : 2;
        editor->markerDelete(row - 1, MarkerFound);
        std::uint32_t colour = 0;
        // On a placeholder side CheckLineDiff answers AddLine or DelLine instead of HighLine, so
        // the comparison leaves that side unmarked. A row outside the list answers false and
        // merely loses its marker.
        if (m_noticeOn && CheckLineDiff(m_result.DiffList, side, row, row, m_colours, colour) &&
            colour == m_colours.HighLine)
            editor->markerAdd(row - 1, MarkerFound);
    }
}

// ---- scrolling --------------------------------------------------------------------------

void TTamzoCmpPanel::syncFrom(QsciScintilla *source)
{
    // Scrolling the other editor sends its own signals, which come back here; the flag ends that
    // echo.
    if (m_syncing)
        return;
    m_syncing = true;
    QsciScintilla *other = source == m_left ? m_right : m_left;
    const int top = source->firstVisibleLine();
    if (other->firstVisibleLine() != top)
        other->setFirstVisibleLine(top);
    // The horizontal offset is in pixels, so the two sides line up column by column only while
    // their fonts match.
    const long x = source->SendScintilla(QsciScintilla::SCI_GETXOFFSET);
    if (other->SendScintilla(QsciScintilla::SCI_GETXOFFSET) != x)
        other->SendScintilla(QsciScintilla::SCI_SETXOFFSET, x);
    m_syncing = false;
    numberRowsInView();
    m_center->update();
    m_graph->update();
}

void TTamzoCmpPanel::followCaret(QsciScintilla *source)
{
    // Before the first comparison the left editor holds the usage text, which has no matching rows
    // on the right.
    if (m_syncing || !m_compared)
        return;
    m_syncing = true;
    QsciScintilla *other = source == m_left ? m_right : m_left;
    int line = 0, index = 0, otherLine = 0, otherIndex = 0;
    source->getCursorPosition(&line, &index);
    other->getCursorPosition(&otherLine, &otherIndex);
    // The other caret goes to column 0 of the same row. If it is already there its column stays,
    // and a row the other editor lacks is not followed.
    if (otherLine != line && line < other->lines())
        other->setCursorPosition(line, 0);
    // Released first, because syncFrom returns at once while the flag is set.
    m_syncing = false;
    syncFrom(source);
}

// The left editor speaks for both, as syncFrom keeps their top lines equal.
int TTamzoCmpPanel::TopRow() const
{
    return m_left->firstVisibleLine() + 1;
}

int TTamzoCmpPanel::RowsInView() const
{
    return int(m_left->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
}

int TTamzoCmpPanel::RowHeight() const
{
    return std::max(1, int(m_left->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0)));
}

// Works for both editors. Keys handled here answer true and do not reach the editor; a resize is
// passed on.
bool TTamzoCmpPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Delayed until the event loop turns: the filter runs before the editor has its new size, so
    // RowsInView would still give the old count.
    if ((watched == m_left || watched == m_right) && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &TTamzoCmpPanel::numberRowsInView);
    if ((watched == m_left || watched == m_right) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Up) {
            PrevDiff();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Down) {
            NextDiff();
            return true;
        }
        // Taken only while a comparison runs; at other times Escape goes on to the editor.
        if (key->key() == Qt::Key_Escape && m_runningDiff) {
            CancelCompare();
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_F3) {
            FindNextCmd();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- layout and painting ----------------------------------------------------------------

QWidget *TTamzoCmpPanel::CenterStrip() const
{
    return m_center;
}

QWidget *TTamzoCmpPanel::GraphBar() const
{
    return m_graph;
}

void TTamzoCmpPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The parts are placed first, so the resize handler finds them in their new positions.
    layoutParts();
    if (OnOverallResize)
        OnOverallResize();
}

// The children are placed by hand rather than by a Qt layout, so each change of a width, a
// visibility or the hint strip has to end here.
void TTamzoCmpPanel::layoutParts()
{
    const int top = m_hint->isVisible() ? HintHeight : 0;
    const int h = std::max(0, height() - top);
    m_hint->setGeometry(0, 0, width(), HintHeight);
    const int cancelWidth = std::max(m_btnCancel->sizeHint().width(), 60);
    m_btnCancel->setGeometry(std::max(0, width() - cancelWidth - 2), 0, cancelWidth, HintHeight);
    const TPanelLayout l = ComputeLayout(width(), m_centerWidth, m_centerShow, m_graphWidth, m_graphVisible);
    m_left->setGeometry(0, top, l.LeftWidth, h);
    m_center->setGeometry(l.LeftWidth, top, l.CenterWidth, h);
    m_center->setVisible(m_centerShow);
    m_right->setGeometry(l.LeftWidth + l.CenterWidth, top, l.RightWidth, h);
    m_graph->setGeometry(l.LeftWidth + l.CenterWidth + l.RightWidth, top, l.GraphWidth, h);
    // The 14-pixel buttons sit side by side at x 1 and 16, so a strip narrower than 30 pixels cuts
    // off the second one.
    m_btnPrev->move(1, h - ButtonStripBottom);
    m_btnNext->move(16, h - ButtonStripBottom);
    m_center->update();
    m_graph->update();
}

void TTamzoCmpPanel::paintCenter(QPainter &painter)
{
    const QRect area(0, 0, m_center->width(), std::max(0, m_center->height() - ButtonStripBottom));
    // Filled before the early return, because an empty panel needs its background too.
    painter.fillRect(m_center->rect(), fromBgr(m_centerColor));
    if (m_result.DiffList.isEmpty() || m_left->lines() == 0 || m_right->lines() == 0)
        return;
    // The last row may reach below the area; the clip keeps its mark away from the arrow buttons.
    painter.setClipRect(area);
    const int rowHeight = RowHeight();
    for (const TCenterMark &mark : CenterMarks(m_result.DiffList, m_centerShow, TopRow(), RowsInView(), rowHeight,
                                               area.bottom() + 1, MarkedRow())) {
        if (mark.Kind != rkSame) {
            const QPixmap &image = m_images[mark.Kind];
            // Centred on the row: a 12-pixel image in an 18-pixel row starts 3 pixels down. An
            // image taller than the row sticks out evenly at both ends.
            painter.drawPixmap(m_imageLeft, mark.Y + (rowHeight - image.height()) / 2, image);
        }
        if (mark.Framed) {
            painter.setPen(QPen(Qt::yellow, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(3, mark.Y + 1, m_center->width() - 5, rowHeight - 2));
        }
    }
    painter.setClipping(false);
}

// Paints the bands in the order given, since the view marker comes last and has to cover the runs
// under it.
void TTamzoCmpPanel::paintGraph(QPainter &painter)
{
    painter.fillRect(m_graph->rect(), fromBgr(m_graphOptions.GraphColor));
    const int w = m_graph->width();
    for (const TGraphBand &band : GraphBands(m_result.DiffList, m_graphOptions, m_graph->height(), TopRow(),
                                             RowsInView()))
        painter.fillRect(QRect(0, band.Top, w, band.Bottom - band.Top), fromBgr(band.Colour));
}

// Moves the carets and the view but neither marks the row nor changes m_lastDiffFound.
void TTamzoCmpPanel::graphClicked(int y)
{
    if (m_result.DiffList.isEmpty())
        return;
    const int row = GraphClickRow(int(m_result.DiffList.size()), y, m_graph->height());
    m_left->setCursorPosition(row - 1, 0);
    m_left->ensureLineVisible(row - 1);
    followCaret(m_left);
    syncFrom(m_left);
}

// ---- the top strip ------------------------------------------------------------------------

void TTamzoCmpPanel::ShowHint(const QString &Msg)
{
    m_hint->setText(Msg);
    m_hint->show();
    layoutParts();
}

void TTamzoCmpPanel::HideHint()
{
    m_hint->hide();
    layoutParts();
}

bool TTamzoCmpPanel::IsHintVisible() const
{
    // Asks whether the strip was told to hide, not whether it is on screen, so the answer also
    // holds while the panel itself is not shown.
    return !m_hint->isHidden();
}

// ---- properties ---------------------------------------------------------------------------

void TTamzoCmpPanel::SetCenterShow(bool value)
{
    m_centerShow = value;
    layoutParts();
}

void TTamzoCmpPanel::SetCenterWidth(int value)
{
    m_centerWidth = value;
    layoutParts();
}

void TTamzoCmpPanel::SetCenterColor(std::uint32_t value)
{
    m_centerColor = value;
    m_center->update();
}

void TTamzoCmpPanel::SetImageLeft(int value)
{
    m_imageLeft = value;
    m_center->update();
}

void TTamzoCmpPanel::SetGraphWidth(int value)
{
    m_graphWidth = value;
    layoutParts();
}

void TTamzoCmpPanel::SetGraphVisible(bool value)
{
    m_graphVisible = value;
    m_graph->setVisible(value);
    // setChecked does not emit triggered, so this does not call ToggleGraph again.
    mSetGraph->setChecked(value);
    layoutParts();
}

void TTamzoCmpPanel::SetGraphOptions(const TGraphSettings &value)
{
    m_graphOptions.Assign(value);
    m_graph->update();
}

// Copies the look of the given button onto the panel's own and keeps no pointer to it; the click
// stays connected to PrevDiff. Null changes nothing.
void TTamzoCmpPanel::SetDiffPrevBtn(const QToolButton *source)
{
    if (!source)
        return;
    m_btnPrev->setIcon(source->icon());
    // An arrow type is drawn in place of an icon, so copying it lets a source without an arrow
    // show its icon.
    m_btnPrev->setArrowType(source->arrowType());
    m_btnPrev->setToolTip(source->toolTip());
    m_btnPrev->setAutoRaise(source->autoRaise());
}

void TTamzoCmpPanel::SetDiffNextBtn(const QToolButton *source)
{
    if (!source)
        return;
    m_btnNext->setIcon(source->icon());
    m_btnNext->setArrowType(source->arrowType());
    m_btnNext->setToolTip(source->toolTip());
    m_btnNext->setAutoRaise(source->autoRaise());
}

void TTamzoCmpPanel::SetImageAdd(const QPixmap &image)
{
    // m_images is indexed by row kind, and paintCenter picks the image the same way.
    m_images[rkOnlyRight] = image;
    m_center->update();
}

void TTamzoCmpPanel::SetImageDiff(const QPixmap &image)
{
    m_images[rkModified] = image;
    m_center->update();
}

void TTamzoCmpPanel::SetImageDel(const QPixmap &image)
{
    m_images[rkOnlyLeft] = image;
    m_center->update();
}

// Hiding takes effect at once; showing waits for the next Compare that yields rows.
void TTamzoCmpPanel::SetDiffBtnsShow(bool value)
{
    m_diffBtnsShow = value;
    if (!value) {
        m_btnPrev->hide();
        m_btnNext->hide();
    }
}

// Markers refer to their colour by number, so rows already marked change at once without refilling
// the editors.
void TTamzoCmpPanel::SetDiffModLineCol(std::uint32_t value)
{
    m_colours.ModLine = value;
    m_left->setMarkerBackgroundColor(fromBgr(value), MarkerModified);
    m_right->setMarkerBackgroundColor(fromBgr(value), MarkerModified);
}

void TTamzoCmpPanel::SetDiffAddLineCol(std::uint32_t value)
{
    m_colours.AddLine = value;
    m_left->setMarkerBackgroundColor(fromBgr(value), MarkerAdded);
    m_right->setMarkerBackgroundColor(fromBgr(value), MarkerAdded);
}

void TTamzoCmpPanel::SetDiffDelLineCol(std::uint32_t value)
{
    m_colours.DelLine = value;
    m_left->setMarkerBackgroundColor(fromBgr(value), MarkerDeleted);
    m_right->setMarkerBackgroundColor(fromBgr(value), MarkerDeleted);
}

void TTamzoCmpPanel::SetDiffHighLineCol(std::uint32_t value)
{
    // updateRowMarkers compares the colour from CheckLineDiff with this field, so field and marker
    // have to change together.
    m_colours.HighLine = value;
    m_left->setMarkerBackgroundColor(fromBgr(value), MarkerFound);
    m_right->setMarkerBackgroundColor(fromBgr(value), MarkerFound);
}

void TTamzoCmpPanel::SetReadOnly(bool value)
{
    m_readOnly = value;
    m_left->setReadOnly(value);
    m_right->setReadOnly(value);
    mCut->setEnabled(!value);
    mPaste->setEnabled(!value);
}

void TTamzoCmpPanel::SetShowLineNums(bool value)
{
    m_showLineNums = value;
    // The item names what a click will do next, not the present state.
    mHideNums->setText(value ? tr("Hide &Line Numbers") : tr("Show &Line Numbers"));
    updateGutterWidth();
}

// Switching off detaches the lexers but keeps m_highLeft and m_highRight, which bring the same
// colours back later.
void TTamzoCmpPanel::SetShowSyntaxColor(bool value)
{
    m_showSyntaxColor = value;
    m_left->setLexer(value ? m_highLeft : nullptr);
    m_right->setLexer(value ? m_highRight : nullptr);
}

void TTamzoCmpPanel::SetSynHighLeft(QsciLexer *lexer)
{
    // Null returns to the panel's own lexer. While colouring is off the choice is just stored, and
    // SetShowSyntaxColor applies it.
    m_highLeft = lexer ? lexer : m_ownLeft;
    if (m_showSyntaxColor)
        m_left->setLexer(m_highLeft);
}

void TTamzoCmpPanel::SetSynHighRight(QsciLexer *lexer)
{
    m_highRight = lexer ? lexer : m_ownRight;
    if (m_showSyntaxColor)
        m_right->setLexer(m_highRight);
}

// ---- commands -----------------------------------------------------------------------------

void TTamzoCmpPanel::CutCmd()
{
    if (QsciScintilla *editor = focusedEditor(); editor && !m_readOnly)
        editor->cut();
}

void TTamzoCmpPanel::CopyCmd()
{
    QsciScintilla *editor = focusedEditor();
    if (!editor)
        return;
    // Without a selection the whole text of the editor is copied. Selecting it all moves the
    // caret, which is why the position is saved before and set again after.
    if (editor->hasSelectedText()) {
        editor->copy();
        return;
    }
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    editor->selectAll(true);
    editor->copy();
    editor->selectAll(false);
    editor->setCursorPosition(line, index);
}

void TTamzoCmpPanel::PasteCmd()
{
    QsciScintilla *editor = focusedEditor();
    if (!editor || m_readOnly) {
        beep();
        return;
    }
    editor->paste();
}

// The editor under the pointer wins, then the one that opened the menu, then the focused one, and
// the left one last.
void TTamzoCmpPanel::SelectAllCmd()
{
    QsciScintilla *editor = m_menuEditor;
    const QPoint pointer = QCursor::pos();
    if (m_right->rect().contains(m_right->mapFromGlobal(pointer)))
        editor = m_right;
    else if (m_left->rect().contains(m_left->mapFromGlobal(pointer)))
        editor = m_left;
    if (!editor)
        editor = focusedEditor() ? focusedEditor() : m_left;
    editor->selectAll(true);
}

void TTamzoCmpPanel::FindCmd()
{
    // Chosen before the dialog appears and takes the focus away from the editors.
    m_findEditor = m_right->hasFocus() ? m_right : m_left;
    // Built at the first call and kept, so the text and direction are still there next time. Until
    // then m_findText is null, which Compare tests for.
    if (!m_findDialog) {
        auto *dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("FindDialog"));
        dialog->setWindowTitle(tr("Find"));
        auto *layout = new QVBoxLayout(dialog);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Fi&nd what:"), dialog));
        m_findText = new QLineEdit(dialog);
        row->addWidget(m_findText);
        layout->addLayout(row);
        auto *direction = new QGroupBox(tr("Direction"), dialog);
        auto *directions = new QHBoxLayout(direction);
        auto *up = new QRadioButton(tr("&Up"), direction);
        m_findDown = new QRadioButton(tr("&Down"), direction);
        m_findDown->setChecked(true);
        directions->addWidget(up);
        directions->addWidget(m_findDown);
        layout->addWidget(direction);
        auto *buttons = new QDialogButtonBox(dialog);
        QPushButton *find = buttons->addButton(tr("&Find"), QDialogButtonBox::AcceptRole);
        find->setDefault(true);
        buttons->addButton(QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        connect(find, &QPushButton::clicked, this, [this] {
            // The button begins a new search from the caret even when text and direction are
            // unchanged.
            m_findStarted = false;
            FindText(m_findText->text(), m_findDown->isChecked());
            m_findDialog->close();
        });
        m_findDialog = dialog;
    }
    m_findDialog->show();
    m_findDialog->raise();
}

void TTamzoCmpPanel::FindNextCmd()
{
    // Compare clears the last text, so after a new comparison F3 opens the dialog again.
    if (m_lastFind.isEmpty()) {
        FindCmd();
        return;
    }
    FindText(m_lastFind, m_lastDown);
}

bool TTamzoCmpPanel::FindText(const QString &text, bool forwards)
{
    if (!m_findEditor)
        m_findEditor = m_right->hasFocus() ? m_right : m_left;
    // findNext repeats the search last given to findFirst, so another text or direction has to
    // begin with findFirst.
    if (text != m_lastFind || forwards != m_lastDown)
        m_findStarted = false;
    m_lastFind = text;
    m_lastDown = forwards;
    mFindNext->setEnabled(true);
    bool found;
    // Neither branch wraps around: a search that reaches the end of the text fails and beeps.
    if (m_findStarted) {
        found = m_findEditor->findNext();
    } else {
        // Match case and whole word are not offered; the expression is a
        // full regular expression.
        found = m_findEditor->findFirst(text, true, false, false, false, forwards, -1, -1, true, false, true);
        m_findStarted = true;
    }
    if (!found)
        beep();
    return found;
}

void TTamzoCmpPanel::ToggleLineNums()
{
    SetShowLineNums(!m_showLineNums);
}

// Which rows exist is decided in CompareTexts, so the view cannot just hide lines and needs a new
// comparison. The hint is set before it, so that a long run puts this hint back when it ends.
void TTamzoCmpPanel::ToggleDiffsOnly()
{
    const bool on = !m_options.ShowOnlyDiffs;
    mSetDiff->setChecked(on);
    m_options.ShowOnlyDiffs = on;
    if (on)
        ShowHint(QString::fromLatin1(DiffsOnlyHint));
    else
        HideHint();
    Compare();
}

void TTamzoCmpPanel::ToggleGraph()
{
    SetGraphVisible(!m_graphVisible);
}

} // namespace tamzo::cmppanel
