// The registry store: one process-wide tree of keys and values, kept in one
// text file, and the Registry handles that read and change it.
//
// File format (UTF-8, one item a line, a .reg export in spirit):
//
//   ; comment (also lines starting with "#"); blank lines are ignored
//   [HKEY_CURRENT_USER\Software\SQL Tamzo V4\Options]   a key: root, "\", names
//   "Name"=sz:"text"          string
//   "Name"=expand:"text"      expandable string (kept unexpanded)
//   "Name"=dword:-1           32-bit integer, signed decimal
//   "Name"=hex:01,ab,ff       binary, two hex digits a byte, comma-separated
//   @=sz:"text"               the key's default value (the name "")
//
// Quoted texts (value names and string data) escape "\" as \\, a quote as
// \", LF, CR and tab as \n, \r and \t, and every other control character,
// DEL and lone surrogate as \uXXXX; everything else stands as it is. Key
// names in a section line cannot hold "\" (it separates them); there "%"
// is written %25, control characters and DEL as %XX and lone surrogates as
// %uXXXX. Every key has a section, subkeys sorted by name without regard to
// case; a root key has one only when it holds values. A line that cannot be
// read is skipped with a warning and the rest loads; values under a section
// that cannot be read are skipped with it. A key path may be at most 512
// names deep and a name at most 255 characters long, the registry's own
// limits: a deeper or longer section is such a line.
//
// Writing: a change goes into the shared tree at once (every handle in the
// process sees it) and is remembered as pending. The pending changes are
// written when a handle that made changes closes its key (closeKey,
// setRootKey to another root, destruction): the whole store goes to a
// temporary file in the same folder that then replaces the store (SaveFile:
// every byte checked and synced before the rename, so a full disk leaves the
// earlier store whole), mode 0600, under an exclusive flock() of "<store>.lock" so that two
// processes do not overwrite each other's changes (the kernel drops the
// lock of a killed writer; QLockFile's lock file, left behind by a writer
// killed while making it, would block every writer for its stale time). So
// a batch of writes (the options server writes some 300 values under one
// open key) costs one file write, and a writer killed at any moment leaves the old or the new whole
// store; what it changed since its last write is lost. When writing fails
// the changes stay pending, a notice names the file, and the next write*()
// tries again and raises RegistryError if the store still cannot be written.
// The failure is said once (see Registry::setWriteFailureNotice) until a
// write succeeds again.
//
// Reading: every operation first checks (one stat()) whether the file was
// replaced or changed since it was read, and reads it again if so, keeping
// this process's pending changes on top; so processes see each other's
// written changes. The last writer wins per value.

#include "registry.h"

#include "files/savefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tamzo::platform {

