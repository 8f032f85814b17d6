// The private runtime folder made when XDG_RUNTIME_DIR is unset.

#include "runtimefolder.h"

#include "testsupport/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamzo;
using tamzo::testing::ScopedEnv;

namespace {

// What stands at the folder's path before the call.
enum class Before { Nothing, PrivateFolder, OpenFolder, LinkToFolder, PlainFile };

struct RuntimeCase {
    const char *name;
    Before before;
    // When false, the call must answer with an empty string and leave the variable unset.
    bool used; // the folder becomes XDG_RUNTIME_DIR
};

const RuntimeCase runtimeCases[] = {
    {"made anew", Before::Nothing, true},
    {"kept when private", Before::PrivateFolder, true},
    {"made private when open to others", Before::OpenFolder, true},
    {"refused when a link", Before::LinkToFolder, false},
    {"refused when a file", Before::PlainFile, false},
};

} // namespace

TEST(RuntimeFolder, UnsetVariableGetsAPrivateFolderOrNone)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR");
    ScopedEnv temp("TMPDIR");
    for (const RuntimeCase &c : runtimeCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tempDir;
        ASSERT_TRUE(tempDir.isValid());
        qputenv("TMPDIR", QFile::encodeName(tempDir.path()));
        // A case that succeeds sets the variable, and a set variable is left alone, so it has to
        // be cleared again before each call.
        qunsetenv("XDG_RUNTIME_DIR");
        const QString expected = tempDir.path() + QStringLiteral("/sqltamzo-runtime-") + QString::number(::geteuid());
        const QByteArray path = QFile::encodeName(expected);
        const QByteArray elsewhere = QFile::encodeName(tempDir.path() + QStringLiteral("/elsewhere"));
        switch (c.before) {
        case Before::Nothing:
            break;
        case Before::PrivateFolder:
            ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
            break;
        case Before::OpenFolder:
            ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
            // mkdir's mode is cut by the umask (0777 under 022 becomes 0755), so chmod sets the
            // open mode exactly.
            ASSERT_EQ(::chmod(path.constData(), 0777), 0);
            break;
        case Before::LinkToFolder:
            // The link's target is itself a private folder, so being a link is the only ground for
            // refusal.
            ASSERT_EQ(::mkdir(elsewhere.constData(), 0700), 0);
            ASSERT_EQ(::symlink(elsewhere.constData(), path.constData()), 0);
            break;
        case Before::PlainFile: {
            // Opening the file for writing creates it; it stays behind, empty, when the block
            // closes it.
            QFile file(expected);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        }

        const QString answer = EnsurePrivateRuntimeFolder();
        if (c.used) {
            EXPECT_EQ(answer, expected);
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), expected);
            // lstat shows the entry itself, so a link could not pass as a folder. For the open
            // folder case the mode check proves that 0777 was tightened to 0700.
            struct stat info {};
            ASSERT_EQ(::lstat(path.constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        } else {
            EXPECT_TRUE(answer.isEmpty());
            EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
        }
    }
}

// The answer is empty here too, as it is after a refusal. The two differ in the variable: here it
// keeps its value, after a refusal it is unset.
TEST(RuntimeFolder, SetVariableIsLeftAlone)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/somewhere/else");
    EXPECT_TRUE(EnsurePrivateRuntimeFolder().isEmpty());
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/somewhere/else"));
}
