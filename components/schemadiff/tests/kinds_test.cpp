// The engine's tables: every settings flag of every kind stands for
// something the engine compares (or deliberately does not), and the
// table comparison options name fields and sub-lists that exist.

#include "diffkinds.h"
#include "diffrules.h"

#include "tamzoconstants.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::diff;

namespace {

bool hasChild(const model::KindInfo &kind, const QString &name)
{
    for (const model::ChildDef &child : kind.children)
        if (name == QLatin1String(child.name))
            return true;
    return false;
}

bool hasField(const model::KindInfo &kind, const QString &name)
{
    for (const model::FieldDef &field : kind.fields)
        if (name == QLatin1String(field.name))
            return true;
    return false;
}

bool isEngineFlag(const QString &kind, const QString &flag)
{
    for (const EngineFlag &e : engineFlags())
        if (kind == QLatin1String(e.kind) && flag == QLatin1String(e.flag))
            return true;
    return false;
}

// A flag that maps to nothing would silently compare nothing: each one is
// a model field or sub-list of its kind (after the rename map), a flag the
// engine answers itself, or a value never compared.
TEST(KindTable, EverySettingsFlagMapsToTheModel)
{
    QSet<QString> renamesUsed;
    for (const KindRow &row : kindRows()) {
        const model::KindInfo &kind = row.model();
        const QString kindName = QString::fromLatin1(kind.className);
        EXPECT_FALSE(row.settingsFlags.empty()) << row.name;
        for (const char *flag : row.settingsFlags) {
            const QString name = modelNameOf(QString::fromLatin1(flag));
            if (name != QLatin1String(flag))
                renamesUsed.insert(QString::fromLatin1(flag));
            const bool maps = hasField(kind, name) || hasChild(kind, name) ||
                              isEngineFlag(kindName, QString::fromLatin1(flag)) || isNeverCompared(kindName, name);
            EXPECT_TRUE(maps) << row.name << ": settings flag " << flag << " maps to nothing";
        }
    }
    for (const Rename &r : renames())
        EXPECT_TRUE(renamesUsed.contains(QLatin1String(r.flag))) << "unused rename " << r.flag;
}

TEST(KindTable, OptionsNameWhatTheirKindsHave)
{
    for (const TableOption &option : tableOptions()) {
        const model::KindInfo *kind = nullptr;
        for (const KindRow &row : kindRows())
            if (QLatin1String(row.model().className) == QLatin1String(option.kind))
                kind = &row.model();
        ASSERT_NE(kind, nullptr) << option.option;
        for (const QString &name : QString::fromLatin1(option.names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(hasField(*kind, name) || hasChild(*kind, name)) << option.option << ": " << qPrintable(name);
    }
}

// One row per engine list: TObjectType 0 to 34 but 30 and 31.
TEST(KindTable, OneRowPerList)
{
    for (int type = 0; type <= 40; ++type) {
        const bool wanted = type <= otBrokerPriority && type != otSequence && type != otPackage;
        EXPECT_EQ(rowOfList(type) != nullptr, wanted) << type;
        if (wanted) {
            EXPECT_EQ(rowOfList(type)->objectType, type);
        }
    }
    EXPECT_EQ(rowOfList(otDDLTrigger)->model, rowOfList(otTrigger)->model);
}

} // namespace
