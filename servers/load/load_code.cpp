// The readers of defaults, rules, foreign keys, full-text indexes, views,
// procedures and their numbered parts, functions, triggers and
// dependencies. The readers of table parts merge their rows forward with
// the owner lists; the code readers share one row loop (readCodeRows);
// the definition pass that follows a load is the layer's
// (definitionpass.cpp).

#include "definitiontexts.h"
#include "sql2005load.h"

#include "texthelpers.h"

#include <QHash>

#include <stdexcept>
#include <unordered_map>

namespace tamzo::load {

namespace {

// The columns of one table by position, read from the model on the first
// question: the first column with that position, as a scan of the list
// from its start would find it.
class ColumnsByPos
{
public:
    // Keeps a plain pointer and reads nothing yet, so a table for which no row turns up costs no
    // walk through its columns. The table must stay alive until the first find().
    explicit ColumnsByPos(ITable *table = nullptr) : m_table(table) {}

    // The result is a borrowed pointer, kept alive by the reference in m_columns, so it should not
    // outlive this object unless the caller takes a reference. It is null when no column has the
    // position or when there is no table.
    IColumn *find(int pos)
    {
        if (!m_read) {
            // Set before the list is read, so a null table or an empty list counts as read too and
            // is not asked for again on each call.
            m_read = true;
            const com::ComPtr<IPropertyList> list = m_table ? m_table->Columns() : nullptr;
            const int count = list ? list->Count() : 0;
            m_columns.reserve(count);
            for (int i = 0; i < count; ++i) {
                com::ComPtr<com::IDispatch> item;
                list->GetItem(i, item);
                // Items of the list that do not offer IColumn are left out. The position is copied
                // next to the column, which means that later searches do not have to call the
                // model.
                if (const com::ComPtr<IColumn> column = item.query<IColumn>())
                    m_columns.append({column->Pos(), column});
            }
        }
        for (const auto &[p, column] : m_columns)
            if (p == pos)
                return column.get();
        return nullptr;
    }

private:
    ITable *m_table;
    bool m_read = false;
    // Kept as a list in model order and not as a map, because the first entry with a position has
    // to win when two columns share one.
    QList<std::pair<int, com::ComPtr<IColumn>>> m_columns;
};

// Modified from a date column: NULL or a value that is no date leaves it.
void setModified(IBaseObject *object, const data::Rows &rows, int column)
{
    if (nullAt(rows, column))
        return;
    bool ok = false;
    // A value that cannot be converted clears ok, and the object keeps the date it had instead of
    // receiving an invalid one.
    const QDateTime modified = rows.value(column).toDateTime(&ok);
    if (ok)
        object->SetModified(modified);
}

// A module's text: NULL or empty means it was created WITH ENCRYPTION.
void setDefinition(IComplexDefinition *object, const data::Rows &rows, int column)
{
    const QString text = textAt(rows, column);
    // The text is stored even when it is empty, and the encrypted flag is derived from the same
    // value, so the two cannot disagree.
    object->SetDefinition(text);
    object->SetEncrypted(text.isEmpty() ? com::WordTrue : com::WordFalse);
}

// The settings of a module (quoted identifiers, ANSI nulls), each when not
// NULL.
void setSettings(IComplexDefinition *object, const data::Rows &rows, int quoted, int ansiNulls)
{
    // The two positions are passed in because the layouts differ: views, procedures and functions
    // have the settings at 5 and 6, triggers at 4 and 5.
    if (!nullAt(rows, quoted))
        object->SetQuoted(flagAt(rows, quoted));
    if (!nullAt(rows, ansiNulls))
        object->SetAnsiNulls(flagAt(rows, ansiNulls));
}

// The common head of the views', procedures' and functions' objects:
// principal and date.
void setPrincipalAndDate(IBaseObject *object, const data::Rows &rows)
{
    // Principal and date are expected at 3 and 4, which the queries for views, procedures and
    // functions keep to. Triggers select modify_date at 3 and no principal, so they must not use
    // this helper.
    if (!nullAt(rows, 3))
        object->SetPrincipal(textAt(rows, 3));
    setModified(object, rows, 4);
}

// A stand-alone default or rule from its row (object_id, name, owner,
// modify_date, definition): the trimmed text followed by a GO line.
void setStandAlone(IDefinition *object, const data::Rows &rows)
{
    // The ID matters beyond the object itself: LoadDefaults and LoadRules later look these objects
    // up by ID to name them on the columns bound to them.
    object->SetID(intAt(rows, 0));
    object->SetName(textAt(rows, 1));
    object->SetOwner(textAt(rows, 2));
    object->SetSystemObject(com::WordFalse);
    setModified(object, rows, 3);
    // Trimming first puts GO directly on the line after the last line of text, even if the stored
    // definition ends in blank lines.
    object->SetDefinition(definitions::trimmed(textAt(rows, 4)) + CRLF + QStringLiteral("GO"));
}

// The stand-alone default and rule queries differ in their type only.
QStringList standAloneQuery(const char *type)
{
    // Type D covers both default constraints and objects made with CREATE DEFAULT. Constraints
    // have a parent table, so the last condition keeps only the stand-alone ones. The list ends
    // inside the Where part without an Order By, which leaves the caller free to add one.
    return {"Select obj.object_id, obj.name, s.name as owner,",
            "obj.modify_date, txt.definition",
            "From sys.objects obj WITH (NOLOCK)",
            "Left Join sys.schemas s WITH (NOLOCK)",
            "On obj.schema_id = s.schema_id",
            "Left Join sys.sql_modules txt WITH (NOLOCK)",
            "On obj.object_id = txt.object_id",
            QStringLiteral("Where obj.type = N'%1' And Not (obj.parent_object_id > 0)").arg(QLatin1String(type))};
}

// The tables of the Tables list, then those of the table types.
template <class Visit>
void forEachTable(ISchema *root, bool withTypes, Visit &&visit)
{
    // Handles both lists, since they differ only in how a table is reached: directly from an item
    // of Tables, or through the Table() of a user-defined type. Types without a table and items of
    // another class are passed over, and a null list counts as empty.
    const auto walk = [&](const com::ComPtr<IObjectList> &list, bool types) {
        const int count = list ? list->Count() : 0;
        for (int i = 0; i < count; ++i) {
            com::ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            if (types) {
                if (const com::ComPtr<ISQLUDT> type = item.query<ISQLUDT>())
                    if (const com::ComPtr<ISQLTable> table = type->Table())
                        visit(static_cast<ITable *>(table.get()));
            } else if (const com::ComPtr<ITable> table = item.query<ITable>()) {
                visit(table.get());
            }
        }
    };
    walk(root->Tables(), false);
    if (withTypes)
        walk(root->UDTs(), true);
}

// Hands each column to the visitor as a borrowed pointer that is held only for the duration of the
// call. A table without a column list simply gets no calls.
template <class Visit>
void forEachColumn(ITable *table, Visit &&visit)
{
    const com::ComPtr<IPropertyList> columns = table->Columns();
    const int count = columns ? columns->Count() : 0;
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        columns->GetItem(i, item);
        if (const com::ComPtr<IColumn> column = item.query<IColumn>())
            visit(column.get());
    }
}

// "FROM" of the code readers: the object, its schema, principal and
// module, plain or shipped with the server.
QStringList moduleJoins(const char *from, const char *alias)
{
    const QString a = QLatin1String(alias);
    // The aliases s, dp, sm and ssm are fixed, and the select lists of the callers rely on them.
    // User modules are found through sm and those shipped with the server through ssm, so the
    // callers select ISNULL(sm.x, ssm.x). All joins are left joins, which keeps an object whose
    // schema, principal or module row is missing.
    return {QLatin1String(from) + u' ' + a + QStringLiteral(" WITH (NOLOCK)"),
            QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
            QStringLiteral("On %1.schema_id = s.schema_id").arg(a),
            QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
            QStringLiteral("On %1.principal_id = dp.principal_id").arg(a),
            QStringLiteral("Left Join sys.sql_modules sm WITH (NOLOCK)"),
            QStringLiteral("On %1.object_id = sm.object_id").arg(a),
            QStringLiteral("Left Join sys.system_sql_modules ssm WITH (NOLOCK)"),
            QStringLiteral("On %1.object_id = ssm.object_id").arg(a)};
}

// The `create` of readCodeRows: a new object of class Co, initialised,
// kept in `object` for the row's other values.
template <class Co, class I>
std::function<com::ComPtr<IBaseObject>()> creator(com::ComPtr<I> &object, IEvents *events, IOptions *options)
{
    // The variable is captured by reference, so it must outlive the returned function. Each call
    // replaces its content, and the previous row's object survives only if a list has taken it.
    // The returned pointer refers to the same object as the variable, which lets the caller fill
    // it through the specific interface.
    return [&object, events, options] {
        object = Co::Create();
        object->Initialise(events, options);
        return com::ComPtr<IBaseObject>(object.get());
    };
}

} // namespace