namespace {

constexpr int kRootCount = 3;
constexpr int kLockWaitMs = 10000;
// The registry's own limits: levels below a root key, characters a key name.
constexpr int kMaxKeyDepth = 512;
constexpr int kMaxKeyNameLength = 255;

const char *const kRootNames[kRootCount] = {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE"};

QString fold(const QString &name) { return name.toCaseFolded(); }

// One value: its name as first written, its type and the data of that type.
struct Value
{
    QString name;
    QString folded; // fold(name), the lookup form
    RegDataType type = RegDataType::Unknown;
    QString text;      // String, ExpandString
    qint32 number = 0; // Integer
    QByteArray bytes;  // Binary

    bool sameData(const Value &o) const
    {
        if (type != o.type)
            return false;
        switch (type) {
        case RegDataType::String:
        case RegDataType::ExpandString: return text == o.text;
        case RegDataType::Integer: return number == o.number;
        case RegDataType::Binary: return bytes == o.bytes;
        case RegDataType::Unknown: break;
        }
        return true;
    }
};

// One key: its name as first written, its values in the order first
// written, its subkeys by folded name (so sorted without regard to case).
struct Key
{
    QString name;
    std::vector<Value> values;
    std::map<QString, std::unique_ptr<Key>> subkeys;

    Value *findValue(const QString &name)
    {
        const QString f = fold(name);
        for (Value &v : values)
            if (v.folded == f)
                return &v;
        return nullptr;
    }

    Key *findSub(const QString &name) const
    {
        auto it = subkeys.find(fold(name));
        return it == subkeys.end() ? nullptr : it->second.get();
    }

    // The subkey `name`, created when missing; *created tells which.
    Key *sub(const QString &name, bool *created)
    {
        std::unique_ptr<Key> &slot = subkeys[fold(name)];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = name;
            *created = true;
        }
        return slot.get();
    }

    // Stores `v` (its name kept as first written); false when it held the
    // same already.
    bool setValue(const Value &v)
    {
        if (Value *old = findValue(v.name)) {
            if (old->sameData(v))
                return false;
            const QString name = old->name;
            *old = v;
            old->name = name;
            old->folded = fold(name);
            return true;
        }
        values.push_back(v);
        values.back().folded = fold(v.name);
        return true;
    }

    bool deleteValue(const QString &name)
    {
        const QString f = fold(name);
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it->folded == f) {
                values.erase(it);
                return true;
            }
        }
        return false;
    }
};

using Roots = std::array<Key, kRootCount>;

// Key names of a path, empty names dropped ("\a\\b\" is a, b).
QStringList splitPath(const QString &path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

Key *findKey(Key &root, const QStringList &path)
{
    Key *k = &root;
    for (const QString &name : path) {
        k = k->findSub(name);
        if (!k)
            return nullptr;
    }
    return k;
}

// Why a key path is beyond the registry's limits; "" when it is within
// them. The file writes the whole path of every key, so an unlimited depth
// would make it grow with the square of the depth.
QString pathLimitError(const QStringList &path)
{
    if (path.size() > kMaxKeyDepth)
        return QStringLiteral("the key path has %1 levels, more than the %2 a key can be deep")
            .arg(path.size())
            .arg(kMaxKeyDepth);
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i).size() > kMaxKeyNameLength)
            return QStringLiteral("key name %1 of the path has %2 characters, more than the %3 a key name can have")
                .arg(i + 1)
                .arg(path.at(i).size())
                .arg(kMaxKeyNameLength);
    }
    return {};
}

Key *createKey(Key &root, const QStringList &path, bool *created)
{
    Key *k = &root;
    for (const QString &name : path)
        k = k->sub(name, created);
    return k;
}

// A change made through a handle, kept until written so that it can be
// applied again on top of a store that another process wrote meanwhile.
struct Change
{
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
    int root;
    QStringList path;
    Value value; // SetValue: the value; DeleteValue: its name
};

// Applies `c`; true when it changed something.
bool applyChange(Roots &roots, const Change &c)
{
    Key &root = roots[c.root];
    bool created = false;
    switch (c.kind) {
    case Change::CreateKey:
        createKey(root, c.path, &created);
        return created;
    case Change::DeleteKey: {
        if (c.path.isEmpty())
            return false;
        Key *parent = findKey(root, c.path.mid(0, c.path.size() - 1));
        return parent && parent->subkeys.erase(fold(c.path.last())) > 0;
    }
    case Change::SetValue:
        return createKey(root, c.path, &created)->setValue(c.value) || created;
    case Change::DeleteValue: {
        Key *k = findKey(root, c.path);
        return k && k->deleteValue(c.value.name);
    }
    }
    return false;
}

// ---- text form -----------------------------------------------------------

bool isLoneSurrogate(const QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !s.at(i - 1).isHighSurrogate();
    return false;
}

void appendHex4(QString &out, char16_t u) { out += QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')); }

void appendQuoted(QString &out, const QString &s)
{
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        switch (u) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (u < 0x20 || u == 0x7f || isLoneSurrogate(s, i)) {
                out += QLatin1String("\\u");
                appendHex4(out, u);
            } else {
                out += QChar(u);
            }
        }
    }
    out += QLatin1Char('"');
}

