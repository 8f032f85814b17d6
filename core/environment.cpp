#include "environment.h"

#include "tamzoconstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <cfenv>

#include <link.h>

#ifndef TAMZO_VERSION
#error "TAMZO_VERSION (the project version) must be defined by the build"
#endif

namespace tamzo {

// ---- Floating-point state ------------------------------------------------------

namespace {
std::fenv_t savedFloatEnvironment;
bool floatEnvironmentSaved = false;
} // namespace

void SaveFPU()
{
    std::fegetenv(&savedFloatEnvironment);
    floatEnvironmentSaved = true;
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
    OldFPU = std::uint16_t(savedFloatEnvironment.__control_word);
#else
    OldFPU = 0;
#endif
}

void RestoreFPU()
{
    if (floatEnvironmentSaved)
        std::fesetenv(&savedFloatEnvironment);
}

bool IsVista()
{
    return true;
}

// ---- Version information ---------------------------------------------------------

std::unique_ptr<VersionInfoBlock> GetFileInfo(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.isFile() || !info.isReadable())
        return nullptr;
    auto block = std::make_unique<VersionInfoBlock>();
    block->strings.insert(QStringLiteral("ProductName"), QStringLiteral("SQL Tamzo"));
    block->strings.insert(QStringLiteral("ProductVersion"), QStringLiteral(TAMZO_VERSION));
    block->strings.insert(QStringLiteral("FileVersion"), QStringLiteral(TAMZO_VERSION));
    return block;
}

QString FileInformation(const VersionInfoBlock *Block, const QString &Key)
{
    if (!Block)
        return QString();
    return Block->strings.value(Key);
}

// ---- Modules -----------------------------------------------------------------------

namespace {
struct ModuleRow
{
    QString path;
    quintptr address;
};

int collectModule(dl_phdr_info *info, size_t, void *data)
{
    auto *rows = static_cast<QList<ModuleRow> *>(data);
    // The load address: the lowest loaded segment, relocated.
    quintptr lowest = ~quintptr(0);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            lowest = std::min<quintptr>(lowest, quintptr(info->dlpi_phdr[i].p_vaddr));
    }
    if (lowest == ~quintptr(0))
        lowest = 0;
    QString path = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
    if (path.isEmpty() && rows->isEmpty()) // the program itself comes first, unnamed
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (path.isEmpty())
        return 0;
    rows->append({path, quintptr(info->dlpi_addr) + lowest});
    return 0;
}
} // namespace

QString ModuleSnapshot(bool NamesOnly)
{
    QList<ModuleRow> rows;
    if (dl_iterate_phdr(collectModule, &rows) != 0)
        return QString();
    QString out;
    for (const ModuleRow &row : rows) {
        out += NamesOnly ? QFileInfo(row.path).fileName() : row.path;
        out += QStringLiteral("==");
        out += QString::number(row.address, 16).toUpper().rightJustified(6, QLatin1Char('0'));
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString BPLList()
{
    static const QRegularExpression sharedObject(QStringLiteral("\\.so(\\.|==)"));
    QStringList entries;
    const QStringList lines = ModuleSnapshot(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString entry = line.toLower();
        if (sharedObject.match(entry).hasMatch())
            entries.append(entry);
    }
    return entries.join(QLatin1Char('-'));
}

// ---- Log and home folder ---------------------------------------------------------

namespace {
QByteArray toAscii(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    return out;
}
} // namespace

void WriteLog(const QString &Folder, const QString &Text)
{
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return;
    QFile file(QDir(Folder).filePath(QStringLiteral("sqltamzo_log.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(toAscii(Text) + "\r\n");
}

QString GetHomePath()
{
    QString path;
    QFile setting(QDir::current().filePath(QStringLiteral("LogSetting.txt")));
    if (setting.exists() && setting.open(QIODevice::ReadOnly)) {
        QString text;
        for (char c : setting.readAll())
            text += (uchar(c) < 0x80) ? QChar(uchar(c)) : QChar(u'?');
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        path = text.trimmed();
    } else {
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace tamzo
