// Full-text indexes of tables and views. They cannot be created, changed
// or dropped inside a user transaction, so their statements stand in
// marked blocks: the script runner commits before a block, sends each
// batch of it (a "GO" line ends one) outside any transaction, drops what
// follows the last "GO" at the closing mark, and begins a new transaction
// after it. Each full-text statement is therefore closed by its own "GO".

#include "sql2008scripter.h"
#include "sql2008helpers.h"
#include "worklists.h"

#include "iconverter.h"
#include "isettings.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

// The lines of a block's opening and closing mark (Action "Adding" or
// "Dropping").
QString blockOpening(const char *Action)
{
    return CrLf + QStringLiteral("-- ") + QLatin1StringView(Action) + QStringLiteral(" Full-Text Indexes") + CrLf +
           guardAfterEmptyLine() + QStringLiteral("BEGIN") + CrLf + QStringLiteral("   COMMIT TRANSACTION") + CrLf +
           CrLf;
}

QString blockClosing(const char *Action)
{
    return CrLf + QStringLiteral("   IF @@ERROR = 0") + CrLf + QStringLiteral("      BEGIN TRANSACTION") + CrLf +
           QStringLiteral("END") + CrLf + CrLf + QStringLiteral("-- Finished ") + QLatin1StringView(Action) +
           QStringLiteral(" Full-Text Indexes") + CrLf;
}

QString alterFullTextIndexOn(const QString &Owner, const QString &Name)
{
    return QStringLiteral("ALTER FULLTEXT INDEX ON ") + qualifiedName(Owner, Name);
}

// "ALTER FULLTEXT INDEX ON [Owner].[Name] <Action>" in its own batch, run
// only when nothing before it failed.
QString guardedAction(const QString &Owner, const QString &Name, const QString &Action)
{
    return CrLf + QStringLiteral("   IF @@ERROR = 0") + CrLf + QStringLiteral("      ") + alterFullTextIndexOn(Owner, Name) + u' ' +
           Action + CrLf + kGoLine;
}

QString activeAction(bool Active)
{
    return Active ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
}

// The change tracking word of a TTrackChanges value (AUTO, the server's
// own default, for a value the model does not have).
QString trackingWord(int TrackChanges)
{
    switch (TrackChanges) {
    case tcManual:
        return QStringLiteral("MANUAL");
    case tcOff:
        return QStringLiteral("OFF");
    default:
        return QStringLiteral("AUTO");
    }
}

QString stoplistOf(IFullTextIndex *Index)
{
    const auto sql = com::queryAs<ISQLFullTextIndex>(Index);
    return sql ? sql->Stoplist() : QString();
}

// One full-text column: "[name]", its TYPE COLUMN when it has one and,
// with WithLanguage, its LANGUAGE.
QString fullTextColumn(IFullTextColumn *Column, bool WithLanguage)
{
    QString text = QuoteName(Column->ColName());
    if (const QString type = Column->TypeCol(); !type.isEmpty())
        text += QStringLiteral(" TYPE COLUMN ") + QuoteName(type);
    if (WithLanguage)
        text += QStringLiteral(" LANGUAGE ") + QString::number(Column->Language());
    return text;
}

// The columns of Lists in order, each copied by Converter when given and
// written by fullTextColumn, joined by Separator; false when a copy fails.
bool fullTextColumns(QString &Text, std::initializer_list<IPropertyList *> Lists, IConverter *Converter,
                     bool WithLanguage, const QString &Separator)
{
    bool first = true;
    for (IPropertyList *list : Lists) {
        const int count = list ? list->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IFullTextColumn> column =
                partAt<IFullTextColumn>(list, i, Converter, &IConverter::ConvertFullTextColumn);
            if (!column)
                return false;
            if (!first)
                Text += Separator;
            first = false;
            Text += fullTextColumn(column.get(), WithLanguage);
        }
    }
    return true;
}

int fixOf(IBaseCompare *Pair)
{
    return Pair ? Pair->FixStatus() & 0x7F : 0;
}

void requireIndex(IFullTextIndex *Index)
{
    if (!Index)
        throw com::ComError(com::E_Pointer, QStringLiteral("No full-text index"));
}

// A view's full-text index when it is on a catalog (every model view holds
// one, mostly empty).
com::ComPtr<IFullTextIndex> catalogedFullTextIndex(IComplexDefinition *Object)
{
    const com::ComPtr<ISQLView> view = com::queryAs<ISQLView>(Object);
    if (!view)
        return {};
    com::ComPtr<IFullTextIndex> index = view->FullTextIndex();
    return index && !index->Catalog().isEmpty() ? index : com::ComPtr<IFullTextIndex>();
}

} // namespace

