// The ODBC source: connections through the unixODBC driver manager.
//
// This is the only file that sees the ODBC headers. Text crosses the
// driver manager as UTF-16 (the wide entry points; SQLWCHAR is 16 bits on
// unixODBC). Rows are read through bound buffers, in blocks of rows where
// that is safe, and long text and binary values with SQLGetData so that
// they arrive whole (RowFetcher); parameters are bound with
// SQLBindParameter.
//
// Batches are sent with SQLExecDirect (a language batch on SQL Server, so
// that temporary tables and SET options live on for the next batch) and
// walked with SQLMoreResults until the driver has no more. One limit of
// the driver manager: when the very first result of a batch fails, unixODBC
// answers every later SQLMoreResults with "no data" without asking the
// driver, so errors of later statements of that batch are not seen (the
// server still runs them, as SQL Server does after most errors).

#include "connection.h"
#include "connectionstring.h"

#include <sql.h>
#include <sqlext.h>

#include <QRegularExpression>
#include <QStringList>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace tamzo::data {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use 16-bit wide characters");

// SQL Server's own column types (as its drivers and FreeTDS report them).
constexpr SQLSMALLINT ssVariant = -150;
constexpr SQLSMALLINT ssUdt = -151;
constexpr SQLSMALLINT ssXml = -152;
constexpr SQLSMALLINT ssTime2 = -154;
constexpr SQLSMALLINT ssTimestampOffset = -155;

SQLWCHAR *wide(const QString &s)
{
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(s.utf16()));
}

// The text of UTF-16 units as they are: a leading U+FEFF or U+FFFE is a
// character of the value, not a byte order mark to act on.
QString fromWide(const SQLWCHAR *p, qsizetype units)
{
    return QString(reinterpret_cast<const QChar *>(p), units);
}

// The process's ODBC environment (ODBC 3 behaviour), made on first use.
SQLHENV environment()
{
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            return SQLHENV(SQL_NULL_HENV);
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    if (env == SQL_NULL_HENV)
        throw DataError(QStringLiteral("The ODBC driver manager cannot be initialised"));
    return env;
}

// Drops the "[vendor][component]" prefixes that drivers put before a text.
QString cleanMessage(QString text)
{
    while (text.startsWith(u'[')) {
        const qsizetype end = text.indexOf(u']');
        if (end < 0)
            break;
        text.remove(0, end + 1);
    }
    return text.trimmed();
}

QList<Diagnostic> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<Diagnostic> out;
    for (SQLSMALLINT i = 1; i < 1000; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> text(1024);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, text.data(), SQLSMALLINT(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
            text.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, i, state, &native, text.data(), SQLSMALLINT(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        Diagnostic d;
        d.sqlState = fromWide(state, 5);
        d.nativeError = int(native);
        d.message = cleanMessage(fromWide(text.data(), qMin<qsizetype>(length, qsizetype(text.size()) - 1)));
        out << d;
    }
    return out;
}

bool isWarning(const Diagnostic &d)
{
    return d.sqlState.startsWith(QLatin1String("01"));
}

// Sorts the diagnostics of one call into errors and messages. A failed
// call always yields at least one error.
void collect(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, QList<Diagnostic> &errors,
             QList<Diagnostic> &messages)
{
    if (rc == SQL_SUCCESS || rc == SQL_NO_DATA)
        return;
    const qsizetype before = errors.size();
    for (const Diagnostic &d : readDiagnostics(handleType, handle))
        (isWarning(d) ? messages : errors) << d;
    if (rc != SQL_SUCCESS_WITH_INFO && errors.size() == before)
        errors << Diagnostic{QStringLiteral("HY000"), 0, QStringLiteral("The ODBC driver reported a failure without a description")};
}

[[noreturn]] void throwFor(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString &what)
{
    QList<Diagnostic> errors, messages;
    collect(rc == SQL_SUCCESS_WITH_INFO ? SQL_ERROR : rc, handleType, handle, errors, messages);
    if (errors.size() == 1 && errors.first().message.startsWith(QLatin1String("The ODBC driver reported")))
        throw DataError(what, errors);
    throw DataError(errors);
}

// Owns a statement handle.
class Statement
{
public:
    Statement(SQLHDBC dbc, int timeout)
    {
        const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_h);
        if (!SQL_SUCCEEDED(rc))
            throwFor(rc, SQL_HANDLE_DBC, dbc, QStringLiteral("Cannot allocate a statement"));
        // Drivers that cannot limit a statement's time say so here; the
        // statement then runs without a limit.
        SQLSetStmtAttrW(m_h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(timeout, 0))), SQL_IS_UINTEGER);
    }
    ~Statement()
    {
        if (m_h != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_h);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    SQLHSTMT get() const { return m_h; }
    SQLHSTMT release()
    {
        SQLHSTMT h = m_h;
        m_h = SQL_NULL_HSTMT;
        return h;
    }

private:
    SQLHSTMT m_h = SQL_NULL_HSTMT;
};

// Buffers of bound parameters; they must outlive the execution.
struct BoundParams
{
    std::vector<QByteArray> data;
    std::vector<SQLLEN> indicators;
};

