#include "projectmanager.h"

#include "com/errors.h"
#include "dialogservice.h"
#include "eventhelpers.h"
#include "files/savefile.h"
#include "registry/registry.h"
#include "tamzoconstants.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tamzo::projects {

const QString ProjectManagerRegPath = QStringLiteral("Software\\SQL Tamzo V4\\Screens\\fProjectManager");

namespace {

// The message dialog's line break (the dialogs turn it into CR LF).
const QString ManagerBreak = QStringLiteral("\\n");
// The answer of the closing question that calls the closing off.
constexpr int CloseCancelled = IdFirstCustom + 2;

int AskManagerYesNo(const QString &Title, const QString &Msg)
{
    return DialogService::instance().ShowMsgDialog(Title, Msg, ebYesNo, itQuestion);
}

// Gives the project file File its backup name Backup while File keeps its
// own: a second name (a hard link) where the folder allows one, else a
// copy. The save then replaces File, so the backup holds the earlier
// project, and a save that fails (a full disk) leaves File as it was.
void KeepBackup(const QString &File, const QString &Backup)
{
    const QFileInfo Info(File);
    if (!Info.isFile())
        return;
    if (!Info.isSymLink() && ::link(QFile::encodeName(File).constData(), QFile::encodeName(Backup).constData()) == 0)
        return;
    QFile Earlier(File);
    if (Earlier.open(QIODevice::ReadOnly)) {
        const QByteArray Bytes = Earlier.readAll();
        if (Earlier.error() == QFileDevice::NoError)
            WriteFileWhole(Backup, Bytes);
    }
}

} // namespace

TProjectManager::TProjectManager()
    : FOwnEditor(std::make_unique<ProjectEditor>(this)), FEditor(FOwnEditor.get())
{
}

TProjectManager::~TProjectManager() = default;

void TProjectManager::UseEditor(ProjectEditor *Editor)
{
    FEditor = Editor ? Editor : FOwnEditor.get();
}

void TProjectManager::ReportError(const QString &Msg, int Code) const
{
    StoreErrorDetails(FEvents.get(), Msg, Code);
}

TTamzoProject *TProjectManager::VisibleRecord(int Row) const
{
    return FRows.Visible(Row) ? FRows.Record(Row) : nullptr;
}

void TProjectManager::FocusRow(int Row)
{
    FRows.SetFocused(Row);
    FRows.Changed(-1);
}

// ---- EditorHost ----------------------------------------------------------------------

std::optional<QStringList> TProjectManager::RecentFiles()
{
    if (!FRecentFiles.Read(FGeneralProjectPath, FEvents.get()))
        return std::nullopt;
    return FRecentFiles.Files();
}

void TProjectManager::AddRecentFile(const QString &FileName)
{
    FRecentFiles.Add(FileName);
}

QString TProjectManager::ChangeButton()
{
    try {
        if (!FCurrentProject)
            return ButtonCaption;
        const CompareButtonState State = CompareButtonFor(*FCurrentProject);
        ButtonCaption = State.Caption;
        ButtonEnabled = State.Enabled;
        if (OnSetCompareButton)
            OnSetCompareButton(this, ButtonCaption, ButtonEnabled);
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr ChangeBut: ") + com::exceptionMessage(E), 0);
    }
    return ButtonCaption;
}

bool TProjectManager::LoadOptions(ProjectEditor *Sender, IOptions *ProjectOptions, TXMLComponent *Document)
{
    if (!OnLoadOptions)
        return false;
    OnLoadOptions(Sender, ProjectOptions, Document);
    return true;
}

void TProjectManager::CancelPop()
{
    if (OnCancelPopUp)
        OnCancelPopUp(this);
}

// ---- Start-up ------------------------------------------------------------------------

void TProjectManager::InitProjects()
{
    try {
        FProjectCount = 0;
        FEditor->Initialise(FEvents.get());
        try {
            platform::Registry Reg;
            if (!Reg.openKey(ProjectManagerRegPath, true))
                throw std::runtime_error("The sort settings cannot be opened");
            if (!Reg.valueExists(QStringLiteral("SortBy")))
                Reg.writeString(QStringLiteral("SortBy"), QStringLiteral("Date"));
            SortBy = Reg.readString(QStringLiteral("SortBy"));
            if (!Reg.valueExists(QStringLiteral("SortOrder")))
                Reg.writeString(QStringLiteral("SortOrder"), QStringLiteral("Desc"));
            SortOrder = Reg.readString(QStringLiteral("SortOrder"));
            Reg.closeKey();
        } catch (const std::exception &) {
            SortBy = QStringLiteral("Date");
            SortOrder = QStringLiteral("Desc");
        }
        if (!FGeneralProjectPath.isEmpty() && !FGeneralProjectPath.endsWith(QLatin1Char('/')))
            FGeneralProjectPath += QLatin1Char('/');

        FConnectionManager = std::make_unique<TConnectionManager>();
        if (CreateLoader)
            FConnectionManager->CreateLoader = CreateLoader;
        ConnectionManagerMade(*FConnectionManager);
        FConnectionManager->Initialise(FEvents.get(), xOptions.get());
        FConnectionManager->LoadConnectionList(FGeneralProjectPath + ConnectionManagerFilename);

        FRecentFiles.Read(FGeneralProjectPath, FEvents.get());

        LoadProjectListDocument(xmlDocProjectList, FGeneralProjectPath, FEvents.get());
        for (const pugi::xml_node &Node : ProjectListEntries(xmlDocProjectList))
            CreateProject(Node);
        if (FProjectRecordList.empty())
            CreateProject();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("(PM) Init Projects : ") + com::exceptionMessage(E), 0);
    }
}

