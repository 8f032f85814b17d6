#include "namefixtestsupport.h"

#include "definitiontexts.h"
#include "dialogservice.h"
#include "ioptions.h"
#include "options.h"
#include "schemamodel.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "sql2008scripter.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"

namespace tamzo::dialogs::testing {

void NameFixTest::SetUpTestSuite()
{
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(warnings::warningsClasses());
        return true;
    }();
    (void)registered;
}

void NameFixTest::SetUp()
{
    DialogService::instance().quiet().clear();
    events = tamzo::testing::RecordingEvents::create();
    options = CoOptions::Create();
    ASSERT_TRUE(options->Initialise(events->asEvents()));
    ASSERT_TRUE(options->LoadDefaults());
    options->DefinitionCompareOptions()->SetScriptHeader(QStringLiteral("%Action% %ObjectType% %ObjectName%"));
    options->DefinitionCompareOptions()->SetAddUseInSchema(com::WordFalse);
    side = makeSide(QStringLiteral("Sales"));
}

void NameFixTest::TearDown()
{
    DialogService::instance().quiet().clear();
}

FixSide NameFixTest::makeSide(const QString &DisplayName)
{
    FixSide made;
    made.schema = CoSQLSchema::Create<ISchema>();
    // The schema holds its loader, so the loader holds it without a reference.
    made.load = com::makeObject<RecordingLoad>(made.record, made.schema.get(), SchemaHold::Borrowed);
    made.schema->Initialise(events->asEvents(), options.get(), made.load.get());
    made.schema->SetDisplayName(DisplayName);
    made.schema->SetDatabaseName(DisplayName + QStringLiteral("Db"));
    made.schema->SetServerVersion(3);
    made.scripter = com::makeObject<script::TSQL2008Scripter>().query<IScripter>();
    made.scripter->Initialise(events->asEvents(), options.get(), made.schema.get(), nullptr, nullptr, nullptr,
                              nullptr, nullptr);
    made.list = com::createObject<IToolList>(catalogue::CLASS_ToolList);
    made.list->Initialise(events->asEvents());
    return made;
}

ComPtr<IToolListItem> NameFixTest::add(FixSide &Side, int Kind, const QString &Owner, const QString &Name,
                                       const QString &Body, bool Selected)
{
    const ComPtr<IBaseObject> object = model::kindOfListType(Kind)->make().query<IBaseObject>();
    object->Initialise(events->asEvents(), options.get());
    object->SetObjectType(Kind);
    object->SetOwner(Owner);
    object->SetName(Name);
    if (const auto code = object.query<IComplexDefinition>()) {
        code->SetQuoted(com::WordTrue);
        code->SetAnsiNulls(com::WordTrue);
        code->SetDefinition(definitions::wrapInSettings(Body, true, true).text);
    } else if (const auto definition = object.query<IBaseDefinition>()) {
        definition->SetDefinition(Body);
    }
    const ComPtr<IToolListItem> item = com::createObject<IToolListItem>(catalogue::CLASS_ToolListItem);
    item->SetItem(object.get());
    item->SetSelected(Selected ? com::WordTrue : com::WordFalse);
    int at = 0;
    Side.list->Add(item.get(), at);
    return item;
}

NameFixTool NameFixTest::tool(FixKind Kind, FixSide &Side)
{
    return NameFixTool({events->asEvents(), options.get(), Side.schema.get(), Side.list.get(), Side.scripter.get(),
                        Kind});
}

FixScriptRun::Setup NameFixTest::runSetup(FixKind Kind, RunLog *Log)
{
    FixScriptRun::Setup setup;
    setup.Events = events->asEvents();
    setup.Options = options.get();
    setup.Load = side.load.get();
    setup.Scripter = side.scripter.get();
    setup.Items = side.list.get();
    setup.Kind = Kind;
    setup.DisplayName = side.schema->DisplayName();
    setup.Log = Log;
    return setup;
}

QStringList NameFixTest::reports() const
{
    QStringList out;
    for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
        out << call.args.value(1) + u'|' + call.args.value(0);
    return out;
}

QStringList NameFixTest::questions() const
{
    QStringList out;
    for (const auto &record : DialogService::instance().quiet().records())
        out << record.Request.Instruction + QStringLiteral(": ") + record.Request.Content;
    return out;
}

} // namespace tamzo::dialogs::testing
