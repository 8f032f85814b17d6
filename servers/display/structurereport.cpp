/*
 * Writes one schema as nine delimited text files whose rows are tied together by a running object
 * number. Two tables drive the work: kReportFiles gives the files with their field lists, and
 * kReportKinds says which schema list an option opens and which details its objects have.
 * StructureReportFiles::write creates the files, walks the kinds in table order, writes a row for
 * each object and hands the object to a row writer for each enabled detail, then closes the files.
 * A row writer must append its values in the field order of its kReportFiles entry, because
 * nothing here matches values to fields by name.
 */
#include "structurereport.h"

#include "definitionstatements.h"
#include "definitiontexts.h"
#include "detailtexts.h"
#include "displaydefinitions.h"
#include "displaylists.h"
#include "displayoperation.h"

#include "tamzoconstants.h"

#include <memory>
#include <vector>

namespace tamzo::display {

namespace {

// The files, in the order they are made, with their fields.
enum ReportFileIndex { rfObjects, rfColumns, rfIndexes, rfConstraints, rfForeignKeys, rfProperties, rfPermissions,
                       // rfCount is not a file: standing last, it has the value nine and sizes
                       // kReportFiles, so a new file index belongs before it.
                       rfDefinitions, rfFullText, rfCount };

struct ReportFileLayout
{
    const char *name;
    // Split at each comma by write, so a field name cannot contain one.
    const char *fields; // comma-separated
};

// Entry and ReportFileIndex value must agree, because write builds its files in this order and
// picks them by that index: rfColumns is 1, so the column file has to stay second. Where a field
// list spans several literals the compiler joins them, so each piece but the last must end in its
// comma; without it "Rule" and "NotForReplication" would melt into one name and the list would be
// one field short.
const ReportFileLayout kReportFiles[rfCount] = {
    {"TamzoObjects.txt",
     "OID,Type,Name,Owner,Principal,Modified,SystemObject,FileGroup,TextFileGroup,Quoted,AnsiNulls,ItemClass"},
    {"TamzoColumns.txt", "OID,Name,DataType,Collation,Identity,Nullable,DefaultName,DefaultValue,Rule,"
                         "NotForReplication,Computed,GUID,AnsiPadded,Collection,Persisted"},
    {"TamzoIndexes.txt", "OID,Type,Name,Unique,Clustered,FillFactor,PadIndex,NoRecompute,IgnoreDupKey,Statistic,"
                         "IndexGroup,AllowRowLocks,AllowPageLocks,Disabled,XMLPrimaryIndex,XMLSecondaryType,"
                         "PartitionCol,Columns,Included"},
    {"TamzoConstraints.txt", "OID,Type,Name,Clustered,CheckClause,FillFactor,NotTrusted,NotReplicated,Disabled,"
                             "ConstraintGroup,NoRecompute,AllowRowLocks,AllowPageLocks,PadIndex,PartitionCol,Columns"},
    {"TamzoForeignKeys.txt", "OID,Name,Columns,ReferenceOwner,ReferenceName,References,UpdateAction,DeleteAction,"
                             "NotTrusted,NotReplicated,Disabled"},
    {"TamzoProperties.txt", "OID,Text"},
    {"TamzoPermissions.txt", "OID,Text"},
    {"TamzoDefinitions.txt", "OID,Text"},
    {"TamzoFullTextIndexes.txt", "OID,Catalog,UniqueIndex,Active,TrackChanges,Column,TypeCol,Language"},
};

// The rows an object of a kind gets besides its object row; each has its
// own option.
enum class ReportDetail {
    // Must stay first: with the value zero it is what fills the unused slots of
    // ReportKind::details, and write takes it as the end of the list.
    None,
    Columns,
    Indexes,
    Constraints,
    ForeignKeys,
    Properties,
    Permissions,
    FullText,
    Definitions,     // the stored definition, a line a row
    RoleDefinitions, // the definition, then the member statements
    CatalogLines,    // the catalog's statement lines
    DiagramLines,    // the diagram's six value lines
};

// The option that switches a detail on, which is separate from the option of the kind: a table's
// column rows need both "displaytables" and "displaycolumns".
const char *reportDetailOption(ReportDetail Detail)
{
    switch (Detail) {
    case ReportDetail::Columns: return "displaycolumns";
    case ReportDetail::Indexes: return "displayprimarykeysandindexes";
    case ReportDetail::Constraints: return "displayconstraints";
    case ReportDetail::ForeignKeys: return "displayforeignkeys";
    case ReportDetail::Properties: return "displayproperties";
    case ReportDetail::Permissions: return "displaypermissions";
    case ReportDetail::FullText: return "displayfulltextindexes";
    // The four details that end up in the definition file share this option: stored definitions,
    // role definitions, catalog lines and diagram lines.
    default: return "displaydefinitions";
    }
}

// The interface every entry of a kind's list is read through.
enum class ReportObject { Base, Table, View, Trigger, Catalog, Diagram, DatabaseProperties };

// One kind of schema object as plain data, so that a single loop in write can serve tables, roles,
// queues and the rest without code of their own.
struct ReportKind
{
    const char *option;
    // A pointer to the ISchema method that answers the kind's list; write calls it on the schema
    // it was given.
    com::ComPtr<IObjectList> (ISchema::*list)();
    // Decides the interface reportEntry asks of the entries, and so which interface queries write
    // may make on them without checking for null.
    ReportObject object;
    // Filled from the front in the order the details are written. Tables use the full seven slots
    // and have no closing None; a kind with three details has four None slots behind them. An
    // eighth detail for one kind needs a larger array.
    ReportDetail details[7];
};

using D = ReportDetail;

// The common shape: definition, properties and permissions. It is a macro because the list is
// given as a bare method name, which has to be pasted behind ISchema::. Kinds with other details,
// such as partition functions without permissions, are spelled out in the table.
#define TAMZO_REPORT_CODE_KIND(Option, List, Object)                                                    \
    {Option, &ISchema::List, Object, {D::Definitions, D::Properties, D::Permissions}}

// The kinds in the order they are written.
const ReportKind kReportKinds[] = {
    {"displaytables",
     &ISchema::Tables,
     ReportObject::Table,
     {D::Columns, D::Indexes, D::Constraints, D::ForeignKeys, D::Properties, D::Permissions, D::FullText}},
    {"displayviews", &ISchema::Views, ReportObject::View, {D::Definitions, D::Indexes, D::Properties, D::Permissions}},
    TAMZO_REPORT_CODE_KIND("displayprocedures", Procedures, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displaytriggers", Triggers, ReportObject::Trigger),
    TAMZO_REPORT_CODE_KIND("displayfunctions", Functions, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displaydefaults", Defaults, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayrules", Rules, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayudts", UDTs, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayusers", Users, ReportObject::Base),
    {"displayroles", &ISchema::Roles, ReportObject::Base, {D::RoleDefinitions, D::Properties, D::Permissions}},
    {"displaycatalogs", &ISchema::Catalogs, ReportObject::Catalog, {D::CatalogLines}},
    {"displaydatabaseproperties", &ISchema::Properties, ReportObject::DatabaseProperties, {}},
    {"displaydiagrams", &ISchema::Diagrams, ReportObject::Diagram, {D::DiagramLines}},
    TAMZO_REPORT_CODE_KIND("displaysynonyms", Synonyms, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayddltriggers", DDLTriggers, ReportObject::Trigger),
    TAMZO_REPORT_CODE_KIND("displayassemblies", Assemblies, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayxmlschemacollections", XMLSchemaCollections, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displaymessagetypes", MessageTypes, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displaycontracts", Contracts, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayqueues", Queues, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayservices", Services, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayroutes", Routes, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayremoteservicebindings", RemoteServiceBindings, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayschemas", Schemas, ReportObject::Base),
    {"displaypartitionfunctions", &ISchema::PartitionFunctions, ReportObject::Base, {D::Definitions, D::Properties}},
    {"displaypartitionschemes", &ISchema::PartitionSchemes, ReportObject::Base, {D::Definitions, D::Properties}},
    TAMZO_REPORT_CODE_KIND("displaycertificates", Certificates, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displayasymmetrickeys", AsymmetricKeys, ReportObject::Base),
    TAMZO_REPORT_CODE_KIND("displaysymmetrickeys", SymmetricKeys, ReportObject::Base),
    {"displayeventnotifications", &ISchema::EventNotifications, ReportObject::Base, {D::Definitions, D::Properties}},
};

#undef TAMZO_REPORT_CODE_KIND

// Entry Index of a kind's list, checked to be of the kind's interface.
com::ComPtr<IBaseObject> reportEntry(IObjectList *List, int Index, ReportObject Object)
{
    // The check made here is what write relies on when it later queries an object for ITable,
    // ICatalog or IDiagram and uses the answer directly. DatabaseProperties falls under the
    // default too, but write handles that kind before it reads any entry.
    switch (Object) {
    case ReportObject::Table: return entryAs<ITable>(List, Index, "table");
    case ReportObject::View: return entryAs<IView>(List, Index, "view");
    case ReportObject::Trigger: return entryAs<ITrigger>(List, Index, "trigger");
    case ReportObject::Catalog: return entryAs<ICatalog>(List, Index, "full-text catalog");
    case ReportObject::Diagram: return entryAs<IDiagram>(List, Index, "diagram");
    default: return entryAs<IBaseObject>(List, Index, "schema object");
    }
}

// A column list as the report shows it: the names without their brackets.
QString reportColumnList(QString Text)
{
    // Text is taken by value, so the removals change a private copy: "[id],[name]" becomes
    // "id,name".
    Text.remove(u'[');
    Text.remove(u']');
    return Text;
}

// Owner + "." + Name as one quoted field.
void quotedQualified(ReportRow &Row, const QString &Owner, const QString &Name)
{
    Row.quoted(Owner + u'.' + Name);
}

// The DataType field of a column that is not computed.
QString reportDataType(IColumn *Column)
{
    // Builds the type in three steps: the bare name, then the size in brackets if there is one,
    // then the owner of a user-defined type in front. For example "nvarchar" with size "50" gives
    // "nvarchar (50)", and "int" without a size stays "int".
    QString type = namedText(Column, "DataType");
    const QString size = namedText(Column, "Size");
    if (!size.isEmpty()) {
        // Size -1 is written as (max) for the three types listed. The commas around both the list
        // and the type force a match on the whole name; without them "char" would be found inside
        // "nvarchar".
        if (size == QStringLiteral("-1") &&
            QStringLiteral(",nvarchar,varbinary,varchar,").contains(u',' + type + u','))
            type += QStringLiteral(" (max)");
        else
            type += QStringLiteral(" (") + size + u')';
    }
    // An owner is present for a user-defined type: owner "dbo" and type "phone" give "dbo.phone".
    // A built-in type has none and is returned without a leading dot.
    const QString udtOwner = Column->UDTOwner();
    return udtOwner.isEmpty() ? type : udtOwner + u'.' + type;
}

// Writes rows of the two-field files (OID, Text): three lines give three rows with the same OID,
// in the order of the text, and an empty list gives no row. The line is quoted, since statement
// text may contain the separator.
void writeReportLines(ReportFile &File, const QString &OID, const QStringList &Lines)
{
    for (const QString &line : Lines)
        File.write(File.row().number(OID).quoted(line));
}

// A template because two list types come here: an object's properties arrive as an IPropertyList,
// those of the database as the schema's IObjectList. The code needs just Count and entries that
// entryAs can read.
template <class List>
void writeReportPropertyStatements(ReportFile &File, const QString &OID, List *Properties)
{
    required(Properties, "Property list");
    const int count = Properties->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IExtendedProperty> property = entryAs<IExtendedProperty>(Properties, i, "property");
        // The statement gets its batch end from withGo before it is split, so that line becomes a
        // row as well and one property usually takes several rows.
        writeReportLines(File, OID, definitions::splitLines(withGo(extendedPropertyStatement(property.get()))));
    }
}

} // namespace

// Taken from kReportFiles, the table write creates the files from, so the names and their order
// cannot drift apart from what is on disk.
const QStringList &structureReportFileNames()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QStringList names = [] {
        QStringList list;
        for (const ReportFileLayout &layout : kReportFiles)
            list << QLatin1StringView(layout.name);
        return list;
    }();
    return names;
}

// Asks FOptions on each call and keeps no copy. It serves the options of kinds and details as well
// as "IgnoreStatistics".
bool StructureReportFiles::option(const char *Id) const
{
    return optionFlag(FOptions, QLatin1StringView(Id));
}

// Creates the nine files whatever the options say, so a disabled kind or detail leaves its file
// without rows instead of leaving it out.
void StructureReportFiles::write(ISchema *Schema, const QString &Folder, QChar Separator)
{
    // Checked before any file is created, so a missing schema does not touch the folder.
    required(Schema, "Schema");
    // Owned through unique_ptr, so the files are released when a read further down raises, and a
    // ReportFile stays at its address while the vector grows.
    std::vector<std::unique_ptr<ReportFile>> files;
    for (const ReportFileLayout &layout : kReportFiles)
        files.push_back(std::make_unique<ReportFile>(Folder, QLatin1StringView(layout.name), Separator,
                                                     QString::fromLatin1(layout.fields).split(u',')));
    // Works because the vector was filled in the order of kReportFiles, which is the order of
    // ReportFileIndex.
    const auto file = [&](ReportFileIndex Index) -> ReportFile & { return *files[size_t(Index)]; };

    // Runs on across the kinds and is not reset between them: with two tables and one view
    // enabled, the tables get OID 0 and 1 and the view gets 2. Detail rows are joined on this
    // number, so it must move exactly once per object row.
    int counter = 0;
    for (const ReportKind &kind : kReportKinds) {
        // Asked before the list is fetched, so a disabled kind costs no read and uses up no OID.
        if (!option(kind.option))
            continue;
        const com::ComPtr<IObjectList> list = (Schema->*kind.list)();
        required(list.get(), "Schema list");
        const int count = list->Count();
        // The entries of this list are the properties themselves, not schema objects, so they
        // cannot go through reportEntry and WriteObjectRow. The list as a whole is treated as one
        // object.
        if (kind.object == ReportObject::DatabaseProperties) {
            // Without properties there is no pseudo object, and the counter stays where it is for
            // the next kind.
            if (count == 0)
                continue;
            const QString oid = QString::number(counter);
            // Twelve values for the twelve fields of the object file. Those that do not apply are
            // still written, as empty text where WriteObjectRow quotes and as an empty field where
            // it writes plainly, so the later fields keep their places.
            file(rfObjects).write(file(rfObjects)
                                      .row()
                                      .number(oid)
                                      .number(qlonglong(otDB))
                                      .quoted(QStringLiteral("Database Properties"))
                                      .quoted({})
                                      .quoted({})
                                      .empty()
                                      .empty()
                                      .quoted({})
                                      .quoted({})
                                      .empty()
                                      .empty()
                                      .empty());
            // The object row above is written even when this option is off; only the statement
            // rows depend on it.
            if (option("displayproperties"))
                writeReportPropertyStatements(file(rfProperties), oid, list.get());
            ++counter;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IBaseObject> object = reportEntry(list.get(), i, kind.object);
            const QString oid = QString::number(counter);
            // Written before the details, and not subject to any detail option: an object with
            // each detail switched off still has its row.
            WriteObjectRow(file(rfObjects), oid, object.get());
            for (const ReportDetail detail : kind.details) {
                // Slots are filled from the front, so the first None means that no detail follows.
                // This leaves the loop over the details, not the one over the objects.
                if (detail == ReportDetail::None)
                    break;
                // One detail being off must not end the list, since those after it have options of
                // their own.
                if (!option(reportDetailOption(detail)))
                    continue;
                switch (detail) {
                case ReportDetail::Columns: {
                    // The raw pointer comes from a temporary ComPtr, which lives until the end of
                    // the whole statement and so outlasts the call. The calls below rely on the
                    // same rule. The ITable query is used unchecked because just the table kind
                    // lists this detail, and reportEntry has confirmed the interface.
                    WriteColumnRows(file(rfColumns), oid, com::queryAs<ITable>(object.get())->Columns().get());
                    break;
                }
                case ReportDetail::Indexes:
                    // Tables and views both list this detail. The query answers null for a view,
                    // which then takes the else branch; a further kind with indexes would need its
                    // own interface handled here.
                    if (const com::ComPtr<ITable> table = com::queryAs<ITable>(object.get()))
                        WriteIndexRows(file(rfIndexes), oid, table->Indexes().get());
                    else
                        WriteIndexRows(file(rfIndexes), oid, com::queryAs<IView>(object.get())->Indexes().get());
                    break;
                case ReportDetail::Constraints:
                    WriteConstraintRows(file(rfConstraints), oid,
                                        com::queryAs<ITable>(object.get())->Constraints().get());
                    break;
                case ReportDetail::ForeignKeys:
                    WriteForeignKeyRows(file(rfForeignKeys), oid,
                                        com::queryAs<ITable>(object.get())->ForeignKeys().get());
                    break;
                case ReportDetail::FullText:
                    // A table may have no full-text index. The null is passed on, as
                    // WriteFullTextRows accepts it and writes nothing.
                    WriteFullTextRows(file(rfFullText), oid,
                                      com::queryAs<ITable>(object.get())->FullTextIndex().get());
                    break;
                case ReportDetail::Properties:
                    WritePropertyRows(file(rfProperties), oid, object->Properties().get());
                    break;
                case ReportDetail::Permissions:
                    // The name and owner go along because the statements have to name the object
                    // they apply to, which the permission list is not asked for.
                    WritePermissionRows(file(rfPermissions), oid, object->Permissions().get(),
                                        namedText(object.get(), "Name"), namedText(object.get(), "Owner"));
                    break;
                case ReportDetail::Definitions:
                    WriteDefinitionRows(file(rfDefinitions), oid,
                                        definitions::splitLines(namedText(object.get(), "Definition")));
                    break;
                case ReportDetail::RoleDefinitions: {
                    const QString definition = namedText(object.get(), "Definition");
                    // The added line end is what lets an empty definition still give an empty row;
                    // without it there would be nothing to split.
                    QStringList lines = definitions::splitLines(FForm.roleLineEnd ? definition + kCrLf : definition);
                    const QStringList members = roleMembers(namedText(object.get(), "Users"));
                    // Closes the definition's batch before the first member statement. A role
                    // without members gets no such line.
                    if (!members.isEmpty())
                        lines << QStringLiteral("GO");
                    const QString role = QuoteStr(namedText(object.get(), "Name"));
                    // Two lines per member. Role "sales" with members "ann" and "bob" gives, after
                    // the definition and its GO: sp_addrolemember N'sales', N'ann' / GO /
                    // sp_addrolemember N'sales', N'bob' / GO, which makes five lines besides the
                    // definition.
                    for (const QString &member : members)
                        lines << QStringLiteral("sp_addrolemember N'") + role + QStringLiteral("', N'") + member +
                                     u'\''
                              << QStringLiteral("GO");
                    WriteDefinitionRows(file(rfDefinitions), oid, lines);
                    break;
                }
                case ReportDetail::CatalogLines:
                    WriteDefinitionRows(file(rfDefinitions), oid,
                                        catalogStatementLines(com::queryAs<ICatalog>(object.get()).get()));
                    break;
                case ReportDetail::DiagramLines:
                    WriteDefinitionRows(file(rfDefinitions), oid,
                                        diagramLines(com::queryAs<IDiagram>(object.get()).get()));
                    break;
                // Not reached, as the loop has already ended on None; it completes the switch over
                // the enum.
                case ReportDetail::None: break;
                }
            }
            ++counter;
        }
    }
    // Reached once the last row is written. When something raises before, this loop is skipped and
    // the files go with the vector.
    for (const auto &f : files)
        f->close();
}

// Reads the values by name through IBaseObject, so one writer serves the tables, views, roles and
// other kinds alike. Names are quoted because they may contain the separator; dates, flags and
// numbers go in plainly.
void StructureReportFiles::WriteObjectRow(ReportFile &File, const QString &OID, IBaseObject *Object)
{
    const auto text = [&](const char *Id) { return namedText(Object, Id); };
    File.write(File.row()
                   .number(OID)
                   .number(qlonglong(namedInt(Object, "ObjectType")))
                   .quoted(text("Name"))
                   .quoted(text("Owner"))
                   .quoted(text("Principal"))
                   .plain(text("Modified"))
                   .plain(text("SystemObject"))
                   .quoted(text("FileGroup"))
                   .quoted(text("TextFileGroup"))
                   .plain(text("Quoted"))
                   .plain(text("AnsiNulls"))
                   .plain(text("ItemClass")));
}

void StructureReportFiles::WriteColumnRows(ReportFile &File, const QString &OID, IPropertyList *Columns)
{
    // The order of the rows is settled here, from the options, and not by the order in which the
    // table holds its columns.
    const com::ComPtr<IPropertyList> ordered = columnsInDisplayOrder(Columns, FOptions, FEvents);
    const int count = ordered->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumn> column = entryAs<IColumn>(ordered.get(), i, "column");
        IColumn *c = column.get();
        const bool computed = namedFlag(c, "Computed");
        ReportRow row = File.row();
        row.number(OID).quoted(namedText(c, "ColName"));
        // A computed column leaves DataType empty and fills Computed further down; any other
        // column does the reverse. Both places must write something, or the fields behind them
        // would shift.
        computed ? row.empty() : row.quoted(reportDataType(c));
        row.quoted(c->Collation());
        // The field holds the identity settings, not a flag, so an empty field means that the
        // column is no identity.
        namedFlag(c, "Identity") ? row.quoted(namedText(c, "IdentitySettings")) : row.empty();
        row.plain(namedText(c, "Nullable"));
        // A default takes two fields, its qualified name and its value, so the branch without one
        // has to write two empty fields. An ID of 0 stands for no default, as it does for the rule
        // and the collection below.
        if (namedInt(c, "DefaultID") != 0) {
            quotedQualified(row, namedText(c, "DefaultOwner"), namedText(c, "DefaultName"));
            row.quoted(namedText(c, "DefaultValue"));
        } else {
            row.empty().empty();
        }
        // quotedQualified returns nothing while empty answers the row for chaining. The cast to
        // void gives both branches of the conditional the same type, which the language requires
        // here.
        namedInt(c, "RuleID") != 0 ? quotedQualified(row, namedText(c, "RuleOwner"), namedText(c, "RuleName"))
                                   : void(row.empty());
        row.plain(namedText(c, "NotForReplication"));
        computed ? row.quoted(namedText(c, "ComputedValue")) : row.empty();
        row.plain(namedText(c, "GuidCol")).plain(namedText(c, "AnsiPadded"));
        namedInt(c, "CollectionID") != 0
            ? quotedQualified(row, namedText(c, "CollectionOwner"), namedText(c, "CollectionName"))
            : void(row.empty());
        row.plain(namedText(c, "Persisted"));
        File.write(row);
    }
}

void StructureReportFiles::WriteIndexRows(ReportFile &File, const QString &OID, IPropertyList *Indexes)
{
    required(Indexes, "Index list");
    const int count = Indexes->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IIndex> index = entryAs<IIndex>(Indexes, i, "index");
        IIndex *x = index.get();
        // Skips the row before it is started. The object's OID is not affected, since it numbers
        // objects and not indexes.
        if (option("IgnoreStatistics") && namedFlag(x, "Statistic"))
            continue;
        // Also selects the source of the Columns field below: type 0 is read from KeyColumnText,
        // the others from DisplayColumns.
        const int type = namedInt(x, "IndexType");
        const auto text = [&](const char *Id) { return namedText(x, Id); };
        File.write(File.row()
                       .number(OID)
                       .number(qlonglong(type))
                       .quoted(text("IndexName"))
                       .plain(text("IsUnique"))
                       .plain(text("IsClustered"))
                       .plain(text("FillFactor"))
                       .plain(text("PadIndex"))
                       .plain(text("NoRecompute"))
                       .plain(text("IgnoreDupKey"))
                       .plain(text("Statistic"))
                       .quoted(text("IndexGroup"))
                       .plain(text("AllowRowLocks"))
                       .plain(text("AllowPageLocks"))
                       .plain(text("Disabled"))
                       .quoted(text("XMLPrimaryIndex"))
                       .quoted(text("XMLSecondaryType"))
                       .quoted(text("PartitionCol"))
                       .quoted(reportColumnList(type == 0 ? x->KeyColumnText() : x->DisplayColumns()))
                       .quoted(reportColumnList(x->DisplayIncludedColumns())));
    }
}