void TProjectManager::FillwithProjects()
{
    try {
        while (FRows.AddRow() >= 0) {
        }
        if (const auto Column = SortColumnOf(SortBy))
            FSortColumn = *Column;
        FSortAscending = SortOrder == QLatin1String("Asc");
        SortRows();
        FocusRow(FRows.FirstVisible());
        FocusGrid();
        if (FRows.Count() == 1)
            OpenProjectEditor(FRows.Focused());
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr Fill: ") + com::exceptionMessage(E), 0);
    }
}

TTamzoProject *TProjectManager::CreateProject(pugi::xml_node Node)
{
    try {
        auto Record = std::make_unique<TTamzoProject>(&xmlDocProjectList, FEvents.get());
        WorkProject = Record.get();
        Record->ProjectList = &FProjectRecordList;
        Record->Deleted = false;
        FProjectRecordList.push_back(Record.get());
        FOwned.push_back(std::move(Record));
        WorkProject->ListFolder = FGeneralProjectPath;
        if (Node) {
            WorkProject->Node = Node;
            WorkProject->UnNamedNumber = 0;
            WorkProject->FillProjectFromNode(FGeneralProjectPath);
        } else {
            // An untitled name whose file is already in the project list
            // folder (a project removed from the list keeps its file) is
            // passed over, as a listed one is.
            const auto Taken = [this](int Number) {
                return TTamzoProject::NameTaken(FGeneralProjectPath + QStringLiteral("Untitled %1.stp").arg(Number));
            };
            int Highest = GetUntitledCount();
            while (Taken(Highest + 1))
                ++Highest;
            WorkProject->UnNamedNumber = Highest;
            WorkProject->FillNew();
        }
        return WorkProject;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Create Project Failed##Cannot create a new project at this time. Try restarting "
                                   "SQL Tamzo and you may even wish to reinstall.|") +
                        com::exceptionMessage(E),
                    -15);
        return nullptr;
    }
}

int TProjectManager::GetUntitledCount()
{
    FLastError.clear();
    int Highest = 0;
    for (int I = 0; I < FRows.Count(); ++I)
        if (const TTamzoProject *P = FRows.Record(I); P && P->IsUnNamed)
            Highest = std::max(Highest, P->UnNamedNumber);
    return Highest;
}

// ---- Adding and copying ----------------------------------------------------------------

void TProjectManager::AddProject(bool UseWork, bool Insert)
{
    try {
        if (!UseWork)
            CreateProject();
        const int Focused = FRows.Focused();
        const TTamzoProject *Before =
            Insert && Focused >= 0 ? FRows.Record(Focused) : FRows.Record(FRows.FirstVisible());
        const int Row = FRows.AddRow();
        if (Row < 0) {
            ReportError(QStringLiteral("Project Insert Failure##The display cannot accept a new project at this time. "
                                       "This error indicates an internal corruption of the project display which may "
                                       "be caused by a corrupt project list.\r\n\r\nA workaround is to delete the "
                                       "project list xml file and restart.|Source is null"),
                        -15);
            return;
        }
        if (Before)
            FRows.MoveRow(Row, FRows.RowOf(Before));
        FocusRow(FRows.RowOf(WorkProject));
        FocusGrid();
        OpenProjectEditor(FRows.Focused());
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr AddProject: ") + com::exceptionMessage(E), 0);
    }
}

