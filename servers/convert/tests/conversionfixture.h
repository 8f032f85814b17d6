#pragma once
// What the conversion tests share: an options object of the real server
// made in process, a recording events object, converters of the class
// table initialised with both, and schema objects of the model.

#include "converterclasses.h"
#include "iconverter.h"

#include "testsupport/recordingevents.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

#include <gtest/gtest.h>

namespace tamzo::convert::testing {

using com::ComPtr;
using tamzo::testing::RecordingEvents;

// The texts sent to the events object, each checked to carry code 0.
inline QStringList errorTexts(RecordingEvents &events)
{
    QStringList texts;
    for (const auto &call : events.callsOf(EventsMember::ErrorDetails)) {
        EXPECT_EQ(call.args.value(1), QStringLiteral("0"));
        texts << call.args.value(0);
    }
    return texts;
}

inline com::WordBool wordBool(bool v)
{
    return v ? com::WordTrue : com::WordFalse;
}

// The options of a test: "CompareOwners", "IgnoreObjectNameCase" and the
// definition comparison options all on, unless a test turns them off.
class ConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_events = RecordingEvents::create();
        m_options = CoOptions::Create();
        ASSERT_TRUE(m_options->Initialise(m_events->asEvents()));
        ASSERT_TRUE(m_options->LoadDefaults());
        setOptions(true, true, true);
        m_events->clearLog();
    }

    void setOptions(bool compareOwners, bool ignoreNameCase, bool definitionOptions)
    {
        m_options->OwnerOptions()->SetCompareOwners(wordBool(compareOwners));
        m_options->GeneralOptions()->SetIgnoreObjectNameCase(wordBool(ignoreNameCase));
        const auto d = m_options->DefinitionCompareOptions();
        d->SetIgnoreCRLF(wordBool(definitionOptions));
        d->SetIgnoreSETStatements(wordBool(definitionOptions));
        d->SetIgnoreCase(wordBool(definitionOptions));
        d->SetIgnoreSpaces(wordBool(definitionOptions));
        d->SetIgnoreTabs(wordBool(definitionOptions));
        d->SetIgnoreComments(wordBool(definitionOptions));
    }

    // The two options the column and constraint texts are prepared by.
    void setTextOptions(bool ignoreNameCase, bool ignoreSpaces)
    {
        m_options->GeneralOptions()->SetIgnoreObjectNameCase(wordBool(ignoreNameCase));
        m_options->DefinitionCompareOptions()->SetIgnoreSpaces(wordBool(ignoreSpaces));
    }

    ComPtr<IConverter> converter(const ConverterClass &c = converterClassOf(catalogue::IID_ISQL2005Converter),
                                 bool withOptions = true)
    {
        auto object = c.maker().query<IConverter>();
        object->Initialise(m_events->asEvents(), withOptions ? m_options.get() : nullptr, nullptr, nullptr);
        return object;
    }

    template <class T>
    ComPtr<T> definition(const com::Guid &classId, const QString &owner, const QString &text, int ownerLine = -1,
                         int ownerPos = -1, bool brackets = false, bool quotes = false)
    {
        const auto object = com::createObject<T>(classId);
        object->Initialise(m_events->asEvents(), m_options.get());
        object->SetName(QStringLiteral("Sales"));
        object->SetOwner(owner);
        object->SetDefinition(text);
        if constexpr (std::is_base_of_v<IDefinition, T>) {
            object->SetOwnerLine(ownerLine);
            object->SetOwnerPos(ownerPos);
            object->SetBracketName(wordBool(brackets));
            object->SetQuoteName(wordBool(quotes));
        }
        return object;
    }
    ComPtr<IView> view(const QString &owner, const QString &text, int ownerLine = -1, int ownerPos = -1,
                       bool brackets = false, bool quotes = false)
    {
        return definition<IView>(catalogue::CLASS_SQLView, owner, text, ownerLine, ownerPos, brackets, quotes);
    }

    ComPtr<RecordingEvents> m_events;
    ComPtr<IOptions> m_options;
};

} // namespace tamzo::convert::testing
