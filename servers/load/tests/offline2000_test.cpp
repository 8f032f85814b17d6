// The SQL Server 2000 loader's snapshot road: each kind copied property
// by property (what SQL Server 2000 objects have, the rest left at the new
// object's defaults), the sub-list failures, the links, the diagram bytes,
// the kinds it lacks, the finishing sort and the thirteen saved kinds.

#include "loadtestsupport.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "schemamodel.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace tamzo::load::testing {

namespace {

// What the 2000 loader leaves at the new object's defaults, by class:
// the properties only later servers have and the trigger's parent names.
const QHash<QString, QStringList> &notCopied()
{
    // Keyed by the class name of the kind, with field names as the model describes them.
    // expectCopied looks fields up here and then expects the value of a new object instead of the
    // source's. A field added to the model is expected to be copied until it is named here.
    static const QHash<QString, QStringList> fields{
        {"SQLTable", {"Filestream", "LockEscalation", "TrackChanges", "TrackColumnChanges"}},
        {"SQLColumn", {"UDTOwner", "IsXMLDocument", "IsSparse", "IsFilestream", "IsColumnSet"}},
        {"SQLIndex",
         {"FilterDefinition", "SpatialIndexType", "BoxXMin", "BoxYMin", "BoxXMax", "BoxYMax", "Lvl1Grid", "Lvl2Grid",
          "Lvl3Grid", "Lvl4Grid", "CellsPerObject"}},
        {"SQLFullTextIndex", {"Stoplist"}},
        {"SQLTrigger", {"Enabled", "OwnerOwner", "OwnerName"}},
        {"SQLUserFunction", {"NullOnNullInput"}},
    };
    return fields;
}
// The lists and sub-objects left out: "SQLTable.TablePartitions" ...
const QSet<QString> listsNotCopied{"SQLTable.TablePartitions", "SQLView.FullTextIndex",
                                    "SQLStoredProcedure.NumberedProcedures", "SQLUDT.Table"};

// A list (IObjectList) whose entries may be absent.
class HoleyList : public com::ComObject<IObjectList>
{
public:
    QList<com::ComPtr<com::IDispatch>> items;
    QString SortField() override { return {}; }
    void SetSortField(const QString &) override {}
    bool Sort() override { return true; }
    bool Add(com::IDispatch *item, int &) override
    {
        // The index argument is left untouched, so callers must not rely on it with this list.
        items << com::ComPtr<com::IDispatch>(item);
        return true;
    }
    bool Delete(int) override { return false; }
    bool GetItem(int index, com::ComPtr<com::IDispatch> &item) override
    {
        // An index outside the list gives a null item, and the call still reports success, so an
        // absent entry looks to the loader like a successful read of nothing.
        item = items.value(index);
        return true;
    }
    int Count() override { return int(items.size()); }
    bool Clear() override { return true; }
    void Initialise(int, IEvents *) override {}
};

class Offline2000Test : public LoadTest
{
protected:
    Offline2000Test() : LoadTest(LoaderKind::SQL2000) {}

    // Every test here starts inside an opened offline load for server SRV and database Old2000.
    // The log is cleared afterwards so that reports and progress hold only what the test itself
    // causes.
    void SetUp() override
    {
        LoadTest::SetUp();
        ASSERT_TRUE(loader2000->StartOfflineSchemaLoad("SRV", "Old2000", "", stSQLServer, sv8));
        events->clearLog();
    }

    com::ComPtr<IObjectList> newList(int type) { return model::newObjectList(type, events->asEvents()); }

    template <class I>
    com::ComPtr<I> make(const com::Guid &cls, int id, const char *name)
    {
        // The object is initialised before its values are set, so that initialising cannot undo
        // them. The result is null if the class lacks the interface I.
        const auto object = com::createObject<IBaseObject>(cls);
        object->Initialise(events->asEvents(), options.get());
        object->SetID(id);
        object->SetName(QString::fromLatin1(name));
        object->SetOwner(QStringLiteral("dbo"));
        return object.query<I>();
    }
    static void put(const com::ComPtr<IObjectList> &list, com::IDispatch *item)
    {
        int index = 0;
        // A fatal failure returns from this helper only; the calling test goes on and ends up
        // marked as failed.
        ASSERT_TRUE(list->Add(item, index));
    }
    // The same as put for the lists inside an object, such as Columns or Permissions, whose
    // pointer type differs from that of the root lists.
    template <class List>
    void putPart(const com::ComPtr<List> &list, com::IDispatch *item)
    {
        int index = 0;
        ASSERT_TRUE(list->Add(item, index));
    }
    com::ComPtr<IConstraintCol> keyColumn(const char *name)
    {
        const auto c = com::createObject<IConstraintCol>(catalogue::CLASS_SQLConstraintCol);
        c->Initialise(events->asEvents());
        c->SetColName(QString::fromLatin1(name));
        return c;
    }
    static QStringList names(const com::ComPtr<IObjectList> &list)
    {
        // Each item is dereferenced, so this suits only lists whose entries are present and have
        // the base object interface.
        QStringList out;
        for (const auto &o : itemsOf<IBaseObject>(list))
            out << o->Name();
        return out;
    }