bool TProjectManager::DuplicateCurrentProject()
{
    try {
        EndEdit();
        const int Row = FRows.Focused();
        if (Row < 0) {
            FLastError = QStringLiteral("No project selected");
            return false;
        }
        if (!FRows.Visible(Row) || !SetCurrentProject(Row, false))
            return false;
        TTamzoProject *Source = FCurrentProject;
        if (!CreateProject())
            return false;
        WorkProject->Assign(Source, FGeneralProjectPath);
        AddProject(true, false);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// ---- Opening ---------------------------------------------------------------------------

bool TProjectManager::SetCurrentProject(int Row, bool ShowCursor)
{
    bool Result = false;
    try {
        TGridRec *Data = FRows.Data(Row);
        if (!Data) {
            DialogService::instance().ShowMsgDialog(
                QStringLiteral("Internal Row Data Item Lost"),
                QStringLiteral("The data for the current row has been lost during processing. Try clicking off the "
                               "row and back to reload the data."),
                ebOk, itWarning);
            return false;
        }
        if (!Data->Project) {
            DialogService::instance().ShowMsgDialog(
                QStringLiteral("Internal Project Data Lost"),
                QStringLiteral("The data for the current row project has been lost during processing. Try clicking "
                               "off the row and back to reload the data."),
                ebOk, itWarning);
            return false;
        }
        TTamzoProject *P = Data->Project;
        FCurrentProject = P;
        if (P->NewProject) {
            EditorLoad(QString());
            ChangeButton();
            return true;
        }
        bool Found = QFileInfo(P->ProjectPath() + P->ProjectFileName()).isFile();
        if (!Found && QFileInfo(FGeneralProjectPath + P->ProjectFileName()).isFile() &&
            AskManagerYesNo(QStringLiteral("The project file ") + P->ProjectFileName() + QStringLiteral(" was not found"),
                     QStringLiteral("The file does not exist in ") + P->ProjectPath() + QStringLiteral(".") +
                         ManagerBreak + ManagerBreak +
                         QStringLiteral("A project of the same name was found in your project folder. Use this "
                                        "project?")) == IdYes) {
            P->SetProjectPath(FGeneralProjectPath);
            Found = true;
        }
        if (!Found) {
            const int Find =
                AskManagerYesNo(QStringLiteral("The project file ") + P->ProjectFileName() + QStringLiteral(" is missing"),
                         QStringLiteral("The file does not exist in ") + P->ProjectPath() + QStringLiteral(".") +
                             ManagerBreak + ManagerBreak + QStringLiteral("Find the project?"));
            if (Find != IdNo) {
                if (FindProject(true)) {
                    Found = true;
                } else {
                    P->Lost = true;
                    ChangeButton();
                }
            } else if (AskManagerYesNo(QStringLiteral("Create a new project file"),
                                QStringLiteral("The project list contains some of the missing project information") +
                                    ManagerBreak + ManagerBreak +
                                    QStringLiteral("Would you like to recreate the project using the details "
                                                   "available from the project list?")) != IdYes) {
                P->Lost = true;
                ChangeButton();
            } else {
                P->Lost = false;
                if (QFileInfo(FGeneralProjectPath + P->ProjectFileName()).isFile()) {
                    P->IsUnNamed = true;
                    P->UnNamedNumber = GetUntitledCount() + 1;
                    P->SetProjectName(QStringLiteral("Untitled %1").arg(P->UnNamedNumber));
                    PopMsg(-3, QStringLiteral("Existing Project File Found"),
                           FGeneralProjectPath + P->ProjectFileName() +
                               QStringLiteral(" exists\n\nThe project was renamed to prevent a file name conflict"),
                           11000);
                } else {
                    P->SetProjectPath(FGeneralProjectPath);
                }
                ChangeButton();
                P->InMemory = true;
                EditorLoad(QString());
                if (AutoSaveonRun && !P->Deleted)
                    SaveActualCurrentProject(P);
            }
            if (!Found)
                return false;
        }
        if (ShowCursor)
            SetBusyCursor(true);
        if (EditorLoad(P->ProjectPath() + P->ProjectFileName()))
            Result = true;
        else
            P->Lost = FEditor->ItsLost;
        if (ShowCursor)
            SetBusyCursor(false);
    } catch (const std::exception &E) {
        if (ShowCursor)
            SetBusyCursor(false);
        ReportError(QStringLiteral("Error in Project Mgr SetCurPro: ") + com::exceptionMessage(E), 0);
    }
    return Result;
}

// ---- Running ---------------------------------------------------------------------------

bool TProjectManager::CheckSide(TTamzoProject *Project, int Side, QString &Text)
{
    const QString Password = Side == 1 ? Project->Password1() : Project->Password2();
    if (!Text.toLower().contains(QLatin1String("login failed for")) || !Password.isEmpty())
        return true;
    const QString Typed = AskPassword ? AskPassword(Side - 1) : QString();
    if (Typed.isEmpty())
        return false;
    if (Side == 1)
        Project->SetPassword1(Typed);
    else
        Project->SetPassword2(Typed);
    Text = FEditor->IsDatabaseAvail(Project, Side);
    return true;
}

void TProjectManager::RunCurrentProject()
{
    HideHint();
    FLastError.clear();
    const int Row = FRows.Focused();
    if (Row < 0) {
        FLastError = QStringLiteral("No project selected");
        return;
    }
    if (!FRows.Visible(Row))
        return;
    IEvents *Ev = FEvents.get();
    auto Progress = [Ev](const QString &Text, int Completed, int Count, int Total) {
        if (Ev)
            Ev->UpdateProgress(Text, Completed, Count, Total);
    };
    try {
        ShowProgress(Ev);
        Progress(QStringLiteral("Validating connection details..."), 8, 1, 10);
        SetBusyCursor(true);
        [&] {
            if (TTamzoProject *Active = FRows.Record(FindActive()))
                Active->SetActive(false);
            if (OnCloseActive)
                OnCloseActive(this);
            if (!SetCurrentProject(Row, true))
                return;
            TTamzoProject *P = FCurrentProject;
            const int Type = P->CompareType();
            if (Type == ctNothing || Type == ctBothDisabled || Type == ctBothDisabledEmpty) {
                PopMsg(-1, QStringLiteral("Empty Connection Details"),
                       QStringLiteral("A compare or view cannot be performed until a valid\nsource and/or target "
                                      "connection is created.\nExpand the project and update the connection "
                                      "details"),
                       18500);
                return;
            }
            Progress(QStringLiteral("Finding and checking source connection..."), 8, 2, 20);
            QString Source = FEditor->IsDatabaseAvail(P, 1);
            if (!CheckSide(P, 1, Source))
                return;
            Progress(QStringLiteral("Finding and checking target connection..."), 8, 3, 60);
            QString Target = FEditor->IsDatabaseAvail(P, 2);
            if (!CheckSide(P, 2, Target))
                return;
            auto Usable = [](const QString &Text) {
                return Text == QLatin1String("OK") || Text == QLatin1String("EMPTY");
            };
            if (!Usable(Source)) {
                PopMsg(-1, QStringLiteral("Source Connection Problem"),
                       QStringLiteral("There was a problem connecting to your source database.\n") + Source, 18000);
                FLastError = QStringLiteral("Source ") + Source;
                P->InError = true;
                return;
            }
            if (!Usable(Target)) {
                PopMsg(-2, QStringLiteral("Target Connection Problem"),
                       QStringLiteral("There was a problem connecting to your target database.\n") + Target, 18000);
                FLastError = QStringLiteral("Target ") + Target;
                P->InError = true;
                return;
            }
            P->LastCompared = QDateTime::currentDateTime();
            P->InError = false;
            Progress(QStringLiteral("Saving details..."), 8, 3, 90);
            if (AutoSaveonRun)
                SaveActualCurrentProject(P);
            FRows.Changed(-1);
            if (OnRun)
                OnRun(this, P);
            ShowModeLabel(P->Active());
        }();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Cannot Execute the Project##There is a problem with the project or accessability "
                                   "to your database and SQL Tamzo cannot run the project.|") +
                        com::exceptionMessage(E),
                    -15);
    }
    SetBusyCursor(false);
    CloseProgress(Ev);
}

