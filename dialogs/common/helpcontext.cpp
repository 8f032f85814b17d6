#include "helpcontext.h"

#include <utility>

namespace tamzo {

namespace {

HelpContextHandler &helpHandler()
{
    static HelpContextHandler handler;
    return handler;
}

} // namespace

void SetHelpContextHandler(HelpContextHandler Handler)
{
    helpHandler() = std::move(Handler);
}

void ShowHelpContext(int Context)
{
    if (helpHandler())
        helpHandler()(Context);
}

} // namespace tamzo
