// The notification e-mail as a mail reader gets it: address lists read as
// a person writes them, and the message the runner sends read back by
// Python's standard mail parser from what a loopback SMTP server received.

#include "project/smtpmail.h"
#include "project/xmlcomponent.h"
#include "project/xmlexec.h"

#include "testsupport/smtpresponder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamzo;
using tamzo::testing::ReadMailWithPython;
using tamzo::testing::SmtpResponder;
using tamzo::testing::ThrowAwayCertificate;

namespace {

// Each address as "name <address>".
QStringList shown(const TMailAddressList &list)
{
    QStringList out;
    for (const TMailAddress &a : list.Addresses)
        out << a.Name + QStringLiteral(" <") + a.Address + u'>';
    return out;
}

TEST(SmtpMail, ReadsAddressListsAsPeopleWriteThem)
{
    const QString longLocal(64, u'l');
    const QString atLimit = longLocal + u'@' + QString(254 - 65 - 5, u'd') + QStringLiteral(".test");
    const auto bad = [](const QString &entry, const char *reason) {
        return u'"' + entry + QStringLiteral("\" is not an e-mail address (") + QLatin1String(reason) + u')';
    };
    const char *form = "not of the form user@domain";
    const char *ascii = "the address is not plain ASCII";
    struct Case
    {
        const char *name;
        QString list;
        QStringList addresses;
        QStringList problems; // one line per entry that is no address, in order
    };
    const Case cases[] = {
        {"a quoted name with a comma", QStringLiteral("\"Müller, Jörg\" <joerg@example.test>, ascii@example.test"),
         {QStringLiteral("Müller, Jörg <joerg@example.test>"), QStringLiteral(" <ascii@example.test>")},
         {}},
        {"semicolons between addresses", QStringLiteral("a@example.test; B <b@example.test>;c@example.test"),
         {QStringLiteral(" <a@example.test>"), QStringLiteral("B <b@example.test>"), QStringLiteral(" <c@example.test>")},
         {}},
        {"escaped quotes, a semicolon and a comma in a quoted name",
         QStringLiteral("\"Say \\\"hi\\\"; Bob, Jr.\" <bob@example.test>"),
         {QStringLiteral("Say \"hi\"; Bob, Jr. <bob@example.test>")},
         {}},
        {"words of a name, non-ASCII ones too", QStringLiteral("  Zoë   van  Dijk <zoe@example.test>  "),
         {QStringLiteral("Zoë van Dijk <zoe@example.test>")},
         {}},
        {"a comment names a bare address", QStringLiteral("joerg@example.test (Jörg, Müller)"),
         {QStringLiteral("Jörg, Müller <joerg@example.test>")},
         {}},
        {"a comment beside a name is dropped", QStringLiteral("Ops (night, shift) <ops@example.test>"),
         {QStringLiteral("Ops <ops@example.test>")},
         {}},
        {"a quoted local part and a domain literal", QStringLiteral("\"first, last\"@example.test, user@[192.0.2.1]"),
         {QStringLiteral(" <\"first, last\"@example.test>"), QStringLiteral(" <user@[192.0.2.1]>")},
         {}},
        {"empty entries are skipped", QStringLiteral(", a@example.test,, ;b@example.test;"),
         {QStringLiteral(" <a@example.test>"), QStringLiteral(" <b@example.test>")},
         {}},
        {"an unquoted comma splits the name off", QStringLiteral("Müller, Jörg <joerg@example.test>"),
         {QStringLiteral("Jörg <joerg@example.test>")},
         {bad(QStringLiteral("Müller"), form)}},
        {"words that are not an address", QStringLiteral("Müller, ops@example.test, the team"),
         {QStringLiteral(" <ops@example.test>")},
         {bad(QStringLiteral("Müller"), form), bad(QStringLiteral("the team"), form)}},
        {"an address outside ASCII", QStringLiteral("Jörg <jörg@example.test>, a@bücher.test"), {},
         {bad(QStringLiteral("Jörg <jörg@example.test>"), ascii), bad(QStringLiteral("a@bücher.test"), ascii)}},
        {"a quote left open takes the rest", QStringLiteral("b@example.test, \"Müller, Jörg <joerg@example.test>, c@example.test"),
         {QStringLiteral(" <b@example.test>")},
         {bad(QStringLiteral("\"Müller, Jörg <joerg@example.test>, c@example.test"),
              "a quote, comment or angle bracket is not closed")}},
        {"malformed addresses", QStringLiteral("a@b@example.test, @example.test, a@, a..b@example.test, <>, <a@example.test> x"),
         {},
         {bad(QStringLiteral("a@b@example.test"), form), bad(QStringLiteral("@example.test"), form),
          bad(QStringLiteral("a@"), form), bad(QStringLiteral("a..b@example.test"), form),
          bad(QStringLiteral("<>"), "no address"),
          bad(QStringLiteral("<a@example.test> x"), "text follows the address in angle brackets")}},
        {"an address at the length limit, and one over it", atLimit + QStringLiteral(", x") + atLimit,
         {QStringLiteral(" <") + atLimit + u'>'},
         {bad(QStringLiteral("x") + atLimit, "the address is longer than 254 characters")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TMailAddressList list = mailAddressList(c.list);
        EXPECT_EQ(shown(list), c.addresses);
        EXPECT_EQ(list.Problems, c.problems);
    }
}

// ---- Read back by a mail parser ---------------------------------------------------

// A display name in double quotes, its quotes and backslashes escaped.
QString HeaderQuoted(const QString &name)
{
    QString out = QStringLiteral("\"");
    for (QChar c : name) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

QStringList pairs(const QJsonValue &list)
{
    QStringList out;
    for (const QJsonValue &pair : list.toArray())
        out << pair[0].toString() + QStringLiteral(" <") + pair[1].toString() + u'>';
    return out;
}

class MailReadBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            GTEST_SKIP() << "python3 is not installed (scripts/setup installs it)";
        ASSERT_TRUE(dir.isValid());
    }

    QString file(const QString &name, const QByteArray &content)
    {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << name.toStdString();
        out.write(content);
        return out.fileName();
    }

    // Runs the project's e-mail items through the runner, its mail sent
    // by the client the program uses (trusting the test's certificate).
    bool run(TXMLComponent &project)
    {
        TXMLExec exec;
        exec.OnError = [&](TXMLExec *, const QString &msg) { errors << msg; };
        exec.OnSetupEmail = [](TXMLExec *, QString &, QString &, bool &, bool &, bool &, bool &) {};
        exec.SendMail = [&](const TSmtpSettings &settings, const TMailMessage &message, QString &error) {
            TSmtpSettings trusting = settings;
            trusting.CaFile = certificate.cert;
            return SendSmtpMail(trusting, message, error);
        };
        exec.PlaySound = nullptr;
        exec.XMLComp = &project;
        return exec.ProcessXML();
    }

    std::unique_ptr<TEmail> item(const SmtpResponder &server)
    {
        auto e = TXMLComponent::CreateEmail();
        e->Host = QStringLiteral("127.0.0.1");
        e->Port = server.port();
        e->NotifyAlways = true;
        e->Body = QStringLiteral("Grüße");
        return e;
    }

    QJsonObject read(const std::string &data)
    {
        QString error;
        const QJsonObject mail = ReadMailWithPython(QByteArray::fromStdString(data), error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return mail;
    }

    QTemporaryDir dir;
    const ThrowAwayCertificate certificate;
    QStringList errors;
};

TEST_F(MailReadBack, NamesWithCommasQuotesAndOtherLettersComeBackWhole)
{
    QByteArray binary;
    for (int i = 0; i < 2000; ++i)
        binary.append(char(i * 13 % 256));
    const struct
    {
        QString name;
        QByteArray content;
    } files[] = {
        {QStringLiteral("Prüfbericht €.txt"), "Pr\xc3\xbc" "fung bestanden\n"},
        {QStringLiteral("report \"final\", v2.html"), "<html><body>ok</body></html>\n"},
        {QStringLiteral("Ergebnisse der nächtlichen Prüfung aller Datenbanken des Großhandels.bin"), binary},
        {QStringLiteral("structure-comparison-of-the-live-and-development-databases.html"), "<p>compared</p>\n"},
    };
    TXMLComponent project;
    SmtpResponder server(&certificate);
    auto e = item(server);
    for (const auto &f : files)
        e->Files << file(f.name, f.content);
    e->SendAs = QStringLiteral("Prüf-Roboter <bot@example.test>");
    e->SendTo = QStringLiteral("\"Müller, Jörg\" <joerg@example.test>, ascii@example.test");
    e->CC = QStringLiteral("\"O'Brien \\\"Ops\\\"\" <ops@example.test>; Zoë (night shift) <zoe@example.test>");
    e->BCC = QStringLiteral("audit@example.test (Prüfung)");
    QString subject = QStringLiteral("Nächtlicher Vergleich: ");
    while (subject.size() < 120)
        subject += QStringLiteral("äöü€ß");
    subject.truncate(120);
    e->Subject = subject;
    project.EmailItems.push_back(std::move(e));

    EXPECT_TRUE(run(project));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    server.finish();
    EXPECT_EQ(server.recipients(), (std::vector<std::string>{"<joerg@example.test>", "<ascii@example.test>",
                                                            "<ops@example.test>", "<zoe@example.test>",
                                                            "<audit@example.test>"}));

    const QJsonObject mail = read(server.data());
    // The parser finds nothing amiss but the name= kept for older readers:
    // an encoded word inside a quoted string, which it notes and reads.
    for (const QJsonValue &defect : mail["defects"].toArray()) {
        const QString d = defect.toString();
        EXPECT_TRUE(d.startsWith(QStringLiteral("Content-Type: InvalidHeaderDefect('"))
                    && (d.contains(QStringLiteral("encoded word inside quoted string"))
                        || d.contains(QStringLiteral("missing trailing whitespace after encoded-word"))))
            << d.toStdString();
    }
    EXPECT_EQ(pairs(mail["from"]), QStringList{QStringLiteral("Prüf-Roboter <bot@example.test>")});
    EXPECT_EQ(pairs(mail["to"]),
              (QStringList{QStringLiteral("Müller, Jörg <joerg@example.test>"), QStringLiteral(" <ascii@example.test>")}));
    EXPECT_EQ(pairs(mail["cc"]),
              (QStringList{QStringLiteral("O'Brien \"Ops\" <ops@example.test>"), QStringLiteral("Zoë <zoe@example.test>")}));
    EXPECT_EQ(pairs(mail["bcc"]), QStringList());
    EXPECT_EQ(mail["subject"].toString(), subject);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[^<>@\\s]+@example\\.test>$")).match(mail["message_id"].toString()).hasMatch())
        << mail["message_id"].toString().toStdString();
    EXPECT_EQ(mail["body"].toString(), QStringLiteral("Grüße"));

    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), qsizetype(std::size(files)));
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        SCOPED_TRACE(files[i].name.toStdString());
        EXPECT_EQ(attachments[i]["filename"].toString(), files[i].name);
        EXPECT_EQ(QByteArray::fromBase64(attachments[i]["data"].toString().toLatin1()), files[i].content);
    }
    // Readers that know only the content type's name= get the name too.
    EXPECT_EQ(attachments[0]["name"].toString(), files[0].name);
    EXPECT_EQ(attachments[2]["name"].toString(), files[2].name);

