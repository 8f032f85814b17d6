#include "imgmgr.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace tamzo {

TfImgMgr *fImgMgr = nullptr;

namespace {

constexpr std::array<const char *, 30> kindNames = {
    "Table",    "View",        "SP",          "Trigger",   "Function",     "Default",       "Rule",
    "UDT",      "User",        "Roles",       "DBProp",    "FullText",     "Diagram",       "Synonym",
    "DDLTrigger", "Assembly",  "XMLSchema",   "MessageType", "Contract",   "Queues",        "Services",
    "Routes",   "RemoteService", "Schema",    "PartitionFunc", "PartitionScheme", "Certificate", "Asymmetric",
    "SymmetricKey", "EventNotification"};

// Short marks of the kind pictures, drawn on a coloured tile.
constexpr std::array<const char *, 30> kindMarks = {"T", "V", "P", "Tr", "F", "D", "R", "U", "Us", "Ro",
                                                    "DB", "FT", "Dg", "Sy", "DT", "A", "X", "M", "C", "Q",
                                                    "S", "Rt", "RS", "Sc", "PF", "PS", "Ce", "AK", "SK", "EN"};

QColor kindColour(int Index)
{
    static const std::array<QColor, 6> colours = {QColor(52, 101, 164), QColor(78, 154, 6), QColor(196, 160, 0),
                                                  QColor(117, 80, 123), QColor(206, 92, 0), QColor(85, 87, 83)};
    return colours[size_t(Index) % colours.size()];
}

void drawTile(QPainter &Painter, int Size, const QColor &Colour, const QString &Mark)
{
    const qreal margin = Size / 16.0;
    const QRectF tile(margin, margin, Size - 2 * margin, Size - 2 * margin);
    Painter.setPen(Colour.darker(140));
    Painter.setBrush(Colour);
    Painter.drawRoundedRect(tile, Size / 6.0, Size / 6.0);
    if (Mark.isEmpty())
        return;
    QFont font = Painter.font();
    font.setPixelSize(std::max(6, int(Size * (Mark.size() > 1 ? 0.45 : 0.6))));
    font.setBold(true);
    Painter.setFont(font);
    Painter.setPen(Qt::white);
    Painter.drawText(tile, Qt::AlignCenter, Mark);
}

// A check box; a locked one (its tick cannot change) is drawn gray.
void drawBox(QPainter &Painter, int Size, bool Ticked, bool Locked = false)
{
    const qreal margin = Size / 8.0;
    const QRectF box(margin, margin, Size - 2 * margin, Size - 2 * margin);
    Painter.setPen(QPen(Locked ? QColor(150, 150, 150) : QColor(80, 80, 80), std::max(1.0, Size / 16.0)));
    Painter.setBrush(Locked ? QColor(225, 225, 225) : QColor(Qt::white));
    Painter.drawRect(box);
    if (!Ticked)
        return;
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78);
    tick.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.25);
    Painter.setPen(QPen(Locked ? QColor(110, 110, 110) : QColor(0, 128, 0), std::max(1.5, Size / 8.0), Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPath(tick);
}

// A round mark with a sign: the outcomes and the actions.
void drawSign(QPainter &Painter, int Size, const QColor &Colour, const QString &Sign)
{
    const qreal margin = Size / 16.0;
    const QRectF disc(margin, margin, Size - 2 * margin, Size - 2 * margin);
    Painter.setPen(Colour.darker(140));
    Painter.setBrush(Colour);
    Painter.drawEllipse(disc);
    QFont font = Painter.font();
    font.setPixelSize(std::max(6, int(Size * 0.7)));
    font.setBold(true);
    Painter.setFont(font);
    Painter.setPen(Qt::white);
    Painter.drawText(disc, Qt::AlignCenter, Sign);
}

// A magnifying glass: the find boxes' search button.
void drawMagnifier(QPainter &Painter, int Size)
{
    const qreal unit = Size / 16.0;
    Painter.setPen(QPen(QColor(60, 60, 60), 1.6 * unit, Qt::SolidLine, Qt::RoundCap));
    Painter.setBrush(QColor(220, 235, 250));
    Painter.drawEllipse(QRectF(2 * unit, 2 * unit, 8 * unit, 8 * unit));
    Painter.setPen(QPen(QColor(60, 60, 60), 2.4 * unit, Qt::SolidLine, Qt::RoundCap));
    Painter.drawLine(QPointF(9.2 * unit, 9.2 * unit), QPointF(13.5 * unit, 13.5 * unit));
}

// A screen: the status bar's monitor mark.
void drawMonitor(QPainter &Painter, int Size)
{
    const qreal unit = Size / 16.0;
    Painter.setPen(QPen(QColor(60, 60, 60), unit));
    Painter.setBrush(QColor(90, 150, 220));
    Painter.drawRect(QRectF(1.5 * unit, 2.5 * unit, 13 * unit, 8.5 * unit));
    Painter.drawLine(QPointF(8 * unit, 11 * unit), QPointF(8 * unit, 13.5 * unit));
    Painter.drawLine(QPointF(5 * unit, 13.5 * unit), QPointF(11 * unit, 13.5 * unit));
}

} // namespace

