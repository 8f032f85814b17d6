// Partition function and scheme scripts as whole texts through their
// interface members: added (header action "Add", the definition unindented
// after the guard), dropped, and changed: dropped and created again when
// the definitions differ (letter case only under the option, blanks and
// line ends always), else only the changed extended properties in the
// order deleted, added, modified.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

struct PartitionKind
{
    const char *member;
    int objectType;
    bool (IScripter::*script)(IBaseCompare *, QString &);
    QString kind;       // kind text of header and footer
    QString parentType; // of its extended properties
    QString drop;       // the drop statement's words
    QString definition; // a definition
};

const PartitionKind kKinds[] = {
    {"CreatePartitionFunctionScript", otPartitionFunction, &IScripter::CreatePartitionFunctionScript,
     "Partition Function", "PARTITION FUNCTION", "DROP PARTITION FUNCTION ",
     "CREATE PARTITION FUNCTION [pf_Range](int) AS RANGE LEFT FOR VALUES (N'1', N'100')"},
    {"CreatePartitionSchemeScript", otPartitionScheme, &IScripter::CreatePartitionSchemeScript, "Partition Scheme",
     "PARTITION SCHEME", "DROP PARTITION SCHEME ",
     "CREATE PARTITION SCHEME [pf_Range] AS PARTITION [pf_Range]\r\nTO ([PRIMARY], [FG1], [FG2])"},
};

class PartitionsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false); // the writers get the objects as loaded
    }

    static ComPtr<IBaseDefinition> object(const PartitionKind &Kind, const QString &Name, const QString &Definition)
    {
        const ComPtr<IBaseDefinition> o = newObject<IBaseDefinition>(Kind.objectType);
        o->SetName(Name);
        o->SetDefinition(Definition);
        return o;
    }

    QString script(const PartitionKind &Kind, IBaseCompare *Item)
    {
        QString text = QStringLiteral("old");
        ok = (static_cast<ISQL2008Scripter *>(scripter.get())->*Kind.script)(Item, text);
        return text;
    }

    static QStringList header(const PartitionKind &Kind, const QString &Action, const QString &Name,
                              const QString &Progress, const QString &Database = "SalesA")
    {
        return headerLines(Action, Kind.kind, Name, Database, Progress + u' ' + Name + u' ' + Kind.kind);
    }
    static QStringList footer(const PartitionKind &Kind, const QString &Done, const QString &Verb,
                              const QString &Name)
    {
        const QString subject = Name + u' ' + Kind.kind;
        return footerLines(subject + u' ' + Done + " Successfully", "Failed To " + Verb + u' ' + subject);
    }
    // The guard and the definition, unindented, in its batch.
    static QStringList created(const QString &Definition)
    {
        return kGuardLines + QStringList{Definition, "GO"};
    }
    // A property statement after an empty line and the guard.
    static QStringList propertyBatch(const QString &Statement)
    {
        return QStringList{""} + kGuardLines + QStringList{"   " + Statement, "GO"};
    }

    bool ok = false;
};

// Added to either side, with and without extended properties (written
// from the object as loaded); dropped with its parts left alone; a name
// holding "]" doubled in the drop.
TEST_F(PartitionsTest, AddedAndDropped)
{
    for (const PartitionKind &kind : kKinds) {
        SCOPED_TRACE(kind.member);
        {
            SCOPED_TRACE("added without properties, on B");
            const ComPtr<IBaseDefinition> a = object(kind, "pf_Range", kind.definition);
            const ComPtr<IBaseCompare> item = newPair(kind.objectType, a.get(), nullptr, fxAddRight);
            EXPECT_SAME_TEXT(script(kind, item.get()),
                             crlf(header(kind, "Add", "pf_Range", "Updating", "SalesB") + QStringList{""} +
                                  created(kind.definition) + footer(kind, "Added", "Add", "pf_Range")));
            EXPECT_TRUE(ok);
        }
        {
            SCOPED_TRACE("added with properties");
            const ComPtr<IBaseDefinition> b = object(kind, "pf_Range", kind.definition);
            addProperty(b.get(), kind.parentType, "MS_Description", "Owner's ranges");
            const ComPtr<IBaseCompare> item = newPair(kind.objectType, nullptr, b.get(), fxAddLeft);
            EXPECT_SAME_TEXT(script(kind, item.get()),
                             crlf(header(kind, "Add", "pf_Range", "Updating") + QStringList{""} +
                                  created(kind.definition) +
                                  propertyBatch("exec sp_addextendedproperty  N'MS_Description', N'Owner''s ranges', '" +
                                                kind.parentType + "', N'pf_Range'") +
                                  footer(kind, "Added", "Add", "pf_Range")));
            EXPECT_TRUE(ok);
        }
        {
            SCOPED_TRACE("dropped");
            const ComPtr<IBaseDefinition> a = object(kind, "pf]Old", kind.definition);
            addProperty(a.get(), kind.parentType, "MS_Description", "gone with it");
            const ComPtr<IBaseCompare> item = newPair(kind.objectType, a.get(), nullptr, fxDeleteLeft);
            EXPECT_SAME_TEXT(script(kind, item.get()),
                             crlf(header(kind, "Delete", "pf]Old", "Deleting") +
                                  QStringList{"", kind.drop + "[pf]]Old]", "GO"} +
                                  footer(kind, "Deleted", "Delete", "pf]Old")));
            EXPECT_TRUE(ok);
        }
    }
    EXPECT_TRUE(reports().isEmpty());
}

