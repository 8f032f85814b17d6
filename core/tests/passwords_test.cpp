// Stored passwords: round trips, fixed forms, the key file and the last
// step of the older form.

#include "passwords.h"

#include "testsupport/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

using namespace tamzo;

namespace {

class PasswordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(keyFile()));
    }
    void TearDown() override { qunsetenv("TAMZO_PASSWORD_KEY_FILE"); }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("password.key")); }

    QTemporaryDir m_dir;
};

TEST_F(PasswordsTest, RoundTripsAndIsStable)
{
    const QString passwords[] = {
        QStringLiteral("x"),
        QStringLiteral("sa"),
        QStringLiteral("pa'ss\"word]"),
        QStringLiteral("with blanks and ! marks"),
        QString::fromUtf8("Пароль-密码-ü"),
        QString(40, QLatin1Char('Z')),
    };
    for (const QString &p : passwords) {
        const QString stored = EncodePassword(p);
        ASSERT_TRUE(stored.startsWith(QLatin1Char('!'))) << p.toStdString();
        if (p.size() >= 4) { // a short one may turn up in any text by chance
            EXPECT_FALSE(stored.contains(p)) << p.toStdString();
        }
        EXPECT_EQ(DecodePassword(stored), p) << p.toStdString();
        // No salt and no random start value.
        EXPECT_EQ(EncodePassword(p), stored) << p.toStdString();
    }
}

TEST_F(PasswordsTest, EmptyFormsAndBadInputNeverRaise)
{
    EXPECT_EQ(EncodePassword(QString()), QString());
    EXPECT_EQ(DecodePassword(QString()), QString());
    EXPECT_EQ(DecodePassword(QStringLiteral("!")), QString());
    // A "!" text is never read as the older form, and bad cipher text is
    // swallowed.
    EXPECT_NO_THROW(DecodePassword(QStringLiteral("!not valid text at all")));
    EXPECT_NO_THROW(DecodePassword(QStringLiteral("AAAA")));
    EXPECT_NO_THROW(DecodePassword(QStringLiteral("%%%")));
}

TEST_F(PasswordsTest, KeyFileIsPrivateAndKeptAcrossUses)
{
    EXPECT_FALSE(QFile::exists(keyFile()));
    const QString stored = EncodePassword(QStringLiteral("secret"));
    ASSERT_TRUE(QFile::exists(keyFile()));
    EXPECT_EQ(QFileInfo(keyFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                     | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile f(keyFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray body = f.readAll();
    EXPECT_FALSE(body.contains("secret"));
    // The enciphered working key: 92 lower-case hexadecimal digits.
    const int at = body.indexOf("WorkingKey=");
    ASSERT_GE(at, 0);
    const QByteArray wk = body.mid(at + 11, 92);
    EXPECT_EQ(wk, wk.toLower());
    EXPECT_EQ(QByteArray::fromHex(wk).size(), 46);
    // Its outer-key deciphering is the 23-character working key.
    EXPECT_EQ(GenProcess(QString::fromLatin1(wk)).size(), 23);
    EXPECT_EQ(EnProcess(GenProcess(QString::fromLatin1(wk))), QString::fromLatin1(wk));

    // Another key file cannot read the password back.
    EXPECT_EQ(DecodePassword(stored), QStringLiteral("secret"));
    qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("other.key"))));
    EXPECT_NE(DecodePassword(stored), QStringLiteral("secret"));
}

mode_t modeOf(const QString &path)
{
    struct stat st{};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

TEST_F(PasswordsTest, KeyFileIsMadePrivatelyInPrivateFolders)
{
    // Missing folders are made 0700 and the key file 0600 whatever the
    // umask; existing folders are left alone.
    const QString folder = m_dir.filePath(QStringLiteral("config/sqltamzo"));
    const QString key = folder + QStringLiteral("/password.key");
    qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(key));
    const mode_t oldMask = ::umask(0);
    const QString stored = EncodePassword(QStringLiteral("secret"));
    ::umask(oldMask);
    EXPECT_EQ(DecodePassword(stored), QStringLiteral("secret"));
    EXPECT_EQ(modeOf(key), mode_t(0600));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(m_dir.filePath(QStringLiteral("config"))), mode_t(0700));
    // No temporary copy is left beside it.
    EXPECT_EQ(tamzo::testsupport::FolderEntries(folder), QStringList{QStringLiteral("password.key")});
}

TEST_F(PasswordsTest, KeyFileIsNeverWrittenThroughALink)
{
    // Links planted where an earlier version put its temporary copy (the key
    // file's name, ".new-" and the process number) are not followed: their
    // target keeps its content and the key file is a file of its own.
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("untouched");
    }
    ASSERT_TRUE(QFile::link(victim, keyFile() + QStringLiteral(".new-") + QString::number(::getpid())));
    const QString stored = EncodePassword(QStringLiteral("secret"));
    EXPECT_EQ(DecodePassword(stored), QStringLiteral("secret"));
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("untouched"));
    EXPECT_FALSE(QFileInfo(keyFile()).isSymLink());
    EXPECT_EQ(modeOf(keyFile()), mode_t(0600));
}

