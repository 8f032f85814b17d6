/*
 * Draws the program's pictures in code and keeps them in lists of 16, 24, 32 and 48 pixels. A
 * table per size maps a picture number to a Motif; DrawListPicture looks the motif up, scales the
 * painter and lets drawMotif paint it from small shape helpers on a 16 x 16 grid. The TfImgMgr
 * constructor fills the four lists in table order and then registers the object kinds by name,
 * taking their pictures from the 16-pixel list. ImgMgr creates the one shared manager on first
 * use. Table order is therefore the picture numbering, and a reordered entry changes what a number
 * shows.
 */
#include "imgmgr.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <span>

namespace tamzo {

// Set by ImgMgr on its first call and put back to null when the manager is destroyed. It is null
// until then, so code that needs the manager goes through ImgMgr.
TfImgMgr *fImgMgr = nullptr;

namespace {

// Entry i names picture i of the 16-pixel list: entry 10, DBProp, goes with DatabaseProperties
// there. The constructor pairs the two by index alone, so both must keep the same order.
constexpr std::array<const char *, 30> kindNames = {
    "Table",    "View",        "SP",          "Trigger",   "Function",     "Default",       "Rule",
    "UDT",      "User",        "Roles",       "DBProp",    "FullText",     "Diagram",       "Synonym",
    "DDLTrigger", "Assembly",  "XMLSchema",   "MessageType", "Contract",   "Queues",        "Services",
    "Routes",   "RemoteService", "Schema",    "PartitionFunc", "PartitionScheme", "Certificate", "Asymmetric",
    "SymmetricKey", "EventNotification"};

// What a picture shows. The first thirty are the object kinds in the
// order of their kind numbers.
enum class Motif {
    // Object kinds.
    Table, View, Procedure, Trigger, Function, Default, Rule, UserType, User, Roles, DatabaseProperties,
    FullTextCatalog, Diagram, Synonym, DdlTrigger, Assembly, XmlSchema, MessageType, Contract, Queue, Service,
    Route, RemoteServiceBinding, Schema, PartitionFunction, PartitionScheme, Certificate, AsymmetricKey,
    // The last three here come after the thirty numbered kinds. A Motif value is not a picture
    // number: StopList has the value 30 but is picture 57 of the 16-pixel list, where number 30 is
    // Identical.
    SymmetricKey, EventNotification, StopList, PlanGuide, BrokerPriority,
    // Outcomes of a comparison.
    Identical, Missing, Additional, Different, ColumnOrder, Same, OnlyInA, OnlyInB, Modified,
    // Actions.
    Create, Drop, Update, Ignore, UpdateA, UpdateB,
    // Check boxes.
    BoxEmpty, BoxTicked, BoxLockedEmpty, BoxLockedTicked,
    // Commands and marks of the windows.
    Search, Clear, Expand, Collapse, Monitor, Compatibility, ViewData, Owner, OwnerFilter, OwnerFilterActive,
    Compare, Script, Report, Refresh, Filter, Copy, Save, Open, Database, Options, Warning, Information,
    Cancel, Ok, Help, Print, Preview, Run, Back, Next, Edit, Export, Email, Snapshot, Server, NewProject, Zoom,
    Program,
    // Kept last, so that its value is the number of motifs. It sizes motifNames and stands for no
    // picture.
    Count
};

// Read by Motif value, so the order must follow the enum exactly. One name too many does not
// compile, but one too few does: the array then ends in a null pointer, and the names after the
// gap belong to the wrong motifs.
constexpr std::array<const char *, size_t(Motif::Count)> motifNames = {
    "Table", "View", "Stored procedure", "Trigger", "Function", "Default", "Rule", "User-defined type", "User",
    "Roles", "Database properties", "Full-text catalog", "Diagram", "Synonym", "DDL trigger", "Assembly",
    "XML schema collection", "Message type", "Contract", "Queue", "Service", "Route", "Remote service binding",
    "Schema", "Partition function", "Partition scheme", "Certificate", "Asymmetric key", "Symmetric key",
    "Event notification", "Full-text stop list", "Plan guide", "Broker priority",
    "Identical", "Missing", "Additional", "Different", "Same except column order", "Same", "Only in A",
    "Only in B", "Modified",
    "Create", "Drop", "Update", "Ignore", "Update A", "Update B",
    "Empty box", "Ticked box", "Locked empty box", "Locked ticked box",
    "Search", "Clear", "Expand", "Collapse", "Monitor", "Compatibility mode", "View data", "Owner",
    "Owner filter", "Owner filter active", "Compare", "Script", "Report", "Refresh", "Filter", "Copy", "Save",
    "Open", "Database", "Options", "Warning", "Information", "Cancel", "OK", "Help", "Print", "Preview", "Run",
    "Back", "Next", "Edit", "Export", "E-mail", "Snapshot", "Server", "New project", "Zoom", "SQL Tamzo"};

using M = Motif;

// The 16-pixel list: picture i of kind i, then the outcomes, actions,
// boxes and the pictures the windows ask for by number.
constexpr std::array<Motif, 74> list16 = {
    M::Table, M::View, M::Procedure, M::Trigger, M::Function, M::Default, M::Rule, M::UserType, M::User, M::Roles,
    M::DatabaseProperties, M::FullTextCatalog, M::Diagram, M::Synonym, M::DdlTrigger, M::Assembly, M::XmlSchema,
    M::MessageType, M::Contract, M::Queue, M::Service, M::Route, M::RemoteServiceBinding, M::Schema,
    M::PartitionFunction, M::PartitionScheme, M::Certificate, M::AsymmetricKey, M::SymmetricKey,
    M::EventNotification,
    // 30
    M::Identical, M::Missing, M::Additional, M::Different, M::ColumnOrder, M::BoxEmpty, M::BoxTicked, M::Create,
    M::Drop, M::Ignore,
    // 40
    M::UpdateA, M::UpdateB, M::Update, M::Compare, M::Script, M::Report, M::Refresh, M::Filter, M::ViewData,
    M::Collapse,
    // 50
    M::Same, M::Monitor, M::Compatibility, M::Expand, M::Search, M::Clear, M::Owner, M::StopList, M::PlanGuide,
    M::BrokerPriority,
    // 60
    M::Copy, M::OnlyInA, M::OnlyInB, M::Modified, M::Save, M::Open, M::Database, M::Options, M::BoxLockedEmpty,
    M::Warning,
    // 70
    M::BoxLockedTicked, M::Information, M::OwnerFilter, M::OwnerFilterActive};

// The 32-pixel button pictures (Cancel 0, OK 14).
constexpr std::array<Motif, 28> list32 = {
    M::Cancel,  M::Help,    M::Save,   M::Open,     M::Print,    M::Preview, M::Copy,
    M::Run,     M::Refresh, M::Compare, M::Script,  M::Report,   M::Filter,  M::Options,
    M::Ok,      M::Back,    M::Next,   M::Create,   M::Drop,     M::Edit,    M::Export,
    M::Email,   M::Snapshot, M::Database, M::Server, M::Search,  M::Warning, M::Information};

// The 24-pixel tool bar pictures.
constexpr std::array<Motif, 11> list24 = {M::NewProject, M::Open,    M::Save,    M::Compare, M::Refresh, M::Script,
                                          M::Report,     M::Filter,  M::Options, M::Zoom,    M::Help};

// The 48-pixel picture.
constexpr std::array<Motif, 1> list48 = {M::Program};

// The spans point into the constant arrays above and stay valid for the whole run. A size without
// a table gives an empty span, which makes the count 0 and lets the index checks of the callers
// refuse every number.
std::span<const Motif> listMotifs(int Size)
{
    switch (Size) {
    case 16: return list16;
    case 24: return list24;
    case 32: return list32;
    case 48: return list48;
    default: return {};
    }
}

// ---- Drawing --------------------------------------------------------------------------------
// Every picture is drawn on a 16 x 16 grid that the painter scales to the
// list's size.

const QColor kGreen(0, 140, 0);
const QColor kBlue(0, 90, 200);
const QColor kRed(200, 40, 40);
const QColor kGrey(120, 120, 120);
const QColor kDark(60, 60, 60);
const QColor kAmber(225, 150, 0);
const QColor kGold(215, 170, 30);
const QColor kPurple(117, 80, 123);
const QColor kPaper(255, 255, 255);
const QColor kSky(220, 235, 250);

// The width is in grid units and grows with the painter's scale: 1.0 is one pixel at size 16 and
// two at size 32. The round caps also matter to drawPoint, which with such a pen leaves a round
// dot as wide as the pen.
QPen line(const QColor &Colour, qreal Width = 1.0)
{
    return QPen(Colour, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Like most helpers here, this sets the pen and brush and leaves them set. A motif that goes on
// drawing by hand after a helper has to choose its own colours again. The outline is closed by
// drawPolygon, so the first point isn't repeated.
void polygon(QPainter &P, std::initializer_list<QPointF> Points, const QColor &Fill, const QColor &Edge)
{
    P.setPen(line(Edge, 0.8));
    P.setBrush(Fill);
    P.drawPolygon(QPolygonF(QList<QPointF>(Points)));
}

void polyline(QPainter &P, std::initializer_list<QPointF> Points, const QPen &Pen)
{
    P.setPen(Pen);
    // An open line must not be filled. The brush stays off afterwards, so a filled shape that
    // follows needs to set one.
    P.setBrush(Qt::NoBrush);
    P.drawPolyline(QPolygonF(QList<QPointF>(Points)));
}

// Text in bold, centred in Rect; Serif italic for a formula.
void text(QPainter &P, const QRectF &Rect, const QString &Text, int PixelSize, const QColor &Colour,
          bool Formula = false)
{
    QFont font = Formula ? QFont(QStringLiteral("Serif")) : P.font();
    // The pixel size counts in grid units too, as the painter scales the text: 11 becomes 22
    // pixels in a 32-pixel picture. The font and the text colour stay set on the painter after the
    // call.
    font.setPixelSize(PixelSize);
    font.setBold(true);
    font.setItalic(Formula);
    P.setFont(font);
    P.setPen(Colour);
    P.drawText(Rect, Qt::AlignCenter, Text);
}

// A round mark with a sign drawn as text: the outcomes.
void signDisc(QPainter &P, const QColor &Colour, const QString &Sign)
{
    const QRectF disc(1, 1, 14, 14);
    P.setPen(line(Colour.darker(140), 0.8));
    P.setBrush(Colour);
    P.drawEllipse(disc);
    // The sign comes last because text replaces the pen used for the rim, and because the filled
    // disc would cover it.
    text(P, disc, Sign, 11, Qt::white);
}

// The default rectangle leaves one grid unit free on each side, so half the pen width outside the
// circle is not cut off at the picture's edge.
void disc(QPainter &P, const QColor &Colour, const QRectF &Rect = QRectF(1, 1, 14, 14))
{
    P.setPen(line(Colour.darker(140), 0.8));
    P.setBrush(Colour);
    P.drawEllipse(Rect);
}

// An arrow from From to To with a filled head.
void arrow(QPainter &P, QPointF From, QPointF To, const QColor &Colour, qreal Width = 2.0, qreal Head = 4.0)
{
    // For UpdateB the arrow goes from (1.5, 8) to (14.5, 8) with a head of 5.5. The length is 13,
    // u is (1, 0) and n is (0, 1), so base is (9, 8). The head's corners are then (9, 12.125) and
    // (9, 3.875), as each lies 0.75 of the head length off the axis.
    const QPointF d = To - From;
    const qreal length = std::hypot(d.x(), d.y());
    // Two equal points have no direction, and the division below would be by zero.
    if (length <= 0)
        return;
    const QPointF u = d / length, n(-u.y(), u.x());
    const QPointF base = To - u * Head;
    P.setPen(line(Colour, Width));
    // The shaft runs half a unit into the head so that no gap shows between them. It stops well
    // before To, since a thick line with a round cap would blunt the tip.
    P.drawLine(From, base + u * 0.5);
    P.setPen(line(Colour, 0.6));
    P.setBrush(Colour);
    P.drawPolygon(QPolygonF({To, base + n * Head * 0.75, base - n * Head * 0.75}));
}

// A sheet of paper with a folded corner, optionally with text lines.
void sheet(QPainter &P, const QRectF &R, int Lines = 0, const QColor &Ink = kGrey)
{
    // The corner is cut at 30 percent of the width, so a sheet 10 wide has a fold of 3. The small
    // polyline further down draws the folded flap inside that cut.
    const qreal fold = R.width() * 0.3;
    QPainterPath path;
    path.moveTo(R.topLeft());
    path.lineTo(R.right() - fold, R.top());
    path.lineTo(R.right(), R.top() + fold);
    path.lineTo(R.bottomRight());
    path.lineTo(R.bottomLeft());
    path.closeSubpath();
    P.setPen(line(kDark, 0.8));
    P.setBrush(kPaper);
    P.drawPath(path);
    polyline(P, {{R.right() - fold, R.top()}, {R.right() - fold, R.top() + fold}, {R.right(), R.top() + fold}},
             line(kDark, 0.6));
    P.setPen(line(Ink, 0.9));
    for (int i = 0; i < Lines; ++i) {
        // For a sheet at top 1, 10 wide and 14 high, the lines fall at 5.8, 8, 10.2 and 12.4. A
        // fifth would be at 14.6, past the limit of 14, and the loop would stop there. A caller
        // can thus ask for more lines than fit.
        const qreal y = R.top() + fold + 1.8 + i * 2.2;
        if (y > R.bottom() - 1)
            break;
        // Odd lines end 1.5 units earlier, which gives the ragged right edge of written text.
        P.drawLine(QPointF(R.left() + 1.5, y), QPointF(R.right() - 1.5 - (i % 2) * 1.5, y));
    }
}

// A database drum.
void cylinder(QPainter &P, const QRectF &R, const QColor &Colour)
{
    // The cap is the full height of the lid's ellipse, and the body's straight sides begin and end
    // half a cap inside R. With a height of 14 the cap is 3.92, so the sides run from 1.96 below
    // the top to 1.96 above the bottom.
    const qreal cap = R.height() * 0.28;
    QPainterPath body;
    body.moveTo(R.left(), R.top() + cap / 2);
    body.lineTo(R.left(), R.bottom() - cap / 2);
    // Qt counts path angles counter-clockwise from three o'clock. Starting at 180 and sweeping 180
    // more goes from the left side through the bottom to the right side, which gives the rounded
    // foot.
    body.arcTo(QRectF(R.left(), R.bottom() - cap, R.width(), cap), 180, 180);
    body.lineTo(R.right(), R.top() + cap / 2);
    body.closeSubpath();
    P.setPen(line(Colour.darker(150), 0.8));
    P.setBrush(Colour);
    P.drawPath(body);
    // The lid is drawn after the body because the body's top is closed with a straight line, which
    // the lighter ellipse hides.
    P.setBrush(Colour.lighter(140));
    P.drawEllipse(QRectF(R.left(), R.top(), R.width(), cap));
}

// A person: a head over shoulders.
void person(QPainter &P, qreal X, qreal Y, qreal Scale, const QColor &Colour)
{
    // X is the middle of the figure and Y its top, with everything else multiplied by Scale. At Y
    // 1.5 and scale 1.1 the head's centre is at 5.9 and the shoulders end at 14.7, still inside
    // the grid.
    P.setPen(line(Colour.darker(150), 0.7));
    P.setBrush(Colour);
    QPainterPath shoulders;
    shoulders.moveTo(X - 4.5 * Scale, Y + 12 * Scale);
    shoulders.cubicTo(X - 4.5 * Scale, Y + 7 * Scale, X + 4.5 * Scale, Y + 7 * Scale, X + 4.5 * Scale,
                      Y + 12 * Scale);
    shoulders.closeSubpath();
    P.drawPath(shoulders);
    // The head follows the shoulders so that it overlaps them.
    P.setBrush(QColor(250, 215, 170));
    P.drawEllipse(QPointF(X, Y + 4 * Scale), 2.6 * Scale, 2.6 * Scale);
}

// A cog wheel.
void gear(QPainter &P, QPointF C, qreal R, const QColor &Colour)
{
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        // Eight teeth stand 45 degrees apart. Each runs from 0.7 R to R along dir and narrows
        // slightly towards the tip: for R 7 it is 3.08 wide at the foot and 2.52 at the end.
        const qreal a = i * M_PI / 4;
        const QPointF dir(std::cos(a), std::sin(a)), side(-std::sin(a), std::cos(a));
        const QPointF o = C + dir * (R * 0.7);
        const QPointF t = C + dir * R;
        teeth.moveTo(o + side * R * 0.22);
        teeth.lineTo(t + side * R * 0.18);
        teeth.lineTo(t - side * R * 0.18);
        teeth.lineTo(o - side * R * 0.22);
        teeth.closeSubpath();
    }
    teeth.addEllipse(C, R * 0.75, R * 0.75);
    P.setPen(line(Colour.darker(150), 0.6));
    P.setBrush(Colour);
    P.drawPath(teeth.simplified());
    // The hole in the middle is a disc in the paper colour, not a transparent spot, so whatever
    // lies under the wheel doesn't show through.
    P.setBrush(kPaper);
    P.drawEllipse(C, R * 0.3, R * 0.3);
}

void magnifier(QPainter &P, QPointF C, qreal R, const QColor &Handle = kDark)
{
    // 0.72 of the radius in both directions is about one radius along the diagonal, so the handle
    // starts at the rim of the lens. For the Search picture, with centre (6, 6) and radius 4, it
    // runs from 8.88 to 12.2 on both axes. The lens is painted last and covers the handle's round
    // end.
    const qreal reach = R * 0.72;
    P.setPen(line(Handle, R * 0.5));
    P.drawLine(C + QPointF(reach, reach), C + QPointF(R * 1.55, R * 1.55));
    P.setPen(line(kDark, R * 0.3));
    P.setBrush(kSky);
    P.drawEllipse(C, R, R);
}

void funnel(QPainter &P, const QRectF &R, const QColor &Fill)
{
    // This is half the width of the spout. A funnel 13 wide gets 2.34, so its spout is 4.68 wide.
    // The right side ends a tenth of the height above the left one, which slants the opening.
    const qreal neck = R.width() * 0.18;
    polygon(P,
            {R.topLeft(), R.topRight(), {R.center().x() + neck, R.top() + R.height() * 0.55},
             {R.center().x() + neck, R.bottom() - R.height() * 0.1}, {R.center().x() - neck, R.bottom()},
             {R.center().x() - neck, R.top() + R.height() * 0.55}},
            Fill, Fill.darker(160));
}

void envelope(QPainter &P, const QRectF &R)
{
    P.setPen(line(kDark, 0.8));
    P.setBrush(QColor(250, 245, 225));
    P.drawRect(R);
    // The flap's point lies a little below the middle: for the 14 x 9 envelope at y 3.5, the
    // centre is 8 and the point 8.9.
    polyline(P, {R.topLeft(), {R.center().x(), R.center().y() + R.height() * 0.1}, R.topRight()}, line(kDark, 0.8));
}

// Ring is the centre of the round end, and the shaft goes 9.5 units to the right of it before
// scaling. At ring x 4 and scale 1.15 the key reaches from about 1 to 14.9, so a larger scale
// would run off the grid.
void key(QPainter &P, QPointF Ring, const QColor &Colour, qreal Scale = 1.0)
{
    P.setPen(line(Colour.darker(160), 0.7));
    P.setBrush(Colour);
    QPainterPath shape;
    shape.addEllipse(Ring, 2.6 * Scale, 2.6 * Scale);
    shape.addRect(QRectF(Ring.x() + 2 * Scale, Ring.y() - 0.9 * Scale, 7.5 * Scale, 1.8 * Scale));
    shape.addRect(QRectF(Ring.x() + 7 * Scale, Ring.y() + 0.5 * Scale, 1.4 * Scale, 2.3 * Scale));
    shape.addRect(QRectF(Ring.x() + 4.6 * Scale, Ring.y() + 0.5 * Scale, 1.4 * Scale, 1.8 * Scale));
    P.drawPath(shape.simplified());
    P.setBrush(kPaper);
    P.drawEllipse(Ring, 0.9 * Scale, 0.9 * Scale);
}

void bolt(QPainter &P, qreal X, qreal Y, qreal Scale, const QColor &Colour)
{
    // Moves the bolt's own coordinates to the place and size asked for. The shape spans 1 to 10
    // across and 0 to 15 down, so at X 3, Y 0.5 and scale 1 it covers 4 to 13 and 0.5 to 15.5.
    const auto at = [&](qreal x, qreal y) { return QPointF(X + x * Scale, Y + y * Scale); };
    polygon(P, {at(6, 0), at(1, 8), at(5, 8), at(3, 15), at(10, 6), at(6, 6), at(9, 0)}, Colour,
            Colour.darker(170));
}

void bell(QPainter &P, const QColor &Colour)
{
    QPainterPath body;
    body.moveTo(2.5, 12);
    body.cubicTo(4.5, 10.5, 3.5, 3, 8, 3);
    body.cubicTo(12.5, 3, 11.5, 10.5, 13.5, 12);
    body.closeSubpath();
    P.setPen(line(Colour.darker(160), 0.8));
    P.setBrush(Colour);
    P.drawPath(body);
    // The clapper below and the knob above use the body's pen and brush. This helper has fixed
    // coordinates, so the bell fills the grid and can't be combined in a smaller size.
    P.drawEllipse(QPointF(8, 13.3), 1.5, 1.3);
    P.drawEllipse(QPointF(8, 2.4), 0.9, 0.9);
}

// A small grid sheet: the tables and the data.
void grid(QPainter &P, const QRectF &R, const QColor &Header)
{
    P.setPen(line(kDark, 0.8));
    P.setBrush(kPaper);
    P.drawRect(R);
    P.setBrush(Header);
    P.drawRect(QRectF(R.left(), R.top(), R.width(), R.height() * 0.28));
    P.setPen(line(kGrey, 0.7));
    // The header takes 28 percent of the height and the rest is split into three equal rows. For a
    // grid at top 2.5 and 11 high, rowTop is 5.58 and a row 2.64, so the two dividing lines are at
    // 8.22 and 10.86.
    const qreal rowTop = R.top() + R.height() * 0.28;
    const qreal rowH = (R.bottom() - rowTop) / 3;
    for (int i = 1; i < 3; ++i)
        P.drawLine(QPointF(R.left(), rowTop + i * rowH), QPointF(R.right(), rowTop + i * rowH));
    P.drawLine(QPointF(R.left() + R.width() * 0.4, rowTop), QPointF(R.left() + R.width() * 0.4, R.bottom()));
}

void chevron(QPainter &P, bool Up, const QColor &Colour)
{
    // Vertical coordinates grow downwards, so a point at 5 with its ends at 11 looks up, and the
    // reverse looks down.
    const qreal a = Up ? 11 : 5, b = Up ? 5 : 11;
    polyline(P, {{2.5, a}, {8, b}, {13.5, a}}, line(Colour, 2.6));
}

void box(QPainter &P, bool Ticked, bool Locked)
{
    const QRectF r(2, 2, 12, 12);
    P.setPen(line(Locked ? QColor(150, 150, 150) : QColor(80, 80, 80), 1.0));
    P.setBrush(Locked ? QColor(225, 225, 225) : kPaper);
    P.drawRect(r);
    // Locked changes the colours alone. The square and the tick keep their place, so the four box
    // pictures can replace each other in a list without a visible shift.
    if (Ticked)
        polyline(P, {{4.4, 8.6}, {7, 11.3}, {11.8, 5}},
                 line(Locked ? QColor(110, 110, 110) : QColor(0, 128, 0), 2.0));
}

// An angle bracket pointing left (<) or right (>), its point at X.
void bracket(QPainter &P, qreal X, bool Left, const QColor &Colour)
{
    // The open ends lie 4.5 units behind the point: a left bracket at 1.8 has them at 6.3, a right
    // one at 14.2 has them at 9.7.
    const qreal back = Left ? X + 4.5 : X - 4.5;
    polyline(P, {{back, 3.5}, {X, 8}, {back, 12.5}}, line(Colour, 2.2));
}

void cross(QPainter &P, const QRectF &R, const QColor &Colour, qreal Width)
{
    P.setPen(line(Colour, Width));
    P.drawLine(R.topLeft(), R.bottomRight());
    P.drawLine(R.topRight(), R.bottomLeft());
}

// Paints one motif on the 16 x 16 grid, for a painter that is already scaled. Later shapes cover
// earlier ones, so the order of calls inside a case is part of the picture. There is no default
// branch; a compiler that checks switches over enums can then report a new motif that has no case
// yet.
void drawMotif(QPainter &P, Motif What)
{
    switch (What) {
    // ---- Object kinds ----
    case M::Table: grid(P, QRectF(1.5, 2.5, 13, 11), QColor(52, 101, 164)); break;
    case M::View:
        grid(P, QRectF(1.5, 2.5, 13, 11), QColor(78, 154, 6));
        // The eye over the data: its white must come after the grid to hide the lines beneath, and
        // the pupil after the white.
        P.setPen(line(kDark, 0.8));
        P.setBrush(kPaper);
        P.drawEllipse(QPointF(9.5, 10), 4.2, 2.6);
        P.setBrush(kDark);
        P.drawEllipse(QPointF(9.5, 10), 1.3, 1.3);
        break;
    case M::Procedure:
        sheet(P, QRectF(2, 1, 10, 14), 4, kBlue);
        gear(P, QPointF(11, 11), 3.8, kGrey);
        break;
    case M::Trigger: bolt(P, 3, 0.5, 1.0, kAmber); break;
    case M::Function:
        P.setPen(line(kPurple.darker(120), 0.8));
        P.setBrush(QColor(240, 230, 245));
        P.drawRoundedRect(QRectF(1, 2, 14, 12), 2, 2);
        text(P, QRectF(1, 2, 14, 12), QStringLiteral("fx"), 10, kPurple, true);
        break;
    case M::Default:
        // A field holding a preset value: the box with a star.
        P.setPen(line(kDark, 0.8));
        P.setBrush(kPaper);
        P.drawRect(QRectF(1, 5, 14, 7));
        P.setPen(line(kDark, 1.0));
        P.drawLine(QPointF(3, 7), QPointF(3, 10));
        // Ten corners, alternating between the outer points and the inner notches, make the
        // five-pointed star.
        polygon(P, {{11, 1}, {12, 3.6}, {14.6, 3.6}, {12.5, 5.2}, {13.3, 7.8}, {11, 6.2}, {8.7, 7.8}, {9.5, 5.2},
                    {7.4, 3.6}, {10, 3.6}},
                kGold, kGold.darker(150));
        break;
    case M::Rule:
        // A ruler.
        P.setPen(line(QColor(150, 110, 0), 0.8));
        P.setBrush(QColor(250, 215, 90));
        // The ruler is drawn level around the origin, then placed and tilted by the transform.
        // Without the restore, the shift and turn would stay on the painter.
        P.save();
        P.translate(8, 8);
        P.rotate(-35);
        P.drawRect(QRectF(-7.5, -2.5, 15, 5));
        // Marks stand two units apart. Those at -4, 0 and 4 divide by 4 and are long; those at -6,
        // -2, 2 and 6 are short.
        for (int i = -6; i <= 6; i += 2)
            P.drawLine(QPointF(i, -2.5), QPointF(i, i % 4 == 0 ? 0.5 : -0.8));
        P.restore();
        break;
    case M::UserType:
        text(P, QRectF(0, 0, 16, 16), QStringLiteral("{ }"), 12, kPurple);
        P.setBrush(kPurple);
        P.drawEllipse(QPointF(8, 8.5), 1.4, 1.4);
        break;
    case M::User: person(P, 8, 1.5, 1.1, kBlue); break;
    case M::Roles:
        // The person at the back is painted first, so the one in front overlaps it.
        person(P, 10.5, 1.5, 0.95, kGreen);
        person(P, 5.5, 2.8, 0.95, kBlue);
        break;
    case M::DatabaseProperties:
        cylinder(P, QRectF(1, 1.5, 10, 13), QColor(110, 150, 200));
        gear(P, QPointF(11.5, 11.5), 3.8, kGrey);
        break;
    case M::FullTextCatalog: {
        // An open book.
        P.setPen(line(kDark, 0.8));
        P.setBrush(kPaper);
        P.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(1, 2.5), QPointF(1, 12.5), QPointF(8, 14)}));
        P.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(15, 2.5), QPointF(15, 12.5), QPointF(8, 14)}));
        P.setPen(line(kBlue, 0.8));
        for (qreal y : {6.0, 8.5, 11.0}) {
            // The lines fall towards the spine and rise again on the right page, following the
            // slope of the page edges: for y 6 they go from 4.5 to 5.4 and back to 4.5.
            P.drawLine(QPointF(2.5, y - 1.5), QPointF(6.5, y - 0.6));
            P.drawLine(QPointF(9.5, y - 0.6), QPointF(13.5, y - 1.5));
        }
        break;
    }
    case M::Diagram:
        P.setPen(line(kDark, 0.9));
        // The connecting lines run between the boxes' middles and are drawn first, so the boxes
        // hide their ends.
        P.drawLine(QPointF(4, 4), QPointF(12, 4));
        P.drawLine(QPointF(4, 4), QPointF(8, 12));
        P.setBrush(QColor(52, 101, 164));
        P.drawRect(QRectF(1, 1.5, 5, 5));
        P.setBrush(QColor(78, 154, 6));
        P.drawRect(QRectF(10, 1.5, 5, 5));
        P.setBrush(kAmber);
        P.drawRect(QRectF(5.5, 9.5, 5, 5));
        break;
    case M::Synonym:
        // Two links of a chain: another name for the same object.
        P.setBrush(Qt::NoBrush);
        P.setPen(line(kBlue, 1.6));
        P.drawRoundedRect(QRectF(1.5, 5, 8, 5), 2.5, 2.5);
        P.setPen(line(kGreen, 1.6));
        P.drawRoundedRect(QRectF(6.5, 6, 8, 5), 2.5, 2.5);
        break;
    case M::DdlTrigger:
        cylinder(P, QRectF(1, 3, 9, 12), QColor(110, 150, 200));
        bolt(P, 7.5, 0.5, 0.75, kAmber);
        break;
    case M::Assembly:
        // A parcel.
        polygon(P, {{8, 1.5}, {14.5, 4.5}, {8, 7.5}, {1.5, 4.5}}, QColor(220, 180, 120), QColor(120, 80, 30));
        polygon(P, {{1.5, 4.5}, {8, 7.5}, {8, 14.5}, {1.5, 11.5}}, QColor(190, 140, 80), QColor(120, 80, 30));
        polygon(P, {{14.5, 4.5}, {8, 7.5}, {8, 14.5}, {14.5, 11.5}}, QColor(170, 120, 60), QColor(120, 80, 30));
        break;
    case M::XmlSchema:
        // A page of angle-bracket mark-up: < / >.
        sheet(P, QRectF(1.5, 1, 13, 14));
        polyline(P, {{5.8, 6}, {3.3, 9}, {5.8, 12}}, line(QColor(200, 90, 0), 1.4));
        polyline(P, {{10.2, 6}, {12.7, 9}, {10.2, 12}}, line(QColor(200, 90, 0), 1.4));
        P.setPen(line(QColor(200, 90, 0), 1.2));
        P.drawLine(QPointF(9, 5.5), QPointF(7, 12.5));
        break;
    case M::MessageType: envelope(P, QRectF(1, 3.5, 14, 9)); break;
    case M::Contract:
        sheet(P, QRectF(2, 1, 11, 14), 4);
        disc(P, kRed, QRectF(8.5, 9, 6, 6));
        break;
    case M::Queue:
        for (int i = 0; i < 3; ++i) {
            P.setPen(line(QColor(52, 101, 164).darker(140), 0.7));
            // lighter takes a percentage, so the three items get 100, 125 and 150: the first keeps
            // the base colour and the others fade. The last one ends at 11.2, just before the
            // arrow starts.
            P.setBrush(QColor(52, 101, 164).lighter(100 + i * 25));
            P.drawRect(QRectF(1 + i * 3.6, 5, 3, 6));
        }
        arrow(P, QPointF(11.5, 8), QPointF(15.5, 8), kGreen, 1.4, 2.6);
        break;
    case M::Service: gear(P, QPointF(8, 8), 7, QColor(52, 101, 164)); break;
    case M::Route:
        // A signpost.
        P.setPen(line(QColor(110, 80, 40), 1.4));
        P.drawLine(QPointF(7, 2), QPointF(7, 15));
        polygon(P, {{7, 2.5}, {13, 2.5}, {15, 4.5}, {13, 6.5}, {7, 6.5}}, kGreen, kGreen.darker(150));
        polygon(P, {{7, 8}, {3, 8}, {1, 10}, {3, 12}, {7, 12}}, kBlue, kBlue.darker(150));
        break;
    case M::RemoteServiceBinding:
        // The globe.
        disc(P, QColor(110, 170, 230));
        P.setBrush(Qt::NoBrush);
        P.setPen(line(QColor(20, 70, 140), 0.8));
        P.drawEllipse(QRectF(5, 1, 6, 14));
        P.drawLine(QPointF(8, 1), QPointF(8, 15));
        P.drawLine(QPointF(1, 8), QPointF(15, 8));
        // Away from the middle the globe is narrower. At this height the circle reaches from about
        // 1.9 to 14.1, so the line is shortened to stay inside it.
        P.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
        P.drawLine(QPointF(2.5, 11.5), QPointF(13.5, 11.5));
        break;
    case M::Schema:
        // A folder.
        polygon(P, {{1, 3}, {6, 3}, {7.5, 4.5}, {15, 4.5}, {15, 13.5}, {1, 13.5}}, QColor(240, 200, 90),
                QColor(160, 120, 20));
        P.setPen(line(QColor(160, 120, 20), 0.8));
        P.drawLine(QPointF(1, 6.5), QPointF(15, 6.5));
        break;
    case M::PartitionFunction:
        // A pie cut in three.
        P.setPen(line(kDark, 0.7));
        P.setBrush(QColor(52, 101, 164));
        // Pie angles are in sixteenths of a degree, counter-clockwise from three o'clock. The
        // slices run from 90 to 230, from 230 to 340 and from 340 to 450, which is 90 again. The
        // spans of 140, 110 and 110 add up to 360, so a change to one needs a matching change to
        // the next.
        P.drawPie(QRectF(1, 1, 14, 14), 90 * 16, 140 * 16);
        P.setBrush(QColor(78, 154, 6));
        P.drawPie(QRectF(1, 1, 14, 14), 230 * 16, 110 * 16);
        P.setBrush(kAmber);
        P.drawPie(QRectF(1, 1, 14, 14), 340 * 16, 110 * 16);
        break;
    case M::PartitionScheme:
        // Three flat drums 4.8 apart and 4.5 high, which leaves a narrow gap between them. The
        // colours are those of the three slices of PartitionFunction.
        cylinder(P, QRectF(2, 1, 12, 4.5), QColor(52, 101, 164));
        cylinder(P, QRectF(2, 5.8, 12, 4.5), QColor(78, 154, 6));
        cylinder(P, QRectF(2, 10.6, 12, 4.5), kAmber);
        break;
    case M::Certificate:
        sheet(P, QRectF(1.5, 1, 13, 10), 2);
        // The ribbon goes under the seal, which covers its upper end.
        polygon(P, {{8.5, 10}, {7.5, 15}, {9.5, 13.8}, {11.5, 15}, {10.5, 10}}, kRed, kRed.darker(150));
        disc(P, kGold, QRectF(7, 6.5, 5, 5));
        break;
    case M::AsymmetricKey:
        key(P, QPointF(4, 4.5), kGold, 0.9);
        key(P, QPointF(4, 11), QColor(170, 170, 180), 0.9);
        break;
    case M::SymmetricKey: key(P, QPointF(4, 8), kGold, 1.15); break;
    case M::EventNotification: bell(P, kAmber); break;
    case M::StopList:
        sheet(P, QRectF(1.5, 1, 11, 14), 4);
        // Eight corners around the centre (11, 10.5) form the stop sign, and the white bar is
        // centred on the same point.
        polygon(P, {{9.6, 7}, {12.4, 7}, {14.5, 9.1}, {14.5, 11.9}, {12.4, 14}, {9.6, 14}, {7.5, 11.9}, {7.5, 9.1}},
                kRed, kRed.darker(150));
        P.setPen(line(Qt::white, 1.0));
        P.drawLine(QPointF(9.3, 10.5), QPointF(12.7, 10.5));
        break;
    case M::PlanGuide:
        // A compass.
        disc(P, QColor(235, 235, 235));
        // Both needles share the base line at y 8 and mirror each other, the red one pointing up.
        polygon(P, {{8, 2}, {10, 8}, {6, 8}}, kRed, kRed.darker(150));
        polygon(P, {{8, 14}, {10, 8}, {6, 8}}, kDark, kDark);
        break;
    case M::BrokerPriority:
        envelope(P, QRectF(1, 5.5, 11, 8));
        arrow(P, QPointF(13, 10), QPointF(13, 1), kRed, 1.6, 3.2);
        break;

    // ---- Outcomes ----
    case M::Identical: signDisc(P, kGrey, QStringLiteral("=")); break;
    case M::Missing: signDisc(P, kGreen, QStringLiteral("<")); break;
    case M::Additional: signDisc(P, kBlue, QStringLiteral(">")); break;
    // The sign is written as an escape, so it doesn't depend on the encoding the source file is
    // read with.
    case M::Different: signDisc(P, kRed, QStringLiteral("\u2260")); break;
    case M::ColumnOrder: signDisc(P, QColor(200, 140, 0), QStringLiteral("~")); break;
    case M::Same:
        // Two horizontal bars.
        P.setPen(Qt::NoPen);
        P.setBrush(kDark);
        P.drawRect(QRectF(2, 4.5, 12, 2.2));
        P.drawRect(QRectF(2, 9.3, 12, 2.2));
        break;
    case M::OnlyInA: polygon(P, {{4, 2}, {13, 8}, {4, 14}}, kGreen, kGreen.darker(150)); break;
    case M::OnlyInB: polygon(P, {{12, 2}, {3, 8}, {12, 14}}, kBlue, kBlue.darker(150)); break;
    case M::Modified:
        bracket(P, 1.8, true, kBlue);
        bracket(P, 14.2, false, kGreen);
        break;

    // ---- Actions ----
    case M::Create:
        disc(P, kGreen);
        P.setPen(line(Qt::white, 2.0));
        P.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
        P.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
        break;
    case M::Drop:
        disc(P, kRed);
        P.setPen(line(Qt::white, 2.0));
        P.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
        break;
    case M::Update: signDisc(P, kBlue, QStringLiteral("\u21bb")); break;
    case M::Ignore:
        // No entry: a ring with a bar across.
        P.setBrush(Qt::NoBrush);
        P.setPen(line(kGrey, 2.0));
        P.drawEllipse(QRectF(2, 2, 12, 12));
        P.drawLine(QPointF(4.2, 11.8), QPointF(11.8, 4.2));
        break;
    // The arrow points left for A and right for B, matching the Program picture, where A's drum
    // stands on the left. Green for A and blue for B also hold in OnlyInA and OnlyInB.
    case M::UpdateA: arrow(P, QPointF(14.5, 8), QPointF(1.5, 8), kGreen, 2.6, 5.5); break;
    case M::UpdateB: arrow(P, QPointF(1.5, 8), QPointF(14.5, 8), kBlue, 2.6, 5.5); break;

    // ---- Boxes ----
    case M::BoxEmpty: box(P, false, false); break;
    case M::BoxTicked: box(P, true, false); break;
    case M::BoxLockedEmpty: box(P, false, true); break;
    case M::BoxLockedTicked: box(P, true, true); break;

    // ---- Commands and marks ----
    case M::Search: magnifier(P, QPointF(6, 6), 4); break;
    case M::Clear:
        disc(P, QColor(150, 150, 150));
        cross(P, QRectF(5, 5, 6, 6), Qt::white, 1.8);
        break;
    case M::Expand: chevron(P, false, kDark); break;
    case M::Collapse: chevron(P, true, kDark); break;
    case M::Monitor:
        P.setPen(line(kDark, 1.0));
        P.setBrush(QColor(90, 150, 220));
        P.drawRect(QRectF(1.5, 2.5, 13, 8.5));
        P.drawLine(QPointF(8, 11), QPointF(8, 13.5));
        P.drawLine(QPointF(5, 13.5), QPointF(11, 13.5));
        break;
    case M::Compatibility: {
        // A database set back to an earlier level: the drum and a turning-back arrow.
        cylinder(P, QRectF(1, 4, 9, 11), QColor(110, 150, 200));
        P.setBrush(Qt::NoBrush);
        P.setPen(line(kAmber, 1.6));
        // The arc starts at 200 degrees, near the left side, and sweeps 250 degrees through the
        // bottom and the right to the top. The arrowhead sits at the starting end, which makes the
        // turn read as going back.
        P.drawArc(QRectF(8, 1, 6.5, 6.5), 200 * 16, 250 * 16);
        polygon(P, {{7, 2.5}, {10.2, 3.8}, {7.4, 6.2}}, kAmber, kAmber.darker(150));
        break;
    }
    case M::ViewData:
        grid(P, QRectF(1, 1, 11.5, 10.5), QColor(52, 101, 164));
        magnifier(P, QPointF(10.5, 10.5), 2.6);
        break;
    case M::Owner: person(P, 8, 1.5, 1.1, kGrey); break;
    case M::OwnerFilter:
        person(P, 5.5, 1.5, 1.0, kGrey);
        funnel(P, QRectF(8.5, 5.5, 7, 9), QColor(90, 110, 140));
        break;
    case M::OwnerFilterActive:
        // Same figure and funnel, at the same places, as in OwnerFilter. Colour alone tells the
        // active filter, so keep the coordinates of the two cases equal.
        person(P, 5.5, 1.5, 1.0, kBlue);
        funnel(P, QRectF(8.5, 5.5, 7, 9), kAmber);
        break;
    case M::Compare:
        sheet(P, QRectF(0.5, 1, 7, 10), 3, kGreen);
        sheet(P, QRectF(8.5, 5, 7, 10), 3, kBlue);
        arrow(P, QPointF(3, 13.5), QPointF(7.5, 13.5), kDark, 1.0, 2.2);
        arrow(P, QPointF(13, 2.5), QPointF(8.5, 2.5), kDark, 1.0, 2.2);
        break;
    case M::Script:
        sheet(P, QRectF(1.5, 1, 13, 14));
        text(P, QRectF(1.5, 6, 13, 6), QStringLiteral("SQL"), 5, kBlue);
        break;
    case M::Report:
        sheet(P, QRectF(1.5, 1, 13, 14), 1);
        P.setPen(Qt::NoPen);
        P.setBrush(kBlue);
        // The three bars have different tops but share the base line: 10 + 3.5, 7 + 6.5 and 8.5 +
        // 5 each give 13.5.
        P.drawRect(QRectF(3.5, 10, 2, 3.5));
        P.setBrush(kGreen);
        P.drawRect(QRectF(6.5, 7, 2, 6.5));
        P.setBrush(kAmber);
        P.drawRect(QRectF(9.5, 8.5, 2, 5));
        break;
    case M::Refresh: {
        P.setBrush(Qt::NoBrush);
        P.setPen(line(kGreen, 1.8));
        // Two arcs of 150 degrees, from 30 to 180 and from 210 to 360, leave gaps of 30 degrees
        // between them. The second arrowhead is the first one turned half round the centre (8, 8):
        // the corner (14.8, 4.5) becomes (1.2, 11.5).
        P.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
        P.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
        polygon(P, {{14.8, 4.5}, {13.3, 9.3}, {10, 6}}, kGreen, kGreen.darker(150));
        polygon(P, {{1.2, 11.5}, {2.7, 6.7}, {6, 10}}, kGreen, kGreen.darker(150));
        break;
    }
    case M::Filter: funnel(P, QRectF(1.5, 2, 13, 12.5), QColor(52, 101, 164).lighter(130)); break;
    case M::Copy:
        sheet(P, QRectF(1, 1, 9, 11), 2);
        // The second sheet is painted over the first and hides its lower right part, so it looks
        // like the one in front.
        sheet(P, QRectF(6, 4, 9, 11), 3);
        break;
    case M::Save:
        // A floppy disk.
        P.setPen(line(QColor(30, 50, 100), 0.8));
        P.setBrush(QColor(52, 101, 164));
        P.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.2, 1.2);
        P.setBrush(kPaper);
        P.drawRect(QRectF(4, 1.5, 8, 5));
        P.setBrush(QColor(210, 210, 210));
        P.drawRect(QRectF(4, 9, 8, 5.5));
        P.setBrush(QColor(52, 101, 164));
        P.drawRect(QRectF(9.5, 2.3, 1.5, 3.2));
        break;
    case M::Open:
        polygon(P, {{1, 3}, {6, 3}, {7.5, 4.5}, {13, 4.5}, {13, 13.5}, {1, 13.5}}, QColor(240, 200, 90),
                QColor(160, 120, 20));
        // The front of the folder leans to the right over the back, sharing its bottom edge, so
        // that it appears open.
        polygon(P, {{3.5, 7.5}, {15.5, 7.5}, {13, 13.5}, {1, 13.5}}, QColor(250, 225, 130), QColor(160, 120, 20));
        break;
    case M::Database: cylinder(P, QRectF(2.5, 1, 11, 14), QColor(110, 150, 200)); break;
    case M::Options:
        // Sliders.
        for (int i = 0; i < 3; ++i) {
            const qreal y = 3.5 + i * 4.5;
            P.setPen(line(kDark, 1.2));
            P.drawLine(QPointF(1.5, y), QPointF(14.5, y));
            P.setPen(line(kDark.darker(120), 0.8));
            P.setBrush(i == 1 ? kBlue : kSky);
            // The knobs are centred at x 3.5, 9 and 6 from top to bottom, on tracks at y 3.5, 8
            // and 12.5. Subtracting 1.5 and 2 turns a centre into the corner of the 3 x 4 knob.
            P.drawRect(QRectF((i == 1 ? 9 : i == 0 ? 3.5 : 6) - 1.5, y - 2, 3, 4));
        }
        break;
    case M::Warning: {
        polygon(P, {{8, 1}, {15.3, 14.5}, {0.7, 14.5}}, QColor(250, 200, 30), QColor(150, 110, 0));
        P.setPen(line(kDark, 1.8));
        P.drawLine(QPointF(8, 5.5), QPointF(8, 9.8));
        // The dot of the exclamation mark is a single point, drawn 1.8 wide by the round-capped
        // pen of the stroke above.
        P.drawPoint(QPointF(8, 12.3));
        break;
    }
    case M::Information:
        disc(P, kBlue);
        P.setPen(line(Qt::white, 2.0));
        P.drawLine(QPointF(8, 7.3), QPointF(8, 12));
        P.drawPoint(QPointF(8, 4.3));
        break;
    case M::Cancel:
        disc(P, kRed);
        cross(P, QRectF(5, 5, 6, 6), Qt::white, 2.0);
        break;
    case M::Ok:
        disc(P, kGreen);
        polyline(P, {{4.5, 8.3}, {7, 11}, {11.7, 5}}, line(Qt::white, 2.0));
        break;
    case M::Help: signDisc(P, kBlue, QStringLiteral("?")); break;
    case M::Print:
        P.setPen(line(kDark, 0.8));
        P.setBrush(kPaper);
        P.drawRect(QRectF(4, 1, 8, 5));
        P.setBrush(QColor(170, 170, 170));
        P.drawRoundedRect(QRectF(1, 5.5, 14, 6.5), 1, 1);
        // The front sheet is drawn after the printer's body, so the paper seems to come out of it.
        sheet(P, QRectF(4, 9.5, 8, 5.5), 1);
        break;
    case M::Preview:
        sheet(P, QRectF(1, 1, 11, 14), 4);
        magnifier(P, QPointF(9.5, 9.5), 3);
        break;
    case M::Run: polygon(P, {{4, 2}, {14, 8}, {4, 14}}, QColor(40, 170, 60), QColor(20, 100, 30)); break;
    case M::Back: arrow(P, QPointF(14, 8), QPointF(2, 8), kDark, 2.4, 5.0); break;
    case M::Next: arrow(P, QPointF(2, 8), QPointF(14, 8), kDark, 2.4, 5.0); break;
    case M::Edit:
        // A pencil.
        P.save();
        P.translate(8, 8);
        // The pencil is drawn level with its tip at the left end, at -7.5. Turning it by -45
        // degrees moves the tip to about (2.7, 13.3), the lower left corner.
        P.rotate(-45);
        P.setPen(line(kDark, 0.7));
        P.setBrush(kGold);
        P.drawRect(QRectF(-4.5, -1.8, 9, 3.6));
        P.setBrush(QColor(240, 150, 150));
        P.drawRect(QRectF(4.5, -1.8, 2, 3.6));
        P.setBrush(QColor(250, 225, 180));
        P.drawPolygon(QPolygonF({QPointF(-4.5, -1.8), QPointF(-7.5, 0), QPointF(-4.5, 1.8)}));
        P.restore();
        break;
    case M::Export:
        sheet(P, QRectF(1, 1, 10, 14), 4);
        arrow(P, QPointF(6.5, 10), QPointF(15.5, 10), kGreen, 1.8, 3.8);
        break;
    case M::Email:
        envelope(P, QRectF(1, 3.5, 14, 9));
        P.setPen(line(kDark, 0.8));
        // These two folds are what sets this picture apart from MessageType, which uses the same
        // envelope at the same place.
        P.drawLine(QPointF(1, 12.5), QPointF(6, 7.8));
        P.drawLine(QPointF(15, 12.5), QPointF(10, 7.8));
        break;
    case M::Snapshot:
        // A camera.
        P.setPen(line(kDark, 0.8));
        P.setBrush(QColor(90, 90, 90));
        P.drawRoundedRect(QRectF(1, 4, 14, 10), 1.5, 1.5);
        P.drawRect(QRectF(5, 2.5, 6, 2));
        P.setBrush(kSky);
        P.drawEllipse(QPointF(8, 9), 3.2, 3.2);
        P.setBrush(kAmber);
        P.drawRect(QRectF(12, 5.2, 1.8, 1.2));
        break;
    case M::Server:
        P.setPen(line(kDark, 0.8));
        for (int i = 0; i < 3; ++i) {
            P.setBrush(QColor(200, 200, 205));
            P.drawRect(QRectF(3, 1.5 + i * 4.5, 10, 4));
            P.setBrush(i == 0 ? kGreen : kAmber);
            // The lamp's centre is two units below the top of its box, halfway down the box's
            // height of 4. The first lamp is green and the other two are amber.
            P.drawEllipse(QPointF(11, 3.5 + i * 4.5), 0.8, 0.8);
        }
        break;
    case M::NewProject:
        sheet(P, QRectF(1.5, 2, 11, 13));
        polygon(P, {{12, 0.5}, {13, 3}, {15.5, 3.2}, {13.5, 4.8}, {14.2, 7.3}, {12, 5.9}, {9.8, 7.3}, {10.5, 4.8},
                    {8.5, 3.2}, {11, 3}},
                kGold, kGold.darker(150));
        break;
    case M::Zoom:
        // A window with arrows to its corners.
        P.setPen(line(kDark, 1.0));
        P.setBrush(kSky);
        P.drawRect(QRectF(1.5, 1.5, 13, 13));
        arrow(P, QPointF(8, 8), QPointF(3, 3), kBlue, 1.3, 3.0);
        arrow(P, QPointF(8, 8), QPointF(13, 13), kBlue, 1.3, 3.0);
        break;
    case M::Program:
        // Database A and database B, brought together.
        cylinder(P, QRectF(0.5, 3, 5, 10), QColor(60, 160, 60));
        cylinder(P, QRectF(10.5, 3, 5, 10), QColor(70, 120, 210));
        // The thin pens suit the large size: Program appears just in the 48-pixel list, where 0.9
        // units come to 2.7 pixels.
        arrow(P, QPointF(6.2, 6.5), QPointF(9.8, 6.5), kBlue, 0.9, 2.0);
        arrow(P, QPointF(9.8, 10), QPointF(6.2, 10), kGreen, 0.9, 2.0);
        break;
    // Named so that the switch covers the whole enum; it draws nothing.
    case M::Count: break;
    }
}

} // namespace

