/*
 * Serves a loader's records as a forward stream, fetching a value when it is first asked for and
 * dropping the values read on each move.
 */
#include "rowsource.h"

#include "iload.h"

namespace tamzo::rowcompare {

// m_values takes its width from m_fields, which is declared, and therefore filled, before it.
LoaderRowSource::LoaderRowSource(ILoad *Load)
    : m_load(Load), m_fields(fieldsOf(Load)), m_values(Load, m_fields.size())
{
}

QVariant LoaderRowSource::Values::value(int Field) const
{
    // Positions outside the record's width find nothing and go to the loader.
    if (const QVariant *held = find(Field))
        return *held;
    QVariant v;
    m_load->GetFieldValue(Field, v);
    return v;
}

const QVariant *LoaderRowSource::Values::find(int Field) const
{
    if (Field < 0 || std::size_t(Field) >= m_row.size())
        return nullptr;
    if (!m_read[std::size_t(Field)]) {
        m_load->GetFieldValue(Field, m_row[std::size_t(Field)]);
        m_read[std::size_t(Field)] = true;
    }
    return &m_row[std::size_t(Field)];
}

bool LoaderRowSource::atEnd()
{
    com::WordBool eof = com::WordFalse;
    m_load->Eof(eof);
    return eof != com::WordFalse;
}

bool LoaderRowSource::moveNext()
{
    m_values.forget();
    return m_load->MoveNext();
}

} // namespace tamzo::rowcompare
