#pragma once
// What the update program's tests share: a private registry store, a
// temporary folder, the quiet dialog presenter (cleared around each test),
// an application object for timers, the loopback server's certificate and
// the service settings written into the store.

#include "updateservice.h"
#include "updatesettings.h"

#include "dialogservice.h"
#include "web/webservicesettings.h"

#include "registry/registry.h"
#include "testsupport/httpsresponder.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tamzo::updatertest {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "updater_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        static QCoreApplication application(argc, argv);
    }
}

// One certificate for the whole program: openssl takes a moment.
inline const tamzo::testing::ThrowAwayCertificate &serviceCertificate()
{
    static const tamzo::testing::ThrowAwayCertificate made;
    return made;
}

inline constexpr const char *UpdateToken = "0A1B2C-3D4E5F-6A7B8C-9D0E1F-2A3B4";
inline constexpr const char *AlertToken = "12345678";

inline QuietPresenter &quiet()
{
    return DialogService::instance().quiet();
}

// The contents (the texts) of the questions asked so far.
inline QStringList askedTexts()
{
    QStringList texts;
    for (const QuietPresenter::Record &record : quiet().records())
        texts << record.Request.Content;
    return texts;
}

inline void writeFile(const QString &Path, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Bytes);
}

class UpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(temp.isValid());
        DialogService::instance().setPresenter(nullptr);
        quiet().clear();
    }
    void TearDown() override { quiet().clear(); }

    QString path(const QString &Relative) const { return temp.filePath(Relative); }
    QString folder(const QString &Relative) const
    {
        QDir().mkpath(temp.filePath(Relative));
        return temp.filePath(Relative) + u'/';
    }

    static std::unique_ptr<platform::Registry> openKey(const QString &Key,
                                                       platform::RegRoot Root = platform::RegRoot::CurrentUser)
    {
        auto reg = std::make_unique<platform::Registry>(Root);
        EXPECT_TRUE(reg->openKey(Key, true));
        return reg;
    }

    // The service settings of Server (host with its port, the tokens, the
    // authority file of the test certificate).
    void configureService(const tamzo::testing::HttpsResponder &Server, bool WithAlertToken = true,
                          const QString &CaFile = serviceCertificate().cert)
    {
        {
            const auto options = openKey(WebServiceOptionsKey);
            options->writeString(QStringLiteral("UpdateHost"), Server.hostAndPort());
            options->writeString(QStringLiteral("UpdateToken"), QString::fromLatin1(UpdateToken));
            if (!CaFile.isEmpty())
                options->writeString(QStringLiteral("TrustedCAFile"), CaFile);
        }
        if (WithAlertToken)
            openKey(UpdaterKey)->writeString(QStringLiteral("AlertToken"), QString::fromLatin1(AlertToken));
    }

    tamzo::testing::ScopedRegistryFile registry;
    QTemporaryDir temp;
};

} // namespace tamzo::updatertest
