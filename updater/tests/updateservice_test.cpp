// The update program's questions to the web service over the loopback
// HTTPS server: the requests byte for byte, how replies read, failures,
// file downloads and alerts.

#include "updatertestsupport.h"

#include <QBuffer>
#include <QTcpServer>

using namespace tamzo;
using namespace tamzo::updater;
using namespace tamzo::updatertest;
using tamzo::testing::HttpsAnswer;
using tamzo::testing::HttpsResponder;

namespace tamzo::updatertest {

class UpdateServiceTest : public UpdaterTest
{
protected:
    UpdateServiceConfig serviceOf(const HttpsResponder &Server)
    {
        // The settings go into the store first and are read back from there, so the tests also
        // cover how the configuration is read.
        configureService(Server);
        return UpdateServiceConfig::read();
    }
};

// The start of each expected request body; the rows below give what follows it.
const QByteArray tokenItem = QByteArray("secureinfo=") + UpdateToken;

} // namespace tamzo::updatertest

// One service sends all the rows in turn, so a setting left over from an earlier row would show in
// a later body.
TEST_F(UpdateServiceTest, RequestsAreSentByteForByte)
{
    struct Row
    {
        const char *cmd;
        int prodType;
        bool beta;
        const char *filename;
        const char *body; // after the token item
    };
    // Product types 0, 1 and 2 have their own names, and 7 falls back to that of type 1. For
    // "getafile" the same number is sent as the id instead, even when it is -1. BETA=1 stands
    // directly after the action. The file name is form encoded: "files/tool one.gz" becomes
    // "files%2Ftool+one.gz", and the "&" in "beta&1.gz" becomes "%26", so it cannot start a new
    // item.
    const Row rows[] = {
        {"getmanifest", 0, false, "", "&action=getmanifest&producttype=BOTHKX"},
        {"getmanifest", 1, true, "", "&action=getmanifest&BETA=1&producttype=SQLTAMZO"},
        {"getmanifest", 2, false, "", "&action=getmanifest&producttype=DEDADOZEDAZ"},
        {"getmanifest", 7, false, "", "&action=getmanifest&producttype=SQLTAMZO"},
        {"isbetaavail", 2, true, "", "&action=isbetaavail&BETA=1&producttype=DEDADOZEDAZ"},
        {"gettamzohistory", 1, false, "", "&action=gettamzohistory&producttype=SQLTAMZO"},
        {"getoraclehistory", 1, true, "", "&action=getoraclehistory&BETA=1&producttype=SQLTAMZO"},
        {"getafile", 17, false, "files/tool one.gz", "&action=getafile&id=17&Filename=files%2Ftool+one.gz"},
        {"getafile", -1, true, "beta&1.gz", "&action=getafile&BETA=1&id=-1&Filename=beta%261.gz"},
    };
    HttpsResponder server(serviceCertificate());
    server.answer("/checkforupdates.php", {200, "OK |payload"});
    UpdateService svc(serviceOf(server));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body);
        // The server keeps the requests of earlier rows, so the new one is found by the count
        // before the call.
        const qsizetype before = server.requests().size();
        svc.DownloadBeta = row.beta;
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        // The service gets a pointer to a buffer that lives for one pass of the loop, so it is set
        // again before each request.
        svc.FS = &file;
        int code = 0;
        svc.AskWeb(QString::fromLatin1(row.cmd), row.prodType, code, QString::fromLatin1(row.filename));
        EXPECT_EQ(code, 0);
        const auto requests = server.requests();
        // Stops the test here if nothing arrived, because last() needs a request to return.
        ASSERT_EQ(requests.size(), before + 1);
        const auto &request = requests.last();
        EXPECT_EQ(request.RequestLine, "POST /checkforupdates.php HTTP/1.1");
        EXPECT_EQ(request.header("User-Agent"), "TWebPost");
        EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
        // The whole body is compared, so the order of the items and their encoding count as well
        // as their values.
        EXPECT_EQ(request.Body, tokenItem + row.body);
    }
    EXPECT_TRUE(quiet().records().isEmpty());
}

