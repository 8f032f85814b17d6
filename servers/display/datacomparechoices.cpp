// The views of a data comparison (result list, export rows, script rows,
// update results) and the user's update choices, one table or all
// tables at a time. Every choice sets the engine's item first and copies
// the item's new value to the display item.

#include "versiondatacompare.h"

#include "isql2000display.h"
#include "isql2005display.h"
#include "isql2008display.h"

#include "comparereport.h"
#include "displaylists.h"
#include "displaycore/idisplaycore.h"
#include "irowcompare.h"
#include "texthelpers.h"

namespace tamzo::display {

namespace {

// Directions name the side that is written to: left changes database A, right changes database B.
// SetUpdateStatusCLV passes over items marked same, and IgnoreAll marks every item ignore.
constexpr int kDirectionSame = 0;
constexpr int kDirectionLeft = 1;
constexpr int kDirectionRight = 2;
constexpr int kDirectionIgnore = 3;

// The engine's item of a data display item (raises when it has none).
com::ComPtr<IDataCompareItem> engineItem(IDataDisplayItem *Item)
{
    // The display item holds its engine item as a plain IDispatch, so the interface has to be
    // asked for. An empty link and an object of another type end in the same error, which lets
    // callers use the result without a null check.
    const com::ComPtr<com::IDispatch> held = required(Item, "Item")->DataCompareItem();
    com::ComPtr<IDataCompareItem> item = held ? held.query<IDataCompareItem>() : com::ComPtr<IDataCompareItem>();
    if (!item)
        throw com::ComError(com::E_Pointer, QStringLiteral("DataCompareItem not assigned"));
    return item;
}

// One kind of rows (record type 0 modified, 1 missing, 2 added): whether
// the engine can synchronise it and the user's choice to, on both items.
struct RowKind
{
    // Pointers to the getters and setters let one routine serve all three kinds. The first three
    // members act on the engine's item, the last on the display item.
    com::WordBool (IDataCompareItem::*updateable)();
    com::WordBool (IDataCompareItem::*update)();
    void (IDataCompareItem::*setUpdate)(com::WordBool);
    void (IDataDisplayItem::*copyUpdate)(com::WordBool);
};

// The index is the record type, so the order modified, missing, added must stay. SetUpdateStatus
// indexes it with the caller's number, and the Ignore methods use fixed positions.
const RowKind kRowKinds[3] = {
    {&IDataCompareItem::ModifiedUpdateable, &IDataCompareItem::UpdateModified, &IDataCompareItem::SetUpdateModified,
     &IDataDisplayItem::SetUpdateModified},
    {&IDataCompareItem::MissingUpdateable, &IDataCompareItem::UpdateMissing, &IDataCompareItem::SetUpdateMissing,
     &IDataDisplayItem::SetUpdateMissing},
    {&IDataCompareItem::AddedUpdateable, &IDataCompareItem::UpdateAdded, &IDataCompareItem::SetUpdateAdded,
     &IDataDisplayItem::SetUpdateAdded},
};

// Writes the choice to the engine, then reads it back for the display item. The row therefore
// shows what the engine holds, even if it did not take the value as given.
void setUpdate(const RowKind &Kind, IDataCompareItem *Engine, IDataDisplayItem *Item, bool Value)
{
    (Engine->*Kind.setUpdate)(wordBool(Value));
    (Item->*Kind.copyUpdate)((Engine->*Kind.update)());
}

void setDirection(IDataCompareItem *Engine, IDataDisplayItem *Item, int Direction)
{
    // The same write and read back as in setUpdate, so that both items agree on the direction.
    Engine->SetDirection(Direction);
    Item->SetDirection(Engine->Direction());
}

// Runs Choice(engine item, display item) on every element of Items.
template <class Choice>
void forEachTable(IDisplayList *Items, Choice &&choice)
{
    // Tables are handled one after another with no rollback. If the third of three has no engine
    // item, the first two keep their new choices when the error is raised.
    for (int i = 0, n = required(Items, "Items")->Count(); i < n; ++i) {
        const auto item = entryAs<IDataDisplayItem>(Items, i, "data display item");
        // The temporary pointer from engineItem lives until the end of this statement, so the raw
        // pointer stays valid for the whole call of choice.
        choice(engineItem(item.get()).get(), item.get());
    }
}

// Every kind the engine can synchronise chosen, towards Direction.
void makeEqual(IDisplayList *Items, int Direction)
{
    // Each kind is set to its updateable flag, so kinds the engine cannot synchronise are switched
    // off, not left as they were. Earlier choices of the user are overwritten.
    forEachTable(Items, [&](IDataCompareItem *engine, IDataDisplayItem *item) {
        for (const RowKind &kind : kRowKinds)
            setUpdate(kind, engine, item, (engine->*kind.updateable)() != 0);
        setDirection(engine, item, Direction);
    });
}

void ignoreKind(IDisplayList *Items, const RowKind &Kind)
{
    // Only this one kind is cleared. The direction and the other two kinds stay, so ignoring all
    // three kinds one by one does not give the ignore direction that IgnoreAll sets.
    forEachTable(Items, [&](IDataCompareItem *engine, IDataDisplayItem *item) { setUpdate(Kind, engine, item, false); });
}

com::ComPtr<IComparisonList> comparisonList(IDataCompare *DataCompare)
{
    // The list is returned in a counted pointer, so it stays alive while the caller walks it. The
    // check that follows turns a missing list into an error here instead of a null access in the
    // loop.
    com::ComPtr<IComparisonList> list = required(DataCompare, "DataCompare")->ComparisonList();
    required(list.get(), "ComparisonList");
    return list;
}

} // namespace

// Rebuilds the result list from the engine's comparison list, one row per table. A row is a copy
// of the values at this moment, which is why each later choice has to copy its new value to the
// display item as well.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::DisplayDataCompare(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in DisplayDataCompare: "), [&](DisplayOperation &op) {
        // Cleared before the comparison is looked up, so when that is missing the old rows are
        // gone and the list stays empty.
        op.clearList(Items);
        const auto list = comparisonList(FDataCompare.get());
        for (int i = 0, n = list->Count(); i < n; ++i) {
            const auto engine = entryAs<IDataCompareItem>(list.get(), i, "data comparison item");
            const auto item = newItem<CoDataDisplayItem>();
            // This link is what engineItem follows later. Without it, every choice made on the row
            // would raise.
            item->SetDataCompareItem(engine.get());
            item->SetDisplayName(engine->DisplayName());
            item->SetDisplayNameA(engine->DisplayNameA());
            item->SetDisplayNameB(engine->DisplayNameB());
            item->SetIdenticalCount(engine->IdenticalCount());
            item->SetModifiedCount(engine->ModifiedCount());
            item->SetMissingCount(engine->MissingCount());
            item->SetAddedCount(engine->AddedCount());
            item->SetDisableForeignKeys(engine->DisableForeignKeys());
            item->SetDisableTriggers(engine->DisableTriggers());
            item->SetDisableIndexesAndConstraints(engine->DisableIndexesAndConstraints());
            item->SetFilename(engine->Filename());
            item->SetModifiedUpdateable(engine->ModifiedUpdateable());
            item->SetMissingUpdateable(engine->MissingUpdateable());
            item->SetAddedUpdateable(engine->AddedUpdateable());
            item->SetUpdateModified(engine->UpdateModified());
            item->SetUpdateMissing(engine->UpdateMissing());
            item->SetUpdateAdded(engine->UpdateAdded());
            item->SetDirection(engine->Direction());
            // Looks at the counts only, not at whether the rows can be synchronised. Counts of 0
            // modified, 2 missing and 0 added give true; identical rows play no part.
            item->SetHasDifferences(
                wordBool(engine->ModifiedCount() > 0 || engine->MissingCount() > 0 || engine->AddedCount() > 0));
            appendItem(Items, item);
        }
    });
}

