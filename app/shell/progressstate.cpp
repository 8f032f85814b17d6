#include "progressstate.h"

#include <QRegularExpression>

#include <algorithm>

namespace tamzo {

const QString ProgressState::ClosingApplication = QStringLiteral("Closing application...");

bool ProgressState::Open(bool CommandLine, const QString &Caption)
{
    if (CommandLine || m_open)
        return false;
    *this = ProgressState();
    m_open = true;
    OldCaption = Caption;
    return true;
}

void ProgressState::Close(const QString &Title)
{
    if (!m_open)
        return;
    CaptionToRestore = !OldCaption.isEmpty() && Title == LastCaption ? OldCaption : QString();
    OldCaption.clear();
    LastCaption.clear();
    Cancel = true;
    TimerRunning = false;
    OkToClose = true;
    m_open = false;
}

bool ProgressState::Update(bool CommandLine, const QString &Text, int Completed, int Count, int TotP)
{
    if (CommandLine || !m_open || !BarVisible)
        return false;
    if (Text == ClosingApplication)
        CancelVisible = false;
    Processing = Text;
    TimerRunning = false;

    // A new mode: its number, its counter's start, its caption template.
    const auto startMode = [this](int mode, int start, const char *caption) {
        TotPMode = mode;
        CurrentP = start;
        BarPosition = 0;
        BarMax = 100;
        TotPCaption = QString::fromLatin1(caption);
    };
    switch (TotP) {
    case -15:
        BarPosition = 0;
        BarMax = 100;
        TimerRunning = true;
        break;
    case -11:
        startMode(4, 0, "SQL Tamzo: Processing %d%%");
        break;
    case -10:
        startMode(3, 1, "SQL Tamzo: Processing %d%% done");
        BarMax = Count;
        break;
    case -9:
        startMode(0, 0, "SQL Tamzo: Processing %d%%");
        break;
    case -7:
        startMode(5, 0, "SQL Tamzo: Data Compare %d%% done");
        MaxP = Count;
        break;
    case -6:
        startMode(2, 45, "SQL Tamzo: Target %d%% done");
        break;
    case -5:
        startMode(1, 5, "SQL Tamzo: Source %d%% done");
        break;
    case -3:
        CurrentP = Completed < 0 ? CurrentP + 1 : Completed;
        break;
    case -2:
        switch (TotPMode) {
        case 1:
            if (CurrentP < 45)
                ++CurrentP;
            break;
        case 2:
            if (CurrentP < 90)
                ++CurrentP;
            break;
        case 3:
            ++CurrentP;
            break;
        case 0:
        case 5:
            if (CurrentP <= 99)
                ++CurrentP;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }

    if (Completed < 1 || Count < 1) {
        if (Text == QLatin1String("Processing...") || Completed != 0 || Count != 0) {
            if (TotPMode != 3 && TotPMode != 4)
                BarPosition = 0;
        } else {
            BarPosition = 100;
        }
    } else {
        BarPosition = Completed < Count ? int(qint64(Completed) * 100 / Count) : 100;
    }
    if (TotPMode == 3)
        BarPosition = CurrentP;

    if (TotP != -1) {
        int value = TotP;
        if (TotPMode == 5) {
            if (CurrentP >= 1)
                value = MaxP > 0 ? int(std::min<qint64>(100, qint64(CurrentP) * 100 / MaxP)) : 0;
            else if (TotP < 0)
                value = 0;
        } else if (TotP < 0) {
            value = CurrentP;
        }
        Value = value;
        if (!TotPCaption.isEmpty()) {
            Caption = QString(TotPCaption)
                          .replace(QStringLiteral("%d"), QString::number(value))
                          .replace(QStringLiteral("%%"), QStringLiteral("%"));
            LastCaption = Caption;
        }
    }
    // The loads of the two sides: the caption names the share of the run
    // done, and the bar shows that share (a step's own counts would leave
    // it empty under "Target 55% done").
    if ((TotPMode == 1 || TotPMode == 2) && Value >= 0) {
        BarMax = 100;
        BarPosition = std::clamp(Value, 0, 100);
    }
    return true;
}

bool ProgressState::TakeCancel()
{
    if (!m_open)
        return false;
    const bool cancel = Cancel;
    Cancel = false;
    return cancel;
}

bool ProgressState::StopClicked()
{
    if (StopCaption == QLatin1String("&Close"))
        return true;
    Cancel = true;
    return false;
}

void ProgressState::SetCloseCaption()
{
    StopCaption = QStringLiteral("&Close");
}

void ProgressState::Tick()
{
    BarPosition = BarPosition >= BarMax ? 0 : BarPosition + 1;
}

ProblemWindowText problemWindowText(const QString &ErrMsg, const QString &PreMsg, bool StopErrSend)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br>|\\r\\n|\\n|\\r"),
                                              QRegularExpression::CaseInsensitiveOption);
    ProblemWindowText text;
    if (!PreMsg.isEmpty())
        text.Lines << PreMsg.split(lineBreak);
    text.Lines << ErrMsg.split(lineBreak);
    text.MiddleVisible = !StopErrSend;
    text.BoxesEnabled = !StopErrSend;
    text.Top = StopErrSend
                   ? QStringLiteral("SQL Tamzo is still sending previous errors and this process may have stalled. "
                                    "To prevent multiple attempts SQL Tamzo will not send any more issues until the "
                                    "process is complete.")
                   : QStringLiteral("SQL Tamzo has encountered a problem that prevents the current process from "
                                    "completing. If you wish, you can send this message to us to help improve the "
                                    "software.");
    return text;
}

} // namespace tamzo