// Reading a reply needs no server, store or fixture: ReadReply gets the command and the text and
// returns the payload, the code and the box to show. AskWeb's use of it is tested over the wire
// further down.
TEST(UpdateServiceReply, RulesInOrder)
{
    using Box = UpdateService::ReplyReading::Box;
    struct Row
    {
        const char *cmd;
        const char *reply;
        const char *payload;
        int code; // -1: the caller's stays
        Box box;
        const char *message;
    };
    // For "failed: bad token|x" the "|" is at position 18, counted from 1, so the payload is
    // positions 8 to 16, " bad toke"; the box shows it without the leading blank. In "failed.|"
    // the "|" is at 8, which leaves an empty range. "OK |line one" gives the text after the "|"
    // and code 0, and "OK done" without a "|" comes back whole. "OKAY|x" is not an OK reply: the
    // part before the "|" is returned and the caller's code stays.
    const Row rows[] = {
        {"getmanifest", "x Application raised an exception class EAccess|y", "", -1, Box::ServerDown,
         "The update server is unavailable at the moment indicating mainentance is occuring on the site.\r\n\r\n"
         "Error: Server down"},
        {"getmanifest", "OnHold|back at noon", "back at noon", 4, Box::OnHold,
         "The update server is \"on hold\" at the moment indicating mainentance or new updates are being added."
         "\r\n\r\nback at noon"},
        {"getmanifest", "OnHold", "OnHold", 4, Box::OnHold, nullptr},
        {"gettamzohistory", "OnHold|x", "x", 4, Box::OnHold, nullptr}, // before the history rule
        {"getmanifest", "onhold|x", "onhold", -1, Box::None, nullptr}, // letter case counts
        // From position 8 to the one two before the "|": the character
        // just before the "|" is dropped.
        {"getmanifest", "failed: bad token|x", " bad toke", 4, Box::Refused,
         "Cannot process your request.\r\n\r\nbad toke"},
        {"getmanifest", "FAILED no bar at all", "", 4, Box::Refused, "Cannot process your request.\r\n\r\n"},
        {"getmanifest", "failed.|", "", 4, Box::Refused, nullptr},
        {"gettamzohistory", "OK 5.1|notes", "OK 5.1|notes", 0, Box::None, nullptr},
        {"getoraclehistory", "INFO:old", "INFO:old", 0, Box::None, nullptr},
        {"getmanifest", "INFO:hello|there", "hello|there", -1, Box::None, nullptr},
        {"getmanifest", "OK |line one", "line one", 0, Box::None, nullptr},
        {"getmanifest", "OK done", "OK done", 0, Box::None, nullptr},
        {"getmanifest", "OKAY|x", "OKAY", -1, Box::None, nullptr},
        {"isbetaavail", "YES|", "YES", -1, Box::None, nullptr},
        {"getmanifest", "nothing to split", "", -1, Box::None, nullptr},
        {"getmanifest", "", "", -1, Box::None, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reply);
        // The command matters as well as the text: the history commands return "OK 5.1|notes"
        // whole, where "getmanifest" would split it.
        const auto reading = UpdateService::ReadReply(QString::fromLatin1(row.cmd), QString::fromLatin1(row.reply));
        EXPECT_EQ(reading.Payload, QString::fromLatin1(row.payload));
        EXPECT_EQ(reading.Code, row.code);
        EXPECT_EQ(reading.Message, row.box);
        // Rows with a null message check the kind of box but not its wording.
        if (row.message) {
            EXPECT_EQ(reading.MessageText, QString::fromLatin1(row.message));
        }
    }
}

