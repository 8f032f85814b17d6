#include "uikit/editlinklogic.h"

#include <gtest/gtest.h>

using namespace tamzo;

TEST(EditLinkName, FromClassName)
{
    const struct
    {
        const char *className, *name;
    } cases[] = {
        {"tamzo::TEditEditLink", "Edit"},
        {"tamzo::TExpandButtonEditLink", "ExpandButton"},
        {"TComboEditLink", "Combo"},
        {"TEditLink", ""},
        // "EditLink" first met at the start does not end the name: kept whole.
        {"TEditLinkEditLink", "EditLinkEditLink"},
        {"a::b::TMemoEditLink", "Memo"},
        {"CheckEditLink", "Check"},      // no leading T
        {"TEditLinkMemo", "EditLinkMemo"}, // not at the end
        {"TButton", "Button"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditLinkNameFromClassName(QString::fromLatin1(c.className)), QString::fromLatin1(c.name))
            << c.className;
}

TEST(ComboCompletion, CompletesFromTheFirstItemKeepingTheTypedCase)
{
    const QStringList items{"Alpha", "alpine", "Beta"};
    const struct
    {
        const char *before;
        char typed;
        const char *text; // empty: no completion
        int selStart, selLength;
    } cases[] = {
        {"", 'a', "alpha", 1, 4},   // typed case kept, the rest from the first item
        {"a", 'l', "alpha", 2, 3},  // "pha" selected
        {"ALP", 'I', "ALPIne", 4, 2},
        {"", 'b', "beta", 1, 3},
        {"alpha", ' ', "", 0, 0},   // nothing continues: no change
        {"", 'x', "", 0, 0},
        {"Beta", 'x', "", 0, 0},
        {"Bet", 'a', "Beta", 4, 0}, // the whole item typed: nothing left to select
    };
    for (const auto &c : cases) {
        const auto completion = CompleteText(items, QString::fromLatin1(c.before), QLatin1Char(c.typed));
        SCOPED_TRACE(std::string(c.before) + c.typed);
        if (!*c.text) {
            EXPECT_FALSE(completion.has_value());
            continue;
        }
        ASSERT_TRUE(completion.has_value());
        EXPECT_EQ(completion->text, QString::fromLatin1(c.text));
        EXPECT_EQ(completion->selStart, c.selStart);
        EXPECT_EQ(completion->selLength, c.selLength);
    }
    // Control characters and characters above 255 complete nothing.
    EXPECT_FALSE(CompleteText(items, QString(), QChar(0x1F)).has_value());
    EXPECT_FALSE(CompleteText({QString(QChar(0x100))}, QString(), QChar(0x100)).has_value());
}

TEST(ComboNarrowing, KeepsTheItemsThatBeginWithTheText)
{
    const QStringList items{"Alpha", "alpine", "Beta", "ALPS"};
    EXPECT_EQ(NarrowItems(items, "AL"), QStringList({"Alpha", "alpine", "ALPS"}));
    EXPECT_EQ(NarrowItems(items, "alpi"), QStringList({"alpine"}));
    EXPECT_EQ(NarrowItems(items, "z"), QStringList());
    EXPECT_EQ(NarrowItems(items, ""), items);
}

TEST(EditBounds, Rules)
{
    const QRect cell(20, 40, 100, 20); // x 20..119, y 40..59
    // Base: from the text's left to the column's right; with grid
    // extensions as handed.
    EXPECT_EQ(BaseEditBounds(cell, 38, 149, false), QRect(QPoint(38, 40), QPoint(149, 59)));
    EXPECT_EQ(BaseEditBounds(cell, 38, 149, true), cell);
    // Edit: 3 pixels in on every side.
    EXPECT_EQ(EditLinkBounds(cell), QRect(23, 43, 94, 14));
    // Simple combo: 104 tall.
    EXPECT_EQ(SimpleComboBounds(cell), QRect(20, 40, 100, 104));
    // Expand panel: from x 1 to the client width.
    EXPECT_EQ(ExpandPanelBounds(cell, 300), QRect(QPoint(1, 40), QPoint(299, 59)));

    const QRect client(0, 0, 300, 200);
    const struct
    {
        QRect cell;
        int extentX, extentY;
        QRect expected;
    } memo[] = {
        // Twice as tall where there is room.
        {QRect(20, 40, 100, 20), 0, 0, QRect(20, 40, 100, 40)},
        // Near the bottom: 40 tall, moved up to end inside the client area.
        {QRect(20, 170, 100, 20), 0, 0, QRect(20, 160, 100, 40)},
        // Extents give width and height.
        {QRect(20, 40, 100, 20), 150, 80, QRect(20, 40, 150, 80)},
        {QRect(20, 40, 100, 20), 0, 60, QRect(20, 40, 100, 60)},
        {QRect(20, 40, 100, 20), 50, 0, QRect(20, 40, 50, 20)},
        // Wider than the client area: clipped.
        {QRect(250, 40, 100, 20), 0, 0, QRect(250, 40, 50, 40)},
        // Taller than the client area: moved to the top and clipped.
        {QRect(20, 100, 100, 20), 0, 260, QRect(20, 0, 100, 200)},
    };
    for (const auto &m : memo)
        EXPECT_EQ(MemoLinkBounds(m.cell, m.extentX, m.extentY, client), m.expected)
            << m.cell.y() << " " << m.extentX << "x" << m.extentY;
}

TEST(CheckValues, ReadAndWrite)
{
    const struct
    {
        const char *text;
        bool allowGrayed;
        Qt::CheckState state;
    } cases[] = {
        {"True", false, Qt::Checked},  {"TRUE", false, Qt::Checked},     {"false", false, Qt::Unchecked},
        {"maybe", false, Qt::Unchecked}, {"maybe", true, Qt::PartiallyChecked}, {"", true, Qt::PartiallyChecked},
        {"False", true, Qt::Unchecked},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckStateFromText(QString::fromLatin1(c.text), "False", "True", c.allowGrayed), c.state)
            << c.text << " " << c.allowGrayed;
    EXPECT_EQ(TextFromCheckState(Qt::Checked, "No", "Yes", "?"), "Yes");
    EXPECT_EQ(TextFromCheckState(Qt::Unchecked, "No", "Yes", "?"), "No");
    EXPECT_EQ(TextFromCheckState(Qt::PartiallyChecked, "No", "Yes", ""), ""); // ValueGrayed empty by default
}

TEST(DateTexts, SeparatorStandsForSlash)
{
    ScopedDateSettings restore;
    ProcessDateSettings().shortDateFormat = "dd/MM/yyyy";
    ProcessDateSettings().dateSeparator = QLatin1Char('.');
    ProcessDateSettings().longTimeFormat = "HH:mm:ss";
    const QDateTime value(QDate(2009, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(FormatDateText(value, dtkDate, ""), "07.03.2009");
    EXPECT_EQ(FormatDateText(value, dtkTime, ""), "14:05:09");
    EXPECT_EQ(FormatDateText(value, dtkDate, "yyyy/MM/dd"), "2009.03.07");
    EXPECT_EQ(FormatDateText(value, dtkDate, "'on' d/M"), "on 7.3");
    EXPECT_EQ(ParseDateText("07.03.2009"), QDate(2009, 3, 7));
    EXPECT_EQ(ParseDateText("7.3.2009"), QDate(2009, 3, 7));
    EXPECT_FALSE(ParseDateText("07/03/2009").has_value());
    EXPECT_FALSE(ParseDateText("soon").has_value());
    EXPECT_EQ(ParseTimeText("14:05:09"), QTime(14, 5, 9));
    EXPECT_EQ(ParseTimeText("9:30"), QTime(9, 30));
    EXPECT_FALSE(ParseTimeText("later").has_value());
}

TEST(DateTexts, ScopedSettingsPutTheProcessSettingsBack)
{
    const DateSettings before = ProcessDateSettings();
    {
        ScopedDateSettings restore;
        ProcessDateSettings().dateSeparator = QLatin1Char('#');
        ProcessDateSettings().shortDateFormat = "yyyy";
    }
    EXPECT_EQ(ProcessDateSettings().dateSeparator, before.dateSeparator);
    EXPECT_EQ(ProcessDateSettings().shortDateFormat, before.shortDateFormat);
}
