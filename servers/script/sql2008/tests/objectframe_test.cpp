// The per-object frame over made-up kinds (synonym objects standing in):
// what each field of a kind's description changes in the three shapes,
// as whole scripts, and the work lists a modification makes.

#include "objectframe.h"

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

// Writes its own batch but neither guard nor empty line, so what stands before it in the script
// comes from the frame. The name is taken from Obj and the reference from Source, which lets a
// test tell the two apart.
bool createThing(FrameCall &Call, ISynonym *Obj, ISynonym *Source)
{
    Call.Script += batch("   CREATE THING " + QuoteName(Obj->Name()) + " AS " + Source->Reference());
    return true;
}

// Hands back the bare statement without indentation or GO; the expected scripts show the frame
// closing the batch around it.
QString dropThing(ISynonym *Obj)
{
    return "DROP THING " + QuoteName(Obj->Name());
}

// The re-create test of a kind: true sends a modification down the drop and create path, false
// leaves it to the in-place steps. The comparison is exact, so R1 against R2 re-creates and R1
// against R1 does not. Owners do not count, though changedPair gives the two sides different ones.
bool thingChanged(FrameCall &, ISynonym *Current, ISynonym *New)
{
    return Current->Reference() != New->Reference();
}

// Unlike createThing it has to write the empty line and the guard itself, since nothing is put
// before the statements of an in-place step. The object is named as it stands on Current and gets
// the reference of New.
bool alterThing(FrameCall &Call, ISynonym *Current, ISynonym *New)
{
    Call.Script += CrLf + Call.guard() + batch("   ALTER THING " + QuoteName(Current->Name()) + " AS " + New->Reference());
    return true;
}

// Without transaction, SET batches or guard; named alone; its own header
// kind text and create action.
constexpr ObjectFrame<ISynonym> kPlainThing{
    .shape = {.kind = "Thing",
              .addedHeaderKind = "Things",
              .createAction = "Add",
              .name = NameForm::Name,
              .transaction = false,
              .setOptions = false,
              .guard = GuardForm::None},
    .create = &createThing,
    .drop = &dropThing,
};

// Altered in place only: lists of kinds 5 and 4 sorted before the header,
// revokes on Current, grants on New, its statements between.
constexpr InPlaceStep kAlterOrder[] = {
    {PartStep::DeletedProperties}, {PartStep::DeletedPermissions, Securable::Current}, {PartStep::Statements},
    {PartStep::AddedProperties},   {PartStep::ModifiedProperties},                      {PartStep::AddedPermissions},
};
// Sets no recreate member, so even a changed reference would go through alter. The list kinds 5
// and 4 are told apart from the default 10 in the test's record of work lists.
constexpr ObjectFrame<ISynonym> kAlteredThing{
    .shape = {.kind = "Thing",
              .propertyListKind = 5,
              .permissionListKind = 4,
              .workListsFirst = true,
              .inPlace = kAlterOrder},
    .create = &createThing,
    .drop = &dropThing,
    .alter = &alterThing,
};

// Re-created on another reference, without permissions; the guard
// without its test, no empty line before it after the drop.
constexpr ObjectFrame<ISynonym> kRebuiltThing{
    .shape = {.kind = "Thing",
              .modifiedHeaderKind = "Thing Update",
              .guard = GuardForm::WithoutTest,
              .permissions = false,
              .emptyLineBeforeCreate = false},
    .create = &createThing,
    .drop = &dropThing,
    .recreate = &thingChanged,
};

class ObjectFrameTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    // Only owner and reference vary; the name is fixed to Orders, so both sides of a pair quote
    // alike and a differing owner shows which side a statement was written for.
    ComPtr<ISynonym> thing(const QString &Owner, const QString &Reference)
    {
        const ComPtr<ISynonym> s = newObject<ISynonym>(otSynonym);
        s->SetOwner(Owner);
        s->SetName("Orders");
        s->SetReference(Reference);
        return s;
    }
    ComPtr<IExtendedProperty> property(ISynonym *On, const QString &Name, const QString &Value)
    {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName(Name);
        p->SetPropValue(Value);
        int at = 0;
        On->Properties()->Add(p.get(), at);
        return p;
    }
    ComPtr<IPermission> permission(ISynonym *On, const QString &User)
    {
        const ComPtr<IPermission> p = CoSQLPermission::Create<IPermission>();
        p->SetUser(User);
        p->SetActionName("SELECT");
        p->SetProtectType(205);
        // Without this the ON clause would leave out the owner, and [dbo].[Orders] could not be
        // told from [sales].[Orders] in the expected scripts.
        p->SetIncludeOwner(com::WordTrue);
        int at = 0;
        On->Permissions()->Add(p.get(), at);
        return p;
    }
    // A pair of dbo.Orders (A, target) and sales.Orders (B) holding a
    // changed, an added and a dropped property and a revoked and a granted
    // permission.
    ComPtr<IBaseCompare> changedPair(const QString &RightReference = "R1")
    {
        // Both sides are kept in the fixture because modified() passes them on beside the pair.
        // With the default R1 the references agree and thingChanged says no; a test passes R2 to
        // force the re-create.
        current = thing("dbo", "R1");
        next = thing("sales", RightReference);
        const auto changedOld = property(current.get(), "P1", "old");
        const auto dropped = property(current.get(), "P3", "gone");
        const auto changed = property(next.get(), "P1", "new");
        const auto added = property(next.get(), "P2", "added");
        const auto revoked = permission(current.get(), "clerk");
        const auto granted = permission(next.get(), "reader");
        const ComPtr<IBaseCompare> pair = newPair(otSynonym, current.get(), next.get(), fxModifyLeft);
        // Listed as modified, added, deleted on purpose unlike any expected script, so the order
        // of the statements is seen to come from the kind's steps and not from the pair. P1 goes
        // from old to new, P2 exists only on next and P3 only on current.
        addSubPairs(pair.get(), diff::slProperties,
                    {newPair(otDB, changedOld.get(), changed.get(), fxModifyLeft),
                     newPair(otDB, nullptr, added.get(), fxAddLeft), newPair(otDB, dropped.get(), nullptr, fxDeleteLeft)});
        addSubPairs(pair.get(), diff::slPermissions,
                    {newPair(otDB, revoked.get(), nullptr, fxDeleteLeft), newPair(otDB, nullptr, granted.get(), fxAddLeft)});
        return pair;
    }
    // Needs changedPair() first, as it reads current and next. The right side is passed twice, as
    // the new object and as the source from which a re-create takes its definition and properties.
    bool modified(const ObjectFrame<ISynonym> &Kind, IBaseCompare *Pair, QString &Script)
    {
        return scripter->ScriptModifiedObject("ScriptModifiedThing", Kind, Script, current.get(), next.get(),
                                              next.get(), com::queryAs<ICompare>(Pair).get(), "DispA", nullptr);
    }

    // One statement as the frame writes it under the full guard: empty line, guard lines, the
    // statement indented by three blanks, GO. Pass false for grants, which follow the batch before
    // them without an empty line.
    static QStringList guarded(const QString &Statement, bool LeadingEmptyLine = true)
    {
        return (LeadingEmptyLine ? QStringList{""} : QStringList()) + kGuardLines + QStringList{"   " + Statement, "GO"};
    }

    // The target of the modification, whose name and owner appear in header, footer and revokes.
    // Both members are replaced by each call of changedPair().
    ComPtr<ISynonym> current;
    ComPtr<ISynonym> next;
};

TEST_F(ObjectFrameTest, AddedWithoutTransactionNamedAlone)
{
    // The two references differ so that the script shows its source: it reads AS R0, from loaded.
    // The property and the permission are put on loaded alone for the same reason.
    const ComPtr<ISynonym> made = thing("dbo", "R1");
    const ComPtr<ISynonym> loaded = thing("dbo", "R0");
    property(loaded.get(), "P1", "v");
    permission(loaded.get(), "reader");
    // Stale text that must be gone afterwards: the frame replaces the script instead of appending
    // to it.
    QString script = "old";
    EXPECT_TRUE(scripter->ScriptAddedObject("ScriptAddedThing", kPlainThing, script, made.get(), loaded.get(),
                                            "DispA", nullptr));
    // The text Things stands in the header only, while the footer keeps Thing. With no transaction
    // there is no failure text in the footer, and with no guard the GRANT follows the property's
    // GO directly.
    EXPECT_SAME_TEXT(script, crlf(headerLines("Add", "Things", "Orders", "SalesA", "Updating Orders Things", false,
                                              false) +
                                  QStringList{"", "   CREATE THING [Orders] AS R0", "GO", "",
                                              "exec sp_addextendedproperty  N'P1', N'v'", "GO",
                                              "GRANT SELECT ON [dbo].[Orders] TO [reader]", "GO"} +
                                  footerLines("Orders Thing Added Successfully", "", false)));
    // The deletion takes neither Things nor Add from the shape; its header says Delete and Thing,
    // as those two fields concern additions alone.
    script = "old";
    EXPECT_TRUE(scripter->ScriptDeletedObject("ScriptDeletedThing", kPlainThing, script, made.get(), "DispA"));
    EXPECT_SAME_TEXT(script, crlf(headerLines("Delete", "Thing", "Orders", "SalesA", "Deleting Orders Thing", false,
                                              false) +
                                  QStringList{"", "DROP THING [Orders]", "GO"} +
                                  footerLines("Orders Thing Deleted Successfully", "", false)));
    EXPECT_TRUE(reports().isEmpty());
}

