// SQL Server 2000: a changed table's columns changed in place. Around one
// DROP COLUMN, the ALTER COLUMN and the ADD statements the script takes
// down what stands in their way (the full-text columns and index, the
// foreign keys on the changed parts, the indexes, constraints, default
// constraints, bound defaults and rules on changed or dropped columns,
// ROWGUIDCOL, the changed and dropped indexes, constraints and keys) and
// puts back what the wanted table has. Every statement names the target's
// table as its converter made it.
//
// The steps work on one record of the call's work lists; a step answers
// false when a copy fails or a call it makes answers false. The step
// number under way goes into the report of an exception.

#include "sqlscripter.h"

#include "scriptertables.h"
#include "sql2008helpers.h"
#include "worklists.h"

#include "iconverter.h"
#include "schemamodel/typedefault.h"

#include "scriptpieces.h"
#include "tamzoconstants.h"

#include <algorithm>
#include <tuple>

namespace tamzo::script {

using namespace tables;

namespace columnupdate {

// These are indexes into the work lists below, so their order is fixed by the places the lists are
// read from. Constraints and keys have three lists only, and ModifiedOld is no index for them.
enum { Added, Modified, Deleted, ModifiedOld };
enum { ColumnsAdded, ColumnsModified, ColumnsDropped, ColumnsUnaltered };

// What one in-place column update works on: its work lists (made in this
// order, the step set after each kind; emptied when it ends), the step
// under way and what it reads once.
struct ColumnUpdate
{
    // Each comma expression sets the step and then yields the argument, so when making a list
    // throws, the caller's report names that list: 5 for the keys, for example. Members are
    // initialised in the order they are declared, not in the order written here, so both orders
    // must stay the same and step must stay first. The double parentheses of droppedKeys make one
    // argument of the pair.
    ColumnUpdate(int &StepUnderWay, IEvents *Events)
        : step(StepUnderWay), properties(ptProperty, Events), permissions((step = 1, ptPermission), Events),
          fullText((step = 2, ptFullTextColumn), Events), indexes((step = 3, ptIndex), Events),
          constraints((step = 4, ptConstraint), Events), keys((step = 5, ptForeignKey), Events),
          columns((step = 6, ptColumn), Events), droppedKeys((step = 7, Events)),
          columnDroppedIndexes((step = 8, ptIndex), Events), columnDroppedConstraints((step = 9, ptIndex), Events)
    {
        step = 10;
    }

    // Refers to the caller's variable, which is still there to be reported when an exception has
    // destroyed this record.
    int &step;
    const WorkLists<IPropertyList, 3> properties;  // added, modified, deleted
    const WorkLists<IPropertyList, 2> permissions; // added, deleted
    const WorkLists<IPropertyList, 4> fullText;    // Added, Modified, Deleted, ModifiedOld
    const WorkLists<IPropertyList, 4> indexes;     // likewise
    const WorkLists<IPropertyList, 3> constraints; // Added, Modified, Deleted
    const WorkLists<IPropertyList, 3> keys;        // likewise
    const WorkLists<IPropertyList, 4> columns;     // ColumnsAdded ... ColumnsUnaltered
    const DroppedKeyRecord droppedKeys;
    // Indexes and constraints dropped for their columns, as loaded.
    const WorkLists<IPropertyList, 1> columnDroppedIndexes;
    const WorkLists<IPropertyList, 1> columnDroppedConstraints;

    // Whether object names are compared without regard to letter case; read once, so that the
    // steps compare alike.
    bool ignoreCase = false;
    // Owner and name of the converted target table, set after construction and before the first
    // step runs.
    QString owner;
    QString name;
    // Decided in dropFullText and read again in addFullText, so that both halves follow the same
    // decision.
    bool recreateFullText = false;

