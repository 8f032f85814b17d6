/*
 * Fills and runs the panel that sums up a schema comparison: a direction view tells which database
 * would change, and a status view counts differences for each kind of object. ShowCompareinfo
 * creates the one form or reuses it, stores the schemas and the comparison in it, fills both views
 * and docks it; without a comparison the same views describe the schemas alone. A table of kinds
 * drives the status labels, whose position in their lists must match the row in the table. Clicks
 * on the direction icons reverse the comparison and advance a counter that also steers later
 * clicks, while clicks on small labels jump to an object.
 */
#include "compareinfo.h"

#include "compareresults.h"
#include "resultunits.h"
#include "tablecompare.h"

#include "projecthandle.h"

#include "eventhelpers.h"
#include "iload.h"
#include "texthelpers.h"

#include "uikit/imgbutton.h"

#include <QFrame>

namespace tamzo::results {

// ---- The kind table ----------------------------------------------------------------------

const std::vector<InfoKindRow> &InfoKinds()
{
// Turns a method name into a small function that calls it on the comparison passed in, so each row
// carries its own way to fetch its list.
#define TAMZO_KIND_LIST(Member) [](ISchemaCompare *Compare) { return Compare->Member(); }
    // The first number is the kind's value, not its position: 10 is left out, so lCatalogs is at
    // position 10 but has value 11. Code that asks the schema or comparison about a kind must use
    // the value, and code that picks a label must use the position. The row order is also the
    // order of the labels on screen.
    static const std::vector<InfoKindRow> kinds = {
        {0, "lTables", "lTablesSml", TAMZO_KIND_LIST(Tables), "table", "tables", nullptr, "Table", nullptr, nullptr},
        {1, "lViews", "lViewsSml", TAMZO_KIND_LIST(Views), "view", "views", nullptr, "View", nullptr, nullptr},
        {2, "lSPs", "lSPsSml", TAMZO_KIND_LIST(Procedures), "procedure", "procedures", nullptr, "Procedure", nullptr,
         nullptr},
        {3, "lTriggers", "lTriggersSml", TAMZO_KIND_LIST(Triggers), "trigger", "triggers", nullptr, "Trigger", nullptr,
         nullptr},
        {4, "lFunctions", "lFunctionsSml", TAMZO_KIND_LIST(Functions), "function", "functions", nullptr, "Function",
         nullptr, nullptr},
        {5, "lDefaults", "lDefaultsSml", TAMZO_KIND_LIST(Defaults), "default", "defaults", nullptr, "Default", nullptr,
         nullptr},
        {6, "lRules", "lRulesSml", TAMZO_KIND_LIST(Rules), "rule", "rules", nullptr, "Rule", nullptr, nullptr},
        {7, "lUDTs", "lUDTsSml", TAMZO_KIND_LIST(UDTs), "user-defined data type", "user-defined data types", nullptr,
         "UDT", nullptr, "No data types found"},
        {8, "lUsers", "lUsersSml", TAMZO_KIND_LIST(Users), "user", "users", nullptr, "User", nullptr, nullptr},
        {9, "lRoles", "lRolesSml", TAMZO_KIND_LIST(Roles), "role", "roles", nullptr, "Role", nullptr, nullptr},
        {11, "lCatalogs", "lCatalogsSml", TAMZO_KIND_LIST(Catalogs), "full-text catalog", "full-text catalogs",
         nullptr, "Full Text Catalog", "Catalog", nullptr},
        {12, "lDiagrams", "lDiagramsSml", TAMZO_KIND_LIST(Diagrams), "diagram", "diagrams", nullptr, "Diagram",
         nullptr, nullptr},
        {13, "lSynonyms", "lSynonymsSml", TAMZO_KIND_LIST(Synonyms), "synonym", "synonyms", nullptr, "Synonym",
         nullptr, nullptr},
        {14, "lDDLTriggers", "lDDLTriggersSml", TAMZO_KIND_LIST(DDLTriggers), "ddl trigger", "ddl triggers",
         "dll triggers", "DDL Trigger", nullptr, nullptr},
        {15, "lAssemblies", "lAssembliesSml", TAMZO_KIND_LIST(Assemblies), "assembly", "assemblies", nullptr,
         "Assembly", nullptr, "No Assemblies found"},
        {16, "lXMLSchemaCollections", "lXMLSchemaCollectionsSml", TAMZO_KIND_LIST(XMLSchemaCollections),
         "xml schema collection", "xml schema collections", nullptr, "XML Schema Collection", nullptr, nullptr},
        {17, "lMessageTypes", "lMessageTypesSml", TAMZO_KIND_LIST(MessageTypes), "message type", "message types",
         nullptr, "Message Type", nullptr, nullptr},
        {18, "lContracts", "lContractsSml", TAMZO_KIND_LIST(Contracts), "contract", "contracts", nullptr, "Contract",
         nullptr, nullptr},
        {19, "lQueues", "lQueuesSml", TAMZO_KIND_LIST(Queues), "queue", "queues", nullptr, "Queue", nullptr, nullptr},
        {20, "lServices", "lServicesSml", TAMZO_KIND_LIST(Services), "service", "services", nullptr, "Service",
         nullptr, nullptr},
        {21, "lRoutes", "lRoutesSml", TAMZO_KIND_LIST(Routes), "route", "routes", nullptr, "Route", nullptr, nullptr},
        {22, "lRemoteServiceBindings", "lRemoteServiceBindingsSml", TAMZO_KIND_LIST(RemoteServiceBindings),
         "remote service binding", "remote service bindings", nullptr, "Remote Service Binding", nullptr, nullptr},
        {23, "lSchemas", "lSchemasSml", TAMZO_KIND_LIST(Schemas), "schema", "schemas", nullptr, "Schema", nullptr,
         nullptr},
        {24, "lPartitionFunctions", "lPartitionFunctionsSml", TAMZO_KIND_LIST(PartitionFunctions),
         "partition function", "partition functions", nullptr, "Partition Function", nullptr, nullptr},
        {25, "lPartitionSchemes", "lPartitionSchemesSml", TAMZO_KIND_LIST(PartitionSchemes), "partition scheme",
         "partition schemes", nullptr, "Partition Scheme", nullptr, nullptr},
        {26, "lCertificates", "lCertificatesSml", TAMZO_KIND_LIST(Certificates), "certificate", "certificates",
         nullptr, "Certificate", nullptr, nullptr},
        {27, "lAsymmetricKeys", "lAsymmetricKeysSml", TAMZO_KIND_LIST(AsymmetricKeys), "asymmetric key",
         "asymmetric keys", nullptr, "Asymmetric Key", nullptr, nullptr},
        {28, "lSymmetricKeys", "lSymmetricKeysSml", TAMZO_KIND_LIST(SymmetricKeys), "symmetric key", "symmetric keys",
         nullptr, "Symmetric Key", nullptr, nullptr},
        {29, "lEventNotifications", "lEventNotificationsSml", TAMZO_KIND_LIST(EventNotifications),
         "event notification", "event notifications", nullptr, "Event Notification", nullptr, nullptr},
    };
#undef TAMZO_KIND_LIST
    // The table is built once, on the first call, so references to its rows stay good for the rest
    // of the run.
    return kinds;
}

namespace {

// A QPointer turns null by itself when the form is deleted by other means, such as with its
// parent, so users of it test it first and never meet a dead form.
QPointer<TfCompareInfo> fCompareInfo;

// Put in front of a side's summary by CompareSummaryText, hence the line break at its end.
const QString kOffline = QStringLiteral("Offline - Save script only \r\n");
const QString kClickNote = QStringLiteral("\r\n\r\nClick to go to first object");

QString kindPicture(int Value)
{
    // The kind's value doubles as its picture index, so kind 3 gives an image with the source
    // IDX:3.
    return QStringLiteral("<IMG src=\"IDX:%1\">").arg(Value);
}

QString countedPlural(const InfoKindRow &Kind, int Count)
{
    // A row's special plural applies only to counts above 1; the texts for zero use the ordinary
    // plural.
    return QLatin1String(Count > 1 && Kind.CountedPlural ? Kind.CountedPlural : Kind.Plural);
}

// The large label's hint of a count: compared (Compared) or found.
QString largeHint(const InfoKindRow &Kind, int Count, bool Compared)
{
    const QString plural = QLatin1String(Kind.Plural);
    // Zero has its own wording because it means opposite things: for tables it reads "All tables
    // are the same" after a comparison but "No tables found" for a single schema.
    if (Count == 0)
        return Compared ? QStringLiteral("All ") + plural + QStringLiteral(" are the same")
                        : QStringLiteral("No ") + plural + QStringLiteral(" found");
    if (Count == 1)
        return QStringLiteral("1 ") + QLatin1String(Kind.Singular) +
               (Compared ? QStringLiteral(" is different") : QStringLiteral(" found"));
    // Reached for two or more, so 5 views give "5 views are different" or "5 views found".
    return QString::number(Count) + u' ' + countedPlural(Kind, Count) +
           (Compared ? QStringLiteral(" are different") : QStringLiteral(" found"));
}

QString resetHint(const InfoKindRow &Kind)
{
    // A row may bring a complete sentence of its own, as the data types do with "No data types
    // found"; otherwise the text is built from the plural.
    return Kind.ResetHint ? QString::fromLatin1(Kind.ResetHint)
                          : QStringLiteral("No ") + QLatin1String(Kind.Plural) + QStringLiteral(" found");
}

// The pieces of a label joined.
QString join(std::initializer_list<QString> Pieces)
{
    QString out;
    for (const QString &piece : Pieces)
        out += piece;
    return out;
}

QString word(int Count)
{
    // Only exactly 1 is singular, so 0 gives "changes".
    return Count == 1 ? QStringLiteral("change") : QStringLiteral("changes");
}

QString diff(int Count)
{
    return Count == 1 ? QStringLiteral("difference") : QStringLiteral("differences");
}

using Side = InfoSide;

// Gives an empty string when there is no host, no loader or no snapshot, so callers can put the
// result in front of a text without testing it. The parameter hides the type alias Side inside
// this function.
QString offline(InfoPanelHost *Host, int Side)
{
    ILoad *load = Host ? Host->Loader(Side) : nullptr;
    return load && !load->Snapshot().isEmpty() ? kOffline : QString();
}

} // namespace

// One shared set of optional callbacks, returned by reference so that it can be filled in from
// outside. The click handlers test each callback and fall back to the built-in routine when it is
// not set.
CompareInfoCommands &compareInfoCommands()
{
    static CompareInfoCommands commands;
    return commands;
}

// Null before the first ShowCompareinfo and again as soon as CloseCompareInfo starts to release
// the form.
TfCompareInfo *CompareInfoForm()
{
    return fCompareInfo;
}

// Picks the sentence by which sides have changes. Counts 2 and 1 with a total of 4 give "Source
// has 2 changes and Target has 1 change to 4 differences". The offline note appears only for a
// side that has changes to apply.
QString CompareSummaryText(int CountA, int CountB, int Total, const QString &OfflineA, const QString &OfflineB)
{
    const QString source = QStringLiteral("<P align=\"left\"><FONT color=\"#008000\">Source</FONT> has ");
    const QString target = QStringLiteral("<P align=\"left\"><FONT color=\"#0000FF\">Target</FONT> has ");
    const QString n = QStringLiteral("%1 %2");
    if (CountA > 0 && CountB > 0)
        return OfflineA + source + n.arg(CountA).arg(word(CountA)) + QStringLiteral(" and ") + OfflineB +
               QStringLiteral("<FONT color=\"#0000FF\">Target</FONT> has ") + n.arg(CountB).arg(word(CountB)) +
               QStringLiteral(" to ") + n.arg(Total).arg(diff(Total)) + QStringLiteral("</P>");
    // The total is named only if it differs from the count: 3 of 3 reads "Source has 3 changes",
    // while 3 of 5 adds "out of 5 differences".
    if (CountA > 0)
        return OfflineA + source + n.arg(CountA).arg(word(CountA)) +
               (Total == CountA ? QString() : QStringLiteral(" out of ") + n.arg(Total).arg(diff(Total))) +
               QStringLiteral("</P>");
    if (CountB > 0)
        return OfflineB + target + n.arg(CountB).arg(word(CountB)) +
               (Total == CountB ? QString() : QStringLiteral(" out of ") + n.arg(Total).arg(diff(Total))) +
               QStringLiteral("</P>");
    // Differences exist but neither side would be changed. DisplayDirectionInfo shows the
    // no-change icons in this same case.
    if (Total > 0)
        return QStringLiteral("No updates for ") + n.arg(Total).arg(diff(Total));
    return QStringLiteral("<P align=\"left\">No differences found</P>");
}

// Classifies the two compatibility values, where -1 stands for a side without a compatibility
// mode. Equality is tested first, so two sides at -1 also give 3; HintHelp sorts that pair out
// before it calls. Values 2 and 1 give 4, the second side being lower, and 1 and 2 give 5.
// Anything below -1 on one side ends at 0, for which HintHelp has no text.
int CompatibilityCase(int C1, int C2)
{
    if (C1 == C2)
        return 3;
    if (C1 == -1 && C2 > -1)
        return 1;
    if (C2 == -1 && C1 > -1)
        return 2;
    if (C1 > -1 && C2 > -1)
        return C1 > C2 ? 4 : 5;
    return 0;
}

// The codes are not consecutive, but the listed ones rise with the release, which is what lets
// CompatibilityCase compare them as numbers. HintHelp passes -1 when a side has no loader, and
// that ends in the neutral default.
QString CompatibilityName(int Value)
{
    switch (Value) {
    case 0: return QStringLiteral("SQL Server 7");
    case 1: return QStringLiteral("SQL Server 2000");
    case 2: return QStringLiteral("SQL Server 2005");
    case 7: return QStringLiteral("SQL Server 2008");
    default: return QStringLiteral("the server");
    }
}

// ---- The form ----------------------------------------------------------------------------

TfCompareInfo::TfCompareInfo(QWidget *Parent) : TInfoPanel(InfoKind::Structure, Parent)
{
    setObjectName(QStringLiteral("fCompareInfo"));
    // Both sizes are built by the same helper and unpacked into separate members, so later code
    // has to update the small and the large widget together.
    const InfoDirectionView small = MakeInfoDirectionView(pDirectionSml, false);
    pIcons = small.Icons;
    iDatabaseSmlA = small.DatabaseA, iDatabaseSmlB = small.DatabaseB, iUpdateBothSml = small.UpdateBoth;
    iUpdateASml = small.UpdateA, iUpdateBSml = small.UpdateB, iEqualSml = small.Equal;
    lDatabaseSmlA = small.LabelA, lDatabaseSmlB = small.LabelB, lInfo = small.Info;
    // Shares the exact spot of the small update icon for A, so the two must not be visible
    // together. DisplayDirectionInfo ensures that by hiding the whole set before it shows one.
    iNoChange = MakeInfoIcon(pIcons, "iNoChange", InfoPicture::NoChange,
                             QStringLiteral("No changes will be applied to either database"), 16);
    iNoChange->move(iUpdateASml->pos());

    const InfoDirectionView large = MakeInfoDirectionView(pDirectionLrg, true);
    pIconL = large.Icons;
    iDatabaseA = large.DatabaseA, iDatabaseB = large.DatabaseB, iUpdateBoth = large.UpdateBoth;
    iUpdateA = large.UpdateA, iUpdateB = large.UpdateB, iEqual = large.Equal;
    lDatabaseA = large.LabelA, lDatabaseB = large.LabelB, lInfoLrg = large.Info;
    // The large counterpart, laid over iUpdateA in the same way.
    iNoChangex = MakeInfoIcon(pIconL, "iNoChangex", InfoPicture::NoChange,
                              QStringLiteral("The databases are not the same however no changes will be applied\r\n\r\n"
                                             "Active filters will hide possible changes"),
                              24);
    iNoChangex->move(iUpdateA->pos());

    // The update icons of both sizes lead to one handler per direction, so a click does the same
    // in the small and the large display.
    for (TImgButton *icon : {iUpdateA, iUpdateASml, iNoChangex})
        connect(icon, &QAbstractButton::clicked, this, [this] { iUpdateAClick(); });
    for (TImgButton *icon : {iUpdateB, iUpdateBSml, iNoChange})
        connect(icon, &QAbstractButton::clicked, this, [this] { iUpdateBClick(); });
    for (TImgButton *icon : {iUpdateBoth, iUpdateBothSml})
        connect(icon, &QAbstractButton::clicked, this, [this] { iUpdateBothClick(); });

    // Status labels, one of each size per kind.
    for (const InfoKindRow &kind : InfoKinds()) {
        // Both label lists grow in table order, so entry i in either belongs to row i of
        // InfoKinds(). Layout, display and clicks depend on this. The object names come from the
        // table too, which is how Label() finds a label.
        auto *large = new THTMLabel(pStatusLrg);
        large->setObjectName(QLatin1String(kind.Large));
        large->SetVAlignment(Qt::AlignVCenter);
        LargeLabels.push_back(large);
        auto *small = new THTMLabel(pStatusSml);
        small->setObjectName(QLatin1String(kind.Small));
        // Only the small labels can be clicked, so only they get the hand cursor.
        small->setCursor(Qt::PointingHandCursor);
        small->SetVAlignment(Qt::AlignVCenter);
        // The label is captured by value because the handler works out the kind from which label
        // it was given.
        connect(small, &THTMLabel::clicked, this, [this, small] { lTablesSmlClick(small); });
        SmallLabels.push_back(small);
    }

    // A starting value only; ShowCompareinfo sets the size from the strip's height right after it
    // creates the form.
    FSmallDisplay = true;
    // Starts odd, so the first click on an update-both icon makes A equal B. The function
    // installed below looks up the shared pointer on each call instead of holding this form, so it
    // answers 0 once the form has gone.
    DirChange = 1;
    // The table view colours its rows by the counter's parity.
    TableCompareDirChange() = [] { return fCompareInfo ? fCompareInfo->DirChange : 0; };
}

TfCompareInfo::~TfCompareInfo() = default;

THTMLabel *TfCompareInfo::Label(const char *Name) const
{
    // Searches all descendants by object name and gives null when none matches.
    return findChild<THTMLabel *>(QLatin1String(Name));
}

// ---- Layout ------------------------------------------------------------------------------

void TfCompareInfo::LayoutPanel(QFrame *Panel)
{
    // Handles one panel per call. PlaceButtons returns the edge of the space left free by the
    // buttons: the small panels use it as the left edge, the large ones as the right edge.
    const int w = Panel->width(), h = Panel->height();
    if (Panel == pDirectionSml) {
        const int free = PlaceButtons(Panel);
        // The icons are centred first because the texts on both sides are measured from them. With
        // a panel of 600 and icons 100 wide, the icons start at 250, the left text ends at 248 and
        // the right one starts at 352. The std::max calls keep widths from going negative in a
        // narrow panel.
        pIcons->move((w - pIcons->width()) / 2, 0);
        lDatabaseSmlA->setGeometry(free, 2, std::max(0, pIcons->x() - 2 - free), h - 4);
        const int right = pIcons->x() + pIcons->width() + 2;
        // The summary under the database's line (two lines for a snapshot's note).
        lInfo->setGeometry(right, 13, std::max(0, w - 3 - right), h - 13);
        // The database line is 15 high and the summary starts at 13, so they overlap by two
        // pixels; raising keeps the summary in front.
        lInfo->raise();
        // Takes its width from lInfo, so it has to come after that label has been placed.
        lDatabaseSmlB->setGeometry(right, 0, lInfo->width(), 15);
        lDatabaseSmlA->update();
        lDatabaseSmlB->update();
    } else if (Panel == pDirectionLrg) {
        const int buttons = PlaceButtons(Panel);
        // The icon area has a fixed width of 169, so a panel of 600 puts it at 215 and the texts
        // of the right side at 389.
        pIconL->setGeometry((w - 169) / 2, 1, 169, h);
        lDatabaseA->setGeometry(3, 5, std::max(0, pIconL->x() - 4 - 3), h);
        const int left = pIconL->x() + pIconL->width() + 5;
        // Treats the icon's y as relative to pIconL, so adding the y of pIconL gives the height
        // within the panel.
        const int top = pIconL->y() + iDatabaseB->y();
        lDatabaseB->setGeometry(left, top, std::max(0, w - 3 - left), std::max(0, h - top));
        // Room for two lines (a snapshot's note and the summary).
        lInfoLrg->setGeometry(left, h - 27, std::max(0, buttons - 2 - left), 27);
        // The database text runs down to the bottom edge and shares the last 27 pixels with the
        // summary, which must stay on top.
        lInfoLrg->raise();
    } else if (Panel == pStatusSml) {
        // Labels are 24 wide and placed every 25 pixels in table order, so the 29 kinds need 725
        // pixels.
        int x = PlaceButtons(Panel);
        for (THTMLabel *label : SmallLabels) {
            label->setGeometry(x, 2, 24, h - 4);
            x += 25;
        }
    } else if (Panel == pStatusLrg) {
        const int right = PlaceButtons(Panel);
        // Three labels to a column make ten columns for 29 kinds, hence the division by 10. The
        // minimum of 56 takes over when right is below 564, and the columns may then run past that
        // edge.
        const int column = std::max(56, (right - 4) / 10);
        // Fills downwards, then across. With columns of 60, label 10 lands in column 3, row 1, at
        // x = 3 + 180 = 183 and y = 3 + 25 = 28.
        for (size_t i = 0; i < LargeLabels.size(); ++i)
            LargeLabels[i]->setGeometry(3 + int(i / 3) * column, 3 + int(i % 3) * 25, column - 2, 24);
    }
}

// ---- Direction view ----------------------------------------------------------------------

void TfCompareInfo::DisplayDirectionInfo()
{
    try {
        // Everything is hidden first because several icons share a place and the form is reused;
        // the end of the routine then shows just one pair.
        for (TImgButton *icon : {iUpdateBoth, iUpdateA, iUpdateB, iEqual, iUpdateBothSml, iUpdateASml, iUpdateBSml,
                                 iEqualSml, iNoChange, iNoChangex})
            icon->hide();
        // Only the comparison path shows this label again. With a single database it stays hidden,
        // although its text is set.
        lInfo->hide();
        InfoPanelHost *host = infoPanelHost();
        if (host)
            host->SetStructureScriptEnabled(true);
        const QString offlineA = offline(host, 0);
        const QString offlineB = offline(host, 1);

        // Without a comparison the sides are handled separately, so either, both or neither may be
        // present. A missing side gets empty texts and loses its icons, which clears what an
        // earlier comparison left behind.
        if (!SchemaCompare) {
            // One database.
            if (SchemaA) {
                const Side a(SchemaA.get());
                // A non-empty Saved marks a schema with a save time to show. The large label
                // breaks the line between server and database, while the small one puts them on
                // one line, as in "srv (db)".
                if (!a.Saved.isEmpty()) {
                    lDatabaseA->SetHTMLText(join({QStringLiteral("<P align=\"right\">Vewing "), QStringLiteral("<BR>"),
                                                  a.Server, QStringLiteral("<BR>"), a.Db, QStringLiteral("<BR>Saved "),
                                                  a.Saved, QStringLiteral("</P>")}));
                    lDatabaseSmlA->SetHTMLText(join({QStringLiteral("<P align=\"right\">Viewing "), a.Server,
                                                     QStringLiteral(" ("), a.Db, QStringLiteral(") Saved "), a.Saved,
                                                     QStringLiteral("</P> ")}));
                } else {
                    lDatabaseA->SetHTMLText(join({QStringLiteral("<P align=\"right\">Viewing "), QStringLiteral("<BR>"),
                                                  a.Server, QStringLiteral("<BR>"), a.Db, QStringLiteral("</P>")}));
                    lDatabaseSmlA->SetHTMLText(join({QStringLiteral("<P align=\"right\">Viewing "), a.Server,
                                                     QStringLiteral(" ("), a.Db, QStringLiteral(")</P>")}));
                }
                const QString only = QStringLiteral("<P align=\"left\">Displaying schema only</P>");
                lInfo->SetHTMLText(only);
                lInfoLrg->SetHTMLText(only);
                iDatabaseA->show();
                iDatabaseSmlA->show();
            } else {
                lDatabaseA->SetHTMLText(QString());
                lDatabaseSmlA->SetHTMLText(QString());
                iDatabaseA->hide();
                iDatabaseSmlA->hide();
            }
            // Independent of the block above: the second side is filled even when the first is
            // empty.
            if (SchemaB) {
                const Side b(SchemaB.get());
                if (!b.Saved.isEmpty()) {
                    lDatabaseB->SetHTMLText(join({QStringLiteral("<P align=\"left\">"), QStringLiteral("<BR>"), b.Server,
                                                  QStringLiteral("<BR>"), b.Db, QStringLiteral("<BR>Saved "), b.Saved,
                                                  QStringLiteral("</P>")}));
                    lDatabaseSmlB->SetHTMLText(join({QStringLiteral("<P align=\"left\">"), b.Server,
                                                     QStringLiteral(" ("), b.Db, QStringLiteral(") Saved "), b.Saved,
                                                     QStringLiteral("</P>")}));
                } else {
                    lDatabaseB->SetHTMLText(join({QStringLiteral("<P align=\"left\">"), QStringLiteral("<BR>"), b.Server,
                                                  QStringLiteral("<BR>"), b.Db, QStringLiteral("</P>")}));
                    lDatabaseSmlB->SetHTMLText(join({QStringLiteral("<P align=\"left\">"), b.Server,
                                                     QStringLiteral(" ("), b.Db, QStringLiteral(")</P>")}));
                }
                iDatabaseB->show();
                iDatabaseSmlB->show();
            } else {
                lDatabaseB->SetHTMLText(QString());
                lDatabaseSmlB->SetHTMLText(QString());
                iDatabaseB->hide();
                iDatabaseSmlB->hide();
            }
            // Everything below asks SchemaCompare for counts, so the one-database case has to end
            // here.
            return;
        }

        int countA = 0, countB = 0;
        // Fills both counts, which say how many changes each side would receive. The total is
        // counted separately because differences can exist that change neither side.
        SchemaCompare->ModifiedCounts(countA, countB);
        const int total = DiffTotal();
        const QString changesA = InfoChangeLine(countA);
        const QString changesB = InfoChangeLine(countB);
        lInfo->show();
        lInfoLrg->show();

        const Side a(SchemaA.get()), b(SchemaB.get());
        // The pieces open and close tags across one another, so they depend on the order in which
        // join() receives them. This one starts with a line break, so each use of it begins a new
        // line in the large label.
        const QString green = QStringLiteral("<BR><FONT color=\"#008040\">");
        const QString close = QStringLiteral("</FONT>");
        // Closes the server's colour, adds the dot and opens the database's colour, so the small
        // label reads server.database on one line.
        const QString dbColour = QStringLiteral("</FONT>.<FONT color=\"#375A82\">");
        const QString saved = QStringLiteral("<BR>Saved <FONT color=\"#804000\">");
        const QString savedSml = QStringLiteral(" Saved <FONT color=\"#804000\">");
        const QString rightP = QStringLiteral("<P align=\"right\"> ");
        const QString leftP = QStringLiteral("<P align=\"left\">");
        const QString smlA = QStringLiteral("<P align=\"right\"> <FONT color=\"#008040\">");
        const QString smlB = QStringLiteral("<P align=\"left\"><FONT color=\"#008040\">");
        if (!a.Saved.isEmpty()) {
            lDatabaseA->SetHTMLText(join({rightP, changesA, green, a.Server, close + green, a.Db, close + saved, a.Saved,
                                          QStringLiteral("</FONT></P>")}));
            lDatabaseSmlA->SetHTMLText(join({smlA, a.Server, dbColour, a.Db, close + savedSml, a.Saved,
                                             QStringLiteral("</FONT></P> ")}));
        } else {
            lDatabaseA->SetHTMLText(join({rightP, changesA, green, a.Server, close + green, a.Db, QStringLiteral("</FONT></P>")}));
            lDatabaseSmlA->SetHTMLText(join({smlA, a.Server, dbColour, a.Db, QStringLiteral("</FONT></P> ")}));
        }
        if (!b.Saved.isEmpty()) {
            lDatabaseB->SetHTMLText(join({leftP, changesB, green, b.Server, close + green, b.Db, close + saved, b.Saved,
                                          QStringLiteral("</FONT></P>")}));
            lDatabaseSmlB->SetHTMLText(
                join({smlB, b.Server, dbColour, b.Db, close + savedSml, b.Saved, QStringLiteral("</FONT></P>")}));
        } else {
            // As the other side, less the server's closing tag.
            lDatabaseB->SetHTMLText(join({leftP, changesB, green, b.Server, green, b.Db, QStringLiteral("</FONT></P>")}));
            lDatabaseSmlB->SetHTMLText(join({smlB, b.Server, dbColour, b.Db, QStringLiteral("</FONT></P>")}));
        }

        ProjectHandle *project = host ? host->Project() : nullptr;
        // Unlike the saved pieces, these bring their own closing tags, so nothing may follow them
        // in the joined text.
        const QString compatibility = QStringLiteral(" <IMG src=\"IDX:52\"> Compatibility Mode</FONT></P>");
        const QString compatibilitySml = QStringLiteral(" (<IMG src=\"IDX:52\"> Compatibility Mode)</FONT></P>");
        // A value of 0 or more means the side runs in a compatibility mode. The labels are then
        // written again from scratch, so this text replaces the one set above, including any saved
        // time.
        if (project && project->ServerCompat1() >= 0) {
            lDatabaseA->SetHTMLText(join({rightP, changesA, green, a.Server, close + green, a.Db, compatibility}));
            lDatabaseSmlA->SetHTMLText(join({smlA, a.Server, dbColour, a.Db, compatibilitySml}));
            // HintHelp weighs both sides at once, so the labels of source and target carry the
            // same explanation.
            const QString hint = HintHelp();
            for (THTMLabel *label : {lDatabaseA, lDatabaseSmlA}) {
                label->SetHint(hint);
                label->SetShowHint(true);
            }
        }
        if (project && project->ServerCompat2() >= 0) {
            lDatabaseB->SetHTMLText(join({leftP, changesB, green, b.Server, green, b.Db, compatibility}));
            lDatabaseSmlB->SetHTMLText(join({smlB, b.Server, dbColour, b.Db, compatibilitySml}));
            const QString hint = HintHelp();
            for (THTMLabel *label : {lDatabaseB, lDatabaseSmlB}) {
                label->SetHint(hint);
                label->SetShowHint(true);
            }
        }
        for (TImgButton *icon : {iDatabaseA, iDatabaseB, iDatabaseSmlA, iDatabaseSmlB})
            icon->show();

        // Holds the large icon first and the small one second. Both are shown whichever size is in
        // use, so a change of size needs no new pass through here.
        std::pair<TImgButton *, TImgButton *> icons;
        // The cases follow the same order as in CompareSummaryText, so icon and sentence agree: 0
        // and 0 with a total of 4 shows the no-change pair beside "No updates for 4 differences".
        if (countA > 0 && countB > 0)
            icons = {iUpdateBoth, iUpdateBothSml};
        else if (countA > 0)
            icons = {iUpdateA, iUpdateASml};
        else if (countB > 0)
            icons = {iUpdateB, iUpdateBSml};
        else if (total > 0)
            icons = {iNoChangex, iNoChange};
        else
            icons = {iEqual, iEqualSml};
        icons.first->show();
        icons.second->show();
        const QString summary = CompareSummaryText(countA, countB, total, offlineA, offlineB);
        lInfo->SetHTMLText(summary);
        lInfoLrg->SetHTMLText(summary);
        // An empty hint means no kind has differences, and the hint is then switched off rather
        // than shown blank.
        const QString hint = DiffHint();
        for (THTMLabel *label : {lInfo, lInfoLrg}) {
            label->SetHint(hint);
            label->SetShowHint(!hint.isEmpty());
        }
    } catch (const std::exception &e) {
        // Errors end here as a report, so a failure leaves the panel partly filled but does not
        // reach the caller.
        Report(QStringLiteral("Error in Display Direction Info: "), e, -200);
    }
}

// Adds up the differences over all kind numbers from 0 to 34, skipping those without a list. That
// range is wider than InfoKinds(), which stops at 29 and has no 10, so the total can be larger
// than the sum of the status labels. After an error the part counted so far is returned.
int TfCompareInfo::DiffTotal()
{
    int total = 0;
    try {
        if (!SchemaCompare)
            return 0;
        for (int kind = 0; kind <= 34; ++kind)
            if (const com::ComPtr<IComparisonList> list = SchemaCompare->CompareList(kind))
                total += SchemaCompare->DifferenceCount(list.get());
    } catch (const std::exception &e) {
        Report(QStringLiteral("Error in Diff Total: "), e, -200);
    }
    return total;
}

// Builds one line for each kind that has differences, over the same range as DiffTotal so that the
// lines add up to its total. The break goes in front of each line but the first, which leaves none
// at the end.
QString TfCompareInfo::DiffHint()
{
    QString text;
    try {
        if (!SchemaCompare)
            return text;
        for (int kind = 0; kind <= 34; ++kind) {
            const com::ComPtr<IComparisonList> list = SchemaCompare->CompareList(kind);
            if (!list)
                continue;
            const int n = SchemaCompare->DifferenceCount(list.get());
            if (n <= 0)
                continue;
            if (!text.isEmpty())
                text += QStringLiteral("\r\n");
            // The s after %3 is literal text that makes the type name plural: a name of "Table"
            // with 3 differences gives "3 differences in Tables".
            text += QStringLiteral("%1 %2 in %3s").arg(n).arg(diff(n), ObjectTypeName(kind));
        }
    } catch (const std::exception &e) {
        Report(QStringLiteral("Error in : DiffHint"), e, -200);
    }
    return text;
}

QString TfCompareInfo::HintHelp()
{
    try {
        InfoPanelHost *host = infoPanelHost();
        ProjectHandle *project = host ? host->Project() : nullptr;
        if (!project)
            return {};
        const int c1 = project->ServerCompat1(), c2 = project->ServerCompat2();
        // With no mode on either side there is nothing to explain. This must come before
        // CompatibilityCase, which would call two equal values of -1 the same mode.
        if (c1 == -1 && c2 == -1)
            return {};
        // Uses host without a test, which holds because a project was found and that is possible
        // only with a host.
        const auto server = [host](int Side) {
            ILoad *load = host->Loader(Side);
            return CompatibilityName(load ? load->ServerType() : -1);
        };
        // Adds its paragraph only if the schema passed in has at least one entry in its list of
        // schemas; a null schema or list adds nothing.
        const auto schemaNote = [](ISchema *Schema) {
            const com::ComPtr<IObjectList> schemas = Schema ? Schema->Schemas() : nullptr;
            return schemas && schemas->Count() >= 1
                       ? QStringLiteral("\r\n\r\nFor example Schemas are not supported in SQL Server 2000 so any "
                                        "object held in a schema may not be scripted.")
                       : QString();
        };
        const QString modeA = CompatibilityName(c1), modeB = CompatibilityName(c2);
        // The first value belongs to the Source and the second to the Target. For example -1 and 1
        // give case 1: an unrestricted Source against a Target in SQL Server 2000 mode. Cases 1
        // and 4 look for schemas in the Source and cases 2 and 5 in the Target, which is the side
        // opposite the more limited one.
        switch (CompatibilityCase(c1, c2)) {
        case 1:
            return join({QStringLiteral("The Source Database can use all of the features of "), server(0),
                         QStringLiteral(" however the Target Database has a compatibility mode of "), modeB,
                         QStringLiteral(". Compatibility mode may cause scripting problems for the "),
                         QStringLiteral("Target Database."), schemaNote(SchemaA.get())});
        case 2:
            return join({QStringLiteral("The Target Database can use all of the features of "), server(1),
                         QStringLiteral(" however the Source Database has a compatibility mode of "), modeA,
                         QStringLiteral(". Compatibility mode may cause scripting problems for the "),
                         QStringLiteral("Source Database."), schemaNote(SchemaB.get())});
        case 3:
            return join({QStringLiteral("Both databases are running in the same compatibility mode of "), modeA,
                         QStringLiteral("\r\n\r\n"),
                         QStringLiteral("Whilst the databases cannot use all the latest features of "),
                         QStringLiteral("SQL Server they should update correctly since they both use the "),
                         QStringLiteral("same level of features.")});
        case 4:
            return join({QStringLiteral("Both databases are running in compatibility mode however the Target "
                                        "Database is running in a lower mode of "),
                         modeB, QStringLiteral(" compared to the Source of "), modeA, QStringLiteral("."),
                         QStringLiteral("\r\n\r\n"),
                         QStringLiteral("This may cause scripting problems if you are trying to update the Target."),
                         schemaNote(SchemaA.get())});
        case 5:
            return join({QStringLiteral("Both databases are running in compatibility mode however the Source "
                                        "Database is running in a lower mode of "),
                         modeA, QStringLiteral(" compared to the Target of "), modeB, QStringLiteral("."),
                         QStringLiteral("\r\n\r\n"),
                         QStringLiteral("This may cause scripting problems if you are trying to update the Source."),
                         schemaNote(SchemaB.get())});
        default:
            return {};
        }
    } catch (const std::exception &e) {
        Report(QStringLiteral("Error in : hint help comp info"), e, -200);
        return {};
    }
}

// ---- Status view -------------------------------------------------------------------------

void TfCompareInfo::DisplayStatusInfo()
{
    try {
        const std::vector<InfoKindRow> &kinds = InfoKinds();
        // The large labels are reset before anything can return, so with nothing loaded they show
        // 0 rather than old counts.
        for (size_t i = 0; i < kinds.size(); ++i) {
            LargeLabels[i]->SetHTMLText(kindPicture(kinds[i].Value) + QStringLiteral("   0"));
            LargeLabels[i]->SetHint(resetHint(kinds[i]));
        }
        // Used only when there is no comparison; if both schemas are present, the first one is
        // counted.
        ISchema *schema = SchemaA ? SchemaA.get() : SchemaB.get();
        if (!SchemaCompare && !schema)
            return;
        // Each kind counted once, for its large label and its small one.
        const bool compared = bool(SchemaCompare);
        for (size_t i = 0; i < kinds.size(); ++i) {
            const InfoKindRow &kind = kinds[i];
            int n;
            if (compared) {
                // Each row fetches its own list, and a missing list counts as no differences.
                const com::ComPtr<IComparisonList> list = kind.List(SchemaCompare.get());
                n = list ? SchemaCompare->DifferenceCount(list.get()) : 0;
            } else {
                // Asks by the kind's value, not by i, since the two part company after position 9.
                n = schema->ObjectCount(kind.Value);
            }
            LargeLabels[i]->SetHTMLText(kindPicture(kind.Value) + QStringLiteral("   ") + QString::number(n));
            LargeLabels[i]->SetHint(largeHint(kind, n, compared));
            if (compared) {
                SmlDisplay(SmallLabels[i], QLatin1String(kind.BaseName), n, kind.Value,
                           SchemaCompare->ItemCount(kind.Value));
            } else {
                // A row may have a shorter name for this case: the catalogs are "Full Text
                // Catalog" in a comparison but "Catalog" here. The 0 passed for the differences
                // keeps the label plain, with a picture and no number.
                const char *base = kind.OneDatabaseBaseName ? kind.OneDatabaseBaseName : kind.BaseName;
                SmlDisplay(SmallLabels[i], QLatin1String(base), 0, kind.Value, n);
            }
        }
    } catch (const std::exception &e) {
        Report(QStringLiteral("Error in : Display status info"), e, -200);
    }
}

void TfCompareInfo::SmlDisplay(THTMLabel *OLabel, const QString &BaseItem, int Modified, int Index, int Total)
{
    try {
        // With 3 of 12 tables the hint reads "3 Tables are different out of 12", and with 1 it
        // reads "1 Table is different out of 12". BaseItem must be singular, as the plural s is
        // added here.
        if (Modified != 0) {
            OLabel->SetHint(QStringLiteral("%1 %2%3 out of %4")
                                .arg(Modified)
                                .arg(BaseItem, Modified == 1 ? QStringLiteral(" is different")
                                                             : QStringLiteral("s are different"))
                                .arg(Total) +
                            kClickNote);
            OLabel->SetHTMLText(QStringLiteral("<IMG src=\"IDX:%1\"><br>%2").arg(Index).arg(Modified));
            OLabel->SetTransparent(false);
            // The number stands below the picture, so the content starts at the top; the other
            // branch centres its lone picture. Labels are reused, so each branch has to set
            // alignment and transparency again.
            OLabel->SetVAlignment(Qt::AlignTop);
            // Numbers of four digits or more get a smaller font, as the label is only 24 pixels
            // wide.
            OLabel->SetFontSize(Modified >= 1000 ? 6 : 7);
            OLabel->Color = QColor(254, 237, 197);
            OLabel->ColorTo = QColor(255, 128, 0);
        } else {
            // The words "There are no" are more than display text: lTablesSmlClick looks for them
            // in the hint to ignore clicks on empty kinds. Rewording them here means changing the
            // test there.
            OLabel->SetHint(Total != 0 ? QStringLiteral("All ") + QString::number(Total) + u' ' + BaseItem +
                                             QStringLiteral("s are the same") + kClickNote
                                       : QStringLiteral("There are no ") + BaseItem + QStringLiteral("s"));
            OLabel->SetHTMLText(QStringLiteral("<IMG src=\"IDX:%1\">").arg(Index));
            OLabel->SetTransparent(true);
            OLabel->SetVAlignment(Qt::AlignVCenter);
        }
    } catch (const std::exception &e) {
        Report(QStringLiteral("Error in : smaldisplay"), e, -200);
    }
}

// ---- Clicks ------------------------------------------------------------------------------

void TfCompareInfo::reverse(bool AEqualB, const char *Prefix)
{
    // Shared by the three direction clicks. A callback that is set replaces the built-in routine
    // completely, and Prefix only tells the error reports apart.
    try {
        const CompareInfoCommands &commands = compareInfoCommands();
        bool done;
        if (AEqualB)
            done = commands.MakeAEqualB ? commands.MakeAEqualB() : StructureMakeAEqualB();
        else
            done = commands.MakeBEqualA ? commands.MakeBEqualA() : StructureMakeBEqualA();
        // Counts only reversals that were carried out. A refused or failed one leaves the parity
        // alone, so the next update-both click tries the same direction again and the table view
        // keeps its colours.
        if (done)
            ++DirChange;
    } catch (const std::exception &e) {
        Report(QLatin1String(Prefix), e, -200);
    }
}

// The icon for changes going to A asks for the opposite when clicked, which is to make B equal A.
void TfCompareInfo::iUpdateAClick()
{
    reverse(false, "Error in iupdateall: ");
}

void TfCompareInfo::iUpdateBClick()
{
    reverse(true, "Error in iupdateball: ");
}

// Alternates by parity: 1 makes A equal B, and after that succeeds 2 makes B equal A. The counter
// is shared with the one-sided clicks, so those shift the turn as well.
void TfCompareInfo::iUpdateBothClick()
{
    reverse(DirChange % 2 != 0, "Error in Update Both: ");
}

void TfCompareInfo::lTablesSmlClick(THTMLabel *Label)
{
    try {
        // The hint set by SmlDisplay serves as the test for an empty kind, which has no first
        // object to go to.
        if (!Label || Label->Hint().contains(QStringLiteral("There are no")))
            return;
        const auto at = std::find(SmallLabels.begin(), SmallLabels.end(), Label);
        if (at == SmallLabels.end())
            return;
        // Translates the label's position into the kind's value: the label at position 10 asks for
        // kind 11.
        const int kind = InfoKinds()[size_t(at - SmallLabels.begin())].Value;
        const QPoint pt(Label->x(), Label->y());
        const CompareInfoCommands &commands = compareInfoCommands();
        // The callback takes precedence, then the results form; if neither exists the click does
        // nothing.
        if (commands.GotoObject)
            commands.GotoObject(kind, pt, 0);
        else if (TfCompareResults *results = CompareResultsForm())
            results->GotoObject(kind, pt, 0);
    } catch (const std::exception &e) {
        Report(QStringLiteral("Error in : ltablessmllclck"), e, -200);
    }
}

// ---- Module routines ---------------------------------------------------------------------

void ShowCompareinfo(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                     ISchemaCompare *SchemaCompare, QWidget *, int)
{
    // The last two parameters are unnamed and ignored. The place for the panel comes from the
    // host's strip, and without a strip the form is still filled but not shown.
    try {
        InfoPanelHost *host = infoPanelHost();
        QWidget *strip = host ? host->InfoStrip() : nullptr;
        TfCompareInfo *form = fCompareInfo;
        if (!form) {
            form = new TfCompareInfo(strip);
            // Stored before the remaining steps, so that after an error later on the next call
            // finds this form instead of creating a second one.
            fCompareInfo = form;
            // Decided only on creation, so a size picked later survives the next comparison. A
            // strip of up to 50 pixels, or none, means the small display.
            form->FSmallDisplay = !strip || strip->height() <= 50;
            form->PressView(true);
        }
        // All the interfaces are replaced before either display routine runs, since both read them
        // from the form. A null SchemaCompare is valid and selects the one-database texts.
        form->Events = com::ComPtr<IEvents>(Events);
        form->Options = com::ComPtr<IOptions>(Options);
        form->SchemaA = com::ComPtr<ISchema>(SchemaA);
        form->SchemaB = com::ComPtr<ISchema>(SchemaB);
        form->SchemaCompare = com::ComPtr<ISchemaCompare>(SchemaCompare);
        form->DisplayDirectionInfo();
        form->DisplayStatusInfo();
        form->DockInto(strip);
        // The view the user chose last stays.
        if (form->bDirection->isChecked())
            form->bDirectionClick(nullptr);
        else
            form->bStatusClick(nullptr);
        if (strip)
            form->show();
    } catch (const std::exception &e) {
        // Goes through Events directly because the failure may have come before there was a form
        // to report it.
        StoreErrorDetails(Events, QStringLiteral("Error in ShowCompareinfo: ") + QString::fromUtf8(e.what()), -200);
    }
}

void CloseCompareInfo()
{
    TfCompareInfo *form = fCompareInfo;
    if (!form)
        return;
    try {
        // Cleared before the release, so code that runs meanwhile sees no form and the next
        // ShowCompareinfo builds a new one.
        fCompareInfo = nullptr;
        form->Release();
    } catch (const std::exception &e) {
        StoreErrorDetails(form->Events.get(), QStringLiteral("Error in Close Compare Info: ") + QString::fromUtf8(e.what()),
                          -200);
    }
}

// Refreshes the direction view alone, from the interfaces the form already holds; the status
// counts stay as they are. Without a form it does nothing.
void DisplayDirectionInfo()
{
    if (TfCompareInfo *form = fCompareInfo)
        form->DisplayDirectionInfo();
}

// ---- The main window's questions ---------------------------------------------------------

bool CompareResultViews::IsDirection()
{
    // Answers for the structure panel only, and gives false when there is no form, the same as for
    // the status view.
    const TfCompareInfo *form = fCompareInfo;
    return form && form->IsDirection();
}

void CompareResultViews::SetInfoView(bool Direction, bool Data)
{
    // Works for the structure or the data panel, whichever Data selects, and does nothing if that
    // panel does not exist. The view is switched through the button handlers, called without a
    // sender as in ShowCompareinfo.
    if (TInfoPanel *panel = TInfoPanel::Panel(Data ? InfoKind::Data : InfoKind::Structure)) {
        if (Direction)
            panel->bDirectionClick(nullptr);
        else
            panel->bStatusClick(nullptr);
    }
}

void CompareResultViews::SetInfoDisplaySize(bool Small)
{
    // Both panels are set together so that they keep one size; a panel that does not exist yet is
    // skipped.
    for (InfoKind kind : {InfoKind::Structure, InfoKind::Data})
        if (TInfoPanel *panel = TInfoPanel::Panel(kind))
            panel->SetDisplaySize(Small);
}

bool CompareResultViews::IsSmallDisplay()
{
    // Without a form this gives false, so a caller cannot tell a missing panel from a large one.
    const TfCompareInfo *form = fCompareInfo;
    return form && form->SmallDisplay();
}

} // namespace tamzo::results
