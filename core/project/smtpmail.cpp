#include "smtpmail.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSysInfo>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace tamzo {
namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// A header value on one line: line ends would start a new header.
QString oneLine(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v.trimmed();
}

// Text with each of Lines on a line of its own after it.
QString withLines(const QString &Text, const QStringList &Lines)
{
    return Lines.isEmpty() ? Text : Text + QLatin1String("\r\n") + Lines.join(QLatin1String("\r\n"));
}

// ---- Address lists --------------------------------------------------------------

// The longest address a server takes (a path of 256 with its brackets).
constexpr qsizetype MaxAddressLength = 254;

bool isAtext(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x80)
        return false;
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-/=?^_`{|}~").contains(char(u));
}

bool isPrintableAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// One entry of a list as written, and whether a quote, comment or angle
// bracket in it was left open at the end of the list.
struct ListEntry
{
    QString text;
    bool open = false;
};

// Splits at the commas and semicolons that stand between addresses.
QList<ListEntry> splitEntries(const QString &list)
{
    QList<ListEntry> entries;
    QString current;
    bool quoted = false, angle = false;
    int comment = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if ((quoted || comment > 0) && c == u'\\' && i + 1 < list.size()) {
            current += c;
            current += list[++i];
            continue;
        }
        if (quoted) {
            quoted = c != u'"';
        } else if (comment > 0) {
            if (c == u'(')
                ++comment;
            else if (c == u')')
                --comment;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'(') {
            comment = 1;
        } else if (c == u'<') {
            angle = true;
        } else if (c == u'>') {
            angle = false;
        } else if (!angle && (c == u',' || c == u';')) {
            entries.append({current.trimmed(), false});
            current.clear();
            continue;
        }
        current += c;
    }
    entries.append({current.trimmed(), quoted || angle || comment > 0});
    return entries;
}

// The entry with its comments taken out (each left as a space); their
// texts go to `comments`.
QString withoutComments(const QString &entry, QStringList &comments)
{
    QString out, text;
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar c = entry[i];
        if (depth > 0) {
            if (c == u'\\' && i + 1 < entry.size()) {
                text += entry[++i];
            } else if (c == u'(') {
                ++depth;
                text += c;
            } else if (c == u')' && --depth == 0) {
                comments << text.simplified();
                text.clear();
                out += u' ';
            } else {
                text += c;
            }
            continue;
        }
        if (quoted && c == u'\\' && i + 1 < entry.size()) {
            out += c;
            out += entry[++i];
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'(' && !quoted) {
            depth = 1;
            continue;
        }
        out += c;
    }
    return out;
}

// A display name: its words and quoted strings, one space between words.
QString phraseText(const QString &phrase)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        const QChar c = phrase[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < phrase.size())
                word += phrase[++i];
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c.isSpace()) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words << word;
    return words.join(u' ');
}

bool isDotAtom(QStringView text)
{
    if (text.isEmpty() || text.startsWith(u'.') || text.endsWith(u'.') || text.contains(QLatin1String("..")))
        return false;
    for (QChar c : text)
        if (c != u'.' && !isAtext(c))
            return false;
    return true;
}

// Why `address` is not a bare address (local@domain) a server takes;
// empty when it is one.
QString addressProblem(const QString &address)
{
    if (address.isEmpty())
        return QStringLiteral("no address");
    const QString problem = QStringLiteral("not of the form user@domain");
    if (!address.contains(u'@'))
        return problem;
    for (QChar c : address)
        if (c.unicode() >= 0x80)
            return QStringLiteral("the address is not plain ASCII");
    if (address.size() > MaxAddressLength)
        return QStringLiteral("the address is longer than %1 characters").arg(MaxAddressLength);
    qsizetype at = -1;
    bool localOk = false;
    if (address.startsWith(u'"')) {
        // A quoted local part: printable ASCII, escapes allowed.
        qsizetype i = 1;
        for (; i < address.size() && address[i] != u'"'; ++i)
            if (address[i] == u'\\')
                ++i;
        at = i + 1;
        localOk = i < address.size() && isPrintableAscii(address.left(at));
    } else {
        at = address.indexOf(u'@');
        localOk = at > 0 && isDotAtom(QStringView(address).left(at));
    }
    if (!localOk || at >= address.size() || address[at] != u'@')
        return problem;
    const QStringView domain = QStringView(address).mid(at + 1);
    if (domain.startsWith(u'[') && domain.endsWith(u']') && domain.size() > 2) {
        for (QChar c : domain.mid(1, domain.size() - 2))
            if (c.unicode() < 33 || c.unicode() > 126 || c == u'[' || c == u']' || c == u'\\')
                return problem;
        return QString();
    }
    return isDotAtom(domain) ? QString() : problem;
}

// Reads one entry into `mailbox`; answers why it is not an address, or
// an empty text.
QString readEntry(const ListEntry &entry, TMailAddress &mailbox)
{
    if (entry.open)
        return QStringLiteral("a quote, comment or angle bracket is not closed");
    QStringList comments;
    const QString rest = withoutComments(entry.text, comments);
    qsizetype open = -1, close = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (quoted && c == u'\\') {
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'<' && open < 0) {
            open = i;
        } else if (!quoted && c == u'>' && open >= 0) {
            close = i;
            break;
        }
    }
    if (open >= 0) {
        if (close < 0)
            return QStringLiteral("an angle bracket is not closed");
        if (!rest.mid(close + 1).trimmed().isEmpty())
            return QStringLiteral("text follows the address in angle brackets");
        mailbox.Name = phraseText(rest.left(open));
        mailbox.Address = rest.mid(open + 1, close - open - 1).trimmed();
    } else {
        mailbox.Address = rest.trimmed();
        // An old-style name: "a@b (Name)".
        mailbox.Name = comments.join(u' ').simplified();
    }
    return addressProblem(mailbox.Address);
}

// ---- Header lines -----------------------------------------------------------------

// Header lines are folded to at most this many characters (the limit of
// a line holding encoded words) wherever a piece allows it.
constexpr qsizetype FoldAt = 76;
// A plain ASCII piece (a word, a quoted name) longer than this goes out as
// encoded words instead, which can be split over lines: so no line is ever
// longer than 998 characters.
constexpr qsizetype MaxPlainWord = 900;

// One header field, written as pieces that stay whole: each follows a
// space, or a fold (a line end and a space) where the line would grow too
// long.
class HeaderField
{
public:
    explicit HeaderField(const QByteArray &Name) : m_out(Name + ':'), m_line(Name.size() + 1) {}

    void piece(const QByteArray &Piece)
    {
        if (m_pieces > 0 && m_line + 1 + Piece.size() > FoldAt)
            fold();
        m_out += ' ' + Piece;
        m_line += 1 + Piece.size();
        ++m_pieces;
    }

    // Text as UTF-8 encoded words (RFC 2047, base64) of at most 75
    // characters. A word ends where the text has a space when it can, the
    // space opening the next word (white space between two encoded words
    // is not part of the text), and a text that fits one word is one word;
    // characters are never split between words. `Before` and `After`
    // stand next to the first and the last word without a space.
    void encoded(const QString &Text, const QByteArray &Before = {}, const QByteArray &After = {})
    {
        static const QByteArray open = "=?UTF-8?B?", end = "?=";
        const QList<uint> points = Text.toUcs4();
        const auto utf8 = [&](qsizetype from, qsizetype to) {
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + from, to - from).toUtf8();
        };
        qsizetype next = 0;
        while (next < points.size()) {
            const bool first = next == 0;
            // The first piece stays on the header's own line, so it takes
            // the room left there.
            qsizetype width = m_pieces == 0 ? std::min<qsizetype>(75, FoldAt - m_line - 1) : 75;
            width -= (first ? Before.size() : 0) + After.size();
            // Base64 takes 4 characters for every 3 bytes begun.
            const qsizetype budget = std::max<qsizetype>((width - open.size() - end.size()) / 4 * 3, 4);
            qsizetype stop = next, breakAt = -1, bytes = 0;
            while (stop < points.size()) {
                const qsizetype size = utf8(stop, stop + 1).size();
                if (stop > next && bytes + size > budget)
                    break;
                if (points[stop] == u' ' && stop > next)
                    breakAt = stop;
                bytes += size;
                ++stop;
            }
            if (stop < points.size() && breakAt > next)
                stop = breakAt;
            QByteArray word = open + utf8(next, stop).toBase64() + end;
            if (first)
                word.prepend(Before);
            if (stop == points.size())
                word += After;
            piece(word);
            next = stop;
        }
    }

    // Words of a text split at its spaces; a run of spaces stays with the
    // word after it, so folding keeps every space and leaves no line of
    // blanks.
    static QStringList words(const QString &Text)
    {
        QStringList out;
        QString word;
        for (QChar c : Text) {
            if (c == u' ' && !word.isEmpty() && !word.endsWith(u' ')) {
                out << word;
                word.clear();
                continue;
            }
            word += c;
        }
        if (!word.isEmpty())
            out << word;
        return out;
    }

    // Unstructured text (a subject): plain words when it is printable
    // ASCII, otherwise encoded words.
    void text(const QString &Text)
    {
        const QStringList plain = words(Text);
        bool ok = isPrintableAscii(Text) && !Text.contains(QLatin1String("=?"));
        for (const QString &w : plain)
            ok = ok && w.size() <= MaxPlainWord;
        if (!ok) {
            encoded(Text);
            return;
        }
        for (const QString &w : plain)
            piece(w.toLatin1());
    }

    // A display name as a phrase (RFC 5322 section 3.2.5): its words when
    // each is an atom, a quoted string (folded at its spaces) when it is
    // other printable ASCII, encoded words otherwise (RFC 2047 section 5).
    void phrase(const QString &Name)
    {
        const QStringList atoms = Name.split(u' ');
        bool plain = !Name.contains(QLatin1String("=?"));
        if (plain && std::all_of(atoms.begin(), atoms.end(), [](const QString &w) {
                return !w.isEmpty() && w.size() <= MaxPlainWord && std::all_of(w.begin(), w.end(), isAtext);
            })) {
            for (const QString &w : atoms)
                piece(w.toLatin1());
            return;
        }
        QList<QByteArray> quoted;
        for (const QString &w : words(Name)) {
            quoted << escaped(w);
            plain = plain && isPrintableAscii(w) && quoted.back().size() <= MaxPlainWord;
        }
        if (!plain || quoted.isEmpty()) {
            encoded(Name);
            return;
        }
        quoted.front().prepend('"');
        quoted.back().append('"');
        for (const QByteArray &w : quoted)
            piece(w);
    }

    void mailbox(const TMailAddress &Mailbox, bool Last)
    {
        const QByteArray address = Mailbox.Address.toLatin1();
        if (!Mailbox.Name.isEmpty())
            phrase(Mailbox.Name);
        piece((Mailbox.Name.isEmpty() ? address : '<' + address + '>') + (Last ? "" : ","));
    }

    // Printable ASCII with its quotes and backslashes escaped, as inside a
    // quoted string.
    static QByteArray escaped(const QString &Text)
    {
        QByteArray out;
        for (QChar c : Text) {
            if (c == u'"' || c == u'\\')
                out += '\\';
            out += char(c.unicode());
        }
        return out;
    }
    static QByteArray quotedString(const QString &Text) { return '"' + escaped(Text) + '"'; }

    // The field as one line for the client (folds inside).
    const QByteArray &line() const { return m_out; }
    // The value alone, after "Name: ".
    QByteArray value() const { return m_out.mid(m_out.indexOf(':') + 2); }

private:
    void fold()
    {
        m_out += "\r\n";
        m_line = 0;
    }

    QByteArray m_out;
    qsizetype m_line;
    int m_pieces = 0;
};

// A MIME parameter in the RFC 2231 form: UTF-8, percent-encoded, split
// into numbered sections when it does not fit on a line; a character's
// bytes stay in one section.
void extendedParameter(HeaderField &field, const QByteArray &name, const QString &value)
{
    QList<QByteArray> characters; // each character as it is written
    for (const uint point : value.toUcs4()) {
        const char32_t c = point;
        // Letters, digits and "!#$&+-.^_`|~" stand as they are (the
        // attribute characters), every other byte as %XX.
        characters << QString::fromUcs4(&c, 1).toUtf8().toPercentEncoding("!#$&+^`|");
    }
    const QByteArray whole = name + "*=UTF-8''" + characters.join();
    if (whole.size() < FoldAt) {
        field.piece(whole);
        return;
    }
    qsizetype next = 0;
    for (int section = 0; next < characters.size(); ++section) {
        QByteArray piece = name + '*' + QByteArray::number(section) + "*=" + (section == 0 ? "UTF-8''" : "");
        // Room for the piece after its fold, and for the ";" after it.
        const qsizetype room = FoldAt - 2;
        do
            piece += characters[next++];
        while (next < characters.size() && piece.size() + characters[next].size() <= room);
        field.piece(next < characters.size() ? piece + ';' : piece);
    }
}

