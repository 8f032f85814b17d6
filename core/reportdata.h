#pragma once
// The reader of the delimited report data files that the displays write
// (see servers/display/reportfile.h) and the printed reports read:
// UTF-16 little-endian after the mark FF FE, every line ended by CR LF, a
// header line of field names, then one line per row, the fields joined by
// the run's separator. A field is Empty, Plain (as it stands) or Quoted (in
// double quotes, inner double quotes doubled; a separator or a line break
// inside stays as it is). Flags read "-1" for true and "0" for false.
//
//   const ReportTable objects = loadReportData(folder + "TamzoObjects.txt", u',');
//   const ReportGroups columns(loadReportData(folder + "TamzoColumns.txt", u','));
//   for (size_t i = 0; i < objects.rows.size(); ++i) {
//       const ReportRecord object(objects, i);
//       for (const ReportRecord &column : columns.rows(object.text("OID")))
//           ...
//   }
//
// A malformed file (no mark, an odd length, an unclosed quote, text after
// a closing quote, a missing CR LF, a line with more or fewer fields than
// the header) gives an error naming the file and the line where the bad
// record starts: parseReportData keeps it in ReportTable::error (with the
// rows read so far, for the writers' tests), loadReportData raises it as a
// ReportDataError. The whole file is read into memory. Any one thread.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tamzo {

class ReportDataError : public std::runtime_error
{
public:
    explicit ReportDataError(const QString &Message);
};

struct ReportField
{
    enum Form { Empty, Plain, Quoted } form = Empty;
    QString text;

    // Plain digits with an optional leading minus.
    bool isNumber() const;
};

struct ReportTable
{
    QString name;  // the file, as messages name it
    bool bom = false;
    QString error; // "" when every line parsed
    QStringList header;
    std::vector<std::vector<ReportField>> rows;

    // The position of field Name in the header, -1 when there is none.
    qsizetype fieldIndex(const QString &Name) const { return header.indexOf(Name); }
    // The texts of field Name of every row ("<none>" where a row or the
    // header lacks it).
    QStringList column(const QString &Name) const;
};

// Parses the bytes of one file; Name goes into the error message.
ReportTable parseReportData(const QByteArray &Bytes, QChar Separator, const QString &Name = QString());
// Reads and parses the file Path (an error when it cannot be opened).
ReportTable readReportData(const QString &Path, QChar Separator);
// As readReportData, raising ReportDataError when the table has an error.
ReportTable loadReportData(const QString &Path, QChar Separator);

// One row read by field name. A record past the end of its table (or of
// no table) is at its end: every text is "", every flag false.
class ReportRecord
{
public:
    ReportRecord() = default;
    ReportRecord(const ReportTable &Table, size_t Row) : m_table(&Table), m_row(Row) {}

    bool atEnd() const { return !m_table || m_row >= m_table->rows.size(); }
    // The text of field Name; "" at the end. A field the header lacks
    // raises ReportDataError (a report asking for it is wrong).
    QString text(const QString &Name) const;
    // Whether field Name reads "-1".
    bool flag(const QString &Name) const { return text(Name) == QLatin1String("-1"); }
    // Field Name as a whole number; raises ReportDataError naming the
    // field and the text when it is not one (an empty text included).
    int integer(const QString &Name) const;

private:
    const ReportTable *m_table = nullptr;
    size_t m_row = 0;
};

// The rows of a detail table grouped by their OID field, in file order
// within each OID: what an object row's OID links to. Raises
// ReportDataError when the table has no OID field.
class ReportGroups
{
public:
    ReportGroups() = default;
    explicit ReportGroups(ReportTable Table);

    const ReportTable &table() const { return *m_table; }
    // The rows of OID (none when it has no details).
    std::vector<ReportRecord> rows(const QString &OID) const;

private:
    // On the heap, so that records stay valid when the groups move.
    std::shared_ptr<const ReportTable> m_table = std::make_shared<const ReportTable>();
    QHash<QString, std::vector<size_t>> m_byOid;
};

} // namespace tamzo
