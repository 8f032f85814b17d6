/*
 * Builds script and query text from catalog values and holds small helpers that run a query.
 * boundaryLiteral goes by the kind of the value first and turns to the base type's name only for
 * text, drawing on the quoting, date, number and hexadecimal helpers above it. shippedColumn and
 * shippedFilter both rest on shippedObjectLines; given the same systemObjects flag, they put the
 * shipped test either into the column or into the filter, not both. wholeQuery and directCount
 * open a closed connection themselves.
 */
#include "catalogtexts.h"

#include "texthelpers.h"

#include <QLocale>
#include <QRegularExpression>

namespace tamzo::load {

QString hexLines(const QByteArray &bytes, int lineBytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    // A break takes three characters, so 5 bytes at 2 per line reserve 10 + 2 * 3 = 16, the exact
    // length. When the size is a multiple of lineBytes, room for one break too many is reserved,
    // which leaves the text unchanged.
    out.reserve(bytes.size() * 2 + (lineBytes > 0 ? bytes.size() / lineBytes * 3 : 0));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (lineBytes > 0 && i > 0 && i % lineBytes == 0)
            out += QLatin1String("\\\r\n");
        // Plain char may be signed; without the cast a byte such as 0xF0 could give a negative
        // index into digits.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += QLatin1Char(digits[byte >> 4]);
        out += QLatin1Char(digits[byte & 0x0F]);
    }
    return out;
}

QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// Each round takes one tag off the front of source and drops the blanks behind it. For a root a
// that holds b, which holds an empty element c, the indents written are 4, 4, 8, 4 and 0; the
// final trim takes the 4 blanks off the root's opening tag.
QString schemaDocumentLayout(const QString &content)
{
    QString source = trimControls(content);
    QString out;
    int depth = 0;
    // Set at the start, so that the root element opens no level of its
    // own: the root stands at the margin once the output is trimmed.
    bool closing = true;
    while (!source.isEmpty()) {
        if (!out.isEmpty())
            out += QLatin1String("\r\n");
        if (source.startsWith(QLatin1String("</"))) {
            closing = true;
            // Lowered before the indent is worked out, so that a closing tag lines up with its
            // opening one. The root's closing tag brings depth to -1, which gives depth + 1 = 0
            // blanks.
            --depth;
        }
        out += QString(4 * qMax(0, depth + 1), QLatin1Char(' '));
        const qsizetype tagEnd = source.indexOf(QLatin1Char('>'));
        if (tagEnd < 0) {
            out += source;
            break;
        }
        out += source.left(tagEnd + 1);
        source.remove(0, tagEnd + 1);
        // The flag covers one tag only, so it is reset here instead of raising depth. For other
        // tags the character before the closing bracket tells whether the element closes itself.
        if (closing)
            closing = false;
        else if (out.size() >= 2 && out[out.size() - 2] != QLatin1Char('/'))
            ++depth;
        source = trimControls(source);
    }
    return trimControls(out);
}

