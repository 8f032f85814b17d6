#pragma once
// A loopback HTTPS server for tests of what the programs post to the web
// service: it listens on 127.0.0.1 on a free port, takes one connection at
// a time over TLS with a throw-away certificate, records every request
// (request line, headers in order, body) and answers from a table by path.
// Nothing leaves the machine.
//
// The certificate is made at test time by the openssl program and is its
// own authority: a client trusts it by naming the certificate file as its
// authority file; a client that trusts only the system's authorities, or
// another certificate, refuses it (counted as a failed handshake).
//
// Threading: the server runs on a thread of its own; every member may be
// called from the test's thread at any time. Every wait is bounded, so a
// broken client cannot hang a test.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tamzo::testing {

// A self-signed certificate and its key (PEM files) in a folder of their
// own, valid for a day. The default names 127.0.0.1 and localhost; a test
// of the host check passes other names. Raises std::runtime_error when
// the openssl program fails.
struct ThrowAwayCertificate
{
    explicit ThrowAwayCertificate(const QString &SubjectAltName = QStringLiteral("IP:127.0.0.1,DNS:localhost"),
                                  const QString &CommonName = QStringLiteral("127.0.0.1"));
    QTemporaryDir dir;
    QString cert; // the certificate, also the authority file that trusts it
    QString key;
};

// One request as it arrived.
struct HttpsRequest
{
    QByteArray RequestLine; // "POST /checkforupdates.php HTTP/1.1"
    QByteArray Method;
    QByteArray Target; // the path as sent, query included
    QList<QPair<QByteArray, QByteArray>> Headers; // in order, names as sent
    QByteArray Body;

    // The first header of that name (letter case ignored); empty when none.
    QByteArray header(const QByteArray &Name) const;
};

// How the server answers a path.
struct HttpsAnswer
{
    enum class Ending {
        Whole,            // status line, headers and the whole body
        CloseBeforeReply, // the request is read, then the connection closed
        CloseMidBody,     // the headers announce the whole body; half of it is sent
    };

    int Status = 200;
    QByteArray Body;
    Ending End = Ending::Whole;
    // Waits for release() (at most 30 seconds) before answering.
    bool Hold = false;
};

// The server side of TLS (loopbackserver.h).
struct TlsServerContext;

class HttpsResponder
{
public:
    explicit HttpsResponder(const ThrowAwayCertificate &Certificate);
    // Stops the server (a held answer is let go first).
    ~HttpsResponder();
    HttpsResponder(const HttpsResponder &) = delete;
    HttpsResponder &operator=(const HttpsResponder &) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:" + the port, as a host setting names it.
    QString hostAndPort() const;

    // The answer for a path (the target without its query); a path without
    // one gets 404 with an empty body.
    void answer(const QByteArray &Path, const HttpsAnswer &Answer);

    // The requests read so far, in order.
    QList<HttpsRequest> requests() const;
    // Connections accepted so far, and those whose TLS handshake failed.
    int connections() const { return m_connections; }
    int failedHandshakes() const { return m_failedHandshakes; }
    // Waits until that many requests (connections) arrived; false on time-out.
    bool waitForRequests(int Count, int TimeoutMs = 20000) const;
    bool waitForConnections(int Count, int TimeoutMs = 20000) const;
    // True while a held answer waits.
    bool holding() const { return m_holding; }
    // Waits until an answer is held; false on time-out.
    bool waitUntilHolding(int TimeoutMs = 20000) const;
    // Lets every held answer (now and later) go.
    void release();

private:
    void serve();
    void serveConnection(int fd);

    std::unique_ptr<TlsServerContext> m_tls;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_failedHandshakes{0};
    std::atomic<bool> m_holding{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_released = false;
    QMap<QByteArray, HttpsAnswer> m_answers;
    QList<HttpsRequest> m_requests;
    std::thread m_thread;
};

} // namespace tamzo::testing