void appendKeyName(QString &out, const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u == u'%' || u < 0x20 || u == 0x7f)
            out += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (isLoneSurrogate(s, i)) {
            out += QLatin1String("%u");
            appendHex4(out, u);
        } else
            out += QChar(u);
    }
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The number of `digits` hex digits at s[pos], or -1.
int hexAt(const QString &s, qsizetype pos, int digits)
{
    if (pos + digits > s.size())
        return -1;
    int n = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexDigit(s.at(pos + i));
        if (d < 0)
            return -1;
        n = n * 16 + d;
    }
    return n;
}

// Reads the quoted text starting at s[*pos] (a quote); leaves *pos after the
// closing quote. False when it is not one.
bool readQuoted(const QString &s, qsizetype *pos, QString *out, QString *why)
{
    qsizetype i = *pos;
    if (i >= s.size() || s.at(i) != QLatin1Char('"')) {
        *why = QStringLiteral("a quoted text was expected");
        return false;
    }
    out->clear();
    for (++i; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"')) {
            *pos = i + 1;
            return true;
        }
        if (c != QLatin1Char('\\')) {
            out->append(c);
            continue;
        }
        if (++i >= s.size())
            break;
        switch (s.at(i).unicode()) {
        case u'\\': out->append(QLatin1Char('\\')); break;
        case u'"': out->append(QLatin1Char('"')); break;
        case u'n': out->append(QLatin1Char('\n')); break;
        case u'r': out->append(QLatin1Char('\r')); break;
        case u't': out->append(QLatin1Char('\t')); break;
        case u'u': {
            const int n = hexAt(s, i + 1, 4);
            if (n < 0) {
                *why = QStringLiteral("bad \\u escape");
                return false;
            }
            out->append(QChar(char16_t(n)));
            i += 4;
            break;
        }
        default:
            *why = QStringLiteral("unknown escape \\%1").arg(s.at(i));
            return false;
        }
    }
    *why = QStringLiteral("the closing quote is missing");
    return false;
}

bool readKeyName(const QString &s, QString *out)
{
    out->clear();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('%')) {
            out->append(s.at(i));
            continue;
        }
        int n;
        if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('u')) {
            n = hexAt(s, i + 2, 4);
            i += 5;
        } else {
            n = hexAt(s, i + 1, 2);
            i += 2;
        }
        if (n < 0)
            return false;
        out->append(QChar(char16_t(n)));
    }
    return !out->isEmpty();
}

QByteArray serialize(const Roots &roots)
{
    QString out = QStringLiteral(
        "; SQL Tamzo registry store, UTF-8. [key] starts a key; its values follow as\n"
        "; \"name\"=sz:\"text\", expand:\"text\", dword:<decimal> or hex:<bytes>; @ is the default value.\n");
    std::vector<std::pair<QString, const Key *>> stack;
    for (int r = 0; r < kRootCount; ++r) {
        // Depth first, each key before its subkeys, subkeys in map order.
        stack.emplace_back(QString::fromLatin1(kRootNames[r]), &roots[r]);
        while (!stack.empty()) {
            auto [path, key] = stack.back();
            stack.pop_back();
            if (key != &roots[r] || !key->values.empty()) {
                out += QLatin1Char('\n');
                out += QLatin1Char('[') + path + QLatin1String("]\n");
            }
            for (const Value &v : key->values) {
                if (v.name.isEmpty())
                    out += QLatin1Char('@');
                else
                    appendQuoted(out, v.name);
                switch (v.type) {
                case RegDataType::String:
                    out += QLatin1String("=sz:");
                    appendQuoted(out, v.text);
                    break;
                case RegDataType::ExpandString:
                    out += QLatin1String("=expand:");
                    appendQuoted(out, v.text);
                    break;
                case RegDataType::Integer: out += QLatin1String("=dword:") + QString::number(v.number); break;
                case RegDataType::Binary:
                case RegDataType::Unknown:
                    out += QLatin1String("=hex:") + QString::fromLatin1(v.bytes.toHex(','));
                    break;
                }
                out += QLatin1Char('\n');
            }
            for (auto it = key->subkeys.rbegin(); it != key->subkeys.rend(); ++it) {
                QString sub = path + QLatin1Char('\\');
                appendKeyName(sub, it->second->name);
                stack.emplace_back(sub, it->second.get());
            }
        }
    }
    return out.toUtf8();
}