// Works like DisplayDataCompare but carries only what an export needs: the counts, the flags for
// each kind and the file name. The user's update choices and the direction are left out.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::DisplayExportItems(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in DisplayExportItems: "), [&](DisplayOperation &op) {
        op.clearList(Items);
        const auto list = comparisonList(FDataCompare.get());
        for (int i = 0, n = list->Count(); i < n; ++i) {
            const auto engine = entryAs<IDataCompareItem>(list.get(), i, "data comparison item");
            const auto item = newItem<CoDataExportItem>();
            item->SetDataCompareItem(engine.get());
            item->SetDisplayName(engine->DisplayName());
            item->SetIdenticalCount(engine->IdenticalCount());
            item->SetModifiedCount(engine->ModifiedCount());
            item->SetModifiedUpdateable(engine->ModifiedUpdateable());
            item->SetMissingCount(engine->MissingCount());
            item->SetMissingUpdateable(engine->MissingUpdateable());
            item->SetAddedCount(engine->AddedCount());
            item->SetAddedUpdateable(engine->AddedUpdateable());
            // One usable kind is enough. Identical rows have a reportable flag instead of an
            // updateable one, so a table with identical rows only can still be exported when the
            // engine marks them reportable.
            item->SetExportable(wordBool(engine->IdenticalReportable() || engine->ModifiedUpdateable() ||
                                         engine->MissingUpdateable() || engine->AddedUpdateable()));
            item->SetFilename(engine->Filename());
            appendItem(Items, item);
        }
    });
}

