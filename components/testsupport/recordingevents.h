#pragma once
// A recording events object for tests.
//
// RecordingEvents answers IEvents (hand it to a component instead of the
// real events object) and IEventsLink (connect it as a sink of a real
// TEvents). Every call is logged as its member and its arguments as text,
// in call order; answers come from a script: a queue of answers per
// member, then that member's default. A member can also be made to fail
// (raise com::ComError) to exercise the callers' fall-backs.
//
//   auto events = tamzo::testing::RecordingEvents::create();
//   events->queueAnswer(tamzo::EventsMember::UpdateProgress, 1); // cancel once
//   component->Initialise(events->asEvents());
//   EXPECT_EQ(events->callTexts(), QStringList{"UpdateProgress(Loading, 0, 100, -2)"});
//
// Answers are integers: UpdateProgress answers true for a non-zero one.
// Defaults: UpdateProgress 0 (carry on), DataError 0 (continue),
// ShowRespMsgDialog 100 (first button), as the real object with no sink.
//
// Threading: main thread only.

#include "events/ievents.h"

#include "com/unknown.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>

namespace tamzo::testing {

class RecordingEvents final : public com::ComObject<IEvents, IEventsLink>
{
public:
    // One logged call.
    struct Call
    {
        EventsMember member;
        QStringList args; // each argument as text, in order
        // "Name(arg1, arg2)"; "Name()" without arguments.
        QString text() const;
    };

    // A new object with a reference.
    static com::ComPtr<RecordingEvents> create();

    // The object as each of its interfaces (no reference of their own).
    IEvents *asEvents() { return this; }
    IEventsLink *asLink() { return this; }
    com::IUnknown *asUnknown() { return static_cast<IEvents *>(this); }

    // ---- script ----
    // Answers the next call of `member` with `answer` (queued answers are
    // used first in, first out).
    void queueAnswer(EventsMember member, int answer);
    // The answer once the queue of `member` is empty.
    void setDefaultAnswer(EventsMember member, int answer);
    // Every call of `member` raises com::ComError(E_Fail, message) (after
    // being logged) until clearFailure().
    void setFailure(EventsMember member, const QString &message);
    // setFailure() for every member: the whole object is gone.
    void setFailureForAll(const QString &message);
    void clearFailure(EventsMember member);

    // ---- log ----
    const QList<Call> &calls() const { return m_calls; }
    QStringList callTexts() const;
    // The calls of one member, in order.
    QList<Call> callsOf(EventsMember member) const;
    int count(EventsMember member) const;
    void clearLog() { m_calls.clear(); }
    // Called with every call as it is logged, before it is answered (a
    // test's step at a point of the caller's work); unset: nothing.
    std::function<void(const Call &)> OnCall;

    // The name of a member ("UpdateProgress").
    static QString memberName(EventsMember member);

    // ---- IEvents / IEventsLink ----
    bool UpdateProgress(const QString &Processing, int Completed, int Count, int TotP) override;
    void ErrorDetails(const QString &Message, int ErrorCode) override;
    int DataError(const QString &DisplayName, const QString &Message) override;
    void ShowProgress() override;
    void CloseProgress() override;
    void StartProgressDebugMode() override;
    void EndProgressDebugMode() override;
    void UpdateStructureComparisonTabs(const QString &Tabs) override;
    void RefreshStructureComparison() override;
    void RefreshRowComparison() override;
    void DisplayRowComparisonResults() override;
    void ClearRowComparisonResults() override;
    void CloseRowComparisonResults() override;
    void UpdateRowComparisonTabs(const QString &Tabs) override;
    void CloseSplash() override;
    int ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                          const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                          const QString &Btns, int Icon, int DisplayStyle) override;

private:
    RecordingEvents();
    // Logs the call, raises a scripted failure, and answers the script.
    int record(EventsMember member, QStringList args);

    QList<Call> m_calls;
    std::map<EventsMember, std::deque<int>> m_queued;
    std::map<EventsMember, int> m_defaults;
    std::map<EventsMember, QString> m_failures;
};

} // namespace tamzo::testing
