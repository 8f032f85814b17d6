#pragma once
// The statuses of a reading mode and the parse of a stored row (formats:
// datafiles.h and valuetext.h), for the data synchronisation scripts and
// the reports; the files are read through core's DataFileReader.

#include "datafilewriter.h"

#include "datafiles.h"
#include "tamzoconstants.h"


#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace tamzo::rowcompare {

// The statuses (bit s for status s) that GetFileRow reads in a mode:
// csAll, csSource and csSourceOnly all five, csDiff 3 and 4, csMissing 1,
// csAdded 2, csEqual 0, csSourceDiff 3, csTargetDiff 4, any other none.
std::uint32_t statusesOf(int Mode);

// The reader lives in the core library beside the records.
using tamzo::DataFileReader;

// One value of a stored row.
struct StoredField
{
    QString Value;         // binary values as "0x" and their digits
    bool IsNull = false;
    int DataLength = 0;    // units after the length, 0 for values without one
    bool Modified = false; // followed by U+00FD
};

// The values of a row's text. A variant value keeps its type tag: U+0005
// and the digit stay in front of its text, also of a text with a length.
// A value with a length that cannot be loaded is left empty, and the
// message for the user ("Binary Data ...##...") is added to Failures.
std::vector<StoredField> parseStoredRow(QStringView Units, QStringList &Failures);

} // namespace tamzo::rowcompare
