/*
 * Shows the report filters and runs the chosen report to the screen, the printer or a PDF file. An
 * opening routine creates the window, sets it up for a structure or a comparison report, binds the
 * shared filter panel and then loads the boxes, in that order. Preview, Print and Save first write
 * the boxes back to the options and then call RunReport, which picks the report by mode.
 * Exceptions from these three buttons end in a message dialog, while those from the two Show
 * routines are stored as events.
 */
#include "reportfilterswindow.h"

#include "ui_reportfilterswindow.h"

#include "filtermgr.h"
#include "formutils.h"
#include "helpcontext.h"
#include "imgmgr.h"

#include "dialogservice.h"
#include "displaydialog.h"
#include "eventhelpers.h"
#include "idisplay.h"
#include "ioptions.h"
#include "schemamodel/ischemamodel.h"
#include "ischemadiff.h"

#include "uikit/componentsizestorage.h"
#include "uikit/htmlcheckbox.h"
#include "uikit/imgbutton.h"

#include <QEvent>
#include <QTabBar>
#include <QToolButton>

#include <exception>

namespace tamzo::reports {

namespace {

// The status picture of each comparison box, from Identical Objects on.
constexpr int kComparisonPictures[] = {30, 31, 32, 33, 37, 38, 42, 35};

// A box caption as the HTML check box shows it.
QString boxCaption(ReportFilterBox Box)
{
    QString caption = reportFilterBoxCaption(Box);
    // The box renders HTML, where an ampersand is written "&amp;", so "Primary Keys && Indexes"
    // becomes "Primary Keys &amp; Indexes".
    caption.replace(QLatin1String("&&"), QLatin1String("&amp;"));
    const int box = int(Box);
    const int firstComparison = int(ReportFilterBox::Identical);
    if (box < firstComparison)
        return caption;
    // The picture list starts at Identical, so its index is the box value less 8: Missing has
    // value 9, index 1 and picture 31.
    return QStringLiteral("<IMG src=\"IDX:%1\">   ").arg(kComparisonPictures[box - firstComparison]) + caption;
}

// The report filters window's own path in the placement store.
const QString kScreensPath = QStringLiteral("Software\\SQL Tamzo V4\\Screens");

} // namespace

TfReportFilters::TfReportFilters(QWidget *Parent) : QDialog(Parent), m_ui(std::make_unique<Ui::TfReportFilters>())
{
    // Must come first: the lookups and connections below need the child widgets it creates.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fReportFilters"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    TfImgMgr *images = ImgMgr();
    for (THTMLAutoSizeCheckBox *box : findChildren<THTMLAutoSizeCheckBox *>()) {
        box->SetImages(images->PNGList16());
        box->SetPictureContainer(images->Pictures());
    }
    // Captions are set from the shared table, so they do not depend on the text in the form. A box
    // that is not found by name is skipped.
    for (int b = 0; b < kReportFilterBoxCount; ++b)
        if (THTMLAutoSizeCheckBox *box = FilterBox(ReportFilterBox(b)))
            box->SetCaption(boxCaption(ReportFilterBox(b)));
    ApplyDialogButtonLook(m_ui->bSave);
    ApplyDialogButtonLook(m_ui->bPrint);
    ApplyDialogButtonLook(m_ui->bPreview);
    ApplyDialogButtonLook(m_ui->bCancel, images->PngList32(), 0);

    auto *help = new QToolButton(m_ui->pager);
    help->setObjectName(QStringLiteral("bHelp"));
    help->setText(QStringLiteral("?"));
    help->setAutoRaise(true);
    m_ui->pager->setCornerWidget(help);
    connect(help, &QToolButton::clicked, this, &TfReportFilters::pagerHelpClick);
    ShowHelpAvailability(help);

    connect(m_ui->bPreview, &QPushButton::clicked, this, &TfReportFilters::bPreviewClick);
    connect(m_ui->bPrint, &QPushButton::clicked, this, &TfReportFilters::bPrintClick);
    connect(m_ui->bSave, &QPushButton::clicked, this, &TfReportFilters::bSaveClick);
    connect(m_ui->bCancel, &QPushButton::clicked, this, &TfReportFilters::bCancelClick);
    connect(m_ui->pager, &QTabWidget::currentChanged, this, &TfReportFilters::pagerChange);

    // The location only, kept on the monitor the general option names.
    m_placement = new TComponentSizeStorage(this);
    m_placement->setObjectName(QStringLiteral("ComponentSizeStorage1"));
    m_placement->SetAppStoragePath(kScreensPath);
    m_placement->SetFormStorageKey(QStringLiteral("fReportFilters"));
    m_placement->SetOptions(fpLocation);
    // Reads Options when it runs, not when it is set, since the constructor has no options yet.
    // Without general options recenter starts as false and nothing is written back; otherwise its
    // value after SetMonitorPos is stored in MonitorOvr.
    m_placement->OnRestorePlacement = [this](QObject *) {
        com::ComPtr<IGeneralOptions> general = Options ? Options->GeneralOptions() : nullptr;
        bool recenter = general ? general->MonitorOvr() != com::WordFalse : false;
        SetMonitorPos(this, recenter, -1);
        if (general)
            general->SetMonitorOvr(recenter ? com::WordTrue : com::WordFalse);
    };
    // Called last, once the path, key, options and callback of the storage are in place.
    m_placement->Loaded();
}

// Defined here because std::unique_ptr needs the complete Ui::TfReportFilters to delete it, and
// that type comes from the ui header included above.
TfReportFilters::~TfReportFilters() = default;

// Puts the window in structure mode. The comparison's members are cleared, so nothing from an
// earlier SetComparisonReport stays behind, and the detail page is shown in place of the
// comparison page.
void TfReportFilters::SetStructureReport(IEvents *Events_, IOptions *Options_, ISchema *Schema, IDisplay *Display_)
{
    Events = com::ComPtr<IEvents>(Events_);
    Options = com::ComPtr<IOptions>(Options_);
    SchemaA = com::ComPtr<ISchema>(Schema);
    SchemaB = nullptr;
    SchemaCompare = nullptr;
    CompareDisplay = nullptr;
    Display = com::ComPtr<IDisplay>(Display_);
    m_ui->pager->setTabVisible(int(ReportFiltersPage::DetailFilters), true);
    m_ui->pager->setTabVisible(int(ReportFiltersPage::ComparisonFilters), false);
}

// The counterpart of SetStructureReport: Display is cleared and the comparison page takes the
// place of the detail page.
void TfReportFilters::SetComparisonReport(IEvents *Events_, IOptions *Options_, ISchema *SchemaA_,
                                          ISchema *SchemaB_, ISchemaCompare *SchemaCompare_,
                                          ICompareDisplay *CompareDisplay_)
{
    Events = com::ComPtr<IEvents>(Events_);
    Options = com::ComPtr<IOptions>(Options_);
    SchemaA = com::ComPtr<ISchema>(SchemaA_);
    SchemaB = com::ComPtr<ISchema>(SchemaB_);
    SchemaCompare = com::ComPtr<ISchemaCompare>(SchemaCompare_);
    CompareDisplay = com::ComPtr<ICompareDisplay>(CompareDisplay_);
    Display = nullptr;
    m_ui->pager->setTabVisible(int(ReportFiltersPage::DetailFilters), false);
    m_ui->pager->setTabVisible(int(ReportFiltersPage::ComparisonFilters), true);
}

// Finds the box by object name, such as "cbDisplayColumns" for Columns. The answer is null when no
// child has that name, so callers test it.
THTMLAutoSizeCheckBox *TfReportFilters::FilterBox(ReportFilterBox Box) const
{
    return findChild<THTMLAutoSizeCheckBox *>(QLatin1String("cb") + reportFilterBoxProperty(Box));
}

ReportFilterChecks TfReportFilters::Checks() const
{
    // Starts with all boxes false, so a box without a widget counts as unticked and is saved that
    // way.
    ReportFilterChecks checks{};
    for (int b = 0; b < kReportFilterBoxCount; ++b)
        if (const THTMLAutoSizeCheckBox *box = FilterBox(ReportFilterBox(b)))
            checks[size_t(b)] = box->isChecked();
    return checks;
}

void TfReportFilters::LoadReportFilters()
{
    const com::ComPtr<IReportFilters> filters = Options ? Options->ReportFilters() : nullptr;
    // The local variable filters does not hide the namespace here: a name before "::" is looked up
    // among namespaces and types only. The panel takes its state from the options before the boxes
    // are set.
    if (filters::fFilterMgr)
        filters::fFilterMgr->UpdateReportActions(filters.get());
    const ReportFilterChecks checks = loadReportFilters(filters.get());
    for (int b = 0; b < kReportFilterBoxCount; ++b)
        if (THTMLAutoSizeCheckBox *box = FilterBox(ReportFilterBox(b)))
            box->setChecked(checks[size_t(b)]);
}

void TfReportFilters::SaveReportFilters()
{
    // The panel writes its part to the options first, then the sixteen boxes are written. Reports
    // are run after this, so they see what the window shows.
    if (filters::fFilterMgr)
        filters::fFilterMgr->UpdateReportOptions();
    const com::ComPtr<IReportFilters> filters = Options ? Options->ReportFilters() : nullptr;
    saveReportFilters(filters.get(), Checks());
}

QString TfReportFilters::PrepLocation(const QString &FileName)
{
    return prepReportLocation(Options.get(), FileName, this);
}

// Expects one of the two Set methods to have been called, since the mode and the interfaces come
// from there. Only the Save button uses the answer; Preview and Print ignore it.
bool TfReportFilters::RunReport(const ReportOutput &Output)
{
    if (ComparisonMode())
        return runComparisonReport(Options.get(), Events.get(), kReportFiltersErrorPrefix, CompareDisplay.get(),
                                   SchemaA.get(), SchemaB.get(), Output);
    return runStructureReport(Options.get(), Events.get(), kReportFiltersErrorPrefix, Display.get(), SchemaA.get(),
                              Output);
}

void TfReportFilters::reportButtonFailure(const QString &Title, const std::exception &Error)
{
    ShowMsgDialog(Events.get(), this, Title, QString::fromUtf8(Error.what()), ebOk, itError);
}

void TfReportFilters::bPreviewClick()
{
    try {
        // Inside the try, so a failure to store the filters is also shown, and the report is then
        // not run.
        SaveReportFilters();
        ReportOutput output;
        output.device = ReportDevice::Screen;
        output.parent = this;
        RunReport(output);
    } catch (const std::exception &e) {
        reportButtonFailure(QStringLiteral("Error Previewing Report"), e);
    }
}

void TfReportFilters::bPrintClick()
{
    try {
        SaveReportFilters();
        ReportOutput output;
        output.device = ReportDevice::Printer;
        output.parent = this;
        RunReport(output);
    } catch (const std::exception &e) {
        reportButtonFailure(QStringLiteral("Error Printing Report"), e);
    }
}

void TfReportFilters::bSaveClick()
{
    try {
        // Done before the chooser opens, so the filters stay stored even when the user cancels it.
        SaveReportFilters();
        const QString fileName =
            PrepLocation(suggestedReportFileName(ComparisonMode(), SchemaA ? SchemaA->DisplayName() : QString()));
        if (fileName.isEmpty())
            return;
        ReportOutput output;
        output.device = ReportDevice::PDFFile;
        output.fileName = fileName;
        // The file was chosen above, so the run must not ask again.
        output.printDialog = false;
        output.parent = this;
        // A false answer means no report was written, so no saved file is shown.
        if (RunReport(output))
            DialogService::instance().ShowSavedFile(fileName, this);
    } catch (const std::exception &e) {
        reportButtonFailure(QStringLiteral("Error Saving PDF Report"), e);
    }
}

void TfReportFilters::bCancelClick() { reject(); }

// Called through the panel's report callback, which bindFilterPanel sets. It stores the panel's
// part only; the detail and comparison boxes are stored by SaveReportFilters.
void TfReportFilters::bApplyFilterClick()
{
    if (filters::fFilterMgr)
        filters::fFilterMgr->UpdateReportOptions();
}

void TfReportFilters::pagerChange(int Page)
{
    // Focus is moved only for page changes made after the first activation and while the window is
    // on screen.
    if (m_startUp || !isVisible())
        return;
    QWidget *first = nullptr;
    switch (ReportFiltersPage(Page)) {
    case ReportFiltersPage::ObjectFilters:
        // Takes the lowest tag whose box is not hidden: with cbFilter1 and cbFilter2 hidden,
        // cbFilter3 gets the focus. isHidden looks at the box's own state, so a box on a page that
        // is not yet showing still counts.
        for (int tag = 1; tag <= 33 && !first; ++tag)
            if (auto *box = findChild<QCheckBox *>(QStringLiteral("cbFilter%1").arg(tag)); box && !box->isHidden())
                first = box;
        break;
    case ReportFiltersPage::DetailFilters: first = FilterBox(ReportFilterBox::Columns); break;
    case ReportFiltersPage::ComparisonFilters: first = FilterBox(ReportFilterBox::Identical); break;
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

void TfReportFilters::pagerHelpClick() { ShowHelpContext(kReportFiltersHelpContext); }

void TfReportFilters::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Large fonts: room right of each tab's caption.
    if (logicalDpiY() >= 120)
        m_ui->pager->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { margin-right: 20px; }"));
}

void TfReportFilters::changeEvent(QEvent *Event)
{
    QDialog::changeEvent(Event);
    // Runs on the first activation only. The page is set while m_startUp is still true, so the
    // pagerChange this triggers returns at once; clearing the flag first would let it move the
    // focus.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && m_startUp) {
        m_ui->pager->setCurrentIndex(int(ReportFiltersPage::ObjectFilters));
        m_startUp = false;
    }
}

// ---- The routines ----------------------------------------------------------------------

namespace {

// The panel's report boxes bound to Window and its report callback set.
void bindFilterPanel(TfReportFilters *Window)
{
    // Comes before LoadReportFilters in both opening routines, because that call passes the
    // options on to the panel's manager.
    filters::SetupReportFilters(Window);
    if (filters::fFilterMgr) {
        // The manager is global and can keep this callback after the window is gone. QPointer
        // turns null when the window is destroyed, so a late call does nothing.
        QPointer<TfReportFilters> window(Window);
        filters::fFilterMgr->OnReportActExecute = [window](QObject *) {
            if (window)
                window->bApplyFilterClick();
        };
    }
}

} // namespace

std::unique_ptr<TfReportFilters> OpenStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                                            ISchema *Schema, IDisplay *Display)
{
    // An Owner that is null or no widget casts to null, which gives a window without a parent. The
    // caller owns the window through the returned pointer.
    auto window = std::make_unique<TfReportFilters>(qobject_cast<QWidget *>(Owner));
    window->SetStructureReport(Events, Options, Schema, Display);
    bindFilterPanel(window.get());
    window->LoadReportFilters();
    return window;
}

