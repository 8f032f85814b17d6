/*
 * Shows and edits the options of the program or of one project in a modal dialog, keeping the
 * values in m_logic and only their display in the widgets. ShowOptions builds the dialog, calls
 * SetOptions to load m_logic and copy it into the controls, then runs it. PullControls copies the
 * controls back before OK or a restore of defaults, and PushControls shows the result. Controls
 * are found by object name through the rows of optionControlRows, so the names in the form and in
 * that table must agree. The owners page works on an OwnerMappingEditor inside m_logic and is
 * redrawn by PushOwners. The m_pushing flag keeps signals raised by such a redraw from being taken
 * for user input.
 */
#include "doptions.h"

#include "ui_doptions.h"

#include "eventhelpers.h"
#include "formutils.h"
#include "helpcontext.h"
#include "imgmgr.h"

#include "com/errors.h"
#include "uikit/generalrescomps.h"
#include "uikit/kitcolors.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QTableWidgetItem>

namespace tamzo {

namespace {

// The rules of the section headings (blue-green-red, as the kit's colours).
constexpr quint32 kSectionRuleColor = 0xE7B861;

// The items of each drop-down list.
struct OptionListItems
{
    // Object name of the combo in the form; the constructor looks it up with findChild and skips
    // the entry if there is no such combo.
    const char *Control;
    // The order matters: PushControls and PullControls exchange positions in this list with
    // m_logic, not texts. In cbSaveFormat, for example, index 0 is ANSI and 1 is Unicode, so
    // moving an item changes what an index selects.
    QStringList Items;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QList<OptionListItems> &optionListItems()
{
    static const QList<OptionListItems> lists{
        {"cbSortColsBy", {QStringLiteral("Column Position"), QStringLiteral("Column Name")}},
        {"cbRowDeliminiter",
         {QStringLiteral("{CR}{LF}"), QStringLiteral("{CR}"), QStringLiteral("{LF}"), QStringLiteral("Semicolon"),
          QStringLiteral("Comma"), QStringLiteral("Tab"), QStringLiteral("Vertical Bar")}},
        {"cbColumnDeliminiter",
         {QStringLiteral("Comma"), QStringLiteral("Semicolon"), QStringLiteral("Tab"), QStringLiteral("Vertical Bar")}},
        {"cbTextQualifier", {QStringLiteral("Double Quote {\"}"), QStringLiteral("Single Quote {'}")}},
        {"cbSaveFormat", {QStringLiteral("ANSI"), QStringLiteral("Unicode")}},
    };
    return lists;
}

// The mode pictures: a globe for the global options, a folder for a
// project's own.
QPixmap optionsModePicture(bool Global)
{
    const int size = 40;
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (Global) {
        // The 3 pixel margin leaves a 34 by 34 circle centred on (20, 20), with room for the pen's
        // width.
        const QRectF globe(3, 3, size - 6, size - 6);
        painter.setPen(QPen(QColor(20, 70, 140), 2));
        painter.setBrush(QColor(70, 140, 220));
        painter.drawEllipse(globe);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(230, 240, 255), 1.5));
        // The inner meridian is the same ellipse narrowed by 0.3 of its width on both sides: 34 -
        // 2 * 10.2 leaves 13.6 pixels at full height.
        painter.drawEllipse(globe.adjusted(globe.width() * 0.3, 0, -globe.width() * 0.3, 0));
        painter.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
        painter.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
    } else {
        painter.setPen(QPen(QColor(150, 100, 10), 1.5));
        painter.setBrush(QColor(240, 190, 70));
        painter.drawRoundedRect(QRectF(3, 8, 16, 8), 2, 2);
        painter.setBrush(QColor(250, 210, 100));
        // Drawn after the tab, which spans y 8 to 16; the body starts at y 12 and covers the tab's
        // lower part, so the two read as one folder.
        painter.drawRoundedRect(QRectF(3, 12, size - 6, size - 18), 3, 3);
    }
    return picture;
}

// Highlight colours of the owners grid while the mapping area is on and off; see
// SetOwnerMappingVisibility.
const QColor kOwnerSelectionOn(241, 193, 94);
const QColor kOwnerSelectionOff(192, 192, 192);

} // namespace

