#include "textalignment.h"

#include <QStringList>

#include <algorithm>
#include <array>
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
    } else {
        while (next < textLength) {
            const QChar d = Text.at(next);
            if (out.size() < referenceLength) {
                step(Reference.at(out.size()), d);
            } else if (IsAlignmentMark(d)) {
                ++next;
                changed = true;
            } else {
                break;
            }
        }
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
    qsizetype start;  // where it stands in the text
    qsizetype length;
    QStringView text; // as compared, in the text (which outlives it) or in `joined`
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

    std::vector<Token> tokens()
    {
        std::vector<Token> out;
        out.reserve(m_text.size() / 2 + 1);
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text[i];
            if (c.unicode() <= 0x20) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            TokenKind kind;
            if (c == u'-' && at(i + 1) == u'-') {
                kind = TokenKind::Comment;
                while (i < n && m_text[i] != u'\r' && m_text[i] != u'\n')
                    ++i;
            } else if (c == u'/' && at(i + 1) == u'*') {
                kind = TokenKind::Comment;
                const qsizetype end = m_text.indexOf(u"*/", i + 2);
                i = end < 0 ? n : end + 2;
            } else if ((c == u'N' || c == u'n') && at(i + 1) == u'\'') {
                kind = TokenKind::Literal;
                i = delimited(i + 1, u'\'');
            } else if (c == u'\'') {
                kind = TokenKind::Literal;
                i = delimited(i, u'\'');
            } else if (c == u'[') {
                kind = TokenKind::Name;
                i = delimited(i, u']');
            } else if (c == u'"') {
                kind = TokenKind::Name;
                i = delimited(i, u'"');
            } else if (startsNumber(i)) {
                kind = TokenKind::Number;
                i = number(i);
            } else if ((c == u'+' || c == u'-') && signPosition(out) && startsNumber(skipBlanks(i + 1))) {
                const qsizetype digits = skipBlanks(i + 1);
                const qsizetype end = number(digits);
                Token t{TokenKind::Number, start, end - start, m_text.mid(start, end - start), QString()};
                if (digits != i + 1)
                    t.joined = c + m_text.mid(digits, end - digits).toString();
                out.push_back(std::move(t));
                i = end;
                continue;
            } else if (isWordStart(c)) {
                kind = TokenKind::Word;
                while (i < n && isWordChar(m_text[i]))
                    ++i;
            } else if (c == u'(' || c == u')' || c == u',') {
                kind = c == u'(' ? TokenKind::Open : c == u')' ? TokenKind::Close : TokenKind::Comma;
                ++i;
            } else {
                kind = TokenKind::Operator;
                static const QStringView pairs[] = {u"<=", u">=", u"<>", u"!=", u"!<", u"!>"};
                i += 1;
                for (const QStringView pair : pairs)
                    if (m_text.mid(start).startsWith(pair)) {
                        i = start + 2;
                        break;
                    }
            }
            out.push_back({kind, start, i - start, m_text.mid(start, i - start), QString()});
        }
        return out;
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
    static bool signPosition(const std::vector<Token> &before)
    {
        if (before.empty())
            return true;
        const TokenKind k = before.back().kind;
        return k == TokenKind::Open || k == TokenKind::Comma || k == TokenKind::Operator;
    }

    QStringView m_text;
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

// The parentheses as compared.
constexpr char16_t kMarks[] = u"()";

// An expression's tokens as compared: views into its text and its tokens.
struct ExpressionTokens
{
    std::vector<Token> tokens;
    std::vector<QStringView> compared;
};

// The token texts with the redundant parentheses removed; the tokens as
// they stand when the parentheses do not balance. One pass without
// recursion: every parenthesis is written as it comes, and an opening one
// is struck out when its group closes as redundant, its contents staying
// where they are as elements of the group around it.
ExpressionTokens expressionTokens(const QString &text)
{
    ExpressionTokens result;
    result.tokens = Tokeniser(text).tokens();
    const std::vector<Token> &tokens = result.tokens;
    struct Written
    {
        const Token *token; // null for a parenthesis
        QChar mark;
        bool struck = false;
    };
    struct Level
    {
        std::size_t open = 0; // where its "(" was written
        bool call = false;
        OperandMap map;       // what its elements so far make of a state
        int count = 0;        // its elements, counted up to 2
        bool lastCallee = false;
        // The only element when it is a group kept: where its marks stand.
        std::size_t groupOpen = 0, groupClose = 0;
        bool oneGroup = false;
    };
    std::vector<Written> out;
    out.reserve(tokens.size());
    std::vector<Level> levels(1);
    bool balanced = true;
    for (const Token &t : tokens) {
        if (t.kind == TokenKind::Open) {
            Level level;
            level.open = out.size();
            level.call = levels.back().count > 0 && levels.back().lastCallee;
            levels.push_back(level);
            out.push_back({nullptr, u'('});
        } else if (t.kind == TokenKind::Close) {
            if (levels.size() == 1) {
                balanced = false;
                break;
            }
            const Level group = levels.back();
            levels.pop_back();
            Level &into = levels.back();
            if (!group.call && group.map.operand()) {
                // Redundant: its elements become the outer group's.
                out[group.open].struck = true;
                into.map.add(group.map);
                if (into.count == 0 && group.count == 1) {
                    into.oneGroup = group.oneGroup;
                    into.groupOpen = group.groupOpen;
                    into.groupClose = group.groupClose;
                }
                into.count = std::min(2, into.count + group.count);
                into.lastCallee = group.lastCallee;
            } else {
                out.push_back({nullptr, u')'});
                into.map.add(group.call ? OperandPart::Call : OperandPart::Group);
                into.oneGroup = into.count == 0;
                into.groupOpen = group.open;
                into.groupClose = out.size() - 1;
                into.count = std::min(2, into.count + 1);
                into.lastCallee = false;
            }
        } else {
            Level &level = levels.back();
            level.map.add(operandPartOf(t));
            level.count = std::min(2, level.count + 1);
            level.lastCallee = isCallee(t);
            out.push_back({&t, QChar()});
        }
    }
    if (!balanced || levels.size() != 1) {
        for (const Token &t : tokens)
            result.compared.push_back(t.compared());
        return result;
    }
    // Parentheses around the whole text.
    const Level &top = levels.front();
    if (top.count == 1 && top.oneGroup) {
        out[top.groupOpen].struck = true;
        out[top.groupClose].struck = true;
    }
    result.compared.reserve(out.size());
    for (const Written &w : out)
        if (!w.struck)
            result.compared.push_back(w.token ? w.token->compared() : QStringView(w.mark == u'(' ? kMarks : kMarks + 1, 1));
    return result;
}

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
    for (const Token &t : Tokeniser(text).tokens())
        if (t.kind == TokenKind::Word && isNullWords(QStringView(text).mid(t.start, t.length)))
            for (qsizetype i = t.start; i < t.start + t.length; ++i)
                out[i] = out[i].toLower();
    return out;
}

} // namespace

bool SameExpression(const QString &A, const QString &B)
{
    return A == B || expressionTokens(A).compared == expressionTokens(B).compared;
}

bool DifferOnlyInNullCase(const QString &A, const QString &B)
{
    return A.size() == B.size() && foldNullWords(A) == foldNullWords(B);
}

} // namespace tamzo::convert
