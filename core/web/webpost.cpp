/*
 * Encodes a list of items as an HTML form, posts it over HTTPS with libcurl and sorts the outcome
 * into success, failure or cancel. Execute() and GetFileToStream() both run perform(), which
 * blocks while libcurl hands the reply to takeReply() block by block. The two share a ReplySink on
 * perform()'s stack, where the callback notes why it stopped a transfer. perform() must read those
 * notes before it judges libcurl's code, which is the same write error for each of these stops.
 */
#include "webpost.h"

#include <QFile>
#include <QIODevice>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tamzo {
namespace {

// libcurl's global set-up must come before the first handle and need not be thread-safe, so
// call_once lets several threads start posting at the same time.
void startPostClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One deleter for both libcurl types; the pointer type picks the overload.
struct PostHandleFree
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// Where the reply goes while it arrives: memory (PostResult), or the
// caller's stream for the body of a 200-299 reply.
struct ReplySink
{
    // Borrowed from perform(), so that takeReply() can ask for the status and the announced length
    // during the transfer.
    CURL *handle = nullptr;
    QByteArray bytes;
    // Applies to replies kept in memory; a body written to the stream is not limited by it.
    qsizetype limit = 0;
    bool overLimit = false;
    QIODevice *stream = nullptr;
    bool streamFailed = false;
    qint64 written = 0;
    const std::function<void(qint64, qint64)> *progress = nullptr;
    // Points at the WebPost's own flag, so a cancel set inside OnProgress is seen right after the
    // same block.
    const bool *cancel = nullptr;
    bool cancelled = false;
};

bool statusOk(long status)
{
    return status >= 200 && status <= 299;
}

// Called by libcurl for each block of the body. Any result other than the block's size ends the
// transfer with a write error, so the reason goes into the sink before 0 is returned. The status
// is known here because the headers arrive before the body.
size_t takeReply(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<ReplySink *>(user);
    const size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
    if (sink->stream && statusOk(status)) {
        if (sink->stream->write(data, qint64(n)) != qint64(n)) {
            sink->streamFailed = true;
            return 0;
        }
        sink->written += qint64(n);
        if (sink->progress && *sink->progress) {
            // Stays -1 when the reply announces no length.
            curl_off_t announced = -1;
            curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            (*sink->progress)(sink->written, qint64(announced));
        }
        // Checked after the write and the report, so the block during which the cancel came is in
        // the stream and counted.
        if (sink->cancel && *sink->cancel) {
            sink->cancelled = true;
            return 0; // stops the transfer
        }
        return n;
    }
    // A block that would pass the limit is refused whole: with a limit of 1000 and 900 bytes held,
    // 100 more fit and 200 do not.
    if (sink->bytes.size() + qsizetype(n) > sink->limit) {
        sink->overLimit = true;
        return 0; // stops the transfer
    }
    sink->bytes.append(data, qsizetype(n));
    return n;
}

// Plain ASCII ranges, independent of the locale. Bytes of 0x80 and above match none of them,
// whether char is signed or not.
bool keptInForm(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

} // namespace

QByteArray formEncode(const QString &Text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = Text.toUtf8();
    QByteArray out;
    // In the worst case each byte becomes three, as in "%C3".
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (keptInForm(c)) {
            out.append(c);
        } else if (c == ' ') {
            out.append('+');
        } else {
            // Where char is signed, a byte such as 0xC3 would be negative and give a negative
            // index. As unsigned it splits into 12 and 3, which gives "%C3".
            const auto b = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0F]);
        }
    }
    return out;
}

QString WebPost::Url() const
{
    QString host = Server.trimmed();
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    QString path = Action;
    // All leading slashes go, because the pattern below adds one. The rest of the path is not
    // encoded here.
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return QStringLiteral("https://%1:%2/%3").arg(host).arg(Port).arg(path);
}

QByteArray WebPost::Body() const
{
    QByteArray body;
    for (const WebPostItem &item : Items) {
        // Each item appends at least "=", so an empty body means that this is the first item, even
        // when names and values are empty.
        if (!body.isEmpty())
            body.append('&');
        body.append(formEncode(item.Name));
        body.append('=');
        body.append(formEncode(item.Value));
    }
    return body;
}