    // Every value of the object set away from its default (texts to
    // "<name>-<depth>", numbers to 7 + depth, flags flipped, a fixed date),
    // and every list and sub-object of its kind given one such entry.
    void fill(const model::KindInfo &kind, void *object, int depth)
    {
        // An untouched object, initialised in the same way, supplies the defaults. A flag is set
        // to the opposite of its default, so a copy that merely kept the default would be noticed.
        const model::KindRef fresh = model::createKind(kind);
        kind.initialise(fresh.get(), events->asEvents(), options.get());
        for (const model::FieldDef &field : kind.fields) {
            switch (field.type) {
            case model::FieldType::Text:
                // The depth is part of the value, so a text field called Name gets "Name-0" on the
                // outer object and "Name-1" on its entries. A value copied from the wrong level
                // therefore shows up.
                field.set.Text(object, QStringLiteral("%1-%2").arg(QLatin1String(field.name)).arg(depth));
                break;
            case model::FieldType::Integer: field.set.Integer(object, 7 + depth); break;
            case model::FieldType::Boolean: field.set.Boolean(object, !field.get.Boolean(fresh.get())); break;
            case model::FieldType::DateTime:
                field.set.DateTime(object, QDateTime(QDate(2009, 5, 1), QTime(8, 30), Qt::UTC));
                break;
            }
        }
        // Bounds the recursion for kinds that contain one another. Objects at depths 0 to 2 get
        // children, and those at depth 3 get values only.
        if (depth > 2)
            return;
        for (const model::ChildDef &child : kind.children) {
            const model::KindInfo &entryKind = child.entry();
            if (child.shape == model::ChildDef::Object) {
                com::ComPtr<com::IUnknown> sub = child.get(object);
                // A sub-object that does not exist yet is created through ensure where the kind
                // offers it; if there is still none, the assertion below names the child.
                if (!sub && child.ensure)
                    sub = child.ensure(object);
                const model::KindRef ref(sub.get(), entryKind);
                ASSERT_TRUE(ref) << child.name;
                fill(entryKind, ref.get(), depth + 1);
                continue;
            }
            const model::KindRef entry = model::createKind(entryKind);
            entryKind.initialise(entry.get(), events->asEvents(), options.get());
            // The entry is filled completely, its own children included, before it joins the list.
            fill(entryKind, entry.get(), depth + 1);
            const model::AnyList list(child.get(object).get());
            ASSERT_TRUE(list) << child.name;
            list.add(model::dispatchOf(entry));
        }
    }

