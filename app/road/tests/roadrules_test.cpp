// The road's rules without components: the loader of a connection type,
// the compatibility level a side records, the driver text, the
// incorrect-names text and the captions.

#include "roadrules.h"

#include "tamzoconstants.h"

#include <gtest/gtest.h>

using namespace tamzo;

// Every server type: the loader class and the failure text's head; 3
// and 6 make none; the high bit of the type is not looked at.
TEST(RoadRules, TheLoaderOfEachServerType)
{
    struct Row
    {
        int type;
        // A null name means that loaderFor must answer null for this type; the failure head is
        // then not looked at.
        const char *className; // nullptr: none
        const char *failureHead;
    };
    // The rows with 0x80 show the masking: 0x80 | 1 is 129 and gets the loader of type 1, and 0x80
    // | 6 is 134 and gets none, as type 6. The last row shows the fallback: 42 has no entry of its
    // own and gets the 2005 loader.
    const Row rows[] = {
        {0, "SQL2005Load", "SQL Server 2005 Loader Failed##"},
        {1, "SQLLoad", "SQL Server 2000/7 Loader Failed##"},
        {2, "SQL2005Load", "SQL Server 2005 Loader Failed##"},
        {3, nullptr, nullptr},
        {4, "SQL2005Load", "SQL Server 2005 Loader Failed##"},
        {5, "SQL2005Load", "SQL Server 2005 Loader Failed##"},
        {6, nullptr, nullptr},
        {7, "SQL2005Load", "SQL Server 2008 Loader Failed##"},
        {0x80 | 1, "SQLLoad", "SQL Server 2000/7 Loader Failed##"},
        {0x80 | 6, nullptr, nullptr},
        {42, "SQL2005Load", "SQL Server 2005 Loader Failed##"},
    };
    for (const Row &r : rows) {
        const LoaderChoice *choice = loaderFor(r.type);
        // The row is finished here, since everything below dereferences the choice.
        if (!r.className) {
            EXPECT_EQ(choice, nullptr) << r.type;
            continue;
        }
        // ASSERT ends the whole test on a null choice, which the next lines would otherwise read
        // through.
        ASSERT_NE(choice, nullptr) << r.type;
        EXPECT_STREQ(choice->ClassName, r.className) << r.type;
        EXPECT_TRUE(QString::fromLatin1(choice->FailureText).startsWith(QLatin1String(r.failureHead))) << r.type;
        EXPECT_TRUE(QString::fromLatin1(choice->FailureText).endsWith(u'|')) << r.type;
    }
    // The loop checks only the head and the closing bar of each text. The full wording is compared
    // here for types 7 and 1.
    EXPECT_STREQ(loaderFor(7)->FailureText, "SQL Server 2008 Loader Failed##The SQL Server 2008 Load DLL cannot be "
                                            "initialised. You may need to reinstall SQL Tamzo.|");
    EXPECT_STREQ(loaderFor(1)->FailureText, "SQL Server 2000/7 Loader Failed##The SQL Server Load DLL cannot be "
                                            "initialised. You may need to reinstall SQL Tamzo.|");
}