// Reads one value line into `key`; false with the reason when it cannot.
bool parseValueLine(const QString &line, Key *key, QString *why)
{
    Value v;
    qsizetype pos = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else if (!readQuoted(line, &pos, &v.name, why)) {
        return false;
    }
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
    if (pos >= line.size() || line.at(pos) != QLatin1Char('=')) {
        *why = QStringLiteral("\"=\" was expected after the name");
        return false;
    }
    const qsizetype colon = line.indexOf(QLatin1Char(':'), pos);
    if (colon < 0) {
        *why = QStringLiteral("the type is missing");
        return false;
    }
    const QString type = line.mid(pos + 1, colon - pos - 1).trimmed();
    const QString data = line.mid(colon + 1).trimmed();
    if (type == QLatin1String("sz") || type == QLatin1String("expand")) {
        v.type = type == QLatin1String("sz") ? RegDataType::String : RegDataType::ExpandString;
        qsizetype p = 0;
        if (!readQuoted(data, &p, &v.text, why))
            return false;
        if (p != data.size()) {
            *why = QStringLiteral("text after the closing quote");
            return false;
        }
    } else if (type == QLatin1String("dword")) {
        bool ok = false;
        v.type = RegDataType::Integer;
        v.number = data.toInt(&ok, 10);
        if (!ok) {
            *why = QStringLiteral("not a 32-bit decimal number");
            return false;
        }
    } else if (type == QLatin1String("hex")) {
        v.type = RegDataType::Binary;
        if (!data.isEmpty()) {
            const QStringList parts = data.split(QLatin1Char(','));
            v.bytes.reserve(parts.size());
            for (const QString &part : parts) {
                const QString b = part.trimmed();
                const int n = b.size() == 2 ? hexAt(b, 0, 2) : -1;
                if (n < 0) {
                    *why = QStringLiteral("bad byte \"%1\"").arg(b);
                    return false;
                }
                v.bytes.append(char(n));
            }
        }
    } else {
        *why = QStringLiteral("unknown type \"%1\"").arg(type);
        return false;
    }
    key->setValue(v);
    return true;
}

// Reads a section line's key path; nullptr with the reason when it cannot.
Key *parseSection(const QString &inner, Roots &roots, QString *why)
{
    const QStringList parts = inner.split(QLatin1Char('\\'));
    int root = -1;
    for (int r = 0; r < kRootCount; ++r)
        if (parts.first() == QLatin1String(kRootNames[r]))
            root = r;
    if (root < 0) {
        *why = QStringLiteral("unknown root key \"%1\"").arg(parts.first());
        return nullptr;
    }
    if (parts.size() - 1 > kMaxKeyDepth) {
        *why = pathLimitError(parts.mid(1));
        return nullptr;
    }
    QStringList path;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString name;
        if (!readKeyName(parts.at(i), &name)) {
            *why = QStringLiteral("bad key name \"%1\"").arg(parts.at(i));
            return nullptr;
        }
        path.append(name);
    }
    *why = pathLimitError(path);
    if (!why->isEmpty())
        return nullptr;
    bool created = false;
    return createKey(roots[root], path, &created);
}

