/*
 * Exports the rows shown in the data row viewer to a delimited text file and tells the user the
 * outcome. A call enters through DataCmp::ExportDataRows, the viewer's member gathers its page
 * state and options, and the free ExportData runs exportPageRows before it opens a dialog. The row
 * loop takes records from a DataRowLookup over the viewer's own reader, so the lookup must be
 * reset to the page's filter, style and view before a row is asked for. Failures travel back as a
 * PageExportOutcome and become dialogs and return codes only in ExportData.
 */
#include "dataexportrows.h"
#include "datacmp.h"

#include "dataexport.h"
#include "dialogservice.h"
#include "eventhelpers.h"
#include "events/ievents.h"
#include "ioptions.h"

#include "files/savefile.h"

namespace tamzo::dataresults {

namespace {

// The system's words after a failure's message, on a line of their own.
QString systemReason(const QString &Error)
{
    return Error.isEmpty() ? QString() : QStringLiteral("\n\n") + Error;
}

} // namespace

PageExportFormat pageExportFormat(int RowDelimiter, int ColumnDelimiter, int Qualifier, int SaveFormat)
{
    PageExportFormat format;
    // The remainder brings the stored number below 128 before the lookup: 141 becomes 13, while 13
    // stays 13.
    format.RowDelimiter = dialogs::dataExportRowDelimiter(RowDelimiter % 128);
    format.ColumnDelimiter = dialogs::dataExportColumnDelimiter(ColumnDelimiter);
    // A null QChar is how appendExportLine learns that values go out bare, so numbers other than 0
    // and 1 must not reach the qualifier lookup.
    format.Qualifier = Qualifier == 0 || Qualifier == 1 ? dialogs::dataExportQualifier(Qualifier) : QChar();
    format.Unicode = SaveFormat == 1;
    return format;
}

PageExportFormat pageExportFormat(IOptions *Options)
{
    // The option names are lookup keys and must keep this exact spelling.
    return pageExportFormat(Options->GetColumnIntValue(QStringLiteral("RowDeliminiter")),
                            Options->GetColumnIntValue(QStringLiteral("ColumnDeliminiter")),
                            Options->GetColumnIntValue(QStringLiteral("TextQualifier")),
                            Options->GetColumnIntValue(QStringLiteral("SaveFormat")));
}

bool exportRowFits(int Status, int UpdateType)
{
    switch (UpdateType) {
    case utAll:
        return true;
    case utModified:
        // In the standard view a modified row's two versions are separate rows, 3 and 4, and both
        // are written. Side by side the lookup drops status 4, and the row of status 3 carries
        // both versions.
        return Status == 3 || Status == 4;
    case utMissing:
        return Status == 1;
    case utAdded:
        return Status == 2;
    default:
        return false;
    }
}

void appendExportLine(QString &line, const FieldList &Values, int FirstColumn, const PageExportFormat &Format)
{
    const bool qualified = !Format.Qualifier.isNull();
    for (std::size_t c = std::size_t(std::max(FirstColumn, 0)); c < Values.size(); ++c) {
        // The delimiter goes before each value but the first, ahead of the marker test below, so a
        // missing value still holds its place. With FirstColumn 2 and five values, three are
        // written with two delimiters between them.
        if (c > std::size_t(FirstColumn))
            line += Format.ColumnDelimiter;
        const QString &value = Values[c].Text;
        // Only a text of exactly one marker character counts as missing; without a qualifier it
        // leaves an empty field.
        if (value.size() == 1 && (value.at(0) == QChar(NoValueA) || value.at(0) == QChar(NoValueB))) {
            if (qualified)
                line += QString(2, Format.Qualifier);
            continue;
        }
        if (!qualified) {
            line += value;
            continue;
        }
        dialogs::dataExportAppendQualified(line, value, Format.Qualifier);
    }
    line += Format.RowDelimiter;
}

PageExportOutcome exportPageRows(DataFileReader &Reader, const ExportPage &Page, int UpdateType,
                                 const QString &FileName, const PageExportFormat &Format)
{
    PageExportOutcome outcome;
    SaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.result = PageExportOutcome::CreateFailed;
        outcome.error = file.errorString();
        return outcome;
    }
    try {
        QByteArray bytes;
        // The mark is added once, ahead of the rows, so a Unicode export without a fitting row
        // still holds these two bytes.
        if (Format.Unicode)
            bytes.append("\xFF\xFE", 2);
        DataRowLookup lookup(Reader);
        lookup.reset(Page.Filter, Page.Style, Page.View);
        const std::int64_t pageRows = lookup.rowCount();
        // With a filter, i counts through its list and the grid row is looked up there; without
        // one, i is the row itself.
        const std::int64_t rows = Page.FilterRows ? std::int64_t(Page.FilterRows->size()) : pageRows;
        const int first = fixedColumns(Page.View);
        FieldList values;
        QString line;
        for (std::int64_t i = 0; i < rows; ++i) {
            const std::int64_t row = Page.FilterRows ? (*Page.FilterRows)[std::size_t(i)] : i;
            // The list ascends, so the first row past the page ends the loop; lookup.record would
            // throw for it. With 8 page rows and a list of 2, 5, 9, rows 2 and 5 are considered
            // and 9 stops the loop.
            if (row >= pageRows)
                break;
            const TIndexData record = lookup.record(row);
            if (!exportRowFits(record.Status, UpdateType))
                continue;
            values.clear();
            readRowValues(Reader, record, Page.View, Page.Columns, true, values);
            line.clear();
            appendExportLine(line, values, first, Format);
            dialogs::dataExportAppendEncoded(bytes, line, Format.Unicode);
            ++outcome.rows;
            // The shift binds before the comparison: the buffer is flushed once it reaches 65536
            // bytes, which bounds memory on large tables. It must be cleared afterwards, or its
            // rows would be written again.
            if (bytes.size() >= 1 << 16) {
                if (file.write(bytes) != bytes.size())
                    throw DataFileError(file.errorString());
                bytes.clear();
            }
        }
        // The rest of the buffer has to be written before the commit, and a short write skips the
        // commit altogether.
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw DataFileError(file.errorString());
    } catch (const DataFileError &e) {
        // Damage met while reading the data file arrives here as well, since the lookup and the
        // row reader throw the same type; WriteFailed therefore covers both directions.
        file.cancelWriting();
        outcome.result = PageExportOutcome::WriteFailed;
        outcome.error = e.message();
    }
    return outcome;
}

