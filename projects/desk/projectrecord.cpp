#include "projectrecord.h"

#include "editorstate.h"
#include "listtexts.h"

#include "catalogue/catalogue.h"
#include "dialogservice.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "project/xmlcomponent.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace tamzo::projects {

const QString EMPTYSTR = QStringLiteral("(Empty)");

bool IsDatabaseStatusText(const QString &Text)
{
    return Text == DbLoadingDatabases || Text == DbConnectionFailed || Text == DbNoServerSelected ||
           Text == DbNoUserSpecified;
}

namespace {

const QString OptionsRegistryKey = QStringLiteral("\\Software\\SQL Tamzo V4\\Options");

// Server or database text that names something.
bool IsSet(const QString &S)
{
    return !S.isEmpty() && S != EMPTYSTR;
}

// A side's database text that is no status text of the editor.
bool SideDefined(const QString &Database, bool Offline, const QString &Snapshot)
{
    if (IsSet(Database) && !IsDatabaseStatusText(Database.trimmed()))
        return true;
    return Offline && !Snapshot.trimmed().isEmpty();
}

QString ErrorText(const std::exception &E)
{
    return QString::fromUtf8(E.what());
}

// The text of a child element that holds text only (exactly one text
// child); nullopt when it is missing or holds anything else.
std::optional<QString> TextElement(pugi::xml_node Parent, const char *Name)
{
    const pugi::xml_node E = Parent.child(Name);
    if (!E)
        return std::nullopt;
    const pugi::xml_node First = E.first_child();
    if (!First || First.next_sibling() || (First.type() != pugi::node_pcdata && First.type() != pugi::node_cdata))
        return std::nullopt;
    return QString::fromUtf8(First.value());
}

struct ReadFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

bool StrictBool(const QString &Text)
{
    const auto B = BoolFromText(Text);
    if (!B)
        throw ReadFailure(("'" + Text.toStdString() + "' is not a valid boolean value"));
    return *B;
}

QDateTime TolerantDate(const std::optional<QString> &Text)
{
    if (!Text)
        return QDateTime();
    return DateTimeFromText(*Text).value_or(QDateTime());
}

} // namespace

namespace {
// A server or database element: its text, or "(Empty)" with error code 4
// when it is missing or empty ("(Empty)" written for an unset side reads
// back without an error).
QString ServerText(TTamzoProject &R, const std::optional<QString> &V)
{
    if (V && !V->isEmpty())
        return *V;
    R.ErrorCode = 4;
    return EMPTYSTR;
}
} // namespace

// One element of a list entry: its name, its text from a record and how it
// is read back (Text null when the element is missing).
struct ProjectElements
{
    struct Element
    {
        const char *Name;
        QString (*Write)(const TTamzoProject &);
        void (*Read)(TTamzoProject &, const std::optional<QString> &Text, const QString &GenProjectPath);
    };
    static const std::vector<Element> &Table();
};

