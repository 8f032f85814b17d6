#include "textalignment.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tamzo::convert {

namespace {

// The marks the alignment inserts and deletes.
bool IsAlignmentMark(QChar c)
{
    return c == u'(' || c == u')' || c == u' ';
}

} // namespace

// The walk never goes back, so the text is rebuilt in one pass: `out`
// holds the characters before the position (its length is the position)
// and Text[next...] the characters from it on.
bool AlignParentheses(QString &Text, const QString &Reference)
{
    const qsizetype textLength = Text.size();
    const qsizetype referenceLength = Reference.size();
    QString out;
    out.reserve(std::max(textLength, referenceLength));
    qsizetype next = 0;
    bool changed = false;

    // One position where both texts have a character.
    const auto step = [&](QChar c, QChar d) {
        if (c == d) {
            out.append(d);
            ++next;
        } else if (IsAlignmentMark(c)) {
            out.append(c);
            changed = true;
        } else if (IsAlignmentMark(d)) {
            ++next;
            changed = true;
        } else {
            out.append(d);
            ++next;
        }
    };

    if (referenceLength >= textLength) {
        while (out.size() < referenceLength) {
            const QChar c = Reference.at(out.size());
            if (next < textLength) {
                step(c, Text.at(next));
            } else if (IsAlignmentMark(c)) {
                out.append(c);
                changed = true;
            } else {
                break;
            }
        }
        // The insertions can leave characters of Text after the walk has
        // used up Reference ("([a]>(0))" against "([a] > 0)" ends with a
        // closing parenthesis too many); they are dealt with as below.
    } else {
        while (next < textLength && out.size() < referenceLength)
            step(Reference.at(out.size()), Text.at(next));
    }
    // Past the end of Reference, Text's marks up to its first other
    // character are ones Reference lacks.
    while (next < textLength && IsAlignmentMark(Text.at(next))) {
        ++next;
        changed = true;
    }
    if (changed)
        Text = out.append(QStringView(Text).mid(next));
    return changed;
}

namespace {

enum class TokenKind { Literal, Name, Number, Word, Operator, Comma, Open, Close, Comment };

struct Token
{
    TokenKind kind;
    QStringView text; // where it stands in the text (which outlives it)
    QString joined;   // a signed number written with blanks after its sign, without them

    QStringView compared() const { return joined.isNull() ? text : QStringView(joined); }
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || c.isDigit();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class Tokeniser
{
public:
    explicit Tokeniser(QStringView text) : m_text(text) {}

    // The next token; false at the end of the text.
    bool next(Token &t)
    {
        const qsizetype n = m_text.size();
        qsizetype i = skipBlanks(m_next);
        if (i >= n)
            return false;
        const QChar c = m_text[i];
        const qsizetype start = i;
        t.joined = QString();
        if (c == u'-' && at(i + 1) == u'-') {
            t.kind = TokenKind::Comment;
            while (i < n && m_text[i] != u'\r' && m_text[i] != u'\n')
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            t.kind = TokenKind::Comment;
            const qsizetype end = m_text.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if ((c == u'N' || c == u'n') && at(i + 1) == u'\'') {
            t.kind = TokenKind::Literal;
            i = delimited(i + 1, u'\'');
        } else if (c == u'\'') {
            t.kind = TokenKind::Literal;
            i = delimited(i, u'\'');
        } else if (c == u'[') {
            t.kind = TokenKind::Name;
            i = delimited(i, u']');
        } else if (c == u'"') {
            t.kind = TokenKind::Name;
            i = delimited(i, u'"');
        } else if (startsNumber(i)) {
            t.kind = TokenKind::Number;
            i = number(i);
        } else if ((c == u'+' || c == u'-') && signPosition() && startsNumber(skipBlanks(i + 1))) {
            const qsizetype digits = skipBlanks(i + 1);
            t.kind = TokenKind::Number;
            i = number(digits);
            if (digits != start + 1)
                t.joined = c + m_text.mid(digits, i - digits).toString();
        } else if (isWordStart(c)) {
            t.kind = TokenKind::Word;
            while (i < n && isWordChar(m_text[i]))
                ++i;
        } else if (c == u'(' || c == u')' || c == u',') {
            t.kind = c == u'(' ? TokenKind::Open : c == u')' ? TokenKind::Close : TokenKind::Comma;
            ++i;
        } else {
            // One unit, or one of <= >= <> != !< !>.
            t.kind = TokenKind::Operator;
            const QChar d = at(i + 1);
            const bool pair = (c == u'<' && (d == u'=' || d == u'>')) || (c == u'>' && d == u'=') ||
                              (c == u'!' && (d == u'=' || d == u'<' || d == u'>'));
            i += pair ? 2 : 1;
        }
        t.text = m_text.mid(start, i - start);
        m_next = i;
        m_last = t.kind;
        m_any = true;
        return true;
    }

private:
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }

    // Past the closing delimiter of the text opened at `open` (a doubled
    // delimiter stands for itself); the end of the text when unclosed.
    qsizetype delimited(qsizetype open, QChar close) const
    {
        qsizetype i = open + 1;
        while (i < m_text.size()) {
            if (m_text[i] == close) {
                if (at(i + 1) != close)
                    return i + 1;
                ++i;
            }
            ++i;
        }
        return i;
    }

    qsizetype skipBlanks(qsizetype i) const
    {
        while (i < m_text.size() && m_text[i].unicode() <= 0x20)
            ++i;
        return i;
    }

    bool startsNumber(qsizetype i) const
    {
        return isDigit(at(i)) || (at(i) == u'.' && isDigit(at(i + 1)));
    }

    // Past the number at i: hexadecimal 0x..., or digits, a fraction and
    // an exponent.
    qsizetype number(qsizetype i) const
    {
        if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
            i += 2;
            while (isDigit(at(i)) || (at(i).toLower() >= u'a' && at(i).toLower() <= u'f'))
                ++i;
            return i;
        }
        while (isDigit(at(i)))
            ++i;
        if (at(i) == u'.') {
            ++i;
            while (isDigit(at(i)))
                ++i;
        }
        if (at(i) == u'e' || at(i) == u'E') {
            const qsizetype digits = (at(i + 1) == u'+' || at(i + 1) == u'-') ? i + 2 : i + 1;
            if (isDigit(at(digits))) {
                i = digits;
                while (isDigit(at(i)))
                    ++i;
            }
        }
        return i;
    }

