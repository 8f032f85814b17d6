/*
 * Puts up two modal windows: a prompt for a row count, and a data view in which the SQL in an
 * editor is run and its rows are shown in a grid. ShowRecordNumber and ShowDataQuery are the entry
 * points; both build the window on the stack, run it and turn an exception into stored error
 * details. In the data view the button, F5 and the first run share bRunClick, which hands the
 * connection string, the timeout and the editor's text to the model that feeds the grid.
 */
#include "dataquery.h"

#include "datawindows.h"
#include "displaydialog.h"

#include "eventhelpers.h"
#include "iload.h"
#include "ioptions.h"

#include "com/errors.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace tamzo::dialogs {

// ---- the row-count prompt ----

TfRecordNumber::TfRecordNumber(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("fRecordNumber"));
    setWindowTitle(QStringLiteral("Number of Rows"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Maximum number of records to fetch"), this);
    eRecNumber = new QLineEdit(kDefaultRecordNumber, this);
    eRecNumber->setObjectName(QStringLiteral("eRecNumber"));
    label->setBuddy(eRecNumber);
    layout->addWidget(label);
    layout->addWidget(eRecNumber);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bOk = new QPushButton(QStringLiteral("&Ok"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    // Enter presses this button, so the number is checked by bOkClick in that case as well.
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);
    connect(bOk, &QPushButton::clicked, this, &TfRecordNumber::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    DataWindowPlacement(this, QStringLiteral("fRecordNumber"), fpLocation, nullptr);
}

// Parses the text anew at each call, so it can still be read after exec has returned, as long as
// the dialog object lives.
int TfRecordNumber::Value() const
{
    return parseRecordNumber(eRecNumber->text());
}

void TfRecordNumber::bOkClick()
{
    // For a number that is not above 0 the click does nothing and the prompt stays open, so an
    // accepted prompt holds a positive value.
    if (Value() > 0)
        accept();
}

int ShowRecordNumber(QWidget *Owner, IEvents *Events)
{
    try {
        TfRecordNumber prompt(Owner);
        // The -1 cannot be mistaken for an answer, because accepted values are above 0.
        return prompt.exec() == QDialog::Accepted ? prompt.Value() : -1;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error occurred while displaying Record Number Screen: ") +
                              com::exceptionMessage(e),
                          0);
        return -1;
    }
}

// ---- the data view ----

TfDataQuery::TfDataQuery(QWidget *Owner, IEvents *Events_, IOptions *Options_, const QString &ConnectionString)
    : QDialog(Owner), Events(Events_), Options(Options_), m_connectionString(ConnectionString)
{
    setObjectName(QStringLiteral("fDataQuery"));
    setWindowTitle(QStringLiteral("Data View"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(741, 469);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter);

    auto *pLeft = new QWidget(splitter);
    pLeft->setObjectName(QStringLiteral("pLeft"));
    auto *top = new QVBoxLayout(pLeft);
    top->setContentsMargins(0, 0, 0, 0);
    mQuery = new QsciScintilla(pLeft);
    mQuery->setObjectName(QStringLiteral("mQuery"));
    auto *lexer = new QsciLexerSQL(mQuery);
    QFont courier(QStringLiteral("Courier New"));
    // The hint asks for another fixed-width font where Courier New is not installed.
    courier.setStyleHint(QFont::Monospace);
    lexer->setDefaultFont(courier);
    lexer->setFont(courier);
    lexer->setColor(Qt::darkGreen, QsciLexerSQL::Comment);
    lexer->setColor(Qt::darkGreen, QsciLexerSQL::CommentLine);
    lexer->setColor(Qt::blue, QsciLexerSQL::Keyword);
    lexer->setColor(Qt::red, QsciLexerSQL::SingleQuotedString);
    lexer->setColor(Qt::red, QsciLexerSQL::DoubleQuotedString);
    mQuery->setLexer(lexer);
    mQuery->setMarginLineNumbers(0, true);
    // The margin is made as wide as this text, which leaves room for line numbers of five digits.
    mQuery->setMarginWidth(0, QStringLiteral("00000"));
    mQuery->setTabIndents(true);
    top->addWidget(mQuery);
    auto *row = new QHBoxLayout;
    auto *results = new QLabel(QStringLiteral("R&esults"), pLeft);
    row->addWidget(results);
    row->addStretch();
    bRun = new QPushButton(QStringLiteral("&Run  (F5)"), pLeft);
    bRun->setObjectName(QStringLiteral("bRun"));
    bClose = new QPushButton(QStringLiteral("&Close"), pLeft);
    bClose->setObjectName(QStringLiteral("bClose"));
    row->addWidget(bRun);
    row->addWidget(bClose);
    top->addLayout(row);

    auto *pRight = new QWidget(splitter);
    pRight->setObjectName(QStringLiteral("pRight"));
    auto *bottom = new QVBoxLayout(pRight);
    bottom->setContentsMargins(0, 0, 0, 0);
    DataGrid = new QTableView(pRight);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setFrameShape(QFrame::NoFrame);
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fixed cells' colour, a pale cream (blue EB, green FD, red FE).
    DataGrid->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #FEFDEB; }"));
    Model = new DataQueryModel(this);
    DataGrid->setModel(Model);
    // The label was made before the grid existed, so its Alt+E shortcut is tied to the grid here.
    results->setBuddy(DataGrid);
    bottom->addWidget(DataGrid);
    splitter->setSizes({131, 338});

    connect(bRun, &QPushButton::clicked, this, [this] { bRunClick(); });
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    DataWindowPlacement(this, QStringLiteral("fDataQuery"), fpLocation | fpSize | fpState, Options_);
}

void TfDataQuery::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_F5) {
        // Going through the button keeps F5 and a click on one path, and F5 does nothing while the
        // button is disabled.
        bRun->click();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool TfDataQuery::bRunClick()
{
    // Override cursors form a stack, so both ways out take off the one set here. The failure path
    // does so before the message box opens, which would otherwise show the hourglass.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const int timeout = Options ? Options->GetColumnIntValue(QStringLiteral("CommandTimeout")) : 30;
        Model->Open(m_connectionString, timeout, mQuery->text());
        // The columns come from the query, so the widths are set again after each successful run.
        for (int c = 0; c < Model->columnCount(); ++c)
            DataGrid->setColumnWidth(c, 100);
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ShowMsgDialog(Events.get(), this, QStringLiteral("Query Error"), com::exceptionMessage(e), ebOk, itError);
        return false;
    }
}

void ShowDataQuery(QWidget *Owner, IEvents *Events, IOptions *Options, ILoad *Load, const QString &Query)
{
    try {
        TfDataQuery window(Owner, Events, Options, Load ? Load->ConnectionString() : QString());
        window.mQuery->setText(Query);
        // The first run happens before the window is shown. If it fails, bRunClick has already
        // shown the error and the window stays unopened; in both cases the model is closed before
        // the window is destroyed.
        if (window.bRunClick())
            window.exec();
        window.Model->Close();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Query Display Problem##Your query may have returned too many results and "
                                         "this has caused a problem in the display function.|") +
                              com::exceptionMessage(e),
                          -15);
    }
}

} // namespace tamzo::dialogs
