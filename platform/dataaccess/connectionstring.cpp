#include "connectionstring.h"

#include "connection.h"

#include <QRegularExpression>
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

// The pairs of `text`. A braced value must end its pair: text between its
// closing "}" and the next ";" is refused with DataError (naming the key,
// never the value), or with `lenient` (for masking) taken as part of the
// value.
QList<Pair> scan(const QString &text, bool lenient = false)
{
    QList<Pair> pairs;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        if (text[pos] == u';' || text[pos].isSpace()) {
            ++pos;
            continue;
        }
        qsizetype semi = text.indexOf(u';', pos);
        if (semi < 0)
            semi = n;
        // "=" is looked for in this word only, so that each character is
        // looked at once however many words lack one.
        const qsizetype eqInWord = QStringView(text).sliced(pos, semi - pos).indexOf(u'=');
        if (eqInWord < 0) { // a word without "=": skip it
            pos = semi + 1;
            continue;
        }
        const qsizetype eq = pos + eqInWord;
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
            qsizetype next = text.indexOf(u';', p.valueEnd);
            if (next < 0)
                next = n;
            if (next > p.valueEnd) {
                if (!lenient)
                    throw DataError(QStringLiteral("The connection string holds text between the closing \"}\" of "
                                                   "the value of %1 and the next \";\"")
                                        .arg(p.key));
                p.valueEnd = next;
            }
            pos = next + 1;
        } else {
            p.value = text.mid(v, semi - v).trimmed();
            p.valueEnd = semi;
            pos = semi + 1;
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
    const QList<Pair> pairs = scan(text, true);
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
        if (isPasswordKey(it->key))
            masked.replace(it->valueStart, it->valueEnd - it->valueStart, QStringLiteral("***"));
    }
    return masked;
}

QString maskStatementPasswords(const QString &sql)
{
    // The literal with its doubled quotes; one left open runs to the end.
    static const QRegularExpression literal(QStringLiteral(R"(\b((?:OLD_)?PASSWORD\s*=\s*N?)'(?:[^']++|'')*+(?:'|\z))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString masked = sql;
    masked.replace(literal, QStringLiteral("\\1'***'"));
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
