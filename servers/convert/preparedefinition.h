#pragma once
// The normalisation of a definition text (view, procedure, function,
// trigger, default, rule, role, user, partition function or scheme) before
// it is stored in a converted schema object, as a pure function: the
// converter reads the seven options afresh, calls it, and reports a
// failure with its own message (converterclasses.h).
//
// The text is taken as lines, split at CR LF, CR or LF (a break at the
// very end makes no empty last line; a NUL ends the text). Three layers:
//
// 1. Header fix (RemoveBrackets, else RemoveQuotes): on line OwnerLine
//    (zero-based), the owner-qualified name that opens at OwnerPos
//    (one-based) as [Owner].[Name] (or "Owner"."Name") loses its four
//    delimiters, all of them or none: only when both identifiers, read
//    with their doubled closing delimiters, could stand undelimited
//    (IsRegularIdentifier). OwnerLine or OwnerPos -1 (not set) means no
//    header to fix; any other OwnerLine that is not a line of the text is
//    a failure.
// 2. Owner rewrite (ReplaceOwner and OwnerMode not 1, non-empty Owner), on
//    every line: each occurrence of Owner (both lower-cased first when
//    IgnoreObjectNameCase) that stands as a qualifier - at the start of the
//    line, right after the previous occurrence, after a tab, blank, double
//    quote or "[", or after "/*", "*/" or "--"; and followed by "." or by
//    "]" or a double quote and "." with at least two characters after it -
//    is replaced by "R" (OwnerMode 0) or by OtherOwner (any other mode),
//    written so that it stays one identifier in its place: inside "[...]"
//    with "]" doubled, inside "..." with the quote doubled, and otherwise
//    in brackets when it could not stand undelimited.
// 3. Unless ConvertOnly, per line and in this order: a blank line (only
//    characters up to U+0020) is dropped (IgnoreCRLF); a SET line - one
//    that begins, after blanks and tabs, with "set ansi_nulls" or "set
//    quoted_identifier" as whole words, in any case - is dropped, and so
//    is the line after it when that is a GO line (IgnoreSETStatements; a
//    follower that is itself a SET line goes through the same rule); then
//    one pass finds comments and string literals first, carrying block
//    comments and strings over lines, and removes the comments
//    (IgnoreComments) and the blanks (IgnoreSpaces) and tabs (IgnoreTabs)
//    outside literals, which keep theirs, and lower-cases the line
//    (IgnoreCase). Where a removal would join two units of code into a
//    comment mark ("- -", "/ *"), one blank stays between them, so that
//    text never turns into a comment. A line left blank by removing its
//    comments is dropped (IgnoreComments, on lines not blank already).
// Last, always: TOP (100) PERCENT (any case) loses its two parentheses;
// when comparing with IgnoreSpaces the form looked for is
// top(100)percent; a form that only a change brings together is changed
// too. Lower-casing is unit by unit (LowerChar), so positions found in a
// lower-cased copy hold in the line.
//
// The result is every line kept, each followed by CR LF; empty when none
// is kept. The work is linear in the length of the text, however long its
// lines.

#include "tamzoconstants.h"

#include <QString>
#include <QStringView>

namespace tamzo::convert {

// The seven options the normalisation reads ("IgnoreObjectNameCase" is a
// general option, the others definition comparison options).
struct DefinitionOptions
{
    bool IgnoreObjectNameCase = false;
    bool IgnoreCRLF = false;
    bool IgnoreSETStatements = false;
    bool IgnoreCase = false;
    bool IgnoreSpaces = false;
    bool IgnoreTabs = false;
    bool IgnoreComments = false;
};

// The arguments the conversions decide.
struct DefinitionArguments
{
    bool ReplaceOwner = false;  // rewrite owner qualifiers
    bool ConvertOnly = false;   // a text for scripting: no comparison normalisation
    bool RemoveBrackets = false;
    bool RemoveQuotes = false;  // only when RemoveBrackets is false
    int OwnerLine = -1;         // zero-based line of the owner-qualified name; -1 not set
    int OwnerPos = -1;          // one-based position of its opening delimiter; -1 not set
    QString Name;               // kept for the callers; the header fix reads the text
    QString Owner;
    QString OtherOwner;
    int OwnerMode = omCompare;  // TOwnerMode: omCompare "R", omLeave none, other OtherOwner
};

struct PreparedDefinition
{
    bool Success = true;
    QString Result; // empty on failure
    QString Error;  // the failure's own text
};

PreparedDefinition PrepareDefinition(const QString &Definition, const DefinitionArguments &Arguments,
                                     const DefinitionOptions &Options);

// Whether a name could be written without delimiters: a letter or "_"
// first, then letters, digits, "_", "@", "#" or "$", and no reserved word
// (in any case).
bool IsRegularIdentifier(QStringView Name);

} // namespace tamzo::convert