namespace {

bool isOneOf(const QString &type, std::initializer_list<const char *> types)
{
    for (const char *t : types)
        if (type.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString quoted(const QString &text)
{
    return QStringLiteral("N'") + QuoteStr(text) + QLatin1Char('\'');
}

// A date-time text ("2010-05-01", "2010-05-01 13:45:00", with a fraction of
// any length) as the boundary writes it: the date alone at midnight,
// otherwise date, time and a fraction of three digits at least (trailing
// zeros beyond the third dropped). Empty when the text is of another form.
QString dateTimeText(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,9}))?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QString date = m.captured(1);
    const QString time = m.captured(2);
    QString fraction = m.captured(3);
    // Zeros are dropped first and padding follows: 1230000 becomes 123, 1234500 becomes 12345, 5
    // becomes 500. A missing fraction becomes 000, which the midnight test below relies on.
    while (fraction.size() > 3 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    while (fraction.size() < 3)
        fraction += QLatin1Char('0');
    if ((time.isEmpty() || time == QLatin1String("00:00:00")) && fraction == QLatin1String("000"))
        return date;
    return date + QLatin1Char(' ') + (time.isEmpty() ? QStringLiteral("00:00:00") : time) + QLatin1Char('.') +
           fraction;
}

QString shortestDouble(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The prefix is taken off in either case and written again in lower case, so 0Xab, 0xab and ab all
// give 0xAB.
QString binaryText(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    return QStringLiteral("0x") + digits.toUpper();
}

} // namespace

QString boundaryLiteral(const data::Value &value, const QString &baseType)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    // Typed values are settled here without a look at baseType; only kinds that reach default go
    // on to the text rules below.
    switch (value.kind()) {
    case data::Value::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case data::Value::Integer:
    case data::Value::Decimal:
        return value.toString();
    case data::Value::Double:
        return shortestDouble(value.toDouble());
    case data::Value::DateTime: {
        const QDateTime when = value.toDateTime();
        // The comparison includes milliseconds, so half a second past midnight keeps its time
        // part.
        if (when.time() == QTime(0, 0))
            return quoted(when.toString(QStringLiteral("yyyy-MM-dd")));
        return quoted(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    }
    case data::Value::Bytes:
        return QStringLiteral("0x") + hexLines(value.toBytes());
    default:
        break;
    }
    // Text: what it stands for is the base type's to say.
    const QString text = value.toString();
    if (isOneOf(baseType, {"datetime", "datetime2", "smalldatetime", "date"})) {
        // dateTimeText answers empty for a form it does not know; the text is then quoted as it
        // came, so that the value is not lost.
        const QString when = dateTimeText(text);
        return quoted(when.isEmpty() ? text : when);
    }
    if (isOneOf(baseType, {"float", "real"})) {
        bool ok = false;
        // Reading and writing the number again evens out its spelling, so 1.50 becomes 1.5. Text
        // that is not a number is returned unquoted.
        const double number = text.trimmed().toDouble(&ok);
        return ok ? shortestDouble(number) : text;
    }
    if (isOneOf(baseType, {"binary", "varbinary"}))
        return binaryText(text);
    // Exact numbers stay text: a detour through double could lose digits of a large bigint or
    // decimal.
    if (isOneOf(baseType, {"tinyint", "smallint", "int", "bigint", "bit", "decimal", "numeric", "money",
                           "smallmoney"}))
        return text.trimmed();
    // Character strings, unique identifiers, times and date-times with an
    // offset, and texts of no known base type.
    return quoted(text);
}

QString objectName(const QString &owner, const QString &name)
{
    return QuoteName(owner) + QLatin1Char('.') + QuoteName(name);
}

void setModifiedAt(const data::Rows &rows, int column, IBaseObject *object)
{
    const data::Value &value = rows.value(column);
    if (value.isNull())
        return;
    bool ok = false;
    const QDateTime modified = value.toDateTime(&ok);
    if (ok)
        object->SetModified(modified);
}

data::Recordset wholeQuery(data::Connection &connection, const QStringList &lines, int timeout)
{
    if (!connection.isOpen())
        connection.open();
    data::Command command(lines.join(QLatin1String("\r\n")));
    command.timeout = timeout;
    return connection.query(command);
}

int directCount(LoadQuery &query, data::Connection &connection, const QString &sql)
{
    // A reader still held by the query object has to go before the next statement runs. The second
    // Close below frees the connection again for the caller.
    query.Close();
    if (!connection.isOpen())
        connection.open();
    query.Attach(connection.query(sql));
    const int count = query.Recordset()->value(0).toInt();
    query.Close();
    return count;
}

// ---- shipped objects ------------------------------------------------------------

QStringList shippedObjectLines(const ShippedTest &test, bool propertiesFailed)
{
    // With the lead "CAST(", the alias tbl and the tail " As IsMSShipped", the short form reads
    // "CAST(Case When tbl.is_ms_shipped = 1 Then 1" and then "Else 0 end AS bit) As IsMSShipped".
    QStringList lines{test.lead + QStringLiteral("Case When ") + test.alias + QStringLiteral(".is_ms_shipped = 1") +
                      test.also + QStringLiteral(" Then 1")};
    if (propertiesFailed) {
        lines << (test.elseWords.isEmpty() ? QStringLiteral("Else 0 end") : test.elseWords) +
                     QStringLiteral(" AS bit)") + test.tail;
        return lines;
    }
    const QString majorId = test.majorId.isEmpty() ? test.alias + QStringLiteral(".object_id") : test.majorId;
    // Class 1 with minor_id 0 means a property of the object itself, not of one of its columns.
    // The subquery gives NULL when there is none, so the test asks only whether the property
    // exists.
    lines << QStringLiteral("When (Select major_id From sys.extended_properties WITH (NOLOCK) Where major_id = ") +
                 majorId + QStringLiteral(" And minor_id = 0 And class = 1 ")
          << QStringLiteral("And name = N'microsoft_database_tools_support') IS Not Null Then 1 Else 0 End AS bit)") +
                 test.tail;
    return lines;
}

QStringList shippedColumn(const QString &alias, bool systemObjects, bool propertiesFailed)
{
    // A query that also uses shippedFilter has left shipped objects out already; the constant
    // keeps the column in the result for its reader.
    if (!systemObjects)
        return {QStringLiteral("CAST(0 As bit) As IsMSShipped")};
    return shippedObjectLines({QStringLiteral("CAST("), alias, QStringLiteral(" As IsMSShipped")}, propertiesFailed);
}

QStringList shippedFilter(const QString &alias, bool systemObjects, bool propertiesFailed, const QString &also)
{
    if (systemObjects)
        return {};
    return shippedObjectLines({QStringLiteral("And CAST("), alias, QStringLiteral(" = 0"), also}, propertiesFailed);
}

} // namespace tamzo::load
