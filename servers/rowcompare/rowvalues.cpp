/*
 * Reads values and field descriptions straight from a loader's record set, keeping nothing between
 * calls.
 */
#include "rowvalues.h"

#include "iload.h"

namespace tamzo::rowcompare {

QVariant LoaderValues::value(int Field) const
{
    QVariant v;
    m_load->GetFieldValue(Field, v);
    return v;
}

std::vector<FieldInfo> fieldsOf(ILoad *Load)
{
    int count = 0;
    Load->GetFieldCount(count);
    // A negative count gives an empty list, where a plain cast would ask for a huge one.
    std::vector<FieldInfo> fields(std::size_t(std::max(count, 0)));
    for (int p = 0; p < count; ++p) {
        FieldInfo &f = fields[std::size_t(p)];
        Load->GetFieldName(p, f.Name);
        Load->GetFieldType(p, f.Type);
        Load->GetFieldPrecision(p, f.Precision);
        Load->GetFieldScale(p, f.Scale);
    }
    return fields;
}

} // namespace tamzo::rowcompare
