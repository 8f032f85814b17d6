/*
 * Shows two values side by side in a comparison panel and lets the row viewer open that window on
 * a double click. VETDblClick asks ZoomValuesAt for the pair, hands it to a TfZoomData, and calls
 * SetData before the window runs. SetData is the one place that fills the panel: keys flip a flag
 * and call it, and the panel's resize callback calls it too. The stored values stay unwrapped and
 * unconverted, so a save writes them whatever the display mode.
 */
#include "zoomdata.h"
#include "datacmp.h"
#include "zoomvalues.h"

#include "dialogservice.h"
#include "tamzocmppanel.h"

#include "files/savefile.h"

#include <Qsci/qsciscintilla.h>

#include <QFontMetrics>
#include <QLabel>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tamzo::dataresults {

// The panel and status bar are created with this dialog as ancestor, so Qt deletes them with it.
// The label texts set here match the flags' initial false values.
TfZoomData::TfZoomData(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zoom Compare"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panel = new cmppanel::TTamzoCmpPanel(this);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    font.setStyleHint(QFont::Monospace);
    for (QsciScintilla *editor : {m_panel->SynEditLeft(), m_panel->SynEditRight()})
        editor->setFont(font);
    m_panel->SetReadOnly(true);
    m_panel->SetShowLineNums(true);
    m_panel->SetCenterWidth(30);
    m_panel->SetGraphWidth(15);
    m_panel->SetGraphVisible(true);
    m_panel->SetIgnoreCase(true);
    m_panel->SetDiffBtnsShow(true);
    // A resize changes how many characters fit, so the text is laid out anew. The callback may run
    // before the labels below exist, which is harmless as long as SetData touches only the panel
    // and the stored values.
    m_panel->OnOverallResize = [this] { SetData(); };
    layout->addWidget(m_panel, 1);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    m_wrapPanel = new QLabel(m_statusBar);
    m_wrapPanel->setFixedWidth(90);
    m_wrapPanel->setToolTip(QStringLiteral(
        "<b>Display Mode</b><br>Panel wrap forces the text to fit within the window using character alignment only."
        "<br>Press F4 to toggle<br>Word wrap force the text to fit within the window using word alignment"
        "<br>Press F5 to toggle"));
    m_hexPanel = new QLabel(m_statusBar);
    m_hexPanel->setFixedWidth(72);
    m_hexPanel->setToolTip(QStringLiteral("<b>Hex Mode</b><br>Convert text to Hex values<br>Press F6 to toggle"));
    auto *spare = new QLabel(m_statusBar);
    spare->setFixedWidth(66);
    m_statusBar->addWidget(m_wrapPanel);
    m_statusBar->addWidget(m_hexPanel);
    m_statusBar->addWidget(spare);
    layout->addWidget(m_statusBar);
    m_wrapPanel->setText(QStringLiteral("Word Wrap Off"));
    m_hexPanel->setText(QStringLiteral("Hex Off"));

    for (int key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) {
        // Each shortcut belongs to the dialog, and the key is captured by value because the loop
        // variable is gone when the shortcut fires.
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { handleKey(key); });
    }
    resize(632, 355);
}

TfZoomData::~TfZoomData() = default;

// Also releases the guard, so the next SetData call is sure to run. The new value is not laid out
// until then, and SourceHex keeps the old digits until GenSourceAsHex runs.
void TfZoomData::setSource(const QString &Value)
{
    m_source = Value;
    m_sizeChanging = false;
    m_panel->LeftText().clear();
}

void TfZoomData::setTarget(const QString &Value)
{
    m_target = Value;
    m_sizeChanging = false;
    m_panel->RightText().clear();
}