// ---- defaults and rules -----------------------------------------------------------------

bool TSQL2005Load::LoadDefaults()
{
    return runReader({27, "Locating Defaults", "Error in LoadDefaults: ", -150}, [this] {
        // The extra column, join and sort below depend on this flag together. Without table types
        // the query stays in its simpler form, with no kind column at position 5.
        const bool tableTypes = on2008() && UDTTypeTables > 0;
        // Positions used below: 0 the table's id, 1 the column's position, 2 the constraint's
        // name, 3 its owner, 4 the default's text, and 5 objecttype when table types are read.
        QStringList sql{"Select obj.parent_object_id, obj.parent_column_id, obj.name,",
                        "s.name as owner, obj.definition"};
        if (tableTypes)
            sql << ", Case When tbl.type in (N'U', N'S') Then 0 Else 1 End as objecttype";
        sql << "From sys.default_constraints obj WITH (NOLOCK)"
            << "Left Join sys.schemas s WITH (NOLOCK)"
            << "On obj.schema_id = s.schema_id";
        // The tables behind table types are admitted by their type TT, whatever TableIsFake says
        // about them. For all others the property must still be 0.
        if (tableTypes)
            sql << "Inner Join sys.all_objects tbl WITH (NOLOCK)"
                << "On obj.parent_object_id = tbl.object_id"
                << "Where ((OBJECTPROPERTY(obj.parent_object_id, N'TableIsFake') = 0) Or (tbl.type = N'TT'))";
        else
            sql << "Where OBJECTPROPERTY(obj.parent_object_id, N'TableIsFake') = 0";
        if (!systemObjects())
            sql << shippedObjectLines({QStringLiteral("And CAST("), QStringLiteral("obj"), QStringLiteral(" = 0"),
                                       tableTypes ? QStringLiteral("  And tbl.type != N'TT'") : QString(),
                                       QStringLiteral("obj.parent_object_id")},
                                      propertiesFailed());
        // Sorting by objecttype first puts all rows of tables (0) before those of table types (1).
        // The two passes below depend on this, as the merge cannot go back.
        sql << (tableTypes ? "Order By objecttype, obj.parent_object_id, obj.parent_column_id"
                           : "Order By obj.parent_object_id, obj.parent_column_id");

        const QString loading = QStringLiteral("Loading Defaults");
        const int tableCount = rootList(&ISchema::Tables)->Count();
        const int total = tableCount + Defaults + rootList(&ISchema::UDTs)->Count();
        OwnerMerge rows(openQuery(sql), 0, tableTypes ? 5 : -1);
        // Returns the handler for one kind of owner, so that the table pass and the table type
        // pass share the same body. mergeOwners calls the handler for an owner, and it consumes
        // that owner's rows from the common cursor.
        const auto constraintsOf = [&](int kind) {
            return [&, kind](const PassOwner &owner) {
                ColumnsByPos columns(owner.table.get());
                for (; rows.at(owner.id, kind); rows.next()) {
                    const data::Rows &r = rows.rows();
                    // A row whose column is not in the model is dropped, but the loop still moves
                    // on, so the remaining rows of the table are not lost.
                    if (IColumn *column = columns.find(intAt(r, 1))) {
                        column->SetDefaultName(textAt(r, 2));
                        column->SetDefaultOwner(textAt(r, 3));
                        column->SetDefaultValue(textAt(r, 4));
                    }
                }
                return true;
            };
        };
        // The && and || order means that progress is reported only if the merge went through; a
        // false result from either ends the reader.
        if (!mergeOwners(rows, {loading, 0, OwnerList::Tables, 0, total}, constraintsOf(0)) ||
            cancelled(loading, total, total, TotalProgress()))
            return false;
        if (UDTTypeTables > 0) {
            // Passes over rows of kind 0 that no table in the list has claimed. Left in place,
            // they would stand in front of the first table type's rows.
            rows.skipKindsBelow(1);
            if (!mergeOwners(rows, {loading, 1, OwnerList::TableTypes, tableCount, total}, constraintsOf(1)))
                return false;
        }
        // The merge reads from this query while it runs, so it is closed only after both passes
        // are finished and before the next statement is opened.
        Q->Close();
        if (cancelled(loading, total, total, TotalProgress()))
            return false;

        // The defaults made with CREATE DEFAULT.
        data::Rows &standAlone = openQuery(standAloneQuery("D") << "Order by obj.object_id");
        const com::ComPtr<IObjectList> defaults = rootList(&ISchema::Defaults);
        int n = tableCount;
        for (; !standAlone.eof(); standAlone.moveNext()) {
            if (cancelledAt(loading, n, total))
                return false;
            ++n;
            // Each row gets its own object, which the Defaults list takes over at the end of the
            // loop body. They must all be in that list before the columns are walked below.
            const com::ComPtr<ISQLDefault> object = CoSQLDefault::Create();
            object->Initialise(FEvents.get(), FOptions.get());
            setStandAlone(object.get(), standAlone);
            addTo(defaults.get(), object.get());
        }
        Q->Close();
        if (cancelled(loading, total, total, TotalProgress()))
            return false;

        // Columns bound to them (sp_bindefault) that have no default yet.
        if (Defaults > 0) {
            forEachTable(FSchema.get(), true, [&](ITable *table) {
                forEachColumn(table, [&](IColumn *column) {
                    // Skips columns without a bound default and those that already received a
                    // constraint's name and text in the merge above. That is why this step has to
                    // come after the merge.
                    if (column->DefaultID() <= 0 || !column->DefaultName().isEmpty())
                        return;
                    // The lookup can fail, for example when the default was not read. The column
                    // then stays without a default and no error is raised.
                    const com::ComPtr<IBaseObject> bound = FSchema->FindObjectByID(otDefault, column->DefaultID());
                    if (!bound)
                        return;
                    column->SetDefaultName(bound->Name());
                    column->SetDefaultOwner(bound->Owner());
                    // A bound default is given as a quoted two-part name and not as its text: the
                    // default zero in dbo becomes [dbo].[zero].
                    column->SetDefaultValue(QuoteName(bound->Owner()) + u'.' + QuoteName(bound->Name()));
                });
            });
        }
        return !cancelled(loading, total, total, -1);
    });
}