// Makes one script row per entry of the order list, in that order, so a table can appear once for
// each kind of rows. The row goes to the list of the database that its script changes.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::DisplayScriptItems(IDataOrderList *OrderList, IDisplayList *ScriptItemsA,
                                                    IDisplayList *ScriptItemsB)
{
    return runOperation(QStringLiteral("Error in DisplayScriptItems: "), [&](DisplayOperation &op) {
        op.clearList(ScriptItemsA);
        op.clearList(ScriptItemsB);
        for (int i = 0, n = required(OrderList, "OrderList")->Count(); i < n; ++i) {
            const auto entry = entryAs<IDataOrderItem>(OrderList, i, "data order item");
            const int recordType = entry->RecordType();
            // Entries of other record types get no row. The test comes before the entry's item is
            // read, so such an entry may lack a comparison item without causing an error.
            if (recordType < 0 || recordType > 2)
                continue;
            const com::ComPtr<com::IDispatch> held = entry->Item();
            const auto engine = held ? held.query<IDataCompareItem>() : com::ComPtr<IDataCompareItem>();
            // Unlike a foreign record type, a missing comparison item stops the whole operation.
            // Rows appended before it are not taken out here.
            if (!engine)
                throw com::ComError(com::E_Pointer, QStringLiteral("A data order item has no comparison item"));
            const auto item = newItem<CoDataScriptItem>();
            item->SetDataCompareItem(engine.get());
            item->SetDisplayName(engine->DisplayName());
            // The record type picks the count: with type 1 and a NewMissCount of 7, the row shows
            // 7. Type 2 needs no test of its own because the range was checked above.
            item->SetRowCount(recordType == 0   ? engine->NewDiffCount()
                              : recordType == 1 ? engine->NewMissCount()
                                                : engine->NewAddCount());
            item->SetRecordType(recordType);
            item->SetFilename(engine->Filename());
            // Each row starts out shown and selected.
            item->SetVisible(com::WordTrue);
            item->SetSelected(com::WordTrue);
            // Only the left direction leads to list A; every other direction ends up in list B.
            appendItem(engine->Direction() == kDirectionLeft ? ScriptItemsA : ScriptItemsB, item);
        }
    });
}

