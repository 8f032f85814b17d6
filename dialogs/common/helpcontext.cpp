/*
 * Keeps one replaceable help function for the whole program and switches buttons on or off, with a
 * matching hint, by whether it is there.
 */
#include "helpcontext.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <utility>

namespace tamzo {

namespace {

HelpContextHandler &helpHandler()
{
    // Built on first use, so a handler can be installed at any moment of program start.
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

QString HelpNotInstalledText()
{
    return QStringLiteral("Help is not installed: there is no help folder with its pages beside the program.");
}

void ShowHelpAvailability(QObject *Button)
{
    ShowCommandAvailability(Button, HelpContextAvailable(), HelpNotInstalledText());
}

void ShowCommandAvailability(QObject *Button, bool Available, const QString &Why)
{
    if (!Button)
        return;
    static const char OwnHint[] = "tamzoOwnHint";
    const QVariant own = Button->property(OwnHint);
    // Saved only the first time: on a second call while unavailable the hint is already Why, and
    // saving that would lose the button's own.
    if (!Available && !own.isValid())
        Button->setProperty(OwnHint, Button->property("toolTip"));
    Button->setProperty("enabled", Available);
    if (!Available)
        Button->setProperty("toolTip", Why);
    else if (own.isValid())
        Button->setProperty("toolTip", own);
}

} // namespace tamzo
