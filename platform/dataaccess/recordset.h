#pragma once
// Results of a query: field descriptions and rows, walked forward with
// eof() / moveNext() and read by field position or name.
//
//   Rows       the walking interface shared by both kinds of result
//   Recordset  a whole result held in memory (catalog queries); a value
//              type, so that several can be kept at once on one connection
//   Reader     a forward-only stream over a result still on the server
//              (data reads); it holds the connection busy until closed

#include "datatypes.h"
#include "value.h"

#include <QList>
#include <QString>

#include <exception>
#include <memory>

namespace tamzo::data {

// Description of one field (column) of a result.
struct FieldInfo
{
    QString name;
    int type = adEmpty; // data type code (DataTypeCode)
    QString typeName; // the server's own type name ("nvarchar", "money"); may be empty
    int sqlType = 0; // the driver's ODBC SQL type; 0 when the result did not come from ODBC
    // Digits of exact numerics and money (column size), 3/5/10/19 for the
    // integer types, 7 for single, 15 for double, the column size of
    // date-times; 255 (not applicable) for the others.
    int precision = 255;
    // Digits after the point of exact numerics, money and date-times; 255
    // (not applicable) for the others.
    int scale = 255;
    qint64 definedSize = 0; // column size: characters, bytes or digits as the driver reports it
    bool nullable = true;
};

// Forward walk over the rows of one result.
class Rows
{
public:
    virtual ~Rows();

    virtual int fieldCount() const = 0;
    virtual const FieldInfo &field(int index) const = 0; // DataError for a bad index
    // Position of the field with that name (letter case ignored), or -1.
    int fieldIndex(const QString &name) const;

    // True when there is no current row: the result is empty or has been
    // walked past its last row.
    virtual bool eof() const = 0;
    virtual void moveNext() = 0; // DataError at eof, or when the next row cannot be read

    // Values of the current row; DataError at eof or for a bad index or name.
    virtual const Value &value(int index) const = 0;
    const Value &value(const QString &name) const;
    const Value &operator[](int index) const { return value(index); }
    const Value &operator[](const QString &name) const { return value(name); }

    // The length of the current value of a field: bytes of a binary value,
    // bytes of a text (two per UTF-16 unit for the wide types, one per unit
    // for the others), the storage size of a number or date-time; 0 for
    // null.
    qint64 actualSize(int index) const;

protected:
    [[noreturn]] void throwBadIndex(int index) const;
    [[noreturn]] void throwAtEof() const;
};

// A whole result in memory. Copies share their rows (implicitly shared
// lists); each copy has its own position.
class Recordset : public Rows
{
public:
    Recordset() = default;
    Recordset(QList<FieldInfo> fields, QList<QList<Value>> rows);

    int fieldCount() const override { return int(m_fields.size()); }
    const FieldInfo &field(int index) const override;
    const QList<FieldInfo> &fields() const { return m_fields; }

    bool eof() const override { return m_pos >= m_rows.size(); }
    void moveNext() override;
    void moveFirst() { m_pos = 0; }
    const Value &value(int index) const override;
    using Rows::value;

    int recordCount() const { return int(m_rows.size()); }
    const QList<QList<Value>> &rows() const { return m_rows; }

private:
    QList<FieldInfo> m_fields;
    QList<QList<Value>> m_rows;
    qsizetype m_pos = 0;
};

// A forward-only stream over the first result that has fields. It starts
// on the first row. While a reader is open its connection runs no other
// statement (SQL Server serves one active result per connection); close()
// or destruction ends it.
//
// A move that cannot read the row it goes to fails the reader: the result
// has moved on and cannot go back, so from then on eof(), moveNext() and
// value() raise that same error (never the row before it again, nor the
// row after it) until the reader is closed.
class Reader : public Rows
{
public:
    ~Reader() override;
    // Ends the result; the reader is then at eof. Safe to call twice.
    // Implementations call it from their destructor.
    void close();
    // Closed by close() or by closing its connection.
    bool isClosed() const { return !m_open || !*m_open; }
    // A move could not read its row (see above).
    bool hasFailed() const { return bool(m_failure); }

protected:
    // Releases the result on the server; called once, by close(), while
    // the connection is still open.
    virtual void doClose() = 0;

    // Fails the reader with `error` and raises it.
    [[noreturn]] void fail(std::exception_ptr error);
    // Raises the error of a failed reader; does nothing otherwise.
    void throwIfFailed() const
    {
        if (m_failure) [[unlikely]]
            rethrowFailure();
    }
    [[noreturn]] void rethrowFailure() const;

private:
    friend class Connection;
    // True while open; the connection watches it and clears it when it
    // ends the reader itself.
    std::shared_ptr<bool> m_open;
    std::exception_ptr m_failure;
};

} // namespace tamzo::data
