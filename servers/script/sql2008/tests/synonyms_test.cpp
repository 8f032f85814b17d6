// Synonym scripts as whole texts through CreateSynonymScript: added with
// and without extended properties and permissions, dropped, re-created
// for another owner or reference (letter case counting) with all of the
// source's parts as added, changed in place in the frame's order; the
// roles of the objects a writer is handed; and the outcome of a failure
// part way (the report, the text so far, every work list emptied and
// released).

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

class SynonymsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false); // the writers get the objects as loaded
    }

    ComPtr<ISynonym> synonym(const QString &Owner, const QString &Name, const QString &Reference)
    {
        const ComPtr<ISynonym> s = newObject<ISynonym>(otSynonym);
        s->SetOwner(Owner);
        s->SetName(Name);
        s->SetReference(Reference);
        labels->set(s, Owner + u'.' + Name);
        return s;
    }
    // An extended property of On, given to it.
    ComPtr<IExtendedProperty> property(ISynonym *On, const QString &Name, const QString &Value)
    {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName(Name);
        p->SetPropValue(Value);
        p->SetParentOwner(On->Owner());
        p->SetParentType(QStringLiteral("SYNONYM"));
        p->SetParent(On->Name());
        labels->set(p, Name);
        int at = 0;
        On->Properties()->Add(p.get(), at);
        return p;
    }
    // A permission on On, given to it (205 granted, 206 denied).
    ComPtr<IPermission> permission(ISynonym *On, const QString &User, const QString &Action, int Protect = 205)
    {
        const ComPtr<IPermission> p = CoSQLPermission::Create<IPermission>();
        p->SetUser(User);
        p->SetActionName(Action);
        p->SetProtectType(Protect);
        p->SetIncludeOwner(com::WordTrue);
        labels->set(p, User);
        int at = 0;
        On->Permissions()->Add(p.get(), at);
        return p;
    }

    // The script of Item through the interface member, its answer in ok.
    QString script(IBaseCompare *Item)
    {
        QString text = QStringLiteral("old");
        ok = scripter->CreateSynonymScript(Item, text);
        return text;
    }

    static QStringList create(const QString &Statement) { return QStringList{""} + kGuardLines + QStringList{"   " + Statement, "GO"}; }
    // An extended property statement in its batch.
    static QStringList propertyBatch(const QString &Statement) { return create(Statement); }
    static QStringList grant(const QString &Statement) { return kGuardLines + QStringList{"   " + Statement, "GO"}; }

    bool ok = false;
};

const QString kRef = QStringLiteral("[SalesDb].[dbo].[Orders]");

QStringList addedHeader(const QString &Name, const QString &Database)
{
    return headerLines("Create", "Synonym", Name, Database,
                                     "Creating " + QString(Name).replace("'", "''") + " Synonym");
}
QStringList addedFooter(const QString &Name)
{
    const QString printed = QString(Name).replace("'", "''");
    return footerLines(printed + " Synonym Added Successfully", "Failed To Add " + printed + " Synonym");
}
QStringList updatedHeader(const QString &Database = "SalesA")
{
    return headerLines("Update", "Synonym", "dbo.Orders", Database, "Updating dbo.Orders Synonym");
}
const QStringList kUpdatedFooter =
    footerLines("dbo.Orders Synonym Updated Successfully", "Failed To Update dbo.Orders Synonym");

// ---- added and dropped ----

