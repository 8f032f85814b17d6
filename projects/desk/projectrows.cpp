/*
 * Keeps the project list's rows as a vector bound to records and works out, from plain values, the
 * texts, colours, order, filter matches, column widths and pop-up places the list is shown with.
 * Methods that add, remove or reorder rows change the vector first, settle the focus, and call
 * Structure() last, so a listener finds the finished state. The focus is held as an index, which
 * is why reordering carries it across by record pointer. The free functions keep no state between
 * calls: CompareProjects returns the sign that Sort expects from its comparison, and
 * ColumnWidthsText writes the format that StartUpColumnWidths reads.
 */
#include "projectrows.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace tamzo::projects {

// ---- Rows ----------------------------------------------------------------------------

int ProjectRows::AddRow()
{
    // The bound is tested before the counter moves, so a refused call changes nothing and a later
    // call can succeed once another record exists. With 3 records and FProjectInitItem at 2, 2 + 1
    // >= 3 refuses the row.
    if (!FRecords || FProjectInitItem + 1 >= int(FRecords->size()))
        return -1;
    // This counter is separate from Count(), and RemoveRow does not turn it back: after five rows
    // are added and one removed, the next row takes record 5, not record 4.
    ++FProjectInitItem;
    Row R;
    R.Data.Project = (*FRecords)[std::size_t(FProjectInitItem)];
    R.Data.Index = FProjectInitItem;
    FRows.push_back(R);
    Structure();
    return Count() - 1;
}

// Before is a position in the list as it stands before the move. Only the row moves; the Index
// stored in its data still names the record's place in the record list.
void ProjectRows::MoveRow(int From, int Before)
{
    if (From < 0 || From >= Count())
        return;
    Before = std::clamp(Before, 0, Count());
    // Both positions leave the row where it is, so no structure change is reported.
    if (Before == From || Before == From + 1)
        return;
    // The indexes are about to shift, so the focus is remembered by record and looked up again
    // afterwards. Without a focus, Record(-1) gives null and RowOf turns that back into -1.
    const TTamzoProject *FocusedRecord = Record(FFocused);
    Row R = FRows[std::size_t(From)];
    FRows.erase(FRows.begin() + From);
    // Erasing From moves the later rows up by one. Moving row 1 before row 4 therefore inserts at
    // 3, directly in front of the row that used to be 4.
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
    // Removing the focused row leaves no focus, while removing another row keeps the focus on the
    // same record, even if its index drops by one. The record itself is not deleted here.
    const TTamzoProject *FocusedRecord = Index == FFocused ? nullptr : Record(FFocused);
    FRows.erase(FRows.begin() + Index);
    FFocused = RowOf(FocusedRecord);
    Structure();
}

// FProjectInitItem is left as it is, so rows added after a Clear go on with the next record
// instead of starting again at the first.
void ProjectRows::Clear()
{
    FRows.clear();
    FFocused = -1;
    Structure();
}

// The pointer leads into the storage of FRows. Adding, removing, moving or sorting rows can leave
// it dangling or on another row, so fetch it again after such a call.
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
    // Null is answered before the search, so a lost focus cannot land on a row whose record
    // pointer is null.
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
    // Setting the value a row already has reports nothing. A real change calls Structure() for
    // each row, and hiding the focused row does not move the focus.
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
    // The clamp lets any negative Index start at row 0, which FirstVisible relies on when it
    // passes -1.
    for (int I = std::max(Index + 1, 0); I < Count(); ++I)
        if (FRows[std::size_t(I)].Visible)
            return I;
    return -1;
}

void ProjectRows::SetFocused(int Index)
{
    // Any index out of range clears the focus. No callback is made from here, so the caller has to
    // see to repainting.
    FFocused = Index >= 0 && Index < Count() ? Index : -1;
}

