// Event notification, stoplist, plan guide and broker priority scripts as
// whole texts through their interface members: added, dropped and changed
// along each kind's re-create test; stopwords by action and by their
// Dropped mark; stoplist scripts without transaction, SET options or
// guard; plan guide texts kept exact inside their literals; and the
// outcome of failures part way (conversions, a stopword that is none).

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

using ScriptMember = bool (TSQL2008Scripter::*)(IBaseCompare *, QString &);

class MiscKindsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false); // the writers get the objects as loaded
    }

    QString script(ScriptMember Member, IBaseCompare *Item)
    {
        QString text = QStringLiteral("old");
        ok = (scripter.get()->*Member)(Item, text);
        return text;
    }

    void setIgnoreObjectNameCase(bool On)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(On ? com::WordTrue : com::WordFalse);
    }

    // A name in a PRINT line: its quotes doubled.
    static QString printed(const QString &Name) { return QString(Name).replace("'", "''"); }
    // Header and footer of an object script; Verb the footer's failure
    // verb ("Add", "Update", "Delete").
    static QStringList header(const QString &Action, const QString &Kind, const QString &Name,
                              const QString &Progress, bool Transaction = true, const QString &Database = "SalesA")
    {
        return headerLines(Action, Kind, Name, Database, Progress + u' ' + printed(Name) + u' ' + Kind, Transaction,
                           Transaction);
    }
    static QStringList footer(const QString &Kind, const QString &Done, const QString &Verb, const QString &Name,
                              bool Transaction = true)
    {
        const QString subject = printed(Name) + u' ' + Kind;
        return footerLines(subject + u' ' + Done + " Successfully", "Failed To " + Verb + u' ' + subject,
                           Transaction);
    }
    // Statement lines after an empty line and the guard (the first line
    // given indented as written).
    static QStringList guarded(const QStringList &Lines) { return QStringList{""} + kGuardLines + Lines; }
    static QStringList propertyBatch(const QString &Statement) { return guarded({"   " + Statement, "GO"}); }

    bool ok = false;
};

// ---- event notifications ----

class EventNotificationTest : public MiscKindsTest
{
protected:
    ComPtr<IEventNotification> notification(const QString &Name, const QString &Definition = "def")
    {
        const ComPtr<IEventNotification> n = newObject<IEventNotification>(otEventNotification);
        n->SetName(Name);
        n->SetDefinition(Definition);
        n->SetQueueOwner("ops");
        n->SetQueueName("AuditQ");
        n->SetEventType("QUEUE_ACTIVATION");
        n->SetServiceName("AuditSvc");
        n->SetCurrentDatabase(com::WordTrue);
        return n;
    }
    static constexpr ScriptMember kMember = &TSQL2008Scripter::CreateEventNotificationScript;
};

