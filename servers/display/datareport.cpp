/*
 * Builds the HTML report of a data comparison: an overview page with a row per selected table, and
 * linked pages of rows for the tables that have some to show. saveDataHtmlReport wraps
 * writeDataReport and turns its exceptions into a stored error and false. For each table the
 * entries are first counted from the index file, which fixes the page names and links, and
 * DataTablePages then reads the rows through the shared IDataCompare. That object works on one
 * current data file, so SetDataFileName must come before GetFileRow, and the status is asked for
 * right after each read. Counter and writer both rely on startsEntry, which keeps page count and
 * content in step.
 */
#include "datareport.h"

#include "displaylists.h"
#include "htmlframe.h"

#include "datafiles.h"
#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace tamzo::display {

namespace {

const QString kDataCRLF = QStringLiteral("\r\n");

// The statuses of the rows of a data file: 0 identical, 1 missing,
// 2 added, 3 and 4 the A and B rows of a modified pair.
enum DataRowStatus { drIdentical = 0, drMissing = 1, drAdded = 2, drModifiedA = 3, drModifiedB = 4 };

// Which kinds of rows a table's pages show: the report option of the
// kind and the table's flag that it has such rows to report.
struct DataShownKinds
{
    bool identical = false;
    bool modified = false;
    bool missing = false;
    bool added = false;

