/*
 * Gives each test a comparison wired to one recording events object, so that whatever the code
 * under test reports can be counted afterwards. Suite set-up must come first, because the per-test
 * step creates its objects from the classes registered there. Tests then fill the comparison's
 * list themselves.
 */
#pragma once

// The data comparison the summary and its information panel are shown
// over: the classes registered once, recorded events, options and an
// empty comparison.

#include "irowcompare.h"
#include "options.h"
#include "server.h"

#include "ioptions.h"
#include "displaycore/displaycoreserver.h"
#include "schemamodel/schemamodelserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/widgets/widgettestsupport.h"

#include "com/server.h"

#include <gtest/gtest.h>

namespace tamzo::dataresults::fixtures {

class DataCompareTest : public tamzo::testing::WidgetTest
{
protected:
    static void SetUpTestSuite()
    {
        WidgetTest::SetUpTestSuite();
        // A static initialiser runs once per process, so suites derived from this fixture do not
        // register the classes again.
        static const bool registered = [] {
            registerSharedClassesInProcess();
            registerSchemaModelClassesInProcess();
            display::registerDisplayCoreClassesInProcess();
            com::registerClassesInProcess(rowcompare::rowCompareClasses());
            com::registerClassesInProcess(options::optionsClasses());
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        events = tamzo::testing::RecordingEvents::create();
        options = CoOptions::Create();
        // The options must be ready before the comparison, whose Initialise takes them.
        options->Initialise(events->asEvents());
        dataCompare = CoDataCompare::Create<IDataCompare>();
        dataCompare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        // Let go before the base tear-down; events and options go later, with the fixture object.
        dataCompare = nullptr;
        WidgetTest::TearDown();
    }

    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    com::ComPtr<IDataCompare> dataCompare;
};

} // namespace tamzo::dataresults::fixtures
