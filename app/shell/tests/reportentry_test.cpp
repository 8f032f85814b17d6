// The report and tool entry points over recording doubles: displays and
// scripters registered in process under every versioned class, and the
// report dialogs, writers and name-fixing windows as the program binds
// them. What is created by which schema version, how it is initialised,
// what reaches the dialogs, that it is let go, and how failures come back.

#include "reportdisplay.h"
#include "reporthooks.h"
#include "tooldisplay.h"

#include "catalogue/catalogue.h"
#include "display.h"
#include "ioptions.h"
#include "iscripter.h"
#include "iwarnings.h"
#include "options.h"
#include "schemamodelserver.h"
#include "scripter.h"
#include "tamzoconstants.h"
#include "versionchoice.h"
#include "warnings.h"

#include "schemamodel/ischemamodel.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include "com/classes.h"
#include "com/guid.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <map>
#include <stdexcept>
#include <string>

using namespace tamzo;

namespace {

// Everything the doubles see, in order.
QStringList &journal()
{
    // The doubles are made by class factories that know nothing of the fixture, so they share this
    // one list. It outlives each test, and SetUp empties it.
    static QStringList log;
    return log;
}

// Names of the objects a test passes, for the journal ("null" for none).
QMap<const void *, QString> &names()
{
    // Keyed by the address of the exact interface pointer that is passed on. The same object
    // handed over through another base may have another address and would then be journalled as
    // "?".
    static QMap<const void *, QString> map;
    return map;
}

// An object that is not null but was never named becomes "?", so a wrong argument shows up as a
// mismatch in the journal text and not as a crash.
QString nameOf(const void *Object)
{
    if (!Object)
        return QStringLiteral("null");
    return names().value(Object, QStringLiteral("?"));
}

// A display of one versioned class: logs its initialisation and release.
class RecordingDisplay final : public display::TDisplay<IDisplay>
{
public:
    explicit RecordingDisplay(QString ClassName) : m_class(std::move(ClassName)) {}
    // This entry appears only when the last reference goes, so its place in the journal proves
    // that the entry point kept the display through the dialog call and released it afterwards.
    ~RecordingDisplay() override { journal() << QStringLiteral("~") + m_class; }
    void Initialise(IEvents *Events, IOptions *Options) override
    {
        journal() << QStringLiteral("%1.Initialise(%2, %3)").arg(m_class, nameOf(Events), nameOf(Options));
        // The real initialisation still runs after the entry is written, so the dialogs receive a
        // display that is set up like a genuine one.
        TDisplay::Initialise(Events, Options);
    }
    QString className() const { return m_class; }

private:
    QString m_class;
};

// A scripter of one versioned class. Like the display it logs its initialisation and release, and
// it also remembers which warnings object it was given, so that two scripters can be compared.
class RecordingScripter final : public script::TScripter<IScripter>
{
public:
    explicit RecordingScripter(QString ClassName) : m_class(std::move(ClassName)) {}
    ~RecordingScripter() override { journal() << QStringLiteral("~") + m_class; }
    void Initialise(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                    ICompareSettings *CompareSettings, IConverter *ConverterA, IConverter *ConverterB,
                    IWarnings *Warnings) override
    {
        // The warnings object is created by the routine under test, so its address cannot be named
        // beforehand. The journal only tells whether there was one.
        journal() << QStringLiteral("%1.Initialise(%2, %3, %4, %5, %6, %7, %8, %9)")
                         .arg(m_class, nameOf(Events), nameOf(Options), nameOf(SchemaA), nameOf(SchemaB),
                              nameOf(CompareSettings), nameOf(ConverterA), nameOf(ConverterB),
                              Warnings ? QStringLiteral("warnings") : QStringLiteral("null"));
        m_warnings = Warnings;
        TScripter::Initialise(Events, Options, SchemaA, SchemaB, CompareSettings, ConverterA, ConverterB, Warnings);
    }
    QString className() const { return m_class; }
    IWarnings *warnings() const { return m_warnings; }

private:
    QString m_class;
    // Holds no reference of its own and serves only to compare identities while the scripter is
    // alive. It must not be used to call the object.
    IWarnings *m_warnings = nullptr;
};

// For displays that the entry point creates itself: their address is unknown to the test, so the
// class name kept in the double identifies them. Casting a null pointer yields null, which is why
// null is told apart from a foreign object by testing Display and not the cast.
QString displayName(IDisplay *Display)
{
    const auto *recording = dynamic_cast<RecordingDisplay *>(Display);
    return Display ? (recording ? recording->className() : QStringLiteral("?")) : QStringLiteral("null");
}

// Does for scripters what displayName does for displays. The name-fixing calls use it because
// their scripters are made inside the tool routines.
QString scripterName(IScripter *Scripter)
{
    const auto *recording = dynamic_cast<RecordingScripter *>(Scripter);
    return Scripter ? (recording ? recording->className() : QStringLiteral("?")) : QStringLiteral("null");
}

// Writes a bool as a word, so that two neighbouring flags passed in the wrong order are easy to
// see in a failed journal comparison.
QString flag(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

// The dialogs library as the program binds it: every call into the
// journal; a call can be made to fail, and the writers answer `written`.
class RecordingDialogs final : public ReportFilterDialogs, public ReportWizardDialogs, public NameFixWindows
{
public:
    // Returned by the three save calls. It stays true in the failure test, so a false answer there
    // can only come from the entry point's handling of the exception.
    bool written = true;
    QString failWith; // "" none

    // This method and a wizard method below share a name and differ only in the two trailing
    // flags. The prefix in the journal, Filters or Wizard, is what shows which of the two dialogs
    // was reached.
    void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *Schema, IDisplay *Display) override
    {
        note(QStringLiteral("Filters.ShowStructureReportFilters(%1, %2, %3, %4, %5, %6)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), QString::number(ParentHandle), nameOf(Schema),
                      displayName(Display)));
    }
    void ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                     ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                     ICompareDisplay *CompareDisplay) override
    {
        note(QStringLiteral("Filters.ShowComparisonReportFilters(%1, %2, %3, %4, %5, %6, %7, %8)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), QString::number(ParentHandle), nameOf(SchemaA),
                      nameOf(SchemaB), nameOf(SchemaCompare), nameOf(CompareDisplay)));
    }
    bool SaveStructureComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                       ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                       ICompareDisplay *CompareDisplay, const QString &OutputType,
                                       const QString &FileName) override
    {
        note(QStringLiteral("Filters.SaveStructureComparisonReport(%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), nameOf(SchemaA), nameOf(SchemaB),
                      nameOf(SchemaCompare), nameOf(CompareDisplay), OutputType, FileName));
        return written;
    }
    bool SaveStructureReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IDisplay *Display,
                             const QString &OutputType, const QString &FileName) override
    {
        // The display comes from the caller here and is a bare sentinel in the tests, so it is
        // named by address. displayName would do a dynamic_cast, which reads type information that
        // a sentinel does not have.
        note(QStringLiteral("Filters.SaveStructureReport(%1, %2, %3, %4, %5, %6, %7)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), nameOf(Schema), nameOf(Display), OutputType,
                      FileName));
        return written;
    }

    void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *Schema, IDisplay *Display, bool Summary, bool Spare) override
    {
        note(QStringLiteral("Wizard.ShowStructureReportFilters(%1, %2, %3, %4, %5, %6, %7, %8)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), QString::number(ParentHandle), nameOf(Schema),
                      displayName(Display), flag(Summary), flag(Spare)));
    }
    void ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                     ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                     IDataCompare *DataCompare, ICompareDisplay *CompareDisplay,
                                     IDataCompareDisplay *DataCompareDisplay, bool Summary, bool Spare) override
    {
        // The first arg call fills %1 to %9 together, and the chained one fills the lowest markers
        // left, %10 to %12. Adding a parameter means keeping both lists in step with the numbers
        // in the text.
        note(QStringLiteral("Wizard.ShowComparisonReportFilters(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), QString::number(ParentHandle), nameOf(SchemaA),
                      nameOf(SchemaB), nameOf(SchemaCompare), nameOf(DataCompare), nameOf(CompareDisplay))
                 .arg(nameOf(DataCompareDisplay), flag(Summary), flag(Spare)));
    }
    void ShowRowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                        ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                        IDataCompare *DataCompare, IDataCompareDisplay *DataCompareDisplay,
                                        bool Detailed, bool Printed) override
    {
        note(QStringLiteral("Wizard.ShowRowComparisonReportFilters(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), QString::number(ParentHandle), nameOf(SchemaA),
                      nameOf(SchemaB), nameOf(SchemaCompare), nameOf(DataCompare), nameOf(DataCompareDisplay))
                 .arg(flag(Detailed), flag(Printed)));
    }
    bool SaveRowComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                 ISchema *SchemaB, ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                 IDataCompareDisplay *DataCompareDisplay, IDisplayList *DataObjects,
                                 const QString &OutputType, const QString &FileName) override
    {
        // All objects are the caller's, so each one is named by address. The output type and file
        // name are journalled as they arrive, and no file is written.
        note(QStringLiteral("Wizard.SaveRowComparisonReport(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), nameOf(SchemaA), nameOf(SchemaB),
                      nameOf(SchemaCompare), nameOf(DataCompare), nameOf(DataCompareDisplay), nameOf(DataObjects))
                 .arg(OutputType, FileName));
        return written;
    }

    void ShowIncorrectNames(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                            IToolList *ListA, IToolList *ListB, IScripter *ScripterA, IScripter *ScripterB) override
    {
        note(QStringLiteral("IncorrectNames(%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), nameOf(SchemaA), nameOf(SchemaB),
                      nameOf(ListA), nameOf(ListB), scripterName(ScripterA), scripterName(ScripterB)));
        // Compared during the call because the entry point releases both scripters after it
        // returns. With only one scripter the result is false. The casts rely on both being the
        // test's own doubles, which the fixture registers for the scripter classes.
        sameWarnings = ScripterA && ScripterB &&
                       dynamic_cast<RecordingScripter *>(ScripterA)->warnings() ==
                           dynamic_cast<RecordingScripter *>(ScripterB)->warnings();
    }
    void ShowUnqualifiedNames(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List,
                              IScripter *Scripter) override
    {
        note(QStringLiteral("QualifyNames(%1, %2, %3, %4, %5, %6)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), nameOf(Schema), nameOf(List),
                      scripterName(Scripter)));
    }
    void ShowStarViews(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List,
                       IScripter *Scripter) override
    {
        note(QStringLiteral("StarViews(%1, %2, %3, %4, %5, %6)")
                 .arg(nameOf(Owner), nameOf(Events), nameOf(Options), nameOf(Schema), nameOf(List),
                      scripterName(Scripter)));
    }

    // Result of the last ShowIncorrectNames call that did not throw. A later call overwrites it,
    // so a test must read it straight after the call it is about.
    bool sameWarnings = false;

