#pragma once
// What the name-fixing tests share: the real 2008 scripter over a small
// model schema ("Sales"), a tool list of its objects, and a loader double
// that records what a run asks of it and fails on demand.

#include "fixscriptrun.h"
#include "nametool.h"
#include "recordingload.h"

#include "loadbase.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include "testsupport/recordingevents.h"
#include "testsupport/sametext.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// Readable texts in failure messages.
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

// One database of the tests: schema, loader, scripter and tool list.
struct FixSide
{
    ComPtr<ISchema> schema;
    ComPtr<RecordingLoad> load;
    ComPtr<IScripter> scripter;
    ComPtr<IToolList> list;
    std::shared_ptr<LoadRecord> record = std::make_shared<LoadRecord>();
};

class NameFixTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    FixSide makeSide(const QString &DisplayName);
    // A code object of Kind (otView, otSP, otTrigger, otFunction, otDefault,
    // otRule, otTable) with Body as its definition, appended to Side's list.
    ComPtr<IToolListItem> add(FixSide &Side, int Kind, const QString &Owner, const QString &Name, const QString &Body,
                              bool Selected = true);
    ComPtr<IToolListItem> add(int Kind, const QString &Name, const QString &Body, bool Selected = true)
    {
        return add(side, Kind, QStringLiteral("dbo"), Name, Body, Selected);
    }
    ComPtr<com::IDispatch> objectOf(IToolListItem *Item) const { return Item->Item(); }

    NameFixTool tool(FixKind Kind, FixSide &Side);
    NameFixTool tool(FixKind Kind) { return tool(Kind, side); }
    FixScriptRun::Setup runSetup(FixKind Kind, RunLog *Log);

    // "code|text" of each stored error.
    QStringList reports() const;
    // "Instruction: content" of every question asked, in order.
    QStringList questions() const;

    ComPtr<tamzo::testing::RecordingEvents> events;
    ComPtr<IOptions> options;
    FixSide side;
};

// The log lines a run writes.
class LinesLog final : public RunLog
{
public:
    void AddLine(const QString &Line) override
    {
        lines << Line;
        if (onLine)
            onLine(Line);
    }
    QStringList lines;
    std::function<void(const QString &)> onLine;
};

} // namespace tamzo::dialogs::testing
