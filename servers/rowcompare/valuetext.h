#pragma once
// The text of a row in the data file.
//
// A row is one value text per field, in field order, joined by U+0001 and
// ended by U+00FE. A value text, by the field's type (fieldtypes.h, Store):
//   NULL          U+0003 alone
//   Length        U+0004, the length, then the text
//   Binary        U+0002, the length, then the hexadecimal digits
//   Variant       a byte array U+0005 "9" "0x" and its digits; a boolean
//                 U+0005 "8" "True"/"False"; a number U+0005, its type
//                 digit ("0" integer and word, "1" small integer and byte,
//                 "2" long word and 64-bit integer, "3" single, "4"
//                 double, "6" date) and its text; a string U+0005 "7"
//                 then the Length form; any other value the Length form
//                 alone
//   Fixed, Currency, Date, DateOffset, Plain  the text alone
// The length is the number of UTF-16 units that follow, as four units
// holding its four bytes, the lowest first. Texts with a length may hold
// any character; every text without one is made of digits, letters,
// blanks and ".:/-+", so no separator can appear inside a value.
// In a row of a modified pair, U+00FD follows every differing value.

#include "rowmatch.h"
#include "rowvalues.h"

#include <QString>
#include <QVariant>

#include <string>
#include <vector>

namespace tamzo::rowcompare {

inline constexpr char16_t FieldSeparator = 0x0001;
inline constexpr char16_t BinaryMark = 0x0002;
inline constexpr char16_t NullMark = 0x0003;
inline constexpr char16_t LengthMark = 0x0004;
inline constexpr char16_t VariantMark = 0x0005;
inline constexpr char16_t ModifiedMark = 0x00FD;
inline constexpr char16_t RowEnd = 0x00FE;

// The text written for a value that could not be read at all.
inline constexpr char ReadErrorText[] = "<Data Read Error>";
// The text written for a value that could not be converted.
inline constexpr char ConvertErrorText[] = "#Err";

// The data error of the current table: the first values that could not
// be read or converted.
struct DataErrors
{
    bool HasDataError = false;
    QString DataErrorMessage = QStringLiteral("No Data Error");

    void reset()
    {
        HasDataError = false;
        DataErrorMessage = QStringLiteral("No Data Error");
    }
};

// The four length units of Length.
QString lengthUnits(qsizetype Length);

// The value text of one field (see above). A conversion that fails is
// written "#Err" and recorded in Errors with the rule's prefix ("Double: ",
// "Currency: ", "Date: ", "146: "); raises when the value has no text at
// all (a byte array in a character field).
QString storedValueText(const FieldInfo &Field, const QVariant &Value, DataErrors &Errors);

// The whole row of Values (one value per entry of Fields, U+00FE at the
// end). Marks, when given, names the values followed by U+00FD. A value
// that cannot be read or has no text is written "<Data Read Error>",
// recorded in Errors with the field's name, and sets ReadFailed.
QString storedRowText(const std::vector<FieldInfo> &Fields, const FieldValues &Values,
                      const ModifiedColumns *Marks, DataErrors &Errors, bool &ReadFailed);
// A row's text while it is built: UTF-16 units.
using RowText = std::u16string;
// The same appended to Row.
void appendStoredRowText(RowText &Row, const std::vector<FieldInfo> &Fields, const FieldValues &Values,
                         const ModifiedColumns *Marks, DataErrors &Errors, bool &ReadFailed);

} // namespace tamzo::rowcompare
