#pragma once
// What the loader tests share: a 2005 loader created through the class
// catalogue over a recorded-result data source, with a recording events
// object, a real options object and a real schema root.

#include "sql2005load.h"
#include "tamzoconstants.h"

#include "dataaccess/fixture/datafixture.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tamzo::load::testing {

class LoadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;

    // The error reports so far as "code|text", in order.
    QStringList reports() const;
    // The texts of the fixture's Open entries, in order.
    QStringList openedStrings() const;

    void setDriverId(int id);
    int driverId();

    // Recorded answers of the version detection.
    void recordProductVersion(const QString &version);
    void recordCompatibilityLevel(const QString &database, const QString &level);

    // The 2005 loader as its class (the same object as `loader`).
    TSQL2005Load *loaderObject() const;

    tamzo::testing::ScopedRegistryFile m_registry;
    std::shared_ptr<data::FixtureSource> source;
    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    com::ComPtr<ISQL2005Load> loader;
};

} // namespace tamzo::load::testing