private:
    // Writes the journal entry before throwing, so a dialog that fails still leaves a trace of
    // having been called. The exception stands for any failure inside the dialogs library and
    // carries failWith as its message.
    void note(const QString &Call)
    {
        journal() << Call;
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
    }
};

// Objects the entry points only hand on: their addresses name them.
struct Sentinel
{
    // One byte gives every sentinel an address of its own. Nothing may call through a pointer to
    // it, as it has no virtual table.
    char byte = 0;
};

// Sets up a complete environment for each test: recording doubles behind the versioned class ids,
// real options and schemas, named sentinels for what is merely passed through, and the recording
// dialogs bound in all three roles. The test then calls an entry point and compares the journal
// and the error reports.
class ReportEntry : public ::testing::Test
{
protected:
    // The real servers are registered once for the whole suite. The options and schemas of SetUp
    // are created from them, and the scripters' warnings object needs its class as well. The
    // versioned doubles are registered for each test instead, because one test revokes some of
    // them.
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(warnings::warningsClasses());
        com::registerClassesInProcess(options::optionsClasses());
    }
    static void TearDownTestSuite()
    {
        revokeSchemaModelClassesInProcess();
        revokeSharedClassesInProcess();
    }

    void SetUp() override
    {
        // Cleared at the start and not at the end, because objects released during the previous
        // TearDown may still have written to the journal, and old addresses can be reused by new
        // objects.
        journal().clear();
        names().clear();
        // Goes through the program's own table of versioned classes, so every display and scripter
        // id found there gets a double named after its class. Rows of other components are
        // skipped.
        for (const VersionedClass &row : versionedClasses()) {
            const QString name = QString::fromLatin1(row.ClassName);
            // The name is copied into the lambda because the factory runs later, when the loop's
            // variable is gone.
            if (row.Component == VersionedComponent::Display)
                registerDouble(row.ClassId, [name] { return com::makeObject<RecordingDisplay, IDisplay>(name); });
            else if (row.Component == VersionedComponent::Scripter)
                registerDouble(row.ClassId, [name] { return com::makeObject<RecordingScripter, IScripter>(name); });
        }
        recorder = tamzo::testing::RecordingEvents::create();
        events = recorder->asEvents();
        m_options = CoOptions::Create();
        // A fatal failure in SetUp keeps the test body from running, so no test works with options
        // that are not initialised.
        ASSERT_TRUE(m_options->Initialise(nullptr));
        // The order matters: schema() uses the version constant as an index into this list. For
        // example sv10 is journalled as schema3 and is the fourth one added, at index 3.
        for (int version : {sv7, sv8, sv9, sv10}) {
            com::ComPtr<ISchema> schema = CoSQLSchema::Create<ISchema>();
            schema->SetServerVersion(version);
            schemas << schema;
            names()[schema.get()] = QStringLiteral("schema%1").arg(version);
        }
        names()[events] = QStringLiteral("events");
        names()[m_options.get()] = QStringLiteral("options");
        names()[&mainWindow] = QStringLiteral("main");
        names()[&owner] = QStringLiteral("owner");
        // Looking up a new key creates its sentinel. The address taken here stays valid because a
        // std::map does not move its elements when others are added.
        for (const char *name : {"engine", "compareDisplay", "dataCompare", "dataDisplay", "list", "listA", "listB",
                                 "display"})
            names()[&sentinels[name]] = QString::fromLatin1(name);
        bindReportFilters(&dialogs);
        bindReportWizard(&dialogs);
        // The tool routines take no owner, so the main window is bound together with the dialogs.
        // The journal shows it as "main", unlike the "owner" that the report routines are given.
        bindNameFixWindows(&dialogs, &mainWindow);
    }

    void TearDown() override
    {
        // The bindings outlive the fixture, while the dialogs object is a member of it. Unbinding
        // first keeps the next test from reaching a destroyed object.
        bindReportFilters(nullptr);
        bindReportWizard(nullptr);
        bindNameFixWindows(nullptr, nullptr);
        // After the failure test, two of these ids have already been revoked, so this loop also
        // runs over ids that are no longer registered.
        for (const com::Guid &id : registered)
            com::revokeClassObject(id);
        registered.clear();
        schemas.clear();
        m_options = nullptr;
    }

    // Registers a factory that calls make for every creation, so each request gets a fresh object
    // which the entry point alone holds. The id is remembered so that TearDown can revoke it.
    template <class Make>
    void registerDouble(const com::Guid &Id, Make make)
    {
        com::registerClassObject(Id, com::makeClassFactory([make] { return com::ComPtr<com::IUnknown>(make()); }));
        registered << Id;
    }

    // Takes a version constant, not a position chosen by the test. It works because SetUp adds the
    // schemas in the order of the constants' values.
    ISchema *schema(int Version) const { return schemas[Version].get(); }
    IOptions *options() const { return m_options.get(); }
    template <class I>
    I *sentinel(const char *Name)
    {
        // The pointer is good only for being passed on and compared. A name that SetUp did not
        // register creates a new sentinel, which the journal shows as "?".
        return reinterpret_cast<I *>(&sentinels[Name]);
    }
    // Joins the arguments of each reported error, the text and then the code, so a report reads
    // like "Error in ShowStarViews: disk full @ 0". Other events that were raised are left out.
    QStringList errorReports() const
    {
        QStringList reports;
        for (const auto &call : recorder->callsOf(EventsMember::ErrorDetails))
            reports << call.args.join(QStringLiteral(" @ "));
        return reports;
    }

    // A class revoked in process is looked up in the registry store next:
    // one of the test's own, so that nothing another program registered for
    // this user can answer for it.
    tamzo::testing::ScopedRegistryFile registry;
    // Bound by address in SetUp, so it has to stay in place until TearDown has taken the bindings
    // away.
    RecordingDialogs dialogs;
    com::ComPtr<tamzo::testing::RecordingEvents> recorder;
    // A plain pointer to the interface that the recorder answers; the recorder member below the
    // dialogs keeps the object alive for the length of the test.
    IEvents *events = nullptr;
    QList<com::ComPtr<ISchema>> schemas; // at sv7, sv8, sv9, sv10
    QObject mainWindow, owner;
    std::map<std::string, Sentinel> sentinels;
    QList<com::Guid> registered;
    com::ComPtr<IOptions> m_options;
};