// A full disk while the key file is made: at its first byte, in its middle
// and at its last. No key file is made (a cut one would lose every
// password stored with it), nothing is left beside it, and the error names
// the file and gives the system's words; with room again the key is made.
TEST_F(PasswordsTest, AKeyFileThatCannotBeWrittenWholeIsNotMade)
{
    for (const qint64 limit : {0, 1, 100, 222}) { // the file has 223 bytes
        SCOPED_TRACE(limit);
        QString raised;
        {
            tamzo::testsupport::FileSizeLimit full(limit);
            try {
                EncodePassword(QStringLiteral("secret"));
            } catch (const EPasswordError &e) {
                raised = e.message();
            }
        }
        EXPECT_EQ(raised.toStdString(), QStringLiteral("Cannot write the password key file \"%1\": File too large")
                                            .arg(keyFile())
                                            .toStdString());
        EXPECT_EQ(tamzo::testsupport::FolderEntries(m_dir.path()), QStringList());
    }
    const QString stored = EncodePassword(QStringLiteral("secret"));
    EXPECT_EQ(DecodePassword(stored), QStringLiteral("secret"));
    EXPECT_EQ(modeOf(keyFile()), mode_t(0600));
}

// A key file whose name has the most bytes a name may have: its temporary
// copy has a short name of its own, so the key file is made.
TEST_F(PasswordsTest, AKeyFileNameAtTheLengthLimitIsMade)
{
    const QString key = m_dir.filePath(QString(251, u'k') + QStringLiteral(".key"));
    ASSERT_EQ(QFileInfo(key).fileName().toUtf8().size(), 255);
    qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(key));
    const QString stored = EncodePassword(QStringLiteral("secret"));
    EXPECT_EQ(DecodePassword(stored), QStringLiteral("secret"));
    EXPECT_EQ(modeOf(key), mode_t(0600));
    EXPECT_EQ(tamzo::testsupport::FolderEntries(m_dir.path()), QStringList{QFileInfo(key).fileName()});
}

TEST_F(PasswordsTest, KeyFileFailuresRaiseWithTheReason)
{
    const QString plainFile = m_dir.filePath(QStringLiteral("plain"));
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a folder");
    }
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.key"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OuterKey=short\nWorkingKey=\n");
    }
    const QString folderKey = m_dir.filePath(QStringLiteral("folder.key"));
    ASSERT_TRUE(QDir().mkdir(folderKey));
    const QString dangling = m_dir.filePath(QStringLiteral("dangling.key"));
    const QString danglingTarget = m_dir.filePath(QStringLiteral("nowhere.key"));
    ASSERT_TRUE(QFile::link(danglingTarget, dangling));

    struct Case
    {
        const char *name;
        QString keyFile;
        const char *reason;
    };
    const Case cases[] = {
        {"folder cannot be made", plainFile + QStringLiteral("/sub/password.key"), "Cannot create the folder of"},
        {"no key values in the file", garbage, "does not hold an outer key"},
        {"the key file is a folder", folderKey, "Cannot read"},
        {"a link to nowhere", dangling, "Cannot read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(c.keyFile));
        try {
            const QString stored = EncodePassword(QStringLiteral("secret"));
            ADD_FAILURE() << "answered " << stored.toStdString();
        } catch (const EPasswordError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.keyFile)) << e.message().toStdString();
        }
        // Nothing to keep needs no key; reading and the outer-key routines
        // still never raise.
        EXPECT_EQ(EncodePassword(QString()), QString());
        EXPECT_NO_THROW(DecodePassword(QStringLiteral("!abc")));
        EXPECT_EQ(GenProcess(QStringLiteral("00")), QStringLiteral("..."));
    }
    EXPECT_FALSE(QFile::exists(danglingTarget));
}

// Damaged key files a fuzz run over the key file reader turned up: each
// made a plain runtime error of the cipher ("Invalid text for the
// hexadecimal format") or a wrong key instead of the password error that
// names the file. Each is a good key file changed as the case says.
struct DamagedKey
{
    const char *name;
    std::function<QByteArray(const QByteArray &outer, const QByteArray &working)> file;
};

QByteArray keyFileText(const QByteArray &outer, const QByteArray &working)
{
    return "# SQL Tamzo password key\nOuterKey=" + outer + "\nWorkingKey=" + working + "\n";
}

