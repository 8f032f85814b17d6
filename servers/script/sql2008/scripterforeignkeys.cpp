// The layer's members for the foreign keys of a changed table: the keys in
// the way of a change are dropped and recorded, and the recorded ones
// added back at the end. A key is dropped and added under a catalog test
// on its name scoped to its table, so a key dropped twice or added again
// is harmless. The targets differ in the empty line before each block
// (the flavour) and in the actions a key statement may name
// (WritesKeyAction).

#include "scripterkeys.h"
#include "scriptertableparts.h"
#include "catalogtest.h"
#include "worklists.h"

#include "iconverter.h"
#include "ioptions.h"
#include "texthelpers.h"

#include <array>
#include <optional>

namespace tamzo::script {

namespace {

// Whether Key references Table (by ID); a key whose referenced table is
// not loaded references nothing.
bool references(IForeignKey *Key, ITable *Table)
{
    const com::ComPtr<ITable> referenced = Key->RefTable();
    return referenced && referenced->ID() == Table->ID();
}

// The ADD CONSTRAINT statement of Key on [Owner].[Table] (no line end),
// with the actions Layer writes (Recreating: a recorded key added back).
QString keyAddStatement(const SqlScripterLayer &Layer, IForeignKey *Key, const QString &Owner, const QString &Table,
                        bool IgnoreWithNoCheck, bool Recreating)
{
    const com::ComPtr<ITable> referenced = Key->RefTable();
    if (!referenced)
        throw com::ComError(com::E_Fail, QStringLiteral("The table referenced by foreign key ") +
                                             QuoteName(Key->KeyName()) + QStringLiteral(" is not loaded"));
    const int force = Key->ForceTrusted();
    const bool notTrusted = Key->NotTrusted();
    const bool withNoCheck =
        force != -1 && ((notTrusted && (Key->Disabled() || !IgnoreWithNoCheck)) || force == -2);
    QString text = QStringLiteral("      ALTER TABLE ") + qualifiedName(Owner, Table) +
                   (withNoCheck ? QStringLiteral(" WITH NOCHECK ADD") : QStringLiteral(" ADD")) +
                   QStringLiteral(" CONSTRAINT ") + QuoteName(Key->KeyName()) + QStringLiteral(" FOREIGN KEY (") +
                   Key->DisplayColumns() + QStringLiteral(") REFERENCES ") +
                   qualifiedName(referenced->Owner(), referenced->Name()) + QStringLiteral(" (") +
                   Key->DisplayRefColumns() + u')';
    static const char *const kActions[] = {nullptr, " CASCADE", " SET NULL", " SET DEFAULT"};
    const auto action = [&](int Value, bool OnDelete, const char *Word) {
        if (Value >= 1 && Value <= 3 && Layer.WritesKeyAction(Value, OnDelete, Recreating)) {
            text += QLatin1StringView(Word);
            text += QLatin1StringView(kActions[Value]);
        }
    };
    action(Key->UpdateAction(), false, " ON UPDATE");
    action(Key->DeleteAction(), true, " ON DELETE");
    if (Key->NotReplicated())
        text += QStringLiteral(" NOT FOR REPLICATION");
    return text;
}

// The guarded add of Key under its catalog test and, for a disabled key,
// the guarded NOCHECK CONSTRAINT after it, each block opened as the
// target's flavour opens it.
QString keyAddBlock(const SqlScripterLayer &Layer, IForeignKey *Key, const QString &Owner, const QString &Table,
                    bool IgnoreWithNoCheck, bool Recreating)
{
    const QString name = Key->KeyName();
    QString text = Layer.GuardedBlock(tableCatalogTest(false, CatalogView::Objects, name, Owner, Table) + CrLf +
                                      keyAddStatement(Layer, Key, Owner, Table, IgnoreWithNoCheck, Recreating));
    if (Key->Disabled())
        text += Layer.GuardedBlock(QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Table) +
                                   QStringLiteral(" NOCHECK CONSTRAINT ") + QuoteName(name));
    return text;
}

// Records Key of Table in DroppedKeys (when given).
void record(IDroppedKeyList *DroppedKeys, IForeignKey *Key, ITable *Table, bool Recreate)
{
    if (!DroppedKeys)
        return;
    const com::ComPtr<IDroppedKeyItem> item = CoDroppedKeyItem::Create();
    item->Initialise();
    item->SetForeignKey(Key);
    item->SetTable(Table);
    item->SetRecreate(Recreate ? com::WordTrue : com::WordFalse);
    raiseUnless(DroppedKeys->Add(item.get()), QStringLiteral("The list of dropped keys refused key ") +
                                                  QuoteName(Key->KeyName()));
}

// Empties the record (when given).
void clearRecord(IDroppedKeyList *DroppedKeys)
{
    if (DroppedKeys)
        raiseUnless(DroppedKeys->Clear(), QStringLiteral("The list of dropped keys could not be emptied"));
}

// Which of the listed names decides that a key is affected.
enum class Match { None, ListA, ListB };

// The names of the lists a key is tested against (index, constraint and
// column lists, each an A and a B), lists A copied through the converter
// when first needed, all lower-cased with the case flag.
class AffectingNames
{
public:
    enum List { IndexesA, IndexesB, ConstraintsA, ConstraintsB, ColumnsA, ColumnsB };

