// The row statements of a data update: one DELETE, UPDATE or INSERT per
// recorded row, and the SQL literal of each recorded value.

#include "scripter.h"

#include "scriptpieces.h"
#include "scripttext.h"

#include "datafiles.h"
#include "iload.h"
#include "irowcompare.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "project/datetimeformat.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"


#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace tamzo::script {

namespace {

// How a recorded value of a field type becomes a literal.
enum class ValueForm {
    // literalFormOf hands these out as plain int, and RowStatementCache keeps them that way.
    // appendValueLiteral casts back and switches without a default, so a new form without a case
    // there would write nothing at all.
    Date, // a date and time literal
    Integer, // digits, bare
    Decimal, // a number, bare, "." as separator
    National, // N'...'
    Bit, // 0 or 1
    Variant, // a CAST of the base type
    UnsignedByte, // the absolute value
    Guid, // '...'
    Binary, // 0x and hexadecimal digits
    Text, // '...'
    AsIs, // the value as recorded
    TimeStamp, // a date and time (TO_TIMESTAMP for server type 3)
    Xml, // CONVERT(xml, N'...', 1)
    LongNational, // xml by the column's type, else N'...'
};

// The form of each field type code (the platform's data-access codes);
// any other code is written as a text literal.
const struct
{
    // The code is used directly as an index into a 256-entry table in valueFormOf, so a new row
    // must keep it between 0 and 255. If a code appeared twice, the later row would win.
    int code;
    ValueForm form;
} kValueForms[] = {
    {0, ValueForm::Date},       {7, ValueForm::Date},       {64, ValueForm::Date},
    {133, ValueForm::Date},     {134, ValueForm::Date},     {2, ValueForm::Integer},
    {3, ValueForm::Integer},    {18, ValueForm::Integer},   {19, ValueForm::Integer},
    {20, ValueForm::Integer},   {21, ValueForm::Integer},   {4, ValueForm::Decimal},
    {5, ValueForm::Decimal},    {6, ValueForm::Decimal},    {14, ValueForm::Decimal},
    {131, ValueForm::Decimal},  {139, ValueForm::Decimal},  {8, ValueForm::National},
    {130, ValueForm::National}, {202, ValueForm::National}, {11, ValueForm::Bit},
    {12, ValueForm::Variant},   {17, ValueForm::UnsignedByte}, {72, ValueForm::Guid},
    {128, ValueForm::Binary},   {204, ValueForm::Binary},   {205, ValueForm::Binary},
    {129, ValueForm::Text},     {200, ValueForm::Text},     {201, ValueForm::Text},
    {132, ValueForm::AsIs},     {135, ValueForm::TimeStamp}, {141, ValueForm::Xml},
    {203, ValueForm::LongNational},
};

// Looks the form up by index instead of searching kValueForms for each value. Codes outside 0 to
// 255 are caught by the range test and codes without a row by the prefilled table, so both give
// Text: 300 and 9 alike.
ValueForm valueFormOf(int Code)
{
    // Built once, on the first call, and only read afterwards.
    static const auto forms = [] {
        std::array<ValueForm, 256> byCode;
        byCode.fill(ValueForm::Text);
        for (const auto &row : kValueForms)
            byCode[std::size_t(row.code)] = row.form;
        return byCode;
    }();
    return Code >= 0 && Code < int(forms.size()) ? forms[std::size_t(Code)] : ValueForm::Text;
}

// Only the ten ASCII digits count. QChar::isDigit also accepts the digits of other scripts, which
// would then go bare into a statement that the server cannot read as a number.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// [+-]digits
bool isInteger(const QString &Text)
{
    // Skips one sign. If nothing follows it, as in "+" or an empty text, the test below refuses
    // the text, because a loop over no characters would otherwise accept it.
    qsizetype i = !Text.isEmpty() && (Text.front() == u'+' || Text.front() == u'-') ? 1 : 0;
    if (i >= Text.size())
        return false;
    for (; i < Text.size(); ++i)
        if (!isDigit(Text.at(i)))
            return false;
    return true;
}

// [+-](digits[.digits] | .digits)[(e|E)[+-]digits]
bool isNumber(const QString &Text)
{
    // Walks the text once with i and accepts it only if every part fits and i ends at the end.
    // "-1.5e3" passes: the sign, two digits around the point, then the exponent. Blanks, a comma
    // or a second point stop the walk early and fail the last test.
    const qsizetype size = Text.size();
    qsizetype i = size > 0 && (Text.front() == u'+' || Text.front() == u'-') ? 1 : 0;
    qsizetype digits = 0;
    while (i < size && isDigit(Text.at(i))) {
        ++i;
        ++digits;
    }
    // The digits before and after the point share one count, so "5." and ".5" are both numbers
    // while "." alone, with a count of 0, is not.
    if (i < size && Text.at(i) == u'.') {
        ++i;
        while (i < size && isDigit(Text.at(i))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < size && (Text.at(i) == u'e' || Text.at(i) == u'E')) {
        ++i;
        if (i < size && (Text.at(i) == u'+' || Text.at(i) == u'-'))
            ++i;
        // Remembers where the exponent's digits should start. If i has not moved from there, as in
        // "1e" or "1e+", the text is no number.
        const qsizetype exponent = i;
        while (i < size && isDigit(Text.at(i)))
            ++i;
        if (i == exponent)
            return false;
    }
    return i == size;
}

// 0x and hexadecimal digits (none is allowed).
bool isHexBinary(const QString &Text)
{
    // Reads the UTF-16 units directly, since this runs over whole binary values. The prefix must
    // be a lower-case "0x"; an odd number of digits is accepted.
    const char16_t *const units = reinterpret_cast<const char16_t *>(Text.constData());
    const qsizetype n = Text.size();
    if (n < 2 || units[0] != u'0' || units[1] != u'x')
        return false;
    for (qsizetype i = 2; i < n; ++i) {
        // Setting bit 0x20 turns A to F into a to f, so one range test covers both cases: 0x41
        // becomes 0x61. The digits are tested without it.
        const char16_t c = units[i];
        if (!((c >= u'0' && c <= u'9') || (char16_t(c | 0x20) >= u'a' && char16_t(c | 0x20) <= u'f')))
            return false;
    }
    return true;
}

// A line break starts at Pos (CR or LF).
bool lineBreakAt(const QString &Text, qsizetype Pos)
{
    // Callers pass the position after the current character, which for the last character lies
    // just past the end; that counts as no line break.
    if (Pos >= Text.size())
        return false;
    const QChar c = Text.at(Pos);
    return c == u'\r' || c == u'\n';
}

// Joined pieces none of which is a max type make at most 8,000 bytes
// (4,000 national characters) on the server, which cuts the rest off
// without a word: a longer value in pieces starts with an empty max-typed
// string so that the whole join is of that type.
constexpr qsizetype kPiecedLimit = 4000;

// Length is that of the value before quotes are doubled. A value of 4,000 characters gets no head,
// one of 4,001 does. The head ends in "+", so the first literal piece must follow at once.
void appendPiecedHead(QString &Out, qsizetype Length, bool National)
{
    if (Length > kPiecedLimit)
        Out += National ? QLatin1String("CAST(N'' AS NVarChar(max))+") : QLatin1String("CAST('' AS VarChar(max))+");
}

// The literal of Text in pieces: a character U+0000, and a backslash
// right before a line break (which the server would drop as a line
// continuation), each go in as a CHAR piece joined by "+".
QString quoteLiteral(const QString &Text, bool National)
{
    // The prefix goes before each quoted piece and also before CHAR, which turns CHAR(0) into
    // NCHAR(0) for a national literal.
    const QLatin1String p = National ? QLatin1String("N") : QLatin1String("");
    QString out;
    out.reserve(Text.size() + 8);
    bool pieced = false;
    // Looks ahead for a character that needs a piece, because the max-typed head has to stand
    // before everything else. It stops at the first one found.
    for (qsizetype i = 0; i < Text.size() && !pieced; ++i)
        pieced = Text.at(i) == QChar(0) || (Text.at(i) == u'\\' && lineBreakAt(Text, i + 1));
    if (pieced)
        appendPiecedHead(out, Text.size(), National);
    out += p;
    out += u'\'';
    // True when the last thing written was a CHAR piece, so that no quote is open. The next
    // character, or the end of the text, must then open a new quoted piece first.
    bool afterPiece = false;
    qsizetype run = 0; // the first character not yet written
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        const char *piece = nullptr;
        if (c == QChar(0))
            piece = "CHAR(0)";
        else if (c == u'\\' && lineBreakAt(Text, i + 1))
            piece = "CHAR(92)";
        // Ordinary characters are only passed over here; they are copied later as one run, from
        // run up to the next special character. The character right after a piece cannot wait,
        // since the quote has to be opened before it.
        if (!piece && c != u'\'' && !afterPiece)
            continue;
        out += QStringView(Text).mid(run, i - run);
        run = i + 1;
        // Traced for a, U+0000, b as a national text: the piece closes the first quote, giving
        // N'a'+NCHAR(0), and b reopens it here, giving +N'b'. Two U+0000 in a row leave an empty
        // N'' between their pieces, which adds nothing to the value.
        if (afterPiece) {
            out += u'+';
            out += p;
            out += u'\'';
        }
        afterPiece = piece != nullptr;
        if (piece) {
            out += QLatin1String("'+");
            out += p;
            out += QLatin1String(piece);
        } else if (c == u'\'') {
            out += QLatin1String("''");
        } else {
            out += c;
        }
    }
    // Writes the run left after the last special character. If the value ended in a piece, the
    // lines below open an empty literal, so that the closing quote at the end always has a
    // partner.
    out += QStringView(Text).mid(run);
    if (afterPiece) {
        out += u'+';
        out += p;
        out += u'\'';
    }
    out += u'\'';
    // A value line that holds only "GO" would end the batch in sqlcmd or
    // SSMS: it is broken by a line continuation, which the server drops.
    // (Every such line lies inside one literal piece: the pieces' joins
    // share their lines with the value's own characters.)
    breakBatchEndLines(out);
    return out;
}

// Out grown by Count units; where they go.
char16_t *grow(QString &Out, qsizetype Count)
{
    // The new units are uninitialized and the caller must fill all Count of them. The pointer
    // holds only until Out is changed again, since a later resize may move the buffer.
    const qsizetype at = Out.size();
    Out.resize(at + Count);
    return reinterpret_cast<char16_t *>(Out.data()) + at;
}

// Text appended to Out through grow (cheaper than QString::append for the
// short texts of a row).
void appendUnits(QString &Out, const QString &Text)
{
    // Text must not be Out itself, because growing Out may move the characters about to be copied.
    // Skipping an empty text leaves Out untouched.
    if (!Text.isEmpty())
        std::memcpy(grow(Out, Text.size()), Text.constData(), std::size_t(Text.size()) * sizeof(char16_t));
}

// quoteLiteral's text appended to Out. A value without a line break
// cannot hold a batch-end line, nor a backslash the server would drop;
// without a U+0000 either it is its characters with each quote doubled,
// written in place at once. Any other goes through quoteLiteral.
void appendQuoted(QString &Out, const QString &Text, bool National)
{
    // Two passes: the first counts the quotes and looks for characters that need the slow way, the
    // second writes. Nothing is added to Out before the first pass is through, so handing over to
    // quoteLiteral leaves no half-written literal.
    const char16_t *const units = reinterpret_cast<const char16_t *>(Text.constData());
    const qsizetype n = Text.size();
    qsizetype quotes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (c == u'\'')
            ++quotes;
        else if (c == u'\r' || c == u'\n' || c == 0)
            return void(Out += quoteLiteral(Text, National));
    }
    // The exact final length: the characters, one more for each quote, the two enclosing quotes
    // and perhaps the N. For it's as a national text that is 4 + 1 + 3 = 8 units, N'it''s'. The
    // writes below must match this sum exactly.
    char16_t *to = grow(Out, n + quotes + (National ? 3 : 2));
    if (National)
        *to++ = u'N';
    *to++ = u'\'';
    for (qsizetype i = 0; i < n; ++i) {
        *to++ = units[i];
        if (units[i] == u'\'')
            *to++ = u'\'';
    }
    *to = u'\'';
}