    // Ends with a line break, so the clause that follows stands on its own line.
    QString tableLine() const { return QStringLiteral("ALTER TABLE ") + qualifiedName(owner, name) + CrLf; }
};

void add(IPropertyList *List, com::IDispatch *Item)
{
    // Add needs a place to write to; the position is not used. A refused entry raises, since a
    // part missing from its list would later not be put back or would be dropped twice.
    int at = 0;
    raiseUnless(List->Add(Item, at), QStringLiteral("A work list refused an entry"));
}

// The names of a list's columns, each copied by Converter when given;
// false when a copy fails.
bool columnNames(IPropertyList *Columns, IConverter *Converter, QStringList &Names)
{
    // Names is added to and not cleared, so two calls can build one list, as dropInTheWay does
    // with the changed and the dropped columns. After a failure it holds the names read so far.
    for (int i = 0; i < Columns->Count(); ++i) {
        const com::ComPtr<IColumn> column = columnAt(Columns, i, Converter);
        if (!column)
            return false;
        Names << column->ColName();
    }
    return true;
}

bool listed(const QStringList &Names, const QString &Name, bool IgnoreCase)
{
    // Answers false for an empty list.
    return std::any_of(Names.cbegin(), Names.cend(),
                       [&](const QString &Each) { return sameName(Each, Name, IgnoreCase); });
}

// Whether a key column of Keys (IConstraintCol entries) is named in Names.
bool keyColumnListed(IPropertyList *Keys, const QStringList &Names, bool IgnoreCase)
{
    // A null Keys ends the loop at once and counts as no match, and so does an entry that is no
    // IConstraintCol. One listed column is enough for a match.
    for (int k = 0; Keys && k < Keys->Count(); ++k) {
        const com::ComPtr<IConstraintCol> key = listEntry<IConstraintCol>(Keys, k);
        if (key && listed(Names, key->ColName(), IgnoreCase))
            return true;
    }
    return false;
}


// ---- the steps ----

class ColumnUpdateSteps
{
public:
    // Keeps references and plain pointers only, so what is passed in must outlive this object. The
    // public steps depend on each other through the work record and must run in the order
    // ScriptTableColumnUpdate calls them.
    ColumnUpdateSteps(TSQLScripter &Scripter, ColumnUpdate &Work, QString &Script, ISQLTable *ConvertedTarget,
                      ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                      IConverter *TargetConverter, IConverter *SourceConverter, ISchema *TargetSchema,
                      ISchema *SourceSchema)
        : S(Scripter), W(Work), script(Script), convertedTarget(ConvertedTarget), targetTable(TargetTable),
          sourceTable(SourceTable), tableCompare(TableCompare), targetConverter(TargetConverter),
          sourceConverter(SourceConverter), targetSchema(TargetSchema), sourceSchema(SourceSchema)
    {
    }

    // Sorts every compared part of the table into the work lists that the later steps read. It
    // writes nothing to the script, and the first sorting that answers false ends it. It runs
    // under step 10, set at the end of the record's constructor.
    bool determine()
    {
        const com::ComPtr<IFullTextIndexCompare> fullTextPair = tableCompare->FullTextIndexCompare();
        // A table pair without a full-text comparison gets an empty list, so the sorting below has
        // a list to walk in either case.
        const com::ComPtr<IComparisonList> fullTextColumns =
            fullTextPair ? fullTextPair->ColumnCompares() : CoComparisonList::Create<IComparisonList>();
        bool identityChanged = false;
        bool identityRemoved = false;
        bool rebuildNeeded = false;
        const auto &p = W.properties;
        const auto &c = W.columns;
        return S.DeterminePropertyStatus(p[0], p[1], p[2], tableCompare->PropertyCompares().get()) &&
               S.DeterminePermissionStatus(W.permissions[0], W.permissions[1],
                                           tableCompare->PermissionCompares().get()) &&
               S.DetermineFullTextColumnStatus(W.fullText[Added], W.fullText[Modified], W.fullText[ModifiedOld],
                                               W.fullText[Deleted], fullTextColumns.get()) &&
               S.DetermineIndexStatus(W.indexes[Added], W.indexes[Modified], W.indexes[Deleted],
                                      W.indexes[ModifiedOld], tableCompare->IndexCompares().get()) &&
               S.DetermineConstraintStatus(W.constraints[Added], W.constraints[Modified], W.constraints[Deleted],
                                           tableCompare->ConstraintCompares().get()) &&
               S.DetermineForeignKeyStatus(W.keys[Added], W.keys[Modified], W.keys[Deleted],
                                           tableCompare->ForeignKeyCompares().get()) &&
               S.DetermineColumnStatus(c[ColumnsAdded], c[ColumnsModified], c[ColumnsDropped], c[ColumnsUnaltered],
                                       identityChanged, identityRemoved, rebuildNeeded, tableCompare);
    }

