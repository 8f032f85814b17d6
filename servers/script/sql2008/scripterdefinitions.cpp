// The definition batch every SQL Server target writes a view, procedure,
// function or trigger with (the table scripts' triggers made again too).
//
// A definition is executed as one dynamic statement, exec(N'...'), so its
// "GO" lines and error tests are not taken for the script's own, and text
// outside the server's code page is kept; the script runner learns where
// it lies from StartLine (the exec line's index in the script as written)
// and LineCount (the body's lines there), both counted by the batch writer
// itself under every setting. The stored text carries the SET batches of
// the settings it was created with (the loader's wrapping,
// definitiontexts.h); they are taken off by their text here and written
// around the exec as batches of their own.

#include "scripterlayer.h"
#include "sql2008helpers.h"

#include "scriptpieces.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

// The loader's SET batches in front of and behind a stored definition.
const QString kQuotedOff = QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\nGO\r\n");
const QString kQuotedOn = QStringLiteral("SET QUOTED_IDENTIFIER ON\r\nGO\r\n");
const QString kNullsOff = QStringLiteral("SET ANSI_NULLS OFF\r\nGO\r\n");
const QString kNullsOn = QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\n");

// Text without Front at its start and Back at its end, each taken off
// only where it stands.
QString unwrap(QString Text, const QString &Front, const QString &Back)
{
    if (!Front.isEmpty() && Text.startsWith(Front))
        Text.remove(0, Front.size());
    if (Text.endsWith(Back))
        Text.chop(Back.size());
    return Text;
}

// The line breaks of Text as a string list counts them (CR LF, a lone CR
// or a lone LF): the index of the line that starts right after the text.
int lineBreaks(QStringView Text)
{
    int breaks = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'\r') {
            ++breaks;
            if (i + 1 < n && Text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            ++breaks;
        }
    }
    return breaks;
}

} // namespace

QString SqlScripterLayer::DefinitionBody(const QString &Stored, bool Quoted, bool AnsiNulls)
{
    QString body = Stored;
    if (!Quoted)
        body = unwrap(body, kQuotedOff, kQuotedOn);
    if (!AnsiNulls)
        body = unwrap(body, kNullsOff, kNullsOn);
    body = unwrap(body, QString(), kGoLine);
    EscapeLineContinuations(body);
    return body;
}

int SqlScripterLayer::BodyLineCount(const QString &Stored, IComplexDefinition *Settings)
{
    return lineCount(DefinitionBody(Stored, Settings->Quoted(), Settings->AnsiNulls()));
}

SqlScripterLayer::DefinitionRange SqlScripterLayer::AppendDefinitionBatch(QString &Script, const QString &Definition,
                                                                          IComplexDefinition *Settings,
                                                                          bool RewriteTop)
{
    const bool quoted = Settings->Quoted();
    const bool ansiNulls = Settings->AnsiNulls();
    if (!quoted)
        Script += CrLf + batch(QStringLiteral("SET QUOTED_IDENTIFIER OFF"));
    if (!ansiNulls)
        Script += CrLf + batch(QStringLiteral("SET ANSI_NULLS OFF"));
    Script += CrLf;
    DefinitionRange range;
    range.Start = lineBreaks(Script);
    QString text = DefinitionBody(Definition, quoted, ansiNulls);
    if (RewriteTop && FFlavour.topWithoutParentheses)
        text.replace(QStringLiteral("TOP (100) PERCENT"), QStringLiteral("TOP 100 PERCENT"), Qt::CaseInsensitive);
    const QString body = QuoteStr(text);
    range.Lines = lineCount(body);
    Script += batch(QStringLiteral("exec(N'") + body + QStringLiteral("')"));
    return range;
}

void SqlScripterLayer::AppendDisableTrigger(QString &Script, IComplexDefinition *Object)
{
    if (!FFlavour.disablesTriggers ||
        (Object->ObjectType() != otTrigger && Object->ObjectType() != otDDLTrigger))
        return;
    const com::ComPtr<ITrigger> trigger = need<ITrigger>(Object, "The trigger");
    if (trigger->Enabled())
        return;
    const QString parent = trigger->TriggerOwner() == toDB
                               ? QStringLiteral("DATABASE")
                               : qualifiedName(trigger->OwnerOwner(), trigger->OwnerName());
    Script += CrLf + guardedStatement(batch(
                         QStringLiteral("exec('") +
                         inExec(QStringLiteral("DISABLE TRIGGER ") + objectTarget(trigger->Owner(), trigger->Name()) +
                                QStringLiteral(" ON ") + parent) +
                         QStringLiteral("')")));
}

void SqlScripterLayer::AppendSettingsRestore(QString &Script, IComplexDefinition *Settings)
{
    if (!Settings->AnsiNulls())
        Script += CrLf + batch(QStringLiteral("SET ANSI_NULLS ON"));
    if (!Settings->Quoted())
        Script += CrLf + batch(QStringLiteral("SET QUOTED_IDENTIFIER ON"));
}

void SqlScripterLayer::AppendTriggerDefinition(QString &Script, ITrigger *NewTrigger, ITrigger *Trigger)
{
    AppendDefinitionBatch(Script, NewTrigger->Definition(), Trigger);
    AppendDisableTrigger(Script, Trigger);
    AppendSettingsRestore(Script, Trigger);
}

} // namespace tamzo::script
