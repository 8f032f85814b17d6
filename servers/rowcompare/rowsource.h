#pragma once
// The rows of one side of a table as the comparison run merges them: a
// forward stream with a current row, its fields described once.
//
// In the product a side is a loader's bound record set (LoaderRowSource,
// through the loader's record set operations); a side the run had to
// sort itself is a SortedRows (rowsort.h).
//
// Threading: the thread of the run.

#include "rowvalues.h"

#include "com/unknown.h"

#include <algorithm>
#include <vector>

namespace tamzo {
struct ILoad;
}

namespace tamzo::rowcompare {

class RowSource
{
public:
    virtual ~RowSource() = default;

    // The fields of every row, by position.
    virtual const std::vector<FieldInfo> &fields() const = 0;
    // True when there is no current row: the stream has ended.
    virtual bool atEnd() = 0;
    // The values of the current row (valid until the next move).
    virtual const FieldValues &current() = 0;
    // Moves to the next row; false when the move failed (the source has
    // reported why).
    virtual bool moveNext() = 0;
};

// A loader's bound record set: Eof, MoveNext and GetFieldValue of the
// loader; the fields are read when the source is made, so bind the record
// set first. Each value of the current row is asked of the loader once and
// kept until the source moves (so moves go through the source); the end is
// asked every time.
class LoaderRowSource final : public RowSource
{
public:
    explicit LoaderRowSource(ILoad *Load);

    const std::vector<FieldInfo> &fields() const override { return m_fields; }
    bool atEnd() override;
    const FieldValues &current() override { return m_values; }
    bool moveNext() override;

private:
    class Values final : public FieldValues
    {
    public:
        Values(ILoad *Load, std::size_t Width) : m_load(Load), m_row(Width), m_read(Width, false) {}
        QVariant value(int Field) const override;
        const QVariant *find(int Field) const override;
        // The values read go: a loader that fills its row in place can
        // then reuse their storage for the next row.
        void forget()
        {
            for (std::size_t i = 0; i < m_row.size(); ++i) {
                if (m_read[i]) {
                    m_row[i].clear();
                    m_read[i] = false;
                }
            }
        }

    private:
        ILoad *m_load;
        mutable std::vector<QVariant> m_row;
        mutable std::vector<bool> m_read;
    };

    com::ComPtr<ILoad> m_load;
    std::vector<FieldInfo> m_fields;
    Values m_values;
};

} // namespace tamzo::rowcompare
