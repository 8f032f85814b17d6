/*
 * Turns the objects of a schema model into the words and cells of display rows, and supplies the
 * sort keys and option checks that go with them. Each fill function writes one row item from one
 * object; for columns, indexes, constraints and foreign keys, the notes cell comes from the
 * matching details function, which strings its pieces together with appendPiece. Values are mostly
 * read by name, and options are looked up afresh each time, so nothing is kept between calls. A
 * missing options object, or a value that cannot be interpreted, raises instead of giving a
 * partial text. The definition statements use some of the same helpers, so a change to one of
 * these can alter generated SQL as well as the rows.
 */
#include "detailtexts.h"

#include "columntypes.h"
#include "displaylists.h"

#include "sql2008indexes.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::display {

namespace {

// Appends Piece to Text, led by Separator unless Text is still empty.
void appendPiece(QString &Text, const QString &Separator, const QString &Piece)
{
    // Only Text is tested: an empty Piece would still add a separator to a filled Text, so callers
    // whose piece may be empty check it first.
    if (!Text.isEmpty())
        Text += Separator;
    Text += Piece;
}

// The trust word of a check constraint or foreign key; NotTrustedWord is
// the kind's own spelling.
template <class Part>
QString trustWord(Part *Object, IOptions *Options, const DetailForm &Form, const char *NotTrustedWord)
{
    // The option silences every trust word, the forced ones included.
    if (optionFlag(Options, QStringLiteral("IgnoreWithNoCheck")))
        return {};
    const bool notTrusted = namedFlag(Object, "NotTrusted");
    // A form without forced trust never reads ForceTrusted, so the object's own flag decides
    // alone.
    if (!Form.forcedTrust)
        return notTrusted ? QLatin1StringView(NotTrustedWord) : QString();
    // A forced value overrides the NotTrusted flag: with -1 the text is "Force trusted" even for
    // an object marked as not trusted. Only 0 falls back to the flag, and any value not listed
    // gives no word at all.
    switch (namedInt(Object, "ForceTrusted")) {
    case 0:
        return notTrusted ? QLatin1StringView(NotTrustedWord) : QString();
    case -1:
        return QStringLiteral("Force trusted");
    case -2:
        return QStringLiteral("Force not trusted");
    default:
        return {};
    }
}

// The words of a referential action read as text: 1 cascade, 2 set null,
// 3 set default, nothing otherwise; a text that is not an integer raises.
QString actionWords(IForeignKey *Key, const char *Id, const char *Verb)
{
    // These are words for a display cell, not SQL: "WITH UPDATE CASCADE", without a leading blank,
    // since appendPiece separates the pieces.
    const QString lead = QStringLiteral("WITH ") + QLatin1StringView(Verb);
    switch (referentialAction(Key, Id)) {
    case 1:
        return lead + QStringLiteral(" CASCADE");
    case 2:
        return lead + QStringLiteral(" SET NULL");
    case 3:
        return lead + QStringLiteral(" SET DEFAULT");
    default:
        return {};
    }
}

// The spatial piece of an index: "Spatial Index" with its grid, written
// directly after one another.
QString spatialDetails(IIndex *Index)
{
    const com::ComPtr<ISQLIndex> spatial = com::queryAs<ISQLIndex>(Index);
    // The grid and the bounding box can only be read through ISQLIndex, so a spatial index without
    // it raises instead of being shown without its details.
    if (!spatial)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The spatial index ") + Index->IndexName() +
                                                    QStringLiteral(" is not a SQL Server index"));
    QString text = QStringLiteral("Spatial Index");
    // Type 1 is described as geometry with its bounding box; every other value is treated as
    // geography below, where the grid levels are listed instead.
    if (spatial->SpatialIndexType() == 1)
        return text + QStringLiteral(" Using Geometry Grid") +
               QStringLiteral(" With (Bounding Box = (xmin=%1, ymin=%2, xmax=%3, ymax=%4)")
                   .arg(spatial->BoxXMin())
                   .arg(spatial->BoxYMin())
                   .arg(spatial->BoxXMax())
                   .arg(spatial->BoxYMax());
    text += QStringLiteral(" Using Geography Grid");
    const int levels[] = {spatial->Lvl1Grid(), spatial->Lvl2Grid(), spatial->Lvl3Grid(), spatial->Lvl4Grid()};
    QString grids;
    // The array counts from 0 and the shown levels from 1. A level whose value is 0 is passed over
    // without renumbering the others: if only the first and third are set, the list names Level 1
    // and Level 3.
    for (int level = 0; level < 4; ++level)
        if (levels[level] != 0)
            appendPiece(grids, QStringLiteral(", "),
                        QStringLiteral("Level %1 = ").arg(level + 1) + script::indexes::gridDensity(levels[level]));
    if (!grids.isEmpty())
        text += QStringLiteral(" With (") + QStringLiteral("Grids = (") + grids + u')';
    return text;
}

} // namespace

