/*
 * Folds groups of tool buttons on the pages of a tab widget into single menu buttons when a page
 * is too narrow for them. The constructor rebuilds each suitable group box once, so that it holds
 * a content panel and a hidden collapsed button, of which one shows at a time. Page events reach
 * the event filter, which queues the page, and the queued Fit then decides which groups close. A
 * collapsed button's menu is filled from the group's real buttons whenever it opens, and m_owners
 * links the two so that their enabled states agree.
 */
#include "ribbongroups.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace tamzo {

namespace {

// The tool buttons of a layout, in layout order (nested layouts included).
void collectButtons(QLayout *Layout, QList<QToolButton *> &Buttons)
{
    // Hidden buttons are collected too, so callers that care must test for them. Widgets of other
    // kinds are passed over, and spacers add nothing.
    for (int i = 0; i < Layout->count(); ++i) {
        QLayoutItem *item = Layout->itemAt(i);
        if (auto *button = qobject_cast<QToolButton *>(item->widget()))
            Buttons << button;
        else if (item->layout())
            collectButtons(item->layout(), Buttons);
    }
}

// Whether every item of a group is a tool button (or a layout of them).
bool onlyButtons(QLayout *Layout)
{
    // Another kind of widget, such as a combo box, could not be offered as a menu entry, so one
    // anywhere inside rules the group out. Spacers do not count, and an empty layout passes.
    for (int i = 0; i < Layout->count(); ++i) {
        QLayoutItem *item = Layout->itemAt(i);
        if (item->widget() && !qobject_cast<QToolButton *>(item->widget()))
            return false;
        if (item->layout() && !onlyButtons(item->layout()))
            return false;
    }
    return true;
}

} // namespace

TRibbonGroups::TRibbonGroups(QTabWidget *Pager, const QStringList &Fixed)
    : QObject(Pager), m_pager(Pager), m_fixed(Fixed)
{
    // Pages are read once, here. A page added to the pager afterwards gets neither groups nor an
    // event filter from this loop.
    for (int page = 0; page < Pager->count(); ++page)
        prepare(Pager->widget(page));
}

void TRibbonGroups::prepare(QWidget *Page)
{
    QList<Group> groups;
    QLayout *pageLayout = Page->layout();
    if (!pageLayout)
        return;
    for (int i = 0; i < pageLayout->count(); ++i) {
        auto *box = qobject_cast<QGroupBox *>(pageLayout->itemAt(i)->widget());
        if (!box || m_fixed.contains(box->objectName()) || !box->layout() || !onlyButtons(box->layout()))
            continue;
        auto *boxLayout = qobject_cast<QBoxLayout *>(box->layout());
        if (!boxLayout)
            continue;
        // The group's items move into one content panel, which the
        // collapsed button stands in for.
        Group group;
        group.Box = box;
        group.Content = new QWidget(box);
        group.Content->setObjectName(box->objectName() + QStringLiteral("Content"));
        group.Content->setProperty(kGroupPart, true);
        auto *content = new QHBoxLayout(group.Content);
        content->setContentsMargins(0, 0, 0, 0);
        content->setSpacing(boxLayout->spacing());
        // takeAt hands over the item, and each kind needs its own treatment. addWidget makes a new
        // item, so the old one is deleted; a nested layout is its own item and must have no parent
        // before addLayout accepts it; a spacer is passed on as it is.
        while (boxLayout->count() > 0) {
            QLayoutItem *item = boxLayout->takeAt(0);
            if (QWidget *widget = item->widget()) {
                content->addWidget(widget);
                delete item;
            } else if (QLayout *nested = item->layout()) {
                nested->setParent(nullptr);
                content->addLayout(nested);
            } else {
                content->addItem(item);
            }
        }
        boxLayout->addWidget(group.Content);
        group.Collapsed = new QToolButton(box);
        group.Collapsed->setObjectName(box->objectName() + QStringLiteral("Collapsed"));
        group.Collapsed->setText(box->title());
        group.Collapsed->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        group.Collapsed->setAutoRaise(true);
        group.Collapsed->setMinimumHeight(52);
        group.Collapsed->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(group.Collapsed);
        menu->setObjectName(box->objectName() + QStringLiteral("Menu"));
        group.Collapsed->setMenu(menu);
        // The group is captured by value, because the local variable is gone when the menu opens.
        // The copy holds just pointers to the same widgets.
        connect(menu, &QMenu::aboutToShow, this, [this, group, menu] { fillMenu(group, menu); });
        boxLayout->addWidget(group.Collapsed);
        // The explicit hide sets the state that IsCollapsed and Fit read through isHidden, so the
        // group starts as open.
        group.Collapsed->hide();
        // The closed button is enabled while any command of its group is.
        QList<QToolButton *> buttons;
        collectButtons(content, buttons);
        for (QToolButton *button : buttons)
            button->installEventFilter(this);
        m_owners.insert(group.Collapsed, buttons);
        groups << group;
    }
    m_pages.append({Page, groups});
    Page->installEventFilter(this);
}