int ListPictureCount(int Size)
{
    return int(listMotifs(Size).size());
}

QString ListPictureName(int Size, int Index)
{
    const std::span<const Motif> motifs = listMotifs(Size);
    // An unknown size has an empty span, so any index is refused here too and the answer is an
    // empty string.
    if (Index < 0 || size_t(Index) >= motifs.size())
        return QString();
    // Two lookups follow each other, number to motif and motif to name. Size 16 with index 57
    // gives StopList, whose value 30 leads to the full-text stop list's name.
    return QString::fromLatin1(motifNames[size_t(motifs[size_t(Index)])]);
}

QPixmap DrawListPicture(int Size, int Index)
{
    QPixmap picture(Size, Size);
    // A new pixmap has undefined contents. The fill makes the background transparent, and it is
    // also what a bad index gets back: a blank picture of the size asked for.
    picture.fill(Qt::transparent);
    const std::span<const Motif> motifs = listMotifs(Size);
    if (Index < 0 || size_t(Index) >= motifs.size())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Dividing by 16.0 keeps the fraction: 24 pixels need a factor of 1.5, which a whole-number
    // division would cut to 1.
    painter.scale(Size / 16.0, Size / 16.0);
    drawMotif(painter, motifs[size_t(Index)]);
    return picture;
}

