#pragma once
// Reading one table's data file and index file back (formats: datafiles.h
// and valuetext.h), for the data synchronisation scripts and the reports.
//
// Both files are opened for reading only; other readers and writers (the
// result view writes row selections back in place) may have them open at
// the same time.
//
// Threading: one thread.

#include "datafilewriter.h"

#include "datafiles.h"
#include "tamzoconstants.h"

#include <QFile>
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

class DataFileReader
{
public:
    // Opens DataFileName and its index file (indexFileNameOf) and reads the
    // header; raises DataFileError (both files closed) when either cannot
    // be opened or the header cannot be read whole.
    void open(const QString &DataFileName);
    void close();
    bool isOpen() const { return m_index != nullptr; }
    const TDataHeader &header() const { return m_header; }

    enum class Next { Found, End, Unreadable };
    // From record CurRow on, the first record whose status is in Statuses,
    // passing over the others; CurRow is left just past the record read.
    // End once CurRow reaches Total; Unreadable when a record cannot be
    // read whole. Raises DataFileError when the index file fails.
    Next nextRecord(std::uint32_t Statuses, std::int64_t Total, std::int64_t &CurRow, TIndexData &Record);

    // The text of a record's row: its EndOfRec - Start bytes (32-bit
    // difference) from Start + 2. False when that span lies outside the
    // data file or cannot be read whole.
    bool rowText(const TIndexData &Record, QString &Text);

private:
    std::unique_ptr<QFile> m_data;
    std::unique_ptr<QFile> m_index;
    TDataHeader m_header;
};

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