// QuoteTextValue's literal appended to Out.
void appendTextValue(QString &Out, const QString &Text, bool National)
{
    // The mark is "0x" followed by the character U+0004, with at least one character after it.
    // With 1F behind the mark the result is 0x1F. With 1G the hexadecimal test fails, and the
    // whole value, mark included, is written as quoted text.
    if (Text.size() > 3 && Text.startsWith(QStringLiteral("0x\u0004"))) {
        const QString binary = QStringLiteral("0x") + Text.mid(3);
        if (isHexBinary(binary)) {
            Out += binary;
            return;
        }
    }
    appendQuoted(Out, Text, National);
}

// Text, all of its characters ASCII, equals Lower (lower-case ASCII) in
// lower case; -1 when Text holds another character.
int asciiLowerEquals(const QString &Text, QLatin1String Lower)
{
    // The loop goes on after a mismatch, because a character beyond ASCII further along must still
    // give -1. Lower is indexed only while equal holds, which needs equal lengths, so the index
    // stays within Lower.
    bool equal = Text.size() == Lower.size();
    for (qsizetype i = 0; i < Text.size(); ++i) {
        char16_t c = Text.at(i).unicode();
        if (c > 0x7F)
            return -1;
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        equal = equal && c == char16_t(Lower.at(i).unicode());
    }
    return equal ? 1 : 0;
}

