/*
 * Carries out a report from the writing of its data files to their deletion. Each of the three
 * entry functions wraps its display in a ReportDataSource and hands ReportRun::run a callback that
 * loads the files, builds the document and prints it. run surrounds that callback with guards
 * whose destructors delete the files, restore the cursor and reset the delimiter setting, so their
 * order of declaration matters. The callback must finish its reading before it returns, because
 * the files are deleted straight afterwards.
 */
#include "reportrun.h"

#include "dialogservice.h"
#include "eventhelpers.h"
#include "idisplay.h"
#include "ioptions.h"
#include "reportfolder.h"

#include "schemamodel/ischemamodel.h"

#include <QGuiApplication>

namespace tamzo::reports {

namespace {

// The hourglass while the files are written and read.
class Hourglass
{
public:
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop; m_on makes a
    // second release, such as the destructor's after an early one, do nothing.
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { release(); }
    // A copy would pop the cursor stack a second time.
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
    void release()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

QString tempLocation(IOptions *Options)
{
    // Without options the location is an empty text, which ComparisonSource then passes through
    // its fallback.
    return Options ? Options->GetColumnValue(QStringLiteral("TempLocation")) : QString();
}

QString displayName(ISchema *Schema) { return Schema ? Schema->DisplayName() : QString(); }

// Reads and prints whatever the document built from the folder.
bool printDocument(const ReportDocument &Document, const ReportOutput &Output, const ReportErrors &Errors)
{
    return printReport(Document, Output.device, Output.fileName, Output.printDialog, Output.parent, Errors);
}

// A missing display makes prepareFiles answer false, so the run ends before a location is asked
// for or a file is read.
class StructureSource final : public ReportDataSource
{
public:
    StructureSource(IOptions *Options, IDisplay *Display, ISchema *Schema)
        : m_options(Options), m_display(Display), m_schema(Schema)
    {
    }
    bool prepareFiles(const QString &DelimChar) override
    {
        return m_display && m_display->PrepareSchemaReportFiles(m_schema, DelimChar);
    }
    void deleteFiles() override
    {
        if (m_display)
            m_display->DeleteReportFiles();
    }
    QString location() override { return tempLocation(m_options); }

private:
    IOptions *m_options;
    IDisplay *m_display;
    ISchema *m_schema;
};

class ComparisonSource final : public ReportDataSource
{
public:
    ComparisonSource(IOptions *Options, ICompareDisplay *Display) : m_options(Options), m_display(Display) {}
    bool prepareFiles(const QString &DelimChar) override
    {
        return m_display && m_display->PrepareSchemaDiffReportFiles(DelimChar);
    }
    void deleteFiles() override
    {
        if (m_display)
            m_display->DeleteReportFiles();
    }
    // The comparison display falls back on the system's temporary folder.
    QString location() override { return reportLocationOrTemp(tempLocation(m_options)); }

private:
    IOptions *m_options;
    ICompareDisplay *m_display;
};

class RowComparisonSource final : public ReportDataSource
{
public:
    RowComparisonSource(IOptions *Options, IDataCompareDisplay *Display, IDisplayList *Items)
        : m_options(Options), m_display(Display), m_items(Items)
    {
    }
    bool prepareFiles(const QString &DelimChar) override
    {
        const QString text = QStringLiteral("There has been an internal problem and the display functionality for "
                                            "the report is unavailable. Please check for updates to correct this "
                                            "problem");
        // The display is tested first: when both it and the item list are missing, the dialog's
        // title is "Missing Display Unit".
        if (!m_display || !m_items) {
            DialogService::instance().ShowRespMsgDialog(
                m_display ? QStringLiteral("Missing Display Objects Unit") : QStringLiteral("Missing Display Unit"),
                QString(), text, int(TaskDialogIcon::Error));
            return false;
        }
        return m_display->PrepareRowComparisonReportFiles(m_items, DelimChar);
    }
    void deleteFiles() override
    {
        if (m_display)
            m_display->DeleteReportFiles();
    }
    QString location() override { return tempLocation(m_options); }

private:
    IOptions *m_options;
    IDataCompareDisplay *m_display;
    IDisplayList *m_items;
};

} // namespace

ReportRun::ReportRun(IOptions *Options, IEvents *Events, QString ErrorPrefix)
    : FOptions(Options), FEvents(Events), m_errorPrefix(std::move(ErrorPrefix))
{
}

// The guards are destroyed in reverse order of declaration: the files are deleted first, then the
// cursor is restored if it still has to be, and the delimiter setting is reset last.
bool ReportRun::run(ReportDataSource &Source, const ReportPrint &Print)
{
    // The comma stays in force when there are no options to ask.
    QString delim = QStringLiteral(",");
    QString oldFormat;
    if (FOptions)
        FOptions->GetDelimChar(delim, oldFormat);
    // Put back on every path, after the files are gone.
    struct Restore
    {
        IOptions *options;
        // A reference is enough, as oldFormat is declared before the guard and so outlives it.
        const QString &format;
        ~Restore()
        {
            if (options)
                options->ResetDelimChar(format);
        }
    } restore{FOptions, oldFormat};
    Hourglass hourglass;

    // The delimiter is tested first, so an empty one writes no files and at(0) below is valid. On
    // this return Clean does not exist yet, so deleteFiles is not called.
    if (delim.isEmpty() || !Source.prepareFiles(delim))
        return false;
    // Declared once prepareFiles has succeeded, so that an exception from here on, including the
    // one for an empty folder, still deletes the files.
    struct Clean
    {
        ReportDataSource &source;
        ~Clean() { source.deleteFiles(); }
    } clean{Source};

    const QString location = Source.location();
    const QString folder = reportFilePath(location, QString());
    if (folder.isEmpty())
        throw ReportDataError(QStringLiteral("The report data files cannot be read from ") + reportLocation(location));
    // Print may open the printer's set-up or the modal preview, which would otherwise show the
    // wait cursor. Loading the files is part of Print and so runs under the normal cursor.
    hourglass.release();
    // The callback uses this object, so it must not be called after the ReportRun is gone. The
    // entry functions create theirs as a temporary that lasts until their return expression is
    // evaluated.
    const ReportErrors errors = [this](const QString &Message) {
        StoreErrorDetails(FEvents, m_errorPrefix + Message, 101);
    };
    Print(folder, delim.at(0), errors);
    return true;
}

bool runStructureReport(IOptions *Options, IEvents *Events, const QString &ErrorPrefix, IDisplay *Display,
                        ISchema *SchemaA, const ReportOutput &Output)
{
    StructureSource source(Options, Display, SchemaA);
    const QString name = displayName(SchemaA);
    // Without a schema the version counts as 0, which gives the Basic layout.
    const StructureLayout layout = structureLayoutFor(SchemaA ? SchemaA->ServerVersion() : 0);
    bool printed = false;
    // run answers true once the callback has returned, even if the user cancelled the printer's
    // set-up; printed holds that second answer. The && reads printed after run has set it. With a
    // cancelled set-up, run gives true, printed is false, and the result is false.
    return ReportRun(Options, Events, ErrorPrefix)
        .run(source, [&](const QString &Folder, QChar Separator, const ReportErrors &Errors) {
            printed = printDocument(
                structureReport(StructureReportData::load(Folder, Separator), name, layout, Errors), Output, Errors);
        }) && printed;
}

bool runComparisonReport(IOptions *Options, IEvents *Events, const QString &ErrorPrefix, ICompareDisplay *Display,
                         ISchema *SchemaA, ISchema *SchemaB, const ReportOutput &Output)
{
    ComparisonSource source(Options, Display);
    const QString a = displayName(SchemaA);
    const QString b = displayName(SchemaB);
    bool printed = false;
    return ReportRun(Options, Events, ErrorPrefix)
        .run(source, [&](const QString &Folder, QChar Separator, const ReportErrors &Errors) {
            // Folder ends with "/", so the file name can be appended directly.
            printed = printDocument(
                comparisonReport(loadReportData(Folder + kReportObjectsFile, Separator), a, b, Errors), Output, Errors);
        }) && printed;
}

bool runRowComparisonReport(IOptions *Options, IEvents *Events, const QString &ErrorPrefix,
                            IDataCompareDisplay *Display, IDisplayList *Items, ISchema *SchemaA, ISchema *SchemaB,
                            const ReportOutput &Output)
{
    RowComparisonSource source(Options, Display, Items);
    const QString a = displayName(SchemaA);
    const QString b = displayName(SchemaB);
    bool printed = false;
    return ReportRun(Options, Events, ErrorPrefix)
        .run(source, [&](const QString &Folder, QChar Separator, const ReportErrors &Errors) {
            // This document builder takes no Errors, so here the callback serves the printing
            // alone.
            printed = printDocument(dataComparisonReport(loadReportData(Folder + kReportObjectsFile, Separator), a, b),
                                    Output, Errors);
        }) && printed;
}

} // namespace tamzo::reports
