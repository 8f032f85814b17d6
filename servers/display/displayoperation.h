#pragma once
// The frame every acting operation of the displays runs in.
//
//   bool TDisplayCore::DisplayColumns(ITable *Table, IDisplayList *List)
//   {
//       return runOperation("Error in DisplayColumns: ", [&](DisplayOperation &op) {
//           op.clearList(List);            // refused: stops, unreported
//           ... create, fill and add items ...
//       });                                // true when the work got through
//   }
//
// The work answers nothing (true when it returns) or its own flag (false
// ends the operation without a further report, as when an inner operation
// failed and reported itself). Any standard exception inside it (a failed
// creation, a failed call of an outside object, com::ComError included)
// ends the operation with false and is reported to the events object as
// the operation's prefix followed by the exception's message, code 0,
// through StoreErrorDetails (nothing happens without an events object).
// Whatever the work added before stays. An operation made of sections
// changes its prefix with setPrefix() as it goes. Other exceptions are not
// caught.
//
// Threading: the displays' (main) thread.

#include "com/unknown.h"

#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

namespace tamzo {

struct IEvents;

namespace display {

// Ends an operation with false and without a report.
struct SilentStop
{
};

class DisplayOperation
{
public:
    DisplayOperation(IEvents *Events, QString Prefix) : m_events(Events), m_prefix(std::move(Prefix)) {}

    const QString &prefix() const { return m_prefix; }
    // The prefix of a report from here on.
    void setPrefix(QString Prefix) { m_prefix = std::move(Prefix); }

    // Empties a list the operation fills (any list with Clear()); when the
    // list refuses, the operation stops with false and no report. A null
    // list is a failure (reported).
    template <class List>
    void clearList(List *Target) const
    {
        if (!Target)
            raiseMissing("List");
        if (!Target->Clear())
            throw SilentStop{};
    }

    // Runs Work(*this) as described above.
    template <class Work>
    bool run(Work &&work)
    {
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work, DisplayOperation &>>) {
                std::forward<Work>(work)(*this);
                return true;
            } else {
                return bool(std::forward<Work>(work)(*this));
            }
        } catch (const SilentStop &) {
            return false;
        } catch (const std::exception &error) {
            report(error);
            return false;
        }
    }

    // Raises com::ComError(E_Pointer, "<What> not assigned").
    [[noreturn]] static void raiseMissing(const char *What);

private:
    void report(const std::exception &error) const;

    IEvents *m_events;
    QString m_prefix;
};

} // namespace display
} // namespace tamzo