// Casts the tab index straight to OptionPage, so the tabs in the form must stand in the order of
// that enum.
QString TfOptions::PageInfo(int Page)
{
    switch (OptionPage(Page)) {
    case OptionPage::Objects:
        return QStringLiteral("Control which objects are loaded by SQL Tamzo. Filtering some objects can cause "
                              "dependency problems when scripting.");
    case OptionPage::Tables: return QStringLiteral("Configure table specific comparison options.");
    case OptionPage::Structure: return QStringLiteral("Configure the structure comparison options.");
    case OptionPage::Data: return QStringLiteral("Configure data comparison and scripting options.");
    case OptionPage::Owners:
        return QStringLiteral("Configure how object owners are compared, use mapping to link different owners.");
    case OptionPage::OwnerFilter: return QStringLiteral("Configure owner filters.");
    case OptionPage::General: return QStringLiteral("Configure general options.");
    }
    // Reached for an index that is no page, such as the -1 QTabWidget reports when it has no
    // current tab; the info line is then blank.
    return QString();
}

// Sets up looks, lists and signals but loads no option values; SetOptions must follow before the
// dialog is shown. setupUi has to come first, because the findChild lookups below need the named
// widgets to exist.
TfOptions::TfOptions(IOptions *Options, IEvents *Events, bool Global, QWidget *Parent)
    : QDialog(Parent), m_ui(std::make_unique<Ui::TfOptions>())
{
    m_ui->setupUi(this);
    m_logic.Setup(Options, Events, this, Global);

    TfImgMgr *images = ImgMgr();
    for (THTMLAutoSizeCheckBox *box : findChildren<THTMLAutoSizeCheckBox *>()) {
        box->SetImages(images->PNGList16());
        box->SetPictureContainer(images->Pictures());
    }
    // The section headings' rules in the dialog's own colour.
    for (TResLabel *heading : findChildren<TResLabel *>())
        heading->SetLineColor(TColorToQColor(kSectionRuleColor));
    // The lists must be filled before PushControls selects an item in them by index.
    for (const OptionListItems &list : optionListItems())
        if (auto *combo = findChild<TGlowButtonCombo *>(QLatin1String(list.Control)))
            combo->SetListItems(list.Items);
    ApplyDialogButtonLook(m_ui->bOk, images->PngList32(), 14);
    ApplyDialogButtonLook(m_ui->bCancel, images->PngList32(), 0);
    ApplyDialogButtonLook(m_ui->bHelp);
    ApplyDialogButtonLook(m_ui->bRestoreDefaults);
    for (TImgButton *button : {m_ui->bNew, m_ui->bSave, m_ui->bDelete})
        ApplyDialogButtonLook(button, nullptr, -1, 24);
    m_ui->bOk->setDefault(true);
    m_ui->gridOwners->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->gridOwners->verticalHeader()->hide();
    m_ui->gridOwnerFilter->horizontalHeader()->setStretchLastSection(true);
    m_ui->pager->setTabVisible(int(OptionPage::OwnerFilter), false);
    m_ui->lRestart->hide();
    m_ui->imgMode->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ui->lInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    connect(m_ui->bOk, &QPushButton::clicked, this, &TfOptions::bOkClick);
    connect(m_ui->bCancel, &QPushButton::clicked, this, &TfOptions::bCancelClick);
    connect(m_ui->bRestoreDefaults, &QPushButton::clicked, this, &TfOptions::bRestoreDefaultsClick);
    connect(m_ui->bHelp, &QPushButton::clicked, this, &TfOptions::bHelpClick);
    ShowHelpAvailability(m_ui->bHelp);
    connect(m_ui->pager, &QTabWidget::currentChanged, this, &TfOptions::pagerChange);
    connect(m_ui->eConnectionTimeout, &QLineEdit::editingFinished, this,
            [this] { eNumberExit(QStringLiteral("eConnectionTimeout")); });
    connect(m_ui->eCommandTimeout, &QLineEdit::editingFinished, this,
            [this] { eNumberExit(QStringLiteral("eCommandTimeout")); });
    // textEdited fires for typing only, not for setText, so eTempDataChange needs no m_pushing
    // check.
    connect(m_ui->eTempData, &QLineEdit::textEdited, this, &TfOptions::eTempDataChange);
    // This box goes to m_logic at once instead of waiting for PullControls, and eOwnerChange then
    // asks again whether the owner pair in the edits may be saved.
    connect(m_ui->cbIgnoreObjectNameCase, &QCheckBox::toggled, this, [this](bool Checked) {
        if (m_pushing)
            return;
        m_logic.SetChecked(QStringLiteral("cbIgnoreObjectNameCase"), Checked);
        eOwnerChange();
    });
    connect(m_ui->cbCompareOwners, &QRadioButton::toggled, this, &TfOptions::cbCompareOwnersChange);
    connect(m_ui->cbOwnerMapping, &QCheckBox::toggled, this, &TfOptions::cbCompareOwnersChange);
    connect(m_ui->eOwnerA, &QLineEdit::textChanged, this, &TfOptions::eOwnerChange);
    connect(m_ui->eOwnerB, &QLineEdit::textChanged, this, &TfOptions::eOwnerChange);
    // Moving between the two columns of a row is ignored. The m_pushing check stops PushOwners,
    // which sets the current cell itself, from calling back into the row change.
    connect(m_ui->gridOwners, &QTableWidget::currentCellChanged, this,
            [this](int Row, int, int Previous, int) {
                if (!m_pushing && Row != Previous)
                    gridOwnersRowChanging(Row);
            });
    connect(m_ui->bNew, &QPushButton::clicked, this, &TfOptions::bNewClick);
    connect(m_ui->bSave, &QPushButton::clicked, this, &TfOptions::bSaveClick);
    connect(m_ui->bDelete, &QPushButton::clicked, this, &TfOptions::bDeleteClick);

    m_ui->pager->setCurrentIndex(0);
    // Called directly because currentChanged stays silent when the pager is already on page 0,
    // which would leave the info line unset.
    pagerChange(0);
    SetMode(Global);
}

