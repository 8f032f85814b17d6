/*
 * Turns a printed report's document into a plain table and writes that table as RTF or as an Excel
 * workbook. reportExportTable fixes the columns from one line of the document and places each cell
 * by its left edge; both writers then read nothing but that table, whose rows have as many cells
 * as there are captions. The RTF is built in memory, while the workbook is made in a temporary
 * folder, read back and checked. Both end in exportSaveWhole, the one step that writes the
 * requested file, and the failures found here leave as std::runtime_error.
 */
#include "reportexports.h"

#include "files/savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>

namespace tamzo::reports {

namespace {

// Cells whose left edges are this close stand in one column (mm).
constexpr double kSameColumn = 0.5;

[[noreturn]] void exportCannotWrite(const QString &FileName, const QString &Why)
{
    // Both texts go into one arg call, so a file name that itself holds "%2" is not filled in a
    // second time by Why.
    throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(FileName, Why).toStdString());
}

void exportSaveWhole(const QString &FileName, const QByteArray &Bytes)
{
    QString error;
    if (!WriteFileWhole(FileName, Bytes, &error))
        exportCannotWrite(FileName, error);
}

// ---- The finished workbook, read back ---------------------------------------------
//
// libxlsxwriter writes each part of a workbook to a temporary file first
// and does not check those writes: a temporary folder that fills up gives
// a workbook whose parts end early, and no error. So every part of the
// finished zip is read again (minizip checks its CRC at the close), and
// each XML part read to its end, before the workbook goes into place.

struct WorkbookDamage
{
    QString what;       // empty when the workbook is whole
    qsizetype part = 0; // the size the damaged part was left at
};

// What is wrong with the workbook in the file Path, if anything.
WorkbookDamage workbookDamage(const QString &Path)
{
    unzFile zip = unzOpen64(QFile::encodeName(Path).constData());
    if (!zip)
        return {QStringLiteral("the workbook has no zip directory")};
    WorkbookDamage damage;
    // The walk ends at the first damaged part, so the message names one part and damage.part is
    // the size of that same part.
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK && damage.what.isEmpty(); rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            damage = {QStringLiteral("the workbook's zip directory is damaged")};
            break;
        }
        // Taken out of name here, because name serves below as the scratch buffer of the
        // end-of-part read.
        const QString part = QString::fromUtf8(name);
        // The size the zip directory declares; the bytes really unpacked are measured against it.
        const qsizetype size = qsizetype(info.uncompressed_size);
        QByteArray content;
        bool whole = unzOpenCurrentFile(zip) == UNZ_OK;
        if (whole) {
            content.resize(size);
            qsizetype got = 0;
            int n = 0;
            // One read may give fewer bytes than asked, so got advances until the declared size is
            // reached, the data ends (0) or an error comes back (below 0). An empty part skips the
            // loop with n still 0 and passes on to the same checks.
            while (got < size && (n = unzReadCurrentFile(zip, content.data() + got, unsigned(size - got))) > 0)
                got += n;
            // The close answers UNZ_CRCERROR for a part read whole whose
            // CRC differs.
            whole = n >= 0 && got == size && unzReadCurrentFile(zip, name, 1) == 0 &&
                    unzCloseCurrentFile(zip) == UNZ_OK;
        }
        if (!whole) {
            damage = {QStringLiteral("the workbook's part %1 is damaged").arg(part), size};
        } else if (part.endsWith(QLatin1String(".xml")) || part.endsWith(QLatin1String(".rels"))) {
            // A part whose temporary file ended early was zipped as it stood, so its size and CRC
            // agree and the checks above pass. Only the XML shows the cut: a document that stops
            // before its root element closes gives the reader a premature end error, and atEnd
            // turns true on an error too, which ends the loop.
            QXmlStreamReader xml(content);
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError())
                damage = {QStringLiteral("the workbook's part %1 is incomplete (%2)").arg(part, xml.errorString()),
                          size};
        }
    }
    unzClose(zip);
    return damage;
}

// Why Folder could not hold Size bytes and more, in the system's words,
// found by writing as much there again; empty when that works. The
// library loses the reason its temporary file ended early.
QString folderRefusal(const QString &Folder, qsizetype Size)
{
    SaveFile probe(QDir(Folder).filePath(QStringLiteral("probe")));
    // One byte more than the damaged part was left at: a part cut at 4096 bytes is probed with
    // 4097. With a size of 0, as for a damaged zip directory, one byte is still written.
    const QByteArray bytes(Size + 1, ' ');
    if (probe.open(QIODevice::WriteOnly) && probe.write(bytes) == bytes.size() && probe.commit())
        return QString();
    return probe.errorString();
}

