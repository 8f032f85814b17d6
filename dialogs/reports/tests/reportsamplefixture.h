#pragma once
// The bundled sample for the report tests that need real schemas: side A
// (the project's source snapshot) loaded alone for the structure report,
// and the sample's two snapshots compared through the road, unattended,
// with the comparison display of the pair's version; and displays
// standing in for the real ones that cannot write the report data files.

#include "reportfixture.h"

#include "comparisonroad.h"
#include "converterclasses.h"
#include "comparedisplay.h"
#include "display.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "options.h"
#include "reportfolder.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shellcore.h"
#include "sql2005load.h"
#include "sql2008displayserver.h"
#include "versionchoice.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"
#include "dialogservice.h"
#include "displaycore/displaycoreserver.h"
#include "events/eventsserver.h"
#include "schemamodel/ischemamodel.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tamzo::reports::testing {

// A structure display that cannot write the report data files.
class FailingDisplay final : public display::TDisplay<IDisplay>
{
public:
    bool PrepareSchemaReportFiles(ISchema *, const QString &) override
    {
        ++prepared;
        return false;
    }
    int prepared = 0;
};

// A comparison display that cannot write them either.
class FailingCompareDisplay final : public display::TCompareDisplay<ICompareDisplay>
{
public:
    bool PrepareSchemaDiffReportFiles(const QString &) override
    {
        ++prepared;
        return false;
    }
    int prepared = 0;
};

class SampleReportTest : public ReportOptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::EnsureApplication();
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        registerEventsClassesInProcess();
        display::registerDisplayCoreClassesInProcess();
        display::registerSql2008DisplayClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(load::sql2005LoadClasses());
        com::registerClassesInProcess(settings::settingsClasses());
        com::registerClassesInProcess(schemaDiffClasses());
        for (const convert::ConverterClass &converter : convert::converterClasses())
            com::registerClassesInProcess(convert::converterServerClasses(converter.library));
    }

    void SetUp() override
    {
        ReportOptionsTest::SetUp();
        if (HasFatalFailure())
            return;
        DialogService::instance().quiet().clear();
        core.Events = com::ComPtr<IEvents>(events->asEvents());
        core.GlobalOptions = CoOptions::Create();
        ASSERT_TRUE(core.GlobalOptions->Initialise(events->asEvents()));
        core.Options = options;
        road = std::make_unique<ComparisonRoad>(core);
    }

    void TearDown() override
    {
        compareDisplay = nullptr;
        displayA = nullptr;
        displayB = nullptr;
        if (road) {
            road->CompareDisplay = nullptr;
            road->KillSchema(road->LoadA, true);
            road->KillSchema(road->LoadB, true);
        }
        road.reset();
        core.Options = nullptr;
        core.GlobalOptions = nullptr;
        core.Events = nullptr;
    }

    com::ComPtr<ILoad> sampleLoader(const QString &File)
    {
        auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(tamzo::testing::SamplePath(File));
        return load;
    }

    // Side A of the sample, loaded alone.
    ISchema *sampleSideA()
    {
        road->LoadA = sampleLoader(QStringLiteral("wholesale-v2.xml"));
        if (!road->LoadOfflineSchema(road->LoadA.get()))
            return nullptr;
        return road->LoadA->Schema().get();
    }

    // The sample's snapshots compared (v2 side A, v1 side B) and the
    // comparison display of the pair's version, as the result window
    // makes it.
    bool compareSample()
    {
        road->LoadA = sampleLoader(QStringLiteral("wholesale-v2.xml"));
        road->LoadB = sampleLoader(QStringLiteral("wholesale-v1.xml"));
        if (!road->RunStructureCompare(true))
            return false;
        ISchema *a = road->LoadA->Schema().get();
        ISchema *b = road->LoadB->Schema().get();
        compareDisplay = com::tryCreateObject<ICompareDisplay>(
            versionedClass(VersionedComponent::CompareDisplay, a, b).ClassId);
        if (!compareDisplay)
            return false;
        compareDisplay->Initialise(events->asEvents(), options.get(), road->CompareSettings.get(),
                                   road->SchemaCompare.get(), a, b, nullptr, nullptr);
        return true;
    }

    // What the road hands the results window after compareSample().
    CompareResultsRequest sampleCompareRequest()
    {
        CompareResultsRequest request;
        request.Events = events->asEvents();
        request.Options = options.get();
        request.SchemaA = road->LoadA->Schema().get();
        request.SchemaB = road->LoadB->Schema().get();
        request.SchemaCompare = road->SchemaCompare.get();
        request.CompareSettings = road->CompareSettings.get();
        return request;
    }

    // The comparison display of compareSample() given the structure display
    // of each side (the HTML report's definition texts need them).
    bool attachSideDisplays()
    {
        ISchema *a = road->LoadA->Schema().get();
        ISchema *b = road->LoadB->Schema().get();
        displayA = com::tryCreateObject<IDisplay>(versionedClass(VersionedComponent::Display, a).ClassId);
        displayB = com::tryCreateObject<IDisplay>(versionedClass(VersionedComponent::Display, b).ClassId);
        if (!compareDisplay || !displayA || !displayB)
            return false;
        displayA->Initialise(events->asEvents(), options.get());
        displayB->Initialise(events->asEvents(), options.get());
        compareDisplay->Initialise(events->asEvents(), options.get(), road->CompareSettings.get(),
                                   road->SchemaCompare.get(), a, b, displayA.get(), displayB.get());
        return true;
    }

    // The ErrorDetails calls.
    QStringList errors() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.text();
        return out;
    }
    QStringList leftFiles() const { return QDir(privateReportFolderPath(temp.path())).entryList(QDir::Files); }

    ShellCore core;
    std::unique_ptr<ComparisonRoad> road;
    com::ComPtr<ICompareDisplay> compareDisplay;
    com::ComPtr<IDisplay> displayA;
    com::ComPtr<IDisplay> displayB;
};

} // namespace tamzo::reports::testing