bool TSQL2008Scripter::AddViewFullTextIndex(QString &Script, IComplexDefinition *View, IConverter *Converter)
{
    const com::ComPtr<IFullTextIndex> index = catalogedFullTextIndex(View);
    return !index || AddFullTextIndex(Script, index.get(), View->Owner(), View->Name(), Converter, true);
}

bool TSQL2008Scripter::DropViewFullTextIndex(QString &Script, IComplexDefinition *View)
{
    return !catalogedFullTextIndex(View) || DroppingViewFullTextIndex(Script, View->Owner(), View->Name());
}

bool TSQL2008Scripter::AddFullTextIndex(QString &Script, IFullTextIndex *Index, const QString &Owner,
                                        const QString &Name, IConverter *Converter, bool WithBlock)
{
    return Guarded("AddFullTextIndex", [&] {
        requireIndex(Index);
        com::ComPtr<IFullTextIndex> index(Index);
        if (Converter && !Converter->ConvertFullTextIndex(Index, index))
            return false;
        if (index->Catalog().isEmpty())
            return true;
        const bool withLanguage =
            FCompareSettings && FCompareSettings->GetFullTextColumnSettings() &&
            FCompareSettings->GetFullTextColumnSettings()->GetLanguage();
        QString text;
        if (WithBlock)
            text += blockOpening("Adding");
        text += QStringLiteral("   CREATE FULLTEXT INDEX ON ") + qualifiedName(Owner, Name) + CrLf;
        // The columns are read from the index as handed in.
        const com::ComPtr<IPropertyList> columns = Index->Columns();
        if (countOf(columns.get()) > 0) {
            text += QStringLiteral("      (");
            if (!fullTextColumns(text, {columns.get()}, Converter, withLanguage,
                                 u',' + CrLf + QStringLiteral("      ")))
                return false;
            text += u')' + CrLf;
        }
        // A target without option lists takes the one option bare.
        const bool optionList = TargetHas(TargetFeature::FullTextOptionList);
        text += QStringLiteral("      KEY INDEX ") + QuoteName(index->UniqueIndex()) + CrLf +
                QStringLiteral("      ON ") + QuoteName(index->Catalog()) + CrLf +
                (optionList ? QStringLiteral("      WITH (CHANGE_TRACKING ") : QStringLiteral("      WITH CHANGE_TRACKING ")) +
                trackingWord(index->TrackChanges());
        if (const QString stoplist = stoplistOf(index.get()); !stoplist.isEmpty()) {
            if (TargetHas(TargetFeature::Stoplists))
                text += QStringLiteral(", STOPLIST = ") + QuoteName(stoplist);
            else
                LeaveOut(TargetFeature::Stoplists);
        }
        text += (optionList ? QStringLiteral(")") : QString()) + CrLf + kGoLine +
                guardedAction(Owner, Name, activeAction(index->Active()));
        if (WithBlock)
            text += blockClosing("Adding");
        Script += text;
        return true;
    });
}

bool TSQL2008Scripter::UpdateFullTextIndex(QString &Script, bool Recreate, IFullTextIndex *WantedIndex,
                                           IFullTextIndex *ExistingIndex, IPropertyList *AddedColumnsA,
                                           IPropertyList *AddedColumnsB, IConverter *Converter,
                                           const QString &Owner, const QString &Name, bool IgnoreCase)
{
    return Guarded("UpdateFullTextIndex", [&] {
        requireIndex(WantedIndex);
        com::ComPtr<IFullTextIndex> wanted(WantedIndex);
        if (Converter && !Converter->ConvertFullTextIndex(WantedIndex, wanted))
            return false;
        if (wanted->Catalog().isEmpty())
            return true;
        const bool create = Recreate || !ExistingIndex || ExistingIndex->Catalog().isEmpty();
        QString text;
        if (create) {
            if (!AddFullTextIndex(text, WantedIndex, Owner, Name, Converter, false))
                return false;
        } else {
            const bool addColumns = countOf(AddedColumnsA) + countOf(AddedColumnsB) > 0;
            if (addColumns) {
                // Added columns keep their language whether or not the
                // languages are compared.
                text += QStringLiteral("   ") + alterFullTextIndexOn(Owner, Name) + CrLf + QStringLiteral("      ADD (") + CrLf;
                if (!fullTextColumns(text, {AddedColumnsA, AddedColumnsB}, Converter, true,
                                     u',' + CrLf + QStringLiteral("         ")))
                    return false;
                text += QStringLiteral("      )") + CrLf + kGoLine;
            }
            // One statement per setting that differs (each also after added
            // columns, as those statements have always been written).
            const int tracking = wanted->TrackChanges();
            if (addColumns || tracking != ExistingIndex->TrackChanges())
                text += guardedAction(Owner, Name, QStringLiteral("SET CHANGE_TRACKING ") + trackingWord(tracking));
            const QString stoplist = stoplistOf(wanted.get());
            if ((addColumns && !stoplist.isEmpty()) ||
                Lower(stoplist, IgnoreCase, false) != Lower(stoplistOf(ExistingIndex), IgnoreCase, false)) {
                if (TargetHas(TargetFeature::Stoplists))
                    text += guardedAction(Owner, Name,
                                          QStringLiteral("SET STOPLIST ") +
                                              (stoplist.isEmpty() ? QStringLiteral("SYSTEM") : QuoteName(stoplist)));
                else if (!stoplist.isEmpty())
                    LeaveOut(TargetFeature::Stoplists);
            }
            const bool active = wanted->Active();
            if (addColumns || active != bool(ExistingIndex->Active()))
                text += guardedAction(Owner, Name, activeAction(active));
            if (text.isEmpty())
                return true;
        }
        Script += blockOpening("Adding") + text + blockClosing("Adding");
        return true;
    });
}

