#include "helpcontext.h"

#include <QObject>
#include <QString>
#include <QVariant>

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

bool HelpContextAvailable()
{
    return bool(helpHandler());
}

void ShowHelpAvailability(QObject *Button)
{
    if (!Button)
        return;
    static const char OwnHint[] = "tamzoHelpHint";
    const bool available = HelpContextAvailable();
    const QVariant own = Button->property(OwnHint);
    if (!available && !own.isValid())
        Button->setProperty(OwnHint, Button->property("toolTip"));
    Button->setProperty("enabled", available);
    if (available) {
        if (own.isValid())
            Button->setProperty("toolTip", own);
    } else {
        Button->setProperty("toolTip", QStringLiteral("Help is not installed: there is no help folder with its "
                                                      "pages beside the program."));
    }
}

} // namespace tamzo