// ---- options ---------------------------------------------------------------------

bool optionFlag(IOptions *Options, const QString &Id)
{
    // The null check comes first because every details function reaches its options through here;
    // the caller gets a raised error with a clear text. Any value other than 0 counts as set.
    if (!Options)
        throw com::ComError(com::E_Pointer, QStringLiteral("Options not assigned"));
    return Options->GetColumnBoolValue(Id) != 0;
}

int sortColumnsBy(IOptions *Options)
{
    if (!Options)
        throw com::ComError(com::E_Pointer, QStringLiteral("Options not assigned"));
    // The column order lives in a separate options object, which may be missing although the main
    // one is there, so it has a check and a message of its own.
    const com::ComPtr<ITableCompareOptions> table = Options->TableCompareOptions();
    if (!table)
        throw com::ComError(com::E_Pointer, QStringLiteral("Table comparison options not assigned"));
    return table->SortColsBy();
}

// Gives back either the list it was handed or a new list sorted by name, so the sorting never
// changes the order of the list passed in. The entries of the new list are the same column
// objects, not copies.
com::ComPtr<IPropertyList> columnsInDisplayOrder(IPropertyList *Columns, IOptions *Options, IEvents *Events)
{
    required(Columns, "Column list");
    // Only the value 1 asks for name order. Any other value returns the list itself, so a caller
    // that changed the result would change the original.
    if (sortColumnsBy(Options) != 1)
        return com::ComPtr<IPropertyList>(Columns);
    const com::ComPtr<IPropertyList> byName = CoPropertyList::Create();
    byName->Initialise(10, Events);
    for (int i = 0, n = Columns->Count(); i < n; ++i) {
        // Declared inside the loop, so each GetItem starts with an empty pointer and the previous
        // column is released first.
        com::ComPtr<com::IDispatch> column;
        Columns->GetItem(i, column);
        // Add takes this variable as an argument, but its value is not used afterwards; the order
        // is settled by the sort below.
        int at = 0;
        byName->Add(column.get(), at);
    }
    byName->SortBy(QStringLiteral("\"ColName\""));
    // A failed sort raises, because an unsorted list could not be told from a sorted one by the
    // caller.
    if (!byName->Sort())
        throw com::ComError(com::E_Fail, QStringLiteral("The columns cannot be put in name order"));
    return byName;
}

// ---- texts -------------------------------------------------------------------------

QString dataTypeText(IColumn *Column)
{
    // A computed column is described by its expression alone; type, size and user-defined type are
    // not looked at.
    if (namedFlag(Column, "Computed"))
        return QStringLiteral("AS ") + namedText(Column, "ComputedValue");
    const QString type = namedText(Column, "DataType");
    const QString size = namedText(Column, "Size");
    QString text = type;
    // The size is compared as text. A size of -1 becomes "(max)" only for the types listed for it;
    // any other size that is not empty is shown as it stands, so 50 gives " (50)" after the type
    // name.
    if (size == QLatin1StringView("-1") && columntypes::listed(columntypes::kMax, type))
        text += QStringLiteral(" (max)");
    else if (!size.isEmpty())
        text += QStringLiteral(" (") + size + u')';
    // A user-defined type replaces everything built so far, the size included: the owner dbo and
    // the type Phone give "dbo.Phone".
    const QString udtOwner = Column->UDTOwner();
    if (!udtOwner.isEmpty())
        text = udtOwner + u'.' + Column->DataType();
    return text;
}