bool TSQL2005Load::LoadRules()
{
    return runReader({28, "Locating Rules", "Error in LoadRules: ", -150}, [this] {
        const QString loading = QStringLiteral("Loading Rules");
        // The rows need no particular order, because each rule is a complete object of its own and
        // nothing is merged with them.
        data::Rows &rows = openQuery(standAloneQuery("R"));
        const com::ComPtr<IObjectList> rules = rootList(&ISchema::Rules);
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, n, Rules))
                return false;
            ++n;
            const com::ComPtr<ISQLRule> object = CoSQLRule::Create();
            object->Initialise(FEvents.get(), FOptions.get());
            setStandAlone(object.get(), rows);
            addTo(rules.get(), object.get());
        }
        Q->Close();
        if (cancelled(loading, 100, 100, TotalProgress()))
            return false;
        // Columns bound to them (sp_bindrule); table types take no rules.
        forEachTable(FSchema.get(), false, [&](ITable *table) {
            forEachColumn(table, [&](IColumn *column) {
                // The same test as for defaults: a RuleID of 0 or less means no binding, and a
                // name that is already set is not overwritten.
                if (column->RuleID() <= 0 || !column->RuleName().isEmpty())
                    return;
                // Works only because the rules were added to the schema's list in the loop above.
                // A rule that cannot be found leaves the column unchanged.
                if (const com::ComPtr<IBaseObject> bound = FSchema->FindObjectByID(otRule, column->RuleID())) {
                    column->SetRuleName(bound->Name());
                    column->SetRuleOwner(bound->Owner());
                }
            });
        });
        return !cancelled(loading, 100, 100, -1);
    });
}

// ---- foreign keys -----------------------------------------------------------------------

