// Foreign keys, indexes, constraints and triggers around a data update:
// the statements that drop or disable them before the rows are applied
// and restore them afterwards.

#include "scripter.h"

#include "catalogtest.h"
#include "scripttext.h"

#include "irowcompare.h"
#include "iwarnings.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <functional>

namespace tamzo::script {

namespace {

// The statement forms, each the drop and (where the base writes one) the
// restore of one kind of object. Placeholders: %1 the table as
// [owner].[name], %2 the object's name in brackets, %3 the test that the
// index is on the table (catalogtest.h); a foreign key's restore also
// takes %4 its columns, %5 the referenced table and %6 its columns.
enum class KeyForm {
    // An already untrusted key is only disabled, never dropped. The restore has no WITH CHECK, so
    // SQL Server enables the key again without validating the rows, and it ends up untrusted, as
    // it was before.
    ForeignKeyNotTrusted,
    ForeignKey,
    // Restore only, as the fallback for a key whose rows fail the checked form. The drop column is
    // null because the ForeignKey form already supplies that statement.
    ForeignKeyUnchecked,
    // SQL Server 2000 names the index as table.index, while the Index form uses the later ON
    // syntax. DropIndexesAndConstraintsForTables picks between them by serverType().
    Index2000,
    Index,
    // The index behind a primary key cannot be removed with DROP INDEX; it goes only with its
    // constraint, so it needs the ALTER TABLE form and no catalog test.
    KeyIndex,
    CheckNotTrusted,
    Constraint,
    Trigger,
};

// Rows are found by their form value, not by position, so their order is free. A null text is a
// statement that this form does not have; statement() turns it into an empty string.
const struct
{
    KeyForm form;
    const char *drop;
    const char *restore;
} kKeyForms[] = {
    {KeyForm::ForeignKeyNotTrusted, "ALTER TABLE %1 NOCHECK CONSTRAINT %2", "ALTER TABLE %1 CHECK CONSTRAINT %2"},
    {KeyForm::ForeignKey, "ALTER TABLE %1 DROP CONSTRAINT %2",
     "ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%4) REFERENCES %5 (%6)"},
    {KeyForm::ForeignKeyUnchecked, nullptr,
     "ALTER TABLE %1 WITH NOCHECK ADD CONSTRAINT %2 FOREIGN KEY (%4) REFERENCES %5 (%6)"},
    {KeyForm::Index2000, "%3 DROP INDEX %1.%2", nullptr},
    {KeyForm::Index, "%3 DROP INDEX %2 ON %1", nullptr},
    {KeyForm::KeyIndex, "ALTER TABLE %1 DROP CONSTRAINT %2", nullptr},
    {KeyForm::CheckNotTrusted, "ALTER TABLE %1 NOCHECK CONSTRAINT %2", nullptr},
    {KeyForm::Constraint, "ALTER TABLE %1 DROP CONSTRAINT %2", nullptr},
    {KeyForm::Trigger, "ALTER TABLE %1 DISABLE TRIGGER %2", "ALTER TABLE %1 ENABLE TRIGGER %2"},
};

// The referential actions of a foreign key by TReferentialAction.
const char *const kActions[] = {"", " CASCADE", " SET NULL", " SET DEFAULT"};

// One statement: the form's text with its placeholders filled in one pass
// (a filled-in name is never read again).
QString statement(KeyForm Form, bool Restore, const QStringList &Values)
{
    const char *text = nullptr;
    for (const auto &row : kKeyForms)
        if (row.form == Form)
            text = Restore ? row.restore : row.drop;
    const QString form = QString::fromLatin1(text);
    QString result;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar c = form.at(i);
        // Only a percent sign followed by a digit is a placeholder, so there are at most nine. Any
        // other percent sign is copied as it stands.
        if (c == u'%' && i + 1 < form.size() && form.at(i + 1).isDigit()) {
            // The digit is one-based and the list zero-based: %2 reads Values at index 1. The
            // increment also steps over the digit. With the values [dbo].[T] and [IX], "DROP INDEX
            // %2 ON %1" becomes "DROP INDEX [IX] ON [dbo].[T]". A number with no value in the list
            // gives an empty text.
            result += Values.value(form.at(++i).digitValue() - 1);
            continue;
        }
        result += c;
    }
    return result;
}

// The names of a part's columns (IConstraintCol), in order.
QStringList columnNames(const com::ComPtr<IPropertyList> &Columns)
{
    // A null list gives no names, and an entry that does not yield an IConstraintCol is passed
    // over, so the result can be shorter than the list.
    QStringList names;
    const int count = Columns ? Columns->Count() : 0;
    for (int i = 0; i < count; ++i)
        if (const com::ComPtr<IConstraintCol> column = listEntry<IConstraintCol>(Columns.get(), i))
            names << column->ColName();
    return names;
}

// The column list of a statement: each name in brackets, joined by ", ".
QString columnListText(const QStringList &Names)
{
    // The names a and b become "[a], [b]". The text goes into a placeholder ready quoted, so it
    // must not be quoted a second time.
    QStringList quoted;
    for (const QString &name : Names)
        quoted << QuoteName(name);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

// A key text from elsewhere may bracket a name without doubling its "]":
// both forms are taken.
bool isKeyColumnText(const QString &KeyColumnText, const QString &KeyColumns)
{
    // Both sides go through the same Lower call before they are compared. For a column named a]b,
    // KeyColumnText may hold "[a]]b]" while KeyColumns holds "[a]b]"; the direct comparison fails,
    // but the one with "]]" reduced to "]" succeeds.
    const QString key = Lower(KeyColumns, true, false);
    QString plain = KeyColumnText;
    plain.replace(QStringLiteral("]]"), QStringLiteral("]"));
    return Lower(KeyColumnText, true, false) == key || Lower(plain, true, false) == key;
}

namespace {

// Owner and name are quoted separately, so a dot inside either stays part of that name. Table
// Orders of owner dbo gives "[dbo].[Orders]".
QString tableText(ITable *Table)
{
    return QuoteName(Table->Owner()) + u'.' + QuoteName(Table->Name());
}

// The line runner runs a script line by line: a name holding a line break
// would cut its statement in two and run the rest as a statement of its
// own. Such an object is left as it is, dropped and restored neither.
bool namesFit(const QStringList &Names)
{
    // One name with a line break rejects the whole object, so callers must pass every name that
    // ends up in the statement, the owner and table included.
    for (const QString &name : Names)
        if (hasLineBreak(name))
            return false;
    return true;
}

// For messages only: the name is unquoted and its line breaks are turned into blanks, so the
// result must not be put into a statement.
QString shownName(ITable *Table, const QString &Name)
{
    return lineBreaksAsBlanks(Table->Owner() + u'.' + Table->Name() + u'.' + Name);
}

// Raises instead of returning null, so callers can use the result at once. The ScripterBase
// methods that reach it do so inside a try block, which turns the exception into a reported error
// and a false result.
ITable *requiredTable(ITable *Table)
{
    if (!Table)
        raise(QStringLiteral("Table not assigned"));
    return Table;
}

// The names a foreign key's statements use, and its restore statement;
// a trusted key also has the restore that does not check the table's rows
// (the key comes back untrusted).
struct ForeignKeyText
{
    // Holds every name that drop and restore contain, unquoted, for namesFit. A name added to a
    // statement must be added here too, or a line break in it would go unnoticed.
    QStringList names;
    QString drop;
    QString restore;
    // Stays empty for an untrusted key; restoreForeignKeysOfRun tests for that before it tries the
    // fallback.
    QString restoreUnchecked;
};

ForeignKeyText foreignKeyText(ITable *Table, IForeignKey *Key)
{
    ForeignKeyText text;
    const QString key = Key->KeyName();
    text.names << Table->Owner() << Table->Name() << key;
    // The statements for an untrusted key mention only the table and the key, so this branch comes
    // before the referenced table is read and works even when that table is not loaded.
    if (Key->NotTrusted()) {
        const QStringList values{tableText(Table), QuoteName(key)};
        text.drop = statement(KeyForm::ForeignKeyNotTrusted, false, values);
        text.restore = statement(KeyForm::ForeignKeyNotTrusted, true, values);
        return text;
    }
    // This is needed for the drop as well, although the drop statement does not use it: a trusted
    // key whose restore cannot be written raises here, before any drop statement for it exists.
    const com::ComPtr<ITable> referenced = Key->RefTable();
    if (!referenced)
        raise(QStringLiteral("The referenced table of foreign key ") + QuoteName(key) +
              QStringLiteral(" is not loaded"));
    const QStringList columns = columnNames(Key->Columns());
    const QStringList references = columnNames(Key->References());
    text.names << columns << referenced->Owner() << referenced->Name() << references;
    // The empty third entry keeps the place of %3, the index test, which foreign key forms do not
    // use. Without it the columns would no longer line up with %4, nor the referenced table and
    // its columns with %5 and %6.
    const QStringList values{tableText(Table),         QuoteName(key),
                             QString(),                columnListText(columns),
                             tableText(referenced.get()), columnListText(references)};
    text.drop = statement(KeyForm::ForeignKey, false, values);
    QString options;
    // An action outside the range raCascade to raSetDefault adds no clause, which SQL Server takes
    // as NO ACTION. The range test also has to come before kActions is indexed with the value.
    const int update = Key->UpdateAction();
    if (update >= raCascade && update <= raSetDefault)
        options += QStringLiteral(" ON UPDATE") + QLatin1String(kActions[update]);
    const int remove = Key->DeleteAction();
    if (remove >= raCascade && remove <= raSetDefault)
        options += QStringLiteral(" ON DELETE") + QLatin1String(kActions[remove]);
    // The T-SQL grammar wants this after the ON UPDATE and ON DELETE clauses, so it is appended
    // last.
    if (Key->NotReplicated())
        options += QStringLiteral(" NOT FOR REPLICATION");
    // Both restores end in the same options; they differ only in WITH NOCHECK, so a key added by
    // the fallback keeps its referential actions.
    text.restore = statement(KeyForm::ForeignKey, true, values) + options;
    text.restoreUnchecked = statement(KeyForm::ForeignKeyUnchecked, true, values) + options;
    return text;
}

// Appends Part to Script, CR LF between non-empty parts.
void appendPart(QString &Script, const QString &Part)
{
    // An empty part adds no separator either: appending "A", then nothing, then "B" gives A and B
    // on two adjacent lines with no blank line between them.
    if (Part.isEmpty())
        return;
    if (!Script.isEmpty())
        Script += CrLf;
    Script += Part;
}

} // namespace

// ---- per table ---------------------------------------------------------------------

// The foreign keys' statements of a table, disabled keys left out; Report
// names each key left out for a name with a line break.
static bool foreignKeyStatements(ITable *Table, QString &Script, bool Restore, const QString &Termination,
                                 const std::function<void(const QString &)> &Report)
{
    // The script is replaced, not extended. The result is true whenever the method returns;
    // failures leave it as exceptions, which the two callers catch.
    Script.clear();
    const com::ComPtr<IPropertyList> keys = requiredTable(Table)->ForeignKeys();
    const int count = keys ? keys->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IForeignKey> key = listEntry<IForeignKey>(keys.get(), i);
        // Disabled keys are left out in both directions. They do not hinder the update, and a
        // restore would bring them back enabled.
        if (!key || key->Disabled())
            continue;
        const ForeignKeyText text = foreignKeyText(Table, key.get());
        // Drop and restore apply the same test, so a key that was not dropped is not added again.
        // Only the drop passes a Report, so a skipped key is reported once and not again on
        // restore.
        if (!namesFit(text.names)) {
            if (Report)
                Report(QStringLiteral("foreign key ") + shownName(Table, key->KeyName()));
            continue;
        }
        // The termination goes between statements and not after the last one; appendPart later
        // supplies the line end between tables.
        if (!Script.isEmpty())
            Script += Termination;
        Script += Restore ? text.restore : text.drop;
    }
    return true;
}

// Builds the tail of a message and starts with its own colon, so the text in front of it must not
// end in one.
static QString leftOut(const QString &What)
{
    return QStringLiteral(": the ") + What + QStringLiteral(" is left as it is, a name it uses holds a line break");
}

// A key skipped for its name is reported, but the result stays true and the other keys are still
// scripted. Only an exception, such as a missing table or a referenced table that is not loaded,
// gives false.
bool ScripterBase::DropForeignKeysForTables(ITable *Table, QString &Script)
{
    try {
        return foreignKeyStatements(Table, Script, false, ScriptLineTermination, [this](const QString &what) {
            ReportError(QStringLiteral("Cannot Drop Foreignkeys") + leftOut(what), -150);
        });
    } catch (...) {
        ReportError(QStringLiteral("Cannot Drop Foreignkeys") + com::currentExceptionMessage(), -150);
        return false;
    }
}

bool ScripterBase::CreateForeignKeysForTables(ITable *Table, QString &Script)
{
    try {
        return foreignKeyStatements(Table, Script, true, ScriptLineTermination, nullptr);
    } catch (...) {
        ReportError(QStringLiteral("Cannot Create Foreign Keys##Cannot recreate foreign keys at this time, run "
                                   "schema compare to ensure your target is correct.|") +
                        com::currentExceptionMessage(),
                    -15);
        return false;
    }
}

bool ScripterBase::DropIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName,
                                                      const QString &KeyColumns, QString &Script)
{
    const QString prefix = QStringLiteral("Error in DropIndexesAndConstraintsForTables: ");
    try {
        Script.clear();
        // Must come before tableText, which uses the pointer without a test.
        requiredTable(Table);
        const QString table = tableText(Table);
        const QString keyIndex = Lower(IndexName, true, false);
        // Shared by the index and constraint loops, so both write into one script with the
        // termination between statements. The catalog test is built for every form, but only
        // Index2000 and Index contain %3; for the others the value is ignored.
        const auto add = [&](KeyForm Form, const QString &Name, const QString &Kind) {
            if (!namesFit({Table->Owner(), Table->Name(), Name})) {
                // The prefix ends in ": " and leftOut begins with ": ", so the last two characters
                // are cut off to avoid a doubled colon.
                ReportError(prefix.left(prefix.size() - 2) + leftOut(Kind + u' ' + shownName(Table, Name)), -150);
                return;
            }
            if (!Script.isEmpty())
                Script += ScriptLineTermination;
            Script += statement(Form, false,
                                {table, QuoteName(Name),
                                 tableCatalogTest(true, CatalogView::Indexes, Name, Table->Owner(), Table->Name())});
        };

        const com::ComPtr<IPropertyList> indexes = Table->Indexes();
        // Runs from the last entry to the first. A null list starts the counter at -1, so the loop
        // body is not entered.
        for (int i = (indexes ? indexes->Count() : 0) - 1; i >= 0; --i) {
            const com::ComPtr<IIndex> index = listEntry<IIndex>(indexes.get(), i);
            // Statistics appear in the same list as indexes, but SQL Server does not remove them
            // with DROP INDEX, so they are passed over.
            if (!index || index->Statistic())
                continue;
            const QString name = index->IndexName();
            // The index named by the comparison item, or one over the same key columns, stays in
            // place. Either match is enough, so an index with another name survives if its columns
            // are the key columns.
            if (Lower(name, true, false) == keyIndex || isKeyColumnText(index->KeyColumnText(), KeyColumns))
                continue;
            // The primary key test comes first because it holds for every server type; the server
            // type matters only for plain indexes.
            const KeyForm form = index->IndexType() == itPrimary ? KeyForm::KeyIndex
                                 : serverType() == stSQLServer  ? KeyForm::Index2000
                                                                : KeyForm::Index;
            add(form, name, QStringLiteral("index"));
        }

        const com::ComPtr<IPropertyList> constraints = Table->Constraints();
        for (int i = (constraints ? constraints->Count() : 0) - 1; i >= 0; --i) {
            const com::ComPtr<IConstraint> constraint = listEntry<IConstraint>(constraints.get(), i);
            if (!constraint)
                continue;
            const QString name = constraint->ConstraintName();
            if (Lower(name, true, false) == keyIndex || isKeyColumnText(constraint->KeyColumnText(), KeyColumns))
                continue;
            const bool check = constraint->ConstraintType() == ctCheck;
            // A disabled check constraint does not test the rows, so it needs no statement.
            if (check && constraint->Disabled())
                continue;
            // An enabled but untrusted check constraint is only disabled; every other constraint
            // that gets this far is dropped. The NotTrusted test applies to checks alone.
            add(check && constraint->NotTrusted() ? KeyForm::CheckNotTrusted : KeyForm::Constraint, name,
                QStringLiteral("constraint"));
        }
        return true;
    } catch (...) {
        ReportError(prefix + com::currentExceptionMessage(), -150);
        return false;
    }
}