// FieldValue.toLower() == Lower, for a lower-case ASCII Lower.
bool lowerEquals(const QString &FieldValue, QLatin1String Lower)
{
    // The common ASCII case needs no lower-case copy. Other texts take QString::toLower, since a
    // character outside ASCII can have an ASCII lower case: the Kelvin sign becomes k.
    const int ascii = asciiLowerEquals(FieldValue, Lower);
    return ascii < 0 ? FieldValue.toLower() == Lower : ascii == 1;
}

// The quoted name for error messages; names inside statements are built with the delimiters set on
// the scripter instead.
QString columnName(IColumn *Column)
{
    return QuoteName(Column->ColName());
}

// The entry at Index, or a raised error naming what is missing.
template <class T, class List>
com::ComPtr<T> requiredEntry(List *Entries, int Index, const char *What)
{
    // Turns a missing entry into a raised error such as "Field 3 not assigned", so callers can use
    // the returned pointer without testing it.
    com::ComPtr<T> entry = listEntry<T>(Entries, Index);
    if (!entry)
        raise(QLatin1String(What) + u' ' + QString::number(Index) + QStringLiteral(" not assigned"));
    return entry;
}

// For loops over a column list, where an index below Count() is expected to have an item.
com::ComPtr<IColumnListItem> columnItemAt(IColumnList *Columns, int Index)
{
    return requiredEntry<IColumnListItem>(Columns, Index, "Column list item");
}

// Callers test the index with fieldInRange first, so they can name the side that lacks the field;
// the error raised here is left for an entry that is null within the range.
com::ComPtr<IFieldListItem> fieldAt(IFieldList *Fields, int Index)
{
    return requiredEntry<IFieldListItem>(Fields, Index, "Field");
}

// A null list has no fields, so it counts as out of range rather than as an error. ScriptUpdateRow
// relies on this when it looks at both sides of a row.
bool fieldInRange(IFieldList *Fields, int Index)
{
    return Fields && Index >= 0 && Index < Fields->Count();
}

// Raises before the first use of a null argument, naming it in the message. It hands the pointer
// back, though the callers here use it only for the check.
template <class T>
T *requiredArgument(T *Object, const char *Name)
{
    if (!Object)
        raise(QString::fromLatin1(Name) + QStringLiteral(" not assigned"));
    return Object;
}

// The line after a row statement that fails the row when the statement
// did not change exactly one row: a keyed row that vanished since the
// comparison, or a key that is no longer unique, would otherwise pass as
// applied. The server's error names the statement, the table and the key.
QString rowCountCheck(const char *Verb, const QString &TableName, const QString &Condition)
{
    // The %s is left for RAISERROR to fill from its last argument. The table name and key
    // therefore never act as a format, and a percent sign in a key value stays as it is. The line
    // must come directly after the row statement, since the next statement sets @@ROWCOUNT anew.
    return QStringLiteral("IF @@ROWCOUNT <> 1 RAISERROR(N'%s', 16, 1, ") +
           nationalLiteral(QLatin1String(Verb) + QStringLiteral(" changed no row or more than one: the row of ") +
                           TableName + QStringLiteral(" where ") + Condition) +
           u')';
}