    // When this is false the index file is not even opened and the table gets no pages.
    bool any() const { return identical || modified || missing || added; }
    // Whether a row of Status starts an entry of the pages.
    bool startsEntry(int Status) const
    {
        // A B row falls to the default and never starts an entry, so rows with the statuses 0, 3,
        // 4, 1 make three entries when all kinds are shown.
        switch (Status) {
        case drIdentical: return identical;
        case drMissing: return missing;
        case drAdded: return added;
        case drModifiedA: return modified;
        default: return false;
        }
    }
};

struct DataReportOptions
{
    // dataReportOptions fills these by position, so their order must match the order of its
    // initialiser list.
    bool identical, modified, missing, added;
};

DataReportOptions dataReportOptions(IOptions *Options)
{
    const auto flag = [&](const char *Name) { return Options->GetColumnBoolValue(QLatin1StringView(Name)) != 0; };
    return {flag("DisplayIdenticalRecords"), flag("DisplayModifiedRecords"), flag("DisplayMissingRecords"),
            flag("DisplayAddedRecords")};
}

// A kind is shown only when the report option and the table's own flag both allow it; the options
// stay the same for the whole report, the flags differ per table.
DataShownKinds dataShownKindsOf(const DataReportOptions &Options, IDataCompareItem *Item)
{
    DataShownKinds kinds;
    kinds.identical = Options.identical && Item->IdenticalReportable();
    kinds.modified = Options.modified && Item->ModifiedUpdateable();
    kinds.missing = Options.missing && Item->MissingUpdateable();
    kinds.added = Options.added && Item->AddedUpdateable();
    return kinds;
}

// The entries a table's pages show, counted from its index file as the
// engine's reader walks it: the records of the categories the engine
// saved, those not selected left out, a modified pair counted at its A
// row. A file that cannot be read counts nothing.
qint64 countDataReportEntries(IDataCompare *Compare, const QString &DataFileName, const DataShownKinds &Kinds)
{
    if (DataFileName.isEmpty() || !Kinds.any())
        return 0;
    // The index is opened directly, not through the comparison object, so the count needs no data
    // file to be set there.
    QFile index(indexFileNameOf(DataFileName));
    if (!index.open(QIODevice::ReadOnly))
        return 0;
    TDataHeader header;
    if (!decodeDataHeader(index.read(DataHeaderSize), header))
        return 0;
    // The position in this array is the row status, so both halves of a modified pair, 3 and 4,
    // follow SaveModified.
    const bool saved[5] = {Compare->SaveIdentical() != 0, Compare->SaveMissing() != 0, Compare->SaveAdded() != 0,
                           Compare->SaveModified() != 0, Compare->SaveModified() != 0};
    // Going through a 32-bit unsigned type keeps a large count from being taken as negative; a
    // category that was not saved counts as 0.
    for (int i = 0; i < 5; ++i)
        header.TotalRows[std::size_t(i)] = saved[i] ? std::int64_t(std::uint32_t(header.TotalRows[std::size_t(i)])) : 0;
    // The smaller of the header's total and the whole records that fit in the file is used: a
    // header promising 100 records in a file with room for 60 gives 60. The division drops an
    // incomplete last record.
    qint64 records = std::min<qint64>(TotalRows(header, csAll), (index.size() - DataHeaderSize) / IndexDataSize);
    qint64 entries = 0;
    // Reading in blocks keeps memory use bounded, however large the index is.
    constexpr qint64 kChunkRecords = 4096;
    while (records > 0) {
        const qint64 take = std::min(records, kChunkRecords);
        const QByteArray bytes = index.read(take * IndexDataSize);
        const qint64 got = bytes.size() / IndexDataSize;
        for (qint64 r = 0; r < got; ++r) {
            TIndexData record;
            decodeIndexData(QByteArrayView(bytes).sliced(r * IndexDataSize, IndexDataSize), record);
            // Records that are not selected are left out here because write skips the same rows;
            // counting them would promise pages that no row fills.
            if (record.Selected && Kinds.startsEntry(record.Status))
                ++entries;
        }
        // A short read means the file gave less than expected. Stopping keeps what was counted and
        // also prevents an endless loop when nothing more can be read.
        if (got < take)
            break;
        records -= got;
    }
    return entries;
}

// An href of a path relative to the page: each segment percent-encoded,
// then escaped.
QString dataReportHref(const QStringList &Segments)
{
    // Encoding each segment by itself keeps the joining "/" as a separator, while one inside a
    // name becomes %2F. The segments "Report" and "my table.html" give Report/my%20table.html.
    QStringList encoded;
    for (const QString &segment : Segments)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return HtmlEscape(encoded.join(u'/'));
}

// The navigation of page Page (from 1) of Pages: the top form, or the
// bottom one with its own disabled and page texts. The arrows, as every
// "<" and ">" shown as text, are written as entities.
QString dataReportNavigation(const QStringList &PageNames, int Page, bool Bottom)
{
    const int pages = int(PageNames.size());
    // Target counts from 1 like the page numbers, hence the - 1 for the list. Text is inserted
    // unescaped, so callers pass it with its entities already written.
    const auto link = [&](int Target, const char *Text) {
        return QStringLiteral("<a href=\"") + dataReportHref({PageNames.at(Target - 1)}) +
               QStringLiteral("\" class=\"navigation\">") + QLatin1StringView(Text) + QStringLiteral("</a>");
    };
    QString nav;
    // The first page has nothing before it and shows the arrows as plain disabled text. On page 2
    // both arrows lead to page 1.
    if (Page > 1)
        nav += link(1, "|&lt;") + QStringLiteral("&nbsp;&nbsp;") + link(Page - 1, "&lt;") + QStringLiteral("&nbsp;");
    else
        nav += Bottom ? QStringLiteral("<font class=\"disablednavigation\">|&lt;  &lt; </font>")
                      : QStringLiteral("<font class=\"disablednavigation\">|&lt;&nbsp;&lt;&nbsp;</font>");
    nav += Bottom ? QStringLiteral("<font class=\"navigationtext\"> %1 </font>").arg(Page)
                  : QStringLiteral("<font class=\"navigationtext\">&nbsp;%1&nbsp;</font>").arg(Page);
    if (Page < pages)
        nav += QStringLiteral("&nbsp;") + link(Page + 1, "&gt;") + QStringLiteral("&nbsp;&nbsp;") + link(pages, "&gt;|");
    else
        nav += Bottom ? QStringLiteral("<font class=\"disablednavigation\"> &gt;  &gt;|</font>")
                      : QStringLiteral("<font class=\"disablednavigation\">&nbsp;&gt;&nbsp;&gt;|</font>");
    // The navigation is wrapped in complete rows of two columns, because it is placed straight
    // inside the section's layout table.
    return QStringLiteral("<tr height=\"16\"><td colspan=\"2\"></td></tr>\r\n<tr height=\"8\"><td colspan=\"2\">") +
           nav + QStringLiteral("</td></tr>\r\n<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n");
}

// A value as a cell shows it: "(Null)", else the text (binary values of
// field type 15 with their "0x"), escaped, each line break as <BR>.
QString dataReportValue(IFieldList *Fields, IColumnListItem *Column)
{
    // The field index counts from 0, while the message counts from 1. Throwing here ends the whole
    // report instead of leaving a cell that shows the wrong column.
    const int index = Column->FieldIndex();
    if (index < 0 || index >= Fields->Count())
        throw std::runtime_error("The row holds no value for column " + std::to_string(index + 1));
    const com::ComPtr<IFieldListItem> field = entryAs<IFieldListItem>(Fields, index, "field value");
    if (field->IsNull())
        return QStringLiteral("(Null)");
    QString text = field->Value();
    // The prefix is added only where it is absent, so a value that already carries it is not given
    // a second one.
    if (Column->FieldType() == 15 && !text.startsWith(QLatin1StringView("0x")))
        text.prepend(QLatin1StringView("0x"));
    // Escaping has to come before the line breaks are replaced, otherwise the <BR> tags themselves
    // would be shown as text.
    text = HtmlEscape(text);
    // The two-character break goes first: "a\r\nb" becomes a<BR>b, whereas replacing the single
    // characters first would give two breaks.
    text.replace(kDataCRLF, QStringLiteral("<BR>"));
    text.replace(u'\r', QStringLiteral("<BR>"));
    text.replace(u'\n', QStringLiteral("<BR>"));
    return text;
}

// One table's pages.
class DataTablePages
{
public:
    // Keeps Compare as a plain pointer, so the comparison object must outlive this one, with the
    // table's data file set before write is called. The HTML that is the same on each page is put
    // together once here.
    DataTablePages(IDataCompare *Compare, IEvents *Events, TSaveFormat Encoding, const QString &Folder,
                   const QString &PageTop, const QString &DisplayName, const QStringList &PageNames,
                   IColumnList *Columns)
        : m_compare(Compare), m_encoding(Encoding), m_folder(Folder), m_pageTop(PageTop), m_pageNames(PageNames),
          m_displayName(DisplayName)
    {
        m_sectionStart = QStringLiteral("<P align=\"left\"><div class=\"sectiontxt\">Comparison Results for ") +
                         HtmlEscape(DisplayName) +
                         QStringLiteral("</div><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" "
                                        "width=\"100%\">\r\n<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n");
        m_tableStart = QStringLiteral("<tr><td width=\"1%\"></td><td width=\"99%\">\r\n<table class=\"smltxt\" "
                                      "border=\"1\" cellpadding=\"2\" width=\"100%\" bordercolordark=\"#FFFFFF\">\r\n"
                                      "<tr height=\"25\" class=\"headertxt\"><td>Status</td><td>Side</td>");
        for (int c = 0, n = Columns->Count(); c < n; ++c) {
            const auto pair = entryAs<IColumnListItem>(Columns, c, "column pair");
            // The heading comes from the left column of the pair. Without one the heading cell is
            // left empty but still written, so that headings and value cells stay aligned.
            const auto column = compareSideAs<IColumn>(pair->LeftColumn(), "column");
            m_tableStart += QStringLiteral("<td>") + (column ? HtmlEscape(column->ColName()) : QString()) +
                            QStringLiteral("</td>");
            m_pairs << pair;
        }
        m_tableStart += QStringLiteral("</tr>\r\n");
        // Two row buffers are made once and reused: the first takes the row being read, the second
        // the B row of a pair, so both are available for comparing.
        for (auto &fields : m_fields) {
            fields = CoFieldList::Create();
            fields->Initialise(Events);
        }
    }
    // Runs also when write ends with an exception, so the row buffers are cleared in either case.
    ~DataTablePages()
    {
        for (auto &fields : m_fields)
            fields->Clear();
    }

