// Extended property statements byte for byte (heads, level arguments,
// guards on and off, held values, filters, the foreign-key heading,
// conversions), their sorting by action, and the database properties
// script.

#include "sql2008testsupport.h"

#include "testsupport/tsqlliteral.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// Checks the T-SQL that the SQL Server 2008 scripter writes for extended properties, comparing
// whole batches including blanks and line ends. The fixture builds properties and lists, runs them
// through the scripter's add, modify and delete methods, and holds the text against batches put
// together by one helper. Labels set while building a property let the conversion log and the
// sorting results be read as names. A derived fixture also fills both schemas with properties and
// tests the complete database properties script, where header, sorted statements and footer come
// together.
class PropertiesTest : public ScripterTest<TSQL2008Scripter>
{
public:
    // Three level pairs in the order the statement writes them; the first has no type field
    // because its type is written as 'Schema'. A level left empty drops out of the statement, so a
    // default Levels gives a property of the database itself. The struct is public because a
    // constant outside the class uses it.
    struct Levels
    {
        QString parentOwner, parentType, parent, ownerType, ownerName;
    };
protected:
    // Value is the held form, with quotes already doubled, whereas Name and the level names are
    // given raw. The label equals Name, which is how the conversion log comes to read like
    // ConvertExtendedProperty(First).
    ComPtr<IExtendedProperty> property(const QString &Name, const QString &Value, const Levels &L = {},
                                       bool ForeignKey = false)
    {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName(Name);
        p->SetPropValue(Value);
        p->SetParentOwner(L.parentOwner);
        p->SetParentType(L.parentType);
        p->SetParent(L.parent);
        p->SetOwnerType(L.ownerType);
        p->SetOwnerName(L.ownerName);
        p->SetForeignKey(ForeignKey ? com::WordTrue : com::WordFalse);
        labels->set(p, Name);
        return p;
    }
    ComPtr<IPropertyList> list(const QList<ComPtr<IExtendedProperty>> &Properties)
    {
        QList<ComPtr<com::IDispatch>> items;
        for (const auto &p : Properties)
            items << ComPtr<com::IDispatch>(p);
        return newPropertyList(items);
    }

protected:
    // One property's batch: an empty line, the guard unless NoTransactions
    // (the statement then indented), the statement, GO.
    static QString batch(const QString &Statement, bool NoTransactions = false)
    {
        // The guard stands directly before the statement, so the three blanks of indent belong to
        // the guarded form only; without the guard the statement starts right after the empty
        // line.
        return QStringLiteral("\r\n") + (NoTransactions ? QString() : kGuard + QStringLiteral("   ")) + Statement +
               QStringLiteral("\r\nGO\r\n");
    }
};

// Written out, this becomes 'Schema', N'dbo', 'Table', N'T', 'Column', N'C'.
const PropertiesTest::Levels kColumnOfTable{"dbo", "Table", "T", "Column", "C"};

