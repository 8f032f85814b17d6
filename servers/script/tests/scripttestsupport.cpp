/*
 * Builds the surroundings in which the scripter tests run and turns what was recorded there into
 * string lists a test can compare. The component classes are registered in-process first, since
 * SetUp creates its objects from them. SetUp then links one fixture source, one events object,
 * options, warnings and a loader to the scripter, and TearDown lets them go again. The maker
 * functions create model and comparison objects, which report to the same events object where they
 * take one.
 */
#include "scripttestsupport.h"

#include "server.h"
#include "warnings.h"

#include "options.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "sql2005load.h"
#include "tamzoconstants.h"

#include <QFile>

namespace tamzo::script::testing {

QString golden(const QString &Name)
{
    QFile file(QStringLiteral(TAMZO_SCRIPT_GOLDEN_DIR "/") + Name);
    // Opened without QIODevice::Text, so no line ends are translated. A missing file fails the
    // test but does not stop it: the caller carries on with a null string.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no golden file " << Name.toStdString();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

void ScriptTest::SetUpTestSuite()
{
    // The static local runs the registration once per process, although GoogleTest calls this
    // function for every suite derived from ScriptTest.
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(load::sql2005LoadClasses());
        com::registerClassesInProcess(rowcompare::rowCompareClasses());
        com::registerClassesInProcess(warnings::warningsClasses());
        return true;
    }();
    (void)registered;
}

void ScriptTest::SetUp()
{
    source = std::make_shared<data::FixtureSource>();
    // A statement that reaches this handler fails the test without ending it, so later checks
    // still run.
    source->setUnexpectedQueryHandler(
        [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
    data::DataSource::setCurrent(source);
    events = tamzo::testing::RecordingEvents::create();
    options = CoOptions::Create();
    // A failed ASSERT leaves SetUp at once with the later members still null. GoogleTest then
    // skips the test body but still calls TearDown.
    ASSERT_TRUE(options->Initialise(events->asEvents()));
    ASSERT_TRUE(options->LoadDefaults());
    warnings = CoWarnings::Create();
    warnings->Initialise(events->asEvents());
    loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
    loader->Initialise(events->asEvents(), options.get());
    loader->SetConnectionString(QStringLiteral("Driver={SQL Server Native Client 10.0};Server=MAIN;Database=Sales"));
    loader->SetServerType(stSQLServer2005);
    scripter = com::makeObject<TestScripter>();
    scripter->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                         warnings.get());
    // The scripter gets the same loader object the fixture holds, so a later setServerType reaches
    // it, until a test replaces the loader through setLoad.
    scripter->setLoad(loader.get());
}

void ScriptTest::TearDown()
{
    // The scripter goes first because it was given the loader, options and warnings released
    // below.
    scripter = nullptr;
    // The loader is null when SetUp stopped early. Otherwise it is detached from events and
    // options before they go.
    if (loader)
        loader->Initialise(nullptr, nullptr);
    loader = nullptr;
    warnings = nullptr;
    options = nullptr;
    data::DataSource::setCurrent(nullptr);
}

void ScriptTest::setServerType(int Type)
{
    loader->SetServerType(Type);
}

QStringList ScriptTest::reports() const
{
    QStringList out;
    // The event carries the text first and the code second; they are swapped here, so ("Data
    // Loader not assigned", "0") becomes "0|Data Loader not assigned".
    for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
        out << call.args.value(1) + u'|' + call.args.value(0);
    return out;
}

QStringList ScriptTest::warningMessages() const
{
    QStringList out;
    for (int i = 0; i < warnings->WarningCount(); ++i)
        out << warnings->GetWarning(i)->Message();
    return out;
}

QStringList ScriptTest::fixtureLog() const
{
    QStringList out;
    for (const data::FixtureLogEntry &e : source->log()) {
        switch (e.kind) {
        case data::FixtureLogEntry::Statement:
            out << e.text;
            break;
        // A transaction start and a statement whose text is just "BEGIN" look the same in the
        // result.
        case data::FixtureLogEntry::Begin:
            out << QStringLiteral("BEGIN");
            break;
        case data::FixtureLogEntry::Commit:
            out << QStringLiteral("COMMIT");
            break;
        case data::FixtureLogEntry::Rollback:
            out << QStringLiteral("ROLLBACK");
            break;
        default:
            break;
        }
    }
    return out;
}

ComPtr<IColumn> ScriptTest::newColumn(const QString &Name, const QString &Type)
{
    ComPtr<IColumn> column = CoSQLColumn::Create<IColumn>();
    column->Initialise(events->asEvents());
    column->SetColName(Name);
    column->SetDataType(Type);
    column->SetBaseType(Type);
    return column;
}

ComPtr<ITable> ScriptTest::newTable(const QString &Owner, const QString &Name)
{
    ComPtr<ITable> table = CoSQLTable::Create<ITable>();
    table->Initialise(events->asEvents(), options.get());
    table->SetOwner(Owner);
    table->SetName(Name);
    return table;
}

ComPtr<IConstraintCol> ScriptTest::newKeyColumn(const QString &Name)
{
    ComPtr<IConstraintCol> column = CoSQLConstraintCol::Create<IConstraintCol>();
    column->Initialise(events->asEvents());
    column->SetColName(Name);
    return column;
}

ComPtr<IColumnListItem> ScriptTest::newPair(IColumn *Column, int FieldIndex, int FieldType)
{
    ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
    pair->Initialise();
    pair->SetFieldIndex(FieldIndex);
    pair->SetFieldType(FieldType);
    // Both sides get one column object, so a pair made here cannot have differing names or types.
    pair->SetLeftColumn(Column);
    pair->SetRightColumn(Column);
    return pair;
}

ComPtr<IDataCompareItem> ScriptTest::newItem(ITable *Left, ITable *Right, int Direction)
{
    ComPtr<IDataCompareItem> item = CoDataCompareItem::Create();
    item->Initialise(events->asEvents());
    item->SetLeftItem(Left);
    item->SetRightItem(Right);
    item->SetDirection(Direction);
    return item;
}

QString ScriptTest::nullValue()
{
    // This marker is compared by text, so newRow cannot produce a field that really contains
    // "<NULL>".
    return QStringLiteral("<NULL>");
}

ComPtr<IFieldList> ScriptTest::newRow(const QStringList &Values, const QList<int> &Changed)
{
    ComPtr<IFieldList> row = CoFieldList::Create();
    row->Initialise(events->asEvents());
    for (qsizetype i = 0; i < Values.size(); ++i) {
        ComPtr<IFieldListItem> field = CoFieldListItem::Create();
        field->Initialise();
        // NULL and empty stay distinct: an empty string in Values gives a field that is not null.
        // For example, newRow({"1", nullValue()}, {1}) makes an unmodified "1" followed by a
        // modified NULL.
        const bool isNull = Values.at(i) == nullValue();
        field->SetValue(isNull ? QString() : Values.at(i));
        field->SetIsNull(isNull ? com::WordTrue : com::WordFalse);
        // Positions count from 0, and one beyond the last value has no effect.
        field->SetModified(Changed.contains(int(i)) ? 1 : 0);
        row->Add(field.get());
    }
    return row;
}

ComPtr<IColumnList> ScriptTest::newColumnList(const QList<ComPtr<IColumnListItem>> &Pairs)
{
    ComPtr<IColumnList> list = CoColumnList::Create();
    list->Initialise(events->asEvents());
    for (const ComPtr<IColumnListItem> &pair : Pairs)
        list->Add(pair.get());
    return list;
}

} // namespace tamzo::script::testing
