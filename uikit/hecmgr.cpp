/*
 * Computes digests and enciphers or deciphers data with Crypto++ primitives, and converts the raw
 * results to and from printable text. A hash manager builds a fresh hash object for its current
 * class, feeds it a string, buffer, file or stream and keeps the raw digest, which is put into a
 * text format only when asked for. A cipher manager turns a password into a key, builds both
 * directions of the block cipher and runs the selected mode over the bytes; the text conversion
 * comes after enciphering and before deciphering. Hash managers share one atomic default class,
 * while the selected class, mode and digest belong to each object. Failures are reported as
 * exceptions.
 */
#include "hecmgr.h"

// MD2, MD4, MD5 and the Panama hash live in Crypto++'s "Weak" namespace.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "olderhashes.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/md2.h>
#include <cryptopp/md4.h>
#include <cryptopp/md5.h>
#include <cryptopp/misc.h>
#include <cryptopp/panama.h>
#include <cryptopp/rijndael.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>
#include <cryptopp/tiger.h>
#include <cryptopp/twofish.h>

#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace tamzo {

namespace {

using Byte = unsigned char;

// Reports unusable data or state as std::runtime_error; a bad argument, such as an unknown format
// number, is thrown as std::invalid_argument at the place that finds it. Being noreturn, it can
// end a function that has a return value.
[[noreturn]] void fail(const std::string &message)
{
    throw std::runtime_error(message);
}

// SecureWipeBuffer is used because a plain fill of memory that is not read again may be optimised
// away. The call to data() detaches a shared QByteArray, so only this object's own copy is cleared
// and other holders of the same bytes keep theirs.
void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        CryptoPP::SecureWipeBuffer(reinterpret_cast<Byte *>(bytes.data()), size_t(bytes.size()));
}

// 16 bytes from the system's random source.
QByteArray randomSalt()
{
    // fillRange works on 32-bit words, so four of them make up the 16 bytes.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), int(sizeof words));
}

// ---------------------------------------------------------------------------
// Text formats

constexpr char kHexUpper[] = "0123456789ABCDEF";
// Each table below is indexed by value: the position of a character is the number it stands for,
// so reordering a table changes the text format.
constexpr char kHexLower[] = "0123456789abcdef";
// The 32-character alphabet leaves out 'm', 'o', 'v' and '0' so that no two
// characters are easily mistaken for each other.
constexpr char kMime32[] = "abcdefghijklnpqrstuwxyz123456789";
// Value 0 is the backquote and not a space, so stripping blanks before decoding cannot remove a
// data character.
constexpr char kUU[] = "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
// Sixty-four characters, two signs, ten digits and 52 letters, so that each carries six bits.
constexpr char kXX[] = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// A multiple of 4, so a full line holds whole Base64 groups: 80 characters stand for 60 bytes.
constexpr int kPgpLineLength = 80;
// A multiple of 3, so only the last line can have a partly filled group. It also has to stay below
// 64, because the count is written as a single character: 45 is 'M' in UU and 'h' in XX.
constexpr int kUULineBytes = 45;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Lets the decoders accept text that was wrapped or indented on its way; only the four characters
// of isBlank are dropped, so other stray characters still reach the table lookup and are refused.
QByteArray withoutBlanks(const QByteArray &text)
{
    QByteArray result;
    result.reserve(text.size());
    for (char c : text)
        if (!isBlank(c))
            result += c;
    return result;
}

// Gives the value of a character as its position in the table, or -1 when it is absent. The length
// is passed so that the terminating zero is not searched.
int indexIn(const char *table, int length, char c)
{
    for (int i = 0; i < length; ++i)
        if (table[i] == c)
            return i;
    return -1;
}

// The argument is the format's name as it appears in the message, not a printf pattern.
[[noreturn]] void badText(const char *format)
{
    fail(std::string("Invalid text for the ") + format + " format");
}

// The high half of each byte comes first, so 0x4F becomes "4F". The casts to Byte matter where
// char is signed: without them a byte of 0x80 or more would give a negative table index.
QByteArray encodeHex(const QByteArray &data, const char *digits)
{
    QByteArray out;
    out.reserve(data.size() * 2);
    for (char c : data) {
        out += digits[Byte(c) >> 4];
        out += digits[Byte(c) & 0x0F];
    }
    return out;
}

// Either letter case is read.
QByteArray decodeHex(const QByteArray &text)
{
    const QByteArray digits = withoutBlanks(text);
    // Two digits make one byte, so an odd count means that a digit is missing.
    if (digits.size() % 2 != 0)
        badText("hexadecimal");
    // Starts as zero bytes because the loop ors each half into place: for "4f" the first digit
    // gives 0x40 and the second makes it 0x4F.
    QByteArray out(digits.size() / 2, '\0');
    for (int i = 0; i < digits.size(); ++i) {
        // The upper-case table also finds the digits 0 to 9, so the second lookup is needed only
        // for 'a' to 'f'.
        int v = indexIn(kHexUpper, 16, digits[i]);
        if (v < 0)
            v = indexIn(kHexLower, 16, digits[i]);
        if (v < 0)
            badText("hexadecimal");
        out[i / 2] = char(Byte(out[i / 2]) | (i % 2 == 0 ? v << 4 : v));
    }
    return out;
}

// MIME32: the bytes form one bit stream, least significant bit of each byte
// first; each character carries the next five bits (value = position in the
// alphabet, low bit first). n bytes give ceil(8n/5) characters; the missing
// bits of the last character are zero. There is no padding character.
QByteArray encodeMime32(const QByteArray &data)
{
    const int n = data.size();
    QByteArray out;
    out.reserve((8 * n + 4) / 5);
    // Steps through the stream by bit position, five at a time, until the last bit of the data has
    // been covered.
    for (int bit = 0; bit < 8 * n; bit += 5) {
        const int at = bit >> 3;
        // Five bits starting at offset 0 to 7 within a byte end at bit 11 at the latest, so this
        // byte and the next one are enough. After the last byte the upper half stays zero, which
        // supplies the zero fill.
        unsigned window = Byte(data[at]);
        if (at + 1 < n)
            window |= unsigned(Byte(data[at + 1])) << 8;
        // The single byte 0xFF gives 31 at bit 0 and 7 at bit 5, hence the text "9h".
        out += kMime32[(window >> (bit & 7)) & 0x1F];
    }
    return out;
}

