// CLR assemblies and XML schema collections.
//
// An assembly is created from its module (file 1) with its further files
// added one by one, and is only ever altered in place: owner, permission
// set, visibility, and its files. Its files are replaced on every change:
// DROP FILE ALL, then the module's code, when it changed, through ALTER
// ASSEMBLY ... FROM (which needs an assembly without further files), then
// the further files added again. The module is never added as a file: it
// is the assembly's own, so adding it under its name would fail.
//
// An XML schema collection is dropped and re-created when its schema text
// changed (letter case counting unless "IgnoreObjectNameCase"), the
// message types that validate against it taken off it and put back
// around that; typed xml columns and code that names it keep it as it is
// (a comment and a warning). Otherwise it is given its owner and changed
// parts in place. Its owner statement names it
// with its schema, so that it never depends on the default schema of the
// one who runs the script; a collection without a principal of its own
// goes back to the schema's owner.

#include "inuse.h"
#include "objectframe.h"

namespace tamzo::script {

namespace {

// ---- assemblies ----

const QString kAlterAssembly = QStringLiteral("   ALTER ASSEMBLY ");

// "WITH PERMISSION_SET = ..." of a permission set; empty outside 0 to 2.
QString permissionSetClause(int Access)
{
    static const char *const kSets[] = {"SAFE", "EXTERNAL_ACCESS", "UNSAFE"};
    if (Access < 0 || Access > 2)
        return {};
    return QStringLiteral("WITH PERMISSION_SET = ") + QLatin1StringView(kSets[Access]);
}

// The files of an assembly in list order (ascending file number).
QList<com::ComPtr<IAssemblyFile>> filesOf(IAssembly *Assembly)
{
    if (!Assembly)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The object is not an IAssembly"));
    QList<com::ComPtr<IAssemblyFile>> files;
    const com::ComPtr<IPropertyList> list = Assembly->Files();
    const int count = list ? list->Count() : 0;
    for (int i = 0; i < count; ++i) {
        com::ComPtr<IAssemblyFile> file = listEntry<IAssemblyFile>(list.get(), i);
        if (!file)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not an IAssemblyFile").arg(i));
        files << std::move(file);
    }
    return files;
}

// The assembly's own module (file 1), or null.
com::ComPtr<IAssemblyFile> moduleOf(const QList<com::ComPtr<IAssemblyFile>> &Files)
{
    for (const com::ComPtr<IAssemblyFile> &file : Files)
        if (file->ID() == 1)
            return file;
    return {};
}

// A further file added to assembly Name: guard, ADD FILE FROM its bytes
// (the hexadecimal text as held, continuation lines included), its name.
QString addedFile(const QString &Name, IAssemblyFile *File)
{
    return kTransactionGuard + line(kAlterAssembly + QuoteName(Name)) +
           line(QStringLiteral("      ADD FILE FROM 0x") + File->Content()) +
           batch(QStringLiteral("      AS ") + nationalLiteral(File->Name()));
}

// Creation: the module (after the frame's guard), then every further file
// of Source in list order, then the visibility when hidden.
bool createAssembly(FrameCall &Call, IAssembly *Obj, IAssembly *Source)
{
    for (const com::ComPtr<IAssemblyFile> &file : filesOf(Source)) {
        if (file->ID() != 1) {
            Call.Script += addedFile(Obj->Name(), file.get());
            continue;
        }
        Call.Script += line(QStringLiteral("   CREATE ASSEMBLY ") + QuoteName(Obj->Name())) +
                       (Obj->Principal().isEmpty()
                            ? QString()
                            : line(QStringLiteral("      AUTHORIZATION ") + QuoteName(Obj->Principal()))) +
                       line(QStringLiteral("      FROM 0x") + file->Content());
        const QString set = permissionSetClause(Obj->Access());
        if (!set.isEmpty())
            Call.Script += line(QStringLiteral("      ") + set);
        Call.Script += kGoLine;
    }
    if (!Obj->Visible())
        Call.Script += kTransactionGuard +
                       batch(kAlterAssembly + QuoteName(Obj->Name()) + QStringLiteral(" WITH VISIBILITY = OFF")) +
                       CrLf;
    return true;
}

// Owner, permission set, the files, visibility.
bool alterAssembly(FrameCall &Call, IAssembly *Current, IAssembly *New)
{
    QString &script = Call.Script;
    const QString name = QuoteName(Current->Name());
    if (!Call.sameUnderOption(Current->Principal(), New->Principal()))
        script += alterAuthorizationBatch("Assembly", Current->Name(), New->Principal());
    const QString set = permissionSetClause(New->Access());
    if (Current->Access() != New->Access() && !set.isEmpty())
        script += kTransactionGuard + batch(kAlterAssembly + name + u' ' + set);

    script += kTransactionGuard + line(kAlterAssembly + name) + batch(QStringLiteral("      DROP FILE ALL"));
    // The files written are the loaded source's; whether the code changed
    // is asked of the two sides compared.
    const QList<com::ComPtr<IAssemblyFile>> files = filesOf(com::queryAs<IAssembly>(Call.Source).get());
    const com::ComPtr<IAssemblyFile> module = moduleOf(files);
    const com::ComPtr<IAssemblyFile> currentModule = moduleOf(filesOf(Current));
    const com::ComPtr<IAssemblyFile> newModule = moduleOf(filesOf(New));
    const QString currentCode = currentModule ? currentModule->Content() : QString();
    const QString newCode = newModule ? newModule->Content() : QString();
    if (module && currentCode != newCode)
        script += kTransactionGuard + line(kAlterAssembly + name) +
                  batch(QStringLiteral("      FROM 0x") + module->Content());
    for (const com::ComPtr<IAssemblyFile> &file : files)
        if (file->ID() != 1)
            script += addedFile(Current->Name(), file.get());

    if (bool(Current->Visible()) != bool(New->Visible()))
        script += CrLf + kTransactionGuard +
                  batch(kAlterAssembly + name +
                        (New->Visible() ? QStringLiteral(" WITH VISIBILITY = ON")
                                        : QStringLiteral(" WITH VISIBILITY = OFF"))) +
                  CrLf;
    return true;
}

QString dropAssembly(IAssembly *Obj)
{
    return QStringLiteral("DROP ASSEMBLY ") + QuoteName(Obj->Name());
}

// Both kinds revoke on the source's name and grant on the target's.
constexpr auto &kChangedPartsAround = kPartsAroundStatements<Securable::New, Securable::Current>;

constexpr ObjectFrame<IAssembly> kAssembly{
    .shape = {.kind = "Assembly", .name = NameForm::Name, .workListsFirst = true, .inPlace = kChangedPartsAround},
    .create = &createAssembly,
    .drop = &dropAssembly,
    .alter = &alterAssembly,
};

// ---- XML schema collections ----

// The owner statement: the collection named with its schema; without a
// principal of its own it goes to the schema's owner.
QString collectionOwner(IXMLSchemaCollection *Collection)
{
    const QString principal = Collection->Principal();
    return kTransactionGuard +
           batch(QStringLiteral("   ALTER AUTHORIZATION ON XML Schema Collection::") +
                 qualifiedName(Collection->Owner(), Collection->Name()) + QStringLiteral(" To ") +
                 (principal.isEmpty() ? QStringLiteral("SCHEMA OWNER") : QuoteName(principal)));
}

bool createCollection(FrameCall &Call, IXMLSchemaCollection *Obj, IXMLSchemaCollection *)
{
    Call.Script += line(QStringLiteral("   CREATE XML SCHEMA COLLECTION ") + qualifiedName(Obj->Owner(), Obj->Name()) +
                        QStringLiteral(" AS")) +
                   batch(nationalLiteral(Obj->Content()));
    if (!Obj->Principal().isEmpty())
        Call.Script += collectionOwner(Obj);
    return true;
}

QString dropCollection(IXMLSchemaCollection *Obj)
{
    return QStringLiteral("DROP XML SCHEMA COLLECTION ") + qualifiedName(Obj->Owner(), Obj->Name());
}

// What keeps a collection whose schema texts differ where it is: the
// typed xml columns and the procedures and functions that name it (SQL
// Server cannot drop it while they use it, and retyping a column would
// check every value anew). Its message types are taken off instead.
QStringList collectionUsers(FrameCall &Call, IXMLSchemaCollection *Current)
{
    return inuse::typedColumns(Call.TargetSchema, Current->Owner(), Current->Name()) +
           inuse::codeNaming(Call.TargetSchema, Current->Owner(), Current->Name());
}

bool textsDiffer(FrameCall &Call, IXMLSchemaCollection *Current, IXMLSchemaCollection *New)
{
    return !Call.sameUnderOption(Current->Content(), New->Content());
}

// Re-created when the schema texts differ and nothing keeps it. An empty
// line follows the header on both paths; the re-create path's drop brings
// its own.
bool collectionChanged(FrameCall &Call, IXMLSchemaCollection *Current, IXMLSchemaCollection *New)
{
    if (textsDiffer(Call, Current, New) && collectionUsers(Call, Current).isEmpty())
        return true;
    Call.Script += CrLf;
    return false;
}

bool alterCollection(FrameCall &Call, IXMLSchemaCollection *Current, IXMLSchemaCollection *New)
{
    if (textsDiffer(Call, Current, New)) {
        // The comment stands after the empty line the header is given.
        const QString text = inuse::leftText(QStringLiteral("XML schema collection ") +
                                                 qualifiedName(Current->Owner(), Current->Name()),
                                             QStringLiteral("its schemas change"), collectionUsers(Call, Current));
        Call.Script += line(QStringLiteral("-- ") + lineBreaksAsBlanks(text));
        Call.Scripter.WarnInUse(Call.Comparison, text);
    }
    if (!Call.sameUnderOption(Current->Principal(), New->Principal()))
        Call.Script += collectionOwner(New);
    return true;
}

// The message types that validate against the collection in the target
// lose it before the drop (well-formed XML meanwhile) and get it back after
// the create, in the same transaction; one the source lacks only while it
// is there.
QStringList messageTypeBatches(FrameCall &Call, IXMLSchemaCollection *Current, IXMLSchemaCollection *New, bool Off)
{
    QStringList batches;
    for (const QString &type : inuse::messageTypesOf(Call.TargetSchema, Current->Owner(), Current->Name()))
        batches << (inuse::holds(Call.SourceSchema, otMessageType, type, true)
                        ? kTransactionGuard
                        : inuse::guardWhilePresent("sys.service_message_types", type)) +
                       line(QStringLiteral("   ALTER MESSAGE TYPE ") + QuoteName(type)) +
                       batch(QStringLiteral("      VALIDATION = ") +
                             (Off ? QStringLiteral("WELL_FORMED_XML")
                                  : QStringLiteral("VALID_XML WITH SCHEMA COLLECTION ") +
                                        qualifiedName(New->Owner(), New->Name())));
    return batches;
}

constexpr ObjectFrame<IXMLSchemaCollection> kCollection{
    .shape = {.kind = "XML Schema Collection", .emptyLineBeforeCreate = false, .inPlace = kChangedPartsAround},
    .create = &createCollection,
    .drop = &dropCollection,
    .recreate = &collectionChanged,
    .alter = &alterCollection,
    .userBatches = &messageTypeBatches,
};

} // namespace

TAMZO_SQL2008_FRAME_WRITERS(Assembly, IAssembly, IAssemblyCompare, kAssembly)

TAMZO_SQL2008_FRAME_WRITERS(XMLSchemaCollection, IXMLSchemaCollection, IXMLSchemaCollectionCompare, kCollection)

} // namespace tamzo::script