// ---- Saving ----------------------------------------------------------------------------

int TProjectManager::SaveActualCurrentProject(TTamzoProject *Project)
{
    try {
        if (!Project)
            return 1;
        const int Type = Project->CompareType();
        if (Type == ctNothing || Type == ctBothDisabledEmpty)
            return 1;
        QString OldFile;
        const bool Renamed =
            !Project->NewProject && Project->PreviousProjectName.toLower() != Project->ProjectName().toLower();
        // Where this save writes, before the record is told so: a file
        // standing there that the project did not make (one a project
        // removed from the list left, or one made since the name was
        // given) is never replaced, and the project stays unsaved.
        const QString Target = Project->NewProject ? TTamzoProject::FileIn(FGeneralProjectPath, Project->ProjectName())
                               : Renamed ? Project->FileForName(Project->ProjectName())
                                         : Project->ProjectPath() + Project->ProjectFileName();
        if (Project->FileTaken(Target) && !QFileInfo(Target).isDir()) {
            DialogService::instance().ShowMsgDialog(
                QStringLiteral("+Save Project Error"),
                QStringLiteral("Cannot Save the Project##The file ") + Target +
                    QStringLiteral(" already exists and was not made by the project ") + Project->ProjectName() +
                    QStringLiteral(", so it is not replaced.") + ManagerBreak + ManagerBreak +
                    QStringLiteral("Give the project another name and save it again."),
                ebOk, itWarning);
            return 0;
        }
        if (Project->NewProject) {
            try {
                Project->SetProjectPath(FGeneralProjectPath);
            } catch (const std::exception &) {
            }
            try {
                Project->SetProjectFileName(Project->ProjectName() + QStringLiteral(".stp"));
            } catch (const std::exception &) {
            }
        } else if (Renamed) {
            // The file the project had until now, whatever names it was
            // given since it was last saved.
            OldFile = Project->OwnFile();
            Project->SetProjectFileName(Project->ProjectName() + QStringLiteral(".stp"));
        } else if (MakeBackup) {
            const QString File = Project->ProjectPath() + Project->ProjectFileName();
            const QString Backup = File + QStringLiteral(".bkp");
            if (!QFileInfo::exists(Backup))
                KeepBackup(File, Backup);
        }
        Project->Lost = false;
        const QString File = Project->ProjectPath() + Project->ProjectFileName();
        const bool Written = FEditor->SaveProjectFile(Project, File, !OldFile.isEmpty());
        if (Written) {
            Project->Changed = false;
            Project->HeldFile = File;
            // The rename is done: a later save must not take the old name's
            // file (by then perhaps another project's) for this one's.
            if (Renamed)
                Project->PreviousProjectName = Project->ProjectName();
        }
        Project->SaveProject();
        SaveProjectList();
        // The old file goes only once the new one holds the project.
        if (Written && !OldFile.isEmpty() && OldFile != File)
            QFile::remove(OldFile);
        return Written ? 2 : 0;
    } catch (const std::exception &E) {
        FLastError = com::exceptionMessage(E);
        return 3;
    }
}

bool TProjectManager::SaveCurrentProject()
{
    try {
        const int Row = FRows.Focused();
        TTamzoProject *P = FRows.Record(Row);
        bool Result = false;
        if (P && !P->Deleted && (SaveRegardless || P->Changed)) {
            if (!SetCurrentProject(Row, false))
                return false;
            SaveActualCurrentProject(P);
            Result = true;
        }
        FRows.Changed(-1);
        return Result;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr - Save current project: ") + com::exceptionMessage(E), 0);
        return false;
    }
}