    // Writes every page; Kinds the rows shown.
    void write(const DataShownKinds &Kinds)
    {
        const int pages = int(m_pageNames.size());
        // The reading position is handed to each GetFileRow call, which moves it on; writePair
        // shares it to take the B row as well.
        int position = 0;
        int onPage = 0;
        // The first page is open before any row is read, so m_page already names a valid page if
        // the first read fails.
        startPage(1);
        for (;;) {
            const int read = m_compare->GetFileRow(0, position, m_fields[0].get());
            if (read == 0) {
                // A result of 0 stands for the end of the rows as well as for a failed read; only
                // ReadFailed tells them apart.
                if (m_compare->ReadFailed())
                    failRead();
                break;
            }
            if (read != 1)
                continue; // a row the user left out of the synchronisation
            const int status = m_compare->GetDataIndexProp(QStringLiteral("status"));
            if (!Kinds.startsEntry(status))
                continue;
            // The page is changed when the next entry arrives, not when the page fills, so 2000
            // entries stay on one page and 4001 give pages of 2000, 2000 and 1. On the last page
            // the limit is ignored, so entries beyond the count are still written there.
            if (onPage == DataReportPageSize && m_page < pages) {
                endPage();
                startPage(m_page + 1);
                onPage = 0;
            }
            ++onPage;
            // writePair moves position past the B row, so the loop does not meet that row again. A
            // B row without its A row is dropped by the startsEntry test above.
            if (status == drModifiedA)
                writePair(position);
            else
                writeRow(status);
        }
        endPage();
        // The index promised more entries than the rows held: the pages
        // the navigation names are still made.
        while (m_page < pages) {
            startPage(m_page + 1);
            endPage();
        }
    }

private:
    // A damaged index is no end of the rows: the report fails instead of
    // showing the rows read so far as the whole table.
    [[noreturn]] void failRead() const
    {
        // Needs m_page to be set, since it is used to look up the page's name; startPage does that
        // before the first read.
        throw std::runtime_error((QStringLiteral("The compared rows of ") + m_displayName +
                                  QStringLiteral(" could not all be read, so its page ") +
                                  QDir(m_folder).filePath(m_pageNames.at(m_page - 1)) +
                                  QStringLiteral(" was not written. Re-run the comparison."))
                                     .toStdString());
    }

