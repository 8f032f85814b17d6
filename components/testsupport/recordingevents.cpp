#include "testsupport/recordingevents.h"

#include "com/errors.h"

namespace tamzo::testing {

QString RecordingEvents::Call::text() const
{
    return memberName(member) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

RecordingEvents::RecordingEvents()
{
    m_defaults[EventsMember::UpdateProgress] = 0;
    m_defaults[EventsMember::DataError] = 0;
    m_defaults[EventsMember::ShowRespMsgDialog] = 100;
}

com::ComPtr<RecordingEvents> RecordingEvents::create()
{
    return com::ComPtr<RecordingEvents>(new RecordingEvents());
}

void RecordingEvents::queueAnswer(EventsMember member, int answer)
{
    m_queued[member].push_back(answer);
}

void RecordingEvents::setDefaultAnswer(EventsMember member, int answer)
{
    m_defaults[member] = answer;
}

void RecordingEvents::setFailure(EventsMember member, const QString &message)
{
    m_failures[member] = message;
}

void RecordingEvents::setFailureForAll(const QString &message)
{
    for (const EventsMember member :
         {EventsMember::UpdateProgress, EventsMember::ErrorDetails, EventsMember::DataError,
          EventsMember::ShowProgress, EventsMember::CloseProgress, EventsMember::StartProgressDebugMode,
          EventsMember::EndProgressDebugMode, EventsMember::UpdateStructureComparisonTabs,
          EventsMember::RefreshStructureComparison, EventsMember::RefreshRowComparison,
          EventsMember::DisplayRowComparisonResults, EventsMember::ClearRowComparisonResults,
          EventsMember::CloseRowComparisonResults, EventsMember::UpdateRowComparisonTabs, EventsMember::CloseSplash,
          EventsMember::ShowRespMsgDialog})
        setFailure(member, message);
}

void RecordingEvents::clearFailure(EventsMember member)
{
    m_failures.erase(member);
}

QStringList RecordingEvents::callTexts() const
{
    QStringList texts;
    for (const Call &c : m_calls)
        texts << c.text();
    return texts;
}

QList<RecordingEvents::Call> RecordingEvents::callsOf(EventsMember member) const
{
    QList<Call> out;
    for (const Call &c : m_calls) {
        if (c.member == member)
            out << c;
    }
    return out;
}

int RecordingEvents::count(EventsMember member) const
{
    return int(callsOf(member).size());
}

QString RecordingEvents::memberName(EventsMember member)
{
    switch (member) {
    case EventsMember::UpdateProgress: return QStringLiteral("UpdateProgress");
    case EventsMember::ErrorDetails: return QStringLiteral("ErrorDetails");
    case EventsMember::DataError: return QStringLiteral("DataError");
    case EventsMember::ShowProgress: return QStringLiteral("ShowProgress");
    case EventsMember::CloseProgress: return QStringLiteral("CloseProgress");
    case EventsMember::StartProgressDebugMode: return QStringLiteral("StartProgressDebugMode");
    case EventsMember::EndProgressDebugMode: return QStringLiteral("EndProgressDebugMode");
    case EventsMember::UpdateStructureComparisonTabs: return QStringLiteral("UpdateStructureComparisonTabs");
    case EventsMember::RefreshStructureComparison: return QStringLiteral("RefreshStructureComparison");
    case EventsMember::RefreshRowComparison: return QStringLiteral("RefreshRowComparison");
    case EventsMember::DisplayRowComparisonResults: return QStringLiteral("DisplayRowComparisonResults");
    case EventsMember::ClearRowComparisonResults: return QStringLiteral("ClearRowComparisonResults");
    case EventsMember::CloseRowComparisonResults: return QStringLiteral("CloseRowComparisonResults");
    case EventsMember::UpdateRowComparisonTabs: return QStringLiteral("UpdateRowComparisonTabs");
    case EventsMember::CloseSplash: return QStringLiteral("CloseSplash");
    case EventsMember::ShowRespMsgDialog: return QStringLiteral("ShowRespMsgDialog");
    }
    return QStringLiteral("Unknown(%1)").arg(int(member));
}

int RecordingEvents::record(EventsMember member, QStringList args)
{
    m_calls.push_back({member, std::move(args)});
    if (OnCall)
        OnCall(m_calls.back());
    if (const auto f = m_failures.find(member); f != m_failures.end())
        throw com::ComError(com::E_Fail, f->second);
    if (auto q = m_queued.find(member); q != m_queued.end() && !q->second.empty()) {
        const int answer = q->second.front();
        q->second.pop_front();
        return answer;
    }
    const auto d = m_defaults.find(member);
    return d != m_defaults.end() ? d->second : 0;
}

namespace {
QString num(int v)
{
    return QString::number(v);
}
} // namespace

bool RecordingEvents::UpdateProgress(const QString &Processing, int Completed, int Count, int TotP)
{
    return record(EventsMember::UpdateProgress, {Processing, num(Completed), num(Count), num(TotP)}) != 0;
}
void RecordingEvents::ErrorDetails(const QString &Message, int ErrorCode)
{
    record(EventsMember::ErrorDetails, {Message, num(ErrorCode)});
}
int RecordingEvents::DataError(const QString &DisplayName, const QString &Message)
{
    return record(EventsMember::DataError, {DisplayName, Message});
}
void RecordingEvents::ShowProgress()
{
    record(EventsMember::ShowProgress, {});
}
void RecordingEvents::CloseProgress()
{
    record(EventsMember::CloseProgress, {});
}
void RecordingEvents::StartProgressDebugMode()
{
    record(EventsMember::StartProgressDebugMode, {});
}
void RecordingEvents::EndProgressDebugMode()
{
    record(EventsMember::EndProgressDebugMode, {});
}
void RecordingEvents::UpdateStructureComparisonTabs(const QString &Tabs)
{
    record(EventsMember::UpdateStructureComparisonTabs, {Tabs});
}
void RecordingEvents::RefreshStructureComparison()
{
    record(EventsMember::RefreshStructureComparison, {});
}
void RecordingEvents::RefreshRowComparison()
{
    record(EventsMember::RefreshRowComparison, {});
}
void RecordingEvents::DisplayRowComparisonResults()
{
    record(EventsMember::DisplayRowComparisonResults, {});
}
void RecordingEvents::ClearRowComparisonResults()
{
    record(EventsMember::ClearRowComparisonResults, {});
}
void RecordingEvents::CloseRowComparisonResults()
{
    record(EventsMember::CloseRowComparisonResults, {});
}
void RecordingEvents::UpdateRowComparisonTabs(const QString &Tabs)
{
    record(EventsMember::UpdateRowComparisonTabs, {Tabs});
}
void RecordingEvents::CloseSplash()
{
    record(EventsMember::CloseSplash, {});
}
int RecordingEvents::ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                                       const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                                       const QString &Btns, int Icon, int DisplayStyle)
{
    return record(EventsMember::ShowRespMsgDialog,
                  {Title, Instruct, Content, Footer, CheckBoxText, Reserved, Btns, num(Icon), num(DisplayStyle)});
}

} // namespace tamzo::testing