// The pieces appear in a fixed order and are separated by semicolons, where the notes of the other
// objects use commas. Options is read on every call, so it must be present even for a column
// without notes.
QString columnOtherDetails(IColumn *Column, IOptions *Options, bool Sql2008Notes)
{
    const QString separator = QStringLiteral("; ");
    QString text;
    if (Column->Identity())
        appendPiece(text, separator, QStringLiteral("Identity ") + namedText(Column, "IdentitySettings"));
    if (!optionFlag(Options, QStringLiteral("IgnoreReplicationSettings")) && Column->NotForReplication())
        appendPiece(text, separator, QStringLiteral("Not For Replication"));
    if (Column->GUIDCol())
        appendPiece(text, separator, QStringLiteral("ROWGUIDCOL"));
    // The collation is read only for types that can have one, and an empty collation adds no
    // piece.
    if (!optionFlag(Options, QStringLiteral("IgnoreCollationOrder")) &&
        columntypes::listed(columntypes::kCollated, namedText(Column, "DataType"))) {
        const QString collation = namedText(Column, "Collation");
        if (!collation.isEmpty())
            appendPiece(text, separator, QStringLiteral("Collation: ") + collation);
    }
    // The interface is asked for only when the 2008 notes are wanted. A column that does not offer
    // it just lacks these three notes; nothing is raised.
    if (const com::ComPtr<ISQLColumn> sql = Sql2008Notes ? com::queryAs<ISQLColumn>(Column) : nullptr) {
        if (sql->IsSparse())
            appendPiece(text, separator, QStringLiteral("Sparse"));
        if (sql->IsFilestream())
            appendPiece(text, separator, QStringLiteral("Filestream"));
        if (sql->IsColumnSet())
            appendPiece(text, separator, QStringLiteral("XML Column Set For All Sparse Columns"));
    }
    return text;
}

bool statisticsLeftOut(IIndex *Index, IOptions *Options)
{
    // The option is read first, so a missing options object raises for every index, not only for
    // statistics.
    return optionFlag(Options, QStringLiteral("IgnoreStatistics")) && namedFlag(Index, "Statistic");
}

// The leading letter groups the entries before their names count. Together with the keys of
// constraints and foreign keys the order is A primary key, B foreign key where the form asks for
// it, C unique, D index, E check, then X and Z; a primary key PK_T gets "APK_T". A changed letter
// has to fit the other two functions.
QString indexSortKey(IIndex *Index, bool Sql2008Notes)
{
    QChar letter;
    switch (namedInt(Index, "IndexType")) {
    case itPrimary:
        letter = u'A';
        break;
    case itIndex:
        letter = u'D';
        break;
    case itSpatial:
        // With the 2008 notes spatial indexes come after the remaining types; without them they
        // share the letter X and mix with those by name.
        letter = Sql2008Notes ? u'Z' : u'X';
        break;
    default:
        letter = u'X';
        break;
    }
    return letter + namedText(Index, "IndexName");
}