const std::vector<ProjectElements::Element> &ProjectElements::Table()
{
    using P = TTamzoProject;
    using T = std::optional<QString>;
    static const std::vector<Element> Elements = {
        {"Projectname", [](const P &R) { return R.FProjectName; },
         [](P &R, const T &V, const QString &) {
             if (V) {
                 R.FProjectName = *V;
                 R.PreviousProjectName = *V;
             }
             R.NewProject = false;
             R.ServDBError = false;
         }},
        {"Server1", [](const P &R) { return R.Server1; },
         [](P &R, const T &V, const QString &) {
             R.Server1 = ServerText(R, V);
         }},
        {"Server2", [](const P &R) { return R.Server2; },
         [](P &R, const T &V, const QString &) {
             R.Server2 = ServerText(R, V);
         }},
        {"Offline1", [](const P &R) { return BoolText(R.OffLine1); },
         [](P &R, const T &V, const QString &) { R.OffLine1 = V ? StrictBool(*V) : false; }},
        {"Offline2", [](const P &R) { return BoolText(R.OffLine2); },
         [](P &R, const T &V, const QString &) { R.OffLine2 = V ? StrictBool(*V) : false; }},
        {"Database1", [](const P &R) { return R.OffLine1 ? R.SnapShot1 : R.Database1; },
         [](P &R, const T &V, const QString &) {
             R.Database1 = ServerText(R, V);
         }},
        {"Database2", [](const P &R) { return R.OffLine2 ? R.SnapShot2 : R.Database2; },
         [](P &R, const T &V, const QString &) {
             R.Database2 = ServerText(R, V);
         }},
        {"Created", [](const P &R) { return DateTimeText(R.Created); },
         [](P &R, const T &V, const QString &) { R.Created = TolerantDate(V); }},
        {"LastCompared", [](const P &R) { return DateTimeText(R.LastCompared); },
         [](P &R, const T &V, const QString &) { R.LastCompared = TolerantDate(V); }},
        {"LastUpdated", [](const P &R) { return DateTimeText(R.LastUpdated); },
         [](P &R, const T &V, const QString &) { R.LastUpdated = TolerantDate(V); }},
        {"LastSaved", [](const P &R) { return DateTimeText(R.LastSaved); },
         [](P &R, const T &V, const QString &) {
             R.LastSaved = TolerantDate(V);
             R.ProjectDate = V.value_or(QString());
         }},
        {"ProjectFilename", [](const P &R) { return R.FProjectFileName; },
         [](P &R, const T &V, const QString &) {
             if (!V)
                 return;
             R.SetProjectFileName(*V);
             if (QFileInfo(R.FProjectFileName).suffix().toLower() != QLatin1String("stp"))
                 R.FProjectFileName += QStringLiteral(".stp");
         }},
        {"ProjectPath", [](const P &R) { return R.FProjectPath; },
         [](P &R, const T &V, const QString &Gen) {
             try {
                 R.SetProjectPath(V ? *V : Gen);
             } catch (const std::runtime_error &) {
                 // A folder that is gone stays stored; the file is then lost.
             }
         }},
        {"ProjectDate", [](const P &R) { return DateTimeText(R.LastSaved); }, nullptr},
        {"ProjectNumber", [](const P &R) { return QString::number(R.ProjectNumber); }, nullptr},
        {"CompareType", [](const P &R) { return QString::number(R.CompareType()); },
         [](P &R, const T &V, const QString &) {
             bool Ok = false;
             const int N = V ? V->trimmed().toInt(&Ok) : 0;
             if (Ok)
                 R.CompareTypeField = N;
             if (R.CompareTypeField == 0)
                 R.NewProject = true;
         }},
        {"Expanded", [](const P &) { return QStringLiteral("false"); }, nullptr},
        {"UnNamedNumber", [](const P &R) { return QString::number(R.UnNamedNumber); },
         [](P &R, const T &V, const QString &) {
             if (V) {
                 R.UnNamedNumber = V->trimmed().toInt();
                 R.IsUnNamed = R.UnNamedNumber > 0;
             } else if (R.FProjectName.toLower().contains(QLatin1String("untitled"))) {
                 R.IsUnNamed = true;
                 R.UnNamedNumber = R.FProjectName.mid(8).trimmed().toInt();
             } else {
                 R.IsUnNamed = false;
                 R.UnNamedNumber = 0;
             }
         }},
        {"DataFirst", [](const P &R) { return BoolText(R.DataFirst); },
         [](P &R, const T &V, const QString &) { R.DataFirst = V ? StrictBool(*V) : false; }},
        {"Disabled1", [](const P &R) { return BoolText(R.Disabled1); },
         [](P &R, const T &V, const QString &) {
             if (const auto B = V ? BoolFromText(*V) : std::nullopt)
                 R.Disabled1 = *B;
         }},
        {"Disabled2", [](const P &R) { return BoolText(R.Disabled2); },
         [](P &R, const T &V, const QString &) {
             if (const auto B = V ? BoolFromText(*V) : std::nullopt)
                 R.Disabled2 = *B;
         }},
    };
    return Elements;
}

TTamzoProject::TTamzoProject(pugi::xml_document *XMLDoc, IEvents *LinkEvents)
    : xmlDocProjectList(XMLDoc), Events(LinkEvents), FXMLProject(std::make_unique<TXMLComponent>())
{
    InitOptions();
}

TTamzoProject::~TTamzoProject() = default;

