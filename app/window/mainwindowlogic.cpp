/*
 * Turns the main window's filters, captions, sizes and folders into plain values, and carries a
 * run's options into the global options and the project. The filter summary and both option saves
 * read the flags through shared order or position tables, so a flag's place in its table matters
 * everywhere at once. RememberLoadedDisplayFilter has to run right after a project's options load,
 * because SaveToProjectOptions compares against what it stored. Both option saves report their
 * failures to the core instead of throwing. StatusClearing and OptionSaver are the two parts that
 * keep state between calls.
 */
#include "mainwindowlogic.h"

#include "filterstrings.h"
#include "projecthandle.h"
#include "shellcore.h"

#include "ioptions.h"
#include "project/xmlcomponent.h"

#include "com/errors.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace tamzo {

namespace {

// The hidden-kind lines, by the view filters' copy order (its first 33
// flags); the outcomes follow after the hyphen line (its last four).
const char *const kHiddenKinds[] = {
    "Hide Tables", "Hide Views", "Hide Stored Procedures", "Hide Triggers", "Hide Functions", "Hide Defaults",
    "Hide Rules", "Hide User Defined Types", "Hide Users", "Hide Roles", "Hide Catalogs", "Hide Diagrams",
    "Hide Database Properties", "Hide Synonyms", "Hide DDL Triggers", "Hide Assemblies",
    "Hide XML Schema Collections", "Hide Message Types", "Hide Contracts", "Hide Queues", "Hide Services",
    "Hide Routes", "Hide Remote Service Bindings", "Hide Schemas", "Hide Partition Functions",
    "Hide Partition Schemes", "Hide Certificates", "Hide Asymmetric Keys", "Hide Symmetric Keys",
    "Hide Event Notifications", "Hide Stoplists", "Hide Plan Guides", "Hide Broker Priorities",
};
const char *const kHiddenOutcomes[] = {"Hide Identical", "Hide Missing", "Hide Additional", "Hide Different"};

const QString kCrLf = QStringLiteral("\r\n");

// The controls of each tool bar a set names.
const QStringList kSet1 = {QStringLiteral("atbActions"), QStringLiteral("mStructureFilters"),
                           QStringLiteral("mStructureComparisonFilters"), QStringLiteral("mStructureSelection"),
                           QStringLiteral("mFind")};
const QStringList kSet2 = {QStringLiteral("atbDataAction"), QStringLiteral("atbUpdateFilters"),
                           QStringLiteral("atbDataSelection"), QStringLiteral("mDFind")};
const QStringList kSet3 = {QStringLiteral("atbStruc"), QStringLiteral("atbDataRep"), QStringLiteral("atbCombined"),
                           QStringLiteral("atbLegacy")};
const QStringList kSet4 = {QStringLiteral("atbTools")};

} // namespace

// ---- Filter summary --------------------------------------------------------------------

QString WhatFilter(IViewFilters *ViewFilters, bool FindFilterActive)
{
    if (!ViewFilters)
        return QString();
    // The captions and this table are matched by index alone. Reordering the table without the
    // captions would put the wrong name beside a hidden kind.
    const auto order = ViewFilterCopyOrder();
    QString text;
    for (size_t i = 0; i < std::size(kHiddenKinds); ++i) {
        // A set flag means the kind is shown, so a line is added only for a clear one.
        if (!order[i].Get(ViewFilters))
            text += QLatin1String(kHiddenKinds[i]) + kCrLf;
    }
    text += QString(40, QLatin1Char('-')) + kCrLf;
    // The outcomes are counted back from the end of the table: with 37 entries they start at 33,
    // directly after the kinds. A kind added to the table needs its caption too, or it goes
    // unlisted.
    const size_t outcomes = order.size() - std::size(kHiddenOutcomes);
    for (size_t i = 0; i < std::size(kHiddenOutcomes); ++i) {
        if (!order[outcomes + i].Get(ViewFilters))
            text += QLatin1String(kHiddenOutcomes[i]) + kCrLf;
    }
    if (FindFilterActive)
        text += QStringLiteral("Show only Find Text");
    // The hyphen line is always in the text by now, so an emptiness test could not tell that
    // nothing is hidden. The word "Hide" in a caption is what counts, so each caption must keep
    // it.
    if (!text.contains(QLatin1String("Hide")) && !FindFilterActive)
        return QString();
    return text;
}

QString FilterHintTitle(const QString &Summary)
{
    // Relies on WhatFilter returning an empty string, not a lone hyphen line, when no filter
    // applies.
    return Summary.isEmpty() ? QStringLiteral("No Filters Applied.") : QStringLiteral("Currently Applied Filters");
}

// ---- Button sets --------------------------------------------------------------------

