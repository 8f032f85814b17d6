#pragma once
// What the scripter base tests share: the base as a component of its own
// (TestScripter, with its inner steps reachable and a clock the test
// sets), over a SQL Server 2005 loader on the recorded-result data source,
// with a recording events object, a real options object, a real warnings
// list, and makers of the schema model and data comparison objects the
// scripts read.

#include "scripter.h"

#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "iwarnings.h"

#include "dataaccess/fixture/datafixture.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "testsupport/recordingevents.h"
#include "testsupport/sametext.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

namespace tamzo::script::testing {

using com::ComPtr;

// The scripter base as a component, its inner steps public.
class TestScripter : public TScripter<IScripter>
{
public:
    using ScripterBase::AdjustTimer;
    using ScripterBase::BeginTransactionText;
    using ScripterBase::CheckScriptPath;
    using ScripterBase::GetSetStatement;
    using ScripterBase::PrelimScript;
    using ScripterBase::QuoteTextValue;
    using ScripterBase::SetServerDelimiters;
    using ScripterBase::ShortScriptLines;
    using ScripterBase::SplitLongValue;
    using ScripterBase::WrapBatch;
    using ScripterBase::WrapScriptLines;

    using ScripterBase::BlobFound;
    using ScripterBase::ClobFound;
    using ScripterBase::DelayedExec;
    using ScripterBase::DisplayBreak;
    using ScripterBase::DontExecScript;
    using ScripterBase::FNoTransactions;
    using ScripterBase::OracleHasSetBegin;
    using ScripterBase::ScriptLineTermination;
    using ScripterBase::SplitValue;
    using ScripterBase::STime;

    void setLoad(ILoad *Value) { Load = ComPtr<ILoad>(Value); }
    void setDataCompare(IDataCompare *Value) { DataCompare = ComPtr<IDataCompare>(Value); }

    // The time Now() answers.
    QDateTime clock = QDateTime(QDate(2010, 3, 2), QTime(13, 5, 9), Qt::UTC);

protected:
    QDateTime Now() const override { return clock; }
};

// Whole texts compared byte for byte; a mismatch names the first
// differing line with CR and LF shown.
using ::tamzo::testing::sameText;
#define EXPECT_SAME_TEXT(actual, expected) EXPECT_TRUE(::tamzo::script::testing::sameText(actual, expected))

// A golden file of tests/golden, read as it is stored (CR LF kept).
QString golden(const QString &Name);

class ScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;

    // The loader's server type (as the connection reported it).
    void setServerType(int Type);

    // The error reports so far as "code|text", in order.
    QStringList reports() const;
    // The messages of the warnings so far, in order.
    QStringList warningMessages() const;
    // What the fixture's connections were asked, in order: statements as
    // sent, "BEGIN", "COMMIT", "ROLLBACK" (connections opened and closed
    // left out).
    QStringList fixtureLog() const;

    // ---- schema model ----
    ComPtr<IColumn> newColumn(const QString &Name, const QString &Type);
    ComPtr<ITable> newTable(const QString &Owner, const QString &Name);
    // A key column part (IConstraintCol).
    ComPtr<IConstraintCol> newKeyColumn(const QString &Name);

    // ---- data comparison ----
    // A column pair of the same column on both sides.
    ComPtr<IColumnListItem> newPair(IColumn *Column, int FieldIndex, int FieldType);
    // A data comparison item over left and right with Direction.
    ComPtr<IDataCompareItem> newItem(ITable *Left, ITable *Right, int Direction);
    // A row: one field per value; a value of `nullValue` is NULL; Changed
    // lists the positions whose changed mark is set.
    static QString nullValue();
    ComPtr<IFieldList> newRow(const QStringList &Values, const QList<int> &Changed = {});
    ComPtr<IColumnList> newColumnList(const QList<ComPtr<IColumnListItem>> &Pairs);

    tamzo::testing::ScopedRegistryFile m_registry;
    std::shared_ptr<data::FixtureSource> source;
    ComPtr<tamzo::testing::RecordingEvents> events;
    ComPtr<IOptions> options;
    ComPtr<IWarnings> warnings;
    ComPtr<ILoad> loader;
    ComPtr<TestScripter> scripter;
};

} // namespace tamzo::script::testing
