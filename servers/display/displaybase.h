#pragma once
// What the three display bases share: the events and options objects and
// the frame of their acting operations.

#include "displayoperation.h"
#include "idisplay.h"

#include "events/ievents.h"
#include "ioptions.h"

#include "com/unknown.h"

#include <QString>

#include <utility>

namespace tamzo::display {

class DisplayBase
{
public:
    DisplayBase() = default;
    DisplayBase(const DisplayBase &) = delete;
    DisplayBase &operator=(const DisplayBase &) = delete;

protected:
    ~DisplayBase() = default;

    // Runs one acting operation in the frame of displayoperation.h, its
    // reports going to the events object held now.
    template <class Work>
    bool runOperation(QString Prefix, Work &&work)
    {
        return DisplayOperation(FEvents.get(), std::move(Prefix)).run(std::forward<Work>(work));
    }

    com::ComPtr<IEvents> FEvents;   // where errors are reported
    com::ComPtr<IOptions> FOptions; // read by name
};

} // namespace tamzo::display
