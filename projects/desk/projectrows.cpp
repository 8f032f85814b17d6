#include "projectrows.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace tamzo::projects {

// ---- Rows ----------------------------------------------------------------------------

int ProjectRows::AddRow()
{
    if (!FRecords || FProjectInitItem + 1 >= int(FRecords->size()))
        return -1;
    ++FProjectInitItem;
    Row R;
    R.Data.Project = (*FRecords)[std::size_t(FProjectInitItem)];
    R.Data.Index = FProjectInitItem;
    FRows.push_back(R);
    Structure();
    return Count() - 1;
}

void ProjectRows::MoveRow(int From, int Before)
{
    if (From < 0 || From >= Count())
        return;
    Before = std::clamp(Before, 0, Count());
    if (Before == From || Before == From + 1)
        return;
    const TTamzoProject *FocusedRecord = Record(FFocused);
    Row R = FRows[std::size_t(From)];
    FRows.erase(FRows.begin() + From);
    if (Before > From)
        --Before;
    FRows.insert(FRows.begin() + Before, R);
    FFocused = RowOf(FocusedRecord);
    Structure();
}

void ProjectRows::RemoveRow(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    const TTamzoProject *FocusedRecord = Index == FFocused ? nullptr : Record(FFocused);
    FRows.erase(FRows.begin() + Index);
    FFocused = RowOf(FocusedRecord);
    Structure();
}

void ProjectRows::Clear()
{
    FRows.clear();
    FFocused = -1;
    Structure();
}

TGridRec *ProjectRows::Data(int Index)
{
    return Index >= 0 && Index < Count() ? &FRows[std::size_t(Index)].Data : nullptr;
}

const TGridRec *ProjectRows::Data(int Index) const
{
    return Index >= 0 && Index < Count() ? &FRows[std::size_t(Index)].Data : nullptr;
}

TTamzoProject *ProjectRows::Record(int Index) const
{
    const TGridRec *D = Data(Index);
    return D ? D->Project : nullptr;
}

int ProjectRows::RowOf(const TTamzoProject *Project) const
{
    if (!Project)
        return -1;
    for (int I = 0; I < Count(); ++I)
        if (FRows[std::size_t(I)].Data.Project == Project)
            return I;
    return -1;
}

bool ProjectRows::Visible(int Index) const
{
    return Index >= 0 && Index < Count() && FRows[std::size_t(Index)].Visible;
}

void ProjectRows::SetVisible(int Index, bool Value)
{
    if (Index < 0 || Index >= Count() || FRows[std::size_t(Index)].Visible == Value)
        return;
    FRows[std::size_t(Index)].Visible = Value;
    Structure();
}

int ProjectRows::VisibleCount() const
{
    return int(std::count_if(FRows.begin(), FRows.end(), [](const Row &R) { return R.Visible; }));
}

int ProjectRows::FirstVisible() const
{
    return NextVisible(-1);
}

int ProjectRows::LastVisible() const
{
    for (int I = Count() - 1; I >= 0; --I)
        if (FRows[std::size_t(I)].Visible)
            return I;
    return -1;
}

int ProjectRows::NextVisible(int Index) const
{
    for (int I = std::max(Index + 1, 0); I < Count(); ++I)
        if (FRows[std::size_t(I)].Visible)
            return I;
    return -1;
}

void ProjectRows::SetFocused(int Index)
{
    FFocused = Index >= 0 && Index < Count() ? Index : -1;
}

void ProjectRows::Sort(const std::function<int(const TTamzoProject *, const TTamzoProject *)> &Compare,
                       bool Ascending)
{
    const TTamzoProject *FocusedRecord = Record(FFocused);
    std::stable_sort(FRows.begin(), FRows.end(), [&](const Row &A, const Row &B) {
        const int C = Compare(A.Data.Project, B.Data.Project);
        return Ascending ? C < 0 : C > 0;
    });
    FFocused = RowOf(FocusedRecord);
    Structure();
}

// ---- What the grid shows -------------------------------------------------------------

namespace {

// Neither empty nor "(Empty)".
bool IsSetText(const QString &Text)
{
    return !Text.isEmpty() && Text != EMPTYSTR;
}

// The file name part of a path written with either delimiter.
QString FileNamePart(const QString &Path)
{
    const qsizetype Slash = std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    return Path.mid(Slash + 1);
}

bool NeverCompared(const TTamzoProject &P)
{
    return !P.LastCompared.isValid();
}

QString LocaleDateTime(const QDateTime &When)
{
    return QLocale().toString(When, QLocale::ShortFormat);
}

} // namespace

