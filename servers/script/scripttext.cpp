#include "scripttext.h"

#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::script {

void raise(const QString &Message)
{
    throw com::ComError(com::E_Fail, Message);
}

QString trimText(const QString &Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && Text.at(last - 1).unicode() <= 0x20)
        --last;
    return Text.mid(first, last - first);
}

bool isBlank(const QString &Text)
{
    for (const QChar c : Text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

QString replaceIgnoringCase(const QString &Text, const QString &What, const QString &With)
{
    QString result = Text;
    result.replace(What, With, Qt::CaseInsensitive);
    return result;
}

bool hasLineBreak(const QString &Text)
{
    return Text.contains(u'\r') || Text.contains(u'\n');
}

QString lineBreaksAsBlanks(const QString &Text)
{
    if (!hasLineBreak(Text))
        return Text;
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < Text.size() && Text.at(i + 1) == u'\n')
                ++i;
            result += u' ';
        } else {
            result += c;
        }
    }
    return result;
}

QStringList fillTemplateLines(QStringList Lines, std::initializer_list<TemplateValue> Values)
{
    const QString startExecute = QStringLiteral("%StartExecute%");
    const QString endExecute = QStringLiteral("%EndExecute%");
    bool executable = false;
    for (QString &line : Lines) {
        line = replaceIgnoringCase(line, QStringLiteral("** Script Begin **"), QString());
        for (const TemplateValue &v : Values)
            line = replaceIgnoringCase(line, QString::fromLatin1(v.placeholder), lineBreaksAsBlanks(v.value));
        if (line.contains(startExecute, Qt::CaseInsensitive)) {
            line = replaceIgnoringCase(line, startExecute, QStringLiteral("-- Start your script"));
            executable = true;
        }
        if (line.contains(endExecute, Qt::CaseInsensitive)) {
            line = replaceIgnoringCase(line, endExecute, QStringLiteral("-- End your script"));
            executable = false;
        }
        if (!executable)
            line.prepend(QStringLiteral("-- "));
    }
    return Lines;
}

QString delimitName(const QString &Name, const QString &Left, const QString &Right)
{
    QString text;
    appendDelimitedName(text, Name, Left, Right);
    return text;
}

void appendDelimitedName(QString &Text, const QString &Name, const QString &Left, const QString &Right)
{
    if (Left == QLatin1String("[") && Right == QLatin1String("]")) {
        Text += u'[';
        Text += Name.contains(u']') ? BracketStr(Name) : Name;
        Text += u']';
    } else if (Left == QLatin1String("\"") && Right == QLatin1String("\"")) {
        Text += u'"';
        Text += QString(Name).replace(u'"', QLatin1String("\"\""));
        Text += u'"';
    } else {
        Text += Left;
        Text += Name;
        Text += Right;
    }
}

} // namespace tamzo::script