void parse(const QByteArray &data, const QString &file, Roots &roots)
{
    Key *current = nullptr;
    bool inBadSection = false;
    int lineNo = 0;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        ++lineNo;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = QString(decoder(QByteArrayView(data).sliced(start, end - start))).trimmed();
        start = end + 1;

        QString why;
        if (decoder.hasError()) {
            why = QStringLiteral("not valid UTF-8");
        } else if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) {
            continue;
        } else if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = parseSection(line.mid(1, line.size() - 2), roots, &why);
            inBadSection = !current;
            if (current)
                continue;
            why += QStringLiteral("; its values are skipped too");
        } else if (line.startsWith(QLatin1Char('"')) || line.startsWith(QLatin1Char('@'))) {
            if (inBadSection)
                continue;
            if (!current)
                why = QStringLiteral("a value before the first [key] line");
            else if (parseValueLine(line, current, &why))
                continue;
        } else {
            why = QStringLiteral("neither a [key] nor a value line");
        }
        qWarning().noquote() << QStringLiteral("Registry file %1, line %2: %3; line skipped.").arg(file).arg(lineNo).arg(why);
    }
}

// ---- the shared store ------------------------------------------------------

// What identifies one state of the file on disk.
struct FileStamp
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;

    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &file)
{
    FileStamp s;
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Holds an exclusive flock() of a lock file while it lives; the file itself
// stays (removing it would race with the next locker).
class FileLock
{
public:
    explicit FileLock(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = QStringLiteral("cannot open the lock %1: %2").arg(path, SystemErrorText(errno));
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EINTR)
                continue;
            if (err != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) {
                m_error = QStringLiteral("cannot lock %1: %2")
                              .arg(path, err == EWOULDBLOCK ? QStringLiteral("another program holds it")
                                                            : SystemErrorText(err));
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // drops the lock
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Empty when the lock is held.
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

QString configuredFile()
{
    const QString env = qEnvironmentVariable("TAMZO_REGISTRY_FILE");
    if (!env.isEmpty())
        return QFileInfo(env).absoluteFilePath();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/sqltamzo/registry.ini");
}

// The process-wide store. Every member is guarded by `lock`.
struct Store
{
    std::mutex lock;
    bool loaded = false;
    QString file;
    FileStamp stamp;         // of the file as last read or written
    bool unreadable = false; // the file exists but could not be read: never replaced
    Roots roots;
    std::vector<Change> pending; // applied to `roots`, not yet written
    QString failure;      // why the last write failed, "" after one succeeded
    QString unsaid;       // a failure not yet given to the notice
    Registry::WriteFailureNotice notice;

    // Makes `roots` the file's content plus the pending changes, reading the
    // file when it is not read yet or changed on disk since.
    void refresh()
    {
        if (!loaded) {
            file = configuredFile();
            loaded = true;
        } else if (stampOf(file) == stamp) {
            return;
        }
        stamp = stampOf(file); // before reading: a change meanwhile makes us read again
        Roots fresh;
        unreadable = false;
        if (stamp.exists) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                parse(f.readAll(), file, fresh);
            } else {
                unreadable = true;
                qWarning().noquote() << QStringLiteral("Cannot read the registry file %1: %2").arg(file, f.errorString());
            }
        }
        roots = std::move(fresh);
        for (const Change &c : pending)
            applyChange(roots, c);
    }

    // Applies `c` and remembers it; true when it changed something.
    bool change(Change c)
    {
        if (!applyChange(roots, c))
            return false;
        pending.push_back(std::move(c));
        return true;
    }

    // Writes the store with the pending changes; on failure they stay
    // pending, `why` says what failed and the failure waits to be said.
    // Whether the last write failed (its changes still pending).
    bool flushFailed() const { return !failure.isEmpty(); }

    bool flush(QString *why = nullptr)
    {
        if (!loaded || pending.empty())
            return true;
        QString error;
        if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
            error = QStringLiteral("cannot create the folder %1").arg(QFileInfo(file).absolutePath());
        } else {
            FileLock fileLock(file + QLatin1String(".lock"));
            if (!fileLock.error().isEmpty()) {
                error = fileLock.error();
            } else {
                refresh(); // another process may have written since
                tamzo::SaveFile out(file);
                if (unreadable)
                    error = QStringLiteral("the file exists but cannot be read; it is left as it is");
                else if (!out.open(QIODevice::WriteOnly))
                    error = out.errorString();
                else {
                    const QByteArray data = serialize(roots);
                    if (out.write(data) != data.size() || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                        || !out.commit())
                        error = out.errorString();
                }
                if (error.isEmpty()) {
                    stamp = stampOf(file);
                    pending.clear();
                }
            }
        }
        // A failure is said once, when the store stops being written; the
        // failures that follow until a write succeeds again are the same.
        const bool wasFailing = flushFailed();
        failure = error.isEmpty() ? QString() : QStringLiteral("Cannot write the registry file %1: %2").arg(file, error);
        if (flushFailed() && !wasFailing)
            unsaid = failure;
        if (flushFailed() && why)
            *why = error;
        return !flushFailed();
    }
};