int ExportData(DataFileReader &Reader, const ExportPage &Page, int UpdateType, const QString &ExportAs,
               const PageExportFormat &Format, const QString &DataFileName,
               const std::function<void(const QString &Msg, int Code)> &Report)
{
    DialogService &dialogs = DialogService::instance();
    const PageExportOutcome outcome = exportPageRows(Reader, Page, UpdateType, ExportAs, Format);
    const QString failure = QStringLiteral("Export file creation failure");
    if (outcome.result == PageExportOutcome::CreateFailed) {
        dialogs.ShowMsgDialog(failure,
                              QStringLiteral("Cannot create ") + ExportAs
                                  + QStringLiteral(". Please ensure the location is still accessible and you have "
                                                   "sufficient permissions to write to the location.")
                                  + systemReason(outcome.error),
                              ebOk, itWarning);
        return -1;
    }
    if (outcome.result == PageExportOutcome::WriteFailed) {
        dialogs.ShowMsgDialog(failure,
                              QStringLiteral("Cannot write to ") + ExportAs
                                  + QStringLiteral(". Please ensure the location is still accessible and you have "
                                                   "sufficient permissions to write to the file.")
                                  + systemReason(outcome.error),
                              ebOk, itWarning);
        // An empty std::function throws when called, hence the test. Only this failure is
        // reported; one at creation ends with its dialog.
        if (Report)
            Report(QStringLiteral("Export file creation failure##Cannot create the data file  ") + DataFileName
                       + QStringLiteral(". This could be a file error so please check the temp file setting in "
                                        "options.|")
                       + outcome.error,
                   -15);
        return -15;
    }
    const int answer = dialogs.ShowMsgDialog(QStringLiteral("Export Complete"),
                                             QStringLiteral("Data has been exported to ") + ExportAs,
                                             QStringLiteral("Display File"), QStringLiteral("Close"), itInformation);
    // The document is opened only when the first custom button was chosen. A failure to open it
    // leaves the result at 0, because the export itself is already complete.
    if (answer == IdFirstCustom && !dialogs.OpenDocument(ExportAs))
        dialogs.ShowMsgDialog(QStringLiteral("File Open Failed"),
                              QStringLiteral("Cannot open the requested file at this time."), ebOk, itWarning);
    return 0;
}

int TfDataCmp::ExportData(IOptions *Options, TUpdateType UpdateType, const QString &ExportAs, bool)
{
    try {
        if (!Options || !m_reader.isOpen())
            return -1;
        ExportPage page;
        page.Filter = m_compareFilter;
        page.Style = m_model->displayStyle();
        page.View = m_model->viewMode();
        page.Columns = m_model->columns();
        // This is a pointer, not a copy: the model's list must stay unchanged until the rows are
        // written, which happens before the first dialog shows.
        page.FilterRows = m_model->filterRows();
        // The namespace is needed because the member of the same name hides the free function
        // here.
        return dataresults::ExportData(m_reader, page, UpdateType, ExportAs, pageExportFormat(Options), m_fileName,
                                       [this](const QString &Msg, int Code) {
                                           StoreErrorDetails(m_events.get(), Msg, Code);
                                       });
    } catch (const std::exception &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Export: ") + QString::fromUtf8(e.what()));
        return -1;
    }
}

namespace DataCmp {

void ExportDataRows(IOptions *Options, TUpdateType UpdateType, const QString &FileName)
{
    if (TfDataCmp *viewer = DataDisplay())
        viewer->ExportData(Options, UpdateType, FileName, true);
}

} // namespace DataCmp

} // namespace tamzo::dataresults
