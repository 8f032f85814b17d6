// Certificates and keys as whole scripts through their interface members:
// an added or changed one is the one comment line, a dropped one the
// frame of a dropped object with the kind's own header and footer texts.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

using KeyObjectsTest = ScripterTest<TSQL2008Scripter>;

struct KeyKind
{
    const char *member;
    int objectType;
    bool (IScripter::*script)(IBaseCompare *, QString &);
    QString comment;
    QString headerKind; // of the drop's header
    QString footerKind;
    QString dropWords;
};

const KeyKind kKinds[] = {
    {"CreateCertificateScript", otCertificate, &IScripter::CreateCertificateScript,
     "/****** Certificate objects are not transferable, and script can not be generated. ******/", "Certificate",
     "Certificate", "DROP CERTIFICATE "},
    {"CreateAsymmetricKeyScript", otAsymmetricKey, &IScripter::CreateAsymmetricKeyScript,
     "/****** Asymmetric key objects are not transferable, and script can not be generated. ******/",
     "Asymmetic Key", "Asymmetric Key", "DROP ASYMMETRIC KEY "},
    {"CreateSymmetricKeyScript", otSymmetricKey, &IScripter::CreateSymmetricKeyScript,
     "/****** Symmetric key objects are not transferable, and script can not be generated. ******/",
     "Symmetic Key", "Symmetric Key", "DROP SYMMETRIC KEY "},
};

ComPtr<com::IDispatch> keyObject(int ObjectType, const QString &Name)
{
    const ComPtr<IBaseObject> object = newObject<IBaseObject>(ObjectType);
    object->SetName(Name);
    object->SetOwner(QStringLiteral("dbo"));
    return object.query<com::IDispatch>();
}

// Added to either side or changed either way: the comment and a line end,
// nothing else (running it changes nothing).
TEST_F(KeyObjectsTest, AddedOrChangedIsOneCommentLine)
{
    for (const KeyKind &kind : kKinds) {
        for (const int fix : {fxAddLeft, fxAddRight, fxModifyLeft, fxModifyRight}) {
            SCOPED_TRACE(std::string(kind.member) + " " + std::to_string(fix));
            const ComPtr<com::IDispatch> a = keyObject(kind.objectType, "k_A");
            const ComPtr<com::IDispatch> b = keyObject(kind.objectType, "k_B");
            const ComPtr<IBaseCompare> item = newPair(kind.objectType, a.get(), b.get(), fix);
            QString script = QStringLiteral("old");
            EXPECT_TRUE((static_cast<ISQL2008Scripter *>(scripter.get())->*kind.script)(item.get(), script));
            EXPECT_SAME_TEXT(script, kind.comment + "\r\n");
        }
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Dropped: the header prints the header kind text, the DROP line names the
// object in brackets, the footer names the footer kind text.
TEST_F(KeyObjectsTest, DroppedWithTheKindsHeaderAndFooterTexts)
{
    for (const KeyKind &kind : kKinds) {
        for (const QString &name : {QStringLiteral("AuditKey"), QStringLiteral("Key]'s")}) {
            SCOPED_TRACE(std::string(kind.member) + " " + name.toStdString());
            const ComPtr<com::IDispatch> b = keyObject(kind.objectType, name);
            const ComPtr<IBaseCompare> item = newPair(kind.objectType, nullptr, b.get(), fxDeleteRight);
            QString script = QStringLiteral("old");
            EXPECT_TRUE((static_cast<ISQL2008Scripter *>(scripter.get())->*kind.script)(item.get(), script));
            const QString printed = QString(name).replace("'", "''");
            EXPECT_SAME_TEXT(
                script, crlf(headerLines("Delete", kind.headerKind, name, "SalesB",
                                         "Deleting " + printed + u' ' + kind.headerKind) +
                             QStringList{"", kind.dropWords + QuoteName(name), "GO"} +
                             footerLines(printed + u' ' + kind.footerKind + " Deleted Successfully",
                                         "Failed To Delete " + printed + u' ' + kind.footerKind)));
        }
    }
    EXPECT_TRUE(reports().isEmpty());
}

// The drop of an asymmetric key, written out.
TEST_F(KeyObjectsTest, DroppedAsymmetricKeyGolden)
{
    const ComPtr<com::IDispatch> a = keyObject(otAsymmetricKey, "SignKey");
    QString script;
    EXPECT_TRUE(scripter->CreateAsymmetricKeyScript(newPair(otAsymmetricKey, a.get(), nullptr, fxDeleteLeft).get(),
                                                    script));
    EXPECT_SAME_TEXT(script, QStringLiteral("-- Delete Asymmetic Key SignKey on SalesA\r\n"
                                            "-- ** Script Begin **\r\n"
                                            "BEGIN TRANSACTION\r\n"
                                            "GO\r\n"
                                            "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE\r\n"
                                            "GO\r\n"
                                            "\r\n"
                                            "PRINT 'Deleting SignKey Asymmetic Key'\r\n"
                                            "GO\r\n"
                                            "\r\n"
                                            "SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, "
                                            "QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON\r\n"
                                            "GO\r\n"
                                            "\r\n"
                                            "SET NUMERIC_ROUNDABORT OFF\r\n"
                                            "GO\r\n"
                                            "\r\n"
                                            "\r\n"
                                            "DROP ASYMMETRIC KEY [SignKey]\r\n"
                                            "GO\r\n"
                                            "\r\n"
                                            "IF @@ERROR <> 0\r\n"
                                            "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\n"
                                            "GO\r\n"
                                            "\r\n"
                                            "IF @@TRANCOUNT = 1\r\n"
                                            "BEGIN\r\n"
                                            "   PRINT 'SignKey Asymmetric Key Deleted Successfully'\r\n"
                                            "   COMMIT TRANSACTION\r\n"
                                            "END ELSE\r\n"
                                            "BEGIN\r\n"
                                            "   PRINT 'Failed To Delete SignKey Asymmetric Key'\r\n"
                                            "END\r\n"
                                            "GO\r\n"));
}

} // namespace
} // namespace tamzo::script::testing
