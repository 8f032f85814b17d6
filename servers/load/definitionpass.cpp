// The definition pass the SQL Server loaders run after a load, and the
// owners written back before a comparison; the text work is core's
// definitiontexts.h. Also the attachment of loaded triggers to their
// tables and views. Where the loaders differ (the kinds passed through,
// an encrypted module, the failure reports, an owner line outside the
// text, the trigger's owner), the flavour says so.

#include "definitiontexts.h"
#include "sqlloadlayer.h"

#include "texthelpers.h"

#include <QHash>

#include <stdexcept>
#include <string>

namespace tamzo::load {

namespace {

// The name's place forgotten, as before the name is looked for.
void clearNamePlace(IDefinition *item)
{
    // Both places at -1 mean that no place is known; UpdateItem and InsertOwner test for that
    // value, so 0 would wrongly name the first line.
    item->SetQualifiedName(com::WordFalse);
    item->SetIncorrectName(com::WordFalse);
    item->SetNameFixed(com::WordFalse);
    item->SetBracketName(com::WordFalse);
    item->SetQuoteName(com::WordFalse);
    item->SetOwnerLine(-1);
    item->SetOwnerPos(-1);
}

constexpr qint64 dependencyKey(int kind, int id)
{
    // The kind fills the upper 32 bits and the ID the lower ones: kind 2 with ID 5 gives
    // 8589934597. The cast to quint32 keeps a negative ID from spreading its sign bits over the
    // kind.
    return (qint64(kind) << 32) | quint32(id);
}

} // namespace

// ---- dependencies -----------------------------------------------------------------------

bool SqlLoadLayer::readDependencies(data::Rows &rows)
{
    // The rows by referring object (kind and ID), in row order: the
    // trigger list is ordered by parent, not by ID.
    QHash<qint64, QList<int>> byObject;
    // Column 0 is the referring object's ID, column 1 the ID it refers to and column 2 the kind.
    // All rows are gathered before the query is closed, as nothing can be read from it afterwards.
    for (; !rows.eof(); rows.moveNext())
        byObject[dependencyKey(intAt(rows, 2), intAt(rows, 0))] << intAt(rows, 1);
    Q->Close();

    // The order is part of the key: a list's position here is the kind number looked up below, 0
    // for views, 1 for procedures, 2 for triggers and 3 for functions. Reordering the lists would
    // attach dependencies to the wrong objects.
    const com::ComPtr<IObjectList> lists[] = {rootList(&ISchema::Views), rootList(&ISchema::Procedures),
                                              rootList(&ISchema::Triggers), rootList(&ISchema::Functions)};
    // The highest index over all four lists, for the progress report: lists of 2, 3, 0 and 1
    // objects give 5, while i counts on from 0 across the lists.
    int last = -1;
    for (const auto &list : lists)
        last += list->Count();
    const QString loading = QStringLiteral("Loading Dependencies");
    int i = 0;
    bool cancel = false;
    for (int kind = 0; kind < 4 && !cancel && !byObject.isEmpty(); ++kind) {
        forEachItem<IComplexDefinition>(lists[kind], [&](IComplexDefinition *object) {
            // Returning false only ends the walk of the current list; the cancel flag is what ends
            // the outer loop and makes the method answer false.
            if (cancelledAt(loading, i, last)) {
                cancel = true;
                return false;
            }
            if (byObject.isEmpty())
                return false;
            ++i;
            const auto found = byObject.constFind(dependencyKey(kind, object->ID()));
            if (found == byObject.cend())
                return true;
            const com::ComPtr<IPropertyList> dependencies = object->Dependencies();
            // One dependency is made per row, in row order; rows that repeat a reference are not
            // merged here.
            for (const int referenced : *found) {
                const com::ComPtr<ISQLDependency> dependency = CoSQLDependency::Create();
                dependency->Initialise(FEvents.get());
                dependency->SetParentID(object->ID());
                dependency->SetDependencyID(referenced);
                addTo(dependencies.get(), dependency.get());
            }
            // Removing what has been placed lets both loops stop as soon as no rows are left. Rows
            // whose object is not in the lists stay behind and are dropped without an error. The
            // iterator must not be used after this.
            byObject.erase(found);
            return true;
        });
    }
    return !cancel;
}

// ---- triggers ---------------------------------------------------------------------------

void SqlLoadLayer::attachTriggers(bool clrOnly)
{
    // Each trigger finds its parent by ID, so one whose parent was left out
    // costs only its own attachment.
    forEachItem<ITrigger>(rootList(&ISchema::Triggers), [&](ITrigger *trigger) {
        // With clrOnly, SQL triggers are passed over, so they are neither attached nor given
        // another owner by this call.
        if (clrOnly && trigger->TriggerType() == ttSQL)
            return true;
        // Whatever is not a table's trigger is looked up among the views, so the list walked must
        // hold no database triggers.
        const bool onView = trigger->TriggerOwner() != toTable;
        const com::ComPtr<IBaseObject> parent = FSchema->FindObjectByID(onView ? otView : otTable, trigger->ParentID());
        if (!parent)
            return true;
        const com::ComPtr<IObjectList> list =
            onView ? parent.query<IView>()->Triggers() : parent.query<ITable>()->Triggers();
        // UpdateItem builds the owner prefix from the trigger's Owner, so a trigger that takes its
        // parent's owner must have it before the definition pass.
        if (m_flavour.triggerTakesParentOwner)
            trigger->SetOwner(parent->Owner());
        trigger->SetAttached(com::WordTrue);
        addTo(list.get(), trigger);
        return true;
    });
}

// ---- the definition pass ----------------------------------------------------------------

bool SqlLoadLayer::UpdateDefinitions()
{
    // Items are handled list by list, and the first failure ends the pass: the callbacks stop
    // their walk and the && chain below skips the remaining lists. The failing item has reported
    // its own error, so nothing is added here; the catch is for what goes wrong outside the items.
    try {
        const bool numbered = m_flavour.numberedAndDatabaseTriggers;
        bool ok = true;
        // The walk's outcome travels through the shared ok, since the callback's result only says
        // whether to go on. An empty list leaves ok as it was, which counts as success.
        const auto items = [&](com::ComPtr<IObjectList> (ISchema::*list)()) {
            forEachItem<IBaseObject>(rootList(list), [&](IBaseObject *item) {
                ok = UpdateItem(item);
                if (ok && numbered && list == &ISchema::Procedures)
                    if (const com::ComPtr<ISQLStoredProcedure> procedure = com::queryAs<ISQLStoredProcedure>(item))
                        forEachItem<IBaseObject>(procedure->NumberedProcedures(), [&](IBaseObject *part) {
                            // Writes the same ok as the outer walk, so a failing numbered
                            // procedure also stops the procedures after it.
                            ok = UpdateItem(part);
                            return ok;
                        });
                return ok;
            });
            return ok;
        };
        // Defaults and rules are trimmed and searched for their name but not wrapped in settings,
        // so they skip UpdateItem and their OwnerLine needs no shift.
        const auto definitions = [&](com::ComPtr<IObjectList> (ISchema::*list)()) {
            forEachItem<IDefinition>(rootList(list), [&](IDefinition *item) {
                item->SetDefinition(definitions::trimmed(item->Definition()));
                ok = UpdateDefinition(item);
                return ok;
            });
            return ok;
        };
        return items(&ISchema::Views) && items(&ISchema::Procedures) && items(&ISchema::Triggers) &&
               (!numbered || items(&ISchema::DDLTriggers)) && items(&ISchema::Functions) &&
               definitions(&ISchema::Defaults) && definitions(&ISchema::Rules);
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in UpdateDefinitions: ") + exceptionText(e), -150);
        return false;
    }
}

// Works in a fixed order: trim the text, find the name's place in it, wrap the text in its
// settings, then move the stored places to match the wrapped text. Searching after the wrapping
// would make the line shift count twice. A null item gives false without a report.
bool SqlLoadLayer::UpdateItem(IBaseObject *Item)
{
    if (!Item)
        return false;
    try {
        const com::ComPtr<IComplexDefinition> item = com::queryAs<IComplexDefinition>(Item);
        if (!item)
            throw std::runtime_error("Invalid class typecast");
        const bool encrypted = item->Encrypted();
        // A loader with its own wording for encrypted modules stores that alone; the text is not
        // wrapped, and name place and settings position stay untouched.
        if (encrypted && m_flavour.encryptedText) {
            item->SetDefinition(QString::fromLatin1(m_flavour.encryptedText));
            return true;
        }
        item->SetDefinition(definitions::trimmed(item->Definition()));
        // The marker of an encrypted module never holds the name: looking
        // for it would mark the module as renamed, and the scripts that
        // repair such names would re-create it from the marker.
        if (encrypted)
            clearNamePlace(item.get());
        else if (!UpdateDefinition(Item))
            return false;
        // The definition is read and trimmed anew because UpdateDefinition may have replaced it,
        // either with the text findName gave back or with a repaired one.
        const definitions::Wrapped wrapped =
            definitions::wrapInSettings(definitions::trimmed(item->Definition()), item->AnsiNulls(), item->Quoted());
        if (item->OwnerLine() != -1)
            item->SetOwnerLine(item->OwnerLine() + wrapped.lineShift);
        // As if the owner were written already, as InsertOwner writes it
        // (never into an encrypted module).
        const QString owner =
            encrypted ? QString() : definitions::ownerPrefix(item->Owner(), item->BracketName(), item->QuoteName());
        // The position already counts a prefix that the text does not hold yet: with a prefix of 4
        // characters, 120 is stored as 124. Until InsertOwner has run, position and text therefore
        // differ by that length.
        item->SetSetPos(wrapped.setPos + int(owner.size()));
        item->SetDefinition(wrapped.text);
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in UpdateItem: ") + exceptionText(e), -150);
        return false;
    }
}

// Looks for the object's name in its definition and records where the owner belongs. A name that
// is not found is no failure: the object is marked and the answer is still true, so the pass goes
// on.
bool SqlLoadLayer::UpdateDefinition(IBaseObject *Item)
{
    try {
        const com::ComPtr<IDefinition> item = com::queryAs<IDefinition>(Item);
        if (!item)
            throw std::runtime_error("Invalid class typecast");
        // Cleared first, so that a repeated pass does not keep marks from an earlier text, and an
        // item without a name ends with no place at all.
        clearNamePlace(item.get());
        // A numbered procedure has no name of its own to look for.
        if (item->Name().isEmpty())
            return true;
        const definitions::NamePlace place = definitions::findName(item->Definition(), item->Name());
        if (place.line >= 0) {
            item->SetOwnerLine(place.line);
            item->SetOwnerPos(place.pos);
            item->SetBracketName(place.bracketed ? com::WordTrue : com::WordFalse);
            item->SetQuoteName(place.quoted ? com::WordTrue : com::WordFalse);
            // Only for a qualified name is the text replaced by the one findName gives back; line
            // and position recorded above belong to that text.
            if (place.qualified) {
                item->SetQualifiedName(com::WordTrue);
                item->SetDefinition(place.text);
            }
            return true;
        }
        // The mark is set on the object and, when there is a schema, on the schema as well, so
        // that one flag there tells whether any name was wrong.
        item->SetIncorrectName(com::WordTrue);
        item->SetQualifiedName(com::WordTrue);
        if (FSchema)
            FSchema->SetHasIncorrectNames(com::WordTrue);
        const com::ComPtr<IDefinitionCompareOptions> fixing =
            FOptions ? FOptions->DefinitionCompareOptions() : com::ComPtr<IDefinitionCompareOptions>();
        // The result is not looked at: a failed repair reports itself, and the object simply stays
        // marked as incorrect. Without options no repair is tried.
        if (fixing && fixing->AutoFixIncorrectNames())
            TryToFixDefinition(Item);
        return true;
    } catch (const std::exception &e) {
        ReportError(QString::fromLatin1(m_flavour.updateDefinitionFailure) + exceptionText(e),
                    m_flavour.updateDefinitionCode);
        return false;
    }
}

// Runs after UpdateDefinition has cleared the place, so each early return leaves the remaining
// marks at their cleared values. IncorrectName stays set even when the repair succeeds; NameFixed
// tells the two cases apart.
bool SqlLoadLayer::TryToFixDefinition(IBaseObject *Item)
{
    try {
        const com::ComPtr<IDefinition> item = com::queryAs<IDefinition>(Item);
        if (!item)
            throw std::runtime_error("Invalid class typecast");
        // "create ddl trigger" never stands in a text: DDL triggers stay.
        const definitions::NameFix fix =
            definitions::fixName(item->Definition(), QStringLiteral("create ") + ObjectTypeName(item->ObjectType()),
                                 item->Owner(), item->Name());
        if (fix.line < 0)
            return true;
        // Recorded even when no owner is found. OwnerPos is not set in this method, so it keeps
        // the -1 it was cleared to, and UpdateItem later shifts this line with the settings.
        item->SetOwnerLine(fix.line);
        if (!fix.ownerFound)
            return true;
        item->SetBracketName(fix.bracketed ? com::WordTrue : com::WordFalse);
        item->SetQuoteName(fix.quoted ? com::WordTrue : com::WordFalse);
        if (fix.fixed) {
            item->SetNameFixed(com::WordTrue);
            item->SetDefinition(fix.text);
        }
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in TryToFixDefinition##Cannot update the definition details|") +
                        exceptionText(e),
                    -15);
        return false;
    }
}

