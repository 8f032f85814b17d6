/*
 * Sets up a read-only Scintilla editor for SQL with its own popup menu and find dialog. Find1Click
 * forgets the last search and opens the dialog, the dialog's button calls FindDialogFind, and a
 * match stored in LastSearch is what FindNext1Click repeats. ArmFindNext gives the shortcut
 * separately from the enabling.
 */
#include "sqlviewer.h"

#include <Qsci/qscilexersql.h>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tamzo::results {

TSqlViewer::TSqlViewer(QWidget *Parent) : QsciScintilla(Parent)
{
    setReadOnly(true);
    auto *lexer = new QsciLexerSQL(this);
    lexer->setColor(Qt::darkGreen, QsciLexerSQL::Comment);
    lexer->setColor(Qt::darkGreen, QsciLexerSQL::CommentLine);
    lexer->setColor(Qt::blue, QsciLexerSQL::Keyword);
    lexer->setColor(Qt::red, QsciLexerSQL::SingleQuotedString);
    setLexer(lexer);
    setMarginLineNumbers(0, true);
    // The width is measured from the sample text, so the margin has room for five digits.
    setMarginWidth(0, QStringLiteral("00000"));
    setUtf8(true);

    PopupMenu = new QMenu(this);
    const auto add = [this](const QString &Caption, const QKeySequence &Keys, auto Slot) {
        QAction *action = PopupMenu->addAction(Caption);
        action->setShortcut(Keys);
        // The shortcut works only while the editor itself has the focus, for which the action must
        // belong to the editor as well as to the menu.
        action->setShortcutContext(Qt::WidgetShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, Slot);
        return action;
    };
    mCut = add(QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { cut(); });
    mCopy = add(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copy(); });
    mPaste = add(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { paste(); });
    PopupMenu->addSeparator();
    mSelectAll = add(QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { selectAll(); });
    PopupMenu->addSeparator();
    mFind = add(QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Find1Click(); });
    mFindNext = add(QStringLiteral("Find Next"), QKeySequence(), [this] { FindNext1Click(); });
    mFindNext->setEnabled(false);
    // Turns off the editor's built-in menu in favour of the signal below.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pt) { PopupMenu->popup(mapToGlobal(Pt)); });

    m_findDialog = new QDialog(this);
    m_findDialog->setWindowTitle(QStringLiteral("Find"));
    auto *layout = new QVBoxLayout(m_findDialog);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), m_findDialog));
    m_findText = new QLineEdit(m_findDialog);
    row->addWidget(m_findText, 1);
    layout->addLayout(row);
    auto *direction = new QGroupBox(QStringLiteral("Direction"), m_findDialog);
    auto *directionLayout = new QHBoxLayout(direction);
    auto *up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_findDown = new QRadioButton(QStringLiteral("&Down"), direction);
    m_findDown->setChecked(true);
    directionLayout->addWidget(up);
    directionLayout->addWidget(m_findDown);
    layout->addWidget(direction);
    auto *buttons = new QDialogButtonBox(m_findDialog);
    QPushButton *next = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    next->setDefault(true);
    layout->addWidget(buttons);
    // The dialog is not accepted here: FindDialogFind hides it, match or no match.
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this] { FindDialogFind(m_findText->text(), m_findDown->isChecked()); });
    connect(buttons, &QDialogButtonBox::rejected, m_findDialog, &QDialog::reject);
}

void TSqlViewer::Find1Click()
{
    // Done before the dialog opens, so a cancelled Find leaves Find Next disabled with nothing to
    // repeat.
    mFindNext->setEnabled(false);
    LastSearch.clear();
    Backwards = false;
    m_findDialog->show();
    m_findText->setFocus();
}

bool TSqlViewer::FindDialogFind(const QString &Text, bool Down)
{
    // The four false flags are regular expression, case, whole word and wrap: the search starts at
    // the cursor and stops at the end of the text, or at its start when Down is false. Empty text
    // counts as not found.
    const bool found = !Text.isEmpty() && findFirst(Text, false, false, false, false, Down);
    if (found) {
        LastSearch = Text;
        mFindNext->setEnabled(true);
    }
    m_findDialog->hide();
    return found;
}

bool TSqlViewer::FindNext1Click()
{
    if (LastSearch.isEmpty())
        return false;
    // A forward match leaves the cursor at its end, so a new search from there goes on to the next
    // one.
    return findFirst(LastSearch, false, false, false, false, !Backwards);
}

void TSqlViewer::ArmFindNext()
{
    mFindNext->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
}

} // namespace tamzo::results