// One schema: 7.0 and 2000 get the 2000 classes, 2005 and 2008 their own.
TEST_F(ReportEntry, DisplayAndScripterByTheSchemasVersion)
{
    const struct { int version; const char *display; const char *scripter; } rows[] = {
        {sv7, "SQLDisplay", "SQLScripter"},
        {sv8, "SQLDisplay", "SQLScripter"},
        {sv9, "SQL2005Display", "SQL2005Scripter"},
        {sv10, "SQL2008Display", "SQL2008Scripter"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.version);
        const QString display = QString::fromLatin1(row.display);
        const QString scripter = QString::fromLatin1(row.scripter);
        // Taken from the name table, so the expected lines follow the schema of the row without
        // spelling out its number.
        const QString schemaName = nameOf(schema(row.version));

        journal().clear();
        // The two flags differ on purpose: a routine that swapped them or passed fixed values
        // would not give "false, true". The 42 stands for the parent handle and must arrive
        // unchanged.
        ReportDisplay::ShowHTMLStructureReportFilters(&owner, events, options(), 42, schema(row.version), false, true);
        // Comparing the whole journal also fixes the order: the display is initialised before the
        // wizard sees it, and let go only after the wizard returns.
        EXPECT_EQ(journal(), QStringList({display + ".Initialise(events, options)",
                                          "Wizard.ShowStructureReportFilters(owner, events, options, 42, " +
                                              schemaName + ", " + display + ", false, true)",
                                          "~" + display}));

        journal().clear();
        ToolDisplay::ShowQualifyNames(events, options(), schema(row.version), sentinel<IToolList>("list"));
        // With a single schema the scripter gets it as side A. Side B, the compare settings and
        // both converters are null, while a warnings object is always supplied.
        EXPECT_EQ(journal(), QStringList({scripter + ".Initialise(events, options, " + schemaName +
                                              ", null, null, null, null, warnings)",
                                          "QualifyNames(main, events, options, " + schemaName + ", list, " +
                                              scripter + ")",
                                          "~" + scripter}));

        journal().clear();
        ToolDisplay::ShowStarViews(events, options(), schema(row.version), sentinel<IToolList>("list"));
        // Entry 0 is the scripter's initialisation, already checked for the routine above.
        // value(1) gives an empty string when the journal is too short, so a missing call fails
        // the comparison without an index error.
        EXPECT_EQ(journal().value(1), "StarViews(main, events, options, " + schemaName + ", list, " + scripter + ")");
    }
    EXPECT_TRUE(errorReports().isEmpty());
}

