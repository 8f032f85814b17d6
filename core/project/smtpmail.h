#pragma once
// Sending one notification e-mail over SMTP (libcurl).
//
// SMTP on the given host and port, always over TLS: on port 465 TLS from
// the first byte (implicit TLS), on every other port the session turns to
// TLS (STARTTLS) before anything else is sent; a server that does not offer
// STARTTLS gets neither a login nor the mail, and the error says so. With
// a user name the client logs in with AUTH LOGIN inside the TLS session.
// The server's certificate is always verified. The
// message is multipart MIME: the body as UTF-8 text, then each attachment
// base64-encoded with the content type of its file and the disposition
// "attachment" with its file name. Blind copy recipients get the message
// but no header. Header values are kept to one line.

#include <QString>
#include <QStringList>

namespace tamzo {

struct TMailMessage
{
    QString From;     // one address, "Name <a@b>" or "a@b"
    QString To;       // comma-separated address lists
    QString CC;
    QString BCC;
    QString Subject;
    QString Body;
    QStringList Attachments; // existing files, in order
};

struct TSmtpSettings
{
    QString Host;
    int Port = 25;
    QString User; // empty: no authentication
    QString Password;
    // PEM file of the certificate authorities trusted for the server's
    // certificate; empty: the system's.
    QString CaFile;
};

enum class SmtpResult { Sent, ConnectFailed, SendFailed };

// The port on which the server is spoken to over TLS from the start.
inline constexpr int ImplicitTlsPort = 465;

// Sends the message; blocks until the exchange ends. On failure `Error`
// holds the client's message.
SmtpResult SendSmtpMail(const TSmtpSettings &Settings, const TMailMessage &Message, QString &Error);

// The bare address of an address ("Name <a@b>" gives "a@b").
QString mailAddressOf(const QString &Address);
// The addresses of a comma-separated list, each trimmed; empty entries
// are dropped.
QStringList mailAddressList(const QString &List);

} // namespace tamzo
