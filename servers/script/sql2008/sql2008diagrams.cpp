// Database diagrams carried from one compared database to the other: the
// row of dbo.sysdiagrams added, replaced or deleted through the loader of
// the database being changed, in the layer's frame (scripterdiagrams.cpp).
// Diagrams read from SQL Server 2000 (another storage form) are not
// carried.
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

void deleteDiagram(ILoad *Load, IDiagram *Old)
{
    SqlScripterLayer::ExecuteOrRaise(Load, QStringLiteral("Delete From dbo.sysdiagrams\r\nWhere diagram_id = ") + QString::number(Old->ID()));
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
    SqlScripterLayer::RaiseOnError(error);
}

} // namespace

bool TSQL2008Scripter::CopyDiagram(IBaseCompare *DiagramPair, ILoad *Loader, int, QString &ErrorText)
{
    return MoveDiagram(DiagramPair, Loader, ErrorText);
}

bool TSQL2008Scripter::DiagramCarried(IDiagram *Source) const
{
    return Source->SchemaData().isEmpty();
}

bool TSQL2008Scripter::WriteDiagramRows(ILoad *Loader, DiagramWork Work, IDiagram *Source, IDiagram *Old)
{
    if (Work == DiagramWork::Add) {
        int count = 0;
        if (!Loader->GetRecordCount(kDiagramTableCount, count))
            return false;
        if (count == 0)
            for (const QString &statement : kCreateDiagramTable)
                ExecuteOrRaise(Loader, statement);
    }
    if (Old)
        deleteDiagram(Loader, Old);
    if (Source)
        insertDiagram(Loader, Source);
    return true;
}

} // namespace tamzo::script