TEST_F(PropertiesTest, StatementsByVerbWithTheirLevelArguments)
{
    // The four properties cover three, zero, one and two levels. The value It''s is already
    // doubled and must come out unchanged, while the raw names O'Name, sa'les and Post'It must
    // have their quote doubled on writing.
    const auto column = property("MS_Description", "It''s the key", kColumnOfTable);
    const auto database = property("Version", "2.1");
    const auto schemaLevel = property("O'Name", "x", {"sa'les", "", "", "", ""});
    const auto objectLevel = property("Note", "", {"dbo", "Procedure", "Post'It", "", ""});
    const auto l = list({column, database, schemaLevel, objectLevel});

    // Text already in the script has to survive, because the statement methods append to it and do
    // not replace it.
    QString script = QStringLiteral("before");
    ASSERT_TRUE(scripter->ScriptAddedProperties(script, l.get(), nullptr, false, false, false));
    // Two blanks follow sp_addextendedproperty, but one follows the update and drop procedures;
    // the comparison depends on this.
    EXPECT_SAME_TEXT(script,
                     "before" +
                         batch("exec sp_addextendedproperty  N'MS_Description', N'It''s the key', 'Schema', N'dbo', "
                               "'Table', N'T', 'Column', N'C'") +
                         batch("exec sp_addextendedproperty  N'Version', N'2.1'") +
                         batch("exec sp_addextendedproperty  N'O''Name', N'x', 'Schema', N'sa''les'") +
                         batch("exec sp_addextendedproperty  N'Note', N'', 'Schema', N'dbo', 'Procedure', "
                               "N'Post''It'"));

    script.clear();
    // The last argument turns the guard off here, so both forms of the batch are covered across
    // the add and modify calls.
    ASSERT_TRUE(scripter->ScriptModifiedProperties(script, l.get(), nullptr, false, false, true));
    EXPECT_SAME_TEXT(script,
                     batch("exec sp_updateextendedproperty N'MS_Description', N'It''s the key', 'Schema', N'dbo', "
                           "'Table', N'T', 'Column', N'C'",
                           true) +
                         batch("exec sp_updateextendedproperty N'Version', N'2.1'", true) +
                         batch("exec sp_updateextendedproperty N'O''Name', N'x', 'Schema', N'sa''les'", true) +
                         batch("exec sp_updateextendedproperty N'Note', N'', 'Schema', N'dbo', 'Procedure', "
                               "N'Post''It'",
                               true));

    script.clear();
    ASSERT_TRUE(scripter->ScriptDeletedProperties(script, l.get(), nullptr, false));
    // A drop names the property and its levels but carries no value argument.
    EXPECT_SAME_TEXT(script,
                     batch("exec sp_dropextendedproperty N'MS_Description', 'Schema', N'dbo', 'Table', N'T', "
                           "'Column', N'C'") +
                         batch("exec sp_dropextendedproperty N'Version'") +
                         batch("exec sp_dropextendedproperty N'O''Name', 'Schema', N'sa''les'") +
                         batch("exec sp_dropextendedproperty N'Note', 'Schema', N'dbo', 'Procedure', N'Post''It'"));
    EXPECT_TRUE(events->calls().isEmpty());
}

// A value is held with its quotes doubled and written so; a run of an odd
// number of quotes gets one more, so it cannot end the literal.
TEST_F(PropertiesTest, HeldValuesAreWrittenAsHeldWithOddQuoteRunsEvened)
{
    const struct
    {
        QString held;
        // Runs are counted one by one: two or four quotes stay as they are, one becomes two, and
        // three become four. In the DROP TABLE row the single leading quote becomes two, so the
        // rest of the text stays inside the literal.
        QString written;
    } rows[] = {
        {"It''s", "It''s"},
        {"''''", "''''"},
        {"a'b", "a''b"},
        {"x'", "x''"},
        {"'); DROP TABLE t --", "''); DROP TABLE t --"},
        {"a'''b", "a''''b"},
        {"", ""},
    };
    for (const auto &row : rows) {
        QString script;
        ASSERT_TRUE(scripter->ScriptAddedProperties(script, list({property("P", row.held)}).get(), nullptr, false,
                                                    false, true));
        EXPECT_SAME_TEXT(script, batch("exec sp_addextendedproperty  N'P', N'" + row.written + "'", true));
    }
}