TfImgMgr::TfImgMgr(QObject *Parent)
    : QObject(Parent), m_list32(new TPngImageList(32, this)), m_list16(new TPngImageList(16, this)),
      m_list24(new TPngImageList(24, this)), m_list48(new TPngImageList(48, this)),
      m_pictures(new TPictureContainer(this))
{
    setObjectName(QStringLiteral("fImgMgr"));
    // Each list's own width picks its motif table, and the pictures are added in table order, so
    // the list numbers match the tables.
    for (TPngImageList *list : {m_list32, m_list16, m_list24, m_list48})
        for (int i = 0, n = ListPictureCount(list->Width()); i < n; ++i)
            list->Add(DrawListPicture(list->Width(), i));
    // Runs after the lists are filled, because it takes the finished pictures from m_list16. That
    // table must hold at least as many entries as kindNames, with the kinds in front.
    for (int i = 0; i < int(kindNames.size()); ++i)
        m_pictures->Add(KindPictureName(i), m_list16->Picture(i));
}

QString TfImgMgr::KindPictureName(int Index)
{
    if (Index < 0 || Index >= int(kindNames.size()))
        return QString();
    return QString::fromLatin1(kindNames[size_t(Index)]);
}

TfImgMgr *ImgMgr()
{
    // The manager is made on the first call and belongs to the application object, which deletes
    // it at the end. The application object has to exist by then, as drawing pixmaps needs it.
    // Nothing guards the test against two threads, so calls belong on the main thread.
    if (!fImgMgr) {
        fImgMgr = new TfImgMgr(QCoreApplication::instance());
        // Clears the pointer when the manager goes away with its parent. A later call would
        // otherwise return a pointer to a deleted object.
        QObject::connect(fImgMgr, &QObject::destroyed, [] { fImgMgr = nullptr; });
    }
    return fImgMgr;
}

} // namespace tamzo