// Compare must be callable and give a consistent order, as std::stable_sort requires. It receives
// the record pointers as stored.
void ProjectRows::Sort(const std::function<int(const TTamzoProject *, const TTamzoProject *)> &Compare,
                       bool Ascending)
{
    const TTamzoProject *FocusedRecord = Record(FFocused);
    std::stable_sort(FRows.begin(), FRows.end(), [&](const Row &A, const Row &B) {
        const int C = Compare(A.Data.Project, B.Data.Project);
        // Descending tests for C > 0 instead of reversing the sorted result, so rows that compare
        // equal keep their present order in both directions.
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
    // With no delimiter both searches give -1, and mid(0) returns the whole text. For
    // "C:\data/a.snp" the later delimiter wins and "a.snp" is left.
    const qsizetype Slash = std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    return Path.mid(Slash + 1);
}

bool NeverCompared(const TTamzoProject &P)
{
    return !P.LastCompared.isValid();
}

} // namespace

QString LocaleDateTime(const QDateTime &When)
{
    return QLocale().toString(When, QLocale::ShortFormat);
}

QString ConnectionSummary(const TTamzoProject &Project, int Side, bool NotLoaded)
{
    // Any Side other than 1 is read as the target.
    const bool Source = Side == 1;
    const QString &Server = Source ? Project.Server1 : Project.Server2;
    const QString &Database = Source ? Project.Database1 : Project.Database2;
    const bool Offline = Source ? Project.OffLine1 : Project.OffLine2;
    const bool Disabled = Source ? Project.Disabled1 : Project.Disabled2;
    // The file part is prepared here but used only by the offline case below. A project in memory
    // names its snapshot file, which takes precedence over NotLoaded.
    QString FilePart;
    if (Project.InMemory)
        FilePart = QStringLiteral(": ") + FileNamePart(Source ? Project.SnapShot1 : Project.SnapShot2);
    else if (NotLoaded)
        FilePart = QStringLiteral(": Project Not Loaded Yet");
    else
        FilePart = QStringLiteral(": ") + FileNamePart(Database);

    // The order of the tests decides the text. This one needs both flags clear, so a disabled side
    // with no server still reads "Connection Disabled", and a side that is both disabled and
    // offline reads as disabled.
    if (!IsSetText(Server) && !IsSetText(Database) && !Offline && !Disabled)
        return QStringLiteral("No Connection Defined");
    if (Disabled)
        return QStringLiteral("Connection Disabled");
    if (Offline)
        return QStringLiteral("Offline file") + FilePart;
    if (IsSetText(Database))
        return (IsSetText(Server) ? Server : QStringLiteral("No Server")) + QStringLiteral(" : ") + Database;
    // Server is certain to be set here: with both flags clear and no database, an unset server has
    // already returned "No Connection Defined".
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
        // An active project shows "Active" even when it has a valid last-compared time.
        if (Project.Active())
            return QStringLiteral("Active");
        return NeverCompared(Project) ? QStringLiteral("Never Compared") : LocaleDateTime(Project.LastCompared);
    default:
        return QString();
    }
}

int TypeImageIndex(const TTamzoProject &Project)
{
    // Lost is tested before the compare type, so it overrides whatever the connections say. It
    // shares index 7 with a comparison whose target alone is offline; when both sides are offline,
    // the source decides and gives 6.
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
        // A path that is a lone backslash counts as no path, so the hint falls back to the file
        // name, or to "Not saved" when that is empty too.
        if (!Project.ProjectPath().isEmpty() && Project.ProjectPath() != QLatin1String("\\"))
            Hint += Project.ProjectPath() + Project.ProjectFileName() + QStringLiteral(" - F2 Edit");
        else if (!Project.ProjectFileName().isEmpty())
            Hint += Project.ProjectFileName() + QStringLiteral(" - F2 Edit");
        else
            Hint += QStringLiteral("Not saved - F2 Edit");
        const int Type = Project.CompareType();
        // A lost project gets the search advice in place of the remarks on its connections. The
        // error line further down is added in either case.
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
        // The summary is asked for in its NotLoaded form, and that is the text Fits measures. With
        // an empty Fits the summary is returned.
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
    // Later assignments override earlier ones, so the background priority is active, lost, in
    // error, hot, then striping. A hot row whose project is lost and active ends as 0xFFFFAA. The
    // red frame does not depend on the background, so an error still shows on a lost or active
    // row.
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
    // The collator's result is reduced to -1, 0 or 1. Case is ignored, so names differing only in
    // case count as equal and Sort leaves them in their present order.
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
        // The active project counts as the greatest value: last when ascending, first when
        // descending. Two active projects compare equal whatever their dates.
        if (A.Active() || B.Active())
            return A.Active() == B.Active() ? 0 : (A.Active() ? 1 : -1);
        const bool NeverA = NeverCompared(A), NeverB = NeverCompared(B);
        if (NeverA && NeverB)
            return 0;
        if (!NeverA && !NeverB)
            return A.LastCompared < B.LastCompared ? -1 : (B.LastCompared < A.LastCompared ? 1 : 0);
        // With ForceNeverToEnd a never-compared project counts as older than any date, so it comes
        // first ascending and last descending. Without it the sign flips: for A compared and B
        // never, 1 becomes -1, and B counts as newer than A.
        const int ComparedFirst = NeverA ? -1 : 1; // A compared, B never: 1
        return ForceNeverToEnd ? ComparedFirst : -ComparedFirst;
    }
    default:
        return 0;
    }
}