// On a queue or the database, with and without FAN_IN, to a service in the
// current database or at a broker instance; the service name's quotes
// doubled, and those of an instance too (a real one, a GUID, holds none).
TEST_F(EventNotificationTest, AddedOnAQueueOrTheDatabase)
{
    const struct
    {
        const char *what;
        bool database;
        bool fanIn;
        QString service;
        QString instance; // empty: the current database
        QStringList statement;
    } rows[] = {
        {"queue, fan-in, current database", false, true, "AuditSvc", "",
         {"   CREATE EVENT NOTIFICATION [evt_Audit]", "      ON QUEUE [ops].[AuditQ]", "WITH FAN_IN",
          "      FOR QUEUE_ACTIVATION", "      TO SERVICE N'AuditSvc', 'current database'", "GO"}},
        {"database, broker instance", true, false, "Audit'Svc", "8E1B6F2A-0C0D-4E1A-9B7E-1F2A3B4C5D6E",
         {"   CREATE EVENT NOTIFICATION [evt_Audit]", "      ON DATABASE", "      FOR QUEUE_ACTIVATION",
          "      TO SERVICE N'Audit''Svc', '8E1B6F2A-0C0D-4E1A-9B7E-1F2A3B4C5D6E'", "GO"}},
        {"an edited instance holding a quote", true, false, "AuditSvc", "x'; DROP TABLE t; --",
         {"   CREATE EVENT NOTIFICATION [evt_Audit]", "      ON DATABASE", "      FOR QUEUE_ACTIVATION",
          "      TO SERVICE N'AuditSvc', 'x''; DROP TABLE t; --'", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IEventNotification> n = notification("evt_Audit");
        n->SetDatabaseScope(row.database ? com::WordTrue : com::WordFalse);
        n->SetFanIn(row.fanIn ? com::WordTrue : com::WordFalse);
        n->SetServiceName(row.service);
        n->SetCurrentDatabase(row.instance.isEmpty() ? com::WordTrue : com::WordFalse);
        n->SetBrokerInstance(row.instance);
        const ComPtr<IBaseCompare> item = newPair(otEventNotification, nullptr, n.get(), fxAddLeft);
        EXPECT_SAME_TEXT(script(kMember, item.get()),
                         crlf(header("Create", "Event Notification", "evt_Audit", "Creating") + guarded(row.statement) +
                              footer("Event Notification", "Added", "Add", "evt_Audit")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(EventNotificationTest, DroppedOnTheDatabaseOrAQueue)
{
    for (const bool database : {true, false}) {
        SCOPED_TRACE(database ? "database" : "queue");
        const ComPtr<IEventNotification> n = notification("evt_Db");
        n->SetDatabaseScope(database ? com::WordTrue : com::WordFalse);
        addProperty(n.get(), "EVENT NOTIFICATION", "MS_Description", "goes with it");
        const ComPtr<IBaseCompare> item = newPair(otEventNotification, nullptr, n.get(), fxDeleteRight);
        EXPECT_SAME_TEXT(script(kMember, item.get()),
                         crlf(header("Delete", "Event Notification", "evt_Db", "Deleting", true, "SalesB") +
                              QStringList{"", "   DROP EVENT NOTIFICATION [evt_Db]",
                                          database ? "      ON DATABASE" : "      ON QUEUE [ops].[AuditQ]", "GO"} +
                              footer("Event Notification", "Deleted", "Delete", "evt_Db")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Definitions differing only in letter case re-create only with the
// option cleared; a blank always. Re-created: the drop from A (on its
// queue), the create from B, B's properties as added; in place: deleted,
// added, modified properties on work lists of kind 5.
TEST_F(EventNotificationTest, ChangedDefinitionsReCreateElseThePropertiesInPlace)
{
    const struct
    {
        const char *what;
        QString right;
        bool ignoreCase;
        bool recreated;
    } rows[] = {
        {"letter case, option set", "create event notification x", true, false},
        {"letter case, option cleared", "create event notification x", false, true},
        {"a blank, option set", "CREATE EVENT  NOTIFICATION X", true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        setIgnoreObjectNameCase(row.ignoreCase);
        WorkListWatch watch;
        const ComPtr<IEventNotification> a = notification("evt_Audit", "CREATE EVENT NOTIFICATION X");
        const ComPtr<IEventNotification> b = notification("evt_Audit", row.right);
        b->SetDatabaseScope(com::WordTrue);
        const ComPtr<IExtendedProperty> oldNote = addProperty(a.get(), "EVENT NOTIFICATION", "Note", "old");
        const ComPtr<IExtendedProperty> gone = addProperty(a.get(), "EVENT NOTIFICATION", "Gone", "x");
        const ComPtr<IExtendedProperty> newNote = addProperty(b.get(), "EVENT NOTIFICATION", "Note", "new");
        const ComPtr<IExtendedProperty> added = addProperty(b.get(), "EVENT NOTIFICATION", "Added", "y");
        const ComPtr<IBaseCompare> item = newPair(otEventNotification, a.get(), b.get(), fxModifyLeft);
        addSubPairs(item.get(), diff::slProperties,
                    {newPair(otDB, oldNote.get(), newNote.get(), fxModifyLeft),
                     newPair(otDB, nullptr, added.get(), fxAddLeft), newPair(otDB, gone.get(), nullptr, fxDeleteLeft)});
        const auto property = [](const QString &Verb, const QString &Rest) {
            return propertyBatch("exec " + Verb + " N'" + Rest + ", 'EVENT NOTIFICATION', N'evt_Audit'");
        };
        const QStringList body =
            row.recreated
                ? QStringList{"", "   DROP EVENT NOTIFICATION [evt_Audit]", "      ON QUEUE [ops].[AuditQ]", "GO"} +
                      guarded({"   CREATE EVENT NOTIFICATION [evt_Audit]", "      ON DATABASE",
                               "      FOR QUEUE_ACTIVATION", "      TO SERVICE N'AuditSvc', 'current database'",
                               "GO"}) +
                      property("sp_addextendedproperty ", "Note', N'new'") +
                      property("sp_addextendedproperty ", "Added', N'y'")
                : property("sp_dropextendedproperty", "Gone'") + property("sp_addextendedproperty ", "Added', N'y'") +
                      property("sp_updateextendedproperty", "Note', N'new'");
        EXPECT_SAME_TEXT(script(kMember, item.get()),
                         crlf(header("Update", "Event Notification", "evt_Audit", "Updating") + body +
                              footer("Event Notification", "Updated", "Update", "evt_Audit")));
        EXPECT_TRUE(ok);
        EXPECT_EQ(watch.state().kinds, row.recreated ? QList<int>() : (QList<int>{5, 5, 5}));
        EXPECT_EQ(watch.state().alive, 0);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- stoplists ----

class StoplistTest : public MiscKindsTest
{
protected:
    ComPtr<ISQLStoplist> stoplist(const QString &Name, const QString &Principal = "dbo", bool SystemList = false)
    {
        const ComPtr<ISQLStoplist> s = newObject<ISQLStoplist>(otStoplist);
        s->SetName(Name);
        s->SetPrincipal(Principal);
        s->SetUseSystemList(SystemList ? com::WordTrue : com::WordFalse);
        return s;
    }
    // A stopword, given to On when there is one.
    ComPtr<ISQLStopWord> stopword(const QString &Word, int Language, bool Dropped, ISQLStoplist *On = nullptr,
                                  const QString &List = "sl_Docs")
    {
        const ComPtr<ISQLStopWord> w = CoSQLStopword::Create<ISQLStopWord>();
        w->SetStoplist(List);
        w->SetWord(Word);
        w->SetLanguageID(Language);
        w->SetDropped(Dropped ? com::WordTrue : com::WordFalse);
        labels->set(w, Word);
        if (On) {
            int at = 0;
            On->Stopwords()->Add(w.get(), at);
        }
        return w;
    }
    static QStringList alter(const QString &Rest) { return {"", "ALTER FULLTEXT STOPLIST [sl_Docs] " + Rest, "GO"}; }
    // A property statement without guard.
    static QStringList plainProperty(const QString &Statement) { return {"", Statement, "GO"}; }

    static constexpr ScriptMember kMember = &TSQL2008Scripter::CreateStoplistScript;
};

// Created from the system list or not, its stopwords from the object as
// loaded (a Dropped one removed), then its properties: no transaction, no
// SET batches, no guard anywhere.
TEST_F(StoplistTest, AddedWithStopwordsAndPropertiesOutsideATransaction)
{
    for (const bool systemList : {true, false}) {
        SCOPED_TRACE(systemList ? "from the system list" : "empty");
        const ComPtr<ISQLStoplist> b = stoplist("sl_Docs", "o]wner", systemList);
        stopword("don't", 1033, false, b.get());
        stopword("the", 1031, true, b.get());
        addProperty(b.get(), "FULLTEXT STOPLIST", "MS_Description", "Docs");
        const ComPtr<IBaseCompare> item = newPair(otStoplist, nullptr, b.get(), fxAddLeft);
        QStringList create = {"", "CREATE FULLTEXT STOPLIST [sl_Docs]"};
        if (systemList)
            create << "   FROM SYSTEM STOPLIST";
        create << "   AUTHORIZATION [o]]wner];" << "GO";
        const QString text = script(kMember, item.get());
        EXPECT_SAME_TEXT(text, crlf(header("Create", "Stoplist", "sl_Docs", "Creating", false) + create +
                                    alter("ADD N'don''t' LANGUAGE 1033;") + alter("DROP N'the' LANGUAGE 1031;") +
                                    plainProperty("exec sp_addextendedproperty  N'MS_Description', N'Docs', "
                                                  "'FULLTEXT STOPLIST', N'sl_Docs'") +
                                    footer("Stoplist", "Added", "Add", "sl_Docs", false)));
        EXPECT_TRUE(ok);
        for (const char *absent : {"BEGIN TRANSACTION", "IF @@TRANCOUNT = 1", "SET "})
            EXPECT_FALSE(text.contains(absent)) << absent;
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(StoplistTest, Dropped)
{
    const ComPtr<ISQLStoplist> a = stoplist("sl_O'Docs]");
    stopword("the", 1033, false, a.get());
    const ComPtr<IBaseCompare> item = newPair(otStoplist, a.get(), nullptr, fxDeleteLeft);
    EXPECT_SAME_TEXT(script(kMember, item.get()),
                     crlf(header("Delete", "Stoplist", "sl_O'Docs]", "Deleting", false) +
                          QStringList{"", "DROP FULLTEXT STOPLIST [sl_O'Docs]]];", "GO"} +
                          footer("Stoplist", "Deleted", "Delete", "sl_O'Docs]", false)));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reports().isEmpty());
}

// The re-create test: the system-list flag, then principal, then name, the
// last two under "IgnoreCase" (never "IgnoreObjectNameCase", set here the
// other way). Re-created: drop, create from B with all of B's stopwords;
// else only the changed stopwords.
TEST_F(StoplistTest, ReCreatedForAnotherSystemListPrincipalOrName)
{
    const struct
    {
        const char *what;
        QString name;
        QString principal;
        bool systemList;
        bool ignoreCase;
        bool recreated;
    } rows[] = {
        {"nothing differs", "sl_Docs", "dbo", false, false, false},
        {"system list", "sl_Docs", "dbo", true, true, true},
        {"principal's letter case, IgnoreCase set", "sl_Docs", "DBO", false, true, false},
        {"principal's letter case, IgnoreCase cleared", "sl_Docs", "DBO", false, false, true},
        {"name's letter case, IgnoreCase set", "SL_DOCS", "dbo", false, true, false},
        {"name's letter case, IgnoreCase cleared", "SL_DOCS", "dbo", false, false, true},
        {"another principal", "sl_Docs", "owner", false, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        options->DefinitionCompareOptions()->SetIgnoreCase(row.ignoreCase ? com::WordTrue : com::WordFalse);
        setIgnoreObjectNameCase(!row.ignoreCase);
        const ComPtr<ISQLStoplist> a = stoplist("sl_Docs");
        const ComPtr<ISQLStoplist> b = stoplist(row.name, row.principal, row.systemList);
        stopword("kept", 1033, false, a.get());
        const ComPtr<ISQLStopWord> keptB = stopword("kept", 1033, false, b.get());
        const ComPtr<ISQLStopWord> added = stopword("new", 1033, false, b.get());
        const ComPtr<IBaseCompare> item = newPair(otStoplist, a.get(), b.get(), fxModifyLeft);
        addSubPairs(item.get(), diff::slStopwords, {newPair(otDB, nullptr, added.get(), fxAddLeft)});
        QStringList body;
        if (row.recreated) {
            body = QStringList{"", "DROP FULLTEXT STOPLIST [sl_Docs];", "GO", "",
                               "CREATE FULLTEXT STOPLIST [" + row.name + "]"};
            if (row.systemList)
                body << "   FROM SYSTEM STOPLIST";
            body << "   AUTHORIZATION [" + row.principal + "];" << "GO";
            body += alter("ADD N'kept' LANGUAGE 1033;");
        }
        body += alter("ADD N'new' LANGUAGE 1033;");
        EXPECT_SAME_TEXT(script(kMember, item.get()), crlf(header("Update", "Stoplist", "sl_Docs", "Updating", false) +
                                                           body + footer("Stoplist", "Updated", "Update", "sl_Docs",
                                                                         false)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// With converters: the stopwords go through the source side's converter,
// on a creation and on a re-creation, in place too.
TEST_F(StoplistTest, StopwordsGoThroughTheSourceSidesConverter)
{
    initialise(true);
    const struct
    {
        const char *what;
        int fix;
        QString rightName;
    } rows[] = {
        {"added", fxAddLeft, "sl_Docs"},
        {"re-created", fxModifyLeft, "sl_Other"},
        {"in place", fxModifyLeft, "sl_Docs"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        conversions->clear();
        const ComPtr<ISQLStoplist> a = stoplist("sl_Docs");
        const ComPtr<ISQLStoplist> b = stoplist(row.rightName);
        labels->set(a, "A");
        labels->set(b, "B");
        stopword("kept", 1033, false, b.get());
        const ComPtr<ISQLStopWord> added = stopword("new", 1033, false);
        const ComPtr<IBaseCompare> item =
            newPair(otStoplist, row.fix == fxAddLeft ? nullptr : a.get(), b.get(), row.fix);
        addSubPairs(item.get(), diff::slStopwords, {newPair(otDB, nullptr, added.get(), fxAddLeft)});
        const QString text = script(kMember, item.get());
        EXPECT_TRUE(ok);
        const QString word = row.fix == fxAddLeft || row.rightName != "sl_Docs" ? "kept" : "new";
        EXPECT_TRUE(text.contains("ALTER FULLTEXT STOPLIST [sl_Docs] ADD N'" + word + "' LANGUAGE 1033;"));
        EXPECT_TRUE(conversions->contains("B ConvertStopword(" + word + ")")) << conversions->join(" | ").toStdString();
        for (const QString &call : *conversions)
            EXPECT_FALSE(call.startsWith("A ConvertStopword")) << call.toStdString();
    }
    EXPECT_TRUE(reports().isEmpty());
}

// In place: deleted, added and modified stopwords (a Dropped one the other
// way round), equal ones not at all, then deleted, added and modified
// properties; six work lists, three of kind 14, all released.
TEST_F(StoplistTest, ChangedInPlaceStopwordsByActionAndDroppedMark)
{
    WorkListWatch watch;
    const ComPtr<ISQLStoplist> a = stoplist("sl_Docs");
    const ComPtr<ISQLStoplist> b = stoplist("sl_Docs");
    const ComPtr<IExtendedProperty> oldNote = addProperty(a.get(), "FULLTEXT STOPLIST", "Note", "old");
    const ComPtr<IExtendedProperty> newNote = addProperty(b.get(), "FULLTEXT STOPLIST", "Note", "new");
    const ComPtr<IExtendedProperty> gone = addProperty(a.get(), "FULLTEXT STOPLIST", "Gone", "x");
    const ComPtr<IExtendedProperty> added = addProperty(b.get(), "FULLTEXT STOPLIST", "Added", "y");
    const ComPtr<IBaseCompare> item = newPair(otStoplist, a.get(), b.get(), fxModifyLeft);
    addSubPairs(item.get(), diff::slStopwords,
                {newPair(otDB, stopword("same", 1033, false).get(), stopword("same", 1033, false).get(), fxSame),
                 newPair(otDB, nullptr, stopword("don't", 1033, false).get(), fxAddLeft),
                 newPair(otDB, nullptr, stopword("und", 1031, true).get(), fxAddLeft),
                 newPair(otDB, stopword("a", 1033, false).get(), stopword("a", 1033, true).get(), fxModifyLeft),
                 newPair(otDB, stopword("old", 1033, false).get(), nullptr, fxDeleteLeft),
                 newPair(otDB, stopword("kept", 1033, true).get(), nullptr, fxDeleteLeft)});
    addSubPairs(item.get(), diff::slProperties,
                {newPair(otDB, oldNote.get(), newNote.get(), fxModifyLeft),
                 newPair(otDB, nullptr, added.get(), fxAddLeft), newPair(otDB, gone.get(), nullptr, fxDeleteLeft)});
    EXPECT_SAME_TEXT(
        script(kMember, item.get()),
        crlf(header("Update", "Stoplist", "sl_Docs", "Updating", false) + alter("DROP N'old' LANGUAGE 1033;") +
             alter("ADD N'kept' LANGUAGE 1033;") + alter("ADD N'don''t' LANGUAGE 1033;") +
             alter("DROP N'und' LANGUAGE 1031;") + alter("DROP N'a' LANGUAGE 1033;") +
             plainProperty("exec sp_dropextendedproperty N'Gone', 'FULLTEXT STOPLIST', N'sl_Docs'") +
             plainProperty("exec sp_addextendedproperty  N'Added', N'y', 'FULLTEXT STOPLIST', N'sl_Docs'") +
             plainProperty("exec sp_updateextendedproperty N'Note', N'new', 'FULLTEXT STOPLIST', N'sl_Docs'") +
             footer("Stoplist", "Updated", "Update", "sl_Docs", false)));
    EXPECT_TRUE(ok);
    QList<int> kinds = watch.state().kinds;
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (QList<int>{10, 10, 10, 14, 14, 14}));
    EXPECT_EQ(watch.state().alive, 0);
    EXPECT_EQ(watch.state().releasedHoldingEntries, 0);
    EXPECT_TRUE(reports().isEmpty());
}

// Compared stopwords by action, as properties are sorted; no list: false.
TEST_F(StoplistTest, DetermineStopwordStatusSortsByAction)
{
    const ComPtr<IComparisonList> pairs =
        everyAction(otDB, [this] { return stopword("w", 1033, false).query<com::IDispatch>(); });
    const ComPtr<IPropertyList> added = newPropertyList({});
    const ComPtr<IPropertyList> modified = newPropertyList({});
    const ComPtr<IPropertyList> deleted = newPropertyList({});
    EXPECT_TRUE(scripter->DetermineStopwordStatus(added.get(), modified.get(), deleted.get(), pairs.get()));
    EXPECT_EQ(labelsIn(added.get()), (QStringList{"R1", "L3"}));
    EXPECT_EQ(labelsIn(modified.get()), (QStringList{"R5", "L6", "R5h"}));
    EXPECT_EQ(labelsIn(deleted.get()), (QStringList{"L2", "R4"}));
    EXPECT_FALSE(scripter->DetermineStopwordStatus(added.get(), modified.get(), deleted.get(), nullptr));
    EXPECT_TRUE(reports().isEmpty());
}

// A conversion that fails at the second stopword ends the walk: the first
// statement stays, the answer is false, nothing is reported.
TEST_F(StoplistTest, AFailedConversionEndsTheWalkWithoutAReport)
{
    const ComPtr<IPropertyList> words = newPropertyList(
        {stopword("one", 1033, false).query<com::IDispatch>(), stopword("two", 1033, false).query<com::IDispatch>(),
         stopword("three", 1033, false).query<com::IDispatch>()});
    converterB->failOnce = "ConvertStopword";
    converterB->failAt = 2;
    QString text = QStringLiteral("before\r\n");
    EXPECT_FALSE(scripter->ScriptAddedStopwords(text, words.get(), converterB.get()));
    EXPECT_SAME_TEXT(text, crlf(QStringList{"before"} + alter("ADD N'one' LANGUAGE 1033;")));
    EXPECT_EQ(*conversions, (QStringList{"B ConvertStopword(one)", "B ConvertStopword(two)"}));
    EXPECT_TRUE(reports().isEmpty());
}

// A stopword entry that is not one, on the in-place path: reported by the
// stopword writer, the stoplist's writer answers false with the text so
// far, and all six work lists are emptied and released.
TEST_F(StoplistTest, AStopwordFailingInPlaceReleasesTheSixLists)
{
    WorkListWatch watch;
    const ComPtr<ISQLStoplist> a = stoplist("sl_Docs");
    const ComPtr<ISQLStoplist> b = stoplist("sl_Docs");
    const ComPtr<IBaseCompare> item = newPair(otStoplist, a.get(), b.get(), fxModifyLeft);
    addSubPairs(item.get(), diff::slStopwords,
                {newPair(otDB, nullptr, stoplist("not a word").get(), fxAddLeft),
                 newPair(otDB, stopword("old", 1033, false).get(), nullptr, fxDeleteLeft)});
    EXPECT_SAME_TEXT(script(kMember, item.get()),
                     crlf(header("Update", "Stoplist", "sl_Docs", "Updating", false) +
                          alter("DROP N'old' LANGUAGE 1033;")));
    EXPECT_FALSE(ok);
    EXPECT_EQ(reports(), QStringList{"0|Error in ScriptAddedStopwords 2008: Entry 0 is not an ISQLStopWord"});
    EXPECT_EQ(watch.state().made, 6);
    EXPECT_EQ(watch.state().alive, 0);
    EXPECT_EQ(watch.state().releasedHoldingEntries, 0);
}

// ---- plan guides ----

class PlanGuideTest : public MiscKindsTest
{
protected:
    struct Guide
    {
        QString name;
        QString query;
        int scope; // 1 object, 2 SQL, else template
        QString object;
        QString batch;
        QString parameters;
        QString hints;
        bool disabled;
    };
    // A guide of the procedure dbo.GetOrder.
    static Guide objectGuide(const QString &Hints, bool Disabled = false)
    {
        return {"pg_Orders", "SELECT * FROM dbo.Orders WHERE Id = @Id", 1, "dbo.GetOrder", "", "", Hints, Disabled};
    }
    ComPtr<ISQLPlanGuide> guide(const Guide &G)
    {
        const ComPtr<ISQLPlanGuide> g = newObject<ISQLPlanGuide>(otPlanGuide);
        g->SetName(G.name);
        g->SetQuery(G.query);
        g->SetScopeType(G.scope);
        g->SetScopeObject(G.object);
        g->SetScopeBatch(G.batch);
        g->SetParameters(G.parameters);
        g->SetHints(G.hints);
        g->SetDisabled(G.disabled ? com::WordTrue : com::WordFalse);
        return g;
    }
    // The drop of pg_Orders, which runs only while the guide is still
    // there (a module's script may have taken it off).
    static QStringList dropWhilePresent()
    {
        return {"IF @@ERROR <> 0",
                "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION",
                "GO",
                "",
                "IF @@TRANCOUNT = 1 AND EXISTS (SELECT name FROM sys.plan_guides WHERE name = N'pg_Orders')",
                "   EXEC sp_control_plan_guide N'DROP', N'pg_Orders';",
                "GO"};
    }
    static constexpr ScriptMember kMember = &TSQL2008Scripter::CreatePlanGuideScript;
};

// The three scope types with and without batch, parameters and hints
// (NULL when empty), quotes doubled, a disabled guide's disable block, and
// a backslash ending a line of an exact text escaped so that the server
// keeps it and the line break.
TEST_F(PlanGuideTest, AddedOfEveryScopeType)
{
    const struct
    {
        const char *what;
        Guide guide;
        QStringList lines; // from @stmt to @hints
        QStringList disable;
    } rows[] = {
        {"object, no parameters",
         objectGuide("OPTION (MAXDOP 1)"),
         {"       @stmt = N'SELECT * FROM dbo.Orders WHERE Id = @Id',", "       @type = N'OBJECT',",
          "       @module_or_batch = N'dbo.GetOrder',", "       @params = NULL,", "       @hints = N'OPTION (MAXDOP 1)'"},
         {}},
        {"SQL, empty batch, nothing else",
         {"pg_Orders", "SELECT 1", 2, "ignored", "", "", "", false},
         {"       @stmt = N'SELECT 1',", "       @type = N'SQL',", "       @module_or_batch = NULL,",
          "       @params = NULL,", "       @hints = NULL"},
         {}},
        {"template with batch, parameters and hints, quotes, disabled",
         {"pg_O'Brien", "SELECT * FROM t WHERE c = 'x'", 3, "", "SELECT * FROM t WHERE c = 'x'",
          "@0 varchar(8000)", "OPTION (PARAMETERIZATION FORCED)", true},
         {"       @stmt = N'SELECT * FROM t WHERE c = ''x''',", "       @type = N'TEMPLATE',",
          "       @module_or_batch = N'SELECT * FROM t WHERE c = ''x''',", "       @params = N'@0 varchar(8000)',",
          "       @hints = N'OPTION (PARAMETERIZATION FORCED)'"},
         {"   EXEC sp_control_plan_guide @operation = N'DISABLE', @name = N'pg_O''Brien'", "GO"}},
        {"a backslash ending a line",
         {"pg_Orders", "SELECT 'a\\\r\nb'", 2, "", "SELECT 'a\\\r\nb'", "", "OPTION (RECOMPILE) \\\n", false},
         {"       @stmt = N'SELECT ''a\\\\", "", "b''',", "       @type = N'SQL',",
          "       @module_or_batch = N'SELECT ''a\\\\", "", "b''',", "       @params = NULL,",
          "       @hints = N'OPTION (RECOMPILE) \\\\\n\n'"},
         {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IBaseCompare> item = newPair(otPlanGuide, nullptr, guide(row.guide).get(), fxAddLeft);
        const QString name = row.guide.name;
        const QString quoted = QString(name).replace("'", "''");
        QStringList expected = header("Create", "Plan Guide", name, "Creating") +
                               guarded(QStringList{"   EXEC sp_create_plan_guide", "       @name =  N'" + quoted + "',"} +
                                       row.lines + QStringList{"GO"});
        if (!row.disable.isEmpty())
            expected += guarded(row.disable);
        expected += footer("Plan Guide", "Added", "Add", name);
        EXPECT_SAME_TEXT(script(kMember, item.get()), crlf(expected));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(PlanGuideTest, Dropped)
{
    const ComPtr<IBaseCompare> item = newPair(otPlanGuide, guide(objectGuide("")).get(), nullptr, fxDeleteLeft);
    EXPECT_SAME_TEXT(script(kMember, item.get()),
                     crlf(header("Delete", "Plan Guide", "pg_Orders", "Deleting") +
                          QStringList{""} + dropWhilePresent() +
                          footer("Plan Guide", "Deleted", "Delete", "pg_Orders")));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reports().isEmpty());
}

// Always dropped and created again from B, also when nothing but a
// property changed or nothing at all; all of B's properties as added, the
// pair's property changes not read.
TEST_F(PlanGuideTest, ChangedIsAlwaysReCreated)
{
    for (const bool sameGuides : {false, true}) {
        SCOPED_TRACE(sameGuides ? "same guides" : "other hints, disabled");
        WorkListWatch watch;
        const ComPtr<ISQLPlanGuide> a = guide(objectGuide("OPTION (MAXDOP 1)"));
        const ComPtr<ISQLPlanGuide> b =
            guide(sameGuides ? objectGuide("OPTION (MAXDOP 1)") : objectGuide("OPTION (MAXDOP 2)", true));
        const ComPtr<IExtendedProperty> oldNote = addProperty(a.get(), "PLAN GUIDE", "Note", "old");
        const ComPtr<IExtendedProperty> newNote = addProperty(b.get(), "PLAN GUIDE", "Note", "new");
        addProperty(b.get(), "PLAN GUIDE", "Kept", "k");
        const ComPtr<IBaseCompare> item = newPair(otPlanGuide, a.get(), b.get(), fxModifyLeft);
        addSubPairs(item.get(), diff::slProperties, {newPair(otDB, oldNote.get(), newNote.get(), fxModifyLeft)});
        QStringList expected = header("Update", "Plan Guide", "pg_Orders", "Updating") +
                               QStringList{""} + dropWhilePresent() +
                               guarded({"   EXEC sp_create_plan_guide", "       @name =  N'pg_Orders',",
                                        "       @stmt = N'SELECT * FROM dbo.Orders WHERE Id = @Id',",
                                        "       @type = N'OBJECT',", "       @module_or_batch = N'dbo.GetOrder',",
                                        "       @params = NULL,",
                                        sameGuides ? "       @hints = N'OPTION (MAXDOP 1)'"
                                                   : "       @hints = N'OPTION (MAXDOP 2)'",
                                        "GO"});
        if (!sameGuides)
            expected += guarded({"   EXEC sp_control_plan_guide @operation = N'DISABLE', @name = N'pg_Orders'", "GO"});
        expected += propertyBatch("exec sp_addextendedproperty  N'Note', N'new', 'PLAN GUIDE', N'pg_Orders'") +
                    propertyBatch("exec sp_addextendedproperty  N'Kept', N'k', 'PLAN GUIDE', N'pg_Orders'") +
                    footer("Plan Guide", "Updated", "Update", "pg_Orders");
        EXPECT_SAME_TEXT(script(kMember, item.get()), crlf(expected));
        EXPECT_TRUE(ok);
        EXPECT_EQ(watch.state().made, 0);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- broker priorities ----

class BrokerPriorityTest : public MiscKindsTest
{
protected:
    ComPtr<ISQLBrokerPriority> priority(const QString &Contract, const QString &Local, const QString &Remote,
                                        int Level, const QString &Definition = "def")
    {
        const ComPtr<ISQLBrokerPriority> p = newObject<ISQLBrokerPriority>(otBrokerPriority);
        p->SetName("bp_Orders");
        p->SetServiceContract(Contract);
        p->SetLocalService(Local);
        p->SetRemoteService(Remote);
        p->SetPriority(Level);
        p->SetDefinition(Definition);
        return p;
    }
    static QStringList statement(const QString &Verb, const QStringList &Set)
    {
        return QStringList{"   " + Verb + " BROKER PRIORITY [bp_Orders]", "   FOR CONVERSATION"} + Set +
               QStringList{"GO"};
    }
    static constexpr ScriptMember kMember = &TSQL2008Scripter::CreateBrokerPriorityScript;
};

const QStringList kNamedSet = {"   SET (CONTRACT_NAME = [Order]]Contract],", "        LOCAL_SERVICE_NAME = ANY,",
                               "        REMOTE_SERVICE_NAME = N'Remote''Svc',", "        PRIORITY_LEVEL = 7)"};

TEST_F(BrokerPriorityTest, AddedAndDropped)
{
    const struct
    {
        const char *what;
        ComPtr<ISQLBrokerPriority> priority;
        QStringList set;
    } rows[] = {
        {"named contract, any local service, a remote service holding a quote",
         priority("Order]Contract", "", "Remote'Svc", 7), kNamedSet},
        {"any of all three", priority("", "", "", 3),
         {"   SET (CONTRACT_NAME = ANY,", "        LOCAL_SERVICE_NAME = ANY,", "        REMOTE_SERVICE_NAME = ANY,",
          "        PRIORITY_LEVEL = 3)"}},
        {"named local service", priority("", "Local", "", 10),
         {"   SET (CONTRACT_NAME = ANY,", "        LOCAL_SERVICE_NAME = [Local],",
          "        REMOTE_SERVICE_NAME = ANY,", "        PRIORITY_LEVEL = 10)"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IBaseCompare> item = newPair(otBrokerPriority, nullptr, row.priority.get(), fxAddLeft);
        EXPECT_SAME_TEXT(script(kMember, item.get()),
                         crlf(header("Create", "BrokerPriority", "bp_Orders", "Creating") +
                              guarded(statement("CREATE", row.set)) +
                              footer("Broker Priority", "Added", "Add", "bp_Orders")));
        EXPECT_TRUE(ok);
    }
    const ComPtr<IBaseCompare> item = newPair(otBrokerPriority, priority("", "", "", 1).get(), nullptr, fxDeleteLeft);
    EXPECT_SAME_TEXT(script(kMember, item.get()),
                     crlf(header("Delete", "Broker Priority", "bp_Orders", "Deleting") +
                          QStringList{"", "   DROP BROKER PRIORITY [bp_Orders];", "GO"} +
                          footer("Broker Priority", "Deleted", "Delete", "bp_Orders")));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reports().isEmpty());
}

// Differing definitions: altered between the deleted and the added
// properties, or under "DropAndRecreateObjects" dropped and created with
// all of B's properties; letter case alone (option "IgnoreObjectNameCase"
// set) or equal definitions: only the property changes.
TEST_F(BrokerPriorityTest, ChangedIsAlteredOrReCreated)
{
    enum Path { Altered, ReCreated, PropertiesOnly };
    const struct
    {
        const char *what;
        QString right;
        bool ignoreCase;
        bool dropAndRecreate;
        Path path;
    } rows[] = {
        {"other level", "CREATE BROKER PRIORITY 7", true, false, Altered},
        {"other level, drop and re-create", "CREATE BROKER PRIORITY 7", true, true, ReCreated},
        {"letter case, option set", "create broker priority 3", true, true, PropertiesOnly},
        {"letter case, option cleared", "create broker priority 3", false, false, Altered},
        {"same", "CREATE BROKER PRIORITY 3", false, true, PropertiesOnly},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        setIgnoreObjectNameCase(row.ignoreCase);
        options->DefinitionCompareOptions()->SetDropAndRecreateObjects(row.dropAndRecreate ? com::WordTrue
                                                                                           : com::WordFalse);
        WorkListWatch watch;
        const ComPtr<ISQLBrokerPriority> a = priority("", "", "", 3, "CREATE BROKER PRIORITY 3");
        const ComPtr<ISQLBrokerPriority> b = priority("Order]Contract", "", "Remote'Svc", 7, row.right);
        const ComPtr<IExtendedProperty> oldNote = addProperty(a.get(), "BROKER PRIORITY", "Note", "old");
        const ComPtr<IExtendedProperty> gone = addProperty(a.get(), "BROKER PRIORITY", "Gone", "x");
        const ComPtr<IExtendedProperty> newNote = addProperty(b.get(), "BROKER PRIORITY", "Note", "new");
        const ComPtr<IExtendedProperty> added = addProperty(b.get(), "BROKER PRIORITY", "Added", "y");
        const ComPtr<IBaseCompare> item = newPair(otBrokerPriority, a.get(), b.get(), fxModifyLeft);
        addSubPairs(item.get(), diff::slProperties,
                    {newPair(otDB, oldNote.get(), newNote.get(), fxModifyLeft),
                     newPair(otDB, nullptr, added.get(), fxAddLeft), newPair(otDB, gone.get(), nullptr, fxDeleteLeft)});
        const auto property = [](const QString &Verb, const QString &Rest) {
            return propertyBatch("exec " + Verb + " N'" + Rest + ", 'BROKER PRIORITY', N'bp_Orders'");
        };
        QStringList body;
        if (row.path == ReCreated) {
            body = QStringList{"", "   DROP BROKER PRIORITY [bp_Orders];", "GO"} + guarded(statement("CREATE", kNamedSet)) +
                   property("sp_addextendedproperty ", "Note', N'new'") +
                   property("sp_addextendedproperty ", "Added', N'y'");
        } else {
            body = property("sp_dropextendedproperty", "Gone'");
            if (row.path == Altered)
                body += guarded(statement("ALTER", kNamedSet));
            body += property("sp_addextendedproperty ", "Added', N'y'") +
                    property("sp_updateextendedproperty", "Note', N'new'");
        }
        EXPECT_SAME_TEXT(script(kMember, item.get()),
                         crlf(header("Update", "Broker Priorities", "bp_Orders", "Updating") + body +
                              footer("Broker Priority", "Updated", "Update", "bp_Orders")));
        EXPECT_TRUE(ok);
        EXPECT_EQ(watch.state().made, row.path == ReCreated ? 0 : 3);
        EXPECT_EQ(watch.state().alive, 0);
    }
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
