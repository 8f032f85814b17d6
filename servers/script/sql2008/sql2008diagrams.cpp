// Database diagrams carried from one compared database to the other: the
// row of dbo.sysdiagrams added, replaced or deleted through the loader of
// the database being changed, in one transaction of a connection opened
// for the call. Diagrams read from SQL Server 2000 (another storage form)
// are not carried.
//
// The principal_id and version of a diagram come from a snapshot file as
// much as from a server, and are written into the statement: only
// integers are taken (an empty version as NULL).

#include "sql2008scripter.h"

#include "iload.h"
#include "tamzoconstants.h"

#include "com/errors.h"

namespace tamzo::script {

namespace {

enum class DiagramWork { None, Add, Delete, Replace };
enum class Side { None, Left, Right };

// What a pair's action does: the diagram whose row is written (Source)
// and the one whose row is removed (Old).
struct DiagramAction
{
    int fixStatus;
    DiagramWork work;
    Side source;
    Side old;
};

constexpr DiagramAction kDiagramActions[] = {
    {fxAddLeft, DiagramWork::Add, Side::Right, Side::None},
    {fxDeleteLeft, DiagramWork::Delete, Side::None, Side::Left},
    {fxAddRight, DiagramWork::Add, Side::Left, Side::None},
    {fxDeleteRight, DiagramWork::Delete, Side::None, Side::Right},
    {fxModifyLeft, DiagramWork::Replace, Side::Right, Side::Left},
    {fxModifyRight, DiagramWork::Replace, Side::Left, Side::Right},
};

DiagramAction diagramAction(int FixStatus)
{
    for (const DiagramAction &action : kDiagramActions)
        if (action.fixStatus == FixStatus)
            return action;
    return {FixStatus, DiagramWork::None, Side::None, Side::None};
}

com::ComPtr<IDiagram> diagramOf(IBaseCompare *Pair, Side Which)
{
    if (Which == Side::None)
        return {};
    const com::ComPtr<IDiagram> diagram =
        com::queryAs<IDiagram>((Which == Side::Left ? Pair->LeftItem() : Pair->RightItem()).get());
    if (!diagram)
        throw com::ComError(com::E_Pointer, QStringLiteral("The diagram to move is missing"));
    return diagram;
}

// The table of a database that has none yet, as the database tools make it.
const QString kCreateDiagramTable[] = {
    QStringLiteral("CREATE TABLE [dbo].[sysdiagrams] (\r\n"
                   "  [name] [sysname] NOT NULL,\r\n"
                   "  [principal_id] [int] NOT NULL,\r\n"
                   "  [diagram_id] [int] IDENTITY (1, 1) NOT NULL,\r\n"
                   "  [version] [int] NULL,\r\n"
                   "  [definition] [varbinary] (max) NULL,\r\n"
                   "  PRIMARY KEY CLUSTERED ([diagram_id])  WITH (IGNORE_DUP_KEY = OFF)\r\n"
                   ")\r\n"),
    QStringLiteral("ALTER TABLE [dbo].[sysdiagrams] ADD CONSTRAINT [UK_principal_name] UNIQUE NONCLUSTERED "
                   "([principal_id], [name]) WITH (IGNORE_DUP_KEY = OFF)"),
    QStringLiteral("EXEC sys.sp_addextendedproperty @name=N'microsoft_database_tools_support', @value=1 "
                   ",@level0type=N'SCHEMA', @level0name=N'dbo', @level1type=N'TABLE', @level1name=N'sysdiagrams'"),
    QStringLiteral("sp_MS_marksystemobject N'dbo.sysdiagrams'\r\n"),
};

const QString kDiagramTableCount = QStringLiteral(
    "SELECT Count(*) AS Records FROM sys.all_objects WITH (NOLOCK) Where sys.all_objects.name = N'sysdiagrams'");

// Value as an integer literal; Empty when it is empty and EmptyText is
// given; raises naming the diagram otherwise.
QString integerText(const QString &Value, const char *What, IDiagram *Diagram, const char *EmptyText)
{
    const QString value = Value.trimmed();
    if (value.isEmpty() && EmptyText)
        return QLatin1StringView(EmptyText);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < INT32_MIN || number > INT32_MAX)
        throw com::ComError(com::E_InvalidArg, QStringLiteral("The ") + QLatin1StringView(What) +
                                                   QStringLiteral(" of diagram ") + Diagram->Name() +
                                                   QStringLiteral(" is not an integer: ") + Value);
    return QString::number(number);
}

// A loader's error text that is not empty ends the work.
void raiseOn(const QString &ErrorText)
{
    if (!ErrorText.isEmpty())
        throw com::ComError(com::E_Fail, ErrorText);
}

void execute(ILoad *Load, const QString &SQL)
{
    QString error;
    Load->ExecuteQuery(SQL, com::WordFalse, error);
    raiseOn(error);
}

void deleteDiagram(ILoad *Load, IDiagram *Old)
{
    execute(Load, QStringLiteral("Delete From dbo.sysdiagrams\r\nWhere diagram_id = ") + QString::number(Old->ID()));
}

void insertDiagram(ILoad *Load, IDiagram *Source)
{
    const QString sql = QStringLiteral("Insert Into dbo.sysdiagrams (name, principal_id, version, definition)\r\n"
                                       "Values (") +
                        nationalLiteral(Source->Name()) + QStringLiteral(", ") +
                        integerText(Source->SchemaBytes(), "principal_id", Source, nullptr) + QStringLiteral(", ") +
                        integerText(Source->Version(), "version", Source, "NULL") + QStringLiteral(", :definition)");
    Load->QueryParamCheck(com::WordTrue, sql);
    Load->AddQueryParam(0, 15, Source->DSRefBinary());
    QString error;
    Load->ExecParamQuery(com::WordFalse, error);
    Load->QueryParamCheck(com::WordFalse, sql);
    raiseOn(error);
}

} // namespace

