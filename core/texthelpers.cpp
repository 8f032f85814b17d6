/*
 * Converts text into the forms that scripts and file names need, compares texts for sorting and
 * finds the names behind numeric and letter codes. Nothing is kept between calls except lookup
 * tables that do not change once built. CommaTextToList is the parser under CompareStrings and
 * CommaSeparatedToQuoted, and ListToCommaText writes the form it reads. A file is written by
 * CreateFileStream, then WriteToStream with the same Unicode flag, then a commit by the caller. A
 * code without a name gives an empty text.
 */
#include "texthelpers.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSysInfo>

#include <stdexcept>

namespace tamzo {

// ---- Text and hexadecimal ----------------------------------------------------

QString AddBackslash(const QString &Path)
{
    if (Path.isEmpty() || Path.endsWith(QLatin1Char('/')) || Path.endsWith(QLatin1Char('\\')))
        return Path;
    return Path + QLatin1Char('/');
}

namespace {
// "0"-"9" and upper-case "A"-"F" count their value; anything else 0.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return 0;
}
} // namespace

// Takes up to two digits off the front of Hex and returns their value, 0 to 255, so that repeated
// calls read a long text: "FF0A" gives 255 and leaves "0A". An empty text gives 0, the same as
// "00".
int HexToInt(QString &Hex)
{
    if (Hex.isEmpty())
        return 0;
    const int high = hexValue(Hex.at(0).unicode());
    // A single digit is taken as the high one, so "A" is 160 and not 10.
    const int low = Hex.size() > 1 ? hexValue(Hex.at(1).unicode()) : 0;
    Hex.remove(0, 2);
    return high * 16 + low;
}

QByteArray HexTextToBytes(const QString &Hex)
{
    QString text = Hex.trimmed();
    // The missing digit goes in front, so "ABC" becomes 0A BC; without it HexToInt would read the
    // last "C" as C0.
    if (text.size() % 2)
        text.prepend(u'0');
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // Two digits at a time, so that a long text is not shifted after each byte.
    for (qsizetype i = 0; i < text.size(); i += 2) {
        // HexToInt cuts the digits off the text it is given, so it gets a copy of the pair, and
        // text keeps its length for the loop.
        QString pair = text.mid(i, 2);
        bytes.append(char(HexToInt(pair)));
    }
    return bytes;
}

int HexToInt(QByteArray &Hex)
{
    if (Hex.size() < 2)
        throw std::out_of_range("HexToInt: the text holds fewer than two characters");
    const int value = hexValue(char16_t(uchar(Hex.at(0)))) * 16 + hexValue(char16_t(uchar(Hex.at(1))));
    Hex.remove(0, 2);
    return value;
}

QString CharToBinary(QChar Ch)
{
    const char16_t c = Ch.unicode();
    // hexValue returns 0 for "0" and also for a character that is no digit, so this check has to
    // come first; without it "G" would give "0000".
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
        return QString();
    return QString::number(hexValue(c), 2).rightJustified(4, QLatin1Char('0'));
}

// Writes the UTF-16 units one by one, a surrogate pair as two. Two digits are the minimum and not
// a fixed width: a newline gives "0A", U+20AC gives "20AC".
QString StringtoHex(const QString &S)
{
    QString out;
    out.reserve(S.size() * 2);
    for (QChar c : S)
        out += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return out;
}

// Without RemoveSpaces the result is as long as S, and a position found in it holds for S as well.
// RemoveSpaces takes out U+0020 alone; tabs and line ends stay.
QString Lower(const QString &S, bool ToLower, bool RemoveSpaces)
{
    QString out = S;
    if (RemoveSpaces)
        out.remove(QLatin1Char(' '));
    if (ToLower) {
        // QString::toLower would turn U+0130 into two units.
        for (QChar &c : out)
            c = QChar(LowerChar(c.unicode()));
    }
    return out;
}

namespace {
// Place of a character in the collating alphabet, from 1; 0 outside it.
int collatingPosition(char16_t c)
{
    static const QHash<char16_t, int> positions = [] {
        QHash<char16_t, int> p;
        // The order of this string is the sort order. Its 32 characters take places 1 to 32, the
        // digits 33 to 42 and the letters 43 to 94, so a character added here moves all that
        // follow.
        const char16_t *punctuation = u" '-!\"#$&()*,./:;?@[\\]^_`{|}~+<=>";
        int n = 0;
        for (const char16_t *s = punctuation; *s; ++s)
            p.insert(*s, ++n);
        for (char16_t d = u'0'; d <= u'9'; ++d)
            p.insert(d, ++n);
        for (char16_t l = u'a'; l <= u'z'; ++l) {
            p.insert(l, ++n);
            p.insert(char16_t(l - u'a' + u'A'), ++n);
        }
        return p;
    }();
    return positions.value(c, 0);
}
} // namespace