bool WebPost::Execute()
{
    return perform(nullptr);
}

bool WebPost::GetFileToStream(QIODevice &Stream)
{
    return perform(&Stream);
}

bool WebPost::perform(QIODevice *Stream)
{
    // A cancel set before the start is dropped here; one set during the transfer counts.
    if (Stream) {
        CancelDownload = false;
        Cancelled = false;
        BytesReceived = 0;
    }
    PostResult.clear();
    ErrorStr.clear();
    ErrorCode = 0;
    HttpStatus = 0;

    // Stores the text and code before it raises OnError, so the handler can read them from the
    // object. It returns false so that callers can leave with its result.
    const auto fail = [this](const QString &text, int code) {
        ErrorStr = text;
        ErrorCode = code;
        if (OnError)
            OnError(ErrorStr, ErrorCode);
        return false;
    };

    if (Server.trimmed().isEmpty())
        return fail(QStringLiteral("No server to post to"), CURLE_URL_MALFORMAT);
    if (Port < 1 || Port > 65535)
        return fail(QStringLiteral("The port %1 is not valid").arg(Port), CURLE_URL_MALFORMAT);

    startPostClient();
    std::unique_ptr<CURL, PostHandleFree> handle(curl_easy_init());
    if (!handle)
        return fail(QStringLiteral("The web client could not be created"), CURLE_FAILED_INIT);
    CURL *c = handle.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const QByteArray url = Url().toUtf8();
    // libcurl does not copy the POST data, so this array must live until curl_easy_perform()
    // returns.
    const QByteArray body = Body();
    const QByteArray agent = Agent.toUtf8();
    const QByteArray proxy = Proxy.trimmed().toUtf8();
    const QByteArray caFile = QFile::encodeName(CaFile);

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // Nothing but HTTPS, and no redirect to anywhere else.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        // The configured authorities alone.
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
        // Without this, libcurl's default certificate directory could still add authorities to
        // those in CaFile.
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    // An empty proxy turns off the environment's proxy variables too.
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
    if (!proxy.isEmpty() && ProxyPort > 0)
        curl_easy_setopt(c, CURLOPT_PROXYPORT, long(ProxyPort));

    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
    std::unique_ptr<curl_slist, PostHandleFree> headers;
    // A header name with nothing after the colon tells libcurl to leave that header out, which
    // avoids waiting for "100 Continue". The list must outlive the transfer.
    for (const char *line : {"Content-Type: application/x-www-form-urlencoded", "Expect:"})
        headers.reset(curl_slist_append(headers.release(), line));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!agent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());

    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(ConnectTimeout));
    if (Stream) {
        // A file may take long; a stalled one may not.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(StallTimeout));
        curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 4096L);
    } else {
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(Timeout));
    }
    // Keeps libcurl from using signals for its time-outs, which matters when posts run on several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    ReplySink sink;
    sink.handle = c;
    sink.limit = MaxReply;
    sink.stream = Stream;
    sink.progress = &OnProgress;
    sink.cancel = &CancelDownload;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, takeReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    HttpStatus = int(status);
    BytesReceived = sink.written;
    // This must come before the check of rc: the callback's 0 made libcurl report a write error,
    // but a cancel counts as success.
    if (sink.cancelled) {
        Cancelled = true;
        return true;
    }
    if (rc != CURLE_OK) {
        if (sink.streamFailed)
            return fail(QStringLiteral("The file could not be written: ") + Stream->errorString(), int(rc));
        if (sink.overLimit)
            return fail(QStringLiteral("The reply is longer than %1 bytes").arg(MaxReply), int(rc));
        const QString text = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        return fail(text, int(rc));
    }
    // Stays empty after a 200-299 reply that went to the stream; a refused one has its body here.
    PostResult = QString::fromLatin1(sink.bytes);
    if (!statusOk(status)) {
        ErrorStr = QStringLiteral("The server answered HTTP %1").arg(status);
        ErrorCode = int(status);
        return false;
    }
    return true;
}

} // namespace tamzo
