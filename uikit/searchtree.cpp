/*
 * Runs a find over the tree's rows from a modeless dialog or from F3. Both ways end in
 * HandleSearch, which copies the dialog's fields into the search options, picks a start row and
 * lets RunSearchWalk call DoSearch on the rows. A hit becomes the current row and is kept in
 * LastSearchNode. The dialog is only hidden between finds, so F3 reads its fields again.
 */
#include "uikit/searchtree.h"

#include "uikit/searchwalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tamzo {

namespace {

// One hook shared by all trees, built with the system beep on first use.
std::function<void()> &beepHook()
{
    static std::function<void()> hook = [] { QApplication::beep(); };
    return hook;
}

} // namespace

// ---------------------------------------------------------------------------
// TSearchOptions

TSearchOptions::TSearchOptions(TSearchTree *owner) : QObject(owner), FOwner(owner) {}

void TSearchOptions::SetSearch(TVTIncrementalSearch value)
{
    if (value == FSearch)
        return;
    FSearch = value;
    if (value == isNone) {
        SearchBuffer.clear();
        LastSearchNode = QPersistentModelIndex();
    }
}

int TSearchOptions::SearchTimeout() const
{
    return FOwner->SearchTimeout();
}

void TSearchOptions::SetSearchTimeout(int ms)
{
    FOwner->SetSearchTimeout(ms);
}

// ---------------------------------------------------------------------------
// TFindDialog

TFindDialog::TFindDialog(QWidget *parent)
    : QDialog(parent), FText(new QLineEdit), FMatchCase(new QCheckBox(tr("Match &case"))),
      FWholeWord(new QCheckBox(tr("Match &whole word only"))), FUp(new QRadioButton(tr("&Up"))),
      FDown(new QRadioButton(tr("&Down")))
{
    setWindowTitle(tr("Find"));
    setModal(false);
    auto *label = new QLabel(tr("Fi&nd what:"));
    label->setBuddy(FText);
    auto *findButton = new QPushButton(tr("&Find Next"));
    auto *cancelButton = new QPushButton(tr("Cancel"));
    findButton->setDefault(true);
    FDown->setChecked(true);

    auto *direction = new QGroupBox(tr("Direction"));
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(FUp);
    directionLayout->addWidget(FDown);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(FText, 0, 1, 1, 2);
    grid->addWidget(findButton, 0, 3);
    auto *checks = new QVBoxLayout;
    checks->addWidget(FWholeWord);
    checks->addWidget(FMatchCase);
    checks->addStretch();
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(cancelButton, 1, 3, Qt::AlignTop);

    connect(findButton, &QPushButton::clicked, this, &TFindDialog::find);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The button follows the text, so an empty text cannot be searched from the dialog. The signal
    // comes only on a change, hence the explicit disabling below for the initial empty field.
    connect(FText, &QLineEdit::textChanged, findButton, [findButton](const QString &text) {
        findButton->setEnabled(!text.isEmpty());
    });
    findButton->setEnabled(false);
}

QString TFindDialog::FindText() const
{
    return FText->text();
}

void TFindDialog::SetFindText(const QString &text)
{
    FText->setText(text);
}

bool TFindDialog::MatchCase() const
{
    return FMatchCase->isChecked();
}

void TFindDialog::SetMatchCase(bool value)
{
    FMatchCase->setChecked(value);
}

bool TFindDialog::WholeWord() const
{
    return FWholeWord->isChecked();
}

void TFindDialog::SetWholeWord(bool value)
{
    FWholeWord->setChecked(value);
}

bool TFindDialog::Down() const
{
    return FDown->isChecked();
}

// Checks the wanted button instead of unchecking the other: the two exclude each other inside
// their group box, and Qt does not let the checked one of such a group be unchecked directly.
void TFindDialog::SetDown(bool value)
{
    (value ? FDown : FUp)->setChecked(true);
}

// ---------------------------------------------------------------------------
// TSearchTree

TSearchTree::TSearchTree(QWidget *parent) : TVirtualEditTree(parent), FSearchOptions(new TSearchOptions(this)) {}

TSearchTree::~TSearchTree()
{
    // As a child of the tree the dialog would otherwise live until QWidget's destructor, after
    // this class's members are gone. Deleting null is harmless when no find was ever opened.
    delete FFindDialog.data();
}

void TSearchTree::SetBeepHook(std::function<void()> hook)
{
    // An empty hook restores the system beep, so HandleSearch can call the hook without testing
    // it.
    beepHook() = hook ? std::move(hook) : [] { QApplication::beep(); };
}

void TSearchTree::DisplayFind()
{
    // A find from the dialog may match the start row itself; F3 sets this to true to move past it.
    FSearchOptions->CheckNext = false;
    if (!FFindDialog) {
        FFindDialog = new TFindDialog(this);
        // Connected only when the dialog is made; connecting on each opening would run several
        // searches per click.
        connect(FFindDialog, &TFindDialog::find, this, &TSearchTree::HandleSearch);
    }
    FFindDialog->show();
    FFindDialog->raise();
    FFindDialog->activateWindow();
}

int TSearchTree::DoSearch(const QModelIndex &node, const QString &text)
{
    // Starts as a match, so a handler that leaves the result alone accepts the row.
    int result = 0;
    if (OnSearch)
        OnSearch(this, node, text, result);
    return result;
}

void TSearchTree::HandleSearch()
{
    if (!FFindDialog)
        return;
    TSearchOptions *options = FSearchOptions;
    // The dialog's choices replace whatever the program set in the options, even when the find
    // then stops because Search is isNone, which is its initial value.
    options->SearchBuffer = FFindDialog->FindText();
    options->SetMatchCase(FFindDialog->MatchCase());
    options->SetWholeWord(FFindDialog->WholeWord());
    options->SetSearchDirection(FFindDialog->Down() ? sdForward : sdBackward);
    FFindDialog->hide();
    if (options->Search() == isNone || options->SearchBuffer.isEmpty() || !model())
        return;

    // Stays invalid for ssAlwaysStartOver, and also for ssLastHit when there was no hit yet or its
    // row has been removed from the model.
    QModelIndex start;
    switch (options->SearchStart()) {
    case ssAlwaysStartOver:
        break;
    case ssLastHit:
        start = options->LastSearchNode;
        break;
    case ssFocusedNode:
        start = FocusedNode();
        break;
    }
    // A copy, so the rows are compared with one text even if an OnSearch handler changes
    // SearchBuffer during the walk.
    const QString text = options->SearchBuffer;
    TreeRowWalker walker(this, [this, &text](const QModelIndex &node) { return DoSearch(node, text); });
    const auto outcome =
        RunSearchWalk(walker, start, options->Search(), options->SearchDirection(), options->CheckNext);
    if (outcome.found) {
        // Without a focused column, a negative number, the hit is shown in column 0.
        const QModelIndex cell = CellIndex(outcome.hit, std::max(0, FocusedColumn()));
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(cell);
        options->LastSearchNode = outcome.hit;
    } else if (outcome.beep) {
        beepHook()();
    }
}

void TSearchTree::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F && (event->modifiers() & Qt::ControlModifier)
        && !(event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
        DisplayFind();
        event->accept();
        return;
    }
    TVirtualEditTree::keyPressEvent(event);
    // The base class sees F3 first, unlike Ctrl+F, which never reaches it. Shift+F3 and other
    // combinations do not search.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        FSearchOptions->CheckNext = true;
        HandleSearch();
    }
}

} // namespace tamzo
