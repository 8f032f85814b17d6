#pragma once
// Finding the SQL Servers on the network through the SQL Server Browser
// service (UDP port 1434).
//
// The browse sends the browser's request for every instance to the target
// (the local network's broadcast address by default), collects the
// answers until the wait ends (a unicast target: until its first answer),
// and gives the servers in the form of the driver's browse-connect output,
// "SERVER:Server={MAIN,MAIN\SQL2008};UID:Login ID=?;...", which
// parseBrowseConnectOutput() splits into server names.
//
// Threading: the browse blocks the calling thread for at most the wait.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tamzo::load {

// Where the browse asks.
struct BrowseTarget
{
    QString address = QStringLiteral("255.255.255.255"); // IPv4 address or host name
    quint16 port = 1434;
    int waitMs = 2000; // how long answers are awaited
};

// The target DetectServers uses (tests point it at a local responder).
BrowseTarget serverBrowseTarget();
void setServerBrowseTarget(const BrowseTarget &target);

// Asks the target and answers the browse-connect output ("" when no server
// answered). Raises std::runtime_error when the request cannot be sent.
QString browseConnectServers(const BrowseTarget &target);

// The server names of one browser answer (message 0x05, 16-bit little-
// endian length, then "ServerName;X;InstanceName;Y;...;;" per instance):
// "X" for the default instance MSSQLSERVER, else "X\Y".
QStringList serverNamesOfBrowserResponse(const QByteArray &datagram);

// The browse-connect output listing these servers ("" for none).
QString browseConnectOutput(const QStringList &servers);

// The servers of a browse-connect output: its first 15 characters (the
// server attribute up to its opening brace) and everything from the first
// "};" on (or a closing "}" at the very end) are dropped, the rest is split as comma text (commas or blanks
// separate; an item in double quotes keeps them). "" gives no servers.
QStringList parseBrowseConnectOutput(const QString &output);

} // namespace tamzo::load