    bool dropPropertiesAndPermissions()
    {
        // Still runs under step 10, so a report with that number can come from determine or from
        // this call.
        if (!S.ScriptDeletedProperties(script, W.properties[2], targetConverter, false))
            return false;
        W.step = 11;
        return S.ScriptDeletedPermissions(script, W.permissions[1], W.owner, W.name, targetConverter, false);
    }

    bool dropFullText()
    {
        // The decision to recreate the index is made before anything of it is dropped, from the
        // unique index the existing one is built on, and is kept in the work record for
        // addFullText.
        W.step = 12;
        const com::ComPtr<IFullTextIndex> existing =
            need<IFullTextIndex>(targetTable->FullTextIndex().get(), "The table's full-text index");
        W.recreateFullText = S.FullTextIndexNeedsRecreate(tableCompare, existing->UniqueIndex(), W.ignoreCase,
                                                          targetConverter, sourceConverter);
        W.step = 13;
        return S.WriteFullTextDrop(script, convertedTarget, sourceTable, tableCompare, W.fullText[Deleted],
                                   W.fullText[Modified], W.recreateFullText, sourceConverter, W.owner, W.name);
    }

    bool dropForeignKeys()
    {
        // Foreign keys go before the indexes and constraints because SQL Server refuses to drop a
        // key that a foreign key still refers to. Both calls get the same record of dropped keys:
        // dropChangedKeys reads it to avoid dropping a key a second time, and restoreForeignKeys
        // passes it on to have the keys written again.
        W.step = 14;
        const auto &c = W.columns;
        return S.DropLinkedForeignKeys(script, W.droppedKeys.get(), targetSchema, sourceSchema, targetTable,
                                       W.indexes[Modified], W.indexes[Deleted], W.constraints[Modified],
                                       W.constraints[Deleted], c[ColumnsModified], c[ColumnsDropped], W.ignoreCase,
                                       sourceConverter) &&
               S.DropAffectedForeignKeys(script, W.droppedKeys.get(), targetTable, W.indexes[Modified],
                                         W.indexes[Deleted], W.constraints[Modified], W.constraints[Deleted],
                                         c[ColumnsModified], c[ColumnsDropped], sourceSchema, W.ignoreCase,
                                         sourceConverter);
    }

    // What stands on a changed or dropped column, then the changed and
    // dropped indexes, constraints and keys not dropped already.
    bool dropInTheWay()
    {
        QStringList listedNames; // the changed, then the dropped columns, as listed
        if (!columnNames(W.columns[ColumnsModified], nullptr, listedNames) ||
            !columnNames(W.columns[ColumnsDropped], nullptr, listedNames))
            return false;
        // The order matters. The first two calls record what they drop, and dropChangedIndexes and
        // dropChangedConstraints skip what is recorded. An index that has changed and also stands
        // on a changed column is therefore dropped once; a second DROP would fail when the script
        // runs.
        return dropIndexesOnColumns(listedNames) && dropConstraintsOnColumns(listedNames) && dropRowGuid() &&
               dropDefaultsAndRules() && dropChangedIndexes() && dropChangedConstraints() && dropChangedKeys();
    }

    bool writeColumnStatements()
    {
        W.step = 30;
        IPropertyList *dropped = W.columns[ColumnsDropped];
        // With nothing to drop no statement is written, as an ALTER TABLE without a clause is not
        // valid.
        if (dropped->Count() > 0) {
            QString text = W.tableLine();
            for (int i = 0; i < dropped->Count(); ++i) {
                const com::ComPtr<IColumn> column = columnAt(dropped, i, targetConverter);
                if (!column)
                    return false;
                // All dropped columns share one statement. The 18 blanks are as long as "
                // DROP COLUMN " (6 + 12), so the further names line up under the first.
                text += (i == 0 ? QStringLiteral("      DROP COLUMN ") : CrLf + QString(18, u' ')) +
                        QuoteName(column->ColName()) + u',';
            }
            // Takes off the comma after the last name.
            text.chop(1);
            script += guardedBatch(text);
        }
        W.step = 31;
        // Names from the target's side, read through its converter, to be compared with the names
        // the source's converter gives the changed columns.
        QStringList unaltered;
        if (!columnNames(W.columns[ColumnsUnaltered], targetConverter, unaltered))
            return false;
        // One state is passed through every ColumnClause call of this step, for the altered and
        // the added columns alike.
        TableClauseState state;
        IPropertyList *modified = W.columns[ColumnsModified];
        for (int i = 0; i < modified->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(modified, i, sourceConverter);
            if (!column)
                return false;
            // A changed column also listed as unaltered gets no ALTER COLUMN. The names are
            // compared exactly here, letter case included, whatever ignoreCase says.
            if (unaltered.contains(column->ColName()))
                continue;
            QString oldCollation;
            if (!targetCollation(column->ColName(), oldCollation))
                return false;
            // Each column gets its own batch, since an ALTER TABLE statement can alter only one
            // column.
            script += guardedBatch(W.tableLine() + QStringLiteral("      ALTER COLUMN ") +
                                   S.ColumnClause(column.get(), ColumnForm::Alter, sourceTable, targetSchema, W.owner,
                                                  W.name, nullptr, oldCollation, state));
        }
        IPropertyList *added = W.columns[ColumnsAdded];
        for (int i = 0; i < added->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(added, i, sourceConverter);
            if (!column)
                return false;
            // The default constraints, bound defaults and rules of the new columns are written
            // afterwards by restoreParts, which can name a column only once it exists.
            script += guardedBatch(W.tableLine() + QStringLiteral("      ADD ") +
                                   S.ColumnClause(column.get(), ColumnForm::AddBare, sourceTable, targetSchema,
                                                  W.owner, W.name, nullptr, QString(), state));
        }
        return true;
    }