TEST_F(ReportEntry, TheLegacyFlagPicksTheClassicDialogOrTheWizard)
{
    // Two different versions on the two sides, so schemas handed over in the wrong order would
    // show up in the journal.
    ISchema *a = schema(sv10);
    ISchema *b = schema(sv9);
    auto *engine = sentinel<ISchemaCompare>("engine");
    auto *compareDisplay = sentinel<ICompareDisplay>("compareDisplay");

    // The last argument is the legacy flag. With true the classic dialog opens, and it has no
    // summary or spare flag to receive.
    ReportDisplay::ShowStructureReportFilters(&owner, events, options(), 7, a, true);
    EXPECT_EQ(journal(), QStringList({"SQL2008Display.Initialise(events, options)",
                                      "Filters.ShowStructureReportFilters(owner, events, options, 7, schema3, "
                                      "SQL2008Display)",
                                      "~SQL2008Display"}));
    journal().clear();
    // Through the wizard the routine supplies the two flags itself, always true and then false, as
    // its caller has no way to pass them.
    ReportDisplay::ShowStructureReportFilters(&owner, events, options(), 7, b, false);
    EXPECT_EQ(journal(), QStringList({"SQL2005Display.Initialise(events, options)",
                                      "Wizard.ShowStructureReportFilters(owner, events, options, 7, schema2, "
                                      "SQL2005Display, true, false)",
                                      "~SQL2005Display"}));

    journal().clear();
    // The comparison routines use the display that the caller passes, so none is created, and the
    // journal holds the dialog call alone with no initialisation or release.
    ReportDisplay::ShowStructureComparisonReportFilters(&owner, events, options(), 7, a, b, engine, compareDisplay,
                                                        true);
    EXPECT_EQ(journal(), QStringList{"Filters.ShowComparisonReportFilters(owner, events, options, 7, schema3, schema2, "
                                     "engine, compareDisplay)"});
    journal().clear();
    ReportDisplay::ShowStructureComparisonReportFilters(&owner, events, options(), 7, a, b, engine, compareDisplay,
                                                        false);
    // This routine has no data comparison to offer, so the wizard receives null in both places
    // meant for one, around the compare display.
    EXPECT_EQ(journal(), QStringList{"Wizard.ShowComparisonReportFilters(owner, events, options, 7, schema3, schema2, "
                                     "engine, null, compareDisplay, null, true, false)"});
    EXPECT_TRUE(errorReports().isEmpty());
}

