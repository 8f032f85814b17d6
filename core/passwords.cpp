#include "passwords.h"

#include "uikit/hecmgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <unistd.h>

namespace tamzo {

namespace {

// Format numbers of the cipher manager.
constexpr int kLowerHex = -1;
constexpr int kMime32 = 2;
constexpr int kWorkingKeyLength = 23;

struct KeyValues
{
    QString outerKey;          // 36 characters, GUID group form
    QString encipheredWorking; // 92 lower-case hexadecimal digits
};

QMutex keyLock;

bool parseKeyFile(const QByteArray &data, KeyValues *out)
{
    KeyValues v;
    for (const QByteArray &rawLine : data.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray name = line.left(eq).trimmed();
        const QString value = QString::fromLatin1(line.mid(eq + 1).trimmed());
        if (name == "OuterKey")
            v.outerKey = value;
        else if (name == "WorkingKey")
            v.encipheredWorking = value;
    }
    if (v.outerKey.size() != 36 || v.encipheredWorking.size() != 4 * kWorkingKeyLength)
        return false;
    *out = v;
    return true;
}

QString randomWorkingKey()
{
    // Printable ASCII without blanks: the key stays one byte per character.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+-./:;<=>?@[]^_{|}~";
    QString key;
    for (int i = 0; i < kWorkingKeyLength; ++i)
        key += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return key;
}

QString encipherWithOuterKey(const QString &text, const QString &outerKey)
{
    TCipherManager cm;
    return cm.EncodeString(text, outerKey, kLowerHex, false);
}

QString decipherWithOuterKey(const QString &text, const QString &outerKey)
{
    TCipherManager cm;
    return cm.DecodeString(text, outerKey, kLowerHex, false);
}

// Makes the key file; when another process made it first, keeps theirs.
bool createKeyFile(const QString &path, KeyValues *out)
{
    KeyValues v;
    v.outerKey = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    v.encipheredWorking = encipherWithOuterKey(randomWorkingKey(), v.outerKey);
    const QByteArray body = "# SQL Tamzo password key: keep this file private and with your projects.\n"
                            "OuterKey=" + v.outerKey.toLatin1() + "\nWorkingKey=" + v.encipheredWorking.toLatin1()
        + "\n";

    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temp = path + QStringLiteral(".new-") + QString::number(::getpid());
    {
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (f.write(body) != body.size() || !f.flush()) {
            f.remove();
            return false;
        }
        ::fsync(f.handle());
    }
    // link() never replaces an existing file: the first creator wins.
    const int rc = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData());
    const int err = errno;
    QFile::remove(temp);
    if (rc != 0 && err != EEXIST)
        return false;
    if (rc != 0) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && parseKeyFile(f.readAll(), out);
    }
    *out = v;
    return true;
}

bool keyValues(KeyValues *out)
{
    QMutexLocker lock(&keyLock);
    const QString path = passwordKeyFile();
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return false;
        return parseKeyFile(f.readAll(), out);
    }
    return createKeyFile(path, out);
}

QString workingKey()
{
    KeyValues v;
    if (!keyValues(&v))
        return {};
    return decipherWithOuterKey(v.encipheredWorking, v.outerKey);
}

} // namespace

QString passwordKeyFile()
{
    const QByteArray env = qgetenv("TAMZO_PASSWORD_KEY_FILE");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/sqltamzo/password.key");
}

QString GenProcess(const QString &S)
{
    QString result = QStringLiteral("...");
    try {
        KeyValues v;
        if (!keyValues(&v))
            return result;
        result = decipherWithOuterKey(S, v.outerKey);
    } catch (...) {
    }
    return result;
}

QString EnProcess(const QString &S)
{
    QString result = QStringLiteral("...");
    try {
        KeyValues v;
        if (!keyValues(&v))
            return result;
        result = encipherWithOuterKey(S, v.outerKey);
    } catch (...) {
    }
    return result;
}

QString EncodePassword(const QString &Password, bool)
{
    if (Password.isEmpty())
        return {};
    try {
        const QString key = workingKey();
        if (key.isEmpty())
            return {};
        TCipherManager cm;
        return QLatin1Char('!') + cm.EncodeString(Password, key, kMime32, true);
    } catch (...) {
        return {};
    }
}

QString DecodePassword(const QString &Stored, bool)
{
    QString result;
    if (Stored.isEmpty() || Stored == QStringLiteral("!"))
        return result;
    try {
        const QString key = workingKey();
        if (Stored.startsWith(QLatin1Char('!'))) {
            TCipherManager cm;
            result = cm.DecodeString(Stored.mid(1), key, kMime32, true);
            return result;
        }
        // The older form: Base64 of Blowfish cipher text keyed with the
        // Base64 MD5 digest of the working key; deciphered, hexadecimal
        // digit pairs. Only the steps we know are rebuilt here: the older
        // cipher interface's own key set-up is not, so such texts from
        // another installation do not decode to their passwords.
        THashManager hm;
        hm.SetDefaultHashStr(QStringLiteral("MD5"));
        hm.CalcString(key);
        const QString password = hm.GetDigestString(5);
        TCipherManager cm;
        cm.SetDefault(0);
        const int size = int(QByteArray::fromBase64(Stored.toLatin1()).size());
        QByteArray plain(size, '\0');
        if (size > 0)
            cm.DecodeBuffer(Stored, password, plain.data(), size, 3, false);
        result = passwords_detail::charactersFromHexPairs(QString::fromLatin1(plain));
    } catch (...) {
    }
    return result;
}

namespace passwords_detail {

QString charactersFromHexPairs(const QString &hex)
{
    auto digit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return 0;
    };
    QByteArray bytes;
    for (int i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex.at(i));
        const int low = i + 1 < hex.size() ? digit(hex.at(i + 1)) : 0;
        bytes.append(char(high * 16 + low));
    }
    QString result;
    for (int i = 0; i < bytes.size(); i += 2) {
        const ushort lo = uchar(bytes.at(i));
        const ushort hi = i + 1 < bytes.size() ? uchar(bytes.at(i + 1)) : 0;
        result += QChar(ushort(lo | (hi << 8)));
    }
    return result;
}

} // namespace passwords_detail
} // namespace tamzo