// The loader's server type against the database's level: what is recorded
// (-1 nothing).
TEST(RoadRules, CompatibilityLevels)
{
    struct Row
    {
        int loaderType, level, recorded;
    };
    // A level is recorded when it is not the loader's own: the 2008 loader records all but sv10,
    // the 2005 loader all but sv9, even the higher sv10. For stSQLServer both sv7 and sv8 count as
    // its own. Oracle, MySQL and unknown types record nothing at any level tried here.
    const Row rows[] = {
        {stSQLServer2008, sv10, -1}, {stSQLServer2008, sv9, sv9}, {stSQLServer2008, sv8, sv8},
        {stSQLServer2008, sv7, sv7}, {stSQLServer2005, sv9, -1},  {stSQLServer2005, sv8, sv8},
        {stSQLServer2005, sv7, sv7}, {stSQLServer2005, sv10, sv10}, {stSQLServer, sv8, -1},
        {stSQLServer, sv7, -1},      {stSQLServer, sv9, sv9},     {stSQLServer, sv10, sv10},
        {stOracle, sv8, -1},         {stMySQL, sv9, -1},          {stUnknown, sv9, -1},
        {stUnknown, sv10, -1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(compatibilityLevelToRecord(r.loaderType, r.level), r.recorded) << r.loaderType << "/" << r.level;
}

TEST(RoadRules, DriverTexts)
{
    // The ids 0 to 3 have texts of their own. The rows 4 and -1 try the first id beyond each end,
    // and both get the "undefined" text.
    const std::pair<int, const char *> rows[] = {
        {0, "Driver detection required"},    {1, "Using Native Client Driver"},
        {2, "Using Native Client 10 Driver"}, {3, "Using Legacy OLEDB Driver"},
        {4, "Connection Driver undefined"},  {-1, "Connection Driver undefined"},
    };
    for (const auto &[id, text] : rows)
        EXPECT_EQ(driverText(id), QString::fromLatin1(text)) << id;
}

TEST(RoadRules, IncorrectNamesText)
{
    EXPECT_EQ(incorrectNamesText(true, true), "Both databases ");
    // Which side is affected makes no difference; one flag on either side gives the same text.
    EXPECT_EQ(incorrectNamesText(true, false), "One database ");
    EXPECT_EQ(incorrectNamesText(false, true), "One database ");
    EXPECT_EQ(incorrectNamesText(false, false), "");
    // The prefix brings its own trailing space, so "One database " runs straight on into "has one
    // or more object names".
    const QString hint = incorrectNamesHint(QStringLiteral("One database "));
    // These breaks are the two characters backslash and n, as the check for real line breaks
    // further down requires.
    EXPECT_TRUE(hint.startsWith("One database has one or more object names that have been\\nare incorrectly"));
    EXPECT_TRUE(hint.contains(QStringLiteral("held in sysobjects is not\\nthe same as the name in the object\u2019s "
                                             "script.\\n\\nChoose tools")));
    EXPECT_FALSE(hint.contains(u'\n')) << "the balloon makes each \\n a line break itself";
    EXPECT_EQ(IncorrectNamesHeader, "Incorrect names found");
}

// Captions with and without the save times of snapshot sides.
TEST(RoadRules, Captions)
{
    // A live side that still carries a save time. The time must not appear in any caption, which
    // shows that the flag decides and not whether the text is empty.
    const CaptionSide liveA{QStringLiteral("MAIN.Sales"), QStringLiteral("ignored"), false};
    const CaptionSide liveB{QStringLiteral("MAIN.Orders"), QString(), false};
    const CaptionSide snapA{QStringLiteral("SNAP.Sales"), QStringLiteral("2010-01-01 12:00"), true};
    const CaptionSide snapB{QStringLiteral("SNAP.Orders"), QStringLiteral("2011-02-03"), true};
    // All four pairings of live and snapshot sides follow. Each save time stands directly after
    // the name of its own side, so the two cannot be mixed up.
    EXPECT_EQ(comparisonCaption(liveA, liveB), "SQL Tamzo - Comparison of: MAIN.Sales and MAIN.Orders");
    EXPECT_EQ(comparisonCaption(snapA, liveB),
              "SQL Tamzo - Comparison of: SNAP.Sales saved 2010-01-01 12:00 and MAIN.Orders");
    EXPECT_EQ(comparisonCaption(liveA, snapB), "SQL Tamzo - Comparison of: MAIN.Sales and SNAP.Orders saved 2011-02-03");
    EXPECT_EQ(comparisonCaption(snapA, snapB),
              "SQL Tamzo - Comparison of: SNAP.Sales saved 2010-01-01 12:00 and SNAP.Orders saved 2011-02-03");
    EXPECT_EQ(structureCaption(liveA), "SQL Tamzo - Database Structure of: MAIN.Sales");
    // The structure caption follows the same rule with a single side.
    EXPECT_EQ(structureCaption(snapB), "SQL Tamzo - Database Structure of: SNAP.Orders saved 2011-02-03");
    EXPECT_EQ(PlainCaption, "SQL Tamzo");
}
