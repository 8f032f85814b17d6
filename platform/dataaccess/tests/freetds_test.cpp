// What the FreeTDS driver makes of our SQL Server connection strings: it is
// pointed at a local listener that keeps the login packet it sends, and the
// user, password and database in that packet must be exactly ours.

#include "dataaccess/dataaccess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace tamzo::data;

namespace {

// Accepts one connection on 127.0.0.1 and keeps the first TDS packet.
class LoginListener
{
public:
    LoginListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_fd, 1) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LoginListener()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int port() const { return m_port; }
    QByteArray packet()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_packet;
    }

private:
    static bool readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 30000) > 0; // a guard against a hang, not a measured time
    }

    void run()
    {
        if (!readable(m_fd))
            return;
        const int c = ::accept(m_fd, nullptr, nullptr);
        if (c < 0)
            return;
        qsizetype wanted = 8; // the header, which then gives the length
        while (m_packet.size() < wanted && readable(c)) {
            char buf[4096];
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                break;
            m_packet.append(buf, n);
            if (m_packet.size() >= 4)
                wanted = (uchar(m_packet[2]) << 8) | uchar(m_packet[3]);
        }
        ::close(c);
    }

    int m_fd = -1;
    int m_port = 0;
    std::thread m_thread;
    QByteArray m_packet;
};

struct Login
{
    QString user, password, database;
};

// The fields of a login packet (LOGIN7): offset and length of each text
// stand in a table after the 36 fixed bytes; the password is obscured by
// swapping the halves of each byte and XOR 0xA5.
Login parseLogin(const QByteArray &packet)
{
    const QByteArray body = packet.mid(8);
    auto text = [&](int slot, bool obscured) {
        const int offset = uchar(body[slot]) | (uchar(body[slot + 1]) << 8);
        const int chars = uchar(body[slot + 2]) | (uchar(body[slot + 3]) << 8);
        QByteArray bytes = body.mid(offset, chars * 2);
        if (obscured) {
            for (char &b : bytes) {
                const uchar x = uchar(b) ^ 0xA5;
                b = char(uchar((x << 4) | (x >> 4)));
            }
        }
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    };
    return {text(40, false), text(44, true), text(68, false)};
}

TEST(FreeTds, ReadsUserPasswordAndDatabaseExactlyAsGiven)
{
    const Login cases[] = {
        {"sa", "p'w;d", "Sales"},
        {"us}er", "p}w'd", "d}b"},
        {"Jürgen", "pässwörd=1", "Ünïcode"}, // (a user with "\\" would be a domain login)
    };
    // TDS 7.0 sends the login at once; the later versions first exchange a
    // pre-login packet with the server.
    const ProviderProfile tds70{0, "test", "7.0"};
    for (const Login &c : cases) {
        SCOPED_TRACE((c.user + u'/' + c.database).toStdString());
        LoginListener listener;
        ASSERT_NE(listener.port(), 0);
        auto db = DataSource::odbc().createConnection();
        db->setLoginTimeout(10);
        db->setConnectionString(serverConnectionString(tds70, QStringLiteral("127.0.0.1,%1").arg(listener.port()),
                                                       c.user, c.password, c.database,
                                                       QStringLiteral(TAMZO_FREETDS_ODBC_DRIVER)));
        EXPECT_THROW(db->open(), DataError); // the listener answers nothing
        const QByteArray packet = listener.packet();
        ASSERT_GT(packet.size(), 8 + 72);
        ASSERT_EQ(uchar(packet[0]), 0x10) << "not a login packet";
        const Login got = parseLogin(packet);
        EXPECT_EQ(got.user.toStdString(), c.user.toStdString());
        EXPECT_EQ(got.password.toStdString(), c.password.toStdString());
        EXPECT_EQ(got.database.toStdString(), c.database.toStdString());
    }
}

} // namespace