bool TSQL2005Load::LoadForeignKeys()
{
    return runReader({29, "Locating Foreign Keys", "Error in LoadForeignKeys: ", 0}, [this] {
        // One row for each column pair of a key, so a key over two columns gives two rows with the
        // same head values. Positions: 0 table, 1 referenced table, 2 key name, 3 and 4 the column
        // ids, 5 the place in the key, 6 index name, 7 and 8 the actions, 9 to 11 the flags.
        QStringList sql{"Select fk.parent_object_id, fk.referenced_object_id,",
                        "fk.name, fkc.parent_column_id, fkc.referenced_column_id,",
                        "fkc.constraint_column_id, i.name as index_name,",
                        "fk.update_referential_action, fk.delete_referential_action,",
                        "fk.is_not_trusted, fk.is_not_for_replication, fk.is_disabled",
                        "From sys.foreign_keys fk WITH (NOLOCK)",
                        "Inner Join sys.foreign_key_columns fkc WITH (NOLOCK)",
                        "On fk.object_id = fkc.constraint_object_id",
                        "Left Join sys.indexes i WITH (NOLOCK)",
                        "On fk.referenced_object_id = i.object_id",
                        "And fk.key_index_id = i.index_id",
                        "Inner Join sys.objects p WITH (NOLOCK)",
                        "On fk.parent_object_id = p.object_id",
                        "Where OBJECTPROPERTY(p.object_id, N'TableIsFake') = 0"};
        sql << shippedFilter(QStringLiteral("p"), systemObjects(), propertiesFailed());
        // The parent id serves the merge with the tables, the key's id keeps the rows of one key
        // together for sameKey, and the last column puts the pairs in key order.
        sql << "Order By fk.parent_object_id, fk.object_id, fkc.constraint_column_id";

        OwnerMerge rows(openQuery(sql), 0, -1);
        // The referenced tables' columns, read once each.
        std::unordered_map<int, ColumnsByPos> referenced;
        const auto keysOf = [&](const PassOwner &owner) {
            ColumnsByPos columns(owner.table.get());
            // Each round handles one whole key and consumes all its rows, either in the copying
            // loop or, when the referenced table is missing, in the skipping one. Both move past
            // at least one row, so the loop comes to an end.
            while (rows.at(owner.id, 0)) {
                const data::Rows &r = rows.rows();
                // The name and the referenced id are copied because r shows the current row: after
                // rows.next() it reads the following one. sameKey compares these copies with
                // whatever row the cursor stands on.
                const QString name = textAt(r, 2);
                const int refId = intAt(r, 1);
                const auto sameKey = [&] {
                    // The end test must come first, since there is no current row to read an id
                    // from once the rows have run out.
                    return !rows.atEnd() && rows.id() == owner.id && intAt(r, 1) == refId && textAt(r, 2) == name;
                };
                const com::ComPtr<ISQLForeignKey> key = CoSQLForeignKey::Create();
                key->Initialise(FEvents.get());
                key->SetKeyName(name);
                key->SetTable(owner.table.get());
                if (!nullAt(r, 6))
                    key->SetIndex(textAt(r, 6));
                const int update = intAt(r, 7);
                // The catalog's number is passed on only if it lies between raNone and
                // raSetDefault. Any other value leaves the key's own default action in place.
                if (update >= raNone && update <= raSetDefault)
                    key->SetUpdateAction(update);
                const int remove = intAt(r, 8);
                if (remove >= raNone && remove <= raSetDefault)
                    key->SetDeleteAction(remove);
                key->SetNotTrusted(flagAt(r, 9));
                key->SetNotReplicated(flagAt(r, 10));
                key->SetDisabled(flagAt(r, 11));
                key->SetRefTableID(refId);
                key->SetRefTable(nullptr);
                // The referenced table is looked up in the model by id, so the tables have to be
                // loaded before the foreign keys.
                const com::ComPtr<ITable> refTable = FSchema->FindObjectByID(otTable, refId).query<ITable>();
                if (!refTable) {
                    ReportError(QStringLiteral("Unable to Load Foreign Keys##This problem is normally caused when the "
                                               "database login has insufficient permission to select the Foreign "
                                               "Key reference table ") +
                                    owner.table->Name() +
                                    QStringLiteral(".\\n\\nYou should run a compare using a login with administrator "
                                                   "level rights.|The reference table ID could not be located for "
                                                   "the ") +
                                    name + QStringLiteral(" foreign key"),
                                -15);
                    // The key's remaining rows have to be used up before going on. Otherwise the
                    // next round would start the same key again and report the same error. The key
                    // itself has not been added to the table and is released here.
                    while (sameKey())
                        rows.next();
                    continue;
                }
                key->SetRefTable(refTable.get());
                // A key that refers to its own table reuses the columns already gathered for the
                // owner. For other tables try_emplace creates the entry on first use and returns
                // the existing one afterwards.
                ColumnsByPos &refColumns = refTable.get() == owner.table.get()
                                               ? columns
                                               : referenced.try_emplace(refId, refTable.get()).first->second;
                const com::ComPtr<IPropertyList> keyColumns = key->Columns();
                const com::ComPtr<IPropertyList> references = key->References();
                for (; sameKey(); rows.next()) {
                    const int position = intAt(r, 5);
                    // Both sides of a pair get the same position, which is what ties them together
                    // across the two lists. A key (a, b) referring to (x, y) stores a and x with
                    // 1, b and y with 2. A column that is not found is left out of its list.
                    const auto add = [&](IColumn *column, IPropertyList *list) {
                        if (!column)
                            return;
                        const com::ComPtr<ISQLConstraintCol> part = CoSQLConstraintCol::Create();
                        part->Initialise(FEvents.get());
                        part->SetColName(column->ColName());
                        part->SetColPos(position);
                        addTo(list, part.get());
                    };
                    add(columns.find(intAt(r, 3)), keyColumns.get());
                    add(refColumns.find(intAt(r, 4)), references.get());
                }
                // Added only after its columns are complete, so a table does not hold a
                // half-filled key.
                addTo(owner.table->ForeignKeys().get(), key.get());
            }
            return true;
        };
        const QString loading = QStringLiteral("Loading Foreign Keys");
        return mergeOwners(rows, {loading, 0, OwnerList::Tables, 0, rootList(&ISchema::Tables)->Count(), false},
                           keysOf) &&
               !cancelled(loading, 100, 100, -1);
    });
}

// ---- full-text indexes ------------------------------------------------------------------