bool ScripterBase::CreateIndexesAndConstraintsForTables(ITable *, const QString &, const QString &, QString &)
{
    return true;
}

// The triggers' statements of a table: every enabled trigger; a line end
// is written before each trigger once the script holds something, so a
// disabled trigger between two others leaves an empty line.
static void triggerStatements(ITable *Table, QString &Script, bool Restore, const QString &Termination,
                              const std::function<void(const QString &)> &Report)
{
    Script.clear();
    const com::ComPtr<IObjectList> triggers = requiredTable(Table)->Triggers();
    const int count = triggers ? triggers->Count() : 0;
    for (int i = 0; i < count; ++i) {
        if (!Script.isEmpty())
            Script += Termination;
        const com::ComPtr<ITrigger> trigger = listEntry<ITrigger>(triggers.get(), i);
        // Disabled triggers are skipped in both directions, so that the restore does not switch on
        // a trigger that was off before the run. This relies on Enabled() still giving the state
        // from before the drop when the restore is scripted.
        if (!trigger || !trigger->Enabled())
            continue;
        const QString name = trigger->Name();
        if (!namesFit({Table->Owner(), Table->Name(), name})) {
            if (Report)
                Report(QStringLiteral("trigger ") + shownName(Table, name));
            continue;
        }
        // Two values are enough, as the trigger form uses only %1 and %2.
        Script += statement(KeyForm::Trigger, Restore, {tableText(Table), QuoteName(name)});
    }
}