// Such a column gets its value from the server, which refuses one given in an INSERT or UPDATE;
// forEachWrittenColumn leaves it out for that reason.
bool isTimestamp(IColumn *Column)
{
    return Column->BaseType().compare(QLatin1String("timestamp"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The column on the side that is written to: the left one for mvLeft, else the right one. The
// names in a statement come from this side, while the row's values come from the fields the caller
// chose.
com::ComPtr<IColumn> ScripterBase::changedColumn(IDataCompareItem *Item, IColumnListItem *Pair)
{
    const com::ComPtr<IColumn> column =
        (Item->Direction() == mvLeft ? Pair->LeftColumn() : Pair->RightColumn()).query<IColumn>();
    if (!column)
        raise(QStringLiteral("Column not assigned"));
    return column;
}

// The one place that decides which columns a statement writes. The update, the plain insert and
// the prepared insert all go through it, so their columns and order agree. Computed and timestamp
// columns are left out, since the server sets them itself. The visitor gets bare pointers that are
// held only for the duration of its call.
template <class Visit>
void ScripterBase::forEachWrittenColumn(IDataCompareItem *Item, IColumnList *Columns, Visit &&Visitor)
{
    const int count = Columns->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumnListItem> pair = columnItemAt(Columns, i);
        const com::ComPtr<IColumn> column = changedColumn(Item, pair.get());
        if (!column->Computed() && !isTimestamp(column.get()))
            Visitor(pair.get(), column.get());
    }
}

QString ScripterBase::QuoteTextValue(const QString &Text, bool National)
{
    // A value marked as binary digits goes in as a binary literal, but only
    // when hexadecimal digits are all it holds.
    QString out;
    out.reserve(Text.size() + 8);
    appendTextValue(out, Text, National);
    return out;
}

// Cuts V into pieces of 1,024 characters. A V of 2,500 puts pieces of 1,024, 1,024 and 452 into
// SplitValue and returns an empty text; one of exactly 1,024 is returned whole. Pieces are added
// to what SplitValue already holds, so it must be empty before the call.
QString ScripterBase::SplitLongValue(const QString &V)
{
    constexpr qsizetype kPiece = 1024;
    QString rest = V;
    bool split = false;
    while (rest.size() > kPiece) {
        SplitValue << rest.left(kPiece);
        rest.remove(0, kPiece);
        split = true;
    }
    if (!split)
        return V;
    SplitValue << rest;
    return QString();
}

// The appending form below does the work; 24 characters hold the longer of the two literals
// written for servers other than type 3, which takes 23.
QString ScripterBase::dateLiteral(const QString &FieldValue, IColumn *Column) const
{
    QString literal;
    literal.reserve(24);
    appendDateLiteral(literal, FieldValue, Column);
    return literal;
}

void ScripterBase::appendDateLiteral(QString &Out, const QString &FieldValue, IColumn *Column) const
{
    // Read in the data files' one form, never by the machine's locale.
    DataFileDateParts when;
    // An unreadable date raises instead of going in as text, where the server would read day and
    // month by its own language settings.
    if (!parseDataFileDateParts(FieldValue, when))
        raise(QStringLiteral("The value of column ") + columnName(Column) +
              QStringLiteral(" cannot be read as a date and time"));
    // trimText's length, without the copy.
    qsizetype first = 0, last = FieldValue.size();
    while (first < last && FieldValue.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && FieldValue.at(last - 1).unicode() <= 0x20)
        --last;
    // A full date such as 12/31/2024 has 10 characters, so 11 or more mean that a time follows.
    // Blanks and control characters at either end are not counted, or a padded date would look
    // like one with a time.
    const bool dateOnly = last - first < 11;
    if (serverType() == stOracle) {
        // This form carries no decimals of a second, so the milliseconds are not written.
        // FormatDateTime takes nn for the minutes where the server's mask says MI; the two
        // patterns must describe the same text.
        const QDateTime at(QDate(when.year, when.month, when.day),
                           QTime(when.hour, when.minute, when.second, when.msec), Qt::UTC);
        Out += dateOnly ? QStringLiteral("TO_DATE('") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), at) +
                              QStringLiteral("', 'DD/MM/YYYY')")
                        : QStringLiteral("TO_DATE('") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), at) +
                              QStringLiteral("', 'DD/MM/YYYY HH24:MI:SS')");
        return;
    }
    // 'yyyymmdd' or 'yyyymmdd hh:nn:ss.zzz' (the year has four digits).
    char16_t *to = grow(Out, dateOnly ? 10 : 23);
    // Writes Value from its last digit backwards and moves to on by Width. Short numbers get
    // leading zeros: 7 in width 2 becomes 07. Digits beyond Width would be dropped, and Value must
    // not be negative.
    const auto digits = [&to](int Value, int Width) {
        for (int k = Width - 1; k >= 0; --k, Value /= 10)
            to[k] = char16_t(u'0' + Value % 10);
        to += Width;
    };
    *to++ = u'\'';
    digits(when.year, 4);
    digits(when.month, 2);
    digits(when.day, 2);
    // Both lengths passed to grow depend on the same flag: 8 digits and 2 quotes make 10, and a
    // blank with the 12 characters of the time makes 23. A change to either layout has to change
    // that number too.
    if (!dateOnly) {
        *to++ = u' ';
        digits(when.hour, 2);
        *to++ = u':';
        digits(when.minute, 2);
        *to++ = u':';
        digits(when.second, 2);
        *to++ = u'.';
        digits(when.msec, 3);
    }
    *to = u'\'';
}

QString ScripterBase::variantLiteral(const QString &FieldValue, IColumn *Column) const
{
    // The default for a value without a type mark; it leads to the NVarChar cast at the end.
    int digit = 7;
    QString v = FieldValue;
    // A marked value starts with U+0005 and a digit for its base type, and the value proper
    // follows from the third character on. With 0 and then 42 behind the mark, the result is
    // CAST(42 as int).
    if (v.startsWith(QChar(5))) {
        if (v.size() > 1 && v.at(1) >= u'0' && v.at(1) <= u'9')
            digit = v.at(1).unicode() - u'0';
        v = v.mid(2);
    }
    // The numeric base types by type digit. A value not in its type's
    // form goes in as text for the server to convert or refuse.
    const struct
    {
        int digit;
        bool integer;
        const char *type;
    } numbers[] = {{0, true, "int"},   {1, true, "smallint"}, {2, true, "BigInt"},
                   {3, false, "real"}, {4, false, "float"},   {5, false, "money"}};
    for (const auto &number : numbers) {
        if (number.digit != digit)
            continue;
        // Only a well-formed number is written bare. Anything else goes in as N'...' inside the
        // same cast, so the server still sees the intended type: CAST(N'abc' as int) fails there
        // with a conversion error.
        const bool wellFormed = number.integer ? isInteger(v) : isNumber(v);
        return QStringLiteral("CAST(") + (wellFormed ? v : quoteLiteral(v, true)) + QStringLiteral(" as ") +
               QLatin1String(number.type) + u')';
    }
    switch (digit) {
    case 6:
        return QStringLiteral("CAST(") + dateLiteral(v, Column) + QStringLiteral(" as DateTime)");
    // Compared without regard to case; every text other than "true" gives 0.
    case 8:
        return v.toLower() == QLatin1String("true") ? QStringLiteral("CAST(1 as bit)")
                                                     : QStringLiteral("CAST(0 as bit)");
    case 9: {
        // The digits are written bare into the cast, with no quoted fallback as the numbers have,
        // so a value that is not hexadecimal raises.
        if (!isHexBinary(v))
            raise(QStringLiteral("The value of column ") + columnName(Column) +
                  QStringLiteral(" is no binary value"));
        // The number of bytes, with an odd digit count rounded up: 0x1F has 4 characters and gives
        // 1, 0x1F2 has 5 and gives 2. A bare 0x would give 0, which is no valid length for
        // VarBinary, so the least is 1.
        const qsizetype bytes = std::max<qsizetype>(1, (v.size() - 1) / 2);
        return QStringLiteral("CAST(") + v + QStringLiteral(" as VarBinary(") + QString::number(bytes) +
               QStringLiteral("))");
    }
    // Digit 7 and any digit without a case of its own. The type is as long as the value, and at
    // least 1, because NVarChar(0) is refused by the server.
    default:
        return QStringLiteral("CAST(") + quoteLiteral(v, true) + QStringLiteral(" as NVarChar(") +
               QString::number(std::max<qsizetype>(1, v.size())) + QStringLiteral("))");
    }
}

