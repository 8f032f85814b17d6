#include "recordeddate.h"

#include <QRegularExpression>

namespace tamzo::script {

bool readRecordedDate(const QString &Text, QDateTime &When)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{1,2})/(\d{1,2})/(\d{1,4})(?: (\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{0,3}))?)?)?$)"));
    const QRegularExpressionMatch m = form.match(Text.trimmed());
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        QString millis = m.captured(7);
        while (millis.size() < 3)
            millis += u'0';
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), millis.toInt());
    }
    if (!date.isValid() || !time.isValid())
        return false;
    // Kept free of time zones: a recorded time that a clock change skips
    // locally is still a time of the server.
    When = QDateTime(date, time, Qt::UTC);
    return true;
}

} // namespace tamzo::script
