// Assembly and XML schema collection scripts as whole texts through the
// interface members: assemblies created from their module and further
// files in list order, hidden, with each permission set; changed in place
// only (owner, permission set, files replaced with the module's code
// through FROM, visibility) with the properties and permissions in the kind's order;
// collections created with and without a principal, re-created on another
// schema text, given another owner in place, under
// "IgnoreObjectNameCase" both ways; "]" and "'" in names.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// One file of an assembly as a test lists it. In these tests the file with ID 1 is the module,
// whose content goes into the FROM clause; the others are added by statements of their own.
struct FileRow
{
    int id;
    QString name;
    QString content;
};

// Hexadecimal contents as the loader holds them: a backslash and CR LF
// before every 128th byte after the first.
const QString kModule = QStringLiteral("4D5A90000300\\\r\n0000000400");
// Differs from kModule in the last byte alone (FF in place of 00). The two are equally long, so a
// comparison has to look at the content to tell them apart.
const QString kModule2 = QStringLiteral("4D5A90000300\\\r\n00000004FF");
const QString kPdb = QStringLiteral("424A5342");
const QString kConfig = QStringLiteral("3C3F786D6C");

// Builds assemblies, collections, properties and permissions as model objects and runs them
// through the scripter's interface members. A test puts its objects into a compared pair, gets the
// whole script from assemblyScript or collectionScript and then checks ok, which holds the result
// of the latest such call.
class AssembliesTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false); // the writers get the objects as loaded
    }

    // The options outlive a single row of a table test, so a loop has to call this for each row;
    // otherwise a row would inherit the setting of the one before.
    void ignoreCase(bool Value)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }

    // Makes an assembly with its files in the order given, which is the order the scripts are
    // expected to follow. Access 0, 1 and 2 come out as SAFE, EXTERNAL_ACCESS and UNSAFE; other
    // numbers are accepted here so that a test can try them.
    ComPtr<IAssembly> assembly(const QString &Name, const QString &Principal, int Access, bool Visible,
                               const QList<FileRow> &Files)
    {
        const ComPtr<IAssembly> a = newObject<IAssembly>(otAssembly);
        a->SetName(Name);
        a->SetPrincipal(Principal);
        a->SetAccess(Access);
        a->SetVisible(Visible ? com::WordTrue : com::WordFalse);
        for (const FileRow &row : Files) {
            const ComPtr<IAssemblyFile> file = CoSQLAssemblyFile::Create<IAssemblyFile>();
            file->SetID(row.id);
            file->SetName(row.name);
            file->SetContent(row.content);
            // Add takes this variable for the entry's position; the tests have no use for it.
            int at = 0;
            a->Files()->Add(file.get(), at);
        }
        labels->set(a, Name);
        return a;
    }
    // An empty Principal makes a collection without an owner of its own. The label joins owner and
    // name without brackets, the form in which the expected progress lines show a collection.
    ComPtr<IXMLSchemaCollection> collection(const QString &Owner, const QString &Name, const QString &Principal,
                                            const QString &Content)
    {
        const ComPtr<IXMLSchemaCollection> c = newObject<IXMLSchemaCollection>(otXMLSchemaCollection);
        c->SetOwner(Owner);
        c->SetName(Name);
        c->SetPrincipal(Principal);
        c->SetContent(Content);
        labels->set(c, Owner + u'.' + Name);
        return c;
    }
    // An extended property of On (of the kind ParentType), given to it.
    ComPtr<IExtendedProperty> property(IBaseDefinition *On, const QString &ParentType, const QString &Name,
                                       const QString &Value)
    {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName(Name);
        p->SetPropValue(Value);
        // The parent's owner and name are copied at this moment, so On must already have both; a
        // later rename would not reach the property.
        const ComPtr<IBaseObject> object = com::queryAs<IBaseObject>(On);
        p->SetParentOwner(object->Owner());
        p->SetParentType(ParentType);
        p->SetParent(object->Name());
        labels->set(p, Name);
        int at = 0;
        On->Properties()->Add(p.get(), at);
        return p;
    }
    // Unlike a property, the permission is not told its parent's name here. It belongs to On by
    // standing in that object's permission list.
    ComPtr<IPermission> permission(IGeneralDefinition *On, const QString &User, const QString &Action)
    {
        const ComPtr<IPermission> p = CoSQLPermission::Create<IPermission>();
        p->SetUser(User);
        p->SetActionName(Action);
        p->SetProtectType(205);
        p->SetIncludeOwner(com::WordTrue);
        labels->set(p, User);
        int at = 0;
        On->Permissions()->Add(p.get(), at);
        return p;
    }

    // The text starts as "old" so that a comparison of the whole script also shows that the member
    // replaces what the caller passed in and does not append to it.
    QString assemblyScript(IBaseCompare *Item)
    {
        QString text = QStringLiteral("old");
        ok = scripter->CreateAssemblyScript(Item, text);
        return text;
    }
    // The counterpart for collections, writing to the same ok. A test that scripts several items
    // has to check ok after each one, before the next call overwrites it.
    QString collectionScript(IBaseCompare *Item)
    {
        QString text = QStringLiteral("old");
        ok = scripter->CreateXMLSchemaCollectionScript(Item, text);
        return text;
    }

    // Starts as false, so a test that expects true without having run a script fails.
    bool ok = false;
};