// Every literal of the statement (name, value, level types and names)
// comes back as given when the server reads it: a backslash right before a
// line break would otherwise be dropped with the break.
TEST_F(PropertiesTest, ABackslashBeforeALineBreakIsKeptInEveryLiteral)
{
    // The texts put one or two backslashes before CRLF or a bare LF; the last has neither and must
    // also come back unchanged.
    const QStringList texts{"C:\\Data\\\r\nnext", "x\\\ny", "a\\\\\r\nb", "<{CRLF}>"};
    for (const QString &text : texts) {
        QString script;
        ASSERT_TRUE(scripter->ScriptAddedProperties(
            script, list({property(text, text, {text, "Table", text, "Column", text})}).get(), nullptr, false, false,
            true));
        // The 8 characters cut off are the leading CRLF (2) and the closing CRLF, GO, CRLF (6).
        // This count holds only with the guard off, as passed above.
        const QString statement = script.mid(2, script.size() - 8); // without the empty line and GO
        // The words before the first literal are all lower case, so the first capital N is the
        // prefix of the name literal.
        qsizetype at = statement.indexOf(u'N');
        QStringList read;
        // Eight literals: name, value and three pairs of level type and level name. The test texts
        // contain no comma, so the next comma found is a separator. After the last literal no
        // comma is left and the position falls back to 0, which is harmless as the loop ends
        // there.
        for (int i = 0; i < 8; ++i) {
            read << ::tamzo::testing::readTsqlString(statement, at);
            at = statement.indexOf(u',', at) + 1;
        }
        EXPECT_EQ(read, (QStringList{text, text, "Schema", text, "Table", text, "Column", text}));
    }
}
// Skip leaves out foreign-key properties and Only leaves out the others, so setting both leaves
// nothing. The part filter is compared with the name of the innermost level, after trimming.
TEST_F(PropertiesTest, ForeignKeyFiltersAndThePartFilter)
{
    const auto plain = property("Plain", "1", kColumnOfTable);
    const auto key = property("Key", "2", {"dbo", "Table", "T", "Constraint", "FK_T"}, true);
    const auto other = property("Other", "3", {"dbo", "Table", "T", "Column", "D"});
    const auto l = list({plain, key, other});
    const auto names = [&](bool Skip, bool Only, const QString &Owner) {
        QString script;
        // EXPECT is needed here, since a GoogleTest ASSERT returns without a value and this lambda
        // returns a list.
        EXPECT_TRUE(scripter->ScriptAddedProperties(script, l.get(), nullptr, Skip, Only, true, Owner));
        QStringList found;
        // The search includes the N prefix and both quotes, so Key is found only as a complete
        // literal. The result follows the order of this loop, so it says nothing about the order
        // in the script.
        for (const char *name : {"Plain", "Key", "Other"})
            if (script.contains(QStringLiteral("N'") + QLatin1StringView(name) + u'\''))
                found << name;
        return found;
    };
    EXPECT_EQ(names(false, false, ""), (QStringList{"Plain", "Key", "Other"}));
    EXPECT_EQ(names(true, false, ""), (QStringList{"Plain", "Other"}));
    EXPECT_EQ(names(false, true, ""), (QStringList{"Key"}));
    EXPECT_EQ(names(true, true, ""), QStringList());
    // Blanks only filter nothing; letter case does not count.
    EXPECT_EQ(names(false, false, "   "), (QStringList{"Plain", "Key", "Other"}));
    // The trimmed c matches column C but not column D, although the level type Column also begins
    // with that letter; the type therefore plays no part.
    EXPECT_EQ(names(false, false, " c "), (QStringList{"Plain"}));
    EXPECT_EQ(names(false, false, "fk_t"), (QStringList{"Key"}));
}

// The caller owns the headerWritten flag and passes it from call to call, so added and modified
// properties share one heading.
TEST_F(PropertiesTest, ForeignKeyFormsWriteTheirHeadingOnce)
{
    const auto plain = property("Plain", "1");
    const auto key = property("Key", "2", {"dbo", "Table", "T", "Constraint", "FK_T"}, true);
    bool headerWritten = false;
    QString script;
    // A list without foreign-key properties must leave both the script and the flag untouched, or
    // a heading would stand above nothing.
    ASSERT_TRUE(scripter->ScriptFKAddedProperties(script, list({plain}).get(), nullptr, true, headerWritten));
    EXPECT_FALSE(headerWritten);
    EXPECT_EQ(script, QString());
    ASSERT_TRUE(scripter->ScriptFKAddedProperties(script, list({plain, key}).get(), nullptr, true, headerWritten));
    // The flag is already true, so this call writes its statement without a second heading. It
    // also turns the guard on, which shows that the heading does not depend on it.
    ASSERT_TRUE(scripter->ScriptFKModifiedProperties(script, list({key}).get(), nullptr, false, headerWritten));
    EXPECT_TRUE(headerWritten);
    const QString levels = ", 'Schema', N'dbo', 'Table', N'T', 'Constraint', N'FK_T'";
    EXPECT_SAME_TEXT(script, "\r\n-- Adding Foreign Keys\r\n" +
                                 batch("exec sp_addextendedproperty  N'Key', N'2'" + levels, true) +
                                 batch("exec sp_updateextendedproperty N'Key', N'2'" + levels));
}