    // Makes the page's file and writes all that stands above the rows. The previous page must have
    // been ended first, as m_file is replaced here.
    void startPage(int Page)
    {
        m_page = Page;
        // Each page has its own rows' table, so the flag starts anew and the first row of the page
        // writes the headings again.
        m_tableOpen = false;
        m_file = std::make_unique<HtmlReportFile>(QDir(m_folder).filePath(m_pageNames.at(Page - 1)), m_encoding);
        if (!m_file->open())
            throw std::runtime_error(m_file->failure().toStdString());
        m_file->WriteText(m_pageTop);
        // A table with a single page gets no navigation, neither here nor in endPage.
        m_file->WriteText(m_sectionStart +
                          (m_pageNames.size() > 1 ? dataReportNavigation(m_pageNames, Page, false) : QString()));
    }

    // The rows' table and the cell that holds it are closed before the
    // bottom navigation, so that every element of the page is closed once.
    void endPage()
    {
        // On a page that received no row the table was never opened, so there is nothing to close.
        if (m_tableOpen)
            m_file->WriteText(QStringLiteral("</table></td></tr>\r\n"));
        if (m_pageNames.size() > 1)
            m_file->WriteText(dataReportNavigation(m_pageNames, m_page, true));
        m_file->WriteText(QStringLiteral("</table></P></body></html>\r\n"));
        // The page counts as written only once the commit succeeds; a failure ends the report with
        // the file's own message.
        if (!m_file->commit())
            throw std::runtime_error(m_file->failure().toStdString());
        m_file.reset();
    }

