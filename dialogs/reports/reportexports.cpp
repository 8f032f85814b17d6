#include "reportexports.h"

#include "files/savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zlib.h>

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
// finished zip is inflated again, checked against its CRC, and each XML
// part read to its end, before the workbook goes into place.

quint32 zipNumber(const QByteArray &Zip, qsizetype At, int Bytes)
{
    quint32 value = 0;
    for (int i = Bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(Zip.at(At + i));
    return value;
}

struct WorkbookDamage
{
    QString what;     // empty when the workbook is whole
    qsizetype part = 0; // the size the damaged part was left at
};

// What is wrong with the workbook, if anything.
WorkbookDamage workbookDamage(const QByteArray &Zip)
{
    constexpr qsizetype kEndSize = 22;
    qsizetype end = -1;
    for (qsizetype at = Zip.size() - kEndSize; at >= 0 && at >= Zip.size() - kEndSize - 0xFFFF; --at)
        if (zipNumber(Zip, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        return {QStringLiteral("the workbook has no zip directory")};
    const quint32 entries = zipNumber(Zip, end + 10, 2);
    qsizetype entry = zipNumber(Zip, end + 16, 4);
    for (quint32 n = 0; n < entries; ++n) {
        if (entry + 46 > end || zipNumber(Zip, entry, 4) != 0x02014b50)
            return {QStringLiteral("the workbook's zip directory is damaged")};
        const quint32 method = zipNumber(Zip, entry + 10, 2);
        const quint32 crc = zipNumber(Zip, entry + 16, 4);
        const qsizetype packed = zipNumber(Zip, entry + 20, 4);
        const qsizetype size = zipNumber(Zip, entry + 24, 4);
        const qsizetype nameLength = zipNumber(Zip, entry + 28, 2);
        const qsizetype local = zipNumber(Zip, entry + 42, 4);
        const QString name = QString::fromUtf8(Zip.mid(entry + 46, nameLength));
        entry += 46 + nameLength + zipNumber(Zip, entry + 30, 2) + zipNumber(Zip, entry + 32, 2);
        const QString damaged = QStringLiteral("the workbook's part %1 is damaged").arg(name);
        if (local + 30 > Zip.size() || zipNumber(Zip, local, 4) != 0x04034b50)
            return {damaged, size};
        const qsizetype data = local + 30 + zipNumber(Zip, local + 26, 2) + zipNumber(Zip, local + 28, 2);
        if (data + packed > Zip.size())
            return {damaged, size};
        QByteArray content;
        if (method == 0) {
            content = Zip.mid(data, packed);
        } else if (method == Z_DEFLATED) {
            content = QByteArray(size, Qt::Uninitialized);
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return {damaged, size};
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Zip.constData() + data));
            z.avail_in = uInt(packed);
            z.next_out = reinterpret_cast<Bytef *>(content.data());
            z.avail_out = uInt(size);
            const int rc = inflate(&z, Z_FINISH);
            const qsizetype made = qsizetype(z.total_out);
            inflateEnd(&z);
            if (rc != Z_STREAM_END || made != size)
                return {damaged, size};
        } else {
            return {damaged, size};
        }
        if (content.size() != size ||
            crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())) != crc)
            return {damaged, size};
        if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) {
            QXmlStreamReader xml(content);
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError())
                return {QStringLiteral("the workbook's part %1 is incomplete (%2)").arg(name, xml.errorString()), size};
        }
    }
    return {};
}

// Why Folder could not hold Size bytes and more, in the system's words,
// found by writing as much there again; empty when that works. The
// library loses the reason its temporary file ended early.
QString folderRefusal(const QString &Folder, qsizetype Size)
{
    SaveFile probe(QDir(Folder).filePath(QStringLiteral("probe")));
    const QByteArray bytes(Size + 1, ' ');
    if (probe.open(QIODevice::WriteOnly) && probe.write(bytes) == bytes.size() && probe.commit())
        return QString();
    return probe.errorString();
}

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

QString exportLineText(const ReportLine &Line)
{
    QStringList parts;
    for (const ReportCell &cell : Line.cells)
        if (cell.kind == ReportCell::Text && !cell.text.isEmpty())
            parts << cell.text;
    return parts.join(QLatin1Char(' '));
}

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

ReportExportTable reportExportTable(const ReportDocument &Document)
{
    ReportExportTable table;
    table.title = Document.title;
    if (!Document.pageHeader.empty())
        table.heading = exportLineText(Document.pageHeader.front());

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
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end(),
                            [](double a, double b) { return std::abs(a - b) < kSameColumn; }),
                lefts.end());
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
        std::vector<ExportCell> row(lefts.size());
        for (const ReportCell &cell : line->cells)
            if (const int c = columnOf(cell.left); c >= 0)
                row[size_t(c)] = exportCell(cell);
        table.rows.push_back(std::move(row));
    }
    return table;
}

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
                out += cell.kind == ExportCell::Text ? "\\pard\\intbl\\plain\\f0\\fs20 "
                                                     : "\\pard\\intbl\\qr\\plain\\f0\\fs20 ";
                appendRtfText(out, exportCellText(cell));
                out += "\\cell\r\n";
            }
            out += "\\row\r\n";
        }
    }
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
    const QByteArray tmpDir = QFile::encodeName(folder.path());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("report.xlsx")));

    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        exportCannotWrite(FileName, QStringLiteral("the workbook cannot be made"));
    // A sheet name is at most 31 characters and has none of []:*?/\ .
    QString sheetName = Table.title.isEmpty() ? QStringLiteral("Report") : Table.title.left(31);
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
    if (made.error() != QFileDevice::NoError || bytes.size() != made.size())
        exportCannotWrite(FileName, made.errorString());
    if (const WorkbookDamage damage = workbookDamage(bytes); !damage.what.isEmpty()) {
        const QString refusal = folderRefusal(folder.path(), damage.part);
        exportCannotWrite(FileName, damage.what + QStringLiteral(": ") +
                                        (!refusal.isEmpty() ? refusal
                                         : reason != 0      ? SystemErrorText(reason)
                                                            : QStringLiteral("the library's temporary file ended early")));
    }
    exportSaveWhole(FileName, bytes);
}

} // namespace tamzo::reports
