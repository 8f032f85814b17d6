#pragma once
// What the script runner tests share: a loader that records what the
// runner asks of it (statements, transactions, the connection) and fails
// chosen batches; a scripter double whose scripts come from a book kept by
// the test, one per compared pair; script items over real display items,
// order items and engine pairs in a real display list; a log that keeps
// its lines; and object scripts written in the scripters' layout.

#include "recordingload.h"
#include "scriptrunner.h"

#include "isql2008scripter.h"
#include "loadbase.h"
#include "scripter.h"

#include "displaycore/idisplaycore.h"
#include "testsupport/recordingevents.h"
#include "testsupport/sametext.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Readable texts in failure messages (found by argument-dependent lookup,
// so beside QString in the global namespace).
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    tamzo::PrintTo(Text, Out);
}
inline void PrintTo(const QStringList &Lines, std::ostream *Out)
{
    tamzo::PrintTo(Lines, Out);
}

namespace tamzo::dialogs::testing {

using com::ComPtr;

// ---- the scripter ----

// The answer of a script member for one pair.
struct ScriptEntry
{
    QString text;
    int start = -1; // the Lines members' answers
    int lines = 0;
    bool ok = true;
    QString raise; // raise com::ComError with this text instead
};

struct ScriptBook
{
    // By the pair's identity (its IUnknown).
    QHash<const void *, ScriptEntry> scripts;
    ScriptEntry properties; // CreatePropertyScript's answer
    // CopyDiagram's answer and error text by the pair's identity.
    QHash<const void *, std::pair<bool, QString>> diagrams;
    // "Member(name)" per call, the pair named by the label given with it.
    QStringList calls;
    QHash<const void *, QString> labels;

    bool answer(const char *Member, IBaseCompare *Pair, QString &Script, int *Lines, int *Start);
    QString label(IBaseCompare *Pair) const;
};

const void *identity(com::IUnknown *Object);
template <class T>
const void *identity(T *Object)
{
    return identity(com::queryAs<com::IUnknown>(Object).get());
}

template <class Interface>
class ScripterDoubleOf : public script::TScripter<Interface>
{
public:
    explicit ScripterDoubleOf(std::shared_ptr<ScriptBook> Book) : book(std::move(Book)) {}

#define TAMZO_RUNNER_DOUBLE_Item(Name)                                                                 \
    bool Name(IBaseCompare *Item, QString &Script) override                                            \
    {                                                                                                  \
        return book->answer(#Name, Item, Script, nullptr, nullptr);                                    \
    }
#define TAMZO_RUNNER_DOUBLE_Lines(Name)                                                                \
    bool Name(IBaseCompare *Item, QString &Script, int &LineCount, int &StartLine) override            \
    {                                                                                                  \
        return book->answer(#Name, Item, Script, &LineCount, &StartLine);                              \
    }
#define TAMZO_RUNNER_DOUBLE(Form, Name) TAMZO_RUNNER_DOUBLE_##Form(Name)
    TAMZO_SCRIPTER_OBJECT_SCRIPTS(TAMZO_RUNNER_DOUBLE)
#undef TAMZO_RUNNER_DOUBLE

    bool CreatePropertyScript(int Status, IComparisonList *Comparisons, QString &Script) override
    {
        (void)Comparisons;
        book->calls << QStringLiteral("CreatePropertyScript(%1)").arg(Status);
        Script = book->properties.text;
        return book->properties.ok;
    }
    bool CopyDiagram(IBaseCompare *DiagramPair, ILoad *Load, int ServerVersion, QString &ErrorText) override
    {
        book->calls << QStringLiteral("CopyDiagram(%1, %2)").arg(book->label(DiagramPair)).arg(ServerVersion);
        const auto answer = book->diagrams.value(identity(DiagramPair), {true, QString()});
        ErrorText = answer.second;
        return answer.first;
    }

protected:
    std::shared_ptr<ScriptBook> book;
};

// The scripter of a 2005 or 2000 server: no ISQL2008Scripter.
class ScripterDouble final : public ScripterDoubleOf<IScripter>
{
public:
    using ScripterDoubleOf::ScripterDoubleOf;
};

class Scripter2008Double final : public ScripterDoubleOf<ISQL2008Scripter>
{
public:
    using ScripterDoubleOf::ScripterDoubleOf;
    TAMZO_RUNNER_DOUBLE_Item(CreateStoplistScript)
    TAMZO_RUNNER_DOUBLE_Item(CreatePlanGuideScript)
    TAMZO_RUNNER_DOUBLE_Item(CreateBrokerPriorityScript)
};

#undef TAMZO_RUNNER_DOUBLE_Item
#undef TAMZO_RUNNER_DOUBLE_Lines

// ---- the log ----

class RecordingLog final : public RunLog
{
public:
    void AddLine(const QString &Line) override
    {
        lines << Line;
        if (onLine)
            onLine(Line);
    }
    void BeforeBatch() override { ++batches; }
    void ItemVisited() override { ++visits; }

    QStringList lines;
    int batches = 0;
    int visits = 0;
    std::function<void(const QString &)> onLine;
};

// ---- object scripts in the scripters' layout ----

// The progress, success and failure words of an action ("Create",
// "Update", "Delete").
struct ScriptWords
{
    QString progress; // "Creating"
    QString done;     // "Added"
    QString failed;   // "Add"
};
ScriptWords wordsOf(const QString &Action);

// A transactional object script: the header (two comment lines, the
// second "-- ** Script Begin **"), the transaction opening, the progress
// line and its "GO", Body, the closing block of 14 lines. Body's first
// line is line kBodyLine.
QStringList transactional(const QString &Action, const QString &Kind, const QString &Name, const QStringList &Body);
constexpr int kBodyLine = 9;
// A plain object script: header, progress line, "GO", Body (from line
// kPlainBodyLine), an empty line, the success line and "GO".
QStringList plain(const QString &Action, const QString &Kind, const QString &Name, const QStringList &Body);
constexpr int kPlainBodyLine = 4;
// One guarded statement as the transactional form separates them: "",
// the guard lines, Statement indented, "GO".
QStringList guardedStatement(const QString &Statement);
// Lines joined, each followed by CR LF.
QString crlf(const QStringList &Lines);

// ---- the fixture ----

class RunnerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Appends a script item of Kind named Name, with a pair of the
    // engine's class for Kind (none for otDB), to items; the scripter
    // answers Entry for it.
    ComPtr<IScriptItem> addItem(int Kind, const QString &Name, const ScriptEntry &Entry, int Status = usExecute);
    // The same with Lines as the script (its text, CR LF after each).
    ComPtr<IScriptItem> addItem(int Kind, const QString &Name, const QStringList &Lines, int Start = -1,
                                int Count = 0);

    // A runner over items, the double and the recording loader.
    std::unique_ptr<ScriptRunner> runner(int ServerVersion = sv10, bool With2008 = true);
    // ExecuteUpdateScript over the same.
    bool executeUpdate(int ServerVersion = sv10, bool With2008 = true);

    // The error reports so far ("code|text").
    QStringList reports() const;
    int statusOf(int Index) const;

    ComPtr<tamzo::testing::RecordingEvents> events;
    std::shared_ptr<LoadRecord> record = std::make_shared<LoadRecord>();
    std::shared_ptr<ScriptBook> book = std::make_shared<ScriptBook>();
    ComPtr<ISchema> schema;
    ComPtr<IDisplayList> items;
    ComPtr<ISchemaCompare> schemaCompare; // none unless a test makes one
    RecordingLog log;
};

} // namespace tamzo::dialogs::testing