// Decides the kind of a table cell. Text that reads as a whole number once trimmed becomes a
// Number but keeps its original text as well: " 007 " gives number 7 and text " 007 ", and the
// workbook uses the first while the RTF uses the second. "1.5", "1,000" and an empty text do not
// convert and stay Text.
ExportCell exportCell(const ReportCell &Cell)
{
    ExportCell out;
    if (Cell.kind == ReportCell::CheckBox) {
        out.kind = ExportCell::Flag;
        out.flag = Cell.checked;
        return out;
    }
    out.text = Cell.text;
    bool number = false;
    const qlonglong value = Cell.text.trimmed().toLongLong(&number);
    if (number) {
        out.kind = ExportCell::Number;
        out.number = double(value);
    }
    return out;
}

// Joins the text cells of a line with single spaces. Check boxes and empty cells are left out
// first, so "A", "" and "B" give "A B" without a doubled space.
QString exportLineText(const ReportLine &Line)
{
    QStringList parts;
    for (const ReportCell &cell : Line.cells)
        if (cell.kind == ReportCell::Text && !cell.text.isEmpty())
            parts << cell.text;
    return parts.join(QLatin1Char(' '));
}

// Appends Text one UTF-16 unit at a time. The space after "\line" and "\tab" ends the control word
// and is not printed; without it a following letter would be read as part of the word. Control
// characters other than line feed and tab are dropped.
void appendRtfText(QByteArray &Out, const QString &Text)
{
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            Out += '\\';
            Out += char(u);
        } else if (u == u'\n') {
            Out += "\\line ";
        } else if (u == u'\r') {
            // Dropped so that a "\r\n" pair gives one line break, from its "\n".
            continue;
        } else if (u == u'\t') {
            Out += "\\tab ";
        } else if (u < 0x80 && u >= 0x20) {
            Out += char(u);
        } else if (u >= 0x80) {
            Out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
}

QString exportCellText(const ExportCell &Cell)
{
    if (Cell.kind == ExportCell::Flag)
        return Cell.flag ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
    return Cell.text;
}

} // namespace

// Columns come from one line only, the shape. With no body line the captions line takes that role,
// and with neither there are no columns: the table then has its heading but no captions.
ReportExportTable reportExportTable(const ReportDocument &Document)
{
    ReportExportTable table;
    table.title = Document.title;
    if (!Document.pageHeader.empty())
        table.heading = exportLineText(Document.pageHeader.front());

    // Pointers into Document, valid because they are used only while this call runs.
    std::vector<const ReportLine *> body;
    for (const ReportBlock &block : Document.blocks)
        for (const ReportLine &line : block.lines)
            body.push_back(&line);

    // The columns: the left edges of the first body line (or the captions).
    const ReportLine *shape = !body.empty()                       ? body.front()
                              : Document.pageHeader.size() > 1 ? &Document.pageHeader[1]
                                                                 : nullptr;
    std::vector<double> lefts;
    if (shape)
        for (const ReportCell &cell : shape->cells)
            lefts.push_back(cell.left);
    // Sorted first, since std::unique only drops neighbours. Edges 60.0, 10.0 and 10.3 become 10.0
    // and 60.0, two columns.
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end(),
                            [](double a, double b) { return std::abs(a - b) < kSameColumn; }),
                lefts.end());
    // The column for a left edge, or -1 when none is near enough. With columns at 10.0 and 60.0, a
    // cell at 60.4 falls in column 1, and a cell at 30.0 belongs nowhere and is left out of the
    // table.
    const auto columnOf = [&](double Left) {
        for (size_t c = 0; c < lefts.size(); ++c)
            if (std::abs(lefts[c] - Left) < kSameColumn)
                return int(c);
        return -1;
    };

    table.captions = QStringList(qsizetype(lefts.size()), QString());
    if (Document.pageHeader.size() > 1)
        for (const ReportCell &cell : Document.pageHeader[1].cells)
            if (const int c = columnOf(cell.left); c >= 0)
                table.captions[c] = cell.text;

    for (const ReportLine *line : body) {
        // Starts as empty text cells, so a line that lacks a column still gives a row of full
        // width. When two cells of a line fall in the same column, the later one stays.
        std::vector<ExportCell> row(lefts.size());
        for (const ReportCell &cell : line->cells)
            if (const int c = columnOf(cell.left); c >= 0)
                row[size_t(c)] = exportCell(cell);
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Each table row in RTF is a definition (\trowd with one \cellx per column), then one \cell per
// column, then \row. The cells written must match the \cellx count, which holds because each row
// of reportExportTable is as wide as the captions.
QByteArray reportRtf(const ReportExportTable &Table)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil Segoe UI Symbol;}}\r\n";
    out += "\\pard\\plain\\f0\\fs22\\b ";
    appendRtfText(out, Table.heading);
    out += "\\b0\\par\r\n";

    const int columns = int(Table.captions.size());
    // Equal columns over the 7.5 inch wide printable line (twips).
    const int width = columns > 0 ? 10800 / columns : 0;
    // The row definition is the same for each row, so it is built once and repeated. With four
    // columns the width is 2700 and the right edges are 2700, 5400, 8100 and 10800.
    QByteArray rowStart = "\\trowd\\trgaph60";
    for (int c = 1; c <= columns; ++c)
        rowStart += "\\cellx" + QByteArray::number(c * width);
    rowStart += "\r\n";

    if (columns > 0) {
        out += rowStart;
        for (const QString &caption : Table.captions) {
            out += "\\pard\\intbl\\plain\\f0\\fs20\\b ";
            appendRtfText(out, caption);
            out += "\\b0\\cell\r\n";
        }
        out += "\\row\r\n";
        for (const auto &row : Table.rows) {
            out += rowStart;
            for (const ExportCell &cell : row) {
                // Numbers and flags are set to the right with \qr; text keeps the default left
                // alignment.
                out += cell.kind == ExportCell::Text ? "\\pard\\intbl\\plain\\f0\\fs20 "
                                                     : "\\pard\\intbl\\qr\\plain\\f0\\fs20 ";
                appendRtfText(out, exportCellText(cell));
                out += "\\cell\r\n";
            }
            out += "\\row\r\n";
        }
    }
    // Without \intbl this last paragraph stands outside the table. The brace closes the group
    // opened by "{\rtf1".
    out += "\\pard\\par\r\n}\r\n";
    return out;
}

