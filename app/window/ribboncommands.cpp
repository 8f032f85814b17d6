// The main window's name tools, snapshot saves and balloon messages.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "comparisonroad.h"
#include "filtermgr.h"
#include "shellcore.h"
#include "tooldisplay.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "dialogservice.h"
#include "eventhelpers.h"
#include "iload.h"
#include "ioptions.h"
#include "ischemamodel.h"
#include "shared/ishared.h"
#include "texthelpers.h"
#include "uikit/balloonhint.h"

#include <QApplication>
#include <QFileInfo>

namespace tamzo {

namespace {

// Button set and icon of the tools' notices.
constexpr int NoticeButtons = 3;
constexpr int NoticeIcon = 1;

void notice(const QString &Instruction, const QString &Text)
{
    DialogService::instance().ShowMsgDialog(Instruction, Text, NoticeButtons, NoticeIcon);
}

// An empty tool list that is emptied and let go however the command ends.
struct ToolListHold
{
    com::ComPtr<IToolList> List;
    // The list exists before Initialise runs. If Initialise throws, the constructor has not
    // finished, so the destructor is not called and the List member alone lets the object go.
    explicit ToolListHold(IEvents *Events) : List(com::createObject<IToolList>(catalogue::CLASS_ToolList))
    {
        List->Initialise(Events);
    }
    ~ToolListHold()
    {
        // An exception leaving a destructor ends the program, and this one also runs while another
        // exception is unwinding, so a failing Clear is swallowed here.
        try {
            List->Clear();
        } catch (...) {
        }
    }
};

// The default cursor back however the command ends.
struct CursorHold
{
    TfCompare *Form;
    // The commands also call RestoreCursor themselves before they open a dialog, so on those paths
    // it runs twice. It has to stay harmless when the cursor is already back.
    ~CursorHold() { Form->RestoreCursor(); }
};

} // namespace

void TfCompare::BuildRibbonCommands()
{
    BuildReportCommands();
    connect(ui->bFilters, &QToolButton::clicked, this, [this] { bFiltersClick(); });
    connect(ui->bFixNames, &QToolButton::clicked, this, [this] { bFixNamesClick(); });
    connect(ui->bIncorrect, &QAbstractButton::clicked, this, [this] { bFixNamesClick(); });
}

// The "Filters" button itself: the filter panel just below the "Object
// Filters" tool bar, its left edge at the bar's, in the main mode.
void TfCompare::bFiltersClick()
{
    filters::TfFilterMgr *panel = filters::fFilterMgr;
    // The panel is a shared global pointer that can be null, and then the click does nothing.
    if (!panel)
        return;
    QWidget *bar = ui->mStructureFilters;
    // The point (0, height) is the bar's lower left corner. With the bar at screen position (200,
    // 90) and 30 high, the panel goes to (200, 120). These are screen coordinates, which move()
    // takes as such only for a top-level window.
    panel->move(bar->mapToGlobal(QPoint(0, bar->height())));
    panel->DisplayFilterMgr(filters::FilterMode::fmMain, this);
}

// ---- Name tools ----

void TfCompare::NameTool(bool SideB, bool StarViews, const char *Place)
{
    try {
        // Locals are destroyed in reverse order, so the cursor comes back first and the list is
        // cleared last, after the schema pointer has been released. Both holds cover the early
        // returns and the exceptions below.
        const ToolListHold hold(m_core.Events.get());
        const CursorHold cursor{this};
        ShowHourglass();
        const com::ComPtr<ILoad> &load = SideB ? m_road.LoadB : m_road.LoadA;
        const com::ComPtr<ISchema> schema = load ? load->Schema() : nullptr;
        // A side that is not loaded, or has no schema, ends the command without a message, unlike
        // bFixNamesClick, which shows a notice when neither side has one.
        if (!schema)
            return;
        IToolList *list = hold.List.get();
        // The return value tells whether the search ran, not whether it found something. False
        // ends the command quietly, while a search without finds goes on to the notice below.
        if (!(StarViews ? schema->FindStarViews(list) : schema->FindUnqualifiedNames(list)))
            return;
        // The hourglass has to go before a notice or tool window opens, since the hold would
        // restore the cursor only after that window had returned.
        RestoreCursor();
        if (!list->Count()) {
            if (StarViews)
                notice(QStringLiteral("No * Views Found"), QStringLiteral("No * views were found in the selected database."));
            else
                notice(QStringLiteral("No Non-Qualifed Names Found"),
                       QStringLiteral("No non-qualified names were found in the selected database."));
            return;
        }
        if (StarViews) {
            ToolDisplay::ShowStarViews(m_core.Events.get(), m_core.Options.get(), schema.get(), list);
            SaveToGlobalOptions(m_core.Options.get());
        } else {
            ToolDisplay::ShowQualifyNames(m_core.Events.get(), m_core.Options.get(), schema.get(), list);
        }
    } catch (...) {
        // Place names the menu command in the error report. QLatin1String reads it as Latin-1, so
        // the callers' tags should stay plain ASCII.
        report(QLatin1String(Place));
    }
}

// The first flag picks database B and the second the star view search, so (true, false) looks for
// unqualified names in B.
void TfCompare::mQualifyNamesDatabaseAClick() { NameTool(false, false, "Qual ND"); }
void TfCompare::mQualifyNamesDatabaseBClick() { NameTool(true, false, "Qual NDB"); }
void TfCompare::mUpdateStarViewsDatabaseAClick() { NameTool(false, true, "SVDA"); }
void TfCompare::mUpdateStarViewsDatabaseBClick() { NameTool(true, true, "SVDB"); }

void TfCompare::bFixNamesClick()
{
    try {
        IEvents *events = m_core.Events.get();
        const ToolListHold holdA(events), holdB(events);
        const CursorHold cursor{this};
        ShowHourglass();
        const com::ComPtr<ISchema> a = m_road.LoadA ? m_road.LoadA->Schema() : nullptr;
        const com::ComPtr<ISchema> b = m_road.LoadB ? m_road.LoadB->Schema() : nullptr;
        IToolList *listA = holdA.List.get(), *listB = holdB.List.get();
        // One loaded side is enough. The search of the other is skipped and its list stays empty,
        // which the count check below reads as no finds.
        if (!a && !b) {
            RestoreCursor();
            notice(QStringLiteral("No Structure Loaded"),
                   QStringLiteral("A database structure needs to be loaded for this tool to be used."));
            return;
        }
        // A failed search ends the command without a word.
        if ((a && !a->FindIncorrectNames(listA)) || (b && !b->FindIncorrectNames(listB)))
            return;
        RestoreCursor();
        if (!listA->Count() && !listB->Count()) {
            notice(QStringLiteral("No Internal Name Mismatches Found"),
                   QStringLiteral("No internal name mismatches names were found."));
            return;
        }
        // With only one database loaded, one of the two schema pointers passed here is null and
        // its list is empty.
        ToolDisplay::ShowIncorrectNames(events, m_core.Options.get(), a.get(), b.get(), listA, listB);
        SaveToGlobalOptions(m_core.Options.get());
    } catch (...) {
        report(QStringLiteral("Fix"));
    }
}

// ---- Snapshots ----

void TfCompare::SnapshotSide(ILoad *Load, const char *Place)
{
    try {
        if (!Load)
            return;
        const CursorHold cursor{this};
        ShowHourglass();
        IOptions *global = m_core.GlobalOptions.get();
        SaveFileRequest request;
        request.DefaultSuffix = QStringLiteral("xml");
        request.Filters << QStringLiteral("SQL Tamzo Snapshot (*.xml)");
        request.Folder = global ? global->GetSnapDocLocation() : QString();
        // The extension is added after FixFileName, so that function works on the side's name
        // alone.
        request.FileName = FixFileName(SideName(Load), QString()) + QStringLiteral(".xml");
        request.Parent = this;
        const SaveFileAnswer answer = DialogService::instance().AskSaveFile(request);
        if (!answer.Accepted || answer.FileName.isEmpty())
            return;
        // The chosen folder is stored before the snapshot is written, so it is remembered even
        // when the save below fails. absolutePath drops the file name: "C:/snaps/db.xml" stores
        // "C:/snaps".
        if (global) {
            global->GeneralOptions()->SetSaveDirectory(QFileInfo(answer.FileName).absolutePath());
            global->SaveOptions(ShellCore::OptionsKey);
        }
        // A false result shows no message here; only an exception reaches the report.
        if (Load->SaveOfflineSchema(answer.FileName)) {
            RestoreCursor();
            DisplayRespMsgDialog(m_core.Events.get(), QStringLiteral("Snapshot Save"), QStringLiteral("Snapshot Saved"),
                                 QStringLiteral("Your snapshot file ") + answer.FileName +
                                     QStringLiteral(" has been saved"),
                                 4);
        }
    } catch (...) {
        report(QLatin1String(Place));
    }
}

// get() may pass null for a side that is not loaded, which SnapshotSide turns into no action.
void TfCompare::mSnapshotDatabaseAClick() { SnapshotSide(m_road.LoadA.get(), "Snap DA"); }
void TfCompare::mSnapshotDatabaseBClick() { SnapshotSide(m_road.LoadB.get(), "Snap DB"); }

// ---- Balloon messages ----

TBalloonHintN *TfCompare::PopUp()
{
    if (!m_popUp)
        m_popUp = new TBalloonHintN(this);
    return m_popUp;
}

void TfCompare::PopUpMsg(QWidget *Sender, int LocationID, const QString &Title, const QString &Msg, int Interval,
                         QPoint LocPt)
{
    // LocationID -1 places the balloon by Sender and LocPt. 1, 4 and 6 point it at a fixed button
    // and ignore both, and another value shows nothing.
    try {
        QString text = Msg;
        // Callers mark line breaks with a bar, so "Saved|Ready" is shown on two lines. A bar can
        // therefore not appear in the message itself.
        text.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
        const int interval = Interval == 0 ? 5000 : Interval;
        QWidget *anchor = nullptr;
        switch (LocationID) {
        case -1:
            PopUp()->ActivateHintPos(Sender, LocPt, Title, text, interval, ikInformation, -1);
            return;
        case 1: anchor = ui->bCompare; break;
        case 4: anchor = ui->bNewProject; break;
        case 6: anchor = ui->bDataWizard; break;
        default: return;
        }
        // This call takes the text before the title, while ActivateHintPos above takes the title
        // first. Both are strings, so the compiler would not notice a swap.
        PopUp()->ActivateHint(anchor, text, Title, interval);
    } catch (...) {
        report(QStringLiteral("pop up msg"));
    }
}

} // namespace tamzo