std::optional<int> SortColumnOf(const QString &SortBy)
{
    // The match is exact, including case. "Connections" and "Source" give the same column, but
    // SortByText writes only "Source", so the older of two spellings is not preserved on saving.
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
    // The separator keeps a plain search from matching across two fields: name "Sales" and server
    // "db" become "Sales; db; ", where "salesdb" is not found. The name comes first, so a pattern
    // starting with "^" is tested against the name.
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
    // Characters such as "." keep their pattern meaning, so "srv.1" also finds "srvA1". A text
    // like "sales(" does not compile and takes the plain search below.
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
    // An empty stored text counts as nothing stored.
    const bool Read = !JustSave && Stored && !Stored->isEmpty();
    if (Read) {
        const QStringList Values = Stored->split(QLatin1Char('|'));
        const int Limit = int(ClientWidth * 0.8);
        // Surplus stored values are ignored, and columns without one keep the width passed in.
        // With a client width of 1000, a stored 900 becomes 800.
        for (int I = 0; I < ProjectColumnCount && I < int(Values.size()); ++I) {
            bool Ok = false;
            const int V = Values[I].trimmed().toInt(&Ok);
            if (Ok)
                W[std::size_t(I)] = std::min(V, Limit);
        }
        // Set after the loop so that stored values cannot change these two columns.
        W[pcTick] = 30;
        W[pcExpand] = 35;
    }
    int Total = 0;
    for (int V : W)
        Total += V;
    // The designed widths add up to 741, so a client width of 1000 gives Name 200 and Source and
    // Target 300 each, while the other four columns stay as they are.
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

namespace {

// These must be the same columns that SharedWidthColumn accepts; FitColumnWidths treats the
// remaining three as fixed.
constexpr int SharedColumns[] = {pcName, pcSource, pcTarget, pcLastCompared};

int FixedColumnWidth(int Column)
{
    // Meant for the three fixed columns only, since any other column also falls through to 35.
    return Column == pcTick ? 30 : Column == pcType ? 45 : 35;
}

// Total shared out over Columns in proportion to their weights (equally when
// every weight is 0), the pixels that rounding leaves going to the largest
// remainders: the shares add up to Total exactly.
std::array<int, ProjectColumnCount> ShareOut(int Total, const std::vector<int> &Columns,
                                             const std::array<qint64, ProjectColumnCount> &Weights)
{
    // Columns not listed get 0, and so does every column when there is nothing to share.
    std::array<int, ProjectColumnCount> Parts{};
    if (Columns.empty() || Total <= 0)
        return Parts;
    qint64 Sum = 0;
    for (int C : Columns)
        Sum += std::max<qint64>(0, Weights[std::size_t(C)]);
    std::array<qint64, ProjectColumnCount> Remainders{};
    int Given = 0;
    for (int C : Columns) {
        const qint64 W = Sum > 0 ? std::max<qint64>(0, Weights[std::size_t(C)]) : 1;
        const qint64 Of = Sum > 0 ? Sum : qint64(Columns.size());
        // The product is formed in 64 bits so that it cannot overflow int. Sharing 10 by weights
        // 1, 2 and 4 gives 1, 2 and 5 with remainders 3, 6 and 5.
        Parts[std::size_t(C)] = int(qint64(Total) * W / Of);
        Remainders[std::size_t(C)] = qint64(Total) * W % Of;
        Given += Parts[std::size_t(C)];
    }
    std::vector<int> Order = Columns;
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
        return Remainders[std::size_t(A)] > Remainders[std::size_t(B)];
    });
    // Fewer pixels are left than there are columns with a remainder, so no column gets more than
    // one extra and a column of weight 0 gets none. In the example 2 are left and go to remainders
    // 6 and 5, making 1, 3 and 6. Equal remainders favour the column listed first.
    for (std::size_t I = 0; Given < Total; I = (I + 1) % Order.size(), ++Given)
        ++Parts[std::size_t(Order[I])];
    return Parts;
}

} // namespace

bool SharedWidthColumn(int Column)
{
    return Column == pcName || Column == pcSource || Column == pcTarget || Column == pcLastCompared;
}

