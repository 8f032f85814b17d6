// Server discovery: the browse-connect list and its parser, the browser
// answer, and a browse of a responder on the loopback address.

#include "loadtestsupport.h"

#include "serverbrowse.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace tamzo::load::testing {

namespace {

// Checks the search for SQL Server instances at two levels: parsing of prepared texts and packets,
// and a real UDP exchange on the loopback address. For the exchange, a responder thread holds a
// prepared packet, the browse target is pointed at the responder's port, and DetectServers fills a
// list that the test reads back. The browse target is shared state that outlives a test, so a
// guard restores it. The recorded request may be read only once the responder's thread has been
// joined.
QByteArray browserAnswer(const QByteArray &data)
{
    QByteArray answer;
    answer.append(char(0x05));
    // The length goes low byte first: 300 bytes of data are written as 0x2C, 0x01.
    answer.append(char(data.size() & 0xFF));
    answer.append(char((data.size() >> 8) & 0xFF));
    return answer + data;
}

// A one-shot SQL Server Browser on 127.0.0.1: answers the first request
// with `answer` and records the request. Gives up after five seconds.
class LoopbackBrowser
{
public:
    explicit LoopbackBrowser(QByteArray answer) : m_answer(std::move(answer))
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads the choice back for
        // port().
        addr.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // The thread starts after the bind, so a request sent right after construction waits in
        // the socket's queue even if serve() has not reached its poll yet.
        m_thread = std::thread([this] { serve(); });
    }
    // Joins before closing, so that the descriptor stays open while serve() uses it. If no request
    // came, the join lasts until the poll times out.
    ~LoopbackBrowser()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }

    quint16 port() const { return m_port; }
    // The request received (valid after the browse returned and the
    // responder ended: call finish() first).
    QByteArray finish()
    {
        // The thread can be joined once; the check lets finish() and the destructor both run, in
        // that order.
        if (m_thread.joinable())
            m_thread.join();
        return m_request;
    }

private:
    void serve()
    {
        pollfd p{m_fd, POLLIN, 0};
        // Zero means the time ran out, a negative value a failed poll; both leave m_request empty,
        // which the comparison in the test then shows.
        if (::poll(&p, 1, 5000) <= 0)
            return;
        char buffer[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &len);
        if (n <= 0)
            return;
        m_request = QByteArray(buffer, int(n));
        ::sendto(m_fd, m_answer.constData(), size_t(m_answer.size()), 0, reinterpret_cast<sockaddr *>(&from), len);
    }

    QByteArray m_answer;
    int m_fd = -1;
    quint16 m_port = 0;
    QByteArray m_request;
    std::thread m_thread;
};

// Restores the browse target after a test.
struct TargetGuard
{
    // Read when the guard is created, so the guard must be declared before the test sets its own
    // target.
    BrowseTarget saved = serverBrowseTarget();
    ~TargetGuard() { setServerBrowseTarget(saved); }
};

} // namespace