bool TSQL2005Load::LoadFullTextIndexes()
{
    return runReader({30, "Locating Full-Text Indexes", "Error in LoadFullTextIndexes: ", -150}, [this] {
        const QString loading = QStringLiteral("Loading Full-Text Indexes");
        const int tableCount = rootList(&ISchema::Tables)->Count();
        const int viewCount = rootList(&ISchema::Views)->Count();
        // Twice the number of owners, because the indexes and then their columns each go once
        // through the tables and the views. With 10 tables and 4 views the total is 28, and the
        // four passes start at 0, 10, 14 and 24.
        const int total = 2 * (tableCount + viewCount);
        // An owner is either a table or a view. One that is neither ends the load with an
        // exception, since its rows would have nowhere to go.
        const auto indexOf = [](const PassOwner &owner) {
            if (owner.table)
                return owner.table->FullTextIndex();
            const com::ComPtr<ISQLView> view = owner.view.query<ISQLView>();
            if (!view)
                throw std::runtime_error("Invalid class typecast");
            return view->FullTextIndex();
        };
        // The tables' pass, then on SQL Server 2008 the views'; before
        // that the views' rows are passed over with those of tables left
        // out.
        const auto passes = [&](OwnerMerge &rows, int tableOffset, int viewOffset, int every,
                                const std::function<void(const data::Rows &, IFullTextIndex *)> &row) {
            const auto rowsOf = [&](int kind) {
                return [&, kind](const PassOwner &owner) {
                    // The index is fetched once for each owner and then receives all of that
                    // owner's rows: a single one in the first query, one for each indexed column
                    // in the second.
                    const com::ComPtr<IFullTextIndex> index = indexOf(owner);
                    for (; rows.at(owner.id, kind); rows.next())
                        row(rows.rows(), index.get());
                    return true;
                };
            };
            if (!mergeOwners(rows, {loading, 0, OwnerList::Tables, tableOffset, total, true, every}, rowsOf(0)))
                return false;
            // Before SQL Server 2008 the queries have no objecttype column, so there is no second
            // kind to walk and the tables' pass is all.
            if (!on2008())
                return true;
            rows.skipKindsBelow(1);
            return mergeOwners(rows, {loading, 1, OwnerList::Views, viewOffset, total, true, every}, rowsOf(1));
        };

        // Positions used below: 1 catalog, 2 unique index, 3 enabled, 4 change tracking and, only
        // on SQL Server 2008, 5 stoplist and 6 objecttype. The version test is repeated for the
        // columns, the joins and the merge, and all must agree.
        QStringList sql{"Select fti.object_id, ftc.name as catalog,", "si.name as indexname, fti.is_enabled,",
                        "fti.change_tracking_state"};
        if (on2008())
            sql << ", fts.name as stoplistname, Case When obj.type = N'U' Then 0 Else 1 End as objecttype";
        sql << "From sys.fulltext_indexes fti WITH (NOLOCK)"
            << "Inner Join sys.fulltext_catalogs ftc WITH (NOLOCK)"
            << "On fti.fulltext_catalog_id = ftc.fulltext_catalog_id"
            << "Inner Join sys.indexes si WITH (NOLOCK)"
            << "On fti.object_id = si.object_id And fti.unique_index_id = si.index_id";
        if (on2008())
            sql << "Left Join sys.fulltext_stoplists fts WITH (NOLOCK)"
                << "On fti.stoplist_id = fts.stoplist_id"
                << "Inner Join sys.all_objects obj WITH (NOLOCK)"
                << "On fti.object_id = obj.object_id"
                << "Order By objecttype, fti.object_id";
        else
            sql << "Order By fti.object_id";
        OwnerMerge indexes(openQuery(sql), 0, on2008() ? 6 : -1);
        const bool stoplists = on2008();
        if (!passes(indexes, 0, tableCount, 0, [&](const data::Rows &r, IFullTextIndex *index) {
                index->SetCatalog(textAt(r, 1));
                index->SetUniqueIndex(textAt(r, 2));
                index->SetActive(flagAt(r, 3));
                const QString tracking = textAt(r, 4);
                // M stands for manual and A for automatic tracking; every other value is treated
                // as off.
                index->SetTrackChanges(tracking == QLatin1String("M")   ? tcManual
                                       : tracking == QLatin1String("A") ? tcAuto
                                                                        : tcOff);
                // The flag has to be tested first, because column 5 does not exist in the older
                // form of the query. A NULL name means that the left join found no stoplist, and
                // the index keeps its own value.
                if (stoplists && !nullAt(r, 5))
                    if (const com::ComPtr<ISQLFullTextIndex> sqlIndex = com::queryAs<ISQLFullTextIndex>(index))
                        sqlIndex->SetStoplist(textAt(r, 5));
            }))
            return false;
        Q->Close();
        if (cancelled(loading, tableCount + viewCount, total, -1))
            return false;

        // Positions used below: 0 object_id, 1 column name, 2 type column, 3 language and, on SQL
        // Server 2008, 4 objecttype. The type column is optional in an index, so it comes from a
        // second left join on sys.columns and may be NULL.
        sql = QStringList{"Select fti.object_id, col.name,", "tcol.name as typecol, icols.language_id"};
        if (on2008())
            sql << ", Case When obj.type = N'U' Then 0 Else 1 End as objecttype";
        sql << "From sys.fulltext_indexes fti WITH (NOLOCK)"
            << "Inner Join sys.fulltext_index_columns icols WITH (NOLOCK)"
            << "On fti.object_id = icols.object_id"
            << "Inner Join sys.columns col WITH (NOLOCK)"
            << "On icols.object_id = col.object_id And icols.column_id = col.column_id"
            << "Left Join sys.columns tcol WITH (NOLOCK)"
            << "On icols.object_id = tcol.object_id And icols.type_column_id = tcol.column_id";
        if (on2008())
            sql << "Inner Join sys.all_objects obj WITH (NOLOCK)"
                << "On fti.object_id = obj.object_id"
                << "Order By objecttype, fti.object_id";
        else
            sql << "Order By fti.object_id";
        // The kind column is at 4 here, not at 6 as in the first query, because fewer columns are
        // selected before it.
        OwnerMerge columns(openQuery(sql), 0, on2008() ? 4 : -1);
        if (!passes(columns, tableCount + viewCount, 2 * tableCount + viewCount, 10,
                    [&](const data::Rows &r, IFullTextIndex *index) {
                        const com::ComPtr<ISQLFullTextColumn> column = CoSQLFullTextColumn::Create();
                        column->Initialise(FEvents.get());
                        column->SetColName(textAt(r, 1));
                        if (!nullAt(r, 2))
                            column->SetTypeCol(textAt(r, 2));
                        column->SetLanguage(intAt(r, 3));
                        addTo(index->FullTextColumns().get(), column.get());
                    }))
            return false;
        return !cancelled(loading, 100, 100, -1);
    });
}

