#include "textalignment.h"

#include <QStringList>

#include <algorithm>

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
    QString text;     // as compared: a signed number without the blanks after its sign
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
                out.push_back({TokenKind::Number, start, end - start, c + m_text.mid(digits, end - digits).toString()});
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
                static const char16_t *const pairs[] = {u"<=", u">=", u"<>", u"!=", u"!<", u"!>"};
                i += 1;
                for (const char16_t *pair : pairs)
                    if (m_text.mid(start).startsWith(QStringView(pair))) {
                        i = start + 2;
                        break;
                    }
            }
            out.push_back({kind, start, i - start, m_text.mid(start, i - start).toString()});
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

// A token or a parenthesised group of them.
struct Node
{
    const Token *token = nullptr; // null for a group
    bool call = false;            // a group that belongs to the name or word before it
    std::vector<Node> children;
};

// The words after which a parenthesised group is a grouping, not the
// arguments of a call or a list.
bool isJoiningKeyword(const QString &word)
{
    static const char16_t *const keywords[] = {u"and",  u"or",   u"not",     u"is",   u"case",
                                               u"when", u"then", u"else",    u"between", u"like",
                                               u"escape", u"select", u"where", u"having", u"return"};
    for (const char16_t *keyword : keywords)
        if (QStringView(word).compare(QStringView(keyword), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isCallee(const Node &n)
{
    return n.token
        && (n.token->kind == TokenKind::Name
            || (n.token->kind == TokenKind::Word && !isJoiningKeyword(n.token->text)));
}

bool isAtom(const Node &n)
{
    return n.token && (n.token->kind == TokenKind::Name || n.token->kind == TokenKind::Word);
}

bool isDot(const Node &n)
{
    return n.token && n.token->kind == TokenKind::Operator && n.token->text == u".";
}

// Whether a group's contents are one operand: a group, a literal, number,
// name or word, or a dotted name with or without a call after it.
bool isOneOperand(const std::vector<Node> &c)
{
    if (c.size() == 1)
        return !c[0].token || c[0].token->kind == TokenKind::Literal || c[0].token->kind == TokenKind::Number
            || isAtom(c[0]);
    if (c.empty() || !isAtom(c[0]))
        return false;
    std::size_t k = 1;
    while (k + 1 < c.size() && isDot(c[k]) && isAtom(c[k + 1]))
        k += 2;
    if (k < c.size() && !c[k].token && c[k].call)
        ++k;
    return k == c.size();
}

// The token texts with the redundant parentheses removed; the tokens as
// they stand when the parentheses do not balance.
QStringList expressionTokens(const QString &text)
{
    const std::vector<Token> tokens = Tokeniser(text).tokens();
    std::vector<std::vector<Node>> open(1);
    std::vector<bool> calls;
    bool balanced = true;
    for (const Token &t : tokens) {
        if (t.kind == TokenKind::Open) {
            calls.push_back(!open.back().empty() && isCallee(open.back().back()));
            open.emplace_back();
        } else if (t.kind == TokenKind::Close) {
            if (open.size() == 1) {
                balanced = false;
                break;
            }
            Node group;
            group.call = calls.back();
            group.children = std::move(open.back());
            calls.pop_back();
            open.pop_back();
            std::vector<Node> &into = open.back();
            if (!group.call && isOneOperand(group.children))
                into.insert(into.end(), std::make_move_iterator(group.children.begin()),
                            std::make_move_iterator(group.children.end()));
            else
                into.push_back(std::move(group));
        } else {
            open.back().push_back(Node{&t, false, {}});
        }
    }
    QStringList out;
    if (!balanced || open.size() != 1) {
        for (const Token &t : tokens)
            out << t.text;
        return out;
    }
    std::vector<Node> top = std::move(open.front());
    while (top.size() == 1 && !top[0].token && !top[0].call) {
        std::vector<Node> inner = std::move(top[0].children);
        top = std::move(inner);
    }
    const auto flatten = [&out](const auto &self, const std::vector<Node> &nodes) -> void {
        for (const Node &n : nodes) {
            if (n.token) {
                out << n.token->text;
            } else {
                out << QStringLiteral("(");
                self(self, n.children);
                out << QStringLiteral(")");
            }
        }
    };
    flatten(flatten, top);
    return out;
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
    return A == B || expressionTokens(A) == expressionTokens(B);
}

bool DifferOnlyInNullCase(const QString &A, const QString &B)
{
    return A.size() == B.size() && foldNullWords(A) == foldNullWords(B);
}

} // namespace tamzo::convert
