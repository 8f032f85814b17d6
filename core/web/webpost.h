#pragma once
// One form post to a web service over HTTPS (libcurl), as the update check,
// the error report and the update program send them.
//
// The request is a POST of "Content-Type: application/x-www-form-urlencoded"
// whose body is the name=value items in their order, joined by "&", names
// and values encoded as HTML forms encode them (UTF-8, blanks as "+", every
// byte but letters, digits and "*-._" as %XX). TLS is always used, on
// whatever port: the server's certificate and host name are checked against
// the system's authorities, or against CaFile alone when it names one. No
// redirect is followed and no proxy is used but Proxy (the environment's
// proxy variables are ignored).
//
// Execute() answers true when the request was sent, the whole reply read
// and the server's status was 200-299; the reply's bytes are then in
// PostResult as single-byte (Latin-1) text. On a failure ErrorStr and
// ErrorCode say why: a failure of the connection, the request or the
// transfer carries the client's message and code (a CURLcode) and raises
// OnError; a status outside 200-299 carries "The server answered HTTP " +
// the status (code: the status), keeps the reply in PostResult and raises
// no event.
//
// GetFileToStream() posts the same way and writes the reply's body to a
// stream as it arrives, in blocks of at most 4096 bytes; after each block
// OnProgress hears the bytes so far and the announced length, and a set
// CancelDownload stops the transfer (which then counts as sent). A reply
// whose status is outside 200-299 is never written to the stream: it is a
// failed post, its body kept in PostResult as for Execute().
//
// Threading: one WebPost per thread; Execute() blocks until the exchange
// ends or a time-out stops it. Any thread may post.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace tamzo {

struct WebPostItem
{
    QString Name;
    QString Value;
};

class WebPost
{
public:
    QString Server;  // host name or address (an IPv6 address with or without brackets)
    QString Action;  // the path on the server, with or without the leading "/"
    int Port = 443;
    QString Agent;   // the User-Agent text; empty: none sent
    QString Proxy;   // "host" or "host:port"; empty: no proxy
    int ProxyPort = 0; // the proxy's port when Proxy names none (0: the client's default)
    QString CaFile;  // PEM file of the trusted authorities; empty: the system's
    int ConnectTimeout = 30; // seconds to get connected
    int Timeout = 120;       // seconds for the whole exchange
    qsizetype MaxReply = 16 * 1024 * 1024; // a longer reply fails the post

    QList<WebPostItem> Items;

    // The connection, request or transfer failed (not raised for an HTTP
    // status outside 200-299). Called on the posting thread.
    std::function<void(const QString &ErrorStr, int ErrorCode)> OnError;

    void AddItem(const QString &Name, const QString &Value) { Items.append({Name, Value}); }

    // Posts the items; see above.
    bool Execute();

    // A file transfer: after every block written, the bytes written so far
    // and the length the reply announced (-1 when it announced none).
    // Called on the posting thread; it may process the thread's events and
    // set CancelDownload.
    std::function<void(qint64 Done, qint64 Total)> OnProgress;
    // Stops a file transfer after the block being written; cleared when a
    // transfer starts.
    bool CancelDownload = false;
    // A transfer gives up when fewer than 1 byte a second arrived over
    // this many seconds (it has no limit on its whole length).
    int StallTimeout = 60;

    // Posts the items and writes the body of a 200-299 reply to Stream
    // (from its current position; the stream stays open). True when the
    // whole body was written, or when CancelDownload stopped it (Cancelled
    // then says so); false on any failure, a stream that cannot be written
    // included, with ErrorStr and ErrorCode set as for Execute().
    bool GetFileToStream(QIODevice &Stream);
    bool Cancelled = false; // the last transfer was stopped by CancelDownload
    qint64 BytesReceived = 0; // body bytes written by the last transfer

    // The reply of the last Execute() (empty after a failed connection).
    QString PostResult;
    QString ErrorStr;
    int ErrorCode = 0;
    int HttpStatus = 0; // the server's status; 0 when none was read

    // The address posted to: "https://" + Server + ":" + Port + "/" + Action.
    QString Url() const;
    // The body Execute() sends.
    QByteArray Body() const;

private:
    // One exchange; the body goes to Stream when one is given.
    bool perform(QIODevice *Stream);
};

// A text as an HTML form encodes it (see above).
QByteArray formEncode(const QString &Text);

} // namespace tamzo
