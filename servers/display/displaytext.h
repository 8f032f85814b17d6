#pragma once
// Text written into the displays' report files.

#include "tamzoconstants.h"

#include <QString>

class QIODevice;

namespace tamzo::display {

// Appends Text to Stream in Encoding, without a byte-order mark: UTF-16LE
// for sfUnicode, 7-bit ASCII for sfANSI with a character outside it as a
// numeric character reference (HtmlBytes, as every report page is
// written). Nothing when Stream is null or Text is empty.
void writeText(QIODevice *Stream, const QString &Text, TSaveFormat Encoding);

} // namespace tamzo::display
