#include "connectionstring.h"

#include "connection.h"

#include <QStringList>

#include <array>

namespace tamzo::data {

namespace {

// One pair of a connection string with where its value stands in the text.
struct Pair
{
    QString key;
    QString value;
    qsizetype valueStart; // first character of the value as written (its "{" when braced)
    qsizetype valueEnd; // one past its last character (past the closing "}")
};

QList<Pair> scan(const QString &text)
{
    QList<Pair> pairs;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        if (text[pos] == u';' || text[pos].isSpace()) {
            ++pos;
            continue;
        }
        const qsizetype eq = text.indexOf(u'=', pos);
        const qsizetype semi = text.indexOf(u';', pos);
        if (eq < 0 || (semi >= 0 && semi < eq)) { // a word without "=": skip it
            if (semi < 0)
                break;
            pos = semi + 1;
            continue;
        }
        Pair p;
        p.key = text.mid(pos, eq - pos).trimmed();
        qsizetype v = eq + 1;
        while (v < n && text[v] == u' ')
            ++v;
        p.valueStart = v;
        if (v < n && text[v] == u'{') {
            qsizetype i = v + 1;
            QString value;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'}') {
                    if (i + 1 < n && text[i + 1] == u'}') {
                        value += u'}';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text[i++];
            }
            p.value = value;
            p.valueEnd = closed ? i : n;
            const qsizetype next = text.indexOf(u';', p.valueEnd);
            pos = next < 0 ? n : next + 1;
        } else {
            const qsizetype end = semi < 0 ? n : semi;
            p.value = text.mid(v, end - v).trimmed();
            p.valueEnd = end;
            pos = end + 1;
        }
        if (!p.key.isEmpty())
            pairs << p;
    }
    return pairs;
}

bool isPasswordKey(const QString &key)
{
    return key.compare(u"PWD", Qt::CaseInsensitive) == 0 || key.compare(u"Password", Qt::CaseInsensitive) == 0;
}

constexpr std::array<ProviderProfile, 3> profiles{{
    {1, "SQLNCLI", "7.2"},
    {2, "SQLNCLI10", "7.3"},
    {3, "SQLOLEDB", "7.1"},
}};

} // namespace

QString odbcQuote(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'}', QStringLiteral("}}"));
    return u'{' + quoted + u'}';
}

QString buildConnectionString(const QList<QPair<QString, QString>> &pairs)
{
    QString text;
    for (const auto &p : pairs)
        text += p.first + u'=' + odbcQuote(p.second) + u';';
    return text;
}

QList<QPair<QString, QString>> parseConnectionString(const QString &text)
{
    QList<QPair<QString, QString>> out;
    for (const Pair &p : scan(text))
        out.append({p.key, p.value});
    return out;
}

std::optional<QString> connectionStringValue(const QString &text, const QString &key)
{
    for (const Pair &p : scan(text)) {
        if (p.key.compare(key, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return std::nullopt;
}

QString maskPassword(const QString &text)
{
    QString masked = text;
    const QList<Pair> pairs = scan(text);
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
        if (isPasswordKey(it->key))
            masked.replace(it->valueStart, it->valueEnd - it->valueStart, QStringLiteral("***"));
    }
    return masked;
}

std::span<const ProviderProfile> providerProfiles()
{
    return profiles;
}

const ProviderProfile *providerProfile(int driverId)
{
    for (const ProviderProfile &p : profiles) {
        if (p.driverId == driverId)
            return &p;
    }
    return nullptr;
}

const ProviderProfile *profileOfConnectionString(const QString &text)
{
    const std::optional<QString> version = connectionStringValue(text, QStringLiteral("TDS_Version"));
    if (!version)
        return nullptr;
    for (const ProviderProfile &p : profiles) {
        if (*version == QLatin1String(p.tdsVersion))
            return &p;
    }
    return nullptr;
}

namespace {

// A value as both the driver manager and FreeTDS read it back.
QString tdsValue(const QString &value, const char *part)
{
    if (!value.contains(u'}'))
        return u'{' + value + u'}';
    if (!value.contains(u';') && !value.startsWith(u'{') && value == value.trimmed())
        return value;
    throw DataError(QStringLiteral("The %1 cannot be passed to the SQL Server driver: it holds \"}\" together with "
                                   "\";\", a leading \"{\" or outer blanks")
                        .arg(QLatin1String(part)));
}

} // namespace

QString serverConnectionString(const ProviderProfile &profile, const QString &server, const QString &user,
                               const QString &password, const QString &database, const QString &driver)
{
    struct Part
    {
        const char *key;
        QString value;
        const char *name; // for the refusal message
    };
    QList<Part> parts{
        {"Driver", driver, "driver name"},
        {"Server", server, "server name"},
        {"TDS_Version", QString::fromLatin1(profile.tdsVersion), "TDS version"},
        {"ClientCharset", QStringLiteral("UTF-8"), "character set"},
    };
    if (user.trimmed().isEmpty()) {
        parts.append({"Trusted_Connection", QStringLiteral("Yes"), "login kind"});
    } else {
        parts.append({"UID", user, "user name"});
        parts.append({"PWD", password, "password"});
    }
    if (!database.trimmed().isEmpty())
        parts.append({"Database", database, "database name"});
    QString text;
    for (const Part &p : parts)
        text += QLatin1String(p.key) + u'=' + tdsValue(p.value, p.name) + u';';
    return text;
}

} // namespace tamzo::data
