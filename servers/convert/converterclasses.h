#pragma once
// The converter classes as one table: one row per class, in the order of
// the version pairs. A row names the class (coclass, its interface and
// the server library that serves it), says how to make an object of it,
// and holds what tells the classes apart: the message of a failed
// definition normalisation, the kinds the class converts, the forms its
// column, constraint, index and permission conversions take and the
// settings it writes (comparerules.h). Everything else they share
// (versionconverter.h, conversions.h).

#include "comparerules.h"

#include "com/classes.h"
#include "com/guid.h"
#include "com/server.h"

#include <span>

namespace tamzo::convert {

// The server version that brought an object kind; a class converts the
// kinds of its version and of the older ones and answers the others as
// the converter base does.
enum class KindVersion { Sql2000, Sql2005, Sql2008 };

// What becomes of a column's size.
enum class SizeRule {
    Kept,
    // An unlimited size ("-1") of "nvarchar" becomes "4000", of
    // "varbinary" and "varchar" "8000" (type names compared exactly).
    Limited,
    // When the other side's column has the same type (compared exactly),
    // one of "nvarchar", "varbinary" and "varchar", with the unlimited
    // size: "nvarchar" of "4000", or any of the three of "8000", becomes
    // "-1".
    Unlimited,
};

struct ColumnForm
{
    SizeRule size;
    bool ignoreSpaces;  // whether the option "IgnoreSpaces" strips the texts before they are aligned
    bool clearUDTOwner; // whether UDTOwner is emptied
};

enum class ConstraintForm {
    Copy,  // a plain copy
    Align, // the check clause aligned with the other side's
    // Row and page locks allowed, and the check clause aligned as the
    // earliest version pairs do it: lower-cased by the letters A to Z only
    // and written back as soon as it is lower-cased or stripped of blanks.
    AlignPrepared,
};

enum class PermissionForm {
    Copy,
    ActionName, // an empty action name taken from the action code
    // The same, and the permission made an object permission that
    // includes its owner: DatabasePermission false, OwnerClass "OBJECT",
    // IncludeOwner true.
    ActionNameAndOwner,
};

struct ConverterForms
{
    KindVersion kinds; // the newest version whose kinds the class converts
    ColumnForm column;
    ConstraintForm constraint;
    bool indexLocks; // whether a converted index allows row and page locks
    PermissionForm permission;
    RuleForms rules; // what SetCompareRules writes
};

struct ConverterClass
{
    const char *name;         // the coclass ("SQL2005Converter")
    com::Guid classId;
    com::Guid interfaceId;    // its interface, IConverter with no member of its own
    const char *library;      // the server library, also its type library ("MsSql2005Converter")
    com::Guid libraryId;
    const char *description;  // the registry's class description (null: "<name> Object")
    const char *prepareError; // put before the message of a failed PrepareDefinition
    com::ObjectMaker maker;   // a new object of the class as IUnknown
    ConverterForms forms;
};

// SQL2008To2005Converter, SQL2005To2000Converter, SQL2005To2008Converter,
// SQL2005Converter, SQL2000To2005Converter, SQL2000To2008Converter,
// SQLConverter, and SQL2008Converter, the converter of SQL Server 2008
// objects for comparison with SQL Server 2008 that the comparison run
// gives every SQL Server 2008 side.
std::span<const ConverterClass> converterClasses();

// What the server library `library` serves: its one converter class, or
// nothing for a library that serves none (ConverterCore, which carries
// only the interface's type library).
std::span<const com::ServerClass> converterServerClasses(const char *library);

// The row whose interface is `interfaceId`; raises std::out_of_range when
// there is none.
const ConverterClass &converterClassOf(const com::Guid &interfaceId);

} // namespace tamzo::convert
