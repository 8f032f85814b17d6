// Certificates, asymmetric keys and symmetric keys. Their secrets cannot
// be carried over by a script: an added or changed one gets only a
// comment saying so (no header, no statement); one that exists only on
// the target is dropped in the frame of a dropped object.

#include "objectframe.h"

namespace tamzo::script {

namespace {

// The comment line of an added or changed key object.
bool writeNotTransferable(QString &Script, const char *Comment)
{
    Script += line(QLatin1StringView(Comment));
    return true;
}

const char *const kCertificateComment =
    "/****** Certificate objects are not transferable, and script can not be generated. ******/";
const char *const kAsymmetricKeyComment =
    "/****** Asymmetric key objects are not transferable, and script can not be generated. ******/";
const char *const kSymmetricKeyComment =
    "/****** Symmetric key objects are not transferable, and script can not be generated. ******/";

// The header kind texts of the two keys have always been spelt so; the
// footers spell them right.
constexpr ObjectFrame<ICertificate> kCertificate{
    .shape = {.kind = "Certificate", .name = NameForm::Name},
    .drop = [](ICertificate *Obj) { return QStringLiteral("DROP CERTIFICATE ") + QuoteName(Obj->Name()); },
};
constexpr ObjectFrame<IAsymmetricKey> kAsymmetricKey{
    .shape = {.kind = "Asymmetric Key", .deletedHeaderKind = "Asymmetic Key", .name = NameForm::Name},
    .drop = [](IAsymmetricKey *Obj) { return QStringLiteral("DROP ASYMMETRIC KEY ") + QuoteName(Obj->Name()); },
};
constexpr ObjectFrame<ISymmetricKey> kSymmetricKey{
    .shape = {.kind = "Symmetric Key", .deletedHeaderKind = "Symmetic Key", .name = NameForm::Name},
    .drop = [](ISymmetricKey *Obj) { return QStringLiteral("DROP SYMMETRIC KEY ") + QuoteName(Obj->Name()); },
};

} // namespace

// The writers of one kind: Kind, its comment and its description.
#define TAMZO_KEY_OBJECT_WRITERS(Kind, Comment, Frame)                                                  \
    bool TSQL2008Scripter::ScriptAdded##Kind(QString &Script, I##Kind *, I##Kind *, const QString &,    \
                                             IConverter *)                                              \
    {                                                                                                   \
        return Guarded("ScriptAdded" #Kind, [&] { return writeNotTransferable(Script, Comment); });    \
    }                                                                                                   \
    bool TSQL2008Scripter::ScriptModified##Kind(QString &Script, I##Kind *, I##Kind *, I##Kind *,       \
                                                I##Kind *, I##Kind##Compare *, const QString &,         \
                                                IConverter *, IConverter *, ISchema *, ISchema *)        \
    {                                                                                                   \
        return Guarded("ScriptModified" #Kind, [&] { return writeNotTransferable(Script, Comment); }); \
    }                                                                                                   \
    bool TSQL2008Scripter::ScriptDeleted##Kind(QString &Script, I##Kind *Object, I##Kind *,             \
                                               const QString &DisplayName, ISchema *)                   \
    {                                                                                                   \
        return ScriptDeletedObject("ScriptDeleted" #Kind, Frame, Script, Object, DisplayName);          \
    }

TAMZO_KEY_OBJECT_WRITERS(Certificate, kCertificateComment, kCertificate)
TAMZO_KEY_OBJECT_WRITERS(AsymmetricKey, kAsymmetricKeyComment, kAsymmetricKey)
TAMZO_KEY_OBJECT_WRITERS(SymmetricKey, kSymmetricKeyComment, kSymmetricKey)

#undef TAMZO_KEY_OBJECT_WRITERS

} // namespace tamzo::script
