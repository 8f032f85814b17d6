/*
 * Builds the table view and fills it from the engine's display lists. One static table describes
 * the grid pages, and the page index is the shared key into that table and into the form's panels,
 * grids, models and lists. ShowTableDef has to run first: it makes or empties the single form and
 * stores the table's interfaces without reading a page. ShowTableDefPage then docks the form and
 * has ShowPage load what is asked for, and a list that is still null marks a grid page as unread.
 */
#include "tabledef.h"

#include "displaylistmodel.h"
#include "resultunits.h"
#include "sqlviewer.h"

#include "eventhelpers.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTreeView>
#include <QVBoxLayout>

namespace tamzo::results {

namespace {

// A QPointer turns null by itself when the form is destroyed, so the null tests below hold even if
// a parent widget deletes the docked form.
QPointer<TfTableDef> fTableDef;

using DisplayPageList = bool (IDisplay::*)(ITable *, IDisplayList *);

// What a grid page shows and how it is read.
struct GridPage
{
    const char *Panel;
    const char *Grid;
    std::vector<ItemColumn> Columns;
    ItemReader Reader;
    DisplayPageList Fill;
    // Index of the column that is listed without a width, for example 1 for constraints; -1 where
    // all columns have one.
    int AutoSize;
    int SortColumn; // the hidden "Pos" column, -1: list order
};

// The rows stand in page order: a row's position is the index used by ShowPage and the form's
// arrays, so a new page must be inserted in step with kScriptPage and the captions in
// ShowTableDef.
const std::array<GridPage, TfTableDef::kGridPages> &gridPages()
{
    static const std::array<GridPage, TfTableDef::kGridPages> pages{{
        {"pColumns", "gridColumns",
         {{"Item", "ColName", nullptr, 150}, {"Data Type", "DataType", nullptr, 110}, {"Nullable", nullptr, "Nullable", 60},
          {"Default", "Default", nullptr, 90}, {"Rule", "Rule", nullptr, 80}, {"Other Details", "OtherDetails", nullptr}},
         itemReader<IColumnItem>(), &IDisplay::DisplayColumns, 5, -1},
        {"pIndexes", "gridIndexes",
         {{"Index Name", "IndexName", nullptr, 170}, {"Columns", "Columns", nullptr, 150}, {"Unique", nullptr, "Unique", 60},
          {"Clustered", nullptr, "Clustered", 65}, {"Other Details", "OtherDetails", nullptr},
          {"Pos", "Pos", nullptr, 0, true}},
         itemReader<IIndexItem>(), &IDisplay::DisplayIndexes, 4, 5},
        {"pForeignKeys", "gridForeignKeys",
         {{"Key Name", "KeyName", nullptr, 170}, {"Columns", "Columns", nullptr, 120},
          {"Reference Table", "RefTable", nullptr, 140}, {"Reference Columns", "RefColumns", nullptr, 130},
          {"Other Details", "OtherDetails", nullptr}, {"Pos", "Pos", nullptr, 0, true}},
         itemReader<IForeignKeyItem>(), &IDisplay::DisplayForeignKeys, 4, 5},
        {"pConstraints", "gridConstraints",
         {{"Constraint Name", "ConstraintName", nullptr, 170}, {"Columns / Check", "Details", nullptr},
          {"Other Details", "OtherDetails", nullptr, 150}, {"Pos", "Pos", nullptr, 0, true}},
         itemReader<IConstraintItem>(), &IDisplay::DisplayConstraints, 1, 3},
        {"pProperties", "gridProperties",
         {{"Item", "Ownername", nullptr, 150}, {"Type", "OwnerType", nullptr, 90},
          {"Property Name", "PropertyName", nullptr, 150}, {"Property Value", "PropertyValue", nullptr, 250}},
         itemReader<IPropertyItem>(), &IDisplay::DisplayProperties, -1, -1},
        {"pPermissions", "gridPermissions",
         {{"Action", "Action", nullptr, 120}, {"Protect Type", "ProtectType", nullptr, 100},
          {"User", "User", nullptr, 150}, {"Column", "Column", nullptr, 150}},
         itemReader<IPermissionItem>(), &IDisplay::DisplayPermissions, -1, -1},
        {"pFullTextColumns", "gridFullTextColumns",
         {{"Column", "ColName", nullptr, 150}, {"Language", "Language", nullptr, 80},
          {"Blob Type Column", "TypeCol", nullptr, 120}, {"Catalog", "Catalog", nullptr, 120},
          {"Index", "FullTextIndex", nullptr}, {"Active", nullptr, "CatalogActive", 55}},
         itemReader<IFullTextColumnItem>(), &IDisplay::DisplayFullTextColumns, 4, -1},
    }};
    return pages;
}

} // namespace

TfTableDef::TfTableDef(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fTableDef"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    auto *stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // Makes a panel with its name label and returns the layout, so that the caller can add the
    // grid or editor below. Panels enter the stack in the order of the calls, which keeps stack
    // index and page index equal.
    const auto page = [this, stack](int Index, const char *Name) {
        auto *panel = new QWidget(this);
        panel->setObjectName(QLatin1String(Name));
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Labels[size_t(Index)] = DetailNameLabel(panel);
        layout->addWidget(Labels[size_t(Index)]);
        Pages[size_t(Index)] = panel;
        stack->addWidget(panel);
        return layout;
    };
    for (int p = 0; p < kGridPages; ++p) {
        const GridPage &setup = gridPages()[size_t(p)];
        QVBoxLayout *layout = page(p, setup.Panel);
        auto *grid = new QTreeView(Pages[size_t(p)]);
        grid->setObjectName(QLatin1String(setup.Grid));
        auto *model = new ItemListModel(setup.Columns, setup.Reader, QLatin1String(setup.Grid), this);
        SetUpItemGrid(grid, model, setup.AutoSize);
        layout->addWidget(grid, 1);
        Grids[size_t(p)] = grid;
        Models[size_t(p)] = model;
    }
    // Added after the seven grids, so it gets stack index 7, the value of kScriptPage.
    QVBoxLayout *script = page(kScriptPage, "pScript");
    cDef = new TSqlViewer(Pages[kScriptPage]);
    script->addWidget(cDef, 1);
    stack->setCurrentIndex(0);
}

TfTableDef::~TfTableDef()
{
    // An exception that left a destructor would end the program, so it stops here.
    try {
        Reset();
    } catch (...) {
        // Closing never disturbs the user.
    }
}

void TfTableDef::Reset()
{
    // The models are emptied first, so no grid still shows rows of a list that is cleared and
    // released below.
    for (ItemListModel *model : Models)
        model->Clear();
    cDef->clear();
    for (auto &list : Lists) {
        if (list)
            list->Clear();
        // Null makes ShowPage read the page again for the next table.
        list = nullptr;
    }
}

void TfTableDef::loadGrid(int Page)
{
    const GridPage &setup = gridPages()[size_t(Page)];
    auto &list = Lists[size_t(Page)];
    // Stored before the fill: if that returns false, the page stays empty and is not tried again
    // until Reset.
    list = newDisplayList(Events.get());
    ItemListModel *model = Models[size_t(Page)];
    model->SetEvents(Events.get());
    if (!Display || !(Display.get()->*setup.Fill)(Table.get(), list.get()))
        return;
    model->SetList(list.get());
    if (setup.SortColumn >= 0)
        model->SortByText(setup.SortColumn);
    FocusFirstRow(Grids[size_t(Page)]);
}

void TfTableDef::ShowPage(int PageIndex)
{
    // The constructor installed a QStackedLayout on this widget, so the cast holds.
    auto *stack = static_cast<QStackedLayout *>(layout());
    if (PageIndex >= 0 && PageIndex < kGridPages) {
        if (!Lists[size_t(PageIndex)])
            loadGrid(PageIndex);
    } else if (PageIndex == kScriptPage) {
        QString text;
        if (Display && Display->DisplayTableDefinition(Table.get(), Schema.get(), text))
            cDef->setText(text);
    } else {
        for (QWidget *page : Pages)
            page->hide();
        return;
    }
    stack->setCurrentIndex(PageIndex);
    // Needed after a call that hid the panels: setCurrentIndex does nothing when the index is
    // already current, so the page would stay hidden.
    Pages[size_t(PageIndex)]->show();
}

TfTableDef *TableDefForm()
{
    return fTableDef;
}

void ShowTableDef(IEvents *Events, const QString &Name, ITable *Table, IDisplay *Display, ISchema *Schema, QWidget *)
{
    TraceViewCall("ShowTableDef");
    try {
        // The old lists are released while the form still holds the previous table's interfaces;
        // the new ones are assigned afterwards.
        if (fTableDef)
            fTableDef->Reset();
        else
            fTableDef = new TfTableDef;
        TfTableDef *form = fTableDef;
        form->Events = com::ComPtr<IEvents>(Events);
        form->Table = com::ComPtr<ITable>(Table);
        form->Display = com::ComPtr<IDisplay>(Display);
        form->Schema = com::ComPtr<ISchema>(Schema);
        for (QLabel *label : form->Labels)
            label->setText(Name);
        // Captions in the order of pages 0 to 7; the doubled ampersand is Qt's notation for a
        // literal one.
        if (Events)
            Events->UpdateStructureComparisonTabs(
                QStringLiteral("\"Columns\",\"Primary Keys && Indexes\",\"Foreign Keys\",\"Constraints\","
                               "\"Properties\",\"Permissions\",\"Full-Text Indexes\",\"Script\""));
        form->cDef->ArmFindNext();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error Loading Table Details: ") + QString::fromUtf8(e.what()), 0);
    }
}

void ShowTableDefPage(int PageIndex, QWidget *Parent)
{
    TraceViewCall("ShowTableDefPage");
    TfTableDef *form = fTableDef;
    if (!form)
        return;
    // Hidden during docking and loading, so the half-filled page is not seen.
    form->hide();
    DockDetailView(form, Parent);
    form->ShowPage(PageIndex);
    form->show();
}

void CloseTableDef()
{
    CloseDetailView(fTableDef, "CloseTableDef", QStringLiteral("Error in CloseTableDef: "));
}

} // namespace tamzo::results