Store &store()
{
    // Never destroyed: handles in static objects may still use it at exit.
    static Store *s = new Store;
    return *s;
}

// Holds the store's lock; once it is let go, a write failure met meanwhile
// goes to the notice (or is a warning), so that the notice may use the
// store itself.
class StoreLock
{
public:
    explicit StoreLock(Store &S) : m_store(S) { m_store.lock.lock(); }
    ~StoreLock()
    {
        const QString unsaid = std::exchange(m_store.unsaid, QString());
        const Registry::WriteFailureNotice notice = unsaid.isEmpty() ? nullptr : m_store.notice;
        m_store.lock.unlock();
        if (unsaid.isEmpty())
            return;
        if (notice)
            notice(unsaid);
        else
            qWarning().noquote() << unsaid;
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

private:
    Store &m_store;
};

QString quotedName(const QString &name) { return QLatin1Char('\'') + name + QLatin1Char('\''); }

[[noreturn]] void raise(const char *what, const QString &name)
{
    throw RegistryError(QStringLiteral("%1 %2").arg(QLatin1String(what), quotedName(name)).toStdString());
}

} // namespace

// ---- handles ---------------------------------------------------------------

struct Registry::Private
{
    RegRoot root = RegRoot::CurrentUser;
    bool open = false;
    bool readOnly = false;
    QStringList path;     // key names of the open key as the caller spelled them
    bool changed = false; // this handle changed the store since it last wrote it

    int rootIndex() const { return static_cast<int>(root); }

    // The key names of `path`: from the root when it starts with "\" or no
    // key is open, else from the open key.
    QStringList resolve(const QString &p) const
    {
        if (p.startsWith(QLatin1Char('\\')) || !open)
            return splitPath(p);
        return path + splitPath(p);
    }

    Key *currentKey(Store &s) const { return open ? findKey(s.roots[rootIndex()], path) : nullptr; }

    const Value *value(Store &s, const QString &name) const
    {
        Key *k = currentKey(s);
        return k ? k->findValue(name) : nullptr;
    }

    // Stores `v` in the open key.
    void write(Value v)
    {
        Store &s = store();
        std::lock_guard guard(s.lock);
        s.refresh();
        if (!open || readOnly || !currentKey(s))
            raise("Failed to set data for", v.name);
        QString why;
        if (s.flushFailed() && !s.flush(&why))
            throw RegistryError(QStringLiteral("Failed to set data for %1: cannot write %2: %3")
                                    .arg(quotedName(v.name), s.file, why)
                                    .toStdString());
        if (s.change(Change{Change::SetValue, rootIndex(), path, std::move(v)}))
            changed = true;
    }

    // Writes the pending changes if this handle made any or a write failed.
    void finish(Store &s)
    {
        if (changed || s.flushFailed())
            s.flush();
        changed = false;
    }
};