ButtonSet ButtonSetControls(int Set)
{
    switch (Set) {
    case 0:
        // Set 0 is built from sets 1 to 4, so a control added to one of those joins it here by
        // itself.
        return {QStringList{QStringLiteral("bRefresh"), QStringLiteral("bSnapShot")} + kSet1 + kSet2 + kSet3 + kSet4,
                {}};
    case 1:
        return {kSet1, {}};
    case 2:
        return {kSet2, {}};
    case 3:
        return {kSet3, {}};
    case 4:
        return {kSet4, {}};
    case 5:
        return {{QStringLiteral("bStructureScript"), QStringLiteral("bStructureDirection"),
                 QStringLiteral("bStructureComparisonReport"), QStringLiteral("bStructureComparisonLegacyReport"),
                 QStringLiteral("mStructureComparisonFilters"), QStringLiteral("mStructureSelection")},
                {}};
    case 10:
        // The comparison filters and the selection go to the second list, so asking for this set
        // to be enabled still leaves those two disabled.
        return {{QStringLiteral("atbActions"), QStringLiteral("mStructureFilters"), QStringLiteral("mFind")},
                {QStringLiteral("mStructureComparisonFilters"), QStringLiteral("mStructureSelection")}};
    default:
        return {};
    }
}

// ---- Compare button -----------------------------------------------------------------

CompareButtonHint CompareButtonHintFor(const QString &ButtonText)
{
    // The caption itself is the key, compared exactly and with case. A button caption changed
    // elsewhere must change here too, or the button gets the "incomplete" hint below.
    if (ButtonText == QLatin1String("Compare Databases"))
        return {QStringLiteral("Start the compare (F9)"),
                QStringLiteral("Compare both databases looking for differences as well as added or deleted objects. "
                               "Once compared you can run the update script to sync the databases."),
                QStringLiteral("C")};
    if (ButtonText == QLatin1String("View Structure"))
        return {QStringLiteral("Start the view (F9)"),
                QStringLiteral("A single database has been selected so far and you can view the details of that "
                               "database."),
                QStringLiteral("V")};
    return {QStringLiteral("Connection details incomplete"),
            QStringLiteral("To compare two databases you must create a project and specify connection details for "
                           "two servers and two databases. To view a database simply select one server and "
                           "database."),
            QStringLiteral("V")};
}

// ---- Placement ----------------------------------------------------------------------

QRect GrownPlacement(const QRect &Window, const QRect &WorkArea, int MinWidth, int MinHeight, int FloorWidth,
                     int FloorHeight)
{
    // Width and height are judged separately, so a window that is only too narrow keeps its top
    // and height.
    QRect placed = Window;
    if (Window.width() < MinWidth) {
        // The product is taken in 64 bits so that a large width cannot overflow before the
        // division. A work area 1920 wide gives 1440, placed 240 from its left edge.
        const int width = std::max(FloorWidth, int(qint64(WorkArea.width()) * 75 / 100));
        // The left edge goes first: setLeft keeps the right edge and so alters the width, which
        // setWidth then puts right. In the opposite order the width would be lost.
        placed.setLeft(WorkArea.left() + (WorkArea.width() - width) / 2);
        placed.setWidth(width);
    }
    if (Window.height() < MinHeight) {
        const int height = std::max(FloorHeight, int(qint64(WorkArea.height()) * 75 / 100));
        placed.setTop(WorkArea.top() + (WorkArea.height() - height) / 2);
        placed.setHeight(height);
    }
    return placed;
}

QRect RestoredPlacement(const QRect &Window, const QRect &WorkArea)
{
    // The limits are exclusive: a width of 500 grows, 501 stays. Floors of 0 leave the 75 % as it
    // comes.
    return GrownPlacement(Window, WorkArea, 501, 401, 0, 0);
}

QRect ResizedPlacement(const QRect &Window, const QRect &WorkArea)
{
    // The floors matter only on a tiny work area: 40 high gives 30, raised to 50, and the top then
    // lies 5 above the area.
    return GrownPlacement(Window, WorkArea, 50, 50, 10, 50);
}

StatusPanelWidths StatusPanelWidthsFor(int BarWidth)
{
    const auto part = [BarWidth](int Percent) {
        // A bar 1000 wide gives 170 and 600. A bar of 0 gives 2 for both, so neither panel gets a
        // zero width.
        return int(std::clamp<qint64>(qint64(BarWidth) * Percent / 100, 2, 10000));
    };
    return {part(17), part(60)};
}

QRect CentredIn(const QRect &Window, const QRect &WorkArea)
{
    // A window larger than the work area gets a negative offset and overhangs on both sides; its
    // size is never reduced.
    return QRect(WorkArea.left() + (WorkArea.width() - Window.width()) / 2,
                 WorkArea.top() + (WorkArea.height() - Window.height()) / 2, Window.width(), Window.height());
}

