/*
 * Works out which files a project's run is meant to write, remembers how they stood beforehand,
 * and tells afterwards which were left untouched. Note collects script and report paths through
 * add, which stamps each file from its disk metadata; Unwritten stamps them again and returns
 * those that match. Note therefore has to run before the first step that writes. The free
 * functions settle the name a report is really written under, point mail attachments at it, and
 * build the texts that stand in for output after a failure.
 */
#include "runoutputs.h"

#include "unattendedreports.h"

#include "project/xmlcomponent.h"
#include "reportfilterslogic.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace tamzo {

namespace {

// A cause on one line: its line breaks become blanks, so that a comment
// line cannot end early.
QString flat(const QString &Text)
{
    // The plus sign makes a run of breaks one blank: "a\r\nb" becomes "a b", not "a  b".
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n\u2028\u2029\u0085\v\f]+"));
    return QString(Text).replace(lineBreaks, QStringLiteral(" ")).trimmed();
}

QString native(const QString &Path)
{
    return QDir::toNativeSeparators(Path);
}

} // namespace

QString CompletedReportFileName(const QString &FileName, const QString &ProjectListFolder)
{
    // Only the presence of a slash counts. With the folder "/lists/", "r.html" becomes
    // "/lists/r.html", while "out/r.html" stays as it is.
    const qsizetype slash = FileName.lastIndexOf(u'/');
    return slash < 0 ? ProjectListFolder + FileName : FileName;
}

QString ReportOutputFileName(const TReport &Report, const QString &ProjectListFolder)
{
    const QString type = Report.OutputType.toUpper();
    // This test comes first, so a detailed comparison report sent to the printer also counts as
    // writing no file.
    if (Report.Filename.isEmpty() || type == QLatin1String("PRINTER"))
        return QString();
    const QString name = Report.Name.toLower();
    const QString file = CompletedReportFileName(Report.Filename, ProjectListFolder);
    if (name == QLatin1String("detailed comparison report"))
        return file;
    if (name != QLatin1String("structure compare results") && name != QLatin1String("structure details") &&
        name != QLatin1String("data compare results"))
        return QString();
    // Type and name are compared without regard to case, so "html" keeps the name as well. Other
    // types take the name the report library gives.
    return type == QLatin1String("HTML") ? file : reports::reportFormatOutput(Report.OutputType, file).fileName;
}

void AttachWrittenReports(TXMLComponent &Project, const QString &ProjectListFolder)
{
    const auto same = [](const QString &A, const QString &B) {
        // absoluteFilePath can leave ".." in a path, so cleanPath is needed for "/a/x/../r.xlsx"
        // to equal "/a/r.xlsx".
        return QDir::cleanPath(QFileInfo(A).absoluteFilePath()) == QDir::cleanPath(QFileInfo(B).absoluteFilePath());
    };
    for (const auto &email : Project.EmailItems)
        for (QString &attachment : email->Files)
            for (const auto &report : Project.ReportItems) {
                const QString written = ReportOutputFileName(*report, ProjectListFolder);
                const QString named = CompletedReportFileName(report->Filename, ProjectListFolder);
                // Reports written under their own name need no change, and those that write no
                // file are skipped.
                if (!written.isEmpty() && !attachment.isEmpty() && !same(written, named) && same(attachment, named)) {
                    attachment = written;
                    // Stopping at the first match keeps a new name from being matched again:
                    // "r.xlsx" turned into "r.xlsx.pdf" could otherwise become "r.xlsx.pdf.pdf"
                    // through a later Excel report named "r.xlsx.pdf".
                    break;
                }
            }
}

