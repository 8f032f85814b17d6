// The loader's full-text stopword dictionary: words kept once per word and
// language, marks, and the entries it writes into a stoplist.

#include "schemamodel.h"
#include "schemamodelserver.h"

#include "com/classes.h"

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// Each test builds its own dictionaries and stoplists through the helpers, so no words or marks
// carry over between tests; only the class registration is shared by the suite.
class StopwordDictionaryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerSchemaModelClassesInProcess(); }
    static void TearDownTestSuite() { revokeSchemaModelClassesInProcess(); }

    // AddWord must return true for every pair, including a repeat such as "The" after "the", so a
    // duplicate counts as success here. A failed expectation is non-fatal and the dictionary is
    // still returned.
    static com::ComPtr<ISQLStopwordDictionary> filled(std::initializer_list<std::pair<const char *, int>> words)
    {
        auto dictionary = CoSQLStopwordDictionary::Create();
        dictionary->Initialise(nullptr);
        for (const auto &[word, language] : words)
            EXPECT_TRUE(dictionary->AddWord(QString::fromUtf8(word), language));
        dictionary->Prepare();
        return dictionary;
    }
    static com::ComPtr<ISQLStoplist> stoplist()
    {
        auto list = CoSQLStoplist::Create();
        list->Initialise(nullptr, nullptr);
        return list;
    }
    // "word/language" of each entry, "-" before a dropped one.
    static QStringList entries(ISQLStoplist *list)
    {
        // List order is kept, so comparing the result checks the order of writing as well as the
        // content.
        QStringList out;
        const auto words = list->Stopwords();
        for (int i = 0; i < words->Count(); ++i) {
            com::ComPtr<com::IDispatch> item;
            words->GetItem(i, item);
            const auto word = item.query<ISQLStopWord>();
            out << (word->Dropped() ? QStringLiteral("-") : QString()) + word->Word() + u'/' +
                       QString::number(word->LanguageID());
        }
        return out;
    }
};

TEST_F(StopwordDictionaryTest, AWordIsKeptOncePerLanguageWhateverItsCase)
{
    // Four adds leave three words: "The"/1033 falls together with "the"/1033, while "the"/1031
    // stays separate because its language differs.
    const auto dictionary = filled({{"the", 1033}, {"The", 1033}, {"the", 1031}, {"and", 1033}});
    EXPECT_FALSE(dictionary->AddWord(QString(), 1033));
    // Starting at -1 makes the expectations fail if GetCounts leaves its outputs untouched.
    int marked = -1;
    int words = -1;
    dictionary->GetCounts(marked, words);
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(words, 3);
    const auto list = stoplist();
    ASSERT_TRUE(dictionary->WriteAll(list.get()));
    // By word, then language.
    EXPECT_EQ(entries(list.get()), (QStringList{"and/1033", "the/1031", "the/1033"}));
    ASSERT_TRUE(dictionary->Clear());
    dictionary->GetCounts(marked, words);
    EXPECT_EQ(words, 0);
}

TEST_F(StopwordDictionaryTest, MatchMarksTheOtherAndAddsWhatItLacks)
{
    const auto system = filled({{"a", 1033}, {"about", 1033}, {"der", 1031}, {"the", 1033}});
    // "THE" and "a" find partners in system despite the case difference.
    const auto current = filled({{"THE", 1033}, {"a", 1033}, {"zebra", 1033}, {"der", 1033}});
    const auto list = stoplist();
    // The marks land on the argument, system, while the words of current without a partner go to
    // the list.
    ASSERT_TRUE(current->Match(system.get(), list.get()));
    // Not system words: "der" of another language, "zebra".
    EXPECT_EQ(entries(list.get()), (QStringList{"der/1033", "zebra/1033"}));
    int marked = 0;
    int words = 0;
    system->GetCounts(marked, words);
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(words, 4);

    const auto drops = stoplist();
    // Unmarked words are written as dropped: 4 words less 2 marked leaves 2.
    ASSERT_TRUE(system->WriteDrops(drops.get()));
    EXPECT_EQ(entries(drops.get()), (QStringList{"-about/1033", "-der/1031"}));
    const auto adds = stoplist();
    // The marked words come out as plain entries, so this has to run before ResetMarks.
    ASSERT_TRUE(system->WriteAdds(adds.get()));
    EXPECT_EQ(entries(adds.get()), (QStringList{"a/1033", "the/1033"}));

    system->ResetMarks();
    system->GetCounts(marked, words);
    EXPECT_EQ(marked, 0);
}

} // namespace
