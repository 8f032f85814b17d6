#pragma once
// The update program's questions to the product's web service: one HTTPS
// form post (WebPost, core) that AskWeb and SendAlert share.
//
// Where the service is comes from the settings the main program uses
// (web/webservicesettings.h: "UpdateHost" with its port, "UpdateToken",
// "Website", "TrustedCAFile"); the alert token is the updater key's
// "AlertToken". Without a host or a token AskWeb says that no update
// service is configured and sends nothing; without an alert token
// SendAlert sends nothing.
//
// AskWeb posts to "checkforupdates.php" the items "secureinfo" (the
// update-check token), "action" (Cmd), "BETA" = "1" when beta downloads are
// chosen, then either "id" and "Filename" ("getafile", the reply's body
// written to FS) or "producttype" (the edition code). The reply is read by
// the first matching rule of ReadReply. Response codes:
//   0 success, 1 an exception (the payload is its message), 2 the post
//   failed (a status outside 200-299 included) or the file download failed,
//   3 an exception during a file download, 4 the service is on hold or
//   refused ("failed").
// A question that cannot be sent shows one error box: why it may have
// failed, and the client's reason. The user agent sent is "TWebPost".
// Tokens and bodies never appear in a message.
//
// Threading: main thread; a request blocks while it runs (a file transfer
// calls WebPost.OnProgress after every block).

#include "web/webpost.h"

#include <QString>

class QIODevice;

namespace tamzo::updater {

struct UpdateServiceConfig
{
    QString Host;
    int Port = 443;
    QString UpdateToken;
    QString AlertToken;
    QString SiteHost; // the web site the messages name
    QString CaFile;

    // The settings of the store (the update key's alert token included).
    static UpdateServiceConfig read();
};

class UpdateService
{
public:
    explicit UpdateService(UpdateServiceConfig Config);

    UpdateServiceConfig Config;
    // The one post of the window, never replaced.
    tamzo::WebPost WebPost;
    // The "Download Beta Updates" box.
    bool DownloadBeta = false;
    // The open file a "getafile" request writes to.
    QIODevice *FS = nullptr;

    // One question; ResponseCode is the caller's (set to 0 before the call;
    // some replies leave it as it was). Returns the payload.
    QString AskWeb(const QString &Cmd, int ProdType, int &ResponseCode, const QString &Filename = QString());
    // Tells the service that something went wrong here; true when posted.
    // Shows nothing.
    bool SendAlert(const QString &Msg);
    // The post's error event: an error box with the client's text.
    void WebPostError(const QString &ErrorStr, int ErrorCode);

    // The "producttype" value of an edition code.
    static QString EditionCode(int ProdType);

    // How a reply reads (rules a-g).
    struct ReplyReading
    {
        enum class Box { None, ServerDown, OnHold, Refused };
        QString Payload;
        int Code = -1; // -1: the caller's code stays
        Box Message = Box::None;
        QString MessageText;
    };
    static ReplyReading ReadReply(const QString &Cmd, const QString &Reply);

private:
    void prepare(const QString &Action, const QString &Token);
};

} // namespace tamzo::updater