void bindParams(SQLHSTMT st, const QList<Value> &params, BoundParams &bound)
{
    const size_t n = size_t(params.size());
    bound.data.assign(n, QByteArray());
    bound.indicators.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Value &v = params[qsizetype(i)];
        QByteArray &buf = bound.data[i];
        SQLLEN &ind = bound.indicators[i];
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLSMALLINT sqlType = SQL_WVARCHAR;
        SQLULEN columnSize = 1;
        SQLSMALLINT digits = 0;
        switch (v.kind()) {
        case Value::Null:
        case Value::Text: {
            const QString s = v.toString();
            buf = QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
            buf.append(2, '\0'); // a terminator after the text, not counted
            ind = SQLLEN(s.size()) * 2;
            columnSize = SQLULEN(qMax<qsizetype>(s.size(), 1));
            sqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            break;
        }
        case Value::Bytes:
            buf = v.toBytes();
            ind = SQLLEN(buf.size());
            cType = SQL_C_BINARY;
            columnSize = SQLULEN(qMax<qsizetype>(buf.size(), 1));
            sqlType = buf.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
            if (buf.isEmpty())
                buf.append('\0');
            break;
        case Value::Integer: {
            const qint64 x = v.toInt64();
            buf = QByteArray(reinterpret_cast<const char *>(&x), sizeof x);
            ind = 0;
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            columnSize = 19;
            break;
        }
        case Value::Bool: {
            const unsigned char b = v.toBool() ? 1 : 0;
            buf = QByteArray(reinterpret_cast<const char *>(&b), 1);
            cType = SQL_C_BIT;
            sqlType = SQL_BIT;
            break;
        }
        case Value::Double: {
            const double d = v.toDouble();
            buf = QByteArray(reinterpret_cast<const char *>(&d), sizeof d);
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            columnSize = 15;
            break;
        }
        case Value::Decimal: {
            const QString t = v.toString();
            const qsizetype point = t.indexOf(u'.');
            qsizetype intDigits = 0, fracDigits = 0;
            for (qsizetype k = 0; k < t.size(); ++k) {
                if (t[k].isDigit())
                    ++(point < 0 || k < point ? intDigits : fracDigits);
            }
            buf = t.toLatin1();
            buf.append('\0');
            ind = SQLLEN(t.size());
            cType = SQL_C_CHAR;
            sqlType = SQL_DECIMAL;
            digits = SQLSMALLINT(qMin<qsizetype>(fracDigits, 38));
            columnSize = SQLULEN(qBound(qsizetype(1), intDigits + fracDigits, qsizetype(38)));
            break;
        }
        case Value::DateTime: {
            const QDateTime dt = v.toDateTime();
            SQL_TIMESTAMP_STRUCT ts{};
            if (dt.isValid()) {
                ts.year = SQLSMALLINT(dt.date().year());
                ts.month = SQLUSMALLINT(dt.date().month());
                ts.day = SQLUSMALLINT(dt.date().day());
                ts.hour = SQLUSMALLINT(dt.time().hour());
                ts.minute = SQLUSMALLINT(dt.time().minute());
                ts.second = SQLUSMALLINT(dt.time().second());
                ts.fraction = (SQLUINTEGER(dt.time().msec()) * 10000u + SQLUINTEGER(v.subMillisecondTicks())) * 100u;
            }
            buf = QByteArray(reinterpret_cast<const char *>(&ts), sizeof ts);
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            // Seven digits after the point only when the value has them
            // (a datetime parameter refuses them).
            const bool ticks = v.subMillisecondTicks() != 0;
            columnSize = ticks ? 27 : 23;
            digits = ticks ? 7 : 3;
            break;
        }
        }
        if (v.isNull())
            ind = SQL_NULL_DATA;
        const SQLRETURN rc = SQLBindParameter(st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, cType, sqlType, columnSize, digits,
                                              buf.data(), SQLLEN(buf.size()), &ind);
        if (!SQL_SUCCEEDED(rc))
            throwFor(rc, SQL_HANDLE_STMT, st, QStringLiteral("Cannot bind parameter %1").arg(i + 1));
    }
}

// How a column's values are read.
enum class Fetch { Bool, Integer, Double, DecimalText, Timestamp, Text, Guid, Binary };

struct Column
{
    FieldInfo info;
    Fetch fetch = Fetch::Text;
    // Bytes of one value in a bound buffer (terminator included), or 0 for
    // a long value (max types, text, image, xml, sql_variant, types not
    // known here), which is read with SQLGetData.
    SQLLEN boundBytes = 0;
    // A bound value's length is bounded by the column size (character and
    // binary columns; a server that keeps to declared sizes never sends
    // more).
    bool variableLength = false;
};

// The server's type name without length or identity words: "decimal() identity" -> "decimal".
QString baseTypeName(const QString &typeName)
{
    QString t = typeName.trimmed().toLower();
    const qsizetype cut = t.indexOf(QRegularExpression(QStringLiteral("[ (]")));
    return cut < 0 ? t : t.left(cut);
}

// How many bytes a bound value of the column takes (see Column). Character
// values arrive as UTF-16 (one unit per character of the column size, the
// narrow types included), exact numerics as their decimal text.
void setBoundSize(Column &c, SQLSMALLINT sqlType, SQLULEN size)
{
    constexpr SQLULEN mostUnits = 8000; // the longest value of a type that is not long
    const bool shortSize = size > 0 && size <= mostUnits;
    c.boundBytes = 0;
    c.variableLength = false;
    switch (c.fetch) {
    case Fetch::Bool: c.boundBytes = 1; return;
    case Fetch::Integer: c.boundBytes = SQLLEN(sizeof(qint64)); return;
    case Fetch::Double: c.boundBytes = SQLLEN(sizeof(double)); return;
    case Fetch::Timestamp: c.boundBytes = SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT)); return;
    case Fetch::DecimalText: // 38 digits, sign, point, a leading zero and the terminator
        c.boundBytes = 64;
        c.variableLength = true;
        return;
    case Fetch::Guid: // 36 characters, braces and the terminator
        c.boundBytes = 48 * SQLLEN(sizeof(SQLWCHAR));
        c.variableLength = true;
        return;
    case Fetch::Binary:
        if (c.info.type == adBinary || c.info.type == adVarBinary) {
            if (shortSize) {
                c.boundBytes = SQLLEN(size);
                c.variableLength = true;
            }
        }
        return;
    case Fetch::Text:
        break;
    }
    switch (c.info.type) {
    case adChar:
    case adVarChar:
    case adWChar:
    case adVarWChar:
        // Only the character types themselves: other types that arrive as
        // text (adVarWChar is also the code of unknown types) are long.
        if (shortSize && (sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_WCHAR ||
                          sqlType == SQL_WVARCHAR)) {
            c.boundBytes = SQLLEN(size + 1) * SQLLEN(sizeof(SQLWCHAR));
            c.variableLength = true;
        }
        return;
    case adDBTime:
    case adDBTime2:
    case adDBTimeStampOffset: // "yyyy-mm-dd hh:mm:ss.fffffff +hh:mm" and room to spare
        c.boundBytes = SQLLEN(qMax<SQLULEN>(shortSize ? size : 0, 47) + 1) * SQLLEN(sizeof(SQLWCHAR));
        c.variableLength = true;
        return;
    default:
        return;
    }
}