// Reports how an update went, with up to three rows per table, one for each kind that was chosen.
// Tables the engine has not marked as updated are left out.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::DisplayUpdateResults(IDisplayList *Results)
{
    return runOperation(QStringLiteral("Error in DisplayUpdateResults: "), [&](DisplayOperation &op) {
        op.clearList(Results);
        const auto list = comparisonList(FDataCompare.get());
        for (int i = 0, n = list->Count(); i < n; ++i) {
            const auto engine = entryAs<IDataCompareItem>(list.get(), i, "data comparison item");
            if (!engine->Updated())
                continue;
            // Kept in record type order, because the loop index below is stored as the result's
            // record type.
            const struct
            {
                bool update;
                int count, errors, skipped;
            } kinds[3] = {
                {engine->UpdateModified() != 0, engine->ModifiedCount(), engine->ModifiedErrors(),
                 engine->ModifiedSkipped()},
                {engine->UpdateMissing() != 0, engine->MissingCount(), engine->MissingErrors(),
                 engine->MissingSkipped()},
                {engine->UpdateAdded() != 0, engine->AddedCount(), engine->AddedErrors(), engine->AddedSkipped()},
            };
            for (int kind = 0; kind < 3; ++kind) {
                // The choice decides, not the count: a chosen kind with no rows still gets a
                // result, and an unchosen kind with differences gets none.
                if (!kinds[kind].update)
                    continue;
                const auto result = newItem<CoDataUpdateResult>();
                result->SetDisplayName(engine->DisplayName());
                // Rows that failed or were skipped are taken off the total. With 10 rows, 2 errors
                // and 3 skipped, 5 succeeded. The skipped number gets no field of its own in the
                // result.
                result->SetSucceeded(kinds[kind].count - kinds[kind].errors - kinds[kind].skipped);
                result->SetErrors(kinds[kind].errors);
                result->SetRecordType(kind);
                appendItem(Results, result);
            }
        }
    });
}

// Switches the choice for one kind of rows of one table to its opposite. An item without an engine
// item raises, while an unknown record type or a kind that cannot be synchronised changes nothing.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::SetUpdateStatus(IDataDisplayItem *Item, int RecordType)
{
    return runOperation(QStringLiteral("Error in SetUpdateStatus: "), [&](DisplayOperation &) {
        const auto engine = engineItem(Item);
        // Must come before the lookup below, which indexes an array of three with this number.
        if (RecordType < 0 || RecordType > 2)
            return;
        const RowKind &kind = kRowKinds[RecordType];
        if (!(engine.get()->*kind.updateable)())
            return;
        // The new value comes from the engine's item, not from the display item, so a stale row
        // cannot turn the switch the wrong way.
        const bool now = !(engine.get()->*kind.update)();
        setUpdate(kind, engine.get(), Item, now);
        // A chosen kind needs a side to write to, so an ignored table is pointed at database B.
        // For example, direction 3 with missing rows off becomes missing on, direction 2.
        // Switching a kind off leaves the direction alone, even when no kind remains chosen.
        if (now && engine->Direction() == kDirectionIgnore)
            setDirection(engine.get(), Item, kDirectionRight);
    });
}

// A switch, not a setter: each call turns the engine's current value round and copies the result
// to the row. A second call undoes the first.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::SetDisableTriggers(IDataDisplayItem *Item)
{
    return runOperation(QStringLiteral("Error in SetDisableTriggers: "), [&](DisplayOperation &) {
        const auto engine = engineItem(Item);
        engine->SetDisableTriggers(wordBool(!engine->DisableTriggers()));
        Item->SetDisableTriggers(engine->DisableTriggers());
    });
}

// Turns the engine's flag round in the same way as SetDisableTriggers.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::SetDisableIndexesAndConstraints(IDataDisplayItem *Item)
{
    return runOperation(QStringLiteral("Error in SetDisableIndexesAndConstraints: "), [&](DisplayOperation &) {
        const auto engine = engineItem(Item);
        engine->SetDisableIndexesAndConstraints(wordBool(!engine->DisableIndexesAndConstraints()));
        Item->SetDisableIndexesAndConstraints(engine->DisableIndexesAndConstraints());
    });
}

// Despite its name this also switches back: when foreign keys are already disabled for the table,
// the call enables them again.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::DisableForeignKeys(IDataDisplayItem *Item)
{
    return runOperation(QStringLiteral("Error in DisableForeignKeys: "), [&](DisplayOperation &) {
        const auto engine = engineItem(Item);
        engine->SetDisableForeignKeys(wordBool(!engine->DisableForeignKeys()));
        Item->SetDisableForeignKeys(engine->DisableForeignKeys());
    });
}

// Changes the direction of one table and leaves its three update choices as they are.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::SetUpdateDirection(IDataDisplayItem *Item, int Direction)
{
    return runOperation(QStringLiteral("Error in SetUpdateDirection: "), [&](DisplayOperation &) {
        setDirection(engineItem(Item).get(), Item, Direction);
    });
}