// ---- views, procedures, functions, triggers ---------------------------------------------

bool TSQL2005Load::LoadViews()
{
    return runReader({31, "Locating Views", "Error in LoadViews: ", -150}, [this] {
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        // Positions used below: 3 principal, 4 modify_date, 5 quoted, 6 ansi_nulls, 7
        // schema_bound, 8 opaque metadata, 9 check option, 10 definition, 11 the shipped flag.
        QStringList sql{"Select v.object_id, v.name, s.name as owner,",
                        "dp.name as principal, v.modify_date,",
                        "ISNULL(sm.uses_quoted_identifier, ssm.uses_quoted_identifier) as quoted,",
                        "ISNULL(sm.uses_ansi_nulls, ssm.uses_ansi_nulls) as ansi_nulls,",
                        "ISNULL(sm.is_schema_bound, ssm.is_schema_bound) as schema_bound,",
                        "v.has_opaque_metadata, v.with_check_option,",
                        "ISNULL(sm.definition, ssm.definition) as definition,"};
        sql << shippedColumn(QStringLiteral("v"), system, noProperties);
        sql << moduleJoins("From sys.views", "v");
        // sys.views holds nothing but views, so the query has no type condition, and this filter
        // has to open the Where part itself. With system objects included there is no condition at
        // all.
        if (!system)
            sql << shippedObjectLines({QStringLiteral("Where CAST("), QStringLiteral("v"), QStringLiteral(" = 0")},
                                      noProperties);
        sql << "Order By v.object_id";

        data::Rows &rows = openQuery(sql);
        const com::ComPtr<IObjectList> views = rootList(&ISchema::Views);
        com::ComPtr<ISQLView> view;
        return readCodeRows(
            rows,
            {"Loading Views", Views, "View ",
             " Owner or Schema is Unexpectedly Null errors occurred, those views were ignored."},
            creator<CoSQLView>(view, FEvents.get(), FOptions.get()),
            [&](const data::Rows &r, IBaseObject *) {
                setPrincipalAndDate(view.get(), r);
                setSettings(view.get(), r, 5, 6);
                // The value is NULL when neither module view has a row for the object. The
                // property then keeps the value it had when the view was created.
                if (!nullAt(r, 7))
                    view->SetSchemaBound(flagAt(r, 7));
                view->SetViewMetadata(flagAt(r, 8));
                view->SetWithCheck(flagAt(r, 9));
                setDefinition(view.get(), r, 10);
                view->SetSystemObject(flagAt(r, 11));
                addTo(views.get(), view.get());
            });
    });
}

bool TSQL2005Load::LoadProcedures()
{
    return runReader({32, "Locating Procedures", "Error in LoadProcedures: ", -150}, [this] {
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        // Positions used below: 5 quoted, 6 ansi_nulls, 7 definition, 8 the shipped flag.
        // Procedures have no schema binding here, so the definition comes earlier than it does for
        // views and functions.
        QStringList sql{"Select p.object_id, p.name, s.name as owner,",
                        "dp.name as principal, p.modify_date,",
                        "ISNULL(sm.uses_quoted_identifier, ssm.uses_quoted_identifier) as quoted,",
                        "ISNULL(sm.uses_ansi_nulls, ssm.uses_ansi_nulls) as ansi_nulls,",
                        "ISNULL(sm.definition, ssm.definition) as definition,"};
        if (system)
            sql << shippedObjectLines({QStringLiteral("CAST("), QStringLiteral("p"), QStringLiteral(" As IsMSShipped"),
                                       QString(), QString(), QStringLiteral("Else 0 End")},
                                      noProperties);
        else
            sql << shippedColumn(QStringLiteral("p"), false, noProperties);
        // Type P takes only T-SQL procedures. CLR procedures have the type PC and are read by
        // LoadCLRProcedures into the same list.
        sql << moduleJoins("From sys.all_objects", "p") << "Where p.type = N'P'";
        sql << shippedFilter(QStringLiteral("p"), system, noProperties);
        sql << "Order By p.object_id";

        data::Rows &rows = openQuery(sql);
        const com::ComPtr<IObjectList> procedures = rootList(&ISchema::Procedures);
        com::ComPtr<ISQLStoredProcedure> procedure;
        return readCodeRows(
            rows,
            {"Loading Procedures", Procedures, "Procedure ",
             " Owner or Schema is Unexpectedly Null errors occurred, those procedures were ignored."},
            [create = creator<CoSQLStoredProcedure>(procedure, FEvents.get(), FOptions.get()), &procedure] {
                // The inner function must run first, since it is what puts the new object into
                // procedure; the type can be set only after that.
                const com::ComPtr<IBaseObject> object = create();
                procedure->SetProcedureType(ptSQL);
                return object;
            },
            [&](const data::Rows &r, IBaseObject *) {
                setPrincipalAndDate(procedure.get(), r);
                setSettings(procedure.get(), r, 5, 6);
                setDefinition(procedure.get(), r, 7);
                procedure->SetSystemObject(flagAt(r, 8));
                addTo(procedures.get(), procedure.get());
            });
    });
}

