// The main window's report commands, the menus that offer one item per
// loaded side (reports, snapshots, name tools) and the Structure page's
// snapshot button.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "comparisonroad.h"
#include "reportdisplay.h"
#include "shellcore.h"

#include "iload.h"
#include "ischemamodel.h"

#include <QMenu>

#include <stdexcept>

namespace tamzo {

namespace {

// Which side items a side menu shows.
enum class SideRule {
    // With the comparison both; with one database its loaded side.
    Both,
    // With the comparison side A, then B when it is loaded too; with one
    // database its loaded side (A first).
    Chained,
    // As Chained, an item only visible for a side loaded live: a side read
    // from a snapshot file is not saved as one again.
    LiveOnly,
};

// One row ties a menu to its two side items by object name. The names are looked up at run time,
// so they must match those given in BuildReportCommands exactly; the compiler cannot notice a
// difference.
struct SideMenu
{
    const char *Menu;
    const char *ItemA, *ItemB;
    SideRule Rule;
    const char *Place; // where a failure is reported from
};

// Adding a side menu takes a row here, a popup method that passes the same menu name, and the menu
// itself with its aboutToShow connection in BuildReportCommands.
constexpr SideMenu kSideMenus[] = {
    {"mStructureReports", "mStructureDatabaseA", "mStructureDatabaseB", SideRule::Both, "Reports Pop"},
    {"mStructureLegacyReports", "mStructureDatabaseALegacy", "mStructureDatabaseBLegacy", SideRule::Chained,
     "Structure Legacy Reports Popup"},
    {"mSnapshot", "mSnapshotDatabaseA", "mSnapshotDatabaseB", SideRule::LiveOnly, "snapshot pop"},
    {"mQualifyNames", "mQualifyNamesDatabaseA", "mQualifyNamesDatabaseB", SideRule::Chained, "Qual Pop"},
    {"mUpdateStarViews", "mUpdateStarViewsDatabaseA", "mUpdateStarViewsDatabaseB", SideRule::Chained, "SVP"},
};

// A menu item: its name, its caption as designed and its command.
struct MenuEntry
{
    const char *Name;
    const char *Caption;
    void (TfCompare::*Run)();
};

// Throws for an unknown name instead of returning null, so callers can use the reference without a
// test.
const SideMenu &sideMenu(const char *Name)
{
    for (const SideMenu &m : kSideMenus)
        if (qstrcmp(m.Menu, Name) == 0)
            return m;
    throw std::logic_error(std::string("No side menu ") + Name);
}

// Both start false, so a menu offers nothing while neither result grid shows.
struct Sides
{
    bool A = false, B = false;
};

// The side items a menu names now, by the results shown and the sides
// loaded (before the live rule).
Sides namedSides(const SideMenu &Rule, ResultViews &Results, ILoad *A, ILoad *B)
{
    Sides named;
    // With the comparison shown, Both names the two sides without looking at the loads, while the
    // other rules need A. If A is absent under those rules, the test fails and the structure grid
    // is tried next.
    if (Results.IsCompareGridVisible() && (Rule.Rule == SideRule::Both || A)) {
        named.A = true;
        named.B = Rule.Rule == SideRule::Both || B;
    } else if (Results.IsStructureGridVisible()) {
        // Only one side is named here: with A and B both loaded it is A, and B gets its turn only
        // when A is absent.
        named.A = A;
        named.B = !A && B;
    }
    return named;
}

// Whether a named side's item shows.
bool offered(const SideMenu &Rule, ILoad *Load)
{
    // An empty snapshot name marks a side loaded live. A missing side is refused under LiveOnly
    // but passes the other rules, whose choice namedSides has already made.
    return Rule.Rule != SideRule::LiveOnly || (Load && Load->Snapshot().isEmpty());
}

// Button's drop-down menu Name with these items.
QMenu *dropDown(TfCompare *Form, QToolButton *Button, const char *Name, std::initializer_list<MenuEntry> Items)
{
    // The form is the parent because setMenu does not take ownership; the menu is deleted with the
    // form.
    auto *menu = new QMenu(Form);
    menu->setObjectName(QLatin1String(Name));
    for (const MenuEntry &entry : Items) {
        QAction *action = menu->addAction(QLatin1String(entry.Caption));
        // The object name, not the caption, is what SideMenuPopup searches for, so captions can
        // change freely.
        action->setObjectName(QLatin1String(entry.Name));
        QObject::connect(action, &QAction::triggered, Form, entry.Run);
    }
    Button->setMenu(menu);
    // A click anywhere on the button opens the menu, so the button itself needs no click handler.
    Button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

// A report of one database: the wizard in summary or detail mode, or the
// legacy dialog.
enum ReportKind { WizardSummary, WizardDetail, LegacyDialog };

} // namespace

// Creates the menus first, since the popup connections further down need them, then connects the
// plain buttons. It should run once: a second run would connect the buttons again, and each click
// would run its command twice.
void TfCompare::BuildReportCommands()
{
    // Starts empty because its two entries are submenus, which dropDown cannot build.
    QMenu *reports = dropDown(this, ui->bStructureReport, "mStructureReports", {});
    for (const auto &[side, caption, summary, detail] :
         {std::tuple{"mStructureDatabaseA", "&Source Database",
                     MenuEntry{"mStructureDatabaseASummary", "&Summary", &TfCompare::mStructureDatabaseASummaryClick},
                     MenuEntry{"mStructureDatabaseADetail", "&Detail", &TfCompare::mStructureDatabaseADetailClick}},
          std::tuple{"mStructureDatabaseB", "&Target Database",
                     MenuEntry{"mStructureDatabaseBSummary", "&Summary", &TfCompare::mStructureDatabaseBSummaryClick},
                     MenuEntry{"mStructureDatabaseBDetail", "&Detail", &TfCompare::mStructureDatabaseBDetailClick}}}) {
        QMenu *sub = reports->addMenu(QLatin1String(caption));
        // The name goes on the submenu's own action, since that is what SideMenuPopup finds,
        // renames and hides. The Summary and Detail items inside are not touched by it and stay
        // visible.
        sub->menuAction()->setObjectName(QLatin1String(side));
        for (const MenuEntry &entry : {summary, detail}) {
            QAction *action = sub->addAction(QLatin1String(entry.Caption));
            action->setObjectName(QLatin1String(entry.Name));
            connect(action, &QAction::triggered, this, entry.Run);
        }
    }
    QMenu *comparison = dropDown(
        this, ui->bStructureComparisonReport, "mStructureComparisonReports",
        {{"mComparisonResultsSummary", "Comparison Results &Summary", &TfCompare::mComparisonResultsSummaryClick},
         {"mComparisonResultsDetail", "Comparison Results &Detail", &TfCompare::mComparisonResultsDetailClick}});
    QMenu *legacy = dropDown(
        this, ui->bStructureLegacyReport, "mStructureLegacyReports",
        {{"mStructureDatabaseALegacy", "&Source Database", &TfCompare::mStructureDatabaseALegacyClick},
         {"mStructureDatabaseBLegacy", "&Target Database", &TfCompare::mStructureDatabaseBLegacyClick}});
    QMenu *snapshot = dropDown(this, ui->bSnapShot, "mSnapshot",
                               {{"mSnapshotDatabaseA", "Database A", &TfCompare::mSnapshotDatabaseAClick},
                                {"mSnapshotDatabaseB", "Database B", &TfCompare::mSnapshotDatabaseBClick}});
    // The Structure page's button snapshots the side the menu offers first
    // when clicked; its arrow opens the same menu.
    ui->bStructureSnapshot->setMenu(snapshot);
    // This mode keeps the click separate from the arrow. With InstantPopup, as on the other menu
    // buttons, bStructureSnapshotClick would not be reached by a click.
    ui->bStructureSnapshot->setPopupMode(QToolButton::MenuButtonPopup);
    QMenu *qualify = dropDown(this, ui->bQualifyNames, "mQualifyNames",
                              {{"mQualifyNamesDatabaseA", "Database A", &TfCompare::mQualifyNamesDatabaseAClick},
                               {"mQualifyNamesDatabaseB", "Database B", &TfCompare::mQualifyNamesDatabaseBClick}});
    QMenu *starViews =
        dropDown(this, ui->bUpdateStarViews, "mUpdateStarViews",
                 {{"mUpdateStarViewsDatabaseA", "Source Database", &TfCompare::mUpdateStarViewsDatabaseAClick},
                  {"mUpdateStarViewsDatabaseB", "Target Database ", &TfCompare::mUpdateStarViewsDatabaseBClick}});

    // aboutToShow comes before the menu appears, so the items are set afresh from the current
    // loads at each opening and need no update when a side is loaded or dropped.
    for (const auto &[menu, popup] :
         {std::pair{reports, &TfCompare::mStructureReportsPopup},
          std::pair{comparison, &TfCompare::mStructureComparisonReportsPopup},
          std::pair{legacy, &TfCompare::mStructureLegacyReportsPopup}, std::pair{snapshot, &TfCompare::mSnapshotPopup},
          std::pair{qualify, &TfCompare::mQualifyNamesPopup}, std::pair{starViews, &TfCompare::mUpdateStarViewsPopup}})
        connect(menu, &QMenu::aboutToShow, this, popup);

    // The five report buttons have no menu, so a click is their whole command; the snapshot button
    // is here for its click half.
    for (const auto &[button, run] :
         {std::pair{ui->bRowComparisonReport, &TfCompare::bRowComparisonReportClick},
          std::pair{ui->bRowComparisonDetailedReport, &TfCompare::bRowComparisonDetailedReportClick},
          std::pair{ui->bRowComparisonLegacyReport, &TfCompare::bRowComparisonLegacyReportClick},
          std::pair{ui->bStructureComparisonLegacyReport, &TfCompare::bStructureComparisonLegacyReportClick},
          std::pair{ui->bCombinedComparisonReport, &TfCompare::bCombinedComparisonReportClick},
          std::pair{ui->bStructureSnapshot, &TfCompare::bStructureSnapshotClick}})
        connect(button, &QToolButton::clicked, this, run);
}

// ---- Side menus ----

QString TfCompare::SideName(ILoad *Load)
{
    // A missing load or a load without a schema gives an empty name instead of a failure.
    const com::ComPtr<ISchema> schema = Load ? Load->Schema() : nullptr;
    return schema ? schema->DisplayName() : QString();
}

// Prepares one side menu just before it opens: hides everything, asks namedSides which sides
// apply, then gives each of those its database's name and its visibility.
void TfCompare::SideMenuPopup(const char *Name)
{
    // Looked up outside the try block because the catch needs the row's Place. An unknown menu
    // name therefore leaves this method as an exception.
    const SideMenu &rule = sideMenu(Name);
    try {
        auto *menu = findChild<QMenu *>(QLatin1String(Name));
        // Hiding comes first, so an item left over from the last opening cannot linger, and after
        // a failure part way the items not yet handled stay hidden.
        for (QAction *action : menu->actions())
            action->setVisible(false);
        ILoad *a = m_road.LoadA.get(), *b = m_road.LoadB.get();
        const Sides named = namedSides(rule, *m_results, a, b);
        const auto offer = [&](ILoad *Load, const char *Item) {
            QAction *action = menu->findChild<QAction *>(QLatin1String(Item));
            // The designed caption is replaced by the database's display name, so it lasts only
            // until the side is first named.
            action->setText(SideName(Load));
            // A named side can still stay hidden: in the snapshot menu, a side that came from a
            // snapshot file is named but not offered.
            action->setVisible(offered(rule, Load));
        };
        if (named.A)
            offer(a, rule.ItemA);
        if (named.B)
            offer(b, rule.ItemB);
    } catch (...) {
        report(QLatin1String(rule.Place));
    }
}

// Picks the side for the snapshot button by the same two tests as the menu, so button and menu
// agree. The pointer is borrowed from m_road and must not be kept; null means there is nothing to
// save.
ILoad *TfCompare::SnapshotOffered()
{
    const SideMenu &rule = sideMenu("mSnapshot");
    ILoad *a = m_road.LoadA.get(), *b = m_road.LoadB.get();
    const Sides named = namedSides(rule, *m_results, a, b);
    if (named.A && offered(rule, a))
        return a;
    // Reached with the comparison shown when A came from a file and B is live: the button then
    // takes B. With the structure grid shown and A loaded, B is not named, so a file-based A gives
    // null.
    if (named.B && offered(rule, b))
        return b;
    return nullptr;
}

// Each of these passes the name of its row in kSideMenus; a name without a row throws when the
// menu opens.
void TfCompare::mStructureReportsPopup() { SideMenuPopup("mStructureReports"); }
void TfCompare::mStructureLegacyReportsPopup() { SideMenuPopup("mStructureLegacyReports"); }
void TfCompare::mSnapshotPopup() { SideMenuPopup("mSnapshot"); }
void TfCompare::mQualifyNamesPopup() { SideMenuPopup("mQualifyNames"); }
void TfCompare::mUpdateStarViewsPopup() { SideMenuPopup("mUpdateStarViews"); }

// Both items exactly while the comparison shows (a failure reaches the
// application's handler).
void TfCompare::mStructureComparisonReportsPopup()
{
    const bool comparison = m_results->IsCompareGridVisible();
    // Goes through all the menu's actions, so an item added to this menu follows the same rule
    // without a change here.
    for (QAction *action : ui->bStructureComparisonReport->menu()->actions())
        action->setVisible(comparison);
}

// ---- Reports ----

quintptr TfCompare::ReportHandle() const
{
    // Unlike winId, effectiveWinId does not force a native window into being; it answers with the
    // nearest native parent's handle if this widget has none.
    return quintptr(effectiveWinId());
}

// The report dialogs change the report filters: kept in the global
// options, a failed save left unsaid.
void TfCompare::SaveReportOptions()
{
    // Swallowed here because the callers run this inside their own try blocks, where an exception
    // would report a finished report as failed.
    try {
        SaveToGlobalOptions(m_core.Options.get());
    } catch (...) {
    }
}

// Shared by the six commands for a single database. SideB picks the load, Kind the dialog, and
// Place is used only to report a failure.
void TfCompare::StructureReport(bool SideB, int Kind, const char *Place)
{
    try {
        const com::ComPtr<ILoad> &load = SideB ? m_road.LoadB : m_road.LoadA;
        // A side that is not loaded ends the command silently, with no dialog and no options
        // saved.
        if (!load)
            return;
        // Held in a local pointer so the schema stays alive for as long as the dialog call uses
        // the raw one.
        const com::ComPtr<ISchema> schema = load->Schema();
        IEvents *events = m_core.Events.get();
        IOptions *options = m_core.Options.get();
        // Only the detail kind takes the HTML path. Summary and legacy share the other call and
        // differ in its last argument alone.
        if (Kind == WizardDetail)
            ReportDisplay::ShowHTMLStructureReportFilters(this, events, options, ReportHandle(), schema.get(), false,
                                                          false);
        else
            ReportDisplay::ShowStructureReportFilters(this, events, options, ReportHandle(), schema.get(),
                                                      Kind == LegacyDialog);
        // Runs after the dialog call has returned, so it stores the filters as that call left
        // them; if the call throws, nothing is stored.
        SaveReportOptions();
    } catch (...) {
        report(QLatin1String(Place));
    }
}

// The first argument is false for side A and true for side B.
void TfCompare::mStructureDatabaseASummaryClick() { StructureReport(false, WizardSummary, "StructureDatabaseASummary"); }
void TfCompare::mStructureDatabaseADetailClick() { StructureReport(false, WizardDetail, "StructureDatabaseADetail"); }
void TfCompare::mStructureDatabaseALegacyClick() { StructureReport(false, LegacyDialog, "Structure Database A Legacy"); }
void TfCompare::mStructureDatabaseBSummaryClick() { StructureReport(true, WizardSummary, "Structure DatabaseB Summary"); }
void TfCompare::mStructureDatabaseBDetailClick() { StructureReport(true, WizardDetail, "StructureDatabaseBDetail"); }
void TfCompare::mStructureDatabaseBLegacyClick() { StructureReport(true, LegacyDialog, "datab a sum click"); }

// The frame around each two-sided report: checks that it can run, fetches both schemas, calls
// Show, then saves the options if asked and reports a failure under Place. Show needs no tests or
// error handling of its own for these.
void TfCompare::BothSidesReport(const char *Place, bool NeedsData, bool Save,
                                const std::function<void(ISchema *A, ISchema *B)> &Show)
{
    try {
        // Both loads are needed in every case, the data summary only when NeedsData is set. A
        // failed condition simply ends the command.
        if ((NeedsData && !m_results->IsDataSummaryActive()) || !m_road.LoadA || !m_road.LoadB)
            return;
        // These two pointers keep the schemas alive while Show runs. The raw pointers it receives
        // must not be stored beyond the call.
        const com::ComPtr<ISchema> a = m_road.LoadA->Schema(), b = m_road.LoadB->Schema();
        Show(a.get(), b.get());
        if (Save)
            SaveReportOptions();
    } catch (...) {
        report(QLatin1String(Place));
    }
}

// The comparison's report in the wizard, with the data comparison when
// WithData.
void TfCompare::ComparisonWizard(ISchema *A, ISchema *B, bool WithData)
{
    // Without WithData both data arguments are null, even if a data comparison exists, so the
    // report covers the structure alone. The two must be switched together.
    ReportDisplay::ShowHTMLStructureComparisonReportFilters(
        this, m_core.Events.get(), m_core.Options.get(), ReportHandle(), A, B, m_road.SchemaCompare.get(),
        WithData ? m_road.DataCompare.get() : nullptr, m_road.CompareDisplay.get(),
        WithData ? m_road.DataCompareDisplay.get() : nullptr, false, false);
}

// The comparison's summary in the wizard, or the legacy dialog.
void TfCompare::ComparisonDialog(ISchema *A, ISchema *B, bool Legacy)
{
    // Takes no data comparison objects at all, so this dialog is for the structure comparison
    // only.
    ReportDisplay::ShowStructureComparisonReportFilters(this, m_core.Events.get(), m_core.Options.get(),
                                                        ReportHandle(), A, B, m_road.SchemaCompare.get(),
                                                        m_road.CompareDisplay.get(), Legacy);
}

// The data comparison's report: Detailed with its record filters, Printed
// with its print and preview buttons.
void TfCompare::DataWizard(ISchema *A, ISchema *B, bool Detailed, bool Printed)
{
    ReportDisplay::ShowRowComparisonReportFilters(this, m_core.Events.get(), m_core.Options.get(), ReportHandle(), A,
                                                  B, m_road.SchemaCompare.get(), m_road.DataCompare.get(),
                                                  m_road.DataCompareDisplay.get(), Detailed, Printed);
}

void TfCompare::mComparisonResultsSummaryClick()
{
    // The first flag is false because this report needs no data summary; the second leaves the
    // global options unsaved afterwards.
    BothSidesReport("res summary click", false, false, [this](ISchema *A, ISchema *B) { ComparisonDialog(A, B, false); });
}

void TfCompare::mComparisonResultsDetailClick()
{
    BothSidesReport("res detail click", false, false, [this](ISchema *A, ISchema *B) { ComparisonWizard(A, B, false); });
}

void TfCompare::bStructureComparisonLegacyReportClick()
{
    BothSidesReport("res summary click", false, false, [this](ISchema *A, ISchema *B) { ComparisonDialog(A, B, true); });
}

void TfCompare::bRowComparisonReportClick()
{
    // Both flags are true: nothing happens unless the data summary is active, and the report
    // filters are saved once the dialog call returns.
    BothSidesReport("comp rep click", true, true, [this](ISchema *A, ISchema *B) { DataWizard(A, B, false, false); });
}

void TfCompare::bRowComparisonDetailedReportClick()
{
    BothSidesReport("det rep click", true, true, [this](ISchema *A, ISchema *B) { DataWizard(A, B, true, false); });
}

void TfCompare::bRowComparisonLegacyReportClick()
{
    // Differs from the plain row report only in the last argument, which asks for the print and
    // preview buttons.
    BothSidesReport("comp rep click", true, true, [this](ISchema *A, ISchema *B) { DataWizard(A, B, false, true); });
}

// With the comparison shown: its report, with the data comparison when
// its summary is open too; else the data report with its record filters.
void TfCompare::bCombinedComparisonReportClick()
{
    // The data requirement is off because the choice is made inside: a comparison without data
    // still has a report. Both sides must be loaded all the same.
    BothSidesReport("comp rep click", false, true, [this](ISchema *A, ISchema *B) {
        const bool data = m_results->IsDataSummaryActive();
        // Comparison and data both open give one wizard with both; the comparison alone gives the
        // wizard without data; the data summary alone gives the detailed row report. With neither
        // open no dialog appears.
        if (m_results->IsCompareGridVisible())
            ComparisonWizard(A, B, data);
        else if (data)
            DataWizard(A, B, true, false);
    });
}

// ---- Snapshots ----

void TfCompare::bStructureSnapshotClick()
{
    try {
        // Asked again at each click, because the offered side changes with the loads and the
        // results shown.
        ILoad *side = SnapshotOffered();
        // The side is recognised by comparing pointers with A's load. Any other non-null answer
        // can only be B, and null does nothing.
        if (side && side == m_road.LoadA.get())
            mSnapshotDatabaseAClick();
        else if (side)
            mSnapshotDatabaseBClick();
    } catch (...) {
        report(QStringLiteral("S Snap Click"));
    }
}

} // namespace tamzo