// Check constraints and key constraints share one file of sixteen fields. Both branches continue
// the same three leading values with thirteen more, leaving empty what belongs to the other sort,
// so a change of the field list has to be made in both.
void StructureReportFiles::WriteConstraintRows(ReportFile &File, const QString &OID, IPropertyList *Constraints)
{
    required(Constraints, "Constraint list");
    const int count = Constraints->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IConstraint> constraint = entryAs<IConstraint>(Constraints, i, "constraint");
        IConstraint *k = constraint.get();
        const int type = namedInt(k, "ConstraintType");
        const auto text = [&](const char *Id) { return namedText(k, Id); };
        ReportRow row = File.row();
        row.number(OID).number(qlonglong(type)).quoted(text("ConstraintName"));
        // Type 1 is a check constraint: of the thirteen fields it fills the clause and the three
        // state flags.
        if (type == 1) {
            row.empty()
                .quoted(text("CheckClause"))
                .empty()
                .plain(text("NotTrusted"))
                .plain(text("NotReplicated"))
                .plain(text("Disabled"))
                .empty()
                .empty()
                .empty()
                .empty()
                .empty()
                .empty()
                .empty();
        } else {
            // A key constraint fills the index-like fields and leaves the clause and the three
            // check flags empty.
            row.plain(text("IsClustered"))
                .empty()
                .plain(text("FillFactor"))
                .empty()
                .empty()
                .empty()
                .quoted(text("ConstraintGroup"))
                .plain(text("NoRecompute"))
                .plain(text("AllowRowLocks"))
                .plain(text("AllowPageLocks"))
                .plain(text("PadIndex"))
                .quoted(text("PartitionCol"))
                .quoted(reportColumnList(k->DisplayColumns()));
        }
        File.write(row);
    }
}