// Replies and failures over the wire: the code, the payload, the boxes
// and the alert.
TEST_F(UpdateServiceTest, RepliesAndFailures)
{
    // The start of the box for a post that failed. The rows compare beginnings, since this text
    // ends with a reason that differs from case to case.
    const QString notSent = QStringLiteral("The server cannot process your request. There are a few possible causes");
    struct Row
    {
        const char *name;
        HttpsAnswer answer;
        bool trustSystemOnly;
        bool refused;
        int code;
        const char *payload;
        QStringList boxes; // the start of each box's text
        const char *alert; // the alert's body, or null
    };
    // A reply that arrived and a post that failed are told apart by the code: "OnHold" gives 4
    // from the reply text, while an HTTP error gives 2 and its body is not read, even when it
    // starts with "OK |". The row with the exception text is the one that also sends an alert.
    const Row rows[] = {
        {"a manifest", {200, "OK |Tool,tool.dll"}, false, false, 0, "Tool,tool.dll", {}, nullptr},
        {"on hold", {200, "OnHold|later"}, false, false, 4, "later",
         {QStringLiteral("The update server is \"on hold\"")}, nullptr},
        {"server down", {200, "Application raised an exception class EDb"}, false, false, 0, "",
         {QStringLiteral("The update server is unavailable")},
         "secureinfo=12345678&action=updatesalert&msg=Update+server+has+a+problem&mode=1"},
        {"HTTP 500", {500, "OK |an error page"}, false, false, 2, "", {notSent}, nullptr},
        {"HTTP 404", {404, ""}, false, false, 2, "", {notSent}, nullptr},
        // One box, the client's reason in it.
        {"untrusted certificate", {200, "OK |x"}, true, false, 2, "", {notSent}, nullptr},
        {"refused connection", {200, "OK |x"}, false, true, 2, "", {notSent}, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // SetUp runs once for the whole test, so the boxes of the row before are cleared here.
        quiet().clear();
        // A new server for each row, so that its list of requests starts empty and the indexes
        // below hold.
        HttpsResponder server(serviceCertificate());
        server.answer("/checkforupdates.php", row.answer);
        server.answer("/systemerror.php", {200, "OK"});
        configureService(server, true, row.trustSystemOnly ? QString() : serviceCertificate().cert);
        // An empty file name makes configureService skip the value, but the one written by an
        // earlier row would still be in the store, so it is deleted. The test certificate then has
        // no authority file to vouch for it.
        if (row.trustSystemOnly)
            openKey(WebServiceOptionsKey)->deleteValue(QStringLiteral("TrustedCAFile"));
        // Read after the store has been changed, so that the row's trust setting is in the
        // configuration.
        UpdateServiceConfig config = UpdateServiceConfig::read();
        if (row.refused) {
            QTcpServer probe; // a port nobody listens on (taken and given back)
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            // The probe closes when this block ends, which is before the service connects to the
            // port.
            config.Port = probe.serverPort();
        }
        UpdateService svc(config);
        svc.WebPost.ConnectTimeout = 10;
        // Starts at 0, so a reply that leaves the caller's code alone shows as 0. That is why the
        // "server down" row expects 0 although a box is shown.
        int code = 0;
        const QString payload = svc.AskWeb(QStringLiteral("getmanifest"), 1, code);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(payload, QString::fromLatin1(row.payload));
        const QStringList boxes = askedTexts();
        // Must hold before the loop below, which uses the same index in both lists.
        ASSERT_EQ(boxes.size(), row.boxes.size()) << qPrintable(boxes.join(u'\n'));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(boxes[i].startsWith(row.boxes[i])) << qPrintable(boxes[i]);
            // The update token is sent with each request but must not appear in a text shown to
            // the user.
            EXPECT_FALSE(boxes[i].contains(QLatin1String(UpdateToken)));
        }
        // Checks the advice and the reason in boxes about a failed post; the empty list is ruled
        // out first because last() needs an entry.
        if (!boxes.isEmpty() && boxes.last().startsWith(notSent)) {
            EXPECT_TRUE(boxes.last().contains(QStringLiteral("Try visit 127.0.0.1 with a web browser to see")));
            // After the advice, the reason the post failed.
            const QString advice = QStringLiteral("Of course web update does require internet access.\r\n\r\n");
            const qsizetype reason = boxes.last().indexOf(advice);
            ASSERT_GE(reason, 0) << qPrintable(boxes.last());
            // The reason begins where the advice ends, so the text must be longer than the two
            // together by at least one character.
            EXPECT_GT(boxes.last().size(), reason + advice.size()) << qPrintable(boxes.last());
            // The general sentence must not stand in for the actual reason.
            EXPECT_FALSE(boxes.last().contains(QLatin1String("There was a problem processing the web request.")));
        }
        const auto requests = server.requests();
        if (row.alert) {
            // The manifest request comes first and the alert second; the count is checked before
            // the second is read.
            ASSERT_EQ(requests.size(), 2);
            EXPECT_EQ(requests[1].RequestLine, "POST /systemerror.php HTTP/1.1");
            EXPECT_EQ(requests[1].Body, row.alert);
        } else {
            // A connection that failed may leave no requests at all, and then there is nothing to
            // compare.
            for (const auto &request : requests) {
                EXPECT_NE(request.RequestLine, "POST /systemerror.php HTTP/1.1");
            }
        }
    }
}

TEST_F(UpdateServiceTest, WithoutAServiceNothingIsSent)
{
    // Nothing has written service settings into this test's store, so the configuration read here
    // names no service.
    UpdateService svc{UpdateServiceConfig::read()};
    int code = 0;
    EXPECT_EQ(svc.AskWeb(QStringLiteral("getmanifest"), 1, code), "");
    EXPECT_EQ(code, 2);
    ASSERT_EQ(askedTexts().size(), 1);
    EXPECT_TRUE(askedTexts()[0].startsWith(QStringLiteral("No update service is configured")));
    // Set back to 0, so that the 2 below comes from this call and not from the one before.
    code = 0;
    EXPECT_EQ(svc.AskWeb(QStringLiteral("getafile"), 3, code, QStringLiteral("a.gz")), "Download failed");
    EXPECT_EQ(code, 2);
    // An alert has no box to show and reports the missing service by returning false.
    EXPECT_FALSE(svc.SendAlert(QStringLiteral("x")));
}

