// The SQL Server 2000 loader's readers of views, procedures, functions and
// triggers: each counts its kind in sysobjects, reads one row per object
// (readCodeRows), then the pieces of the texts from syscomments in a
// second statement, merged forward into the list (LoadDefinitions).
// Triggers are then attached to their tables and views (the layer's
// attachTriggers). The texts are normalised later, by the layer's
// definition pass.

#include "sql2000load.h"

#include <QSet>

namespace tamzo::load {

namespace {

// The Definition of an object whose text syscomments keeps encrypted.
const QString EncryptedMarker =
    QStringLiteral("/****** Encrypted object is not transferable, and script can not be generated. ******/");

} // namespace

// What the four readers of code objects differ in.
struct TSQLLoad::CodeKind
{
    int check;
    const char *locating;
    const char *failure;
    const char *loading;
    const char *label;       // "View "; null: no owner check (triggers)
    const char *summary;     // the text after the count of rows without an owner
    const char *definitions; // the progress text of LoadDefinitions
    const char *xtype;       // the test of sysobjects.xtype
};

namespace {

using CodeKind = TSQLLoad::CodeKind;

const CodeKind ViewKind = {224,
                           "Locating Views",
                           "Error in LoadViews: ",
                           "Loading Views",
                           "View ",
                           " Owner or Schema is Unexpectedly Null errors occurred, those views were ignored.",
                           "Loading View Definitions",
                           "= 'V'"};
const CodeKind ProcedureKind = {226,
                                "Locating Procedures",
                                "Error in LoadProcedures: ",
                                "Loading Procedures",
                                "Procedure ",
                                " Owner or Schema is Unexpectedly Null errors occurred, those procedures were ignored.",
                                "Loading Procedures Definitions",
                                "= 'P'"};
const CodeKind FunctionKind = {228,
                               "Locating Functions",
                               "Error in LoadFunctions: ",
                               "Loading Functions",
                               "Function ",
                               " Owner or Schema is Unexpectedly Null errors occurred, those functions were ignored.",
                               "Loading Functions Definitions",
                               "in ('TF', 'FN', 'IF')"};
const CodeKind TriggerKind = {229,
                              "Locating Triggers",
                              "Error in LoadTriggers: ",
                              "Loading Triggers",
                              nullptr,
                              nullptr,
                              "Loading Triggers Definitions",
                              "= 'TR'"};

// {X}: the kind's xtype test. The count statements write "and" in lower
// case, with two blanks before the comment.
const StatementLine CountLines[] = {
    {"LoadSystemDatabasesAndObjects",
     "Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype {X}  --sp_password",
     "Select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.xtype {X} and sysobjects.status >= 0  "
     "--sp_password"},
};

const StatementLine WhereLine = {"LoadSystemDatabasesAndObjects", "Where sysobjects.xtype {X}",
                                 "Where sysobjects.xtype {X} And sysobjects.status >= 0"};

// Views, procedures and functions (the conditions name the kind).
const StatementLine ModuleLines[] = {
    {nullptr, "--sp_password"},
    {nullptr, "Select sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as owner,"},
    {nullptr, "OBJECTPROPERTY(sysobjects.id, 'ExecIsQuotedIdentOn') as Quoted,"},
    {nullptr, "OBJECTPROPERTY(sysobjects.id, 'IsAnsiNullsOn') as AnsiNulls,"},
    {"Procedures", nullptr, "OBJECTPROPERTY(sysobjects.id, 'IsSchemaBound') as SchemaBound,"},
    {"Functions", "sysobjects.xtype,"},
    {nullptr, "Case When sysobjects.status < 0 Then 1 Else 0 End as systemobject"},
    {nullptr, "From dbo.sysobjects WITH (NOLOCK)"},
    WhereLine,
    {nullptr, "Order by sysobjects.id"},
};

const StatementLine TriggerLines[] = {
    {nullptr, "--sp_password"},
    {nullptr, "Select sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as owner,"},
    {nullptr, "sysobjects.parent_obj as parentid,"},
    {nullptr, "OBJECTPROPERTY(sysobjects.id, 'ExecIsQuotedIdentOn') as Quoted,"},
    {nullptr, "OBJECTPROPERTY(sysobjects.id, 'IsAnsiNullsOn') as AnsiNulls,"},
    {nullptr, "Case sysobjects.parent_obj When 0 Then Null Else OBJECTPROPERTY(sysobjects.parent_obj, 'IsTable') End "
              "as TableTrigger,"},
    {nullptr, "Case When sysobjects.status < 0 Then 1 Else 0 End as systemobject"},
    {nullptr, "From dbo.sysobjects WITH (NOLOCK)"},
    WhereLine,
    {nullptr, "Order by parentid, sysobjects.id"},
};

// The pieces of the texts. The members of a numbered procedure group
// share the group's id and each numbers its pieces from 1: ordered by
// number before piece, the group's one text holds the members in number
// order, each whole.
const StatementLine TextLines[] = {
    {nullptr, "--sp_password"},
    {"Functions", "Select sysobjects.id, syscomments.text, syscomments.encrypted,\n2 As typeorder",
     "Select sysobjects.id, syscomments.text, syscomments.encrypted"},
    {nullptr, "From dbo.sysobjects WITH (NOLOCK)"},
    {nullptr, "Inner Join dbo.syscomments WITH (NOLOCK)"},
    {nullptr, "On syscomments.id = sysobjects.id"},
    WhereLine,
    {"ByParent", "Order by sysobjects.parent_obj, sysobjects.id, syscomments.number, syscomments.colid",
     "Order by sysobjects.id, syscomments.number, syscomments.colid"},
};

// The conditions of a kind's statements.
StatementConditions codeConditions(bool system, const CodeKind &kind)
{
    return {
        {QStringLiteral("LoadSystemDatabasesAndObjects"), system},
        {QStringLiteral("Procedures"), &kind == &ProcedureKind},
        {QStringLiteral("Functions"), &kind == &FunctionKind},
        {QStringLiteral("ByParent"), &kind == &FunctionKind || &kind == &TriggerKind},
    };
}

QHash<QString, QString> xtypeOf(const CodeKind &kind)
{
    return {{QStringLiteral("X"), QString::fromLatin1(kind.xtype)}};
}

// A new object of class Co, initialised, kept in `object` for the row's
// other values: the `create` of readCodeRows.
template <class Co, class I>
std::function<com::ComPtr<IBaseObject>()> makeCodeObject(com::ComPtr<I> &object, IEvents *events, IOptions *options)
{
    return [&object, events, options] {
        object = Co::Create();
        object->Initialise(events, options);
        return com::ComPtr<IBaseObject>(object.get());
    };
}

// Quoted and AnsiNulls from the row's columns.
void setCodeSettings(IComplexDefinition *object, const data::Rows &r, int quoted)
{
    object->SetQuoted(oneAt(r, quoted));
    object->SetAnsiNulls(oneAt(r, quoted + 1));
    object->SetEncrypted(com::WordFalse);
    object->SetDefinition(QString());
}

} // namespace

// ---- the shared steps -------------------------------------------------------------------------

bool TSQLLoad::readCode(const CodeKind &kind, com::ComPtr<IObjectList> (ISchema::*list)(),
                        const std::function<com::ComPtr<IBaseObject>()> &create,
                        const std::function<void(const data::Rows &, IObjectList *)> &add,
                        const std::function<bool()> &finish)
{
    return runReader({kind.check, kind.locating, kind.failure, -150}, [&] {
        const StatementConditions conditions = codeConditions(systemObjects(), kind);
        const int count = countOnConnection(statementLines(CountLines, conditions, xtypeOf(kind)).join(QString()));
        if (count == 0)
            return true;
        const com::ComPtr<IObjectList> objects = rootList(list);
        data::Rows &rows = openQuery(&kind == &TriggerKind ? statementLines(TriggerLines, conditions, xtypeOf(kind))
                                                           : statementLines(ModuleLines, conditions, xtypeOf(kind)));
        if (!readCodeRows(rows, {kind.loading, count, kind.label, kind.summary}, create,
                          [&](const data::Rows &r, IBaseObject *) { add(r, objects.get()); }))
            return false;
        openQuery(statementLines(TextLines, conditions, xtypeOf(kind)));
        return LoadDefinitions(objects.get(), QString::fromLatin1(kind.definitions)) && (!finish || finish());
    });
}

bool TSQLLoad::LoadDefinitions(IObjectList *List, const QString &Text)
{
    if (!CheckAssignment(254))
        return false;
    try {
        data::Rows &rows = *Q->Recordset();
        const int count = List->Count();
        // The rows of objects the reader left out are passed over.
        QSet<int> listed;
        for (int i = 0; i < count; ++i) {
            com::ComPtr<com::IDispatch> item;
            List->GetItem(i, item);
            if (const com::ComPtr<IBaseObject> object = item.query<IBaseObject>())
                listed.insert(object->ID());
        }
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0 && cancelled(Text, i, count, -1))
                return false;
            com::ComPtr<com::IDispatch> item;
            List->GetItem(i, item);
            const com::ComPtr<IComplexDefinition> entry = item.query<IComplexDefinition>();
            if (!entry)
                throw std::runtime_error("Invalid class typecast");
            while (!rows.eof() && !listed.contains(intAt(rows, 0)))
                rows.moveNext();
            QString text;
            for (; !rows.eof() && intAt(rows, 0) == entry->ID(); rows.moveNext()) {
                entry->SetEncrypted(flagAt(rows, 2));
                if (entry->Encrypted())
                    text = EncryptedMarker;
                else
                    text += textAt(rows, 1);
            }
            entry->SetDefinition(text);
            if (rows.eof())
                break;
        }
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in LoadDefinitions: ") + exceptionText(e), -150);
        return false;
    }
}

