#pragma once
// The golden scripts of the SQL Server 2008 scripter's tests.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

namespace tamzo::script::testing {

// A golden file of sql2008/tests/golden, read as it is stored (CR LF kept).
inline QString goldenScript(const QString &Name)
{
    QFile file(QStringLiteral(TAMZO_SQL2008_GOLDEN_DIR "/") + Name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no golden file " << Name.toStdString();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace tamzo::script::testing