    AffectingNames(std::array<IPropertyList *, 6> Lists, bool IgnoreCase, IConverter *Converter)
        : m_lists(Lists), m_ignoreCase(IgnoreCase), m_converter(Converter)
    {
    }

    // The list that decides for Key, in this order: its Index (when
    // TestIndex) among the index names A, B, then the constraint names A,
    // B; then each column of KeyColumns among the column names A, else B.
    // Empty when a conversion failed.
    std::optional<Match> affected(IForeignKey *Key, bool TestIndex, IPropertyList *KeyColumns)
    {
        if (TestIndex) {
            const QString index = Lower(Key->Index(), m_ignoreCase, false);
            for (List list : {IndexesA, IndexesB, ConstraintsA, ConstraintsB}) {
                const std::optional<bool> found = holds(list, index);
                if (!found)
                    return std::nullopt;
                if (*found)
                    return list % 2 == 0 ? Match::ListA : Match::ListB;
            }
        }
        const int count = KeyColumns ? KeyColumns->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IConstraintCol> column = listEntry<IConstraintCol>(KeyColumns, i);
            if (!column)
                continue;
            const QString name = Lower(column->ColName(), m_ignoreCase, false);
            for (List list : {ColumnsA, ColumnsB}) {
                const std::optional<bool> found = holds(list, name);
                if (!found)
                    return std::nullopt;
                if (*found)
                    return list == ColumnsA ? Match::ListA : Match::ListB;
            }
        }
        return Match::None;
    }

private:
    // Whether list Which holds Name; empty when a conversion failed.
    std::optional<bool> holds(List Which, const QString &Name)
    {
        std::optional<QStringList> &names = m_names[Which];
        if (!names) {
            QStringList read;
            IPropertyList *entries = m_lists[Which];
            IConverter *converter = Which % 2 == 0 ? m_converter : nullptr;
            const int count = entries ? entries->Count() : 0;
            for (int i = 0; i < count; ++i) {
                QString name;
                if (Which <= IndexesB) {
                    const com::ComPtr<IIndex> index = tableparts::indexAt(entries, i, converter);
                    if (!index)
                        return std::nullopt;
                    name = index->IndexName();
                } else if (Which <= ConstraintsB) {
                    const com::ComPtr<IConstraint> constraint = tableparts::constraintAt(entries, i, converter);
                    if (!constraint)
                        return std::nullopt;
                    name = constraint->ConstraintName();
                } else {
                    const com::ComPtr<IColumn> column = tableparts::columnAt(entries, i, converter);
                    if (!column)
                        return std::nullopt;
                    name = column->ColName();
                }
                read << Lower(name, m_ignoreCase, false);
            }
            names = read;
        }
        return names->contains(Name);
    }

    std::array<IPropertyList *, 6> m_lists;
    std::array<std::optional<QStringList>, 6> m_names;
    bool m_ignoreCase;
    IConverter *m_converter;
};

// Option "IgnoreWithNoCheck" (false without an options object).
bool ignoreWithNoCheck(IOptions *Options)
{
    return Options && Options->GetColumnBoolValue(QStringLiteral("IgnoreWithNoCheck"));
}

void requireTable(ITable *Table)
{
    if (!Table)
        throw com::ComError(com::E_Pointer, QStringLiteral("No table"));
}

void requireSchema(ISchema *Schema)
{
    if (!Schema)
        throw com::ComError(com::E_Pointer, QStringLiteral("No schema"));
}

// Calls Visit(table, key) for each key of each table of Schema that
// references Table, in list order; stops with false when Visit does.
template <class Visitor>
bool forEachLinkedKey(ISchema *Schema, ITable *Table, Visitor &&Visit)
{
    requireSchema(Schema);
    requireTable(Table);
    const com::ComPtr<IObjectList> tables = Schema->Tables();
    const int tableCount = tables ? tables->Count() : 0;
    for (int t = 0; t < tableCount; ++t) {
        const com::ComPtr<ITable> owner = partAt<ITable>(tables.get(), t, nullptr, nullptr);
        const com::ComPtr<IPropertyList> keys = owner->ForeignKeys();
        const int keyCount = keys ? keys->Count() : 0;
        for (int k = 0; k < keyCount; ++k) {
            const com::ComPtr<IForeignKey> key = partAt<IForeignKey>(keys.get(), k, nullptr, nullptr);
            if (references(key.get(), Table) && !Visit(owner.get(), key.get()))
                return false;
        }
    }
    return true;
}

} // namespace

