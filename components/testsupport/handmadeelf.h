#pragma once
// Small ELF files made by hand for the readers of a file's library search
// path: a 64-bit file of this machine's byte order with a dynamic section
// that holds the given entries (DT_RUNPATH or DT_RPATH with their texts,
// in the order given), its string table and the section names' table.
// Nothing else: no program headers, no code.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <utility>
#include <vector>

#include <elf.h>

namespace tamzo::testsupport {

struct ElfDynamicEntry
{
    Elf64_Sxword tag; // DT_RUNPATH or DT_RPATH
    QByteArray text;  // "$ORIGIN/../lib:/usr/lib"
};

inline QByteArray HandMadeElf(const std::vector<ElfDynamicEntry> &Entries)
{
    QByteArray strings(1, '\0');
    std::vector<Elf64_Dyn> dynamic;
    for (const ElfDynamicEntry &entry : Entries) {
        Elf64_Dyn d{};
        d.d_tag = entry.tag;
        d.d_un.d_val = Elf64_Xword(strings.size());
        strings += entry.text + '\0';
        dynamic.push_back(d);
    }
    dynamic.push_back(Elf64_Dyn{}); // DT_NULL
    const QByteArray names("\0.dynstr\0.dynamic\0.shstrtab\0", 28);

    const quint64 stringsAt = sizeof(Elf64_Ehdr);
    const quint64 dynamicAt = (stringsAt + quint64(strings.size()) + 7) & ~quint64(7);
    const quint64 dynamicSize = dynamic.size() * sizeof(Elf64_Dyn);
    const quint64 namesAt = dynamicAt + dynamicSize;
    const quint64 sectionsAt = (namesAt + quint64(names.size()) + 7) & ~quint64(7);

    Elf64_Shdr sections[4] = {};
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_STRTAB;
    sections[1].sh_offset = stringsAt;
    sections[1].sh_size = Elf64_Xword(strings.size());
    sections[2].sh_name = 9;
    sections[2].sh_type = SHT_DYNAMIC;
    sections[2].sh_offset = dynamicAt;
    sections[2].sh_size = dynamicSize;
    sections[2].sh_link = 1;
    sections[2].sh_entsize = sizeof(Elf64_Dyn);
    sections[3].sh_name = 18;
    sections[3].sh_type = SHT_STRTAB;
    sections[3].sh_offset = namesAt;
    sections[3].sh_size = Elf64_Xword(names.size());

    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_shoff = sectionsAt;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 4;
    header.e_shstrndx = 3;

    QByteArray image(qsizetype(sectionsAt + sizeof sections), '\0');
    std::memcpy(image.data(), &header, sizeof header);
    std::memcpy(image.data() + stringsAt, strings.constData(), size_t(strings.size()));
    std::memcpy(image.data() + dynamicAt, dynamic.data(), dynamicSize);
    std::memcpy(image.data() + namesAt, names.constData(), size_t(names.size()));
    std::memcpy(image.data() + sectionsAt, sections, sizeof sections);
    return image;
}

// Writes HandMadeElf(Entries) to FileName; false when it cannot.
inline bool WriteHandMadeElf(const QString &FileName, const std::vector<ElfDynamicEntry> &Entries)
{
    const QByteArray image = HandMadeElf(Entries);
    QFile file(FileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(image) == image.size() && file.flush();
}

} // namespace tamzo::testsupport