    // A 7-bit message: encoded words of at most 75 characters, no line
    // over 998, and header lines under 78 except the client's own
    // multipart boundary.
    EXPECT_FALSE(mail["eight_bit"].toBool());
    EXPECT_LE(mail["longest_encoded_word"].toInt(), 75);
    EXPECT_LE(mail["longest_line"].toInt(), 998);
    for (const QJsonValue &line : mail["long_lines"].toArray())
        EXPECT_TRUE(line.toString().startsWith(QStringLiteral("Content-Type: multipart/mixed; boundary="))) << line.toString().toStdString();
}

// Texts longer than a line: a subject that is one word longer than a line
// may be, a quoted name longer than that, a name of other letters that
// needs several encoded words. They are split over lines and come back as
// they were.
TEST_F(MailReadBack, TextsLongerThanALineComeBackWhole)
{
    const QString word(2000, u'x');
    QString name;
    while (name.size() < 1200)
        name += QStringLiteral("\"Ops\",  ");
    name = name.trimmed();
    const QString other = QStringLiteral("Abteilung für Prüfung und Qualitätssicherung der Großhandelsdatenbanken");
    SmtpResponder server(&certificate);
    TXMLComponent project;
    auto e = item(server);
    e->SendAs = QStringLiteral("bot@example.test");
    e->SendTo = HeaderQuoted(name) + QStringLiteral(" <ops@example.test>");
    e->CC = HeaderQuoted(other) + QStringLiteral(" <qa@example.test>");
    e->Subject = word;
    project.EmailItems.push_back(std::move(e));
    EXPECT_TRUE(run(project));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    server.finish();
    const QJsonObject mail = read(server.data());
    EXPECT_EQ(mail["defects"].toArray(), QJsonArray());
    EXPECT_EQ(mail["subject"].toString(), word);
    EXPECT_EQ(pairs(mail["to"]), QStringList{name + QStringLiteral(" <ops@example.test>")});
    EXPECT_EQ(pairs(mail["cc_strict"]), QStringList{other + QStringLiteral(" <qa@example.test>")});
    // The encoded words end where the name has spaces: a reader that keeps
    // the white space between them (policy.default does in a name) still
    // sees every word whole.
    ASSERT_EQ(mail["cc"].toArray().size(), 1);
    EXPECT_EQ(mail["cc"][0][0].toString().simplified(), other);
    EXPECT_LE(mail["longest_line"].toInt(), 998);
    EXPECT_LE(mail["longest_encoded_word"].toInt(), 75);
    for (const QJsonValue &line : mail["long_lines"].toArray())
        EXPECT_TRUE(line.toString().startsWith(QStringLiteral("Content-Type: multipart/mixed; boundary="))) << line.toString().toStdString();
}

