#include "rowsource.h"

#include "iload.h"

namespace tamzo::rowcompare {

LoaderRowSource::LoaderRowSource(ILoad *Load) : m_load(Load), m_values(Load), m_fields(fieldsOf(Load))
{
}

bool LoaderRowSource::atEnd()
{
    com::WordBool eof = com::WordFalse;
    m_load->Eof(eof);
    return eof != com::WordFalse;
}

bool LoaderRowSource::moveNext()
{
    return m_load->MoveNext();
}

} // namespace tamzo::rowcompare
