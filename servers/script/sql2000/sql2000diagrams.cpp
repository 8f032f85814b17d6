// Database diagrams carried to a SQL Server 7.0 or 2000 database: the
// seven rows of a diagram in dbo.dtproperties written, replaced or deleted
// in the layer's frame (scripterdiagrams.cpp), the table made first when
// the database has none. Only diagrams held in that form (SchemaData) are
// carried.
//
// Every statement opens with the "-- sp_password" line; text values are
// literals with their quotes doubled, the two binary rows go as the
// parameter :lvalue (the whole byte array, streamed by the loader).

#include "sqlscripter.h"

#include "iload.h"
#include "tamzoconstants.h"

#include "com/errors.h"

namespace tamzo::script {

namespace {

const QString kPrefix = QStringLiteral("-- sp_password\r\n");

const QString kTableCount = QStringLiteral(
    "SELECT Count(*) AS Records FROM dbo.sysobjects WITH (NOLOCK) Where sysobjects.name = N'dtproperties' "
    "--sp_password");
const QString kMaxObjectId = QStringLiteral("--sp_password\r\nSelect Max(objectid) From dtproperties WITH (NOLOCK)\r\n");

// dbo.dtproperties as SQL Server 2000 makes it; WithUnicode: the uvalue
// column (not at level 70).
QString createTable(bool WithUnicode)
{
    return kPrefix + QStringLiteral("CREATE TABLE dbo.dtproperties (\r\n"
                                    "  id integer identity (1,1) NOT NULL,\r\n"
                                    "  objectid integer NULL,\r\n"
                                    "  property varchar(64) NOT NULL,\r\n"
                                    "  value varchar(255) NULL,\r\n") +
           (WithUnicode ? QStringLiteral("  uvalue nvarchar(255) NULL,\r\n") : QString()) +
           QStringLiteral("  lvalue image NULL,\r\n"
                          "  version integer NOT NULL DEFAULT (0),\r\n"
                          "  constraint pk_dtproperties primary key clustered (id, property)\r\n"
                          ")\r\n");
}

// '<Text>' with its quotes doubled.
QString quoted(const QString &Text)
{
    return u'\'' + QuoteStr(Text) + u'\'';
}

// The rows of Diagram under ObjectId.
class DiagramRows
{
public:
    DiagramRows(ILoad *Loader, IDiagram *Diagram, int ObjectId, bool WithUnicode)
        : m_load(Loader), m_diagram(Diagram), m_values(QStringLiteral("Values (") + QString::number(ObjectId)),
          m_unicode(WithUnicode)
    {
    }

    void write()
    {
        SqlScripterLayer::ExecuteOrRaise(m_load, kPrefix + QStringLiteral("Insert Into dbo.dtproperties (objectid, property)\r\n") +
                                                      m_values + QStringLiteral(", 'DtgSchemaOBJECT')\r\n"));
        textRow("DtgSchemaGUID", m_diagram->SchemaGUID(), false);
        textRow("DtgSchemaNAME", m_diagram->Name(), false);
        textRow("DtgDSRefBYTES", m_diagram->DSRefBytes(), true);
        binaryRow("DtgDSRefDATA", m_diagram->DSRefBinary());
        textRow("DtgSchemaBYTES", m_diagram->SchemaBytes(), true);
        binaryRow("DtgSchemaDATA", m_diagram->SchemaBinary());
    }

private:
    // Value into value (and uvalue), with the diagram's version when
    // WithVersion.
    void textRow(const char *Property, const QString &Value, bool WithVersion)
    {
        QString columns = QStringLiteral("objectid, property, value");
        QString values = m_values + QStringLiteral(", '") + QLatin1StringView(Property) + QStringLiteral("',") +
                         quoted(Value);
        if (m_unicode) {
            columns += QStringLiteral(", uvalue");
            values += u',' + quoted(Value);
        }
        if (WithVersion) {
            columns += QStringLiteral(", version");
            values += u',' + quoted(m_diagram->Version());
        }
        SqlScripterLayer::ExecuteOrRaise(m_load, kPrefix + QStringLiteral("Insert Into dbo.dtproperties (") + columns +
                                                      QStringLiteral(")\r\n") + values + QStringLiteral(")\r\n"));
    }

    // Bytes as the parameter lvalue, with the diagram's version.
    void binaryRow(const char *Property, const QByteArray &Bytes)
    {
        const QString sql = kPrefix + QStringLiteral("Insert Into dbo.dtproperties (objectid, property, lvalue, version)\r\n") +
                            m_values + QStringLiteral(", '") + QLatin1StringView(Property) +
                            QStringLiteral("',:lvalue,") + quoted(m_diagram->Version()) + QStringLiteral(")\r\n");
        m_load->QueryParamCheck(com::WordTrue, sql);
        m_load->AddQueryParam(0, 15, Bytes);
        QString error;
        m_load->ExecParamQuery(com::WordFalse, error);
        m_load->QueryParamCheck(com::WordFalse, sql);
        SqlScripterLayer::RaiseOnError(error);
    }

    ILoad *m_load;
    IDiagram *m_diagram;
    QString m_values;
    bool m_unicode;
};

} // namespace

bool TSQLScripter::CopyDiagram(IBaseCompare *DiagramPair, ILoad *Loader, int, QString &ErrorText)
{
    return MoveDiagram(DiagramPair, Loader, ErrorText);
}

bool TSQLScripter::DiagramCarried(IDiagram *Source) const
{
    return !Source->SchemaData().isEmpty();
}

bool TSQLScripter::WriteDiagramRows(ILoad *Loader, DiagramWork Work, IDiagram *Source, IDiagram *Old)
{
    const com::ComPtr<ISchema> root = Loader->Schema();
    const bool withUnicode = !root || root->ServerVersion() != sv7;
    if (Work == DiagramWork::Add) {
        int count = 0;
        if (!Loader->GetRecordCount(kTableCount, count))
            return false;
        if (count == 0) {
            ExecuteOrRaise(Loader, createTable(withUnicode));
            ExecuteOrRaise(Loader, kPrefix + QStringLiteral("grant all on dbo.dtproperties to public\r\n"));
            ExecuteOrRaise(Loader, kPrefix + QStringLiteral("sp_MS_marksystemobject N'dbo.dtproperties'\r\n"));
        }
    }
    if (Old)
        ExecuteOrRaise(Loader, kPrefix + QStringLiteral("Delete From dbo.dtproperties\r\nWhere objectid = ") +
                                   QString::number(Old->ID()));
    if (Source) {
        int highest = 0;
        if (!Loader->GetRecordCount(kMaxObjectId, highest))
            return false;
        DiagramRows(Loader, Source, highest + 1, withUnicode).write();
    }
    return true;
}

} // namespace tamzo::script
