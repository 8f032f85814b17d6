/*
 * Looks up fields by name, measures values and checks positions for query results. A lookup by
 * name becomes a position and then goes through the virtual value(int), so both kinds of result
 * behave alike. The in-memory result walks its rows with one position, checked before each move or
 * read, while the streaming base shares an open flag with its connection and keeps the error that
 * failed it.
 */
#include "recordset.h"

#include "connection.h"

namespace tamzo::data {

Rows::~Rows() = default;

// Scans from the left, so of several fields with one name the first wins; the others can be read
// only by position.
int Rows::fieldIndex(const QString &name) const
{
    const int n = fieldCount();
    for (int i = 0; i < n; ++i) {
        if (field(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const Value &Rows::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataError(QStringLiteral("The result has no field named \"%1\"").arg(name));
    return value(i);
}

qint64 Rows::actualSize(int index) const
{
    const Value &v = value(index);
    if (v.isNull())
        return 0;
    switch (v.kind()) {
    case Value::Bytes:
        return v.toBytes().size();
    case Value::Text:
    case Value::Decimal: {
        const qint64 units = v.toString().size();
        const int type = field(index).type;
        const bool wide = type == adWChar || type == adVarWChar || type == adLongVarWChar || type == adBSTR;
        // Three units give 6 for a wide type and 3 otherwise; a decimal such as 19.9900 counts its
        // 7 characters.
        return wide ? 2 * units : units;
    }
    case Value::Bool:
        return 2;
    case Value::Integer:
        switch (field(index).type) {
        case adTinyInt:
        case adUnsignedTinyInt:
            return 1;
        case adSmallInt:
        case adUnsignedSmallInt:
            return 2;
        case adInteger:
        case adUnsignedInt:
            return 4;
        default:
            return 8;
        }
    case Value::Double:
        return field(index).type == adSingle ? 4 : 8;
    case Value::DateTime:
        return 16;
    case Value::Null:
        break;
    }
    return 0;
}

void Rows::throwBadIndex(int index) const
{
    throw DataError(QStringLiteral("Field index %1 is out of range (the result has %2 fields)").arg(index).arg(fieldCount()));
}

void Rows::throwAtEof() const
{
    throw DataError(QStringLiteral("There is no current row: the result is at its end"));
}

Recordset::Recordset(QList<FieldInfo> fields, QList<QList<Value>> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

const FieldInfo &Recordset::field(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throwBadIndex(index);
    return m_fields[index];
}

void Recordset::moveNext()
{
    if (eof())
        throwAtEof();
    ++m_pos;
}

const Value &Recordset::value(int index) const
{
    if (eof())
        throwAtEof();
    if (index < 0 || index >= m_fields.size())
        throwBadIndex(index);
    const QList<Value> &row = m_rows[m_pos];
    if (index >= row.size()) { // a short row reads as nulls
        static const Value null;
        return null;
    }
    return row[index];
}

Reader::~Reader() = default;

void Reader::close()
{
    // A connection that ended the reader itself has cleared the shared flag, and doClose() is
    // skipped then. Otherwise it runs before the flag drops.
    if (!isClosed())
        doClose();
    if (m_open)
        *m_open = false;
    m_open.reset();
}

void Reader::fail(std::exception_ptr error)
{
    // Kept before raising, so that throwIfFailed() can raise the same error again.
    m_failure = error;
    std::rethrow_exception(error);
}

void Reader::rethrowFailure() const
{
    std::rethrow_exception(m_failure);
}

} // namespace tamzo::data