const DamagedKey damagedKeys[] = {
    {"a letter past f in the working key",
     [](const QByteArray &o, const QByteArray &w) { return keyFileText(o, QByteArray(w).replace(10, 1, "g")); }},
    {"upper-case and blank in the working key",
     [](const QByteArray &o, const QByteArray &w) { return keyFileText(o, QByteArray(w).replace(0, 2, "Z ")); }},
    {"a NUL in the working key",
     [](const QByteArray &o, const QByteArray &w) { return keyFileText(o, QByteArray(w).replace(91, 1, QByteArray(1, '\0'))); }},
    {"one digit of the working key changed",
     [](const QByteArray &o, const QByteArray &w) {
         QByteArray d = w;
         d[40] = d[40] == '0' ? '1' : '0';
         return keyFileText(o, d);
     }},
    {"the working key cut short",
     [](const QByteArray &o, const QByteArray &w) { return keyFileText(o, w.left(91)); }},
    {"the outer key of 36 other characters",
     [](const QByteArray &, const QByteArray &w) { return keyFileText(QByteArray(36, 'x'), w); }},
    {"another outer key",
     [](const QByteArray &o, const QByteArray &w) {
         QByteArray d = o;
         d[0] = d[0] == 'A' ? 'B' : 'A';
         return keyFileText(d, w);
     }},
    {"the two values swapped",
     [](const QByteArray &o, const QByteArray &w) { return keyFileText(w.left(36), o + o.left(56)); }},
    {"bytes outside ASCII",
     [](const QByteArray &o, const QByteArray &w) { return keyFileText(o, QByteArray(w).replace(0, 2, "\xc3\xa9")); }},
};

TEST_F(PasswordsTest, ADamagedKeyFileRaisesThePasswordErrorNamingIt)
{
    // A good key file to damage.
    ASSERT_FALSE(EncodePassword(QStringLiteral("secret")).isEmpty());
    QByteArray outer, working;
    {
        QFile f(keyFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("OuterKey="))
                outer = line.mid(9);
            else if (line.startsWith("WorkingKey="))
                working = line.mid(11);
        }
    }
    ASSERT_EQ(outer.size(), 36);
    ASSERT_EQ(working.size(), 92);

    const QString damaged = m_dir.filePath(QStringLiteral("damaged.key"));
    qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(damaged));
    for (const DamagedKey &c : damagedKeys) {
        SCOPED_TRACE(c.name);
        const QByteArray text = c.file(outer, working);
        {
            QFile f(damaged);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        try {
            const QString stored = EncodePassword(QStringLiteral("secret"));
            ADD_FAILURE() << "answered " << stored.toStdString();
        } catch (const EPasswordError &e) {
            EXPECT_TRUE(e.message().contains(damaged)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("hexadecimal"))) << e.message().toStdString();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "not the password error: " << e.what();
        }
        // Reading a stored password for a run raises the same error.
        try {
            const QString read = ReadStoredPassword(QStringLiteral("!abc"));
            ADD_FAILURE() << "read " << read.toStdString();
        } catch (const EPasswordError &e) {
            EXPECT_TRUE(e.message().contains(damaged)) << e.message().toStdString();
        }
        // Decoding never raises, and the damaged file is left as it was.
        EXPECT_NO_THROW(DecodePassword(QStringLiteral("!abc")));
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), text);
    }
}

TEST_F(PasswordsTest, ProcessesStartingTogetherShareOneKey)
{
    // Several processes making the key file at the same moment: one wins,
    // the others read its values, so every stored form is the same.
    constexpr int processes = 6;
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            int code = 1;
            try {
                QFile out(m_dir.filePath(QStringLiteral("stored-%1").arg(i)));
                if (out.open(QIODevice::WriteOnly) && out.write(EncodePassword(QStringLiteral("pw")).toLatin1()) > 0)
                    code = 0;
            } catch (...) {
            }
            ::_exit(code);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]); // opens the gate for every child at once
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QString expected = EncodePassword(QStringLiteral("pw"));
    for (int i = 0; i < processes; ++i) {
        QFile in(m_dir.filePath(QStringLiteral("stored-%1").arg(i)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLatin1(in.readAll()), expected) << i;
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("password.key*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("password.key")});
}

TEST(PasswordsOlderForm, HexPairsMakeCharacters)
{
    struct Case
    {
        const char *hex;
        QString expected;
    } cases[] = {
        {"", QString()},
        {"4100", QStringLiteral("A")},
        {"41004200", QStringLiteral("AB")},
        {"41", QStringLiteral("A")},          // odd last byte: high byte 0
        {"410", QStringLiteral("A")},         // lone digit is a high digit: 0x00
        {"4", QStringLiteral("@")},           // 0x40
        {"zz41", QString(QChar(0x4100))},     // other characters count 0
        {"4a00", QStringLiteral("@")},        // lower-case digits count 0
        {"1F04", QString(QChar(0x041F))},     // low byte first
    };
    for (const Case &c : cases)
        EXPECT_EQ(passwords_detail::charactersFromHexPairs(QString::fromLatin1(c.hex)), c.expected) << c.hex;
}

} // namespace