bool TTamzoProject::InitOptions()
{
    try {
        com::ComPtr<IOptions> Fresh = CoOptions::Create<IOptions>();
        if (!Fresh->Initialise(Events.get()) || !Fresh->LoadOptions(OptionsRegistryKey, QString()))
            throw std::runtime_error("The options object cannot be initialised");
        FOptions = Fresh;
        return true;
    } catch (const std::exception &E) {
        LastError = ErrorText(E);
        return false;
    }
}

IOptions *TTamzoProject::Options() const
{
    return FOptions.get();
}

void TTamzoProject::SetOptions(IOptions *Value)
{
    FOptions = com::ComPtr<IOptions>(Value);
}

int TTamzoProject::FillNew(const QString &)
{
    try {
        IsUnNamed = true;
        ++UnNamedNumber;
        FProjectName = QStringLiteral("Untitled %1").arg(UnNamedNumber);
        Server1 = Server2 = Database1 = Database2 = EMPTYSTR;
        OffLine1 = OffLine2 = false;
        Created = LastUpdated = QDateTime::currentDateTime();
        ProjectDate = DateTimeText(LastUpdated);
        LastCompared = LastSaved = QDateTime();
        FProjectPath.clear();
        FProjectFileName.clear();
        FActive = false;
        Changed = true;
        NewProject = true;
        ServDBError = DataFirst = Lost = InMemory = false;
        CompareTypeField = 0;
        Disabled1 = Disabled2 = false;
        Deleted = false;
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in FillNew: ") + ErrorText(E), 0);
    }
    return 0;
}

int TTamzoProject::FillProjectFromNode(const QString &GenProjectPath)
{
    if (!Node)
        return 1;
    FProjectName.clear();
    Port1 = Port2 = -1;
    AuthMode1 = AuthMode2 = 0;
    if (!Node.find_child([](pugi::xml_node N) { return N.type() == pugi::node_element; }))
        return 2;
    try {
        for (const ProjectElements::Element &E : ProjectElements::Table())
            if (E.Read)
                E.Read(*this, TextElement(Node, E.Name), GenProjectPath);
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Project Item Load Failure##The project ") + FProjectName +
                              QStringLiteral(" could not be loaded due to a corrupted project file.|") + ErrorText(E),
                          -15);
        Lost = true;
        return 1;
    }
    Lost = FActive = Changed = Deleted = false;
    // The file the entry names is the project's, also while it reads as new
    // (an entry without a compare type).
    HeldFile = FProjectFileName.isEmpty() ? QString() : FProjectPath + FProjectFileName;
    return 0;
}

