#pragma once
// A plain panel as the kit's panels build on: a colour, an outer and an
// inner bevel (one pixel each, raised or lowered) and a border of the
// panel's colour between them. The bevels and the border are the panel's
// contents margins, so a layout or a child placed by hand stays inside.
//
// Main thread only.

#include "uikit/kitcolors.h"
#include "uikit/kittypes.h"

#include <QWidget>

namespace tamzo {

class TCustomPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(tamzo::TPanelBevel BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(tamzo::TPanelBevel BevelOuter READ BevelOuter WRITE SetBevelOuter)
public:
    explicit TCustomPanel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    QColor Color() const { return FColor; }
    void SetColor(const QColor &value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    // Outer bevel raised by default, inner none.
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel value);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateMargins();

    QColor FColor = KitColors::clBtnFace;
    int FBorderWidth = 0;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
};

// Draws a one-pixel bevel just inside `rect` (raised: light top-left, dark
// bottom-right; lowered the other way; none and space draw nothing).
void DrawPanelBevel(QPainter &painter, const QRect &rect, TPanelBevel bevel);

} // namespace tamzo
