#pragma once
// What the update-check and error-report tests share: the shell fixture
// with an event loop (the report's outcome arrives as a queued call), the
// loopback HTTPS server's certificate, and the service settings written
// into the test's registry store and read by InitMain.

#include "shelltestsupport.h"

#include "testsupport/httpsresponder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace tamzo::shelltest {

// One certificate for the whole program: openssl takes a moment.
inline const tamzo::testing::ThrowAwayCertificate &serviceCertificate()
{
    static const tamzo::testing::ThrowAwayCertificate made;
    return made;
}

// Runs the main thread's events until Done answers true or the time is up.
inline bool processEventsUntil(const std::function<bool()> &Done, int TimeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class WebServiceTest : public ShellTest
{
protected:
    static constexpr const char *UpdateToken = "0A1B2C-3D4E5F-6A7B8C-9D0E1F-2A3B4";
    static constexpr const char *ReportToken = "12345678";

    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "shellservices_tests";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) {
            static QCoreApplication application(argc, argv);
        }
        ShellTest::SetUp();
    }

    // The service settings: the host (with its port) of Server, the tokens
    // asked for and the authority file trusting the test certificate; then
    // InitMain reads them. Windows and the events object are the test's.
    void configure(const tamzo::testing::HttpsResponder *Server, bool WithUpdateToken = true,
                   bool WithReportToken = true, const QString &CaFile = serviceCertificate().cert)
    {
        {
            const auto reg = openKey(ShellCore::OptionsKey);
            if (Server)
                reg->writeString(QStringLiteral("UpdateHost"), Server->hostAndPort());
            if (WithUpdateToken)
                reg->writeString(QStringLiteral("UpdateToken"), QString::fromLatin1(UpdateToken));
            if (WithReportToken)
                reg->writeString(QStringLiteral("ReportToken"), QString::fromLatin1(ReportToken));
            if (!CaFile.isEmpty())
                reg->writeString(QStringLiteral("TrustedCAFile"), CaFile);
        }
        startCore();
    }

    void startCore()
    {
        ASSERT_TRUE(core.InitMain({}));
        core.Windows = &hooks;
        core.Events = com::ComPtr<IEvents>(recorder->asEvents());
    }
};

} // namespace tamzo::shelltest