    // Whether a sign here belongs to the number after it: nothing before
    // it, or an opening parenthesis, a comma or an operator.
    bool signPosition() const
    {
        return !m_any || m_last == TokenKind::Open || m_last == TokenKind::Comma || m_last == TokenKind::Operator;
    }

    QStringView m_text;
    qsizetype m_next = 0;
    TokenKind m_last = TokenKind::Comment;
    bool m_any = false; // a token was read
};

// The words after which a parenthesised group is a grouping, not the
// arguments of a call or a list.
bool isJoiningKeyword(QStringView word)
{
    static const QStringView keywords[] = {u"and",  u"or",   u"not",     u"is",   u"case",
                                           u"when", u"then", u"else",    u"between", u"like",
                                           u"escape", u"select", u"where", u"having", u"return"};
    if (word.size() > 7)
        return false;
    for (const QStringView keyword : keywords)
        if (word.size() == keyword.size() && word.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isCallee(const Token &t)
{
    return t.kind == TokenKind::Name || (t.kind == TokenKind::Word && !isJoiningKeyword(t.text));
}

// Whether the contents of a group are one operand - a group, a literal,
// number, name or word, or a dotted name with or without a call after it
// - is read by a small automaton over its elements, so that the contents
// of a group taken out pass to the group around it without being read
// again: each level keeps the map of states its elements make so far, and
// maps compose.
enum class OperandPart : unsigned char { Atom, Dot, Call, Group, Value, Other };
enum class OperandState : unsigned char { Empty, OneAtom, OneOther, DotAfter, Dotted, Called, None };
constexpr std::size_t kOperandStates = 7;

OperandState operandAfter(OperandState state, OperandPart e)
{
    using P = OperandPart;
    using S = OperandState;
    switch (state) {
    case S::Empty:
        return e == P::Atom ? S::OneAtom : (e == P::Group || e == P::Call || e == P::Value) ? S::OneOther : S::None;
    case S::OneAtom:
    case S::Dotted:
        return e == P::Dot ? S::DotAfter : e == P::Call ? S::Called : S::None;
    case S::DotAfter:
        return e == P::Atom ? S::Dotted : S::None;
    default:
        return S::None;
    }
}

bool isOperand(OperandState state)
{
    using S = OperandState;
    return state == S::OneAtom || state == S::OneOther || state == S::Dotted || state == S::Called;
}

// What a run of elements makes of each state it starts from.
struct OperandMap
{
    std::array<OperandState, kOperandStates> to{OperandState::Empty,    OperandState::OneAtom, OperandState::OneOther,
                                                OperandState::DotAfter, OperandState::Dotted,  OperandState::Called,
                                                OperandState::None};

    void add(OperandPart e)
    {
        for (OperandState &s : to)
            s = operandAfter(s, e);
    }
    // This run followed by `next`.
    void add(const OperandMap &next)
    {
        for (OperandState &s : to)
            s = next.to[std::size_t(s)];
    }
    bool operand() const { return isOperand(to[std::size_t(OperandState::Empty)]); }
};

OperandPart operandPartOf(const Token &t)
{
    switch (t.kind) {
    case TokenKind::Name:
    case TokenKind::Word:
        return OperandPart::Atom;
    case TokenKind::Literal:
    case TokenKind::Number:
        return OperandPart::Value;
    case TokenKind::Operator:
        return t.text.size() == 1 && t.text[0] == u'.' ? OperandPart::Dot : OperandPart::Other;
    default:
        return OperandPart::Other;
    }
}

// Which tokens of a text, by their index, the comparison passes over: the
// redundant parentheses; none when the parentheses do not balance. One
// pass without recursion over the tokens as they are read: an opening
// parenthesis is passed over with its closing one when its group closes
// as redundant, its contents staying as elements of the group around it.
std::vector<bool> redundantParentheses(QStringView text)
{
    // Token indexes in 32 bits; a text of 4 G units or more is compared
    // as it stands.
    if (text.size() >= qsizetype(UINT32_MAX))
        return {};
    // 16 bytes a level, so that deep nesting stays in the caches.
    struct Level
    {
        std::uint32_t open = 0; // the index of its "("
        OperandMap map;          // what its elements so far make of a state
        std::uint8_t count = 0;  // its elements, counted up to 2
        bool call = false;
        bool lastCallee = false;
        bool oneGroup = false; // its first element is a group kept
    };
    static_assert(sizeof(Level) <= 16);
    std::vector<bool> passed;
    std::vector<Level> levels(1);
    Tokeniser tokeniser(text);
    for (Token t; tokeniser.next(t);) {
        const auto index = std::uint32_t(passed.size());
        passed.push_back(false);
        if (t.kind == TokenKind::Open) {
            Level level;
            level.open = index;
            level.call = levels.back().count > 0 && levels.back().lastCallee;
            levels.push_back(level);
        } else if (t.kind == TokenKind::Close) {
            if (levels.size() == 1)
                return {};
            const Level group = levels.back();
            levels.pop_back();
            Level &into = levels.back();
            if (!group.call && group.map.operand()) {
                // Redundant: its elements become the outer group's.
                passed[group.open] = true;
                passed[index] = true;
                into.map.add(group.map);
                if (into.count == 0 && group.count == 1)
                    into.oneGroup = group.oneGroup;
                into.count = std::uint8_t(std::min(2, into.count + group.count));
                into.lastCallee = group.lastCallee;
            } else {
                into.map.add(group.call ? OperandPart::Call : OperandPart::Group);
                into.oneGroup = into.count == 0;
                into.count = std::uint8_t(std::min(2, into.count + 1));
                into.lastCallee = false;
            }
        } else {
            Level &level = levels.back();
            level.map.add(operandPartOf(t));
            level.count = std::uint8_t(std::min(2, level.count + 1));
            level.lastCallee = isCallee(t);
        }
    }
    if (levels.size() != 1)
        return {};
    // Parentheses around the whole text: the text's one element is a group
    // kept, and every token around it is a parenthesis passed over, so its
    // marks are the first and the last token not passed.
    const Level &top = levels.front();
    if (top.count == 1 && top.oneGroup) {
        const auto first = std::find(passed.begin(), passed.end(), false);
        const auto last = std::find(passed.rbegin(), passed.rend(), false);
        *first = true;
        *last = true;
    }
    return passed;
}

// A text's tokens as compared, read again in order with the redundant
// parentheses passed over.
class ComparedTokens
{
public:
    explicit ComparedTokens(QStringView text) : m_tokeniser(text), m_passed(redundantParentheses(text)) {}

    bool next(Token &t)
    {
        while (m_tokeniser.next(t)) {
            const std::size_t index = m_index++;
            if (index >= m_passed.size() || !m_passed[index])
                return true;
        }
        return false;
    }

private:
    Tokeniser m_tokeniser;
    std::vector<bool> m_passed;
    std::size_t m_index = 0;
};

// Whether a word is made of NULL, IS and NOT run together, in any case.
bool isNullWords(QStringView word)
{
    static const char16_t *const parts[] = {u"null", u"is", u"not"};
    qsizetype i = 0;
    while (i < word.size()) {
        bool found = false;
        for (const char16_t *part : parts) {
            const QStringView p(part);
            if (word.mid(i).startsWith(p, Qt::CaseInsensitive)) {
                i += p.size();
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return !word.isEmpty();
}

QString foldNullWords(const QString &text)
{
    QString out = text;
    Tokeniser tokeniser(text);
    for (Token t; tokeniser.next(t);) {
        if (t.kind != TokenKind::Word || !isNullWords(t.text))
            continue;
        const qsizetype start = t.text.data() - text.constData();
        for (qsizetype i = start; i < start + t.text.size(); ++i)
            out[i] = out[i].toLower();
    }
    return out;
}

} // namespace

bool SameExpression(const QString &A, const QString &B)
{
    if (A == B)
        return true;
    ComparedTokens a(A);
    ComparedTokens b(B);
    Token x;
    Token y;
    for (;;) {
        const bool more = a.next(x);
        if (more != b.next(y))
            return false;
        if (!more)
            return true;
        if (x.compared() != y.compared())
            return false;
    }
}

bool DifferOnlyInNullCase(const QString &A, const QString &B)
{
    return A.size() == B.size() && foldNullWords(A) == foldNullWords(B);
}

} // namespace tamzo::convert
