#pragma once
// The alignment of a column's default or computed text, or a constraint's
// check clause, with the other side's text of the same object, and the
// two tests that decide what the converters store.
//
// The two server versions write the same expression with different
// parentheses and blanks: "(0)" and "((0))", "([a] > 0)" and "([a]>(0))".
// AlignParentheses makes the marks of one text follow the other's; it
// looks at nothing but the three marks, so it can also regroup an
// expression or change a string literal. The converters therefore store an
// aligned text only when SameExpression holds between it and the text
// before the alignment.
//
// Texts are QStrings; a character is one UTF-16 code unit. None of these
// routines keeps state.

#include <QString>

namespace tamzo::convert {

// Makes the parentheses and blanks of Text follow those of Reference,
// position by position from the first character, and answers true when it
// inserted or deleted at least one character. At a position where both
// texts have a character: equal characters are passed; a mark of
// Reference that Text lacks there is inserted into Text; otherwise a mark
// of Text is deleted (the same position is looked at again); two different
// characters that are no marks are passed over. When Reference is at
// least as long as Text at the start, the walk runs over Reference and,
// past the end of Text, appends Reference's marks up to the first other
// character; otherwise it runs over Text as it changes. Either way, once
// Reference is used up, Text's marks left up to its first other
// character are deleted, so "([a]>(0))" against "([a] > 0)" gives
// "([a] > 0)", not "([a] > 0))".
bool AlignParentheses(QString &Text, const QString &Reference);

// Whether two texts are the same expression: equal as token sequences
// once blanks outside literals are dropped and redundant parentheses
// removed. Tokens: string literals ('...' with doubled quotes, with or
// without the N prefix), delimited names ([...] with "]" doubled, "..."
// with the quote doubled), numbers (with their sign where a sign cannot be
// an operator: at the start, after "(", "," or an operator), words,
// operators, comments and parentheses. Redundant parentheses: those
// around the whole text, around one operand (a literal, number, name,
// word, dotted name or function call) and those directly around another
// pair. A pair that follows a name or a word other than a keyword that
// joins or tests expressions (AND, OR, NOT, IS, CASE, WHEN, THEN, ELSE,
// ...) belongs to a call or a list and is kept. Texts whose parentheses
// do not balance are compared token by token as they stand. Any depth of
// nesting is walked without recursion, in time linear in the texts.
bool SameExpression(const QString &A, const QString &B);

// Whether two texts differ in nothing but the letter case of the words
// NULL, IS and NOT (outside literals and delimited names; a word made of
// these three run together, as left by removing blanks, counts as them).
bool DifferOnlyInNullCase(const QString &A, const QString &B);

} // namespace tamzo::convert