void ScripterBase::FormatFieldValue(IColumnListItem *ColumnItem, IColumn *Column, QString &ColumnText,
                                    const QString &FieldValue, bool IsNull, QString &Value)
{
    Value.clear();
    requiredArgument(ColumnItem, "Column list item");
    requiredArgument(Column, "Column");
    // With this mark ColumnText is replaced by the name and SplitValue is left alone. Otherwise
    // the name is added to the end of ColumnText, which lets ScriptInsertRow pass its growing
    // column list, and the pieces of the value before are dropped.
    if (ColumnText == QLatin1String("$IGNORE$")) {
        ColumnText.clear();
        appendDelimitedName(ColumnText, Column->ColName(), ColDelimLeft, ColDelimRight);
    } else {
        appendDelimitedName(ColumnText, Column->ColName(), ColDelimLeft, ColDelimRight);
        SplitValue.clear();
    }
    // The bare word NULL, which keyCondition looks for to write IS NULL. A text value that reads
    // NULL comes back in quotes and is not mistaken for it.
    if (IsNull) {
        Value = QStringLiteral("NULL");
        return;
    }
    const int type = serverType();
    appendValueLiteral(Value, literalFormOf(ColumnItem, Column, type), Column, FieldValue, type);
}

// Depends only on the column pair and the server type, never on the row's value. That is why
// preparedInsertRow can work it out once per table and keep it.
int ScripterBase::literalFormOf(IColumnListItem *ColumnItem, IColumn *Column, int Type)
{
    int code = ColumnItem->FieldType();
    // For this server the recorded code counts only when it is 3, which becomes a decimal number.
    // For every other code the left column's data type decides: timestamp, a type starting with
    // interval, or else text, also when there is no left column.
    if (Type == stOracle) {
        if (code == 3) {
            code = 131;
        } else {
            const com::ComPtr<IColumn> left = ColumnItem->LeftColumn().query<IColumn>();
            const QString dataType = left ? left->DataType().toLower() : QString();
            code = dataType == QLatin1String("timestamp")     ? 135
                   : dataType.startsWith(QLatin1String("interval")) ? 132
                                                                  : 200;
        }
    }
    const ValueForm form = valueFormOf(code);
    // A long national column of type xml is written as xml.
    if (form == ValueForm::LongNational && Column->BaseType().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        return int(ValueForm::Xml);
    return int(form);
}

// Adds one literal to Out. Where a value does not fit its column's form, most cases fall back to
// N'...', so the server converts or refuses it rather than the script holding a broken token.
// Dates raise instead.
void ScripterBase::appendValueLiteral(QString &Out, int Form, IColumn *Column, const QString &FieldValue, int Type)
{
    // Always writes the untouched FieldValue, even where a case has already tried a changed copy
    // of it.
    const auto national = [&] { appendTextValue(Out, FieldValue, true); };
    switch (ValueForm(Form)) {
    case ValueForm::Date:
        appendDateLiteral(Out, FieldValue, Column);
        break;
    // The digits are copied as text and never turned into a number here, so length and leading
    // zeros are kept and nothing can overflow.
    case ValueForm::Integer:
        if (isInteger(FieldValue))
            appendUnits(Out, FieldValue);
        else
            national();
        break;
    // A comma is taken as the decimal separator, and only the first one is replaced: 3,14 becomes
    // 3.14. In 1,234,5 the second comma remains, the test fails, and the original text goes in as
    // N'1,234,5'.
    case ValueForm::Decimal: {
        const qsizetype comma = FieldValue.indexOf(u',');
        if (comma < 0 && isNumber(FieldValue)) {
            appendUnits(Out, FieldValue);
            break;
        }
        QString number = FieldValue;
        if (comma >= 0)
            number[comma] = u'.';
        if (isNumber(number))
            Out += number;
        else
            national();
        break;
    }
    case ValueForm::National:
        national();
        break;
    // True and false in any case become 1 and 0, and -1 counts as true. Anything else but 0 and 1,
    // such as 2, is left to the server as N'2'.
    case ValueForm::Bit: {
        if (lowerEquals(FieldValue, QLatin1String("false")))
            Out += u'0';
        else if (lowerEquals(FieldValue, QLatin1String("true")) || FieldValue == QLatin1String("-1"))
            Out += u'1';
        else if (FieldValue == QLatin1String("0") || FieldValue == QLatin1String("1"))
            Out += FieldValue;
        else
            national();
        break;
    }
    case ValueForm::Variant:
        Out += variantLiteral(FieldValue, Column);
        break;
    // Goes through a number, so the text is also put in plain form: -5 becomes 5 and 007 becomes
    // 7. A text that is no whole number is quoted.
    case ValueForm::UnsignedByte: {
        bool ok = false;
        const qlonglong number = FieldValue.toLongLong(&ok);
        if (ok)
            Out += QString::number(number < 0 ? -number : number);
        else
            national();
        break;
    }
    case ValueForm::Guid:
        // QuotedStr in place.
        Out += u'\'';
        // Copies the stretch up to each quote and then writes the quote doubled. When no quote is
        // left, the rest is copied and the loop ends; an empty value gives ''.
        for (qsizetype from = 0;;) {
            const qsizetype quote = FieldValue.indexOf(u'\'', from);
            Out.append(FieldValue.constData() + from, (quote < 0 ? FieldValue.size() : quote) - from);
            if (quote < 0)
                break;
            Out += QLatin1String("''");
            from = quote + 1;
        }
        Out += u'\'';
        break;
    case ValueForm::Binary:
        if (Type == stOracle) {
            const QString digits = FieldValue.startsWith(QLatin1String("0x")) ? FieldValue.mid(2) : FieldValue;
            const QString rest = SplitLongValue(digits);
            if (SplitValue.isEmpty())
                Out += QuotedStr(rest, u'\'');
        } else if (FieldValue.startsWith(QLatin1String("0x"))) {
            // The prefix may or may not have been recorded: 0x1F stays and 1F becomes 0x1F. In
            // both cases the digits are checked before they go in bare, and the quoted fallback
            // holds the value as it was recorded.
            if (isHexBinary(FieldValue))
                appendUnits(Out, FieldValue);
            else
                national();
        } else {
            const QString binary = QStringLiteral("0x") + FieldValue;
            if (isHexBinary(binary))
                Out += binary;
            else
                national();
        }
        break;
    case ValueForm::Text:
        appendTextValue(Out, FieldValue, false);
        break;
    case ValueForm::AsIs:
        Out += FieldValue;
        break;
    case ValueForm::TimeStamp:
        if (Type == stOracle)
            Out += QStringLiteral("TO_TIMESTAMP('") + QuoteStr(FieldValue) +
                   QStringLiteral("', 'DD/MM/YYYY HH24:MI:SSxFF')");
        else
            appendDateLiteral(Out, FieldValue, Column);
        break;
    // Uses appendQuoted, not appendTextValue, so a value is written as text even if it starts with
    // the binary mark. Style 1 makes the server keep white space that it would otherwise drop from
    // the document.
    case ValueForm::Xml:
        Out += QStringLiteral("CONVERT(xml,");
        appendQuoted(Out, FieldValue, true);
        Out += QStringLiteral(",1)");
        break;
    case ValueForm::LongNational:
        if (Type == stOracle) {
            QString literal;
            appendTextValue(literal, FieldValue, true);
            Out += SplitLongValue(literal);
        } else {
            national();
        }
        break;
    }
}

// ---- the row statements ------------------------------------------------------------

QString ScripterBase::keyCondition(IDataCompareItem *Item, IFieldList *Fields, const char *Verb, bool OracleNulls)
{
    // Joins one comparison per key column with AND, for example [Id] = 5 AND [Code] IS NULL with
    // brackets as delimiters. The side is used only in the error text.
    const QString side = Item->Direction() == mvLeft ? QStringLiteral("target") : QStringLiteral("source");
    const com::ComPtr<IColumnList> keys = Item->KeyCols();
    QString condition;
    // Without key columns the result is empty. ScriptUpdateRow tests for that and raises.
    const int count = keys ? keys->Count() : 0;
    for (int i = 0; i < count; ++i) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" AND ");
        const com::ComPtr<IColumnListItem> pair = columnItemAt(keys.get(), i);
        const com::ComPtr<IColumn> column = changedColumn(Item, pair.get());
        const int index = pair->FieldIndex();
        if (!fieldInRange(Fields, index))
            raise(QStringLiteral("Cannot ") + QLatin1String(Verb) + QStringLiteral(" using ") + side +
                  QStringLiteral(" data, ") + side + QStringLiteral(" field missing."));
        const com::ComPtr<IFieldListItem> field = fieldAt(Fields, index);
        QString name;
        QString literal;
        // Formatting a key value clears SplitValue. A caller that still needs the pieces of a long
        // value must use them before it asks for the condition.
        FormatFieldValue(pair.get(), column.get(), name, field->Value(), field->IsNull() != 0, literal);
        // A comparison with = NULL is never true in SQL, so a null key needs IS NULL to find its
        // row.
        if (literal == QLatin1String("NULL"))
            condition += name + (OracleNulls ? QStringLiteral(" IS NULL ") : QStringLiteral(" IS NULL"));
        else
            condition += name + QStringLiteral(" = ") + literal;
    }
    return condition;
}