    // Called before each row, so the headings are written with the first one and a page without
    // rows shows no empty table.
    void openTable()
    {
        if (m_tableOpen)
            return;
        m_file->WriteText(m_tableStart);
        m_tableOpen = true;
    }

    // A row of one side, or of both for an identical row.
    void writeRow(int Status)
    {
        openTable();
        // The last branch takes every remaining status. That is the added one, since write passes
        // only statuses that start an entry and sends modified A rows to writePair.
        QString row = Status == drIdentical ? QStringLiteral("<tr valign=\"top\"><td align=\"center\">==</td><td>Both</td>")
                      : Status == drMissing
                          ? QStringLiteral("<tr valign=\"top\"><td align=\"center\"><font class=\"deleted\">&gt;&gt;</font>"
                                           "</td><td><font class=\"deleted\">A</font></td>")
                          : QStringLiteral("<tr valign=\"top\"><td align=\"center\"><font class=\"added\">&lt;&lt;</font>"
                                           "</td><td><font class=\"added\">B</font></td>");
        // The values come from the first buffer, which the loop in write has just filled; the
        // cells follow the order of the headings.
        for (const auto &pair : m_pairs)
            row += QStringLiteral("<td>") + dataReportValue(m_fields[0].get(), pair.get()) + QStringLiteral("&nbsp;</td>");
        m_file->WriteText(row + QStringLiteral("</tr>\r\n"));
    }

    // A modified pair: its A row was read, its B row follows. Without a
    // readable B row the A row is shown alone and the position is left
    // where the B row's read began.
    void writePair(int &Position)
    {
        openTable();
        // Remembered because the read below moves the position even when the row turns out not to
        // be the B row.
        const int before = Position;
        // The second buffer is used so that the values of the A row are still there for the
        // comparison.
        const int read = m_compare->GetFileRow(0, Position, m_fields[1].get());
        if (read == 0 && m_compare->ReadFailed())
            failRead();
        // The status is asked for only after a successful read, as it belongs to the row just
        // read.
        bool haveB = read == 1 && m_compare->GetDataIndexProp(QStringLiteral("status")) == drModifiedB;
        // Going back lets the main loop read the row again and treat it by its own status. If an
        // identical row follows the A row, for example, it gets its own entry instead of being
        // lost.
        if (!haveB)
            Position = before;
        static const QString kPairStart =
            QStringLiteral("<tr valign=\"top\"><td align=\"center\"><font class=\"added\">&lt;</font>"
                           "<font class=\"deleted\">&gt;</font></td>");
        QString rowA = kPairStart + QStringLiteral("<td><font class=\"added\">A</font></td>");
        QString rowB = kPairStart + QStringLiteral("<td><font class=\"deleted\">B</font></td>");
        for (const auto &pair : m_pairs) {
            // The sides are compared by the text the cells show, so a column is highlighted only
            // where the reader can see a difference.
            const QString a = dataReportValue(m_fields[0].get(), pair.get());
            // Without a B row there is nothing to compare with, so the values of the A row are
            // shown without highlighting and rowB is never written.
            if (!haveB) {
                rowA += QStringLiteral("<td>") + a + QStringLiteral("&nbsp;</td>");
                continue;
            }
            const QString b = dataReportValue(m_fields[1].get(), pair.get());
            if (a == b) {
                rowA += QStringLiteral("<td>") + a + QStringLiteral("&nbsp;</td>");
                rowB += QStringLiteral("<td>") + b + QStringLiteral("&nbsp;</td>");
            } else {
                rowA += QStringLiteral("<td><font class=\"added\">") + a + QStringLiteral("</font>&nbsp;</td>");
                rowB += QStringLiteral("<td><font class=\"deleted\">") + b + QStringLiteral("</font>&nbsp;</td>");
            }
        }
        m_file->WriteText(rowA + QStringLiteral("</tr>\r\n"));
        if (haveB)
            m_file->WriteText(rowB + QStringLiteral("</tr>\r\n"));
    }