// The field type code and the way of reading for one column, as the SQL
// Server providers reported such a column.
void classify(Column &c, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, bool isUnsigned)
{
    FieldInfo &f = c.info;
    const QString base = baseTypeName(f.typeName);
    const bool longSize = size == 0 || size > 8000;
    auto set = [&](int type, Fetch fetch, int precision = 255, int scale = 255) {
        f.type = type;
        c.fetch = fetch;
        f.precision = precision;
        f.scale = scale;
    };
    if (base == QLatin1String("money") || base == QLatin1String("smallmoney")) {
        set(adCurrency, Fetch::DecimalText, base == QLatin1String("money") ? 19 : 10, 4);
        return;
    }
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        set(adNumeric, Fetch::DecimalText, int(qMin<SQLULEN>(size, 255)), digits);
        return;
    }
    switch (sqlType) {
    case SQL_BIT:
        set(adBoolean, Fetch::Bool);
        break;
    case SQL_TINYINT:
        set(isUnsigned ? adUnsignedTinyInt : adTinyInt, Fetch::Integer, 3);
        break;
    case SQL_SMALLINT:
        set(isUnsigned ? adUnsignedSmallInt : adSmallInt, Fetch::Integer, 5);
        break;
    case SQL_INTEGER:
        set(isUnsigned ? adUnsignedInt : adInteger, Fetch::Integer, 10);
        break;
    case SQL_BIGINT:
        if (isUnsigned)
            set(adUnsignedBigInt, Fetch::DecimalText, 20);
        else
            set(adBigInt, Fetch::Integer, 19);
        break;
    case SQL_REAL:
        set(adSingle, Fetch::Double, 7);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        set(adDouble, Fetch::Double, 15);
        break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        set(adNumeric, Fetch::DecimalText, int(qMin<SQLULEN>(size, 255)), digits);
        break;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        set(adDBDate, Fetch::Timestamp, int(qMin<SQLULEN>(size, 255)), 0);
        break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        set(adDBTimeStamp, Fetch::Timestamp, int(qMin<SQLULEN>(size, 255)), digits);
        break;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        set(adDBTime, Fetch::Text, int(qMin<SQLULEN>(size, 255)), digits);
        break;
    case ssTime2:
        set(adDBTime2, Fetch::Text, int(qMin<SQLULEN>(size, 255)), digits);
        break;
    case ssTimestampOffset:
        set(adDBTimeStampOffset, Fetch::Text, int(qMin<SQLULEN>(size, 255)), digits);
        break;
    case SQL_GUID:
        set(adGUID, Fetch::Guid);
        break;
    case SQL_CHAR:
        set(adChar, Fetch::Text);
        break;
    case SQL_VARCHAR:
        set(longSize ? adLongVarChar : adVarChar, Fetch::Text);
        break;
    case SQL_LONGVARCHAR:
        set(adLongVarChar, Fetch::Text);
        break;
    case SQL_WCHAR:
        set(adWChar, Fetch::Text);
        break;
    case SQL_WVARCHAR:
        set(size == 0 || size > 4000 ? adLongVarWChar : adVarWChar, Fetch::Text);
        break;
    case SQL_WLONGVARCHAR:
    case ssXml:
        set(adLongVarWChar, Fetch::Text);
        break;
    case SQL_BINARY:
        set(adBinary, Fetch::Binary);
        break;
    case SQL_VARBINARY:
        set(longSize ? adLongVarBinary : adVarBinary, Fetch::Binary);
        break;
    case SQL_LONGVARBINARY:
    case ssUdt:
        set(adLongVarBinary, Fetch::Binary);
        break;
    case ssVariant:
        set(adVariant, Fetch::Text);
        break;
    default:
        set(adVarWChar, Fetch::Text);
        break;
    }
    setBoundSize(c, sqlType, size);
}

QList<Column> describeColumns(SQLHSTMT st, SQLSMALLINT count)
{
    QList<Column> columns;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        std::vector<SQLWCHAR> name(256);
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        SQLRETURN rc = SQLDescribeColW(st, i, name.data(), SQLSMALLINT(name.size()), &nameLength, &sqlType, &size, &digits, &nullable);
        if (rc == SQL_SUCCESS_WITH_INFO && nameLength >= SQLSMALLINT(name.size())) {
            name.resize(size_t(nameLength) + 1);
            rc = SQLDescribeColW(st, i, name.data(), SQLSMALLINT(name.size()), &nameLength, &sqlType, &size, &digits, &nullable);
        }
        if (!SQL_SUCCEEDED(rc))
            throwFor(rc, SQL_HANDLE_STMT, st, QStringLiteral("Cannot describe field %1").arg(i));

        Column c;
        c.info.name = fromWide(name.data(), qMin<qsizetype>(nameLength, qsizetype(name.size()) - 1));
        c.info.sqlType = sqlType;
        c.info.definedSize = qint64(size);
        c.info.nullable = nullable != SQL_NO_NULLS;

        SQLWCHAR typeName[128] = {};
        SQLSMALLINT typeNameBytes = 0;
        if (SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeNameBytes, nullptr)))
            c.info.typeName = fromWide(typeName, qMin<qsizetype>(typeNameBytes / 2, 127));
        SQLLEN isUnsigned = SQL_FALSE;
        if (!SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned)))
            isUnsigned = SQL_FALSE;

        classify(c, sqlType, size, digits, isUnsigned == SQL_TRUE);
        columns << c;
    }
    return columns;
}

// Reads a character or binary value in pieces until it is whole. Answers
// false for null.
bool readPieces(SQLHSTMT st, SQLUSMALLINT col, SQLSMALLINT cType, QByteArray &out)
{
    const SQLLEN terminator = cType == SQL_C_WCHAR ? SQLLEN(sizeof(SQLWCHAR)) : cType == SQL_C_CHAR ? 1 : 0;
    std::vector<char> buf(8192);
    out.clear();
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st, col, cType, buf.data(), SQLLEN(buf.size()), &ind);
        if (rc == SQL_NO_DATA)
            return true; // the previous piece was the last
        if (!SQL_SUCCEEDED(rc))
            throwFor(rc, SQL_HANDLE_STMT, st, QStringLiteral("Cannot read field %1").arg(col));
        if (ind == SQL_NULL_DATA)
            return false;
        const SQLLEN room = SQLLEN(buf.size()) - terminator;
        if (rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind > room)) {
            out.append(buf.data(), room);
            if (ind != SQL_NO_TOTAL && ind - room + terminator > SQLLEN(buf.size()))
                buf.resize(size_t(ind - room + terminator)); // the rest in one more call
            continue;
        }
        out.append(buf.data(), qMin(ind, room));
        return true;
    }
}

// The C type a way of reading asks the driver for.
SQLSMALLINT cTypeOf(Fetch fetch)
{
    switch (fetch) {
    case Fetch::Bool: return SQL_C_BIT;
    case Fetch::Integer: return SQL_C_SBIGINT;
    case Fetch::Double: return SQL_C_DOUBLE;
    case Fetch::Timestamp: return SQL_C_TYPE_TIMESTAMP;
    case Fetch::DecimalText: return SQL_C_CHAR;
    case Fetch::Text:
    case Fetch::Guid: return SQL_C_WCHAR;
    case Fetch::Binary: return SQL_C_BINARY;
    }
    return SQL_C_WCHAR;
}

// The bytes of the terminator the driver puts after a value of the C type.
SQLLEN terminatorBytes(SQLSMALLINT cType)
{
    return cType == SQL_C_WCHAR ? SQLLEN(sizeof(SQLWCHAR)) : cType == SQL_C_CHAR ? 1 : 0;
}

// The date-time of a driver's timestamp as a naive UTC date-time of its
// fields (invalid for fields that make no date or time). Dates of the
// common era are counted to their milliseconds here rather than through
// the calendar's date and time parts, which cost more than the fetch.
// The milliseconds since 1970-01-01 of a timestamp of the common era
// (proleptic Gregorian calendar) whose fields make a date and a time; false
// for any other.
bool commonEraMSecs(const SQL_TIMESTAMP_STRUCT &ts, qint64 &msecs)
{
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = ts.year;
    const unsigned month = ts.month;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1 || month < 1 || month > 12 || ts.day < 1 ||
        ts.day > monthDays[month - 1] + (month == 2 && leap ? 1 : 0) || ts.hour > 23 || ts.minute > 59 ||
        ts.second > 59 || ts.fraction > 999999999u)
        return false;
    const qint64 y = qint64(year) - (month <= 2 ? 1 : 0);
    const qint64 era = y / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (qint64(month) + (month > 2 ? -3 : 9)) + 2) / 5 + ts.day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const qint64 days = era * 146097 + dayOfEra - 719468;
    msecs = days * 86400000 + ((qint64(ts.hour) * 60 + ts.minute) * 60 + ts.second) * 1000 +
            qint64(ts.fraction / 1000000u);
    return true;
}