QString indexOtherDetails(IIndex *Index, IOptions *Options, bool Sql2008Notes)
{
    const QString separator = QStringLiteral(", ");
    QString text;
    if (namedFlag(Index, "Statistic"))
        appendPiece(text, separator, QStringLiteral("Statistic Index"));
    if (Sql2008Notes && namedInt(Index, "IndexType") == itSpatial)
        appendPiece(text, separator, spatialDetails(Index));
    const QString filter = Sql2008Notes ? namedText(Index, "FilterDefinition") : QString();
    if (!filter.isEmpty())
        appendPiece(text, separator, QStringLiteral("Filter Definition: ") + filter);
    if (!optionFlag(Options, QStringLiteral("IgnoreFillFactors"))) {
        const int fillFactor = namedInt(Index, "FillFactor");
        // A fill factor of 0 adds nothing, and the padding goes unmentioned with it, since it is
        // written only as part of this piece: 80 with padding gives "With Fill Factor: 80 & Padded
        // Index".
        if (fillFactor != 0)
            appendPiece(text, separator,
                        QStringLiteral("With Fill Factor: ") + QString::number(fillFactor) +
                            (namedFlag(Index, "PadIndex") ? QStringLiteral(" & Padded Index") : QString()));
    }
    // These two start an empty text with "With ".
    const auto addWith = [&](const QString &Piece) {
        // On an empty text the first piece gives "With No Recompute Statistics", and a second
        // follows as ", Ignore Duplicate Keys". After a fill factor or any other piece only the
        // comma is added, so "With " is not repeated.
        text += text.isEmpty() ? QStringLiteral("With ") : separator;
        text += Piece;
    };
    if (namedFlag(Index, "NoRecompute"))
        addWith(QStringLiteral("No Recompute Statistics"));
    if (namedFlag(Index, "IgnoreDupKey"))
        addWith(QStringLiteral("Ignore Duplicate Keys"));
    return text;
}

QString constraintSortKey(IConstraint *Constraint)
{
    // Every type other than unique gets the letter of the check constraints. C and E leave room
    // for the D of relational indexes between them.
    return (namedInt(Constraint, "ConstraintType") == ctUnique ? u'C' : u'E') + namedText(Constraint, "ConstraintName");
}

QString constraintOtherDetails(IConstraint *Constraint, IOptions *Options, const DetailForm &Form)
{
    const QString separator = QStringLiteral(", ");
    QString text;
    // Check constraints are finished in this branch; clustering and fill factor below are read for
    // the remaining types only.
    if (namedInt(Constraint, "ConstraintType") == ctCheck) {
        // Plain assignment is enough for the first piece: if the trust word is empty, the next
        // piece starts the text without a comma.
        text = trustWord(Constraint, Options, Form, "Not Trusted");
        if (namedFlag(Constraint, "NotReplicated"))
            appendPiece(text, separator, QStringLiteral("Not Replicated"));
        if (namedFlag(Constraint, "Disabled"))
            appendPiece(text, separator, QStringLiteral("Disabled"));
        return text;
    }
    if (namedFlag(Constraint, "IsClustered"))
        text = QStringLiteral("Clustered");
    if (!optionFlag(Options, QStringLiteral("IgnoreFillFactors"))) {
        const int fillFactor = namedInt(Constraint, "FillFactor");
        if (fillFactor != 0)
            appendPiece(text, separator, QStringLiteral("Fill Factor: ") + QString::number(fillFactor));
    }
    return text;
}

int referentialAction(IForeignKey *Key, const char *Id)
{
    const QString value = namedText(Key, Id);
    bool isNumber = false;
    // The conversion's own flag is what counts, because a failed conversion also returns 0, which
    // would pass for a key without an action. An empty text fails as well and raises.
    const int action = value.toInt(&isNumber);
    if (!isNumber)
        throw com::ComError(com::E_InvalidArg, u'\'' + value + QStringLiteral("' is not a valid integer value"));
    return action;
}

QString foreignKeySortKey(IForeignKey *Key, const DetailForm &Form)
{
    const QString name = namedText(Key, "KeyName");
    // With the letter, foreign keys sort between primary keys (A) and unique constraints (C);
    // without it they are ordered by name alone.
    return Form.foreignKeyLetter ? u'B' + name : name;
}