    bool restoreParts()
    {
        // Puts back, once the columns have their wanted form, what dropInTheWay took down.
        // Defaults and rules come first, then indexes and constraints, then properties and
        // permissions, which had been the first to go.
        W.step = 32;
        IPropertyList *modified = W.columns[ColumnsModified];
        IPropertyList *added = W.columns[ColumnsAdded];
        // With false, the defaults of user-defined types are not looked at: a changed column whose
        // default is neither empty nor a bound one gets its constraint.
        if (!restoreDefaultConstraints(modified, false))
            return false;
        W.step = 33;
        if (!restoreDefaultConstraints(added, true))
            return false;
        W.step = 35;
        // Handles the defaults that restoreDefaultConstraints passes over, those bound by name.
        S.AddDefaultsToUpdatedTable(script, modified, sourceConverter, W.owner, W.name, true);
        W.step = 36;
        S.AddDefaultsToUpdatedTable(script, added, sourceConverter, W.owner, W.name, true);
        W.step = 37;
        S.AddRulesToUpdatedTable(script, modified, sourceConverter, W.owner, W.name);
        W.step = 38;
        S.AddRulesToUpdatedTable(script, added, sourceConverter, W.owner, W.name);
        W.step = 39;
        // The list holds the indexes as loaded from the target. The comparison and both converters
        // go along with it, as the wanted table may have another form of the same index or none.
        S.AddIndexes(script, tableCompare, convertedTarget, W.columnDroppedIndexes[0], targetConverter,
                     sourceConverter, W.ignoreCase);
        S.AddConstraints(script, tableCompare, convertedTarget, W.columnDroppedConstraints[0], targetConverter,
                         sourceConverter, W.ignoreCase);
        W.step = 40;
        S.ScriptAddedProperties(script, W.properties[0], sourceConverter, true, false, false);
        S.ScriptModifiedProperties(script, W.properties[1], sourceConverter, true, false, false);
        S.ScriptAddedPermissions(script, W.permissions[0], W.owner, W.name, sourceConverter, false);
        return true;
    }

    bool addFullText()
    {
        // Runs after restoreParts because a full-text index is built on a unique index, which may
        // be among those just put back.
        W.step = 41;
        return S.WriteFullTextAdd(script, sourceTable, W.recreateFullText, W.fullText[Added], W.fullText[Modified],
                                  sourceConverter, W.owner, W.name);
    }

    bool restoreForeignKeys()
    {
        // Comes last because a foreign key can only be made when the key or unique index it refers
        // to exists again.
        W.step = 46;
        return writeForeignKeys(S, script, W.droppedKeys.get(), W.keys[Added], W.keys[Modified], W.properties[0],
                                W.properties[1], W.owner, W.name, sourceConverter);
    }

private:
    // The collation of the target's column of Name (empty without one), to
    // keep a character column that has one on the database's collation.
    bool targetCollation(const QString &Name, QString &Collation)
    {
        const com::ComPtr<IPropertyList> columns = targetTable->Columns();
        for (int i = 0; i < columns->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(columns.get(), i, targetConverter);
            if (!column)
                return false;
            // Name comes from the source's converter and the column here from the target's, so the
            // two are compared as they stand in the script. Finding no namesake is no failure: the
            // answer is true and Collation stays empty. Only a failed copy answers false.
            if (sameName(column->ColName(), Name, W.ignoreCase)) {
                Collation = column->Collation();
                return true;
            }
        }
        return true;
    }

