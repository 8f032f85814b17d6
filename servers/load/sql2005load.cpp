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
        } else if (baseType == QLatin1String("time") || baseType == QLatin1String("datetime2") ||
                   baseType == QLatin1String("datetimeoffset")) {
            // As the server's text: a date-time value keeps only
            // milliseconds, these types have seven digits.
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

// ---- the live load ----------------------------------------------------------------------

namespace {

// The per-item sub-lists of the sort pass. An item without the row's
// interface, or a sub-list that is missing, raises.
template <class List>
bool sorted(const com::ComPtr<List> &list)
{
    if (!list)
        throw std::runtime_error("List not assigned");
    return list->Sort();
}

template <class I>
com::ComPtr<I> itemAs(com::IDispatch *item)
{
    const com::ComPtr<I> object = com::queryAs<I>(item);
    if (!object)
        throw std::runtime_error("Invalid class typecast");
    return object;
}

com::ComPtr<IPropertyList> fullTextColumns(const com::ComPtr<IFullTextIndex> &index)
{
    if (!index)
        throw std::runtime_error("Full-text index not assigned");
    return index->FullTextColumns();
}

bool on2008(ISchema *root)
{
    return root->ServerVersion() == sv10;
}

bool tableLists(com::IDispatch *item, ISchema *)
{
    const auto t = itemAs<ISQLTable>(item);
    return sorted(t->Indexes()) && sorted(t->Constraints()) && sorted(t->ForeignKeys()) && sorted(t->Properties()) &&
           sorted(t->Permissions()) && sorted(fullTextColumns(t->FullTextIndex())) && sorted(t->Triggers());
}

bool viewLists(com::IDispatch *item, ISchema *root)
{
    const auto v = itemAs<ISQLView>(item);
    return sorted(v->Indexes()) && sorted(v->Properties()) && sorted(v->Permissions()) && sorted(v->Triggers()) &&
           (!on2008(root) || sorted(fullTextColumns(v->FullTextIndex())));
}

bool procedureLists(com::IDispatch *item, ISchema *root)
{
    const auto p = itemAs<ISQLStoredProcedure>(item);
    if (!sorted(p->Properties()) || !sorted(p->Permissions()))
        return false;
    if (!on2008(root))
        return true;
    const com::ComPtr<IObjectList> numbered = p->NumberedProcedures();
    return !numbered || numbered->Sort();
}

bool typeLists(com::IDispatch *item, ISchema *root)
{
    if (!sorted(itemAs<IUDT>(item)->Properties()))
        return false;
    if (!on2008(root))
        return true;
    const com::ComPtr<ISQLTable> table = itemAs<ISQLUDT>(item)->Table();
    return !table || (sorted(table->Columns()) && sorted(table->Indexes()) && sorted(table->Constraints()));
}

template <class I>
bool propertyList(com::IDispatch *item, ISchema *)
{
    return sorted(itemAs<I>(item)->Properties());
}

template <class I>
bool propertyAndPermissionLists(com::IDispatch *item, ISchema *)
{
    const auto object = itemAs<I>(item);
    return sorted(object->Properties()) && sorted(object->Permissions());
}

// The sort pass: each root list, then the listed sub-lists of each of its
// items. The first two rows have a guard of their own.
struct SortRow
{
    const char *step;
    com::ComPtr<IObjectList> (ISchema::*list)();
    bool (*items)(com::IDispatch *item, ISchema *root); // null: the list alone
    bool guarded = false;
};

const SortRow sortRows[] = {
    {"Error in Sort Lists: ", &ISchema::Diagrams, nullptr, true},
    {"Error in Sort Lists: ", &ISchema::Catalogs, nullptr, true},
    {"Error in Executing Table Sort List: ", &ISchema::Tables, tableLists},
    {"Error in View Sort List: ", &ISchema::Views, viewLists},
    {"Error in Procedures.: ", &ISchema::Procedures, procedureLists},
    {"Error Triggers sort list.: ", &ISchema::Triggers, propertyList<ITrigger>},
    {"Error in Functions sort list: ", &ISchema::Functions, propertyAndPermissionLists<IUserFunction>},
    {"Error in Defaults sort list: ", &ISchema::Defaults, propertyList<IDefault>},
    {"Error in Rules sort list.: ", &ISchema::Rules, propertyList<IRule>},
    {"Error in UDTs sort list: ", &ISchema::UDTs, typeLists},
    {"Error Users sortlist .: ", &ISchema::Users, propertyAndPermissionLists<IUser>},
    {"Error in Roles sort list: ", &ISchema::Roles, propertyAndPermissionLists<IRole>},
    {"Error in Properties sort list: ", &ISchema::Properties, nullptr},
    {"Error in Synonyms sort list.: ", &ISchema::Synonyms, nullptr},
    {"Error DDLTriggers sort list: ", &ISchema::DDLTriggers, propertyList<ITrigger>},
    {"Error in Assemblies sort list: ", &ISchema::Assemblies, nullptr},
    {"Error in XMLSchemaCollections: ", &ISchema::XMLSchemaCollections, nullptr},
    {"Error in MessageTypes sort list: ", &ISchema::MessageTypes, nullptr},
    {"Error in Contracts sort list.: ", &ISchema::Contracts, nullptr},
    {"Error in Queues sort list: ", &ISchema::Queues, nullptr},
    {"Error in Services sort list.: ", &ISchema::Services, nullptr},
    {"Error in Routes sort list: ", &ISchema::Routes, nullptr},
    {"Error RemoteServiceBindings sort list: ", &ISchema::RemoteServiceBindings, nullptr},
    {"Error in Schemas sort list.: ", &ISchema::Schemas, nullptr},
    {"Error in PartitionFunctions sort list: ", &ISchema::PartitionFunctions, nullptr},
    {"Error in PartitionSchemes soft list: ", &ISchema::PartitionSchemes, nullptr},
    {"Error in Certificates sort list: ", &ISchema::Certificates, nullptr},
    {"Error in AsymmetricKeys: ", &ISchema::AsymmetricKeys, nullptr},
    {"Error SymmetricKeys sort list.: ", &ISchema::SymmetricKeys, nullptr},
    {"Error EventNotifications sort list.: ", &ISchema::EventNotifications, nullptr},
};

} // namespace

bool TSQL2005Load::LoadSchema()
{
    // Failures before the connection is touched reach the caller.
    if (!FSchema) {
        // Initialised with nothing: neither root nor query is left.
        if (CheckAssignment(0))
            throw com::ComError(com::E_Pointer, QStringLiteral("The loader has no schema root"));
        return false;
    }
    FSchema->SetHasIncorrectNames(com::WordFalse);
    if (!FSchema->Clear()) {
        FSchema->SetDisplayName(QString());
        return false;
    }
    if (!FOptions) {
        ReportError(QStringLiteral("Load Schema Error##Options has not been set. The most likely cause of this error "
                                   "is a missing options component. You may wish to reinstall SQL Tamzo."),
                    -15);
        FSchema->SetDisplayName(QString());
        return false;
    }
    if (!CheckAssignment(0))
        return false;

    bool Error = false;
    QString step;
    QString failure; // the report of an exception, when one was raised
    try {
        Error = runLoad(step);
    } catch (const std::exception &e) {
        failure = step + exceptionText(e);
    }
    // The cleanup, however the load ended: each part runs even when an
    // earlier one raised, so that a failed load never leaves a filled
    // root; an exception here is the one reported.
    const auto cleanup = [&](const char *text, auto &&part) {
        step = QString::fromLatin1(text);
        try {
            part();
        } catch (const std::exception &e) {
            failure = step + exceptionText(e);
        }
    };
    cleanup("Closing down the loader: ", [&] {
        if (Q->Active())
            Q->Close();
        if (DB->isOpen())
            DB->close();
    });
    cleanup("Cleaning up the Loader: ", [&] {
        if (!Error) {
            FSchema->SetDisplayName(QString());
            FSchema->Clear();
        }
    });
    if (!failure.isEmpty())
        ReportError(failure, 0);
    return Error;
}

bool TSQL2005Load::driverCancelled(const char *text)
{
    return cancelled(QString::fromLatin1(text), -1, -1, -2);
}

bool TSQL2005Load::runLoad(QString &step)
{
    step = QStringLiteral("Error Connecting to Database: ");
    FSchema->SetPropertiesFailed(com::WordFalse);
    FSchema->SetDiagramsFailed(com::WordFalse);
    FSchema->SetLoadFlag(com::WordFalse);
    // The root names the server and database it holds, as the connection
    // test names them (a root set after the test, or a loader made again
    // for another version, has not been given them).
    if (!FServer.isEmpty())
        FSchema->SetServerName(FServer);
    if (!FDatabase.isEmpty())
        FSchema->SetDatabaseName(FDatabase);
    if (Q->Active())
        Q->Close();
    Q->SetCommandTimeout(intOption(QStringLiteral("CommandTimeout")));
    if (DB->isOpen())
        DB->close();
    DB->setConnectionString(FConnectionString);
    DB->setLoginTimeout(intOption(QStringLiteral("ConnectionTimeout")));
    DB->setCommandTimeout(intOption(QStringLiteral("CommandTimeout")));
    DB->open();
    if (!CheckServerVersion(true)) {
        FSchema->SetDisplayName(QString());
        return false;
    }
    if (driverCancelled("Starting Load Process...") || driverCancelled("Getting Object Counts..."))
        return false;
    step = QStringLiteral("Getting Object Counts: ");
    if (!GetObjectCounts() || !runReaders(step))
        return false;
    return sortLists(step);
}

bool TSQL2005Load::runReaders(QString &step)
{
    // What the gates of later rows look back on.
    struct Run
    {
        bool lastRan = false; // the reader of the previous reader row was called
        int version = -1;     // the server version, read once for the 2008 readers
    };
    using L = TSQL2005Load;
    using Gate = bool (*)(L &, Run &);
    // A reader is called when its count is above 0, its gate holds and its
    // option is on, tested in that order (each only when the earlier ones
    // held); a row without a reader only names the step.
    struct Row
    {
        const char *step;
        bool (L::*reader)() = nullptr;
        int L::*count = nullptr;
        Gate gate = nullptr;
        const char *option = nullptr;
    };
    static constexpr Gate tablesRead = [](L &l, Run &) {
        return l.Tables > 0 && l.boolOption(QStringLiteral("CompareTables"));
    };
    static constexpr Gate tableTypesOnly = [](L &l, Run &run) {
        return !tablesRead(l, run) && l.UDTTypeTables > 0;
    };
    static constexpr Gate on2008Once = [](L &l, Run &run) {
        if (run.version < 0)
            run.version = l.rootServerVersion();
        return run.version == sv10;
    };
    static const Row rows[] = {
        {"General Processing in SQL5/8 Loader: "},
        {"Processing Load Catalogs: ", &L::LoadCatalogs, &L::Catalogs},
        {"General Processing in SQL5/8 Loader (2): "},
        {"Error in Load Tables: ", &L::LoadTables, nullptr, tablesRead},
        {"Error in Load UD Tables: ", &L::LoadUDTTables, nullptr,
         [](L &l, Run &run) { return tablesRead(l, run) && l.UDTTypeTables > 0; }},
        {"Error in System Tables: ", &L::LoadSystemTables, nullptr,
         [](L &l, Run &run) { return tablesRead(l, run) && l.SystemTables > 0; }},
        {"Error in Columns: ", &L::LoadColumns, nullptr, tablesRead},
        {"Error in secondary UD Tables: ", &L::LoadUDTTables, nullptr, tableTypesOnly},
        {"Error in secondary Columns: ", &L::LoadColumns, nullptr, tableTypesOnly},
        {"General Processing in SQL5/8 Loader (3): "},
        {"Error in Defaults : ", &L::LoadDefaults, nullptr, [](L &l, Run &) { return l.Defaults + l.ColDefaults > 0; }},
        {"Error in Rules: ", &L::LoadRules, &L::Rules},
        {"Error in Views: ", &L::LoadViews, &L::Views, nullptr, "CompareViews"},
        {"Error during Index, Constraint and Stats load: ", &L::LoadIndexesAndConstraints, nullptr,
         [](L &l, Run &) {
             return l.boolOption(QStringLiteral("CompareTables")) || l.boolOption(QStringLiteral("CompareViews")) ||
                    l.UDTTypeTables > 0;
         }},
        {"Error during Index, Constraint and Stats load: ", &L::LoadStatistics, nullptr,
         [](L &, Run &run) { return run.lastRan; }},
        {"Spatial Indexes: ", &L::LoadSpatialIndexes, nullptr,
         [](L &l, Run &run) { return run.lastRan && l.rootServerVersion() == sv10; }},
        {"General Processing in SQL5/8 Loader (4): "},
        {"Error during Check Constraints: ", &L::LoadCheckConstraints, &L::CheckConstraints},
        {"Error during XML schemas: ", &L::LoadXMLSchemaCollections, nullptr, nullptr, "CompareXMLSchemaCollections"},
        {"Error during UDTs: ", &L::LoadUDTs, &L::UDTs, nullptr, "CompareUDTs"},
        {"Error during Procedure Load: ", &L::LoadProcedures, &L::Procedures},
        {"Error in Numbered Procs: ", &L::LoadNumberedProcedures, nullptr, nullptr, "CompareProcedures"},
        {"Error in CLR Procedures: ", &L::LoadCLRProcedures, &L::CLRProcedures},
        {"Error in Functions: ", &L::LoadFunctions, &L::Functions},
        {"Error in CLR Funcs: ", &L::LoadCLRFunctions, &L::CLRFunctions},
        {"Error in Triggers: ", &L::LoadTriggers, &L::Triggers},
        {"Error in CLR Triggers: ", &L::LoadCLRTriggers, &L::CLRTriggers},
        {"Error in Users: ", &L::LoadUsers, &L::Users},
        {"Error in Roles: ", &L::LoadRoles, &L::Roles},
        {"Error in Full Text: ", &L::LoadFullTextIndexes, &L::Tables,
         [](L &l, Run &) { return l.FullTextIndexes > 0; }},
        {"Error in Load FK: ", &L::LoadForeignKeys, &L::Tables},
        {"Error in Dependencies: ", &L::LoadDependencies},
        {"Error in Synonyms: ", &L::LoadSynonyms, nullptr, nullptr, "CompareSynonyms"},
        {"Error in Assemblies: ", &L::LoadAssemblies, nullptr, nullptr, "CompareAssemblies"},
        {"Error in MT: ", &L::LoadMessageTypes, nullptr, nullptr, "CompareMessageTypes"},
        {"Error in Contracts: ", &L::LoadContracts, nullptr, nullptr, "CompareContracts"},
        {"Error in Queues: ", &L::LoadQueues, nullptr, nullptr, "CompareQueues"},
        {"Error in Services: ", &L::LoadServices, nullptr, nullptr, "CompareServices"},
        {"Error in Routes: ", &L::LoadRoutes, nullptr, nullptr, "CompareRoutes"},
        {"Error in RSB: ", &L::LoadRemoteServiceBindings, nullptr, nullptr, "CompareRemoteServiceBindings"},
        {"Error in Schemas: ", &L::LoadSchemas, nullptr, nullptr, "CompareSchemas"},
        {"Error in PF: ", &L::LoadPartitionFunctions, nullptr, nullptr, "ComparePartitionFunctions"},
        {"Error in PS: ", &L::LoadPartitionSchemes, nullptr, nullptr, "ComparePartitionSchemes"},
        {"Error in Certificates: ", &L::LoadCertificates, nullptr, nullptr, "CompareCertificates"},
        {"Error in ASymmetric Keys: ", &L::LoadAsymmetricKeys, nullptr, nullptr, "CompareAsymmetricKeys"},
        {"Error in Sym Keys: ", &L::LoadSymmetricKeys, nullptr, nullptr, "CompareSymmetricKeys"},
        {"Error in Event Note: ", &L::LoadEventNotifications, nullptr, nullptr, "CompareEventNotifications"},
        {"Error in Diagrams: ", &L::LoadDiagrams, nullptr, nullptr, "CompareDiagrams"},
        {"Error in Stop Lists: ", &L::LoadStoplists, nullptr, on2008Once, "CompareStoplists"},
        {"Error in Plan Guides: ", &L::LoadPlanGuides, nullptr, on2008Once, "ComparePlanGuides"},
        {"Error in Broker Priorities: ", &L::LoadBrokerPriorities, nullptr, on2008Once, "CompareBrokerPriorities"},
        {"Error in Properties: ", &L::LoadProperties, nullptr, nullptr, "CompareProperties"},
        {"Error in Permissions: ", &L::LoadPermissions, nullptr, nullptr, "ComparePermissions"},
        {"Error in Update Definitions: ", &L::UpdateDefinitions},
    };

    Run run;
    for (const Row &row : rows) {
        step = QString::fromLatin1(row.step);
        if (!row.reader)
            continue;
        run.lastRan = (!row.count || this->*row.count > 0) && (!row.gate || row.gate(*this, run)) &&
                      (!row.option || boolOption(QString::fromLatin1(row.option)));
        if (run.lastRan && !(this->*row.reader)())
            return false;
    }
    return true;
}

bool TSQL2005Load::sortLists(QString &step)
{
    return sortPass(step, true);
}

bool TSQL2005Load::sortPass(QString &step, bool guarded)
{
    for (const SortRow &row : sortRows) {
        step = QString::fromLatin1(row.step);
        if (row.guarded && guarded) {
            try {
                if (!rootList(row.list)->Sort())
                    return false;
            } catch (const std::exception &e) {
                ReportError(QStringLiteral("There is a problem with the Diagram or Catalog sort list ") +
                                exceptionText(e),
                            -200);
            }
            continue;
        }
        const com::ComPtr<IObjectList> list = rootList(row.list);
        if (!list->Sort())
            return false;
        if (!row.items)
            continue;
        const int count = list->Count();
        for (int i = 0; i < count; ++i) {
            com::ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            if (!row.items(item.get(), FSchema.get()))
                return false;
        }
    }
    return true;
}

// ---- the count pass ------------------------------------------------------------------------

namespace {

// One count. A kind whose gate does not hold gets 0 without a query. A
// direct count runs its text on the connection; a built one runs its
// lines on the query, followed by the shipped-object filter unless system
// objects are loaded.
struct CountRow
{
    enum Gate { Always, Option, OptionOff, SystemObjects, On2008 };
    bool progressFirst; // a driver progress report (and cancel question) comes first
    const char *kind;   // the words of the failure report
    int TSQL2005Load::*count;
    Gate gate;
    const char *option;
    const char *direct;                // a direct count's text
    const char *direct2008;            // its text on SQL Server 2008 where it differs
    const char *built[2];              // a built count's lines
    const char *filterLead = nullptr;  // "Where CAST(" or "And CAST("
    const char *alias = nullptr;
    const char *elseWords = nullptr;   // where not "Else 0 end"
};

} // namespace

bool TSQL2005Load::GetObjectCounts()
{
    using L = TSQL2005Load;
    using R = CountRow;
    static const CountRow rows[] = {
        {false, "Properties", &L::Properties, R::Option, "CompareProperties",
         "Select Count(*) From sys.extended_properties WITH (NOLOCK) Where Not (minor_id = 0 And class = 1 And name "
         "= N'microsoft_database_tools_support')",
         nullptr, {}},
        {false, "Diagrams", &L::Diagrams, R::Option, "CompareDiagrams",
         "Select Count(*) From sys.objects WITH (NOLOCK) Where name = N'fn_diagramobjects'", nullptr, {}},
        {false, "Catalogs", &L::Catalogs, R::Option, "CompareCatalogs",
         "Select Count(*) From sys.fulltext_catalogs WITH (NOLOCK)", nullptr, {}},
        {false, "Tables", &L::Tables, R::Always, nullptr, nullptr, nullptr,
         {"Select Count(*) From sys.tables tbl WITH (NOLOCK)"}, "Where CAST(", "tbl", "else 0 end"},
        {true, "Tables", &L::SystemTables, R::SystemObjects, nullptr,
         "Select Count(*) From sys.all_objects WITH (NOLOCK) Where type = N'S'", nullptr, {}},
        {false, "Views", &L::Views, R::Always, nullptr, nullptr, nullptr,
         {"Select Count(*) From sys.all_views v WITH (NOLOCK)"}, "Where CAST(", "v"},
        {false, "Procedures", &L::Procedures, R::Option, "CompareProcedures", nullptr, nullptr,
         {"Select Count(*) From sys.procedures sp WITH (NOLOCK)", "Where sp.type = N'P'"}, "And CAST(", "sp"},
        {false, "CLR Procedures", &L::CLRProcedures, R::Option, "CompareProcedures", nullptr, nullptr,
         {"Select Count(*) From sys.procedures sp WITH (NOLOCK)", "Where sp.type = N'PC'"}, "And CAST(", "sp"},
        {false, "Functions", &L::Functions, R::Option, "CompareFunctions", nullptr, nullptr,
         {"Select Count(*) From sys.all_objects f WITH (NOLOCK)", "Where f.type in (N'TF', N'FN', N'IF')"},
         "And CAST(", "f"},
        {true, "CLR Functions", &L::CLRFunctions, R::Option, "CompareFunctions", nullptr, nullptr,
         {"Select Count(*) From sys.all_objects f WITH (NOLOCK)", "Where f.type in (N'FS', N'FT', N'AF')"},
         "And CAST(", "f"},
        {false, "Triggers", &L::Triggers, R::Option, "CompareTriggers",
         "Select Count(*) From sys.triggers t WITH (NOLOCK) Where t.type = N'TR'", nullptr, {}},
        {false, "CLR Triggers", &L::CLRTriggers, R::Option, "CompareTriggers",
         "Select Count(*) From sys.triggers t WITH (NOLOCK) Where t.type = N'TA'", nullptr, {}},
        {false, "Defaults", &L::Defaults, R::Always, nullptr,
         "Select Count(*) From sys.objects obj WITH (NOLOCK) Where obj.type = N'D' And Not (obj.parent_object_id > 0)",
         nullptr, {}},
        {false, "Defaults", &L::ColDefaults, R::Always, nullptr,
         "Select Count(*) From sys.default_constraints WITH (NOLOCK)", nullptr, {}},
        {true, "Rules", &L::Rules, R::Always, nullptr,
         "Select Count(*) From sys.objects obj WITH (NOLOCK) Where obj.type = N'R' And Not (obj.parent_object_id > 0)",
         nullptr, {}},
        {false, "UDTs", &L::UDTs, R::Always, nullptr,
         "Select Count(*) From sys.types st WITH (NOLOCK) Where st.schema_id != 4 And st.user_type_id != "
         "st.system_type_id",
         "Select Count(*) From sys.types st WITH (NOLOCK) Where st.is_user_defined = 1", {}},
        {false, "UDTTableTypes", &L::UDTTypeTables, R::On2008, nullptr,
         "Select Count(*) From sys.types st WITH (NOLOCK) Where st.is_table_type = 1", nullptr, {}},
        {false, "Users", &L::Users, R::Option, "CompareUsers",
         "Select Count(*) From sys.database_principals u WITH (NOLOCK) Where u.type in (N'U', N'S', N'G', N'C', N'K')",
         nullptr, {}},
        {false, "Roles", &L::Roles, R::Option, "CompareRoles",
         "Select Count(*) From sys.database_principals r WITH (NOLOCK) Where r.type in (N'R', N'A')", nullptr, {}},
        {true, "FileGroups", &L::FileGroups, R::OptionOff, "IgnoreFileGroups",
         "Select Count(*) From sys.filegroups WITH (NOLOCK)", nullptr, {}},
        {false, "FullText Indexes", &L::FullTextIndexes, R::OptionOff, "IgnoreFullTextIndexes",
         "Select Count(*) From sys.fulltext_indexes WITH (NOLOCK)", nullptr, {}},
        {false, "Check Constraints", &L::CheckConstraints, R::OptionOff, "IgnoreCheckConstraints",
         "Select Count(*) From sys.check_constraints WITH (NOLOCK)", nullptr, {}},
    };

    if (!CheckAssignment(10))
        return false;
    QString kind;
    try {
        const bool system = systemObjects();
        for (const CountRow &row : rows) {
            if (row.progressFirst && driverCancelled("Getting Object Counts..."))
                return false;
            kind = QString::fromLatin1(row.kind);
            const bool quiet = row.count == &L::Properties; // fails without a message
            if (quiet)
                FSchema->SetPropertiesFailed(com::WordFalse);
            bool wanted = true;
            switch (row.gate) {
            case R::Always: break;
            case R::Option: wanted = boolOption(QString::fromLatin1(row.option)); break;
            case R::OptionOff: wanted = !boolOption(QString::fromLatin1(row.option)); break;
            case R::SystemObjects: wanted = system; break;
            case R::On2008: wanted = on2008(); break;
            }
            if (!wanted) {
                this->*row.count = 0;
                continue;
            }
            try {
                Q->Close();
                if (row.direct) {
                    Q->Attach(DB->query(QString::fromLatin1(row.direct2008 && on2008() ? row.direct2008 : row.direct)));
                } else {
                    QStringList sql;
                    for (const char *line : row.built)
                        if (line)
                            sql << QString::fromLatin1(line);
                    if (!system)
                        sql << shippedObjectLines({QString::fromLatin1(row.filterLead), QString::fromLatin1(row.alias),
                                                   QStringLiteral(" = 0"), QString(), QString(),
                                                   row.elseWords ? QString::fromLatin1(row.elseWords) : QString()},
                                                  propertiesFailed());
                    openQuery(sql);
                }
                this->*row.count = Q->Recordset()->value(0).toInt();
                Q->Close();
            } catch (const std::exception &) {
                if (!quiet)
                    throw;
                Q->Close();
                FSchema->SetPropertiesFailed(com::WordTrue);
            }
        }
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Cannot Calculate Object Counts##For object type ") + kind +
                        QStringLiteral(" cannot determine the object count. Please ensure your have sufficient "
                                       "permission to access the database.|") +
                        exceptionText(e),
                    -15);
        Q->Close();
        return false;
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
