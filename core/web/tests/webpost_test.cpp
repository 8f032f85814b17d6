// The HTTPS form post against the loopback test server: what goes over the
// wire, how replies and failures come back, and that nothing is sent to a
// server whose certificate does not check out.

#include "web/webpost.h"

#include "testsupport/httpsresponder.h"
#include "testsupport/scopedenv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QTcpServer>

#include <memory>
#include <optional>

using namespace tamzo;
using tamzo::testing::HttpsAnswer;
using tamzo::testing::HttpsResponder;
using tamzo::testing::ScopedEnv;
using tamzo::testing::ThrowAwayCertificate;

namespace {

// One certificate for the whole program: openssl takes a moment.
const ThrowAwayCertificate &certificate()
{
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid while servers and posts use them.
    static const ThrowAwayCertificate made;
    return made;
}

// The port is read from the server, so the server must exist first. CaFile names the shared
// certificate alone: a server started with a different one fails the handshake unless the test
// replaces CaFile.
WebPost postTo(const HttpsResponder &server, const QString &path)
{
    WebPost post;
    post.Server = QStringLiteral("127.0.0.1");
    post.Port = server.port();
    post.Action = path;
    post.CaFile = certificate().cert;
    // A hung Execute() fails within 20 seconds instead of the default 120.
    post.ConnectTimeout = 10;
    post.Timeout = 20;
    return post;
}

} // namespace

