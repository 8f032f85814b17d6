#pragma once

#include <QString>

namespace tamzo {

// Qt keeps per-user runtime files (sockets, locks) in XDG_RUNTIME_DIR and
// complains on every start where a session manager did not set it (cron,
// ssh, containers). When it is unset, this names a private folder of the
// user's own in the temporary folder: made with mode 0700, or reused only
// when it is a real folder (not a link) that the user owns, its mode then
// made 0700. Answers the folder set, or "" when none could be made safely
// (Qt then falls back to its own choice). Call before the application object.
QString EnsurePrivateRuntimeFolder();

} // namespace tamzo
