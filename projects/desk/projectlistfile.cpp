/*
 * Keeps two files in one folder: the project list as an XML document and the recent files as lines
 * of text. Loading the list leaves a usable document even when the file is unreadable, which is
 * first renamed aside if possible. The recent list is read once with its folder, event sink and
 * encoding, and those are reused whenever it is saved. Both are written through the same
 * whole-file routine, and failures are reported through StoreErrorDetails. Folder is joined
 * directly to the file names, so it must end with a separator unless it is empty.
 */
#include "projectlistfile.h"

#include "eventhelpers.h"

#include "files/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <sstream>

namespace tamzo::projects {

const QString ProjectListName = QStringLiteral("Projectlist.xml");
const QString RecentFilesName = QStringLiteral("RecentFiles.txt");

namespace {

// A name beside Path that no file has: Path + ".unreadable", then
// ".unreadable.2", ".unreadable.3" ...
QString FreeAsideName(const QString &Path)
{
    const QString Base = Path + QStringLiteral(".unreadable");
    QString Name = Base;
    for (int N = 2; QFileInfo::exists(Name); ++N)
        Name = Base + QLatin1Char('.') + QString::number(N);
    return Name;
}

// The list replaces the earlier one only once it is whole on the disk: on
// a full disk the user's list of projects stays as it was.
bool WriteAtomically(const QString &Path, const QByteArray &Bytes, QString &Error)
{
    return WriteFileWhole(Path, Bytes, &Error);
}

// An empty folder passes because the file name alone is then a path relative to the working
// directory.
bool FolderExists(const QString &Folder)
{
    return Folder.isEmpty() || QFileInfo(Folder).isDir();
}

} // namespace

// Builds the smallest tree that ProjectListEntries can search: a root element with a "Projects"
// child. Earlier content is discarded, so node handles into Doc become invalid.
void NewProjectListDocument(pugi::xml_document &Doc)
{
    Doc.reset();
    pugi::xml_node Decl = Doc.append_child(pugi::node_declaration);
    Decl.append_attribute("version") = "1.0";
    Decl.append_attribute("encoding") = "UTF-8";
    Doc.append_child("Projectlist").append_child("Projects");
}

// Returns the new name of an unreadable file only when the rename worked. Nullopt therefore covers
// a good load, a missing file and an unreadable file that could not be moved; the last of these is
// still reported to Events.
std::optional<QString> LoadProjectListDocument(pugi::xml_document &Doc, const QString &Folder, IEvents *Events)
{
    const QString Path = Folder + ProjectListName;
    Doc.reset();
    if (!QFileInfo::exists(Path)) {
        NewProjectListDocument(Doc);
        return std::nullopt;
    }
    QFile File(Path);
    QString Error;
    if (File.open(QIODevice::ReadOnly)) {
        const QByteArray Bytes = File.readAll();
        // Closed before the rename further down, which Windows refuses while the file is open.
        File.close();
        // By default pugixml drops the XML declaration while parsing; parse_declaration keeps it
        // as a node, so a later save writes back the one that was read.
        const pugi::xml_parse_result Result =
            Doc.load_buffer(Bytes.constData(), size_t(Bytes.size()), pugi::parse_default | pugi::parse_declaration);
        if (Result) {
            if (!Doc.document_element())
                NewProjectListDocument(Doc);
            return std::nullopt;
        }
        Error = QString::fromUtf8(Result.description()) + QStringLiteral(" (offset %1)").arg(Result.offset);
    } else {
        Error = File.errorString();
    }
    // Keep the unreadable file: the next save of the list would replace it.
    std::optional<QString> Aside;
    const QString AsideName = FreeAsideName(Path);
    if (QFile::rename(Path, AsideName)) {
        Aside = AsideName;
        Error += QStringLiteral("\\nThe unreadable file has been kept as ") + AsideName;
    }
    StoreErrorDetails(Events,
                      QStringLiteral("The Project List File Cannot Be Loaded##The project list exists however at this "
                                     "time the project list cannot be loaded. To allow SQL Tamzo to continue the list "
                                     "has been emptied. To keep your list please exit SQL Tamzo immediately and "
                                     "ensure SQL Tamzo has read/write rights to the file.|") +
                          Error,
                      -15);
    NewProjectListDocument(Doc);
    return Aside;
}

// The search starts at the first child named exactly "Project"; the siblings after it match in any
// case. The run ends at the first element with another name, so Project, project, Other, Project
// gives two entries. The results are handles into Doc, not copies, and a missing "Projects"
// element gives an empty list.
std::vector<pugi::xml_node> ProjectListEntries(const pugi::xml_document &Doc)
{
    std::vector<pugi::xml_node> Entries;
    const pugi::xml_node Projects = Doc.document_element().child("Projects");
    pugi::xml_node E = Projects.child("Project");
    for (; E; E = E.next_sibling()) {
        // Text between the elements is passed over and does not end the run.
        if (E.type() != pugi::node_element)
            continue;
        if (QString::fromUtf8(E.name()).toLower() != QLatin1String("project"))
            break;
        Entries.push_back(E);
    }
    return Entries;
}

bool SaveProjectListDocument(const pugi::xml_document &Doc, const QString &Folder, IEvents *Events)
{
    if (!FolderExists(Folder)) {
        StoreErrorDetails(Events,
                          QStringLiteral("Cannot Save Project List##The directory ") + Folder +
                              QStringLiteral(" is no longer available. Change global options to set a new directory."),
                          -15);
        return false;
    }
    // The document is turned into text in memory first, so the file is replaced in one step from
    // complete bytes.
    std::ostringstream Out;
    Doc.save(Out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string Text = Out.str();
    QString Error;
    if (!WriteAtomically(Folder + ProjectListName, QByteArray(Text.data(), qsizetype(Text.size())), Error)) {
        StoreErrorDetails(Events,
                          QStringLiteral("Save Project Failed##Cannot save your project list at this time. ") + Folder +
                              ProjectListName + QLatin1Char('|') + Error,
                          -15);
        return false;
    }
    return true;
}

// Removes empty names, missing files and paths that are folders. The result tells Read whether the
// file on disk needs rewriting.
bool TRecentFiles::DropMissing()
{
    bool Dropped = false;
    // Runs from the end so that a removal does not shift entries still to be checked.
    for (qsizetype I = FFiles.size() - 1; I >= 0; --I)
        if (FFiles[I].isEmpty() || !QFileInfo(FFiles[I]).isFile()) {
            FFiles.removeAt(I);
            Dropped = true;
        }
    return Dropped;
}

// Call this before Add or Save, which use the folder and event sink stored here. Returns false
// only when an existing file cannot be opened; a missing file gives an empty list and true.
bool TRecentFiles::Read(const QString &Folder, IEvents *Events)
{
    FFolder = Folder;
    FEvents = Events;
    FFiles.clear();
    FEncoding.reset();
    const QString Path = Folder + RecentFilesName;
    if (QFileInfo::exists(Path)) {
        QFile File(Path);
        if (!File.open(QIODevice::ReadOnly)) {
            StoreErrorDetails(Events, QStringLiteral("Error in GetCurrentRecentFiles: ") + File.errorString(), 0);
            return false;
        }
        const QByteArray Bytes = File.readAll();
        QStringConverter::Encoding Encoding = QStringConverter::Utf8;
        // Only a byte order mark sets FEncoding. Without one the text is read as UTF-8 and
        // FEncoding stays empty, which tells Save to write no mark either.
        if (const auto Marked = QStringConverter::encodingForData(Bytes)) {
            FEncoding = *Marked;
            Encoding = *Marked;
        }
        QStringDecoder Decode(Encoding);
        QString Text = Decode(Bytes);
        // A mark left in the text would become part of the first path, and DropMissing would then
        // discard that entry.
        if (!Text.isEmpty() && Text.front() == QChar(0xFEFF))
            Text.remove(0, 1);
        // Pairs go first: replacing single "\r" characters beforehand would turn "\r\n" into two
        // breaks and add empty entries.
        Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        FFiles = Text.split(QLatin1Char('\n'));
        // The final line break leaves an empty last item. If it stayed, DropMissing would report a
        // change and each Read would rewrite the file.
        if (!FFiles.isEmpty() && FFiles.back().isEmpty())
            FFiles.removeLast();
    }
    if (DropMissing())
        Save();
    return true;
}

// Puts the newest file first. With A, B, C in the list, adding "c" gives C, A, B: the match
// ignores case, and the existing entry moves with its old spelling.
void TRecentFiles::Add(const QString &FileName)
{
    // Dead entries go first, so that they do not take up room and push a file that still exists
    // off a full list.
    DropMissing();
    qsizetype At = -1;
    for (qsizetype I = 0; I < FFiles.size(); ++I)
        if (FFiles[I].compare(FileName, Qt::CaseInsensitive) == 0) {
            At = I;
            break;
        }
    if (At < 0) {
        if (FFiles.size() == MaxEntries)
            FFiles.removeLast();
        FFiles.prepend(FileName);
    } else {
        FFiles.move(At, 0);
    }
    Save();
}

bool TRecentFiles::Save()
{
    // A folder that is gone is not treated as a failure: nothing is written, no message is stored,
    // and the list stays in memory.
    if (!FolderExists(FFolder))
        return true;
    QString Text;
    for (const QString &F : FFiles)
        Text += F + QStringLiteral("\r\n");
    // Writes the file in the form Read found it: a marked encoding is kept along with its mark,
    // anything else becomes plain UTF-8.
    QStringEncoder Encode(FEncoding.value_or(QStringConverter::Utf8),
                          FEncoding ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray Bytes = Encode(Text);
    QString Error;
    if (!WriteAtomically(FFolder + RecentFilesName, Bytes, Error)) {
        StoreErrorDetails(FEvents,
                          QStringLiteral("Cannot Save Recent File List##Please ensure the path ") + FFolder +
                              QStringLiteral(" is available and you have rights to this path.|") + Error,
                          -15);
        return false;
    }
    return true;
}

} // namespace tamzo::projects