// ---- the readers ------------------------------------------------------------------------------

bool TSQLLoad::LoadViews()
{
    com::ComPtr<ISQLView> view;
    return readCode(ViewKind, &ISchema::Views, makeCodeObject<CoSQLView>(view, FEvents.get(), FOptions.get()),
                    [&](const data::Rows &r, IObjectList *views) {
                        setCodeSettings(view.get(), r, 3);
                        view->SetSchemaBound(oneAt(r, 5));
                        view->SetSystemObject(oneAt(r, 6));
                        addTo(views, view.get());
                    });
}

bool TSQLLoad::LoadProcedures()
{
    com::ComPtr<ISQLStoredProcedure> procedure;
    return readCode(
        ProcedureKind, &ISchema::Procedures,
        makeCodeObject<CoSQLStoredProcedure>(procedure, FEvents.get(), FOptions.get()),
        [&](const data::Rows &r, IObjectList *procedures) {
            setCodeSettings(procedure.get(), r, 3);
            procedure->SetSystemObject(oneAt(r, 5));
            addTo(procedures, procedure.get());
        },
        [this] { return !cancelled(QString::fromLatin1(ProcedureKind.definitions), 100, 100, -1); });
}

bool TSQLLoad::LoadFunctions()
{
    com::ComPtr<ISQLUserFunction> function;
    return readCode(FunctionKind, &ISchema::Functions,
                    makeCodeObject<CoSQLUserFunction>(function, FEvents.get(), FOptions.get()),
                    [&](const data::Rows &r, IObjectList *functions) {
                        setCodeSettings(function.get(), r, 3);
                        function->SetSchemaBound(oneAt(r, 5));
                        const QString type = textAt(r, 6).trimmed();
                        function->SetFunctionType(type == QLatin1String("IF")   ? ftInline
                                                  : type == QLatin1String("FN") ? ftScalar
                                                                                : ftTable);
                        function->SetSystemObject(oneAt(r, 7));
                        addTo(functions, function.get());
                    });
}

