#pragma once
// One side's current row as the row comparisons and the data file writer
// read it, field by field, and the description of its fields.

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace tamzo {
struct ILoad;
}

namespace tamzo::rowcompare {

// The values of one row by field position (from 0). value() may raise when
// a value cannot be read; the caller names the field in its report.
class FieldValues
{
public:
    virtual ~FieldValues() = default;
    virtual QVariant value(int Field) const = 0;
    // The value of Field where the row holds it already (valid while the
    // row is), else null: readers that only look need not copy it.
    virtual const QVariant *find(int Field) const { return nullptr; }
};

// The value of Field in Values: the one it holds, or a copy kept here
// (no variant is made or destroyed when the row holds its value). Valid
// while the row is; neither copied nor moved.
class FieldValue
{
public:
    FieldValue(const FieldValues &Values, int Field) : m_value(Values.find(Field))
    {
        if (!m_value)
            m_value = &m_copy.emplace(Values.value(Field));
    }
    FieldValue(const FieldValue &) = delete;
    FieldValue &operator=(const FieldValue &) = delete;

    const QVariant &get() const { return *m_value; }

private:
    std::optional<QVariant> m_copy;
    const QVariant *m_value;
};

// A row held as a list (positions outside the list read NULL).
class ListValues final : public FieldValues
{
public:
    explicit ListValues(const QList<QVariant> &Values) : m_values(Values) {}
    QVariant value(int Field) const override { return m_values.value(Field); }
    const QVariant *find(int Field) const override
    {
        return Field >= 0 && Field < m_values.size() ? &m_values[Field] : nullptr;
    }

private:
    const QList<QVariant> &m_values;
};

// The current record of a loader's bound record set (GetFieldValue).
class LoaderValues final : public FieldValues
{
public:
    explicit LoaderValues(ILoad *Load) : m_load(Load) {}
    QVariant value(int Field) const override;

private:
    ILoad *m_load;
};

// What the writer and the comparisons need of one field of a record set.
struct FieldInfo
{
    QString Name;
    int Type = 0; // field type code (fieldtypes.h)
    int Precision = 0;
    int Scale = 0;
};

// The fields of a loader's bound record set (GetFieldCount, GetFieldName,
// GetFieldType, GetFieldPrecision, GetFieldScale).
std::vector<FieldInfo> fieldsOf(ILoad *Load);

} // namespace tamzo::rowcompare
