/*
 * Encodes text through HtmlBytes, as HtmlReportFile does, and appends it to a device.
 */
#include "displaytext.h"

#include "htmlframe.h"

#include <QIODevice>

namespace tamzo::display {

void writeText(QIODevice *Stream, const QString &Text, TSaveFormat Encoding)
{
    if (!Stream || Text.isEmpty())
        return;
    Stream->write(HtmlBytes(Text, Encoding));
}

} // namespace tamzo::display