QString ScripterBase::largeValueText(IColumn *Column, const QString &TableName, const QString &Where)
{
    // The letter picks the pair of variables for the value, such as C1 and C2 for a clob: the
    // first holds the large object, the second the piece to be added. Types not named here use R.
    const QString dataType = Column->DataType().toLower();
    const QString x = dataType == QLatin1String("blob")    ? QStringLiteral("B")
                      : dataType == QLatin1String("clob")  ? QStringLiteral("C")
                      : dataType == QLatin1String("nclob") ? QStringLiteral("N")
                      : dataType == QLatin1String("long")  ? QStringLiteral("L")
                                                           : QStringLiteral("R");
    const QString name = delimitName(Column->ColName(), QStringLiteral("\""), QStringLiteral("\""));
    QStringList lines;
    // Three steps that depend on their order: read the stored large object into the first
    // variable, append the remaining pieces to it, and write it back to the row. Where stands
    // inside a quoted statement text, so callers pass it through QuoteStr first.
    lines << QStringLiteral("EXECUTE IMMEDIATE 'SELECT ") + name + QStringLiteral(" FROM ") + TableName +
                 QStringLiteral(" WHERE ") + Where + QStringLiteral("' INTO ") + x + u'1' + ScriptLineTermination;
    // Starts at 1 because the first piece is already in the row statement itself, as the callers
    // put it there. Starting at 0 would store it twice.
    for (qsizetype i = 1; i < SplitValue.size(); ++i) {
        const QString piece = SplitValue.at(i);
        const QString value = x == QLatin1String("C")   ? u'\'' + piece + u'\''
                              : x == QLatin1String("N") ? QStringLiteral("N'") + piece + u'\''
                                                        : QStringLiteral("HexToRaw('") + piece + QStringLiteral("')");
        lines << x + QStringLiteral("2 := ") + value + ScriptLineTermination + QStringLiteral("dbms_lob.append(") + x +
                     QStringLiteral("1, ") + x + QStringLiteral("2);");
    }
    lines << QStringLiteral("EXECUTE IMMEDIATE 'UPDATE ") + TableName + QStringLiteral(" SET ") + name +
                 QStringLiteral(" = :Value WHERE ") + Where + QStringLiteral("' USING ") + x + u'1' +
                 ScriptLineTermination;
    return lines.join(CrLf);
}

void ScripterBase::sendRowStatement(const QString &Statement)
{
    // Needs a loader to be set; without one the call raises before the timer is started.
    if (!Load)
        raise(QStringLiteral("Internal error, Data Loader not defined"));
    STime = Now();
    QString errorText;
    // A refused statement raises with the server's text, so a return from here means that it ran.
    // AdjustTimer is then reached only after a success.
    if (!Load->ExecuteQuery(Statement, com::WordFalse, errorText))
        raise(errorText);
    AdjustTimer();
}

