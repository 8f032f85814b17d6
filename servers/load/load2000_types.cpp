// The SQL Server 2000 loader's readers of user-defined types, users,
// roles, full-text catalogs, diagrams and dependencies. Types, users and
// roles carry a definition text that stands for them in comparisons and
// displays: the SQL Server 2000 system procedure calls that would make
// them, each from one small builder below.

#include "sql2000load.h"

#include "catalogtexts.h"
#include "texthelpers.h"

namespace tamzo::load {

namespace {

// The text of a user-defined type: sp_addtype, then the bindings of its
// default and rule. Names stand in brackets with "]" doubled; inside
// N'...' the bracketed names have their quotes doubled too.
QString typeDefinition(const QString &name, const QString &owner, const QString &baseType, const QString &size,
                       bool nullable, const QString &defaultOwner, const QString &defaultName,
                       const QString &ruleOwner, const QString &ruleName)
{
    // The quote opened before the base type is closed only by the nullability text below, so the
    // size falls inside it. A nullable varchar type Phone of size 20 owned by dbo gives sp_addtype
    // [Phone], 'varchar(20)', 'NULL', [dbo].
    QString text = QStringLiteral("sp_addtype ") + QuoteName(name) + QStringLiteral(", '") + baseType;
    if (!size.isEmpty())
        text += u'(' + size + u')';
    text += nullable ? QStringLiteral("', 'NULL'") : QStringLiteral("', 'NOT NULL'");
    text += QStringLiteral(", ") + QuoteName(owner);
    text += CRLF + QStringLiteral("GO");
    // A type with neither binding ends after its first GO, so the "Rules & Defaults" heading
    // appears only when at least one call follows it.
    if (defaultName.isEmpty() && ruleName.isEmpty())
        return text;
    text += CRLF + CRLF + QStringLiteral("-- Rules & Defaults");
    // Shared tail of both bind calls. It starts by closing the N'...' that each call opens around
    // the default or rule, so it only makes sense appended to such text. The futureonly argument
    // keeps the binding away from columns that already use the type.
    const QString bound = QStringLiteral("', N'") + QuoteStr(QuoteName(name)) + QStringLiteral("', futureonly") +
                          CRLF + QStringLiteral("GO");
    if (!defaultName.isEmpty())
        text += CRLF + QStringLiteral("sp_bindefault N'") +
                QuoteStr(QuoteName(defaultOwner) + u'.' + QuoteName(defaultName)) + bound;
    if (!ruleName.isEmpty())
        text += CRLF + QStringLiteral("sp_bindrule N'") + QuoteStr(QuoteName(ruleOwner) + u'.' + QuoteName(ruleName)) +
                bound;
    return text;
}

// The text of a user: its login made when missing (a Windows login, one
// with a backslash, granted), then the database access. No login found:
// the user's own name stands for it.
QString userDefinition(const QString &login, const QString &user)
{
    // Only the quotes are doubled here, because the login is placed inside N'...' three times and
    // never in brackets.
    const QString l = QuoteStr(login);
    const bool windows = login.contains(u'\\');
    // The login call hangs on an IF and so needs exec, while sp_grantdbaccess is the first
    // statement after GO and can do without it. Login CORP\app with user app gives sp_grantlogin
    // N'CORP\app' and then sp_grantdbaccess N'CORP\app', N'app'; a login without a backslash takes
    // the sp_addlogin branch.
    return QStringLiteral("if not exists (select * from master.dbo.syslogins where loginname = N'") + l +
           QStringLiteral("')") + CRLF +
           (windows ? QStringLiteral("exec sp_grantlogin N'") : QStringLiteral("exec sp_addlogin N'")) + l + u'\'' +
           CRLF + QStringLiteral("GO") + CRLF + QStringLiteral("sp_grantdbaccess N'") + l + QStringLiteral("', N'") +
           QuoteStr(user) + u'\'' + CRLF + QStringLiteral("GO");
}

// The text of a role or application role.
QString roleDefinition(const QString &name, bool appRole)
{
    // Members are not part of this text, so two roles that differ only in membership get the same
    // definition; LoadRoles keeps the members in the role's Users.
    return (appRole ? QStringLiteral("sp_addapprole N'") + QuoteStr(name) + QStringLiteral("', ''")
                    : QStringLiteral("sp_addrole N'") + QuoteStr(name) + u'\'') +
           CRLF + QStringLiteral("GO");
}

} // namespace

// ---- user-defined types -------------------------------------------------------------------------

bool TSQLLoad::LoadUDTs()
{
    return runReader({230, "Locating User Defined Data Types", "Error in LoadUDTs: ", -150}, [this] {
        // Built-in types have equal xtype and xusertype, and the second condition also drops
        // sysname. The rows query below repeats this filter, and the two must change together,
        // since this count is the total its progress is measured against. The sp_password marker
        // makes SQL Server withhold the statement's text from traces; it comes last because it
        // comments out the rest of the line.
        const int count = countOnConnection(
            "select Count(*) From dbo.systypes WITH (NOLOCK) Where systypes.xtype <> systypes.xusertype and "
            "systypes.xusertype = systypes.usertype --sp_password");
        if (count == 0)
            return true;
        // The loop reads these columns by position, 0 for id up to 9 for ruleid, so a column added
        // or moved here shifts the indexes used below.
        data::Rows &rows = openQuery(
            {"--sp_password",
             "Select systypes.xusertype as id, systypes.name as systypes, User_Name(systypes.uid) as owner,",
             "systypes.xtype as basetype, systypes.length, systypes.prec, systypes.scale,",
             "systypes.allownulls as isnullable, systypes.tdefault as defaultid, systypes.domain as ruleid",
             "From dbo.systypes WITH (NOLOCK)",
             "Where systypes.xtype <> systypes.xusertype And systypes.xusertype = systypes.usertype",
             "Order By systypes.xusertype"});
        const com::ComPtr<IObjectList> types = rootList(&ISchema::UDTs);
        // Bindings are resolved through these two lookups by object id, so the schema's defaults
        // and rules have to be loaded before this method runs; an id that is not found leaves the
        // type without that binding.
        const FirstByKey<IBaseObject> defaults(rootList(&ISchema::Defaults), &IBaseObject::ID);
        const FirstByKey<IBaseObject> rules(rootList(&ISchema::Rules), &IBaseObject::ID);
        const QString loading = QStringLiteral("Loading User Defined Data Types");
        bool result = true;
        int k = 1;
        for (; !rows.eof(); rows.moveNext()) {
            // A cancel breaks out instead of returning, so that the column pass and the Close
            // after the loop still run; result carries the cancel to the caller.
            if (cancelledAt(loading, k, count)) {
                result = false;
                break;
            }
            // Counted before the name check, so a skipped nameless type still moves the progress
            // on.
            ++k;
            const com::ComPtr<ISQLUDT> type = CoSQLUDT::Create();
            type->Initialise(FEvents.get(), FOptions.get());
            // The ID is set before the name is tested because the error message quotes it.
            type->SetID(intAt(rows, 0));
            if (nullAt(rows, 1)) {
                ReportError(QStringLiteral("Name is Unexpectedly Null##UDT ") + QString::number(type->ID()) +
                                QStringLiteral(" does not have name which may indicate a problem with the definition. "
                                               "You may need to repair the database.\\n\\nAlert! This UDT cannot be "
                                               "compared and has been ignored."),
                            -15);
                // The nameless type never reaches the list, so columns that use it find no match
                // in the pass below and keep the data type they had.
                continue;
            }
            type->SetName(textAt(rows, 1));
            if (!nullAt(rows, 2))
                type->SetOwner(textAt(rows, 2));
            type->SetBaseType(GetTypeName(intAt(rows, 3)));
            // The size text depends on the base type's name, so SetBaseType has to come first.
            type->SetSize(TypeSizeText(type->BaseType(), intAt(rows, 4), textAt(rows, 5), textAt(rows, 6)));
            type->SetNullable(flagAt(rows, 7));
            // An empty name is how typeDefinition recognises that there is no binding. It is
            // replaced only when the id is not 0 and the default is found, and the owner is set
            // along with it; the rule below works the same way.
            type->SetDefaultName(QString());
            if (intAt(rows, 8) != 0)
                if (IBaseObject *bound = defaults.find(intAt(rows, 8))) {
                    type->SetDefaultName(bound->Name());
                    type->SetDefaultOwner(bound->Owner());
                }
            type->SetRuleName(QString());
            if (intAt(rows, 9) != 0)
                if (IBaseObject *bound = rules.find(intAt(rows, 9))) {
                    type->SetRuleName(bound->Name());
                    type->SetRuleOwner(bound->Owner());
                }
            // Built from the properties just set on the type, so each setter that feeds the text
            // must run before this line.
            type->SetDefinition(typeDefinition(type->Name(), type->Owner(), type->BaseType(), type->Size(),
                                               type->Nullable(), type->DefaultOwner(), type->DefaultName(),
                                               type->RuleOwner(), type->RuleName()));
            type->SetSystemObject(com::WordFalse);
            addTo(types.get(), type.get());
        }
        // The columns of these types get their names, also after a cancel.
        const FirstByKey<IBaseObject> byId(types, &IBaseObject::ID);
        // A column holds its type as a number that is matched with the xusertype kept as the
        // type's ID. Negative numbers are passed over, and a number without a loaded type leaves
        // the column unchanged. The tables and their columns must already be in the schema.
        forEachItem<ITable>(rootList(&ISchema::Tables), [&](ITable *table) {
            forEachItem<IColumn>(table->Columns(), [&](IColumn *column) {
                if (column->UDTType() >= 0)
                    if (IBaseObject *type = byId.find(column->UDTType()))
                        column->SetDataType(type->Name());
                return true;
            });
            return true;
        });
        Q->Close();
        return result;
    });
}

// ---- users and roles ----------------------------------------------------------------------------

bool TSQLLoad::LoadUsers()
{
    return runReader({231, "Locating Users", "Error in LoadUsers: ", -150}, [this] {
        // The same three conditions stand in the rows query below and in the member join of
        // LoadRoles, so the roles list as members just the kind of users loaded here.
        const int count =
            countOnConnection("select Count(*) From dbo.sysusers WITH (NOLOCK) Where sysusers.islogin = 1 And "
                              "sysusers.hasdbaccess = 1 And sysusers.isaliased = 0 --sp_password");
        if (count == 0)
            return true;
        // The left join keeps a user whose sid matches no server login; its loginname is then
        // null.
        data::Rows &rows = openQuery({"--sp_password", "Select users.uid, users.name as username, logins.loginname",
                                      "From dbo.sysusers users WITH (NOLOCK)",
                                      "Left Join master.dbo.syslogins logins WITH (NOLOCK)",
                                      "On users.sid = logins.sid",
                                      "Where users.islogin = 1 And users.hasdbaccess = 1 And users.isaliased = 0",
                                      "Order By users.uid"});
        const com::ComPtr<IObjectList> users = rootList(&ISchema::Users);
        const QString loading = QStringLiteral("Loading Users");
        int k = 1;
        for (; !rows.eof(); rows.moveNext()) {
            // Nothing after the loop needs the list, so a cancel leaves at once; the users added
            // so far stay in the schema.
            if (cancelledAt(loading, k, count))
                return false;
            ++k;
            const com::ComPtr<ISQLUser> user = CoSQLUser::Create();
            user->Initialise(FEvents.get(), FOptions.get());
            const QString name = textAt(rows, 1);
            const QString login = textAt(rows, 2);
            // Only the definition falls back to the user's name. The Login object below gets the
            // name as read, so a user app without a login has a definition that adds login app
            // while its Login name stays empty.
            user->SetDefinition(userDefinition(login.isEmpty() ? name : login, name));
            user->Login()->SetName(login);
            user->SetID(intAt(rows, 0));
            user->SetName(name);
            user->SetOwner(QString());
            addTo(users.get(), user.get());
        }
        Q->Close();
        return true;
    });
}

// Folds a join of roles and members into one object per role. The rows (sales, u1), (sales, u2),
// (audit, null) give sales with the Users text u1, line break, u2, and audit with no users set. A
// new role starts when the name differs from the previous row's, which works because the rows are
// ordered by the role's uid and so arrive grouped.
bool TSQLLoad::LoadRoles()
{
    return runReader({232, "Locating Roles", "Error in LoadRoles: ", -150}, [this] {
        const int count = countOnConnection("select Count(*) From dbo.sysusers WITH (NOLOCK) Where "
                                            "sysusers.issqlrole = 1 or sysusers.isapprole = 1 --sp_password");
        if (count == 0)
            return true;
        // The conditions on the member stand in the join and not in the Where, so a role whose
        // members are all filtered out, such as one that holds only other roles, still returns a
        // row with a null username.
        data::Rows &rows = openQuery({"--sp_password",
                                      "Select roles.name as role, roles.isapprole, users.name as username",
                                      "From dbo.sysusers roles WITH (NOLOCK)",
                                      "Left Outer Join dbo.sysmembers WITH (NOLOCK)",
                                      "On roles.uid = sysmembers.groupuid",
                                      "Left Outer Join dbo.sysusers users WITH (NOLOCK)",
                                      "On users.uid = sysmembers.memberuid",
                                      "And users.islogin = 1 And users.hasdbaccess = 1 And users.isaliased = 0",
                                      "Where roles.issqlrole = 1 or roles.isapprole = 1", "Order By roles.uid"});
        const com::ComPtr<IObjectList> roles = rootList(&ISchema::Roles);
        const QString loading = QStringLiteral("Loading Roles");
        com::ComPtr<ISQLRole> role;
        QString current;
        int k = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, k, count))
                return false;
            const QString name = textAt(rows, 0);
            const QString member = textAt(rows, 2);
            if (!role || name != current) {
                role = CoSQLRole::Create();
                role->Initialise(FEvents.get(), FOptions.get());
                const bool appRole = intAt(rows, 1) != 0;
                role->SetDefinition(roleDefinition(name, appRole));
                role->SetName(name);
                role->SetOwner(QString());
                role->SetAppRole(appRole ? com::WordTrue : com::WordFalse);
                // The role is added to the list even without a member; rows with an empty username
                // add nothing to Users.
                if (!member.isEmpty())
                    role->SetUsers(QuoteStr(member));
                current = name;
                addTo(roles.get(), role.get());
                // Advances once per role and not per row, because the count is of roles while the
                // query returns a row for each member.
                ++k;
            } else if (!member.isEmpty()) {
                role->SetUsers(role->Users() + CRLF + QuoteStr(member));
            }
        }
        Q->Close();
        return true;
    });
}