    // Not owned; the caller keeps the comparison object alive.
    IDataCompare *m_compare;
    TSaveFormat m_encoding;
    QString m_folder;
    QString m_pageTop;
    QStringList m_pageNames;
    QString m_displayName;
    QString m_sectionStart;
    QString m_tableStart;
    QList<com::ComPtr<IColumnListItem>> m_pairs;
    std::array<com::ComPtr<IFieldList>, 2> m_fields;
    // Holds the page being written and is empty between endPage and the next startPage.
    std::unique_ptr<HtmlReportFile> m_file;
    // The number of the current page, counted from 1; 0 until the first page is started.
    int m_page = 0;
    bool m_tableOpen = false;
};

// Closes the engine's data file however a table's pages end.
struct DataFileClosing
{
    IDataCompare *compare;
    // Setting an empty file name is what ends the use of the table's file, and doing it in a
    // destructor covers exceptions too.
    ~DataFileClosing() { compare->SetDataFileName(QString()); }
};

// A failure already reported with its own message.
struct DataReportStopped
{
};

// Writes the overview row by row and, in between, the pages of each table. Failures leave by
// exception, which skips the overview's final commit.
void writeDataReport(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                     IDataCompare *DataCompare, IDisplayList *DataObjects, const QString &FileName,
                     const QString &StructureReportFileName)
{
    required(Options, "Options");
    required(SchemaA, "Schema A");
    required(SchemaB, "Schema B");
    required(DataCompare, "DataCompare");
    required(DataObjects, "Data objects");

    const QFileInfo overview(FileName);
    // Only the last extension is removed, so "run.v2.html" gets the folder "run.v2".
    const QString folderName = overview.completeBaseName();
    const QString folder = overview.absoluteDir().filePath(folderName);
    // An existing folder is used again. mkdir makes a single level, so the directory that holds
    // the overview must already exist.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        StoreErrorDetails(Events,
                          QStringLiteral("Preparing HTML Output##Directory \"") + folder +
                              QStringLiteral("\" could not be created, please ensure you have rights to the "
                                             "location."),
                          100);
        // The error has been stored above with its own text and code; this separate type keeps
        // saveDataHtmlReport from storing a second one over it.
        throw DataReportStopped{};
    }

    const TSaveFormat encoding = HtmlReportEncoding(Options);
    HtmlReportFile file(FileName, encoding);
    if (!file.open())
        throw std::runtime_error(file.failure().toStdString());
    const QString nameA = SchemaA->DisplayName();
    const QString nameB = SchemaB->DisplayName();
    // Taken once, so that the overview and all pages carry the same date.
    const QString date = HtmlReportDate();

    file.WriteText(HtmlPageHead(HtmlPage::DataOverview));
    file.WriteText(HtmlBodyStart(DataComparisonReportTitle) +
                   HtmlTwoDatabaseBlock(nameA, nameB, date,
                                        StructureReportFileName.isEmpty() ? HtmlCrossLink::None
                                                                          : HtmlCrossLink::ToStructureReport,
                                        StructureReportFileName));
    file.WriteText(QStringLiteral("<P align=\"left\"><div class=\"sectiontxt\">Comparison Results</div><table "
                                  "border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">\r\n"
                                  "<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n"));
    file.WriteText(QStringLiteral(
        "<tr height=\"16\"><td colspan=\"2\"></td></tr>\r\n<tr><td width=\"1%\"></td><td width=\"99%\">\r\n"
        "<table class=\"bodytxt\" border=\"1\" cellpadding=\"2\" width=\"100%\" bordercolordark=\"#FFFFFF\">\r\n"
        "<tr height=\"25\" class=\"headertxt\"><td width=\"35%\" nowrap>Name</td>"
        "<td width=\"7%\" nowrap align=\"center\">Identical</td><td width=\"7%\" nowrap align=\"center\">Modified</td>"
        "<td width=\"7%\" nowrap align=\"center\">Missing</td><td width=\"7%\" nowrap align=\"center\">Added</td>"
        "<td width=\"37%\" nowrap align=\"center\">Action</td></tr>\r\n"));

    const DataReportOptions options = dataReportOptions(Options);
    // Built once for all tables, since the head, the title and the link back to the overview do
    // not depend on the table.
    const QString pageTop = HtmlPageHead(HtmlPage::DataTable) + HtmlBodyStart(DataComparisonReportTitle) +
                            HtmlTwoDatabaseBlock(nameA, nameB, date, HtmlCrossLink::BackToDataReport,
                                                 overview.fileName());
    // Shared by all tables of this report, because their pages lie in the same folder and must not
    // overwrite one another.
    QSet<QString> used;
    for (int i = 0, n = DataObjects->Count(); i < n; ++i) {
        const auto item = entryAs<IDataDisplayItem>(DataObjects, i, "data display item");
        if (!item->Selected())
            continue;
        const com::ComPtr<com::IDispatch> held = item->DataCompareItem();
        // An item that holds no object and one whose object lacks the interface both end up empty
        // here and stop the report with the same error.
        const auto engine = held ? held.query<IDataCompareItem>() : com::ComPtr<IDataCompareItem>();
        if (!engine)
            throw com::ComError(com::E_Pointer, QStringLiteral("DataCompareItem not assigned"));
        const DataShownKinds kinds = dataShownKindsOf(options, engine.get());
        const QString displayName = item->DisplayName();
        const qint64 entries = countDataReportEntries(DataCompare, item->Filename(), kinds);
        // Rounds up: 0 entries give 0 pages, 2000 give 1 and 2001 give 2.
        const int pages = int((entries + DataReportPageSize - 1) / DataReportPageSize);
        // A name is chosen only for a table that gets pages, so tables without any do not use up
        // names.
        const QString base = pages > 0 ? dataReportBaseName(displayName, pages, used) : QString();

        QString row = QStringLiteral("<tr height=\"25\">");
        if (pages > 0)
            row += QStringLiteral("<td nowrap><a class=\"normlink\" href=\"") +
                   dataReportHref({folderName, base + QStringLiteral(".html")}) + QStringLiteral("\">") +
                   HtmlEscape(displayName) + QStringLiteral("</a></td>");
        else
            row += QStringLiteral("<td nowrap>") + HtmlEscape(displayName) + QStringLiteral("</td>");
        // These are the item's own counts, not the entries shown, so a kind switched off in the
        // options still has its number here. Counts below 1 leave the cell blank.
        for (const int count : {item->IdenticalCount(), item->ModifiedCount(), item->MissingCount(),
                                item->AddedCount()})
            row += count < 1 ? QStringLiteral("<td nowrap align=\"right\">&nbsp;</td>")
                             : QStringLiteral("<td nowrap align=\"right\">%1</td>").arg(count);
        const QString action = item->GetText(QStringLiteral("ActionDetails"));
        row += action.isEmpty() ? QStringLiteral("<td nowrap>&nbsp;</td></tr>\r\n")
                                : QStringLiteral("<td nowrap>") + HtmlEscape(action) + QStringLiteral("</td></tr>\r\n");
        file.WriteText(row);
        // Such a table appears in the overview without a link, and its data file is never set.
        if (pages == 0)
            continue;

        DataCompare->SetDataFileName(item->Filename());
        // Declared before the writer, so it is destroyed after it: the row buffers are cleared
        // first and the data file is released last, before the next table sets its own.
        const DataFileClosing closing{DataCompare};
        const com::ComPtr<IColumnList> columns = engine->SelectCols();
        required(columns.get(), "SelectCols");
        DataTablePages writer(DataCompare, Events, encoding, folder, pageTop, displayName,
                              dataReportPageNames(base, pages), columns.get());
        writer.write(kinds);
    }

    file.WriteText(QStringLiteral("</table></td></tr>\r\n</table></P></body></html>\r\n"));
    if (!file.commit())
        throw std::runtime_error(file.failure().toStdString());
}

} // namespace