// Writes the owner at the place the definition pass recorded. For modules that place refers to the
// wrapped text, so the definition must not be changed between the two passes.
bool SqlLoadLayer::InsertOwner(IBaseObject *Item)
{
    try {
        const com::ComPtr<IDefinition> item = com::queryAs<IDefinition>(Item);
        if (!item)
            throw std::runtime_error("Invalid class typecast");
        const QString text = item->Definition();
        const int line = item->OwnerLine();
        // Only some loaders treat a line outside the text as an error: for a text of 3 lines, 0 to
        // 2 pass and 3 throws, which the catch below reports. A line or position of -1 means that
        // no place is known and is exempt.
        if (m_flavour.ownerLineMustExist && line != -1 && item->OwnerPos() != -1 &&
            (line < 0 || line >= definitions::splitLines(text).size()))
            throw std::out_of_range("List index out of bounds (" + std::to_string(line) + ")");
        const QString written = definitions::insertOwner(text, line, item->OwnerPos(), item->BracketName(),
                                                         item->QuoteName(), item->Owner());
        // The definition is set only when the text has changed.
        if (written != text)
            item->SetDefinition(written);
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in InsertOwner: ") + exceptionText(e), -150);
        return false;
    }
}

bool SqlLoadLayer::InsertOwnersIntoDefinitions()
{
    // With a snapshot set, the definitions are left as they are and the call counts as a success.
    if (!FSnapshot.isEmpty())
        return true;
    try {
        const bool numbered = m_flavour.numberedAndDatabaseTriggers;
        bool ok = true;
        const auto modules = [&](com::ComPtr<IObjectList> (ISchema::*list)()) {
            forEachItem<IComplexDefinition>(rootList(list), [&](IComplexDefinition *item) {
                // An encrypted module is passed over and ok keeps its value, so its numbered
                // procedures are still visited, each tested for encryption on its own.
                if (!item->Encrypted())
                    ok = InsertOwner(item);
                if (ok && numbered && list == &ISchema::Procedures)
                    if (const com::ComPtr<ISQLStoredProcedure> procedure = com::queryAs<ISQLStoredProcedure>(item))
                        forEachItem<IComplexDefinition>(procedure->NumberedProcedures(), [&](IComplexDefinition *part) {
                            if (!part->Encrypted())
                                ok = InsertOwner(part);
                            return ok;
                        });
                return ok;
            });
            return ok;
        };
        const auto plain = [&](com::ComPtr<IObjectList> (ISchema::*list)()) {
            forEachItem<IBaseObject>(rootList(list), [&](IBaseObject *item) {
                ok = InsertOwner(item);
                return ok;
            });
            return ok;
        };
        // Database triggers, which UpdateDefinitions may handle, are not among these lists: they
        // belong to no schema, so there is no owner to write before their names. As there, the
        // first failure skips the rest.
        return modules(&ISchema::Views) && modules(&ISchema::Procedures) && modules(&ISchema::Triggers) &&
               modules(&ISchema::Functions) && plain(&ISchema::Defaults) && plain(&ISchema::Rules);
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in InsertOwnersIntoDefinitions: ") + exceptionText(e), -150);
        return false;
    }
}

} // namespace tamzo::load
