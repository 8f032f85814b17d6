/*
 * Shows the definitions of a compared object side by side, with the name of side A and side B
 * above a read-only comparison panel. ShowDefinitionCompare fetches both texts from the comparison
 * display by object kind, loads them, applies the user's ignore options and only then runs the
 * comparison. One window, held in a file-level pointer, serves every object until it is closed.
 * The panel setup and the option step are separate functions that work on whatever panel they are
 * given.
 */
#include "definitioncompare.h"

#include "resultunits.h"

#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "idisplay.h"
#include "ioptions.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tamzo::results {

namespace {

// Becomes null when the window is deleted, which is how ShowDefinitionCompare knows to build a new
// one.
QPointer<TfDefinitionCompare> fDefinitionCompare;

QLabel *nameLabel(QWidget *Strip)
{
    QLabel *label = DetailNameLabel(Strip);
    auto *layout = new QHBoxLayout(Strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    return label;
}

} // namespace

TfDefinitionCompare::TfDefinitionCompare(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fDefinitionCompare"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *names = new QWidget(this);
    auto *namesLayout = new QHBoxLayout(names);
    namesLayout->setContentsMargins(0, 0, 0, 0);
    namesLayout->setSpacing(0);
    pLeft = new QWidget(names);
    pRight = new QWidget(names);
    lObjectNameA = nameLabel(pLeft);
    lObjectNameB = nameLabel(pRight);
    namesLayout->addWidget(pLeft, 1);
    namesLayout->addWidget(pRight, 1);
    layout->addWidget(names);
    defCompare = new cmppanel::TTamzoCmpPanel(this);
    SetUpComparisonPanel(defCompare, kDefinitionPanelColours);
    layout->addWidget(defCompare, 1);
}

// Pins the left name to half the width, so a long name there cannot push the boundary off the
// middle; the right strip takes the rest. A width of 801 gives 400 on the left and 401 on the
// right.
void TfDefinitionCompare::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (width() > 0)
        pLeft->setFixedWidth(width() / 2);
}

// Gives a panel its fixed look and starting rules. The line colours come from the caller, while
// the graph colours are the same for every panel. The ignore settings at the end are only starting
// values, which ApplyComparisonOptions replaces.
void SetUpComparisonPanel(cmppanel::TTamzoCmpPanel *Panel, const ComparisonPanelColours &Colours)
{
    Panel->SetReadOnly(true);
    Panel->SetShowLineNums(true);
    Panel->SetShowSyntaxColor(true);
    Panel->SetCenterWidth(30);
    Panel->SetGraphWidth(15);
    Panel->SetCenterColor(Colours.Centre);
    Panel->SetDiffModLineCol(Colours.Modified);
    Panel->SetDiffAddLineCol(Colours.Added);
    Panel->SetDiffDelLineCol(Colours.Deleted);
    Panel->SetDiffHighLineCol(Colours.Highlighted);
    cmppanel::TGraphSettings graph;
    graph.GraphColor = PanelColour(255, 251, 240);
    graph.LeftEmpty = PanelColour(80, 197, 46);
    graph.RightEmpty = PanelColour(117, 117, 255);
    graph.Different = PanelColour(255, 128, 0);
    graph.Scroller = PanelColour(225, 226, 184);
    Panel->SetGraphOptions(graph);
    Panel->SetIgnoreCase(true);
    Panel->SetIgnoreSpaces(false);
    Panel->SetIgnoreTabs(false);
}

// Reads and sets the options one by one, so an exception from a later read leaves the earlier ones
// already applied. The caller has to put all three into a known state when it catches one.
void ApplyComparisonOptions(cmppanel::TTamzoCmpPanel *Panel, IOptions *Options)
{
    Panel->SetIgnoreCase(Options->GetColumnBoolValue(QStringLiteral("IgnoreCase")));
    Panel->SetIgnoreSpaces(Options->GetColumnBoolValue(QStringLiteral("IgnoreSpaces")));
    Panel->SetIgnoreTabs(Options->GetColumnBoolValue(QStringLiteral("IgnoreTabs")));
}

TfDefinitionCompare *DefinitionCompareForm()
{
    return fDefinitionCompare;
}

void ShowDefinitionCompare(IEvents *Events, IOptions *Options, const QString &NameA, const QString &NameB,
                           ICompareItem *Item, ICompareDisplay *CompareDisplay, QWidget *)
{
    TraceViewCall("ShowDefinitionCompare");
    try {
        if (!fDefinitionCompare)
            fDefinitionCompare = new TfDefinitionCompare;
        TfDefinitionCompare *form = fDefinitionCompare;
        form->Events = com::ComPtr<IEvents>(Events);
        // Without an item or a display the window keeps its former names and texts; only Events
        // has been renewed by then.
        if (!Item || !CompareDisplay)
            return;
        const int kind = Item->ObjectType();
        const auto object = Item->CompareObject();
        QString textA, textB;
        // Needs no starting value because each of the three branches assigns it. The database kind
        // is queried as a comparison list, the others as a single comparison.
        bool shown;
        if (kind == otDB)
            shown = CompareDisplay->DisplayDatabaseProperties(object.query<IComparisonList>().get(), textA, textB);
        else if (kind == otCatalog)
            shown = CompareDisplay->DisplayCatalogDefinition(object.query<IBaseCompare>().get(), textA, textB);
        else
            shown = CompareDisplay->DisplayDefinition(object.query<IBaseCompare>().get(), kind, textA, textB);
        // A failed display empties the view rather than leave the previous
        // object's texts under the new row.
        if (!shown)
            textA.clear(), textB.clear();
        form->defCompare->SetTexts(textA, textB);
        // Has its own handler so that unreadable options do not cost the user the comparison: the
        // error is stored, all three differences are ignored and the work goes on. Setting all
        // three also overwrites a partly applied set.
        try {
            ApplyComparisonOptions(form->defCompare, Options);
        } catch (const std::exception &e) {
            form->defCompare->SetIgnoreCase(true);
            form->defCompare->SetIgnoreSpaces(true);
            form->defCompare->SetIgnoreTabs(true);
            StoreErrorDetails(Events,
                              QStringLiteral("Error Definition Comparison Details - options: ") +
                                  QString::fromUtf8(e.what()),
                              -200);
        }
        // The names head the texts while they are compared: a long
        // comparison lets events run, and the view may be closed meanwhile.
        form->lObjectNameA->setText(NameA);
        form->lObjectNameB->setText(NameB);
        // The raw pointer form cannot tell whether the window was deleted during Compare, but this
        // guard can. Nothing after the call may touch form unless the guard is still set.
        const QPointer<TfDefinitionCompare> alive(form);
        form->defCompare->Compare();
        if (!alive)
            return;
        // Comes after the comparison, so a window closed meanwhile no longer changes the tab
        // caption; a failed display leaves the caption unchanged too.
        if (shown && Events)
            Events->UpdateStructureComparisonTabs(QLatin1Char('"') + ObjectTypeName(kind) +
                                                  QStringLiteral(" Comparison\""));
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error Definition Comparison Details: ") + QString::fromUtf8(e.what()),
                          0);
    }
}

void ShowDefinitionComparePage(int, QWidget *Parent)
{
    ShowDetailPage("ShowDefinitionComparePage", fDefinitionCompare, Parent);
}

void CloseDefinitionCompare()
{
    CloseDetailView(fDefinitionCompare, "CloseDefinitionCompare", QStringLiteral("Error in Close Definition Compare: "));
}

} // namespace tamzo::results