// The domain of a message's identifier: the sender's, else this machine's.
QByteArray messageIdDomain(const TMailAddress *sender)
{
    if (sender) {
        const QString &a = sender->Address;
        return a.mid(a.lastIndexOf(u'@') + 1).toLatin1();
    }
    const QString host = QSysInfo::machineHostName();
    return isDotAtom(host) ? host.toLatin1() : QByteArray("localhost");
}

// Port 465 speaks TLS from the first byte (implicit TLS, "smtps"); every
// other port starts in clear and must turn to TLS with STARTTLS.
QString smtpUrl(const QString &host, int port)
{
    const QString h = host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
    return QStringLiteral("%1://%2:%3").arg(port == ImplicitTlsPort ? QLatin1String("smtps") : QLatin1String("smtp"), h)
        .arg(port);
}

// The recipients the server refused, read from the client's transcript:
// each "RCPT TO" command and the reply it got.
struct RecipientReplies
{
    QByteArray pending; // the address of the RCPT TO awaiting its reply
    QStringList refused;
};

int readTranscript(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *replies = static_cast<RecipientReplies *>(user);
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN)
        return 0; // the message and the TLS records pass by unread
    const QByteArray text(data, qsizetype(size));
    if (type == CURLINFO_HEADER_OUT) {
        replies->pending.clear();
        if (text.startsWith("RCPT TO:")) {
            const qsizetype open = text.indexOf('<'), close = text.lastIndexOf('>');
            replies->pending = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : text.mid(8).trimmed();
        }
    } else if (type == CURLINFO_HEADER_IN && !replies->pending.isEmpty()) {
        for (const QByteArray &line : text.split('\n')) {
            // The last line of a reply: three digits and a space.
            if (line.size() < 4 || line[3] != ' ')
                continue;
            if (line[0] != '2')
                replies->refused << QStringLiteral("\"%1\" was refused by the server: %2")
                                        .arg(QString::fromLatin1(replies->pending), QString::fromUtf8(line.trimmed()));
            replies->pending.clear();
            break;
        }
    }
    return 0;
}