// Defined here, where ui_doptions.h makes Ui::TfOptions complete, as the unique_ptr needs that to
// delete it.
TfOptions::~TfOptions() = default;

// Switches between the global and the project layout. The script header memos are hidden in global
// mode, yet PushControls and PullControls still reach them by name; being untouched, they are not
// written back.
void TfOptions::SetMode(bool Global)
{
    setWindowTitle(Global ? QStringLiteral("Global SQL Tamzo Options") : QStringLiteral("Current Project Options"));
    m_ui->imgMode->setPixmap(optionsModePicture(Global));
    m_ui->pLocs->setVisible(Global);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_ui->eScriptHeader, m_ui->lScriptHeader,
                                                           m_ui->eDataScriptHeader, m_ui->lDataScriptHeader})
        widget->setVisible(!Global);
    // The header memos take the room left below the options; without them
    // (global mode) the space under the last option stays empty, and the
    // headings keep their own height.
    for (QGridLayout *grid : {m_ui->glStructure, m_ui->glData}) {
        // Relies on the memo being in the last row but one, with a spare row after it. In a grid
        // of 10 rows, row 8 holds the memo and row 9 the spare; the stretch goes to 8 for a
        // project and to 9 for global options.
        const int memoRow = grid->rowCount() - 2;
        grid->setRowStretch(memoRow, Global ? 0 : 1);
        grid->setRowStretch(memoRow + 1, Global ? 1 : 0);
    }
}

// 120 dpi is 125 percent of the usual 96.
bool TfOptions::LargeFontsOn() const
{
    return logicalDpiY() >= 120;
}

void TfOptions::SetOptions()
{
    m_logic.Load();
    PushControls();
}

// Overwrites the controls with what m_logic holds, so edits not yet pulled are lost. A row whose
// control is not found in the form is skipped.
void TfOptions::PushControls()
{
    m_pushing = true;
    for (const OptionControlRow &row : optionControlRows()) {
        const QString name = QLatin1String(row.Control);
        switch (row.Kind) {
        case OptionControlKind::Check:
            if (auto *box = findChild<QCheckBox *>(name))
                box->setChecked(m_logic.Checked(name));
            break;
        case OptionControlKind::List:
            if (auto *combo = findChild<TGlowButtonCombo *>(name))
                combo->SetListItemIndex(m_logic.ListIndex(name));
            break;
        case OptionControlKind::Memo:
            if (auto *memo = findChild<QPlainTextEdit *>(name)) {
                memo->setPlainText(m_logic.Text(name));
                // Remembers the text as the memo gives it back, not as loaded: the memo turns CR
                // LF into LF, so comparing with the loaded text would make an untouched header
                // look edited.
                m_memoShown[name] = memo->toPlainText();
            }
            break;
        default:
            if (auto *edit = findChild<QLineEdit *>(name))
                edit->setText(m_logic.Text(name));
            // Looked up a second time by the derived type, since the error mark belongs to
            // TResEdit and not to QLineEdit.
            if (auto *edit = findChild<TResEdit *>(name))
                edit->SetIsInError(m_logic.InError(name));
            break;
        }
    }
    m_ui->lRestart->setVisible(m_logic.RestartShown());
    // Cleared before PushOwners, which raises the flag again for its own changes.
    m_pushing = false;
    PushOwners();
}