bool ScripterBase::DropTriggersForTables(ITable *Table, QString &Script)
{
    const QString prefix = QStringLiteral("Error in DropTriggersForTables: ");
    try {
        triggerStatements(Table, Script, false, ScriptLineTermination, [&](const QString &what) {
            ReportError(prefix.left(prefix.size() - 2) + leftOut(what), -150);
        });
        return true;
    } catch (...) {
        ReportError(prefix + com::currentExceptionMessage(), -150);
        return false;
    }
}

bool ScripterBase::EnableTriggersForTables(ITable *Table, QString &Script)
{
    try {
        triggerStatements(Table, Script, true, ScriptLineTermination, nullptr);
        return true;
    } catch (...) {
        ReportError(QStringLiteral("Cannot Enable Triggers##Cannot enable triggers at this time.|") +
                        com::currentExceptionMessage(),
                    -15);
        return false;
    }
}

// ---- all tables ------------------------------------------------------------------

com::ComPtr<IComparisonList> ScripterBase::dataCompareItems() const
{
    // Raises without a comparison, so it has to be called inside a try block, as the public
    // methods that reach it do.
    if (!DataCompare)
        raise(QStringLiteral("Internal error, Data Compare not defined"));
    return DataCompare->ComparisonList();
}

// Fills the three texts over all selected tables, and both directions use the same item conditions
// so that a restore covers the tables its drop covered. The first step that fails ends the walk
// with false; the texts then hold what was gathered up to that point, and the callers do not run
// them.
bool ScripterBase::walkTables(KeyWalk Walk, QString &ForeignKeys, QString &Constraints, QString &Triggers)
{
    ForeignKeys.clear();
    Constraints.clear();
    Triggers.clear();
    const com::ComPtr<IComparisonList> items = dataCompareItems();
    const int count = items ? items->Count() : 0;
    const bool drop = Walk == KeyWalk::Drop;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IDataCompareItem> item = listEntry<IDataCompareItem>(items.get(), i);
        // An item counts only if at least one of its modified, missing or added row sets is
        // selected; other tables are not updated and keep their keys and triggers untouched.
        if (!item || !(item->ModifiedSelected() || item->MissingSelected() || item->AddedSelected()))
            continue;
        // Direction selects the side whose table gets the statements: mvLeft takes the left item,
        // any other value the right. If that side yields no ITable the pointer is null, and the
        // first step that needs it fails through requiredTable.
        const com::ComPtr<ITable> table =
            (item->Direction() == mvLeft ? item->LeftItem() : item->RightItem()).query<ITable>();
        // A fresh text per step: a step may leave its text untouched.
        QString script;
        if (item->DisableForeignKeys()) {
            if (!(drop ? DropForeignKeysForTables(table.get(), script) : CreateForeignKeysForTables(table.get(), script)))
                return false;
            appendPart(ForeignKeys, script);
            script.clear();
        }
        if (item->DisableIndexesAndConstraints()) {
            const QString indexName = item->IndexName();
            const QString keyColumns = item->DisplayKeyCols();
            if (!(drop ? DropIndexesAndConstraintsForTables(table.get(), indexName, keyColumns, script)
                       : CreateIndexesAndConstraintsForTables(table.get(), indexName, keyColumns, script)))
                return false;
            appendPart(Constraints, script);
            script.clear();
        }
        if (item->DisableTriggers()) {
            if (!(drop ? DropTriggersForTables(table.get(), script) : EnableTriggersForTables(table.get(), script)))
                return false;
            appendPart(Triggers, script);
        }
    }
    return true;
}