// ---- Find tool bar ------------------------------------------------------------------

FindToolbarWidth FindToolbarWidthFor(int RibbonWidth, int Room, bool Compact)
{
    // The compact state is handed back unchanged here, so the caller's present state selects the
    // width: 805 pixels of ribbon give 140 if compact, else 97.
    if (RibbonWidth < 806)
        return {Compact ? 140 : 97, Compact};
    // Room is capped but not raised: 400 gives 270, 200 stays 200.
    return {std::min(Room, 270), false};
}

// ---- Project list folder ------------------------------------------------------------

bool HoldsProjectList(const QString &Folder)
{
    if (Folder.isEmpty())
        return false;
    // Hidden files are listed too, and the names are compared in code, so the match ignores case
    // even where the file system does not.
    const QDir dir(Folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    return std::any_of(files.begin(), files.end(),
                       [](const QString &name) { return name.compare(QLatin1String("projectlist.xml"), Qt::CaseInsensitive) == 0; });
}

ProjectFolderChoice ChooseProjectFolder(const QString &Stored, const QString &Documents, const QString &Current)
{
    // An empty folder stays empty; adding the separator would turn it into the root folder.
    const auto withSeparator = [](QString folder) {
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder;
    };
    // A stored folder that exists wins even without a project list in it, and nothing needs
    // storing again.
    if (!Stored.isEmpty() && QFileInfo(Stored).isDir())
        return {withSeparator(Stored), false, false};
    const QString own = withSeparator(withSeparator(Documents) + QStringLiteral("SQL Tamzo"));
    if (HoldsProjectList(own))
        return {own, true, false};
    if (HoldsProjectList(Current))
        return {withSeparator(Current), true, false};
    // Reached when neither folder holds a list. Create is set only if the folder is missing, so an
    // existing one without a list is used as it is.
    return {own, true, !QFileInfo(own).isDir()};
}

// ---- Status panel -------------------------------------------------------------------

bool StatusClearing::Message(qint64 Now)
{
    // Later messages do not move the time. A message at 1000 sets 10000; one at 5000 changes
    // nothing and leaves 5000 remaining.
    if (m_clearAt)
        return false;
    m_clearAt = Now + Interval;
    return true;
}

qint64 StatusClearing::Remaining(qint64 Now) const
{
    // Zero stands both for an overdue panel and for no timer at all; Running tells them apart.
    return m_clearAt ? std::max<qint64>(0, *m_clearAt - Now) : 0;
}

// ---- Options of a run ---------------------------------------------------------------

namespace {

// Turns a null group into an exception, so the callers' catch blocks report it like any other
// failure and no null is dereferenced.
template <class Group>
com::ComPtr<Group> needGroup(com::ComPtr<Group> group)
{
    if (!group)
        throw std::runtime_error("An option group is missing");
    return group;
}

} // namespace

void SaveToGlobalOptions(ShellCore &Core, IOptions *Options)
{
    if (!Core.GlobalOptions || !Options)
        return;
    IOptions *global = Core.GlobalOptions.get();
    try {
        const com::ComPtr<IGeneralOptions> from = needGroup(Options->GeneralOptions());
        const com::ComPtr<IGeneralOptions> to = needGroup(global->GeneralOptions());
        to->SetRefreshAfterUpdate(from->RefreshAfterUpdate());
        to->SetSaveDirectory(from->SaveDirectory());
        to->SetDisplayExtendedHelp(from->DisplayExtendedHelp());

        // The temporary pointers returned by needGroup live until the end of the whole statement,
        // which keeps the raw pointers valid during the copy.
        CopyFilterFlags(needGroup(Options->ReportFilters()).get(), needGroup(global->ReportFilters()).get(),
                        ReportFilterCopyOrder());

        to->SetHideStructureCompleted(from->HideStructureCompleted());
        to->SetHideStructureWarning(from->HideStructureWarning());
        to->SetHideStructureNotUpdated(from->HideStructureNotUpdated());
        to->SetHideDataCompleted(from->HideDataCompleted());
        to->SetHideDataWarning(from->HideDataWarning());
        to->SetHideDataNotUpdated(from->HideDataNotUpdated());

        CopyFilterFlags(needGroup(Options->ViewFilters()).get(), needGroup(global->ViewFilters()).get(),
                        ViewFilterCopyOrder());

        to->SetTempLocation(from->TempLocation());
        to->SetSaveFormat(from->SaveFormat());
        to->SetADODriverID(from->ADODriverID());

        // A refused write becomes an exception, so the project document below is written only
        // after the registry took the options.
        if (!global->SaveOptions(ShellCore::OptionsKey))
            throw std::runtime_error("The options could not be written to the registry");
        Core.WriteProjectOptions(Options);
    } catch (...) {
        Core.StoreError(QStringLiteral("Cannot Save Options##There was a problem during the options save which may "
                                       "indicate a full disk or problem accessing the registry.| ") +
                            com::currentExceptionMessage(),
                        -15);
    }
}

void SaveToProjectOptions(ShellCore &Core, const std::function<void(ProjectHandle &Project)> &SaveProject)
{
    if (!Core.Options || !Core.Project)
        return;
    try {
        // Both strings are built before the project is touched, so a missing group leaves its
        // filters as they were.
        const QString report = FilterString(needGroup(Core.Options->ReportFilters()).get(), ReportFilterPositions());
        const QString display = FilterString(needGroup(Core.Options->ViewFilters()).get(), DisplayFilterPositions());
        // Filters toggled back to where they were loaded change nothing
        // the user keeps: the file's own text is written back.
        const ProjectHandle::LoadedDisplayFilter loaded = Core.Project->DisplayFilterAsLoaded();
        // If the file held no filter text and the state is unchanged, the empty text goes back.
        // With no remembered state, the current string is written.
        Core.Project->SetDisplayFilter(!loaded.State.isEmpty() && display == loaded.State ? loaded.Text : display);
        Core.Project->SetReportFilter(report);
        if (SaveProject)
            SaveProject(*Core.Project);
    } catch (...) {
        Core.StoreError(QStringLiteral("Cannot Save Project##Cannot save the project options at this time. Please "
                                       "ensure there is disk space available and the project locaiton is still "
                                       "available.| ") +
                            com::currentExceptionMessage(),
                        -15);
    }
}

void RememberLoadedDisplayFilter(ProjectHandle &Project, IOptions *Options, const TXMLComponent *Document)
{
    if (!Options || !Document)
        return;
    try {
        const com::ComPtr<IViewFilters> view = Options->ViewFilters();
        if (!view)
            return;
        // The second value is taken from Options as it stands now, so a call after the user has
        // changed a filter would record the wrong starting point.
        Project.SetDisplayFilterAsLoaded(
            {Document->TamzoOptions.DisplayFilters, FilterString(view.get(), DisplayFilterPositions())});
    } catch (...) {
        // Not known: the next save writes the filters as they stand.
        Project.SetDisplayFilterAsLoaded({});
    }
}

// ---- Background save ----------------------------------------------------------------

bool OptionSaver::Request()
{
    if (Busy())
        return false;
    // Set before posting, because run does nothing without it and Post may call its function at
    // once.
    m_pending = true;
    // The posted call holds a pointer to this object, which must therefore outlive it. Without
    // Post the save is finished before Request returns.
    if (Post)
        Post([this] { run(); });
    else
        run();
    return true;
}

void OptionSaver::run()
{
    // A queued call that arrives after Finish has already saved finds nothing pending and leaves.
    // The running flag stops a save from starting inside another.
    if (!m_pending || m_running)
        return;
    // One flag is handed over to the other, so Busy stays true throughout and a request made from
    // within Save merges.
    m_pending = false;
    m_running = true;
    // Counts saves started, failed ones included.
    ++m_saves;
    try {
        if (Save)
            Save();
    } catch (...) {
        // A save that fails has reported itself; the request is done.
    }
    // Reached after a failed save too; otherwise Busy would stay true and every later request
    // would be turned away.
    m_running = false;
}

void OptionSaver::Finish()
{
    if (m_pending)
        run();
}

} // namespace tamzo

namespace tamzo {

bool RunAutoUpdatePrompt(IOptions *Global, const QDate &Today, const QDateTime &Now,
                         const std::function<bool()> &Ask)
{
    try {
        if (!Global)
            return false;
        const bool checking = Global->GetColumnBoolValue(QStringLiteral("autoupdatecheck")) != com::WordFalse;
        const QVariant last = Global->GetColumnVariantValue(QStringLiteral("lastupdatecheck"));
        // The match is exact to the moment: midnight at the start of the day 300 days before
        // Today. Any other recorded time, earlier or later, means no prompt.
        if (!checking || last.toDateTime() != QDateTime(Today.addDays(-300), QTime(0, 0)))
            return false;
        const com::ComPtr<IGeneralOptions> general = Global->GeneralOptions();
        // Recorded before the question, so the options already hold the new time while the prompt
        // is open, and keep it if Ask throws.
        general->SetLastUpdateCheck(Now);
        if (!Ask()) {
            general->SetAutoUpdateCheck(com::WordFalse);
            Global->SaveOptions(ShellCore::OptionsKey);
        }
        return true;
    } catch (...) {
        // An exception thrown by Ask also ends here and is answered as not asked.
        return false;
    }
}

} // namespace tamzo