// ---- full-text catalogs -------------------------------------------------------------------------

bool TSQLLoad::LoadCatalogs()
{
    return runReader({233, "Locating Catalogs", "Error in LoadCatalogs: ", -150}, [this] {
        // The count is the reports' total only.
        const int count = countOnConnection("Select Count(*) From dbo.sysfulltextcatalogs WITH (NOLOCK) --sp_password");
        data::Rows &rows = openQuery({"--sp_password", "Select ftcatid, name",
                                      "From dbo.sysfulltextcatalogs WITH (NOLOCK)", "Order By ftcatid"});
        const com::ComPtr<IObjectList> catalogs = rootList(&ISchema::Catalogs);
        const QString loading = QStringLiteral("Loading Catalogs");
        int k = 1;
        // There is no early return for a count of zero: without catalogs the body never runs and
        // the method still succeeds.
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, k, count))
                return false;
            ++k;
            const com::ComPtr<ISQLCatalog> catalog = CoSQLCatalog::Create();
            catalog->Initialise(FEvents.get(), FOptions.get());
            catalog->SetID(intAt(rows, 0));
            catalog->SetName(textAt(rows, 1));
            addTo(catalogs.get(), catalog.get());
        }
        Q->Close();
        return true;
    });
}

// ---- diagrams -----------------------------------------------------------------------------------

