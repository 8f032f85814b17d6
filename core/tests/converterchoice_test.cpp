// The pair of converters of a structure comparison by the two sides'
// server types, against the table of the comparison run.

#include "converterchoice.h"

#include "catalogue/catalogue.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string className(const tamzo::com::Guid &classId)
{
    const tamzo::catalogue::Entry *e = tamzo::catalogue::findById(classId);
    return e ? e->name : "?";
}

} // namespace

// Server types 1 (SQL Server 2000), 2 (2005), 7 (2008) and one that is
// none of them, on each side.
TEST(ConverterChoice, EveryPairOfServerTypes)
{
    struct Row
    {
        int a, b;
        const char *converterA, *converterB;
        int step;
    };
    const Row rows[] = {
        {7, 7, "SQL2008Converter", "SQL2008Converter", 100},
        {7, 2, "SQL2008Converter", "SQL2005To2008Converter", 100},
        {7, 1, "SQL2008Converter", "SQL2000To2008Converter", 100},
        {7, 4, "SQLConverter", "SQLConverter", 103},
        {2, 2, "SQL2005Converter", "SQL2005Converter", 100},
        {2, 7, "SQL2005To2008Converter", "SQL2008Converter", 101},
        {2, 1, "SQL2005To2000Converter", "SQLConverter", 101},
        {2, 4, "SQLConverter", "SQLConverter", 103},
        {1, 7, "SQL2000To2008Converter", "SQL2008Converter", 102},
        {1, 2, "SQL2000To2005Converter", "SQL2005Converter", 102},
        {1, 1, "SQLConverter", "SQLConverter", 103},
        {1, 4, "SQLConverter", "SQLConverter", 103},
        {4, 7, "SQL2000To2008Converter", "SQL2008Converter", 102},
        {4, 2, "SQL2000To2005Converter", "SQL2005Converter", 102},
        {4, 1, "SQLConverter", "SQLConverter", 103},
        {0, 0, "SQLConverter", "SQLConverter", 103},
    };
    for (const Row &r : rows) {
        const tamzo::ConverterChoice choice = tamzo::chooseConverters(r.a, r.b);
        EXPECT_EQ(className(choice.ConverterA), r.converterA) << r.a << "/" << r.b;
        EXPECT_EQ(className(choice.ConverterB), r.converterB) << r.a << "/" << r.b;
        EXPECT_EQ(choice.Step, r.step) << r.a << "/" << r.b;
    }
}
