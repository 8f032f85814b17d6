// The snapshot road: copying a snapshot's lists into the root (with the
// foreign-key and trigger passes), starting and finishing an offline load,
// saving the root and pointing the loader at a snapshot file.

#include "loadtestsupport.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "schemamodel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace tamzo::load::testing {

namespace {

// Runs the offline load calls of the loader against an in-memory root and checks what the root
// holds afterwards. The helpers build catalogue objects and lists, the tests hand those lists to
// the loader, and the results are read back from the root's lists by name or by object identity.
// The loader, the root and the events object are shared state within a test: progress and reports
// gather in the events log until it is cleared, and copies stay in the root until a new offline
// start. Order therefore matters, with tables and views going in before the triggers that belong
// to them.
class OfflineTest : public LoadTest
{
protected:
    // The type does not restrict what may be added: a test below puts a view into a table list, so
    // picking out the right kind is the loader's work.
    com::ComPtr<IObjectList> newList(int type) { return model::newObjectList(type, events->asEvents()); }

    // Creates the object through IBaseObject, where ID, name and owner are set, and only then asks
    // it for the interface the caller wants. The name is copied into a QString, so a temporary
    // character buffer is enough as long as it lasts for the call.
    template <class I>
    com::ComPtr<I> make(const com::Guid &cls, int id, const char *name, const char *owner = "dbo")
    {
        const auto object = com::createObject<IBaseObject>(cls);
        object->Initialise(events->asEvents(), options.get());
        object->SetID(id);
        object->SetName(QString::fromLatin1(name));
        object->SetOwner(QString::fromLatin1(owner));
        return object.query<I>();
    }
    // The assertion needs a function returning void, and on failure it leaves only this helper:
    // the calling test is marked as failed but runs on. Add reports a position through its second
    // argument, which must be a variable even though no caller here needs it.
    static void put(const com::ComPtr<IObjectList> &list, com::IDispatch *item)
    {
        int index = 0;
        ASSERT_TRUE(list->Add(item, index));
    }
    // A table with a foreign key to the table with refId.
    com::ComPtr<ISQLTable> tableWithKey(int id, const char *name, int refId)
    {
        const auto table = make<ISQLTable>(catalogue::CLASS_SQLTable, id, name);
        const auto key = com::createObject<IForeignKey>(catalogue::CLASS_SQLForeignKey);
        key->Initialise(events->asEvents());
        // Only the number of the referenced table is given. The link to a table object is left for
        // the load to make, so a test can name an ID that no table has.
        key->SetRefTableID(refId);
        int index = 0;
        table->ForeignKeys()->Add(key.get(), index);
        return table;
    }
    // The parent is described by two values together, its ID and its owner kind (toTable or
    // toView), because a table and a view may carry the same ID.
    com::ComPtr<ISQLTrigger> trigger(int id, const char *name, int parent, int owner)
    {
        const auto t = make<ISQLTrigger>(catalogue::CLASS_SQLTrigger, id, name);
        t->SetParentID(parent);
        t->SetTriggerOwner(owner);
        t->SetAttached(com::WordTrue); // as the source's: the copy starts detached
        return t;
    }
    // An item that does not offer IBaseObject gives a null entry and is written as "(other)". It
    // keeps its place that way, so a comparison with expected names fails on a stray item instead
    // of missing it.
    static QStringList names(const com::ComPtr<IObjectList> &list)
    {
        QStringList out;
        for (const auto &o : itemsOf<IBaseObject>(list))
            out << (o ? o->Name() : QStringLiteral("(other)"));
        return out;
    }
    // Gives a null pointer when the table has no foreign keys, because value(0) on an empty list
    // returns a default-made entry. Callers use it straight away, so the table passed in must have
    // a key.
    static com::ComPtr<IForeignKey> firstKey(const com::ComPtr<IBaseObject> &table)
    {
        return itemsOf<IForeignKey>(table.query<ITable>()->ForeignKeys()).value(0);
    }
};

// A list whose items cannot be read.
class BrokenList : public com::ComObject<IObjectList>
{
public:
    QString SortField() override { return {}; }
    void SetSortField(const QString &) override {}
    bool Sort() override { return true; }
    bool Add(com::IDispatch *, int &) override { return false; }
    bool Delete(int) override { return false; }
    // The text of this exception is expected again as the last part of the loader's report, so
    // changing it means changing the cancel test too.
    bool GetItem(int, com::ComPtr<com::IDispatch> &) override { throw std::runtime_error("unreadable item"); }
    // A count above zero is what makes a loader go on to ask for an item and so meet the
    // exception.
    int Count() override { return 2; }
    bool Clear() override { return true; }
    void Initialise(int, IEvents *) override {}
};

// The loader and root are filled with older values first, so that the checks can tell a value that
// was replaced or cleared from one that was never set.
TEST_F(OfflineTest, StartGivesTheRootTheSnapshotsIdentity)
{
    loader->SetPort(1433);
    loader->SetUser(QStringLiteral("sa"));
    loader->SetPassword(QStringLiteral("pw"));
    loader->SetConnectionString(QStringLiteral("DSN=x"));
    loader->SetSnapshot(QStringLiteral("kept.xml"));
    // Without a table already in the root, the later count of 0 would prove nothing about
    // emptying.
    put(root()->Tables(), make<IBaseObject>(catalogue::CLASS_SQLTable, 1, "Old").get());
    ASSERT_TRUE(loader->StartOfflineSchemaLoad(QStringLiteral("SRV1"), QStringLiteral("Sales"),
                                               QStringLiteral("2010-01-02 10:00"), stSQLServer2008, sv10));
    // The display name is put together from server and database with a dot: "SRV1" and "Sales"
    // give "SRV1.Sales".
    EXPECT_EQ(root()->DisplayName(), QStringLiteral("SRV1.Sales"));
    EXPECT_EQ(root()->ServerName(), QStringLiteral("SRV1"));
    EXPECT_EQ(root()->DatabaseName(), QStringLiteral("Sales"));
    EXPECT_EQ(root()->Saved(), QStringLiteral("2010-01-02 10:00"));
    EXPECT_EQ(root()->ServerVersion(), sv10);
    EXPECT_TRUE(root()->Offline());
    EXPECT_EQ(root()->Tables()->Count(), 0);
    // The details of the earlier live connection are dropped, while server, database and server
    // type take the snapshot's values.
    EXPECT_EQ(loader->Port(), 0);
    EXPECT_TRUE(loader->User().isEmpty());
    EXPECT_TRUE(loader->Password().isEmpty());
    EXPECT_TRUE(loader->ConnectionString().isEmpty());
    EXPECT_EQ(loader->Server(), QStringLiteral("SRV1"));
    EXPECT_EQ(loader->Database(), QStringLiteral("Sales"));
    EXPECT_EQ(loader->ServerType(), int(stSQLServer2008));
    // The snapshot name set before the start survives it, unlike the connection settings.
    EXPECT_EQ(loader->Snapshot(), QStringLiteral("kept.xml"));
}

// Copies of the given objects land in the root; the given list keeps its
// own objects; items of another kind are passed over; progress before
// every second item.
TEST_F(OfflineTest, EachKindCopiesItsItemsIntoTheRoot)
{
    // Five tables and one view go into the same list, so a single call shows the copying, the
    // passing over of another kind and the progress steps.
    const auto given = newList(otTable);
    for (int i = 1; i <= 5; ++i)
        put(given, make<IBaseObject>(catalogue::CLASS_SQLTable, i, QStringLiteral("T%1").arg(i).toLatin1().constData()).get());
    put(given, make<IBaseObject>(catalogue::CLASS_SQLView, 9, "NotATable").get());
    ASSERT_TRUE(loader->LoadOfflineTables(given.get()));
    EXPECT_EQ(names(root()->Tables()), (QStringList{"T1", "T2", "T3", "T4", "T5"}));
    // The view counts towards the total of 6 although it is not copied. Steps are reported before
    // positions 0, 2 and 4, which are T1, T3 and T5; T2, T4 and the view get none. The log is
    // checked here because the later loads add to it.
    EXPECT_EQ(progress(), (QStringList{"Locating Offline Tables, 0, 100, -2", "Loading Offline Tables, 0, 6, -1",
                                       "Loading Offline Tables, 2, 6, -1", "Loading Offline Tables, 4, 6, -1"}));
    com::ComPtr<com::IDispatch> source, copy;
    given->GetItem(0, source);
    root()->Tables()->GetItem(0, copy);
    // Compares object identity, not content: equal names would also be seen if the root had simply
    // taken over the given object.
    EXPECT_FALSE(com::sameObject(source.get(), copy.get()));
    EXPECT_EQ(given->Count(), 6);

    // Every kind, each into its own list; the database properties too.
    const struct
    {
        // A pointer to the interface's method lets one loop call every load in the table. A new
        // kind needs only a new row.
        bool (ISQL2005Load::*load)(IObjectList *);
        com::Guid cls;
        // Serves twice: as the type of the list handed in and as the key under which the root's
        // own list is fetched, so a load that fills the wrong list shows up.
        int list;
    } kinds[] = {
        {&ISQL2005Load::LoadOfflineViews, catalogue::CLASS_SQLView, otView},
        {&ISQL2005Load::LoadOfflineStoredProcedures, catalogue::CLASS_SQLStoredProcedure, otSP},
        {&ISQL2005Load::LoadOfflineFunctions, catalogue::CLASS_SQLUserFunction, otFunction},
        {&ISQL2005Load::LoadOfflineDefaults, catalogue::CLASS_SQLDefault, otDefault},
        {&ISQL2005Load::LoadOfflineRules, catalogue::CLASS_SQLRule, otRule},
        {&ISQL2005Load::LoadOfflineUDTs, catalogue::CLASS_SQLUDT, otUDT},
        {&ISQL2005Load::LoadOfflineUsers, catalogue::CLASS_SQLUser, otUser},
        {&ISQL2005Load::LoadOfflineRoles, catalogue::CLASS_SQLRole, otRole},
        {&ISQL2005Load::LoadOfflineCatalogs, catalogue::CLASS_SQLCatalog, otCatalog},
        {&ISQL2005Load::LoadOfflineDiagrams, catalogue::CLASS_SQLDiagram, otDiagram},
        {&ISQL2005Load::LoadOfflineSynonyms, catalogue::CLASS_SQLSynonym, otSynonym},
        {&ISQL2005Load::LoadOfflineDDLTriggers, catalogue::CLASS_SQLTrigger, otDDLTrigger},
        {&ISQL2005Load::LoadOfflineAssemblies, catalogue::CLASS_SQLAssembly, otAssembly},
        {&ISQL2005Load::LoadOfflineXMLSchemaCollections, catalogue::CLASS_SQLXMLSchemaCollection,
         otXMLSchemaCollection},
        {&ISQL2005Load::LoadOfflineMessageTypes, catalogue::CLASS_SQLMessageType, otMessageType},
        {&ISQL2005Load::LoadOfflineContracts, catalogue::CLASS_SQLContract, otContract},
        {&ISQL2005Load::LoadOfflineQueues, catalogue::CLASS_SQLQueue, otQueue},
        {&ISQL2005Load::LoadOfflineServices, catalogue::CLASS_SQLService, otService},
        {&ISQL2005Load::LoadOfflineRoutes, catalogue::CLASS_SQLRoute, otRoute},
        {&ISQL2005Load::LoadOfflineRemoteServiceBindings, catalogue::CLASS_SQLRemoteServiceBinding,
         otRemoteServiceBinding},
        {&ISQL2005Load::LoadOfflineSchemas, catalogue::CLASS_SQLDBSchema, otSchema},
        {&ISQL2005Load::LoadOfflinePartitionFunctions, catalogue::CLASS_SQLPartitionFunction, otPartitionFunction},
        {&ISQL2005Load::LoadOfflinePartitionSchemes, catalogue::CLASS_SQLPartitionScheme, otPartitionScheme},
        {&ISQL2005Load::LoadOfflineCertificates, catalogue::CLASS_SQLCertificate, otCertificate},
        {&ISQL2005Load::LoadOfflineAsymmetricKeys, catalogue::CLASS_SQLAsymmetricKey, otAsymmetricKey},
        {&ISQL2005Load::LoadOfflineSymmetricKeys, catalogue::CLASS_SQLSymmetricKey, otSymmetricKey},
        {&ISQL2005Load::LoadOfflineEventNotifications, catalogue::CLASS_SQLEventNotification, otEventNotification},
        {&ISQL2005Load::LoadOfflineStoplists, catalogue::CLASS_SQLStoplist, otStoplist},
        {&ISQL2005Load::LoadOfflinePlanGuides, catalogue::CLASS_SQLPlanGuide, otPlanGuide},
        {&ISQL2005Load::LoadOfflineBrokerPrioriries, catalogue::CLASS_SQLBrokerPriority, otBrokerPriority},
    };
    // The root is not restarted between rows. Each row must therefore have a list of its own, as
    // the check expects exactly one name in it.
    for (const auto &k : kinds) {
        const auto list = newList(k.list);
        put(list, make<IBaseObject>(k.cls, 7, "Item").get());
        // No row loads tables, so this item is of a foreign kind for all of them and must never
        // reach the root's list.
        put(list, make<IBaseObject>(catalogue::CLASS_SQLTable, 8, "Other").get());
        // The list type is printed on failure, since the line number alone would not tell which
        // row was running.
        ASSERT_TRUE((loader.get()->*k.load)(list.get())) << k.list;
        EXPECT_EQ(names(root()->List(k.list)), QStringList{"Item"}) << k.list;
    }
    // Extended properties carry their name in PropName, so this one is built by hand and read back
    // through the root's Properties list instead of joining the rows above.
    const auto properties = newList(otDB);
    const auto property = com::createObject<IExtendedProperty>(catalogue::CLASS_SQLExtendedProperty);
    property->Initialise(events->asEvents());
    property->SetPropName(QStringLiteral("Version"));
    put(properties, property.get());
    ASSERT_TRUE(loader->LoadOfflineDatabaseProperties(properties.get()));
    EXPECT_EQ(itemsOf<IExtendedProperty>(root()->Properties()).value(0)->PropName(), QStringLiteral("Version"));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// A null list counts as nothing to load and not as an error.
TEST_F(OfflineTest, NilListsSucceedWithoutCopies)
{
    ASSERT_TRUE(loader->LoadOfflineViews(nullptr));
    // Only the "Locating" step appears, with no "Loading" step after it. The check stands before
    // the other calls because they would add their own progress to the log.
    EXPECT_EQ(progress(), QStringList{"Locating Offline Views, 0, 100, -2"});
    EXPECT_EQ(root()->Views()->Count(), 0);
    EXPECT_TRUE(loader->LoadOfflineTables(nullptr));
    EXPECT_TRUE(loader->LoadOfflineTriggers(nullptr));
    EXPECT_TRUE(loader->LoadOfflineBrokerPrioriries(nullptr));
}

// Foreign keys link to the root's copies by ID (the last table with the
// ID wins); a key to nothing stays unlinked.
TEST_F(OfflineTest, ForeignKeysLinkToTheCopiedTables)
{
    const auto given = newList(otTable);
    // A refers to ID 20, which comes after it in the list. When A is copied there is no table 20
    // in the root yet, so the keys can only be linked once the tables are in.
    put(given, tableWithKey(10, "A", 20).get());
    put(given, make<IBaseObject>(catalogue::CLASS_SQLTable, 20, "B").get());
    // No table has ID 99, so this key tests the case without a match.
    put(given, tableWithKey(30, "C", 99).get());
    ASSERT_TRUE(loader->LoadOfflineTables(given.get()));
    const auto tables = itemsOf<IBaseObject>(root()->Tables());
    const auto linked = firstKey(tables.value(0))->RefTable();
    // Stops the test here if there is no link, because the lines below would otherwise work on a
    // null pointer.
    ASSERT_TRUE(linked);
    EXPECT_TRUE(com::sameObject(linked.get(), tables.value(1).get()));
    com::ComPtr<com::IDispatch> givenB;
    given->GetItem(1, givenB);
    // The link must lead to the copy inside the root. A link to the given B would tie the root to
    // the caller's list.
    EXPECT_FALSE(com::sameObject(linked.get(), givenB.get()));
    EXPECT_FALSE(firstKey(tables.value(2))->RefTable());

    // A second table with ID 20 in a later call: the pass runs over the
    // whole list again and the last one wins.
    const auto more = newList(otTable);
    put(more, make<IBaseObject>(catalogue::CLASS_SQLTable, 20, "B2").get());
    ASSERT_TRUE(loader->LoadOfflineTables(more.get()));
    // The root now holds A, B, C and B2 in that order. A's key was linked to B by the first call
    // and has moved to B2, although A itself was not part of the second call.
    EXPECT_EQ(firstKey(itemsOf<IBaseObject>(root()->Tables()).value(0))->RefTable()->Name(), QStringLiteral("B2"));
}

// Triggers go into their parents' lists by ParentID and owner kind; a
// trigger whose parent is not there stays detached.
TEST_F(OfflineTest, TriggersAttachToTheirTablesAndViews)
{
    // The first two triggers name the same parent ID, 10, and differ only in owner kind, so
    // matching by ID alone would put one of them in the wrong place. The third names a parent that
    // is never loaded.
    const auto triggers = newList(otTrigger);
    put(triggers, trigger(1, "trTable", 10, toTable).get());
    put(triggers, trigger(2, "trView", 10, toView).get());
    put(triggers, trigger(3, "trNowhere", 77, toTable).get());

    // Before the tables and views: every trigger detached.
    ASSERT_TRUE(loader->LoadOfflineTriggers(triggers.get()));
    for (const auto &t : itemsOf<ITrigger>(root()->Triggers()))
        EXPECT_FALSE(t->Attached());
    // Starting again gives the second half a fresh root. The checks below read the copies by
    // position and expect one name per parent, which leftovers from the first run would upset.
    ASSERT_TRUE(loader->StartOfflineSchemaLoad("S", "D", "", stSQLServer2005, sv9));

    const auto tables = newList(otTable);
    put(tables, make<IBaseObject>(catalogue::CLASS_SQLTable, 10, "T").get());
    const auto views = newList(otView);
    put(views, make<IBaseObject>(catalogue::CLASS_SQLView, 10, "V").get());
    // Tables and views go in before the triggers, since the trigger load looks for parents among
    // what the root already holds.
    ASSERT_TRUE(loader->LoadOfflineTables(tables.get()));
    ASSERT_TRUE(loader->LoadOfflineViews(views.get()));
    ASSERT_TRUE(loader->LoadOfflineTriggers(triggers.get()));
    // Positions follow the given list: 0 is trTable, 1 is trView and 2 is trNowhere.
    const auto copies = itemsOf<ITrigger>(root()->Triggers());
    EXPECT_TRUE(copies.value(0)->Attached());
    EXPECT_TRUE(copies.value(1)->Attached());
    EXPECT_FALSE(copies.value(2)->Attached());
    EXPECT_EQ(names(itemsOf<ITable>(root()->Tables()).value(0)->Triggers()), QStringList{"trTable"});
    EXPECT_EQ(names(itemsOf<IView>(root()->Views()).value(0)->Triggers()), QStringList{"trView"});
    // Running the pass again attaches nothing twice.
    ASSERT_TRUE(loader->LoadOfflineTriggers(nullptr));
    // The null list brings in no new trigger, so a count of 2 could only mean that trTable had
    // been attached a second time.
    EXPECT_EQ(itemsOf<ITable>(root()->Tables()).value(0)->Triggers()->Count(), 1);
}

// Covers two ways for a load to return false: an unreadable list is reported to the user, while a
// cancel is silent and empties the root.
TEST_F(OfflineTest, CancelAndUnreadableListsStopTheKind)
{
    const auto given = newList(otView);
    put(given, make<IBaseObject>(catalogue::CLASS_SQLView, 1, "V").get());
    const auto broken = com::makeObject<BrokenList>();
    EXPECT_FALSE(loader->LoadOfflineViews(broken.get()));
    // The report has three parts split by bars: the code, the message naming the kind, and the
    // text of the exception thrown by BrokenList.
    EXPECT_EQ(reports(), QStringList{"-15|Cannot Load Offline Views##Please ensure the offline schema file is not "
                                     "corrupt|unreadable item"});
    // The comparison is with the whole list of reports, so the earlier one has to go first.
    events->clearLog();
    EXPECT_FALSE(loader->LoadOfflineBrokerPrioriries(broken.get()));
    EXPECT_EQ(reports(), QStringList{"-15|Cannot Load Offline Broker Priorities##Please ensure the offline schema "
                                     "file is not corrupt|unreadable item"});

    events->clearLog();
    // Gives the root a name, so that finding it empty afterwards shows the cancel has cleared the
    // root.
    root()->SetDisplayName(QStringLiteral("S.D"));
    // From here on each progress call is answered with 1, which the loader takes as a wish to
    // stop.
    events->setDefaultAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(loader->LoadOfflineViews(given.get()));
    EXPECT_TRUE(root()->DisplayName().isEmpty());
    EXPECT_EQ(root()->Views()->Count(), 0);
    EXPECT_TRUE(reports().isEmpty());
}

// Finishing sorts as a live load; the 2008 lists only for 2008.
TEST_F(OfflineTest, FinishSortsTheLists)
{
    // The server type stays stSQLServer2008 in both rounds and only the version changes, so a
    // difference in the result comes from the version alone.
    for (const int version : {int(sv9), int(sv10)}) {
        ASSERT_TRUE(loader->StartOfflineSchemaLoad("S", "D", "", stSQLServer2008, version));
        const auto tables = newList(otTable);
        // Names go in backwards, as already sorted input would pass without any sorting. Both
        // tables may share ID 1 because no key or trigger refers to it.
        for (const char *name : {"Zeta", "Alpha"}) {
            const auto table = make<ISQLTable>(catalogue::CLASS_SQLTable, 1, name);
            // The columns are out of order as well, but for the opposite reason: they must come
            // out just as they went in.
            for (const char *column : {"b", "a"}) {
                const auto c = com::createObject<IColumn>(catalogue::CLASS_SQLColumn);
                c->Initialise(events->asEvents());
                c->SetColName(QString::fromLatin1(column));
                int index = 0;
                table->Columns()->Add(c.get(), index);
            }
            put(tables, table.get());
        }
        const auto guides = newList(otPlanGuide);
        for (const char *name : {"g2", "g1"})
            put(guides, make<IBaseObject>(catalogue::CLASS_SQLPlanGuide, 1, name).get());
        ASSERT_TRUE(loader->LoadOfflineTables(tables.get()));
        ASSERT_TRUE(loader->LoadOfflinePlanGuides(guides.get()));
        ASSERT_TRUE(loader->FinishOfflineSchemaLoad()) << reports().join('\n').toStdString();
        EXPECT_EQ(names(root()->Tables()), (QStringList{"Alpha", "Zeta"}));
        QStringList columns;
        // After sorting, position 0 is Alpha, so these are the columns of the table that was added
        // second.
        for (const auto &c : itemsOf<IColumn>(itemsOf<ITable>(root()->Tables()).value(0)->Columns()))
            columns << c->ColName();
        EXPECT_EQ(columns, (QStringList{"b", "a"})) << "a table's columns keep their order";
        const QStringList guidesSorted{"g1", "g2"}, guidesAsGiven{"g2", "g1"};
        // With sv10 the guides become g1, g2. With sv9 they are still loaded but left unsorted as
        // g2, g1.
        EXPECT_EQ(names(root()->PlanGuides()), version == sv10 ? guidesSorted : guidesAsGiven);
    }
}

// A list that cannot be sorted ends the finish without a message; the
// lists after it stay as they are.
TEST_F(OfflineTest, AnUnsortableListEndsTheFinishQuietly)
{
    ASSERT_TRUE(loader->StartOfflineSchemaLoad("S", "D", "", stSQLServer2005, sv9));
    // Put straight into the root's list, because the loader would pass over an item that is not a
    // view and the list would then sort normally.
    put(root()->Views(), com::createObject<com::IDispatch>(catalogue::CLASS_SQLStopwordDictionary).get());
    // Functions are sorted after views, so their reversed names show whether the finish went on
    // past the failure. The test depends on that order.
    for (const char *name : {"Zeta", "Alpha"})
        put(root()->Functions(), make<IBaseObject>(catalogue::CLASS_SQLUserFunction, 1, name).get());
    EXPECT_FALSE(loader->FinishOfflineSchemaLoad());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_EQ(names(root()->Functions()), (QStringList{"Zeta", "Alpha"}));
}

// The saved file holds the root's lists in the snapshot form; 2005 roots
// write no 2008 lists; a folder that cannot be written fails with the file
// named.
TEST_F(OfflineTest, SaveWritesTheSnapshotOrReportsTheFile)
{
    // The folder and the files in it are removed when this object goes out of scope at the end of
    // the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int version : {int(sv9), int(sv10)}) {
        ASSERT_TRUE(loader->StartOfflineSchemaLoad("SRV1", "Sales", "", stSQLServer2008, version));
        const auto tables = newList(otTable);
        put(tables, make<IBaseObject>(catalogue::CLASS_SQLTable, 1, "Customers").get());
        const auto stoplists = newList(otStoplist);
        put(stoplists, make<IBaseObject>(catalogue::CLASS_SQLStoplist, 5, "Words").get());
        ASSERT_TRUE(loader->LoadOfflineTables(tables.get()));
        // The stoplist is loaded into the root for both versions. If it is absent from a file, the
        // saving left it out and not the loading.
        ASSERT_TRUE(loader->LoadOfflineStoplists(stoplists.get()));
        // The version is part of the file name, so the second round cannot read text left by the
        // first.
        const QString file = dir.filePath(QStringLiteral("s%1.xml").arg(version));
        ASSERT_TRUE(loader->SaveOfflineSchema(file)) << reports().join('\n').toStdString();
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        EXPECT_TRUE(text.contains("<Server>SRV1</Server>"));
        EXPECT_TRUE(text.contains("Customers"));
        // The same stoplist is expected in the sv10 file and must be missing from the sv9 file.
        EXPECT_EQ(text.contains("Words"), version == sv10);
        EXPECT_EQ(root()->Tables()->Count(), 1) << "saving leaves the root as it was";
    }
    // Neither "missing" nor "folder" exists below the temporary folder, so the file cannot be
    // created there, whatever rights the user has.
    const QString blocked = dir.filePath(QStringLiteral("missing/folder/s.xml"));
    EXPECT_FALSE(loader->SaveOfflineSchema(blocked));
    // Asserted and not just expected, since first() must not be called on an empty list.
    ASSERT_EQ(reports().size(), 1);
    // Only the start is compared. What follows the last bar is left open, so the test does not
    // depend on the wording of the error detail.
    EXPECT_TRUE(reports().first().startsWith(
        QStringLiteral("-15|Cannot Save Offline Schema##Saving of the schema process has failed. Please ensure the "
                       "file and location ") +
        blocked + QStringLiteral(" is writable and still available.|")))
        << reports().first().toStdString();
    // The failed save must not leave a file behind, nor create the folders on the way to it.
    EXPECT_FALSE(QFile::exists(blocked));
}

TEST_F(OfflineTest, TestingASnapshotOnlyStoresItsName)
{
    // Settings of an earlier connection are filled in on both the loader and the root, so that the
    // empty values checked later are the result of the call.
    loader->SetServer(QStringLiteral("SRV"));
    loader->SetPort(1433);
    loader->SetDatabase(QStringLiteral("Sales"));
    loader->SetConnectionString(QStringLiteral("DSN=x"));
    root()->SetDisplayName(QStringLiteral("SRV.Sales"));
    root()->SetServerName(QStringLiteral("SRV"));
    QString error = QStringLiteral("old");
    // The path leads to no file and the call still succeeds, so success here says nothing about
    // whether the snapshot can be read.
    ASSERT_TRUE(loader->TestOfflineSchema(QStringLiteral("/no/such/file.xml"), error));
    EXPECT_EQ(loader->Snapshot(), QStringLiteral("/no/such/file.xml"));
    // Pointing the loader at a snapshot also drops the connection settings and the root's names,
    // so nothing of the former server remains beside the snapshot's name.
    EXPECT_TRUE(loader->Server().isEmpty());
    EXPECT_EQ(loader->Port(), 0);
    EXPECT_TRUE(loader->Database().isEmpty());
    EXPECT_TRUE(loader->ConnectionString().isEmpty());
    EXPECT_TRUE(root()->DisplayName().isEmpty());
    EXPECT_TRUE(root()->ServerName().isEmpty());
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace

} // namespace tamzo::load::testing
