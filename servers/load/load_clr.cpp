// The readers of CLR procedures, functions (scalar, table-valued and
// aggregates) and triggers.
//
// The catalog holds no text for a module that is a method of an assembly,
// so each reader writes one: the CREATE statement with its parameters,
// return type or trigger events and EXTERNAL NAME. The parameters, the
// columns of table-valued functions and the DDL events of database
// triggers are read whole before the main query opens, ordered by object,
// and merged forward with the module rows.

#include "sql2005load.h"

#include "catalogtexts.h"
#include "texthelpers.h"
#include "typenamelists.h"

#include <stdexcept>

namespace tamzo::load {

namespace {

// The EXECUTE AS principal as written after the clause's words.
QString executeAs(const QString &principal)
{
    // The three keywords go into the clause bare. Any other value is the name of a principal and
    // is written as a Unicode string literal: OWNER stays OWNER, while app_user becomes
    // N'app_user'.
    if (inList(",OWNER,SELF,CALLER,", principal))
        return principal;
    return QStringLiteral("N'") + QuoteStr(principal) + u'\'';
}

} // namespace

// Where a parameter, return or column row keeps its values.
struct TSQL2005Load::ClrTypeRow
{
    // These members hold column positions within a row, not the values themselves, which lets one
    // clrTypeText read parameters, return values and table columns alike. The positions follow the
    // select order built by detailLines, so moving a selected column there means changing the
    // three constants below as well.
    int datatype;   // type name (named form) or user type id (id form)
    int systemType; // system_type_id
    int maxLength;
    int precision;
    int scale;
    int owner;      // the type's schema, NULL for a system type (named form)
    int value;      // default_value of a parameter; -1: none
    int collation;  // collation_name of a column; -1: none
};

namespace {

using TypeRow = TSQL2005Load::ClrTypeRow;
// Positions in the parameter queries: 0 object_id, 1 name, 2 datatype, 3 system_type_id, 4
// max_length, 5 precision, 6 scale, 7 is_output, 8 default_value, 9 datatypeowner. Position 7 has
// no member here because the readers test it themselves.
constexpr TypeRow ParameterRow{2, 3, 4, 5, 6, 9, 8, -1};
// A return value comes from the same query as the parameters, so the positions match ParameterRow.
// Only the default is switched off with -1, which keeps a " = value" out of a RETURNS clause.
constexpr TypeRow ReturnRow{2, 3, 4, 5, 6, 9, -1, -1};
// The column query has collation_name at 7 in place of is_output and no default_value, so the
// type's schema moves up from 9 to 8.
constexpr TypeRow ColumnRow{2, 3, 4, 5, 6, 8, -1, 7};

// The EXTERNAL NAME clause; the method is left out when empty (an
// aggregate names its class alone).
QString externalName(const data::Rows &rows, int assembly, bool withMethod)
{
    // The assembly, class and method must be selected next to each other in that order, because
    // only the position of the first is passed. With 5 for a procedure, the class is read from 6
    // and the method from 7.
    QString text = QStringLiteral("EXTERNAL NAME ") + QuoteName(textAt(rows, assembly)) + u'.' +
                   QuoteName(textAt(rows, assembly + 1));
    // Without the method the result has two parts, as in EXTERNAL NAME [Assembly].[Class]; with it
    // the method follows as a third quoted part.
    if (withMethod)
        text += u'.' + QuoteName(textAt(rows, assembly + 2));
    return text;
}

} // namespace

// The type text of a parameter, return value or table column: its type
// (named form: [type] or [schema].[type]; id form: the name found for
// the type id), its length or precision, a parameter's default value and
// a column's collation. A column's length follows its system type in both
// forms.
QString TSQL2005Load::clrTypeText(const data::Rows &rows, const ClrTypeRow &c, bool named)
{
    QString text;
    QString typeName;
    // Two values are built side by side: text is what goes into the statement, typeName is the
    // bare name that the size and collation rules are looked up by. A NULL schema marks a system
    // type, which is written without one.
    if (named) {
        text = nullAt(rows, c.owner) ? QuoteName(textAt(rows, c.datatype))
                                     : objectName(textAt(rows, c.owner), textAt(rows, c.datatype));
        typeName = textAt(rows, c.datatype);
    } else {
        // In the id form the datatype column holds a user_type_id, so the same column is read once
        // as text for the written name and once as a number for the bare name.
        GetDatatypeName(textAt(rows, c.datatype), text);
        typeName = GetTypeName(intAt(rows, c.datatype));
    }
    // Only ColumnRow has a collation position, so this test also means "this is a table column".
    // An alias type such as [dbo].[Code] over nvarchar is then sized and collated as nvarchar,
    // although the text still shows the alias name.
    if (c.collation >= 0)
        typeName = GetTypeName(intAt(rows, c.systemType));

    // Exactly one of the three branches below can add a size, and a type without one gets no
    // parentheses. For datetime2 with scale 3 the second branch adds (3); other types get whatever
    // TypeSizeText returns, unless that is empty.
    const int maxLength = intAt(rows, c.maxLength);
    // A max_length of -1 is not enough by itself; the type must also be on the TakesMax list. This
    // comes before TypeSizeText so that such a type is written as (max) and its -1 is not passed
    // on as a length.
    if (maxLength == -1 && inList(typeListText(TypeList::TakesMax), typeName))
        text += QStringLiteral("(max)");
    // A fractional-second precision belongs to datetime2 and
    // datetimeoffset as much as to time.
    else if (inList(",time,datetime2,datetimeoffset,", typeName))
        text += u'(' + textAt(rows, c.scale) + u')';
    else if (const QString size =
                 TypeSizeText(typeName, maxLength, textAt(rows, c.precision), textAt(rows, c.scale));
             !size.isEmpty())
        text += u'(' + size + u')';

    // ReturnRow and ColumnRow carry -1 here and skip the block. For parameters a NULL
    // default_value means that none is recorded, so nothing is written.
    if (c.value >= 0 && !nullAt(rows, c.value)) {
        // The quoting follows the system type rather than the declared one, so a parameter of an
        // alias type over nvarchar still gets an N'...' literal.
        const QString valueType = GetTypeName(intAt(rows, c.systemType));
        const QString value = textAt(rows, c.value);
        // The default abc becomes = N'abc' for nvarchar and = 'abc' for varchar. A type on neither
        // list, such as int with the default 5, takes the value as it stands: = 5.
        if (inList(",ntext,nvarchar,nchar,sql_variant,", valueType))
            text += QStringLiteral(" = N'") + QuoteStr(value) + u'\'';
        else if (inList(",image,text,uniqueidentifier,smalldatetime,datetime,varbinary,varchar,binary,char,timestamp,",
                        valueType))
            text += QStringLiteral(" = '") + QuoteStr(value) + u'\'';
        else
            text += QStringLiteral(" = ") + value;
    }
    // Both NULL and an empty collation leave the clause out. The type must also be collatable, and
    // since typeName was replaced by the system type above, a column of an alias type over varchar
    // passes this test too.
    if (c.collation >= 0 && !nullAt(rows, c.collation) && !textAt(rows, c.collation).isEmpty() &&
        inList(typeListText(TypeList::Collatable), typeName))
        text += QStringLiteral(" COLLATE ") + textAt(rows, c.collation);
    return text;
}

namespace {

// The type-name part of a parameter query, a column query or their joins
// in the named form (type names with their schema) or the id form.
struct DetailQuery
{
    // The head has to select exactly two columns, the object id and the name, because the position
    // constants count on datatype being column 2.
    const char *head;     // "Select p.object_id, param.name,"
    const char *alias;    // of the parameter or column: "param"
    // The line must end with a comma, since the datatypeowner column is appended straight after
    // it. The number of columns listed here decides where that last column lands: 9 for
    // parameters, 8 for table columns.
    const char *sizes;    // the size columns' line
    const char *from;     // "From sys.all_objects p WITH (NOLOCK)"
    const char *join;     // "Inner Join sys.parameters param WITH (NOLOCK)"
    const char *on;       // "On p.object_id = param.object_id"
    // This has to be a complete Where condition, because the filter lines are added directly
    // behind it and can only continue it.
    const char *where;    // "Where p.type = N'PC'"
    const char *orderBy;  // "Order By p.object_id, param.parameter_id"
};

// Puts the query together in a fixed order so that both forms return the same number of columns in
// the same places. Only the content of datatype and datatypeowner differs between them, which is
// why one set of position constants serves both.
QStringList detailLines(const DetailQuery &q, bool named, const QStringList &filter)
{
    const QString a = QLatin1String(q.alias);
    QStringList sql{QLatin1String(q.head)};
    sql << (named ? QStringLiteral("type.name as datatype, %1.system_type_id,").arg(a)
                  : QStringLiteral("%1.user_type_id as datatype, %1.system_type_id,").arg(a));
    sql << QLatin1String(q.sizes);
    // The empty string in the id form only holds the place of the schema column. clrTypeText does
    // not read that column when named is false.
    sql << (named ? QStringLiteral("ts.name as datatypeowner") : QStringLiteral("'' as datatypeowner"));
    sql << QLatin1String(q.from) << QLatin1String(q.join) << QLatin1String(q.on);
    // The inequality belongs to the Left Join and not to the Where part. For a system type, whose
    // user_type_id equals its system_type_id, the join finds nothing and the schema comes back
    // NULL, while the parameter or column row itself is kept.
    if (named)
        sql << QStringLiteral("Inner Join sys.types type WITH (NOLOCK)")
            << QStringLiteral("On %1.user_type_id = type.user_type_id").arg(a)
            << QStringLiteral("Left Join sys.schemas ts WITH (NOLOCK)") << QStringLiteral("On type.schema_id = ts.schema_id")
            << QStringLiteral("And type.user_type_id <> type.system_type_id");
    sql << QLatin1String(q.where) << filter << QLatin1String(q.orderBy);
    return sql;
}

// The select lines of a module's execute-as principal.
QStringList executeAsLines(const char *alias)
{
    // The lines end with a comma, so the caller must select at least one more column after them.
    // They also need its joins to provide am (the assembly module) and edp (the execute-as
    // principal). NULL equals nothing in SQL, so an unset principal falls through the first test
    // and is caught by the second as CALLER.
    return {QStringLiteral("Case When am.execute_as_principal_id = -2 Then N'OWNER'"),
            QStringLiteral("When am.execute_as_principal_id Is Null Then N'CALLER'"),
            QStringLiteral("When am.execute_as_principal_id = %1.schema_id Then N'SELF'").arg(QLatin1String(alias)),
            QStringLiteral("Else edp.name End As execute_as,")};
}

} // namespace

// ---- CLR procedures ---------------------------------------------------------------------------

bool TSQL2005Load::LoadCLRProcedures()
{
    return runReader({33, "Locating CLR Procedures", "Error in LoadCLRProcedures: ", -150}, [this] {
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        const QStringList filter = shippedFilter(QStringLiteral("p"), system, noProperties);
        // Types are written by name only if the database has user-defined types and CompareUDTs is
        // off. In every other case they are fetched by id and the name is looked up. The same flag
        // must reach both detailLines and clrTypeText, or the datatype column would be read as the
        // wrong kind of value.
        const bool named = UDTs > 0 && !boolOption(QStringLiteral("CompareUDTs"));
        data::Recordset parameterRows = wholeQuery(
            *DB,
            detailLines({"Select p.object_id, param.name,", "param",
                         "param.max_length, param.precision, param.scale, param.is_output, param.default_value,",
                         "From sys.all_objects p WITH (NOLOCK)", "Inner Join sys.parameters param WITH (NOLOCK)",
                         "On p.object_id = param.object_id", "Where p.type = N'PC'",
                         "Order By p.object_id, param.parameter_id"},
                        named, filter),
            intOption(QStringLiteral("CommandTimeout")));
        // The 0 is the column with the owning object's id. The -1 says that there is no kind
        // column, so the later calls pass kind 0.
        OwnerMerge parameters(parameterRows, 0, -1);

        // Positions used below: 0 object_id, 1 name, 2 owner, 3 principal, 4 modify_date, 5
        // assembly, 6 class, 7 method, 8 execute_as, 9 the shipped flag. Adding a column in the
        // middle shifts all the later ones.
        QStringList sql{"Select p.object_id, p.name, s.name as owner,", "dp.name as principal, p.modify_date,",
                        "a.name as assembly, am.assembly_class, am.assembly_method,"};
        // The order by object_id matches the order of the parameter query. The merge moves forward
        // only, so parameters passed over under another order could not be reached again.
        sql << executeAsLines("p") << shippedColumn(QStringLiteral("p"), system, noProperties)
            << "From sys.all_objects p WITH (NOLOCK)"
            << "Left Join sys.schemas s WITH (NOLOCK)"
            << "On p.schema_id = s.schema_id"
            << "Left Join sys.database_principals dp WITH (NOLOCK)"
            << "On p.principal_id = dp.principal_id"
            << "Left Join sys.assembly_modules am WITH (NOLOCK)"
            << "On p.object_id = am.object_id"
            << "Left Join sys.database_principals edp WITH (NOLOCK)"
            << "On am.execute_as_principal_id = edp.principal_id"
            << "Left Join sys.assemblies a WITH (NOLOCK)"
            << "On am.assembly_id = a.assembly_id"
            << "Where p.type = N'PC'" << filter << "Order By p.object_id";
        data::Rows &rows = openQuery(sql);

        const com::ComPtr<IObjectList> procedures = rootList(&ISchema::Procedures);
        // Shared by the two lambdas: the first puts a new object here for each row, the second
        // fills it through its own interface instead of the IBaseObject that it is handed.
        com::ComPtr<ISQLStoredProcedure> procedure;
        // The name is checked before the owner, so the owner check is made
        // here rather than by the row loop.
        OwnerNullRows ownerNull = ownerNullRows(
            QStringLiteral("Procedure "),
            QStringLiteral(" Owner or Schema is Unexpectedly Null errors occurred, those procedures were ignored."));
        const bool read = readCodeRows(
            rows, {"Loading CLR Procedures", CLRProcedures, nullptr, nullptr},
            [&] {
                procedure = CoSQLStoredProcedure::Create();
                procedure->Initialise(FEvents.get(), FOptions.get());
                procedure->SetProcedureType(ptCLR);
                return com::ComPtr<IBaseObject>(procedure.get());
            },
            [&](const data::Rows &r, IBaseObject *) {
                // Returning early means that the object does not reach addTo, so the procedure is
                // left out of the list while the loop goes on with the next row. Its parameters
                // stay in the merge and are passed over by a later skipTo.
                if (nullAt(r, 1)) {
                    ReportError(QStringLiteral("CLR Procedure Name is Unexpectedly Null##Procedure ") +
                                    QStringLiteral(" does not have a required name reference which may indicate a "
                                                   "problem with the procedure definition. You may need to repair the "
                                                   "procedure.\\n\\nAlert! This procedure cannot be compared and has "
                                                   "been ignored."),
                                -15);
                    return;
                }
                // Procedures without a schema are collected here and reported together by finish()
                // after the loop, instead of raising one error for each row.
                if (nullAt(r, 2)) {
                    ownerNull.add(procedure->Name());
                    return;
                }
                procedure->SetOwner(textAt(r, 2));
                if (!nullAt(r, 3))
                    procedure->SetPrincipal(textAt(r, 3));
                setModifiedAt(r, 4, procedure.get());
                procedure->SetSystemObject(flagAt(r, 9));
                // The definition is written by this reader from catalog values, so there is no
                // hidden module text that could make the procedure count as encrypted.
                procedure->SetEncrypted(com::WordFalse);

                const int id = procedure->ID();
                QString parameterText;
                // Moves past parameters of procedures with smaller ids, such as those dropped
                // above for a missing name or owner. A procedure without parameters leaves the
                // cursor on the next owner's rows, and the loop below ends at once.
                parameters.skipTo(id, 0);
                for (; parameters.at(id, 0); parameters.next()) {
                    const data::Rows &p = parameters.rows();
                    // Each parameter brings its own line break and tab, so the separator is
                    // written before every one but the first. Two parameters come out as @a on one
                    // line, a comma, and @b on the next.
                    if (!parameterText.isEmpty())
                        parameterText += QStringLiteral(", ");
                    parameterText += CRLF + u'\t' + textAt(p, 1) + u' ' + clrTypeText(p, ParameterRow, named);
                    // Position 7 is is_output. The keyword has to follow the default value, which
                    // clrTypeText has already added to the end of the type.
                    if (p.value(7).toBool())
                        parameterText += QStringLiteral(" OUTPUT");
                }
                // The parts must appear in the order T-SQL expects: name, parameters, WITH EXECUTE
                // AS, AS, EXTERNAL NAME. The parameters are not enclosed in parentheses here,
                // unlike those of functions.
                procedure->SetDefinition(QStringLiteral("CREATE PROCEDURE ") +
                                         objectName(procedure->Owner(), procedure->Name()) + parameterText + CRLF +
                                         QStringLiteral(" WITH EXECUTE AS ") + executeAs(textAt(r, 8)) + CRLF +
                                         QStringLiteral("AS") + CRLF + externalName(r, 5, true));
                addTo(procedures.get(), procedure.get());
            });
        // The collected owner errors are reported only when the rows were read to the end. After a
        // cancelled or failed read the list would be incomplete.
        if (read)
            ownerNull.finish();
        return read;
    });
}

// ---- CLR functions and aggregates --------------------------------------------------------------

bool TSQL2005Load::LoadCLRFunctions()
{
    return runReader({36, "Locating CLR Functions", "Error in LoadCLRFunctions: ", -150}, [this] {
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        const QStringList filter = shippedFilter(QStringLiteral("f"), system, noProperties);
        const bool named = UDTs > 0 && !boolOption(QStringLiteral("CompareUDTs"));
        const int timeout = intOption(QStringLiteral("CommandTimeout"));
        // Input parameters first, the return value (is_output) last.
        data::Recordset parameterRows = wholeQuery(
            *DB,
            detailLines({"Select f.object_id, p.name,", "p",
                         "p.max_length, p.precision, p.scale, p.is_output, p.default_value,",
                         "From sys.all_objects f WITH (NOLOCK)", "Inner Join sys.parameters p WITH (NOLOCK)",
                         "On f.object_id = p.object_id", "Where f.type in (N'FS', N'FT', N'AF')",
                         "Order By f.object_id, p.is_output, p.parameter_id"},
                        named, filter),
            timeout);
        // Only table-valued functions (FT) return columns, so the query is limited to that type.
        // The rows come in column_id order, which becomes the column order of the RETURNS TABLE
        // clause.
        data::Recordset columnRows = wholeQuery(
            *DB,
            detailLines({"Select f.object_id, c.name,", "c", "c.max_length, c.precision, c.scale, c.collation_name,",
                         "From sys.all_objects f WITH (NOLOCK)", "Inner Join sys.all_columns c WITH (NOLOCK)",
                         "On f.object_id = c.object_id", "Where f.type = N'FT'", "Order By f.object_id, c.column_id"},
                        named, filter),
            timeout);
        OwnerMerge parameters(parameterRows, 0, -1);
        OwnerMerge columns(columnRows, 0, -1);

        // Positions used below: 3 principal, 4 modify_date, 5 type, 6 assembly, 7 class, 8 method,
        // 9 null_on_null_input, 10 execute_as, 11 the shipped flag. They are one higher than for
        // procedures from the assembly on, because the type comes before it.
        QStringList sql{"Select f.object_id, f.name, s.name as owner,", "dp.name as principal, f.modify_date, f.type,",
                        "a.name as assembly, am.assembly_class, am.assembly_method, am.null_on_null_input,"};
        // The assembly joins are inner joins here, so a function without an assembly module row
        // does not come back at all. In the procedure query the same joins are left joins.
        sql << executeAsLines("f") << shippedColumn(QStringLiteral("f"), system, noProperties)
            << "From sys.all_objects f WITH (NOLOCK)"
            << "Left Join sys.schemas s WITH (NOLOCK)"
            << "On f.schema_id = s.schema_id"
            << "Left Join sys.database_principals dp WITH (NOLOCK)"
            << "On f.principal_id = dp.principal_id"
            << "Inner Join sys.assembly_modules am WITH (NOLOCK)"
            << "On f.object_id = am.object_id"
            << "Left Join sys.database_principals edp WITH (NOLOCK)"
            << "On am.execute_as_principal_id = edp.principal_id"
            << "Inner Join sys.assemblies a WITH (NOLOCK)"
            << "On am.assembly_id = a.assembly_id"
            << "Where f.type in (N'FS', N'FT', N'AF')" << filter << "Order By f.object_id";
        data::Rows &rows = openQuery(sql);

        const com::ComPtr<IObjectList> functions = rootList(&ISchema::Functions);
        com::ComPtr<ISQLUserFunction> function;
        return readCodeRows(
            rows,
            {"Loading CLR Functions", CLRFunctions, "Function ",
             " Owner or Schema is Unexpectedly Null errors occurred, those functions were ignored."},
            [&] {
                function = CoSQLUserFunction::Create();
                function->Initialise(FEvents.get(), FOptions.get());
                return com::ComPtr<IBaseObject>(function.get());
            },
            [&](const data::Rows &r, IBaseObject *) {
                if (!nullAt(r, 3))
                    function->SetPrincipal(textAt(r, 3));
                setModifiedAt(r, 4, function.get());
                function->SetDefinition(QString());
                function->SetEncrypted(com::WordFalse);
                const QString type = textAt(r, 5).trimmed();
                // The query admits only FS, FT and AF, so whatever is neither of the first two is
                // an aggregate.
                const int kind = type == QLatin1String("FS") ? ftCLRScalar
                                 : type == QLatin1String("FT") ? ftCLRTable
                                                               : ftAggregate;
                function->SetFunctionType(kind);
                function->SetSystemObject(flagAt(r, 11));

                const int id = function->ID();
                QString text = (kind == ftAggregate ? QStringLiteral("CREATE AGGREGATE ")
                                                       : QStringLiteral("CREATE FUNCTION ")) +
                               objectName(function->Owner(), function->Name());
                QString parameterText;
                parameters.skipTo(id, 0);
                // Stops at the first is_output row, which the sort puts behind the inputs, and
                // leaves the cursor there for the RETURNS clause below. Sorted by parameter_id
                // alone, the return value with its id 0 would come first and end the loop before
                // any input was read.
                for (; parameters.at(id, 0) && !parameters.rows().value(7).toBool(); parameters.next()) {
                    if (!parameterText.isEmpty())
                        parameterText += QStringLiteral(", ");
                    parameterText += textAt(parameters.rows(), 1) + u' ' +
                                     clrTypeText(parameters.rows(), ParameterRow, named);
                }
                // The parentheses are written even when there are no parameters, since CREATE
                // FUNCTION requires them: a function f without inputs starts with f().
                text += u'(' + parameterText + u')';
                if (kind == ftCLRTable) {
                    QString columnText;
                    // The columns have a cursor of their own, moved only for table-valued
                    // functions. Both queries are ordered by object_id like the main one, so the
                    // two cursors advance independently without losing rows.
                    columns.skipTo(id, 0);
                    for (; columns.at(id, 0); columns.next()) {
                        if (!columnText.isEmpty())
                            columnText += u',';
                        columnText += CRLF + u'\t' + QuoteName(textAt(columns.rows(), 1)) + u' ' +
                                      clrTypeText(columns.rows(), ColumnRow, named);
                    }
                    text += CRLF + QStringLiteral("RETURNS TABLE (") + columnText + CRLF + u')';
                } else if (parameters.at(id, 0) && parameters.rows().value(7).toBool()) {
                    // The cursor still stands on the return value's row where the parameter loop
                    // stopped. It is not moved on here; the skipTo for the next function passes
                    // over it.
                    text += CRLF + QStringLiteral("RETURNS ") + clrTypeText(parameters.rows(), ReturnRow, named);
                }
                // An aggregate ends with its class and takes neither a WITH clause nor AS. For the
                // other kinds the WITH options, AS and the three-part external name follow.
                if (kind == ftAggregate) {
                    text += CRLF + externalName(r, 6, false);
                } else {
                    text += QStringLiteral(" WITH EXECUTE AS ") + executeAs(textAt(r, 10));
                    // NULL in the catalog leaves the object's own setting alone. The text is then
                    // decided by reading the setting back from the object, so statement and
                    // property agree. With it set, the line reads WITH EXECUTE AS CALLER , RETURNS
                    // NULL ON NULL INPUT.
                    if (!nullAt(r, 9))
                        function->SetNullOnNullInput(flagAt(r, 9));
                    if (function->NullOnNullInput())
                        text += QStringLiteral(" , RETURNS NULL ON NULL INPUT");
                    text += CRLF + QStringLiteral("AS") + CRLF + externalName(r, 6, true);
                }
                function->SetDefinition(text);
                addTo(functions.get(), function.get());
            });
    });
}

// ---- CLR triggers ------------------------------------------------------------------------------

bool TSQL2005Load::LoadCLRTriggers()
{
    return runReader({38, "Locating CLR Triggers", "Error in LoadCLRTriggers: ", -150}, [this] {
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        // The DDL events of database triggers, which the three DML flags of
        // the main query cannot show.
        data::Recordset eventRows = wholeQuery(*DB,
                                               {"Select te.object_id, te.type_desc",
                                                "From sys.trigger_events te WITH (NOLOCK)",
                                                "Inner Join sys.triggers t WITH (NOLOCK)",
                                                "On te.object_id = t.object_id",
                                                "Where t.type = N'TA' And t.parent_class = 0",
                                                "Order By te.object_id, te.type"},
                                               intOption(QStringLiteral("CommandTimeout")));
        // These rows are in object_id order while the main query sorts by parent_id first. That
        // still fits, because database triggers share one parent_id of 0 and so follow each other
        // in object_id order, and only they use this cursor.
        OwnerMerge ddlEvents(eventRows, 0, -1);

        // Positions used below: 2 parent_id, 3 parent_name, 4 owner, 5 modify_date, 6 instead-of,
        // 7 insert, 8 delete, 9 update, 10 TableTrigger, 11 to 13 the external name, 14
        // execute_as, 15 shipped, 16 parent_class, 17 is_disabled.
        QStringList sql{"Select t.object_id, t.name, t.parent_id, p.name as parent_name,",
                        "s.name as owner, t.modify_date, t.is_instead_of_trigger,",
                        "CAST(ISNULL(tei.object_id,0) AS bit) AS InsertTrigger,",
                        "CAST(ISNULL(ted.object_id,0) AS bit) AS DeleteTrigger,",
                        "CAST(ISNULL(teu.object_id,0) AS bit) AS UpdateTrigger,",
                        "CAST(OBJECTPROPERTY(t.parent_id, N'IsTable') as bit) as TableTrigger,",
                        "a.name as assembly, am.assembly_class, am.assembly_method,"};
        sql << executeAsLines("p");
        // Both branches yield one column named IsMSShipped with a trailing comma, so parent_class
        // and is_disabled stay at 16 and 17 whichever is taken.
        if (system)
            sql << shippedObjectLines({QStringLiteral("CAST("), QStringLiteral("t"), QStringLiteral(" As IsMSShipped,")},
                                      noProperties);
        else
            sql << "CAST(0 As bit) As IsMSShipped,";
        // sys.trigger_events is joined three times, once for each DML event type (1 insert, 2
        // update, 3 delete). A trigger therefore stays one row however many events it has, and a
        // join without a match gives NULL, which the select list turns into 0.
        sql << "t.parent_class, t.is_disabled"
            << "From sys.triggers t WITH (NOLOCK)"
            << "Left Join sys.objects p WITH (NOLOCK)"
            << "On t.parent_id = p.object_id"
            << "Left Join sys.schemas s WITH (NOLOCK)"
            << "On p.schema_id = s.schema_id"
            << "Left Join sys.trigger_events tei WITH (NOLOCK)"
            << "On t.object_id = tei.object_id And tei.type = 1"
            << "Left Join sys.trigger_events ted WITH (NOLOCK)"
            << "On t.object_id = ted.object_id And ted.type = 3"
            << "Left Join sys.trigger_events teu WITH (NOLOCK)"
            << "On t.object_id = teu.object_id And teu.type = 2"
            << "Inner Join sys.assembly_modules am WITH (NOLOCK)"
            << "On t.object_id = am.object_id"
            << "Left Join sys.database_principals edp WITH (NOLOCK)"
            << "On am.execute_as_principal_id = edp.principal_id"
            << "Inner Join sys.assemblies a WITH (NOLOCK)"
            << "On am.assembly_id = a.assembly_id"
            << "Where t.type = N'TA'" << shippedFilter(QStringLiteral("t"), system, noProperties)
            << "Order By t.parent_id, t.object_id";
        data::Rows &rows = openQuery(sql);

        const com::ComPtr<IObjectList> triggers = rootList(&ISchema::Triggers);
        const com::ComPtr<IObjectList> databaseTriggers = rootList(&ISchema::DDLTriggers);
        com::ComPtr<ISQLTrigger> trigger;
        const bool read = readCodeRows(
            rows, {"Loading CLR Triggers", CLRTriggers, nullptr, nullptr},
            [&] {
                trigger = CoSQLTrigger::Create();
                trigger->Initialise(FEvents.get(), FOptions.get());
                return com::ComPtr<IBaseObject>(trigger.get());
            },
            [&](const data::Rows &r, IBaseObject *) {
                const int id = trigger->ID();
                if (!nullAt(r, 4))
                    trigger->SetOwner(textAt(r, 4));
                setModifiedAt(r, 5, trigger.get());
                trigger->SetParentID(intAt(r, 2));
                // OBJECTPROPERTY gives NULL when there is no parent object, as for a database
                // trigger. Otherwise 1 means a table, and 0 is taken as a view.
                trigger->SetTriggerOwner(nullAt(r, 10) ? toDB : r.value(10).toBool() ? toTable : toView);
                trigger->SetTriggerType(ttCLR);
                trigger->SetSystemObject(flagAt(r, 15));
                trigger->SetEncrypted(com::WordFalse);
                // The catalog stores the opposite of the property, so the flag is turned round:
                // is_disabled = 1 gives an Enabled of false.
                trigger->SetEnabled(r.value(17).toBool() ? com::WordFalse : com::WordTrue);
                if (!nullAt(r, 3) && !nullAt(r, 4) && !nullAt(r, 10)) {
                    trigger->SetOwnerOwner(textAt(r, 4));
                    trigger->SetOwnerName(textAt(r, 3));
                }
                const bool onDatabase = intAt(r, 16) == 0;

                QStringList events;
                if (onDatabase) {
                    // Skips the events of database triggers that have no row in the main query,
                    // then collects this trigger's events in the order of their type number.
                    ddlEvents.skipTo(id, 0);
                    for (; ddlEvents.at(id, 0); ddlEvents.next())
                        events << textAt(ddlEvents.rows(), 1);
                } else {
                    static const struct
                    {
                        int column;
                        const char *word;
                    } dml[] = {{7, "INSERT"}, {9, "UPDATE"}, {8, "DELETE"}};
                    // The table lists update (column 9) before delete (column 8), so the words
                    // come out as INSERT, UPDATE, DELETE although the query selects them in
                    // another order.
                    for (const auto &e : dml)
                        if (r.value(e.column).toBool())
                            events << QLatin1String(e.word);
                }
                // A missing parent name selects ON DATABASE. A table trigger on insert and update
                // begins CREATE TRIGGER [t] ON [dbo].[Orders], then WITH EXECUTE AS CALLER, then
                // AFTER INSERT, UPDATE, each on its own line.
                QString text = QStringLiteral("CREATE TRIGGER ") + QuoteName(trigger->Name()) +
                               (nullAt(r, 3) ? QStringLiteral(" ON DATABASE")
                                             : QStringLiteral(" ON ") + objectName(trigger->Owner(), textAt(r, 3))) +
                               CRLF + QStringLiteral("WITH EXECUTE AS ") + executeAs(textAt(r, 14)) + CRLF +
                               (r.value(6).toBool() ? QStringLiteral("INSTEAD OF") : QStringLiteral("AFTER"));
                if (!events.isEmpty())
                    text += u' ' + events.join(QStringLiteral(", "));
                text += CRLF + QStringLiteral("AS") + CRLF + externalName(r, 11, true);
                trigger->SetDefinition(text);
                // The object type has to be set before addTo, because the next statement reads it
                // back to choose between the DDL trigger list and the ordinary one.
                if (onDatabase)
                    trigger->SetObjectType(otDDLTrigger);
                addTo(trigger->ObjectType() == otTrigger ? triggers.get() : databaseTriggers.get(), trigger.get());
            });
        if (!read)
            return false;
        // Runs only after a complete read, when the triggers are already in their lists.
        attachTriggers(true);
        return !cancelled(QStringLiteral("Loading CLR Triggers"), CLRTriggers, CLRTriggers, -1);
    });
}

} // namespace tamzo::load
