// The frame of every object script (header and footer), the database
// properties and diagram scripts, and what the scripters' members share.

#include "scripterlayer.h"

#include "statussort.h"
#include "worklists.h"

#include "scripttext.h"

#include "ioptions.h"
#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::script {

namespace {

// Builds the text around an object script and two scripts that use it. The header opens an
// optional transaction, announces the work and sets session options; the footer rolls back or
// commits that transaction and prints the outcome. Both must be called with the same transaction
// choice, because the footer decides by the transaction count the header raised. The property
// script picks target and source side from the fix status, then writes header, property statements
// and footer in that order, stopping at the first part that fails. The diagram script is a comment
// only.
const QString kGo = QStringLiteral("GO");

// An object name as a PRINT line shows it: quotes doubled, and a line
// break (which could put a "GO" line of its own into the script) a blank.
QString printedName(const QString &ObjectName)
{
    // Line breaks go first, then quotes, so the name stays inside one PRINT literal on one line.
    return QuoteStr(lineBreaksAsBlanks(ObjectName));
}

} // namespace

QString SqlScripterLayer::DisplayNameOf(ISchema *Schema, const char *Side) const
{
    // Throws instead of returning an empty name, so callers can also use this as a test that a
    // side's schema is present. Side is only used in the message.
    if (!Schema)
        throw com::ComError(com::E_Pointer, QStringLiteral("No schema of database ") + QLatin1StringView(Side));
    return Schema->DisplayName();
}

bool SqlScripterLayer::IgnoreObjectNameCase() const
{
    // Without options the answer is false, so names are then compared with their case.
    return FOptions && FOptions->GetColumnBoolValue(QStringLiteral("IgnoreObjectNameCase"));
}

// ---- header and footer ----------------------------------------------------------

bool SqlScripterLayer::CreateScriptHeader(QString &Script, const QString &Action, const QString &ObjectType,
                                          const QString &ObjectName, const QString &DisplayName, bool Transaction,
                                          bool SetOptions)
{
    return Guarded("CreateScriptHeader", [&] {
        BaseGenerateScriptHeader(Script, Action, ObjectType, ObjectName, DisplayName);
        // The configured header ends its last line only when it comes from
        // the template; the statements below start on a line of their own.
        if (!Script.isEmpty() && !Script.endsWith(u'\n'))
            Script += CrLf;
        // The transaction stays open across the GO lines, since a batch separator does not end it;
        // the footer has to close it. The isolation level holds for the rest of the session, not
        // just for this batch.
        if (Transaction)
            Script += QStringLiteral("BEGIN TRANSACTION") + CrLf + kGo + CrLf +
                      QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE") + CrLf + kGo + CrLf + CrLf;
        // Anything other than the exact words "Create" and "Delete" is announced as an update, so
        // a misspelt action still gives a valid line.
        const QString word = Action == u"Create"   ? QStringLiteral("Creating")
                             : Action == u"Delete" ? QStringLiteral("Deleting")
                                                   : QStringLiteral("Updating");
        Script += QStringLiteral("PRINT '") + word + u' ' + printedName(ObjectName) + u' ' + ObjectType + u'\'' +
                  CrLf + kGo + CrLf;
        // One SET statement gives all its options the same value, so NUMERIC_ROUNDABORT, which
        // must be OFF, needs its own. SQL Server asks for this combination when it works with
        // indexed views and indexes on computed columns.
        if (SetOptions)
            Script += CrLf +
                      QStringLiteral("SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, "
                                     "CONCAT_NULL_YIELDS_NULL ON") +
                      CrLf + kGo + CrLf + CrLf + QStringLiteral("SET NUMERIC_ROUNDABORT OFF") + CrLf + kGo + CrLf +
                      CrLf;
        return true;
    });
}

bool SqlScripterLayer::CreateScriptFooter(QString &Script, const QString &Done, const QString &ObjectType,
                                          const QString &ObjectName, bool Transaction)
{
    return Guarded("CreateScriptFooter", [&] {
        const QString subject = printedName(ObjectName) + u' ' + ObjectType;
        const QString success = QStringLiteral("PRINT '") + subject + u' ' + Done + QStringLiteral(" Successfully'");
        Script += CrLf;
        // Without a transaction nothing is tested: the success line is printed whenever its batch
        // runs.
        if (!Transaction) {
            Script += success + CrLf + kGo + CrLf;
            return true;
        }
        // The verb for the failure line is derived from Done: "Added" gives "Failed To Add",
        // "Deleted" gives "Failed To Delete" and any other word gives "Failed To Update".
        const QString verb = Done == u"Added"     ? QStringLiteral("Add")
                             : Done == u"Deleted" ? QStringLiteral("Delete")
                                                  : QStringLiteral("Update");
        // The @@ERROR test must come first, as each statement resets that value. A rollback takes
        // @@TRANCOUNT from 1 to 0, so the second batch goes to its ELSE and prints the failure;
        // with the count still 1 it prints success and commits. If the header opened no
        // transaction, the count would be 0 and the failure line would appear.
        Script += joinLines({QStringLiteral("IF @@ERROR <> 0"),
                             QStringLiteral("   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION"),
                             kGo,
                             QString(),
                             QStringLiteral("IF @@TRANCOUNT = 1"),
                             QStringLiteral("BEGIN"),
                             QStringLiteral("   ") + success,
                             QStringLiteral("   COMMIT TRANSACTION"),
                             QStringLiteral("END ELSE"),
                             QStringLiteral("BEGIN"),
                             QStringLiteral("   PRINT 'Failed To ") + verb + u' ' + subject + u'\'',
                             QStringLiteral("END"),
                             kGo});
        return true;
    });
}