bool TSQLLoad::LoadTriggers()
{
    com::ComPtr<ISQLTrigger> trigger;
    return readCode(
        TriggerKind, &ISchema::Triggers, makeCodeObject<CoSQLTrigger>(trigger, FEvents.get(), FOptions.get()),
        [&](const data::Rows &r, IObjectList *triggers) {
            if (nullAt(r, 1)) {
                ReportError(QStringLiteral("Name is Unexpectedly Null##Trigger ") + QString::number(trigger->ID()) +
                                QStringLiteral(" does not have name which may indicate a problem with the definition. "
                                               "You may need to repair the database.\\n\\nAlert! This Trigger "
                                               "cannot be compared and has been ignored."),
                            -15);
                return;
            }
            if (!nullAt(r, 2))
                trigger->SetOwner(textAt(r, 2));
            trigger->SetParentID(intAt(r, 3));
            setCodeSettings(trigger.get(), r, 4);
            trigger->SetTriggerOwner(oneAt(r, 6) ? toTable : toView);
            trigger->SetTriggerType(ttSQL);
            // The catalog read here does not tell a disabled trigger; one
            // left disabled would be scripted with a DISABLE TRIGGER step.
            trigger->SetEnabled(com::WordTrue);
            trigger->SetSystemObject(oneAt(r, 7));
            addTo(triggers, trigger.get());
        },
        [this] {
            attachTriggers(false);
            return true;
        });
}

} // namespace tamzo::load
