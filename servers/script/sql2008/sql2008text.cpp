/*
 * Copies a held value run by run and pads a run of single quotes to an even length: one becomes
 * two, three become four, two stay two.
 */
#include "sql2008text.h"

namespace tamzo::script {

QString heldLiteralText(const QString &Held)
{
    QString text;
    text.reserve(Held.size() + 2);
    qsizetype i = 0;
    while (i < Held.size()) {
        if (Held.at(i) != u'\'') {
            text += Held.at(i++);
            continue;
        }
        qsizetype run = 0;
        while (i < Held.size() && Held.at(i) == u'\'') {
            ++run;
            ++i;
        }
        text += QString(run + run % 2, u'\'');
    }
    return text;
}

} // namespace tamzo::script
