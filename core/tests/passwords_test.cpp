// Stored passwords: round trips, fixed forms, the key file and the last
// step of the older form.

#include "passwords.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        if (p.size() >= 4) // a short one may turn up in any text by chance
            EXPECT_FALSE(stored.contains(p)) << p.toStdString();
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
