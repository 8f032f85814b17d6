#include "smtpresponder.h"
#include "loopbackserver.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace tamzo::testing {

namespace {

// How long the session may keep the server waiting.
constexpr int sessionLimitSeconds = 10;

std::string upper(std::string text)
{
    for (char &ch : text)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Whether a recipient path ("<a@b>") is one a server takes: an address
// in angle brackets, with an "@", ASCII only, no quote left open.
bool pathIsAddress(const std::string &path)
{
    if (path.size() < 5 || path.front() != '<' || path.back() != '>')
        return false;
    const std::string inner = path.substr(1, path.size() - 2);
    bool quoted = false;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(inner[i]);
        if (c >= 0x80 || c < 0x20)
            return false;
        if (quoted && c == '\\')
            ++i;
        else if (c == '"')
            quoted = !quoted;
    }
    const auto at = inner.rfind('@');
    return !quoted && at != std::string::npos && at > 0 && at + 1 < inner.size();
}

} // namespace

SmtpResponder::SmtpResponder(const ThrowAwayCertificate *Certificate, Tls Mode, int Port)
    : m_implicit(Mode == ImplicitTls), m_port(Port)
{
    if (Certificate)
        m_tls = std::make_unique<TlsServerContext>(*Certificate, "cannot set up TLS for the test SMTP server");
    m_listen = ListenOnLoopback(m_port, 1, true, "the test SMTP server cannot listen");
    m_thread = std::thread([this] { serve(); });
}

SmtpResponder::~SmtpResponder()
{
    m_stop = true; // a session that never came is not waited for
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

void SmtpResponder::refuse(const std::string &Address)
{
    const std::lock_guard lock(m_mutex);
    m_refused.insert("<" + Address + ">");
}

std::string SmtpResponder::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_log;
}

void SmtpResponder::serve()
{
    bool ready = false;
    for (int waited = 0; !ready && !m_stop && waited < sessionLimitSeconds * 1000; waited += 50) {
        pollfd p{m_listen, POLLIN, 0};
        ready = ::poll(&p, 1, 50) > 0;
    }
    if (!ready)
        return;
    const int fd = ::accept(m_listen, nullptr, nullptr);
    if (fd < 0)
        return;
    ++m_connections;
    LimitConnectionWaits(fd, sessionLimitSeconds);

    SSL *session = nullptr; // once the session is encrypted
    std::string buffer;
    auto encrypted = [&] { return session != nullptr; };
    auto readLine = [&](std::string &line) {
        line.clear();
        for (;;) {
            const auto pos = buffer.find("\r\n");
            if (pos != std::string::npos) {
                line = buffer.substr(0, pos);
                buffer.erase(0, pos + 2);
                return true;
            }
            char chunk[4096];
            const ssize_t n = encrypted() ? SSL_read(session, chunk, sizeof chunk) : ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, std::size_t(n));
        }
    };
    auto send = [&](const std::string &text) {
        if (encrypted())
            SSL_write(session, text.data(), int(text.size()));
        else
            ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    };
    auto record = [&](const std::string &line) { m_log += (encrypted() ? "[tls] " : "") + line + "\n"; };
    auto startTls = [&] {
        session = SSL_new(m_tls->context);
        SSL_set_fd(session, fd);
        if (SSL_accept(session) == 1)
            return true;
        SSL_free(session);
        session = nullptr;
        m_log += "handshake failed\n";
        return false;
    };

    if (m_implicit && m_tls && !startTls()) {
        ::close(fd);
        return;
    }
    send("220 localhost ESMTP test\r\n");
    std::string line;
    while (readLine(line)) {
        record(line);
        const std::string command = upper(line);
        if (command.rfind("EHLO", 0) == 0) {
            send(m_tls && !encrypted() ? "250-localhost\r\n250-STARTTLS\r\n250 AUTH LOGIN PLAIN\r\n"
                                       : "250-localhost\r\n250 AUTH LOGIN PLAIN\r\n");
        } else if (command.rfind("STARTTLS", 0) == 0 && m_tls && !encrypted()) {
            send("220 ready for TLS\r\n");
            if (!startTls())
                break;
        } else if (command.rfind("AUTH LOGIN", 0) == 0) {
            std::string user, pass;
            if (line.size() > 11)
                user = line.substr(11);
            else {
                send("334 VXNlcm5hbWU6\r\n");
                readLine(user);
            }
            send("334 UGFzc3dvcmQ6\r\n");
            readLine(pass);
            record("user " + user);
            record("pass " + pass);
            send("235 ok\r\n");
        } else if (command.rfind("RCPT TO:", 0) == 0) {
            std::string path = line.substr(8);
            path.erase(0, path.find_first_not_of(' '));
            path.erase(path.find_last_not_of(' ') + 1);
            bool refused = false;
            {
                const std::lock_guard lock(m_mutex);
                refused = m_refused.count(path) > 0;
            }
            if (!pathIsAddress(path)) {
                send("501 5.1.3 bad recipient address syntax\r\n");
            } else if (refused) {
                send("550 5.1.1 no such user\r\n");
            } else {
                m_accepted.push_back(path);
                send("250 ok\r\n");
            }
        } else if (command.rfind("DATA", 0) == 0) {
            send("354 go ahead\r\n");
            std::string dataLine;
            while (readLine(dataLine) && dataLine != ".")
                m_data += (dataLine.rfind("..", 0) == 0 ? dataLine.substr(1) : dataLine) + "\r\n";
            send("250 queued\r\n");
        } else if (command.rfind("QUIT", 0) == 0) {
            send("221 bye\r\n");
            break;
        } else {
            send("250 ok\r\n");
        }
    }
    if (session) {
        SSL_shutdown(session);
        SSL_free(session);
    }
    ::close(fd);
    ERR_clear_error();
}

QJsonObject ReadMailWithPython(const QByteArray &Message, QString &Error)
{
    Error.clear();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        Error = QStringLiteral("python3 is not on PATH (scripts/setup installs it)");
        return {};
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("message.eml")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(Message) != Message.size()) {
        Error = QStringLiteral("cannot write the message for python3");
        return {};
    }
    file.close();
    QProcess reader;
    reader.start(python, {QStringLiteral(TAMZO_READMAIL_SCRIPT), file.fileName()});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        Error = QStringLiteral("python3 could not read the message: ") + QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parseError);
    if (!json.isObject()) {
        Error = QStringLiteral("python3 answered no JSON object: ") + parseError.errorString();
        return {};
    }
    return json.object();
}

} // namespace tamzo::testing