    bool dropIndexesOnColumns(const QStringList &Names)
    {
        W.step = 15;
        const com::ComPtr<IPropertyList> indexes = targetTable->Indexes();
        for (int i = 0; i < indexes->Count(); ++i) {
            const com::ComPtr<IIndex> index = tableparts::indexAt(indexes.get(), i, targetConverter);
            if (!index)
                return false;
            // An index on several columns is dropped as soon as one of them is changed or dropped.
            if (!keyColumnListed(index->Columns().get(), Names, W.ignoreCase))
                continue;
            S.DropIndex(script, index.get(), W.owner, W.name);
            // Records the entry as loaded and not the converted copy, because restoreParts later
            // passes this list on together with the converters.
            add(W.columnDroppedIndexes[0], listEntry<IIndex>(indexes.get(), i).get());
        }
        return true;
    }

    bool dropConstraintsOnColumns(const QStringList &Names)
    {
        W.step = 16;
        const com::ComPtr<IPropertyList> constraints = targetTable->Constraints();
        for (int i = 0; i < constraints->Count(); ++i) {
            const com::ComPtr<IConstraint> constraint =
                tableparts::constraintAt(constraints.get(), i, targetConverter);
            if (!constraint)
                return false;
            // A constraint whose column list is null matches nothing and stays in place here; if
            // it has itself changed, dropChangedConstraints takes it down.
            if (keyColumnListed(constraint->Columns().get(), Names, W.ignoreCase)) {
                S.DropConstraint(script, constraint.get(), W.owner, W.name);
                add(W.columnDroppedConstraints[0], listEntry<IConstraint>(constraints.get(), i).get());
            }
            // Step 16 covers reading the constraints and handling the first one; a report with 17
            // means a later one.
            W.step = 17;
        }
        return true;
    }

    // A ROWGUIDCOL column that the wanted table keeps without it.
    bool dropRowGuid()
    {
        W.step = 18;
        const com::ComPtr<IPropertyList> columns = targetTable->Columns();
        const com::ComPtr<IPropertyList> wanted = sourceTable->Columns();
        for (int i = 0; i < columns->Count(); ++i) {
            const com::ComPtr<IColumn> column = listEntry<IColumn>(columns.get(), i);
            // Only the target's column that carries ROWGUIDCOL matters. A table can have just one,
            // so the property must be off it before another column can take it.
            if (!column || !column->GUIDCol())
                continue;
            for (int w = 0; w < wanted->Count(); ++w) {
                const com::ComPtr<IColumn> namesake = columnAt(wanted.get(), w, sourceConverter);
                if (!namesake)
                    return false;
                // When no wanted column has the name, nothing is written: the column is dropped
                // later and the property goes with it.
                if (!sameName(namesake->ColName(), column->ColName(), W.ignoreCase))
                    continue;
                if (!namesake->GUIDCol())
                    script += guardedBatch(QStringLiteral("ALTER TABLE ") + qualifiedName(W.owner, W.name) +
                                           QStringLiteral(" ALTER COLUMN ") +
                                           QuoteName(column->ColName()) + QStringLiteral(" DROP ROWGUIDCOL"));
                break;
            }
        }
        return true;
    }