TEST_F(MailReadBack, RecipientsThatCannotHaveTheMailAreNamedAndTheOthersGetIt)
{
    const QString sendFailed = QStringLiteral("Unable to send email. Please check your host, port and login details\r\n");
    struct Case
    {
        const char *name;
        QString from, to, cc, bcc;
        std::vector<std::string> refused;
        std::vector<std::string> accepted; // empty: no mail went out
        QString error;                     // how the one error begins
        QStringList named;                 // what it says further on
        QStringList toHeader;              // the To a reader sees
    };
    const Case cases[] = {
        {"an entry that is no address and one the server refuses", QStringLiteral("bot@example.test"),
         QStringLiteral("Müller, Jörg <joerg@example.test>"), QStringLiteral("gone@example.test"),
         QStringLiteral("jörg@example.test"), {"gone@example.test"}, {"<joerg@example.test>"},
         QStringLiteral("Email 1 was not sent to every recipient\r\n"),
         {QStringLiteral("\"Müller\" is not an e-mail address (not of the form user@domain)"),
          QStringLiteral("\"jörg@example.test\" is not an e-mail address (the address is not plain ASCII)"),
          QStringLiteral("\"gone@example.test\" was refused by the server: 550 5.1.1 no such user")},
         {QStringLiteral("Jörg <joerg@example.test>")}},
        {"every recipient refused", QStringLiteral("bot@example.test"), QStringLiteral("a@example.test"),
         QStringLiteral("b@example.test"), QString(), {"a@example.test", "b@example.test"}, {}, sendFailed,
         {QStringLiteral("\"a@example.test\" was refused by the server: 550"),
          QStringLiteral("\"b@example.test\" was refused by the server: 550")},
         {}},
        {"no recipient is an address", QStringLiteral("bot@example.test"), QStringLiteral("Müller"),
         QStringLiteral("the team"), QString(), {}, {},
         sendFailed + QStringLiteral("No recipient is an e-mail address; no mail was sent\r\n"),
         {QStringLiteral("\"Müller\" is not an e-mail address"), QStringLiteral("\"the team\" is not an e-mail address")},
         {}},
        {"a sender that is no address", QStringLiteral("Tamzo Bot"), QStringLiteral("a@example.test"), QString(),
         QString(), {}, {}, sendFailed + QStringLiteral("The sender \"Tamzo Bot\" is not one e-mail address; no mail was sent"),
         {QStringLiteral("\"Tamzo Bot\" is not an e-mail address")},
         {}},
        {"a sender outside ASCII", QStringLiteral("Bot <bot@exämple.test>"), QStringLiteral("a@example.test"),
         QString(), QString(), {}, {},
         sendFailed + QStringLiteral("The sender \"Bot <bot@exämple.test>\" is not one e-mail address"),
         {QStringLiteral("(the address is not plain ASCII)")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        SmtpResponder server(&certificate);
        for (const std::string &address : c.refused)
            server.refuse(address);
        TXMLComponent project;
        auto e = item(server);
        e->SendAs = c.from;
        e->SendTo = c.to;
        e->CC = c.cc;
        e->BCC = c.bcc;
        e->Subject = QStringLiteral("Nightly");
        project.EmailItems.push_back(std::move(e));
        EXPECT_TRUE(run(project)); // e-mail outcomes never change the run's result

        ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(errors[0].startsWith(c.error)) << errors[0].toStdString();
        for (const QString &part : c.named)
            EXPECT_TRUE(errors[0].contains(part)) << part.toStdString() << "\n" << errors[0].toStdString();
        if (c.refused.empty()) {
            // Nothing was even tried with an address a server refuses.
            EXPECT_EQ(server.connections(), c.accepted.empty() ? 0 : 1);
            if (c.accepted.empty())
                continue;
        }
        const std::string log = server.finish();
        EXPECT_EQ(log.find("501"), std::string::npos) << log;
        EXPECT_EQ(server.recipients(), c.accepted);
        if (c.accepted.empty()) {
            EXPECT_EQ(server.data(), "");
            continue;
        }
        const QJsonObject mail = read(server.data());
        EXPECT_EQ(pairs(mail["to"]), c.toHeader);
    }
}

} // namespace
