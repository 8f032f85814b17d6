#pragma once
// The pieces of the SQL Server 2008 index, primary key and unique
// constraint statements: the head of each index type, the option list,
// the spatial clause with its grid density word and the file group
// clause. The change scripts (sql2008indexes.cpp), the re-creation after
// a data update and the displays build their statements and texts from
// them, each with its own spacing data (library
// MsSql2008StatementPieces, which the scripter and the displays link).
// The pieces of a table's own statement (its storage and compression
// clauses, the unique key written inside CREATE TABLE) are in
// sql2008tablepieces.h.
//
// Names standing in brackets have their "]" doubled; the column texts of
// the model (DisplayColumns, DisplayIncludedColumns) and filter
// predicates are written as held.

#include "texthelpers.h"

#include "schemamodel/ischemamodel.h"

#include <QString>

#include <span>

namespace tamzo::script::indexes {

// How an option list is spelt. The options are collected into a text W
// that starts empty; each option is added as Separator (Open while W is
// still empty), the lead, then its text; the fill factor part is led by
// FillLead, every other option by Lead. A list that holds something is
// written as W + Close, an empty one not at all. A fill factor (not the
// padding alone) opens the list with FillFactorOpen when that is set.
struct OptionSpacing
{
    const char *open;
    const char *fillLead;
    const char *padAfterFill; // follows "FILLFACTOR = <n>" when the index is also padded
    const char *padOnly;      // the padding alone
    const char *separator;
    const char *lead;
    const char *close;
    const char *fillFactorOpen = nullptr;
};

// Indexes, primary keys, spatial indexes of the change scripts: " WITH (FILLFACTOR = 80,
// PAD_INDEX = ON, ALLOW_ROW_LOCKS = OFF)".
inline constexpr OptionSpacing kIndexSpacing{" WITH (", "", ", PAD_INDEX = ON", "PAD_INDEX = ON", ", ", "", ")"};
// Unique constraints: two blanks before PAD_INDEX after a fill factor, and
// a blank before every further option, also right after the parenthesis:
// " WITH ( STATISTICS_NORECOMPUTE = ON, ALLOW_ROW_LOCKS = OFF)".
inline constexpr OptionSpacing kUniqueSpacing{" WITH (", "", ",  PAD_INDEX = ON", "PAD_INDEX = ON", ",", " ", ")"};

// The definition texts of the displays, each row their own:
// indexes, primary keys and spatial indexes: " WITH (FILLFACTOR = 80,
// PAD_INDEX = ON, IGNORE_DUP_KEY = ON)";
inline constexpr OptionSpacing kDefinitionIndexSpacing{" WITH (", "", ", PAD_INDEX = ON", "PAD_INDEX = ON",
                                                       ", ", "", ")"};
// unique constraints and the unique key inside CREATE TABLE: " WITH
// (FILLFACTOR = 80,  PAD_INDEX = ON, STATISTICS_NORECOMPUTE = ON)", every
// option after the fill factor led by a blank;
inline constexpr OptionSpacing kDefinitionUniqueSpacing{" WITH (", "", ",  PAD_INDEX = ON", "PAD_INDEX = ON",
                                                        ",", " ", ")"};
// XML indexes: two blanks before the parenthesis of a fill factor,
// " WITH  (FILLFACTOR = 80, PAD_INDEX = ON, ALLOW_ROW_LOCKS = OFF)", one
// before that of the padding alone or any other option.
inline constexpr OptionSpacing kDefinitionXmlIndexSpacing{
    " WITH (", "", ", PAD_INDEX = ON", "PAD_INDEX = ON", ", ", "", ")", " WITH  ("};

// An option written when the index's or constraint's named flag Flag has the value When.
struct FlagOption
{
    const char *flag;
    bool when;
    const char *text;
};

// The options of a relational index and a primary key, in order; the
// options of a unique constraint and an XML index are the same without
// the first (keyOptions()).
inline constexpr FlagOption kIndexOptions[] = {
    {"IgnoreDupKey", true, "IGNORE_DUP_KEY = ON"},
    {"NoRecompute", true, "STATISTICS_NORECOMPUTE = ON"},
    {"AllowRowLocks", false, "ALLOW_ROW_LOCKS = OFF"},
    {"AllowPageLocks", false, "ALLOW_PAGE_LOCKS = OFF"},
};
inline std::span<const FlagOption> indexOptions()
{
    return kIndexOptions;
}
inline std::span<const FlagOption> keyOptions()
{
    return std::span<const FlagOption>(kIndexOptions).subspan(1);
}

class OptionList
{
public:
    explicit OptionList(const OptionSpacing &Spacing) : m_spacing(Spacing) {}