// Measured on the left editor and used for both sides. A viewport of 400 pixels with a centre of
// 30, margins of 50 and characters 8 wide gives 320 / 8 + 2 = 42. Before the window has a proper
// size the result can be zero or less, which zoomLines and zoomHex take as no wrapping.
int TfZoomData::lineWidth() const
{
    QsciScintilla *left = m_panel->SynEditLeft();
    int gutter = 0;
    for (int margin = 0; margin < left->margins(); ++margin)
        gutter += left->marginWidth(margin);
    const int charWidth = QFontMetrics(left->font()).horizontalAdvance(u'X');
    const int width = left->viewport()->width() - m_panel->CenterWidth() - gutter;
    // A font that reports no width counts as 8 pixels, which avoids a division by zero.
    return width / (charWidth > 0 ? charWidth : 8) + 2;
}

// Passes the width in characters; zoomHex halves it, as a character usually takes two digits.
void TfZoomData::GenSourceAsHex()
{
    m_sourceHex = zoomHex(m_source, lineWidth(), m_goWrap);
}

void TfZoomData::GenTargetAsHex()
{
    m_targetHex = zoomHex(m_target, lineWidth(), m_goWrap);
}

// Measures, sets the editors' wrapping, fills both sides and compares last, so the comparison sees
// finished text and current options. Call it after changing a value or a flag through the setters,
// which do not refresh the panel.
void TfZoomData::SetData()
{
    // Filling the panel may trigger its resize callback, which leads back here; the nested call
    // returns at once instead of recursing.
    if (m_sizeChanging)
        return;
    m_sizeChanging = true;
    try {
        m_panel->LeftText().clear();
        m_panel->RightText().clear();
        const int n = lineWidth();
        // Word wrap is left to the editor and keeps the lines as they are, while panel wrap splits
        // the text into more lines before it reaches the panel.
        const auto mode = m_goWrapWord ? QsciScintilla::WrapWord : QsciScintilla::WrapNone;
        m_panel->SynEditLeft()->setWrapMode(mode);
        m_panel->SynEditRight()->setWrapMode(mode);
        if (m_goHex) {
            GenSourceAsHex();
            GenTargetAsHex();
            // Line feeds in the digits come from wrapping alone, since those of the value were
            // turned into 0A. The split therefore yields exactly the wrapped lines.
            m_panel->SetLeftText(m_sourceHex.split(u'\n'));
            m_panel->SetRightText(m_targetHex.split(u'\n'));
        } else {
            m_panel->SetLeftText(zoomLines(m_source, n, m_goWrap));
            m_panel->SetRightText(zoomLines(m_target, n, m_goWrap));
        }
        m_panel->SetIgnoreCase(true);
        m_panel->SetIgnoreSpaces(false);
        m_panel->SetIgnoreTabs(false);
        m_panel->Compare();
    } catch (...) {
        // The panel keeps what it showed.
    }
    // Reached after a caught exception too; otherwise one failure would block each later layout
    // until a value is set again.
    m_sizeChanging = false;
}

QString TfZoomData::wrapText() const
{
    return m_wrapPanel->text();
}

QString TfZoomData::hexText() const
{
    return m_hexPanel->text();
}

// The labels change only here, so flags set through setGoWrap, setGoWrapWord or setGoHex do not
// show in the status bar. Hex is independent of the wrap flags and can be combined with either.
void TfZoomData::handleKey(int Key)
{
    switch (Key) {
    case Qt::Key_F4:
        m_goWrap = !m_goWrap;
        // The two wrap modes exclude each other: pressing F4 during word wrap turns panel wrap on
        // and word wrap off.
        m_goWrapWord = false;
        SetData();
        m_wrapPanel->setText(m_goWrap ? QStringLiteral("Panel Wrap On") : QStringLiteral("Panel Wrap Off"));
        break;
    case Qt::Key_F5:
        m_goWrapWord = !m_goWrapWord;
        m_goWrap = false;
        SetData();
        m_wrapPanel->setText(m_goWrapWord ? QStringLiteral("Word Wrap On") : QStringLiteral("Word Wrap Off"));
        break;
    case Qt::Key_F6:
        m_goHex = !m_goHex;
        SetData();
        m_hexPanel->setText(m_goHex ? QStringLiteral("Hex On") : QStringLiteral("Hex Off"));
        break;
    case Qt::Key_F7:
        SaveLeft();
        break;
    case Qt::Key_F8:
        SaveRight();
        break;
    default:
        break;
    }
}

