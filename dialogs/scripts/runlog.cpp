#include "runlog.h"

#include "texthelpers.h"

#include <QSaveFile>
#include <QStringEncoder>

namespace tamzo::dialogs {

LogColour LogLineColour(const QString &Line)
{
    if (Line.trimmed().contains(QLatin1StringView("*** Script Completed")))
        return LogColour::Blue;
    if (Line.contains(QLatin1StringView("Problem:")) || Line.contains(QLatin1StringView("Failed To")))
        return LogColour::Red;
    return LogColour::Plain;
}

QString ErrorListFileName(const QString &Folder)
{
    return AddBackslash(Folder) + QStringLiteral("Tamzo.txt");
}

bool SaveErrorList(const QString &Folder, const QStringList &Errors)
{
    QString text;
    for (const QString &entry : Errors)
        text += entry + QLatin1StringView("\r\n");
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(text);
    QSaveFile file(ErrorListFileName(Folder));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace tamzo::dialogs
