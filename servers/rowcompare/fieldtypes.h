#pragma once
// What the data comparison does with a field by its field type code (the
// codes of dataaccess/datatypes.h that the loaders report), written once.
//
// A row is
//
//   X(Code, Compare, Store)
//
//   Compare  how CompareFieldData compares two values whose side A field
//            has this type, and whether the row comparisons first turn
//            both values into fixed-point texts:
//            FixedPoint  fixed-point texts with side A's precision and
//                        scale, then the rules of Other
//            BigInt      as 64-bit integers (floating point when a value
//                        is no integer)
//            Variant     each side by the kind of its own value
//            Binary      byte by byte, a shorter value first
//            Character   as text, letter case of A to Z ignored on request;
//                        null and "" may count as equal
//            Chapter     never compared
//            Other       the values themselves
//   Store    how a value is written to the data file:
//            Fixed       fixed-point text with the field's precision and
//                        scale ("Double: " on failure); a field whose name
//                        holds "xxfloatxx" as its plain text
//            Currency    fixed-point text with 4 decimals, then with the
//                        field's scale, then the plain text ("Currency: ")
//            Date        the data file's date form ("Date: ")
//            DateOffset  a date value in the date form, a text as it
//                        stands ("146: ")
//            Variant     a type tag and the value
//            Binary      hexadecimal digits with their length
//            Plain       the value's text as it stands
//            Length      the value's text with its length
//
// Codes not listed compare as Other and are stored as Length.

#include "dataaccess/datatypes.h"

namespace tamzo::rowcompare {

#define TAMZO_ROWCOMPARE_FIELD_TYPES(X)                                                             \
    X(data::adSingle, FixedPoint, Length)                                                           \
    X(data::adDouble, FixedPoint, Fixed)                                                            \
    X(data::adCurrency, FixedPoint, Currency)                                                       \
    X(data::adDate, Other, Date)                                                                    \
    X(data::adVariant, Variant, Variant)                                                            \
    X(data::adDecimal, FixedPoint, Fixed)                                                           \
    X(data::adBigInt, BigInt, Length)                                                               \
    X(data::adUnsignedBigInt, BigInt, Length)                                                       \
    X(data::adBinary, Binary, Binary)                                                               \
    X(data::adChar, Character, Length)                                                              \
    X(data::adWChar, Character, Length)                                                             \
    X(data::adNumeric, FixedPoint, Fixed)                                                           \
    X(data::adDBDate, Other, Date)                                                                  \
    X(data::adDBTime, Other, Date)                                                                  \
    X(data::adDBTimeStamp, Other, Date)                                                             \
    X(data::adChapter, Chapter, Length)                                                             \
    X(data::adDBTime2, Other, Plain)                                                                \
    X(data::adDBTimeStampOffset, Other, DateOffset)                                                 \
    X(data::adVarChar, Character, Length)                                                           \
    X(data::adLongVarChar, Character, Length)                                                       \
    X(data::adVarWChar, Character, Length)                                                          \
    X(data::adLongVarWChar, Character, Length)                                                      \
    X(data::adVarBinary, Binary, Binary)                                                            \
    X(data::adLongVarBinary, Binary, Binary)

enum class CompareRule { FixedPoint, BigInt, Variant, Binary, Character, Chapter, Other };
enum class StoreRule { Fixed, Currency, Date, DateOffset, Variant, Binary, Plain, Length };

constexpr CompareRule compareRuleOf(int FieldType)
{
#define TAMZO_ROWCOMPARE_COMPARE_CASE(Code, Compare, Store)                                         \
    case Code: return CompareRule::Compare;
    switch (FieldType) {
        TAMZO_ROWCOMPARE_FIELD_TYPES(TAMZO_ROWCOMPARE_COMPARE_CASE)
    default: return CompareRule::Other;
    }
#undef TAMZO_ROWCOMPARE_COMPARE_CASE
}

constexpr StoreRule storeRuleOf(int FieldType)
{
#define TAMZO_ROWCOMPARE_STORE_CASE(Code, Compare, Store)                                           \
    case Code: return StoreRule::Store;
    switch (FieldType) {
        TAMZO_ROWCOMPARE_FIELD_TYPES(TAMZO_ROWCOMPARE_STORE_CASE)
    default: return StoreRule::Length;
    }
#undef TAMZO_ROWCOMPARE_STORE_CASE
}

// The row comparisons compare fields of these types as fixed-point texts.
constexpr bool comparesAsFixedPoint(int FieldType)
{
    return compareRuleOf(FieldType) == CompareRule::FixedPoint;
}

constexpr bool isCharacterType(int FieldType)
{
    return compareRuleOf(FieldType) == CompareRule::Character;
}

} // namespace tamzo::rowcompare