// The first unit that differs decides, and case is part of its place: "aB" comes before "Ab"
// because a (43) is before A (44), whatever follows. The result is 0 only for identical texts.
int CompareString(const QString &A, const QString &B)
{
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = A.at(i).unicode();
        const char16_t b = B.at(i).unicode();
        if (a == b)
            continue;
        const int pa = collatingPosition(a);
        const int pb = collatingPosition(b);
        // Different characters share a place only outside the alphabet;
        // their code then decides, so that the order stays consistent.
        if (pa != pb)
            return pa < pb ? -1 : 1;
        return a < b ? -1 : 1;
    }
    if (A.size() == B.size())
        return 0;
    return A.size() < B.size() ? -1 : 1;
}

// ListA sets the number of items compared. Further items of ListB are ignored, so "a" against
// "a,b" gives 0, while the reverse throws. Keys to be sorted must therefore all hold the same
// number of items.
int CompareStrings(const QString &ListA, const QString &ListB)
{
    const QStringList a = CommaTextToList(ListA);
    const QStringList b = CommaTextToList(ListB);
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (i >= b.size())
            throw std::out_of_range("CompareStrings: list index out of bounds");
        const QString &x = a.at(i);
        const QString &y = b.at(i);
        if (x == y)
            continue;
        const QString lx = Lower(x, true, false);
        const QString ly = Lower(y, true, false);
        // The items differ in case alone, so their codes decide, capitals first for ASCII letters:
        // "B" before "b", the reverse of CompareString. Later items are then not looked at.
        if (lx == ly)
            return x < y ? -1 : 1;
        return lx < ly ? -1 : 1;
    }
    return 0;
}

