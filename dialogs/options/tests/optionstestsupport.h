#pragma once
// What the options dialog tests share: the options server and the shared
// lists registered in process, a fresh options object per test with a
// recording events object, the quiet presenter of the dialog service
// emptied around each test, a private folder, and a snapshot of every
// option of the groups the dialog edits.

#include "catalogue/catalogue.h"
#include "dialogservice.h"
#include "displaydialog.h"
#include "ioptions.h"
#include "optiongroups.h"
#include "options.h"
#include "shared/sharedserver.h"
#include "texthelpers.h"
#include "testsupport/optionsregistration.h"
#include "testsupport/recordingevents.h"

#include "com/server.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace tamzo::testing {

// "Name=value" for every option of the six groups the dialog edits.
inline QStringList snapshotOptions(IOptions *Options)
{
    QStringList out;
    auto add = [&out](auto *group, auto rows) {
        for (const auto &row : rows)
            out << QString::fromLatin1(row.info.name) + u'=' + row.get(group).toString();
    };
    add(Options->ObjectFilters().get(), options::objectFilterRows());
    add(Options->TableCompareOptions().get(), options::tableCompareRows());
    add(Options->DefinitionCompareOptions().get(), options::definitionCompareRows());
    add(Options->DataCompareOptions().get(), options::dataCompareRows());
    add(Options->OwnerOptions().get(), options::ownerRows());
    add(Options->GeneralOptions().get(), options::generalRows());
    return out;
}

// A snapshot as one line per option, for readable failures.
inline std::string optionLines(const QStringList &Snapshot)
{
    return Snapshot.join(u'\n').toStdString();
}

// Environment variable set for a test's length.
class ScopedEnv
{
public:
    ScopedEnv(const char *Name, const std::optional<QString> &Value) : m_name(Name)
    {
        if (qEnvironmentVariableIsSet(Name))
            m_saved = qEnvironmentVariable(Name);
        if (Value)
            qputenv(Name, Value->toLocal8Bit());
        else
            qunsetenv(Name);
    }
    ~ScopedEnv()
    {
        if (m_saved)
            qputenv(m_name, m_saved->toLocal8Bit());
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<QString> m_saved;
};

class OptionsDialogFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::registerOptionsClassesOnce();
    }
    void SetUp() override
    {
        reset();
        ASSERT_TRUE(dir.isValid());
        events = RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        // A temporary data folder that exists, so that OK leaves it alone.
        options->GeneralOptions()->SetTempLocation(dir.path() + QStringLiteral("/"));
    }
    void TearDown() override
    {
        reset();
        StEvents = nullptr;
        ParentWin = nullptr;
    }
    static void reset()
    {
        DialogService::instance().setPresenter(nullptr);
        DialogService::instance().setUnattended(false);
        DialogService::instance().quiet().clear();
    }
    static QuietPresenter &quiet() { return DialogService::instance().quiet(); }
    // The titles of the questions asked, in order: a message's bold
    // instruction (its window caption is the program's), a box's caption.
    static QStringList askedTitles()
    {
        QStringList titles;
        for (const auto &record : quiet().records())
            titles << (record.Request.Instruction.isEmpty() ? record.Request.Title : record.Request.Instruction);
        return titles;
    }
    // The error reports of the events object as "message|code".
    QStringList errorReports() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.args.join(u'|');
        return out;
    }

    QTemporaryDir dir;
    com::ComPtr<RecordingEvents> events;
    com::ComPtr<IOptions> options;
};

} // namespace tamzo::testing
