// The scripter base: set-up, the script header, the line runner and the
// batch texts of a data update.

#include "scripter.h"

#include "scriptpieces.h"
#include "scripttext.h"

#include "eventhelpers.h"
#include "iconverter.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "isettings.h"
#include "iwarnings.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "project/datetimeformat.h"

#include <QDir>
#include <QFileInfo>

namespace tamzo::script {

namespace {


// The object a step needs, or a raised error naming it.
template <class T>
com::ComPtr<T> required(com::ComPtr<T> Object, const char *Name)
{
    if (!Object)
        throw com::ComError(com::E_Pointer, QString::fromLatin1(Name) + QStringLiteral(" not assigned"));
    return Object;
}

// The folder part of a file name, with its trailing separator ("" for a
// bare name).
QString folderOf(const QString &FileName)
{
    // A missing separator gives -1, so the larger position is the last separator of either kind
    // and stays -1 when there is none. "C:\out\a.sql" gives max(-1, 6) = 6, and left(7) keeps
    // "C:\out\".
    const qsizetype cut = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : FileName.left(cut + 1);
}

// An empty folder answers false, so a bare file name counts as having no folder and
// CheckScriptPath moves it to a replacement.
bool folderExists(const QString &Folder)
{
    return !Folder.isEmpty() && QFileInfo(Folder).isDir();
}

} // namespace

ScripterBase::ScripterBase() = default;
ScripterBase::~ScripterBase() = default;

// Takes the objects as they come, null included: each method that needs one checks it at the time
// of use. The settings of an earlier data update are reset here, but Load and the delimiters are
// left alone; SetServerDelimiters sets the delimiters once a loader is known.
void ScripterBase::BaseInitialise(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                                  ICompareSettings *CompareSettings, IConverter *ConverterA,
                                  IConverter *ConverterB, IWarnings *Warnings)
{
    FEvents = com::ComPtr<IEvents>(Events);
    FOptions = com::ComPtr<IOptions>(Options);
    FSchemaA = com::ComPtr<ISchema>(SchemaA);
    FSchemaB = com::ComPtr<ISchema>(SchemaB);
    FCompareSettings = com::ComPtr<ICompareSettings>(CompareSettings);
    FConverterA = com::ComPtr<IConverter>(ConverterA);
    FConverterB = com::ComPtr<IConverter>(ConverterB);
    FWarnings = com::ComPtr<IWarnings>(Warnings);
    FExecutableScriptMode = com::WordFalse;
    // Holds until AdjustTimer first replaces it with 100, 10 or 3.
    DisplayBreak = 25;
    DontExecScript = false;
    Triggers.clear();
    Constraints.clear();
    ForeignKeys.clear();
    DelayedExec = false;
    FNoTransactions = false;
}

// ---- script header ------------------------------------------------------------

bool ScripterBase::BaseGenerateScriptHeader(QString &Header, const QString &Action, const QString &ObjectType,
                                            const QString &ObjectName, const QString &DisplayName)
{
    // Without options there is no template to fill, so Header is set to the begin line alone. The
    // paths below append to what Header already holds.
    if (!FOptions) {
        Header = kScriptBegin;
        return true;
    }
    // Marks the step reached; the handler at the end puts the number in its message, so a new step
    // needs its own mark to be told apart.
    int stage = 0;
    try {
        const QString headerId = QStringLiteral("ScriptHeader");
        QStringList lines = splitLines(FOptions->GetColumnValue(headerId));
        stage = 1;
        // No stored template: the definition options set up the header and the column is read
        // again. The second answer is used as it is, even when it is empty.
        if (lines.isEmpty()) {
            stage = 2;
            const com::ComPtr<IDefinitionCompareOptions> definition =
                required(FOptions->DefinitionCompareOptions(), "Definition options");
            stage = 3;
            definition->InitScriptHeader();
            stage = 4;
            lines = splitLines(FOptions->GetColumnValue(headerId));
        }

        stage = 5;
        QString server;
        QString database;
        // Only schema A is matched by name; with any other name schema B is taken without a
        // comparison. The name itself is split only when there is no schema B: "srv.db" gives
        // "srv" and "db", "srv.db.x" gives "srv" and "db.x", and "srv" leaves the database empty.
        if (FSchemaA && FSchemaA->DisplayName() == DisplayName) {
            stage = 6;
            server = FSchemaA->ServerName();
            database = FSchemaA->DatabaseName();
        } else if (FSchemaB) {
            stage = 6;
            server = FSchemaB->ServerName();
            database = FSchemaB->DatabaseName();
        } else {
            const qsizetype dot = DisplayName.indexOf(u'.');
            server = dot < 0 ? DisplayName : DisplayName.left(dot);
            database = dot < 0 ? QString() : DisplayName.mid(dot + 1);
        }
        stage = 7;

        // Every template line outside a %StartExecute% ... %EndExecute%
        // block becomes a comment, so a value must not break its line.
        stage = 8;
        const QString timeStamp = FormatDateTime(QStringLiteral("dddd, mmmm d, yyyy, \"at\" hh:mm AM/PM"), Now());
        stage = 9;
        lines = fillTemplateLines(lines, {{"%Action%", Action},
                                          {"%ObjectName%", ObjectName},
                                          {"%ObjectType%", ObjectType},
                                          {"%ApplyServer%", server},
                                          {"%ApplyDatabase%", database},
                                          {"%TimeStamp%", timeStamp}});

        stage = 10;
        // These lines are added after the template was filled, so they stay executable statements
        // instead of becoming comments. The line breaks of the database name are turned into
        // blanks because USE must stay on one line, with GO alone on the next.
        if (required(FOptions->DefinitionCompareOptions(), "Definition options")->AddUseInSchema()) {
            lines << QStringLiteral("-- Initial Setup")
                  << QStringLiteral("USE ") + QuoteName(lineBreaksAsBlanks(database)) << QStringLiteral("GO")
                  << QString();
        }
        stage = 11;
        lines << kScriptBegin;
        // Header is touched only here, after everything that can raise while the lines are built,
        // so the fallback below does not follow half a header.
        Header += joinLines(lines);
    } catch (...) {
        // A failure is reported but does not stop the script: two comment lines and the begin line
        // stand in for the header, and the answer is still true.
        ReportError(QStringLiteral("Error in Header Generation: (") + QString::number(stage) + QStringLiteral(") ") +
                        com::currentExceptionMessage(),
                    -200);
        Header += QStringLiteral("-- Cannot interpret your header, check project options") + CrLf +
                  QStringLiteral("-- Please ensure you backup before running any script") + CrLf + kScriptBegin;
    }
    return true;
}

// ---- line runner ----------------------------------------------------------------

int ScripterBase::runScriptLines(const QString &Script, const QString &Prefix, QString *FirstError)
{
    // Tested before the loader and the warnings list are asked for, so an empty script succeeds
    // without either.
    if (Script.isEmpty())
        return 0;
    const com::ComPtr<ILoad> load = required(Load, "Data Loader");
    const com::ComPtr<IWarnings> warnings = required(FWarnings, "Warnings list");
    int failed = 0;
    // Every line is sent as a statement of its own, so a statement spread over several lines would
    // reach the server in pieces.
    for (const QString &line : splitLines(trimText(Script))) {
        const QString statement = trimText(line);
        if (statement.isEmpty())
            continue;
        QString errorText;
        // A refused line does not end the run; the lines after it are still sent.
        if (load->ExecuteQuery(statement, com::WordFalse, errorText))
            continue;
        // The count comes first in the test so that it rises even when FirstError is null. Only
        // the first failure finds it at 0 and stores its text; later ones just add warnings.
        if (failed++ == 0 && FirstError)
            *FirstError = errorText;
        const com::ComPtr<IWarning> warning = CoWarning::Create();
        warning->SetMessage(Prefix + errorText);
        warnings->AddWarning(warning.get());
    }
    return failed;
}

// True means that the run came to its end, not that every line was accepted: refused lines show
// only as warnings. False is kept for an exception, such as a missing loader.
bool ScripterBase::ExecuteScriptLines(const QString &Script, const QString &MessagePrefix)
{
    try {
        runScriptLines(Script, MessagePrefix);
        return true;
    } catch (...) {
        ReportError(QStringLiteral("Error in ExecuteScriptLines: ") + com::currentExceptionMessage(), 0);
        return false;
    }
}

// ---- batch texts -----------------------------------------------------------------

QString ScripterBase::GetSetStatement(int Kind)
{
    switch (Kind) {
    case 1:
        // PrelimScript looks for the exact ending ", XACT_ABORT ON" in this text, so the order and
        // spacing at its end matter there.
        return QStringLiteral("SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, "
                              "CONCAT_NULL_YIELDS_NULL, XACT_ABORT ON");
    case 2:
        return QStringLiteral("SET NUMERIC_ROUNDABORT OFF");
    default:
        return QString();
    }
}

QString ScripterBase::oracleDeclarations() const
{
    const struct
    {
        bool found;
        const char *lines;
    } kinds[] = {
        {BlobFound, "   B1 BLOB;\r\n   B2 BLOB;\r\n"},
        {ClobFound, "   C1 CLOB;\r\n   C2 CLOB;\r\n"},
        {NClobFound, "   N1 NCLOB;\r\n   N2 NCLOB;\r\n"},
        {LongFound, "   L1 LONG;\r\n   L2 LONG;\r\n"},
        {LongRawFound, "   R1 LONG RAW;\r\n   R2 LONG RAW;\r\n"},
    };
    // DECLARE is put in front only when some kind was found, as an empty section is not wanted
    // before BEGIN. With BlobFound alone the result is DECLARE followed by the lines for B1 and
    // B2.
    QString text;
    for (const auto &kind : kinds)
        if (kind.found)
            text += QString::fromLatin1(kind.lines);
    return text.isEmpty() ? text : QStringLiteral("DECLARE") + CrLf + text;
}

QString ScripterBase::BeginTransactionText(const QString &Text, bool Open)
{
    // Comes before the server type is asked for, so this form needs no loader.
    if (FNoTransactions)
        return Text + CrLf;
    if (serverType() != stOracle)
        return QStringLiteral("BEGIN TRANSACTION") + ScriptLineTermination + Text;
    // The block is opened once: when Open is false, or once the flag is set, the text simply joins
    // what is already there.
    if (!Open || OracleHasSetBegin)
        return CrLf + Text;
    OracleHasSetBegin = true;
    // DECLARE has to precede BEGIN, and the savepoint name has to match the one that the final
    // WrapBatch rolls back to.
    return oracleDeclarations() + QStringLiteral("BEGIN") + CrLf + QStringLiteral("SAVEPOINT TamzoSave") +
           ScriptLineTermination + CrLf + Text;
}

QString ScripterBase::WrapBatch(const QString &Statement, const QString &SuccessText, const QString &FailText,
                                bool Final)
{
    // Declared outside the try so that the handler can return it. When there is no loader,
    // serverType raises before anything was added and the answer is empty.
    QString text;
    try {
        if (FNoTransactions)
            return trimText(Statement) + CrLf;
        if (serverType() == stOracle) {
            // Inside the open PL/SQL block a statement needs no guard of its own; the exception
            // section written at the end covers them all.
            if (!Final)
                return trimText(Statement) + CrLf;
            // Closes the block that BeginTransactionText opened: commit, or roll back to the
            // savepoint on any exception. The lone "/" makes the client run the block. None of the
            // three texts passed in is written here.
            return CrLf + QStringLiteral("COMMIT;") + CrLf + QStringLiteral("EXCEPTION") + CrLf +
                   QStringLiteral("  WHEN OTHERS THEN") + CrLf + QStringLiteral("  BEGIN ") + CrLf +
                   QStringLiteral("   ROLLBACK TO SAVEPOINT TamzoSave; ") + CrLf + QStringLiteral("  END;") + CrLf +
                   QStringLiteral("END;") + CrLf + QStringLiteral("/") + CrLf;
        }
        // @@ERROR tells only about the statement just before it, so nothing may be written between
        // that statement and this text. After a rollback @@TRANCOUNT is 0, so the guarded
        // statement here and those of later batches are passed over until a new transaction
        // begins.
        text = QStringLiteral("IF @@ERROR <> 0") + CrLf + QStringLiteral("  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION") +
               CrLf + QStringLiteral("GO") + CrLf + CrLf + QStringLiteral("IF @@TRANCOUNT = 1") + CrLf;
        // A statement takes precedence and runs under the guard without a commit. Without one the
        // transaction is committed, and SuccessText, when given, runs before the commit with
        // FailText as the other branch.
        if (!Statement.isEmpty())
            text += QStringLiteral("  ") + trimText(Statement) + CrLf;
        else if (!SuccessText.isEmpty())
            text += QStringLiteral("BEGIN") + CrLf + SuccessText + CrLf + QStringLiteral("   COMMIT TRANSACTION") +
                    CrLf + QStringLiteral("END ELSE") + CrLf + QStringLiteral("BEGIN") + CrLf + FailText + CrLf +
                    QStringLiteral("END") + CrLf;
        else
            text += QStringLiteral("   COMMIT TRANSACTION") + CrLf;
        text += QStringLiteral("GO") + CrLf;
    } catch (...) {
        // The text so far is the answer.
    }
    return text;
}

// On SQL Server each batch starts by checking the one before it, so the error of the last line is
// seen only by whatever the caller writes next. On Oracle a line is just trimmed and ended with a
// line break.
QString ScripterBase::WrapScriptLines(const QString &Lines)
{
    QString text;
    for (const QString &line : splitLines(trimText(Lines))) {
        if (isBlank(line))
            continue;
        const QString trimmed = trimText(line);
        text += WrapBatch(line, QStringLiteral("   ") + trimmed, QStringLiteral("   Failed") + trimmed, false);
    }
    return text;
}

bool ScripterBase::PrelimScript()
{
    const com::ComPtr<ILoad> load = Load;
    // Stands outside the try on purpose of its result: a missing loader raises to the caller,
    // while later failures are reported and answered with false.
    if (!load)
        throw com::ComError(com::E_Pointer, QStringLiteral("Internal error, Data Loader not defined"));
    try {
        const int type = load->ServerType();
        // True here means that nothing had to be sent: Oracle, a type numbered above
        // stSQLServer2005 other than stSQLServer2008, or statements that go to a script file.
        if (type == stOracle || (type > stSQLServer2005 && type != stSQLServer2008) || DontExecScript)
            return true;
        // A run against the database keeps the session's transaction when
        // a statement fails: the failed statement or batch is undone to its
        // own savepoint, and what the table had applied before it stays.
        // (XACT_ABORT would roll the whole transaction back unseen.) The
        // script file keeps the setting, which its verdict of each table
        // relies on.
        QString settings = GetSetStatement(1);
        // "CONCAT_NULL_YIELDS_NULL, XACT_ABORT ON" becomes "CONCAT_NULL_YIELDS_NULL ON", so the
        // other settings stay on while the added line turns XACT_ABORT off.
        settings.replace(QStringLiteral(", XACT_ABORT ON"), QStringLiteral(" ON"));
        settings += CrLf + QStringLiteral("SET XACT_ABORT OFF");
        QString errorText;
        return load->ExecuteQuery(settings, com::WordTrue, errorText) &&
               load->ExecuteQuery(GetSetStatement(2), com::WordTrue, errorText);
    } catch (...) {
        ReportError(QStringLiteral("Error in PrelimScript: ") + com::currentExceptionMessage(), 0);
        return false;
    }
}

// ---- long statements --------------------------------------------------------------

QString ScripterBase::ShortScriptLines(const QString &Statement, bool Force)
{
    constexpr qsizetype kPiece = 2000;
    try {
        // The limit is tested on the unquoted text, but the pieces are cut from the quoted one.
        // 2,000 characters go back unchanged; 2,001 without quotes become 2,003 quoted, cut into
        // pieces of 2,000 and 3.
        if (serverType() == stOracle || (Statement.size() <= kPiece && !Force))
            return Statement;
        const QString quoted = QuotedStr(Statement, u'\'');
        // The pieces are national literals joined by "+"; a doubled quote
        // is never cut in two, so that each piece closes where it should.
        QStringList pieces;
        qsizetype pos = 0;
        while (pos < quoted.size()) {
            QString chunk = quoted.mid(pos, kPiece);
            // Only a full piece that ends in a quote can split a pair; a shorter one is the last
            // and ends with the closing quote.
            if (chunk.size() == kPiece && chunk.endsWith(u'\'')) {
                qsizetype quotes = 0;
                while (quotes < chunk.size() && chunk.at(chunk.size() - 1 - quotes) == u'\'')
                    ++quotes;
                // At least one character other than a quote remains, so the loop moves on. A full
                // piece ending in three quotes shrinks to 1,997. If the run is just the closing
                // quote of the whole text, the last literal becomes an empty N''.
                if (quotes < chunk.size()) {
                    // The run of quotes moves whole to the next piece.
                    chunk.chop(quotes);
                } else if (pos + chunk.size() < quoted.size()) {
                    // Nothing but quotes: cut between two pairs. A piece
                    // starts at a pair, except the first, which starts
                    // with the opening quote.
                    if ((chunk.size() - (pos == 0 ? 1 : 0)) % 2 != 0)
                        chunk.chop(1);
                }
            }
            // Must come before the escaping, which can change the length of the piece, while pos
            // counts characters of the quoted text.
            pos += chunk.size();
            // Each piece is a literal of its own: a backslash right before
            // a line break in it (in a value or a name alike) takes the
            // literal rule, piece by piece, so that no escape is cut in two.
            EscapeLineContinuations(chunk);
            pieces << chunk;
        }
        // The separator closes one literal and opens the next; the outermost quotes come from
        // QuotedStr.
        return QStringLiteral("Exec(N") + pieces.join(QStringLiteral("'\r\n+N'")) + u')';
    } catch (...) {
        ReportError(QStringLiteral("Error in ShortScriptLines: ") + com::currentExceptionMessage(), 0);
        return QString();
    }
}

// ---- script path, pacing ------------------------------------------------------------

QString ScripterBase::CheckScriptPath(const QString &FileName)
{
    if (!FileName.isEmpty()) {
        const QString folder = folderOf(FileName);
        if (folderExists(folder))
            return FileName;
        const QString home = AddBackslash(QDir::homePath());
        if (folderExists(home)) {
            ReportError(QStringLiteral("Your path does not exist##Your current path ") + folder +
                            QStringLiteral(" no longer exists and has been changed to ") + home +
                            QStringLiteral(". Script files can be found in this folder."),
                        -15);
            // Only the folder is exchanged: "C:\gone\a.sql" becomes the home folder plus "a.sql",
            // and a bare "a.sql" is kept whole because its folder part has length 0.
            return home + FileName.mid(folder.size());
        }
        ReportError(QStringLiteral("Path does not exist##Your current path ") + folder + QStringLiteral(" and the alternate ") +
                        home +
                        QStringLiteral(" do not exist. Scripting cannot be performed until the path exists."),
                    -15);
        return QString();
    }
    const com::ComPtr<IOptions> options = required(FOptions, "Options");
    const QString location = options->GetColumnValue(QStringLiteral("TempLocation"));
    // With no file name the answer is a folder, given back just as the option holds it; the caller
    // supplies the file name.
    if (folderExists(location))
        return location;
    const QString temp = AddBackslash(QDir::tempPath());
    if (folderExists(temp)) {
        required(options->GeneralOptions(), "General options")->SetTempLocation(temp);
        return temp;
    }
    ReportError(QStringLiteral("Temp Path does not exist##Your current temp path ") + location +
                    QStringLiteral(" does not exist. Please use Global Options (see project tab) to change your "
                                   "current path to a valid location. Scripting cannot be performed until this "
                                   "variable is set."),
                -15);
    return QString();
}

void ScripterBase::AdjustTimer()
{
    try {
        // Stays unless a branch below matches: 1,500 ms since STime gives 10 and 5,000 ms gives 3.
        // An STime that was never set counts as 0 ms, as msecsTo answers 0 for an invalid time.
        DisplayBreak = 100;
        const qint64 elapsed = STime.msecsTo(Now());
        if (elapsed >= 1000 && elapsed < 3000)
            DisplayBreak = 10;
        else if (elapsed > 4000)
            DisplayBreak = 3;
    } catch (...) {
        ReportError(QStringLiteral("Error in script-Adjusttimer: ") + com::currentExceptionMessage(), 0);
    }
}

// ---- shared steps -------------------------------------------------------------------

void ScripterBase::WriteToScript(const QString &Text)
{
    // An empty text returns before the file is asked for, so it does not raise even when no script
    // is open.
    if (Text.isEmpty())
        return;
    if (!Script)
        throw com::ComError(com::E_Pointer, QStringLiteral("Script file not open"));
    if (!WriteToStream(*Script, Text, Encoding == sfUnicode))
        throw com::ComError(com::E_Fail, Script->errorString());
}

void ScripterBase::SetServerDelimiters(bool LiveRun)
{
    // Load has to be set before this call, as serverType raises without it.
    const int type = serverType();
    if (type == stOracle) {
        LeftSquareBracket = RightSquareBracket = ColDelimLeft = ColDelimRight = QStringLiteral("\"");
        ScriptLineTermination = QStringLiteral(";") + CrLf;
        // This method only switches batches on; for a script file, or on MySQL, DelayedExec keeps
        // the value it had.
        if (LiveRun)
            DelayedExec = true;
        BulkMaxScriptRows = 1;
    } else if (type == stMySQL) {
        LeftSquareBracket.clear();
        RightSquareBracket.clear();
        ColDelimLeft.clear();
        ColDelimRight.clear();
        ScriptLineTermination = CrLf;
    } else {
        LeftSquareBracket = ColDelimLeft = QStringLiteral("[");
        RightSquareBracket = ColDelimRight = QStringLiteral("]");
        ScriptLineTermination = CrLf;
        if (LiveRun)
            DelayedExec = true;
    }
}

int ScripterBase::serverType() const
{
    if (!Load)
        throw com::ComError(com::E_Pointer, QStringLiteral("Internal error, Data Loader not defined"));
    // Asked anew on each call, so the answer follows a change of Load.
    return Load->ServerType();
}

// Both the header's time stamp and the pacing in AdjustTimer read the clock here, so a replacement
// governs the two together.
QDateTime ScripterBase::Now() const
{
    return QDateTime::currentDateTime();
}

void ScripterBase::ReportError(const QString &Text, int Code) const
{
    StoreErrorDetails(FEvents.get(), Text, Code);
}

} // namespace tamzo::script