QString FailedRunScript(const FailedRunNote &Note)
{
    QStringList lines{QStringLiteral("-- SQL Tamzo: this run failed, so this file holds no script of it."),
                      QStringLiteral("-- Project: ") + flat(native(Note.ProjectFile)),
                      QStringLiteral("-- Ended at: ") + flat(Note.When)};
    // Each cause takes one comment line, so two causes give a script of seven lines.
    for (const QString &cause : Note.Causes)
        lines << QStringLiteral("-- Cause: ") + flat(cause);
    lines << QStringLiteral("-- Details: ") + flat(native(Note.ErrorFile))
          << QStringLiteral("-- This script holds no statements.");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QByteArray FailedRunPage(const FailedRunNote &Note)
{
    QString page = QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\">"
                                  "<title>SQL Tamzo - The Run Failed</title></head>\r\n<body>\r\n"
                                  "<h1>The run failed</h1>\r\n<p>This report was not made: the run of the project ") +
                   native(Note.ProjectFile).toHtmlEscaped() + QStringLiteral(" failed (ended at ") +
                   Note.When.toHtmlEscaped() + QStringLiteral(").</p>\r\n<ul>\r\n");
    // Escaping keeps a cause such as "a < b" as text instead of markup.
    for (const QString &cause : Note.Causes)
        page += QStringLiteral("<li>") + flat(cause).toHtmlEscaped() + QStringLiteral("</li>\r\n");
    page += QStringLiteral("</ul>\r\n<p>Details: ") + native(Note.ErrorFile).toHtmlEscaped() +
            QStringLiteral("</p>\r\n</body></html>\r\n");
    return page.toUtf8();
}

bool RunOutputs::Stamp::operator==(const Stamp &Other) const
{
    // Two missing files are equal whatever their other fields hold. For existing files, the inode
    // shows a replacement by renaming even at equal size, and size and time show a change in
    // place.
    if (exists != Other.exists)
        return false;
    return !exists || (device == Other.device && inode == Other.inode && size == Other.size &&
                       modified.tv_sec == Other.modified.tv_sec && modified.tv_nsec == Other.modified.tv_nsec);
}

RunOutputs::Stamp RunOutputs::stampOf(const QString &Path)
{
    Stamp stamp;
    struct stat info{};
    // Any failure of stat counts as a missing file, not just an absent name. On a symbolic link,
    // stat describes the target.
    if (::stat(QFile::encodeName(Path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    return stamp;
}

void RunOutputs::add(const QString &Path, Kind FileKind)
{
    if (Path.trimmed().isEmpty())
        return;
    // The absolute path is fixed now, so a later change of working directory cannot make Unwritten
    // look elsewhere.
    const QString path = QFileInfo(Path).absoluteFilePath();
    // A folder in a file's place holds no output of a run.
    if (QFileInfo(path).isDir())
        return;
    // The first kind noted wins: a path used for both the structure and the data script stays a
    // StructureScript.
    for (const Noted &noted : m_files)
        if (noted.file.Path == path)
            return;
    m_files.append({{path, FileKind}, stampOf(path)});
}

void RunOutputs::Note(const TXMLComponent &Project, const QString &ProjectListFolder)
{
    // Starting empty lets one object serve several runs without carrying over files of an earlier
    // project.
    m_files.clear();
    if (const TStructureComparison *structure = Project.StructureComparison.get()) {
        add(structure->Filename, Kind::StructureScript);
        add(structure->FilenameAlt, Kind::StructureScript);
    }
    if (const TData *data = Project.Data.get()) {
        add(data->Filename, Kind::DataScript);
        add(data->FilenameAlt, Kind::DataScript);
    }
    for (const auto &report : Project.ReportItems) {
        // The file the report writes: a report that writes none leaves
        // whatever stands at its name alone.
        const QString file = ReportOutputFileName(*report, ProjectListFolder);
        if (file.isEmpty())
            continue;
        // The detailed report is HTML whatever its type, with its data
        // page beside it.
        const bool detailed = report->Name.toLower() == QLatin1String("detailed comparison report");
        add(file, detailed || report->OutputType.toUpper() == QLatin1String("HTML") ? Kind::HtmlReport
                                                                                    : Kind::OtherReport);
        // The data page is noted only if it already exists; otherwise a run without one would list
        // it as unwritten.
        if (detailed && QFileInfo::exists(DataReportFileName(file)))
            add(DataReportFileName(file), Kind::HtmlReport);
    }
}

QList<RunOutputs::File> RunOutputs::Unwritten() const
{
    QList<File> files;
    for (const Noted &noted : m_files)
        if (stampOf(noted.file.Path) == noted.before)
            files << noted.file;
    return files;
}

} // namespace tamzo