QPixmap DrawListPicture(int Size, int Index)
{
    QPixmap picture(Size, Size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (Size == 16 && Index >= 0 && Index < int(kindNames.size())) {
        drawTile(painter, Size, kindColour(Index), QString::fromLatin1(kindMarks[size_t(Index)]));
        return picture;
    }
    if (Size == 16) {
        switch (Index) {
        case 30: drawSign(painter, Size, QColor(120, 120, 120), QStringLiteral("=")); return picture;
        case 31: drawSign(painter, Size, QColor(0, 140, 0), QStringLiteral("<")); return picture;
        case 32: drawSign(painter, Size, QColor(0, 90, 200), QStringLiteral(">")); return picture;
        case 33: drawSign(painter, Size, QColor(200, 40, 40), QStringLiteral("\u2260")); return picture;
        case 34: drawSign(painter, Size, QColor(200, 140, 0), QStringLiteral("~")); return picture;
        case 35: drawBox(painter, Size, false); return picture;
        case 36: drawBox(painter, Size, true); return picture;
        case 37: drawSign(painter, Size, QColor(0, 140, 0), QStringLiteral("+")); return picture;
        case 38: drawSign(painter, Size, QColor(200, 40, 40), QStringLiteral("-")); return picture;
        case 42: drawSign(painter, Size, QColor(0, 90, 200), QStringLiteral("\u21bb")); return picture;
        case 51: drawMonitor(painter, Size); return picture;
        case 54: drawMagnifier(painter, Size); return picture;
        case 55: drawSign(painter, Size, QColor(150, 150, 150), QStringLiteral("\u00d7")); return picture;
        case 57: drawTile(painter, Size, kindColour(1), QStringLiteral("SL")); return picture;
        case 58: drawTile(painter, Size, kindColour(2), QStringLiteral("PG")); return picture;
        case 59: drawTile(painter, Size, kindColour(3), QStringLiteral("BP")); return picture;
        case 68: drawBox(painter, Size, false, true); return picture;
        case 70: drawBox(painter, Size, true, true); return picture;
        default: break;
        }
    }
    if (Size == 32) {
        if (Index == 0) {
            drawSign(painter, Size, QColor(200, 40, 40), QStringLiteral("\u00d7"));
            return picture;
        }
        if (Index == 14) {
            drawSign(painter, Size, QColor(0, 140, 0), QStringLiteral("\u2713"));
            return picture;
        }
    }
    // The other pictures of the windows: plain numbered tiles.
    drawTile(painter, Size, kindColour(Index + 3).lighter(120), QString::number(Index));
    return picture;
}

TfImgMgr::TfImgMgr(QObject *Parent)
    : QObject(Parent), m_list32(new TPngImageList(32, this)), m_list16(new TPngImageList(16, this)),
      m_list24(new TPngImageList(24, this)), m_list48(new TPngImageList(48, this)),
      m_pictures(new TPictureContainer(this))
{
    setObjectName(QStringLiteral("fImgMgr"));
    for (int i = 0; i < 28; ++i)
        m_list32->Add(DrawListPicture(32, i));
    for (int i = 0; i < 73; ++i)
        m_list16->Add(DrawListPicture(16, i));
    for (int i = 0; i < 11; ++i)
        m_list24->Add(DrawListPicture(24, i));
    m_list48->Add(DrawListPicture(48, 0));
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
    if (!fImgMgr) {
        fImgMgr = new TfImgMgr(QCoreApplication::instance());
        QObject::connect(fImgMgr, &QObject::destroyed, [] { fImgMgr = nullptr; });
    }
    return fImgMgr;
}

} // namespace tamzo