QString ConnectionSummary(const TTamzoProject &Project, int Side, bool NotLoaded)
{
    const bool Source = Side == 1;
    const QString &Server = Source ? Project.Server1 : Project.Server2;
    const QString &Database = Source ? Project.Database1 : Project.Database2;
    const bool Offline = Source ? Project.OffLine1 : Project.OffLine2;
    const bool Disabled = Source ? Project.Disabled1 : Project.Disabled2;
    QString FilePart;
    if (Project.InMemory)
        FilePart = QStringLiteral(": ") + FileNamePart(Source ? Project.SnapShot1 : Project.SnapShot2);
    else if (NotLoaded)
        FilePart = QStringLiteral(": Project Not Loaded Yet");
    else
        FilePart = QStringLiteral(": ") + FileNamePart(Database);

    if (!IsSetText(Server) && !IsSetText(Database) && !Offline && !Disabled)
        return QStringLiteral("No Connection Defined");
    if (Disabled)
        return QStringLiteral("Connection Disabled");
    if (Offline)
        return QStringLiteral("Offline file") + FilePart;
    if (IsSetText(Database))
        return (IsSetText(Server) ? Server : QStringLiteral("No Server")) + QStringLiteral(" : ") + Database;
    return Server + QStringLiteral(" : No Database");
}

QString CellText(const TTamzoProject &Project, int Column)
{
    switch (Column) {
    case pcTick:
        return Project.Selected ? QStringLiteral("1") : QStringLiteral("0");
    case pcName:
        return Project.ProjectName();
    case pcSource:
        return ConnectionSummary(Project, 1, false);
    case pcTarget:
        return ConnectionSummary(Project, 2, false);
    case pcLastCompared:
        if (Project.Active())
            return QStringLiteral("Active");
        return NeverCompared(Project) ? QStringLiteral("Never Compared") : LocaleDateTime(Project.LastCompared);
    default:
        return QString();
    }
}

int TypeImageIndex(const TTamzoProject &Project)
{
    if (Project.Lost)
        return 7;
    switch (Project.CompareType()) {
    case ctSourceOnly:
        return 2;
    case ctTargetOnly:
        return 3;
    case ctCompare:
        if (Project.OffLine1)
            return 6;
        return Project.OffLine2 ? 7 : 0;
    case ctBothDisabled:
        return 6;
    default:
        return 1;
    }
}

QString CellHint(const TTamzoProject &Project, int Column, const std::function<bool(const QString &)> &Fits)
{
    switch (Column) {
    case pcTick:
        return QStringLiteral("Select multiple projects for deletion");
    case pcName: {
        QString Hint = Project.Lost ? QStringLiteral("File missing! ") : QString();
        if (!Project.ProjectPath().isEmpty() && Project.ProjectPath() != QLatin1String("\\"))
            Hint += Project.ProjectPath() + Project.ProjectFileName() + QStringLiteral(" - F2 Edit");
        else if (!Project.ProjectFileName().isEmpty())
            Hint += Project.ProjectFileName() + QStringLiteral(" - F2 Edit");
        else
            Hint += QStringLiteral("Not saved - F2 Edit");
        const int Type = Project.CompareType();
        if (!Project.Lost) {
            if (Type == ctBothDisabled)
                Hint += QStringLiteral("\nBoth connections are disabled.");
            else if (Type == ctNothing || Type == ctBothDisabledEmpty)
                Hint += QStringLiteral("\nEmpty projects are discarded.");
        } else {
            Hint += QStringLiteral("\nExpand to search for project. Project will be removed if not located.");
        }
        if (Project.InError)
            Hint += QStringLiteral("\nThere was a problem connecting to a database.");
        return Hint;
    }
    case pcSource:
    case pcTarget: {
        const QString Summary = ConnectionSummary(Project, Column == pcSource ? 1 : 2, true);
        return Fits && Fits(Summary) ? QString() : Summary;
    }
    case pcType:
        return Project.CompareTypeHint();
    case pcLastCompared:
        return Project.LastSaved.isValid() ? QStringLiteral("Last saved: ") + LocaleDateTime(Project.LastSaved)
                                           : QStringLiteral("Last saved: Never");
    case pcExpand:
        return QStringLiteral("Expand to view/change project details - Ctrl+Enter");
    default:
        return QString();
    }
}

