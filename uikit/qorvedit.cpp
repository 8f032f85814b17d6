/*
 * Paints a frame and a placeholder over QLineEdit's own drawing and keeps the background colour in
 * the palette's Base role. ShowColor writes that role and Color() reads it back, so the palette is
 * the record of the colour shown. FNormalColor carries the enabled colour across a disabled spell.
 */
#include "uikit/qorvedit.h"

#include "uikit/generalrescomps.h"
#include "uikit/kitcontrolslogic.h"

#include <QFocusEvent>
#include <QPainter>

namespace tamzo {

TCustomQORVEdit::TCustomQORVEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
    // Disabled text in the desktop's gray text colour, readable on silver.
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Text, TColorToQColor(0x6D6D6D));
    setPalette(p);
    ShowColor(FNormalColor);
}

void TCustomQORVEdit::ShowColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TCustomQORVEdit::SetBorderColor(const QColor &value)
{
    FBorderColor = value;
    update();
}

void TCustomQORVEdit::SetEmptyText(const QString &value)
{
    FEmptyText = value;
    update();
}

void TCustomQORVEdit::SetDisabledColor(const QColor &value)
{
    FDisabledColor = value;
    if (!isEnabled())
        ShowColor(value);
    update();
}

void TCustomQORVEdit::SetColor(const QColor &value)
{
    FNormalColor = value;
    ShowColor(value);
}

bool TCustomQORVEdit::PlaceholderShown() const
{
    return ShowsPlaceholder(text(), hasFocus(), FEmptyText);
}

void TCustomQORVEdit::paintEvent(QPaintEvent *event)
{
    // QLineEdit paints first; its background would otherwise cover the placeholder and the frame.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    if (PlaceholderShown()) {
        painter.setFont(QFont());
        painter.setPen(KitColors::clGray);
        // A 100 by 20 edit gives a 96 by 16 rectangle; below 4 pixels the size stops at 0.
        painter.drawText(QRect(2, 2, std::max(0, width() - 4), std::max(0, height() - 4)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FEmptyText);
    }
    DrawEditFrame(painter, rect(), FBorderColor, Color());
}

void TCustomQORVEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!isReadOnly())
        selectAll();
    if (text().isEmpty() && !FEmptyText.isEmpty())
        update();
}

void TCustomQORVEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty() && !FEmptyText.isEmpty())
        update();
}

void TCustomQORVEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (isEnabled()) {
        ShowColor(FNormalColor);
    } else {
        // The palette still holds the enabled colour at this point. Saving it after ShowColor
        // would store the disabled colour, and enabling could not restore the old one.
        FNormalColor = Color();
        ShowColor(FDisabledColor);
    }
}

} // namespace tamzo