bool TProjectManager::SaveAllProjects()
{
    try {
        for (int Row = 0; Row < FRows.Count(); ++Row) {
            TTamzoProject *P = FRows.Record(Row);
            if (P && !P->Deleted && (SaveRegardless || P->Changed) && SetCurrentProject(Row, false))
                SaveActualCurrentProject(P);
        }
        FRows.Changed(-1);
        return true;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project SaveALL: ") + com::exceptionMessage(E), 0);
        return false;
    }
}

void TProjectManager::SaveProjectList()
{
    SaveProjectListDocument(xmlDocProjectList, FGeneralProjectPath, FEvents.get());
}

// ---- Deleting --------------------------------------------------------------------------

bool TProjectManager::DeleteProject(int Row)
{
    FLastError.clear();
    try {
        TTamzoProject *P = VisibleRecord(Row);
        if (!P)
            return false;
        P->DeleteProject();
        P->Deleted = true; // also a project that never had a list entry
        SaveProjectList();
        if (P == FCurrentProject)
            FCurrentProject = nullptr;
        FRows.RemoveRow(Row);
        return true;
    } catch (const std::exception &E) {
        FLastError = com::exceptionMessage(E);
        return false;
    }
}

bool TProjectManager::DeleteCurrentProject()
{
    FLastError.clear();
    try {
        const int Row = FRows.Focused();
        TTamzoProject *P = VisibleRecord(Row);
        if (!P)
            return false;
        if (P->Active()) {
            const int Answer = DialogService::instance().ShowRespMsgDialog(
                QStringLiteral("Project Manager"), QStringLiteral("Delete the Active Project"),
                QStringLiteral("You are about to delete the active project, the project will be closed first. "
                               "Proceed"),
                QString(), QString(), QStringLiteral("1"), QString(), 2, 0);
            if (Answer != IdOK)
                return false;
            if (OnCloseActive)
                OnCloseActive(this);
        }
        const TTamzoProject *Next = FRows.Record(FRows.NextVisible(Row));
        DeleteProject(Row);
        FocusRow(Next ? FRows.RowOf(Next) : FRows.LastVisible());
        FocusGrid();
        return FRows.Focused() >= 0;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Delete Current Project: ") + com::exceptionMessage(E), 0);
        return false;
    }
}

void TProjectManager::AskDeleteCurrentProject()
{
    if (!VisibleRecord(FRows.Focused()))
        return;
    const int Answer = DialogService::instance().ShowRespMsgDialog(
        QStringLiteral("Project Manager"), QStringLiteral("Delete the Selected Project"),
        QStringLiteral("Remove the project from the list?") + ManagerBreak + ManagerBreak +
            QStringLiteral("This does not delete the project file from disk."),
        QString(), QString(), QStringLiteral("1"), QString(), 2, 0);
    if (Answer == IdOK)
        DeleteCurrentProject();
}

bool TProjectManager::DeleteAllMarkedProjects(bool OptionalDeleteFocused)
{
    try {
        if (NumSelectedProjects() == 0 && OptionalDeleteFocused) {
            DeleteCurrentProject();
            return false;
        }
        const TTamzoProject *Focused = FRows.Record(FRows.Focused());
        for (int Row = FRows.Count() - 1; Row >= 0; --Row)
            if (const TTamzoProject *P = VisibleRecord(Row); P && P->Selected)
                DeleteProject(Row);
        const int Keep = FRows.RowOf(Focused);
        FocusRow(Keep >= 0 ? Keep : FRows.FirstVisible());
        FocusGrid();
        return true;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Delete All Marked Projects: ") + com::exceptionMessage(E), 0);
        return false;
    }
}

void TProjectManager::DeleteMissingProject()
{
    try {
        const int Row = FRows.Focused();
        const TTamzoProject *P = FRows.Record(Row);
        if (!P || !P->Lost)
            return;
        const TTamzoProject *Next = FRows.Record(FRows.NextVisible(Row));
        DeleteProject(Row);
        FocusRow(Next ? FRows.RowOf(Next) : FRows.LastVisible());
    } catch (const std::exception &) {
    }
}

void TProjectManager::DeleteAllMissingProjects()
{
    try {
        if (FRows.Focused() >= 0 && !FRows.Visible(FRows.Focused()))
            return;
        const TTamzoProject *Focused = FRows.Record(FRows.Focused());
        for (int Row = FRows.Count() - 1; Row >= 0; --Row)
            if (const TTamzoProject *P = VisibleRecord(Row); P && P->Lost)
                DeleteProject(Row);
        const int Keep = FRows.RowOf(Focused);
        FocusRow(Keep >= 0 ? Keep : FRows.FirstVisible());
        FocusGrid();
    } catch (const std::exception &) {
    }
}

// ---- Finding ---------------------------------------------------------------------------

