#pragma once
// What the loopback test servers (httpsresponder.h, smtpresponder.h) set up
// alike: the server side of TLS with the throw-away certificate, a socket
// listening on 127.0.0.1, and the bound on a connection's waits.
//
// Threading: none of its own; each server calls it from its constructor
// or its serving thread.

#include "testsupport/httpsresponder.h"

#include <openssl/ssl.h>

namespace tamzo::testing {

// A TLS server context holding Certificate and its key. SIGPIPE is
// ignored from then on, so a client that hangs up while the server writes
// does not end the test. Raises std::runtime_error(Failure) when the
// context cannot be set up.
struct TlsServerContext
{
    TlsServerContext(const ThrowAwayCertificate &Certificate, const char *Failure);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext &) = delete;
    TlsServerContext &operator=(const TlsServerContext &) = delete;

    SSL_CTX *context = nullptr;
};

// A socket listening on 127.0.0.1 at Port (0: a free one) with Backlog
// waiting connections, SO_REUSEADDR set when ReuseAddress; Port becomes
// the port it has. Raises std::runtime_error(Failure) when it cannot listen.
int ListenOnLoopback(int &Port, int Backlog, bool ReuseAddress, const char *Failure);

// Bounds each read and write on the connection Fd to Seconds.
void LimitConnectionWaits(int Fd, int Seconds);

} // namespace tamzo::testing