void TRibbonGroups::fillMenu(const Group &G, QMenu *Menu) const
{
    // clear() leaves submenus alive, so the split menus, which are children of Menu, are deleted
    // next. A button's own menu added with addMenu keeps its parent and survives this.
    Menu->clear();
    // The submenus of split buttons made for the last opening.
    qDeleteAll(Menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
    QList<QToolButton *> buttons;
    collectButtons(G.Content->layout(), buttons);
    for (QToolButton *button : buttons) {
        // isHidden tells whether the button itself was hidden. isVisible would be false for the
        // whole group here, since its content panel is hidden while the group is closed.
        if (button->isHidden())
            continue;
        const QString text = button->text().isEmpty() ? button->toolTip() : button->text();
        const auto addCommand = [button, text](QMenu *To) {
            QAction *action = To->addAction(button->icon(), text);
            action->setEnabled(button->isEnabled());
            action->setCheckable(button->isCheckable());
            // The entry copies the button's state at this moment. Triggering it clicks the real
            // button, whose own handlers run, and the next opening reads the new state again.
            action->setChecked(button->isChecked());
            action->setToolTip(button->toolTip());
            QPointer<QToolButton> target(button);
            connect(action, &QAction::triggered, button, [target] {
                if (target)
                    target->click();
            });
        };
        QMenu *own = button->menu();
        if (!own) {
            addCommand(Menu);
        } else if (button->popupMode() == QToolButton::InstantPopup) {
            // A button that only opens its menu is that menu.
            own->setTitle(text);
            own->setIcon(button->icon());
            Menu->addMenu(own)->setEnabled(button->isEnabled());
        } else {
            // A button with a click of its own and a menu is one entry: its
            // command first, then its menu's items as the menu would show
            // them.
            auto *split = new QMenu(text, Menu);
            split->setIcon(button->icon());
            addCommand(split);
            split->addSeparator();
            connect(split, &QMenu::aboutToShow, split, [split, own] {
                // The first two actions, the command and the separator, stay; those borrowed at
                // the last opening go, so 7 actions shrink to 2. removeAction does not delete
                // them, as they belong to the button's menu. Its aboutToShow is then emitted by
                // hand so that a menu filled on demand is up to date before its actions are
                // borrowed.
                while (split->actions().size() > 2)
                    split->removeAction(split->actions().constLast());
                Q_EMIT own->aboutToShow();
                split->addActions(own->actions());
            });
            Menu->addMenu(split)->setEnabled(button->isEnabled());
        }
    }
}

const TRibbonGroups::Group *TRibbonGroups::groupOf(const QGroupBox *Box) const
{
    // The result points into m_pages, so it must not be kept across an append to that list.
    for (const auto &page : m_pages)
        for (const Group &group : page.second)
            if (group.Box == Box)
                return &group;
    return nullptr;
}

QToolButton *TRibbonGroups::CollapsedButton(const QGroupBox *Box) const
{
    const Group *group = groupOf(Box);
    return group ? group->Collapsed : nullptr;
}

bool TRibbonGroups::IsCollapsed(const QGroupBox *Box) const
{
    const QToolButton *button = CollapsedButton(Box);
    // isHidden keeps its meaning while the page is on a background tab, where isVisible would be
    // false for each button. A box without a prepared group counts as not collapsed.
    return button && !button->isHidden();
}

void TRibbonGroups::Fit(QWidget *Page)
{
    for (const auto &page : m_pages) {
        if (page.first != Page)
            continue;
        const QList<Group> &groups = page.second;
        QLayout *layout = Page->layout();
        const int available = Page->width();
        // A page without a width has nothing to fit to yet, so its groups stay as they are.
        if (available <= 0 || !layout)
            return;
        const auto saving = [](const Group &G) {
            // The floor of 0 keeps a group whose collapsed button is wider than its content from
            // counting as a gain.
            return std::max(0, G.Content->minimumSizeHint().width() - G.Collapsed->sizeHint().width());
        };
        // The width the page needs with every group open.
        int need = layout->minimumSize().width();
        // The layout's minimum reflects the groups as they are now, so closed ones are added back:
        // 500 with one closed group that saves 120 gives 620. The result then does not depend on
        // the earlier state.
        for (const Group &group : groups)
            if (!group.Collapsed->isHidden())
                need += saving(group);
        // Closed from the right until the page fits.
        QList<bool> collapse(groups.size(), false);
        // Say the page needs 900, has 700, and its groups save 150, 300 and 50 from left to right.
        // Closing the third leaves 850 and the second 550. The next loop keeps the second closed
        // (850) but reopens the third (600).
        for (qsizetype i = groups.size() - 1; i >= 0 && need > available; --i) {
            if (groups[i].Box->isHidden())
                continue;
            collapse[i] = true;
            need -= saving(groups[i]);
        }
        // A closed group that the room left over holds opens again.
        for (qsizetype i = 0; i < groups.size(); ++i) {
            if (collapse[i] && need + saving(groups[i]) <= available) {
                collapse[i] = false;
                need += saving(groups[i]);
            }
        }
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const Group &group = groups[i];
            if (collapse[i] && group.Collapsed->icon().isNull()) {
                // The group's first picture (set once the window is built).
                QList<QToolButton *> buttons;
                collectButtons(group.Content->layout(), buttons);
                for (QToolButton *button : buttons)
                    if (!button->icon().isNull()) {
                        group.Collapsed->setIcon(button->icon());
                        break;
                    }
            }
            // Groups already in the wanted state are left alone. Changing visibility causes
            // another layout request and so another Fit, which ends here because it finds nothing
            // to change.
            if (collapse[i] == !group.Collapsed->isHidden())
                continue;
            group.Content->setVisible(!collapse[i]);
            group.Collapsed->setVisible(collapse[i]);
            syncEnabled(group.Collapsed);
        }
        return;
    }
}

