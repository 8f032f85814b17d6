// The SQL Server 2000 loader's readers of tables and their parts: tables,
// columns, check and default constraints with the formulas of computed
// columns, the free-standing defaults and rules, indexes, unique
// constraints and statistics, full-text columns and foreign keys, all
// from the system tables. Each runs one statement, written as a table of
// lines; the readers of parts merge their rows forward with the table
// (and view) lists, which LoadTables leaves in ascending ID order.
//
// A table's full-text index is filled by three readers: LoadTables (the
// active flag and the catalog), LoadFullTextIndexes (the columns) and
// LoadIndexes (the key index).

#include "sql2000load.h"

#include "definitiontexts.h"
#include "texthelpers.h"

#include <optional>
#include <stdexcept>

namespace tamzo::load {

namespace {

// ---- statements -------------------------------------------------------------------------

const char *const TablesCountAll =
    "Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype in ('U', 'S')  --sp_password";
// Both counts filter by xtype, and this one by status as well, while TableLines filters by
// OBJECTPROPERTY. The number steers the progress display and the early return on zero; LoadTables
// reads to the end of the rows whatever it says.
const char *const TablesCountUser = "Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype = 'U' "
                                    "and sysobjects.status >= 0  --sp_password";

// A line holds a condition's name, the text used when it is set and the text used when it is not;
// a null name means the line has no condition and a null text adds nothing. LoadTables reads the
// fields by position (0 id, 1 name, 2 owner, 3 and 4 file groups, 5 active flag, 6 catalog, 7 and
// 8 system flags), so both texts of a select line must yield the same number of columns in the
// same order.
const StatementLine TableLines[] = {
    {nullptr, "--sp_password"},
    {nullptr, "Select sysobjects.id, sysobjects.name, User_Name(sysobjects.uid) as owner,"},
    {"IgnoreFileGroups", "null as tablegroup, null as textimagegroup,",
     "tablegroup.groupname as tablegroup, textimagegroup.groupname as textimagegroup,"},
    {"IgnoreFullTextIndexes", "0 as activefulltextindex, null AS catalogid,",
     "OBJECTPROPERTY(sysobjects.id, 'TableHasActiveFulltextIndex') as activefulltextindex, sysobjects.ftcatid AS "
     "catalogid,"},
    {"LoadSystemDatabasesAndObjects",
     "OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') As IsMSShipped,\n"
     "OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') As IsSystemTable",
     "0 As IsMSShipped, 0 As IsSystemTable"},
    {nullptr, "From dbo.sysobjects WITH (NOLOCK)"},
    {"IgnoreFileGroups", nullptr,
     "Left Join dbo.sysindexes as sysindexes1 WITH (NOLOCK)\n"
     "On sysobjects.id = sysindexes1.id and sysindexes1.indid = 1\n"
     "Left Join dbo.sysfilegroups as tablegroup WITH (NOLOCK)\n"
     "On sysindexes1.groupid = tablegroup.groupid\n"
     "Left Join dbo.sysindexes as sysindexes2 WITH (NOLOCK)\n"
     "On sysobjects.id = sysindexes2.id and sysindexes2.indid = 255\n"
     "Left Join dbo.sysfilegroups as textimagegroup WITH (NOLOCK)\n"
     "On sysindexes2.groupid = textimagegroup.groupid"},
    {nullptr, "Where OBJECTPROPERTY(sysobjects.id, 'IsTable') = 1"},
    {"LoadSystemDatabasesAndObjects", nullptr,
     "And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0\n"
     "And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0"},
    {nullptr, "And OBJECTPROPERTY(sysobjects.id, 'TableIsFake') = 0"},
    {nullptr, "Order By sysobjects.id"},
};

// The identity line names the table through QUOTENAME, so that an owner
// or a name holding "]" still finds its own table. A default constraint
// whose text syscomments keeps in several rows comes as several rows of
// its column, ordered by piece.
const StatementLine ColumnLines[] = {
    {nullptr, "--sp_password"},
    {nullptr, "Select sysobjects.id, syscolumns.colid, syscolumns.name as columnname,"},
    {"CompareUDTs", "syscolumns.xusertype as datatype,", "systypes.name as datatype,"},
    {nullptr, "syscolumns.xtype as basetype, syscolumns.length, syscolumns.prec, syscolumns.scale,"},
    {"Collations",
     "Case When (syscolumns.xusertype = syscolumns.xtype) and (syscolumns.iscomputed <> 1) Then syscolumns.collation "
     "Else Null End as collation,",
     "null as collation,"},
    {nullptr, "syscolumns.isnullable, syscolumns.cdefault as defaultid, syscolumns.domain as ruleid,"},
    {nullptr, "Case COLUMNPROPERTY(syscolumns.id, syscolumns.name, 'IsIdentity')"},
    {nullptr,
     "When 1 Then '(' + Cast(IDENT_SEED(QUOTENAME(User_Name(sysobjects.uid)) + '.' + QUOTENAME(sysobjects.name)) "
     "As varchar(30))  + ', ' + Cast(IDENT_INCR(QUOTENAME(User_Name(sysobjects.uid)) + '.' + "
     "QUOTENAME(sysobjects.name)) As varchar(30)) + ')' End As IdentityValue,"},
    {nullptr, "COLUMNPROPERTY(syscolumns.id, syscolumns.name, 'IsIdNotForRepl') as NotForReplication,"},
    {nullptr, "syscolumns.iscomputed, COLUMNPROPERTY(syscolumns.id, syscolumns.name, 'IsRowGuidCol') AS GuidCol,"},
    {"CompareDefaults", "null as DefaultName, null as DefaultOwner, null as DefaultText,",
     "colDefault.name as DefaultName, Case When (OBJECTPROPERTY(colDefault.id, 'IsDefaultCnst') <> 0) Then Null Else "
     "User_Name(colDefault.uid) End AS DefaultOwner,\n"
     "Case When (OBJECTPROPERTY(colDefault.id, 'IsDefaultCnst') <> 0) Then defaultText.text Else Null End AS "
     "DefaultText,"},
    {"CompareRules", "null as RuleName, null as RuleOwner",
     "colRule.name as RuleName, User_Name(colRule.uid) as RuleOwner"},
    {nullptr, "From dbo.sysobjects WITH (NOLOCK)\nInner Join dbo.syscolumns WITH (NOLOCK)\nOn sysobjects.id = "
              "syscolumns.id"},
    {"CompareUDTs", nullptr, "Inner Join dbo.systypes WITH (NOLOCK)\nOn syscolumns.xusertype = systypes.xusertype"},
    {"CompareDefaults", nullptr,
     "Left Join dbo.sysobjects colDefault WITH (NOLOCK)\n"
     "On syscolumns.cdefault = colDefault.id\n"
     "Left Join dbo.syscomments defaultText WITH (NOLOCK)\n"
     "On syscolumns.cdefault = defaultText.id"},
    {"CompareRules", nullptr, "Left Join dbo.sysobjects colRule WITH (NOLOCK)\nOn syscolumns.domain = colRule.id"},
    {nullptr, "Where OBJECTPROPERTY(sysobjects.id, 'IsTable') = 1"},
    {"LoadSystemDatabasesAndObjects", nullptr,
     "And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0\n"
     "And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0"},
    {nullptr, "And OBJECTPROPERTY(sysobjects.id, 'TableIsFake') = 0"},
    {"CompareDefaults", "Order By sysobjects.id, syscolumns.colid",
     "Order By sysobjects.id, syscolumns.colid, defaultText.colid"},
};

// {TL}: the table types, {DR}: the free-standing kinds. The rows of one
// object come together, its pieces in order.
const StatementLine ConstraintLines[] = {
    {nullptr, "--sp_password"},
    {nullptr, "Select sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as owner,"},
    {nullptr, "Case When sysobjects.xtype in ({TL}) Then sysobjects.id Else sysobjects.parent_obj End as parentid,"},
    {nullptr, "syscomments.number, syscomments.text,"},
    {nullptr, "OBJECTPROPERTY(sysobjects.id, 'CnstIsNotTrusted') as NotTrusted,"},
    {nullptr, "OBJECTPROPERTY(sysobjects.id, 'CnstIsNotRepl') as NotReplicated,"},
    {nullptr, "OBJECTPROPERTY(sysobjects.id, 'CnstIsDisabled') as Disabled,"},
    {"FreeStanding",
     "Case When sysobjects.xtype in ({DR}) And sysobjects.parent_obj = 0 Then 1 Else 0 End as typeorder, xtype,\n"
     "Case When sysobjects.xtype in ({DR}) And sysobjects.status < 0 Then 1 Else 0 End as systemobject",
     "0 as typeorder, xtype, 0 as systemobject"},
    {nullptr, "From sysobjects WITH (NOLOCK)"},
    {nullptr, "Inner Join syscomments WITH (NOLOCK)"},
    {nullptr, "On syscomments.id = sysobjects.id"},
    {"FreeStanding",
     "Where (sysobjects.xtype in ({DR}) And (sysobjects.parent_obj = 0))\n"
     "Or (OBJECTPROPERTY(Case When sysobjects.xtype in ({TL}) Then sysobjects.id Else sysobjects.parent_obj End, "
     "'IsTable') = 1",
     "Where (OBJECTPROPERTY(Case When sysobjects.xtype in ({TL}) Then sysobjects.id Else sysobjects.parent_obj End, "
     "'IsTable') = 1"},
    {"LoadSystemDatabasesAndObjects", nullptr,
     "And OBJECTPROPERTY(Case When sysobjects.xtype in ({TL}) Then sysobjects.id Else sysobjects.parent_obj End, "
     "'IsMSShipped') = 0\n"
     "And OBJECTPROPERTY(Case When sysobjects.xtype in ({TL}) Then sysobjects.id Else sysobjects.parent_obj End, "
     "'IsSystemTable') = 0"},
    {nullptr, "And OBJECTPROPERTY(Case When sysobjects.xtype in ({TL}) Then sysobjects.id Else sysobjects.parent_obj "
              "End, 'TableIsFake') = 0"},
    {"FreeStanding", "And sysobjects.xtype in ({TL}, 'C', {DR}))", "And sysobjects.xtype in ({TL}, 'C'))"},
    {nullptr, "Order by typeorder, parentid, sysobjects.id, syscomments.number, syscomments.colid"},
};

// {L}: the object types whose indexes are read.
const StatementLine IndexLines[] = {
    {nullptr, "--sp_password"},
    {nullptr, "Select sysobjects.id, sysindexes.name as IndexName,"},
    {nullptr, "Case When (sysindexes.status & 2048) <> 0 Then 0 When (sysindexes.status & 4096) = 0 Then 1 Else 2 End "
              "as IndexType,"},
    {nullptr, "INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsUnique') as IsUnique,"},
    {nullptr, "INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsClustered') as IsClustered,"},
    {nullptr, "INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IndexFillFactor') as IndexFillFactor,"},
    {nullptr, "INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsPadIndex') as PadIndex,"},
    {nullptr, "Case When (sysindexes.status & 0x1000000) = 0 Then 0 Else 1 End as NoRecompute,"},
    {nullptr, "Case When (sysindexes.status & 0x1) = 0 Then 0 Else 1 End as IgnoreDupKey,"},
    {"IgnoreFullTextIndexes", "null as FullTextKey,",
     "INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsFulltextKey') as FullTextKey,"},
    {nullptr, "INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsStatistics') as Statistic,"},
    {nullptr, "sysfilegroups.groupname as FileGroup, syscolumns.name as colname, sysindexkeys.keyno,"},
    {"Level70", "-1 as SortDir,",
     "INDEXKEY_PROPERTY(sysobjects.id, sysindexes.indid, sysindexkeys.keyno, 'IsDescending') as SortDir,"},
    {nullptr, "Case When sysobjects.xtype in ('U', 'S') Then 0 Else 1 End as objecttype"},
    {nullptr, "From dbo.sysindexes WITH (NOLOCK)\nInner Join dbo.sysobjects WITH (NOLOCK)\nOn sysindexes.id = "
              "sysobjects.id"},
    {nullptr, "Inner Join dbo.sysindexkeys WITH (NOLOCK)\n"
              "On sysindexes.id = sysindexkeys.id and sysindexes.indid = sysindexkeys.indid"},
    {nullptr, "Inner Join dbo.syscolumns WITH (NOLOCK)\n"
              "On sysobjects.id = syscolumns.id and sysindexkeys.colid = syscolumns.colid"},
    {nullptr, "Inner Join dbo.sysfilegroups WITH (NOLOCK)\nOn sysindexes.groupid = sysfilegroups.groupid"},
    {"LoadSystemDatabasesAndObjects", "Where sysobjects.xtype In ({L})",
     "Where sysobjects.xtype In ({L}) and sysobjects.status >= 0"},
    {"LoadSystemDatabasesAndObjects", nullptr,
     "And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0\n"
     "And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0"},
    {nullptr, "And Case When sysobjects.xtype in ('U', 'S') Then OBJECTPROPERTY(sysobjects.id, 'TableIsFake') Else 0 "
              "End = 0"},
    {nullptr, "And INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsAutoStatistics') = 0"},
    {nullptr, "And INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsHypothetical') = 0"},
    {nullptr, "Order By objecttype, sysobjects.id, sysindexes.indid, sysindexkeys.keyno"},
};

// The type column comes from the dependency of the full-text column's own
// table only.
const StatementLine FullTextLines[] = {
    {nullptr, "--sp_password"},
    {nullptr, "Select Distinct ftcol.id, ftcol.name as colname, "},
    {"Level70", "'' as typecol, 0 as language, ftcol.colid",
     "IsNull(tcol.name, '') as typecol, ftcol.language, ftcol.colid"},
    {nullptr, "From syscolumns as ftcol WITH (NOLOCK)"},
    {"Level70", nullptr,
     "Left Outer Join sysdepends WITH (NOLOCK)\n"
     "On ftcol.colid = sysdepends.number\n"
     "And sysdepends.id = ftcol.id\n"
     "Left Outer Join syscolumns as tcol  WITH (NOLOCK)\n"
     "On ftcol.id = tcol.id and sysdepends.depnumber = tcol.colid\n"
     "And COLUMNPROPERTY(tcol.id, tcol.name, 'IsTypeForFullTextBlob') = 1"},
    {nullptr, "Where COLUMNPROPERTY(ftcol.id, ftcol.name, 'IsFullTextIndexed') = 1"},
    {nullptr, "Order By ftcol.id, ftcol.colid"},
};

// One row comes for each column pair of a key. Fields by position: 0 owner table, 1 referenced
// table, 2 key name, 3 and 4 the column numbers on either side, 5 keyno, 6 index name, 7 and 8
// cascades, 9 to 11 the constraint flags. The index is the one on the referenced table that the
// key relies on. Sorting by owner and then constid keeps a key's rows adjacent, which
// LoadForeignKeys needs to group them.
const StatementLine ForeignKeyLines[] = {
    {nullptr, "--sp_password"},
    {nullptr, "Select owner.id as ownerid, reference.id as referenceid, foreignkey.name as KeyName,"},
    {nullptr, "sysforeignkeys.fkey, sysforeignkeys.rkey, sysforeignkeys.keyno, sysindexes.name as IndexName,"},
    {nullptr, "ObjectProperty(sysforeignkeys.constid, 'CnstIsUpdateCascade') AS IsUpdateCascade,"},
    {nullptr, "ObjectProperty(sysforeignkeys.constid, 'CnstIsDeleteCascade') AS IsDeleteCascade,"},
    {nullptr, "ObjectProperty(sysforeignkeys.constid, 'CnstIsNotTrusted') as NotTrusted,"},
    {nullptr, "ObjectProperty(sysforeignkeys.constid, 'CnstIsNotRepl') as NotReplicated,"},
    {nullptr, "ObjectProperty(sysforeignkeys.constid, 'CnstIsDisabled') as Disabled"},
    {nullptr, "From dbo.sysforeignkeys WITH (NOLOCK)"},
    {nullptr, "Inner Join dbo.sysobjects as foreignkey WITH (NOLOCK)\nOn sysforeignkeys.constid = foreignkey.id"},
    {nullptr, "Inner Join dbo.sysobjects as owner WITH (NOLOCK)\nOn sysforeignkeys.fkeyid = owner.id"},
    {nullptr, "Inner Join dbo.sysobjects reference WITH (NOLOCK)\nOn sysforeignkeys.rkeyid = reference.id"},
    {nullptr, "Inner Join sysreferences WITH (NOLOCK)\nOn sysforeignkeys.constid = sysreferences.constid"},
    {nullptr, "Inner Join sysindexes WITH (NOLOCK)\n"
              "On sysreferences.rkeyid = sysindexes.id And sysreferences.rkeyindid = sysindexes.indid"},
    {"LoadSystemDatabasesAndObjects", "Where OBJECTPROPERTY(owner.id, 'TableIsFake') = 0",
     "Where OBJECTPROPERTY(owner.id, 'IsMSShipped') = 0\n"
     "And OBJECTPROPERTY(owner.id, 'IsSystemTable') = 0\n"
     "And OBJECTPROPERTY(owner.id, 'TableIsFake') = 0"},
    {nullptr, "Order by owner.id, sysforeignkeys.constid, sysforeignkeys.keyno"},
};

// ---- column defaults and rules ----------------------------------------------------------

// Who gives a column its default details (name, owner, value) and its
// rule's name and owner:
//
//   option set?    default constraint          bound default object
//   no             LoadColumns: name, no       LoadColumns: name, owner,
//                  owner, the constraint text  [owner].[name]
//   yes            the constraint pass's       the constraint pass's
//                  table rows: name, owner,    bindings: name, owner,
//                  the constraint text         [owner].[name]
//
// with "CompareDefaults" for defaults and "CompareRules" for rules (a
// rule's details are its name and owner, by LoadColumns or the bindings).
void setDefaultDetails(IColumn *column, const QString &name, const QString &owner, const QString &value)
{
    // The three are written together, so passing empty strings clears the whole default. An empty
    // name is also what phase 3 of the constraint pass takes as "not filled yet".
    column->SetDefaultName(name);
    column->SetDefaultOwner(owner);
    column->SetDefaultValue(value);
}

// A default object bound to a column: its value is the object's name.
void setBoundDefault(IColumn *column, const QString &name, const QString &owner)
{
    // For owner dbo and name zero the value becomes [dbo].[zero]. Each part is quoted by itself,
    // so that the dot between them remains the separator.
    setDefaultDetails(column, name, owner, QuoteName(owner) + u'.' + QuoteName(name));
}

// An empty name leaves the column open to the constraint pass, which looks up a bound rule only
// where RuleName is still empty.
void setRuleDetails(IColumn *column, const QString &name, const QString &owner)
{
    column->SetRuleName(name);
    column->SetRuleOwner(owner);
}

// ---- columns ---------------------------------------------------------------------------

// What the column reader decides once per call.
struct ColumnReading
{
    IEvents *events;
    // The flag must agree with the "CompareUDTs" condition the statement was built with, because
    // field 3 holds a number in one case and a name in the other.
    bool typeNumbers;     // "CompareUDTs": user type numbers instead of type names
    bool compareDefaults; // default details left to the constraint pass
    bool compareRules;    // rule details left to the constraint pass
};

// One column from the current row of the column query; `largeText` is set
// for text, ntext and image columns.
com::ComPtr<ISQLColumn> columnOf(const data::Rows &rows, const ColumnReading &c, bool &largeText)
{
    // Fields are read by their position in ColumnLines: 1 to 9 describe the column, 10 and 11 hold
    // the default and rule IDs, 12 to 15 identity, replication, computed and GUID flags, 16 to 18
    // the default and 19 to 20 the rule. The cursor is not moved here; the caller steps on.
    const com::ComPtr<ISQLColumn> column = CoSQLColumn::Create();
    column->Initialise(c.events);
    column->SetPos(intAt(rows, 1));
    column->SetColName(textAt(rows, 2));
    // Field 3 is xusertype here. When GetTypeName knows the number, its name is kept and UDTType
    // is -1; when it returns an empty name, DataType stays empty and UDTType carries the number
    // instead.
    if (c.typeNumbers) {
        const QString type = GetTypeName(intAt(rows, 3));
        column->SetDataType(type);
        column->SetUDTType(type.isEmpty() ? intAt(rows, 3) : -1);
    } else {
        column->SetDataType(textAt(rows, 3));
    }
    // The base type comes from xtype, not from the declared type, so a column of a user type still
    // gets its size and its large-object test from the built-in type beneath it.
    const QString baseType = GetTypeName(intAt(rows, 4));
    column->SetBaseType(baseType);
    // The flag is raised and not lowered here, so one such column marks the whole table; the
    // caller has to start each table with false.
    if (typeInList(TypeList::LargeObject, baseType))
        largeText = true;
    column->SetSize(TypeSizeText(baseType, intAt(rows, 5), textAt(rows, 6), textAt(rows, 7)));
    column->SetComputed(oneAt(rows, 14));
    // The column statement brings only the computed flag. The formula is filled in by
    // LoadConstraintsDefaultsAndRules, which finds the column by the Pos set above.
    column->SetComputedValue(QString());
    // The statement returns null here for computed columns and for columns of a user type, and for
    // every column when the "Collations" condition is off.
    column->SetCollation(textAt(rows, 8));
    column->SetNullable(oneAt(rows, 9));

    // The ID is stored even when the details are left out, since the constraint pass uses it to
    // match both default constraints and bound default objects to their column.
    const int defaultId = intAt(rows, 10);
    column->SetDefaultID(defaultId);
    if (!c.compareDefaults && defaultId != 0) {
        // The statement yields a text only for a default constraint, so a null in field 18 means a
        // default object bound to the column, which is then recorded by its quoted name.
        if (nullAt(rows, 18))
            setBoundDefault(column.get(), textAt(rows, 16), textAt(rows, 17));
        else
            setDefaultDetails(column.get(), textAt(rows, 16), textAt(rows, 17), textAt(rows, 18));
    } else {
        // This covers a column with no default as well as one whose details are left to the
        // constraint pass; a nonzero DefaultID tells the second from the first.
        setDefaultDetails(column.get(), QString(), QString(), QString());
    }

    // As with defaults, the ID is kept in either case, so that a rule left unnamed here can still
    // be found by it later.
    const int ruleId = intAt(rows, 11);
    column->SetRuleID(ruleId);
    if (!c.compareRules && ruleId != 0)
        setRuleDetails(column.get(), textAt(rows, 19), textAt(rows, 20));
    else
        setRuleDetails(column.get(), QString(), QString());

    // The statement builds this text for identity columns only, for example "(1, 10)" for seed 1
    // and increment 10. Its Case has no Else, so other columns get null, and the empty text
    // doubles as the test for Identity.
    const QString identity = textAt(rows, 12);
    column->SetIdentitySettings(identity);
    column->SetIdentity(identity.isEmpty() ? com::WordFalse : com::WordTrue);
    column->SetNotForReplication(oneAt(rows, 13));
    column->SetGUIDCol(oneAt(rows, 15));
    return column;
}

// ---- texts kept in syscomments ----------------------------------------------------------

// One object's row of the constraint query, its text joined from all its
// pieces (syscomments keeps 4,000 characters a row; a table's formula
// rows are one object per column number).
struct CommentRow
{
    // Together with number this identifies the object whose pieces are joined.
    int id = 0;
    // Kept apart from the text so that phase 2 can report a null name or owner instead of storing
    // an empty one.
    bool nullName = false;
    QString name;
    bool nullOwner = false;
    QString owner;
    // For a table's own row this is the table's ID again, for a constraint the table it belongs
    // to, and for a free-standing default or rule 0.
    int parentId = 0;
    // In a table's formula rows this is the number of the computed column, matched against
    // IColumn::Pos.
    int number = 0;
    QString text;
    com::WordBool notTrusted = com::WordFalse;
    com::WordBool notReplicated = com::WordFalse;
    com::WordBool disabled = com::WordFalse;
    // 1 for a free-standing default or rule and 0 for a part of a table. The statement sorts by it
    // first, so the parts of tables come ahead of the free-standing objects.
    int typeOrder = 0;
    QString xtype; // trimmed
    // Set by the statement for a default or rule whose status is negative; it is false whenever
    // the free-standing kinds were not asked for.
    bool systemObject = false;
};

// Reads the object at the current row and moves past all its pieces.
CommentRow readCommentRow(data::Rows &rows)
{
    // The caller must be on a valid row. All fields but the text are taken from the object's first
    // row; they are copies, so they hold after the cursor has moved on.
    CommentRow r;
    r.id = intAt(rows, 0);
    r.nullName = nullAt(rows, 1);
    r.name = textAt(rows, 1);
    r.nullOwner = nullAt(rows, 2);
    r.owner = textAt(rows, 2);
    r.parentId = intAt(rows, 3);
    r.number = intAt(rows, 4);
    r.text = textAt(rows, 5);
    r.notTrusted = oneAt(rows, 6);
    r.notReplicated = oneAt(rows, 7);
    r.disabled = oneAt(rows, 8);
    r.typeOrder = intAt(rows, 9);
    // sysobjects.xtype is a two-character column, so a one-letter type arrives padded with a
    // space. Without trimming, the comparisons with "U", "S" and "D" would fail.
    r.xtype = textAt(rows, 10).trimmed();
    r.systemObject = intAt(rows, 11) == 1;
    // The number has to be compared as well as the ID: a table with computed columns 3 and 5 has
    // rows (100, 3) and (100, 5), which are two formulas and not two pieces of one. Testing for
    // the end first keeps the fields from being read past the last row. On return the cursor
    // stands on the next object or at the end.
    for (rows.moveNext(); !rows.eof() && intAt(rows, 0) == r.id && intAt(rows, 4) == r.number; rows.moveNext())
        r.text += textAt(rows, 5);
    return r;
}

// The report of a free-standing default or rule without a name; Kind is
// "Default" or "Rule".
QString nameNullMessage(const char *kind, int id)
{
    const QString k = QLatin1String(kind);
    // The doubled backslashes put a backslash and an "n" into the message as two characters, not a
    // line break.
    return QStringLiteral("Name is Unexpectedly Null##") + k + u' ' + QString::number(id) +
           QStringLiteral(" does not have name which may indicate a problem with the definition. You may need to "
                          "repair the database.\\n\\nAlert! This ") +
           k + QStringLiteral(" cannot be compared and has been ignored.");
}

// ---- key columns --------------------------------------------------------------------------

// A key column of an index, a constraint or a foreign key, added to its list.
void addKeyColumn(IEvents *events, IPropertyList *list, const QString &name, int position,
                  std::optional<int> sortDir = std::nullopt)
{
    // Foreign keys pass no sort direction, and then SetSortDir is not called at all, leaving
    // whatever a new column starts with.
    const com::ComPtr<ISQLConstraintCol> column = CoSQLConstraintCol::Create();
    column->Initialise(events);
    column->SetColName(name);
    column->SetColPos(position);
    if (sortDir)
        column->SetSortDir(*sortDir);
    SqlLoadLayer::addTo(list, column.get());
}

// The key columns of the index at the current row (index query fields:
// 0 id, 1 IndexName, 12 colname, 13 keyno, 14 SortDir), up to the first
// row of another index.
void readIndexKeys(IEvents *events, OwnerMerge &rows, const QString &name, int id, IPropertyList *list)
{
    // This is a reference to the merge's own rows, so after each rows.next() the same name reads
    // the new current row.
    const data::Rows &r = rows.rows();
    // The ID is tested along with the name because index names are unique only within one table:
    // two neighbouring tables may both have an index IX_Code, and their keys would otherwise run
    // together.
    for (; !rows.atEnd() && textAt(r, 1) == name && intAt(r, 0) == id; rows.next()) {
        // The statement for server version 7 supplies -1 for each key, which becomes sdNA.
        // Otherwise 0 is ascending and other values are descending.
        const int dir = intAt(r, 14);
        addKeyColumn(events, list, textAt(r, 12), intAt(r, 13), dir == -1 ? sdNA : dir == 0 ? sdAsc : sdDesc);
    }
}

// The table's full-text key index, when the row says the index is it.
void setFullTextKey(ITable *table, const data::Rows &r, const QString &name)
{
    // The table is null for the index of a view, and the field is null when full-text indexes are
    // ignored. Nothing is cleared here: LoadTables has emptied the name beforehand, so the tables
    // must be read before their indexes.
    if (table && !nullAt(r, 9) && intAt(r, 9) == 1)
        table->FullTextIndex()->SetUniqueIndex(name);
}

} // namespace

// ---- tables ---------------------------------------------------------------------------------

bool TSQLLoad::LoadTables()
{
    return runReader({216, "Locating Tables", "Error in LoadTables: ", -150}, [this] {
        // The keys must match the condition names written in TableLines. The count below takes the
        // same system-objects setting, so both queries follow one choice.
        const StatementConditions options{
            {QStringLiteral("LoadSystemDatabasesAndObjects"), systemObjects()},
            {QStringLiteral("IgnoreFileGroups"), boolOption(QStringLiteral("IgnoreFileGroups"))},
            {QStringLiteral("IgnoreFullTextIndexes"), boolOption(QStringLiteral("IgnoreFullTextIndexes"))},
        };
        const int count =
            countOnConnection(options[QStringLiteral("LoadSystemDatabasesAndObjects")] ? TablesCountAll
                                                                                      : TablesCountUser);
        // With no tables the main query is not opened at all, and an empty database counts as a
        // successful read.
        if (count == 0)
            return true;

        data::Rows &rows = openQuery(statementLines(TableLines, options));
        const com::ComPtr<IObjectList> tables = rootList(&ISchema::Tables);
        std::optional<FirstByKey<IBaseObject>> catalogs; // read on the first catalog asked for
        // Tables without an owner are collected and reported after the loop, so one bad row does
        // not stop the rest from loading.
        OwnerNullRows ownerNull = ownerNullRows(
            QStringLiteral("Table "),
            QStringLiteral(" Owner or Schema is Unexpectedly Null errors occurred, those tables were ignored."));
        const QString loading = QStringLiteral("Loading Tables");
        bool result = true;
        int k = 1;
        for (; !rows.eof(); rows.moveNext()) {
            // Cancelling leaves the loop instead of returning, so that the query is still closed
            // and the ignored tables are still reported below.
            if (cancelledAt(loading, k, count)) {
                result = false;
                break;
            }
            // Counted before the owner is tested, so that ignored tables move the progress on as
            // well.
            ++k;
            const com::ComPtr<ISQLTable> table = CoSQLTable::Create();
            table->Initialise(FEvents.get(), FOptions.get());
            // ID and name are set ahead of the owner test because the report of a null owner takes
            // the name from the table object.
            table->SetID(intAt(rows, 0));
            table->SetName(textAt(rows, 1));
            if (nullAt(rows, 2)) {
                ownerNull.add(table->Name());
                continue;
            }
            table->SetOwner(textAt(rows, 2));
            table->SetFileGroup(textAt(rows, 3));
            table->SetTextFileGroup(textAt(rows, 4));
            const com::ComPtr<IFullTextIndex> fullText = table->FullTextIndex();
            fullText->SetActive(oneAt(rows, 5));
            // Emptied first, so that a table without a catalog, or with a catalog ID that is not
            // in the list, ends up with an empty name.
            fullText->SetCatalog(QString());
            if (!nullAt(rows, 6)) {
                // The catalogs are looked up by ID. A database whose tables have no catalog never
                // reaches this point, so the list is not read for it.
                if (!catalogs)
                    catalogs.emplace(rootList(&ISchema::Catalogs), &IBaseObject::ID);
                if (IBaseObject *catalog = catalogs->find(intAt(rows, 6)))
                    fullText->SetCatalog(catalog->Name());
            }
            // The name of the key index is known only from the index rows; setFullTextKey fills it
            // in when LoadIndexes meets the index marked as full-text key.
            fullText->SetUniqueIndex(QString());
            // Either flag is enough. When system objects are not loaded, the statement filters
            // them out and returns 0 for both.
            table->SetSystemObject(oneAt(rows, 7) || oneAt(rows, 8) ? com::WordTrue : com::WordFalse);
            addTo(tables.get(), table.get());
        }
        Q->Close();
        ownerNull.finish();
        return result;
    });
}

// ---- columns --------------------------------------------------------------------------------

bool TSQLLoad::LoadColumns()
{
    // Columns can be attached only to tables already in the schema, so LoadTables has to come
    // first. With none, there is nothing to do and the reader succeeds without a query.
    if (!FSchema || !FSchema->Tables() || FSchema->Tables()->Count() == 0)
        return true;
    return runReader({217, "Locating Columns", "Error in LoadColumns: ", -150}, [this] {
        // The options are read once and used twice, for the statement and for decoding its rows.
        // Reading them separately could let the two disagree about what a field holds.
        const ColumnReading c{FEvents.get(), boolOption(QStringLiteral("CompareUDTs")),
                              boolOption(QStringLiteral("CompareDefaults")),
                              boolOption(QStringLiteral("CompareRules"))};
        // syscolumns has no collation column in SQL Server 7, so the statement must not name it
        // there.
        const bool collations = !boolOption(QStringLiteral("IgnoreCollationOrder")) && rootServerVersion() != sv7;
        const StatementConditions conditions{
            {QStringLiteral("CompareUDTs"), c.typeNumbers},
            {QStringLiteral("Collations"), collations},
            {QStringLiteral("CompareDefaults"), c.compareDefaults},
            {QStringLiteral("CompareRules"), c.compareRules},
            {QStringLiteral("LoadSystemDatabasesAndObjects"), systemObjects()},
        };
        // The two numbers are the fields holding the owner's ID and the kind of owner. This
        // statement returns tables alone and has no kind field, hence -1.
        OwnerMerge rows(openQuery(statementLines(ColumnLines, conditions)), 0, -1);
        const auto columnsOf = [&](const PassOwner &owner) {
            // Declared inside the lambda, so the flag starts at false for each table.
            bool largeText = false;
            const com::ComPtr<IPropertyList> list = owner.table->Columns();
            while (rows.at(owner.id, 0)) {
                // Taken before the cursor moves, because the next loop compares the following rows
                // with it to recognise further pieces of this column.
                const int pos = intAt(rows.rows(), 1);
                const com::ComPtr<ISQLColumn> column = columnOf(rows.rows(), c, largeText);
                // A default constraint's further pieces come as rows of the
                // same column.
                for (rows.next(); rows.at(owner.id, 0) && intAt(rows.rows(), 1) == pos; rows.next())
                    if (!c.compareDefaults && !nullAt(rows.rows(), 18))
                        column->SetDefaultValue(column->DefaultValue() + textAt(rows.rows(), 18));
                addTo(list.get(), column.get());
            }
            // The file group for text and image data, set by LoadTables, is kept only for a table
            // that has a text, ntext or image column.
            if (!largeText)
                owner.table->SetTextFileGroup(QString());
            return true;
        };
        const QString loading = QStringLiteral("Loading Columns");
        // A cancel during the merge or at the closing progress call makes the reader return false.
        return mergeOwners(rows, {loading, 0, OwnerList::Tables, 0, rootList(&ISchema::Tables)->Count()}, columnsOf) &&
               !cancelled(loading, 100, 100, -1);
    });
}

// ---- check constraints, defaults and rules --------------------------------------------------

bool TSQLLoad::LoadConstraintsDefaultsAndRules()
{
    static const ReaderInfo info{218, "Locating Check Constraints, Defaults && Rules",
                                 "Error in LoadConstraintsDefaultsAndRules: ", -150};
    return runReader(info, [this] {
        const bool system = systemObjects();
        const bool defaults = boolOption(QStringLiteral("CompareDefaults"));
        const bool rules = boolOption(QStringLiteral("CompareRules"));
        const QString tableTypes = system ? QStringLiteral("'U', 'S'") : QStringLiteral("'U'");
        // The SQL list of free-standing kinds to read. Each option adds its own kind; with neither
        // set the list is empty and the pass reads only the parts of tables.
        const QString freeStanding = defaults && rules ? QStringLiteral("'D','R'")
                                     : defaults        ? QStringLiteral("'D'")
                                     : rules           ? QStringLiteral("'R'")
                                                       : QString();
        const int tableCount = rootList(&ISchema::Tables)->Count();
        // Progress runs over tables first and free-standing objects after them: with 40 tables and
        // 6 such objects the total is 46. Comparing total with tableCount later tells whether
        // there were any free-standing objects.
        int total = tableCount;
        if (!freeStanding.isEmpty()) {
            // Default constraints share the type 'D' with default objects; a parent_obj of 0 picks
            // out the objects that stand alone. Unless system objects are loaded, those with a
            // negative status are left out of the count.
            total += countOnConnection(
                QStringLiteral("Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype in (") +
                freeStanding +
                (system ? QStringLiteral(") And sysobjects.parent_obj = 0 --sp_password")
                        : QStringLiteral(") And sysobjects.status >= 0 And sysobjects.parent_obj = 0 --sp_password")));
        }
        if (total == 0)
            return true;

        const StatementConditions conditions{
            {QStringLiteral("FreeStanding"), !freeStanding.isEmpty()},
            {QStringLiteral("LoadSystemDatabasesAndObjects"), system},
        };
        // {DR} occurs only in the texts used when "FreeStanding" is set, so an empty list does not
        // end up in the SQL as an empty "in ()".
        const QHash<QString, QString> lists{{QStringLiteral("TL"), tableTypes}, {QStringLiteral("DR"), freeStanding}};
        // Field 3 is the table the row belongs to and field 9 its typeorder. The statement sorts
        // by typeorder and then by that table, so table rows come first and in the ascending ID
        // order of the table list.
        OwnerMerge rows(openQuery(statementLines(ConstraintLines, conditions, lists)), 3, 9);
        const QString loading = QStringLiteral("Loading Check Constraints, Defaults && Rules");

        // Phase 1: the rows of tables (formulas, check and default
        // constraints), up to the first free-standing object.
        const auto partsOf = [&](const PassOwner &owner) {
            // Both lookups are built for one table and only when a row needs them; a table that
            // has only check constraints does not have its columns read.
            std::optional<FirstByKey<IColumn>> byPos;
            std::optional<FirstByKey<IColumn>> byDefault;
            while (rows.at(owner.id, 0)) {
                // Reading moves the cursor past the object, so the loop condition then tests the
                // next one and each pass makes progress.
                const CommentRow r = readCommentRow(rows.rows());
                if (r.xtype == QLatin1String("U") || r.xtype == QLatin1String("S")) {
                    // A row of the table itself carries the formula of a computed column. Number 3
                    // goes to the column whose Pos is 3, so LoadColumns must have run before; a
                    // number with no such column is passed over.
                    if (!byPos)
                        byPos.emplace(owner.table->Columns(), &IColumn::Pos);
                    if (IColumn *column = byPos->find(r.number))
                        column->SetComputedValue(r.text);
                } else if (r.xtype == QLatin1String("D")) {
                    // Rows of this type arrive only when "CompareDefaults" has put 'D' in the type
                    // list, the same case in which LoadColumns left the details empty. The
                    // constraint's ID is matched with the DefaultID that LoadColumns stored.
                    if (!byDefault)
                        byDefault.emplace(owner.table->Columns(), &IColumn::DefaultID);
                    if (IColumn *column = byDefault->find(r.id))
                        setDefaultDetails(column, r.name, r.owner, r.text);
                } else {
                    // What is left is a check constraint. Clustering, fill factor and file group
                    // belong to constraints backed by an index, so they get fixed neutral values
                    // here.
                    const com::ComPtr<ISQLConstraint> check = CoSQLConstraint::Create();
                    check->Initialise(FEvents.get());
                    check->SetConstraintName(r.name);
                    check->SetConstraintType(ctCheck);
                    check->SetIsClustered(com::WordFalse);
                    check->SetCheckClause(r.text);
                    check->SetFillFactor(0);
                    check->SetNotTrusted(r.notTrusted);
                    check->SetNotReplicated(r.notReplicated);
                    check->SetDisabled(r.disabled);
                    check->SetConstraintGroup(QString());
                    addTo(owner.table->Constraints().get(), check.get());
                }
            }
            return true;
        };
        MergePass tablePass{loading, 0, OwnerList::Tables, 0, total};
        tablePass.laterKindFirst = true;
        // On a cancel the free-standing objects and the bindings are not processed either.
        if (!mergeOwners(rows, tablePass, partsOf))
            return false;

        // Phase 2: the free-standing defaults and rules.
        const com::ComPtr<IObjectList> defaultList = rootList(&ISchema::Defaults);
        const com::ComPtr<IObjectList> ruleList = rootList(&ISchema::Rules);
        // Goes on from the tables' share of the progress, so the display does not fall back when
        // this phase begins.
        int c = tableCount;
        while (!rows.atEnd()) {
            // Rows of kind 0 that are still left belong to tables, not to free-standing objects,
            // and are passed over. This may reach the end, so the end is tested again before a row
            // is read.
            rows.skipKindsBelow(1);
            if (rows.atEnd())
                break;
            // Progress and cancelling are handled at even counts, that is, for every second
            // object.
            if (c % 2 == 0 && cancelled(loading, c, total, -1))
                return false;
            ++c;
            // The object is read in full before any of the tests below, so each continue leaves
            // the cursor on the next object and the loop cannot stall.
            const CommentRow r = readCommentRow(rows.rows());
            if (r.parentId != 0)
                continue;
            // Rows here are of type D or R. Both classes are handled through IDefinition, so the
            // steps that follow are the same for a default and a rule.
            const bool isDefault = r.xtype == QLatin1String("D");
            com::ComPtr<IDefinition> object;
            if (isDefault)
                object = com::ComPtr<IDefinition>(CoSQLDefault::Create().get());
            else
                object = com::ComPtr<IDefinition>(CoSQLRule::Create().get());
            object->Initialise(FEvents.get(), FOptions.get());
            object->SetID(r.id);
            // An object without a name is reported and left out of its list, so phase 3 cannot
            // bind a column to it. The same holds below for one without an owner.
            if (r.nullName) {
                ReportError(nameNullMessage(isDefault ? "Default" : "Rule", r.id), -15);
                continue;
            }
            object->SetName(r.name);
            if (r.nullOwner) {
                const QString kind = isDefault ? QStringLiteral("Default ") : QStringLiteral("Rule ");
                ReportError(OwnerNullMessage(flavour(), kind, r.name), -15);
                continue;
            }
            object->SetOwner(r.owner);
            // The text is followed by GO on a line of its own, the batch separator of the SQL
            // Server tools; a rule "create rule r as @v > 0" thus becomes two lines.
            object->SetDefinition(definitions::trimmed(r.text) + CRLF + QStringLiteral("GO"));
            object->SetSystemObject(r.systemObject ? com::WordTrue : com::WordFalse);
            addTo((isDefault ? defaultList : ruleList).get(), object.get());
        }

        // Phase 3: columns bound to them, when there were any.
        if (total != tableCount) {
            // These lookups have to be built after phase 2, which fills the lists. With no
            // free-standing objects the walk over all columns is skipped.
            const FirstByKey<IBaseObject> defaultsById(defaultList, &IBaseObject::ID);
            const FirstByKey<IBaseObject> rulesById(ruleList, &IBaseObject::ID);
            const com::ComPtr<IObjectList> tables = rootList(&ISchema::Tables);
            const int count = tables->Count();
            for (int t = 0; t < count; ++t) {
                com::ComPtr<com::IDispatch> item;
                tables->GetItem(t, item);
                const com::ComPtr<ITable> table = item.query<ITable>();
                // An entry of the table list that is not a table ends the reader with an
                // exception, whereas a column entry of another kind is merely passed over below.
                if (!table)
                    throw std::runtime_error("Invalid class typecast");
                const com::ComPtr<IPropertyList> columns = table->Columns();
                const int columnCount = columns->Count();
                for (int i = 0; i < columnCount; ++i) {
                    com::ComPtr<com::IDispatch> entry;
                    columns->GetItem(i, entry);
                    const com::ComPtr<IColumn> column = entry.query<IColumn>();
                    if (!column)
                        continue;
                    // A name still empty here means that no constraint matched in phase 1, so the
                    // ID can only belong to a bound object. A column with DefaultID 700 and a
                    // default dbo.zero of that ID gets name zero, owner dbo and value
                    // [dbo].[zero]. An ID not in the list leaves the details empty.
                    if (column->DefaultID() > 0 && column->DefaultName().isEmpty())
                        if (IBaseObject *bound = defaultsById.find(column->DefaultID()))
                            setBoundDefault(column.get(), bound->Name(), bound->Owner());
                    // Where "CompareRules" is off, LoadColumns has already stored the rule's name,
                    // and the test for an empty name keeps it.
                    if (column->RuleID() > 0 && column->RuleName().isEmpty())
                        if (IBaseObject *bound = rulesById.find(column->RuleID()))
                            setRuleDetails(column.get(), bound->Name(), bound->Owner());
                }
            }
        }
        return !cancelled(loading, total, total, -1);
    });
}

// ---- indexes ----------------------------------------------------------------------------------

bool TSQLLoad::LoadIndexes()
{
    return runReader({220, "Locating Indexes", "Error in LoadIndexes: ", -150}, [this] {
        // The chosen options become the SQL type list: comparing tables and views without system
        // objects gives 'U', 'V'. With nothing chosen there is no valid list to query, and the
        // reader succeeds at once.
        QStringList types;
        if (boolOption(QStringLiteral("CompareTables")))
            types << QStringLiteral("'U'");
        if (systemObjects())
            types << QStringLiteral("'S'");
        if (boolOption(QStringLiteral("CompareViews")))
            types << QStringLiteral("'V'");
        if (types.isEmpty())
            return true;

        const StatementConditions conditions{
            {QStringLiteral("IgnoreFullTextIndexes"), boolOption(QStringLiteral("IgnoreFullTextIndexes"))},
            {QStringLiteral("Level70"), rootServerVersion() == sv7},
            {QStringLiteral("LoadSystemDatabasesAndObjects"), systemObjects()},
        };
        const QHash<QString, QString> list{{QStringLiteral("L"), types.join(QStringLiteral(", "))}};
        // Field 15 is 0 for the index of a table and 1 for that of a view. The statement sorts by
        // it first, so one query can serve a pass over the tables followed by one over the views.
        OwnerMerge rows(openQuery(statementLines(IndexLines, conditions, list)), 0, 15);
        // Turns false when ReadIndex returns nothing. In that case no row has been consumed, and
        // without this flag the loop would meet the same row again without end.
        bool built = true;
        const auto indexesOf = [&](const PassOwner &owner) {
            // The ID alone is compared, not the kind, so that the same lambda serves both passes;
            // an object ID belongs to one object of the database.
            while (built && !rows.atEnd() && rows.id() == owner.id) {
                ITable *table = owner.table.get();
                // IndexType is 0 for a primary key, 1 for a plain index and 2 for a unique
                // constraint, derived from the status bits: 2048 set gives 0, otherwise 4096 set
                // gives 2. Only a table's unique constraint goes to Constraints; a primary key
                // stays in the index list, marked as such. In the pass over views the table is
                // null and each row goes to ReadIndex.
                if (table && unsigned(intAt(rows.rows(), 2)) > 1) {
                    addTo(table->Constraints().get(), ReadUniqueConstraint(rows, table, owner.id).get());
                } else if (const com::ComPtr<ISQLIndex> index = ReadIndex(rows, table, owner.id)) {
                    addTo((table ? table->Indexes() : owner.view->Indexes()).get(), index.get());
                } else {
                    built = false;
                }
            }
            return built;
        };
        const QString loading = QStringLiteral("Loading Indexes");
        MergePass tablePass{loading, 0, OwnerList::Tables, 0, rootList(&ISchema::Tables)->Count()};
        tablePass.endAtLaterKind = false;
        if (!mergeOwners(rows, tablePass, indexesOf) || cancelled(loading, 100, 100, -1))
            return false;
        // No rows left means there are no view indexes, so the second pass and its progress
        // display are not started.
        if (rows.atEnd())
            return true;
        // Index rows of tables that are still unread are passed over, so that the merge with the
        // views starts at the first row of kind 1.
        rows.skipKindsBelow(1);
        const QString views = QStringLiteral("Loading View Indexes");
        return mergeOwners(rows, {views, 1, OwnerList::Views, 0, rootList(&ISchema::Views)->Count()}, indexesOf) &&
               !cancelled(views, 100, 100, -1);
    });
}

// Builds one index from the current row and moves on past all its key rows, leaving the cursor at
// the next index. Table is null for the index of a view. When CheckAssignment fails the result is
// null and the cursor has not moved, which the caller must treat as the end.
com::ComPtr<ISQLIndex> TSQLLoad::ReadIndex(OwnerMerge &rows, ITable *Table, int ID)
{
    if (!CheckAssignment(219))
        return {};
    const data::Rows &r = rows.rows();
    const com::ComPtr<ISQLIndex> index = CoSQLIndex::Create();
    index->Initialise(FEvents.get());
    // Copied out of the row because readIndexKeys compares the following rows with it while the
    // cursor moves.
    const QString name = textAt(r, 1);
    index->SetIndexName(name);
    index->SetIndexType(intAt(r, 2) == 0 ? itPrimary : itIndex);
    index->SetStatistic(oneAt(r, 10));
    // Statistics share sysindexes with real indexes, but uniqueness, fill factor, file group and
    // the like do not apply to them. They get fixed values whatever the row holds, and cannot
    // become the full-text key.
    if (index->Statistic()) {
        index->SetIsUnique(com::WordFalse);
        index->SetIsClustered(com::WordFalse);
        index->SetPadIndex(com::WordFalse);
        index->SetNoRecompute(com::WordFalse);
        index->SetIgnoreDupKey(com::WordFalse);
        index->SetFillFactor(0);
        index->SetIndexGroup(QString());
    } else {
        index->SetIsUnique(oneAt(r, 3));
        index->SetIsClustered(oneAt(r, 4));
        index->SetFillFactor(intAt(r, 5));
        index->SetPadIndex(oneAt(r, 6));
        index->SetNoRecompute(oneAt(r, 7));
        index->SetIgnoreDupKey(oneAt(r, 8));
        setFullTextKey(Table, r, name);
        index->SetIndexGroup(textAt(r, 11));
    }
    // This must stay the last step that uses the row: it moves the cursor, and any field read
    // afterwards would come from the next index.
    readIndexKeys(FEvents.get(), rows, name, ID, index->Columns().get());
    return index;
}

// Builds a unique constraint from the rows of the index behind it, consuming them as ReadIndex
// does. Unlike ReadIndex it makes no check of its own and returns an object each time, so the
// caller adds it without a test.
com::ComPtr<ISQLConstraint> TSQLLoad::ReadUniqueConstraint(OwnerMerge &rows, ITable *Table, int ID)
{
    const data::Rows &r = rows.rows();
    const com::ComPtr<ISQLConstraint> key = CoSQLConstraint::Create();
    key->Initialise(FEvents.get());
    const QString name = textAt(r, 1);
    key->SetConstraintName(name);
    key->SetConstraintType(ctUnique);
    key->SetIsClustered(oneAt(r, 4));
    key->SetCheckClause(QString());
    key->SetFillFactor(intAt(r, 5));
    // Trust, replication and disabling concern check and foreign key constraints; here they are
    // set to false instead of being read from the row.
    key->SetNotTrusted(com::WordFalse);
    key->SetNotReplicated(com::WordFalse);
    key->SetDisabled(com::WordFalse);
    setFullTextKey(Table, r, name);
    key->SetConstraintGroup(textAt(r, 11));
    // Moves the cursor past this constraint's rows, so all other fields have to be read before it.
    readIndexKeys(FEvents.get(), rows, name, ID, key->Columns().get());
    return key;
}

// ---- full-text columns ----------------------------------------------------------------------

bool TSQLLoad::LoadFullTextIndexes()
{
    if (!FSchema || !FSchema->Tables() || FSchema->Tables()->Count() == 0)
        return true;
    return runReader({223, "Locating Full-Text Indexes", "Error in LoadFullTextIndexes: ", -150}, [this] {
        // For server version 7 the statement supplies an empty type column and language 0, so the
        // fields keep their positions and the rows are read alike.
        const StatementConditions conditions{{QStringLiteral("Level70"), rootServerVersion() == sv7}};
        OwnerMerge rows(openQuery(statementLines(FullTextLines, conditions)), 0, -1);
        const auto columnsOf = [&](const PassOwner &owner) {
            // Only the columns are added here; whether the index is active and which catalog it
            // uses were set on the same object by LoadTables.
            const com::ComPtr<IPropertyList> list = owner.table->FullTextIndex()->FullTextColumns();
            // Each row is one column, already in colid order. Field 4, the colid, is not read: it
            // is selected because Select Distinct allows sorting only by selected columns.
            for (; rows.at(owner.id, 0); rows.next()) {
                const data::Rows &r = rows.rows();
                const com::ComPtr<ISQLFullTextColumn> column = CoSQLFullTextColumn::Create();
                column->Initialise(FEvents.get());
                column->SetColName(textAt(r, 1));
                column->SetTypeCol(textAt(r, 2));
                column->SetLanguage(intAt(r, 3));
                addTo(list.get(), column.get());
            }
            return true;
        };
        return mergeOwners(rows,
                           {QStringLiteral("Loading Full-Text Indexes"), 0, OwnerList::Tables, 0,
                            rootList(&ISchema::Tables)->Count()},
                           columnsOf);
    });
}

// ---- foreign keys ---------------------------------------------------------------------------

bool TSQLLoad::LoadForeignKeys()
{
    if (!FSchema || !FSchema->Tables() || FSchema->Tables()->Count() == 0)
        return true;
    return runReader({222, "Locating Foreign Keys", "Error in LoadForeignKeys: ", -150}, [this] {
        OwnerMerge rows(
            openQuery(statementLines(ForeignKeyLines,
                                     {{QStringLiteral("LoadSystemDatabasesAndObjects"), systemObjects()}})),
            0, -1);
        const com::ComPtr<IObjectList> tables = rootList(&ISchema::Tables);
        // Needed because a key may refer to any table in the list, before or after its owner,
        // while the merge visits only the owners in order.
        const FirstByKey<ITable> tablesById(tables, &ITable::ID);
        // The tables' columns by position, read once per table.
        std::unordered_map<int, FirstByKey<IColumn>> columnsOf;
        // The returned reference stays valid when another table is added later, because
        // std::unordered_map does not move its elements on growing. The key loop relies on this,
        // holding the lookups of two tables at once.
        const auto columnsByPos = [&](ITable *table) -> const FirstByKey<IColumn> & {
            auto it = columnsOf.find(table->ID());
            if (it == columnsOf.end())
                it = columnsOf.try_emplace(table->ID(), table->Columns(), &IColumn::Pos).first;
            return it->second;
        };
        const auto keysOf = [&](const PassOwner &owner) {
            const data::Rows &r = rows.rows();
            while (rows.at(owner.id, 0)) {
                // Name and referenced table are copied before the cursor moves; sameKey compares
                // each later row with them.
                const QString name = textAt(r, 2);
                const int refId = intAt(r, 1);
                // The rows of one key: its owner, name and referenced table.
                const auto sameKey = [&] {
                    return rows.at(owner.id, 0) && textAt(r, 2) == name && intAt(r, 1) == refId;
                };
                const com::ComPtr<ISQLForeignKey> key = CoSQLForeignKey::Create();
                key->Initialise(FEvents.get());
                key->SetKeyName(name);
                key->SetTable(owner.table.get());
                key->SetIndex(textAt(r, 6));
                // 1 stands for cascade; any other value in the row is taken as 0, no cascade.
                key->SetUpdateAction(intAt(r, 7) == 1 ? 1 : 0);
                key->SetDeleteAction(intAt(r, 8) == 1 ? 1 : 0);
                key->SetNotTrusted(oneAt(r, 9));
                key->SetNotReplicated(oneAt(r, 10));
                key->SetDisabled(oneAt(r, 11));
                key->SetRefTableID(refId);
                key->SetRefTable(nullptr);
                ITable *refTable = tablesById.find(refId);
                // The referenced table may be missing from the list, for instance when LoadTables
                // ignored it for a null owner. The key is then reported and not added to its
                // table.
                if (!refTable) {
                    ReportError(QStringLiteral("Cannot Load Foreign Keys##The reference table ID could not be located "
                                               "for the ") +
                                    name + QStringLiteral(" foreign key on table ") + owner.table->Name() + u'.',
                                -15);
                    // The rows of the dropped key still have to be consumed; otherwise the outer
                    // loop would start on the same key again and not end.
                    while (sameKey())
                        rows.next();
                    continue;
                }
                key->SetRefTable(refTable);
                // For a key that refers to its own table both names are the same lookup.
                const FirstByKey<IColumn> &own = columnsByPos(owner.table.get());
                const FirstByKey<IColumn> &referenced = columnsByPos(refTable);
                const com::ComPtr<IPropertyList> keyColumns = key->Columns();
                const com::ComPtr<IPropertyList> references = key->References();
                // A row with fkey 3, rkey 1 and keyno 2 puts the owner's column 3 into Columns and
                // the referenced table's column 1 into References, both at position 2. The shared
                // position is what pairs them; a column number that is not found is left out on
                // its side.
                for (; sameKey(); rows.next()) {
                    const int position = intAt(r, 5);
                    if (IColumn *column = own.find(intAt(r, 3)))
                        addKeyColumn(FEvents.get(), keyColumns.get(), column->ColName(), position);
                    if (IColumn *column = referenced.find(intAt(r, 4)))
                        addKeyColumn(FEvents.get(), references.get(), column->ColName(), position);
                }
                // The key joins its table only now, with both column lists filled.
                addTo(owner.table->ForeignKeys().get(), key.get());
            }
            return true;
        };
        const QString loading = QStringLiteral("Loading Foreign Keys");
        return mergeOwners(rows, {loading, 0, OwnerList::Tables, 0, tables->Count()}, keysOf) &&
               !cancelled(loading, 100, 100, -1);
    });
}

} // namespace tamzo::load
