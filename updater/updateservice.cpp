/*
 * Sends form posts to the update server and turns its text replies into a payload, a response code
 * and, for some replies, a message box. AskWeb and SendAlert share one WebPost object, so both
 * begin with prepare, which sets the target and empties the item list, then set OnError and add
 * their own items before posting. A question's reply goes through ReadReply, which only classifies
 * the text; AskWeb applies the code and shows the box. A file request bypasses ReadReply and
 * writes to FS, which has to be set beforehand.
 */
#include "updateservice.h"

#include "updatemessages.h"

#include "web/webservicesettings.h"

#include "registry/registry.h"

#include <QIODevice>

namespace tamzo::updater {

namespace {

const QString serviceAction = QStringLiteral("checkforupdates.php");
const QString alertAction = QStringLiteral("systemerror.php");
const QString serviceAgent = QStringLiteral("TWebPost");
const QString getAFile = QStringLiteral("getafile");

// The failed post's one message, with the client's reason when it gave one.
QString notSentMessage(const QString &Site, const QString &Reason)
{
    QString text = QStringLiteral("The server cannot process your request. There are a few possible causes for this "
                                  "error, the two most common are there is no internet access or our server cannot "
                                  "be contacted. Try visit ") +
                   Site +
                   QStringLiteral(" with a web browser to see if you can see our web site.\r\n\r\nOf course web "
                                  "update does require internet access.");
    // The client's reason becomes a last paragraph of its own; without one the text ends at the
    // general advice.
    if (!Reason.isEmpty())
        text += QStringLiteral("\r\n\r\n") + Reason;
    return text;
}

} // namespace

// The alert token comes from the updater's own key, the rest from the shared web service settings.
// When that key cannot be opened the token stays empty, and SendAlert then posts nothing.
UpdateServiceConfig UpdateServiceConfig::read()
{
    const WebServiceSettings service = readWebServiceSettings();
    UpdateServiceConfig config;
    config.Host = service.UpdateHost;
    config.Port = service.UpdatePort;
    config.UpdateToken = service.UpdateToken;
    config.SiteHost = service.SiteHost();
    config.CaFile = service.CaFile;
    platform::Registry reg;
    if (reg.openKeyReadOnly(UpdaterKey))
        config.AlertToken = reg.tryString(QStringLiteral("AlertToken")).value_or(QString()).trimmed();
    return config;
}

// The parameter hides the member of the same name, so the object moved from inside the parentheses
// is the parameter.
UpdateService::UpdateService(UpdateServiceConfig Config) : Config(std::move(Config)) {}

QString UpdateService::EditionCode(int ProdType)
{
    switch (ProdType) {
    case 0:
        return QStringLiteral("BOTHKX");
    case 2:
        return QStringLiteral("DEDADOZEDAZ");
    // Takes 1 and every number without a case of its own, so the "producttype" item is never
    // empty.
    default:
        return QStringLiteral("SQLTAMZO");
    }
}

// The first matching test wins, so their order matters. The exception text is looked for anywhere
// in the reply before any prefix counts, and the history test stands ahead of "INFO:" and "OK " so
// that a history text comes back whole, bars included. Branches that leave Code at -1 make AskWeb
// keep the caller's ResponseCode.
UpdateService::ReplyReading UpdateService::ReadReply(const QString &Cmd, const QString &R)
{
    ReplyReading reading;
    // p: the position of the first "|" counted from 1; 0 when there is none.
    const qsizetype p = R.indexOf(u'|') + 1;
    if (R.contains(QLatin1String("Application raised an exception class"))) {
        reading.Message = ReplyReading::Box::ServerDown;
        reading.MessageText = QStringLiteral("The update server is unavailable at the moment indicating mainentance "
                                             "is occuring on the site.\r\n\r\nError: Server down");
    } else if (R.left(6) == QLatin1String("OnHold")) {
        // For "OnHold|Back at noon" p is 7 and the payload is "Back at noon"; without a bar the
        // whole reply is kept, so the box still has a text.
        reading.Payload = p == 0 ? R : R.mid(p);
        reading.Code = 4;
        reading.Message = ReplyReading::Box::OnHold;
        reading.MessageText = QStringLiteral("The update server is \"on hold\" at the moment indicating mainentance "
                                             "or new updates are being added.\r\n\r\n") +
                              reading.Payload;
    } else if (R.left(6).toLower() == QLatin1String("failed")) {
        // From position 8 to position p - 2.
        if (p >= 10)
            reading.Payload = R.mid(7, p - 9);
        // The payload leaves out the character just before the bar: for "failed bad key |" p is 16
        // and mid(7, 7) gives "bad key". Below p = 10 the count would be zero or negative, so the
        // payload stays empty, as it does without a bar.
        reading.Code = 4;
        reading.Message = ReplyReading::Box::Refused;
        reading.MessageText = QStringLiteral("Cannot process your request.\r\n\r\n") + reading.Payload.trimmed();
    } else if (Cmd.toLower().contains(QLatin1String("history"))) {
        reading.Payload = R;
        reading.Code = 0;
    } else if (R.left(5) == QLatin1String("INFO:")) {
        reading.Payload = R.mid(5);
    } else if (R.left(3) == QLatin1String("OK ")) {
        // For "OK 3|data" p is 5 and the payload is "data".
        reading.Payload = p == 0 ? R : R.mid(p);
        reading.Code = 0;
    } else {
        // Here the part before the bar is the payload, the reverse of the "OK " case: "abc|def"
        // gives "abc".
        reading.Payload = p == 0 ? QString() : R.left(p - 1);
    }
    return reading;
}

// Clearing the items keeps an earlier post's "id" or "BETA" from travelling with this one. OnError
// is not touched, so each caller has to set it or the previous handler stays in force.
void UpdateService::prepare(const QString &Action, const QString &Token)
{
    WebPost.Server = Config.Host;
    WebPost.Port = Config.Port;
    WebPost.CaFile = Config.CaFile;
    WebPost.Agent = serviceAgent;
    WebPost.Action = Action;
    WebPost.Items.clear();
    WebPost.AddItem(QStringLiteral("secureinfo"), Token);
}

QString UpdateService::AskWeb(const QString &Cmd, int ProdType, int &ResponseCode, const QString &Filename)
{
    QString result;
    const bool file = Cmd == getAFile;
    if (Config.Host.isEmpty() || Config.UpdateToken.isEmpty()) {
        ResponseCode = 2;
        // A file request reports this through its result and code alone; only a question gets the
        // box.
        if (file)
            return QStringLiteral("Download failed");
        errorBox(QStringLiteral("No update service is configured for this installation: there is nothing to check "
                                "for updates with."));
        return result;
    }
    try {
        prepare(serviceAction, Config.UpdateToken);
        // A file transfer's failure is the post's own box; a question's is
        // said once, in the message below.
        if (file)
            WebPost.OnError = [this](const QString &ErrorStr, int ErrorCode) { WebPostError(ErrorStr, ErrorCode); };
        else
            WebPost.OnError = nullptr;
        // The handler set for a transfer captures this and stays in WebPost until the next
        // question or alert replaces it.
        WebPost.AddItem(QStringLiteral("action"), Cmd);
        if (DownloadBeta)
            WebPost.AddItem(QStringLiteral("BETA"), QStringLiteral("1"));

        if (file) {
            // The inner try keeps a transfer's exception, a null FS included, away from the outer
            // handler, which would show a box and return code 1 instead of 3.
            try {
                WebPost.AddItem(QStringLiteral("id"), QString::number(ProdType));
                WebPost.AddItem(QStringLiteral("Filename"), Filename);
                if (!FS)
                    throw std::runtime_error("No file to download into");
                if (WebPost.GetFileToStream(*FS)) {
                    ResponseCode = 0;
                    result = QStringLiteral("Downloaded file");
                } else {
                    ResponseCode = 2;
                    result = QStringLiteral("Download failed");
                }
            } catch (const std::exception &) {
                ResponseCode = 3;
                result = QStringLiteral("Failed - Sys Err");
            }
            return result;
        }

        WebPost.AddItem(QStringLiteral("producttype"), EditionCode(ProdType));
        if (!WebPost.Execute()) {
            ResponseCode = 2;
            errorBox(notSentMessage(Config.SiteHost, WebPost.ErrorStr));
            return result;
        }

        const ReplyReading reading = ReadReply(Cmd, WebPost.PostResult);
        // The reading holds its own strings, so the payload survives the alert below, which reuses
        // WebPost for a second post.
        result = reading.Payload;
        if (reading.Code >= 0)
            ResponseCode = reading.Code;
        if (reading.Message != ReplyReading::Box::None)
            informationBox(reading.MessageText);
        if (reading.Message == ReplyReading::Box::ServerDown)
            SendAlert(QStringLiteral("Update server has a problem"));
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        errorBox(QStringLiteral("The server cannot process your request. Please ensure you have internet access "
                                "\r\n\r\n") +
                 message);
        ResponseCode = 1;
        result = message;
    }
    return result;
}

// Returns false alike for missing settings, a failed post and an exception, so AskWeb can ignore
// the result and keep its own code and payload.
bool UpdateService::SendAlert(const QString &Msg)
{
    if (Config.Host.isEmpty() || Config.AlertToken.isEmpty())
        return false;
    try {
        prepare(alertAction, Config.AlertToken);
        WebPost.OnError = nullptr; // a failed alert is lost quietly
        WebPost.AddItem(QStringLiteral("action"), QStringLiteral("updatesalert"));
        WebPost.AddItem(QStringLiteral("msg"), Msg);
        WebPost.AddItem(QStringLiteral("mode"), QStringLiteral("1"));
        return WebPost.Execute();
    } catch (const std::exception &) {
        return false;
    }
}

// AskWeb connects this for file requests only; questions and alerts clear the handler.
void UpdateService::WebPostError(const QString &ErrorStr, int ErrorCode)
{
    errorBox(QStringLiteral("There was a problem processing the web request.\r\n\r\n") + ErrorStr);
}

} // namespace tamzo::updater