Registry::Registry(RegRoot root) : d(new Private)
{
    d->root = root;
}

Registry::~Registry()
{
    try {
        closeKey();
    } catch (...) {
    }
    delete d;
}

RegRoot Registry::rootKey() const { return d->root; }

void Registry::setRootKey(RegRoot root)
{
    if (root == d->root)
        return;
    closeKey();
    d->root = root;
}

bool Registry::openKey(const QString &path, bool canCreate)
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    const QStringList target = d->resolve(path);
    if (canCreate && !pathLimitError(target).isEmpty())
        return false;
    if (canCreate) {
        if (s.change(Change{Change::CreateKey, d->rootIndex(), target, {}}))
            d->changed = true;
    } else if (!findKey(s.roots[d->rootIndex()], target)) {
        return false;
    }
    d->open = true;
    d->readOnly = false;
    d->path = target;
    return true;
}

bool Registry::openKeyReadOnly(const QString &path)
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    const QStringList target = d->resolve(path);
    if (!findKey(s.roots[d->rootIndex()], target))
        return false;
    d->open = true;
    d->readOnly = true;
    d->path = target;
    return true;
}

void Registry::closeKey()
{
    Store &s = store();
    {
        StoreLock guard(s);
        d->finish(s);
    }
    d->open = false;
    d->readOnly = false;
    d->path.clear();
}

QString Registry::currentPath() const { return d->open ? d->path.join(QLatin1Char('\\')) : QString(); }

bool Registry::keyExists(const QString &path) const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    return findKey(s.roots[d->rootIndex()], d->resolve(path)) != nullptr;
}

bool Registry::createKey(const QString &path)
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    const QStringList target = d->resolve(path);
    const QString tooLong = pathLimitError(target);
    if (!tooLong.isEmpty())
        throw RegistryError(QStringLiteral("Failed to create key %1: %2")
                                .arg(quotedName(path.size() > 100 ? path.left(100) + QStringLiteral("...") : path), tooLong)
                                .toStdString());
    if (s.change(Change{Change::CreateKey, d->rootIndex(), target, {}}))
        d->changed = true;
    return true;
}

bool Registry::deleteKey(const QString &path)
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    if (!s.change(Change{Change::DeleteKey, d->rootIndex(), d->resolve(path), {}}))
        return false;
    d->changed = true;
    return true;
}

QStringList Registry::getKeyNames() const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    QStringList names;
    if (Key *k = d->currentKey(s))
        for (const auto &[folded, sub] : k->subkeys)
            names.append(sub->name);
    return names;
}

QStringList Registry::getValueNames() const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    QStringList names;
    if (Key *k = d->currentKey(s))
        for (const Value &v : k->values)
            names.append(v.name);
    return names;
}

bool Registry::hasSubKeys() const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    Key *k = d->currentKey(s);
    return k && !k->subkeys.empty();
}

bool Registry::valueExists(const QString &name) const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    return d->value(s, name) != nullptr;
}

RegDataType Registry::getDataType(const QString &name) const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    const Value *v = d->value(s, name);
    return v ? v->type : RegDataType::Unknown;
}

int Registry::getDataSize(const QString &name) const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    const Value *v = d->value(s, name);
    if (!v)
        return -1;
    switch (v->type) {
    case RegDataType::String:
    case RegDataType::ExpandString: return int((v->text.size() + 1) * 2); // UTF-16 with its terminator
    case RegDataType::Integer: return 4;
    case RegDataType::Binary:
    case RegDataType::Unknown: break;
    }
    return int(v->bytes.size());
}

bool Registry::deleteValue(const QString &name)
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    if (!d->open || d->readOnly)
        return false;
    Value gone;
    gone.name = name;
    if (!s.change(Change{Change::DeleteValue, d->rootIndex(), d->path, gone}))
        return false;
    d->changed = true;
    return true;
}