#if LIBCURL_VERSION_NUM >= 0x080200
constexpr CURLoption AllowRecipientFailures = CURLOPT_MAIL_RCPT_ALLOWFAILS;
#else
constexpr CURLoption AllowRecipientFailures = CURLOPT_MAIL_RCPT_ALLLOWFAILS; // its name before 8.2
#endif

} // namespace

TMailAddressList mailAddressList(const QString &List)
{
    TMailAddressList out;
    for (const ListEntry &entry : splitEntries(List)) {
        if (entry.text.isEmpty())
            continue;
        TMailAddress mailbox;
        const QString problem = readEntry(entry, mailbox);
        if (problem.isEmpty())
            out.Addresses << mailbox;
        else
            out.Problems << QStringLiteral("\"%1\" is not an e-mail address (%2)").arg(entry.text, problem);
    }
    return out;
}

SmtpResult SendSmtpMail(const TSmtpSettings &Settings, const TMailMessage &Message, QString &Error)
{
    initialiseCurl();
    Error.clear();

    // The addresses first: nothing is sent from a sender that is not one,
    // nor to entries that are not addresses.
    const QString fromText = oneLine(Message.From);
    const TMailAddressList from = mailAddressList(fromText);
    if (!fromText.isEmpty() && (from.Addresses.size() != 1 || !from.Problems.isEmpty())) {
        Error = withLines(QStringLiteral("The sender \"%1\" is not one e-mail address; no mail was sent").arg(fromText),
                          from.Problems);
        return SmtpResult::SendFailed;
    }
    const TMailAddress *sender = from.Addresses.isEmpty() ? nullptr : &from.Addresses.front();
    const TMailAddressList to = mailAddressList(oneLine(Message.To));
    const TMailAddressList cc = mailAddressList(oneLine(Message.CC));
    const TMailAddressList bcc = mailAddressList(oneLine(Message.BCC));
    QStringList problems = to.Problems + cc.Problems + bcc.Problems;
    QStringList envelope;
    for (const TMailAddressList *list : {&to, &cc, &bcc})
        for (const TMailAddress &a : list->Addresses)
            if (!envelope.contains(a.Address))
                envelope << a.Address;
    if (envelope.isEmpty()) {
        Error = withLines(QStringLiteral("No recipient is an e-mail address; no mail was sent"), problems);
        return SmtpResult::SendFailed;
    }

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        Error = QStringLiteral("The mail client could not be created");
        return SmtpResult::ConnectFailed;
    }
    CURL *c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const QByteArray url = smtpUrl(Settings.Host, Settings.Port).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // Nothing is sent in clear: the notification and its attachments (data
    // scripts hold row values) go only over TLS, with or without a login.
    // A server that does not offer STARTTLS gets neither login nor mail.
    const bool login = !Settings.User.isEmpty();
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray caFile = QFile::encodeName(Settings.CaFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Give up on a server that stops answering.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);

    const QByteArray user = Settings.User.toUtf8();
    const QByteArray password = Settings.Password.toUtf8();
    if (login) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    const QByteArray fromArg = sender ? '<' + sender->Address.toLatin1() + '>' : QByteArray("<>");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromArg.constData());

    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    for (const QString &address : envelope) {
        const QByteArray rcpt = '<' + address.toLatin1() + '>';
        recipients.reset(curl_slist_append(recipients.release(), rcpt.constData()));
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // A recipient the server refuses does not keep the mail from the
    // others; the transcript tells which it was.
    curl_easy_setopt(c, AllowRecipientFailures, 1L);
    RecipientReplies replies;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, readTranscript);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    auto addHeader = [&](const QByteArray &line) {
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    };
    addHeader("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    if (sender) {
        HeaderField field("From");
        field.mailbox(*sender, true);
        addHeader(field.line());
    }
    for (const auto &[name, list] : {std::pair{"To", &to}, std::pair{"Cc", &cc}}) {
        if (list->Addresses.isEmpty())
            continue;
        HeaderField field(name);
        for (qsizetype i = 0; i < list->Addresses.size(); ++i)
            field.mailbox(list->Addresses[i], i + 1 == list->Addresses.size());
        addHeader(field.line());
    }
    {
        HeaderField field("Subject");
        field.text(oneLine(Message.Subject));
        addHeader(field.line().endsWith(':') ? field.line() + ' ' : field.line());
    }
    addHeader("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + messageIdDomain(sender)
              + '>');
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    const QByteArray body = Message.Body.toUtf8();
    curl_mimepart *text = curl_mime_addpart(mime.get());
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");

    QMimeDatabase types;
    std::vector<QByteArray> keep; // file names and types must outlive the transfer
    for (const QString &file : Message.Attachments) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        keep.push_back(QFile::encodeName(file));
        if (curl_mime_filedata(part, keep.back().constData()) != CURLE_OK) {
            Error = QStringLiteral("Cannot attach %1").arg(file);
            return SmtpResult::SendFailed;
        }
        const QString name = QFileInfo(file).fileName();
        const QByteArray type = types.mimeTypeForFile(file).name().toLatin1();
        const QByteArray quoted = HeaderField::quotedString(name);
        if (isPrintableAscii(name) && qsizetype(sizeof "Content-Disposition: attachment; filename=") - 1 + quoted.size() < FoldAt) {
            // The client writes the disposition of a short ASCII name
            // itself (a quoted string, quotes and backslashes escaped).
            keep.push_back(name.toLatin1());
            curl_mime_filename(part, keep.back().constData());
            keep.push_back(type);
        } else {
            // Any other name in the RFC 2231 form, and an encoded name=
            // beside the type for readers that know only that.
            curl_mime_filename(part, nullptr);
            HeaderField disposition("Content-Disposition");
            disposition.piece("attachment;");
            extendedParameter(disposition, "filename", name);
            curl_mime_headers(part, curl_slist_append(nullptr, disposition.line().constData()), 1);
            HeaderField contentType("Content-Type");
            contentType.piece(type + ';');
            if (isPrintableAscii(name))
                contentType.piece("name=" + quoted);
            else
                contentType.encoded(name, "name=\"", "\"");
            keep.push_back(contentType.value());
        }
        curl_mime_type(part, keep.back().constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    problems += replies.refused;
    if (rc == CURLE_OK) {
        if (problems.isEmpty())
            return SmtpResult::Sent;
        Error = problems.join(QLatin1String("\r\n"));
        return SmtpResult::SentToSome;
    }
    Error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    if (rc == CURLE_USE_SSL_FAILED)
        Error = QStringLiteral("The SMTP server does not offer TLS (STARTTLS); notifications are only sent over TLS, "
                               "so no mail was sent (%1)")
                    .arg(Error);
    Error = withLines(Error, problems);
    if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_PROXY)
        return SmtpResult::ConnectFailed;
    return SmtpResult::SendFailed;
}

} // namespace tamzo
