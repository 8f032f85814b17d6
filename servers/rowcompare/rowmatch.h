#pragma once
// Row matching: the one key order in which two sides' rows are merged,
// and the comparison of the compared columns of a matched pair.
//
// The key order is a strict total order on key values that
//  - agrees with the key equality of the value rules: two keys are equal
//    exactly when every key column's values are equal as the comparison
//    of a matched pair would find them (fixed-point texts with side A's
//    precision and scale for the fixed-point field types, the letters A to
//    Z ignored by IgnoreCase, both NULL);
//  - follows SQL Server's ascending ORDER BY where the order is known:
//    NULL first; numbers by value (also exact numerics that arrive as
//    text: the key column's declared type decides); bit false before
//    true; binary byte by byte with the shorter value padded with zero
//    bytes, equal padded values shorter first; uniqueidentifier in SQL
//    Server's byte order; date-times by time; datetimeoffset by instant;
//    character data by a fixed collation (case and accents ordered the
//    way SQL Server's Latin1 collations order them), equal-collating
//    values by code unit.
// Orders the server may use that this one cannot know (other collations,
// sql_variant families, hierarchyid) can differ; the merge must check that
// neither side goes down.

#include "rowvalues.h"

#include "datafiles.h"
#include "valuecompare.h"

#include <QCollator>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tamzo::rowcompare {

// How the values of a key column are ordered.
enum class KeyKind { Number, Bit, Binary, Guid, DateTime, DateTimeOffset, Time, Text, Variant, Other };

// The kind of a key column from the declared (base) type names of its two
// columns ("decimal", "nvarchar" ...; "" when unknown) and the two field
// types: the declared types decide when they are known and agree, else
// side A's field type.
KeyKind keyKindOf(const QString &DeclaredA, const QString &DeclaredB, int FieldTypeA, int FieldTypeB);

// One key column as the order reads it.
struct KeyPart
{
    int FieldIndex = 0;
    int FieldType = 0; // side A's field type
    KeyKind Kind = KeyKind::Other;
    int Precision = 0; // side A's, for the fixed-point field types
    int Scale = 0;
    QString Name; // the column's name, for messages
};

// A key column that could not be compared.
class ColumnCompareError : public std::runtime_error
{
public:
    ColumnCompareError(const QString &Column, const QString &Message);
    QString column() const { return m_column; }
    QString message() const { return m_message; }

private:
    QString m_column;
    QString m_message;
};

class KeyOrder
{
public:
    KeyOrder(std::vector<KeyPart> Parts, bool IgnoreCase);

    // The two current rows' keys: 0 equal, 1 A's row first (it has no
    // partner in B), 2 B's row first. Key columns of field type 136
    // (chapter) and columns NULL on both sides are passed over. Raises
    // ColumnCompareError naming the column that failed.
    int compare(const FieldValues &A, const FieldValues &B) const;
    // One column's two values (neither NULL): -1, 0 or 1; raises
    // ValueError.
    int compareValues(const KeyPart &Part, const QVariant &A, const QVariant &B) const;

    const std::vector<KeyPart> &parts() const { return m_parts; }

private:
    int compareText(const QString &A, const QString &B) const;

    std::vector<KeyPart> m_parts;
    bool m_ignoreCase;
    QCollator m_collator;
};

// The field positions that differ in the current row pair, with the
// text form "|p| " per position that the data comparison keeps.
class ModifiedColumns
{
public:
    void clear();
    void add(int Position);
    bool contains(int Position) const;
    bool isEmpty() const { return m_positions.empty(); }
    const std::vector<int> &positions() const { return m_positions; }
    // "|3| |7| ".
    QString text() const;

private:
    std::vector<int> m_positions;
    std::vector<bool> m_flags;
};

// One compared column as CompareFields reads it.
struct ComparedColumn
{
    int FieldIndex = 0;
    int TypeA = 0;
    int TypeB = 0;
    int PrecisionA = 0;
    int ScaleA = 0;
    QString Name;
};

// Compares the compared columns of a matched pair and answers how many
// differ; empties Modified first and adds every differing position to it,
// and marks each in Info (positions 0 to 1023; the state byte is left
// alone). Columns NULL on both sides and of side A's field type 136 are
// passed over. The fixed-point field types compare as fixed-point texts
// with side A's precision and scale, falling back to the values
// themselves and, when that raises too, counting as equal. Raises
// ColumnCompareError naming the column that failed.
int compareFields(const std::vector<ComparedColumn> &Columns, const FieldValues &A, const FieldValues &B,
                  const ValueSettings &Settings, TInfoArr &Info, ModifiedColumns &Modified);

} // namespace tamzo::rowcompare