bool TSQL2008Scripter::CopyDiagram(IBaseCompare *DiagramPair, ILoad *Loader, int, QString &ErrorText)
{
    ErrorText.clear();
    QString step;
    bool done = false;
    try {
        if (!DiagramPair || !Loader)
            throw com::ComError(com::E_Pointer, QStringLiteral("The diagram pair or the loader is missing"));
        const DiagramAction action = diagramAction(DiagramPair->FixStatus());
        const com::ComPtr<IDiagram> source = diagramOf(DiagramPair, action.source);
        const com::ComPtr<IDiagram> old = diagramOf(DiagramPair, action.old);
        if (source && !source->SchemaData().isEmpty())
            return false;
        Load = com::ComPtr<ILoad>(Loader);
        if (!Load->OpenConnection())
            return false;
        // Whatever follows: an open transaction rolled back, the connection closed.
        struct Closing
        {
            ILoad *load;
            ~Closing()
            {
                load->RollbackTransaction();
                load->CloseConnection();
            }
        } closing{Load.get()};
        try {
            if (action.work == DiagramWork::None) {
                done = true;
                return true;
            }
            step = QStringLiteral("Moving ") + (source ? source : old)->Name() + QStringLiteral(" Diagram");
            if (!Load->BeginTransaction())
                return false;
            if (action.work == DiagramWork::Add) {
                int count = 0;
                if (!Load->GetRecordCount(kDiagramTableCount, count))
                    return false;
                if (count == 0)
                    for (const QString &statement : kCreateDiagramTable)
                        execute(Load.get(), statement);
            }
            if (old)
                deleteDiagram(Load.get(), old.get());
            if (source)
                insertDiagram(Load.get(), source.get());
            // A commit that fails leaves nothing applied.
            if (!Load->CommitTransaction())
                return false;
            done = true;
        } catch (...) {
            ErrorText = QStringLiteral("//**** ") + step + QStringLiteral(" ****//\r\n") + com::currentExceptionMessage() +
                        QStringLiteral("\r\n\r\n");
        }
    } catch (...) {
        ErrorText = QStringLiteral("//**** ") + step + QStringLiteral(" ****//\r\n") + com::currentExceptionMessage() +
                    QStringLiteral("\r\n\r\n");
    }
    return done;
}

} // namespace tamzo::script
