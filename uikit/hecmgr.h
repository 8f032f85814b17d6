#pragma once
// Hash and cipher manager: digests and ciphers as text-in, text-out
// operations.
//
// THashManager digests texts, buffers, files and streams and renders the
// digest as text; TCipherManager enciphers and deciphers texts and buffers
// with a password and renders the cipher text as text. The primitives come
// from Crypto++, HAVAL and Snefru from mhash, and SHA-0, Whirlpool-0,
// Whirlpool-T and the Square and Sapphire hashes are built from their
// definitions (olderhashes.h); the block cipher modes and
// the text formats are our own and follow the Delphi Encryption Compendium
// (DEC 5), whose numbering of modes and formats the callers use.
//
// Errors are never caught here: an unreadable file, text that is not valid
// in the chosen format or a bad argument raises std::runtime_error (or
// std::invalid_argument) to the caller.
//
// "8-bit text" and "ANSI" mean Latin-1 throughout: a character U+0000..U+00FF
// is one byte of the same value, any other character becomes '?'. (The
// Windows-1252 code page the stored data were first written with differs from
// Latin-1 only in 0x80..0x9F.)
//
// Threading: an instance is used by one thread at a time; the library-wide
// default hash class is shared and atomic.

#include <QByteArray>
#include <QObject>
#include <QString>

class QIODevice;

namespace tamzo {

// Text formats shared by both managers (the two managers number them
// differently, see THashManager::GetDigestString and TCipherManager).
namespace decformat {

enum class Format {
    Copy,   // the raw bytes
    Hex,    // upper-case hexadecimal
    HexL,   // lower-case hexadecimal
    Mime32, // 32-character alphabet "abcdefghijklnpqrstuwxyz123456789"
    Mime64, // Base64 with '=' padding
    Pgp,    // Base64 in lines of 80 characters plus a "=XXXX" CRC-24 line
    UU,     // uuencoded lines (length character + groups), no line breaks
    XX,     // as UU with the XX alphabet
    Escape  // C-style escapes for control characters, '\' and '"'
};

// Renders bytes in the format; the result is an 8-bit text.
QByteArray encode(Format format, const QByteArray &data);
// Reads an 8-bit text in the format back into bytes. Blanks, tabs and line
// breaks are skipped where the format allows them; anything else that is not
// valid raises std::runtime_error. Escape is write-only (raises).
QByteArray decode(Format format, const QByteArray &text);

} // namespace decformat

// The system's ANSI conversion: one byte per character, '?' for characters
// above U+00FF (a surrogate pair gives one '?').
QByteArray toAnsi(const QString &text);

// Hash classes that can be selected.
enum class THashClass {
    None,
    MD2,
    MD4,
    MD5,
    RipeMD128,
    RipeMD160,
    RipeMD256,
    RipeMD320,
    SHA, // SHA-0, the first Secure Hash Algorithm
    SHA1,
    SHA256,
    SHA384,
    SHA512,
    Tiger,
    Panama,
    Whirlpool,  // Whirlpool-0, the first version (2000)
    Whirlpool1, // Whirlpool-T, the 2001 revision
    Square,     // 16 bytes, on the Square block cipher
    Sapphire,   // 64 bytes, the Sapphire II stream cipher's hash mode
    Haval128,   // 3 passes
    Haval160,   // 3 passes
    Haval192,   // 4 passes
    Haval224,   // 4 passes
    Haval256,   // 5 passes
    Snefru128,  // 8 passes
    Snefru256   // 8 passes
};

// Block ciphers of the cipher manager.
enum class TCipherClass { None, Blowfish, Twofish, Rijndael, Cast256 };

// Digests with a selectable hash and keeps the last digest.
class THashManager : public QObject
{
public:
    // Freed by the owner when one is given, otherwise by the caller.
    explicit THashManager(QObject *owner = nullptr);

    // Selects the hash class by its exact, case-sensitive name ("MD5",
    // "RipeMD256", "SHA1", ...). An empty name selects RipeMD256; an unknown
    // name leaves the selection unchanged.
    void SetDefaultHashStr(const QString &name);
    // Selects SHA1.
    void SetDefault();
    // Selects the class and makes it the library-wide default class.
    void SetDefaultHash(THashClass hashClass);
    // Selects the class when it differs from the current one; None selects
    // the library-wide default class (SHA1 until SetDefaultHash changes it).
    void SetClass(THashClass hashClass);
    THashClass GetClass() const { return m_class; }