    // The copy against its source: each value copied, or the new object's
    // default where the 2000 loader leaves it; lists entry by entry.
    void expectCopied(const model::KindInfo &kind, void *copy, void *source, const QString &path)
    {
        // The defaults come from a new object rather than from written-out values, so the
        // expectation follows the model when a default changes.
        const model::KindRef fresh = model::createKind(kind);
        kind.initialise(fresh.get(), events->asEvents(), options.get());
        const QStringList skipped = notCopied().value(QLatin1String(kind.className));
        for (const model::FieldDef &field : kind.fields) {
            const QString name = QLatin1String(field.name);
            // Comparing the texts of the fields lets one check serve all four field types.
            QString expected = model::fieldText(field, source);
            if (skipped.contains(name))
                expected = model::fieldText(field, fresh.get());
            // Overrides the default chosen just above: a copied trigger counts as enabled whatever
            // its source says. A source with Enabled off must still give -1, which the test of the
            // links checks as well.
            if (kind.className == std::string_view("SQLTrigger") && name == QLatin1String("Enabled"))
                expected = QStringLiteral("-1");
            EXPECT_EQ(model::fieldText(field, copy), expected) << (path + u'.' + name).toStdString();
        }
        for (const model::ChildDef &child : kind.children) {
            const QString where = path + u'.' + QLatin1String(child.name);
            const bool left = listsNotCopied.contains(QLatin1String(kind.className) + u'.' + QLatin1String(child.name));
            const model::KindInfo &entryKind = child.entry();
            if (child.shape == model::ChildDef::Object) {
                const model::KindRef to(child.get(copy).get(), entryKind);
                const model::KindRef from(child.get(source).get(), entryKind);
                const model::KindRef blank(child.get(fresh.get()).get(), entryKind);
                // A sub-object that is not copied is compared with that of a new object, so values
                // leaking over from the source would be found.
                if (left) {
                    if (to && blank) {
                        EXPECT_TRUE(model::sameValues(entryKind, to.get(), blank.get())) << where.toStdString();
                    }
                    continue;
                }
                ASSERT_TRUE(to && from) << where.toStdString();
                expectCopied(entryKind, to.get(), from.get(), where);
                continue;
            }
            const model::AnyList to(child.get(copy).get());
            const model::AnyList from(child.get(source).get());
            ASSERT_TRUE(to) << where.toStdString();
            if (left) {
                // A list that is left out must still exist on the copy, but without entries.
                EXPECT_EQ(to.count(), 0) << where.toStdString();
                continue;
            }
            // Stops at a difference in length, because the loop below uses the source's count to
            // index both lists.
            ASSERT_EQ(to.count(), from.count()) << where.toStdString();
            for (int i = 0; i < from.count(); ++i) {
                const model::KindRef a(to.item(i).get(), entryKind);
                const model::KindRef b(from.item(i).get(), entryKind);
                // Equal values are not enough: the copy must own its entries, or a later change to
                // the snapshot's object would alter the loaded schema too.
                EXPECT_FALSE(com::sameObject(a.unknown(), b.unknown())) << where.toStdString();
                // The path grows with each level by child name and index, so a failed comparison
                // deep in a table names the exact entry and field.
                expectCopied(entryKind, a.get(), b.get(), where + QStringLiteral("[%1]").arg(i));
            }
        }
    }
};

// Ties together what one kind needs: the loader's method, the model's description used to fill and
// compare, and the root list in which the copy must appear.
struct KindRow
{
    bool (ILoad::*load)(IObjectList *);
    const model::KindInfo &(*kind)();
    com::ComPtr<IObjectList> (ISchema::*list)();
};
const KindRow kindRows[] = {
    {&ILoad::LoadOfflineTables, &model::kind_SQLTable, &ISchema::Tables},
    {&ILoad::LoadOfflineViews, &model::kind_SQLView, &ISchema::Views},
    {&ILoad::LoadOfflineStoredProcedures, &model::kind_SQLStoredProcedure, &ISchema::Procedures},
    {&ILoad::LoadOfflineTriggers, &model::kind_SQLTrigger, &ISchema::Triggers},
    {&ILoad::LoadOfflineFunctions, &model::kind_SQLUserFunction, &ISchema::Functions},
    {&ILoad::LoadOfflineDefaults, &model::kind_SQLDefault, &ISchema::Defaults},
    {&ILoad::LoadOfflineRules, &model::kind_SQLRule, &ISchema::Rules},
    {&ILoad::LoadOfflineUDTs, &model::kind_SQLUDT, &ISchema::UDTs},
    {&ILoad::LoadOfflineUsers, &model::kind_SQLUser, &ISchema::Users},
    {&ILoad::LoadOfflineRoles, &model::kind_SQLRole, &ISchema::Roles},
    {&ILoad::LoadOfflineCatalogs, &model::kind_SQLCatalog, &ISchema::Catalogs},
    {&ILoad::LoadOfflineDiagrams, &model::kind_SQLDiagram, &ISchema::Diagrams},
    {&ILoad::LoadOfflineDatabaseProperties, &model::kind_SQLExtendedProperty, &ISchema::Properties},
};

// Each kind with every value and list of a SQL Server 2008 object set:
// the copy has what SQL Server 2000 objects have, the rest stays at the
// new object's defaults, and no part of the source is shared.
TEST_F(Offline2000Test, EachKindCopiesOnlyWhatSqlServer2000Has)
{
    // The rows share one loader and one root without a restart. Each kind lands in a list of its
    // own, which is why every target is expected to hold exactly one item.
    for (const KindRow &row : kindRows) {
        const model::KindInfo &kind = row.kind();
        SCOPED_TRACE(kind.className);
        // Hides the fixture's member of the same name, the recorded data source, within the loop.
        const model::KindRef source = model::createKind(kind);
        kind.initialise(source.get(), events->asEvents(), options.get());
        fill(kind, source.get(), 0);
        const auto given = newList(kind.objectType);
        put(given, model::dispatchOf(source));
        // The method pointers belong to ILoad and are called through the 2000 loader's own
        // interface, which derives from it.
        ASSERT_TRUE((loader2000.get()->*row.load)(given.get())) << reports().join('\n').toStdString();
        const auto target = (root().get()->*row.list)();
        ASSERT_EQ(target->Count(), 1);
        com::ComPtr<com::IDispatch> item;
        target->GetItem(0, item);
        const model::KindRef copy(item.get(), kind);
        ASSERT_TRUE(copy);
        EXPECT_FALSE(com::sameObject(copy.unknown(), source.unknown()));
        expectCopied(kind, copy.get(), source.get(), QLatin1String(kind.className));
    }
    // Checked once after all the kinds, so a report made by a load that nevertheless returned true
    // fails the test here.
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(Offline2000Test, AbsentAndEmptyListsAndTheProgressQuestions)
{
    // A null list counts as success, just like the empty one on the next line. Both give the
    // Locating report and no Loading report.
    ASSERT_TRUE(loader2000->LoadOfflineViews(nullptr));
    ASSERT_TRUE(loader2000->LoadOfflineRoles(newList(otRole).get()));
    const auto three = newList(otRule);
    for (int id : {1, 2, 3})
        put(three, make<IBaseObject>(catalogue::CLASS_SQLRule, id, "r").get());
    ASSERT_TRUE(loader2000->LoadOfflineRules(three.get()));
    // Three rules give Loading reports at 0 and 2 but none at 1. The numbers after the text are
    // completed, count and total.
    EXPECT_EQ(progress(),
              (QStringList{"Locating Offline Views, 0, 100, -2", "Locating Offline Roles, 0, 100, -2",
                           "Locating Offline Rules, 0, 100, -2", "Loading Offline Rules, 0, 3, -1",
                           "Loading Offline Rules, 2, 3, -1"}));
    EXPECT_EQ(root()->Rules()->Count(), 3);
}

// An absent entry is passed over; an entry of another kind fails the kind
// with its message, the earlier copies staying in the root.
TEST_F(Offline2000Test, AnEntryOfAnotherKindFailsTheKind)
{
    // The order matters: T1 is copied, the null is skipped, the view ends the load, and T3 behind
    // it must not arrive. If the null were an error, the result would be the same list, so the
    // single report below has to be read together with it.
    const auto given = com::makeObject<HoleyList>();
    given->items << com::ComPtr<com::IDispatch>(make<IBaseObject>(catalogue::CLASS_SQLTable, 1, "T1").get())
                 << nullptr
                 << com::ComPtr<com::IDispatch>(make<IBaseObject>(catalogue::CLASS_SQLView, 2, "V").get())
                 << com::ComPtr<com::IDispatch>(make<IBaseObject>(catalogue::CLASS_SQLTable, 3, "T3").get());
    EXPECT_FALSE(loader2000->LoadOfflineTables(given.get()));
    EXPECT_EQ(names(root()->Tables()), QStringList{"T1"});
    ASSERT_EQ(reports().size(), 1);
    // Only the start is compared, since the detail that follows the last bar is not fixed by this
    // test.
    EXPECT_TRUE(reports().first().startsWith(
        QStringLiteral("-15|Cannot Load Offline Tables##Please ensure the offline schema file is not corrupt|")))
        << reports().first().toStdString();
}

// A failure inside a sub-list is reported with that list's own text and
// code and ends the kind; the item in hand is not added, earlier ones stay.
TEST_F(Offline2000Test, ASubListFailureIsReportedByItsList)
{
    // A view is neither a column, a constraint nor a permission, so one kind of wrong entry serves
    // every row. Each call makes a new object.
    const auto wrongEntry = [this] {
        return com::ComPtr<com::IDispatch>(make<IBaseObject>(catalogue::CLASS_SQLView, 9, "X").get());
    };
    const struct
    {
        const char *what;
        // Receives the table named Bad and puts the wrong entry into one of its lists before the
        // table is handed over.
        std::function<void(ISQLTable *)> spoil;
        const char *report;
    } rows[] = {
        {"the second key column of the third index",
         [&](ISQLTable *t) {
             // The first two indexes are sound and the third has a good column followed by the
             // wrong entry. The failure thus lies two lists deep, after several successful copies,
             // and must still surface with the text of the column list.
             for (int i = 0; i < 3; ++i) {
                 const auto index = com::createObject<IIndex>(catalogue::CLASS_SQLIndex);
                 index->Initialise(events->asEvents());
                 putPart(index->Columns(), keyColumn("a").get());
                 if (i == 2)
                     putPart(index->Columns(), wrongEntry().get());
                 putPart(t->Indexes(), index.get());
             }
         },
         "-150|Error In LoadSubConstraintCols: "},
        {"a column", [&](ISQLTable *t) { putPart(t->Columns(), wrongEntry().get()); },
         "-150|Error In LoadTableColumns: "},
        {"a constraint", [&](ISQLTable *t) { putPart(t->Constraints(), wrongEntry().get()); },
         "-15|Cannot Load Offline Constraints##Please ensure the offline schema file is not corrupt|"},
        {"a permission", [&](ISQLTable *t) { putPart(t->Permissions(), wrongEntry().get()); },
         "-15|Cannot Load Offline Permissions##Please ensure the offline schema file is not corrupt|"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Starting again gives each row an empty root; otherwise the table Good of the previous
        // row would still be listed.
        ASSERT_TRUE(loader2000->StartOfflineSchemaLoad("SRV", "Old2000", "", stSQLServer, sv8));
        events->clearLog();
        const auto given = newList(otTable);
        put(given, make<IBaseObject>(catalogue::CLASS_SQLTable, 1, "Good").get());
        const auto bad = make<ISQLTable>(catalogue::CLASS_SQLTable, 2, "Bad");
        row.spoil(bad.get());
        put(given, bad.get());
        EXPECT_FALSE(loader2000->LoadOfflineTables(given.get()));
        EXPECT_EQ(names(root()->Tables()), QStringList{"Good"});
        // Exactly one report: the lists further out pass the failure on without adding their own
        // message.
        ASSERT_EQ(reports().size(), 1);
        EXPECT_TRUE(reports().first().startsWith(QLatin1String(row.report))) << reports().first().toStdString();
    }
}

// Keys link to the first table of the referenced ID and belong to their
// new table; triggers go to the first parent of their ID and kind.
TEST_F(Offline2000Test, TheLinksTakeTheFirstObjectOfAnId)
{
    const auto tables = newList(otTable);
    const auto owner = make<ISQLTable>(catalogue::CLASS_SQLTable, 10, "Owner");
    // ID 20 belongs to two tables and ID 99 to none. The owner also stands before both tables in
    // the list, so its key refers to a table that is copied later.
    for (int ref : {20, 99}) {
        const auto key = com::createObject<IForeignKey>(catalogue::CLASS_SQLForeignKey);
        key->Initialise(events->asEvents());
        key->SetRefTableID(ref);
        // Points at the source table on purpose. The copied key must point at the copied owner
        // instead, which the identity check below proves.
        key->SetTable(owner.get());
        putPart(owner->ForeignKeys(), key.get());
    }
    put(tables, owner.get());
    put(tables, make<IBaseObject>(catalogue::CLASS_SQLTable, 20, "First").get());
    put(tables, make<IBaseObject>(catalogue::CLASS_SQLTable, 20, "Second").get());
    ASSERT_TRUE(loader2000->LoadOfflineTables(tables.get()));
    const auto copiedOwner = itemsOf<ITable>(root()->Tables()).value(0);
    const auto keys = itemsOf<IForeignKey>(copiedOwner->ForeignKeys());
    ASSERT_EQ(keys.size(), 2);
    ASSERT_TRUE(keys[0]->RefTable());
    EXPECT_EQ(keys[0]->RefTable()->Name(), QStringLiteral("First"));
    EXPECT_TRUE(com::sameObject(keys[0]->Table().get(), copiedOwner.get()));
    // A key whose table is not in the snapshot keeps a null reference and does not fail the load.
    EXPECT_FALSE(keys[1]->RefTable());

    // The view shares ID 20 with two tables, so the ID alone cannot decide where a trigger
    // belongs; its owner kind has to be used too.
    const auto views = newList(otView);
    put(views, make<IBaseObject>(catalogue::CLASS_SQLView, 20, "View20").get());
    ASSERT_TRUE(loader2000->LoadOfflineViews(views.get()));
    const auto triggers = newList(otTrigger);
    // Parent 20 as a table leads to First, parent 20 as a view to View20, and parent 30 to
    // nothing. Tables and views are already in the root at this point.
    for (const auto &[name, parent, kind] :
         {std::tuple{"onTable", 20, toTable}, {"onView", 20, toView}, {"onNothing", 30, toView}}) {
        const auto t = make<ISQLTrigger>(catalogue::CLASS_SQLTrigger, 1, name);
        t->SetParentID(parent);
        t->SetTriggerOwner(kind);
        t->SetEnabled(com::WordFalse);
        put(triggers, t.get());
    }
    ASSERT_TRUE(loader2000->LoadOfflineTriggers(triggers.get()));
    // The root still has the order given, because no finishing sort has run: Owner at 0, First at
    // 1 and Second at 2.
    const auto rootTables = itemsOf<ITable>(root()->Tables());
    EXPECT_EQ(names(rootTables.value(1)->Triggers()), QStringList{"onTable"});
    EXPECT_EQ(rootTables.value(2)->Triggers()->Count(), 0);
    EXPECT_EQ(names(itemsOf<IView>(root()->Views()).value(0)->Triggers()), QStringList{"onView"});
    // Attaching a trigger does not take it out of the root list, and one without a parent is kept
    // there as well.
    EXPECT_EQ(names(root()->Triggers()), (QStringList{"onTable", "onView", "onNothing"}));
    for (const auto &t : itemsOf<ITrigger>(root()->Triggers()))
        EXPECT_TRUE(t->Enabled());
}

TEST_F(Offline2000Test, DiagramBytesAreRebuiltFromTheirDigits)
{
    const auto given = newList(otDiagram);
    const auto diagram = make<IDiagram>(catalogue::CLASS_SQLDiagram, 1, "D");
    // An odd number of digits is read as if a zero stood in front, so ABC gives the two bytes 0A
    // and BC. The lower-case pair ab is not taken as digits and gives a single zero byte.
    diagram->SetDSRefData(QStringLiteral("ABC"));
    diagram->SetSchemaData(QStringLiteral("ab"));
    // Bytes already present on the source must not be carried over; the copy's come from the digit
    // text alone.
    diagram.query<ISQLDiagram>()->SetDSRefBinary(QByteArray("stale"));
    put(given, diagram.get());
    ASSERT_TRUE(loader2000->LoadOfflineDiagrams(given.get()));
    const auto copy = itemsOf<IDiagram>(root()->Diagrams()).value(0);
    EXPECT_EQ(copy->DSRefBinary(), QByteArray("\x0A\xBC", 2));
    EXPECT_EQ(copy->SchemaBinary(), QByteArray(1, 0));
}

// The kinds SQL Server 2000 lacks accept their lists and read nothing.
TEST_F(Offline2000Test, TheKindsSqlServer2000LacksReadNothing)
{
    const auto synonyms = newList(otSynonym);
    put(synonyms, make<IBaseObject>(catalogue::CLASS_SQLSynonym, 1, "S").get());
    // A list with nothing but an absent entry, to show that the entries are not even looked at.
    const auto broken = com::makeObject<HoleyList>();
    broken->items << com::ComPtr<com::IDispatch>();
    // Seventeen methods, which with the thirteen rows of kindRows make up the thirty kinds that
    // every loader takes. Each gets the same list of one synonym, which is the wrong kind for
    // nearly all of them, so a method that read it would not go unnoticed.
    for (auto load : {&ILoad::LoadOfflineSynonyms, &ILoad::LoadOfflineDDLTriggers, &ILoad::LoadOfflineAssemblies,
                      &ILoad::LoadOfflineXMLSchemaCollections, &ILoad::LoadOfflineMessageTypes,
                      &ILoad::LoadOfflineContracts, &ILoad::LoadOfflineQueues, &ILoad::LoadOfflineServices,
                      &ILoad::LoadOfflineRoutes, &ILoad::LoadOfflineRemoteServiceBindings, &ILoad::LoadOfflineSchemas,
                      &ILoad::LoadOfflinePartitionFunctions, &ILoad::LoadOfflinePartitionSchemes,
                      &ILoad::LoadOfflineCertificates, &ILoad::LoadOfflineAsymmetricKeys,
                      &ILoad::LoadOfflineSymmetricKeys, &ILoad::LoadOfflineEventNotifications}) {
        EXPECT_TRUE((loader2000.get()->*load)(synonyms.get()));
        EXPECT_TRUE((loader2000.get()->*load)(broken.get()));
    }
    EXPECT_EQ(root()->List(otSynonym)->Count(), 0);
    // Not even a progress report is made, unlike for an empty list of a kind the loader does read.
    EXPECT_TRUE(events->calls().isEmpty());
}

// Finishing sorts the root lists and the items' sub-lists; a table's
// columns keep their order.
TEST_F(Offline2000Test, FinishSortsListsAndSubLists)
{
    // Everything is given in reverse order: tables, procedures, columns and permissions. Whatever
    // comes out ascending must therefore have been sorted.
    const auto tables = newList(otTable);
    for (const char *name : {"Zeta", "Alpha"}) {
        const auto table = make<ISQLTable>(catalogue::CLASS_SQLTable, 1, name);
        for (const char *column : {"b", "a"}) {
            const auto c = com::createObject<IColumn>(catalogue::CLASS_SQLColumn);
            c->Initialise(events->asEvents());
            c->SetColName(QString::fromLatin1(column));
            putPart(table->Columns(), c.get());
            const auto p = com::createObject<IPermission>(catalogue::CLASS_SQLPermission);
            p->Initialise(events->asEvents());
            p->SetUser(QString::fromLatin1(column));
            putPart(table->Permissions(), p.get());
        }
        put(tables, table.get());
    }
    const auto procedures = newList(otSP);
    for (const char *name : {"usp_z", "usp_a"})
        put(procedures, make<IBaseObject>(catalogue::CLASS_SQLStoredProcedure, 1, name).get());
    ASSERT_TRUE(loader2000->LoadOfflineTables(tables.get()));
    ASSERT_TRUE(loader2000->LoadOfflineStoredProcedures(procedures.get()));
    // The sort belongs to this call; the load methods before it append in the order given.
    ASSERT_TRUE(loader2000->FinishOfflineSchemaLoad());
    EXPECT_EQ(names(root()->Tables()), (QStringList{"Alpha", "Zeta"}));
    EXPECT_EQ(names(root()->Procedures()), (QStringList{"usp_a", "usp_z"}));
    const auto alpha = itemsOf<ITable>(root()->Tables()).value(0);
    QStringList columns, users;
    for (const auto &c : itemsOf<IColumn>(alpha->Columns()))
        columns << c->ColName();
    for (const auto &p : itemsOf<IPermission>(alpha->Permissions()))
        users << p->User();
    // The same two names went into both lists, so the contrast is plain: columns stay b, a because
    // their order is part of the table's definition, while permissions are sorted by user.
    EXPECT_EQ(columns, (QStringList{"b", "a"}));
    EXPECT_EQ(users, (QStringList{"a", "b"}));
}

// Saving writes the thirteen kinds SQL Server 2000 has, not the later
// servers' lists, and leaves the root as it is.
TEST_F(Offline2000Test, SaveWritesTheThirteenKinds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto tables = newList(otTable);
    put(tables, make<IBaseObject>(catalogue::CLASS_SQLTable, 1, "Customers").get());
    ASSERT_TRUE(loader2000->LoadOfflineTables(tables.get()));
    // Put straight into the root list, since LoadOfflineSynonyms of this loader would accept the
    // object and drop it.
    put(root()->List(otSynonym), make<IBaseObject>(catalogue::CLASS_SQLSynonym, 5, "Alias").get());
    const QString file = dir.filePath(QStringLiteral("s.xml"));
    ASSERT_TRUE(loader2000->SaveOfflineSchema(file)) << reports().join('\n').toStdString();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // The server name comes from the StartOfflineSchemaLoad call in SetUp.
    EXPECT_TRUE(text.contains("<Server>SRV</Server>"));
    EXPECT_TRUE(text.contains("Customers"));
    EXPECT_FALSE(text.contains("Alias"));
    // The synonym is missing from the file only; saving must not empty the lists it passes over.
    EXPECT_EQ(root()->List(otSynonym)->Count(), 1);
}

} // namespace

} // namespace tamzo::load::testing