std::unique_ptr<TfReportFilters> OpenComparisonReportFilters(IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                                             ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                                             ICompareDisplay *CompareDisplay)
{
    auto window = std::make_unique<TfReportFilters>();
    window->SetComparisonReport(Events, Options, SchemaA, SchemaB, SchemaCompare, CompareDisplay);
    // Same order as for the structure report: the mode first, then the panel, then the boxes.
    bindFilterPanel(window.get());
    window->LoadReportFilters();
    return window;
}

void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, WId, ISchema *Schema,
                                IDisplay *Display)
{
    try {
        // The temporary unique_ptr lives to the end of this statement, so the window stays alive
        // while exec runs and is destroyed when it returns.
        OpenStructureReportFilters(Owner, Events, Options, Schema, Display)->exec();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error occurred while displaying Report Filters Screen: ") +
                              QString::fromUtf8(e.what()),
                          0);
    }
}

void ShowComparisonReportFilters(QObject *, IEvents *Events, IOptions *Options, WId, ISchema *SchemaA,
                                 ISchema *SchemaB, ISchemaCompare *SchemaCompare, ICompareDisplay *CompareDisplay)
{
    try {
        // The owner is not passed on, so this window has no parent, unlike the structure report's.
        OpenComparisonReportFilters(Events, Options, SchemaA, SchemaB, SchemaCompare, CompareDisplay)->exec();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error occurred while displaying Comparison Report Filters Screen: ") +
                              QString::fromUtf8(e.what()),
                          0);
    }
}

} // namespace tamzo::reports