bool TProjectManager::FindProject(bool OvrCurrentProject)
{
    SetBusyCursor(true);
    bool Result = false;
    try {
        const QString File = ChooseProjectFile ? ChooseProjectFile(FGeneralProjectPath) : QString();
        if (!File.isEmpty()) {
            [&] {
                try {
                    bool Created = false;
                    if (OvrCurrentProject && FCurrentProject) {
                        WorkProject = FCurrentProject;
                    } else {
                        if (!CreateProject())
                            return;
                        Created = true;
                    }
                    TTamzoProject *P = WorkProject;
                    const QFileInfo Info(File);
                    // The project located for itself does not count as a copy.
                    bool Listed = false;
                    for (const TTamzoProject *R : FProjectRecordList)
                        if (R != P && !R->Deleted &&
                            R->ProjectFileName().compare(Info.fileName(), Qt::CaseInsensitive) == 0)
                            Listed = true;
                    if (Listed) {
                        PopMsg(4, QStringLiteral("Project File Name exists"),
                               QStringLiteral("Your new project already exists in the project list\nand each project "
                                              "can only be loaded once. Use the duplicate\nfunction to copy the "
                                              "project."),
                               12000);
                        if (Created) {
                            FProjectRecordList.pop_back();
                            FOwned.pop_back();
                            WorkProject = FCurrentProject;
                        }
                        return;
                    }
                    try {
                        P->SetProjectPath(Info.absolutePath() + QLatin1Char('/'));
                    } catch (const std::exception &) {
                    }
                    try {
                        P->SetProjectFileName(Info.fileName());
                    } catch (const std::exception &) {
                    }
                    FCurrentProject = P;
                    if (EditorLoad(P->ProjectPath() + P->ProjectFileName())) {
                        P->NewProject = false;
                        // The file is the project's own: taking its name is no
                        // rename of another file.
                        P->ForceNameChange = true;
                        P->SetProjectName(TTamzoProject::RemoveSTP(Info.fileName()));
                        P->PreviousProjectName = P->ProjectName();
                        P->Lost = false;
                        FEditor->SaveProjectToMemory(P);
                    } else {
                        DialogService::instance().ShowMsgDialog(
                            QStringLiteral("+Load Project Error"),
                            QStringLiteral("Cannot load the project##") + P->ProjectName() +
                                QStringLiteral(" may be corrupt or was not found"),
                            ebOk, itError);
                    }
                    if (!OvrCurrentProject)
                        AddProject(true, false);
                    P->Changed = true;
                    Result = true;
                } catch (const std::exception &) {
                    Result = false;
                }
            }();
        }
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Findproject: ") + com::exceptionMessage(E), 0);
    }
    SetBusyCursor(false);
    return Result;
}

int TProjectManager::FindProjectFromName(const QString &PrFileName, bool Execute)
{
    if (FProjectRecordList.empty())
        return 2;
    const QString Wanted = PrFileName.toLower();
    for (TTamzoProject *P : FProjectRecordList) {
        if ((P->ProjectPath() + P->ProjectFileName()).toLower() != Wanted)
            continue;
        WorkProject = P;
        FCurrentProject = P;
        if (!Execute)
            return 1;
        if (EditorLoad(PrFileName) && OnRun)
            OnRun(this, P);
        return 3;
    }
    return 0;
}

int TProjectManager::FindActive()
{
    FLastError.clear();
    for (int Row = 0; Row < FRows.Count(); ++Row)
        if (const TTamzoProject *P = FRows.Record(Row); P && P->Active())
            return Row;
    return -1;
}

int TProjectManager::NumChangedProjects()
{
    FLastError.clear();
    int N = 0;
    for (int Row = 0; Row < FRows.Count(); ++Row)
        if (const TTamzoProject *P = FRows.Record(Row); P && P->Changed)
            ++N;
    return N;
}

int TProjectManager::NumSelectedProjects()
{
    FLastError.clear();
    int N = 0;
    for (int Row = 0; Row < FRows.Count(); ++Row)
        if (const TTamzoProject *P = VisibleRecord(Row); P && P->Selected)
            ++N;
    return N;
}

// ---- Messages --------------------------------------------------------------------------

QRect TProjectManager::FocusedCellRect(int Column) const
{
    // Without a grid: the default widths, one 21-pixel row.
    const ColumnWidths &Widths = DesignedColumnWidths;
    int Left = 0;
    for (int C = 0; C < Column && C < ProjectColumnCount; ++C)
        Left += Widths[std::size_t(C)];
    return QRect(Left, 0, Column >= 0 && Column < ProjectColumnCount ? Widths[std::size_t(Column)] : 0, 21);
}

void TProjectManager::PopMsg(int LocationID, const QString &Title, const QString &Msg, int Interval)
{
    try {
        if (!VisibleRecord(FRows.Focused()) || !OnPopup)
            return;
        const int Column = PopColumn(LocationID);
        const PopLocation Where = PopMsgLocation(LocationID, Column >= 0 ? FocusedCellRect(Column) : QRect());
        OnPopup(this, Where.LocationID, Title, Msg, Interval, Where.Point);
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr Popup: ") + com::exceptionMessage(E), 0);
    }
}

void TProjectManager::ShowStatus(const QString &SText, int SPosition)
{
    if (OnStatus)
        OnStatus(this, SText, SPosition);
}

