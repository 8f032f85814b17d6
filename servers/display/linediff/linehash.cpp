#include "linehash.h"

#include <QSysInfo>
#include <QVarLengthArray>

#include <deque>
#include <zlib.h>

namespace tamzo::linediff {

namespace {

bool isAsciiCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }

bool hasAsciiCapital(QStringView line)
{
    for (QChar c : line)
        if (isAsciiCapital(c.unicode()))
            return true;
    return false;
}

QChar asciiLower(QChar c) { return isAsciiCapital(c.unicode()) ? QChar(char16_t(c.unicode() + 32)) : c; }

} // namespace

std::int32_t lineHash(QStringView line)
{
    uLong crc = crc32_z(0, Z_NULL, 0);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(line.utf16()), z_size_t(line.size()) * 2);
    } else {
        QVarLengthArray<unsigned char, 512> bytes;
        for (QChar c : line) {
            bytes.append(static_cast<unsigned char>(c.unicode() & 0xFF));
            bytes.append(static_cast<unsigned char>(c.unicode() >> 8));
        }
        crc = crc32_z(crc, bytes.constData(), z_size_t(bytes.size()));
    }
    return std::int32_t(~std::uint32_t(crc));
}

QString foldAsciiCase(QStringView line)
{
    QString folded = line.toString();
    for (QChar &c : folded)
        c = asciiLower(c);
    return folded;
}

bool numberLines(const QStringList &lines1, const QStringList &lines2, bool ignoreCase, NumberedLines &numbered,
                 const std::function<bool(std::int64_t)> &work)
{
    const qsizetype total = lines1.size() + lines2.size();
    int bits = 4;
    while ((qsizetype(1) << bits) < 2 * total)
        ++bits;
    const std::uint32_t mask = (std::uint32_t(1) << bits) - 1;

    // One entry per distinct text; the table holds entry numbers (-1 free),
    // placed by hash.
    struct Entry
    {
        QStringView text;
        std::int32_t hash;
    };
    std::vector<Entry> entries;
    std::vector<std::int32_t> table(std::size_t(mask) + 1, -1);
    std::deque<QString> foldedTexts; // the folded texts the entries look at
    QString scratch;

    const auto numberSide = [&](const QStringList &lines, std::vector<std::int32_t> &numbers,
                                std::vector<std::int32_t> &hashes) {
        numbers.assign(std::size_t(lines.size()), 0);
        hashes.assign(std::size_t(lines.size()), 0);
        std::int64_t done = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QStringView text = lines[i];
            const bool folded = ignoreCase && hasAsciiCapital(text);
            if (folded) {
                scratch.resize(text.size());
                for (qsizetype c = 0; c < text.size(); ++c)
                    scratch[c] = asciiLower(text[c]);
                text = scratch;
            }
            const std::int32_t hash = lineHash(text);
            std::uint32_t slot = (std::uint32_t(hash) * 0x9E3779B1u) >> (32 - bits);
            std::int32_t number = -1;
            while (table[slot] >= 0) {
                const Entry &entry = entries[std::size_t(table[slot])];
                if (entry.hash == hash && entry.text == text) {
                    number = table[slot];
                    break;
                }
                slot = (slot + 1) & mask;
            }
            if (number < 0) {
                if (folded) {
                    foldedTexts.emplace_back(text.toString());
                    text = foldedTexts.back();
                }
                number = std::int32_t(entries.size());
                entries.push_back({text, hash});
                table[slot] = number;
            }
            numbers[std::size_t(i)] = number;
            hashes[std::size_t(i)] = hash;
            done += text.size() + 1;
            if (done >= 65536) {
                if (!work(done))
                    return false;
                done = 0;
            }
        }
        return work(done);
    };
    return numberSide(lines1, numbered.numbers1, numbered.hashes1) &&
           numberSide(lines2, numbered.numbers2, numbered.hashes2);
}

} // namespace tamzo::linediff