QDateTime dateTimeOf(const SQL_TIMESTAMP_STRUCT &ts)
{
    qint64 msecs = 0;
    if (commonEraMSecs(ts, msecs))
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return QDateTime(QDate(ts.year, ts.month, ts.day),
                     QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000u)), Qt::UTC);
}

// The fraction is in nanoseconds; datetime2 and datetimeoffset have
// 100-nanosecond ticks, all of which are kept.
int subMillisecondTicksOf(const SQL_TIMESTAMP_STRUCT &ts) { return int((ts.fraction % 1000000u) / 100u); }

// A value that is not null from the bytes the driver delivered in the C
// type of its way of reading (Length bytes without the terminator for
// character and binary values).
Value valueFrom(Fetch fetch, const char *data, SQLLEN length)
{
    switch (fetch) {
    case Fetch::Bool: return Value::fromBool(*reinterpret_cast<const unsigned char *>(data) != 0);
    case Fetch::Integer: {
        qint64 x = 0;
        std::memcpy(&x, data, sizeof x);
        return Value(x);
    }
    case Fetch::Double: {
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        return Value(d);
    }
    case Fetch::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        std::memcpy(&ts, data, sizeof ts);
        return Value(dateTimeOf(ts), subMillisecondTicksOf(ts));
    }
    case Fetch::DecimalText: return Value::fromDecimal(QString::fromLatin1(data, qsizetype(length)));
    case Fetch::Text:
    case Fetch::Guid: {
        QString text = fromWide(reinterpret_cast<const SQLWCHAR *>(data), qsizetype(length) / 2);
        if (fetch == Fetch::Guid && !text.startsWith(u'{'))
            text = u'{' + text.toUpper() + u'}';
        return Value(text);
    }
    case Fetch::Binary: return Value(QByteArray(data, qsizetype(length)));
    }
    return Value();
}

// As Out = valueFrom(...), keeping what Out already holds where it can:
// the same values row after row cost no allocation for integers, texts
// and date-times.
void readInto(Value &out, Fetch fetch, const char *data, SQLLEN length)
{
    switch (fetch) {
    case Fetch::Integer: {
        qint64 x = 0;
        std::memcpy(&x, data, sizeof x);
        out.setInteger(x);
        return;
    }
    case Fetch::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        std::memcpy(&ts, data, sizeof ts);
        qint64 msecs = 0;
        if (commonEraMSecs(ts, msecs))
            out.setUtcDateTime(msecs, subMillisecondTicksOf(ts));
        else
            out.setDateTime(dateTimeOf(ts), subMillisecondTicksOf(ts));
        return;
    }
    case Fetch::Text: out.setText(reinterpret_cast<const QChar *>(data), qsizetype(length) / 2); return;
    default: out = valueFrom(fetch, data, length); return;
    }
}

// Reads one value of the current row with SQLGetData: fixed-size values
// in one call, the others in pieces until whole.
Value readValue(SQLHSTMT st, SQLUSMALLINT col, const Column &column)
{
    const SQLSMALLINT cType = cTypeOf(column.fetch);
    if (column.boundBytes > 0 && !column.variableLength) {
        alignas(8) char buffer[sizeof(SQL_TIMESTAMP_STRUCT) + 8] = {};
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st, col, cType, buffer, column.boundBytes, &ind);
        if (!SQL_SUCCEEDED(rc))
            throwFor(rc, SQL_HANDLE_STMT, st, QStringLiteral("Cannot read field %1").arg(col));
        return ind == SQL_NULL_DATA ? Value() : valueFrom(column.fetch, buffer, column.boundBytes);
    }
    QByteArray bytes;
    if (!readPieces(st, col, cType, bytes))
        return Value();
    return valueFrom(column.fetch, bytes.constData(), bytes.size());
}

// What a connection's driver allows, asked once when it connects.
struct DriverTraits
{
    bool getDataAnyColumn = false; // SQLGetData also for columns before the last bound one
    bool getDataBound = false; // SQLGetData on a bound column (it reads the value whole again)
    // The server never sends a character or binary value longer than its
    // column's size (SQL Server), so such columns can be fetched in blocks
    // of rows into buffers of that size.
    bool keepsColumnSizes = false;
};

DriverTraits driverTraits(SQLHDBC dbc)
{
    DriverTraits traits;
    SQLUINTEGER extensions = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr))) {
        traits.getDataAnyColumn = (extensions & SQL_GD_ANY_COLUMN) != 0;
        traits.getDataBound = (extensions & SQL_GD_BOUND) != 0;
    }
    SQLWCHAR name[128] = {};
    SQLSMALLINT bytes = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof name, &bytes)))
        traits.keepsColumnSizes = fromWide(name, qBound(qsizetype(0), qsizetype(bytes / 2), qsizetype(127)))
                                      .contains(QLatin1String("SQL Server"), Qt::CaseInsensitive);
    return traits;
}

// The error of a fetch that failed, from its diagnostics (as throwFor
// makes it).
DataError fetchError(const QList<Diagnostic> &diagnostics)
{
    QList<Diagnostic> errors;
    for (const Diagnostic &d : diagnostics)
        if (!isWarning(d))
            errors << d;
    if (errors.isEmpty())
        return DataError(QStringLiteral("Cannot read the next row"),
                         {Diagnostic{QStringLiteral("HY000"), 0,
                                     QStringLiteral("The ODBC driver reported a failure without a description")}});
    return DataError(errors);
}

