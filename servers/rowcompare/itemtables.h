#pragma once
// The stored properties of the data comparison item, written once.
//
// Every row gives one property; the interface's accessor pair (see
// irowcompare.h), the item's field F<Name>, its plain getter and setter,
// the value Initialise writes and the fields Copy takes all come from this
// table. A row is
//
//   X(Name, Type, Initial, Copy, Setter)
//
//   Type     Flag   16-bit automation Boolean, stored as put
//            Int    signed 32-bit integer
//            Byte   an enumeration kept in one byte: put keeps the low
//                   8 bits
//            Text   a string
//            Table  a table of one side (IBaseObject), held with a
//                   reference of its own
//   Initial  what Initialise writes; Kept: left as it was (a new item
//            holds zero or "")
//   Copy     CopyFirst  taken by Copy before the column lists
//            CopyLast   taken by Copy after the column lists
//            NoCopy     not taken
//   Setter   Plain  stores what is put
//            Own    written out in the item (it does more than store)
//
// The three column lists, the quoting strings, the row selections and
// NoTimeout (which holds nothing) are not stored properties and are not
// listed here.

#define TAMZO_DATACOMPAREITEM_PROPERTIES(X)                                                         \
    X(LeftItem, Table, nullptr, CopyFirst, Plain)                                                   \
    X(RightItem, Table, nullptr, CopyFirst, Plain)                                                  \
    X(IndexName, Text, QString(), CopyFirst, Plain)                                                 \
    X(AllColumnsSelected, Flag, false, CopyLast, Plain)                                             \
    X(InsertAll, Flag, false, CopyLast, Plain)                                                      \
    X(FilterA, Text, QString(), CopyLast, Plain)                                                    \
    X(FilterB, Text, QString(), CopyLast, Plain)                                                    \
    X(IdenticalCount, Int, 0, NoCopy, Plain)                                                        \
    X(ModifiedCount, Int, 0, NoCopy, Own)                                                           \
    X(MissingCount, Int, 0, NoCopy, Own)                                                            \
    X(AddedCount, Int, 0, NoCopy, Own)                                                              \
    X(NewDiffCount, Int, Kept, NoCopy, Own)                                                         \
    X(NewMissCount, Int, Kept, NoCopy, Own)                                                         \
    X(NewAddCount, Int, Kept, NoCopy, Own)                                                          \
    X(DisableForeignKeys, Flag, false, CopyLast, Plain)                                             \
    X(DisableTriggers, Flag, false, CopyLast, Plain)                                                \
    X(DisableIndexesAndConstraints, Flag, false, CopyLast, Plain)                                   \
    X(RecordCountA, Int, 0, NoCopy, Plain)                                                          \
    X(RecordCountB, Int, 0, NoCopy, Plain)                                                          \
    X(DisplayName, Text, QString(), CopyLast, Plain)                                                \
    X(Filename, Text, QString(), NoCopy, Plain)                                                     \
    X(ModifiedUpdateable, Flag, false, NoCopy, Plain)                                               \
    X(MissingUpdateable, Flag, false, NoCopy, Plain)                                                \
    X(AddedUpdateable, Flag, false, NoCopy, Plain)                                                  \
    X(Direction, Byte, mvSame, NoCopy, Plain)                                                       \
    X(DisplayNameA, Text, QString(), CopyLast, Plain)                                               \
    X(DisplayNameB, Text, QString(), CopyLast, Plain)                                               \
    X(UpdateModified, Flag, false, NoCopy, Plain)                                                   \
    X(UpdateMissing, Flag, false, NoCopy, Plain)                                                    \
    X(UpdateAdded, Flag, false, NoCopy, Plain)                                                      \
    X(ModifiedSelected, Flag, false, NoCopy, Plain)                                                 \
    X(MissingSelected, Flag, false, NoCopy, Plain)                                                  \
    X(AddedSelected, Flag, false, NoCopy, Plain)                                                    \
    X(Updated, Flag, false, NoCopy, Plain)                                                          \
    X(ModifiedErrors, Int, 0, NoCopy, Plain)                                                        \
    X(MissingErrors, Int, 0, NoCopy, Plain)                                                         \
    X(AddedErrors, Int, 0, NoCopy, Plain)                                                           \
    X(ModifiedSkipped, Int, 0, NoCopy, Plain)                                                       \
    X(MissingSkipped, Int, 0, NoCopy, Plain)                                                        \
    X(AddedSkipped, Int, 0, NoCopy, Plain)                                                          \
    X(IdenticalReportable, Flag, false, NoCopy, Plain)                                              \
    X(Checking, Flag, false, NoCopy, Plain)                                                         \
    X(DatabaseType, Int, 0, NoCopy, Own)                                                            \
    X(IntErrorMsg, Text, Kept, NoCopy, Plain)