void TProjectManager::ShowFilterStatus()
{
    if (FIsFindActive)
        ShowStatus(QStringLiteral("%1 projects").arg(FRows.VisibleCount()), 0);
    else
        ShowStatus(QString(), 0);
}

// ---- Closing ---------------------------------------------------------------------------

bool TProjectManager::CloseProjectManager()
{
    try {
        HideForClosing();
        if (FRows.Count() > 0 && NumChangedProjects() > 0) {
            DialogRequest Question = DialogService::msgDialogRequest(
                QStringLiteral("+Closing SQL Tamzo"),
                QStringLiteral("Found unsaved projects.##Save all unsaved projects before closing?") +
                    ManagerBreak + ManagerBreak +
                    QStringLiteral("Saving is usually automatic however empty and invalid projects are not saved."),
                ebAll, itWarning, QStringLiteral("Save all,Discard all changes"));
            // Escape and the close box call the closing off (102).
            Question.EscapeButton = CloseCancelled;
            const int Answer = DialogService::instance().Ask(Question).Button;
            // Only the two buttons close: a closing called off keeps the
            // program open with its projects, nothing saved or discarded.
            if (Answer == IdFirstCustom) {
                SaveAllProjects();
            } else if (Answer != IdFirstCustom + 1) {
                ClosingCalledOff();
                return false;
            }
        }
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Close Project Manager: ") + com::exceptionMessage(E), -200);
    }
    return true;
}

bool TProjectManager::CleanUp()
{
    FLastError.clear();
    try {
        for (int Row = FRows.Count() - 1; Row >= 0; --Row) {
            const TTamzoProject *P = VisibleRecord(Row);
            if (!P)
                continue;
            const int Type = P->CompareType();
            if (P->Lost || Type == ctNothing || Type == ctBothDisabledEmpty)
                DeleteProject(Row);
        }
        SaveProjectList();
        StoreColumnWidths();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr cleanup: ") + com::exceptionMessage(E), -200);
    }
    return false;
}

// ---- What the grid's handlers do --------------------------------------------------------

void TProjectManager::RowDoubleClicked()
{
    try {
        const QString Caption = ChangeButton();
        if (!Caption.contains(QLatin1String("Required")) && !Caption.contains(QLatin1String("Both")))
            RunCurrentProject();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr - Double Click: ") + com::exceptionMessage(E), 0);
    }
}

void TProjectManager::ToggleTick(int Row)
{
    try {
        if (TTamzoProject *P = FRows.Record(Row)) {
            P->Selected = !P->Selected;
            FRows.Changed(Row);
        }
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr ZeroClick: ") + com::exceptionMessage(E), 0);
    }
}

void TProjectManager::FocusChanged(int Row)
{
    try {
        FRows.SetFocused(Row);
        TTamzoProject *P = FRows.Record(Row);
        if (!P)
            return;
        FCurrentProject = P;
        ChangeButton();
        if (!P->XMLProject())
            ReportError(QStringLiteral("Internal Data Error##The XML Loader has been incorrectly disabled. Please "
                                       "restart SQL Tamzo."),
                        -15);
        if (!P->Options())
            ReportError(QStringLiteral("Internal Data Error##The Options has been incorrectly disabled. Please "
                                       "restart SQL Tamzo."),
                        -15);
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr Change: ") + com::exceptionMessage(E), 0);
    }
}

bool TProjectManager::CanEditCell(int Row, int Column)
{
    try {
        if (Column == pcName) {
            FCancelCurrentEdit = false;
            return FRows.Visible(Row) && SetCurrentProject(Row, false);
        }
        const bool Allowed = !FCancelCurrentEdit;
        FCancelCurrentEdit = false;
        return Allowed;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr Editing: ") + com::exceptionMessage(E), 0);
        return false;
    }
}

void TProjectManager::RenameRow(int Row, const QString &NewName)
{
    try {
        TTamzoProject *P = VisibleRecord(Row);
        if (!P)
            return;
        FCurrentProject = P;
        P->SetProjectName(NewName);
        if (P->ProjectNameError == 0) {
            SaveActualCurrentProject(P);
            FocusGrid();
        } else {
            PopMsg(-1, QStringLiteral("Cannot rename project"),
                   QStringLiteral("A project file of the same name exists and cannot be overwritten"), 12000);
        }
        FRows.Changed(Row);
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr NewText: ") + com::exceptionMessage(E), 0);
    }
}

