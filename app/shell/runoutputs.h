#pragma once
// The script and report files a project names, as an unattended run
// leaves them when it fails.
//
// A run that fails must never leave a named file looking like its own
// output while it holds an earlier run's statements or rows. RunOutputs
// notes every such file, and how it was on disk, before the run's steps;
// once they have run, each file the run did not write is told apart from
// the ones it did (a new file, or a file changed in place) and gets a
// whole replacement, through a temporary file put in place at once: a
// script without statements or an HTML page, saying that the run failed
// and why. A report of another output type (PDF, Excel, RTF, pictures) is
// removed instead: this program makes those pages only from a comparison.
// Such a report is always written as a PDF file, to its name when the type
// is "PDF" and to its name + ".pdf" for any other type (results.xlsx gives
// results.xlsx.pdf): that file is the one noted, removed, logged and
// attached, never the name the project gives.
// The side snapshots a project asks for (SchemaA, SchemaB) are not outputs
// of this kind and stay as they are.
//
// Threading: main thread only.

#include <QList>
#include <QString>
#include <QStringList>

#include <ctime>
#include <sys/types.h>

namespace tamzo {

class TXMLComponent;
struct TReport;

// A report file name as the run's report handler completes it: a name
// without a folder goes into ProjectListFolder (trailing delimiter).
QString CompletedReportFileName(const QString &FileName, const QString &ProjectListFolder);

// The file a report definition of the run writes, its name completed as
// above: the HTML reports (type "HTML", and the detailed comparison report
// whatever its type) to that name, every other type a PDF file named as
// the report library names it (reportFormatOutput, reportfilterslogic.h). "" for a report that writes no file: one without a file
// name, one for the printer, one whose name is none of the four reports.
QString ReportOutputFileName(const TReport &Report, const QString &ProjectListFolder);

// The e-mail attachments of a loaded project (its paths resolved) that
// name a report's file where the report writes another (results.xlsx,
// written as results.xlsx.pdf) name the file written instead, so that the
// mail carries the report. Every other attachment stays as it is.
void AttachWrittenReports(TXMLComponent &Project, const QString &ProjectListFolder);

// What a failed run says in each file it replaces.
struct FailedRunNote
{
    QString ProjectFile; // absolute
    QString When;        // the run's end, as the run log writes times
    QStringList Causes;  // one line each
    QString ErrorFile;   // absolute
};

// The script without statements of a failed run: comment lines only.
QString FailedRunScript(const FailedRunNote &Note);
// The HTML page of a failed run (UTF-8).
QByteArray FailedRunPage(const FailedRunNote &Note);

class RunOutputs
{
public:
    enum class Kind { StructureScript, DataScript, HtmlReport, OtherReport };
    struct File
    {
        QString Path; // absolute
        Kind FileKind = Kind::StructureScript;
    };

    // Notes the files of a loaded project (its paths resolved) and how
    // each is on disk now.
    void Note(const TXMLComponent &Project, const QString &ProjectListFolder);
    // The noted files the run has not written since Note: unchanged, or
    // still missing.
    QList<File> Unwritten() const;

private:
    struct Stamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp &Other) const;
    };
    static Stamp stampOf(const QString &Path);
    void add(const QString &Path, Kind FileKind);

    struct Noted
    {
        File file;
        Stamp before;
    };
    QList<Noted> m_files;
};

} // namespace tamzo