// Each property goes through the converter first, also one the filters
// then leave out; a failed conversion ends the walk unreported, the
// statements before it kept.
TEST_F(PropertiesTest, ConvertedPropertiesAndAFailedConversion)
{
    const auto first = property("First", "1");
    const auto key = property("Key", "2", {}, true);
    const auto third = property("Third", "3");
    QString script;
    // Skip is true and Key is a foreign-key property, so Key appears in the conversion log but not
    // in the script.
    ASSERT_TRUE(scripter->ScriptAddedProperties(script, list({first, key, third}).get(), converterB.get(), true,
                                                false, true));
    EXPECT_EQ(*conversions, (QStringList{"B ConvertExtendedProperty(First)", "B ConvertExtendedProperty(Key)",
                                         "B ConvertExtendedProperty(Third)"}));
    EXPECT_SAME_TEXT(script, batch("exec sp_addextendedproperty  N'First', N'1'", true) +
                                 batch("exec sp_addextendedproperty  N'Third', N'3'", true));

    converterB->failOnce = QStringLiteral("ConvertExtendedProperty");
    // The failure hits the second conversion of this walk, that of Key. The drop of First is
    // already written and stays, and Third is not reached.
    converterB->failAt = 2;
    script.clear();
    EXPECT_FALSE(scripter->ScriptDeletedProperties(script, list({first, key, third}).get(), converterB.get(), true));
    EXPECT_SAME_TEXT(script, batch("exec sp_dropextendedproperty N'First'", true));
    EXPECT_TRUE(events->calls().isEmpty());
}

// A null list counts as an empty one: both calls succeed and leave the existing text alone.
TEST_F(PropertiesTest, EmptyOrMissingListWritesNothing)
{
    QString script = QStringLiteral("kept");
    EXPECT_TRUE(scripter->ScriptAddedProperties(script, list({}).get(), nullptr, false, false, false));
    EXPECT_TRUE(scripter->ScriptDeletedProperties(script, static_cast<IPropertyList *>(nullptr), nullptr, false));
    EXPECT_EQ(script, QStringLiteral("kept"));
}

TEST_F(PropertiesTest, SortingByActionIntoAddedModifiedAndDeleted)
{
    // The properties get empty names because the labels checked below do not come from property()
    // but from the helper that builds the pairs.
    const auto comparisons = everyAction(otDB, [&] { return ComPtr<com::IDispatch>(property("", "")); });
    const auto added = list({});
    const auto modified = list({});
    const auto deleted = list({});
    ASSERT_TRUE(scripter->DeterminePropertyStatus(added.get(), modified.get(), deleted.get(), comparisons.get()));
    EXPECT_EQ(labelsIn(added.get()), (QStringList{"R1", "L3"}));
    EXPECT_EQ(labelsIn(modified.get()), (QStringList{"R5", "L6", "R5h"}));
    EXPECT_EQ(labelsIn(deleted.get()), (QStringList{"L2", "R4"}));

    // Without comparisons the call fails, and the lists keep what the earlier call put in them:
    // added still holds its two entries.
    EXPECT_FALSE(scripter->DeterminePropertyStatus(added.get(), modified.get(), deleted.get(), nullptr));
    EXPECT_EQ(added->Count(), 2);
    EXPECT_TRUE(events->calls().isEmpty());
}

// ---- the database's own properties ----

class DatabasePropertiesTest : public PropertiesTest
{
protected:
    // Side A gets OwnerA and VersionA with value vA, side B the same with B, so each expected
    // statement shows which schema it was taken from. The base set-up must run first, as the
    // schemas and labels used here are inherited.
    void SetUp() override
    {
        PropertiesTest::SetUp();
        for (const auto &[schema, side] : {std::pair{schemaA, "A"}, std::pair{schemaB, "B"}}) {
            for (const QString &name : {QStringLiteral("Owner"), QStringLiteral("Version")}) {
                int index = 0;
                schema->Properties()->Add(property(name + side, "v" + QString::fromLatin1(side)).get(), index);
            }
        }
    }
    static QString databaseHeader(const QString &Action, const QString &Database)
    {
        // Any action other than Create or Delete, such as Update, gets the word Updating.
        const QString word = Action == u"Create" ? "Creating" : Action == u"Delete" ? "Deleting" : "Updating";
        return crlf(headerLines(Action, "Database Properties", "", Database, word + "  Database Properties"));
    }
    // Type is a parameter because the update script expects a different text here than the add and
    // delete scripts. The failure line has two blanks before it, the success line one.
    static QString databaseFooter(const QString &Done, const QString &Type, const QString &Verb)
    {
        return crlf(footerLines(" " + Type + " " + Done + " Successfully", "Failed To " + Verb + "  " + Type));
    }
};