TEST(FormEncode, EncodesAsHtmlFormsDo)
{
    // Separators inside a text must be escaped, or the receiver would split it in the wrong place,
    // and a literal "+" becomes %2B because a bare one reads back as a blank. The accented letter
    // is two bytes in UTF-8, C3 A9, and so gives two escapes.
    const struct { const char *text; const char *encoded; } rows[] = {
        {"", ""},
        {"SQLTAMZO", "SQLTAMZO"},
        {"a b", "a+b"},
        {"x&y=z+1", "x%26y%3Dz%2B1"},
        {"*-._~", "*-._%7E"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"100%", "100%25"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(formEncode(QString::fromUtf8(row.text)), QByteArray(row.encoded)) << row.text;
}

TEST(WebPost, SendsTheFormAndReadsTheReply)
{
    HttpsResponder server(certificate());
    // The byte E9 is an accented e in Latin-1 but not valid UTF-8 at this place, so the comparison
    // of PostResult below would fail if the reply were decoded as UTF-8.
    server.answer("/service/check.php", {200, QByteArray("OK caf\xe9 <b>new</b>")});

    // The answer is registered with a leading slash and the action is given without one; Url()
    // puts the slash in.
    WebPost post = postTo(server, QStringLiteral("service/check.php"));
    post.Agent = QStringLiteral("SQL Tamzo");
    post.AddItem(QStringLiteral("secureinfo"), QStringLiteral("AB-12"));
    post.AddItem(QStringLiteral("action"), QStringLiteral("any updates"));
    post.AddItem(QStringLiteral("note"), QStringLiteral("a&b=c"));
    int events = 0;
    post.OnError = [&](const QString &, int) { ++events; };

    ASSERT_TRUE(post.Execute()) << qPrintable(post.ErrorStr);
    EXPECT_EQ(post.HttpStatus, 200);
    EXPECT_EQ(post.PostResult, QString::fromUtf8("OK caf\xc3\xa9 <b>new</b>")); // single-byte reply
    EXPECT_TRUE(post.ErrorStr.isEmpty());
    EXPECT_EQ(events, 0);

    const QList<tamzo::testing::HttpsRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    const auto &request = requests[0];
    EXPECT_EQ(request.RequestLine, "POST /service/check.php HTTP/1.1");
    // libcurl adds the port to Host when it is not 443, the default for HTTPS.
    EXPECT_EQ(request.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    EXPECT_EQ(request.header("User-Agent"), "SQL Tamzo");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    // perform() gives libcurl a bare "Expect:" line, which takes out the header libcurl may add by
    // itself to larger posts.
    EXPECT_EQ(request.header("Expect"), "");
    // Items keep the order in which they were added. The "&" and "=" inside the last value are
    // escaped, so the only bare ones are the separators.
    EXPECT_EQ(request.Body, "secureinfo=AB-12&action=any+updates&note=a%26b%3Dc");
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(request.Body.size()));
}

TEST(WebPost, IgnoresTheEnvironmentsProxy)
{
    HttpsResponder server(certificate());
    server.answer("/p", {200, "fine"});
    // A proxy that does not exist: a client that used it would fail.
    const ScopedEnv https("https_proxy", "http://127.0.0.1:9");
    // libcurl falls back to ALL_PROXY when the variable for the scheme is not set, so both ways to
    // a proxy are covered.
    const ScopedEnv all("ALL_PROXY", "http://127.0.0.1:9");
    WebPost post = postTo(server, QStringLiteral("/p"));
    ASSERT_TRUE(post.Execute()) << qPrintable(post.ErrorStr);
    EXPECT_EQ(post.PostResult, "fine");
}

// Failures: whether the error event is raised, what the reply keeps, and
// whether the request reached the server at all.
TEST(WebPost, ReportsFailures)
{
    const ThrowAwayCertificate otherName(QStringLiteral("DNS:service.example.test"),
                                         QStringLiteral("service.example.test"));
    struct Row
    {
        const char *name;
        HttpsAnswer answer;
        const ThrowAwayCertificate *serverCertificate;
        // Empties CaFile, so the check falls back to the system's authorities, which do not know
        // the throw-away certificate.
        bool trustSystemOnly;
        // True for failures that perform() reports through its fail() helper; a bad HTTP status
        // takes another way out and raises no event.
        bool errorEvent;
        int requestsSeen;
        int errorCode; // 0: any
        const char *reply;
    };
    // In the row closed in mid-body some bytes may already have been collected, yet the expected
    // reply is empty: perform() fills PostResult only after libcurl reports a complete transfer.
    const Row rows[] = {
        {"HTTP 500 is a failed post", {500, "broken"}, &certificate(), false, false, 1, 500, "broken"},
        {"HTTP 404 is a failed post", {404, ""}, &certificate(), false, false, 1, 404, ""},
        {"closed before the reply", {200, "OK", HttpsAnswer::Ending::CloseBeforeReply}, &certificate(), false, true, 1, 0, ""},
        {"closed in the middle of the body", {200, "OK 0123456789", HttpsAnswer::Ending::CloseMidBody}, &certificate(),
         false, true, 1, 0, ""},
        {"certificate of no trusted authority", {200, "OK"}, &certificate(), true, true, 0, 0, ""},
        {"certificate for another host", {200, "OK"}, &otherName, false, true, 0, 0, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new server for each row, so the counts of requests and connections belong to that row
        // alone.
        HttpsResponder server(*row.serverCertificate);
        server.answer("/post.php", row.answer);
        WebPost post = postTo(server, QStringLiteral("post.php"));
        post.CaFile = row.trustSystemOnly ? QString() : row.serverCertificate->cert;
        post.AddItem(QStringLiteral("secret"), QStringLiteral("token"));
        QStringList events;
        post.OnError = [&](const QString &text, int code) { events << QStringLiteral("%1 %2").arg(text).arg(code); };

        EXPECT_FALSE(post.Execute());
        EXPECT_FALSE(post.ErrorStr.isEmpty());
        EXPECT_EQ(events.size(), row.errorEvent ? 1 : 0) << qPrintable(events.join(u'\n'));
        // For the HTTP rows the code equals the status. The others carry a CURLcode, and the test
        // asks only that it is not 0, which would mean success.
        if (row.errorCode)
            EXPECT_EQ(post.ErrorCode, row.errorCode);
        else
            EXPECT_NE(post.ErrorCode, 0);
        EXPECT_EQ(post.PostResult, QString::fromLatin1(row.reply));
        EXPECT_EQ(server.requests().size(), row.requestsSeen);
        // No requests could also mean that the client did not connect at all, so the connection
        // count is checked as well.
        if (row.requestsSeen == 0) {
            // The handshake was refused before anything was sent.
            EXPECT_TRUE(server.waitForConnections(1));
            EXPECT_EQ(server.connections(), 1);
        }
    }
}

TEST(WebPost, FailsWithoutAServer)
{
    // A port nobody listens on (taken and given back).
    QTcpServer probe;
    // With no port given the system picks a free one. After close() nothing listens there, and a
    // connection to it is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();

    WebPost post;
    post.Server = QStringLiteral("127.0.0.1");
    post.Port = port;
    post.ConnectTimeout = 5;
    int events = 0;
    post.OnError = [&](const QString &, int) { ++events; };
    EXPECT_FALSE(post.Execute());
    EXPECT_EQ(events, 1);

    // The default Server is empty, so perform() returns before it creates a libcurl handle.
    WebPost nowhere;
    EXPECT_FALSE(nowhere.Execute()); // no server named
    EXPECT_EQ(nowhere.ErrorStr, "No server to post to");
}

TEST(WebPost, RefusesAnOverlongReply)
{
    HttpsResponder server(certificate());
    // 5000 bytes against a limit of 1000: takeReply() stops at the block that would pass the
    // limit, and bytes kept before it do not reach PostResult.
    server.answer("/big", {200, QByteArray(5000, 'x')});
    WebPost post = postTo(server, QStringLiteral("big"));
    post.MaxReply = 1000;
    EXPECT_FALSE(post.Execute());
    EXPECT_EQ(post.ErrorStr, "The reply is longer than 1000 bytes");
    EXPECT_TRUE(post.PostResult.isEmpty());
}

TEST(WebPost, UrlAlwaysNamesHttpsAndThePort)
{
    WebPost post;
    post.Server = QStringLiteral("updates.example.test");
    post.Action = QStringLiteral("/client/systemerror.php");
    post.Port = 8443;
    EXPECT_EQ(post.Url(), "https://updates.example.test:8443/client/systemerror.php");
    // A bare IPv6 address gets brackets, without which its colons would run into the one before
    // the port. The port is written out even when it is 443.
    post.Server = QStringLiteral("::1");
    post.Action = QStringLiteral("systemerror.php");
    post.Port = 443;
    EXPECT_EQ(post.Url(), "https://[::1]:443/systemerror.php");
}

// A reply body streamed to a file: every block reported, a cancel after a
// block stops the transfer (counted as sent), an error status never
// reaches the file, a file that cannot be written fails the post.
TEST(WebPost, StreamsTheBodyToAFile)
{
    // 20004 bytes are four full blocks of 4096 and 3620 more. The different ending shows up a last
    // block that is lost or cut short.
    const QByteArray body = QByteArray(20000, 'q') + "tail";
    HttpsResponder server(certificate());
    server.answer("/file", {200, body});
    server.answer("/missing", {404, "<html>not here</html>"});

    {
        WebPost post = postTo(server, QStringLiteral("file"));
        post.CancelDownload = true; // cleared when the transfer starts
        QList<QPair<qint64, qint64>> progress;
        post.OnProgress = [&](qint64 done, qint64 total) { progress.append({done, total}); };
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        ASSERT_TRUE(post.GetFileToStream(file)) << qPrintable(post.ErrorStr);
        EXPECT_FALSE(post.Cancelled);
        EXPECT_EQ(file.data(), body);
        EXPECT_EQ(post.BytesReceived, body.size());
        EXPECT_TRUE(post.PostResult.isEmpty());
        // 20004 / 4096 gives 4 in whole numbers, a lower bound only, since the network may deliver
        // smaller blocks.
        ASSERT_GE(progress.size(), body.size() / 4096);
        qint64 last = 0;
        for (const auto &[done, total] : progress) {
            // The count must grow with each report and by no more than one block, the 4096 bytes
            // perform() sets as the receive buffer.
            EXPECT_GT(done, last);
            EXPECT_LE(done - last, 4096);
            EXPECT_EQ(total, body.size());
            last = done;
        }
        EXPECT_EQ(last, body.size());
    }
    {
        WebPost post = postTo(server, QStringLiteral("file"));
        int blocks = 0;
        post.OnProgress = [&](qint64, qint64) {
            // takeReply() writes a block, reports it and only then looks at the flag. The second
            // block is therefore in the file, and no third one is reported.
            if (++blocks == 2)
                post.CancelDownload = true;
        };
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        // A cancelled transfer also answers true; only Cancelled tells it from a complete one.
        EXPECT_TRUE(post.GetFileToStream(file));
        EXPECT_TRUE(post.Cancelled);
        EXPECT_EQ(blocks, 2);
        // How much arrived depends on the block sizes, so the test asks for a true beginning of
        // the body, shorter than the whole.
        EXPECT_EQ(file.data(), body.left(file.data().size()));
        EXPECT_LT(file.data().size(), body.size());
    }
    {
        WebPost post = postTo(server, QStringLiteral("missing"));
        int events = 0;
        post.OnError = [&](const QString &, int) { ++events; };
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        EXPECT_FALSE(post.GetFileToStream(file));
        // takeReply() looks at the status before it chooses a target, so the error page goes to
        // PostResult and the file stays empty.
        EXPECT_TRUE(file.data().isEmpty());
        EXPECT_EQ(post.ErrorCode, 404);
        EXPECT_EQ(post.PostResult, "<html>not here</html>");
        EXPECT_EQ(events, 0);
    }
    {
        WebPost post = postTo(server, QStringLiteral("file"));
        QBuffer readOnly;
        // Writing to a buffer opened for reading fails, which takeReply() sees as a short write.
        // perform() then gives its own message in place of libcurl's.
        readOnly.open(QIODevice::ReadOnly);
        int events = 0;
        post.OnError = [&](const QString &, int) { ++events; };
        EXPECT_FALSE(post.GetFileToStream(readOnly));
        EXPECT_TRUE(post.ErrorStr.startsWith(QStringLiteral("The file could not be written"))) << qPrintable(post.ErrorStr);
        EXPECT_EQ(events, 1);
    }
}
