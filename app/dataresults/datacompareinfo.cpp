/*
 * Fills and lays out the docked panel that sums up a data comparison in two views, update
 * direction and row counts, each built in a small and a large form. One guarded module pointer
 * holds the form: ShowDataCompareInfo creates it or gives it new interfaces, writes the texts of
 * both views, docks it and then selects a view. The numbers are read from DataCompare, and the
 * status wording comes from a static table indexed by label. Clicks on the direction arrows go to
 * the summary's list routines, whose host hook leads back to DisplayDataCompareInfo, so the panel
 * follows the change.
 */
#include "datacompareinfo.h"

#include "datacompareresults.h"

#include "eventhelpers.h"

#include "uikit/imgbutton.h"

#include <QFontMetrics>
#include <QFrame>
#include <QPointer>

namespace tamzo::dataresults {

using results::InfoKind;
using results::InfoPanelHost;
using results::infoPanelHost;
using results::THTMLabel;

namespace {

// QPointer turns null by itself when the widget is destroyed, for instance together with its Qt
// parent, so the routines below can test it instead of holding a dangling pointer.
QPointer<TfDataCompareInfo> fDataCompareInfo;

// One status label: its name, picture and texts. The large labels say the
// count in words; the small ones show the number only.
struct StatusRow
{
    const char *Name;
    int Picture;
    // ResetText is null in the small rows, and DataStatusLabelText takes exactly that as the sign
    // of a small label. A large row must therefore have one.
    const char *ResetText, *ResetHint;
    const char *NoneText, *NoneHint;
    const char *OneText, *OneHint;
    const char *ManyText, *ManyHint; // after the count
};

// The shared list's picture of rows that are the same (two bars).
constexpr int kImageSame = 50;

// The row number is the label number, so the order is fixed: rows 0 to 3 and rows 4 to 7 both run
// equal, modified, added, deleted, which DisplayStatusInfo relies on when it picks a count with i
// % 4. The texts for many records start with a space because the number is put directly in front
// of them.
const StatusRow kStatusRows[DataStatusLabelCount] = {
    {"lEqual", kImageSame, "No matching records ", "No equal records were found", "No matching records were found",
     "No equal records were found", "1 matching record was found", "1 equal record was found",
     " matching records were found", " equal records were found"},
    {"lModified", 42, "No modified records ", "No modified records were found", "No modified records were found",
     "No modified records were found", "1 modified record was found", "1 modified record was found",
     " modified records were found", " modified records were found"},
    {"lAdded", 37, "No additional records", "No additional records were found", "No added records",
     "No added records were found", "1 added record", "1 added record was found", " added records",
     " added records were found"},
    {"lDeleted", 38, "No missing/deleted records", "No missing or deleted records found",
     "No missing or deleted records", "No missing or deleted records were found", "1 missing or deleted record",
     "1 missing or deleted record was found", " missing or deleted records",
     " missing or deleted records were found"},
    {"lEqualSml", kImageSame, nullptr, "No table has the same data", nullptr, "No matching records were found", nullptr,
     "1 matching record was found", nullptr, " matching records were found"},
    {"lModifiedSml", 42, nullptr, "No modified records found", nullptr, "No modified records were found", nullptr,
     "1 modified record was found", nullptr, " modified records were found"},
    {"lAddedSml", 37, nullptr, "No additional records found", nullptr, "No added records were found", nullptr,
     "1 added record was found", nullptr, " added records were found"},
    {"lDeletedSml", 38, nullptr, "No missing or deleted records found", nullptr,
     "No missing or deleted records were found", nullptr, "1 missing or deleted record was found", nullptr,
     " missing or deleted records were found"},
};

// Zero takes the plural as well, though the callers here ask only for a side that has at least 1
// change.
QString changeWord(int Count)
{
    return Count == 1 ? QStringLiteral("change") : QStringLiteral("changes");
}

// The width a label's text needs on one line (its picture included).
int textWidth(const THTMLabel *Label)
{
    // The markup must not count towards the width, so the plain text is measured in the label's
    // own font; the 24 pixels added leave room beside it.
    const QString text = Label->Document().toPlainText();
    return QFontMetrics(Label->font()).horizontalAdvance(text) + 24;
}

} // namespace

const char *DataStatusLabelName(int Label)
{
    // A number outside 0 to 7 gives an empty string and not null, so the result can be passed on
    // as text without a test.
    return Label >= 0 && Label < DataStatusLabelCount ? kStatusRows[Label].Name : "";
}

// Chooses one of four wordings by N: below 0 the reset text, then none, one and many. For label 1
// and N = 3 the text is picture 42 followed by "3 modified records were found"; for its small
// twin, label 5, it is the picture and "3", with the words left to the hint.
DataStatusText DataStatusLabelText(int Label, int N)
{
    if (Label < 0 || Label >= DataStatusLabelCount)
        return {};
    const StatusRow &row = kStatusRows[Label];
    const bool small = !row.ResetText;
    const QString picture = QStringLiteral("<IMG src=\"IDX:%1\">   ").arg(row.Picture);
    const QString count = QString::number(N);
    // A small label shows 0 both before the counts are read and for a counted zero; the hint is
    // what tells the two apart.
    if (N < 0)
        return {picture + (small ? QStringLiteral("0") : QLatin1String(row.ResetText)), QLatin1String(row.ResetHint)};
    if (N == 0)
        return {picture + (small ? count : QLatin1String(row.NoneText)), QLatin1String(row.NoneHint)};
    if (N == 1)
        return {picture + (small ? count : QLatin1String(row.OneText)), QLatin1String(row.OneHint)};
    // ManyText is null in the small rows, so it is read for large labels only. The hint carries
    // the number in both sizes.
    return {picture + count + (small ? QString() : QLatin1String(row.ManyText)), count + QLatin1String(row.ManyHint)};
}

TfDataCompareInfo *DataCompareInfoForm()
{
    return fDataCompareInfo;
}

// ---- The form ----------------------------------------------------------------------------

TfDataCompareInfo::TfDataCompareInfo(QWidget *Parent) : TInfoPanel(InfoKind::Data, Parent)
{
    setObjectName(QStringLiteral("fDataCompareInfo"));
    Errors.Minimise = QStringLiteral("Error in Data Info Minmise: ");
    Errors.MinimiseCode = -200;
    Errors.Resize = QStringLiteral("Error in resize data info: ");

    // The widget pointers have no initial value in the class, so code that reads them must not run
    // before these assignments. Both sizes come from the same builder and are copied into named
    // members, so that layout and texts can address each size directly.
    const results::InfoDirectionView small = results::MakeInfoDirectionView(pDirectionSml, false);
    pIcons = small.Icons;
    iDatabaseSmlA = small.DatabaseA, iDatabaseSmlB = small.DatabaseB, iUpdateBothSml = small.UpdateBoth;
    iUpdateASml = small.UpdateA, iUpdateBSml = small.UpdateB, iEqualSml = small.Equal;
    lDatabaseSmlA = small.LabelA, lDatabaseSmlB = small.LabelB, lInfo = small.Info;
    const results::InfoDirectionView large = results::MakeInfoDirectionView(pDirectionLrg, true);
    pIconL = large.Icons;
    iDatabaseA = large.DatabaseA, iDatabaseB = large.DatabaseB, iUpdateBoth = large.UpdateBoth;
    iUpdateA = large.UpdateA, iUpdateB = large.UpdateB, iEqual = large.Equal;
    lDatabaseA = large.LabelA, lDatabaseB = large.LabelB, lInfoLrg = large.Info;

    // Each arrow exists in a large and a small copy; both copies share one handler, so it makes no
    // difference which size is showing.
    for (TImgButton *icon : {iUpdateA, iUpdateASml})
        connect(icon, &QAbstractButton::clicked, this, [this] { iUpdateAClick(); });
    for (TImgButton *icon : {iUpdateB, iUpdateBSml})
        connect(icon, &QAbstractButton::clicked, this, [this] { iUpdateBClick(); });
    for (TImgButton *icon : {iUpdateBoth, iUpdateBothSml})
        connect(icon, &QAbstractButton::clicked, this, [this] { iUpdateBothClick(); });

    // Holds the addresses of the member pointers in the order of kStatusRows, so that entry i gets
    // the name of row i and the new label lands in the matching member. The first four go onto the
    // large panel, the rest onto the small one.
    THTMLabel **status[] = {&lEqual, &lModified, &lAdded, &lDeleted, &lEqualSml, &lModifiedSml, &lAddedSml, &lDeletedSml};
    for (int i = 0; i < DataStatusLabelCount; ++i) {
        auto *label = new THTMLabel(i < 4 ? pStatusLrg : pStatusSml);
        label->setObjectName(QLatin1String(DataStatusLabelName(i)));
        label->SetVAlignment(Qt::AlignVCenter);
        *status[i] = label;
    }

    // Until a view is chosen the large direction view shows.
    FSmallDisplay = false;
    PressView(true);
    ShowOnly(pDirectionLrg);
}

TfDataCompareInfo::~TfDataCompareInfo() = default;

// The order is that of kStatusRows, which lets DisplayStatusInfo pair labels[i] with the texts of
// row i.
std::array<THTMLabel *, DataStatusLabelCount> TfDataCompareInfo::StatusLabels() const
{
    return {lEqual, lModified, lAdded, lDeleted, lEqualSml, lModifiedSml, lAddedSml, lDeletedSml};
}

// ---- Layout ------------------------------------------------------------------------------

void TfDataCompareInfo::LayoutPanel(QFrame *Panel)
{
    // Places the children of one panel by hand from its present size. PlaceButtons runs first in
    // each branch; its result is an edge for the rest: in the small panels the content starts
    // there, in the large direction panel the info line ends 2 pixels before it.
    const int w = Panel->width(), h = Panel->height();
    if (Panel == pDirectionSml) {
        const int free = PlaceButtons(Panel);
        // The icon block is centred first, since the labels on both sides take their edges from
        // its position.
        pIcons->move((w - pIcons->width()) / 2, 0);
        // The lower limit of 0 keeps a narrow panel from producing a negative width. With free =
        // 60 and the icons at x = 100 the label is 38 wide; with the icons at x = 50 the result of
        // -12 becomes 0.
        lDatabaseSmlA->setGeometry(free, 2, std::max(0, pIcons->x() - 2 - free), h - 4);
        const int right = pIcons->x() + pIcons->width() + 2;
        lInfo->setGeometry(right, 15, std::max(0, w - 3 - right), h - 15);
        lInfo->raise();
        // Fills the 15 pixels above lInfo and borrows its width, so lInfo has to be placed before
        // it.
        lDatabaseSmlB->setGeometry(right, 0, lInfo->width(), 15);
    } else if (Panel == pDirectionLrg) {
        const int buttons = PlaceButtons(Panel);
        // The icon block has a fixed width of 169. In a panel 469 wide it starts at x = 150, and
        // the target's label at 150 + 169 + 5 = 324.
        pIconL->setGeometry((w - 169) / 2, 1, 169, h);
        lDatabaseA->setGeometry(3, 5, std::max(0, pIconL->x() - 4 - 3), h);
        const int left = pIconL->x() + pIconL->width() + 5;
        // Lines the target's label up with the target's database icon. The icon's y counts from
        // the top of pIconL, so pIconL's own y is added.
        const int top = pIconL->y() + iDatabaseB->y();
        lDatabaseB->setGeometry(left, top, std::max(0, w - 3 - left), std::max(0, h - top));
        lInfoLrg->setGeometry(left, h - 22, std::max(0, buttons - 2 - left), 22);
        // lDatabaseB reaches down to the panel's bottom edge and so overlaps this line; raising it
        // keeps it readable.
        lInfoLrg->raise();
    } else if (Panel == pStatusSml) {
        int x = PlaceButtons(Panel);
        // Each label is as wide as its text and the next one starts 30 pixels after it, so the
        // positions depend on the counts shown and new texts need a new layout.
        for (THTMLabel *label : {lEqualSml, lModifiedSml, lAddedSml, lDeletedSml}) {
            label->setGeometry(x, 2, textWidth(label), h - 4);
            x = label->x() + label->width() + 30;
        }
    } else if (Panel == pStatusLrg) {
        PlaceButtons(Panel);
        // Two lines share the height left by 3 pixels at the top and bottom: h = 46 gives lines of
        // 20, starting at y = 3 and y = 23.
        const int line = (h - 6) / 2;
        lEqual->setGeometry(3, 3, textWidth(lEqual), line);
        lModified->setGeometry(lEqual->x() + lEqual->width() + 30, 3, textWidth(lModified), line);
        lAdded->setGeometry(3, 3 + line, textWidth(lAdded), line);
        // lDeleted stands under lModified unless lAdded is too long for the 30 pixel gap. With
        // lModified at x = 200, an lAdded ending at 150 leaves it at 200, and one ending at 190
        // pushes it to 220.
        lDeleted->setGeometry(std::max(lAdded->x() + lAdded->width() + 30, lModified->x()), 3 + line,
                              textWidth(lDeleted), line);
    }
}

// ---- Texts -------------------------------------------------------------------------------

void TfDataCompareInfo::DisplayDirectionInfo()
{
    try {
        // The state icons are hidden first and one pair is shown again below, so going from one
        // state to another cannot leave two arrows in sight.
        for (TImgButton *icon :
             {iUpdateBoth, iUpdateA, iUpdateB, iEqual, iUpdateBothSml, iUpdateASml, iUpdateBSml, iEqualSml})
            icon->hide();
        // Without a comparison there are neither counts nor names to show, so the routine empties
        // the name labels, hides the database icons and stops.
        if (!DataCompare) {
            for (THTMLabel *label : {lDatabaseA, lDatabaseB, lDatabaseSmlA, lDatabaseSmlB})
                label->SetHTMLText(QString());
            for (TImgButton *icon : {iDatabaseA, iDatabaseB, iDatabaseSmlA, iDatabaseSmlB})
                icon->hide();
            return;
        }
        int countA = 0, countB = 0;
        DataCompare->GetUpdateCounts(countA, countB);
        const QString greyA = results::InfoChangeLine(countA), greyB = results::InfoChangeLine(countB);

        QString info;
        std::pair<TImgButton *, TImgButton *> shown;
        // Both sides are tested first, because the next two branches look at one count each.
        // Counts of 3 and 1 read "Source has 3 changes and Target has 1 change"; counts of 0 and 2
        // name the target alone, with "2 changes".
        if (countA >= 1 && countB >= 1) {
            shown = {iUpdateBoth, iUpdateBothSml};
            info = QStringLiteral("<P align=\"left\"><FONT color=\"#008000\">Source</FONT> has %1 %2 and "
                                  "<FONT color=\"#0000FF\">Target</FONT> has %3 %4</P>")
                       .arg(countA)
                       .arg(changeWord(countA))
                       .arg(countB)
                       .arg(changeWord(countB));
        } else if (countA >= 1) {
            shown = {iUpdateA, iUpdateASml};
            info = QStringLiteral("<P align=\"left\"><FONT color=\"#008000\">Source</FONT> has %1 %2</P>")
                       .arg(countA)
                       .arg(changeWord(countA));
        } else if (countB >= 1) {
            shown = {iUpdateB, iUpdateBSml};
            info = QStringLiteral("<P align=\"left\"><FONT color=\"#0000FF\">Target</FONT> has %1 %2</P>")
                       .arg(countB)
                       .arg(changeWord(countB));
        } else {
            shown = {iEqual, iEqualSml};
            info = QStringLiteral("<P align=\"left\">No differences found</P>");
        }
        shown.first->show();
        shown.second->show();
        lInfo->SetHTMLText(info);
        lInfoLrg->SetHTMLText(info);
        lInfo->show();

        const results::InfoSide a(SchemaA.get()), b(SchemaB.get());
        const QString font = QStringLiteral("<FONT color=\"#008040\">");
        // The large view puts the saved text on a line of its own, the small one keeps it on the
        // same line. When Saved is empty the whole part is left out, its heading included.
        const QString savedLarge = QStringLiteral("</FONT><BR>Saved <FONT color=\"#804000\">");
        const QString savedSmall = QStringLiteral("</FONT> Saved <FONT color=\"#804000\">");
        const QString dbSmall = QStringLiteral("</FONT>.<FONT color=\"#375A82\">");
        const QString end = QStringLiteral("</FONT></P>");

        // Side A is aligned right and side B left, so both texts lean towards the icons between
        // them.
        lDatabaseA->SetHTMLText(QStringLiteral("<P align=\"right\"> ") + greyA + QStringLiteral("<BR>") + font +
                                a.Server + QStringLiteral("</FONT><BR>") + font + a.Db +
                                (a.Saved.isEmpty() ? QString() : savedLarge + a.Saved) + end);
        lDatabaseSmlA->SetHTMLText(QStringLiteral("<P align=\"right\"> ") + font + a.Server + dbSmall + a.Db +
                                   (a.Saved.isEmpty() ? QString() : savedSmall + a.Saved) + end +
                                   QStringLiteral(" "));
        lDatabaseB->SetHTMLText(QStringLiteral("<P align=\"left\">") + greyB + QStringLiteral("<BR>") + font +
                                b.Server +
                                (b.Saved.isEmpty() ? QStringLiteral("<BR>") + font + b.Db
                                                   : QStringLiteral("</FONT><BR>") + font + b.Db + savedLarge +
                                                         b.Saved) +
                                end);
        lDatabaseSmlB->SetHTMLText(QStringLiteral("<P align=\"left\">") + font + b.Server + dbSmall + b.Db +
                                   (b.Saved.isEmpty() ? QString() : savedSmall + b.Saved) + end);
        // Undoes the hiding done by an earlier call that had no comparison.
        for (TImgButton *icon : {iDatabaseA, iDatabaseB, iDatabaseSmlA, iDatabaseSmlB})
            icon->show();
    } catch (const std::exception &e) {
        Report(QStringLiteral("Error in Display Direction Info: "), e, 0);
    }
}

void TfDataCompareInfo::DisplayStatusInfo()
{
    try {
        // Works in two passes: the reset texts go into the labels first, then the counts replace
        // them. Without a comparison, or when reading the counts fails, the reset texts remain and
        // not the numbers of an earlier comparison.
        const auto labels = StatusLabels();
        for (int i = 0; i < DataStatusLabelCount; ++i) {
            const DataStatusText reset = DataStatusLabelText(i, -1);
            labels[size_t(i)]->SetHTMLText(reset.Text);
            labels[size_t(i)]->SetHint(reset.Hint);
        }
        if (!DataCompare)
            return;
        int tables = 0, equal = 0, modified = 0, added = 0, deleted = 0;
        DataCompare->GetStatusCounts(tables, equal, modified, added, deleted);
        const int counts[] = {equal, modified, added, deleted};
        for (int i = 0; i < DataStatusLabelCount; ++i) {
            // Four counts serve eight labels: label 5, lModifiedSml, takes counts[5 % 4], the same
            // entry as label 1, lModified.
            const DataStatusText text = DataStatusLabelText(i, counts[i % 4]);
            labels[size_t(i)]->SetHTMLText(text.Text);
            labels[size_t(i)]->SetHint(text.Hint);
        }
        // The widths of the status labels follow from their texts, so the layout is renewed after
        // the texts are in place.
        FormResize();
    } catch (const std::exception &e) {
        Report(QStringLiteral("Error in Dir data display status: "), e, -200);
    }
}

// ---- Clicks ------------------------------------------------------------------------------

void TfDataCompareInfo::iUpdateAClick()
{
    // This arrow shows while the source alone has changes, and the click asks the summary for the
    // opposite, B made equal to A. The summary refreshes this panel afterwards.
    DataMakeBEqualAClick();
}

void TfDataCompareInfo::iUpdateBClick()
{
    DataMakeAEqualBClick();
}

void TfDataCompareInfo::iUpdateBothClick()
{
    // With changes on both sides there is no single direction to turn round; the click settles on
    // making A equal to B, just as iUpdateBClick does.
    DataMakeAEqualBClick();
}

// ---- Module routines ---------------------------------------------------------------------

void ShowDataCompareInfo(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                         IDataCompare *DataCompare, QWidget *InfoHandle, bool ShowStatus)
{
    try {
        InfoPanelHost *host = infoPanelHost();
        // A missing host or strip is not an error: the form is then made without a parent and
        // filled, but the call to show it is left out.
        QWidget *strip = host ? host->DataInfoStrip() : nullptr;
        TfDataCompareInfo *form = fDataCompareInfo;
        if (!form) {
            form = new TfDataCompareInfo(strip);
            fDataCompareInfo = form;
        }
        // The interfaces are replaced before the two Display calls, which read DataCompare and the
        // schemas; otherwise a reused form would show the previous comparison.
        form->Events = com::ComPtr<IEvents>(Events);
        form->Options = com::ComPtr<IOptions>(Options);
        form->SchemaA = com::ComPtr<ISchema>(SchemaA);
        form->SchemaB = com::ComPtr<ISchema>(SchemaB);
        form->DataCompare = com::ComPtr<IDataCompare>(DataCompare);
        form->pInfo = InfoHandle;
        form->DisplayDirectionInfo();
        form->DisplayStatusInfo();
        form->DockInto(strip);
        // The layout the main window uses: the structure panel's, else the
        // strip's height.
        const results::TInfoPanel *structure = results::TInfoPanel::Panel(InfoKind::Structure);
        // Without a structure panel to follow, a strip of up to 50 pixels counts as small, and so
        // does a missing one; 51 pixels give the large layout. The size is settled before the view
        // is clicked below.
        form->FSmallDisplay = structure ? structure->SmallDisplay() : (!strip || strip->height() <= 50);
        if (ShowStatus)
            form->bStatusClick(nullptr);
        else
            form->bDirectionClick(nullptr);
        if (strip)
            form->show();
        form->FormResize();
    } catch (const std::exception &e) {
        // Reports through the caller's Events and not the form's, since the form may not exist
        // when its creation failed.
        StoreErrorDetails(Events, QStringLiteral("Error in ShowDataCompareInfo: ") + QString::fromUtf8(e.what()), -200);
    }
}

void CloseDataCompareInfo()
{
    TfDataCompareInfo *form = fDataCompareInfo;
    if (!form)
        return;
    try {
        // The pointer is cleared before the release, so code that runs meanwhile finds no panel,
        // and a later ShowDataCompareInfo makes a new one even if the release throws.
        fDataCompareInfo = nullptr;
        form->Release();
    } catch (...) {
        // Closing is best effort.
    }
}

void DisplayDataCompareInfo()
{
    // The summary reaches this through the host function DisplayDirectionInfo after a change to
    // what will be updated, and it need not know whether the panel is open.
    if (TfDataCompareInfo *form = fDataCompareInfo) {
        form->DisplayDirectionInfo();
        form->DisplayStatusInfo();
    }
}

} // namespace tamzo::dataresults
