#include "environment.h"

#include "tamzoconstants.h"

#include "files/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <QSysInfo>

#include <cfenv>
#include <cstring>
#include <optional>
#include <vector>

#include <elf.h>
#include <link.h>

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

namespace {

// The section the build writes into every program, plug-in and shared
// library it makes: "name=value" strings, each ended by a NUL.
constexpr char versionSection[] = ".tamzo.version";
// More than any stamp holds; a larger section is not ours.
constexpr quint64 maxVersionSection = 4096;

// Reads Size bytes at Offset; false when the file is shorter.
bool readAt(QFile &File, quint64 Offset, void *Into, quint64 Size)
{
    if (Offset > quint64(File.size()) || Size > quint64(File.size()) - Offset)
        return false;
    return File.seek(qint64(Offset)) && File.read(static_cast<char *>(Into), qint64(Size)) == qint64(Size);
}

// The section headers of an ELF file of this machine's byte order, read
// from the file (nothing is loaded or run), and the index of the section
// names' table; empty when the file is not such a file.
template <typename Ehdr, typename Shdr>
std::vector<Shdr> sectionHeaders(QFile &File, quint64 &NamesIndex)
{
    Ehdr header{};
    if (!readAt(File, 0, &header, sizeof header) || header.e_shoff == 0 || header.e_shentsize != sizeof(Shdr))
        return {};
    // Large section counts and string-table indexes live in section 0.
    Shdr first{};
    if (!readAt(File, header.e_shoff, &first, sizeof first))
        return {};
    const quint64 count = header.e_shnum != 0 ? header.e_shnum : quint64(first.sh_size);
    NamesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : quint64(first.sh_link);
    if (count == 0 || count > quint64(File.size()) / sizeof(Shdr) || NamesIndex >= count)
        return {};
    std::vector<Shdr> sections(count);
    if (!readAt(File, header.e_shoff, sections.data(), count * sizeof(Shdr)))
        return {};
    return sections;
}

// The bytes of one section; empty when it is larger than Limit or lies
// outside the file.
template <typename Shdr>
QByteArray sectionBytes(QFile &File, const Shdr &Section, quint64 Limit)
{
    if (Section.sh_size > Limit || Section.sh_size > quint64(File.size()))
        return {};
    QByteArray bytes(qsizetype(Section.sh_size), Qt::Uninitialized);
    return readAt(File, Section.sh_offset, bytes.data(), quint64(bytes.size())) ? bytes : QByteArray();
}

// The bytes of the version section of an ELF file of this machine's byte
// order. Empty when the file is not such a file or has no such section.
template <typename Ehdr, typename Shdr>
QByteArray versionSectionBytes(QFile &File)
{
    quint64 namesIndex = 0;
    const std::vector<Shdr> sections = sectionHeaders<Ehdr, Shdr>(File, namesIndex);
    if (sections.empty())
        return {};
    const Shdr &namesSection = sections[namesIndex];
    if (namesSection.sh_type != SHT_STRTAB)
        return {};
    const QByteArray names = sectionBytes(File, namesSection, quint64(File.size()));
    for (const Shdr &section : sections) {
        // The whole name with its NUL must lie in the table: a name cut off
        // at the table's end is not the section's.
        const quint64 nameStart = section.sh_name;
        if (nameStart >= quint64(names.size()) || quint64(names.size()) - nameStart < sizeof versionSection ||
            section.sh_type != SHT_PROGBITS ||
            std::memcmp(names.constData() + nameStart, versionSection, sizeof versionSection) != 0)
            continue;
        if (section.sh_size == 0)
            return {};
        return sectionBytes(File, section, maxVersionSection);
    }
    return {};
}

// The text of the dynamic section's RUNPATH (its RPATH when it has none);
// empty when there is neither.
template <typename Ehdr, typename Shdr, typename Dyn>
QByteArray runPathBytes(QFile &File)
{
    quint64 namesIndex = 0;
    const std::vector<Shdr> sections = sectionHeaders<Ehdr, Shdr>(File, namesIndex);
    for (const Shdr &section : sections) {
        if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size())
            continue;
        const Shdr &stringsSection = sections[section.sh_link];
        if (stringsSection.sh_type != SHT_STRTAB)
            return {};
        const QByteArray dynamic = sectionBytes(File, section, quint64(File.size()));
        const QByteArray strings = sectionBytes(File, stringsSection, quint64(File.size()));
        std::optional<quint64> runPath;
        std::optional<quint64> rPath;
        for (qsizetype at = 0; at + qsizetype(sizeof(Dyn)) <= dynamic.size(); at += qsizetype(sizeof(Dyn))) {
            Dyn entry{};
            std::memcpy(&entry, dynamic.constData() + at, sizeof entry);
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag == DT_RUNPATH)
                runPath = quint64(entry.d_un.d_val);
            else if (entry.d_tag == DT_RPATH)
                rPath = quint64(entry.d_un.d_val);
        }
        const std::optional<quint64> offset = runPath ? runPath : rPath;
        if (!offset || *offset >= quint64(strings.size()))
            return {};
        // The text must end with its NUL inside the table.
        const char *start = strings.constData() + *offset;
        const qsizetype room = strings.size() - qsizetype(*offset);
        const qsizetype length = qsizetype(qstrnlen(start, size_t(room)));
        return length < room ? QByteArray(start, length) : QByteArray();
    }
    return {};
}