TEST(ServerList, TheBrowseConnectListAndItsParser)
{
    const struct
    {
        const char *output;
        QStringList servers;
    } rows[] = {
        {"SERVER:Server={MAIN,MAIN\\SQL2008,(local)};UID:Login ID=?;PWD:Password=?;*APP:AppName=?",
         {"MAIN", "MAIN\\SQL2008", "(local)"}},
        {"SERVER:Server={MAIN\\MY INSTANCE};UID:Login ID=?", {"MAIN\\MY", "INSTANCE"}}, // a blank splits
        {"SERVER:Server={\"MAIN\\MY INSTANCE\",B};UID:Login ID=?", {"MAIN\\MY INSTANCE", "B"}},
        {"SERVER:Server={ONLY}", {"ONLY"}},
        {"", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parseBrowseConnectOutput(row.output), row.servers) << row.output;

    const QStringList servers{"MAIN", "MAIN\\SQL2008", "(local)"};
    EXPECT_EQ(parseBrowseConnectOutput(browseConnectOutput(servers)), servers);
    EXPECT_EQ(browseConnectOutput({}), QString());
}

TEST(ServerList, BrowserAnswersNameTheDefaultInstanceByItsServer)
{
    // A double semicolon closes each instance. MSSQLSERVER is the default instance, so its
    // expected name is MAIN alone, while SQL2008 gives MAIN\SQL2008.
    const QByteArray data = "ServerName;MAIN;InstanceName;MSSQLSERVER;IsClustered;No;Version;9.00.1399.06;tcp;1433;;"
                            "ServerName;MAIN;InstanceName;SQL2008;IsClustered;No;Version;10.0.1600.22;np;\\\\MAIN\\pipe;;";
    EXPECT_EQ(serverNamesOfBrowserResponse(browserAnswer(data)), (QStringList{"MAIN", "MAIN\\SQL2008"}));
    // The length is passed because the bytes hold zeros, at which a plain C string would end. The
    // first byte is 0x04 rather than the 0x05 of an answer, so no names come out.
    EXPECT_TRUE(serverNamesOfBrowserResponse(QByteArray("\x04\x00\x00", 3)).isEmpty());
    EXPECT_TRUE(serverNamesOfBrowserResponse(QByteArray()).isEmpty());
}

// Server discovery is the loader layer's: the same over both loaders.
class BrowseTest : public LoadTest, public ::testing::WithParamInterface<LoaderKind>
{
protected:
    BrowseTest() : LoadTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Loaders, BrowseTest, ::testing::Values(LoaderKind::SQL2005, LoaderKind::SQL2000),
                         loaderKindName);

TEST_P(BrowseTest, DetectServersAsksTheBrowserOnTheLoopbackAddress)
{
    TargetGuard guard;
    LoopbackBrowser browser(browserAnswer("ServerName;MAIN;InstanceName;MSSQLSERVER;tcp;1433;;"
                                          "ServerName;MAIN;InstanceName;SQL2008;tcp;1434;;"));
    setServerBrowseTarget({QStringLiteral("127.0.0.1"), browser.port(), 5000});

    const com::ComPtr<IServerList> servers = CoServerList::Create();
    servers->Initialise(events->asEvents());
    // An item already in the list: the names expected below hold only if DetectServers removes it.
    const com::ComPtr<IServerItem> stale = CoServerItem::Create();
    stale->Initialise();
    servers->Add(0, stale.get());

    EXPECT_TRUE(subject->DetectServers(servers.get()));
    EXPECT_EQ(browser.finish(), QByteArray(1, '\x03')); // every instance of one host
    QStringList names;
    for (int i = 0; i < servers->Count(); ++i) {
        com::ComPtr<com::IDispatch> item;
        ASSERT_TRUE(servers->GetItem(i, item));
        const com::ComPtr<IServerItem> server = item.query<IServerItem>();
        names << server->ServerName();
        EXPECT_EQ(server->ServerType(), 0);
    }
    EXPECT_EQ(names, (QStringList{"MAIN", "MAIN\\SQL2008"}));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_P(BrowseTest, DetectServersWithNoAnswerEmptiesTheList)
{
    TargetGuard guard;
    // A port nobody listens on.
    quint16 port = 0;
    {
        // Binding to port 0 and closing the socket again yields a port number that was free a
        // moment ago.
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        port = ntohs(addr.sin_port);
        ::close(fd);
    }
    setServerBrowseTarget({QStringLiteral("127.0.0.1"), port, 300});

    const com::ComPtr<IServerList> servers = CoServerList::Create();
    servers->Initialise(events->asEvents());
    const com::ComPtr<IServerItem> stale = CoServerItem::Create();
    stale->Initialise();
    servers->Add(0, stale.get());
    // Silence is not an error: the call still succeeds, and the earlier item is gone.
    EXPECT_TRUE(subject->DetectServers(servers.get()));
    EXPECT_EQ(servers->Count(), 0);
}

} // namespace tamzo::load::testing