QByteArray decodeMime32(const QByteArray &text)
{
    const QByteArray chars = withoutBlanks(text);
    const int count = chars.size();
    // Rounds down, since the last character may hold fill bits. Two characters give n = 1 and pass
    // the check; three also give n = 1, but one byte needs only two characters, so that text is
    // refused.
    const int n = count * 5 / 8;
    if ((8 * n + 4) / 5 != count) // no byte count gives this many characters
        badText("MIME32");
    // The spare bytes take the upper half of the last window, which is written at index n.
    QByteArray out(n + 2, '\0');
    for (int k = 0; k < count; ++k) {
        const int v = indexIn(kMime32, 32, chars[k]);
        if (v < 0)
            badText("MIME32");
        const int bit = 5 * k;
        // The value is moved to its bit offset and may cross into the following byte, so the two
        // halves are ored in separately.
        const unsigned window = unsigned(v) << (bit & 7);
        out[bit >> 3] = char(Byte(out[bit >> 3]) | (window & 0xFF));
        out[(bit >> 3) + 1] = char(Byte(out[(bit >> 3) + 1]) | (window >> 8));
    }
    // Drops the spare bytes together with the fill bits that ended up there.
    out.truncate(n);
    return out;
}

QByteArray decodeMime64(const QByteArray &text)
{
    const QByteArray chars = withoutBlanks(text);
    // One character left over after the groups of four carries six bits, too few for a byte.
    if (chars.size() % 4 == 1)
        badText("MIME64");
    // By default Qt skips characters outside the alphabet; the abort flag turns them into an
    // error, so damaged text does not yield shortened data.
    auto result = QByteArray::fromBase64Encoding(
        chars, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        badText("MIME64");
    return *result;
}

// The OpenPGP checksum (RFC 4880, 6.1).
quint32 crc24(const QByteArray &data)
{
    quint32 crc = 0xB704CE;
    for (char c : data) {
        // The byte enters at the top of the 24-bit register, so its highest bit is the first to be
        // shifted out.
        crc ^= quint32(Byte(c)) << 16;
        for (int i = 0; i < 8; ++i) {
            crc <<= 1;
            // The polynomial has bit 24 set itself, so the xor also clears the bit just shifted
            // out and the register stays within 24 bits.
            if (crc & 0x1000000)
                crc ^= 0x1864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

// The conversion to char keeps the low eight bits of each shift, so 0xB704CE becomes the bytes B7,
// 04, CE.
QByteArray crcBytes(quint32 crc)
{
    QByteArray bytes(3, '\0');
    bytes[0] = char(crc >> 16);
    bytes[1] = char(crc >> 8);
    bytes[2] = char(crc);
    return bytes;
}

// PGP armour body: Base64 in lines of 80 characters (CR LF), then a line of
// '=' and the Base64 of the big-endian CRC-24 of the data.
QByteArray encodePgp(const QByteArray &data)
{
    // Empty data gives empty text without a checksum line, which decodePgp reads back as empty
    // data.
    if (data.isEmpty())
        return {};
    const QByteArray body = data.toBase64();
    QByteArray out;
    int pos = 0;
    // A body of 200 characters becomes lines of 80, 80 and 40. One of exactly 80 skips the loop
    // and gets its line break further down.
    if (body.size() > kPgpLineLength) {
        while (body.size() - pos >= kPgpLineLength) {
            out += body.mid(pos, kPgpLineLength);
            out += "\r\n";
            pos += kPgpLineLength;
        }
    }
    out += body.mid(pos);
    // When the body fills its last line exactly, as with 160 characters, the loop has already
    // written the line break; a second one would leave an empty line before the checksum.
    if (!out.endsWith('\n'))
        out += "\r\n";
    out += '=';
    // Three bytes always give four Base64 characters without padding, so the checksum line has
    // exactly the five characters decodePgp looks for.
    out += crcBytes(crc24(data)).toBase64();
    return out;
}

// A last line of '=' and four characters is the checksum, which must match;
// without it the text is read as plain Base64.
QByteArray decodePgp(const QByteArray &text)
{
    QList<QByteArray> lines;
    // Splitting at LF and stripping blanks from each line handles CR LF and LF alike, and drops
    // lines that hold nothing else.
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray trimmed = withoutBlanks(line);
        if (!trimmed.isEmpty())
            lines += trimmed;
    }
    if (lines.isEmpty())
        return {};
    QByteArray checksum;
    // In Base64 '=' stands only at the end as one or two padding characters, so five characters
    // beginning with it cannot belong to a well-formed body.
    if (lines.last().startsWith('=') && lines.last().size() == 5) {
        checksum = decodeMime64(lines.last().mid(1));
        lines.removeLast();
        // Four characters may still contain padding: "=AB==" decodes to a single byte and is
        // refused here.
        if (checksum.size() != 3)
            badText("PGP");
    }
    // The lines are joined before decoding, so a group of four may be split across a line break.
    const QByteArray data = decodeMime64(lines.join());
    if (!checksum.isEmpty() && checksum != crcBytes(crc24(data)))
        fail("Checksum mismatch in PGP text");
    return data;
}

// UU and XX: each line is the character of its byte count (up to 45) and
// then four characters per three bytes (the last group filled with zero
// bytes). Lines follow one another without line breaks.
QByteArray encodeLines(const QByteArray &data, const char *table)
{
    // The single byte 0x41 in UU gives '!' for the count 1 and then "00``" for the values 16, 16,
    // 0, 0. Empty data gives empty text.
    QByteArray out;
    for (int pos = 0; pos < data.size();) {
        const int length = std::min(kUULineBytes, int(data.size()) - pos);
        out += table[length];
        for (int g = 0; g < length; g += 3) {
            // Three bytes are gathered with the first one on top and then written as four six-bit
            // values, highest first.
            quint32 bits = 0;
            for (int i = 0; i < 3; ++i)
                bits = (bits << 8) | (g + i < length ? Byte(data[pos + g + i]) : 0);
            for (int shift = 18; shift >= 0; shift -= 6)
                out += table[(bits >> shift) & 0x3F];
        }
        pos += length;
    }
    return out;
}

QByteArray decodeLines(const QByteArray &text, const char *table, const char *name)
{
    const QByteArray chars = withoutBlanks(text);
    QByteArray out;
    int pos = 0;
    // Takes the value of the next character and moves on. It does not check for the end of the
    // text: the loop condition covers the count character, and the size check below covers the
    // groups.
    auto next = [&]() {
        const int v = indexIn(table, 64, chars[pos++]);
        if (v < 0)
            badText(name);
        return quint32(v);
    };
    while (pos < chars.size()) {
        const int length = int(next());
        // The alphabet could express counts up to 63, but no line written here exceeds 45.
        if (length > kUULineBytes)
            badText(name);
        // Rounds up, because a partly filled group is still written as four characters.
        const int groups = (length + 2) / 3;
        if (chars.size() - pos < 4 * groups)
            badText(name);
        for (int g = 0; g < groups; ++g) {
            quint32 bits = 0;
            for (int i = 0; i < 4; ++i)
                bits = (bits << 6) | next();
            // Leaves out the fill bytes of the last group: a count of 4 has two groups, which
            // yield three bytes and one byte.
            const int take = std::min(3, length - 3 * g);
            for (int i = 0; i < take; ++i)
                out += char(bits >> (16 - 8 * i));
        }
    }
    return out;
}

// ESCAPE: bytes 7..13 as \a \b \t \n \v \f \r, other bytes below 32 as \xHH,
// '\' and '"' with a backslash, everything else as it is.
QByteArray encodeEscape(const QByteArray &data)
{
    // Indexed by byte value minus 7, so the order of the letters has to follow the codes 7 to 13.
    // A byte such as 0x1B has no letter and becomes \x1B.
    static const char codes[] = "abtnvfr";
    QByteArray out;
    for (char c : data) {
        const Byte b = Byte(c);
        if (b < 32) {
            out += '\\';
            if (b >= 7 && b <= 13) {
                out += codes[b - 7];
            } else {
                out += 'x';
                out += kHexUpper[b >> 4];
                out += kHexUpper[b & 0x0F];
            }
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Hashes

struct HashName
{
    // Pairs a selectable name with its class. SetDefaultHashStr compares names exactly, including
    // letter case.
    const char *name;
    THashClass hashClass;
};

// THashClass::None has no entry, so it cannot be selected by name.
constexpr HashName kHashNames[] = {
    {"MD2", THashClass::MD2},
    {"MD4", THashClass::MD4},
    {"MD5", THashClass::MD5},
    {"RipeMD128", THashClass::RipeMD128},
    {"RipeMD160", THashClass::RipeMD160},
    {"RipeMD256", THashClass::RipeMD256},
    {"RipeMD320", THashClass::RipeMD320},
    {"SHA", THashClass::SHA},
    {"SHA1", THashClass::SHA1},
    {"SHA256", THashClass::SHA256},
    {"SHA384", THashClass::SHA384},
    {"SHA512", THashClass::SHA512},
    {"Tiger", THashClass::Tiger},
    {"Panama", THashClass::Panama},
    {"Whirlpool", THashClass::Whirlpool},
    {"Whirlpool1", THashClass::Whirlpool1},
    {"Square", THashClass::Square},
    {"Sapphire", THashClass::Sapphire},
    {"Haval128", THashClass::Haval128},
    {"Haval160", THashClass::Haval160},
    {"Haval192", THashClass::Haval192},
    {"Haval224", THashClass::Haval224},
    {"Haval256", THashClass::Haval256},
    {"Snefru128", THashClass::Snefru128},
    {"Snefru256", THashClass::Snefru256},
};

// Shared by the hash managers: SetDefaultHash writes it, and SetClass reads it when asked for
// None. It is atomic so that managers on different threads can use it without a lock.
std::atomic<THashClass> g_defaultHashClass{THashClass::SHA1};

// Returns a new hash object owned by the caller, so calculations do not share running state. The
// switch has no default label, which lets a compiler point out an enumerator that was left out.
std::unique_ptr<CryptoPP::HashTransformation> makeHash(THashClass hashClass)
{
    switch (hashClass) {
    case THashClass::MD2:
        return std::make_unique<CryptoPP::Weak::MD2>();
    case THashClass::MD4:
        return std::make_unique<CryptoPP::Weak::MD4>();
    case THashClass::MD5:
        return std::make_unique<CryptoPP::Weak::MD5>();
    case THashClass::RipeMD128:
        return std::make_unique<CryptoPP::RIPEMD128>();
    case THashClass::RipeMD160:
        return std::make_unique<CryptoPP::RIPEMD160>();
    case THashClass::RipeMD256:
        return std::make_unique<CryptoPP::RIPEMD256>();
    case THashClass::RipeMD320:
        return std::make_unique<CryptoPP::RIPEMD320>();
    case THashClass::SHA:
        // SHA and SHA1 are different algorithms here: SHA is SHA-0, which lacks the one-bit
        // rotation in SHA-1's message schedule and so gives other digests.
        return olderhashes::makeSha0();
    case THashClass::SHA1:
        return std::make_unique<CryptoPP::SHA1>();
    case THashClass::SHA256:
        return std::make_unique<CryptoPP::SHA256>();
    case THashClass::SHA384:
        return std::make_unique<CryptoPP::SHA384>();
    case THashClass::SHA512:
        return std::make_unique<CryptoPP::SHA512>();
    case THashClass::Tiger:
        return std::make_unique<CryptoPP::Tiger>();
    case THashClass::Panama:
        // The byte order is part of the type, and the big-endian variant gives different digests.
        return std::make_unique<CryptoPP::Weak::PanamaHash<CryptoPP::LittleEndian>>();
    // The name "Whirlpool" has always meant the first version of 2000, not
    // the final one of 2003, which gives other digests.
    case THashClass::Whirlpool:
        return olderhashes::makeWhirlpool0();
    case THashClass::Whirlpool1:
        return olderhashes::makeWhirlpoolT();
    case THashClass::Square:
        return olderhashes::makeSquare();
    case THashClass::Sapphire:
        return olderhashes::makeSapphire();
    // HAVAL with the passes the names have always meant: three up to 160
    // bits, four up to 224, five for 256.
    case THashClass::Haval128:
        return olderhashes::makeHaval(128, 3);
    case THashClass::Haval160:
        return olderhashes::makeHaval(160, 3);
    case THashClass::Haval192:
        return olderhashes::makeHaval(192, 4);
    case THashClass::Haval224:
        return olderhashes::makeHaval(224, 4);
    case THashClass::Haval256:
        return olderhashes::makeHaval(256, 5);
    case THashClass::Snefru128:
        return olderhashes::makeSnefru(128);
    case THashClass::Snefru256:
        return olderhashes::makeSnefru(256);
    case THashClass::None:
        break;
    }
    fail("No hash class selected");
}

// Final writes DigestSize() bytes through the pointer, so the array must have its full size
// beforehand. In Crypto++ it also restarts the hash object.
QByteArray finalDigest(CryptoPP::HashTransformation &hash)
{
    QByteArray digest(int(hash.DigestSize()), '\0');
    hash.Final(reinterpret_cast<Byte *>(digest.data()));
    return digest;
}

// Yields 32 bytes, a length that fitKey takes over uncut for each cipher.
QByteArray ripeMD256(const QByteArray &data)
{
    CryptoPP::RIPEMD256 hash;
    hash.Update(reinterpret_cast<const Byte *>(data.constData()), size_t(data.size()));
    return finalDigest(hash);
}

// ---------------------------------------------------------------------------
// Ciphers

// Fits the key material to what the primitive accepts, keeping the result
// the cipher's own key schedule would give for the raw bytes:
// - Blowfish (4..56 bytes): longer keys are cut to 56 bytes. Blowfish cycles
//   its key over the P-array, so a key of 1..3 bytes is repeated to 4 or 6
//   bytes, which cycles identically; an empty key (no key mixing at all) is
//   four zero bytes, whose mixing changes nothing.
// - Twofish and Rijndael (16, 24 or 32 bytes): cut to 32 bytes, then filled
//   with zero bytes up to the next of 16, 24 and 32, as both ciphers define.
// - CAST-256: cut to 32 bytes and filled with zero bytes to 32, as CAST-256
//   defines for its shorter keys.
CryptoPP::SecByteBlock fitKey(TCipherClass cipherClass, const QByteArray &material)
{
    // The result is a SecByteBlock, which wipes its memory when it is released, so the fitted key
    // needs no wipe of its own.
    const auto *raw = reinterpret_cast<const Byte *>(material.constData());
    size_t length = size_t(material.size());
    CryptoPP::SecByteBlock key;
    switch (cipherClass) {
    case TCipherClass::Blowfish: {
        length = std::min<size_t>(length, 56);
        if (length == 0) {
            key.CleanNew(4);
        } else if (length < 4) {
            // Rounds up to whole copies: one byte is repeated four times, two bytes twice and
            // three bytes twice. Cutting three bytes off at 4 instead of 6 would break the cycle.
            const size_t copies = (4 + length - 1) / length;
            key.New(length * copies);
            for (size_t i = 0; i < key.size(); ++i)
                key[i] = raw[i % length];
        } else {
            key.Assign(raw, length);
        }
        break;
    }
    case TCipherClass::Twofish:
    case TCipherClass::Rijndael: {
        length = std::min<size_t>(length, 32);
        // CleanNew zeroes the block, so the copy below leaves the fill in place: 20 bytes of
        // material give a 24-byte key. The size matters beyond the fill, since Rijndael picks its
        // number of rounds by it.
        key.CleanNew(length <= 16 ? 16 : length <= 24 ? 24 : 32);
        std::memcpy(key.data(), raw, length);
        break;
    }
    case TCipherClass::Cast256:
        length = std::min<size_t>(length, 32);
        key.CleanNew(32);
        std::memcpy(key.data(), raw, length);
        break;
    case TCipherClass::None:
        fail("No cipher class selected");
    }
    return key;
}

// Owns both directions of one keyed cipher. Deciphering needs enc as well, for the start value of
// F and for the key stream modes.
struct BlockPrimitive
{
    std::unique_ptr<CryptoPP::BlockCipher> enc;
    std::unique_ptr<CryptoPP::BlockCipher> dec;
};

// Cipher is a Crypto++ cipher class with nested Encryption and Decryption types. Their
// constructors throw on a key length they do not accept, so the key has to come from fitKey.
template <class Cipher>
BlockPrimitive makePrimitive(const CryptoPP::SecByteBlock &key)
{
    BlockPrimitive p;
    p.enc = std::make_unique<typename Cipher::Encryption>(key.data(), key.size());
    p.dec = std::make_unique<typename Cipher::Decryption>(key.data(), key.size());
    return p;
}

// The key must have been fitted for the same class, because the accepted lengths differ between
// the ciphers.
BlockPrimitive makeCipher(TCipherClass cipherClass, const CryptoPP::SecByteBlock &key)
{
    switch (cipherClass) {
    case TCipherClass::Blowfish:
        return makePrimitive<CryptoPP::Blowfish>(key);
    case TCipherClass::Twofish:
        return makePrimitive<CryptoPP::Twofish>(key);
    case TCipherClass::Rijndael:
        return makePrimitive<CryptoPP::Rijndael>(key);
    case TCipherClass::Cast256:
        return makePrimitive<CryptoPP::CAST256>(key);
    case TCipherClass::None:
        break;
    }
    fail("No cipher class selected");
}

// The values are the mode numbers that SetMode accepts. Its range check relies on CTSx being the
// first, CTS the last and the values having no gaps.
enum Mode { CTSx = 0, CBCx, CFB8, CFBx, OFB8, OFBx, CFS8, CFSx, ECBx, CTS };

// The cipher modes, over the raw block primitive. B is the block size, F the
// feedback register. Every mode keeps the length: the cipher text has as many
// bytes as the plain text.
//
// Start: F = E(B bytes of 0xFF) (initialisation without a vector, filler
// 0xFF).
//   CTSx  whole blocks C = E(P ^ F), F ^= C; a final partial block in CFS8.
//   CBCx  whole blocks C = E(P ^ F), F = C; a final partial block in CFB8.
//   CFB8  per byte: K = E(F), C = P ^ K[0], F shifted left one byte and C
//         put in as its last byte.
//   CFBx  per block: K = E(F), C = P ^ K, F = C (a final partial block uses
//         the first bytes of K).
//   OFB8  per byte: K = E(F), C = P ^ K[0], F shifted left with K[0] put in.
//   OFBx  per block: F = E(F), C = P ^ F (partial block: first bytes of F).
//   CFS8  per byte: K = E(F), C = P ^ K[0], F shifted left one byte and its
//         last byte (still the old last byte) xored with C.
//   CFSx  per block: K = E(F), C = P ^ K, F ^= C (partial: first bytes).
//   ECBx  whole blocks C = E(P). DEC refuses a final partial block here; we
//         encipher it in CFB8 from F = the last cipher block (F's start value
//         when there is none), as CBCx does.
//   CTS   (the DEC 3 mode) whole blocks as CTSx; a final partial block is
//         P ^ the first bytes of E(F).
class ModeCoder
{
public:
    // Keeps a reference to the cipher, which has to outlive this object. F moves on with the data
    // and is set to its start value only here, so every message needs a new ModeCoder.
    explicit ModeCoder(const BlockPrimitive &cipher)
        : m_cipher(cipher), m_b(cipher.enc->BlockSize()), m_f(m_b), m_k(m_b), m_t(m_b)
    {
        std::fill(m_f.begin(), m_f.end(), Byte(0xFF));
        m_cipher.enc->ProcessBlock(m_f.data());
    }

    // Reads n bytes from s and writes n bytes to d. With n = 20 and 16-byte blocks, whole is 16
    // and the remaining 4 bytes take the tail path of the mode; with nothing left over, the tail
    // helpers do nothing.
    void encode(int mode, const Byte *s, Byte *d, size_t n)
    {
        const size_t whole = n / m_b * m_b;
        switch (mode) {
        case CTSx:
        case CTS:
            for (size_t i = 0; i < whole; i += m_b) {
                // The xor goes into the scratch block because the source is const and must stay as
                // it is.
                xorInto(m_t.data(), s + i, m_f.data(), m_b);
                m_cipher.enc->ProcessBlock(m_t.data(), d + i);
                xorInto(m_f.data(), m_f.data(), d + i, m_b);
            }
            // The tail is the only point where the two modes differ.
            if (mode == CTSx)
                cfs8(s + whole, d + whole, n - whole, true);
            else
                keystreamOnce(s + whole, d + whole, n - whole);
            break;
        case CBCx:
            for (size_t i = 0; i < whole; i += m_b) {
                xorInto(m_t.data(), s + i, m_f.data(), m_b);
                m_cipher.enc->ProcessBlock(m_t.data(), d + i);
                std::memcpy(m_f.data(), d + i, m_b);
            }
            cfb8(s + whole, d + whole, n - whole, true);
            break;
        case ECBx:
            for (size_t i = 0; i < whole; i += m_b) {
                m_cipher.enc->ProcessBlock(s + i, d + i);
                std::memcpy(m_f.data(), d + i, m_b);
            }
            cfb8(s + whole, d + whole, n - whole, true);
            break;
        case CFB8:
            cfb8(s, d, n, true);
            break;
        case CFBx:
            for (size_t i = 0; i < n; i += m_b) {
                const size_t m = std::min(m_b, n - i);
                m_cipher.enc->ProcessBlock(m_f.data(), m_k.data());
                xorInto(d + i, s + i, m_k.data(), m);
                // Fewer than m_b bytes are copied only in the last round, after which F is not
                // used again.
                std::memcpy(m_f.data(), d + i, m);
            }
            break;
        case OFB8:
        case OFBx:
            ofb(mode, s, d, n);
            break;
        case CFS8:
            cfs8(s, d, n, true);
            break;
        case CFSx:
            for (size_t i = 0; i < n; i += m_b) {
                const size_t m = std::min(m_b, n - i);
                m_cipher.enc->ProcessBlock(m_f.data(), m_k.data());
                xorInto(d + i, s + i, m_k.data(), m);
                xorInto(m_f.data(), m_f.data(), d + i, m);
            }
            break;
        default:
            fail("Unknown cipher mode");
        }
    }

    // Mirrors encode and leads F through the same sequence, always feeding it with cipher text,
    // which is the source here. The modes that xor with a key stream run enc in this direction
    // too, because they need the same E(F) again.
    void decode(int mode, const Byte *s, Byte *d, size_t n)
    {
        const size_t whole = n / m_b * m_b;
        switch (mode) {
        case CTSx:
        case CTS:
            for (size_t i = 0; i < whole; i += m_b) {
                m_cipher.dec->ProcessBlock(s + i, d + i);
                // F still has to hold the value used for enciphering this block, so it is removed
                // from the plain text before the next line advances it.
                xorInto(d + i, d + i, m_f.data(), m_b);
                xorInto(m_f.data(), m_f.data(), s + i, m_b);
            }
            if (mode == CTSx)
                cfs8(s + whole, d + whole, n - whole, false);
            else
                keystreamOnce(s + whole, d + whole, n - whole);
            break;
        case CBCx:
        case ECBx:
            for (size_t i = 0; i < whole; i += m_b) {
                m_cipher.dec->ProcessBlock(s + i, d + i);
                // ECBx shares this loop but does not chain its blocks; F is only carried along for
                // the tail.
                if (mode == CBCx)
                    xorInto(d + i, d + i, m_f.data(), m_b);
                std::memcpy(m_f.data(), s + i, m_b);
            }
            cfb8(s + whole, d + whole, n - whole, false);
            break;
        case CFB8:
            cfb8(s, d, n, false);
            break;
        case CFBx:
            for (size_t i = 0; i < n; i += m_b) {
                const size_t m = std::min(m_b, n - i);
                m_cipher.enc->ProcessBlock(m_f.data(), m_k.data());
                // The key stream is already in m_k, so F may take the cipher text before the xor.
                std::memcpy(m_f.data(), s + i, m);
                xorInto(d + i, s + i, m_k.data(), m);
            }
            break;
        case OFB8:
        case OFBx:
            ofb(mode, s, d, n);
            break;
        case CFS8:
            cfs8(s, d, n, false);
            break;
        case CFSx:
            for (size_t i = 0; i < n; i += m_b) {
                const size_t m = std::min(m_b, n - i);
                m_cipher.enc->ProcessBlock(m_f.data(), m_k.data());
                xorInto(m_f.data(), m_f.data(), s + i, m);
                xorInto(d + i, s + i, m_k.data(), m);
            }
            break;
        default:
            fail("Unknown cipher mode");
        }
    }

private:
    // Works byte by byte, so d may be the same buffer as a or b; the callers use this to update F
    // and the output in place.
    static void xorInto(Byte *d, const Byte *a, const Byte *b, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            d[i] = Byte(a[i] ^ b[i]);
    }

    // Shifts F left one byte; the last byte keeps its old value.
    void shiftFeedback() { std::memmove(m_f.data(), m_f.data() + 1, m_b - 1); }

    // Runs CFB with a step of one byte and one block encryption per byte. The key stream is made
    // before F is shifted, because it depends on the old F.
    void cfb8(const Byte *s, Byte *d, size_t n, bool encoding)
    {
        for (size_t i = 0; i < n; ++i) {
            m_cipher.enc->ProcessBlock(m_f.data(), m_k.data());
            shiftFeedback();
            const Byte in = s[i];
            d[i] = Byte(in ^ m_k[0]);
            // The cipher byte goes into F in both directions: the output when enciphering, the
            // input when deciphering.
            m_f[m_b - 1] = encoding ? d[i] : in;
        }
    }

    void cfs8(const Byte *s, Byte *d, size_t n, bool encoding)
    {
        for (size_t i = 0; i < n; ++i) {
            m_cipher.enc->ProcessBlock(m_f.data(), m_k.data());
            shiftFeedback();
            const Byte in = s[i];
            d[i] = Byte(in ^ m_k[0]);
            // Relies on shiftFeedback leaving the last byte doubled: an F of 01 to 08 becomes 02
            // to 08 followed by 08, and that final 08 is xored with the cipher byte.
            m_f[m_b - 1] ^= encoding ? d[i] : in;
        }
    }

    // Needs no direction flag: the key stream depends on F alone, so the same call enciphers and
    // deciphers.
    void ofb(int mode, const Byte *s, Byte *d, size_t n)
    {
        if (mode == OFB8) {
            for (size_t i = 0; i < n; ++i) {
                m_cipher.enc->ProcessBlock(m_f.data(), m_k.data());
                shiftFeedback();
                m_f[m_b - 1] = m_k[0];
                d[i] = Byte(s[i] ^ m_k[0]);
            }
            return;
        }
        for (size_t i = 0; i < n; i += m_b) {
            // F is enciphered in place and serves as key stream and next feedback at once, so m_k
            // is not needed.
            m_cipher.enc->ProcessBlock(m_f.data());
            xorInto(d + i, s + i, m_f.data(), std::min(m_b, n - i));
        }
    }

    // For the tail of CTS, so n must not exceed the block size. The same xor serves both
    // directions, and F is left unchanged.
    void keystreamOnce(const Byte *s, Byte *d, size_t n)
    {
        if (n == 0)
            return;
        m_cipher.enc->ProcessBlock(m_f.data(), m_k.data());
        xorInto(d, s, m_k.data(), n);
    }

    const BlockPrimitive &m_cipher;
    // Has to stay declared before the blocks below, since members are initialised in order of
    // declaration and the blocks take their size from it.
    size_t m_b;
    CryptoPP::SecByteBlock m_f; // feedback register
    CryptoPP::SecByteBlock m_k; // key stream block
    CryptoPP::SecByteBlock m_t; // scratch block
};

// Numbering for the cipher methods, which differs from that of digestFormat: 3 means MIME64 here
// but lower-case hexadecimal there. An unknown number throws, and -1 means the same as 1.
decformat::Format cipherFormat(int formatClass)
{
    using decformat::Format;
    switch (formatClass) {
    case -2:
        return Format::Copy;
    case 0:
        return Format::Hex;
    case -1:
    case 1:
        return Format::HexL;
    case 2:
        return Format::Mime32;
    case 3:
        return Format::Mime64;
    case 4:
        return Format::Pgp;
    case 5:
        return Format::UU;
    case 6:
        return Format::XX;
    default:
        throw std::invalid_argument("Unknown cipher text format " + std::to_string(formatClass));
    }
}

// Numbering for digests. Unlike cipherFormat it accepts every number, and those without a case,
// such as 0 and 2, give upper-case hexadecimal.
decformat::Format digestFormat(int formatClass)
{
    using decformat::Format;
    switch (formatClass) {
    case 1:
        return Format::Copy;
    case 3:
        return Format::HexL;
    case 4:
        return Format::Mime32;
    case 5:
        return Format::Mime64;
    case 6:
        return Format::Pgp;
    case 7:
        return Format::UU;
    case 8:
        return Format::XX;
    case 9:
        return Format::Escape;
    default:
        return Format::Hex;
    }
}

// Returns a deep copy, so the caller may wipe the result without touching the source. The size
// check has to come first, because QByteArray takes a negative size as a request to measure a
// zero-terminated string. A null pointer is accepted with size 0.
QByteArray bytesOf(const void *data, int size)
{
    if (size < 0)
        throw std::invalid_argument("Negative buffer size");
    if (size > 0 && !data)
        throw std::invalid_argument("No buffer");
    return QByteArray(static_cast<const char *>(data), size);
}

} // namespace

// ---------------------------------------------------------------------------

QByteArray decformat::encode(Format format, const QByteArray &data)
{
    switch (format) {
    case Format::Copy:
        return data;
    case Format::Hex:
        return encodeHex(data, kHexUpper);
    case Format::HexL:
        return encodeHex(data, kHexLower);
    case Format::Mime32:
        return encodeMime32(data);
    case Format::Mime64:
        return data.toBase64();
    case Format::Pgp:
        return encodePgp(data);
    case Format::UU:
        return encodeLines(data, kUU);
    case Format::XX:
        return encodeLines(data, kXX);
    case Format::Escape:
        return encodeEscape(data);
    }
    // Reached only by a value outside the enumeration, as each format returns above.
    throw std::invalid_argument("Unknown text format");
}

// Copy returns the text untouched, blanks included. Both hexadecimal formats share a decoder
// because it reads either letter case.
QByteArray decformat::decode(Format format, const QByteArray &text)
{
    switch (format) {
    case Format::Copy:
        return text;
    case Format::Hex:
    case Format::HexL:
        return decodeHex(text);
    case Format::Mime32:
        return decodeMime32(text);
    case Format::Mime64:
        return decodeMime64(text);
    case Format::Pgp:
        return decodePgp(text);
    case Format::UU:
        return decodeLines(text, kUU, "UU");
    case Format::XX:
        return decodeLines(text, kXX, "XX");
    case Format::Escape:
        // ESCAPE is an output format only and falls through to the exception.
        break;
    }
    throw std::invalid_argument("The text format cannot be read back");
}

// Turns text into one byte per character: code units up to 0xFF keep their value, so U+00E9
// becomes the byte E9, and others become '?'. Passwords, strings to digest and cipher text all
// pass through here, so a change would alter keys and digests.
QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character and gives one '?'. A lone surrogate goes to the other
        // branch and also gives one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += '?';
            ++i;
        } else {
            out += c.unicode() <= 0xFF ? char(c.unicode()) : '?';
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// THashManager

THashManager::THashManager(QObject *owner) : QObject(owner) {}

// Affects this object only, not the shared default. An empty name selects RipeMD256, and an
// unknown name leaves the class as it was.
void THashManager::SetDefaultHashStr(const QString &name)
{
    if (name.isEmpty()) {
        m_class = THashClass::RipeMD256;
        return;
    }
    for (const HashName &entry : kHashNames) {
        if (name == QLatin1String(entry.name)) {
            m_class = entry.hashClass;
            return;
        }
    }
}

// Resets this object alone, whereas SetDefaultHash also replaces the default seen by other
// managers.
void THashManager::SetDefault()
{
    m_class = THashClass::SHA1;
}

void THashManager::SetDefaultHash(THashClass hashClass)
{
    m_class = hashClass;
    g_defaultHashClass = hashClass;
}

// None is resolved to the shared default at the time of the call; the value is copied, so later
// changes of the default do not reach this object.
void THashManager::SetClass(THashClass hashClass)
{
    if (hashClass != m_class)
        m_class = hashClass == THashClass::None ? g_defaultHashClass.load() : hashClass;
}

// Has to run before makeHash, which refuses None. Falling back to SHA1 here also sets the shared
// default.
void THashManager::prepare()
{
    if (m_class == THashClass::None)
        SetDefaultHash(THashClass::SHA1);
    m_salt = randomSalt();
}

// The digest is stored last, so an exception on the way leaves the previous one in place.
void THashManager::calc(const void *data, qint64 size)
{
    prepare();
    auto hash = makeHash(m_class);
    hash->Update(static_cast<const Byte *>(data), size_t(size));
    m_digest = finalDigest(*hash);
}

// Digests the one-byte form made by toAnsi, not the UTF-16 units of the string. The temporary copy
// is wiped afterwards.
void THashManager::CalcString(const QString &value)
{
    QByteArray bytes = toAnsi(value);
    calc(bytes.constData(), bytes.size());
    wipe(bytes);
}

void THashManager::CalcBuffer(const void *buffer, int bufSize)
{
    const QByteArray bytes = bytesOf(buffer, bufSize);
    calc(bytes.constData(), bytes.size());
}

void THashManager::CalcFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail("Cannot open file \"" + fileName.toStdString() + "\": " + file.errorString().toStdString());
    // A size of -1 means reading to the end of the file.
    CalcStream(file, -1);
}

// Digests from the stream's current position: a negative size reads until no more data comes, any
// other size requires exactly that many bytes. Size 0 reads nothing and gives the digest of empty
// input.
void THashManager::CalcStream(QIODevice &stream, qint64 size)
{
    prepare();
    auto hash = makeHash(m_class);
    std::array<char, 65536> chunk{};
    qint64 remaining = size;
    while (size < 0 || remaining > 0) {
        // Never asks for more than is still wanted, so the stream is not read past the requested
        // range: a size of 100000 is read as at most 65536 bytes and then the rest.
        const qint64 want = size < 0 ? qint64(chunk.size()) : std::min<qint64>(remaining, chunk.size());
        const qint64 got = stream.read(chunk.data(), want);
        if (got < 0)
            fail("Cannot read the data to digest: " + stream.errorString().toStdString());
        if (got == 0)
            break;
        hash->Update(reinterpret_cast<const Byte *>(chunk.data()), size_t(got));
        remaining -= got;
    }
    // The loop also ends when the data runs out, so a short stream is told apart here and does not
    // replace the stored digest.
    if (size >= 0 && remaining > 0)
        fail("The data to digest ends before the requested size");
    m_digest = finalDigest(*hash);
}

// Returns an empty string while no digest has been calculated. Latin-1 maps each byte to one
// character, so even the unencoded format keeps every byte.
QString THashManager::GetDigestString(int formatClass) const
{
    if (m_digest.isEmpty())
        return {};
    return QString::fromLatin1(decformat::encode(digestFormat(formatClass), m_digest));
}

// Writes out the text's own bytes in lower-case hexadecimal; no digest is involved.
QString THashManager::GetHex(const QString &value) const
{
    return QString::fromLatin1(encodeHex(toAnsi(value), kHexLower));
}

// Asks a temporary hash object of the current class, so the answer needs no earlier calculation
// and may differ from the size of the stored digest. It throws while the class is None.
int THashManager::DigestSize() const
{
    return int(makeHash(m_class)->DigestSize());
}

void THashManager::SetSalt(const QByteArray &value)
{
    m_salt = value.isEmpty() ? randomSalt() : value;
}

// ---------------------------------------------------------------------------
// TCipherManager

TCipherManager::TCipherManager(QObject *owner) : QObject(owner) {}

// Selects by position in the list, 0 to 3; any other index leaves the class unchanged.
void TCipherManager::SetDefault(int index)
{
    static constexpr TCipherClass classes[] = {TCipherClass::Blowfish, TCipherClass::Twofish,
                                               TCipherClass::Rijndael, TCipherClass::Cast256};
    if (index >= 0 && index < 4)
        m_class = classes[index];
}

// Ignores numbers outside the enumeration, so the modes set here are ones that ModeCoder knows.
void TCipherManager::SetMode(int value)
{
    if (value >= CTSx && value <= CTS)
        m_mode = value;
}

// Common path of the encode and decode methods. The result depends on class, mode, password and
// useHeavy, so deciphering needs the same four as enciphering. The output has the length of the
// input.
QByteArray TCipherManager::code(const QByteArray &data, const QString &password, bool useHeavy,
                                bool encipher)
{
    // Blowfish is chosen when nothing was selected, and the choice stays in m_class for later
    // calls.
    if (m_class == TCipherClass::None)
        SetDefault(0);
    QByteArray ansi = toAnsi(password);
    // With useHeavy the key material is the RIPEMD-256 digest of the password, otherwise the
    // password's own bytes.
    QByteArray material = useHeavy ? ripeMD256(ansi) : ansi;
    const CryptoPP::SecByteBlock key = fitKey(m_class, material);
    // Without useHeavy material shares its data with ansi, so this wipe detaches and clears a
    // copy; the wipe of ansi then clears the original bytes. Both are needed.
    wipe(material);
    wipe(ansi);
    // Declared before the coder, which refers to it and so must be destroyed first.
    const BlockPrimitive cipher = makeCipher(m_class, key);
    ModeCoder coder(cipher);
    QByteArray out(data.size(), '\0');
    const auto *s = reinterpret_cast<const Byte *>(data.constData());
    auto *d = reinterpret_cast<Byte *>(out.data());
    if (encipher)
        coder.encode(m_mode, s, d, size_t(data.size()));
    else
        coder.decode(m_mode, s, d, size_t(data.size()));
    return out;
}

QString TCipherManager::EncodeString(const QString &source, const QString &password,
                                     int formatClass, bool useHeavy)
{
    // Each UTF-16 unit is written low byte first whatever the machine's byte order, so 'A' becomes
    // 41 00. DecodeString relies on this layout.
    QByteArray bytes(source.size() * 2, '\0');
    for (qsizetype i = 0; i < source.size(); ++i) {
        bytes[2 * i] = char(source[i].unicode() & 0xFF);
        bytes[2 * i + 1] = char(source[i].unicode() >> 8);
    }
    const QString result = EncodeBuffer(bytes.constData(), int(bytes.size()), password,
                                        formatClass, useHeavy);
    wipe(bytes);
    return result;
}

// Enciphers the bytes as they are, one per character. DecodeString would join them in pairs, so
// such text is read back with DecodeBuffer.
QString TCipherManager::AnsiEncodeString(const QByteArray &source, const QString &password,
                                         int formatClass, bool useHeavy)
{
    return EncodeBuffer(source.constData(), int(source.size()), password, formatClass, useHeavy);
}

QString TCipherManager::DecodeString(const QString &source, const QString &password,
                                     int formatClass, bool useHeavy)
{
    const decformat::Format format = cipherFormat(formatClass);
    const QByteArray cipherText = decformat::decode(format, toAnsi(source));
    // Fewer than two bytes cannot hold a UTF-16 unit, so empty text gives an empty string.
    if (cipherText.size() < 2)
        return {};
    QByteArray plain = code(cipherText, password, useHeavy, false);
    // Rounds down, so a single byte left over at the end is ignored.
    QString result(plain.size() / 2, QChar());
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i] = QChar(char16_t(Byte(plain[2 * i]) | (Byte(plain[2 * i + 1]) << 8)));
    wipe(plain);
    return result;
}

QString TCipherManager::EncodeBuffer(const void *source, int sourceSize, const QString &password,
                                     int formatClass, bool useHeavy)
{
    // Resolved before anything else, so an unknown format throws even for empty input and before
    // the plain text is copied.
    const decformat::Format format = cipherFormat(formatClass);
    QByteArray plain = bytesOf(source, sourceSize);
    if (plain.isEmpty())
        return {};
    const QByteArray cipherText = code(plain, password, useHeavy, true);
    wipe(plain);
    return QString::fromLatin1(decformat::encode(format, cipherText));
}

// Fills the buffer with the first bufSize bytes of the plain text and writes nothing to it when an
// exception is thrown.
void TCipherManager::DecodeBuffer(const QString &source, const QString &password, void *buffer,
                                  int bufSize, int formatClass, bool useHeavy)
{
    const decformat::Format format = cipherFormat(formatClass);
    if (bufSize < 0 || (bufSize > 0 && !buffer))
        throw std::invalid_argument("Bad buffer for DecodeBuffer");
    const QByteArray cipherText = decformat::decode(format, toAnsi(source));
    // Cipher text and plain text have the same length, so this can be checked before deciphering.
    if (bufSize > cipherText.size())
        fail("The cipher text holds fewer bytes than the buffer asks for");
    if (bufSize == 0)
        return;
    // The whole text is deciphered even if fewer bytes are wanted. Cutting it first could turn a
    // whole block into a partial one, which most block modes treat differently: with 16-byte
    // blocks, 20 bytes out of 32 would give wrong data from byte 16 on.
    QByteArray plain = code(cipherText, password, useHeavy, false);
    std::memcpy(buffer, plain.constData(), size_t(bufSize));
    wipe(plain);
}

} // namespace tamzo
