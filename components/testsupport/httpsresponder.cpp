#include "httpsresponder.h"
#include "loopbackserver.h"

#include <QFile>
#include <QProcess>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace tamzo::testing {

namespace {

// How long one connection may keep the server waiting.
constexpr int connectionLimitSeconds = 10;

struct SslSessionFree
{
    void operator()(SSL *s) const { SSL_free(s); }
};

const char *reasonPhrase(int Status)
{
    switch (Status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool writeAll(SSL *Session, const QByteArray &Bytes)
{
    qsizetype sent = 0;
    while (sent < Bytes.size()) {
        const int n = SSL_write(Session, Bytes.constData() + sent, int(Bytes.size() - sent));
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

// ---- The certificate -------------------------------------------------------------

ThrowAwayCertificate::ThrowAwayCertificate(const QString &SubjectAltName, const QString &CommonName)
{
    if (!dir.isValid())
        throw std::runtime_error("no folder for the test certificate");
    cert = dir.filePath(QStringLiteral("cert.pem"));
    key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                   "-out", cert, "-days", "1", "-subj", QStringLiteral("/CN=") + CommonName, "-addext",
                   QStringLiteral("subjectAltName=") + SubjectAltName});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a certificate: " +
                                 openssl.readAllStandardError().toStdString());
}

// ---- Requests --------------------------------------------------------------------

QByteArray HttpsRequest::header(const QByteArray &Name) const
{
    for (const auto &[name, value] : Headers) {
        if (name.compare(Name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// ---- What the loopback servers share ---------------------------------------------

TlsServerContext::TlsServerContext(const ThrowAwayCertificate &Certificate, const char *Failure)
{
    ::signal(SIGPIPE, SIG_IGN); // a client that hangs up while the server writes
    context = SSL_CTX_new(TLS_server_method());
    if (!context ||
        SSL_CTX_use_certificate_file(context, QFile::encodeName(Certificate.cert).constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, QFile::encodeName(Certificate.key).constData(), SSL_FILETYPE_PEM) != 1) {
        SSL_CTX_free(context); // the destructor does not run for a constructor that throws
        throw std::runtime_error(Failure);
    }
}

TlsServerContext::~TlsServerContext()
{
    SSL_CTX_free(context);
}

int ListenOnLoopback(int &Port, int Backlog, bool ReuseAddress, const char *Failure)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(Port));
    const int reuse = 1;
    if (fd >= 0 && ReuseAddress)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, Backlog) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(Failure);
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    Port = ntohs(addr.sin_port);
    return fd;
}

void LimitConnectionWaits(int Fd, int Seconds)
{
    const timeval limit{Seconds, 0};
    ::setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(Fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// ---- The server ------------------------------------------------------------------

HttpsResponder::HttpsResponder(const ThrowAwayCertificate &Certificate)
    : m_tls(std::make_unique<TlsServerContext>(Certificate, "cannot set up TLS for the test server"))
{
    m_listen = ListenOnLoopback(m_port, 8, false, "the test server cannot listen");
    m_thread = std::thread([this] { serve(); });
}

HttpsResponder::~HttpsResponder()
{
    m_stop = true;
    release();
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

QString HttpsResponder::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void HttpsResponder::answer(const QByteArray &Path, const HttpsAnswer &Answer)
{
    const std::lock_guard lock(m_mutex);
    m_answers.insert(Path, Answer);
}

QList<HttpsRequest> HttpsResponder::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

bool HttpsResponder::waitForRequests(int Count, int TimeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] { return m_requests.size() >= Count; });
}

bool HttpsResponder::waitForConnections(int Count, int TimeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] { return m_connections >= Count; });
}

bool HttpsResponder::waitUntilHolding(int TimeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] { return m_holding.load(); });
}

void HttpsResponder::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

void HttpsResponder::serve()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        {
            const std::lock_guard lock(m_mutex);
            ++m_connections;
        }
        m_changed.notify_all();
        LimitConnectionWaits(fd, connectionLimitSeconds);
        serveConnection(fd);
        ::close(fd);
        ERR_clear_error();
    }
}

void HttpsResponder::serveConnection(int fd)
{
    std::unique_ptr<SSL, SslSessionFree> session(SSL_new(m_tls->context));
    SSL_set_fd(session.get(), fd);
    if (SSL_accept(session.get()) != 1) {
        ++m_failedHandshakes;
        m_changed.notify_all();
        return;
    }

    // The head, then as much body as Content-Length announces.
    QByteArray data;
    qsizetype headEnd = -1;
    char chunk[4096];
    while ((headEnd = data.indexOf("\r\n\r\n")) < 0) {
        const int n = SSL_read(session.get(), chunk, sizeof chunk);
        if (n <= 0)
            return;
        data.append(chunk, n);
    }
    HttpsRequest request;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    request.RequestLine = lines.value(0).trimmed();
    const QList<QByteArray> words = request.RequestLine.split(' ');
    request.Method = words.value(0);
    request.Target = words.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.Headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    bool lengthOk = false;
    const qsizetype length = request.header("Content-Length").toLongLong(&lengthOk);
    request.Body = data.mid(headEnd + 4);
    while (lengthOk && request.Body.size() < length) {
        const int n = SSL_read(session.get(), chunk, sizeof chunk);
        if (n <= 0)
            break;
        request.Body.append(chunk, n);
    }

    HttpsAnswer answer;
    answer.Status = 404;
    {
        const std::lock_guard lock(m_mutex);
        m_requests.append(request);
        const QByteArray path = request.Target.left(request.Target.indexOf('?') < 0 ? request.Target.size()
                                                                                     : request.Target.indexOf('?'));
        answer = m_answers.value(path, answer);
    }
    m_changed.notify_all();

    if (answer.Hold) {
        std::unique_lock lock(m_mutex);
        m_holding = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_released || m_stop.load(); });
        m_holding = false;
    }

    if (answer.End == HttpsAnswer::Ending::CloseBeforeReply) {
        SSL_shutdown(session.get());
        return;
    }
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' + reasonPhrase(answer.Status) +
                       "\r\nContent-Type: text/html; charset=ISO-8859-1\r\nContent-Length: " +
                       QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n";
    if (answer.End == HttpsAnswer::Ending::CloseMidBody)
        reply += answer.Body.left(answer.Body.size() / 2);
    else
        reply += answer.Body;
    if (writeAll(session.get(), reply))
        SSL_shutdown(session.get());
}

} // namespace tamzo::testing
