#include "optionsupport.h"

#include "texthelpers.h"

#include <QDir>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace tamzo::options {

using platform::RegDataType;
using platform::Registry;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The header template with or without the object name placeholder.
QString headerTemplate(bool withObjectName)
{
    return QLatin1Char(' ') + kCrLf
        + (withObjectName ? QStringLiteral("Script to %Action% %ObjectName% in %ApplyServer%.%ApplyDatabase% ")
                          : QStringLiteral("Script to %Action% in %ApplyServer%.%ApplyDatabase% "))
        + kCrLf + QStringLiteral("Generated %TimeStamp% ") + kCrLf + QLatin1Char(' ') + kCrLf
        + QStringLiteral("Please backup %ApplyServer%.%ApplyDatabase% before executing this script") + kCrLf
        + QLatin1Char(' ') + kCrLf;
}

// The locale's long time format without its time zone ("t" tokens).
QString longTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

bool folderHoldsFile(const QString &folder, const QString &fileName)
{
    // The project manager writes "Projectlist.xml"; names are compared
    // without regard to case as they are where the list was first kept.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString defaultScriptHeader() { return headerTemplate(true); }

QString defaultDataScriptHeader() { return headerTemplate(false); }

QDateTime defaultLastUpdateCheck() { return QDateTime(QDate::currentDate().addDays(-300), QTime(0, 0)); }

QString formatDateTimeC(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QLocale locale = QLocale::system();
    QString text = locale.toString(value.date(), QLocale::ShortFormat);
    if (value.time().msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + locale.toString(value.time(), longTimeFormat(locale));
    return text;
}

QString OptionLoadContext::productFolder() const
{
    const QString base = documentsFolder.isEmpty() ? QDir::homePath() : documentsFolder;
    return AddBackslash(base) + QStringLiteral("SQL Tamzo/");
}

QString OptionLoadContext::projectListLocation()
{
    const QString folder = productFolder();
    if (!firstRun && general && !folderHoldsFile(folder, QStringLiteral("projectlist.xml")))
        general->SetProjLocationChanged(com::WordTrue);
    QDir().mkpath(folder);
    return folder;
}

QString OptionLoadContext::tempLocation() const
{
    const QString temp = QDir::tempPath();
    if (!temp.isEmpty() && QDir(temp).exists() && !QDir(temp).isRoot())
        return AddBackslash(temp);
    return productFolder();
}

std::optional<QVariant> readStoredValue(const Registry &reg, const QString &valueName, OptionType type)
{
    switch (type) {
    case OptionType::Flag:
        if (const std::optional<int> v = reg.tryInteger(valueName))
            return QVariant(int(*v != 0 ? com::WordTrue : com::WordFalse));
        return std::nullopt;
    case OptionType::Int:
    case OptionType::Byte:
        if (const std::optional<int> v = reg.tryInteger(valueName))
            return QVariant(*v);
        return std::nullopt;
    case OptionType::Text:
        if (const std::optional<QString> v = reg.tryString(valueName))
            return QVariant(*v);
        return std::nullopt;
    case OptionType::Date:
        if (const std::optional<QByteArray> v = reg.tryBinary(valueName)) {
            const QDateTime date = automationDateFromBytes(*v);
            if (date.isValid())
                return QVariant(date);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void writeStoredValue(Registry &reg, const QString &valueName, OptionType type, const QVariant &value)
{
    switch (type) {
    case OptionType::Flag:
        reg.writeBool(valueName, value.toInt() != 0);
        return;
    case OptionType::Int:
    case OptionType::Byte:
        reg.writeInteger(valueName, value.toInt());
        return;
    case OptionType::Text:
        reg.writeString(valueName, value.toString());
        return;
    case OptionType::Date:
        reg.writeBinary(valueName, automationDateBytes(value.toDateTime()));
        return;
    }
}

QVariant loadStoredOption(Registry &reg, const OptionInfo &info, OptionLoadContext &ctx)
{
    const QString name = info.valueName();
    std::optional<QVariant> stored;
    try {
        stored = readStoredValue(reg, name, info.type);
    } catch (const std::exception &) {
    }
    if (stored && info.storage == OptionStorage::Folder && stored->toString().isEmpty())
        stored.reset();
    if (stored)
        return *stored;
    // Missing, or unreadable as this option: the registry default takes its
    // place, so that one bad value costs only itself.
    const QVariant value = info.registryDefault(ctx);
    try {
        writeStoredValue(reg, name, info.type, value);
    } catch (const std::exception &) {
    }
    return value;
}

} // namespace tamzo::options