ColumnWidths FitColumnWidths(const ColumnWidths &Proportions, int Available, const ColumnWidths &Minimum, bool *Held)
{
    ColumnWidths W = Proportions;
    int Room = Available;
    for (int C : {int(pcTick), int(pcType), int(pcExpand)}) {
        W[std::size_t(C)] = FixedColumnWidth(C);
        Room -= W[std::size_t(C)];
    }
    std::array<qint64, ProjectColumnCount> Weights{};
    // A weight of at least 1 keeps Sum above zero, so the division below is defined even for
    // columns of width 0.
    for (int C : SharedColumns)
        Weights[std::size_t(C)] = std::max(1, Proportions[std::size_t(C)]);
    // Columns whose share would fall below their minimum are held there,
    // and the rest of the room is shared again among the others.
    std::vector<int> Free(std::begin(SharedColumns), std::end(SharedColumns));
    bool AnyHeld = false;
    // A pass that holds a column asks for another one. Each such pass shortens Free, so the loop
    // must end.
    for (bool Again = true; Again && !Free.empty();) {
        Again = false;
        qint64 Sum = 0;
        for (int C : Free)
            Sum += Weights[std::size_t(C)];
        for (auto It = Free.begin(); It != Free.end();) {
            // Room can turn negative once the minimums exceed the space; it is then read as 0, and
            // a column with a positive minimum is held.
            if (std::max(0, Room) * Weights[std::size_t(*It)] / Sum < Minimum[std::size_t(*It)]) {
                W[std::size_t(*It)] = Minimum[std::size_t(*It)];
                Room -= Minimum[std::size_t(*It)];
                It = Free.erase(It);
                AnyHeld = Again = true;
            } else {
                ++It;
            }
        }
    }
    // The last pass held nothing, so each share here is at least its column's minimum. If Free is
    // empty, nothing is copied and the minimums set above remain.
    const auto Parts = ShareOut(Room, Free, Weights);
    for (int C : Free)
        W[std::size_t(C)] = Parts[std::size_t(C)];
    if (Held)
        *Held = AnyHeld;
    return W;
}

ColumnWidths DraggedColumnWidths(const ColumnWidths &Before, int Column, int NewWidth, const ColumnWidths &Minimum)
{
    ColumnWidths W = Before;
    if (!SharedWidthColumn(Column))
        return W;
    std::vector<int> Others;
    // Left and right are decided by comparing column numbers, which follow the column positions.
    // For Last Compared there is nothing to the right, so Name, Source and Target trade with it.
    for (int C : SharedColumns)
        if (C > Column)
            Others.push_back(C);
    if (Others.empty())
        for (int C : SharedColumns)
            if (C < Column)
                Others.push_back(C);
    const std::size_t At = std::size_t(Column);
    int Change = NewWidth - Before[At];
    std::array<qint64, ProjectColumnCount> Weights{};
    if (Change > 0) {
        int Spare = 0;
        for (int C : Others) {
            // Only the width above the minimum can be given. Because Change is capped at the sum
            // of these, no share exceeds its column's spare width.
            Weights[std::size_t(C)] = std::max(0, Before[std::size_t(C)] - Minimum[std::size_t(C)]);
            Spare += int(Weights[std::size_t(C)]);
        }
        Change = std::min(Change, Spare);
        // With Name going from 150 to 190, the others at 175, 175 and 131 and every minimum at
        // 100, the spares are 75, 75 and 31. The 40 pixels are taken as 17, 16 and 7.
        const auto Taken = ShareOut(Change, Others, Weights);
        for (int C : Others)
            W[std::size_t(C)] -= Taken[std::size_t(C)];
    } else if (Change < 0) {
        // A column of 150 with minimum 100 asked down to 60 changes by -50, not -90. The inner min
        // covers a column already below its minimum: it keeps its width instead of being widened
        // by a drag to the left.
        Change = std::max(Change, std::min(0, Minimum[At] - Before[At]));
        for (int C : Others)
            Weights[std::size_t(C)] = Before[std::size_t(C)];
        const auto Given = ShareOut(-Change, Others, Weights);
        for (int C : Others)
            W[std::size_t(C)] += Given[std::size_t(C)];
    }
    // The shares add up to Change exactly, so this keeps the total width as it was.
    W[At] += Change;
    return W;
}

int UpButtonPosition(int ExpandLeft, int ExpandWidth)
{
    // The result lies 3 pixels left of the centred position. For a column at 706 that is 35 wide,
    // (35 - 16) / 2 is 9, giving 712.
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
    // Computed from x and width because QRect::right() and bottom() lie one pixel short of the
    // edge.
    const int Right = CellRect.x() + CellRect.width();
    const int Bottom = CellRect.y() + CellRect.height();
    // A cell taller than 24 gets a point inside or above its lower edge, a lower one gets a point
    // below it: with top 100, height 80 gives 125 and height 24 gives 132.
    const int Y = CellRect.height() > 24 ? Bottom - 55 : Bottom + 8;
    switch (LocationID) {
    case -1:
        // The three column locations are turned into a point, and -1 is passed on for each. Any
        // other location is passed on unchanged with the point (0, 0).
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
    // A lost project disables the button whatever its connections would allow.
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