// ---- the database's extended properties ------------------------------------------

bool SqlScripterLayer::WritePropertyScript(int FixStatus, IComparisonList *Comparisons, QString &Script)
{
    Script.clear();
    return Guarded("CreatePropertyScript", [&] {
        const QString type = QStringLiteral("Database Properties");
        // Only the low seven bits name the action; a status with bit 0x80 set as well takes the
        // same case.
        const int fix = FixStatus & 0x7F;
        const bool leftTarget = fix == fxAddLeft || fix == fxDeleteLeft || fix == fxModifyLeft;
        // These are plain pointers into the schema fields, which keep ownership. Either may be
        // null until DisplayNameOf has tested it, so that call has to precede the first use.
        ISchema *target = (leftTarget ? FSchemaA : FSchemaB).get();
        ISchema *source = (leftTarget ? FSchemaB : FSchemaA).get();
        const char *targetSide = leftTarget ? "A" : "B";
        IConverter *sourceConverter = (leftTarget ? FConverterB : FConverterA).get();
        switch (fix) {
        case fxAddLeft:
        case fxAddRight: {
            const QString displayName = DisplayNameOf(target, targetSide);
            DisplayNameOf(source, leftTarget ? "B" : "A"); // the source schema must be there
            if (!CreateScriptHeader(Script, QStringLiteral("Create"), type, QString(), displayName, true, true))
                return false;
            Script += CrLf;
            // The && chain writes the footer only after the properties were scripted. The pointer
            // from Properties() stays valid because its holder lives until the end of the whole
            // return expression.
            return ScriptAddedProperties(Script, source->Properties().get(), sourceConverter, false, false, false) &&
                   CreateScriptFooter(Script, QStringLiteral("Added"), type, QString(), true);
        }
        case fxDeleteLeft:
        case fxDeleteRight: {
            const QString displayName = DisplayNameOf(target, targetSide);
            if (!CreateScriptHeader(Script, QStringLiteral("Delete"), type, QString(), displayName, true, true))
                return false;
            Script += CrLf;
            // Deleting reads the target's own list, as only what exists there can be dropped; the
            // source schema is not needed.
            return ScriptDeletedProperties(Script, target->Properties().get(), nullptr, false) &&
                   CreateScriptFooter(Script, QStringLiteral("Deleted"), type, QString(), true);
        }
        case fxModifyLeft:
        case fxModifyRight: {
            // The work lists own the three lists taken from them by index, so they must stay in
            // scope until the last property call is done.
            const WorkLists<IObjectList, 3> lists(otDB, FEvents.get());
            IObjectList *added = lists[0];
            IObjectList *modified = lists[1];
            IObjectList *deleted = lists[2];
            // Sorting comes before the header, so a failure here leaves Script empty.
            if (!DeterminePropertyStatus(added, modified, deleted, Comparisons))
                return false;
            const QString displayName = DisplayNameOf(target, targetSide);
            if (!CreateScriptHeader(Script, QStringLiteral("Update"), type, QString(), displayName, true, true))
                return false;
            Script += CrLf;
            // "Properites": the footer of a change has always been written so.
            return ScriptAddedProperties(Script, added, sourceConverter, false, false, false) &&
                   ScriptModifiedProperties(Script, modified, sourceConverter, false, false, false) &&
                   ScriptDeletedProperties(Script, deleted, nullptr, false) &&
                   CreateScriptFooter(Script, QStringLiteral("Updated"), QStringLiteral("Database Properites"),
                                      QString(), true);
        }
        default:
            // A status that asks for no change is a success with an empty script.
            return true;
        }
    });
}

// ---- diagrams ----------------------------------------------------------------------

bool SqlScripterLayer::WriteDiagramScript(IBaseCompare *Item, QString &Script)
{
    Script.clear();
    return Guarded("CreateDiagramScript", [&] {
        if (!Item)
            throw com::ComError(com::E_Pointer, QStringLiteral("No comparison item"));
        com::ComPtr<com::IDispatch> source;
        // The diagram is taken from the side being copied from: a change to the left reads the
        // right item and the other way round. Other actions leave source empty.
        switch (Item->FixStatus() & 0x7F) {
        case fxAddLeft:
        case fxModifyLeft:
            source = Item->RightItem();
            break;
        case fxAddRight:
        case fxModifyRight:
            source = Item->LeftItem();
            break;
        default:
            break;
        }
        const com::ComPtr<IDiagram> diagram = com::queryAs<IDiagram>(source.get());
        Script = DiagramComment(diagram.get());
        // Script is never left empty on success: without a comment text for the diagram, this
        // fixed note takes its place.
        if (Script.isEmpty())
            Script = QStringLiteral("/****** The copying of diagrams can not be scripted, this update is processed "
                                    "internally. ******/");
        return true;
    });
}

} // namespace tamzo::script