void StructureReportFiles::WriteForeignKeyRows(ReportFile &File, const QString &OID, IPropertyList *Keys)
{
    required(Keys, "Foreign key list");
    const int count = Keys->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IForeignKey> key = entryAs<IForeignKey>(Keys, i, "foreign key");
        // The owner and name of the referenced table are read from the table object itself.
        // Without that object those fields cannot be filled, so the key gets no row.
        const com::ComPtr<ITable> referenced = key->RefTable();
        if (!referenced)
            continue;
        const auto text = [&](const char *Id) { return namedText(key.get(), Id); };
        File.write(File.row()
                       .number(OID)
                       .quoted(text("KeyName"))
                       .quoted(reportColumnList(key->DisplayColumns()))
                       .quoted(namedText(referenced.get(), "Owner"))
                       .quoted(namedText(referenced.get(), "Name"))
                       .quoted(reportColumnList(key->DisplayRefColumns()))
                       .plain(text("UpdateAction"))
                       .plain(text("DeleteAction"))
                       .plain(text("NotTrusted"))
                       .plain(text("NotReplicated"))
                       .plain(text("Disabled")));
    }
}

// Repeats the values of the index on the row of each of its columns, so a reader needs no second
// file for them.
void StructureReportFiles::WriteFullTextRows(ReportFile &File, const QString &OID, IFullTextIndex *Index)
{
    if (!Index)
        return;
    const com::ComPtr<IPropertyList> columns = Index->FullTextColumns();
    // A missing column list counts as empty. An index without columns therefore leaves no row, not
    // even for its catalog.
    const int count = columns ? columns->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IFullTextColumn> column = entryAs<IFullTextColumn>(columns.get(), i, "full-text column");
        // Column and TypeCol are names: quoted, so that a separator in one
        // cannot split the row.
        File.write(File.row()
                       .number(OID)
                       .quoted(namedText(Index, "Catalog"))
                       .quoted(namedText(Index, "UniqueIndex"))
                       .plain(namedText(Index, "Active"))
                       .plain(namedText(Index, "TrackChanges"))
                       .quoted(namedText(column.get(), "ColName"))
                       .quoted(namedText(column.get(), "TypeCol"))
                       .plain(namedText(column.get(), "Language")));
    }
}

void StructureReportFiles::WriteDefinitionRows(ReportFile &File, const QString &OID, const QStringList &Lines)
{
    writeReportLines(File, OID, Lines);
}

void StructureReportFiles::WritePropertyRows(ReportFile &File, const QString &OID, IPropertyList *Properties)
{
    writeReportPropertyStatements(File, OID, Properties);
}

void StructureReportFiles::WritePermissionRows(ReportFile &File, const QString &OID, IPropertyList *Permissions,
                                               const QString &Name, const QString &Owner)
{
    // The statements come in two parts, for the object and for the database, and are written in
    // that order under the same OID.
    const PermissionStatements statements = permissionStatements(Permissions, Name, Owner);
    QString joined = statements.objectLevel;
    // The line end goes in just when both parts have text. With one part empty it would add a
    // blank line, and so an empty row, before or after the other.
    if (!joined.isEmpty() && !statements.databaseLevel.isEmpty())
        joined += kCrLf;
    joined += statements.databaseLevel;
    writeReportLines(File, OID, definitions::splitLines(joined));
}

} // namespace tamzo::display