// The re-create test over definitions A and B: letter case alone counts
// only with the option cleared; a blank or a line end always counts.
// Re-created: drop, empty line, guard, B's definition, all of B's
// extended properties as added; in place: only the changed properties,
// deleted, added, then modified, on three work lists of kind 10.
TEST_F(PartitionsTest, ChangedDefinitionsReCreateElseThePropertiesInPlace)
{
    const struct
    {
        const char *what;
        QString left;
        QString right;
        bool ignoreCase;
        bool recreated;
    } rows[] = {
        {"same definitions", "AS RANGE LEFT FOR VALUES (1)", "AS RANGE LEFT FOR VALUES (1)", false, false},
        {"letter case, option set", "AS RANGE LEFT FOR VALUES (1)", "as range left for values (1)", true, false},
        {"letter case, option cleared", "AS RANGE LEFT FOR VALUES (1)", "as range left for values (1)", false, true},
        {"a blank, option set", "AS RANGE LEFT FOR VALUES (1)", "AS RANGE LEFT  FOR VALUES (1)", true, true},
        {"a line end, option set", "AS RANGE LEFT FOR VALUES (1)", "AS RANGE LEFT\r\nFOR VALUES (1)", true, true},
        {"another boundary", "AS RANGE LEFT FOR VALUES (1)", "AS RANGE LEFT FOR VALUES (2)", true, true},
    };
    for (const PartitionKind &kind : kKinds) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(kind.member) + ": " + row.what);
            options->GeneralOptions()->SetIgnoreObjectNameCase(row.ignoreCase ? com::WordTrue
                                                                                        : com::WordFalse);
            WorkListWatch watch;
            const QString leftDefinition = "CREATE " + kind.parentType + " [pf] " + row.left;
            const QString rightDefinition = "CREATE " + kind.parentType + " [pf] " + row.right;
            const ComPtr<IBaseDefinition> a = object(kind, "pf", leftDefinition);
            const ComPtr<IBaseDefinition> b = object(kind, "pf", rightDefinition);
            const ComPtr<IExtendedProperty> oldNote = addProperty(a.get(), kind.parentType, "Note", "old");
            const ComPtr<IExtendedProperty> gone = addProperty(a.get(), kind.parentType, "Gone", "x");
            const ComPtr<IExtendedProperty> newNote = addProperty(b.get(), kind.parentType, "Note", "new");
            const ComPtr<IExtendedProperty> added = addProperty(b.get(), kind.parentType, "Added", "y");
            const ComPtr<IBaseCompare> item = newPair(kind.objectType, a.get(), b.get(), fxModifyLeft);
            addSubPairs(item.get(), diff::slProperties,
                        {newPair(otDB, oldNote.get(), newNote.get(), fxModifyLeft),
                         newPair(otDB, nullptr, added.get(), fxAddLeft),
                         newPair(otDB, gone.get(), nullptr, fxDeleteLeft)});
            const auto property = [&](const QString &Verb, const QString &Rest) {
                return propertyBatch("exec " + Verb + " N'" + Rest + ", '" + kind.parentType + "', N'pf'");
            };
            QStringList body;
            if (row.recreated)
                body = QStringList{"", kind.drop + "[pf]", "GO", ""} + created(rightDefinition) +
                       property("sp_addextendedproperty ", "Note', N'new'") +
                       property("sp_addextendedproperty ", "Added', N'y'");
            else
                body = property("sp_dropextendedproperty", "Gone'") +
                       property("sp_addextendedproperty ", "Added', N'y'") +
                       property("sp_updateextendedproperty", "Note', N'new'");
            EXPECT_SAME_TEXT(script(kind, item.get()), crlf(header(kind, "Update", "pf", "Updating") + body +
                                                             footer(kind, "Updated", "Update", "pf")));
            EXPECT_TRUE(ok);
            EXPECT_EQ(watch.state().kinds, row.recreated ? QList<int>() : (QList<int>{10, 10, 10}));
            EXPECT_EQ(watch.state().alive, 0);
        }
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Unchanged definitions and properties: header and footer only. A failure
// part way is reported under the writer's name, the header kept and the
// work lists released.
TEST_F(PartitionsTest, NothingChangedAndAFailurePartWay)
{
    for (const PartitionKind &kind : kKinds) {
        SCOPED_TRACE(kind.member);
        {
            const ComPtr<IBaseCompare> item = newPair(kind.objectType, object(kind, "pf", kind.definition).get(),
                                                      object(kind, "pf", kind.definition).get(), fxModifyRight);
            EXPECT_SAME_TEXT(script(kind, item.get()), crlf(header(kind, "Update", "pf", "Updating", "SalesB") +
                                                             footer(kind, "Updated", "Update", "pf")));
            EXPECT_TRUE(ok);
        }
        events->clearLog();
        {
            WorkListWatch watch;
            watch.state().failCreationAt = 2;
            const ComPtr<IBaseCompare> item = newPair(kind.objectType, object(kind, "pf", kind.definition).get(),
                                                      object(kind, "pf", kind.definition).get(), fxModifyLeft);
            EXPECT_SAME_TEXT(script(kind, item.get()), crlf(header(kind, "Update", "pf", "Updating")));
            EXPECT_FALSE(ok);
            ASSERT_EQ(reports().size(), 1);
            EXPECT_TRUE(reports().at(0).startsWith(QStringLiteral("0|Error in ScriptModified") +
                                                   QString(kind.member).mid(6).chopped(6) + " 2008: "))
                << reports().at(0).toStdString();
            EXPECT_EQ(watch.state().alive, 0);
        }
    }
}

} // namespace
} // namespace tamzo::script::testing