// Reads the rows of a statement's current result. Values of fixed size
// and short character and binary values go into buffers bound column by
// column; long values (max types, text, image, xml, sql_variant) are read
// with SQLGetData.
//
// A fetch brings a block of rows (an ODBC row array) when every column is
// bound and no bound value can arrive cut: the columns are of fixed size,
// or the server keeps to its column sizes. Otherwise it brings one row, so
// that SQLGetData can read from it what is not bound, and read again whole
// a value longer than its column size (drivers of servers that do not keep
// to declared sizes). A value that arrives cut and cannot be read again
// fails its row; nothing is ever shortened.
//
// The buffers stay bound to the statement until unbind() (or until the
// statement is freed); the fetcher must outlive the statement's fetches.
class RowFetcher
{
public:
    RowFetcher(SQLHSTMT st, QList<Column> columns, const DriverTraits &traits)
        : m_st(st), m_columns(std::move(columns)), m_traits(traits)
    {
        const qsizetype n = m_columns.size();
        m_boundAt.assign(size_t(n), -1);
        bool blocks = true;
        bool getDataFromHere = false; // a column before this one is read with SQLGetData
        for (qsizetype i = 0; i < n; ++i) {
            const Column &c = m_columns[i];
            const bool cutReadable = m_traits.getDataBound && m_traits.getDataAnyColumn;
            const bool bindable = c.boundBytes > 0 && (!c.variableLength || m_traits.keepsColumnSizes || cutReadable) &&
                                  (!getDataFromHere || m_traits.getDataAnyColumn);
            if (!bindable) {
                blocks = false;
                getDataFromHere = true;
                continue;
            }
            if (c.variableLength && !m_traits.keepsColumnSizes)
                blocks = false;
            m_boundAt[size_t(i)] = int(m_bound.size());
            m_bound.push_back(Bound{SQLUSMALLINT(i + 1), cTypeOf(c.fetch), c.boundBytes, {}, {}});
        }
        SQLLEN rowBytes = 0;
        for (const Bound &b : m_bound)
            rowBytes += b.bytes + SQLLEN(sizeof(SQLLEN));
        if (blocks && rowBytes > 0)
            m_blockRows = SQLULEN(qBound<SQLLEN>(1, BlockBytes / rowBytes, MostBlockRows));
        if (m_blockRows > 1 && !setArraySize(m_blockRows))
            m_blockRows = 1;
        m_status.assign(m_blockRows, SQLUSMALLINT(SQL_ROW_NOROW));
        m_counted = SQL_SUCCEEDED(SQLSetStmtAttrW(m_st, SQL_ATTR_ROW_STATUS_PTR, m_status.data(), 0)) &&
                    SQL_SUCCEEDED(SQLSetStmtAttrW(m_st, SQL_ATTR_ROWS_FETCHED_PTR, &m_rowsFetched, 0));
        if (!m_counted && m_blockRows > 1) {
            // Without the driver's counts a block cannot be read: one row a fetch.
            setArraySize(1);
            m_blockRows = 1;
        }
        for (Bound &b : m_bound) {
            b.data.resize(size_t(b.bytes) * m_blockRows);
            b.indicators.assign(m_blockRows, 0);
            const SQLRETURN rc = SQLBindCol(m_st, b.column, b.cType, b.data.data(), b.bytes, b.indicators.data());
            if (!SQL_SUCCEEDED(rc)) {
                try {
                    throwFor(rc, SQL_HANDLE_STMT, m_st, QStringLiteral("Cannot bind field %1").arg(b.column));
                } catch (...) {
                    unbind(); // the statement must not keep pointers into this fetcher
                    throw;
                }
            }
        }
    }
    RowFetcher(const RowFetcher &) = delete;
    RowFetcher &operator=(const RowFetcher &) = delete;

    const QList<Column> &columns() const { return m_columns; }
    SQLULEN blockRows() const { return m_blockRows; }
    // Some values are read with SQLGetData (they may be of any length).
    bool readsLongValues() const { return m_bound.size() < size_t(m_columns.size()); }

    // Moves to the next row and reads its values into Row (sized to the
    // columns): false at the end of the result. DataError for a row that
    // cannot be read, once the rows of its block before it have been read.
    // Diagnostics, when given, receives the warnings and messages of each
    // fetch (the driver's notes on bound values it cut are left out: such
    // a value is read again or fails its row).
    bool next(QList<Value> &row, QList<Diagnostic> *diagnostics)
    {
        if (row.size() != m_columns.size())
            row.resize(m_columns.size());
        return next(row.data(), diagnostics);
    }
    // The same into the values at Row, one a column.
    bool next(Value *row, QList<Diagnostic> *diagnostics)
    {
        if (m_captured.empty())
            m_captured.resize(capturedRowBytes() + 1); // never empty: its start is not null
        if (!capture(m_captured.data(), row, diagnostics))
            return false;
        const char *at = m_captured.data();
        convert(at, row);
        return true;
    }

    // The most bytes capture() writes for one row.
    size_t capturedRowBytes() const
    {
        size_t bytes = 0;
        for (const Bound &b : m_bound)
            bytes += sizeof(SQLLEN) + size_t(b.bytes);
        return bytes;
    }

    // Moves to the next row and keeps it as the driver delivered it: the
    // bound values' bytes are written from At on (room for
    // capturedRowBytes()), the values read whole (long ones, and bound
    // ones that arrived cut) go into the values at Whole, one a column.
    // convert() makes the rest of the row's values later, on any thread,
    // while this fetcher goes on to further rows. The end of the row's
    // bytes, or null at the end of the result; fails as next().
    char *capture(char *at, Value *whole, QList<Diagnostic> *diagnostics)
    {
        while (m_next >= m_fetched) {
            if (m_failure) {
                const std::exception_ptr failure = m_failure;
                m_failure = nullptr;
                m_atEnd = true;
                std::rethrow_exception(failure);
            }
            if (m_atEnd)
                return nullptr;
            fetchBlock(diagnostics);
        }
        return captureRow(m_next++, at, whole);
    }

    // Makes the values of one row that capture() kept, starting at At
    // (moved on past the row), into Row, which holds the row's values read
    // whole. Only reads what construction set up: safe beside capture()
    // on another thread.
    void convert(const char *&at, Value *row) const
    {
        const qsizetype n = m_columns.size();
        const Column *columns = m_columns.constData();
        for (qsizetype i = 0; i < n; ++i) {
            if (m_boundAt[size_t(i)] < 0)
                continue;
            SQLLEN ind = 0;
            std::memcpy(&ind, at, sizeof ind);
            at += sizeof ind;
            if (ind == SQL_NULL_DATA) {
                row[i].setNull();
                continue;
            }
            if (ind == ReadWhole)
                continue;
            readInto(row[i], columns[i].fetch, at, ind);
            at += ind;
        }
    }