// Each statement runs on its own: a failed line is a warning and leaves
// the lines before it in place.
bool ScripterBase::DropIndexesAndTriggers(bool, QString &ForeignKeys, QString &Constraints, QString &Triggers,
                                          bool Execute)
{
    try {
        if (!walkTables(KeyWalk::Drop, ForeignKeys, Constraints, Triggers))
            return false;
        // Without Execute the caller gets the three texts and nothing is run.
        if (!Execute)
            return true;
        // Foreign keys go first, because SQL Server refuses to drop a primary key that a foreign
        // key still references. Each result is stored before they are combined; chaining the calls
        // with && would skip the later scripts after a failure.
        const bool keys = ExecuteScriptLines(ForeignKeys, QStringLiteral("Drop Foreign Keys"));
        const bool constraints = ExecuteScriptLines(Constraints, QStringLiteral("Drop Contraints Keys"));
        const bool triggers = ExecuteScriptLines(Triggers, QStringLiteral("Drop Triggers"));
        return keys && constraints && triggers;
    } catch (...) {
        ReportError(QStringLiteral("Error in DropIndexesAndTriggers: ") + com::currentExceptionMessage(), 0);
        return false;
    }
}

// Works key by key rather than from one joined script, so that the outcome of each restore is
// known and a key that fails can be tried again unchecked. The item conditions match those of
// walkTables, and the keys are filtered as in foreignKeyStatements.
bool ScripterBase::restoreForeignKeysOfRun()
{
    try {
        const com::ComPtr<IComparisonList> items = dataCompareItems();
        const int count = items ? items->Count() : 0;
        bool restored = true;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IDataCompareItem> item = listEntry<IDataCompareItem>(items.get(), i);
            if (!item || !item->DisableForeignKeys() ||
                !(item->ModifiedSelected() || item->MissingSelected() || item->AddedSelected()))
                continue;
            const com::ComPtr<ITable> table =
                (item->Direction() == mvLeft ? item->LeftItem() : item->RightItem()).query<ITable>();
            const com::ComPtr<IPropertyList> keys = requiredTable(table.get())->ForeignKeys();
            const int keyCount = keys ? keys->Count() : 0;
            for (int k = 0; k < keyCount; ++k) {
                const com::ComPtr<IForeignKey> key = listEntry<IForeignKey>(keys.get(), k);
                if (!key || key->Disabled())
                    continue;
                const ForeignKeyText text = foreignKeyText(table.get(), key.get());
                // Such a key was never dropped, so there is nothing to restore.
                if (!namesFit(text.names))
                    continue;
                // A key that is still there (its drop failed) is left as it is.
                const QString missing = key->NotTrusted() ? QString()
                                                          : tableCatalogTest(false, CatalogView::Objects,
                                                                             key->KeyName(), table->Owner(),
                                                                             table->Name()) +
                                                                u' ';
                // A result of 0 counts as success. The absence test stands on the same line as the
                // statement it guards. An untrusted key gets no such test: it was only disabled
                // and still exists, so the test would hold back the statement that enables it.
                if (runScriptLines(missing + text.restore, QStringLiteral("Enable Foreign Keys")) == 0)
                    continue;
                // The key comes back all the same, untrusted, so that it is
                // not lost with the run; the run fails.
                restored = false;
                // Reached only after the checked restore failed. The warning is added only if this
                // second attempt succeeds, and the method still returns false because restored is
                // already cleared.
                if (!text.restoreUnchecked.isEmpty() &&
                    runScriptLines(missing + text.restoreUnchecked, QStringLiteral("Enable Foreign Keys")) == 0) {
                    const com::ComPtr<IWarning> warning = CoWarning::Create();
                    warning->SetMessage(QStringLiteral("Enable Foreign Keys") + QStringLiteral("The foreign key ") +
                                        QuoteName(key->KeyName()) + QStringLiteral(" of ") + tableText(table.get()) +
                                        QStringLiteral(" was added again without checking the table's rows, "
                                                       "which do not all satisfy it."));
                    FWarnings->AddWarning(warning.get());
                }
            }
        }
        return restored;
    } catch (...) {
        ReportError(QStringLiteral("Cannot Create Foreign Keys##Cannot recreate foreign keys at this time, run "
                                   "schema compare to ensure your target is correct.|") +
                        com::currentExceptionMessage(),
                    -15);
        return false;
    }
}