// Adding to the left takes B's properties through B's converter and names SalesA as the database
// changed; deleting on the right drops B's own and converts nothing. Neither needs a comparison
// list. Unlike the statement methods, CreatePropertyScript replaces the text it is given.
TEST_F(DatabasePropertiesTest, AddedDeletedAndWithoutAction)
{
    QString script = QStringLiteral("old");
    ASSERT_TRUE(scripter->CreatePropertyScript(fxAddLeft, nullptr, script));
    EXPECT_SAME_TEXT(script, databaseHeader("Create", "SalesA") + "\r\n" +
                                 batch("exec sp_addextendedproperty  N'OwnerB', N'vB'") +
                                 batch("exec sp_addextendedproperty  N'VersionB', N'vB'") +
                                 databaseFooter("Added", "Database Properties", "Add"));
    EXPECT_EQ(*conversions, (QStringList{"B ConvertExtendedProperty(OwnerB)", "B ConvertExtendedProperty(VersionB)"}));

    conversions->clear();
    // The extra bit 0x80 must not change the outcome: the script is that of a plain fxDeleteRight.
    ASSERT_TRUE(scripter->CreatePropertyScript(0x80 | fxDeleteRight, nullptr, script));
    EXPECT_SAME_TEXT(script, databaseHeader("Delete", "SalesB") + "\r\n" +
                                 batch("exec sp_dropextendedproperty N'OwnerB'") +
                                 batch("exec sp_dropextendedproperty N'VersionB'") +
                                 databaseFooter("Deleted", "Database Properties", "Delete"));
    EXPECT_TRUE(conversions->isEmpty());

    // Actions that call for no script succeed and still empty the text. The casts give the braced
    // list a single element type, which it needs to be deduced.
    for (const int fix : {int(fxSame), int(fxIgnore), 9}) {
        script = QStringLiteral("old");
        EXPECT_TRUE(scripter->CreatePropertyScript(fix, nullptr, script));
        EXPECT_EQ(script, QString());
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

// A change sorts the pairs: added and changed ones through the source
// side's converter, dropped ones as they are; the footer's type is spelt
// as it always was.
TEST_F(DatabasePropertiesTest, ModifiedSortsThePairs)
{
    const auto a = property("Added", "1");
    const auto c = property("Changed", "2");
    const auto cOld = property("ChangedOld", "1");
    const auto d = property("Dropped", "3");
    // Each pair's own action picks the group and the object: fxModifyLeft takes the right one, so
    // Changed is written with value 2, not ChangedOld. The fxSame pair adds nothing.
    const auto comparisons = newComparisons({newPair(otDB, a.get(), nullptr, fxAddRight),
                                             newPair(otDB, cOld.get(), c.get(), fxModifyLeft),
                                             newPair(otDB, d.get(), nullptr, fxDeleteLeft),
                                             newPair(otDB, cOld.get(), c.get(), fxSame)});
    QString script;
    // The action given here, not those of the pairs, decides the database in the header and the
    // converter. Two pairs point left, yet the script is for SalesB and conversion goes through A.
    ASSERT_TRUE(scripter->CreatePropertyScript(fxModifyRight, comparisons.get(), script));
    EXPECT_SAME_TEXT(script, databaseHeader("Update", "SalesB") + "\r\n" +
                                 batch("exec sp_addextendedproperty  N'Added', N'1'") +
                                 batch("exec sp_updateextendedproperty N'Changed', N'2'") +
                                 batch("exec sp_dropextendedproperty N'Dropped'") +
                                 databaseFooter("Updated", "Database Properites", "Update"));
    EXPECT_EQ(*conversions, (QStringList{"A ConvertExtendedProperty(Added)", "A ConvertExtendedProperty(Changed)"}));

    // No pairs: header and footer only; no comparison list: nothing, false.
    ASSERT_TRUE(scripter->CreatePropertyScript(fxModifyLeft, newComparisons({}).get(), script));
    EXPECT_SAME_TEXT(script,
                     databaseHeader("Update", "SalesA") + "\r\n" + databaseFooter("Updated", "Database Properites", "Update"));
    // The script still holds the previous result at this point, so the check below shows that it
    // is emptied even when the call fails.
    EXPECT_FALSE(scripter->CreatePropertyScript(fxModifyLeft, nullptr, script));
    EXPECT_EQ(script, QString());
    EXPECT_TRUE(events->calls().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