    // Lets the statement's buffers go, so that it can go on to its next
    // result.
    void unbind()
    {
        SQLFreeStmt(m_st, SQL_UNBIND);
        SQLSetStmtAttrW(m_st, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttrW(m_st, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        if (m_blockRows > 1)
            setArraySize(1);
    }

private:
    static constexpr SQLLEN BlockBytes = 512 * 1024; // of bound buffers per fetch, about
    static constexpr SQLLEN MostBlockRows = 512;
    // A captured value that was read whole into its row's values.
    static constexpr SQLLEN ReadWhole = SQL_NULL_DATA - 1;

    struct Bound
    {
        SQLUSMALLINT column;
        SQLSMALLINT cType;
        SQLLEN bytes; // of one value
        std::vector<char> data; // values of the block, one after the other
        std::vector<SQLLEN> indicators;
    };

    bool setArraySize(SQLULEN rows)
    {
        if (!SQL_SUCCEEDED(SQLSetStmtAttrW(m_st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0)))
            return false;
        SQLULEN actual = 0;
        return SQL_SUCCEEDED(SQLGetStmtAttrW(m_st, SQL_ATTR_ROW_ARRAY_SIZE, &actual, 0, nullptr)) && actual == rows;
    }

    void fetchBlock(QList<Diagnostic> *diagnostics)
    {
        m_fetched = 0;
        m_next = 0;
        m_rowsFetched = 0;
        std::fill(m_status.begin(), m_status.end(), SQLUSMALLINT(SQL_ROW_NOROW));
        const SQLRETURN rc = SQLFetch(m_st);
        if (rc == SQL_NO_DATA) {
            m_atEnd = true;
            return;
        }
        QList<Diagnostic> notes;
        if (rc != SQL_SUCCESS) {
            for (const Diagnostic &d : readDiagnostics(SQL_HANDLE_STMT, m_st))
                if (d.sqlState != QLatin1String("01004"))
                    notes << d;
        }
        const SQLULEN reported = m_counted ? qMin(m_rowsFetched, m_blockRows) : 1;
        if (SQL_SUCCEEDED(rc)) {
            m_fetched = reported;
            // A row of the block that the driver could not read ends the
            // block before it.
            for (SQLULEN r = 0; m_counted && r < m_fetched; ++r) {
                if (m_status[r] == SQL_ROW_ERROR) {
                    m_fetched = r;
                    m_failure = std::make_exception_ptr(fetchError(notes));
                    break;
                }
            }
            if (diagnostics)
                *diagnostics << notes;
            return;
        }
        // A failed fetch: the rows the driver says it read before the
        // failure come first.
        SQLULEN good = 0;
        while (m_counted && good < reported &&
               (m_status[good] == SQL_ROW_SUCCESS || m_status[good] == SQL_ROW_SUCCESS_WITH_INFO))
            ++good;
        m_fetched = good;
        m_failure = std::make_exception_ptr(fetchError(notes));
        if (diagnostics)
            for (const Diagnostic &d : notes)
                if (isWarning(d))
                    *diagnostics << d;
    }

    // Writes the bound values of row R of the block from At on: for each,
    // its length (or null, or ReadWhole) and its bytes; values that are
    // not bound, or arrived cut, are read whole into Whole. The end of
    // what was written.
    char *captureRow(SQLULEN r, char *at, Value *whole)
    {
        const qsizetype n = m_columns.size();
        const Column *columns = m_columns.constData();
        const auto put = [&at](SQLLEN length, const char *data, SQLLEN count) {
            std::memcpy(at, &length, sizeof length);
            at += sizeof length;
            switch (count) { // the common fixed sizes copied inline
            case 0: break;
            case 8: std::memcpy(at, data, 8); break;
            case sizeof(SQL_TIMESTAMP_STRUCT): std::memcpy(at, data, sizeof(SQL_TIMESTAMP_STRUCT)); break;
            default: std::memcpy(at, data, size_t(count)); break;
            }
            at += count;
        };
        for (qsizetype i = 0; i < n; ++i) {
            const Column &c = columns[i];
            const int bound = m_boundAt[size_t(i)];
            if (bound < 0) {
                whole[i] = readValue(m_st, SQLUSMALLINT(i + 1), c);
                continue;
            }
            const Bound &b = m_bound[size_t(bound)];
            const SQLLEN ind = b.indicators[r];
            if (ind == SQL_NULL_DATA) {
                put(SQL_NULL_DATA, nullptr, 0);
                continue;
            }
            const char *data = b.data.data() + SQLLEN(r) * b.bytes;
            if (!c.variableLength) {
                put(b.bytes, data, b.bytes);
                continue;
            }
            const SQLLEN room = b.bytes - terminatorBytes(b.cType);
            if (ind != SQL_NO_TOTAL && ind >= 0 && ind <= room) {
                put(ind, data, ind);
                continue;
            }
            // Longer than its column size: read whole again where the
            // driver allows it (one row a fetch), else the row fails.
            QByteArray value;
            if (m_blockRows > 1 || !m_traits.getDataBound || !m_traits.getDataAnyColumn ||
                !readPieces(m_st, b.column, b.cType, value) || (ind != SQL_NO_TOTAL && value.size() != ind))
                throw cutValue(b.column);
            whole[i] = valueFrom(c.fetch, value.constData(), value.size());
            put(ReadWhole, nullptr, 0);
        }
        return at;
    }

    static DataError cutValue(SQLUSMALLINT column)
    {
        const QString text = QStringLiteral("The value of field %1 is longer than its column's size").arg(column);
        return DataError(text, {Diagnostic{QStringLiteral("22001"), 0, text}});
    }

    SQLHSTMT m_st;
    QList<Column> m_columns;
    DriverTraits m_traits;
    std::vector<Bound> m_bound;
    std::vector<int> m_boundAt; // per column: its entry of m_bound, or -1 (read with SQLGetData)
    SQLULEN m_blockRows = 1; // rows a fetch
    bool m_counted = false; // the driver counts the rows of a fetch and reports their states
    SQLULEN m_rowsFetched = 0; // the driver's count of the last fetch
    std::vector<SQLUSMALLINT> m_status; // the driver's state of each row of the last fetch
    SQLULEN m_fetched = 0; // rows of the last fetch that can be read
    SQLULEN m_next = 0; // the next of them
    std::exception_ptr m_failure; // of the last fetch, once its readable rows are read
    bool m_atEnd = false;
    std::vector<char> m_captured; // the row next() is reading
};

// Reads a result's rows ahead on a thread of its own, a batch of rows at a
// time, so that the driver's work goes on while the caller reads the rows
// before. The thread only fetches and keeps each row as the driver
// delivered it (RowFetcher::capture); the caller makes the values of a row
// when it moves to it (RowFetcher::convert), so that the two threads share
// the work. The thread alone uses the fetcher's statement from start() to
// stop(); the batches pass between the two threads under the lock, each
// used by one side at a time. A few batches are in use at most, so the
// memory held stays the same however long the result.
class RowPrefetch
{
public:
    // The rows of one batch, one after the other, and what follows them.
    struct Batch
    {
        std::vector<char> bytes; // the rows as captured, one after the other
        QList<Value> values; // rows * width: the values read whole, then the rows' values
        qsizetype rows = 0;
        bool end = false; // the result ends after the rows
        std::exception_ptr failure; // the row after the rows could not be read
    };

    RowPrefetch(RowFetcher &fetcher, qsizetype width) : m_fetcher(fetcher), m_width(qMax<qsizetype>(width, 1))
    {
        // Long values may be large: few of their rows are held ahead.
        m_batchRows = fetcher.readsLongValues() ? 4 : qBound<qsizetype>(1, MostBatchValues / m_width, MostBatchRows);
        m_rowBytes = fetcher.capturedRowBytes();
        // Room for one row at least, and never empty (its start is not null).
        m_batchBytes = qMax(m_rowBytes, qMin(MostBatchBytes, size_t(m_batchRows) * m_rowBytes)) + 1;
        for (int i = 0; i < Batches; ++i)
            m_free.push_back(std::make_unique<Batch>());
        m_thread = std::thread([this] { run(); });
    }
    RowPrefetch(const RowPrefetch &) = delete;
    RowPrefetch &operator=(const RowPrefetch &) = delete;
    // Stops the thread (after the fetch it is in) and waits for it.
    ~RowPrefetch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // The next batch, once the thread has read it.
    std::unique_ptr<Batch> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full.empty(); });
        std::unique_ptr<Batch> batch = std::move(m_full.front());
        m_full.pop_front();
        return batch;
    }
    // Gives a batch whose rows have been read back for more rows.
    void giveBack(std::unique_ptr<Batch> batch)
    {
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(batch));
        }
        m_changed.notify_all();
    }