bool TfZoomData::SaveLeft()
{
    return save(m_source);
}

bool TfZoomData::SaveRight()
{
    return save(m_target);
}

// Cancelling and an empty file name return false without a message; a failed write returns false
// after a warning with the reason.
bool TfZoomData::save(const QString &Text)
{
    SaveFileRequest request;
    request.Title = QStringLiteral("Save Text");
    request.Parent = this;
    const SaveFileAnswer answer = DialogService::instance().AskSaveFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty())
        return false;
    // The length is given so that exactly the two mark bytes are taken.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : Text) {
        // Low byte first on any machine: the euro sign, 0x20AC, becomes AC 20. Characters beyond
        // 16 bits are two units in a QString and are written as such.
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    QString error;
    const bool written = WriteFileWhole(answer.FileName, bytes, &error);
    if (!written)
        DialogService::instance().ShowMsgDialog(QStringLiteral("Save Text"),
                                                QStringLiteral("Cannot save ") + answer.FileName + QStringLiteral(": ")
                                                    + error,
                                                ebOk, itWarning);
    return written;
}

// Returns nothing without an open reader, for a row outside the model, or for a fixed column. Rows
// are read again from the file instead of taken from the grid's display text.
std::optional<ZoomValues> TfDataCmp::ZoomValuesAt(int Row, int Column)
{
    if (!m_reader.isOpen() || Row < 0 || Row >= m_model->rowCount())
        return std::nullopt;
    const TViewMode view = m_model->viewMode();
    const auto &columns = m_model->columns();
    const auto read = [&](int R, FieldList &Values) {
        readRowValues(m_reader, m_model->record(R), view, columns, true, Values);
    };
    FieldList values, other;
    const TIndexData record = m_model->record(Row);
    read(Row, values);
    bool hasOther = false;
    // In the standard view the A version (3) is directly followed by its B version (4). If the
    // partner falls outside the model's rows, other stays unused and the picker shows the one
    // value on both sides.
    if (view == vmStandard && record.Status == 3 && Row + 1 < m_model->rowCount()) {
        read(Row + 1, other);
        hasOther = true;
    } else if (view == vmStandard && record.Status == 4 && Row > 0) {
        read(Row - 1, other);
        hasOther = true;
    }
    return pickZoomValues(view, record.Status, Column, values, hasOther ? &other : nullptr, columns,
                          [this](const QString &Report) {
                              // Can run twice for one cell, once per version, when a modified pair
                              // lacks the column in both rows.
                              DialogService::instance().ShowMsgDialog(
                                  QStringLiteral("Retrieve Data Error"),
                                  QStringLiteral("There is a problem reading the data to display in Zoom mode. Try "
                                                 "refresh the data compare to see if a reload fixes the problem."),
                                  ebOk, itWarning);
                              GeneralErrorHandler(Report);
                          });
}

void TfDataCmp::VETDblClick(const QModelIndex &Index)
{
    // Says in the error report how far the zoom got: 1 while reading the values, 2 while filling
    // the window, 3 while laying out and running it.
    int step = 0;
    try {
        if (!Index.isValid())
            return;
        step = 1;
        const std::optional<ZoomValues> values = ZoomValuesAt(Index.row(), Index.column());
        if (!values)
            return;
        step = 2;
        TfZoomData zoom(this);
        zoom.setSource(values->Source);
        zoom.setTarget(values->Target);
        step = 3;
        zoom.SetData();
        // Blocks until the window closes; zoom lives on the stack and is destroyed on return.
        zoom.exec();
    } catch (const std::exception &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Zoom: V:%1 E:%2").arg(step).arg(QString::fromUtf8(e.what())));
    }
}

} // namespace tamzo::dataresults
