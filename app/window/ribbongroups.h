#pragma once
// The ribbon's groups at a narrow width: when a page is narrower than its
// groups need with every caption whole, groups collapse from the right,
// one at a time, until the page fits. A collapsed group shows one button
// with the group's caption whose menu offers the group's commands (a
// command with a menu of its own as a submenu); the group's own buttons
// keep their state and come back as soon as there is room again. Groups
// named as fixed (the find boxes) never collapse.
//
// Main thread only.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QGroupBox;
class QMenu;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tamzo {

class TRibbonGroups : public QObject
{
    Q_OBJECT
public:
    TRibbonGroups(QTabWidget *Pager, const QStringList &Fixed);

    // A property true on the group's own content panel: the group's
    // commands take the enabled state, not the panel that holds them.
    static constexpr const char *kGroupPart = "ribbonGroupPart";

    // The collapsed button of a group (its object name followed by
    // "Collapsed"), null for a fixed group.
    QToolButton *CollapsedButton(const QGroupBox *Group) const;
    bool IsCollapsed(const QGroupBox *Group) const;
    // Collapses and expands the groups of Page to fit its width.
    void Fit(QWidget *Page);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct Group
    {
        QGroupBox *Box = nullptr;
        QWidget *Content = nullptr;
        QToolButton *Collapsed = nullptr;
    };
    // The group of Box, null for a fixed group.
    const Group *groupOf(const QGroupBox *Box) const;
    void prepare(QWidget *Page);
    void schedule(QWidget *Page);
    void fillMenu(const Group &G, QMenu *Menu) const;
    void syncEnabled(QToolButton *Collapsed);
    QHash<QToolButton *, QList<QToolButton *>> m_owners;
    QTabWidget *m_pager;
    QStringList m_fixed;
    QList<QPair<QWidget *, QList<Group>>> m_pages;
    QList<QPointer<QWidget>> m_pending;
};

} // namespace tamzo