    // The default constraints, bound defaults and rules of the target's
    // changed or dropped columns (the changed ones named as the source's
    // converter makes them, the dropped ones as the target's does).
    bool dropDefaultsAndRules()
    {
        W.step = 19;
        QStringList names;
        if (!columnNames(W.columns[ColumnsModified], sourceConverter, names) ||
            !columnNames(W.columns[ColumnsDropped], targetConverter, names))
            return false;
        const com::ComPtr<IPropertyList> columns = targetTable->Columns();
        // Walks the target's columns once for each kind of part, setting the step first. Test
        // picks the columns that have the part and Drop writes the statement, for those named in
        // names only.
        const auto eachListed = [&](int Step, auto &&Test, auto &&Drop) {
            W.step = Step;
            for (int i = 0; i < columns->Count(); ++i) {
                const com::ComPtr<IColumn> column = listEntry<IColumn>(columns.get(), i);
                if (column && Test(column.get()) && listed(names, column->ColName(), W.ignoreCase))
                    Drop(column.get());
            }
        };
        // A default value that starts with "[" names a bound default; any other text is a
        // constraint's expression. So "(0)" is dropped here by its constraint name, "[dbo].[D]" is
        // unbound by the next call through the column name, and an empty value matches neither.
        eachListed(
            19, [](IColumn *c) { return !c->DefaultValue().isEmpty() && !c->DefaultValue().startsWith(u'['); },
            [&](IColumn *c) { S.DropDefault(script, c->DefaultName(), W.owner, W.name); });
        eachListed(
            20, [](IColumn *c) { return c->DefaultValue().startsWith(u'['); },
            [&](IColumn *c) { S.DropBoundDefault(script, c->ColName(), W.owner, W.name); });
        // Independent of the two calls before, so a column with both a default and a rule loses
        // both.
        eachListed(
            21, [](IColumn *c) { return !c->RuleName().isEmpty(); },
            [&](IColumn *c) { S.DropRule(script, c->ColName(), W.owner, W.name); });
        return true;
    }

    // Drops each part of Lists (each list read through its converter, with
    // its step) whose name no part of Dropped has.
    template <class T, class NameOf, class PartAt, class DropPart>
    bool dropUnlessDropped(IPropertyList *Dropped, NameOf Name, PartAt At, DropPart Drop,
                           std::initializer_list<std::tuple<IPropertyList *, IConverter *, int>> Lists)
    {
        // The names already dropped are gathered once and hold for all the lists.
        QStringList already;
        for (int i = 0; i < Dropped->Count(); ++i)
            already << Name(listEntry<T>(Dropped, i).get());
        // Each list brings its own converter, because some hold the source's form of a part and
        // others the target's, and its own step, so a report tells which list was being read.
        for (const auto &[list, converter, step] : Lists) {
            W.step = step;
            for (int i = 0; i < list->Count(); ++i) {
                const com::ComPtr<T> part = At(list, i, converter);
                if (!part)
                    return false;
                if (!listed(already, Name(part.get()), W.ignoreCase))
                    Drop(part.get());
            }
        }
        return true;
    }

    bool dropChangedIndexes()
    {
        // The changed indexes are taken from ModifiedOld, the form they have in the target, since
        // that is what the script must drop.
        return dropUnlessDropped<IIndex>(
            W.columnDroppedIndexes[0], [](IIndex *i) { return i->IndexName(); }, tableparts::indexAt,
            [&](IIndex *i) { S.DropIndex(script, i, W.owner, W.name); },
            {{W.indexes[ModifiedOld], targetConverter, 22}, {W.indexes[Deleted], targetConverter, 24}});
    }

    bool dropChangedConstraints()
    {
        // There is no list of old forms for constraints, so the changed ones are named from
        // Modified through the source's converter.
        return dropUnlessDropped<IConstraint>(
            W.columnDroppedConstraints[0], [](IConstraint *c) { return c->ConstraintName(); },
            tableparts::constraintAt, [&](IConstraint *c) { S.DropConstraint(script, c, W.owner, W.name); },
            {{W.constraints[Modified], sourceConverter, 26}, {W.constraints[Deleted], targetConverter, 27}});
    }

    bool dropChangedKeys()
    {
        QStringList already;
        // The record wraps each key in an IDroppedKeyItem, so the names are unpacked here and
        // dropUnlessDropped cannot be used. An entry that yields no foreign key is skipped, while
        // one that cannot be read raises.
        IDroppedKeyList *record = W.droppedKeys.get();
        for (int i = 0; i < record->Count(); ++i) {
            com::ComPtr<com::IDispatch> entry;
            raiseUnless(record->GetItem(i, entry), QStringLiteral("No entry %1 of dropped keys").arg(i));
            const auto item = com::queryAs<IDroppedKeyItem>(entry.get());
            const auto key = item ? com::queryAs<IForeignKey>(item->ForeignKey().get()) : com::ComPtr<IForeignKey>();
            if (key)
                already << key->KeyName();
        }
        for (const auto &[list, converter, step] :
             {std::tuple{W.keys[Modified], sourceConverter, 28}, std::tuple{W.keys[Deleted], targetConverter, 29}}) {
            W.step = step;
            for (int i = 0; i < list->Count(); ++i) {
                const com::ComPtr<IForeignKey> key =
                    partAt<IForeignKey>(list, i, converter, &IConverter::ConvertForeignKey);
                if (!key)
                    return false;
                // A key that dropForeignKeys has already taken down gets no second DROP.
                if (!listed(already, key->KeyName(), W.ignoreCase))
                    S.DropFoeignKey(script, key->KeyName(), W.owner, W.name);
            }
        }
        return true;
    }

