#pragma once
// Interfaces of the warnings server (WarningsAdvisor): one warning, and
// the ordered list of warnings that a scripter fills while it runs a
// script and the script tools read back.
//
// A warning's Message is a caller's prefix, "|" and the error text; the
// tools show the text after the first "|". No warning text is made here.
//
// Failures: the list's acting members answer false (GetWarning a null
// warning) and report "Error in <operation>: <message>" with code 0 to the
// list's events object; an index out of range changes nothing. Members
// without a flag (WarningCount, Initialise, the warning's accessors) raise
// com::ComError instead.
//
// Threading: apartment model; an object is used on the thread that made it.

#include "catalogue/catalogue.h"
#include "com/unknown.h"

#include <QString>

namespace tamzo {

struct IEvents;

// One warning: a severity, an optional reference to the object it
// concerns, what that object is, and the text. A new warning holds
// atWarning, no object, itObject and "".
struct IWarning : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IWarning, com::IDispatch)

    // A TAdviceType ordinal; kept in one byte (put keeps the low 8 bits).
    virtual int AdviceType() = 0;
    virtual void SetAdviceType(int Value) = 0;
    // The object concerned (a schema object or a comparison item), held
    // with a reference of its own; null when none. Putting another object
    // (or null) releases the previous one.
    virtual com::ComPtr<com::IDispatch> Item() = 0;
    virtual void SetItem(com::IDispatch *Value) = 0;
    // A TItemType ordinal, saying what Item is; kept in one byte.
    virtual int ItemType() = 0;
    virtual void SetItemType(int Value) = 0;
    virtual QString Message() = 0;
    virtual void SetMessage(const QString &Value) = 0;
    // Back to the values of a new warning (the held object released).
    virtual void Initialise() = 0;

protected:
    ~IWarning() = default;
};

// The warnings in list order, positions 0 to WarningCount() - 1; the list
// holds a reference to each entry, and an entry may be null. Initialise
// must come first: before it every member fails, unreported.
struct IWarnings : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IWarnings, com::IDispatch)

    // Appends Item (null is kept as a null entry).
    virtual bool AddWarning(IWarning *Item) = 0;
    // Inserts Item before position Index (0 to WarningCount(); the count
    // appends); later entries move up.
    virtual bool InsertWarning(int Index, IWarning *Item) = 0;
    // Releases and removes the entry at Index; later entries move down.
    virtual bool DeleteWarning(int Index) = 0;
    // The entry at Index (the list's own object, not a copy); null for a
    // null entry and after a failure.
    virtual com::ComPtr<IWarning> GetWarning(int Index) = 0;
    // Raises com::ComError before Initialise.
    virtual int WarningCount() = 0;
    // Releases every entry in list order, then empties the list.
    virtual bool ClearList() = 0;
    // Keeps Events (null: reports go nowhere) and starts an empty list; a
    // list held before is let go with its entries.
    virtual void Initialise(IEvents *Events) = 0;

protected:
    ~IWarnings() = default;
};

} // namespace tamzo