// The kind's order, its statements at their step, permissions on Current
// or New as each step says; the five lists of the kind's numbers, sorted
// before the header, emptied and released.
TEST_F(ObjectFrameTest, InPlaceInTheKindsOrder)
{
    // Has to exist before the script is made, since the lists are created and released inside that
    // call.
    WorkListWatch watch;
    const ComPtr<IBaseCompare> pair = changedPair();
    QString script;
    EXPECT_TRUE(modified(kAlteredThing, pair.get(), script));
    // The differing owners prove the securables: the revoke names [dbo], from Current, and the
    // grant [sales], from New. The revoke has no guard at all, and the grant has one without an
    // empty line before it.
    EXPECT_SAME_TEXT(script,
                     crlf(headerLines("Update", "Thing", "dbo.Orders", "SalesA", "Updating dbo.Orders Thing") +
                          guarded("exec sp_dropextendedproperty N'P3'") +
                          QStringList{"REVOKE SELECT ON [dbo].[Orders] TO [clerk]", "GO"} +
                          guarded("ALTER THING [Orders] AS R1") + guarded("exec sp_addextendedproperty  N'P2', N'added'") +
                          guarded("exec sp_updateextendedproperty N'P1', N'new'") +
                          guarded("GRANT SELECT ON [sales].[Orders] TO [reader]", false) +
                          footerLines("dbo.Orders Thing Updated Successfully", "Failed To Update dbo.Orders Thing")));
    // Three property lists for deleted, added and modified, then two permission lists for deleted
    // and added.
    EXPECT_EQ(watch.state().kinds, (QList<int>{5, 5, 5, 4, 4}));
    EXPECT_EQ(watch.state().alive, 0);
    // Lists must be emptied before their last reference goes; one released with entries still
    // inside would be counted here.
    EXPECT_EQ(watch.state().releasedHoldingEntries, 0);

    // A sorting that fails before the header leaves the script empty.
    watch.state().refuseAdds = true;
    // The same pair is used again, so the first run must have left it intact. The old text has to
    // vanish although no header gets written.
    script = "old";
    EXPECT_FALSE(modified(kAlteredThing, pair.get(), script));
    EXPECT_EQ(script, QString());
    // Exactly one report, from the sorting step that failed; the frame returns false without
    // adding a report of its own.
    EXPECT_EQ(reports(), QStringList{"0|Error in DeterminePropertyStatus 2008: A work list refused an entry"});
    EXPECT_EQ(watch.state().alive, 0);
}

// Re-created: the guard without its test right after the drop, the
// source's properties only; in place: three property lists, none for
// permissions.
TEST_F(ObjectFrameTest, ReCreatedOrInPlaceWithoutPermissions)
{
    WorkListWatch watch;
    QString script;
    {
        SCOPED_TRACE("re-created");
        // R1 against R2 makes thingChanged true, which selects the drop and create path.
        const ComPtr<IBaseCompare> pair = changedPair("R2");
        EXPECT_TRUE(modified(kRebuiltThing, pair.get(), script));
        // P1 is written as added with its new value and P3 does not appear, because the drop took
        // the old properties away. The clerk and reader permissions of the pair are left out as
        // the kind has none. Thing Update is the header's text only.
        EXPECT_SAME_TEXT(
            script,
            crlf(headerLines("Update", "Thing Update", "dbo.Orders", "SalesA", "Updating dbo.Orders Thing Update") +
                 QStringList{"", "DROP THING [Orders]", "GO", "IF @@ERROR <> 0",
                             "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "", "   CREATE THING [Orders] AS R2",
                             "GO"} +
                 guarded("exec sp_addextendedproperty  N'P1', N'new'") +
                 guarded("exec sp_addextendedproperty  N'P2', N'added'") +
                 footerLines("dbo.Orders Thing Updated Successfully", "Failed To Update dbo.Orders Thing")));
        // A re-create walks the source's properties directly and sorts nothing, so no list may be
        // made.
        EXPECT_EQ(watch.state().made, 0);
    }
    {
        SCOPED_TRACE("in place");
        const ComPtr<IBaseCompare> pair = changedPair("R1");
        EXPECT_TRUE(modified(kRebuiltThing, pair.get(), script));
        // This kind sets no order of its own, so the default applies: dropped, modified, added.
        // kAlteredThing puts added before modified.
        EXPECT_SAME_TEXT(
            script,
            crlf(headerLines("Update", "Thing Update", "dbo.Orders", "SalesA", "Updating dbo.Orders Thing Update") +
                 guarded("exec sp_dropextendedproperty N'P3'") + guarded("exec sp_updateextendedproperty N'P1', N'new'") +
                 guarded("exec sp_addextendedproperty  N'P2', N'added'") +
                 footerLines("dbo.Orders Thing Updated Successfully", "Failed To Update dbo.Orders Thing")));
        // The kind leaves propertyListKind unset and gets 10. Two more entries would mean that the
        // permissions were sorted in spite of the shape.
        EXPECT_EQ(watch.state().kinds, (QList<int>{10, 10, 10}));
        EXPECT_EQ(watch.state().alive, 0);
    }
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