TEST_F(ReportEntry, WizardRoutinesHandTheirArgumentsOn)
{
    // Every argument is a differently named object, so any swap or omission changes the text. The
    // two calls are checked together, which also proves that neither of them creates a display.
    ReportDisplay::ShowHTMLStructureComparisonReportFilters(
        &owner, events, options(), 9, schema(sv8), schema(sv9), sentinel<ISchemaCompare>("engine"),
        sentinel<IDataCompare>("dataCompare"), sentinel<ICompareDisplay>("compareDisplay"),
        sentinel<IDataCompareDisplay>("dataDisplay"), false, false);
    ReportDisplay::ShowRowComparisonReportFilters(&owner, events, options(), 9, schema(sv8), schema(sv9),
                                                  sentinel<ISchemaCompare>("engine"),
                                                  sentinel<IDataCompare>("dataCompare"),
                                                  sentinel<IDataCompareDisplay>("dataDisplay"), true, false);
    EXPECT_EQ(journal(),
              QStringList({"Wizard.ShowComparisonReportFilters(owner, events, options, 9, schema1, schema2, engine, "
                           "dataCompare, compareDisplay, dataDisplay, false, false)",
                           "Wizard.ShowRowComparisonReportFilters(owner, events, options, 9, schema1, schema2, engine, "
                           "dataCompare, dataDisplay, true, false)"}));
}