TEST_F(UpdateServiceTest, FileDownloads)
{
    // 10003 bytes, with an ending that differs from the rest, so a download that loses its tail
    // does not compare equal.
    const QByteArray content = QByteArray(10000, 'z') + "end";
    struct Row
    {
        const char *name;
        HttpsAnswer answer;
        bool withFile;
        int code;
        const char *result;
        QByteArray written;
    };
    // Two kinds of failure: an HTTP error gives code 2 and leaves the file empty, so an error page
    // is never taken for the download, while a missing output file gives code 3 even though the
    // server answers 200.
    const Row rows[] = {
        {"a file", {200, content}, true, 0, "Downloaded file", content},
        {"HTTP 404 writes nothing", {404, "<html>missing</html>"}, true, 2, "Download failed", QByteArray()},
        {"HTTP 500 writes nothing", {500, "OK |error"}, true, 2, "Download failed", QByteArray()},
        {"no file open", {200, content}, false, 3, "Failed - Sys Err", QByteArray()},
    };
    HttpsResponder server(serviceCertificate());
    UpdateService svc(serviceOf(server));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        quiet().clear();
        // Replaces the answer of the row before on the same server. The service is kept too, so a
        // failure must not affect the next download.
        server.answer("/checkforupdates.php", row.answer);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        // Without a file the buffer is not handed over, so it stays empty and matches the empty
        // expected bytes.
        svc.FS = row.withFile ? &file : nullptr;
        int code = 0;
        EXPECT_EQ(svc.AskWeb(QStringLiteral("getafile"), 4, code, QStringLiteral("x/tool.gz")),
                  QString::fromLatin1(row.result));
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(file.data(), row.written);
        // A failed status raises no error event of the post.
        EXPECT_TRUE(quiet().records().isEmpty());
    }

    // Cut in the middle: a failed download, the error event's box.
    server.answer("/checkforupdates.php", {200, content, HttpsAnswer::Ending::CloseMidBody});
    // A new buffer, since those of the loop are gone and the service must not write through the
    // old pointer.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    svc.FS = &file;
    int code = 0;
    EXPECT_EQ(svc.AskWeb(QStringLiteral("getafile"), 4, code, QStringLiteral("x/tool.gz")), "Download failed");
    EXPECT_EQ(code, 2);
    // How much arrives before the cut is not fixed, so the test asks for less than the full 10003
    // bytes and not for an exact size.
    EXPECT_LT(file.data().size(), content.size());
}

TEST_F(UpdateServiceTest, AlertsAreQuiet)
{
    // The server answers the alert address alone here, as no questions are asked in this test.
    HttpsResponder server(serviceCertificate());
    server.answer("/systemerror.php", {200, "OK"});
    UpdateService svc(serviceOf(server));
    EXPECT_TRUE(svc.SendAlert(QStringLiteral("Manifest line 3 & 4 broke")));
    ASSERT_EQ(server.requests().size(), 1);
    // Alerts carry the alert token and not the update token, and the message is form encoded:
    // blanks become "+" and "&" becomes "%26".
    EXPECT_EQ(server.requests()[0].Body,
              "secureinfo=12345678&action=updatesalert&msg=Manifest+line+3+%26+4+broke&mode=1");
    EXPECT_EQ(server.requests()[0].header("User-Agent"), "TWebPost");

    // From here on alerts fail, first by status and then by connection. The caller learns of it
    // from the false result, and no box may appear.
    server.answer("/systemerror.php", {500, "no"});
    EXPECT_FALSE(svc.SendAlert(QStringLiteral("again")));
    // The configuration is changed on the living service and is used by the next alert; no new
    // service is needed.
    svc.Config.Port = 1; // nothing listens there
    EXPECT_FALSE(svc.SendAlert(QStringLiteral("lost")));
    EXPECT_TRUE(quiet().records().isEmpty());

    svc.Config.AlertToken.clear();
    const qsizetype sent = server.requests().size();
    // An alert without a token is not posted, so the number of requests stays as it was.
    EXPECT_FALSE(svc.SendAlert(QStringLiteral("no token")));
    EXPECT_EQ(server.requests().size(), sent);
}