void TRibbonGroups::schedule(QWidget *Page)
{
    if (m_pending.contains(Page))
        return;
    m_pending << Page;
    // The zero timer runs Fit after the current event is done, so visibility does not change in
    // the middle of a resize, and a burst of events for one page leads to one Fit.
    QTimer::singleShot(0, this, [this] {
        // The list is copied and cleared first, so that a request made during Fit is queued anew.
        // The guarded pointers turn null if a page is deleted while waiting.
        const QList<QPointer<QWidget>> pages = m_pending;
        m_pending.clear();
        for (const QPointer<QWidget> &page : pages)
            if (page)
                Fit(page);
    });
}

void TRibbonGroups::syncEnabled(QToolButton *Collapsed)
{
    const QList<QToolButton *> buttons = m_owners.value(Collapsed);
    // Hidden buttons are ignored because fillMenu leaves them out; with none left to offer, the
    // collapsed button is disabled.
    Collapsed->setEnabled(std::any_of(buttons.begin(), buttons.end(),
                                      [](const QToolButton *b) { return !b->isHidden() && b->isEnabled(); }));
}

bool TRibbonGroups::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::EnabledChange) {
        // Watched can also be a page, so the cast pointer is only compared and not used as a
        // button. A button sits in one group, hence the break.
        for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it)
            if (it.value().contains(static_cast<QToolButton *>(Watched))) {
                syncEnabled(it.key());
                break;
            }
        return QObject::eventFilter(Watched, Event);
    }
    switch (Event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        // Tool buttons carry this filter too, so their resize and show events are queued as well.
        // Fit finds no page entry for them and does nothing.
        if (auto *page = qobject_cast<QWidget *>(Watched))
            schedule(page);
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace tamzo