RowStyle ProjectRowStyle(const TTamzoProject &Project, int Row, bool Hot, bool FilterApplied, bool Selected)
{
    RowStyle S;
    if (Hot)
        S.Background = 0xFEF3DE;
    else if (Row % 2 == 1 && !FilterApplied)
        S.Background = 0xF0F0FF;
    else
        S.Background = 0xFFFFFF;
    if (Project.Lost)
        S.Background = 0xF0FEA0;
    else if (Project.InError)
        S.Background = 0xFFF2F0;
    if (Project.Active())
        S.Background = 0xFFFFAA;
    S.Italic = Project.Lost;
    S.Navy = Selected;
    S.RedFrame = Project.InError;
    return S;
}

QString EmptyGridText(bool FilterApplied)
{
    return FilterApplied
               ? QStringLiteral("No projects match your search criteria - Cancel Find to re-display the project list")
               : QStringLiteral("No projects found - Click new project to begin");
}

// ---- Sorting -------------------------------------------------------------------------

int CompareProjects(const TTamzoProject &A, const TTamzoProject &B, int Column, bool ForceNeverToEnd)
{
    auto Texts = [](const QString &X, const QString &Y) {
        QCollator Collator;
        Collator.setCaseSensitivity(Qt::CaseInsensitive);
        const int C = Collator.compare(X, Y);
        return C < 0 ? -1 : (C > 0 ? 1 : 0);
    };
    switch (Column) {
    case pcName:
        return Texts(A.ProjectName(), B.ProjectName());
    case pcSource:
    case pcTarget: {
        const int Side = Column == pcSource ? 1 : 2;
        return Texts(ConnectionSummary(A, Side, false), ConnectionSummary(B, Side, false));
    }
    case pcLastCompared: {
        if (A.Active() || B.Active())
            return A.Active() == B.Active() ? 0 : (A.Active() ? 1 : -1);
        const bool NeverA = NeverCompared(A), NeverB = NeverCompared(B);
        if (NeverA && NeverB)
            return 0;
        if (!NeverA && !NeverB)
            return A.LastCompared < B.LastCompared ? -1 : (B.LastCompared < A.LastCompared ? 1 : 0);
        const int ComparedFirst = NeverA ? -1 : 1; // A compared, B never: 1
        return ForceNeverToEnd ? ComparedFirst : -ComparedFirst;
    }
    default:
        return 0;
    }
}

std::optional<int> SortColumnOf(const QString &SortBy)
{
    if (SortBy == QLatin1String("Date"))
        return pcLastCompared;
    if (SortBy == QLatin1String("Name"))
        return pcName;
    if (SortBy == QLatin1String("Connections") || SortBy == QLatin1String("Source"))
        return pcSource;
    if (SortBy == QLatin1String("Target"))
        return pcTarget;
    return std::nullopt;
}

QString SortByText(int Column)
{
    switch (Column) {
    case pcName:
        return QStringLiteral("Name");
    case pcSource:
        return QStringLiteral("Source");
    case pcTarget:
        return QStringLiteral("Target");
    case pcLastCompared:
        return QStringLiteral("Date");
    default:
        return QString();
    }
}

// ---- The search filter ---------------------------------------------------------------

QString ProjectSearchText(const TTamzoProject &Project)
{
    const QStringList Parts{Project.ProjectName(), Project.Server1,   Project.Server2,
                            Project.Database1,     Project.Database2, Project.UserName1,
                            Project.UserName2,     Project.SnapShot1, Project.SnapShot2};
    QString Buffer;
    for (const QString &Part : Parts)
        Buffer += Part + QStringLiteral("; ");
    return Buffer;
}

bool CompareProjectData(const QString &SearchText, const QString &Buffer)
{
    const QRegularExpression Pattern(SearchText, QRegularExpression::CaseInsensitiveOption);
    if (Pattern.isValid())
        return Pattern.match(Buffer).hasMatch();
    return Buffer.contains(SearchText, Qt::CaseSensitive);
}

// ---- Column widths -------------------------------------------------------------------

