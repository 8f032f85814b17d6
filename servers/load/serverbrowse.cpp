/*
 * Asks SQL Server Browser services over one IPv4 UDP socket and turns their answers into
 * browse-connect text. browseConnectServers resolves the target, picks the request byte, and
 * passes each datagram to serverNamesOfBrowserResponse until the wait or the first unicast answer
 * ends it. browseConnectOutput writes the text and parseBrowseConnectOutput takes it apart, so
 * both must agree on the prefix. The default target is one value for the whole process, handed out
 * as a copy.
 */
#include "serverbrowse.h"

#include "texthelpers.h"

#include <QDeadlineTimer>
#include <QSet>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace tamzo::load {

namespace {

BrowseTarget &currentTarget()
{
    static BrowseTarget target;
    return target;
}

// Browser protocol messages.
constexpr char ClientBroadcastEx = 0x02; // every instance, asked of the whole network
constexpr char ClientUnicastEx = 0x03; // every instance of one host
constexpr unsigned char ServerResponse = 0x05;

// Owns the descriptor, so it is closed also when resolving or sending raises. Copying is deleted
// because two owners would close the same descriptor. The constructor does not raise; the user
// tests fd().
class Socket
{
public:
    Socket() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

in_addr resolve(const QString &address)
{
    in_addr out{};
    const QByteArray text = address.toLatin1();
    // A dotted address is taken as it is, without a name lookup.
    if (::inet_pton(AF_INET, text.constData(), &out) == 1)
        return out;
    addrinfo hints{};
    // Limiting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(address.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        throw std::runtime_error("Cannot resolve the browse address " + address.toStdString());
    // The address is copied out before the list that holds it is freed.
    out = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return out;
}

} // namespace

BrowseTarget serverBrowseTarget()
{
    return currentTarget();
}

void setServerBrowseTarget(const BrowseTarget &target)
{
    currentTarget() = target;
}

QStringList serverNamesOfBrowserResponse(const QByteArray &datagram)
{
    QStringList names;
    if (datagram.size() < 3 || static_cast<unsigned char>(datagram[0]) != ServerResponse)
        return names;
    // Low byte first: bytes 0x2C 0x01 give 44 + 256 = 300. The casts keep bytes above 0x7F from
    // turning negative. A length beyond the datagram just takes what is there.
    const int length = static_cast<unsigned char>(datagram[1]) | (static_cast<unsigned char>(datagram[2]) << 8);
    const QString data = QString::fromLocal8Bit(datagram.mid(3, length));
    for (const QString &instance : data.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QStringList parts = instance.split(u';');
        QString server;
        QString name;
        // Keys and values alternate, and a last key without a value is ignored.
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            if (parts[i].compare(QLatin1String("ServerName"), Qt::CaseInsensitive) == 0)
                server = parts[i + 1];
            else if (parts[i].compare(QLatin1String("InstanceName"), Qt::CaseInsensitive) == 0)
                name = parts[i + 1];
        }
        if (server.isEmpty())
            continue;
        if (name.isEmpty() || name.compare(QLatin1String("MSSQLSERVER"), Qt::CaseInsensitive) == 0)
            names << server;
        else
            names << server + u'\\' + name;
    }
    return names;
}

QString browseConnectOutput(const QStringList &servers)
{
    if (servers.isEmpty())
        return QString();
    return QStringLiteral("SERVER:Server={") + servers.join(u',') +
           QStringLiteral("};UID:Login ID=?;PWD:Password=?;*APP:AppName=?;*WSID:WorkStation ID=?");
}

QStringList parseBrowseConnectOutput(const QString &output)
{
    if (output.isEmpty())
        return {};
    // 15 is the length of "SERVER:Server={". From "SERVER:Server={A,B};UID:..." this leaves
    // "A,B};UID:...", and the cut below leaves "A,B". The prefix is not compared, so other text
    // loses its first 15 characters too.
    QString rest = output.mid(15);
    const qsizetype end = rest.indexOf(QStringLiteral("};"));
    if (end >= 0)
        rest.truncate(end);
    else if (rest.endsWith(u'}')) // the server attribute was the last one
        rest.chop(1);
    return CommaTextToList(rest);
}

QString browseConnectServers(const BrowseTarget &target)
{
    Socket socket;
    if (socket.fd() < 0)
        throw std::runtime_error("Cannot create the browse socket");
    // Without SO_BROADCAST the system refuses to send to the broadcast address.
    const int yes = 1;
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(target.port);
    to.sin_addr = resolve(target.address);
    // Only the all-ones address counts as broadcast; any other target gets the unicast request and
    // a single answer.
    const bool broadcast = to.sin_addr.s_addr == htonl(INADDR_BROADCAST);
    const char request = broadcast ? ClientBroadcastEx : ClientUnicastEx;
    if (::sendto(socket.fd(), &request, 1, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 1)
        throw std::runtime_error("Cannot send the browse request");

    QStringList servers;
    QSet<QString> seen;
    QDeadlineTimer deadline(target.waitMs);
    // Large enough for any UDP payload over IPv4, so no answer is cut short.
    QByteArray buffer(65535, '\0');
    while (!deadline.hasExpired()) {
        pollfd p{socket.fd(), POLLIN, 0};
        // Waiting for the remaining time, not the full wait, keeps the total within waitMs however
        // many answers arrive. A timeout or a poll error ends the browse with the names found so
        // far.
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready <= 0)
            break;
        const ssize_t n = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
        if (n <= 0)
            continue;
        for (const QString &name : serverNamesOfBrowserResponse(buffer.left(n))) {
            // Names differing only in case count as one server; the first spelling received is
            // kept.
            if (!seen.contains(name.toLower())) {
                seen.insert(name.toLower());
                servers << name;
            }
        }
        if (!broadcast)
            break;
    }
    return browseConnectOutput(servers);
}

} // namespace tamzo::load