bool TSQLLoad::LoadDiagrams()
{
    // A diagram failure never stops the load and is not reported: it
    // marks the schema, and the diagrams read before it stay.
    if (!CheckAssignment(234))
        return false;
    // This method does its own gating and progress calls instead of going through runReader, since
    // its failures are handled by the catch below.
    if (cancelled(QStringLiteral("Locating Diagrams"), 0, 100, TotalProgress()))
        return false;
    bool result = true;
    try {
        // Tests whether the table exists before it is queried, as selecting from a missing
        // dtproperties would fail and mark the schema. A database without the table simply has no
        // diagrams.
        const int tables = countOnConnection(
            "select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.name = N'dtproperties' --sp_password");
        if (tables > 0) {
            // Version 7 has no uvalue column, so value is selected under that name and position 2
            // holds the text on either server. The order by objectid keeps the property rows of
            // one diagram together, which the nested loops rely on.
            data::Rows &rows =
                openQuery({"--sp_password",
                           rootServerVersion() == sv7 ? "Select objectid, property, value as uvalue, lvalue, version"
                                                      : "Select objectid, property, uvalue, lvalue, version",
                           "From dbo.dtproperties WITH (NOLOCK)", "Order By objectid, id"});
            const com::ComPtr<IObjectList> diagrams = rootList(&ISchema::Diagrams);
            // This loop does not advance the rows itself; the inner loop does. The ID comes from
            // the current row, so the inner loop consumes at least that row. Object ids 1, 1, 1,
            // 2, 2 make two diagrams, of three and two properties.
            while (!rows.eof()) {
                const com::ComPtr<ISQLDiagram> diagram = CoSQLDiagram::Create();
                diagram->Initialise(FEvents.get(), FOptions.get());
                diagram->SetID(intAt(rows, 0));
                // The eof test must come first, since the id can be read only while there is a
                // current row.
                for (; !rows.eof() && intAt(rows, 0) == diagram->ID(); rows.moveNext()) {
                    // Lower-cased because the comparisons below are with lower-case names; a
                    // property that matches none of them is skipped.
                    const QString property = textAt(rows, 1).toLower();
                    if (property == QLatin1String("dtgschemaguid")) {
                        diagram->SetSchemaGUID(textAt(rows, 2));
                    } else if (property == QLatin1String("dtgschemaname")) {
                        diagram->SetName(textAt(rows, 2));
                    } else if (property == QLatin1String("dtgdsrefbytes")) {
                        diagram->SetDSRefBytes(textAt(rows, 2));
                        // The version is taken from this property's row alone; the version column
                        // of the other rows is not read.
                        diagram->SetVersion(textAt(rows, 4));
                    } else if (property == QLatin1String("dtgdsrefdata")) {
                        // Binary properties come from lvalue, column 3, and are kept twice: as raw
                        // bytes and as hexadecimal text.
                        const QByteArray bytes = rows.value(3).toBytes();
                        diagram->SetDSRefBinary(bytes);
                        diagram->SetDSRefData(hexLines(bytes));
                    } else if (property == QLatin1String("dtgschemabytes")) {
                        diagram->SetSchemaBytes(textAt(rows, 2));
                    } else if (property == QLatin1String("dtgschemadata")) {
                        const QByteArray bytes = rows.value(3).toBytes();
                        diagram->SetSchemaBinary(bytes);
                        diagram->SetSchemaData(hexLines(bytes));
                    }
                }
                // Added only once its rows are all read, so a failure halfway drops the unfinished
                // diagram while the earlier ones stay.
                addTo(diagrams.get(), diagram.get());
            }
            // Asked once after all diagrams are read; a cancel here changes the result but removes
            // nothing from the list.
            if (cancelled(QStringLiteral("Loading Diagrams"), 100, 100, -1))
                result = false;
        }
    } catch (const std::exception &) {
        // The result is left true, so the caller learns of the failure only from this mark on the
        // schema.
        if (FSchema)
            FSchema->SetDiagramsFailed(com::WordTrue);
    }
    // Stands after the try so that it runs after success, cancel and a caught failure alike, and
    // also when no dtproperties table was found.
    Q->Close();
    return result;
}