bool ScripterBase::ScriptDeleteRow(IDataCompareItem *Item, IFieldList *Fields, bool, const QString &TableName,
                                   QString &Script, bool Execute)
{
    // Failures are raised, so the result is true whenever the method returns. Script is added to
    // before the statement is sent, and therefore still holds the statement when sending fails.
    requiredArgument(Item, "Data compare item");
    const QString condition = keyCondition(Item, Fields, "set", false);
    const QString statement = ShortScriptLines(
        QStringLiteral("DELETE FROM ") + TableName + QStringLiteral(" WHERE ") + trimText(condition),
        false);
    Script += statement + ScriptLineTermination;
    // The check belongs to the script text alone; what is sent below is the bare statement.
    if (CheckRowCounts)
        Script += rowCountCheck("DELETE", TableName, trimText(condition)) + ScriptLineTermination;
    if (Execute && !DelayedExec && !DontExecScript)
        sendRowStatement(statement);
    return true;
}

bool ScripterBase::ScriptUpdateRow(IDataCompareItem *Item, IFieldList *FieldsA, IFieldList *FieldsB,
                                   IColumnList *Columns, bool, const QString &TableName, QString &Script,
                                   bool Execute)
{
    requiredArgument(Item, "Data compare item");
    requiredArgument(Columns, "Column list");
    // For mvLeft the left side is written with the values of FieldsB, otherwise the right side
    // with those of FieldsA. The same fields supply the key condition further down.
    const bool target = Item->Direction() == mvLeft;
    IFieldList *values = target ? FieldsB : FieldsA;
    const QString side = target ? QStringLiteral("target") : QStringLiteral("source");
    const int type = serverType();

    QString setList;
    QString extra;
    bool force = false;
    forEachWrittenColumn(Item, Columns, [&](IColumnListItem *pair, IColumn *column) {
        const int index = pair->FieldIndex();
        // One side marking the field as unmodified is enough to leave the column out. A side that
        // lacks the field has no say here, but if it is the side that supplies the values, the
        // test below raises.
        if ((fieldInRange(FieldsA, index) && fieldAt(FieldsA, index)->Modified() == 0) ||
            (fieldInRange(FieldsB, index) && fieldAt(FieldsB, index)->Modified() == 0))
            return;
        if (!setList.isEmpty())
            setList += QStringLiteral(", ");
        if (!fieldInRange(values, index))
            raise(QStringLiteral("Cannot update using ") + side + QStringLiteral(" data, ") + side +
                  QStringLiteral(" field missing."));
        const com::ComPtr<IFieldListItem> field = fieldAt(values, index);
        QString name;
        QString literal;
        FormatFieldValue(pair, column, name, field->Value(), field->IsNull() != 0, literal);
        if (type == stOracle && !SplitValue.isEmpty()) {
            literal = QuotedStr(SplitValue.first(), u'\'');
            extra += largeValueText(column, TableName, QStringLiteral("%INSERTWHERE%"));
        }
        setList += name + QStringLiteral(" = ") + literal;
        // Set once any literal of the row is a binary or an xml conversion, and kept for the whole
        // statement, as ShortScriptLines takes one flag for all of it.
        force = force || literal.startsWith(QLatin1String("0x")) || literal.startsWith(QLatin1String("CONVERT"));
    });
    // No column differs, so there is nothing to write: Script stays as it was, nothing is sent,
    // and the row counts as done.
    if (setList.isEmpty())
        return true;

    // Taken only after the SET list is complete, since formatting the keys drops the pieces in
    // SplitValue. The long-value statements were made before this point and carry a placeholder
    // that is filled in below.
    const QString condition = trimText(keyCondition(Item, values, "update", false));
    // Without a condition the statement would not be tied to the compared row, so it is refused
    // before anything reaches Script.
    if (condition.isEmpty())
        raise(QStringLiteral("The script generator returned an empty where clause for the update script."));
    const QString statement = ShortScriptLines(
        QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET ") +
            setList + QStringLiteral(" WHERE ") + condition,
        force);
    QString text = statement + ScriptLineTermination;
    if (CheckRowCounts)
        text += rowCountCheck("UPDATE", TableName, condition) + ScriptLineTermination;
    if (type == stOracle && !extra.isEmpty())
        text += extra.replace(QStringLiteral("%INSERTWHERE%"), QuoteStr(condition)) + CrLf;
    Script += text;
    if (Execute && !DelayedExec)
        sendRowStatement(type == stOracle ? oracleDeclarations() + QStringLiteral("BEGIN") + CrLf + statement + CrLf +
                                                QStringLiteral("END;")
                                          : statement);
    return true;
}

// ---- INSERT statements row after row --------------------------------------------------

struct ScripterBase::RowStatementCache
{
    // What the INSERT head was made for (held, so that no other list or
    // item can come to lie where they lay); no item before the first.
    com::ComPtr<IDataCompareItem> item;
    com::ComPtr<IColumnList> columns;
    // Held as text and compared by value, unlike the item and the columns, which are compared by
    // address.
    QString table;
    // "INSERT INTO <table> (<columns>) VALUES ("
    QString head;
    struct Value
    {
        // Columns that are not written have no entry, so this can differ from the entry's position
        // in values.
        int index; // in the row's fields
        int form; // literalFormOf
        com::ComPtr<IColumn> column;
    };
    // In the order of the names in head. The two are made in the same pass and must stay in step,
    // or values would go into the wrong columns.
    std::vector<Value> values;
    QString statement; // the row's, its buffer kept from row to row
};

void ScripterBase::useRowStatementCache(bool On)
{
    // Turning it on starts with an empty cache, also when one was already in use. Turning it off
    // releases the item, list and columns it held.
    if (On)
        RowStatements = std::make_shared<RowStatementCache>();
    else
        RowStatements.reset();
}