QString foreignKeyOtherDetails(IForeignKey *Key, IOptions *Options, const DetailForm &Form)
{
    const QString separator = QStringLiteral(", ");
    // The update action goes in first without a test, as an empty text changes nothing at this
    // point. The later pieces that may be empty are tested, or appendPiece would leave a stray
    // comma. A typical result is "WITH UPDATE CASCADE, Not trusted, Disabled".
    QString text = actionWords(Key, "UpdateAction", "UPDATE");
    const QString onDelete = actionWords(Key, "DeleteAction", "DELETE");
    if (!onDelete.isEmpty())
        appendPiece(text, separator, onDelete);
    const QString trust = trustWord(Key, Options, Form, "Not trusted");
    if (!trust.isEmpty())
        appendPiece(text, separator, trust);
    if (namedFlag(Key, "NotReplicated"))
        appendPiece(text, separator, QStringLiteral("Not replicated"));
    if (namedFlag(Key, "Disabled"))
        appendPiece(text, separator, QStringLiteral("Disabled"));
    return text;
}

// Tries three sources in turn: the stored name, the name of an action number, and the Action text
// itself. Only the last is subject to the form's upper-casing; the other two are returned
// unchanged. permissionStatements compares these results to join column permissions, so a change
// here also affects the generated GRANT and DENY statements.
QString permissionAction(IPermission *Permission, const DetailForm &Form)
{
    const QString name = namedText(Permission, "ActionName");
    if (!name.isEmpty())
        return name;
    const QString action = namedText(Permission, "Action");
    // A SQL Server 2000 schema or snapshot holds the server's action
    // number alone; it is shown by the name the scripters write for it.
    bool numeric = false;
    const int number = action.toInt(&numeric);
    // A number without a known name is not an error; it falls through and is shown as its digits.
    if (numeric)
        if (const QString named = PermissionActionName(number); !named.isEmpty())
            return named;
    return Form.upperCaseAction ? action.toUpper() : action;
}

// ---- rows ----------------------------------------------------------------------------

void fillColumnItem(IColumnItem *Item, IColumn *Column, IOptions *Options, bool Sql2008Notes)
{
    // Without a column every cell is written with an empty value, so nothing from an earlier use
    // of the item remains. This branch does not touch Options, which may then be null.
    if (!Column) {
        Item->SetColName(QString());
        Item->SetDataType(QString());
        Item->SetNullable(com::WordFalse);
        Item->SetDefault(QString());
        Item->SetRule(QString());
        Item->SetOtherDetails(QString());
        Item->SetPos(0);
        return;
    }
    Item->SetColName(namedText(Column, "ColName"));
    Item->SetDataType(dataTypeText(Column));
    Item->SetNullable(wordBool(namedFlag(Column, "Nullable")));
    Item->SetDefault(optionFlag(Options, QStringLiteral("IgnoreDefaults")) ? QString()
                                                                            : namedText(Column, "DefaultValue"));
    // A RuleID of 0 means that no rule is bound. Otherwise the cell shows owner and name, as in
    // "[dbo].[PositiveOnly]".
    const bool rule = !optionFlag(Options, QStringLiteral("IgnoreBindings")) && namedInt(Column, "RuleID") != 0;
    Item->SetRule(rule ? u'[' + namedText(Column, "RuleOwner") + QStringLiteral("].[") + namedText(Column, "RuleName") +
                             u']'
                       : QString());
    Item->SetOtherDetails(columnOtherDetails(Column, Options, Sql2008Notes));
    Item->SetPos(namedInt(Column, "Pos"));
}

void fillIndexItem(IIndexItem *Item, IIndex *Index, IOptions *Options, bool Sql2008Notes)
{
    // The same blanking as for columns, again before any option is read.
    if (!Index) {
        Item->SetIndexName(QString());
        Item->SetColumns(QString());
        Item->SetUnique(com::WordFalse);
        Item->SetClustered(com::WordFalse);
        Item->SetOtherDetails(QString());
        return;
    }
    Item->SetIndexName(namedText(Index, "IndexName"));
    Item->SetColumns(namedText(Index, "DisplayColumns"));
    Item->SetUnique(wordBool(namedFlag(Index, "IsUnique")));
    Item->SetClustered(wordBool(namedFlag(Index, "IsClustered")));
    Item->SetOtherDetails(indexOtherDetails(Index, Options, Sql2008Notes));
}