int TTamzoProject::SaveProject()
{
    try {
        LastUpdated = LastSaved = QDateTime::currentDateTime();
        if (!Node) {
            const auto Report = [this](const QString &Message) {
                if (ShowSaveError)
                    ShowSaveError(QStringLiteral("+Save Project Error"), Message);
                else
                    DialogService::instance().ShowMsgDialog(QStringLiteral("+Save Project Error"), Message,
                                                            ebOk, itError);
            };
            const pugi::xml_node Root = xmlDocProjectList ? xmlDocProjectList->document_element() : pugi::xml_node();
            if (!Root) {
                Report(QStringLiteral("The project list manager is corrupt##The project list is no longer available. "
                                      "Restart SQL Tamzo to initialize the project list."));
                return 0;
            }
            pugi::xml_node Projects = Root.child("Projects");
            if (!Projects) {
                Report(QStringLiteral(
                    "Internal Project List Error##There is a unrecoverable problem with the project list and save "
                    "has been cancelled to prevent further corruption of the list. Please restart SQL Tamzo to "
                    "correct the problem. If this problem persists then delete the project list."));
                return 0;
            }
            Node = Projects.append_child("Project");
            Created = QDateTime::currentDateTime();
        }
        for (const ProjectElements::Element &E : ProjectElements::Table()) {
            pugi::xml_node Child = Node.child(E.Name);
            if (!Child)
                Child = Node.append_child(E.Name);
            Child.text().set(E.Write(*this).toUtf8().constData());
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in Project Save: ") + ErrorText(E), 0);
    }
    return 0;
}

bool TTamzoProject::DeleteProject()
{
    try {
        if (!Node)
            return false;
        Deleted = true;
        Node.parent().remove_child(Node);
        Node = pugi::xml_node();
        return true;
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in Delete Project: ") + ErrorText(E), 0);
        return false;
    }
}

bool TTamzoProject::ProjectNameUnique(const QString &NewName) const
{
    if (!ProjectList)
        return true;
    for (const TTamzoProject *R : *ProjectList)
        if (R && !R->Deleted && R->FProjectName.compare(NewName, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

bool TTamzoProject::ProjectNameExists(const QString &Name) const
{
    return !ProjectNameUnique(Name);
}

bool TTamzoProject::ProjectExists(const QString &FileName) const
{
    if (!ProjectList)
        return false;
    for (const TTamzoProject *R : *ProjectList)
        if (R && !R->Deleted && R->FProjectFileName.compare(FileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TTamzoProject::RemoveSTP(const QString &FileName)
{
    if (FileName.endsWith(QLatin1String(".stp"), Qt::CaseInsensitive))
        return FileName.left(FileName.size() - 4);
    return FileName;
}

bool TTamzoProject::ValidateFileName(QString &Filename)
{
    static const QString Invalid = QStringLiteral("<>|\"\\/:*?");
    QString Kept;
    Kept.reserve(Filename.size());
    for (const QChar C : Filename)
        if (!Invalid.contains(C))
            Kept += C;
    Filename = Kept;
    return false;
}

int TTamzoProject::CompareType() const
{
    try {
        const bool Def1 = SideDefined(Database1, OffLine1, SnapShot1);
        const bool Def2 = SideDefined(Database2, OffLine2, SnapShot2);
        if (Disabled1 && Disabled2)
            return Def1 || Def2 ? ctBothDisabled : ctBothDisabledEmpty;
        if (!OffLine1 && !OffLine2 && !IsSet(Database1) && !IsSet(Database2))
            return ctNothing;
        if (!Disabled1 && (OffLine1 || Def1) && !Disabled2 && (OffLine2 || Def2))
            return ctCompare;
        if (!Disabled1 && !OffLine1 && Def1)
            return ctSourceOnly;
        if (!Disabled2 && !OffLine2 && Def2)
            return ctTargetOnly;
        if (!Disabled1 && OffLine1)
            return ctSourceOnly;
        if (!Disabled2 && OffLine2)
            return ctTargetOnly;
        return ctNothing;
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in Project Mgr - Get Compare Type: ") + ErrorText(E),
                          0);
        return ctNothing;
    }
}

QString CompareTypeHint(int Type, bool Offline1, bool Offline2)
{
    switch (Type) {
    case ctSourceOnly:
        return QStringLiteral("View Source");
    case ctTargetOnly:
        return QStringLiteral("View Target");
    case ctCompare:
        if (Offline1)
            return QStringLiteral("Compare Offline Source with Target");
        if (Offline2)
            return QStringLiteral("Compare Source with Offline Target");
        return QStringLiteral("Compare Source with Target");
    case ctBothDisabled:
        return QStringLiteral("Both connections are disabled");
    case ctBothDisabledEmpty:
        return QStringLiteral("Both connections are disabled and empty");
    default:
        return QStringLiteral("No Action - empty connections");
    }
}

QString TTamzoProject::CompareTypeHint() const
{
    return projects::CompareTypeHint(CompareType(), OffLine1, OffLine2);
}

void TTamzoProject::SetProjectName(const QString &Value)
{
    try {
        ProjectNameError = 0;
        if (Value == FProjectName)
            return;
        const QString Old = FProjectName;
        PreviousProjectName = Old;
        FProjectName = Value;
        if (IsUnNamed && Value.left(8).toLower() != QLatin1String("untitled")) {
            IsUnNamed = false;
            UnNamedNumber = 0;
        }
        // The file this name would be saved to: for a new project, in the
        // project list folder, where its first save writes it.
        if (!ForceNameChange && FileTaken(FileForName(Value))) {
            FProjectName = Old;
            ProjectNameError = 1;
        }
        if (FProjectName != Old)
            ReplaceAllowed.clear();
        ForceNameChange = false;
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in SetProjectName: ") + ErrorText(E), 0);
    }
}

QString TTamzoProject::FileIn(const QString &Folder, const QString &Name)
{
    QString Path = Folder;
    if (!Path.isEmpty() && !Path.endsWith(QLatin1Char('/')))
        Path += QLatin1Char('/');
    QString FileName = Name + QStringLiteral(".stp");
    ValidateFileName(FileName);
    return Path + FileName;
}

bool TTamzoProject::NameTaken(const QString &File)
{
    const QFileInfo Info(File);
    return Info.exists() || Info.isSymLink();
}

QString TTamzoProject::FileForName(const QString &Name) const
{
    return FileIn(NewProject && !ListFolder.isEmpty() ? ListFolder : FProjectPath, Name);
}

QString TTamzoProject::OwnFile() const
{
    if (NewProject)
        return HeldFile;
    return FProjectFileName.isEmpty() ? QString() : FProjectPath + FProjectFileName;
}

bool TTamzoProject::FileTaken(const QString &File) const
{
    if (File.isEmpty() || File == OwnFile() || File == ReplaceAllowed)
        return false;
    return NameTaken(File);
}

void TTamzoProject::SetProjectPath(const QString &Value)
{
    FProjectPath = Value;
    if (!FProjectPath.isEmpty() && !FProjectPath.endsWith(QLatin1Char('/')))
        FProjectPath += QLatin1Char('/');
    if (!FProjectPath.isEmpty() && !QFileInfo(FProjectPath).isDir())
        throw std::runtime_error(QStringLiteral("The directory %1 no longer exists").arg(FProjectPath).toStdString());
}

void TTamzoProject::SetProjectFileName(const QString &Value)
{
    FProjectFileName = Value;
    ValidateFileName(FProjectFileName);
}

QString NextCopyName(QString Name, const std::function<bool(const QString &)> &Unique)
{
    static const QString Marker = QStringLiteral(" - Copy(");
    int Counter = 0;
    while (!Unique(Name)) {
        const int At = Name.indexOf(Marker);
        if (At >= 0 && Name.endsWith(QLatin1Char(')'))) {
            const int Start = At + Marker.size();
            const int Close = Name.indexOf(QLatin1Char(')'), Start);
            bool Ok = false;
            const int Number = Name.mid(Start, Close - Start).toInt(&Ok);
            if (Ok)
                Counter = Number + 1;
            Name = Name.left(At + 1) + QStringLiteral("- Copy(") + QString::number(Counter) + QLatin1Char(')');
        } else if (!Name.endsWith(QLatin1String(" - Copy"))) {
            Name += QStringLiteral(" - Copy");
        } else {
            Name += QStringLiteral("(2)");
        }
    }
    return Name;
}

void TTamzoProject::Assign(const TTamzoProject *Source, const QString &GenProjectPath)
{
    if (!Source)
        return;
    int Progress = 0;
    try {
        FActive = false;
        Changed = true;
        Connections = Source->Connections;
        Progress = 1;
        Database1 = Source->Database1;
        Database2 = Source->Database2;
        DataFirst = Source->DataFirst;
        DeletePastFile.clear();
        Expanded = Source->Expanded;
        ErrorCode = Source->ErrorCode;
        ServDBError = Source->ServDBError;
        IsUnNamed = Source->IsUnNamed;
        Progress = 2;
        InMemory = true;
        LastCompared = LastUpdated = LastSaved = QDateTime();
        Deleted = false;
        NewProject = true;
        Progress = 3;
        OffLine1 = Source->OffLine1;
        OffLine2 = Source->OffLine2;
        ProjectDate = Source->ProjectDate;
        Progress = 4;
        try {
            SetProjectPath(Source->FProjectPath);
        } catch (const std::runtime_error &) {
            // Replaced by the project list folder below.
        }
        if (FProjectPath.isEmpty() || !QFileInfo(FProjectPath).isDir()) {
            try {
                SetProjectPath(GenProjectPath);
            } catch (const std::runtime_error &) {
            }
        }
        // The copy of a saved project is written beside it; one of a
        // project never saved is written, as a new project, into the
        // project list folder at its first save. A name whose file is
        // already there is passed over like a listed one: the copy never
        // takes a file it did not make.
        const bool WritesFile = Source->LastSaved.isValid() && Source->FXMLProject;
        const QString FileFolder = WritesFile ? FProjectPath : GenProjectPath;
        const QString CopyName =
            NextCopyName(Source->FProjectName.trimmed(), [this, &FileFolder](const QString &N) {
                return ProjectNameUnique(N) && !NameTaken(FileIn(FileFolder, N));
            });
        Progress = 600;
        ForceNameChange = true;
        SetProjectName(CopyName);
        SetProjectFileName(CopyName + QStringLiteral(".stp"));
        // A copy of a named project is named too (no untitled number of
        // the record it was made in).
        if (!IsUnNamed)
            UnNamedNumber = 0;
        Progress = 601;
        ProjectNumber = Source->ProjectNumber;
        FPassword1 = Source->FPassword1;
        FPassword2 = Source->FPassword2;
        UnreadStoredPassword1 = Source->UnreadStoredPassword1;
        UnreadStoredPassword2 = Source->UnreadStoredPassword2;
        if (Source->FOptions && FOptions)
            FOptions->CopyOptions(Source->FOptions.get());
        SavePassword1 = Source->SavePassword1;
        SavePassword2 = Source->SavePassword2;
        Server1 = Source->Server1;
        Server2 = Source->Server2;
        ServerType1 = Source->ServerType1;
        ServerType2 = Source->ServerType2;
        SnapShot1 = Source->SnapShot1;
        SnapShot2 = Source->SnapShot2;
        Selected = Source->Selected;
        UserName1 = Source->UserName1;
        UserName2 = Source->UserName2;
        Disabled1 = Source->Disabled1;
        Disabled2 = Source->Disabled2;
        Progress = 602;
        if (WritesFile) {
            const QString File = FProjectPath + FProjectFileName;
            QString SaveError;
            bool Saved = false;
            // The source's document stays the source's file's: writing the
            // copy does not make it the copy's.
            TXMLComponent &SourceDocument = *Source->FXMLProject;
            const QString SourceFile = SourceDocument.FileName;
            try {
                Saved = SourceDocument.SaveFile(File);
                if (!Saved)
                    SaveError = QStringLiteral("the file cannot be written");
            } catch (const std::exception &E) {
                SaveError = ErrorText(E);
            }
            SourceDocument.FileName = SourceFile;
            if (!Saved) {
                if (SaveError.toLower().contains(QLatin1String("syntax")))
                    StoreErrorDetails(Events.get(),
                                      QStringLiteral("Invalid File Name or Path##The project name is used as the file "
                                                     "name and in this instance the name is not a valid file name. "
                                                     "Alternatively the path is invalid. Please change the project "
                                                     "name."),
                                      -5);
                else
                    StoreErrorDetails(Events.get(),
                                      QStringLiteral("Cannot Save the Project##The project cannot be saved at this "
                                                     "time. Please ensure your save location ") +
                                          FProjectPath + QStringLiteral(" is still available.|") + SaveError,
                                      -15);
                Lost = true;
                return;
            }
            Progress = 603;
            QString LoadError;
            bool Loaded = false;
            try {
                Loaded = FXMLProject->LoadFile(File);
                if (!Loaded)
                    LoadError = QStringLiteral("the file cannot be read");
            } catch (const std::exception &E) {
                LoadError = ErrorText(E);
            }
            if (Loaded) {
                // The copy has its own file where it was written, beside the
                // source: its relative paths (snapshots, scripts, reports,
                // attachments) lead where the source's do, so its saves stay
                // in that folder instead of moving it as a new project.
                NewProject = false;
                PreviousProjectName = FProjectName;
            } else {
                StoreErrorDetails(Events.get(),
                                  QStringLiteral("Cannot Validate the Project##The project was reportedly saved however "
                                                 "the disk file cannot be validated. Ensure your project path ") +
                                      FProjectPath +
                                      QStringLiteral(" is still available. Continued use of this project may cause "
                                                     "unexpected results.|FileName:") +
                                      File + QStringLiteral("\r\n") + LoadError,
                                  -15);
            }
            Progress = 604;
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("General Assignment Error in Project##The project cannot duplicated at this "
                                         "time. This may indicate the project data was corrupted. You may need to "
                                         "re-create the project.|:") +
                              QString::number(Progress) + QStringLiteral(", ") + ErrorText(E),
                          -15);
    }
}

std::vector<QString> ProjectListElementNames()
{
    std::vector<QString> Names;
    for (const ProjectElements::Element &E : ProjectElements::Table())
        Names.push_back(QString::fromLatin1(E.Name));
    return Names;
}

} // namespace tamzo::projects