QString ListToCommaText(const QStringList &List)
{
    // A list of one empty item would join to an empty text, which CommaTextToList reads as no
    // items; the pair of quotes keeps the two apart.
    if (List.size() == 1 && List.front().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(List.size());
    for (const QString &item : List) {
        // Blanks and commas would end an unquoted item in CommaTextToList, and a leading quote
        // would open a quoted one. An empty item in a longer list needs no quotes: "a" and an
        // empty item become "a," and read back as two.
        bool quote = false;
        for (const QChar c : item)
            if (c.unicode() <= u' ' || c == QLatin1Char(',') || c == QLatin1Char('"'))
                quote = true;
        parts << (quote ? QuotedStr(item, QLatin1Char('"')) : item);
    }
    return parts.join(QLatin1Char(','));
}

// Any character up to U+0020 counts as a blank. Each round takes one item and then its separator,
// and it always moves on: an unquoted item without characters can only stand before a comma, which
// the same round consumes.
QStringList CommaTextToList(const QString &S)
{
    QStringList items;
    const qsizetype n = S.size();
    auto isBlank = [&](qsizetype i) { return i < n && S.at(i).unicode() <= u' '; };
    qsizetype i = 0;
    while (isBlank(i))
        ++i;
    while (i < n) {
        QString item;
        if (S.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (S.at(i) == QLatin1Char('"')) {
                    // A doubled quote is one quote of the item, and both units are passed; a
                    // single one closes the item. Without a closing quote the item runs to the end
                    // of S.
                    if (i + 1 < n && S.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += S.at(i);
                ++i;
            }
        } else {
            const qsizetype start = i;
            // Quotes are not looked for here, so one in the middle of an item is an ordinary
            // character. At a comma the item stays empty, which is how "a,,b" gets its middle
            // item.
            while (i < n && S.at(i).unicode() > u' ' && S.at(i) != QLatin1Char(','))
                ++i;
            item = S.mid(start, i - start);
        }
        items.append(item);
        while (isBlank(i))
            ++i;
        // The comma is optional, since in "a b" the blank has already ended the item. A comma as
        // the very last character stands for one more empty item, added here because the outer
        // loop ends at n.
        if (i < n && S.at(i) == QLatin1Char(',')) {
            if (i + 1 == n)
                items.append(QString());
            do {
                ++i;
            } while (isBlank(i));
        }
    }
    return items;
}

QString CommaSeparatedToQuoted(const QString &S, QChar Quote)
{
    QStringList quoted;
    for (const QString &item : CommaTextToList(S))
        quoted.append(QuotedStr(item, Quote));
    return quoted.join(QStringLiteral(", "));
}

QString QuotedStr(const QString &S, QChar Quote)
{
    QString inner = S;
    // The inner quotes are doubled before the outer ones are added, or those would be doubled as
    // well.
    inner.replace(Quote, QString(2, Quote));
    return Quote + inner + Quote;
}

QString DblQuoteStr(const QString &S)
{
    QString out = S;
    return out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
}

QString BracketStr(const QString &S)
{
    QString out = S;
    return out.replace(QLatin1Char(']'), QStringLiteral("]]"));
}

QString QuoteName(const QString &S)
{
    return QLatin1Char('[') + BracketStr(S) + QLatin1Char(']');
}

QString QuoteStr(const QString &S)
{
    QString out = S;
    return out.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString FixFileName(const QString &FileName, const QString &Replacement)
{
    // The last entry is the character U+0000 and not a terminator: the range loop goes by the size
    // of the array and replaces it like the others.
    static constexpr char16_t Unsafe[] = {u'\\', u'<', u'>', u':', u'"', u'|', u'/', u'*', u'?', u'\'', u'\0'};
    QString out = FileName;
    // Each pass works on the result of the one before, so a Replacement that holds a character
    // from later in the list is itself replaced. Different names can become equal: "a:b" and "a?b"
    // both give "a_b".
    for (const char16_t c : Unsafe)
        out.replace(QChar(c), Replacement);
    return out;
}

// MostBytes must be at least 9, the size of the mark, which is added even where it does not fit.
// As Hashed a caller can pass the text from before FixFileName, so that long names made equal by
// it still get different marks.
QString ShortFileNamePart(const QString &Name, qsizetype MostBytes, const QString &Hashed)
{
    if (Name.toUtf8().size() <= MostBytes)
        return Name;
    const QString mark =
        u'~' + QString::fromLatin1(QCryptographicHash::hash(Hashed.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    // Counted in bytes, with the mark's own taken first. Under a limit of 250, 80 characters of
    // three bytes fit, 9 + 240 = 249; one more would make 252.
    qsizetype used = mark.size();
    qsizetype i = 0;
    while (i < Name.size()) {
        // A surrogate pair is taken in one step of two units, because half a pair has no valid
        // UTF-8 form.
        const qsizetype width = Name.at(i).isHighSurrogate() && i + 1 < Name.size() ? 2 : 1;
        const qsizetype bytes = QStringView(Name).mid(i, width).toUtf8().size();
        if (used + bytes > MostBytes)
            break;
        used += bytes;
        i += width;
    }
    return Name.left(i) + mark;
}

// ---- Streams and variants -----------------------------------------------------

std::unique_ptr<SaveFile> CreateFileStream(const QString &FileName, bool Unicode)
{
    auto file = std::make_unique<SaveFile>(FileName);
    if (!file->open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file->errorString()).toStdString());
    // Written once here, so that WriteToStream can be called many times without a mark between the
    // parts.
    if (Unicode)
        file->write("\xFF\xFE", 2);
    return file;
}

bool WriteToStream(QIODevice &Stream, const QString &Text, bool Unicode)
{
    if (Text.isEmpty())
        return true;
    if (!Unicode) {
        // The local encoding decides the bytes, so the same text can give different files on
        // different systems. A short write, or the -1 of an error, makes the result false.
        const QByteArray bytes = Text.toLocal8Bit();
        return Stream.write(bytes) == bytes.size();
    }
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // The text's own code units are UTF-16LE already.
        const qint64 size = Text.size() * qint64(sizeof(char16_t));
        return Stream.write(reinterpret_cast<const char *>(Text.utf16()), size) == size;
    }
    QByteArray bytes;
    bytes.reserve(Text.size() * 2);
    for (QChar c : Text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return Stream.write(bytes) == bytes.size();
}

void StreamToVariant(QBuffer &Stream, QVariant &Value)
{
    if (!Stream.isOpen())
        Stream.open(QIODevice::ReadWrite);
    Stream.seek(0);
    Value = QVariant(Stream.readAll());
}

void VariantToStream(const QVariant &Value, QBuffer &Stream)
{
    // The type is checked before the stream is touched, so a refused value leaves the old content
    // as it was.
    if (Value.typeId() != QMetaType::QByteArray)
        throw std::invalid_argument("VariantToStream: the value is not a byte array");
    if (!Stream.isOpen())
        Stream.open(QIODevice::ReadWrite);
    // Assigning the buffer drops the old content whole; writing over it from the start would leave
    // the tail of a longer one.
    Stream.buffer() = Value.toByteArray();
    Stream.seek(0);
}

// ---- Names and codes ----------------------------------------------------------

QString ObjectTypeName(int ObjectType)
{
    // The position in the array is the code, so the empty entries 35 to 37 must stay to hold
    // "Login" at 38. A name put in between would shift all that follow.
    static const char *const names[] = {
        "Table", "View", "Procedure", "Trigger", "Function", "Default", "Rule", "User Defined Data Type",
        "User", "Role", "Database Properties", "Full-Text Catalog", "Diagram", "Synonym", "DDL Trigger",
        "Assembly", "XML Schema Collection", "Message Type", "Contract", "Queue", "Service", "Route",
        "Remote Service Binding", "Schema", "Partition Function", "Partition Scheme", "Certificate",
        "Asymmetric Key", "Symmetric Key", "Event Notification", "Sequence", "Package", "Stoplist",
        "Plan Guide", "Broker Priority", "", "", "", "Login",
    };
    const int kind = kindOrdinal(ObjectType);
    if (kind < int(std::size(names)))
        return QString::fromLatin1(names[kind]);
    return QString();
}

QString PropertyTypeName(int PropertyType)
{
    static const char *const names[] = {
        "Column", "Constraint", "Index", "Foreign Key", "Permission", "Property", "Constraint Column",
        "Full Text Column", "Dependency", "Assembly File", "Contract Message",
    };
    const int kind = kindOrdinal(PropertyType);
    if (kind < int(std::size(names)))
        return QString::fromLatin1(names[kind]);
    return QString();
}

QString PermissionActionName(int Action)
{
    struct Row
    {
        int action;
        const char *name;
    };
    static constexpr Row rows[] = {
        {26, "REFERENCES"},      {178, "CREATE FUNCTION"}, {193, "SELECT"},
        {195, "INSERT"},         {196, "DELETE"},          {197, "UPDATE"},
        {198, "CREATE TABLE"},   {207, "CREATE VIEW"},     {222, "CREATE PROCEDURE"},
        {224, "EXECUTE"},        {233, "CREATE DEFAULT"},  {236, "CREATE RULE"},
    };
    for (const Row &row : rows)
        if (row.action == Action)
            return QString::fromLatin1(row.name);
    return QString();
}

QString PermissionTypeName(const QString &Code)
{
    static const QHash<QString, QString> names = [] {
        static const char *const rows[][2] = {
            {"AL", "ALTER"},
            {"ALAK", "ALTER ANY ASYMMETRIC KEY"},
            {"ALAR", "ALTER ANY APPLICATION ROLE"},
            {"ALAS", "ALTER ANY ASSEMBLY"},
            {"ALCF", "ALTER ANY CERTIFICATE"},
            {"ALDS", "ALTER ANY DATASPACE"},
            {"ALED", "ALTER ANY DATABASE EVENT NOTIFICATION"},
            {"ALFT", "ALTER ANY FULLTEXT CATALOG"},
            {"ALMT", "ALTER ANY MESSAGE TYPE"},
            {"ALRL", "ALTER ANY ROLE"},
            {"ALRT", "ALTER ANY ROUTE"},
            {"ALSB", "ALTER ANY REMOTE SERVICE BINDING"},
            {"ALSC", "ALTER ANY CONTRACT"},
            {"ALSK", "ALTER ANY SYMMETRIC KEY"},
            {"ALSM", "ALTER ANY SCHEMA"},
            {"ALSV", "ALTER ANY SERVICE"},
            {"ALTG", "ALTER ANY DATABASE DDL TRIGGER"},
            {"ALUS", "ALTER ANY USER"},
            {"AUTH", "AUTHENTICATE"},
            {"BADB", "BACKUP DATABASE"},
            {"BALO", "BACKUP LOG"},
            {"CL", "CONTROL"},
            {"CO", "CONNECT"},
            {"CORP", "CONNECT REPLICATION"},
            {"CP", "CHECKPOINT"},
            {"CRAG", "CREATE AGGREGATE"},
            {"CRAK", "CREATE ASYMMETRIC KEY"},
            {"CRAS", "CREATE ASSEMBLY"},
            {"CRCF", "CREATE CERTIFICATE"},
            {"CRDB", "CREATE DATABASE"},
            {"CRDF", "CREATE DEFAULT"},
            {"CRED", "CREATE DATABASE DDL EVENT NOTIFICATION"},
            {"CRFN", "CREATE FUNCTION"},
            {"CRFT", "CREATE FULLTEXT CATALOG"},
            {"CRMT", "CREATE MESSAGE TYPE"},
            {"CRPR", "CREATE PROCEDURE"},
            {"CRQU", "CREATE QUEUE"},
            {"CRRL", "CREATE ROLE"},
            {"CRRT", "CREATE ROUTE"},
            {"CRRU", "CREATE RULE"},
            {"CRSB", "CREATE REMOTE SERVICE BINDING"},
            {"CRSC", "CREATE CONTRACT"},
            {"CRSK", "CREATE SYMMETRIC KEY"},
            {"CRSM", "CREATE SCHEMA"},
            {"CRSN", "CREATE SYNONYM"},
            {"CRSV", "CREATE SERVICE"},
            {"CRTB", "CREATE TABLE"},
            {"CRTY", "CREATE TYPE"},
            {"CRVW", "CREATE VIEW"},
            {"CRXS", "CREATE XML SCHEMA COLLECTION"},
            {"DL", "DELETE"},
            {"EX", "EXECUTE"},
            {"IM", "IMPERSONATE"},
            {"IN", "INSERT"},
            {"RC", "RECEIVE"},
            {"RF", "REFERENCES"},
            {"SL", "SELECT"},
            {"SN", "SEND"},
            {"SPLN", "SHOWPLAN"},
            {"SUQN", "SUBSCRIBE QUERY NOTIFICATIONS"},
            {"TO", "TAKE OWNERSHIP"},
            {"UP", "UPDATE"},
            {"VW", "VIEW DEFINITION"},
            {"VWDS", "VIEW DATABASE STATE"},
        };
        QHash<QString, QString> h;
        for (const auto &row : rows)
            h.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
        return h;
    }();
    // Codes are matched exactly, so one padded with blanks, such as "SL ", has to be trimmed by
    // the caller or it finds no name.
    return names.value(Code);
}

QString GetTypeName(int TypeId)
{
    switch (TypeId) {
    case 34: return QStringLiteral("image");
    case 35: return QStringLiteral("text");
    case 36: return QStringLiteral("uniqueidentifier");
    case 40: return QStringLiteral("date");
    case 41: return QStringLiteral("time");
    case 42: return QStringLiteral("datetime2");
    case 43: return QStringLiteral("datetimeoffset");
    case 48: return QStringLiteral("tinyint");
    case 52: return QStringLiteral("smallint");
    case 56: return QStringLiteral("int");
    case 58: return QStringLiteral("smalldatetime");
    case 59: return QStringLiteral("real");
    case 60: return QStringLiteral("money");
    case 61: return QStringLiteral("datetime");
    case 62: return QStringLiteral("float");
    case 98: return QStringLiteral("sql_variant");
    case 99: return QStringLiteral("ntext");
    case 104: return QStringLiteral("bit");
    case 106: return QStringLiteral("decimal");
    case 108: return QStringLiteral("numeric");
    case 122: return QStringLiteral("smallmoney");
    case 127: return QStringLiteral("bigint");
    case 128: return QStringLiteral("hierarchyid");
    case 129: return QStringLiteral("geometry");
    case 130: return QStringLiteral("geography");
    case 165: return QStringLiteral("varbinary");
    case 167: return QStringLiteral("varchar");
    case 173: return QStringLiteral("binary");
    case 175: return QStringLiteral("char");
    case 189: return QStringLiteral("timestamp");
    case 231: return QStringLiteral("nvarchar");
    case 239: return QStringLiteral("nchar");
    case 241: return QStringLiteral("xml");
    case 256: return QStringLiteral("sysname");
    default: return QString();
    }
}

TServerType GetCurServerType(int ServerType)
{
    // The range is checked before the cast, so that a number outside 1 to 7 does not become a
    // TServerType. The enumerators must keep the values of these codes.
    if (ServerType >= 1 && ServerType <= 7)
        return TServerType(ServerType);
    return stUnknown;
}

int OracleDataTypeToRSType(int)
{
    return 200;
}

} // namespace tamzo