bool Registry::renameValue(const QString &oldName, const QString &newName)
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    if (!d->open || d->readOnly)
        return false;
    Key *k = d->currentKey(s);
    const Value *old = k ? k->findValue(oldName) : nullptr;
    if (!old || k->findValue(newName))
        return false;
    Value renamed = *old;
    renamed.name = newName;
    Value gone;
    gone.name = oldName;
    s.change(Change{Change::DeleteValue, d->rootIndex(), d->path, gone});
    s.change(Change{Change::SetValue, d->rootIndex(), d->path, renamed});
    d->changed = true;
    return true;
}

QString Registry::readString(const QString &name) const
{
    if (std::optional<QString> text = tryString(name))
        return *text;
    if (valueExists(name))
        raise("Invalid data type for", name);
    return QString();
}

int Registry::readInteger(const QString &name) const
{
    if (std::optional<int> n = tryInteger(name))
        return *n;
    raise(valueExists(name) ? "Invalid data type for" : "Failed to get data for", name);
}

bool Registry::readBool(const QString &name) const { return readInteger(name) != 0; }

QByteArray Registry::readBinary(const QString &name) const
{
    if (std::optional<QByteArray> bytes = tryBinary(name))
        return *bytes;
    raise(valueExists(name) ? "Invalid data type for" : "Failed to get data for", name);
}

std::optional<QString> Registry::tryString(const QString &name) const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    const Value *v = d->value(s, name);
    if (v && (v->type == RegDataType::String || v->type == RegDataType::ExpandString))
        return v->text;
    return std::nullopt;
}

std::optional<int> Registry::tryInteger(const QString &name) const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    const Value *v = d->value(s, name);
    if (v && v->type == RegDataType::Integer)
        return v->number;
    return std::nullopt;
}

std::optional<QByteArray> Registry::tryBinary(const QString &name) const
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    s.refresh();
    const Value *v = d->value(s, name);
    if (v && v->type == RegDataType::Binary)
        return v->bytes;
    return std::nullopt;
}

namespace {

Value makeValue(const QString &name, RegDataType type)
{
    Value v;
    v.name = name;
    v.type = type;
    return v;
}

} // namespace

void Registry::writeString(const QString &name, const QString &value)
{
    Value v = makeValue(name, RegDataType::String);
    v.text = value;
    d->write(std::move(v));
}

void Registry::writeExpandString(const QString &name, const QString &value)
{
    Value v = makeValue(name, RegDataType::ExpandString);
    v.text = value;
    d->write(std::move(v));
}

void Registry::writeInteger(const QString &name, int value)
{
    Value v = makeValue(name, RegDataType::Integer);
    v.number = value;
    d->write(std::move(v));
}

void Registry::writeBool(const QString &name, bool value) { writeInteger(name, value ? 1 : 0); }

void Registry::writeBinary(const QString &name, const QByteArray &value)
{
    Value v = makeValue(name, RegDataType::Binary);
    v.bytes = value;
    d->write(std::move(v));
}

QString Registry::storeFile()
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    return s.loaded ? s.file : configuredFile();
}

QString Registry::writeFailure()
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    return s.failure;
}

Registry::WriteFailureNotice Registry::setWriteFailureNotice(WriteFailureNotice Notice)
{
    Store &s = store();
    std::lock_guard guard(s.lock);
    return std::exchange(s.notice, std::move(Notice));
}

void Registry::reloadStore()
{
    Store &s = store();
    StoreLock guard(s);
    s.flush(); // what is pending belongs to the file it was read from
    s.loaded = false;
    s.file.clear();
    s.stamp = {};
    s.unreadable = false;
    s.roots = Roots();
    s.pending.clear();
    s.failure.clear();
}

QString rootKeyName(RegRoot root) { return QString::fromLatin1(kRootNames[static_cast<int>(root)]); }

} // namespace tamzo::platform
