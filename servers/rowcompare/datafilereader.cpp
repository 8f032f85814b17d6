/*
 * Maps a reading mode to the row statuses it selects, and splits a stored row's text back into
 * field values. The two functions are independent and share no state. The parser walks the row
 * once from left to right and builds one value at a time, closing it at a separator or at the
 * row's end. After a binary or length mark it takes a counted block whole, so marks inside the
 * block stay ordinary text.
 */
#include "datafilereader.h"

#include "valuetext.h"

#include <QtEndian>

namespace tamzo::rowcompare {

std::uint32_t statusesOf(int Mode)
{
    // Bits 0 to 4, one for each status; csDiff below gives 8 + 16 = 24.
    constexpr std::uint32_t all = 0x1F;
    switch (Mode) {
    case csAll:
    case csSource:
    case csSourceOnly: return all;
    case csDiff: return (1u << 3) | (1u << 4);
    case csMissing: return 1u << 1;
    case csAdded: return 1u << 2;
    case csEqual: return 1u << 0;
    case csSourceDiff: return 1u << 3;
    case csTargetDiff: return 1u << 4;
    default: return 0;
    }
}

// ---- the row parser ------------------------------------------------------------------

namespace {

const QString StoreFailedText = QStringLiteral(
    "Binary Data Store Failed##The size of the binary object cannot be calculated with the most likely cause a "
    "local storage corruption. Re-run the data compare.|");
const QString LoadFailedText = QStringLiteral(
    "Binary Data Load Failure##A binary data column cannot be loaded from local storage. This may indicate a local "
    "store corruption or the data exceeds your resource limits. | Bin Size:");
const QString BlobFailedText = QStringLiteral(
    "Binary Data Load Failure##A binary data column (some form of BLOB type) cannot be loaded from local storage. "
    "This may indicate a local store corruption or the data exceeds your computer resource limits. | Bin Size:");
const QString ConversionFailedText = QStringLiteral(
    "Binary Data Conversion Failure##A binary data column cannot be loaded from local storage. This may indicate a "
    "local store corruption or the data exceeds your resource limits. | Bin Size:");

// An empty view passes, so a binary value of length 0 becomes just "0x".
bool isHexDigits(QStringView units)
{
    for (QChar c : units) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

} // namespace

// Gives one field more than the separators it reads, so an empty text gives one empty field. A
// text without RowEnd is read to its end.
std::vector<StoredField> parseStoredRow(QStringView Units, QStringList &Failures)
{
    std::vector<StoredField> fields;
    StoredField current;
    const qsizetype n = Units.size();
    qsizetype i = 0;
    while (i < n && Units[i] != QChar(RowEnd)) {
        const char16_t unit = Units[i].unicode();
        ++i;
        switch (unit) {
        case FieldSeparator:
            // The fresh StoredField also resets the flags and DataLength, which would otherwise
            // carry over into the next value.
            fields.push_back(std::move(current));
            current = StoredField();
            break;
        case NullMark: current.IsNull = true; break;
        case BinaryMark:
        case LengthMark: {
            // A variant's tag stays in front of its text.
            const bool tagged = unit == LengthMark && current.Value.size() == 2 &&
                                current.Value[0] == QChar(VariantMark);
            // Only a two-unit tag survives; other text gathered before the mark is dropped.
            const QString prefix = tagged ? current.Value : QString();
            current.Value.clear();
            // Setting i to n ends the outer loop too: the current field is still added, the ones
            // behind it are not.
            if (n - i < 4) {
                Failures << StoreFailedText + QStringLiteral("The row ends inside the length of a value");
                i = n;
                break;
            }
            // Four units carry one byte each, lowest first: 0x2C, 0x01, 0, 0 give 44 + 256 = 300.
            std::uint32_t length = 0;
            for (int b = 0; b < 4; ++b)
                length |= std::uint32_t(Units[i + b].unicode() & 0xFF) << (8 * b);
            i += 4;
            try {
                // Compared in 64 bits, so a length near 2^32 stays positive and is refused.
                if (qint64(length) > n - i) {
                    Failures << LoadFailedText + QString::number(length) +
                                    QStringLiteral(" The row holds only %1 more characters").arg(n - i);
                    i = n;
                    break;
                }
                const QStringView text = Units.mid(i, length);
                // Stepping over the block before checking it lets parsing resume behind a value
                // that is refused.
                i += length;
                current.DataLength = int(length);
                if (unit == BinaryMark) {
                    if (!isHexDigits(text)) {
                        Failures << ConversionFailedText + QString::number(length) +
                                        QStringLiteral(" The value holds characters that are no hexadecimal digits");
                        break;
                    }
                    current.Value = QStringLiteral("0x");
                } else {
                    current.Value = prefix;
                }
                current.Value.append(text);
            } catch (const std::exception &e) {
                Failures << BlobFailedText + QString::number(length) + u' ' + QString::fromUtf8(e.what());
                current.Value.clear();
            }
            break;
        }
        default: current.Value += QChar(unit); break;
        }
        // Consumed here, so the mark does not become part of the value.
        if (i < n && Units[i] == QChar(ModifiedMark)) {
            current.Modified = true;
            ++i;
        }
    }
    fields.push_back(std::move(current));
    return fields;
}

} // namespace tamzo::rowcompare
