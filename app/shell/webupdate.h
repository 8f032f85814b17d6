#pragma once
// The update check: the user asks (the ribbon's "Check" button, the
// "Updates available" button, the first-run offer he confirmed), so the
// request is his own; nothing checks for updates behind his back.
//
// One request goes to the update service ("UpdateHost" and "UpdateToken",
// web/webservicesettings.h) over HTTPS: path "checkforupdates.php", agent
// "SQL Tamzo", and the items
//
//   "secureinfo"  the update-check token
//   "action"      "anyupdates"
//   "LastCheck"   the update program's date of its last check, else the
//                 program file's date ("yyyy-mm-dd")
//   "producttype" "BOTHKX" when both "\Software\SQL Tamzo V4" and
//                 "\Software\SQL Tamzo Oracle" exist, else "DEDADOZEDAZ"
//                 when the second does, else "SQLTAMZO"
//
// A reply beginning with "OK" means an update is available: the rest of it
// is shown in the offer to run the update program. Any other reply shows
// "Web Check Result" with the reply after its first two characters; a
// failed post shows the client's error, then the offer with "There was a
// problem reading from the web site.". Blocked checks ("NoUpdates") and an
// installation without an update service show "Web Update Blocked" and
// send nothing.
//
// The offer's "Continue" starts the update program, "sqltamzo-update"
// beside the program (it asks for the rights it needs itself), and closes
// the main window. Every question goes through DialogService; unattended
// runs answer Cancel, so they never start it.
//
// As it starts, the check posts its start to the main window
// (ShellWindows::PostUpdateCheckStarted), which marks it on arrival.
//
// Threading: main thread only; the check blocks while it posts.

#include "com/unknown.h"

#include <QString>

namespace tamzo {

class ShellCore;
struct IEvents;
struct IOptions;

// The update program's file: "sqltamzo-update" in the program's folder.
QString updateProgramFile(const QString &ProgramFile);
// The "LastCheck" item: the update program's last check, else the date of
// ProgramFile; "yyyy-MM-dd" ("" when neither is known).
QString updateLastCheckText(const QString &ProgramFile);
// The "producttype" item.
QString updateProductType();

// The holder of one check: the caller's events and options, the update
// program's path, and the offer.
class WebUpdate
{
public:
    WebUpdate(ShellCore &Core, IEvents *Events, IOptions *Options);
    ~WebUpdate();
    WebUpdate(const WebUpdate &) = delete;
    WebUpdate &operator=(const WebUpdate &) = delete;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    QString RunUpdateFile;

    // The check (see above); failures of its own are reported as "Error in
    // CheckForUpdates: " + the message (code 0) and answer false.
    bool CheckForUpdates(bool Silent);
    // The offer: caption "Web Update Error" with the error icon when ItsErr,
    // else "Web Update" with the question icon; Msg, the question, and EMsg
    // as the expandable details; "Continue" or Cancel. "Continue" starts
    // RunUpdateFile and closes the main window; when the program cannot be
    // started the window stays and the user is told.
    void ErrorAndRun(const QString &Msg, const QString &EMsg, bool ItsErr);

private:
    ShellCore &m_core;
};

} // namespace tamzo