void fillConstraintItem(IConstraintItem *Item, IConstraint *Constraint, IOptions *Options, const DetailForm &Form)
{
    // Unlike the other fill functions, this one leaves the item untouched when there is no object,
    // so its cells keep what they held before.
    if (!Constraint)
        return;
    Item->SetConstraintName(namedText(Constraint, "ConstraintName"));
    int type = namedInt(Constraint, "ConstraintType");
    // Where the form asks for it, only the lowest byte decides which text is shown: 256 becomes 0
    // and shows the columns, 257 becomes 1 and shows the check clause. The mask applies to this
    // choice alone; constraintOtherDetails reads the type again for itself.
    if (Form.lowByteType)
        type &= 0xFF;
    Item->SetDetails(type != 0 ? namedText(Constraint, "CheckClause") : namedText(Constraint, "DisplayColumns"));
    Item->SetOtherDetails(constraintOtherDetails(Constraint, Options, Form));
}

void fillForeignKeyItem(IForeignKeyItem *Item, IForeignKey *Key, IOptions *Options, const DetailForm &Form)
{
    if (!Key) {
        Item->SetKeyName(QString());
        Item->SetColumns(QString());
        Item->SetRefTable(QString());
        Item->SetRefColumns(QString());
        Item->SetOtherDetails(QString());
        return;
    }
    Item->SetKeyName(namedText(Key, "KeyName"));
    Item->SetColumns(namedText(Key, "DisplayColumns"));
    Item->SetRefTable(namedText(Key, "RefTableName"));
    Item->SetRefColumns(namedText(Key, "DisplayRefColumns"));
    // This can raise on an action text that is not an integer, and by then the cells above have
    // already been written.
    Item->SetOtherDetails(foreignKeyOtherDetails(Key, Options, Form));
}

void fillPropertyItem(IPropertyItem *Item, IExtendedProperty *Property)
{
    // The null test sits in the helper, so a missing property blanks all four cells without a
    // branch of its own.
    const auto value = [&](const char *Id) { return Property ? namedText(Property, Id) : QString(); };
    Item->SetOwnerName(value("OwnerName"));
    Item->SetOwnerType(value("OwnerType"));
    Item->SetPropertyName(value("PropName"));
    Item->SetPropertyValue(value("PropValue"));
}

void fillPermissionItem(IPermissionItem *Item, IPermission *Permission, const DetailForm &Form)
{
    const auto value = [&](const char *Id) { return Permission ? namedText(Permission, Id) : QString(); };
    // The action is the one cell that is derived and not read directly, so it needs its own null
    // test. The protect type below is shown as the stored text, not translated into a word.
    Item->SetAction(Permission ? permissionAction(Permission, Form) : QString());
    Item->SetProtectType(value("ProtectType"));
    Item->SetUser(value("User"));
    Item->SetColumn(value("Column"));
}

void fillFullTextColumnItem(IFullTextColumnItem *Item, IFullTextColumn *Column, IFullTextIndex *Index)
{
    // The column is tested before the index, so a blank row can be filled without an index; only a
    // row that has a column requires one.
    if (!Column) {
        Item->SetColName(QString());
        Item->SetLanguage(0);
        Item->SetTypeCol(QString());
        Item->SetCatalog(QString());
        Item->SetFullTextIndex(QString());
        Item->SetActive(com::WordFalse);
        return;
    }
    if (!Index)
        throw com::ComError(com::E_Pointer, QStringLiteral("Full-text index not assigned"));
    Item->SetColName(namedText(Column, "ColName"));
    Item->SetLanguage(namedInt(Column, "Language"));
    Item->SetTypeCol(namedText(Column, "TypeCol"));
    // Catalog, key index and active state belong to the index, so they repeat in the row of each
    // of its columns.
    Item->SetCatalog(namedText(Index, "Catalog"));
    Item->SetFullTextIndex(namedText(Index, "UniqueIndex"));
    Item->SetActive(wordBool(namedFlag(Index, "Active")));
}

} // namespace tamzo::display
