#include "smtpmail.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tamzo {
namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// A header value on one line: line ends would start a new header.
QString oneLine(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v.trimmed();
}

// A header value in 7-bit form: non-ASCII text as a UTF-8 encoded word.
QByteArray headerText(const QString &value)
{
    const QString v = oneLine(value);
    for (QChar c : v)
        if (c.unicode() >= 0x80)
            return "=?UTF-8?B?" + v.toUtf8().toBase64() + "?=";
    return v.toUtf8();
}

// Port 465 speaks TLS from the first byte (implicit TLS, "smtps"); every
// other port starts in clear and must turn to TLS with STARTTLS.
QString smtpUrl(const QString &host, int port)
{
    const QString h = host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
    return QStringLiteral("%1://%2:%3").arg(port == ImplicitTlsPort ? QLatin1String("smtps") : QLatin1String("smtp"), h)
        .arg(port);
}

} // namespace

QString mailAddressOf(const QString &Address)
{
    const QString a = Address.trimmed();
    const qsizetype open = a.lastIndexOf(u'<');
    const qsizetype close = a.lastIndexOf(u'>');
    if (open >= 0 && close > open)
        return a.mid(open + 1, close - open - 1).trimmed();
    return a;
}

QStringList mailAddressList(const QString &List)
{
    QStringList out;
    for (const QString &part : List.split(u','))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

SmtpResult SendSmtpMail(const TSmtpSettings &Settings, const TMailMessage &Message, QString &Error)
{
    initialiseCurl();
    Error.clear();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        Error = QStringLiteral("The mail client could not be created");
        return SmtpResult::ConnectFailed;
    }
    CURL *c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const QByteArray url = smtpUrl(Settings.Host, Settings.Port).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // Nothing is sent in clear: the notification and its attachments (data
    // scripts hold row values) go only over TLS, with or without a login.
    // A server that does not offer STARTTLS gets neither login nor mail.
    const bool login = !Settings.User.isEmpty();
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray caFile = QFile::encodeName(Settings.CaFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Give up on a server that stops answering.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    const QByteArray user = Settings.User.toUtf8();
    const QByteArray password = Settings.Password.toUtf8();
    if (login) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    const QByteArray from = mailAddressOf(oneLine(Message.From)).toUtf8();
    const QByteArray fromArg = from.isEmpty() ? QByteArray("<>") : "<" + from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromArg.constData());

    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    for (const QString *list : {&Message.To, &Message.CC, &Message.BCC})
        for (const QString &address : mailAddressList(oneLine(*list))) {
            const QByteArray rcpt = "<" + mailAddressOf(address).toUtf8() + ">";
            recipients.reset(curl_slist_append(recipients.release(), rcpt.constData()));
        }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    auto addHeader = [&](const QByteArray &line) {
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    };
    addHeader("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8());
    if (!Message.From.isEmpty())
        addHeader("From: " + headerText(Message.From));
    if (!Message.To.isEmpty())
        addHeader("To: " + headerText(Message.To));
    if (!Message.CC.isEmpty())
        addHeader("Cc: " + headerText(Message.CC));
    addHeader("Subject: " + headerText(Message.Subject));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    const QByteArray body = Message.Body.toUtf8();
    curl_mimepart *text = curl_mime_addpart(mime.get());
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");

    QMimeDatabase types;
    std::vector<QByteArray> keep; // file names and types must outlive the transfer
    for (const QString &file : Message.Attachments) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        keep.push_back(QFile::encodeName(file));
        if (curl_mime_filedata(part, keep.back().constData()) != CURLE_OK) {
            Error = QStringLiteral("Cannot attach %1").arg(file);
            return SmtpResult::SendFailed;
        }
        keep.push_back(QFileInfo(file).fileName().toUtf8());
        curl_mime_filename(part, keep.back().constData());
        keep.push_back(types.mimeTypeForFile(file).name().toUtf8());
        curl_mime_type(part, keep.back().constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK)
        return SmtpResult::Sent;
    Error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    if (rc == CURLE_USE_SSL_FAILED)
        Error = QStringLiteral("The SMTP server does not offer TLS (STARTTLS); notifications are only sent over TLS, "
                               "so no mail was sent (%1)")
                    .arg(Error);
    if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_PROXY)
        return SmtpResult::ConnectFailed;
    return SmtpResult::SendFailed;
}

} // namespace tamzo