TEST_F(ReportEntry, SaveRoutinesAnswerTheWritersResult)
{
    // Both answers are tried, so a routine that returned a constant would fail in one of the
    // rounds.
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written);
        journal().clear();
        dialogs.written = written;
        EXPECT_EQ(ReportDisplay::SaveStructureComparisonReport(&owner, events, options(), schema(sv10), schema(sv9),
                                                               sentinel<ISchemaCompare>("engine"),
                                                               sentinel<ICompareDisplay>("compareDisplay"),
                                                               QStringLiteral("HTML"), QStringLiteral("/tmp/r")),
                  written);
        // The Write routines go to the same dialog calls as the Save ones: this one to
        // SaveStructureReport and the next to SaveRowComparisonReport. The caller's display is
        // passed through, where the Show routines would create one by version.
        EXPECT_EQ(ReportDisplay::WriteStructureReport(&owner, events, options(), schema(sv10),
                                                      sentinel<IDisplay>("display"), QStringLiteral("XML"),
                                                      QStringLiteral("/tmp/s")),
                  written);
        EXPECT_EQ(ReportDisplay::WriteDataReport(&owner, events, options(), schema(sv10), schema(sv9),
                                                 sentinel<ISchemaCompare>("engine"),
                                                 sentinel<IDataCompare>("dataCompare"),
                                                 sentinel<IDataCompareDisplay>("dataDisplay"),
                                                 sentinel<IDisplayList>("list"), QStringLiteral("PDF"),
                                                 QStringLiteral("/tmp/d")),
                  written);
        EXPECT_EQ(journal(),
                  QStringList({"Filters.SaveStructureComparisonReport(owner, events, options, schema3, schema2, engine, "
                               "compareDisplay, HTML, /tmp/r)",
                               "Filters.SaveStructureReport(owner, events, options, schema3, display, XML, /tmp/s)",
                               "Wizard.SaveRowComparisonReport(owner, events, options, schema3, schema2, engine, "
                               "dataCompare, dataDisplay, list, PDF, /tmp/d)"}));
    }
    EXPECT_TRUE(errorReports().isEmpty());
}