QString SqlScripterLayer::GuardedBlock(const QString &Statement) const
{
    return (FFlavour.emptyLineBeforeGuard ? CrLf : QString()) + guardedStatement(batch(Statement));
}

QString SqlScripterLayer::KeyDropBlock(const QString &ObjectName, const QString &Owner, const QString &Table) const
{
    return GuardedBlock(tableCatalogTest(true, CatalogView::Objects, ObjectName, Owner, Table) + CrLf +
                        QStringLiteral("      ALTER TABLE ") + qualifiedName(Owner, Table) +
                        QStringLiteral(" DROP CONSTRAINT ") + QuoteName(ObjectName));
}

bool SqlScripterLayer::WritesKeyAction(int, bool, bool) const
{
    return true;
}

bool SqlScripterLayer::AddForeignKey(QString &Script, IForeignKey *Key, const QString &Owner, const QString &Name,
                                     IConverter *Converter)
{
    return Guarded("AddForeignKey", [&] {
        if (!Key)
            throw com::ComError(com::E_Pointer, QStringLiteral("No foreign key"));
        com::ComPtr<IForeignKey> key(Key);
        if (Converter && !Converter->ConvertForeignKey(Key, key))
            return false;
        // Both parts are made before either is written.
        const QString add = keyAddBlock(*this, key.get(), Owner, Name, ignoreWithNoCheck(FOptions.get()), false);
        Script += KeyDropBlock(key->KeyName(), Owner, Name) + add;
        return true;
    });
}

bool SqlScripterLayer::DropLinkedForeignKeys(QString &Script, ISchema *Schema, ITable *Table)
{
    return Guarded("DropLinkedForeignKeys", [&] {
        return forEachLinkedKey(Schema, Table, [&](ITable *Owner, IForeignKey *Key) {
            Script += KeyDropBlock(Key->KeyName(), Owner->Owner(), Owner->Name());
            return true;
        });
    });
}

bool SqlScripterLayer::DropLinkedForeignKeys(QString &Script, IDroppedKeyList *DroppedKeys, ISchema *Schema,
                                             ITable *Table)
{
    return Guarded("DropLinkedForeignKeys", [&] {
        clearRecord(DroppedKeys);
        return forEachLinkedKey(Schema, Table, [&](ITable *Owner, IForeignKey *Key) {
            // The rebuilt table adds its own keys; its self-reference is
            // not added a second time from the record.
            record(DroppedKeys, Key, Owner, Owner->ID() != Table->ID());
            Script += KeyDropBlock(Key->KeyName(), Owner->Owner(), Owner->Name());
            return true;
        });
    });
}

bool SqlScripterLayer::DropLinkedForeignKeys(QString &Script, IDroppedKeyList *DroppedKeys, ISchema *Schema,
                                             ISchema *OtherSchema, ITable *Table, IPropertyList *IndexesA,
                                             IPropertyList *IndexesB, IPropertyList *ConstraintsA,
                                             IPropertyList *ConstraintsB, IPropertyList *ColumnsA,
                                             IPropertyList *ColumnsB, bool IgnoreCase, IConverter *Converter)
{
    return Guarded("DropLinkedForeignKeys", [&] {
        clearRecord(DroppedKeys);
        AffectingNames names({IndexesA, IndexesB, ConstraintsA, ConstraintsB, ColumnsA, ColumnsB}, IgnoreCase,
                             Converter);
        return forEachLinkedKey(Schema, Table, [&](ITable *Owner, IForeignKey *Key) {
            const std::optional<Match> match = names.affected(Key, true, Key->References().get());
            if (!match)
                return false;
            if (*match == Match::None)
                return true;
            if (DroppedKeys)
                record(DroppedKeys, Key, Owner,
                       ForeignKeyExists(OtherSchema, Owner->Name(), Key->KeyName(), IgnoreCase, Converter));
            Script += KeyDropBlock(Key->KeyName(), Owner->Owner(), Owner->Name());
            return true;
        });
    });
}