void TProjectManager::OpenProjectEditor(int Row)
{
    SetBusyCursor(true);
    try {
        FCancelCurrentEdit = false;
        if (Row < 0)
            Row = FRows.Focused();
        const QString Corrupt = QStringLiteral(
            " This is an unexpected event and may be caused by a corrupt master project list. Close SQL Tamzo, "
            "optionally backup your ProjectList.xml file and then delete it. It will be automatically recreated when "
            "you restart SQL Tamzo.");
        if (Row < 0) {
            ReportError(QStringLiteral("Open Project Error##The selected project cannot be opened due to an internal "
                                       "error.") +
                            Corrupt,
                        -15);
        } else if (!FRows.Data(Row)) {
            ReportError(QStringLiteral("Open Project Error##The selected project's data cannot be found due to an "
                                       "internal error.") +
                            Corrupt,
                        -15);
        } else if (!FRows.Record(Row)) {
            ReportError(QStringLiteral("Open Project Error##The selected project cannot be opened due to an internal "
                                       "error. This is an unexpected event and may be caused by a corrupt project "
                                       "list. Close SQL Tamzo and restart"),
                        -15);
        } else if (!EditorPanelAvailable()) {
            ReportError(QStringLiteral("Open Project Error##The selected project cannot be opened due to an internal "
                                       "error. Your computer may be out of system memory or resources. Close SQL "
                                       "Tamzo and restart"),
                        -15);
        } else {
            TTamzoProject *P = FRows.Record(Row);
            if (SetCurrentProject(Row, false) || !P->Lost)
                ShowEditorPanel(Row, true);
            else
                FCancelCurrentEdit = true;
            if (!FEditor->ShowAlert.isEmpty()) {
                PopMsg(-3, QStringLiteral("Problem Loading Project Data"), FEditor->ShowAlert, 11000);
                FCancelCurrentEdit = true;
                FEditor->ShowAlert.clear();
            }
        }
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr ColxClick: ") + com::exceptionMessage(E), 0);
    }
    SetBusyCursor(false);
}

void TProjectManager::ProjectEditorClosed(int Row, const QString &LabelName)
{
    try {
        TTamzoProject *P = FRows.Record(Row);
        if (!P)
            return;
        if (!LabelName.isEmpty() && LabelName != P->ProjectName()) {
            P->DeletePastFile.clear();
            P->SetProjectName(LabelName);
        }
        FEditor->SaveProjectToMemory(P);
        if (AutoSaveonRun && !P->Deleted)
            SaveActualCurrentProject(P);
        FRows.Changed(Row);
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr Edited: ") + com::exceptionMessage(E), 0);
    }
}

// ---- Sorting and the filter ---------------------------------------------------------------

void TProjectManager::SortRows()
{
    const int Column = FSortColumn;
    const bool Never = ForceNeverToEnd;
    FRows.Sort(
        [Column, Never](const TTamzoProject *A, const TTamzoProject *B) {
            return A && B ? CompareProjects(*A, *B, Column, Never) : 0;
        },
        FSortAscending);
}

void TProjectManager::HeaderClicked(int Column)
{
    try {
        if (Column != pcName && Column != pcSource && Column != pcTarget && Column != pcLastCompared)
            return;
        if (Column == FSortColumn) {
            FSortAscending = !FSortAscending;
        } else {
            FSortColumn = Column;
            FSortAscending = true;
        }
        SortRows();
        SortBy = SortByText(Column);
        SortOrder = FSortAscending ? QStringLiteral("Asc") : QStringLiteral("Desc");
        WriteSortSettings();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr - Comparenodes: ") + com::exceptionMessage(E), 0);
    }
}

void TProjectManager::WriteSortSettings()
{
    try {
        platform::Registry Reg;
        if (!Reg.openKey(ProjectManagerRegPath, false))
            return;
        Reg.writeString(QStringLiteral("SortOrder"), SortOrder);
        Reg.writeString(QStringLiteral("SortBy"), SortBy);
        Reg.closeKey();
    } catch (const std::exception &E) {
        FLastError = com::exceptionMessage(E);
    }
}

void TProjectManager::GoFind(const QString &Text)
{
    try {
        if (Text.trimmed().isEmpty())
            return;
        EndEdit();
        SetFilter(Text);
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr GoFind: ") + com::exceptionMessage(E), 0);
    }
}

void TProjectManager::SetFilter(const QString &FilterTxt)
{
    try {
        for (int Row = 0; Row < FRows.Count(); ++Row)
            FRows.SetVisible(Row, true);
        FIsFindActive = false;
        for (int Row = 0; Row < FRows.Count(); ++Row)
            if (const TTamzoProject *P = VisibleRecord(Row))
                if (!CompareProjectData(FilterTxt, ProjectSearchText(*P)))
                    FRows.SetVisible(Row, false);
        FIsFindActive = true;
        FRows.Changed(-1);
        ShowFilterStatus();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Project Mgr SetFilter: ") + com::exceptionMessage(E), 0);
    }
}

void TProjectManager::ClearFilter()
{
    for (int Row = 0; Row < FRows.Count(); ++Row)
        FRows.SetVisible(Row, true);
}

void TProjectManager::CloseFilter()
{
    try {
        ClearFilter();
        FIsFindActive = false;
        FRows.Changed(-1);
        ShowFilterStatus();
        if (OnFindClosed)
            OnFindClosed(this);
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Close Filter (PM): ") + com::exceptionMessage(E), 0);
    }
}

ColumnWidths TProjectManager::SetStartUpColSizes(const ColumnWidths &Current, const std::optional<QString> &Stored,
                                                 int ClientWidth, bool JustSave)
{
    AllowColSize = false;
    ProjCols = StartUpColumnWidths(Current, Stored, ClientWidth, JustSave);
    return ProjCols;
}

} // namespace tamzo::projects