void writeReportRtf(const ReportExportTable &Table, const QString &FileName)
{
    exportSaveWhole(FileName, reportRtf(Table));
}

void writeReportWorkbook(const ReportExportTable &Table, const QString &FileName)
{
    QTemporaryDir folder; // private to the user (mode 0700)
    if (!folder.isValid())
        exportCannotWrite(FileName, folder.errorString());
    // Held in named arrays so that the pointers given to the library stay valid until
    // workbook_close, which is where the files are written.
    const QByteArray tmpDir = QFile::encodeName(folder.path());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("report.xlsx")));

    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        exportCannotWrite(FileName, QStringLiteral("the workbook cannot be made"));
    // A sheet name is at most 31 characters and has none of []:*?/\ .
    QString sheetName = Table.title.isEmpty() ? QStringLiteral("Report") : Table.title.left(31);
    // Each character is replaced one for one, so the name keeps the length it was cut to:
    // "Sales/HR [A]" becomes "Sales_HR _A_".
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        sheetName.replace(bad, QLatin1Char('_'));
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetUtf8.constData());
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    worksheet_write_string(sheet, 0, 0, Table.heading.toUtf8().constData(), bold);
    for (int c = 0; c < Table.captions.size(); ++c)
        if (!Table.captions[c].isEmpty())
            worksheet_write_string(sheet, 1, lxw_col_t(c), Table.captions[c].toUtf8().constData(), bold);
    // Rows count from 0 in the library, so index 2 is the sheet's row 3, below the heading and the
    // captions.
    lxw_row_t r = 2;
    for (const auto &row : Table.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            const ExportCell &cell = row[c];
            switch (cell.kind) {
            case ExportCell::Number:
                worksheet_write_number(sheet, r, lxw_col_t(c), cell.number, nullptr);
                break;
            case ExportCell::Flag:
                worksheet_write_boolean(sheet, r, lxw_col_t(c), cell.flag ? 1 : 0, nullptr);
                break;
            case ExportCell::Text:
                if (!cell.text.isEmpty())
                    worksheet_write_string(sheet, r, lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
                break;
            }
        }
        ++r;
    }
    worksheet_set_column(sheet, 0, 0, 40, nullptr);
    // The library's file calls leave the system's reason in errno.
    errno = 0;
    // Writes the file and frees the workbook, so workbook, sheet and bold must not be used after
    // this. errno is copied straight after it, before a later call can change it.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        const int reason = errno;
        exportCannotWrite(FileName, QString::fromUtf8(lxw_strerror(error)) +
                                        (reason != 0 ? QStringLiteral(": ") + SystemErrorText(reason) : QString()));
    }
    // The finished workbook goes into place whole, or the earlier file stays.
    const int reason = errno;
    QFile made(QFile::decodeName(path));
    if (!made.open(QIODevice::ReadOnly))
        exportCannotWrite(FileName, made.errorString());
    const QByteArray bytes = made.readAll();
    // A size that differs from the file's own catches a read that ended early without an error
    // being set.
    if (made.error() != QFileDevice::NoError || bytes.size() != made.size())
        exportCannotWrite(FileName, made.errorString());
    if (const WorkbookDamage damage = workbookDamage(made.fileName()); !damage.what.isEmpty()) {
        // The reason is looked for in three steps: what a fresh write in the same folder answers,
        // then the errno kept from the close, then a fixed sentence. The probe must run while the
        // temporary folder still exists, which is until this function is left.
        const QString refusal = folderRefusal(folder.path(), damage.part);
        exportCannotWrite(FileName, damage.what + QStringLiteral(": ") +
                                        (!refusal.isEmpty() ? refusal
                                         : reason != 0      ? SystemErrorText(reason)
                                                            : QStringLiteral("the library's temporary file ended early")));
    }
    exportSaveWhole(FileName, bytes);
}

} // namespace tamzo::reports