bool TSQL2005Load::LoadNumberedProcedures()
{
    return runReader({32, "Locating Numbered Procedures", "Error in LoadNumberedProcedures: ", -150}, [this] {
        data::Rows *opened = nullptr;
        // Only the opening of the query is covered here. An error while the rows are being merged
        // is not swallowed and goes on to the surrounding reader.
        try {
            opened = &openQuery({"Select np.object_id, np.procedure_number, np.definition",
                                 "From sys.numbered_procedures np WITH (NOLOCK)",
                                 "Order By np.object_id, np.procedure_number"});
        } catch (const std::exception &) {
            // A server that cannot show them: the procedures stay as read.
            return true;
        }
        OwnerMerge rows(*opened, 0, -1);
        const QString loading = QStringLiteral("Loading Numbered Procedures");
        const auto partsOf = [&](const PassOwner &owner) {
            // The parts are attached to procedures that are already in the list, so LoadProcedures
            // has to run earlier. They arrive in the order of their numbers, and a refused part
            // stops the load instead of leaving the procedure incomplete without notice.
            for (; rows.at(owner.id, 0); rows.next())
                if (!owner.procedure->AddNumberedProcedure(intAt(rows.rows(), 1), textAt(rows.rows(), 2)))
                    throw std::runtime_error("The numbered procedure cannot be added");
            return true;
        };
        if (!mergeOwners(rows, {loading, 0, OwnerList::Procedures, 0, rootList(&ISchema::Procedures)->Count(), false},
                         partsOf))
            return false;
        Q->Close();
        return !cancelled(loading, 100, 100, -1);
    });
}

bool TSQL2005Load::LoadFunctions()
{
    return runReader({34, "Locating Functions", "Error in LoadFunctions: ", -150}, [this] {
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        // Positions used below: 5 quoted, 6 ansi_nulls, 7 schema_bound, 8 definition, 9 type, 10
        // the shipped flag and, on SQL Server 2008, 11 null_on_null_input.
        QStringList sql{"Select f.object_id, f.name, s.name as owner,",
                        "dp.name as principal, f.modify_date,",
                        "ISNULL(sm.uses_quoted_identifier, ssm.uses_quoted_identifier) as quoted,",
                        "ISNULL(sm.uses_ansi_nulls, ssm.uses_ansi_nulls) as ansi_nulls,",
                        "ISNULL(sm.is_schema_bound, ssm.is_schema_bound) as schema_bound,",
                        "ISNULL(sm.definition, ssm.definition) as definition, f.type,"};
        sql << shippedColumn(QStringLiteral("f"), system, noProperties);
        // Selected last because it is optional: with or without it the other columns keep their
        // positions. It brings its own leading comma, since shippedColumn ends without one.
        if (on2008())
            sql << ", ISNULL(sm.null_on_null_input, ssm.null_on_null_input) as null_on_null_input";
        sql << moduleJoins("From sys.all_objects", "f") << "Where f.type in (N'TF', N'FN', N'IF')";
        sql << shippedFilter(QStringLiteral("f"), system, noProperties);
        sql << "Order By f.object_id";

        data::Rows &rows = openQuery(sql);
        const com::ComPtr<IObjectList> functions = rootList(&ISchema::Functions);
        com::ComPtr<ISQLUserFunction> function;
        return readCodeRows(
            rows,
            {"Loading Functions", Functions, "Function ",
             " Owner or Schema is Unexpectedly Null errors occurred, those functions were ignored."},
            creator<CoSQLUserFunction>(function, FEvents.get(), FOptions.get()),
            [&](const data::Rows &r, IBaseObject *) {
                setPrincipalAndDate(function.get(), r);
                setSettings(function.get(), r, 5, 6);
                if (!nullAt(r, 7))
                    function->SetSchemaBound(flagAt(r, 7));
                setDefinition(function.get(), r, 8);
                const QString type = textAt(r, 9).trimmed();
                // The query admits only IF, FN and TF, so what is left after the first two is a
                // table-valued function with a body of its own.
                function->SetFunctionType(type == QLatin1String("IF")   ? ftInline
                                          : type == QLatin1String("FN") ? ftScalar
                                                                        : ftTable);
                function->SetSystemObject(flagAt(r, 10));
                // The version must be checked before the column is touched, because column 11 is
                // selected only on SQL Server 2008.
                if (on2008() && !nullAt(r, 11))
                    function->SetNullOnNullInput(flagAt(r, 11));
                addTo(functions.get(), function.get());
            });
    });
}