bool TSQL2008Scripter::DroppingFullTextIndex(QString &Script, bool &Dropped, ITableCompare *TableCompare,
                                             IFullTextIndex *WantedIndex, IFullTextIndex *ExistingIndex,
                                             IPropertyList *DropColumnsA, IPropertyList *DropColumnsB,
                                             const QString &Owner, const QString &Name, bool IgnoreCase)
{
    Dropped = false;
    return Guarded("DroppingFullTextIndex", [&] {
        requireIndex(ExistingIndex);
        if (!TableCompare)
            throw com::ComError(com::E_Pointer, QStringLiteral("No table pair"));
        const bool keyIndexModified = FullTextKeyIndexModified(TableCompare, ExistingIndex->UniqueIndex(), IgnoreCase);
        const com::ComPtr<IFullTextIndexCompare> pair = TableCompare->FullTextIndexCompare();
        const int fix = fixOf(pair.get());
        const bool deleted = fix == fxDeleteLeft || fix == fxDeleteRight;
        // A changed index that is to live in another catalog or on another
        // key index cannot be altered there: it is dropped and created
        // again.
        const bool moved =
            pair && fix != fxSame && fix != fxIgnore && WantedIndex && !WantedIndex->Catalog().isEmpty() &&
            !ExistingIndex->Catalog().isEmpty() &&
            (Lower(WantedIndex->Catalog(), IgnoreCase, false) != Lower(ExistingIndex->Catalog(), IgnoreCase, false) ||
             Lower(WantedIndex->UniqueIndex(), IgnoreCase, false) !=
                 Lower(ExistingIndex->UniqueIndex(), IgnoreCase, false));
        if (deleted || keyIndexModified || moved) {
            Script += blockOpening("Dropping") + QStringLiteral("   IF @@ERROR = 0") + CrLf +
                      QStringLiteral("      DROP FULLTEXT INDEX ON ") + qualifiedName(Owner, Name) + CrLf + kGoLine +
                      blockClosing("Dropping");
            Dropped = true;
            return true;
        }
        if (countOf(DropColumnsA) + countOf(DropColumnsB) == 0)
            return true;
        const bool active = ExistingIndex->Active();
        QString text = blockOpening("Dropping");
        if (active)
            text += QStringLiteral("   ") + alterFullTextIndexOn(Owner, Name) + QStringLiteral(" DISABLE") + CrLf + kGoLine;
        text += QStringLiteral("   IF @@ERROR = 0") + CrLf + QStringLiteral("      ") + alterFullTextIndexOn(Owner, Name) + CrLf +
                QStringLiteral("         DROP (");
        if (!fullTextColumns(text, {DropColumnsA, DropColumnsB}, nullptr, false,
                             QStringLiteral(", ") + CrLf + QStringLiteral("         ")))
            return false;
        text += QStringLiteral("         )") + CrLf + kGoLine;
        // An index disabled for the drop is active again afterwards.
        if (active)
            text += guardedAction(Owner, Name, activeAction(true));
        Script += text + blockClosing("Dropping");
        return true;
    });
}

bool TSQL2008Scripter::DroppingViewFullTextIndex(QString &Script, const QString &Owner, const QString &Name)
{
    return Guarded("DroppingViewFullTextIndex", [&] {
        Script += blockOpening("Dropping") + QStringLiteral("   IF @@ERROR = 0") + CrLf +
                  QStringLiteral("      DROP FULLTEXT INDEX ON ") + qualifiedName(Owner, Name) + CrLf + kGoLine +
                  blockClosing("Dropping");
        return true;
    });
}

} // namespace tamzo::script