private:
    static constexpr int Batches = 3; // one read by the caller, two ahead
    static constexpr qsizetype MostBatchRows = 512;
    static constexpr qsizetype MostBatchValues = 16384;
    static constexpr size_t MostBatchBytes = 256 * 1024; // of captured rows, at most

    void run()
    {
        for (;;) {
            std::unique_ptr<Batch> batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || !m_free.empty(); });
                if (m_stopping)
                    return;
                batch = std::move(m_free.back());
                m_free.pop_back();
            }
            if (batch->values.size() != m_batchRows * m_width)
                batch->values.resize(m_batchRows * m_width);
            if (batch->bytes.size() != m_batchBytes)
                batch->bytes.resize(m_batchBytes);
            batch->rows = 0;
            batch->end = false;
            batch->failure = nullptr;
            try {
                char *at = batch->bytes.data();
                char *const last = at + (m_batchBytes - m_rowBytes); // room for one more row up to here
                Value *whole = batch->values.data();
                while (batch->rows < m_batchRows && at <= last) {
                    at = m_fetcher.capture(at, whole + batch->rows * m_width, nullptr);
                    if (!at) { // the end of the result
                        batch->end = true;
                        break;
                    }
                    ++batch->rows;
                }
            } catch (...) {
                batch->failure = std::current_exception();
            }
            const bool last = batch->end || batch->failure;
            {
                std::lock_guard lock(m_mutex);
                m_full.push_back(std::move(batch));
            }
            m_changed.notify_all();
            if (last)
                return;
        }
    }

    RowFetcher &m_fetcher;
    qsizetype m_width;
    qsizetype m_batchRows = 1;
    size_t m_rowBytes = 0; // the most a row's capture takes
    size_t m_batchBytes = 1; // of a batch's captured rows
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_full; // read, in order
    std::vector<std::unique_ptr<Batch>> m_free;
    bool m_stopping = false;
    std::thread m_thread; // started by the constructor, joined by the destructor
};

QList<FieldInfo> fieldsOf(const QList<Column> &columns)
{
    QList<FieldInfo> fields;
    for (const Column &c : columns)
        fields << c.info;
    return fields;
}

// What a connection and its open reader share.
struct Link
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT readerStmt = SQL_NULL_HSTMT; // owned here while a reader is open
    // Stops the open reader's reading ahead, before its statement goes.
    std::function<void()> stopReaderThread;
    DriverTraits traits; // of the driver connected to
};

void sendBatch(SQLHSTMT st, const Command &command, BoundParams &bound, SQLRETURN &rc)
{
    bindParams(st, command.params, bound);
    rc = SQLExecDirectW(st, wide(command.sql), SQLINTEGER(command.sql.size()));
}

class OdbcReader final : public Reader
{
public:
    OdbcReader(std::shared_ptr<Link> link, const Command &command, int timeout) : m_link(std::move(link))
    {
        Statement st(m_link->dbc, timeout);
        QList<Diagnostic> errors, messages;
        SQLRETURN rc = SQL_ERROR;
        sendBatch(st.get(), command, m_params, rc);
        // Go to the first result that has fields.
        for (;;) {
            collect(rc, SQL_HANDLE_STMT, st.get(), errors, messages);
            if (!errors.isEmpty())
                throw DataError(errors);
            if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
                SQLSMALLINT count = 0;
                SQLNumResultCols(st.get(), &count);
                if (count > 0) {
                    m_columns = describeColumns(st.get(), count);
                    break;
                }
            }
            rc = SQLMoreResults(st.get());
            if (rc == SQL_NO_DATA) {
                m_atEnd = true;
                break;
            }
        }
        m_fields = fieldsOf(m_columns);
        if (!m_atEnd) {
            m_rows.emplace(st.get(), m_columns, m_link->traits);
            fetch();
        }
        m_st = st.release();
        m_link->readerStmt = m_st;
    }

    ~OdbcReader() override { close(); }

    int fieldCount() const override { return int(m_fields.size()); }
    const FieldInfo &field(int index) const override
    {
        if (index < 0 || index >= m_fields.size())
            throwBadIndex(index);
        return m_fields[index];
    }
    bool eof() const override
    {
        if (isClosed())
            return true;
        throwIfFailed();
        return m_atEnd;
    }
    void moveNext() override
    {
        if (eof())
            throwAtEof();
        fetch();
    }
    const Value &value(int index) const override
    {
        if (eof())
            throwAtEof();
        if (index < 0 || index >= m_fields.size())
            throwBadIndex(index);
        return m_current[index];
    }

protected:
    void doClose() override
    {
        stopReadingAhead();
        if (m_link->readerStmt == m_st && m_st != SQL_NULL_HSTMT) {
            SQLFreeHandle(SQL_HANDLE_STMT, m_st);
            m_link->readerStmt = SQL_NULL_HSTMT;
        }
        m_st = SQL_NULL_HSTMT;
        m_atEnd = true;
    }

private:
    // Moves to the next row and reads it whole. A failure, of the move or
    // of a value, fails the reader: the cursor may have moved already.
    void fetch()
    {
        try {
            if (m_ahead) {
                nextAhead();
                return;
            }
            if (!m_rows->next(m_row, nullptr)) {
                m_atEnd = true;
                return;
            }
            m_current = m_row.constData();
            // A long result: the rows after this one are read ahead.
            if (++m_rowsRead == ReadAheadAfter)
                startReadingAhead();
        } catch (...) {
            stopReadingAhead();
            fail(std::current_exception());
        }
    }

    // The next row read ahead; raises the error of a row that could not be read.
    void nextAhead()
    {
        for (;;) {
            if (m_batch) {
                if (++m_batchRow < m_batch->rows) {
                    Value *row = m_batch->values.data() + m_batchRow * m_fields.size();
                    m_rows->convert(m_captured, row);
                    m_current = row;
                    return;
                }
                if (m_batch->failure)
                    std::rethrow_exception(m_batch->failure);
                if (m_batch->end) {
                    m_atEnd = true;
                    stopReadingAhead();
                    return;
                }
                m_ahead->giveBack(std::move(m_batch));
            }
            m_batch = m_ahead->take();
            m_batchRow = -1;
            m_captured = m_batch->bytes.data();
        }
    }

    void startReadingAhead()
    {
        try {
            m_ahead = std::make_unique<RowPrefetch>(*m_rows, m_fields.size());
        } catch (const std::system_error &) {
            return; // no thread to be had: the rows go on being read one by one
        }
        m_link->stopReaderThread = [this] { stopReadingAhead(); };
    }

    // Waits for the thread reading ahead to end; the rows it read go.
    void stopReadingAhead()
    {
        if (!m_ahead)
            return;
        m_link->stopReaderThread = nullptr;
        m_ahead.reset();
        m_batch.reset();
        m_current = m_row.constData();
    }

    // Rows read one by one before the rest are read ahead: short results
    // never start a thread.
    static constexpr qint64 ReadAheadAfter = 1000;

    std::shared_ptr<Link> m_link;
    SQLHSTMT m_st = SQL_NULL_HSTMT;
    BoundParams m_params;
    QList<Column> m_columns;
    QList<FieldInfo> m_fields;
    // Its buffers are bound to the statement: it goes after the statement
    // is freed (by close()).
    std::optional<RowFetcher> m_rows;
    QList<Value> m_row; // the current row while rows are read one by one
    qint64 m_rowsRead = 0;
    // Reading ahead (it uses m_rows, so it goes first); the batch being
    // read and the position in it.
    std::unique_ptr<RowPrefetch> m_ahead;
    std::unique_ptr<RowPrefetch::Batch> m_batch;
    qsizetype m_batchRow = -1;
    const char *m_captured = nullptr; // the captured bytes of the batch's next row
    const Value *m_current = nullptr; // the current row's first value
    bool m_atEnd = false;
};