bool TSQL2005Load::LoadTriggers()
{
    return runReader({37, "Locating Triggers", "Error in LoadTriggers: ", -150}, [this] {
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        // Positions used below: 2 parent_id, 3 modify_date, 4 quoted, 5 ansi_nulls, 6 definition,
        // 7 TableTrigger, 8 shipped, 9 parent owner, 10 parent name, 11 parent_class, 12
        // is_disabled.
        QStringList sql{"Select t.object_id, t.name, t.parent_id, t.modify_date,",
                        "ISNULL(sm.uses_quoted_identifier, ssm.uses_quoted_identifier) as quoted,",
                        "ISNULL(sm.uses_ansi_nulls, ssm.uses_ansi_nulls) as ansi_nulls,",
                        "ISNULL(sm.definition, ssm.definition) as definition,",
                        "CAST(OBJECTPROPERTY(t.parent_id, N'IsTable') as bit) as TableTrigger,"};
        // Either way exactly one column with a trailing comma is added, so the parent's columns
        // always start at 9.
        if (system)
            sql << shippedObjectLines(
                {QStringLiteral("CAST("), QStringLiteral("t"), QStringLiteral(" As IsMSShipped,")}, noProperties);
        else
            sql << "CAST(0 As bit) As IsMSShipped,";
        sql << "s.name as parent_owner, p.name as parent_name,"
            << "t.parent_class, t.is_disabled"
            << "From sys.triggers t WITH (NOLOCK)"
            << "Left Join sys.sql_modules sm WITH (NOLOCK)"
            << "On t.object_id = sm.object_id"
            << "Left Join sys.system_sql_modules ssm WITH (NOLOCK)"
            << "On t.object_id = ssm.object_id"
            << "Left Join sys.all_objects p WITH (NOLOCK)"
            << "On t.parent_id = p.object_id"
            << "Left Join sys.schemas s WITH (NOLOCK)"
            << "On p.schema_id = s.schema_id"
            << "Where t.type = N'TR'";
        sql << shippedFilter(QStringLiteral("t"), system, noProperties);
        sql << "Order By t.parent_id, t.object_id";

        data::Rows &rows = openQuery(sql);
        const com::ComPtr<IObjectList> triggers = rootList(&ISchema::Triggers);
        const com::ComPtr<IObjectList> databaseTriggers = rootList(&ISchema::DDLTriggers);
        com::ComPtr<ISQLTrigger> trigger;
        const bool read = readCodeRows(
            rows, {"Loading Triggers", Triggers, nullptr, nullptr},
            creator<CoSQLTrigger>(trigger, FEvents.get(), FOptions.get()),
            [&](const data::Rows &r, IBaseObject *) {
                // A parent_class of 0 marks a trigger on the database itself. It has no parent
                // table or view, so the owner settings below are left out for it.
                const bool onDatabase = intAt(r, 11) == 0;
                if (!nullAt(r, 9) && !onDatabase)
                    trigger->SetOwner(textAt(r, 9));
                setModified(trigger.get(), r, 3);
                setSettings(trigger.get(), r, 4, 5);
                setDefinition(trigger.get(), r, 6);
                trigger->SetParentID(intAt(r, 2));
                // NULL means that there is no parent object to ask about, hence the database; 1 is
                // a table and 0 is taken as a view.
                trigger->SetTriggerOwner(nullAt(r, 7) ? toDB : r.value(7).toBool() ? toTable : toView);
                trigger->SetTriggerType(ttSQL);
                trigger->SetSystemObject(flagAt(r, 8));
                trigger->SetEnabled(r.value(12).toBool() ? com::WordFalse : com::WordTrue);
                if (!nullAt(r, 9) && !nullAt(r, 10) && !onDatabase) {
                    trigger->SetOwnerOwner(textAt(r, 9));
                    trigger->SetOwnerName(textAt(r, 10));
                }
                // Must come before addTo, which reads the object type back to decide which of the
                // two trigger lists receives the object.
                if (onDatabase)
                    trigger->SetObjectType(otDDLTrigger);
                addTo(trigger->ObjectType() == otTrigger ? triggers.get() : databaseTriggers.get(), trigger.get());
            });
        if (!read)
            return false;
        // The triggers have to be in their lists before they are attached, so this is skipped when
        // the reading was cancelled. LoadCLRTriggers makes the same call with true for its own
        // triggers.
        attachTriggers(false);
        return !cancelled(QStringLiteral("Loading Triggers"), 100, 100, -1);
    });
}

// ---- dependencies -----------------------------------------------------------------------

bool TSQL2005Load::LoadDependencies()
{
    return runReader({45, "", "Error in LoadDependencies: ", -150}, [this] {
        // Only kinds of objects with a count above zero are asked for. With views and triggers
        // alone the condition becomes o.type in (N'V', N'TR').
        QStringList types;
        if (Views > 0)
            types << QStringLiteral("N'V'");
        if (Procedures > 0)
            types << QStringLiteral("N'P'");
        if (Functions > 0)
            types << QStringLiteral("N'TF', N'FN', N'IF'");
        if (Triggers > 0)
            types << QStringLiteral("N'TR'");
        // With nothing to ask for, the In list would be empty, which is not valid SQL. Having no
        // dependencies to read counts as success.
        if (types.isEmpty())
            return true;
        if (cancelled(QStringLiteral("Locating Dependencies"), 0, 100, TotalProgress()))
            return false;
        // sys.sql_dependencies can hold several rows for one pair of objects, one for each
        // referenced column, and Distinct reduces them to one. The computed type numbers the
        // kinds: 0 views, 1 procedures, 2 triggers, 3 functions.
        QStringList sql{"Select Distinct o.object_id, d.referenced_major_id,",
                        "Case When o.type = N'V' Then 0 When o.type = N'P' Then 1 When o.type = N'TR' Then 2 Else 3 "
                        "End as type",
                        "From sys.sql_dependencies d WITH (NOLOCK)",
                        "Inner Join sys.all_objects o WITH (NOLOCK)",
                        "On d.object_id = o.object_id",
                        QStringLiteral("Where d.class < 2 And o.type in (") + types.join(QStringLiteral(", ")) + u')'};
        sql << shippedFilter(QStringLiteral("o"), systemObjects(), propertiesFailed());
        // Groups the rows by kind and, within a kind, by object, so readDependencies receives all
        // rows of one object next to each other.
        sql << "Order By type, o.object_id";

        if (!readDependencies(openQuery(sql)))
            return false;
        const QString loading = QStringLiteral("Loading Dependencies");
        // The position of the last object when the four lists are counted through from 0: with 2
        // views, 3 procedures, 1 trigger and 4 functions it is 9.
        const int last = rootList(&ISchema::Views)->Count() + rootList(&ISchema::Procedures)->Count() +
                         rootList(&ISchema::Triggers)->Count() + rootList(&ISchema::Functions)->Count() - 1;
        return !cancelled(loading, last, last, -1);
    });
}

} // namespace tamzo::load