    // Adds Text (led by the spacing's lead).
    void add(const QString &Text) { append(m_spacing.lead, Text); }
    // The fill factor part: FillFactor not 0 gives "FILLFACTOR = <n>",
    // followed by the padding when Pad; FillFactor 0 gives the padding
    // alone when PadOnly; otherwise nothing. Added with the fill lead.
    void addFillFactor(int FillFactor, bool Pad, bool PadOnly)
    {
        if (FillFactor != 0)
            append(m_spacing.fillLead,
                   QStringLiteral("FILLFACTOR = ") + QString::number(FillFactor) +
                       (Pad ? QLatin1StringView(m_spacing.padAfterFill) : QLatin1StringView()),
                   m_spacing.fillFactorOpen);
        else if (PadOnly)
            append(m_spacing.fillLead, QLatin1StringView(m_spacing.padOnly));
    }
    // The fill factor part from Part's named "FillFactor" and "PadIndex".
    template <class Part>
    void addNamedFillFactor(Part *Object)
    {
        const bool pad = Object->GetColumnBoolValue(QStringLiteral("PadIndex")) != 0;
        addFillFactor(Object->GetColumnIntValue(QStringLiteral("FillFactor")), pad, pad);
    }
    // Each option whose named flag of Object has the option's value.
    template <class Part>
    void addFlags(Part *Object, std::span<const FlagOption> Options)
    {
        for (const FlagOption &option : Options)
            if ((Object->GetColumnBoolValue(QLatin1StringView(option.flag)) != 0) == option.when)
                add(QLatin1StringView(option.text));
    }
    // W + Close, or nothing.
    QString text() const { return m_text.isEmpty() ? QString() : m_text + QLatin1StringView(m_spacing.close); }

private:
    void append(const char *Lead, const QString &Text, const char *Open = nullptr)
    {
        m_text += QLatin1StringView(m_text.isEmpty() ? (Open ? Open : m_spacing.open) : m_spacing.separator);
        m_text += QLatin1StringView(Lead);
        m_text += Text;
    }

    const OptionSpacing &m_spacing;
    QString m_text;
};

// " (" + Columns + ")".
inline QString columnList(const QString &Columns)
{
    return QStringLiteral(" (") + Columns + u')';
}

// " ON [Owner].[Table]".
QString onTable(const QString &Owner, const QString &Table);

// The head of an index's statement, without indentation and without its
// columns: by IndexType 0 (primary key), 1 (relational index or
// statistics), 2 (XML index) or 5 (spatial index), on the table
// [Owner].[Table]; empty for any other type.
QString indexHead(IIndex *Index, const QString &Owner, const QString &Table);

// " USING XML INDEX  [<primary XML index>] FOR <kind>" of a secondary XML
// index (two blanks before the bracket); empty for a primary XML index.
QString xmlIndexUsing(IIndex *Index);

// The density word of a spatial grid level's cell count: 16 "LOW", 64
// "MEDIUM", any other "HIGH".
QString gridDensity(int Cells);

// " USING GEOMETRY_GRID" (SpatialIndexType 1) or " USING GEOGRAPHY_GRID",
// then the spatial option list, spelt by Spacing: the bounding box of a
// geometry grid, the grid levels that are set, the cells per object when
// above 0, the fill factor part unless IgnoreFillFactors, and the index
// options.
QString spatialClause(ISQLIndex *Index, bool IgnoreFillFactors, const OptionSpacing &Spacing = kIndexSpacing);

// " ON [<group>]" or " ON [<group>] ([<partition column>])" from Part's
// named text GroupId ("IndexGroup", "ConstraintGroup") and
// "PartitionCol"; empty when the group is empty.
template <class Part>
QString fileGroupClause(Part *Object, const char *GroupId)
{
    const QString group = Object->GetColumnValue(QLatin1StringView(GroupId));
    if (group.isEmpty())
        return {};
    const QString column = Object->GetColumnValue(QStringLiteral("PartitionCol"));
    return QStringLiteral(" ON ") + QuoteName(group) + (column.isEmpty() ? QString() : columnList(QuoteName(column)));
}

} // namespace tamzo::script::indexes
