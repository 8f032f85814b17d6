/*
 * Turns the bytes of a report data file into a ReportTable and gives access to its rows by field
 * name. readReportData passes the file's bytes to parseReportData, which checks mark and length,
 * decodes the text and lets ReportDataParser fill the table; problems are kept in the table's
 * error text until loadReportData raises them. ReportRecord and ReportGroups then look fields up
 * through the header. A ReportRecord only points into its table, so the table must outlive it and
 * stay in place.
 */
#include "reportdata.h"

#include <QFile>

namespace tamzo {

ReportDataError::ReportDataError(const QString &Message) : std::runtime_error(Message.toStdString()) {}

bool ReportField::isNumber() const
{
    // Digits in quotes are not a number here, nor is a value outside the 64-bit range such as
    // 9223372036854775808.
    bool ok = false;
    text.toLongLong(&ok);
    return form == Plain && ok;
}

QStringList ReportTable::column(const QString &Name) const
{
    QStringList out;
    const qsizetype i = fieldIndex(Name);
    // Gives exactly one entry per row, so positions in the list match row positions even when the
    // header lacks the field.
    for (const auto &row : rows)
        out << (i >= 0 && i < qsizetype(row.size()) ? row[size_t(i)].text : QStringLiteral("<none>"));
    return out;
}

namespace {

// The scanner of one file's text, counting its lines as it goes.
class ReportDataParser
{
public:
    // Text and table are held by reference and must outlive the parser.
    ReportDataParser(const QString &Text, QChar Separator, ReportTable &Table)
        : m_text(Text), m_separator(Separator), m_table(Table)
    {
    }

    void parse()
    {
        const qsizetype n = m_text.size();
        bool first = true;
        while (m_pos < n) {
            const int line = m_line;
            std::vector<ReportField> fields;
            if (!record(fields)) {
                fail(line, m_reason);
                return;
            }
            if (first) {
                for (const ReportField &f : fields)
                    m_table.header << f.text;
                first = false;
                continue;
            }
            // Every row kept therefore has exactly as many fields as the header, which lets
            // ReportRecord::text index a row by header position.
            if (fields.size() != size_t(m_table.header.size())) {
                fail(line, QStringLiteral("%1 fields where the header has %2")
                               .arg(fields.size())
                               .arg(m_table.header.size()));
                return;
            }
            m_table.rows.push_back(std::move(fields));
        }
        // Reached when nothing follows the byte-order mark.
        if (first)
            fail(1, QStringLiteral("no header line"));
    }

private:
    void fail(int Line, const QString &Reason)
    {
        m_table.error = QStringLiteral("%1: line %2: %3").arg(m_table.name).arg(Line).arg(Reason);
    }

    // One record up to and including its CR LF.
    bool record(std::vector<ReportField> &Fields)
    {
        const qsizetype n = m_text.size();
        // One pass per field. A separator right before the CR LF leads to one more pass, which
        // adds an Empty field; a blank line is a record of one Empty field.
        for (;;) {
            ReportField field;
            // A quote opens a quoted field only as its first character; in ab"c it is ordinary
            // text.
            if (m_pos < n && m_text[m_pos] == u'"') {
                field.form = ReportField::Quoted;
                ++m_pos;
                for (;;) {
                    if (m_pos >= n) {
                        m_reason = QStringLiteral("a quote is not closed");
                        return false;
                    }
                    const QChar c = m_text[m_pos];
                    if (c == u'"') {
                        // A doubled quote stands for one and does not end the field: "a""b" gives
                        // a"b.
                        if (m_pos + 1 < n && m_text[m_pos + 1] == u'"') {
                            field.text += u'"';
                            m_pos += 2;
                            continue;
                        }
                        ++m_pos;
                        break;
                    }
                    // Only the LF is counted, so a CR LF inside quotes is one line.
                    if (c == u'\n')
                        ++m_line;
                    field.text += c;
                    ++m_pos;
                }
                // The end of the text passes this test and is reported below as a missing CR LF.
                if (m_pos < n && m_text[m_pos] != m_separator && m_text[m_pos] != u'\r') {
                    m_reason = QStringLiteral("text after a closing quote");
                    return false;
                }
            } else {
                const qsizetype start = m_pos;
                while (m_pos < n && m_text[m_pos] != m_separator && m_text[m_pos] != u'\r' &&
                       m_text[m_pos] != u'\n')
                    ++m_pos;
                field.text = m_text.mid(start, m_pos - start);
                // A field written as "" takes the other branch and stays Quoted with an empty
                // text, so the two kinds of empty field can be told apart.
                field.form = field.text.isEmpty() ? ReportField::Empty : ReportField::Plain;
            }
            Fields.push_back(std::move(field));
            if (m_pos < n && m_text[m_pos] == m_separator) {
                ++m_pos;
                continue;
            }
            // At the end of the text the view is shorter than two characters and does not match,
            // so the last line needs its CR LF too. A lone CR or LF also fails here.
            if (QStringView(m_text).mid(m_pos, 2) != u"\r\n") {
                m_reason = QStringLiteral("no CR LF at the end of the line");
                return false;
            }
            m_pos += 2;
            ++m_line;
            return true;
        }
    }