// Chooses every kind that can be synchronised in every table of Items and points them at B, the
// database to be changed. Earlier directions, ignore included, are replaced.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::MakeBEqualA(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in MakeBEqualA: "),
                        [&](DisplayOperation &) { makeEqual(Items, kDirectionRight); });
}

// The mirror of MakeBEqualA: the same choices, with A as the database to be changed.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::MakeAEqualB(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in MakeAEqualB: "),
                        [&](DisplayOperation &) { makeEqual(Items, kDirectionLeft); });
}

// Clears all three kinds and also sets the ignore direction. That direction is what later makes
// SetUpdateStatus pick a side again when the user switches a kind back on.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::IgnoreAll(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in IgnoreAll: "), [&](DisplayOperation &) {
        forEachTable(Items, [](IDataCompareItem *engine, IDataDisplayItem *item) {
            for (const RowKind &kind : kRowKinds)
                setUpdate(kind, engine, item, false);
            setDirection(engine, item, kDirectionIgnore);
        });
    });
}

// Leaves the choices for missing and added rows untouched, as well as the direction.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::IgnoreModified(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in IgnoreModified: "),
                        [&](DisplayOperation &) { ignoreKind(Items, kRowKinds[0]); });
}

// Position 1 is the missing rows; modified and added rows keep their choices.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::IgnoreMissing(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in IgnoreMissing: "),
                        [&](DisplayOperation &) { ignoreKind(Items, kRowKinds[1]); });
}

// Position 2 is the added rows; modified and missing rows keep their choices.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::IgnoreAdded(IDisplayList *Items)
{
    return runOperation(QStringLiteral("Error in IgnoreAdded: "),
                        [&](DisplayOperation &) { ignoreKind(Items, kRowKinds[2]); });
}

// Applies a full set of choices to the one table found by name. Update true takes over the given
// direction, kinds and disable flags; false ignores the table and does not use those arguments. If
// no table matches, nothing changes and no error is raised here.
template <class Interface>
bool TVersionDataCompareDisplay<Interface>::SetUpdateStatusCLV(IDisplayList *Items, const QString &TableName, bool Update,
                                                    bool UpdateModified, bool UpdateMissing, bool UpdateAdded,
                                                    const QString &Direction, bool DisableForeignKeys,
                                                    bool DisableTriggers, bool DisableIndexesAndConstraints)
{
    return runOperation(QStringLiteral("Error in SetUpdateStatusCLV: "), [&](DisplayOperation &) {
        // Whether case matters in names is an option of the comparison. It is read once, and the
        // same setting is applied to both names being compared.
        const bool ignoreCase =
            required(FOptions.get(), "Options")->GetColumnBoolValue(QStringLiteral("IgnoreObjectNameCase")) != 0;
        const QString wanted = Lower(TableName, ignoreCase, false);
        for (int i = 0, n = required(Items, "Items")->Count(); i < n; ++i) {
            const auto item = entryAs<IDataDisplayItem>(Items, i, "data display item");
            const auto engine = engineItem(item.get());
            // Tested before the name, so a table marked same is left as it is even when its name
            // matches.
            if (engine->Direction() == kDirectionSame)
                continue;
            const com::ComPtr<IBaseObject> left = engine->LeftItem();
            // Matching uses the left object's owner and name, so TableName must be given in the
            // form "dbo.Orders". A table without a left object cannot be found this way.
            if (!left || Lower(left->Owner() + u'.' + left->Name(), ignoreCase, false) != wanted)
                continue;
            // In the order of kRowKinds, since both are read with the same index below.
            const bool updates[3] = {UpdateModified, UpdateMissing, UpdateAdded};
            if (Update) {
                // "a" in either case writes to database A. Any other text, an empty one included,
                // means B.
                setDirection(engine.get(), item.get(),
                             Direction.toLower() == QLatin1StringView("a") ? kDirectionLeft : kDirectionRight);
                for (int kind = 0; kind < 3; ++kind) {
                    // A kind that cannot be synchronised keeps its current value here, whereas
                    // makeEqual switches it off.
                    if ((engine.get()->*kRowKinds[kind].updateable)())
                        setUpdate(kRowKinds[kind], engine.get(), item.get(), updates[kind]);
                }
                // The three disable flags are set to the given values, not turned round as in the
                // methods for a single item, so repeating the call gives the same result.
                engine->SetDisableForeignKeys(wordBool(DisableForeignKeys));
                item->SetDisableForeignKeys(engine->DisableForeignKeys());
                engine->SetDisableTriggers(wordBool(DisableTriggers));
                item->SetDisableTriggers(engine->DisableTriggers());
                engine->SetDisableIndexesAndConstraints(wordBool(DisableIndexesAndConstraints));
                item->SetDisableIndexesAndConstraints(engine->DisableIndexesAndConstraints());
            } else {
                // Only the direction and the kinds that can be synchronised change. The disable
                // flags keep their values.
                setDirection(engine.get(), item.get(), kDirectionIgnore);
                for (const RowKind &kind : kRowKinds) {
                    if ((engine.get()->*kind.updateable)())
                        setUpdate(kind, engine.get(), item.get(), false);
                }
            }
            // Ends the search at the first match, so a later item of the same name is not touched.
            return;
        }
    });
}