    // Compute a digest and keep it. With no class selected, SetDefaultHash
    // (SHA1) runs first. Each call also replaces the salt by 16 fresh random
    // bytes; the salt does not enter the digest.
    void CalcString(const QString &value);   // over the text's ANSI bytes
    void CalcBuffer(const void *buffer, int bufSize);
    void CalcFile(const QString &fileName); // raises when unreadable
    // `size` bytes from the stream's current position; a negative size means
    // up to the end. Raises when the stream ends early or cannot be read.
    void CalcStream(QIODevice &stream, qint64 size);

    // The kept digest as text: 1 raw bytes, 3 lower-case hexadecimal,
    // 4 MIME32, 5 Base64, 6 PGP, 7 UU, 8 XX, 9 escaped, any other number
    // upper-case hexadecimal. The empty text before the first digest.
    QString GetDigestString(int formatClass) const;
    // The text's ANSI bytes as lower-case hexadecimal; no digest involved.
    QString GetHex(const QString &value) const;
    // Digest length in bytes of the selected class; raises when none is.
    int DigestSize() const;

    QByteArray GetSalt() const { return m_salt; }
    // An empty value makes 16 random bytes.
    void SetSalt(const QByteArray &value);

private:
    void calc(const void *data, qint64 size);
    void prepare();

    THashClass m_class = THashClass::None;
    QByteArray m_digest;
    QByteArray m_salt;
};

// Enciphers and deciphers with a password. Nothing of the key or the cipher
// instance outlives a call; equal input, password, format and mode always
// give equal output (no random start value).
//
// Format numbers: -2 raw bytes, 0 upper-case hexadecimal, -1 and 1 lower-case
// hexadecimal, 2 MIME32, 3 Base64, 4 PGP, 5 UU, 6 XX; other numbers raise
// std::invalid_argument.
//
// Key: the password's ANSI bytes, or with `useHeavy` their 32-byte RIPEMD-256
// digest, fitted to the cipher (see hecmgr.cpp). The cipher text always has
// exactly as many bytes as the plain text.
class TCipherManager : public QObject
{
public:
    explicit TCipherManager(QObject *owner = nullptr);

    // Enciphers the text's UTF-16 little-endian bytes. Empty source gives "".
    QString EncodeString(const QString &source, const QString &password, int formatClass,
                         bool useHeavy);
    // Enciphers the bytes of an 8-bit text.
    QString AnsiEncodeString(const QByteArray &source, const QString &password,
                             int formatClass, bool useHeavy);
    // Reads `source` (as 8-bit text) in the format and deciphers it into a
    // text of two bytes per character, low byte first; an odd last byte is
    // dropped, fewer than two bytes give "".
    QString DecodeString(const QString &source, const QString &password, int formatClass,
                         bool useHeavy);
    QString EncodeBuffer(const void *source, int sourceSize, const QString &password,
                         int formatClass, bool useHeavy);
    // Deciphers the whole of `source` and stores its first `bufSize` bytes in
    // `buffer`; raises when `source` holds fewer than `bufSize` bytes.
    void DecodeBuffer(const QString &source, const QString &password, void *buffer, int bufSize,
                      int formatClass, bool useHeavy);

    // 0 Blowfish, 1 Twofish, 2 Rijndael, 3 Cast256; other numbers change
    // nothing.
    void SetDefault(int index);
    void SetCipherClass(TCipherClass cipherClass) { m_class = cipherClass; }
    TCipherClass GetCipherClass() const { return m_class; }
    // 0 cmCTSx (the default), 1 cmCBCx, 2 cmCFB8, 3 cmCFBx, 4 cmOFB8,
    // 5 cmOFBx, 6 cmCFS8, 7 cmCFSx, 8 cmECBx, 9 cmCTS; other numbers change
    // nothing.
    void SetMode(int value);

private:
    QByteArray code(const QByteArray &data, const QString &password, bool useHeavy,
                    bool encipher);

    TCipherClass m_class = TCipherClass::None;
    int m_mode = 0;
};

} // namespace tamzo
