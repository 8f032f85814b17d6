#pragma once
// Shared text, hexadecimal, quoting and naming routines, and the byte
// stream helpers.
//
// Texts are QStrings; a "character" is one UTF-16 code unit. None of these
// routines keeps state; all may be called from any thread.

#include "files/savefile.h"
#include "tamzoconstants.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace tamzo {

// ---- Text and hexadecimal ----------------------------------------------------

// The path with the path separator "/" appended when it ends in neither
// "/" nor "\"; an empty path stays empty.
QString AddBackslash(const QString &Path);

// Reads the first two characters of `Hex` as hexadecimal digits (the first
// worth 16 times its value): "0"-"9" and upper-case "A"-"F" count their
// value, any other character (lower-case digits included) or a missing
// second character counts 0. Deletes the two characters and returns the
// byte (0 to 255); an empty text gives 0.
int HexToInt(QString &Hex);
// The bytes of a hexadecimal text, each read as HexToInt reads it: the
// text trimmed of blanks and line breaks, a "0" put in front of an odd
// count of digits ("ABC" gives 0x0A 0xBC, "ab" one byte 0x00).
QByteArray HexTextToBytes(const QString &Hex);
// The same on an 8-bit text, which must hold at least two characters: a
// shorter one raises std::out_of_range and is left unchanged.
int HexToInt(QByteArray &Hex);

// The four-character binary text of a hexadecimal digit ("0000" for "0" up
// to "1111" for "F"; digits and upper-case "A"-"F"); "" for any other.
QString CharToBinary(QChar Ch);

// Each character as its code in upper-case hexadecimal with at least two
// digits, joined without separators.
QString StringtoHex(const QString &S);

// A copy of S: every blank removed when RemoveSpaces, then lower-cased
// when ToLower, character by character (LowerChar), so that without
// RemoveSpaces the copy has the length of S and a position found in it is
// the same position in S.
QString Lower(const QString &S, bool ToLower, bool RemoveSpaces);

// The Unicode lower case of one UTF-16 unit (QChar::toLower), quick for
// ASCII. One unit in, one unit out: a unit whose lower case takes two
// (U+0130) and a surrogate stay as they are.
inline char16_t LowerChar(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toLower(c);
}

// Orders two texts by the fixed collating alphabet: blank, apostrophe,
// hyphen, ! " # $ & ( ) * , . / : ; ? @ [ \ ] ^ _ ` { | } ~ + < = >, the
// digits, then a A b B ... z Z. A character outside the alphabet sorts
// before every character in it; two different such characters are ordered
// by their code. At the first difference: -1 or 1; then the shorter text
// first; 0 for equal texts. A total order, safe for sorting.
int CompareString(const QString &A, const QString &B);

// Compares two comma-text lists item by item: equal items go on; items
// equal but for letter case are ordered by exact code order, other items
// by the order of their lower-cased texts. 0 when every item of ListA
// equals its partner (items of ListB beyond ListA's count are not looked
// at). When ListB runs out of items while all matched, std::out_of_range is
// raised. Callers that sort wrap each value in double quotes (DblQuoteStr)
// so that it is one item; over such texts it is a total order.
int CompareStrings(const QString &ListA, const QString &ListB);

// Splits a text by the comma-text rules of a string list: items separated
// by commas or blanks (characters up to U+0020), an item in double quotes
// may hold them (a doubled quote inside stands for one), a comma at the
// very end makes a last empty item. An empty text gives no items.
QStringList CommaTextToList(const QString &S);

// The comma text of a string list, the reverse of CommaTextToList: items
// joined with commas, an item holding a blank, a control character, a comma
// or a double quote written in double quotes (a quote inside doubled); a
// list of one empty item is written as "" so that it reads back as such.
QString ListToCommaText(const QStringList &List);

// Each comma-text item of S quoted with QuotedStr(item, Quote), joined with
// ", "; "" for an empty list.
QString CommaSeparatedToQuoted(const QString &S, QChar Quote);

// Quote, then S with every Quote doubled, then Quote.
QString QuotedStr(const QString &S, QChar Quote);
// S with every double quote doubled; no quotes are added (quoted fields of
// report data files, quoted sort keys).
QString DblQuoteStr(const QString &S);
// S with every "]" doubled; no brackets are added. For a name written
// between square brackets in SQL.
QString BracketStr(const QString &S);
// The name between square brackets with every "]" doubled: "[" +
// BracketStr(S) + "]".
QString QuoteName(const QString &S);
// S with every single quote doubled; no quotes are added (SQL string
// literals).
QString QuoteStr(const QString &S);

// Every occurrence of each of \ < > : " | / * ? ' and U+0000 replaced by
// Replacement (may be empty or longer), one character after the other in
// that order.
QString FixFileName(const QString &FileName, const QString &Replacement);

// Name as a piece of a file name of at most MostBytes bytes of UTF-8: Name
// itself when it fits; else its start (never cut inside a character) and
// "~" with the first 8 lower-case hexadecimal digits of the SHA-1 of the
// UTF-8 of Hashed, together MostBytes bytes at most, so that two long names
// with one start still differ.
QString ShortFileNamePart(const QString &Name, qsizetype MostBytes, const QString &Hashed);

// ---- Streams and variants -----------------------------------------------------

// Opens FileName for writing through a temporary file beside it
// (SaveFile); when Unicode, writes the byte-order mark FF FE first.
// Nothing reaches FileName (an earlier file there stays whole) until the
// caller commits the stream (SaveFile::commit) after writing it all, and
// commit() fails, with the system's words in errorString(), after any
// write failed; a stream released without a commit leaves no file behind.
// The caller owns the stream. Raises std::runtime_error when the file
// cannot be created.
std::unique_ptr<SaveFile> CreateFileStream(const QString &FileName, bool Unicode);

// Writes Text at the stream position: UTF-16LE code units when Unicode,
// else in the locale's 8-bit encoding; no terminator, no line break.
// False when the stream took fewer bytes than the text has (the reason is
// the stream's errorString()); empty text writes nothing and is true.
bool WriteToStream(QIODevice &Stream, const QString &Text, bool Unicode);

// Sets Value to a byte array (a QVariant holding a QByteArray) of the whole
// stream, read from position 0.
void StreamToVariant(QBuffer &Stream, QVariant &Value);

// Replaces the stream's content by the bytes of a byte-array variant and
// leaves the position at 0 (the stream is opened for reading and writing
// when it is closed). Raises std::invalid_argument when Value does not
// hold a byte array.
void VariantToStream(const QVariant &Value, QBuffer &Stream);

// ---- Names and codes ----------------------------------------------------------

// Display name of an object kind ("Table", "View", ...); only the low seven
// bits count; "" for kinds without a name.
QString ObjectTypeName(int ObjectType);
// Display name of a sub-item kind ("Column", ...); low seven bits; "" for
// 11 and above.
QString PropertyTypeName(int PropertyType);
// The permission name of a database permission type code ("SL" ->
// "SELECT"); exact match; "" for an unknown code.
QString PermissionTypeName(const QString &Code);
// The permission name of a SQL Server 2000 permission action number (193 ->
// "SELECT"); "" for a number it does not know.
QString PermissionActionName(int Action);
// Name of a SQL Server system data type by its type number; "" for others.
QString GetTypeName(int TypeId);
// A connection's type code 1 to 7 as the server kind of the same ordinal;
// anything else stUnknown.
TServerType GetCurServerType(int ServerType);
// The field type code of a variable-length character field (200) for
// every input.
int OracleDataTypeToRSType(int DataType);

} // namespace tamzo