// Copies the controls into m_logic without checking them; bOkClick leaves the verdict to
// m_logic.Ok. The owners page is not handled here, because its handlers pass each change on as it
// happens.
void TfOptions::PullControls()
{
    for (const OptionControlRow &row : optionControlRows()) {
        const QString name = QLatin1String(row.Control);
        switch (row.Kind) {
        case OptionControlKind::Check:
            if (auto *box = findChild<QCheckBox *>(name))
                m_logic.SetChecked(name, box->isChecked());
            break;
        case OptionControlKind::List:
            // A list counts as picked once it shows another item.
            if (auto *combo = findChild<TGlowButtonCombo *>(name))
                if (combo->ListItemIndex() >= 0 && combo->ListItemIndex() != m_logic.ListIndex(name))
                    m_logic.ChooseListItem(name, combo->ListItemIndex());
            break;
        case OptionControlKind::Memo:
            // The memo shows lines; an edited header is written back with
            // CR LF line ends, an untouched one exactly as loaded.
            if (auto *memo = findChild<QPlainTextEdit *>(name))
                if (memo->toPlainText() != m_memoShown.value(name)) {
                    QString text = memo->toPlainText();
                    // The memo's text has LF alone between lines, so this cannot double a CR:
                    // "a\nb" becomes "a\r\nb".
                    text.replace(u'\n', QStringLiteral("\r\n"));
                    m_logic.SetText(name, text);
                }
            break;
        default:
            if (auto *edit = findChild<QLineEdit *>(name))
                m_logic.SetText(name, edit->text());
            break;
        }
    }
}

void TfOptions::showEvent(QShowEvent *Event)
{
    if (LargeFontsOn())
        m_ui->pager->setStyleSheet(QStringLiteral("QTabBar::tab { margin-right: 15px; }"));
    m_ui->pager->setTabVisible(int(OptionPage::OwnerFilter), false);
    QDialog::showEvent(Event);
}

void TfOptions::bOkClick()
{
    PullControls();
    // A refusal leaves the dialog open with the controls as the user left them.
    if (!m_logic.Ok())
        return;
    PushControls();
    accept();
}

void TfOptions::bCancelClick()
{
    reject();
}

void TfOptions::bRestoreDefaultsClick()
{
    // Pulled first because PushControls below rewrites the controls of all pages; without it,
    // unsaved edits elsewhere in the dialog would be lost.
    PullControls();
    m_logic.RestoreDefaults(m_ui->pager->currentIndex());
    PushControls();
}

void TfOptions::pagerChange(int Page)
{
    m_ui->lInfo->setText(PageInfo(Page));
}

void TfOptions::eNumberExit(const QString &Control)
{
    auto *edit = findChild<TResEdit *>(Control);
    if (!edit)
        return;
    // The order counts: m_logic must have the typed text before LeaveNumberEdit looks at it, and
    // InError is read only after that.
    m_logic.SetText(Control, edit->text());
    m_logic.LeaveNumberEdit(Control);
    edit->SetIsInError(m_logic.InError(Control));
}

void TfOptions::eTempDataChange()
{
    m_logic.SetText(QStringLiteral("eTempData"), m_ui->eTempData->text());
    m_ui->lRestart->setVisible(m_logic.RestartShown());
}

// ---- the owners page -------------------------------------------------------------

void TfOptions::PushOwners()
{
    const OwnerMappingEditor &owners = m_logic.Owners();
    // The old value is restored at the end rather than false, so a call made during another push
    // would not lift the caller's guard.
    const bool wasPushing = m_pushing;
    m_pushing = true;
    m_ui->cbCompareOwners->setChecked(owners.CompareOwners());
    m_ui->cbIgnoreOwners->setChecked(!owners.CompareOwners());
    m_ui->cbOwnerMapping->setChecked(owners.UseOwnerMapping());
    m_ui->cbOwnerMapping->setEnabled(owners.MappingBoxEnabled());
    QTableWidget *grid = m_ui->gridOwners;
    grid->setRowCount(int(owners.Rows().size()));
    for (int r = 0; r < owners.Rows().size(); ++r) {
        // The table owns its items and deletes the one it replaces, so refilling the rows does not
        // leak.
        grid->setItem(r, 0, new QTableWidgetItem(owners.Rows()[r].first));
        grid->setItem(r, 1, new QTableWidgetItem(owners.Rows()[r].second));
    }
    grid->setCurrentCell(owners.SelectedRow(), 0);
    grid->selectRow(owners.SelectedRow());
    // Without m_pushing, this setText would run eOwnerChange, which reads both edits and would
    // overwrite the editor's second owner with the old text still in eOwnerB.
    m_ui->eOwnerA->setText(owners.EditA());
    m_ui->eOwnerB->setText(owners.EditB());
    SetOwnerMappingVisibility(owners.MappingAreaOn());
    m_pushing = wasPushing;
}