bool SqlScripterLayer::DropAffectedForeignKeys(QString &Script, IDroppedKeyList *DroppedKeys, ITable *Table,
                                               IPropertyList *IndexesA, IPropertyList *IndexesB,
                                               IPropertyList *ConstraintsA, IPropertyList *ConstraintsB,
                                               IPropertyList *ColumnsA, IPropertyList *ColumnsB,
                                               ISchema *OtherSchema, bool IgnoreCase, IConverter *Converter)
{
    return Guarded("DropAffectedForeignKeys", [&] {
        requireTable(Table);
        AffectingNames names({IndexesA, IndexesB, ConstraintsA, ConstraintsB, ColumnsA, ColumnsB}, IgnoreCase,
                             Converter);
        const com::ComPtr<IPropertyList> keys = Table->ForeignKeys();
        const int count = keys ? keys->Count() : 0;
        for (int k = 0; k < count; ++k) {
            const com::ComPtr<IForeignKey> key = partAt<IForeignKey>(keys.get(), k, nullptr, nullptr);
            // A key's Index names a key of the table it references: only a
            // self-reference rests on this table's indexes and constraints.
            const std::optional<Match> match =
                names.affected(key.get(), references(key.get(), Table), key->Columns().get());
            if (!match)
                return false;
            if (*match == Match::None)
                continue;
            Script += KeyDropBlock(key->KeyName(), Table->Owner(), Table->Name());
            if (DroppedKeys)
                record(DroppedKeys, key.get(), Table,
                       *match == Match::ListA &&
                           ForeignKeyExists(OtherSchema, Table->Name(), key->KeyName(), IgnoreCase, Converter));
        }
        return true;
    });
}

bool SqlScripterLayer::DropFoeignKeysNotAlreadyDropped(QString &Script, IPropertyList *Keys,
                                                       IDroppedKeyList *DroppedKeys, const QString &Owner,
                                                       const QString &Name, bool IgnoreCase)
{
    return Guarded("DropFoeignKeysNotAlreadyDropped", [&] {
        QStringList dropped;
        const int entries = DroppedKeys ? DroppedKeys->Count() : 0;
        for (int i = 0; i < entries; ++i) {
            com::ComPtr<com::IDispatch> entry;
            raiseUnless(DroppedKeys->GetItem(i, entry), QStringLiteral("No entry %1 of dropped keys").arg(i));
            const auto item = com::queryAs<IDroppedKeyItem>(entry.get());
            const auto key = item ? com::queryAs<IForeignKey>(item->ForeignKey().get()) : com::ComPtr<IForeignKey>();
            if (key)
                dropped << Lower(key->KeyName(), IgnoreCase, false);
        }
        const int count = Keys ? Keys->Count() : 0;
        for (int k = 0; k < count; ++k) {
            const com::ComPtr<IForeignKey> key = partAt<IForeignKey>(Keys, k, nullptr, nullptr);
            if (!dropped.contains(Lower(key->KeyName(), IgnoreCase, false)) &&
                !DropFoeignKey(Script, key->KeyName(), Owner, Name))
                return false;
        }
        return true;
    });
}

bool SqlScripterLayer::DropFoeignKey(QString &Script, const QString &KeyName, const QString &Owner,
                                     const QString &Name)
{
    return Guarded("DropFoeignKey", [&] {
        Script += KeyDropBlock(KeyName, Owner, Name);
        return true;
    });
}

bool SqlScripterLayer::RecreateDroppedKeys(QString &Script, IDroppedKeyList *DroppedKeys)
{
    return Guarded("RecreateDroppedKeys", [&] {
        const int entries = DroppedKeys ? DroppedKeys->Count() : 0;
        const bool noCheckOption = ignoreWithNoCheck(FOptions.get());
        for (int i = 0; i < entries; ++i) {
            com::ComPtr<com::IDispatch> entry;
            raiseUnless(DroppedKeys->GetItem(i, entry), QStringLiteral("No entry %1 of dropped keys").arg(i));
            const auto item = com::queryAs<IDroppedKeyItem>(entry.get());
            if (!item)
                throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not a dropped key").arg(i));
            if (!item->Recreate())
                continue;
            const auto key = com::queryAs<IForeignKey>(item->ForeignKey().get());
            const auto table = com::queryAs<ITable>(item->Table().get());
            if (!key || !table)
                throw com::ComError(com::E_Pointer,
                                    QStringLiteral("Dropped key %1 lacks its key or its table").arg(i));
            Script += keyAddBlock(*this, key.get(), table->Owner(), table->Name(), noCheckOption, true);
            const com::ComPtr<IPropertyList> properties = table->Properties();
            if (properties && properties->Count() > 0)
                ScriptAddedProperties(Script, properties.get(), nullptr, false, false, false, key->KeyName());
        }
        return true;
    });
}

} // namespace tamzo::script