// The ELF class (ELFCLASS64, ELFCLASS32) of an open file of this
// machine's byte order; 0 for anything else.
int elfClass(QFile &File)
{
    unsigned char ident[EI_NIDENT] = {};
    if (!readAt(File, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return 0;
    const unsigned char ownOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != ownOrder)
        return 0;
    return ident[EI_CLASS] == ELFCLASS64 || ident[EI_CLASS] == ELFCLASS32 ? ident[EI_CLASS] : 0;
}

} // namespace

std::unique_ptr<VersionInfoBlock> GetFileInfo(const QString &FileName)
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return nullptr;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const int kind = elfClass(file);
    if (kind == 0)
        return nullptr;
    const QByteArray bytes = kind == ELFCLASS64 ? versionSectionBytes<Elf64_Ehdr, Elf64_Shdr>(file)
                                                : versionSectionBytes<Elf32_Ehdr, Elf32_Shdr>(file);
    auto block = std::make_unique<VersionInfoBlock>();
    for (const QByteArray &entry : bytes.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            block->strings.insert(QString::fromUtf8(entry.left(equals)), QString::fromUtf8(entry.mid(equals + 1)));
    }
    if (block->strings.isEmpty())
        return nullptr;
    return block;
}

QString FileInformation(const VersionInfoBlock *Block, const QString &Key)
{
    if (!Block)
        return QString();
    return Block->strings.value(Key);
}

QStringList LibrarySearchPath(const QString &FileName)
{
    QFile file(FileName);
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const int kind = elfClass(file);
    if (kind == 0)
        return {};
    const QByteArray text = kind == ELFCLASS64 ? runPathBytes<Elf64_Ehdr, Elf64_Shdr, Elf64_Dyn>(file)
                                               : runPathBytes<Elf32_Ehdr, Elf32_Shdr, Elf32_Dyn>(file);
    return QFile::decodeName(text).split(u':', Qt::SkipEmptyParts);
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

bool WriteLog(const QString &Folder, const QString &Text)
{
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return false;
    QFile file(QDir(Folder).filePath(QStringLiteral("sqltamzo_log.txt")));
    // Unbuffered: nothing of a failed line is left in a buffer, and the
    // file can be cut back to its earlier end.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 before = file.size();
    if (AppendChecked(file, toAscii(Text) + "\r\n"))
        return true;
    file.resize(before);
    return false;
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