QStringList dataReportPageNames(const QString &Base, int Pages)
{
    QStringList names;
    names.reserve(Pages);
    // The first page carries no number, so the overview can link to the base name with ".html"
    // whatever the number of pages.
    for (int k = 1; k <= Pages; ++k)
        names << (k == 1 ? Base + QStringLiteral(".html") : QStringLiteral("%1_%2.html").arg(Base).arg(k));
    return names;
}

namespace {

// The UTF-8 length of the last (longest) page name's ending after the base
// (ASCII, as dataReportPageNames writes it).
qsizetype pageEndBytes(int Pages)
{
    // An empty base leaves only the ending: 1 page gives ".html" with 5 bytes, 12 pages give
    // "_12.html" with 8. The lower bound of 1 keeps the list from being empty, which constLast
    // requires.
    return dataReportPageNames(QString(), std::max(Pages, 1)).constLast().size();
}

} // namespace

QString dataReportBaseName(const QString &DisplayName, int Pages, QSet<QString> &Used)
{
    QString name = DisplayName;
    name.replace(u'/', u'-').replace(QChar(u'\0'), u'-');
    for (int suffix = 1;; ++suffix) {
        // The suffix counts towards the byte limit. With 12 pages and " (2)" the name itself may
        // take 250 - 8 - 4 = 238 bytes.
        const QString tail = suffix == 1 ? QString() : QStringLiteral(" (%1)").arg(suffix);
        // A name too long for a file keeps its start and gets the first eight
        // hexadecimal digits of the SHA-1 of the whole display name, so that
        // two long names with the same start still differ.
        const QString base =
            ShortFileNamePart(name, DataReportPageNameBytes - pageEndBytes(Pages) - tail.toUtf8().size(), DisplayName) +
            tail;
        const QStringList pages = dataReportPageNames(base, Pages);
        // All page names are checked, not just the base. If "Orders" has two pages it takes
        // orders_2.html, so a table named "Orders_2" clashes and becomes "Orders_2 (2)". Lower
        // case is compared because some file systems treat names that differ only in case as the
        // same file.
        const bool clash = std::any_of(pages.begin(), pages.end(),
                                       [&](const QString &page) { return Used.contains(page.toLower()); });
        if (clash)
            continue;
        // The names are recorded only once a base is accepted, so rejected attempts do not block
        // later tables.
        for (const QString &page : pages)
            Used.insert(page.toLower());
        return base;
    }
}

// The boundary for errors: standard exceptions from the writing code become a stored message and
// false, so callers need only test the result.
bool saveDataHtmlReport(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                        IDataCompare *DataCompare, IDisplayList *DataObjects, const QString &FileName,
                        const QString &StructureReportFileName)
{
    try {
        writeDataReport(Events, Options, SchemaA, SchemaB, DataCompare, DataObjects, FileName,
                        StructureReportFileName);
        return true;
    } catch (const DataReportStopped &) {
        // The message is already stored, so only the result is passed on.
        return false;
    } catch (const std::exception &error) {
        // The messages thrown above were made with toStdString, which gives UTF-8, so they are
        // converted back the same way.
        StoreErrorDetails(Events,
                          QStringLiteral("Error in DataCompareDisplay.SaveHTMLReport: ") +
                              QString::fromUtf8(error.what()),
                          0);
        return false;
    }
}

} // namespace tamzo::display