// A class nobody registers, a dialog that fails, a dialog not bound: the
// routine's own "Error in" text with code 0, false from the writers, and
// what was made is let go.
TEST_F(ReportEntry, FailuresAreReportedWithTheRoutinesName)
{
    const QString notRegistered = QStringLiteral("Class not registered, ClassID: ");
    // Only the 2005 classes are taken away. The calls with an sv9 schema then fail at creation,
    // while those for sv10 still find their doubles.
    com::revokeClassObject(catalogue::CLASS_SQL2005Display);
    com::revokeClassObject(catalogue::CLASS_SQL2005Scripter);

    ReportDisplay::ShowStructureReportFilters(&owner, events, options(), 1, schema(sv9), true);
    ReportDisplay::ShowHTMLStructureReportFilters(&owner, events, options(), 1, schema(sv9), true, false);
    ToolDisplay::ShowQualifyNames(events, options(), schema(sv9), sentinel<IToolList>("list"));
    // Side A has a class and side B has none, so this call fails halfway, after one scripter
    // already exists.
    ToolDisplay::ShowIncorrectNames(events, options(), schema(sv10), schema(sv9), nullptr, nullptr);
    QStringList reports = errorReports();
    // Fatal, because the checks that follow index into the list.
    ASSERT_EQ(reports.size(), 4);
    // Only the beginning is compared, since the class id follows it. The routine's own name must
    // be there, so that a user's report tells which entry point failed.
    EXPECT_TRUE(reports[0].startsWith("Error in ShowStructureReportFilters: " + notRegistered)) << qPrintable(reports[0]);
    EXPECT_TRUE(reports[1].startsWith("Error in ShowHTMLStructureReportFilters: " + notRegistered));
    EXPECT_TRUE(reports[2].startsWith("Error in ShowQualifyNames: " + notRegistered));
    EXPECT_TRUE(reports[3].startsWith("Error in ShowIncorrectNames: " + notRegistered));
    for (const QString &report : reports)
        EXPECT_TRUE(report.endsWith(" @ 0")) << qPrintable(report);
    // Side A's scripter was made before side B's failed, and let go.
    EXPECT_EQ(journal(), QStringList({"SQL2008Scripter.Initialise(events, options, schema3, null, null, null, null, "
                                      "warnings)",
                                      "~SQL2008Scripter"}));

    // errorReports reads everything recorded so far, so the log is emptied before each new group
    // of failures.
    recorder->clearLog();
    journal().clear();
    dialogs.failWith = QStringLiteral("disk full");
    // The writer throws and the routine answers false: the exception must not get out to the
    // caller. The null display is passed on as it is.
    EXPECT_FALSE(ReportDisplay::SaveStructureReport(&owner, events, options(), schema(sv10), nullptr,
                                                    QStringLiteral("HTML"), QStringLiteral("/tmp/s")));
    ReportDisplay::ShowStructureReportFilters(&owner, events, options(), 1, schema(sv10), true);
    ToolDisplay::ShowStarViews(events, options(), schema(sv10), nullptr);
    EXPECT_EQ(errorReports(), QStringList({"Error in SaveStructureReport: disk full @ 0",
                                           "Error in ShowStructureReportFilters: disk full @ 0",
                                           "Error in ShowStarViews: disk full @ 0"}));
    // The dialog threw while the display and the scripter were in use, so their release has to
    // happen on the way out of the failure as well as on the normal path.
    EXPECT_TRUE(journal().contains("~SQL2008Display"));
    EXPECT_TRUE(journal().contains("~SQL2008Scripter"));

    recorder->clearLog();
    // With the forced failure switched off, the missing binding is the only thing left that can go
    // wrong. The classic filter dialogs stay bound, which shows that the row report depends on the
    // wizard alone.
    dialogs.failWith.clear();
    bindReportWizard(nullptr);
    bindNameFixWindows(nullptr, nullptr);
    EXPECT_FALSE(ReportDisplay::SaveRowComparisonReport(&owner, events, options(), nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, QStringLiteral("PDF"),
                                                        QStringLiteral("/tmp/d")));
    // The sv10 scripter class is still registered here, so the error speaks of the missing windows
    // and not of a class.
    ToolDisplay::ShowStarViews(events, options(), schema(sv10), nullptr);
    EXPECT_EQ(errorReports(),
              QStringList({"Error in SaveRowComparisonReport: The report wizard is not available @ 0",
                           "Error in ShowStarViews: The name-fixing windows are not available @ 0"}));
}

