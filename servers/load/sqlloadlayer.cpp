/*
 * Holds one working connection and one query object for a SQL Server loader and runs both the
 * schema load and the data comparison on them. Initialise creates the two, and a call without
 * events frees them. LoadSchema wraps the derived class's runLoad in connection details, error
 * report and cleanup. The data side builds select lists, opens a query and hands out its rows,
 * either by GetDataRecords or through SetupRecordset and the field getters. All of these share the
 * one query, so opening another statement ends the rows of the previous one. Failures mostly
 * become a ReportError and a false result.
 */
#include "sqlloadlayer.h"

#include "serverbrowse.h"

#include "eventhelpers.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "com/errors.h"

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

// A cast expression has no column name of its own in the result, so AddColumnToQuery names it with
// this prefixed alias. A column Price comes back as tamzo_Price, which keeps it apart from the
// real column.
QString aliasExpression(IColumn *column)
{
    return QuoteName(QStringLiteral("tamzo_") + column->ColName());
}

// "TOP 1 " placed after SELECT and an optional DISTINCT or ALL; -1 when
// the query does not start so (or already limits its rows).
qsizetype topInsertPosition(const QString &query)
{
    // Traced on "SELECT DISTINCT a FROM t": select ends at 6, the blank moves to 7, distinct ends
    // at 15, the blank moves to 16, and 16 is returned. CheckDataQuery then gets "SELECT DISTINCT
    // TOP 1 a FROM t".
    qsizetype pos = 0;
    const qsizetype n = query.size();
    auto skipBlanks = [&] {
        while (pos < n && query[pos].isSpace())
            ++pos;
    };
    auto word = [&](QLatin1String w) {
        // Near the end of the text mid returns fewer characters than asked for, so the comparison
        // fails there without a bounds check.
        if (query.mid(pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = pos + w.size();
        // The match must end at a word boundary, so a name such as "selection" or "topic" is not
        // taken for a keyword. The bracket, parenthesis and star count as boundaries because
        // SELECT*, SELECT[a] and TOP(5) are valid without a blank.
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
    // The position is kept before the test for TOP, because a successful match moves pos past the
    // word.
    const qsizetype insertAt = pos;
    if (word(QLatin1String("top")))
        return -1;
    return insertAt;
}

// The result has one column, name, in name order. The hint and the filter on the four system
// databases are independent of each other, so the query has two or three lines.
QString databaseListQuery(bool noLock, bool systemDatabases)
{
    QStringList lines{QStringLiteral("Select name From master.dbo.sysdatabases") +
                      (noLock ? QStringLiteral(" WITH (NOLOCK)") : QString())};
    if (!systemDatabases)
        lines << QStringLiteral("Where Not name in ('master', 'model', 'msdb', 'tempdb')");
    lines << QStringLiteral("Order By name");
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

SqlLoadLayer::SqlLoadLayer(const LoadFlavour &flavour) : m_flavour(flavour) {}

SqlLoadLayer::~SqlLoadLayer()
{
    FreeWorkingObjects();
}

// The order matters: the query was built on the raw pointer of the connection, so it has to go
// before the connection does. An exception while closing the query is swallowed, since this also
// runs from the destructor and the query is dropped in either case. Calling it again with nothing
// left does nothing.
void SqlLoadLayer::FreeWorkingObjects()
{
    // The recordset belongs to the query that goes.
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

// Frees what an earlier call created, so it can run again on a loader in use. The timeouts of 60
// and 600 seconds only hold until openWorkingConnection replaces them with the user's options. The
// connection is created here but not opened.
void SqlLoadLayer::CreateWorkingObjects()
{
    FreeWorkingObjects();
    DB = data::DataSource::current()->createConnection();
    DB->setLoginTimeout(60);
    DB->setCommandTimeout(600);
    Q = std::make_unique<LoadQuery>(DB.get());
    // Parameter checking starts switched off; QueryParamCheck sets it for the statement it
    // prepares.
    Q->SetParamCheck(false);
    Q->SetCacheSize(m_flavour.cacheSize);
    Q->SetCommandTimeout(600);
}

// Called without events, this is the shutdown call: it frees the query and connection, and drops
// the schema root only if the flavour asks for it. Otherwise it gives the loader a new, empty root
// and new working objects. Until that has happened CheckAssignment fails and the methods guarded
// by it return false.
void SqlLoadLayer::Initialise(IEvents *Events, IOptions *Options, com::IDispatch *Self)
{
    if (!Events) {
        if (m_flavour.releasesRootWithoutEvents)
            releaseSchema();
        FreeWorkingObjects();
        return;
    }
    BaseInitialise(Events, Options);
    takeSchema(com::createObject<ISQLSchema>(catalogue::CLASS_SQLSchema), Self);
    CreateWorkingObjects();
}

// The guard at the start of nearly all methods that use the query or the connection. Number
// identifies the calling method and is appended to the message, so the report shows which call
// came too early. It reports the failure itself, and callers therefore just return false.
bool SqlLoadLayer::CheckAssignment(int Number)
{
    try {
        if (!Q) {
            ReportError(QString::fromLatin1(m_flavour.qNotAssigned) + QString::number(Number),
                        m_flavour.assignmentCode);
            return false;
        }
        if (!DB) {
            ReportError(QString::fromLatin1(m_flavour.dbNotAssigned) + QString::number(Number),
                        m_flavour.assignmentCode);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in Check Assignment: ") + exceptionText(e), m_flavour.assignmentCode);
        return false;
    }
}

// Opens the connection only when it is closed and sets the connection string only when there is
// none. Unlike openWorkingConnection it leaves an open connection alone, so work already under way
// on it goes on.
void SqlLoadLayer::ensureOpen()
{
    if (!DB)
        throw std::runtime_error("DB not assigned");
    if (DB->connectionString().isEmpty())
        DB->setConnectionString(FConnectionString);
    if (!DB->isOpen())
        DB->open();
}

// Always ends with a fresh connection: an active query is closed first, then the connection it
// runs on. The connection string and the timeouts are set while the connection is closed, so that
// they apply to the open that follows. Both Q and DB must exist, which OpenConnection checks
// beforehand.
void SqlLoadLayer::openWorkingConnection()
{
    if (Q->Active())
        Q->Close();
    const int commandTimeout = intOption(QStringLiteral("CommandTimeout"));
    Q->SetCommandTimeout(commandTimeout);
    if (DB->isOpen())
        DB->close();
    DB->setConnectionString(FConnectionString);
    DB->setLoginTimeout(intOption(QStringLiteral("ConnectionTimeout")));
    DB->setCommandTimeout(commandTimeout);
    DB->open();
}

// ---- the live load's frame -----------------------------------------------------------------

bool SqlLoadLayer::LoadSchema()
{
    // Failures before the connection is touched reach the caller.
    if (!FSchema) {
        // Initialised with nothing: neither root nor query is left.
        if (CheckAssignment(m_flavour.numbers.loadSchema))
            throw com::ComError(com::E_Pointer, QStringLiteral("The loader has no schema root"));
        return false;
    }
    FSchema->SetHasIncorrectNames(com::WordFalse);
    // A root that cannot be emptied ends the load here, before a connection is opened, so new
    // objects are never mixed with old ones.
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

    // Despite its name this is true when the load succeeded. It stays false when the assignment
    // check fails, when runLoad returns false and when runLoad raises, and each of these makes the
    // cleanup empty the root.
    bool Error = false;
    // runLoad gets this text by reference and can replace it as it goes on. When an exception
    // arrives, the text in force is put before the message and tells which step failed.
    QString step = QStringLiteral("Error Connecting to Database: ");
    QString failure; // the report of an exception, when one was raised
    try {
        if (CheckAssignment(m_flavour.numbers.loadSchema)) {
            // The root names the server and database it holds, as the
            // connection test names them (a root set after the test, or a
            // loader made again for another version, has not been given
            // them).
            if (!FServer.isEmpty())
                FSchema->SetServerName(FServer);
            if (!FDatabase.isEmpty())
                FSchema->SetDatabaseName(FDatabase);
            Error = runLoad(step);
        }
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
    // Both pointers are tested again because the cleanup also runs after a failed assignment
    // check. The query is closed before its connection.
    cleanup("Closing down the loader: ", [&] {
        if (Q && Q->Active())
            Q->Close();
        if (DB && DB->isOpen())
            DB->close();
    });
    cleanup("Cleaning up the Loader: ", [&] {
        if (!Error) {
            FSchema->SetDisplayName(QString());
            FSchema->Clear();
        }
    });
    // Reported after the cleanup, so the connection has been dealt with before the user sees the
    // message, and there is one report at most for the exceptions caught here. A load that merely
    // returned false adds no report at this point.
    if (!failure.isEmpty())
        ReportError(failure, 0);
    return Error;
}

// Works through a table of rows, each naming one list of the root, whether to sort it, and an
// optional function to run on its items. Rows are handled in table order, and the first false from
// a sort or an item function ends the whole pass.
bool SqlLoadLayer::sortPass(std::span<const SortRow> rows, QString &step, bool guarded)
{
    for (const SortRow &row : rows) {
        // A row without a text keeps the previous one, so several lists can share one step name in
        // an error report.
        if (row.step)
            step = QString::fromLatin1(row.step);
        // A guarded row is only sorted; its item function is not run. An exception is reported
        // with -200 and the pass goes on, whereas a plain false from Sort still stops it. When the
        // caller passes guarded as false, the same row takes the ordinary path below and its
        // exceptions reach the caller.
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
        if (row.sortList && !list->Sort())
            return false;
        if (!row.items)
            continue;
        // The count is read once, so an item function must not add items to or remove items from
        // the list it is working through.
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

// ---- load-time version check ----------------------------------------------------------------

bool SqlLoadLayer::CheckServerVersion(bool Report)
{
    // Finds the version in two stages: first from the product version, then from the compatibility
    // level of the database, which replaces the first result in the root. A database kept at an
    // older level is thus treated by its level and not by its server. An unknown product version
    // ends the check before the second stage.
    if (!CheckAssignment(m_flavour.numbers.serverVersion))
        return false;
    try {
        Q->Close();
        Q->Attach(DB->query(productVersionQuery()));
        // The version text is taken from the fourth column of the query's row, as columns count
        // from 0.
        const QString version = Q->Recordset()->value(3).toString();
        int serverVersion = 0;
        int serverType = 0;
        if (!serverVersionOfProduct(version, serverVersion, serverType)) {
            Q->Close();
            ReportError(QString::fromLatin1(m_flavour.unknownVersionHead) +
                            QStringLiteral("Your database server reported a version number of ") + version +
                            QStringLiteral(" which is not supported."),
                        m_flavour.unknownProductCode);
            return false;
        }
        setRootServerVersion(serverVersion);
        FServerType = std::uint8_t(serverType);
        Q->Close();
        // Passing false only silences an exception in the level query; an unsupported level is
        // still reported. Without Report the result is dropped and a known product version is
        // enough for true.
        const bool level = CheckCompatibilityLevel(false);
        return Report ? level : true;
    } catch (const std::exception &) {
        // When the product version cannot be read, the compatibility level alone can still settle
        // the version, but only for a caller that asked for reports.
        if (Report)
            return CheckCompatibilityLevel(true);
        return false;
    }
}

bool SqlLoadLayer::CheckCompatibilityLevel(bool Report)
{
    if (!CheckAssignment(m_flavour.numbers.compatibilityLevel))
        return false;
    // The root's database name wins over the loader's own when there is a root. With an empty name
    // there is no database to ask about, and the check passes without setting a version.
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
            ReportError(QString::fromLatin1(m_flavour.unknownVersionHead) +
                            QStringLiteral("Your database server reported a version number of ") + level +
                            QStringLiteral(" which is not supported."),
                        m_flavour.unknownLevelCode);
            return false;
        }
        setRootServerVersion(serverVersion);
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        Q->Close();
        if (Report)
            ReportError(QString::fromLatin1(m_flavour.levelFailureHead) +
                            QStringLiteral("An error has occured while determining your SQL Server version.|") +
                            exceptionText(e),
                        100);
        // The flavour decides what a failed level query means: a negative value makes it a
        // failure, any other value is taken as the server version and the check passes.
        if (m_flavour.levelFailureVersion < 0)
            return false;
        setRootServerVersion(m_flavour.levelFailureVersion);
        return true;
    }
}

// ---- discovery, database lists, opening and closing ------------------------------------

bool SqlLoadLayer::DetectServers(IServerList *Servers)
{
    // The list is emptied before the network is searched, so a failed search leaves no servers
    // from an earlier one. A missing list is raised into the handler below, and like other
    // failures here it gives false without a report.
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

// Reads the list over a connection set up anew from the loader's connection string, whereas
// LoadDatabaseList opens the connection with whatever string it already holds. In both, the text
// is cleared first, so a failed assignment check gives an empty list.
void SqlLoadLayer::LoadDatabases(QString &Databases)
{
    Databases.clear();
    if (CheckAssignment(m_flavour.numbers.loadDatabases))
        Databases = readDatabaseList(true);
}

void SqlLoadLayer::LoadDatabaseList(QString &Databases)
{
    Databases.clear();
    if (CheckAssignment(m_flavour.numbers.loadDatabaseList)) {
        Databases = readDatabaseList(false);
        return;
    }
    // Whichever of the two is left is closed.
    if (Q)
        Q->Close();
    if (DB)
        DB->close();
}

// Gives the names as one quoted, comma-separated text: Sales and Stock become "Sales","Stock". A
// failure is not reported and gives an empty text, the same as a server that returned no names;
// names collected before the failure are dropped.
QString SqlLoadLayer::readDatabaseList(bool reconnect)
{
    QString list;
    try {
        if (reconnect) {
            DB->close();
            DB->setConnectionString(FConnectionString);
        }
        DB->open();
        try {
            Q->SetSQL(databaseListQuery(m_flavour.databaseListNoLock,
                                        boolOption(QStringLiteral("LoadSystemDatabasesAndObjects"))));
            Q->Open();
            const std::shared_ptr<data::Rows> rows = Q->Recordset();
            for (; !rows->eof(); rows->moveNext()) {
                if (!list.isEmpty())
                    list += u',';
                list += u'"' + DblQuoteStr(rows->value(QStringLiteral("Name")).toString()) + u'"';
            }
        } catch (...) {
            // Query and connection are closed on failure too, so that the next call finds the
            // connection closed. The exception then goes on to the outer handler, which turns it
            // into the empty list.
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

bool SqlLoadLayer::OpenConnection()
{
    if (!CheckAssignment(m_flavour.numbers.openConnection))
        return false;
    try {
        openWorkingConnection();
        return true;
    } catch (const std::exception &e) {
        const QString text = exceptionText(e);
        // The server's message is matched in lower case and the first match wins: a dropped
        // connection is tested before a login failure, so a message with both texts gets the first
        // explanation. The original text is appended to the advice either way.
        const QString lower = text.toLower();
        QString message;
        if (lower.contains(QLatin1String("forcibly closed by remote")))
            message = QStringLiteral(
                "SQL Tamzo cannot re-connect to the server. There are a number of causes of this error including "
                "heavy load on the SQL Server or multiple simultaneous access to the data objects from different "
                "applications. Microsoft has details in KB942861 for some instances of this error.|");
        else if (lower.contains(QLatin1String("login")))
            message = QStringLiteral("The server cannot authenticate your request, please ensure the server is "
                                     "available and you have rights to access the server.|");
        else
            message = QStringLiteral("The server is not responding or is refusing a connection at this time. Please "
                                     "ensure the server is available and you have network access.|");
        ReportError(QString::fromLatin1(m_flavour.connectionFailureHead) + message + text, -15);
        return false;
    }
}

bool SqlLoadLayer::CloseConnection()
{
    if (!CheckAssignment(m_flavour.numbers.closeConnection))
        return false;
    try {
        Q->Close();
        // Puts the query's time limit back to the user's option, as it may have been lifted for a
        // large table (see dataQueryName). Otherwise the next query would inherit the changed
        // limit.
        Q->SetCommandTimeout(intOption(QStringLiteral("CommandTimeout")));
        DB->close();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in CloseConnection: ") + exceptionText(e), -150);
        return false;
    }
}

// ---- data access -------------------------------------------------------------------------

bool SqlLoadLayer::CheckDataQuery(const QString &Query, com::WordBool ShowError, QString &ErrorText)
{
    if (!CheckAssignment(m_flavour.numbers.checkDataQuery))
        return false;
    try {
        ErrorText.clear();
        // Only the first row is wanted: limit the query where it is a plain
        // SELECT; any other form runs as it is and only its first rows are
        // fetched before it is closed.
        QString sql = Query;
        // "SELECT a FROM t" gives 7 and becomes "SELECT TOP 1 a FROM t". A query that already has
        // TOP, or starts with another word such as WITH, gives -1 and is left as it is.
        const qsizetype at = topInsertPosition(Query);
        if (at >= 0)
            sql.insert(at, QStringLiteral("TOP 1 "));
        Q->Close();
        Q->SetSQL(sql);
        Q->Open();
        // Opening without an exception is the whole test; no row is read and the query is closed
        // at once.
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        // The failure goes to one place only: to the user when ShowError is set, otherwise into
        // ErrorText. ErrorText was cleared above, so it stays empty when the user has been told.
        if (ShowError)
            ReportError(QStringLiteral("Data Query Failed##") + exceptionText(e) + u'|' + Query, -15);
        else
            ErrorText = exceptionText(e);
        return false;
    }
}

// The hook for column types that only a later server knows. False means not handled, and
// AddColumnToQuery goes on with its own cases; an override that returns true must already have
// appended the column's expression to Query. orderByCase follows the same rule for the ordering.
bool SqlLoadLayer::columnCase(IColumn *, QString &)
{
    return false;
}

bool SqlLoadLayer::orderByCase(IColumn *, QString &)
{
    return false;
}

// OpenDataQuery calls this after the SQL is set and before it runs, so an override can adjust the
// query as well as the name shown in error reports.
QString SqlLoadLayer::dataQueryName(const QString &DisplayName)
{
    return DisplayName;
}

// Appends one column to the select list without a separator, so the commas are up to the caller.
// The derived class is asked first and can thereby override the cases below.
bool SqlLoadLayer::AddColumnToQuery(IColumn *Column, QString &Query)
{
    try {
        if (!Column)
            throw std::runtime_error("No column");
        if (columnCase(Column, Query))
            return true;
        const QString c = columnExpression(Column);
        const QString a = aliasExpression(Column);
        const QString baseType = Column->BaseType();
        if (baseType == QLatin1String("decimal") || baseType == QLatin1String("numeric")) {
            // For a decimal column of size "18,4" the text is cut at the comma to "18", and 18 +
            // 12 gives varchar(30). The added 12 leaves room for the sign and the decimal point.
            // With precision limited to 1 to 38, the length is between 13 and 50.
            QString size = Column->Size();
            const qsizetype comma = size.indexOf(u',');
            if (comma >= 0)
                size.truncate(comma);
            bool ok = false;
            const int precision = size.toInt(&ok);
            // Raised into this function's own handler, so a bad size ends as a report and a false
            // result, with nothing appended to Query for this column.
            if (!ok)
                throw std::runtime_error(("'" + size + "' is not a valid integer value").toStdString());
            if (precision < 1 || precision > 38)
                throw std::runtime_error(("'" + size + "' is not a precision from 1 to 38").toStdString());
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS varchar(") + QString::number(precision + 12) +
                     QStringLiteral(")) as ") + a;
        } else if (baseType == QLatin1String("xml")) {
            Query += QStringLiteral("CONVERT(nvarchar(max), ") + c + QStringLiteral(",1) as ") + a;
        } else if (baseType == QLatin1String("timestamp")) {
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS image) as ") + a;
        } else {
            // Needs no alias, because a plain column keeps its own name in the result. Only the
            // converted columns above come back under the prefixed name.
            Query += c;
        }
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in AddColumnToQuery: ") + exceptionText(e), -150);
        return false;
    }
}

bool SqlLoadLayer::AddOrderByColumnToQuery(IColumn *Column, QString &Query)
{
    try {
        if (!Column)
            throw std::runtime_error("No column");
        if (orderByCase(Column, Query))
            return true;
        const QString c = columnExpression(Column);
        // SQL Server sorts a uniqueidentifier by groups of bytes, not from left to right. The cast
        // makes the rows come in the order of the written text, whose 36 characters fit into the
        // 50.
        if (Column->BaseType() == QLatin1String("uniqueidentifier"))
            Query += QStringLiteral("CAST(") + c + QStringLiteral(" AS varchar(50))");
        else
            Query += c;
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in AddOrderByColumnToQuery: ") + exceptionText(e), -150);
        return false;
    }
}

// Unlike its neighbours this raises a ComError when the query fails, and Count then keeps its old
// value. False only means that the assignment check failed. A query without rows counts as 0.
bool SqlLoadLayer::GetRecordCount(const QString &Query, int &Count)
{
    if (!CheckAssignment(m_flavour.numbers.getRecordCount))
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

// Leaves the query open on success: LoadDataColumnNames, GetDataRecords and SetupRecordset then
// work on its rows, and CloseDataQuery ends it.
bool SqlLoadLayer::OpenDataQuery(const QString &Query, const QString &DisplayName)
{
    if (!CheckAssignment(m_flavour.numbers.openDataQuery))
        return false;
    // Declared outside the try so that the handler can name the table, and preset so that there is
    // a name even if closing or setting the SQL fails first.
    QString name = DisplayName;
    try {
        Q->Close();
        Q->SetSQL(Query);
        name = dataQueryName(DisplayName);
        Q->Open();
        return true;
    } catch (const std::exception &e) {
        const QString text = exceptionText(e);
        // The statement was built from the loaded schema, so an unknown column is explained as a
        // table changed since that load. Other errors are reported with the SQL and the server's
        // text.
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

bool SqlLoadLayer::CloseDataQuery()
{
    if (!CheckAssignment(m_flavour.numbers.closeDataQuery))
        return false;
    try {
        Q->Close();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in CloseDataQuery: ") + exceptionText(e), -150);
        return false;
    }
}

// Needs an open data query. It pairs result fields and column items by position: field 0 sets the
// type of item 0, and so on, so Columns must be in the order of the select list and hold at least
// as many items as the result has fields.
bool SqlLoadLayer::LoadDataColumnNames(QVariant &Names, IColumnList *Columns)
{
    if (!CheckAssignment(m_flavour.numbers.loadDataColumnNames))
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
        // Assigned only after all fields were matched, so after a failure Names is empty and not
        // half filled.
        Names = names;
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in LoadDataColumnNames: ") + exceptionText(e), -150);
        return false;
    }
}

bool SqlLoadLayer::GetDataRecords(const QVariant &Fields, QVariant &Records)
{
    QStringList names;
    // Fields may be a list of names or a single name; a single one is treated as a list of one.
    if (Fields.typeId() == QMetaType::QVariantList || Fields.typeId() == QMetaType::QStringList) {
        for (const QVariant &v : Fields.toList())
            names << v.toString();
    } else {
        names << Fields.toString();
    }
    int attempts = 0;
    for (;;) {
        if (!CheckAssignment(m_flavour.numbers.getDataRecords))
            return false;
        try {
            // Like the platform's GetRows: one row of the listed fields from
            // the current position, which then moves on by that row.
            const std::shared_ptr<data::Rows> rows = Q->Recordset();
            if (!rows)
                throw std::runtime_error("The data query is not open");
            QVariantList block;
            // The block is ordered by field and then by row, with just one row: for fields a and b
            // holding 1 and 2 it is [[1],[2]]. The lookup is by name, so the names must match the
            // result, including the prefixed aliases.
            for (const QString &name : names)
                block << QVariant(QVariantList{rows->value(name).toVariant()});
            rows->moveNext();
            Records = block;
            return true;
        } catch (const std::exception &e) {
            // A reader that failed has moved past the row it could not read
            // and raises that error for good: no point in trying again.
            const auto *reader = dynamic_cast<const data::Reader *>(Q->Recordset().get());
            // The counter allows ten further tries after the first, so the eleventh failure is the
            // one reported. A reader that has failed for good skips the retries because its test
            // comes first and the counter is not even raised.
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

// Runs the statement directly on the connection and not through the shared query, so the query's
// SQL and parameters stay as they are. It opens the connection if needed, and passwords are masked
// in the reported statement.
bool SqlLoadLayer::ExecuteQuery(const QString &SQL, com::WordBool ShowError, QString &ErrorText)
{
    if (!CheckAssignment(m_flavour.numbers.executeQuery))
        return false;
    try {
        ErrorText.clear();
        if (DB->connectionString().isEmpty())
            DB->setConnectionString(FConnectionString);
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

// Does not need the query object, only the connection. The transaction belongs to that connection,
// so later ExecuteQuery and ExecParamQuery calls run inside it. OpenConnection and CloseConnection
// must not be called before the commit or rollback, since closing the connection ends the
// transaction.
bool SqlLoadLayer::BeginTransaction()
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

bool SqlLoadLayer::CommitTransaction()
{
    try {
        if (!DB)
            throw std::runtime_error("DB not assigned");
        // Without a running transaction this does nothing and still returns true.
        // RollbackTransaction behaves the same way, so it can be called in cleanup without asking
        // first.
        if (DB->inTransaction())
            DB->commit();
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error In CommitTransaction: ") + exceptionText(e), -150);
        return false;
    }
}

bool SqlLoadLayer::RollbackTransaction()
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

// First of three calls: this prepares the statement, AddQueryParam fills each parameter, and
// ExecParamQuery runs it. Old parameters are cleared and the checking mode is set before the SQL,
// so the new text is taken under the new mode and no earlier value remains.
bool SqlLoadLayer::QueryParamCheck(com::WordBool ParamCheck, const QString &SQL)
{
    if (!CheckAssignment(m_flavour.numbers.queryParamCheck))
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

bool SqlLoadLayer::AddQueryParam(int Index, int FieldType, const QVariant &Value)
{
    if (!CheckAssignment(m_flavour.numbers.addQueryParam))
        return false;
    try {
        QList<data::Value> &params = Q->Parameters();
        // Index counts from 0 and must name a parameter that already exists; the call replaces
        // values and never adds a parameter.
        if (Index < 0 || Index >= params.size())
            throw std::runtime_error(("Parameter index out of range (" + QString::number(Index) + ")").toStdString());
        // A null blob is given the bytes type explicitly, since a null value alone does not say
        // what type it has. For other field types the code is ignored and the value's own type
        // decides.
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

bool SqlLoadLayer::ExecParamQuery(com::WordBool ShowError, QString &ErrorText)
{
    if (!CheckAssignment(m_flavour.numbers.execParamQuery))
        return false;
    try {
        ErrorText.clear();
        Q->ExecSQL();
        Q->Close();
        // The values are used up by a successful run, so the next run has to begin with
        // QueryParamCheck again. After a failure they are left in place.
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

void SqlLoadLayer::SetupRecordset()
{
    // Call this after OpenDataQuery and before MoveNext, Eof or a field getter. The old rows are
    // dropped first, so without an active query the getters find no recordset and do not read from
    // an earlier result.
    FRecordset.reset();
    if (Q && Q->Active())
        FRecordset = Q->Recordset();
}

// Builds the text from the flavour's class name and the operation, so that loaders sharing this
// code can be told apart in a report.
void SqlLoadLayer::reportRecordsetError(const char *Operation, const std::exception &e, int Code)
{
    ReportError(QStringLiteral("Error in ") + QString::fromLatin1(m_flavour.className) + u'.' +
                    QString::fromLatin1(Operation) + QStringLiteral(": ") + exceptionText(e),
                Code);
}

// True means that the move raised no error, not that there is a row to read; the caller has to ask
// Eof after it. False without a report means that SetupRecordset found no active query.
bool SqlLoadLayer::MoveNext()
{
    if (!FRecordset)
        return false;
    try {
        FRecordset->moveNext();
        return true;
    } catch (const std::exception &e) {
        reportRecordsetError("MoveNext", e, -200);
        return false;
    }
}

// The body shared by the getters. Its return leaves the getter itself, so nothing placed after it
// would run without a recordset. The output argument then keeps the caller's value, and it also
// does when the expression raises, which is reported with code 100.
#define TAMZO_FIELD_GETTER(Operation, Expression)                                                               \
    if (!FRecordset)                                                                                            \
        return;                                                                                                 \
    try {                                                                                                       \
        Expression;                                                                                             \
    } catch (const std::exception &e) {                                                                         \
        reportRecordsetError(Operation, e, 100);                                                                \
    }

void SqlLoadLayer::GetFieldValue(int Index, QVariant &Value)
{
    // Clears the value before the shared body is reached, because that body would return without
    // touching it. GetFieldName does the same, while the numeric getters and Eof leave the
    // caller's value as it was.
    if (!FRecordset) {
        Value = QVariant();
        return;
    }
    TAMZO_FIELD_GETTER("GetFieldValue", Value = FRecordset->value(Index).toVariant())
}

void SqlLoadLayer::GetFieldName(int Index, QString &Name)
{
    if (!FRecordset) {
        Name.clear();
        return;
    }
    TAMZO_FIELD_GETTER("GetFieldName", Name = FRecordset->field(Index).name)
}

void SqlLoadLayer::GetFieldPrecision(int Index, int &Precision)
{
    // Only the low byte is kept, so the result is from 0 to 255: 38 stays 38, and a -1 would come
    // out as 255. GetFieldScale does the same.
    TAMZO_FIELD_GETTER("GetFieldPrecision", Precision = FRecordset->field(Index).precision & 0xFF)
}

void SqlLoadLayer::GetFieldScale(int Index, int &Scale)
{
    TAMZO_FIELD_GETTER("GetFieldScale", Scale = FRecordset->field(Index).scale & 0xFF)
}

void SqlLoadLayer::GetFieldSize(int Index, int &Size)
{
    TAMZO_FIELD_GETTER("GetFieldSize", Size = int(FRecordset->actualSize(Index)))
}

void SqlLoadLayer::GetFieldType(int Index, int &FieldType)
{
    TAMZO_FIELD_GETTER("GetFieldType", FieldType = FRecordset->field(Index).type)
}

void SqlLoadLayer::GetFieldCount(int &Count)
{
    TAMZO_FIELD_GETTER("GetFieldCount", Count = FRecordset->fieldCount())
}

// The flag is only written when there is a recordset, so a loop that runs until Eof depends on a
// SetupRecordset that found an active query.
void SqlLoadLayer::Eof(com::WordBool &Eof)
{
    TAMZO_FIELD_GETTER("EOF", Eof = FRecordset->eof() ? com::WordTrue : com::WordFalse)
}

#undef TAMZO_FIELD_GETTER

} // namespace tamzo::load
