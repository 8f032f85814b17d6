#pragma once
// The bordered edit of the connection windows (user name, password, port,
// service, project name): a two-colour 1-pixel frame, a gray placeholder
// (EmptyText) while the edit is empty and not focused, and a colour of its
// own while disabled.
//
// The placeholder is the edit's own painting, not Qt's placeholder text:
// it is written at (2, 2) in the application's default font, not the
// edit's, and goes the moment the edit takes the focus, even while empty.
//
// Main thread only.

#include "uikit/kitcolors.h"

#include <QLineEdit>

namespace tamzo {

class TCustomQORVEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QString EmptyText READ EmptyText WRITE SetEmptyText)
    Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool EnabledValue READ EnabledValue WRITE SetEnabledValue)
public:
    explicit TCustomQORVEdit(QWidget *parent = nullptr);

    // The outer frame; inside it a frame in the current colour.
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    QString EmptyText() const { return FEmptyText; }
    void SetEmptyText(const QString &value);
    QColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(const QColor &value);
    // The colour shown now (DisabledColor while disabled).
    QColor Color() const { return palette().color(QPalette::Base); }
    // Sets the colour shown and the one remembered for the enabled edit.
    void SetColor(const QColor &value);
    // The colour the enabled edit shows.
    QColor NormalColor() const { return FNormalColor; }

    // The enabled state (the widget's own).
    bool EnabledValue() const { return isEnabled(); }
    void SetEnabledValue(bool value) { setEnabled(value); }

    // Whether the placeholder shows now.
    bool PlaceholderShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ShowColor(const QColor &color);

    QColor FBorderColor = KitColors::clGray;
    QString FEmptyText;
    QColor FDisabledColor = KitColors::clSilver;
    QColor FNormalColor = KitColors::clWindow;
};

class TQORVEdit : public TCustomQORVEdit
{
    Q_OBJECT
public:
    using TCustomQORVEdit::TCustomQORVEdit;
};

} // namespace tamzo