ColumnWidths StartUpColumnWidths(const ColumnWidths &Widths, const std::optional<QString> &Stored, int ClientWidth,
                                 bool JustSave)
{
    ColumnWidths W = Widths;
    const bool Read = !JustSave && Stored && !Stored->isEmpty();
    if (Read) {
        const QStringList Values = Stored->split(QLatin1Char('|'));
        const int Limit = int(ClientWidth * 0.8);
        for (int I = 0; I < ProjectColumnCount && I < int(Values.size()); ++I) {
            bool Ok = false;
            const int V = Values[I].trimmed().toInt(&Ok);
            if (Ok)
                W[std::size_t(I)] = std::min(V, Limit);
        }
        W[pcTick] = 30;
        W[pcExpand] = 35;
    }
    int Total = 0;
    for (int V : W)
        Total += V;
    if (!Read && Total < ClientWidth) {
        W[pcName] = int(ClientWidth * 0.2);
        W[pcSource] = int(ClientWidth * 0.3);
        W[pcTarget] = int(ClientWidth * 0.3);
    }
    return W;
}

QString ColumnWidthsText(const ColumnWidths &Widths)
{
    QStringList Parts;
    for (int V : Widths)
        Parts << QString::number(V);
    return Parts.join(QLatin1Char('|'));
}

ColumnWidths ResizedColumnWidths(const ColumnWidths &Widths, const ColumnWidths &Last, int Available,
                                 bool WindowResized)
{
    ColumnWidths W = Widths;
    int Total = 0;
    for (int V : W)
        Total += V;
    if (WindowResized) {
        W[pcTick] = 30;
        W[pcType] = 45;
        W[pcExpand] = 35;
        W[pcLastCompared] = 131;
        if (Total > Available)
            W[pcLastCompared] = std::max(2, W[pcLastCompared] + (Available - Total));
        const int Half = std::max(30, (Available - (W[pcName] + W[pcLastCompared] + 110)) / 2);
        W[pcSource] = Half;
        W[pcTarget] = Half;
    } else if (Total < Available) {
        const int Spare = Available - Total;
        if (W[pcName] == Last[pcName] || W[pcLastCompared] < 140)
            W[pcLastCompared] += Spare;
        else if (W[pcSource] <= W[pcTarget])
            W[pcSource] += Spare;
        else
            W[pcTarget] += Spare;
    } else if (Total > Available) {
        const int Excess = Total - Available;
        if (W[pcLastCompared] <= 40) {
            int &Wider = W[pcSource] >= W[pcTarget] ? W[pcSource] : W[pcTarget];
            Wider = std::max(20, Wider - Excess);
        } else {
            W[pcLastCompared] = std::max(40, W[pcLastCompared] - Excess);
        }
    }
    return W;
}

int UpButtonPosition(int ExpandLeft, int ExpandWidth)
{
    return ExpandLeft + (ExpandWidth - 16) / 2 - 3;
}

// ---- Pop-ups and the compare button ----------------------------------------------------

int PopColumn(int LocationID)
{
    switch (LocationID) {
    case -1:
        return pcSource;
    case -2:
        return pcTarget;
    case -3:
        return pcType;
    default:
        return -1;
    }
}

PopLocation PopMsgLocation(int LocationID, const QRect &CellRect)
{
    const int Right = CellRect.x() + CellRect.width();
    const int Bottom = CellRect.y() + CellRect.height();
    const int Y = CellRect.height() > 24 ? Bottom - 55 : Bottom + 8;
    switch (LocationID) {
    case -1:
        return {-1, QPoint(Right - 35, Y)};
    case -2:
        return {-1, QPoint(Right - 10, Y)};
    case -3:
        return {-1, QPoint(Right, CellRect.y() + 21)};
    default:
        return {LocationID, QPoint(0, 0)};
    }
}

CompareButtonState CompareButtonFor(const TTamzoProject &Project)
{
    if (Project.Lost)
        return {QStringLiteral("Database Required"), false};
    switch (Project.CompareType()) {
    case ctCompare:
        return {QStringLiteral("Compare Databases"), true};
    case ctSourceOnly:
    case ctTargetOnly:
        return {QStringLiteral("View Structure"), true};
    case ctBothDisabled:
        return {QStringLiteral("Both Disabled"), false};
    default:
        return {QStringLiteral("Database Required"), false};
    }
}

} // namespace tamzo::projects