// A file added to an assembly, in its guarded batch.
QStringList addFile(const QString &Assembly, const QString &Content, const QString &Name)
{
    // The arguments are put in as they stand: Assembly comes bracketed and Name with its quotes
    // already doubled, as in "app''s.config". Content follows 0x without quotes, as a binary
    // constant.
    return guardedLines(
        {"   ALTER ASSEMBLY " + Assembly, "      ADD FILE FROM 0x" + Content, "      AS N'" + Name + "'"});
}

// ---- assemblies ----

TEST_F(AssembliesTest, AddedFromItsModuleThenItsFilesInListOrder)
{
    // The IDs run 1, 3, 2, so list order and ID order differ. The expected scripts add Billing.pdb
    // (ID 3) before app's.config (ID 2); sorting by ID would fail every row.
    const QList<FileRow> files = {{1, "Billing.dll", kModule}, {3, "Billing.pdb", kPdb}, {2, "app's.config", kConfig}};
    // The batch that creates the assembly. With is a list so that a row can leave the permission
    // line out altogether by passing an empty one, without a blank line in its place.
    const auto module = [](const QString &Name, const QString &Principal, const QStringList &With) {
        return QStringList{"   CREATE ASSEMBLY " + Name, "      AUTHORIZATION " + Principal,
                           "      FROM 0x" + kModule} +
               With + QStringList{"GO"};
    };
    const struct
    {
        const char *what;
        QString name;
        int access;
        bool visible;
        QStringList expected;
    } rows[] = {
        {"safe and visible: no visibility statement", "Billing", 0, true,
         objectScriptLines(
             "Create", "Assembly", "Billing",
             afterEmptyLine(kGuardLines) + module("[Billing]", "[dbo]", {"      WITH PERMISSION_SET = SAFE"}) +
                 addFile("[Billing]", kPdb, "Billing.pdb") + addFile("[Billing]", kConfig, "app''s.config"))},
        {"external access, hidden after its files", "Billing", 1, false,
         objectScriptLines("Create", "Assembly", "Billing",
                           afterEmptyLine(kGuardLines) +
                               module("[Billing]", "[dbo]", {"      WITH PERMISSION_SET = EXTERNAL_ACCESS"}) +
                               addFile("[Billing]", kPdb, "Billing.pdb") +
                               addFile("[Billing]", kConfig, "app''s.config") +
                               guardedLines({"   ALTER ASSEMBLY [Billing] WITH VISIBILITY = OFF"}) + QStringList{""})},
        {"unsafe; \"]\" doubled in brackets, \"'\" in the progress lines", "Bill]'s", 2, true,
         objectScriptLines(
             "Create", "Assembly", "Bill]'s",
             afterEmptyLine(kGuardLines) + module("[Bill]]'s]", "[dbo]", {"      WITH PERMISSION_SET = UNSAFE"}) +
                 addFile("[Bill]]'s]", kPdb, "Billing.pdb") + addFile("[Bill]]'s]", kConfig, "app''s.config"))},
        {"a permission set outside 0 to 2 has no WITH line", "Billing", 7, true,
         objectScriptLines("Create", "Assembly", "Billing",
                           afterEmptyLine(kGuardLines) + module("[Billing]", "[dbo]", {}) +
                               addFile("[Billing]", kPdb, "Billing.pdb") +
                               addFile("[Billing]", kConfig, "app''s.config"))},
    };
    // The left side is empty and the right one filled, because fxAddLeft creates database B's
    // object on A.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IAssembly> a = assembly(row.name, "dbo", row.access, row.visible, files);
        const ComPtr<IBaseCompare> item = newPair(otAssembly, nullptr, a.get(), fxAddLeft);
        EXPECT_SAME_TEXT(assemblyScript(item.get()), crlf(row.expected));
        EXPECT_TRUE(ok);
    }
    // Checked once after the loop, so it covers the four rows, including the one whose permission
    // set is outside the range: that one is scripted without a report.
    EXPECT_TRUE(reports().isEmpty());
}