TEST_F(SynonymsTest, AddedWithAndWithoutPartsAndEscapedNames)
{
    const struct
    {
        const char *what;
        QString owner;
        QString name;
        bool parts;
        int fix;
        QStringList expected;
    } rows[] = {
        {"no properties, no permissions: header, guard, create, footer", "dbo", "Orders", false, fxAddLeft,
         addedHeader("dbo.Orders", "SalesA") +
             create("CREATE SYNONYM [dbo].[Orders] FOR [SalesDb].[dbo].[Orders]") + addedFooter("dbo.Orders")},
        {"on database B", "dbo", "Orders", false, fxAddRight,
         addedHeader("dbo.Orders", "SalesB") +
             create("CREATE SYNONYM [dbo].[Orders] FOR [SalesDb].[dbo].[Orders]") + addedFooter("dbo.Orders")},
        {"properties, then permissions on the synonym", "dbo", "Orders", true, fxAddLeft,
         addedHeader("dbo.Orders", "SalesA") + create("CREATE SYNONYM [dbo].[Orders] FOR [SalesDb].[dbo].[Orders]") +
             propertyBatch("exec sp_addextendedproperty  N'MS_Description', N'Orders of the shop', 'Schema', "
                           "N'dbo', 'SYNONYM', N'Orders'") +
             propertyBatch("exec sp_addextendedproperty  N'Owner''s note', N'kept', 'Schema', N'dbo', 'SYNONYM', "
                           "N'Orders'") +
             grant("GRANT SELECT ON [dbo].[Orders] TO [reader]") + grant("DENY DELETE ON [dbo].[Orders] TO [clerk]") +
             addedFooter("dbo.Orders")},
        {"\"]\" doubled inside brackets, quotes doubled inside literals", "sa]les", "O'Brien]s", true, fxAddLeft,
         addedHeader("sa]les.O'Brien]s", "SalesA") +
             create("CREATE SYNONYM [sa]]les].[O'Brien]]s] FOR [SalesDb].[dbo].[Orders]") +
             propertyBatch("exec sp_addextendedproperty  N'MS_Description', N'Orders of the shop', 'Schema', "
                           "N'sa]les', 'SYNONYM', N'O''Brien]s'") +
             propertyBatch("exec sp_addextendedproperty  N'Owner''s note', N'kept', 'Schema', N'sa]les', 'SYNONYM', "
                           "N'O''Brien]s'") +
             grant("GRANT SELECT ON [sa]]les].[O'Brien]]s] TO [reader]") +
             grant("DENY DELETE ON [sa]]les].[O'Brien]]s] TO [clerk]") + addedFooter("sa]les.O'Brien]s")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<ISynonym> s = synonym(row.owner, row.name, kRef);
        if (row.parts) {
            property(s.get(), "MS_Description", "Orders of the shop");
            property(s.get(), "Owner's note", "kept");
            permission(s.get(), "reader", "SELECT");
            permission(s.get(), "clerk", "DELETE", 206);
        }
        const bool onA = row.fix == fxAddLeft;
        const ComPtr<IBaseCompare> item =
            newPair(otSynonym, onA ? nullptr : s.get(), onA ? s.get() : nullptr, row.fix);
        EXPECT_SAME_TEXT(script(item.get()), crlf(row.expected));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// The extended properties and permissions go with a dropped synonym.
TEST_F(SynonymsTest, DroppedWithoutItsParts)
{
    const struct
    {
        QString owner;
        QString name;
        int fix;
        QString database;
        QStringList drop;
    } rows[] = {
        {"dbo", "Orders", fxDeleteLeft, "SalesA", {"", "DROP SYNONYM [dbo].[Orders]", "GO"}},
        {"sa]les", "O'Brien]s", fxDeleteRight, "SalesB", {"", "DROP SYNONYM [sa]]les].[O'Brien]]s]", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        const ComPtr<ISynonym> s = synonym(row.owner, row.name, kRef);
        property(s.get(), "MS_Description", "Orders of the shop");
        permission(s.get(), "reader", "SELECT");
        const bool onA = row.fix == fxDeleteLeft;
        const ComPtr<IBaseCompare> item =
            newPair(otSynonym, onA ? s.get() : nullptr, onA ? nullptr : s.get(), row.fix);
        const QString name = row.owner + u'.' + row.name;
        const QString printed = QString(name).replace("'", "''");
        EXPECT_SAME_TEXT(script(item.get()),
                         crlf(headerLines("Delete", "Synonym", name, row.database, "Deleting " + printed + " Synonym") +
                              row.drop +
                              footerLines(printed + " Synonym Deleted Successfully",
                                          "Failed To Delete " + printed + " Synonym")));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Handed directly: the name and statement come from the object to create,
// the extended properties and permissions from the object as loaded, each
// through the converter given, the permissions on the object to create.
TEST_F(SynonymsTest, AddedTakesNamesFromTheObjectAndPartsFromTheLoadedOne)
{
    const ComPtr<ISynonym> made = synonym("dbo", "Renamed", "[Archive].[dbo].[Orders]");
    const ComPtr<ISynonym> loaded = synonym("dbo", "Orders", kRef);
    property(loaded.get(), "MS_Description", "loaded");
    permission(loaded.get(), "reader", "SELECT");
    QString text = QStringLiteral("old");
    EXPECT_TRUE(scripter->ScriptAddedSynonym(text, made.get(), loaded.get(), "DispA", converterB.get()));
    EXPECT_SAME_TEXT(text, crlf(addedHeader("dbo.Renamed", "SalesA") +
                                create("CREATE SYNONYM [dbo].[Renamed] FOR [Archive].[dbo].[Orders]") +
                                propertyBatch("exec sp_addextendedproperty  N'MS_Description', N'loaded', 'Schema', "
                                              "N'dbo', 'SYNONYM', N'Orders'") +
                                grant("GRANT SELECT ON [dbo].[Renamed] TO [reader]") + addedFooter("dbo.Renamed")));
    EXPECT_TRUE(conversions->contains("B ConvertExtendedProperty(MS_Description)"));
    EXPECT_TRUE(conversions->contains("B ConvertPermission(reader)"));
    for (const QString &call : *conversions)
        EXPECT_TRUE(call.startsWith("B ")) << call.toStdString();
}

// ---- modified ----

// Database A changed to B's synonym. A holds the note "Old" and a grant to
// clerk; B the description "new", the owner's note and a grant to reader.
// The pair compares: the description changed, the owner's note added, the
// note "Old" dropped, clerk's grant revoked and reader's given, plus an
// unchanged pair of each part.
class ModifiedSynonymTest : public SynonymsTest
{
protected:
    ComPtr<IBaseCompare> pairOf(const QString &LeftOwner, const QString &LeftRef, const QString &RightOwner,
                                const QString &RightRef, bool AllParts = true)
    {
        left = synonym(LeftOwner, "Orders", LeftRef);
        right = synonym(RightOwner, "Orders", RightRef);
        const ComPtr<IExtendedProperty> oldDescription = property(left.get(), "MS_Description", "old");
        const ComPtr<IExtendedProperty> note = property(left.get(), "Old", "gone");
        const ComPtr<IExtendedProperty> same = property(left.get(), "Same", "kept");
        const ComPtr<IPermission> clerk = permission(left.get(), "clerk", "SELECT");
        const ComPtr<IPermission> auditorA = permission(left.get(), "auditor", "SELECT");
        const ComPtr<IExtendedProperty> description = property(right.get(), "MS_Description", "new");
        const ComPtr<IExtendedProperty> ownersNote = property(right.get(), "Owner's note", "kept");
        const ComPtr<IExtendedProperty> sameB = property(right.get(), "Same", "kept");
        const ComPtr<IPermission> reader = permission(right.get(), "reader", "SELECT");
        const ComPtr<IPermission> auditorB = permission(right.get(), "auditor", "SELECT");
        const ComPtr<IBaseCompare> item = newPair(otSynonym, left.get(), right.get(), fxModifyLeft);
        QList<ComPtr<IBaseCompare>> properties = {newPair(otDB, oldDescription.get(), description.get(), fxModifyLeft)};
        QList<ComPtr<IBaseCompare>> permissions;
        if (AllParts) {
            properties << newPair(otDB, same.get(), sameB.get(), fxSame)
                       << newPair(otDB, nullptr, ownersNote.get(), fxAddLeft)
                       << newPair(otDB, note.get(), nullptr, fxDeleteLeft);
            permissions << newPair(otDB, auditorA.get(), auditorB.get(), fxSame)
                        << newPair(otDB, clerk.get(), nullptr, fxDeleteLeft)
                        << newPair(otDB, nullptr, reader.get(), fxAddLeft);
        }
        addSubPairs(item.get(), diff::slProperties, properties);
        addSubPairs(item.get(), diff::slPermissions, permissions);
        return item;
    }

    ComPtr<ISynonym> left;
    ComPtr<ISynonym> right;
};

// Another owner or reference, also only in letter case: the synonym is
// dropped and created as B has it, with all of B's extended properties
// and permissions as added (on B's owner and name); the changes the pair
// lists are not scripted. The header and footer name A's synonym.
TEST_F(ModifiedSynonymTest, ReCreatedForAnotherOwnerOrReference)
{
    const auto recreated = [](const QString &Owner, const QString &Reference) {
        const QString name = QuoteName(Owner) + ".[Orders]";
        return updatedHeader() + QStringList{"", "DROP SYNONYM [dbo].[Orders]", "GO"} +
               create("CREATE SYNONYM " + name + " FOR " + Reference) +
               propertyBatch("exec sp_addextendedproperty  N'MS_Description', N'new', 'Schema', N'" + Owner +
                             "', 'SYNONYM', N'Orders'") +
               propertyBatch("exec sp_addextendedproperty  N'Owner''s note', N'kept', 'Schema', N'" + Owner +
                             "', 'SYNONYM', N'Orders'") +
               propertyBatch("exec sp_addextendedproperty  N'Same', N'kept', 'Schema', N'" + Owner +
                             "', 'SYNONYM', N'Orders'") +
               grant("GRANT SELECT ON " + name + " TO [reader]") + grant("GRANT SELECT ON " + name + " TO [auditor]") +
               kUpdatedFooter;
    };
    const struct
    {
        const char *what;
        QString rightOwner;
        QString rightRef;
    } rows[] = {
        {"another reference", "dbo", "[SalesDb2].[dbo].[Orders]"},
        {"another owner", "sales", kRef},
        {"owner differing in letter case", "DBO", kRef},
        {"reference differing in letter case", "dbo", "[SalesDb].[dbo].[orders]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IBaseCompare> item = pairOf("dbo", kRef, row.rightOwner, row.rightRef);
        EXPECT_SAME_TEXT(script(item.get()), crlf(recreated(row.rightOwner, row.rightRef)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Same owner and reference: the changed parts in place, in the order
// dropped, changed and added properties, revoked and granted permissions;
// five work lists of kind 10, each emptied and released.
TEST_F(ModifiedSynonymTest, ChangedInPlaceInTheFramesOrder)
{
    WorkListWatch watch;
    const ComPtr<IBaseCompare> item = pairOf("dbo", kRef, "dbo", kRef);
    EXPECT_SAME_TEXT(
        script(item.get()),
        crlf(updatedHeader() +
             propertyBatch("exec sp_dropextendedproperty N'Old', 'Schema', N'dbo', 'SYNONYM', N'Orders'") +
             propertyBatch("exec sp_updateextendedproperty N'MS_Description', N'new', 'Schema', N'dbo', 'SYNONYM', "
                           "N'Orders'") +
             propertyBatch("exec sp_addextendedproperty  N'Owner''s note', N'kept', 'Schema', N'dbo', 'SYNONYM', "
                           "N'Orders'") +
             QStringList{"REVOKE SELECT ON [dbo].[Orders] TO [clerk]", "GO"} +
             grant("GRANT SELECT ON [dbo].[Orders] TO [reader]") + kUpdatedFooter));
    EXPECT_TRUE(ok);
    EXPECT_EQ(watch.state().kinds, (QList<int>{10, 10, 10, 10, 10}));
    EXPECT_EQ(watch.state().alive, 0);
    EXPECT_EQ(watch.state().releasedHoldingEntries, 0);
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(ModifiedSynonymTest, OneChangedPropertyOnlyOrNothing)
{
    {
        SCOPED_TRACE("one changed property");
        const ComPtr<IBaseCompare> item = pairOf("dbo", kRef, "dbo", kRef, false);
        EXPECT_SAME_TEXT(script(item.get()),
                         crlf(updatedHeader() +
                              propertyBatch("exec sp_updateextendedproperty N'MS_Description', N'new', 'Schema', "
                                            "N'dbo', 'SYNONYM', N'Orders'") +
                              kUpdatedFooter));
        EXPECT_TRUE(ok);
    }
    {
        SCOPED_TRACE("nothing changed");
        const ComPtr<IBaseCompare> item =
            newPair(otSynonym, synonym("dbo", "Orders", kRef).get(), synonym("dbo", "Orders", kRef).get(), fxModifyLeft);
        EXPECT_SAME_TEXT(script(item.get()), crlf(updatedHeader() + kUpdatedFooter));
        EXPECT_TRUE(ok);
    }
    {
        SCOPED_TRACE("database B changed to A's");
        const ComPtr<ISynonym> a = synonym("dbo", "Orders", kRef);
        const ComPtr<ISynonym> b = synonym("dbo", "Orders", kRef);
        const ComPtr<IExtendedProperty> fromA = property(a.get(), "MS_Description", "from A");
        const ComPtr<IExtendedProperty> onB = property(b.get(), "MS_Description", "on B");
        const ComPtr<IBaseCompare> item = newPair(otSynonym, a.get(), b.get(), fxModifyRight);
        addSubPairs(item.get(), diff::slProperties, {newPair(otDB, fromA.get(), onB.get(), fxModifyRight)});
        EXPECT_SAME_TEXT(script(item.get()),
                         crlf(updatedHeader("SalesB") +
                              propertyBatch("exec sp_updateextendedproperty N'MS_Description', N'from A', 'Schema', "
                                            "N'dbo', 'SYNONYM', N'Orders'") +
                              kUpdatedFooter));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- failures part way ----

// The fourth work list (the first of the permissions) cannot be made: the
// writer reports under its own name, answers false, keeps the header it
// wrote, and the three property lists it had filled are emptied and
// released.
TEST_F(ModifiedSynonymTest, AFailureWhileTheWorkListsLiveReleasesThem)
{
    WorkListWatch watch;
    watch.state().failCreationAt = 4;
    const ComPtr<IBaseCompare> item = pairOf("dbo", kRef, "dbo", kRef);
    EXPECT_SAME_TEXT(script(item.get()), crlf(updatedHeader()));
    EXPECT_FALSE(ok);
    // The class factory's failure as the platform words it.
    EXPECT_EQ(reports(), QStringList{"0|Error in ScriptModifiedSynonym 2008: Unspecified error, ClassID: "
                                     "{5DBF57CC-39D3-4BDF-9847-43D51CDCD142}"});
    EXPECT_EQ(watch.state().made, 4);
    EXPECT_EQ(watch.state().alive, 0);
    EXPECT_EQ(watch.state().releasedHoldingEntries, 0);
}

// A false from a step is passed on without a further report: a list that
// refuses an entry fails the sorting (reported there); a property that is
// not one fails the added properties of a re-creation (reported there),
// the drop and create already written staying in place.
TEST_F(ModifiedSynonymTest, AFalseFromAStepEndsTheScriptWithoutAFurtherReport)
{
    {
        SCOPED_TRACE("sorting");
        WorkListWatch watch;
        watch.state().refuseAdds = true;
        const ComPtr<IBaseCompare> item = pairOf("dbo", kRef, "dbo", kRef);
        EXPECT_SAME_TEXT(script(item.get()), crlf(updatedHeader()));
        EXPECT_FALSE(ok);
        EXPECT_EQ(reports(), QStringList{"0|Error in DeterminePropertyStatus 2008: A work list refused an entry"});
        EXPECT_EQ(watch.state().alive, 0);
    }
    events->clearLog();
    {
        SCOPED_TRACE("added properties of a re-creation");
        const ComPtr<IBaseCompare> item = pairOf("dbo", kRef, "sales", kRef);
        int at = 0;
        right->Properties()->Add(synonym("dbo", "NotAProperty", kRef).get(), at);
        const QString text = script(item.get());
        EXPECT_FALSE(ok);
        EXPECT_TRUE(text.startsWith(crlf(updatedHeader() + QStringList{"", "DROP SYNONYM [dbo].[Orders]", "GO"} +
                                         create("CREATE SYNONYM [sales].[Orders] FOR " + kRef))));
        EXPECT_FALSE(text.contains("Updated Successfully"));
        EXPECT_EQ(reports(), QStringList{"0|Error in ScriptAddedProperties 2008: Entry 3 is not an IExtendedProperty"});
    }
}

} // namespace
} // namespace tamzo::script::testing