class OdbcConnection final : public Connection
{
public:
    OdbcConnection() : m_link(std::make_shared<Link>()) {}
    ~OdbcConnection() override { close(); }

protected:
    void doOpen() override
    {
        SQLHDBC dbc = SQL_NULL_HDBC;
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc);
        if (!SQL_SUCCEEDED(rc))
            throwFor(rc, SQL_HANDLE_ENV, environment(), QStringLiteral("Cannot allocate a connection"));
        SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(loginTimeout(), 0))),
                           SQL_IS_UINTEGER);
        const QString text = connectionString();
        rc = SQLDriverConnectW(dbc, nullptr, wide(text), SQLSMALLINT(qMin<qsizetype>(text.size(), 32767)), nullptr, 0,
                               nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            QList<Diagnostic> errors, messages;
            collect(rc, SQL_HANDLE_DBC, dbc, errors, messages);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            // A driver may echo parts of the string; never let the password out.
            const QString password = connectionStringValue(text, QStringLiteral("PWD"))
                                         .value_or(connectionStringValue(text, QStringLiteral("Password")).value_or(QString()));
            if (!password.isEmpty()) {
                for (Diagnostic &d : errors)
                    d.message.replace(password, QStringLiteral("***"));
            }
            throw DataError(errors);
        }
        m_link->dbc = dbc;
        m_link->traits = driverTraits(dbc);
    }

    void doClose() override
    {
        if (m_link->dbc == SQL_NULL_HDBC)
            return;
        SQLDisconnect(m_link->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_link->dbc);
        m_link->dbc = SQL_NULL_HDBC;
    }

    void closeOpenReader() override
    {
        if (m_link->stopReaderThread)
            m_link->stopReaderThread();
        if (m_link->readerStmt != SQL_NULL_HSTMT) {
            SQLFreeHandle(SQL_HANDLE_STMT, m_link->readerStmt);
            m_link->readerStmt = SQL_NULL_HSTMT;
        }
    }

    void doBeginTransaction() override { setAutocommit(false); }

    void doEndTransaction(bool commit) override
    {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_link->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
        if (!SQL_SUCCEEDED(rc)) {
            QList<Diagnostic> errors, messages;
            collect(rc, SQL_HANDLE_DBC, m_link->dbc, errors, messages);
            if (commit) // leave nothing half done behind a failed commit
                SQLEndTran(SQL_HANDLE_DBC, m_link->dbc, SQL_ROLLBACK);
            setAutocommit(true, false);
            throw DataError(errors);
        }
        setAutocommit(true);
    }

    BatchResult doExecuteBatch(const Command &command, int timeout) override
    {
        Statement st(m_link->dbc, timeout);
        BoundParams bound;
        BatchResult result;
        SQLRETURN rc = SQL_ERROR;
        sendBatch(st.get(), command, bound, rc);
        int failuresInRow = 0; // a driver that keeps failing on the same result must not hold us forever
        for (;;) {
            collect(rc, SQL_HANDLE_STMT, st.get(), result.errors, result.messages);
            failuresInRow = rc == SQL_ERROR ? failuresInRow + 1 : 0;
            if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
                SQLSMALLINT count = 0;
                SQLNumResultCols(st.get(), &count);
                if (count > 0) {
                    readWhole(st.get(), count, result);
                } else {
                    SQLLEN rows = -1;
                    if (!SQL_SUCCEEDED(SQLRowCount(st.get(), &rows)))
                        rows = -1;
                    result.rowCounts << qint64(rows);
                }
            } else if (rc == SQL_NO_DATA) {
                result.rowCounts << 0; // a change that touched no row
            } else if (rc != SQL_ERROR) {
                break; // SQL_INVALID_HANDLE, SQL_NEED_DATA ...: nothing more can be read
            }
            rc = SQLMoreResults(st.get());
            if (rc == SQL_NO_DATA)
                break;
            if (rc == SQL_ERROR && (failuresInRow >= 100 || lostTrack(st.get()))) {
                collect(rc, SQL_HANDLE_STMT, st.get(), result.errors, result.messages);
                break;
            }
        }
        return result;
    }

    std::unique_ptr<Reader> doOpenReader(const Command &command, int timeout) override
    {
        return std::make_unique<OdbcReader>(m_link, command, timeout);
    }

private:
    void setAutocommit(bool on, bool raise = true)
    {
        const SQLRETURN rc = SQLSetConnectAttrW(m_link->dbc, SQL_ATTR_AUTOCOMMIT,
                                                reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                                SQL_IS_UINTEGER);
        if (!SQL_SUCCEEDED(rc) && raise)
            throwFor(rc, SQL_HANDLE_DBC, m_link->dbc, QStringLiteral("Cannot switch autocommit"));
    }

    // The rows of the current result, whole. A failure while reading ends
    // this result only; the walk goes on with the next.
    void readWhole(SQLHSTMT st, SQLSMALLINT count, BatchResult &result)
    {
        QList<Column> columns;
        QList<QList<Value>> rows;
        std::optional<RowFetcher> fetcher;
        QList<Diagnostic> notes;
        auto sortNotes = [&] {
            for (const Diagnostic &d : notes)
                (isWarning(d) ? result.messages : result.errors) << d;
            notes.clear();
        };
        try {
            columns = describeColumns(st, count);
            fetcher.emplace(st, columns, m_link->traits);
            for (;;) {
                QList<Value> row;
                const bool more = fetcher->next(row, &notes);
                sortNotes();
                if (!more)
                    break;
                rows << std::move(row);
            }
        } catch (const DataError &e) {
            sortNotes();
            result.errors << e.diagnostics();
        }
        // The next result starts without this one's buffers.
        if (fetcher)
            fetcher->unbind();
        else
            SQLFreeStmt(st, SQL_UNBIND);
        result.recordsets << Recordset(fieldsOf(columns), rows);
    }

    // After a failed SQLMoreResults: true when the statement cannot go on
    // (the driver manager's sequence error, a broken link), so that the
    // walk stops instead of asking again.
    static bool lostTrack(SQLHSTMT st)
    {
        const QList<Diagnostic> diags = readDiagnostics(SQL_HANDLE_STMT, st);
        if (diags.isEmpty())
            return true;
        for (const Diagnostic &d : diags) {
            if (d.sqlState == QLatin1String("HY010") || d.sqlState.startsWith(QLatin1String("08")))
                return true;
        }
        return false;
    }

    std::shared_ptr<Link> m_link;
};

class OdbcSource final : public DataSource
{
public:
    std::unique_ptr<Connection> createConnection() override { return std::make_unique<OdbcConnection>(); }
};

} // namespace

DataSource &DataSource::odbc()
{
    static OdbcSource source;
    return source;
}

} // namespace tamzo::data