    // The default constraints of Columns (through the source's converter);
    // Added: a column of a user-defined type whose type's default the
    // table replaces (2) has the type's default unbound first, one whose
    // default is its own (255) gets its constraint, any other none.
    bool restoreDefaultConstraints(IPropertyList *Columns, bool Added)
    {
        for (int i = 0; i < Columns->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(Columns, i, sourceConverter);
            if (!column)
                return false;
            const QString value = column->DefaultValue();
            // No default, or one bound by name, which AddDefaultsToUpdatedTable deals with.
            if (value.isEmpty() || value.startsWith(u'['))
                continue;
            // A base type that differs from the data type marks a user-defined type. Its name is
            // put together in brackets for the comparison: owner dbo and type Phone give
            // "[dbo].[Phone]".
            if (Added && column->BaseType() != column->DataType()) {
                const int state = CompareTypeDefault(
                    sourceTable, value, u'[' + column->UDTOwner() + QStringLiteral("].[") + column->DataType() + u']',
                    targetSchema, W.ignoreCase);
                // SQL Server refuses a default constraint on a column that has a default bound to
                // it, and a new column takes over its type's bound default. So that one is unbound
                // first, and the code then goes on to write the constraint below.
                if (state == tdReplaceType)
                    script += guardedBatch(QStringLiteral("EXECUTE sp_unbindefault ") +
                                           SqlScripterLayer::ColumnLiteral(W.owner, W.name, column->ColName()));
                else if (state != tdInline)
                    continue;
            }
            script += defaultConstraintBatch(column.get(), W.owner, W.name);
        }
        return true;
    }

    // All borrowed from the caller for the length of one update; nothing here is owned or
    // released.
    TSQLScripter &S;
    ColumnUpdate &W;
    QString &script;
    ISQLTable *convertedTarget;
    ITable *targetTable;
    ITable *sourceTable;
    ITableCompare *tableCompare;
    IConverter *targetConverter;
    IConverter *sourceConverter;
    ISchema *targetSchema;
    ISchema *sourceSchema;
};

} // namespace columnupdate

// Writes the whole update into Script, step by step. It answers false when a step does or when
// anything throws, and no exception leaves it. Batches written before the failure stay in Script.
bool TSQLScripter::ScriptTableColumnUpdate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *,
                                           ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                           IConverter *TargetConverter, IConverter *SourceConverter,
                                           ISchema *TargetSchema, ISchema *SourceSchema)
{
    using namespace columnupdate;
    // Declared outside the try block so that the handler can still read it.
    int step = 0;
    try {
        ColumnUpdate work(step, FEvents.get());
        work.ignoreCase = IgnoreObjectNameCase();
        work.owner = ConvertedTarget->Owner();
        work.name = ConvertedTarget->Name();
        ColumnUpdateSteps steps(*this, work, Script, ConvertedTarget, TargetTable, SourceTable, TableCompare,
                                TargetConverter, SourceConverter, TargetSchema, SourceSchema);
        // The chain stops at the first step that answers false. Its order is the order of the
        // script: take down, change the columns, put back. A plain false stores no error here;
        // only an exception does.
        if (!steps.determine() || !steps.dropPropertiesAndPermissions() || !steps.dropFullText() ||
            !steps.dropForeignKeys() || !steps.dropInTheWay() || !steps.writeColumnStatements() ||
            !steps.restoreParts() || !steps.addFullText() || !steps.restoreForeignKeys())
            return false;
        // The step numbers are labels for the error report and have gaps, such as 46 to 52.
        step = 52;
        return true;
    } catch (...) {
        // The step is filled into the flavour's text before the exception's message is added, so a
        // "%1" within the message is left alone.
        StoreErrorDetails(FEvents.get(),
                          QString::fromLatin1(FFlavour.columnUpdateError).arg(step) + com::currentExceptionMessage(),
                          0);
        return false;
    }
}

} // namespace tamzo::script