// Returns false, with Statement untouched, whenever the row has to take the plain way in
// ScriptInsertRow. That is the case without a cache, for server type 3, and for rows it cannot
// finish itself.
bool ScripterBase::preparedInsertRow(IDataCompareItem *Item, IFieldList *Fields, IColumnList *Columns,
                                     const QString &TableName, int Type, QString &Statement)
{
    if (!RowStatements || Type == stOracle)
        return false;
    RowStatementCache &cache = *RowStatements;
    // Rebuilds for a different item, column list or table name. The name delimiters are not
    // compared, so a change to them shows only after the next rebuild.
    if (cache.item.get() != Item || cache.columns.get() != Columns || cache.table != TableName) {
        // The columns as ScriptInsertRow takes them, once for the table. A
        // failure raises as it would at the row, and nothing is kept.
        RowStatementCache made;
        QString columnList;
        forEachWrittenColumn(Item, Columns, [&](IColumnListItem *pair, IColumn *column) {
            if (!made.values.empty())
                columnList += QStringLiteral(", ");
            appendDelimitedName(columnList, column->ColName(), ColDelimLeft, ColDelimRight);
            // Keeps what is the same for every row of the table, so that a row costs no more
            // column look-ups or type tests.
            made.values.push_back({pair->FieldIndex(), literalFormOf(pair, column, Type), com::ComPtr<IColumn>(column)});
        });
        made.head = QStringLiteral("INSERT INTO ") + TableName + QStringLiteral(" (") + columnList +
                    QStringLiteral(") VALUES (");
        made.item = com::ComPtr<IDataCompareItem>(Item);
        made.columns = com::ComPtr<IColumnList>(Columns);
        made.table = TableName;
        // Carries the old text buffer over, so that changing tables does not give up the memory it
        // has grown to.
        made.statement = std::move(cache.statement);
        cache = std::move(made);
    }
    QString &text = cache.statement;
    // Unlike clear(), resize(0) lets the string keep its buffer, so later rows of similar length
    // need no new allocation.
    text.resize(0);
    text += cache.head;
    // Where the values start. Comparing the length with it tells whether any value has written
    // something yet.
    const qsizetype values = text.size();
    for (const RowStatementCache::Value &v : cache.values) {
        // A separator follows a value that wrote something (as the plain
        // way's lists go); a value that wrote nothing before any other is
        // left to the plain way.
        if (text.size() > values) {
            char16_t *to = grow(text, 2);
            to[0] = u',';
            to[1] = u' ';
        } else if (&v != &cache.values.front()) {
            return false;
        }
        // Leaves the missing field to the plain way, which raises the error that names the side.
        if (!fieldInRange(Fields, v.index))
            return false;
        const com::ComPtr<IFieldListItem> field = fieldAt(Fields, v.index);
        // Four units without a terminator; the length comes from grow.
        if (field->IsNull() != 0)
            std::memcpy(grow(text, 4), u"NULL", 4 * sizeof(char16_t));
        else
            appendValueLiteral(text, v.form, v.column.get(), field->Value(), Type);
    }
    // Reached when a single column wrote nothing; the loop only notices this for an earlier column
    // when it comes to the next one. A table without written columns is let through.
    if (!cache.values.empty() && text.size() == values)
        return false;
    text += u')';
    Statement = ShortScriptLines(text, false);
    return true;
}

bool ScripterBase::ScriptInsertRow(IDataCompareItem *Item, IFieldList *Fields, IColumnList *Columns, bool,
                                   const QString &TableName, QString &Script, bool Execute)
{
    // Tries the prepared statement first and builds the row in full only when that declines. Both
    // ways use the same column walk, literal forms and separators, and a change to one must be
    // made in the other as well.
    requiredArgument(Item, "Data compare item");
    requiredArgument(Columns, "Column list");
    // Drops pieces left from an earlier row, which could otherwise be taken for those of this one.
    SplitValue.clear();
    const int type = serverType();
    // A table's rows after its first: the same statement, made from what
    // its columns share.
    QString prepared;
    if (preparedInsertRow(Item, Fields, Columns, TableName, type, prepared)) {
        Script += prepared;
        Script += ScriptLineTermination;
        if (CheckRowCounts)
            Script += rowCountCheck("INSERT", TableName, trimText(keyCondition(Item, Fields, "insert", false))) +
                      ScriptLineTermination;
        if (Execute && !DelayedExec)
            sendRowStatement(prepared);
        return true;
    }
    const QString side = Item->Direction() == mvLeft ? QStringLiteral("target") : QStringLiteral("source");

    // Server type 3: the row's key condition, for the statements that
    // append long values (taken first, since a literal's pieces are
    // dropped with the next value formatted).
    const QString oracleWhere = type == stOracle ? QuoteStr(keyCondition(Item, Fields, "insert", true)) : QString();

    QString columnList;
    QString valueList;
    QString extra;
    const int count = Columns->Count();
    // Rough guesses per column to save reallocations; longer names and values simply make the
    // strings grow.
    columnList.reserve(16 * count);
    valueList.reserve(24 * count);
    forEachWrittenColumn(Item, Columns, [&](IColumnListItem *pair, IColumn *column) {
        // The names are separated by the same test as the values, so both lists get their
        // separators at the same columns.
        if (!valueList.isEmpty()) {
            columnList += QStringLiteral(", ");
            valueList += QStringLiteral(", ");
        }
        const int index = pair->FieldIndex();
        if (!fieldInRange(Fields, index))
            raise(QStringLiteral("Cannot insert using ") + side + QStringLiteral(" data, ") + side +
                  QStringLiteral(" field missing."));
        const com::ComPtr<IFieldListItem> field = fieldAt(Fields, index);
        QString literal;
        // The column list itself is passed as the name text, so the call adds the delimited name
        // to its end and puts the value into literal.
        FormatFieldValue(pair, column, columnList, field->Value(), field->IsNull() != 0, literal);
        if (type == stOracle) {
            literal = SplitLongValue(literal);
            if (!SplitValue.isEmpty()) {
                literal = QuotedStr(SplitValue.first(), u'\'');
                extra += largeValueText(column, TableName, oracleWhere);
            }
        }
        valueList += literal;
    });

    const QString statement = ShortScriptLines(QStringLiteral("INSERT INTO ") + TableName + QStringLiteral(" (") +
                                                   columnList + QStringLiteral(") VALUES (") + valueList + u')',
                                               false);
    QString text = statement + ScriptLineTermination;
    // The inserted row's own key values form this condition. The lists are finished by now, so it
    // does no harm that formatting the keys clears SplitValue.
    if (CheckRowCounts)
        text += rowCountCheck("INSERT", TableName, trimText(keyCondition(Item, Fields, "insert", false))) +
                ScriptLineTermination;
    if (type == stOracle && !extra.isEmpty())
        text += extra + CrLf;
    Script += text;
    // Server type 3 gets the statement wrapped in a block with its declarations, other types get
    // it bare. Script was filled just before, so it keeps the statement even when sending raises.
    if (Execute && !DelayedExec)
        sendRowStatement(type == stOracle ? oracleDeclarations() + QStringLiteral("BEGIN") + CrLf + statement + CrLf +
                                                QStringLiteral("END;")
                                          : statement);
    return true;
}

} // namespace tamzo::script