    const QString &m_text;
    QChar m_separator;
    ReportTable &m_table;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_reason;
};

} // namespace

ReportTable parseReportData(const QByteArray &Bytes, QChar Separator, const QString &Name)
{
    ReportTable table;
    table.name = Name;
    table.bom = Bytes.startsWith("\xFF\xFE");
    if (!table.bom) {
        table.error = Name + QStringLiteral(": line 1: no byte-order mark FF FE");
        return table;
    }
    // Mark and characters are two-byte units, so an odd size means that one was cut in half.
    if (Bytes.size() % 2 != 0) {
        table.error = Name + QStringLiteral(": an odd number of bytes");
        return table;
    }
    // Skips the two bytes of the mark and counts in units: 10 bytes hold 4 units of text.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData() + 2), (Bytes.size() - 2) / 2);
    ReportDataParser(text, Separator, table).parse();
    return table;
}

ReportTable readReportData(const QString &Path, QChar Separator)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportTable table;
        table.name = Path;
        table.error = Path + QStringLiteral(": cannot be read: ") + file.errorString();
        return table;
    }
    return parseReportData(file.readAll(), Separator, Path);
}

ReportTable loadReportData(const QString &Path, QChar Separator)
{
    ReportTable table = readReportData(Path, Separator);
    if (!table.error.isEmpty())
        throw ReportDataError(table.error);
    return table;
}

QString ReportRecord::text(const QString &Name) const
{
    // Comes before the name lookup, so at the end even an unknown field name gives "" instead of
    // an exception.
    if (atEnd())
        return QString();
    const qsizetype i = m_table->fieldIndex(Name);
    if (i < 0)
        throw ReportDataError(m_table->name + QStringLiteral(": no field ") + Name);
    return m_table->rows[m_row][size_t(i)].text;
}

int ReportRecord::integer(const QString &Name) const
{
    const QString value = text(Name);
    bool ok = false;
    // Surrounding blanks are accepted, so " 42 " reads as 42. A value beyond the int range, such
    // as 2147483648, raises like any other bad text, and so does a record at its end.
    const int number = value.trimmed().toInt(&ok);
    if (!ok)
        throw ReportDataError(QStringLiteral("'%1' is not a valid integer value (field %2)").arg(value, Name));
    return number;
}

ReportGroups::ReportGroups(ReportTable Table)
{
    const qsizetype oid = Table.fieldIndex(QStringLiteral("OID"));
    if (oid < 0)
        throw ReportDataError(Table.name + QStringLiteral(": no field OID"));
    // Row numbers are stored in ascending order, which keeps file order within each OID. They stay
    // valid after the move below, which has to come last because it empties Table.
    for (size_t i = 0; i < Table.rows.size(); ++i)
        m_byOid[Table.rows[i][size_t(oid)].text].push_back(i);
    m_table = std::make_shared<const ReportTable>(std::move(Table));
}

std::vector<ReportRecord> ReportGroups::rows(const QString &OID) const
{
    std::vector<ReportRecord> out;
    // constFind adds no entry for an unknown OID.
    const auto it = m_byOid.constFind(OID);
    if (it == m_byOid.cend())
        return out;
    out.reserve(it->size());
    // The records point into the shared table, so they are usable as long as these groups or a
    // copy of them keep it alive.
    for (size_t i : *it)
        out.emplace_back(*m_table, i);
    return out;
}

} // namespace tamzo
