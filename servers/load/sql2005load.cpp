#include "sql2005load.h"

#include "serverbrowse.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "com/server.h"

#include <QVariantList>

#include <stdexcept>

namespace tamzo::load {

namespace {

// Field type code of a binary large object parameter.
constexpr int BlobFieldType = 15;

// How often GetDataRecords tries again after a failed read.
constexpr int ReadRetries = 10;

// The two column expressions of the data comparison's select lists.
QString columnExpression(IColumn *column)
{
    return QuoteName(column->ColName());
}

QString aliasExpression(IColumn *column)
{
    return QuoteName(QStringLiteral("tamzo_") + column->ColName());
}

// "TOP 1 " placed after SELECT and an optional DISTINCT or ALL; -1 when
// the query does not start so (or already limits its rows).
qsizetype topInsertPosition(const QString &query)
{
    qsizetype pos = 0;
    const qsizetype n = query.size();
    auto skipBlanks = [&] {
        while (pos < n && query[pos].isSpace())
            ++pos;
    };
    auto word = [&](QLatin1String w) {
        if (query.mid(pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = pos + w.size();
        if (end < n && !query[end].isSpace() && query[end] != u'(' && query[end] != u'[' && query[end] != u'*')
            return false;
        pos = end;
        return true;
    };
    skipBlanks();
    if (!word(QLatin1String("select")))
        return -1;
    skipBlanks();
    const qsizetype afterSelect = pos;
    if (word(QLatin1String("distinct")) || word(QLatin1String("all")))
        skipBlanks();
    else
        pos = afterSelect;
    const qsizetype insertAt = pos;
    if (word(QLatin1String("top")))
        return -1;
    return insertAt;
}

} // namespace

TSQL2005Load::TSQL2005Load() = default;

TSQL2005Load::~TSQL2005Load()
{
    FreeWorkingObjects();
}

void TSQL2005Load::FreeWorkingObjects()
{
    FRecordset.reset();
    if (Q) {
        try {
            Q->Close();
        } catch (...) {
        }
        Q.reset();
    }
    if (DB) {
        DB->close();
        DB.reset();
    }
}

void TSQL2005Load::CreateWorkingObjects()
{
    FreeWorkingObjects();
    DB = data::DataSource::current()->createConnection();
    DB->setLoginTimeout(60);
    DB->setCommandTimeout(600);
    Q = std::make_unique<LoadQuery>(DB.get());
    Q->SetParamCheck(false);
    Q->SetCacheSize(75);
    Q->SetCommandTimeout(600);
}

void TSQL2005Load::Initialise(IEvents *Events, IOptions *Options)
{
    if (!Events) {
        releaseSchema();
        FreeWorkingObjects();
        return;
    }
    BaseInitialise(Events, Options);
    takeSchema(com::createObject<ISQLSchema>(catalogue::CLASS_SQLSchema), static_cast<com::IDispatch *>(self()));
    FRecordset.reset();
    CreateWorkingObjects();
}

bool TSQL2005Load::CheckAssignment(int Number)
{
    try {
        if (!Q) {
            ReportError(QStringLiteral("Q not assigned ") + QString::number(Number), -150);
            return false;
        }
        if (!DB) {
            ReportError(QStringLiteral("DB not assigned ") + QString::number(Number), -150);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in Check Assignment: ") + exceptionText(e), -150);
        return false;
    }
}

void TSQL2005Load::ensureOpen()
{
    if (!DB)
        throw std::runtime_error("DB not assigned");
    if (DB->connectionString().isEmpty())
        DB->setConnectionString(FConnectionString);
    if (!DB->isOpen())
        DB->open();
}

// ---- discovery, database lists, opening and closing ------------------------------------

bool TSQL2005Load::DetectServers(IServerList *Servers)
{
    try {
        if (!Servers)
            throw std::runtime_error("No server list");
        Servers->Clear();
        const QString output = browseConnectServers(serverBrowseTarget());
        for (const QString &name : parseBrowseConnectOutput(output)) {
            const com::ComPtr<IServerItem> item = com::createObject<IServerItem>(catalogue::CLASS_ServerItem);
            item->Initialise();
            item->SetServerName(name);
            item->SetServerType(0);
            Servers->Add(0, item.get());
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

QString databaseListQuery(bool systemDatabases)
{
    QStringList lines{QStringLiteral("Select name From master.dbo.sysdatabases WITH (NOLOCK)")};
    if (!systemDatabases)
        lines << QStringLiteral("Where Not name in ('master', 'model', 'msdb', 'tempdb')");
    lines << QStringLiteral("Order By name");
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

void TSQL2005Load::LoadDatabases(const QString &, int, const QString &, const QString &, int, QString &Databases)
{
    Databases.clear();
    if (CheckAssignment(95))
        Databases = readDatabaseList(true);
}

void TSQL2005Load::LoadDatabaseList(QString &Databases)
{
    Databases.clear();
    if (CheckAssignment(97))
        Databases = readDatabaseList(false);
}

QString TSQL2005Load::readDatabaseList(bool reconnect)
{
    QString list;
    try {
        if (reconnect) {
            DB->close();
            DB->setConnectionString(FConnectionString);
        }
        DB->open();
        try {
            Q->SetSQL(databaseListQuery(boolOption(QStringLiteral("LoadSystemDatabasesAndObjects"))));
            Q->Open();
            const std::shared_ptr<data::Rows> rows = Q->Recordset();
            for (; !rows->eof(); rows->moveNext()) {
                if (!list.isEmpty())
                    list += u',';
                list += u'"' + DblQuoteStr(rows->value(QStringLiteral("Name")).toString()) + u'"';
            }
        } catch (...) {
            Q->Close();
            DB->close();
            throw;
        }
        Q->Close();
        DB->close();
        return list;
    } catch (const std::exception &) {
        return {};
    }
}

bool TSQL2005Load::OpenConnection()
{
    if (!CheckAssignment(1))
        return false;
    try {
        Q->Close();
        const int commandTimeout = intOption(QStringLiteral("CommandTimeout"));
        Q->SetCommandTimeout(commandTimeout);
        DB->close();
        DB->setConnectionString(FConnectionString);
        DB->setLoginTimeout(intOption(QStringLiteral("ConnectionTimeout")));
        DB->setCommandTimeout(commandTimeout);
        DB->open();
        return true;
    } catch (const std::exception &e) {
        const QString text = exceptionText(e);
        const QString lower = text.toLower();
        QString message;
        if (lower.contains(QLatin1String("forcibly closed by remote")))
            message = QStringLiteral(
                "SQL Server Connection Failure##SQL Tamzo cannot re-connect to the server. There are a number of "
                "causes of this error including heavy load on the SQL Server or multiple simultaneous access to "
                "the data objects from different applications. Microsoft has details in KB942861 for some "
                "instances of this error.|");
        else if (lower.contains(QLatin1String("login")))
            message = QStringLiteral("SQL Server Connection Failure##The server cannot authenticate your request, "
                                     "please ensure the server is available and you have rights to access the "
                                     "server.|");
        else
            message = QStringLiteral("SQL Server Connection Failure##The server is not responding or is refusing "
                                     "a connection at this time. Please ensure the server is available and you "
                                     "have network access.|");
        ReportError(message + text, -15);
        return false;
    }
}

bool TSQL2005Load::CloseConnection()
{
    if (!CheckAssignment(2))
        return false;
    try {
        Q->Close();
        Q->SetCommandTimeout(intOption(QStringLiteral("CommandTimeout")));
        DB->close();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in CloseConnection: ") + exceptionText(e), -150);
        return false;
    }
}

// ---- data access -------------------------------------------------------------------------

bool TSQL2005Load::CheckDataQuery(const QString &Query, com::WordBool ShowError, QString &ErrorText)
{
    if (!CheckAssignment(98))
        return false;
    try {
        ErrorText.clear();
        // Only the first row is wanted: limit the query where it is a plain
        // SELECT; any other form runs as it is and only its first rows are
        // fetched before it is closed.
        QString sql = Query;
        const qsizetype at = topInsertPosition(Query);
        if (at >= 0)
            sql.insert(at, QStringLiteral("TOP 1 "));
        Q->Close();
        Q->SetSQL(sql);
        Q->Open();
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        if (ShowError)
            ReportError(QStringLiteral("Data Query Failed##") + exceptionText(e) + u'|' + Query, -15);
        else
            ErrorText = exceptionText(e);
        return false;
    }
}

bool TSQL2005Load::isClrTypeColumn(IColumn *Column)
{
    const int type = Column->UDTType();
    if (type < 0 || !FSchema)
        return false;
    const com::ComPtr<IObjectList> udts = FSchema->UDTs();
    if (!udts)
        return false;
    const int count = udts->Count();
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        if (!udts->GetItem(i, item))
            continue;
        const com::ComPtr<IUDT> udt = item.query<IUDT>();
        if (udt && udt->ID() == type)
            return udt->UDTType() == utCLRType;
    }
    return false;
}

bool TSQL2005Load::AddColumnToQuery(IColumn *Column, QString &Query)
{
    try {
        if (!Column)
            throw std::runtime_error("No column");
        const QString c = columnExpression(Column);
        const QString a = aliasExpression(Column);
        if (isClrTypeColumn(Column)) {
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS varbinary(max)) as ") + a;
            return true;
        }
        const QString dataType = Column->DataType();
        if (dataType == QLatin1String("hierarchyid") || dataType == QLatin1String("geometry") ||
            dataType == QLatin1String("geography")) {
            Query += QStringLiteral("case when ") + c + QStringLiteral(" is NULL then null else ") + c +
                     QStringLiteral(".ToString() end AS ") + a;
            return true;
        }
        const QString baseType = Column->BaseType();
        if (baseType == QLatin1String("decimal") || baseType == QLatin1String("numeric")) {
            QString size = Column->Size();
            const qsizetype comma = size.indexOf(u',');
            if (comma >= 0)
                size.truncate(comma);
            bool ok = false;
            const int precision = size.toInt(&ok);
            if (!ok)
                throw std::runtime_error(("'" + size + "' is not a valid integer value").toStdString());
            if (precision < 1 || precision > 38)
                throw std::runtime_error(("'" + size + "' is not a precision from 1 to 38").toStdString());
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS varchar(") + QString::number(precision + 12) +
                     QStringLiteral(")) as ") + a;
        } else if (baseType == QLatin1String("time") || baseType == QLatin1String("datetimeoffset")) {
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS varchar(50)) as ") + a;
        } else if (baseType == QLatin1String("xml")) {
            Query += QStringLiteral("CONVERT(nvarchar(max), ") + c + QStringLiteral(",1) as ") + a;
        } else if (baseType == QLatin1String("timestamp")) {
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS image) as ") + a;
        } else {
            Query += c;
        }
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in AddColumnToQuery: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::AddOrderByColumnToQuery(IColumn *Column, QString &Query)
{
    try {
        if (!Column)
            throw std::runtime_error("No column");
        const QString c = columnExpression(Column);
        if (isClrTypeColumn(Column)) {
            Query += c + QStringLiteral(".ToString()");
            return true;
        }
        const QString baseType = Column->BaseType();
        if (baseType == QLatin1String("uniqueidentifier"))
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS varchar(50))");
        else if (baseType == QLatin1String("xml"))
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS nvarchar(max))");
        else
            Query += c;
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in AddOrderByColumnToQuery: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::GetRecordCount(const QString &Query, int &Count)
{
    if (!CheckAssignment(3))
        return false;
    try {
        Q->Close();
        Q->SetSQL(Query);
        Q->Open();
        const std::shared_ptr<data::Rows> rows = Q->Recordset();
        Count = rows->eof() ? 0 : rows->value(0).toInt();
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        // No report of its own: the call fails.
        throw com::ComError(com::E_Fail, exceptionText(e));
    }
}

bool TSQL2005Load::OpenDataQuery(const QString &Query, const QString &DisplayName)
{
    if (!CheckAssignment(4))
        return false;
    QString name = DisplayName;
    try {
        Q->Close();
        Q->SetSQL(Query);
        if (DisplayName.startsWith(QLatin1String("--"))) {
            Q->SetCommandTimeout(0); // a large table: no time limit
            name = DisplayName.mid(2);
        }
        Q->Open();
        return true;
    } catch (const std::exception &e) {
        const QString text = exceptionText(e);
        if (text.toLower().contains(QLatin1String("invalid column name")))
            ReportError(QStringLiteral("Table Structure Unexpectedly Changed##A table structure has been changed "
                                       "since SQL Tamzo last loaded the database structure. This table can no "
                                       "longer be compared.|") +
                            Query,
                        -15);
        else
            ReportError(QStringLiteral("Data Query Failure##The SQL query for ") + name +
                            QStringLiteral(" has unexpectedly failed, the data compare cannot continue.|SQL: ") +
                            Query + QStringLiteral("\r\n\r\nError: ") + text,
                        -15);
        return false;
    }
}

bool TSQL2005Load::CloseDataQuery()
{
    if (!CheckAssignment(5))
        return false;
    try {
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in CloseDataQuery: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::LoadDataColumnNames(QVariant &Names, QString &, IColumnList *Columns, com::WordBool)
{
    if (!CheckAssignment(99))
        return false;
    try {
        Names = QVariant();
        const std::shared_ptr<data::Rows> rows = Q->Recordset();
        if (!rows)
            throw std::runtime_error("The data query is not open");
        if (!Columns)
            throw std::runtime_error("No column list");
        QVariantList names;
        const int count = rows->fieldCount();
        names.reserve(count);
        for (int i = 0; i < count; ++i) {
            const data::FieldInfo &field = rows->field(i);
            names << field.name;
            com::ComPtr<com::IDispatch> item;
            if (!Columns->GetItem(i, item) || !item)
                throw std::runtime_error(("List index out of bounds (" + QString::number(i) + ")").toStdString());
            const com::ComPtr<IColumnListItem> column = item.query<IColumnListItem>();
            if (!column)
                throw std::runtime_error("The column list holds an item that is no column item");
            column->SetFieldType(field.type);
        }
        Names = names;
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in LoadDataColumnNames: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::GetDataRecords(const QVariant &Fields, QVariant &Records)
{
    QStringList names;
    if (Fields.typeId() == QMetaType::QVariantList || Fields.typeId() == QMetaType::QStringList) {
        for (const QVariant &v : Fields.toList())
            names << v.toString();
    } else {
        names << Fields.toString();
    }
    int attempts = 0;
    for (;;) {
        if (!CheckAssignment(6))
            return false;
        try {
            // Like the platform's GetRows: one row of the listed fields from
            // the current position, which then moves on by that row.
            const std::shared_ptr<data::Rows> rows = Q->Recordset();
            if (!rows)
                throw std::runtime_error("The data query is not open");
            QVariantList block;
            for (const QString &name : names)
                block << QVariant(QVariantList{rows->value(name).toVariant()});
            rows->moveNext();
            Records = block;
            return true;
        } catch (const std::exception &e) {
            // A reader that failed has moved past the row it could not read
            // and raises that error for good: no point in trying again.
            const auto *reader = dynamic_cast<const data::Reader *>(Q->Recordset().get());
            if (!(reader && reader->hasFailed()) && ++attempts <= ReadRetries)
                continue; // a forward-only result has no bookmark to go back to
            ReportError(QStringLiteral("Cannot Load Data##The current table either has significant record activity "
                                       "or has significantly changed since the data compare process started. This "
                                       "table can not be compared, try again later when there is less activity on "
                                       "the table.|") +
                            Q->SQL() + QStringLiteral("\r\nError:") + exceptionText(e),
                        -15);
            return false;
        }
    }
}

bool TSQL2005Load::ExecuteQuery(const QString &SQL, com::WordBool ShowError, QString &ErrorText)
{
    if (!CheckAssignment(7))
        return false;
    try {
        ErrorText.clear();
        if (DB->connectionString().isEmpty()) {
            QString stored;
            GetConnectionString(QString(), 0, QString(), QString(), QString(), 0, stored);
            DB->setConnectionString(stored);
        }
        if (!DB->isOpen())
            DB->open();
        DB->execute(data::Command(SQL));
        return true;
    } catch (const std::exception &e) {
        if (ShowError)
            ReportError(QStringLiteral("Cannot execute SQL Command##The following statement failed ") +
                            data::maskStatementPasswords(SQL) + QStringLiteral(" with the error: ") + exceptionText(e),
                        -15);
        else
            ErrorText = exceptionText(e);
        return false;
    }
}

bool TSQL2005Load::BeginTransaction()
{
    try {
        ensureOpen();
        DB->beginTransaction();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error In BeginTransaction: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::CommitTransaction()
{
    try {
        if (!DB)
            throw std::runtime_error("DB not assigned");
        if (DB->inTransaction())
            DB->commit();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error In CommitTransaction: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::RollbackTransaction()
{
    try {
        if (!DB)
            throw std::runtime_error("DB not assigned");
        if (DB->inTransaction())
            DB->rollback();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error In RollbackTransaction: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::QueryParamCheck(com::WordBool ParamCheck, const QString &SQL)
{
    if (!CheckAssignment(8))
        return false;
    try {
        Q->Close();
        Q->Parameters().clear();
        Q->SetParamCheck(ParamCheck != 0);
        Q->SetSQL(SQL);
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in QueryParamCheck: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::AddQueryParam(int Index, int FieldType, const QVariant &Value)
{
    if (!CheckAssignment(88))
        return false;
    try {
        QList<data::Value> &params = Q->Parameters();
        if (Index < 0 || Index >= params.size())
            throw std::runtime_error(("Parameter index out of range (" + QString::number(Index) + ")").toStdString());
        if (FieldType == BlobFieldType)
            params[Index] = Value.isNull() ? data::Value::nullOf(data::Value::Bytes) : data::Value(Value.toByteArray());
        else
            params[Index] = data::Value::fromVariant(Value);
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in AddQueryParam: ") + exceptionText(e), -150);
        return false;
    }
}

bool TSQL2005Load::ExecParamQuery(com::WordBool ShowError, QString &ErrorText)
{
    if (!CheckAssignment(9))
        return false;
    try {
        ErrorText.clear();
        Q->ExecSQL();
        Q->Close();
        Q->Parameters().clear();
        return true;
    } catch (const std::exception &e) {
        if (ShowError)
            ReportError(QStringLiteral("Cannot Execute SQL Statment##") + data::maskStatementPasswords(Q->SQL()) +
                            QStringLiteral(" failed with ") + exceptionText(e),
                        -15);
        else
            ErrorText = exceptionText(e);
        return false;
    }
}

// ---- rows of the open data query ----------------------------------------------------------

void TSQL2005Load::SetupRecordset()
{
    FRecordset.reset();
    if (Q && Q->Active())
        FRecordset = Q->Recordset();
}

bool TSQL2005Load::MoveNext()
{
    if (!FRecordset)
        return false;
    try {
        FRecordset->moveNext();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in TSQL2005Load.MoveNext: ") + exceptionText(e), -200);
        return false;
    }
}

#define TAMZO_FIELD_GETTER(Operation, Expression)                                                               \
    if (!FRecordset)                                                                                            \
        return;                                                                                                 \
    try {                                                                                                       \
        Expression;                                                                                             \
    } catch (const std::exception &e) {                                                                         \
        ReportError(QStringLiteral("Error in TSQL2005Load." Operation ": ") + exceptionText(e), 100);           \
    }

void TSQL2005Load::GetFieldValue(int Index, QVariant &Value)
{
    if (!FRecordset) {
        Value = QVariant();
        return;
    }
    TAMZO_FIELD_GETTER("GetFieldValue", Value = FRecordset->value(Index).toVariant())
}

void TSQL2005Load::GetFieldName(int Index, QString &Name)
{
    if (!FRecordset) {
        Name.clear();
        return;
    }
    TAMZO_FIELD_GETTER("GetFieldName", Name = FRecordset->field(Index).name)
}

void TSQL2005Load::GetFieldPrecision(int Index, int &Precision)
{
    TAMZO_FIELD_GETTER("GetFieldPrecision", Precision = FRecordset->field(Index).precision & 0xFF)
}

void TSQL2005Load::GetFieldScale(int Index, int &Scale)
{
    TAMZO_FIELD_GETTER("GetFieldScale", Scale = FRecordset->field(Index).scale & 0xFF)
}

void TSQL2005Load::GetFieldSize(int Index, int &Size)
{
    TAMZO_FIELD_GETTER("GetFieldSize", Size = int(FRecordset->actualSize(Index)))
}

void TSQL2005Load::GetFieldType(int Index, int &FieldType)
{
    TAMZO_FIELD_GETTER("GetFieldType", FieldType = FRecordset->field(Index).type)
}

void TSQL2005Load::GetFieldCount(int &Count)
{
    TAMZO_FIELD_GETTER("GetFieldCount", Count = FRecordset->fieldCount())
}

void TSQL2005Load::Eof(com::WordBool &Eof)
{
    TAMZO_FIELD_GETTER("EOF", Eof = FRecordset->eof() ? com::WordTrue : com::WordFalse)
}

#undef TAMZO_FIELD_GETTER

// ---- load-time version check and type names -----------------------------------------------

bool TSQL2005Load::CheckServerVersion(bool Report)
{
    if (!CheckAssignment(70))
        return false;
    try {
        Q->Close();
        Q->Attach(DB->query(productVersionQuery()));
        const QString version = Q->Recordset()->value(3).toString();
        int serverVersion = 0;
        int serverType = 0;
        if (!serverVersionOfProduct(version, serverVersion, serverType)) {
            Q->Close();
            ReportError(QStringLiteral("Unknown Server Version##Your database server reported a version number of ") +
                            version + QStringLiteral(" which is not supported."),
                        -15);
            return false;
        }
        setRootServerVersion(serverVersion);
        FServerType = std::uint8_t(serverType);
        Q->Close();
        const bool level = CheckCompatibilityLevel(false);
        return Report ? level : true;
    } catch (const std::exception &) {
        if (Report)
            return CheckCompatibilityLevel(true);
        return false;
    }
}

bool TSQL2005Load::CheckCompatibilityLevel(bool Report)
{
    if (!CheckAssignment(80))
        return false;
    const QString database = FSchema ? FSchema->DatabaseName() : FDatabase;
    if (database.isEmpty())
        return true;
    try {
        Q->Close();
        Q->Attach(DB->query(compatibilityLevelQuery(database)));
        const QString level = Q->Recordset()->value(0).toString();
        int serverVersion = 0;
        if (!serverVersionOfLevel(level, serverVersion)) {
            Q->Close();
            ReportError(QStringLiteral("Unknown Server Version##Your database server reported a version number of ") +
                            level + QStringLiteral(" which is not supported."),
                        100);
            return false;
        }
        setRootServerVersion(serverVersion);
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        Q->Close();
        if (Report)
            ReportError(QStringLiteral("Cannot Determine Server Version##An error has occured while determining your "
                                       "SQL Server version.|") +
                            exceptionText(e),
                        100);
        // The level cannot be read: the schema is treated as SQL Server 2005.
        setRootServerVersion(sv9);
        return true;
    }
}

void TSQL2005Load::GetDatatypeName(const QString &TypeText, QString &Name)
{
    Name.clear();
    try {
        bool isNumber = false;
        const int id = TypeText.toInt(&isNumber, 10);
        if (!isNumber) {
            Name = TypeText;
            return;
        }
        const QString system = GetTypeName(id);
        if (!system.isEmpty()) {
            Name = u'[' + system + u']';
            return;
        }
        if (!FSchema)
            return;
        const com::ComPtr<IObjectList> udts = FSchema->UDTs();
        const int count = udts ? udts->Count() : 0;
        for (int i = 0; i < count; ++i) {
            com::ComPtr<com::IDispatch> item;
            if (!udts->GetItem(i, item))
                continue;
            const com::ComPtr<IUDT> udt = item.query<IUDT>();
            if (udt && udt->ID() == id) {
                Name = QuoteName(udt->Owner()) + u'.' + QuoteName(udt->Name());
                return;
            }
        }
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in GetDatatype name ") + exceptionText(e), -150);
    }
}

// ---- the server's class ----------------------------------------------------------------------

std::span<const com::ServerClass> sql2005LoadClasses()
{
    static const com::ServerClass classes[] = {
        {catalogue::CLASS_SQL2005Load, "SQL2005Load", com::makerOf<TSQL2005Load>()},
    };
    return classes;
}

} // namespace tamzo::load
