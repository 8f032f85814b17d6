#pragma once
// A loopback SMTP server for tests of the notification e-mail, and a
// reader of what it received through Python's standard mail parser.
//
// The server listens on 127.0.0.1 and takes one session. Given a
// certificate (the throw-away one of httpsresponder.h) it offers STARTTLS,
// or with ImplicitTls speaks TLS from the first byte; once the session is
// encrypted it records each line it reads with "[tls] " before it, so a
// line so marked can only have come through the encrypted session. Like a
// well-kept server it answers 501 to a recipient path that is not an
// address (no "@", a quote left open, bytes outside ASCII) and 550 to the
// addresses a test refuses; it takes the message after DATA with its dot
// stuffing undone. Every wait is bounded so that a broken client cannot
// hang a test.
//
// Threading: the session runs on a thread of its own; refuse() is called
// before the client connects, the readers after finish(). The server waits
// at most 10 seconds for its client; the destructor does not wait for one
// that never comes.

#include "testsupport/httpsresponder.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tamzo::testing {

class SmtpResponder
{
public:
    enum Tls { StartTls, ImplicitTls };
    // Without a certificate no TLS is offered. Port 0 takes a free port;
    // a fixed port that cannot be had raises std::runtime_error.
    explicit SmtpResponder(const ThrowAwayCertificate *Certificate = nullptr, Tls Mode = StartTls, int Port = 0);
    ~SmtpResponder();
    SmtpResponder(const SmtpResponder &) = delete;
    SmtpResponder &operator=(const SmtpResponder &) = delete;

    int port() const { return m_port; }
    // "RCPT TO:<Address>" is answered "550 5.1.1 no such user".
    void refuse(const std::string &Address);

    // Waits for the session to end and answers the conversation: one line
    // per command read, the login's user name and password as "user ..."
    // and "pass ...".
    std::string finish();
    // The message as received after DATA (lines ended by CR LF).
    std::string data() const { return m_data; }
    // The recipient paths the server accepted, in order ("<a@b>").
    std::vector<std::string> recipients() const { return m_accepted; }
    // Whether a client connected (0 or 1).
    int connections() const { return m_connections; }

private:
    void serve();

    bool m_implicit = false;
    std::unique_ptr<TlsServerContext> m_tls; // none: no TLS offered
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    int m_listen = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::set<std::string> m_refused;
    std::thread m_thread;
    std::string m_log, m_data;
    std::vector<std::string> m_accepted;
};

// What Python's standard e-mail package (BytesParser with policy.default)
// reads from a message, as JSON: "from", "to", "cc" (each a list of
// [display name, address] pairs from email.utils.getaddresses), the same
// as "from_strict", "to_strict" and "cc_strict" with each name decoded by
// email.header.decode_header (which, as RFC 2047 says, drops the white
// space between two encoded words; policy.default keeps it in a display
// name), "subject",
// "message_id", "body" (the text part), "attachments" (each with
// "filename", the content type's "name" parameter, "content_type" and
// "data" in base64), "defects" (every defect the parser noted, in the
// message, its headers and its parts), "longest_line" (bytes, without the
// line end), "longest_encoded_word" (characters), "eight_bit" (whether any
// byte is outside ASCII), "long_lines" (the lines of 78 bytes or more). Runs python3 from PATH; on failure answers an
// empty object and sets Error.
QJsonObject ReadMailWithPython(const QByteArray &Message, QString &Error);

} // namespace tamzo::testing