// One DROP ASSEMBLY is expected, without a statement for the file. In the bracketed name "]" is
// doubled and "'" is left alone, so Bill]'s becomes [Bill]]'s].
TEST_F(AssembliesTest, Dropped)
{
    const ComPtr<IAssembly> a = assembly("Bill]'s", "dbo", 0, true, {{1, "Billing.dll", kModule}});
    const ComPtr<IBaseCompare> item = newPair(otAssembly, a.get(), nullptr, fxDeleteLeft);
    EXPECT_SAME_TEXT(
        assemblyScript(item.get()),
        crlf(objectScriptLines("Delete", "Assembly", "Bill]'s", QStringList{"", "DROP ASSEMBLY [Bill]]'s]", "GO"})));
    EXPECT_TRUE(ok);
}

// Database A's assembly changed to B's. Every change drops all files and
// adds the further ones again; the module's code goes in through FROM
// only when it changed, and is never added as a file.
TEST_F(AssembliesTest, ModifiedInPlaceOnly)
{
    // The two lists share the further file and differ in the module, so a FROM statement in the
    // script can be due to the module's code alone.
    const QList<FileRow> files = {{1, "Billing.dll", kModule}, {2, "Billing.pdb", kPdb}};
    const QList<FileRow> newCode = {{1, "Billing.dll", kModule2}, {2, "Billing.pdb", kPdb}};
    // The blocks the expected texts are put together from. Statements for owner and permission set
    // stand before dropFiles, the new module code between dropFiles and addPdb, and the visibility
    // after them. DROP FILE ALL removes the further files, which is why addPdb follows it in each
    // row.
    const QStringList dropFiles = guardedLines({"   ALTER ASSEMBLY [Billing]", "      DROP FILE ALL"});
    const QStringList addPdb = addFile("[Billing]", kPdb, "Billing.pdb");
    const QStringList from = guardedLines({"   ALTER ASSEMBLY [Billing]", "      FROM 0x" + kModule2});
    const struct
    {
        const char *what;
        QString rightPrincipal;
        int rightAccess;
        bool rightVisible;
        QList<FileRow> rightFiles;
        bool ignoreCase;
        QStringList expected;
    } rows[] = {
        {"nothing of its own changed: the files are replaced all the same", "dbo", 0, true, files, false,
         dropFiles + addPdb},
        {"another module: FROM after DROP FILE ALL", "dbo", 0, true, newCode, false, dropFiles + from + addPdb},
        {"owner differing in letter case, option off", "DBO", 0, true, files, false,
         guardedLines({"   ALTER AUTHORIZATION ON Assembly::[Billing] TO [DBO]"}) + dropFiles + addPdb},
        {"owner differing in letter case, option on", "DBO", 0, true, files, true, dropFiles + addPdb},
        {"permission set 0 to 2", "dbo", 2, true, files, false,
         guardedLines({"   ALTER ASSEMBLY [Billing] WITH PERMISSION_SET = UNSAFE"}) + dropFiles + addPdb},
        {"hidden", "dbo", 0, false, files, false,
         dropFiles + addPdb + afterEmptyLine(guardedLines({"   ALTER ASSEMBLY [Billing] WITH VISIBILITY = OFF"})) +
             QStringList{""}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.ignoreCase);
        // Database A's side is the same in each row, so the expected statements follow from what
        // the row sets on B's side and from the letter case option.
        const ComPtr<IAssembly> a = assembly("Billing", "dbo", 0, true, files);
        const ComPtr<IAssembly> b =
            assembly("Billing", row.rightPrincipal, row.rightAccess, row.rightVisible, row.rightFiles);
        const ComPtr<IBaseCompare> item = newPair(otAssembly, a.get(), b.get(), fxModifyLeft);
        EXPECT_SAME_TEXT(assemblyScript(item.get()),
                         crlf(objectScriptLines("Update", "Assembly", "Billing", row.expected)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// The changed parts around the assembly's own statements: dropped
// properties and revoked permissions (on the source's name) first, added
// and changed properties and granted permissions (on the target's name)
// after; five work lists, made before the header and all released.
TEST_F(AssembliesTest, ModifiedPartsInTheKindsOrder)
{
    // Set up before the script runs, so that it sees the work lists being made and released.
    WorkListWatch watch;
    const ComPtr<IAssembly> a = assembly("Billing", "dbo", 0, true, {{1, "Billing.dll", kModule}});
    // The names differ in letter case, which makes visible whose name a statement uses: the
    // dropped property and the grant carry Billing from A, the revoke and the added and changed
    // properties carry billing from B.
    const ComPtr<IAssembly> b = assembly("billing", "dbo", 0, true, {{1, "Billing.dll", kModule}});
    const ComPtr<IExtendedProperty> oldNote = property(a.get(), "ASSEMBLY", "Note", "old");
    const ComPtr<IExtendedProperty> gone = property(a.get(), "ASSEMBLY", "Gone", "x");
    const ComPtr<IExtendedProperty> newNote = property(b.get(), "ASSEMBLY", "Note", "new");
    const ComPtr<IExtendedProperty> added = property(b.get(), "ASSEMBLY", "Added", "y");
    const ComPtr<IPermission> clerk = permission(a.get(), "clerk", "EXECUTE");
    const ComPtr<IPermission> reader = permission(b.get(), "reader", "EXECUTE");
    const ComPtr<IBaseCompare> item = newPair(otAssembly, a.get(), b.get(), fxModifyLeft);
    // The pairs arrive as changed, deleted, added, while the script is expected to drop Gone
    // first, then add Added and update Note last. The order in the text thus comes from the work
    // lists and not from the order of the pairs.
    addSubPairs(item.get(), diff::slProperties,
                {newPair(otDB, oldNote.get(), newNote.get(), fxModifyLeft),
                 newPair(otDB, gone.get(), nullptr, fxDeleteLeft), newPair(otDB, nullptr, added.get(), fxAddLeft)});
    // The deleted pair becomes the REVOKE for clerk and the added pair the GRANT for reader, far
    // apart in the script: one before the assembly's own statement, one at the very end.
    addSubPairs(item.get(), diff::slPermissions,
                {newPair(otDB, clerk.get(), nullptr, fxDeleteLeft), newPair(otDB, nullptr, reader.get(), fxAddLeft)});
    EXPECT_SAME_TEXT(
        assemblyScript(item.get()),
        crlf(objectScriptLines(
            "Update", "Assembly", "Billing",
            afterEmptyLine(guardedLines({"   exec sp_dropextendedproperty N'Gone', 'ASSEMBLY', N'Billing'"})) +
                QStringList{"REVOKE EXECUTE ON [billing] TO [clerk]", "GO"} +
                guardedLines({"   ALTER ASSEMBLY [Billing]", "      DROP FILE ALL"}) +
                afterEmptyLine(
                    guardedLines({"   exec sp_addextendedproperty  N'Added', N'y', 'ASSEMBLY', N'billing'"})) +
                afterEmptyLine(
                    guardedLines({"   exec sp_updateextendedproperty N'Note', N'new', 'ASSEMBLY', N'billing'"})) +
                guardedLines({"   GRANT EXECUTE ON [Billing] TO [reader]"}))));
    EXPECT_TRUE(ok);
    // The five entries stand for the five work lists made; the count of 0 alive afterwards shows
    // that none is still held.
    EXPECT_EQ(watch.state().kinds, (QList<int>{10, 10, 10, 10, 10}));
    EXPECT_EQ(watch.state().alive, 0);
    EXPECT_TRUE(reports().isEmpty());
}

// Handed directly: the statements name the object to create (or the
// target's), the files written are the loaded source's; whether the code
// changed is asked of the two compared objects.
TEST_F(AssembliesTest, FilesComeFromTheLoadedSource)
{
    // The two objects disagree on name, owner, permission set, visibility and module code, so each
    // part of the expected text shows its origin. Name, [app] and UNSAFE come from made, as does
    // the lack of a visibility statement; the module's bytes and the further file come from
    // loaded.
    const ComPtr<IAssembly> made = assembly("Renamed", "app", 2, true, {{1, "Billing.dll", kModule2}});
    const ComPtr<IAssembly> loaded =
        assembly("Billing", "dbo", 0, false, {{1, "Billing.dll", kModule}, {2, "Billing.pdb", kPdb}});
    QString text;
    // The display name handed over is "DispA", yet the expected progress lines name the object
    // Renamed.
    EXPECT_TRUE(scripter->ScriptAddedAssembly(text, made.get(), loaded.get(), "DispA", nullptr));
    EXPECT_SAME_TEXT(text, crlf(objectScriptLines(
                               "Create", "Assembly", "Renamed",
                               afterEmptyLine(kGuardLines) +
                                   QStringList{"   CREATE ASSEMBLY [Renamed]", "      AUTHORIZATION [app]",
                                               "      FROM 0x" + kModule, "      WITH PERMISSION_SET = UNSAFE", "GO"} +
                                   addFile("[Renamed]", kPdb, "Billing.pdb"))));

    // These two compared objects have the same module code and no further file. The script
    // therefore has no FROM statement, although the added Billing.pdb, which neither of them
    // holds, shows that the files are read from loaded.
    const ComPtr<IAssembly> current = assembly("Billing", "dbo", 0, true, {{1, "Billing.dll", kModule}});
    const ComPtr<IAssembly> same = assembly("Billing", "dbo", 0, true, {{1, "Billing.dll", kModule}});
    const ComPtr<IBaseCompare> item = newPair(otAssembly, current.get(), same.get(), fxModifyLeft);
    // The variable still holds the script of the first call. The comparison below expects the new
    // script alone, so the writer has to replace the text.
    EXPECT_TRUE(scripter->ScriptModifiedAssembly(text, current.get(), same.get(), current.get(), loaded.get(),
                                                 com::queryAs<IAssemblyCompare>(item.get()).get(), "DispA", nullptr,
                                                 nullptr, schemaA.get(), schemaB.get()));
    EXPECT_SAME_TEXT(text, crlf(objectScriptLines("Update", "Assembly", "Billing",
                                                  guardedLines({"   ALTER ASSEMBLY [Billing]", "      DROP FILE ALL"}) +
                                                      addFile("[Billing]", kPdb, "Billing.pdb"))));
    EXPECT_TRUE(reports().isEmpty());
}

// The work lists come before the header: a failure there leaves no text.
TEST_F(AssembliesTest, AFailingWorkListLeavesTheScriptEmpty)
{
    WorkListWatch watch;
    // Lets the making of the work lists fail partway. The check of alive at the end then also
    // covers the lists made before the failure, which must be released although the writer did not
    // finish.
    watch.state().failCreationAt = 2;
    const ComPtr<IAssembly> a = assembly("Billing", "dbo", 0, true, {{1, "Billing.dll", kModule}});
    const ComPtr<IAssembly> b = assembly("Billing", "dbo", 2, true, {{1, "Billing.dll", kModule}});
    const ComPtr<IBaseCompare> item = newPair(otAssembly, a.get(), b.get(), fxModifyLeft);
    // The helper passed in "old", so an empty result means that the text was cleared and not
    // merely left as it was.
    EXPECT_EQ(assemblyScript(item.get()), QString());
    EXPECT_FALSE(ok);
    ASSERT_EQ(reports().size(), 1);
    // The prefix up to the colon is compared, which ties the report to the writer that failed; the
    // wording of the error after it is left open.
    EXPECT_TRUE(reports().first().startsWith("0|Error in ScriptModifiedAssembly 2008: "));
    EXPECT_EQ(watch.state().alive, 0);
}

// ---- XML schema collections ----

const QString kSchema = QStringLiteral("<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><xsd:element "
                                       "name=\"Order\" default=\"it's\"/></xsd:schema>");
// The schema text as it stands inside a literal: it's becomes it''s. It has to stay below kSchema,
// since constants of one source file that are built at run time are initialised in the order they
// are declared.
const QString kSchemaQuoted = QString(kSchema).replace("'", "''");

// The lines expected for a new collection; Name and Principal come bracketed. CREATE XML SCHEMA
// COLLECTION has no AUTHORIZATION clause, so an owner is given by a second guarded statement,
// which an empty Principal leaves out.
QStringList createCollection(const QString &Name, const QString &Principal)
{
    QStringList lines = afterEmptyLine(kGuardLines) + QStringList{"   CREATE XML SCHEMA COLLECTION " + Name + " AS",
                                                                  "N'" + kSchemaQuoted + "'", "GO"};
    if (!Principal.isEmpty())
        lines += guardedLines({"   ALTER AUTHORIZATION ON XML Schema Collection::" + Name + " To " + Principal});
    return lines;
}

TEST_F(AssembliesTest, CollectionAddedWithAndWithoutPrincipal)
{
    const struct
    {
        const char *what;
        QString owner;
        QString name;
        QString principal;
        QStringList statements;
    } rows[] = {
        {"with a principal: the owner statement names the collection with its schema", "sales", "OrderSchemas",
         "app_owner", createCollection("[sales].[OrderSchemas]", "[app_owner]")},
        {"without: no owner statement", "sales", "OrderSchemas", "", createCollection("[sales].[OrderSchemas]", "")},
        {"\"]\" and \"'\" in names", "sa]les", "Order's]", "app]owner",
         createCollection("[sa]]les].[Order's]]]", "[app]]owner]")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IXMLSchemaCollection> c = collection(row.owner, row.name, row.principal, kSchema);
        const ComPtr<IBaseCompare> item = newPair(otXMLSchemaCollection, nullptr, c.get(), fxAddLeft);
        // The progress lines show the name unbracketed, as in sa]les.Order's], while the
        // statements use [sa]]les].[Order's]]]. The three closing brackets are the name's own one
        // doubled plus the one that ends the identifier.
        const QString name = row.owner + u'.' + row.name;
        EXPECT_SAME_TEXT(collectionScript(item.get()),
                         crlf(objectScriptLines("Create", "XML Schema Collection", name, row.statements)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// The object sits on the left and the right side is empty, as fxDeleteLeft removes what database A
// has. The principal plays no part in a drop, so it is left empty.
TEST_F(AssembliesTest, CollectionDropped)
{
    const ComPtr<IXMLSchemaCollection> c = collection("sa]les", "Order's", "", kSchema);
    const ComPtr<IBaseCompare> item = newPair(otXMLSchemaCollection, c.get(), nullptr, fxDeleteLeft);
    EXPECT_SAME_TEXT(collectionScript(item.get()),
                     crlf(objectScriptLines("Delete", "XML Schema Collection", "sa]les.Order's",
                                            QStringList{"", "DROP XML SCHEMA COLLECTION [sa]]les].[Order's]", "GO"})));
    EXPECT_TRUE(ok);
}

// Re-created on another schema text (letter case counting unless the
// option is set), else given the new owner in place; a collection
// without a principal of its own goes back to the schema's owner.
TEST_F(AssembliesTest, CollectionModified)
{
    // Changes the letter case of the element name and nothing else, so the two schema texts are
    // equal when case is ignored and different when it counts.
    const QString upper = QString(kSchema).replace("Order", "ORDER");
    // The expected text of a re-creation: the drop in a batch of its own, then the guarded create,
    // then the owner if there is one. The new text is built from upper, so this fits rows whose
    // right side holds that text.
    const auto recreated = [&](const QString &Principal) {
        return QStringList{"", "DROP XML SCHEMA COLLECTION [sales].[OrderSchemas]", "GO"} + QStringList(kGuardLines) +
               QStringList{"   CREATE XML SCHEMA COLLECTION [sales].[OrderSchemas] AS",
                           "N'" + QString(upper).replace("'", "''") + "'", "GO"} +
               (Principal.isEmpty()
                    ? QStringList()
                    : guardedLines(
                          {"   ALTER AUTHORIZATION ON XML Schema Collection::[sales].[OrderSchemas] To " + Principal}));
    };
    // An expected list with one empty string stands for a pair that needs no statement: the script
    // still has its progress lines, with an empty line between them.
    const struct
    {
        const char *what;
        QString rightPrincipal;
        QString rightText;
        bool ignoreCase;
        QStringList expected;
    } rows[] = {
        {"text differing in letter case, option off: re-created", "app_owner", upper, false, recreated("[app_owner]")},
        {"re-created without a principal: no owner statement", "", upper, false, recreated("")},
        {"text differing in letter case, option on: left in place", "app_owner", upper, true, QStringList{""}},
        {"another owner in place", "app_owner2", kSchema, false,
         QStringList{""} +
             guardedLines({"   ALTER AUTHORIZATION ON XML Schema Collection::[sales].[OrderSchemas] To [app_owner2]"})},
        {"owner differing in letter case, option on: nothing", "APP_OWNER", kSchema, true, QStringList{""}},
        {"no principal of its own any more: back to the schema's owner", "", kSchema, false,
         QStringList{""} +
             guardedLines({"   ALTER AUTHORIZATION ON XML Schema Collection::[sales].[OrderSchemas] To SCHEMA OWNER"})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.ignoreCase);
        // Database A's collection has the owner app_owner and the plain schema text in each row. A
        // row with upper therefore tests the text, and a row with kSchema tests the owner alone.
        const ComPtr<IXMLSchemaCollection> a = collection("sales", "OrderSchemas", "app_owner", kSchema);
        const ComPtr<IXMLSchemaCollection> b = collection("sales", "OrderSchemas", row.rightPrincipal, row.rightText);
        const ComPtr<IBaseCompare> item = newPair(otXMLSchemaCollection, a.get(), b.get(), fxModifyLeft);
        EXPECT_SAME_TEXT(collectionScript(item.get()), crlf(objectScriptLines("Update", "XML Schema Collection",
                                                                              "sales.OrderSchemas", row.expected)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