// Runs outside runOperation and returns nothing, so a caller cannot tell whether files were
// removed.
template <class Interface>
void TVersionDataCompareDisplay<Interface>::DeleteReportFiles()
{
    try {
        // The report's folder comes from the options; without them there is no place to look, and
        // nothing is done.
        if (FOptions)
            removeComparisonReport(FOptions->GetColumnValue(QStringLiteral("TempLocation")));
    } catch (const std::exception &) {
        // The clean-up never fails and never reports.
    }
}

// The members of this file for both versions' interfaces.
#define TAMZO_CHOICES_MEMBERS(Interface)                                                                      \
    template void TVersionDataCompareDisplay<Interface>::DeleteReportFiles();                                 \
    template bool TVersionDataCompareDisplay<Interface>::DisplayDataCompare(IDisplayList *);                  \
    template bool TVersionDataCompareDisplay<Interface>::DisplayExportItems(IDisplayList *);                  \
    template bool TVersionDataCompareDisplay<Interface>::DisplayScriptItems(IDataOrderList *, IDisplayList *, \
                                                                            IDisplayList *);                  \
    template bool TVersionDataCompareDisplay<Interface>::DisplayUpdateResults(IDisplayList *);                \
    template bool TVersionDataCompareDisplay<Interface>::SetUpdateStatus(IDataDisplayItem *, int);            \
    template bool TVersionDataCompareDisplay<Interface>::SetDisableTriggers(IDataDisplayItem *);              \
    template bool TVersionDataCompareDisplay<Interface>::SetDisableIndexesAndConstraints(IDataDisplayItem *); \
    template bool TVersionDataCompareDisplay<Interface>::DisableForeignKeys(IDataDisplayItem *);              \
    template bool TVersionDataCompareDisplay<Interface>::SetUpdateDirection(IDataDisplayItem *, int);         \
    template bool TVersionDataCompareDisplay<Interface>::MakeBEqualA(IDisplayList *);                         \
    template bool TVersionDataCompareDisplay<Interface>::MakeAEqualB(IDisplayList *);                         \
    template bool TVersionDataCompareDisplay<Interface>::IgnoreAll(IDisplayList *);                           \
    template bool TVersionDataCompareDisplay<Interface>::IgnoreModified(IDisplayList *);                      \
    template bool TVersionDataCompareDisplay<Interface>::IgnoreMissing(IDisplayList *);                       \
    template bool TVersionDataCompareDisplay<Interface>::IgnoreAdded(IDisplayList *);                         \
    template bool TVersionDataCompareDisplay<Interface>::SetUpdateStatusCLV(                                  \
        IDisplayList *, const QString &, bool, bool, bool, bool, const QString &, bool, bool, bool);
// The member templates are defined in this source file, so other files can link to them only if
// they are instantiated here for each interface. A new member defined above needs its line in the
// macro, and a new interface needs its own use of it.
TAMZO_CHOICES_MEMBERS(ISQL2008DataCompareDisplay)
TAMZO_CHOICES_MEMBERS(ISQL2005DataCompareDisplay)
TAMZO_CHOICES_MEMBERS(ISQLDataCompareDisplay)
#undef TAMZO_CHOICES_MEMBERS

} // namespace tamzo::display