TEST_F(ReportEntry, IncorrectNamesMakesAScripterPerSchema)
{
    // Without a schema on side B no scripter is made for it, and the window gets null there. That
    // is no error: the window still opens for side A.
    ToolDisplay::ShowIncorrectNames(events, options(), schema(sv9), nullptr, sentinel<IToolList>("listA"), nullptr);
    EXPECT_EQ(journal(), QStringList({"SQL2005Scripter.Initialise(events, options, schema2, null, null, null, null, "
                                      "warnings)",
                                      "IncorrectNames(main, events, options, schema2, null, listA, null, "
                                      "SQL2005Scripter, null)",
                                      "~SQL2005Scripter"}));

    journal().clear();
    ToolDisplay::ShowIncorrectNames(events, options(), schema(sv8), schema(sv10), sentinel<IToolList>("listA"),
                                    sentinel<IToolList>("listB"));
    // Each scripter gets its schema on its own side, so B's has null for side A and schema3 for
    // side B. The releases are expected with A first; two local pointers declared A then B would
    // be destroyed the other way round.
    EXPECT_EQ(journal(), QStringList({"SQLScripter.Initialise(events, options, schema1, null, null, null, null, "
                                      "warnings)",
                                      "SQL2008Scripter.Initialise(events, options, null, schema3, null, null, null, "
                                      "warnings)",
                                      "IncorrectNames(main, events, options, schema1, schema3, listA, listB, "
                                      "SQLScripter, SQL2008Scripter)",
                                      "~SQLScripter", "~SQL2008Scripter"}));
    // Both scripters must report into one warnings object. The journal cannot show this, as it
    // only says "warnings" for each, so the window double compares the pointers. The earlier call,
    // with a single scripter, left this false.
    EXPECT_TRUE(dialogs.sameWarnings);
    EXPECT_TRUE(errorReports().isEmpty());
}

} // namespace
