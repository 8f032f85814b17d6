#include "passwords.h"

#include "files/savefile.h"
#include "uikit/hecmgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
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

bool isLowerHex(const QString &text)
{
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

// A working key as randomWorkingKey() makes them: printable ASCII without
// blanks. A damaged key file deciphers to anything else.
bool isWorkingKey(const QString &key)
{
    if (key.size() != kWorkingKeyLength)
        return false;
    for (const QChar c : key)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    return true;
}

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
    if (QUuid::fromString(v.outerKey).isNull() || v.outerKey.size() != 36 || !isLowerHex(v.encipheredWorking) ||
        v.encipheredWorking.size() != 4 * kWorkingKeyLength)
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

[[noreturn]] void fail(const QString &what, const QString &path, int error)
{
    throw EPasswordError(
        QStringLiteral("Cannot %1 the password key file \"%2\": %3").arg(what, path, SystemErrorText(error)));
}

// Makes every missing folder of `folder` with mode 0700; existing folders
// are left as they are.
void makeFolders(const QString &folder, const QString &keyFile)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path;
    for (const QString &part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        if (QFileInfo(path).isDir())
            continue;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            fail(QStringLiteral("create the folder of"), keyFile, errno);
    }
    if (!QFileInfo(absolute).isDir())
        fail(QStringLiteral("create the folder of"), keyFile, ENOTDIR);
}

void writeAll(int fd, const QByteArray &bytes, const QString &keyFile)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(QStringLiteral("write"), keyFile, n < 0 ? errno : EIO);
        data += n;
        left -= n;
    }
}

KeyValues readKeyFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EPasswordError(QStringLiteral("Cannot read the password key file \"%1\": %2").arg(path, f.errorString()));
    KeyValues v;
    if (!parseKeyFile(f.readAll(), &v))
        throw EPasswordError(
            QStringLiteral("The password key file \"%1\" does not hold an outer key and a working key").arg(path));
    return v;
}

// Makes the key file; when another process made it first, keeps theirs.
// The values are written to a private file of a name no one can guess
// (mode 0600, never through a link, never over an existing file) in a
// private folder, and linked under the key file's name only when complete:
// link() never replaces an existing file, so the first creator wins.
KeyValues createKeyFile(const QString &path)
{
    KeyValues v;
    v.outerKey = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    v.encipheredWorking = encipherWithOuterKey(randomWorkingKey(), v.outerKey);
    const QByteArray body = "# SQL Tamzo password key: keep this file private and with your projects.\n"
                            "OuterKey=" + v.outerKey.toLatin1() + "\nWorkingKey=" + v.encipheredWorking.toLatin1()
        + "\n";

    makeFolders(QFileInfo(path).absolutePath(), path);
    const QByteArray target = QFile::encodeName(path);
    // The temporary name is short, so that it fits beside a key file's name
    // of any length.
    QByteArray temp;
    const int fd = CreateTemporaryFile(QFile::encodeName(QFileInfo(path).absolutePath()), 0600, temp);
    if (fd < 0)
        fail(QStringLiteral("create"), path, errno);
    try {
        writeAll(fd, body, path);
        if (::fsync(fd) != 0)
            fail(QStringLiteral("write"), path, errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        fail(QStringLiteral("write"), path, err);
    }
    const int rc = ::link(temp.constData(), target.constData());
    const int linkError = errno;
    if (::unlink(temp.constData()) != 0)
        fail(QStringLiteral("remove the temporary copy of"), path, errno);
    if (rc == 0)
        return v;
    if (linkError != EEXIST)
        fail(QStringLiteral("create"), path, linkError);
    return readKeyFile(path);
}

KeyValues keyValues()
{
    QMutexLocker lock(&keyLock);
    const QString path = passwordKeyFile();
    if (QFileInfo::exists(path))
        return readKeyFile(path);
    return createKeyFile(path);
}

QString workingKey()
{
    const KeyValues v = keyValues();
    QString key;
    try {
        key = decipherWithOuterKey(v.encipheredWorking, v.outerKey);
    } catch (const std::exception &) {
        key.clear(); // the cipher's own words would not name the file
    }
    if (!isWorkingKey(key))
        throw EPasswordError(
            QStringLiteral("The password key file \"%1\" holds no usable working key").arg(passwordKeyFile()));
    return key;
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
        result = decipherWithOuterKey(S, keyValues().outerKey);
    } catch (...) {
    }
    return result;
}

QString EnProcess(const QString &S)
{
    QString result = QStringLiteral("...");
    try {
        result = encipherWithOuterKey(S, keyValues().outerKey);
    } catch (...) {
    }
    return result;
}

QString EncodePassword(const QString &Password, bool)
{
    if (Password.isEmpty())
        return {};
    const QString key = workingKey();
    try {
        TCipherManager cm;
        return QLatin1Char('!') + cm.EncodeString(Password, key, kMime32, true);
    } catch (const std::exception &e) {
        throw EPasswordError(QStringLiteral("Cannot encipher the password: ") + QString::fromUtf8(e.what()));
    }
}

namespace {

// Deciphers Stored into Result; raises whatever the key file or the cipher
// raise, with Result holding what was decoded so far.
void decodeStored(const QString &Stored, QString &Result)
{
    if (Stored.isEmpty() || Stored == QStringLiteral("!"))
        return;
    const QString key = workingKey();
    if (Stored.startsWith(QLatin1Char('!'))) {
        TCipherManager cm;
        Result = cm.DecodeString(Stored.mid(1), key, kMime32, true);
        return;
    }
    // The older form: Base64 of Blowfish cipher text keyed with the Base64
    // MD5 digest of the working key; deciphered, hexadecimal digit pairs.
    // Only the steps we know are rebuilt here: the older cipher interface's
    // own key set-up is not, so such texts from another installation do not
    // decode to their passwords.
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
    Result = passwords_detail::charactersFromHexPairs(QString::fromLatin1(plain));
}

} // namespace

QString DecodePassword(const QString &Stored, bool)
{
    QString result;
    try {
        decodeStored(Stored, result);
    } catch (...) {
    }
    return result;
}

QString ReadStoredPassword(const QString &Stored)
{
    QString result;
    try {
        decodeStored(Stored, result);
    } catch (const EPasswordError &) {
        throw;
    } catch (const std::exception &e) {
        throw EPasswordError(QStringLiteral("The stored password cannot be deciphered with the key of the password "
                                            "key file \"%1\": %2")
                                 .arg(passwordKeyFile(), QString::fromUtf8(e.what())));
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
