#include "displaytext.h"

#include "texthelpers.h"

#include <QByteArray>
#include <QIODevice>

namespace tamzo::display {

void writeText(QIODevice *Stream, const QString &Text, TSaveFormat Encoding)
{
    if (!Stream || Text.isEmpty())
        return;
    if (Encoding == sfUnicode) {
        WriteToStream(*Stream, Text, true);
        return;
    }
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (const QChar c : Text)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    Stream->write(bytes);
}

} // namespace tamzo::display
