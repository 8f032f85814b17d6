#pragma once
// Sending one notification e-mail over SMTP (libcurl).
//
// SMTP on the given host and port, always over TLS: on port 465 TLS from
// the first byte (implicit TLS), on every other port the session turns to
// TLS (STARTTLS) before anything else is sent; a server that does not offer
// STARTTLS gets neither a login nor the mail, and the error says so. With
// a user name the client logs in with AUTH LOGIN inside the TLS session.
// The server's certificate is always verified.
//
// The message is 7-bit MIME that any mail reader takes whole: From, To and
// Cc carry each display name (as RFC 2047 encoded words when it is not
// plain ASCII) beside its address, which stays plain ASCII; the Subject is
// encoded the same way when it needs to be; a Message-ID names the
// sender's domain; long header lines are folded (encoded words of at most
// 75 characters, lines under 78 characters where that can be done). The
// body is UTF-8 text (quoted-printable), then each attachment
// base64-encoded with the content type of its file and the disposition
// "attachment" with its file name: a plain quoted name when it is short
// printable ASCII, otherwise the RFC 2231 form (filename*=UTF-8''...) with
// an encoded name= beside the content type for older readers. Blind copy
// recipients get the message but no header. Header values are kept to one
// line.
//
// A recipient entry that is not an address is left out and named in the
// error; so is one the server refuses. The others still get the mail.

#include <QList>
#include <QString>
#include <QStringList>

namespace tamzo {

struct TMailMessage
{
    QString From;     // one address: "Name <a@b>", "\"Last, First\" <a@b>", "a@b (Name)" or "a@b"
    QString To;       // address lists: addresses separated by commas or semicolons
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

// Sent: every recipient took the mail. SentToSome: the mail went out, but
// not to every entry (Error names the others and why).
enum class SmtpResult { Sent, SentToSome, ConnectFailed, SendFailed };

// The port on which the server is spoken to over TLS from the start.
inline constexpr int ImplicitTlsPort = 465;

// Sends the message; blocks until the exchange ends. On failure, and for
// SentToSome, `Error` holds the reason (the client's message, or the
// entries that got no mail).
SmtpResult SendSmtpMail(const TSmtpSettings &Settings, const TMailMessage &Message, QString &Error);

// One mailbox of an address list.
struct TMailAddress
{
    QString Name;    // the display name as a reader shows it (quotes and escapes taken off); may be empty
    QString Address; // the bare address ("local@domain"), ASCII only
};

struct TMailAddressList
{
    QList<TMailAddress> Addresses; // in order
    // One line for each entry that is not an address, naming it and why
    // ("\"Müller\" is not an e-mail address").
    QStringList Problems;
};

// Reads an address list: entries separated by commas or semicolons that
// stand between addresses (not inside a quoted name, a comment or angle
// brackets). An entry is a display name (words or a quoted string) with
// the address in angle brackets, or a bare address; a comment in
// parentheses is dropped, and names a bare address that has no other
// name. Empty entries are skipped.
TMailAddressList mailAddressList(const QString &List);

} // namespace tamzo
