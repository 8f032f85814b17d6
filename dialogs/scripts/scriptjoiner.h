#pragma once
// Joining the scripts of a side's listed objects into one script that runs
// from top to bottom: first every object's script without its foreign-key
// section, in list order, then the foreign-key section of every table,
// wrapped in its own script's header block and footer, so that no foreign
// key is created before the tables it refers to.
//
// The script manager's save and copy and the unattended run's script file
// all join through ScriptJoiner; they differ only in its options (the
// separator rule, the cancel question, what a kind without a script does)
// and in where the text goes (the Emit callback).
//
// Main thread, as the scripters.

#include "objectscripts.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tamzo::dialogs {

// The markers the scripters write around a table's foreign keys and
// before the header block of every script.
inline const QString kForeignKeysBegin = QStringLiteral("-- Adding Foreign Keys");         // 22 characters
inline const QString kForeignKeysEnd = QStringLiteral("-- Finished Adding Foreign Keys");  // 31 characters
inline const QString kScriptBeginMark = QStringLiteral("** Script Begin **");
inline const QString kScriptLineBreak = QStringLiteral("\r\n");
inline const QString kScriptSeparator = QStringLiteral("\r\n\r\n");

// A foreign-key section shorter than this between the markers is empty.
inline constexpr int kMinForeignKeySection = 10;
// The header block runs this many lines past the "** Script Begin **" line.
inline constexpr int kHeaderLinesAfterBegin = 8;
// A table script's footer (the scripter's transaction footer).
inline constexpr int kFooterLines = 13;

// The text split at line breaks (CR LF, CR or LF) and joined again with
// CR LF after every line, the last one included; an empty text stays empty.
QString NormaliseScriptLines(const QString &Text);

// Text without leading and trailing blanks and control characters.
QString TrimScriptText(const QString &Text);

// When a separator goes before a piece.
enum class JoinSeparators {
    ByPosition,          // before every node but the first (skipped nodes counted): save, unattended file
    WhenTargetHoldsText, // whenever something has been emitted already: copy
};

// What a node whose kind has no script for the use does.
enum class JoinNoOperation {
    Skip, // save and copy (diagrams included)
    Fail, // the unattended file: the join ends as Failed
};

struct JoinOptions
{
    JoinSeparators Separators = JoinSeparators::ByPosition;
    JoinNoOperation NoOperation = JoinNoOperation::Skip;
    // Asked with Completed and Count every fifth node when set; true
    // cancels. Windows pass "Saving Scripts" or "Copying Scripts" as Text.
    QString CancelText;
    std::function<bool(const QString &Text, int Completed, int Count)> Cancel;
};

// One listed node: its kind (ObjectType, low seven bits counted) and how
// to get its script (the kind table's ScriptOfItem for the side's scripter
// and use, or a double in tests).
struct JoinSource
{
    int Count = 0;
    std::function<int(int Index)> Kind;
    std::function<ScriptAnswer(int Index, ObjectScript &Result)> Script;
};

enum class JoinEnd {
    Done,
    Cancelled,
    Failed,      // a scripter answered false (it reported why) or a kind had no script under JoinNoOperation::Fail
    WriteFailed, // Emit answered false; FailedPass says in which pass
    TooShort,    // a table script shorter than its header block or footer; Message says which
};

struct JoinResult
{
    JoinEnd End = JoinEnd::Done;
    int FailedPass = 0; // 1 or 2 for Failed, WriteFailed and TooShort
    int FailedIndex = -1;
    QString Message;
};

class ScriptJoiner
{
public:
    explicit ScriptJoiner(JoinOptions Options);

    // Runs the two passes over Source, handing every piece to Emit as soon
    // as it is built (Emit answers false when it could not take it).
    // Exceptions of the script source pass through.
    JoinResult Join(const JoinSource &Source, const std::function<bool(const QString &Piece)> &Emit);

    // The piece of pass 2 for a normalised table script: empty when it has
    // no foreign-key section or an empty one. Sets TooShort (and answers
    // empty) when the script is shorter than its header block or footer.
    static QString ForeignKeyPiece(const QString &Normalised, bool &TooShort);

private:
    JoinOptions m_options;
};

} // namespace tamzo::dialogs