bool ScripterBase::RecreateIndexesAndTriggers(bool, QString &ForeignKeys, QString &Constraints, QString &Triggers,
                                              bool)
{
    try {
        // The restore texts are built afresh from the table objects, so whatever the caller passes
        // in is overwritten.
        if (!walkTables(KeyWalk::Restore, ForeignKeys, Constraints, Triggers))
            return false;
        // The texts are complete at this point, so a caller can still show or save them when
        // nothing is to be executed.
        if (DontExecScript)
            return true;
        // Indexes and constraints first: a foreign key needs the key it
        // references in place.
        const bool constraints = ExecuteScriptLines(Constraints, QStringLiteral("Enable Contraints Keys"));
        const bool keys = ExecuteScriptLines(ForeignKeys, QStringLiteral("Enable Foreign Keys"));
        // Triggers come last and run even if an earlier script failed, since each result is stored
        // before the three are combined.
        const bool triggers = ExecuteScriptLines(Triggers, QStringLiteral("Enable Triggers"));
        return keys && constraints && triggers;
    } catch (...) {
        ReportError(QStringLiteral("Cannot Re-create the Triggers##Please run the schema compare to ensure the "
                                   "target database is now correctly scripted.|") +
                        com::currentExceptionMessage(),
                    -15);
        return false;
    }
}

} // namespace tamzo::script