// Enables or greys the mapping controls; none of them is hidden. Save is treated apart, as it also
// needs the editor's consent through SaveEnabled.
void TfOptions::SetOwnerMappingVisibility(bool On)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_ui->fraOwnerMapping, m_ui->gridOwners, m_ui->lOwnerA,
                                                           m_ui->lOwnerB, m_ui->eOwnerA, m_ui->eOwnerB, m_ui->bNew,
                                                           m_ui->bDelete})
        widget->setEnabled(On);
    m_ui->bSave->setEnabled(On && m_logic.Owners().SaveEnabled());
    QPalette grid = m_ui->gridOwners->palette();
    // All three groups are set because a disabled or unfocused grid paints from its own group and
    // would otherwise show another colour than the one chosen here.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        grid.setColor(group, QPalette::Highlight, On ? kOwnerSelectionOn : kOwnerSelectionOff);
    m_ui->gridOwners->setPalette(grid);
    for (QLabel *label : {m_ui->lOwnerA, m_ui->lOwnerB}) {
        QPalette palette = label->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::WindowText, On ? Qt::black : Qt::gray);
        label->setPalette(palette);
    }
}

// Serves both the radio button and the mapping box, so it reads both whichever one changed. The
// redraw then shows the state the editor settled on.
void TfOptions::cbCompareOwnersChange()
{
    if (m_pushing)
        return;
    OwnerMappingEditor &owners = m_logic.Owners();
    owners.SetCompareOwners(m_ui->cbCompareOwners->isChecked());
    owners.SetUseOwnerMapping(m_ui->cbOwnerMapping->isChecked());
    PushOwners();
}

void TfOptions::eOwnerChange()
{
    if (m_pushing)
        return;
    OwnerMappingEditor &owners = m_logic.Owners();
    owners.SetEditA(m_ui->eOwnerA->text());
    owners.SetEditB(m_ui->eOwnerB->text());
    // Only the Save button is refreshed. A full PushOwners would call setText on the edit being
    // typed in and throw its cursor to the end.
    m_ui->bSave->setEnabled(owners.MappingAreaOn() && owners.SaveEnabled());
}

// The redraw fills the edits from the newly selected pair and puts the grid on the row the editor
// reports, which need not be the one clicked.
void TfOptions::gridOwnersRowChanging(int Row)
{
    m_logic.Owners().SelectRow(Row);
    PushOwners();
}

void TfOptions::bNewClick()
{
    m_logic.Owners().New();
    PushOwners();
    m_ui->eOwnerA->setFocus();
}

void TfOptions::bSaveClick()
{
    const bool saved = m_logic.Owners().SaveEdit();
    PushOwners();
    // A refused pair returns the focus to the first owner edit for correction.
    if (!saved)
        m_ui->eOwnerA->setFocus();
}

void TfOptions::bDeleteClick()
{
    m_logic.Owners().Delete();
    PushOwners();
}

void TfOptions::bHelpClick()
{
    ShowHelpContext(0);
}

// True only when the dialog closed through a successful OK. Cancel and a caught std::exception
// both give false, the latter after being stored through StoreErrorDetails. An Owner that is null
// or no widget leaves the dialog without a parent.
bool ShowOptions(QObject *Owner, IOptions *Options, IEvents *Events, bool Global)
{
    try {
        // Over the window that asked, on its screen.
        TfOptions dialog(Options, Events, Global, qobject_cast<QWidget *>(Owner));
        dialog.SetOptions();
        // Placed once its native window exists.
        dialog.winId();
        bool recenter = true;
        SetMonitorPos(&dialog, recenter, -1);
        return dialog.exec() == QDialog::Accepted;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error occurred while displaying Options Screen: ") +
                                      com::exceptionMessage(e),
                          0);
        return false;
    }
}

} // namespace tamzo