// ---- dependencies -------------------------------------------------------------------------------

bool TSQLLoad::LoadDependencies()
{
    QStringList types;
    if (boolOption(QStringLiteral("CompareViews")))
        types << QStringLiteral("'V'");
    if (boolOption(QStringLiteral("CompareProcedures")))
        types << QStringLiteral("'P'");
    // Functions have three object types: table-valued, scalar and inline table-valued.
    if (boolOption(QStringLiteral("CompareFunctions")))
        types << QStringLiteral("'TF', 'FN', 'IF'");
    if (boolOption(QStringLiteral("CompareTriggers")))
        types << QStringLiteral("'TR'");
    // With no type chosen the condition would read "in ()", which is not valid SQL, so the method
    // succeeds here without a query.
    if (types.isEmpty())
        return true;
    return runReader({236, "Locating Dependencies", "Error in LoadDependencies: ", -150}, [&] {
        // Distinct is needed because sysdepends can hold several rows for one pair of objects, for
        // instance one per column used. ViewType ranks the dependent object for the sort: views 0,
        // procedures 1, triggers 2, functions 3. With only views and triggers compared, the filter
        // reads in ('V', 'TR').
        QStringList sql{"--sp_password", "Select Distinct sysobjects1.id, sysdepends.depid,",
                        "Case When sysobjects1.xtype = 'V' Then 0 When sysobjects1.xtype in ('RF', 'P', 'X') Then 1 "
                        "When sysobjects1.xtype = 'TR' Then 2 Else 3 End as ViewType",
                        "From dbo.sysdepends WITH (NOLOCK)",
                        "Inner Join dbo.sysobjects as sysobjects1 WITH (NOLOCK) ON",
                        "sysdepends.id = sysobjects1.id",
                        QStringLiteral("Where sysobjects1.xtype in (") + types.join(QStringLiteral(", ")) + u')'};
        // Objects with a negative status are left out unless system objects are wanted. This has
        // to be appended before the Order by, as it continues the Where clause.
        if (!systemObjects())
            sql << "And sysobjects1.status > -1";
        // Puts views first and functions last, with the rows of one dependent object next to each
        // other. Both sort columns are in the select list, as Select Distinct requires.
        sql << "Order by ViewType, sysobjects1.id";
        return readDependencies(openQuery(sql));
    });
}

} // namespace tamzo::load
