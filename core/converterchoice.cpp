#include "converterchoice.h"

#include "catalogue/catalogue.h"
#include "tamzoconstants.h"

namespace tamzo {

namespace {

constexpr int anyType = -1;

struct ChoiceRow
{
    int serverTypeA; // anyType: any
    int serverTypeB;
    ConverterChoice choice;
};

using namespace catalogue;

// Side A's type, side B's type (anyType: any), side A's converter, side
// B's converter, step code; the first row that matches decides.
constexpr ChoiceRow choiceRows[] = {
    {stSQLServer2008, stSQLServer2008, {CLASS_SQL2008Converter, CLASS_SQL2008Converter, 100}},
    {stSQLServer2008, stSQLServer2005, {CLASS_SQL2008Converter, CLASS_SQL2005To2008Converter, 100}},
    {stSQLServer2008, stSQLServer, {CLASS_SQL2008Converter, CLASS_SQL2000To2008Converter, 100}},
    {stSQLServer2005, stSQLServer2005, {CLASS_SQL2005Converter, CLASS_SQL2005Converter, 100}},
    {stSQLServer2005, stSQLServer2008, {CLASS_SQL2005To2008Converter, CLASS_SQL2008Converter, 101}},
    {stSQLServer2005, stSQLServer, {CLASS_SQL2005To2000Converter, CLASS_SQLConverter, 101}},
    {anyType, stSQLServer2008, {CLASS_SQL2000To2008Converter, CLASS_SQL2008Converter, 102}},
    {anyType, stSQLServer2005, {CLASS_SQL2000To2005Converter, CLASS_SQL2005Converter, 102}},
    {anyType, anyType, {CLASS_SQLConverter, CLASS_SQLConverter, 103}},
};

bool matches(int rowType, int serverType)
{
    return rowType == anyType || rowType == serverType;
}

} // namespace

ConverterChoice chooseConverters(int ServerTypeA, int ServerTypeB)
{
    for (const ChoiceRow &row : choiceRows)
        if (matches(row.serverTypeA, ServerTypeA) && matches(row.serverTypeB, ServerTypeB))
            return row.choice;
    return choiceRows[std::size(choiceRows) - 1].choice; // not reached: the last row takes any pair
}

} // namespace tamzo
