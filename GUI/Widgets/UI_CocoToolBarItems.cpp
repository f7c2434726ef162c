/*
 * Implements the customisable tool bar: a QToolBar filled from a list of identifiers, the items
 * behind its buttons and the delegate that makes them. setDelegate picks the stored or the default
 * list, and Rebuild asks the delegate for an item for each identifier that is not a standard one
 * and puts its view on the bar. A click goes from the view to the item's trigger, buttonTrigger or
 * menuTrigger and on to Run, which posts the action to the event loop. In the other direction,
 * validate carries enabled, on and text states from the actions to the views. The customise dialog
 * edits the list and stores it.
 */
#include "GUI/Widgets/UI_CocoToolBarItems.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_Action.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <utility>

namespace {
// Where the arrangement of each tool bar is kept, by identifier.
const char* const kConfigurationSection = "Toolbars";
} // namespace

// These four strings are stored in the user's arrangement beside the program's own identifiers, so
// changing one makes stored bars lose that entry.
const char* const QV_NSToolbar::kSeparatorItemIdentifier = "NSToolbarSeparatorItem";
const char* const QV_NSToolbar::kSpaceItemIdentifier = "NSToolbarSpaceItem";
const char* const QV_NSToolbar::kFlexibleSpaceItemIdentifier = "NSToolbarFlexibleSpaceItem";
const char* const QV_NSToolbar::kCustomizeToolbarItemIdentifier = "NSToolbarCustomizeToolbarItem";
const char* const QV_NSToolbar::kCustomizeIcon = "icons/theme/open-menu.svg";

// ---------------------------------------------------------------------------
// UI_CocoToolBarItem

UI_CocoToolBarItem::UI_CocoToolBarItem(const QString& identifier, UI_CocoToolBar* toolbar)
    : _uitoolbar(toolbar)
    , m_identifier(identifier)
{}

UI_CocoToolBarItem::~UI_CocoToolBarItem()
{
    // The view may already have gone with the bar's widget actions; the guarded pointer is null
    // then and the delete does nothing.
    delete m_view.data();
    delete m_menuForm.data();
}

void UI_CocoToolBarItem::setView(QWidget* view)
{
    m_view = view;
    // A pull-down paints its own pictures, so it is not kept as m_button, and setLabel and
    // setImage leave it alone. Enabled state and tool tip set earlier reach the new view here, but
    // label and image do not: set those after the view, as CreatePushToolbarItem does.
    m_button = qobject_cast<UI_PopUpButton*>(view) ? nullptr : qobject_cast<QToolButton*>(view);
    if (m_view) {
        m_view->setEnabled(m_enabled);
        m_view->setToolTip(m_toolTip);
    }
}

void UI_CocoToolBarItem::setMenuFormRepresentation(QMenu* menu)
{
    delete m_menuForm.data();
    m_menuForm = menu;
}

void UI_CocoToolBarItem::setLabel(const QString& label)
{
    m_label = label;
    if (m_button)
        m_button->setText(label);
}

void UI_CocoToolBarItem::setToolTip(const QString& tip)
{
    m_toolTip = tip;
    if (m_view)
        m_view->setToolTip(tip);
}

void UI_CocoToolBarItem::setImage(const QIcon& image)
{
    m_image = image;
    if (m_button)
        m_button->setIcon(image);
}

void UI_CocoToolBarItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_view)
        m_view->setEnabled(enabled);
}

void UI_CocoToolBarItem::trigger()
{
    if (_actions.size() == 1)
        Run(0);
}

void UI_CocoToolBarItem::menuTrigger(int tag)
{
    Run(tag);
}

void UI_CocoToolBarItem::buttonTrigger(int index)
{
    // Button entries count from 1 because 0 is the pull-down's title: choosing the third action
    // gives 3, which runs index 2. A 0 becomes -1, which Run ignores. The tags of menuTrigger
    // count from 0.
    Run(index - 1);
}

void UI_CocoToolBarItem::Run(int index)
{
    if (index < 0 || index >= int(_actions.size()))
        return;
    GUT_Action* action = _actions[std::size_t(index)];
    if (QWhatsThis::inWhatsThisMode()) {
        QWhatsThis::showText(QCursor::pos(), action->whatsThis());
        return;
    }
    UI_CocoToolBar::HidePopupWidgets();
    // From the event loop, once the tool bar has finished with the click.
    QTimer::singleShot(0, action, &GUT_Action::activateAction);
    // The action is the context of both timers, so a call is dropped if the action is deleted
    // first. The refresh is queued second so that it sees the state the action left.
    QTimer::singleShot(0, action, &GUT_Action::validateAction);
}

void UI_CocoToolBarItem::validate()
{
    // A dialog or an open menu greys the item out. This goes through setEnabled, so m_enabled
    // turns false as well and the first pass after the dialog or menu closes can enable the item
    // again.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        setEnabled(false);
        return;
    }
    if (_actions.empty()) {
        setEnabled(true);
        return;
    }
    if (_actions.size() == 1) {
        GUT_Action* action = _actions.front();
        action->validateAction();
        if (action->isEnabled()) {
            if (!m_enabled)
                setEnabled(true);
            // Two pictures mark a toggle item: off first, on second. The picture is set just when
            // the state has changed, since this runs at idle time; a disabled item keeps its
            // picture until it is enabled again.
            if (_images.size() == 2 && _toggleOn != action->isOn()) {
                _toggleOn = action->isOn();
                setImage(_images[_toggleOn ? 1 : 0]);
            }
        } else if (m_enabled) {
            setEnabled(false);
        }
        if (action->text() != m_label) {
            setLabel(action->text());
            setPaletteLabel(action->text());
        }
        return;
    }
    // One enabled member is enough to enable the group. If several members are on, the last one
    // wins: off, on, on gives 2. With none on, current stays -1 and the last picture is kept;
    // setImageNdx ignores -1 in the same way.
    bool enabled = false;
    int current = -1;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        _actions[i]->validateAction();
        enabled = enabled || _actions[i]->isEnabled();
        if (_actions[i]->isOn())
            current = int(i);
    }
    if (enabled) {
        if (!m_enabled)
            setEnabled(true);
        if (current != -1 && unsigned(current) != _current) {
            _current = unsigned(current);
            if (_current < _images.size())
                setImage(_images[_current]);
        }
    } else if (m_enabled) {
        setEnabled(false);
    }
    if (m_menuForm && m_menuForm->isEnabled() != m_enabled)
        m_menuForm->setEnabled(m_enabled);
    if (auto* button = qobject_cast<UI_PopUpButton*>(m_view.data())) {
        button->setImageNdx(current);
        if (m_enabled != enabled)
            setEnabled(enabled);
    }
}

// ---------------------------------------------------------------------------
// UI_PopUpButton

UI_PopUpButton::UI_PopUpButton(const UI_CocoToolBar::Action& toolbarAction, QWidget* parent)
    : QToolButton(parent)
    , _toolbarAction(&toolbarAction)
{
    QString title = toolbarAction.text.ToQString();
    if (title.isEmpty() && !toolbarAction.actions.empty())
        title = toolbarAction.actions.front()->text();
    auto* menu = new QMenu(title, this);
    for (std::size_t i = 0; i < toolbarAction.actions.size(); ++i) {
        GUT_Action* action = toolbarAction.actions[i];
        const UT_String icon = i < toolbarAction.iconNames.size() ? toolbarAction.iconNames[i] : UT_String();
        QAction* entry = menu->addAction(UI_CocoToolBar::LoadIconRef(icon, false), action->text());
        entry->setEnabled(true);
        // The entry carries its position in the action list: the first action has 0 and is sent as
        // 1, which buttonTrigger turns back into 0.
        entry->setData(int(i));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* entry) {
        // Entry 0 of a pull-down is its title.
        m_selected = entry->data().toInt() + 1;
        emit entryChosen(m_selected);
    });
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setIconSize(QSize(32, 32));
    setFixedSize(32, 32);
    // Shows the first member until validate finds another one on. An empty group has no index 0
    // and stays without a picture, which paintEvent allows for.
    setImageNdx(0);
}

void UI_PopUpButton::setImageNdx(int n)
{
    // Validation calls this again and again, so an unchanged index must cost nothing.
    if (n == _currentNdx || n < 0 || n >= int(_toolbarAction->actions.size()))
        return;
    _currentNdx = n;
    const std::size_t index = std::size_t(n);
    const UT_String name = index < _toolbarAction->iconNames.size() ? _toolbarAction->iconNames[index] : UT_String();
    _img = UI_CocoToolBar::LoadIconRef(name, false);
    _imgToggle = UI_CocoToolBar::LoadIconRef(name, true);
    update();
}

void UI_PopUpButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // With the menu feature, icon and text removed, the style draws just the button's background.
    // Picture and arrow are then painted by hand, so that the toggled picture can show while the
    // button is down.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (_img.isNull())
        return;

    const QRect bounds = rect();
    const QIcon& image = (isDown() && !_imgToggle.isNull()) ? _imgToggle : _img;
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    painter.drawPixmap(bounds, image.pixmap(bounds.size()));
    painter.setOpacity(1.0);

    // A downward triangle w/4 wide and h/8 high in the lower right part.
    const qreal w = bounds.width();
    const qreal h = bounds.height();
    // For a 32 by 32 button, left is 32 - 8 - 4 = 20, base is 32 - 7 = 25 and tip is 29, so the
    // triangle has its corners at (20, 25), (24, 29) and (28, 25).
    const qreal left = bounds.x() + w - w / 4 - 4;
    const qreal base = bounds.y() + h - (h / 8 + 3);
    const qreal tip = bounds.y() + h - 3;
    QPainterPath arrow;
    arrow.moveTo(left, base);
    arrow.lineTo(left + w / 8, tip);
    arrow.lineTo(left + w / 4, base);
    arrow.closeSubpath();
    painter.fillPath(arrow, palette().color(QPalette::ButtonText));
}

// ---------------------------------------------------------------------------
// UI_CocoToolBarDelegate

UI_CocoToolBarDelegate::UI_CocoToolBarDelegate(UI_CocoToolBar* toolbar)
    : _toolbar(toolbar)
{}

namespace {
QString ItemIdentifier(const UT_String& toolbarIdentifier, const std::string& id)
{
    // FindItemByIdetifier takes this form apart again, so the two must change together.
    return toolbarIdentifier.ToQString() + QLatin1Char('.') + QString::fromStdString(id);
}
} // namespace

QStringList UI_CocoToolBarDelegate::toolbarAllowedItemIdentifiers() const
{
    if (!_toolbar)
        return {};
    // This order is also the order of the rows in the customise dialog, and of the items newly
    // checked there.
    QStringList identifiers{QLatin1String(QV_NSToolbar::kSeparatorItemIdentifier),
                            QLatin1String(QV_NSToolbar::kSpaceItemIdentifier),
                            QLatin1String(QV_NSToolbar::kFlexibleSpaceItemIdentifier),
                            QLatin1String(QV_NSToolbar::kCustomizeToolbarItemIdentifier)};
    for (const UI_CocoToolBar::Action& item : _toolbar->AllowedItems())
        identifiers << ItemIdentifier(_toolbar->Identifier(), item.itemId);
    return identifiers;
}

QStringList UI_CocoToolBarDelegate::toolbarDefaultItemIdentifiers() const
{
    if (!_toolbar)
        return {};
    QStringList identifiers;
    // A name that matches no standard item is not checked against the allowed items here; Rebuild
    // skips it if no item can be made for it.
    for (const std::string& name : _toolbar->DefaultItems()) {
        if (name == UI_CocoToolBar::kSeparator)
            identifiers << QLatin1String(QV_NSToolbar::kSeparatorItemIdentifier);
        else if (name == UI_CocoToolBar::kSpace)
            identifiers << QLatin1String(QV_NSToolbar::kSpaceItemIdentifier);
        else if (name == UI_CocoToolBar::kFlexibleSpace)
            identifiers << QLatin1String(QV_NSToolbar::kFlexibleSpaceItemIdentifier);
        else if (name == UI_CocoToolBar::kCustomize)
            identifiers << QLatin1String(QV_NSToolbar::kCustomizeToolbarItemIdentifier);
        else
            identifiers << ItemIdentifier(_toolbar->Identifier(), name);
    }
    return identifiers;
}

UI_CocoToolBarItem* UI_CocoToolBarDelegate::itemForItemIdentifier(QV_NSToolbar* toolbar, const QString& identifier,
                                                                   bool)
{
    if (!_toolbar)
        return nullptr;
    const UI_CocoToolBar::Action* allowed = _toolbar->FindItemByIdetifier(identifier);
    if (!allowed)
        return nullptr;
    // The number of actions decides the kind: one gives a push or toggle button, two or more a
    // pull-down if there are as many icon names. No actions, or three actions with two names, give
    // null, and callers must expect that.
    UI_CocoToolBarItem* item = nullptr;
    const std::size_t count = allowed->actions.size();
    if (count == 1 && !allowed->actions.front()->isToggleAction())
        item = CreatePushToolbarItem(*allowed, identifier);
    else if (count == 1)
        item = CreateToggleToolbarItem(*allowed, identifier);
    else if (count >= 2 && allowed->iconNames.size() == count)
        item = CreateMenuButtonToolbarItem(*allowed, identifier);
    if (!item)
        return nullptr;
    // Without a bar, as when the customise dialog wants a label, the regular size is used and the
    // item gets no parent, so the caller must delete it.
    const int size = QV_NSToolbar::ItemSize(toolbar ? toolbar->sizeMode() : QV_NSToolbar::NSToolbarSizeModeRegular);
    item->setMinSize(QSize(size, size));
    item->setMaxSize(QSize(size, size));
    if (QWidget* view = item->view())
        view->setFixedSize(size, size);
    if (toolbar)
        item->setParent(toolbar);
    return item;
}

namespace {
QString LabelOf(const UI_CocoToolBar::Action& action)
{
    const QString text = action.text.ToQString();
    // Needs at least one action when the text is empty; itemForItemIdentifier refuses items
    // without actions before this is reached.
    return text.isEmpty() ? action.actions.front()->text() : text;
}
} // namespace

UI_CocoToolBarItem* UI_CocoToolBarDelegate::CreatePushToolbarItem(const UI_CocoToolBar::Action& action,
                                                                   const QString& identifier)
{
    auto* item = new UI_CocoToolBarItem(identifier, _toolbar);
    GUT_Action* command = action.actions.front();
    const QIcon icon = UI_CocoToolBar::LoadIconRef(action.iconNames.empty() ? UT_String() : action.iconNames[0], false);
    item->actions()->push_back(command);
    item->images()->push_back(icon);

    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(32, 32));
    QObject::connect(button, &QToolButton::clicked, item, &UI_CocoToolBarItem::trigger);
    item->setView(button);

    item->setLabel(LabelOf(action));
    item->setPaletteLabel(item->label());
    item->setToolTip(command->toolTip());
    item->setImage(icon);
    return item;
}

UI_CocoToolBarItem* UI_CocoToolBarDelegate::CreateToggleToolbarItem(const UI_CocoToolBar::Action& action,
                                                                     const QString& identifier)
{
    UI_CocoToolBarItem* item = CreatePushToolbarItem(action, identifier);
    GUT_Action* command = action.actions.front();
    const UT_String first = action.iconNames.empty() ? UT_String() : action.iconNames[0];
    // validate knows a toggle item by its two pictures, so one more is added to the push item's.
    // Icon names a and b give a and b, both plain; without a toggle name the pictures are a plain
    // and a in the toggled flavour.
    if (!command->GetIconNameToggle().empty() && action.iconNames.size() > 1)
        item->images()->push_back(UI_CocoToolBar::LoadIconRef(action.iconNames[1], false));
    else
        item->images()->push_back(UI_CocoToolBar::LoadIconRef(first, true));
    return item;
}

UI_CocoToolBarItem* UI_CocoToolBarDelegate::CreateMenuButtonToolbarItem(const UI_CocoToolBar::Action& action,
                                                                        const QString& identifier)
{
    auto* item = new UI_CocoToolBarItem(identifier, _toolbar);
    item->setActions(action.actions);
    for (const UT_String& name : action.iconNames)
        item->images()->push_back(UI_CocoToolBar::LoadIconRef(name, false));
    item->setLabel(LabelOf(action));
    item->setPaletteLabel(item->label());
    item->setToolTip(action.actions.front()->toolTip());
    item->setImage(item->images()->front());

    // The button keeps the address of action, so this must be the entry in the tool bar's allowed
    // list, not a temporary copy.
    auto* button = new UI_PopUpButton(action);
    QObject::connect(button, &UI_PopUpButton::entryChosen, item, &UI_CocoToolBarItem::buttonTrigger);
    item->setView(button);
    item->setMinSize(QSize(32, 32));
    item->setMaxSize(QSize(32, 32));

    // A second menu of the same members, held by the item and not by its button. It has no parent;
    // the item takes it over below and deletes it.
    auto* menuForm = new QMenu(item->label());
    for (std::size_t i = 0; i < action.actions.size(); ++i) {
        GUT_Action* member = action.actions[i];
        QAction* entry = menuForm->addAction(UI_CocoToolBar::LoadIconRef(member->GetIconName(), false), member->text());
        entry->setEnabled(true);
        const int tag = int(i);
        QObject::connect(entry, &QAction::triggered, item, [item, tag] { item->menuTrigger(tag); });
    }
    item->setMenuFormRepresentation(menuForm);
    return item;
}

// ---------------------------------------------------------------------------
// QV_NSToolbar

QV_NSToolbar::QV_NSToolbar(const QString& identifier)
    : m_identifier(identifier)
{
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
}

QV_NSToolbar::~QV_NSToolbar()
{
    // The dialog is a child of the window, not of the bar, but its handlers use the bar, so it
    // must not outlive it.
    delete m_palette.data();
}

void QV_NSToolbar::setSizeMode(int mode)
{
    const int size = ItemSize(mode);
    // Separators, spaces and the customise button have a null item and are skipped. Items made
    // later get their size from sizeMode() in itemForItemIdentifier.
    for (const auto& item : m_items) {
        if (!item || !item->view())
            continue;
        item->setMinSize(QSize(size, size));
        item->setMaxSize(QSize(size, size));
        item->view()->setFixedSize(size, size);
        if (auto* button = qobject_cast<QToolButton*>(item->view()))
            button->setIconSize(QSize(size, size));
    }
    setIconSize(QSize(size, size));
    m_sizeMode = mode;
}

void QV_NSToolbar::setDelegate(UI_CocoToolBarDelegate* delegate)
{
    m_delegate = delegate;
    if (!delegate) {
        // Empties the bar without saving, so taking the delegate away on destruction leaves the
        // user's arrangement stored.
        Rebuild({});
        return;
    }
    // An empty stored list counts as none and gives the default set. Rebuild is called directly,
    // not through setItemIdentifiers, so that loading writes nothing back.
    QStringList identifiers = m_autosaves ? StoredConfiguration() : QStringList();
    if (identifiers.isEmpty())
        identifiers = delegate->toolbarDefaultItemIdentifiers();
    Rebuild(identifiers);
}

QStringList QV_NSToolbar::itemIdentifiers() const
{
    return m_identifiers;
}

std::vector<UI_CocoToolBarItem*> QV_NSToolbar::items() const
{
    std::vector<UI_CocoToolBarItem*> shown;
    for (const auto& item : m_items)
        if (item)
            shown.push_back(item);
    return shown;
}

void QV_NSToolbar::setItemIdentifiers(const QStringList& identifiers)
{
    Rebuild(identifiers);
    if (m_autosaves)
        SaveConfiguration();
}

// Replaces the whole content of the bar. The argument must not refer to m_identifiers, which is
// emptied before the list is read.
void QV_NSToolbar::Rebuild(const QStringList& identifiers)
{
    // Clearing deletes the views with their widget actions.
    clear();
    for (const auto& item : m_items)
        delete item.data();
    m_items.clear();
    m_identifiers.clear();
    for (const QString& identifier : identifiers) {
        UI_CocoToolBarItem* item = nullptr;
        if (identifier == QLatin1String(kSeparatorItemIdentifier)) {
            addSeparator();
        } else if (identifier == QLatin1String(kSpaceItemIdentifier)) {
            auto* space = new QWidget;
            space->setFixedWidth(8);
            addWidget(space);
        } else if (identifier == QLatin1String(kFlexibleSpaceItemIdentifier)) {
            auto* space = new QWidget;
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            addWidget(space);
        } else if (identifier == QLatin1String(kCustomizeToolbarItemIdentifier)) {
            // The platform draws no picture of its own for this item here.
            QAction* customize =
                addAction(UI_CocoToolBar::LoadIconRef(UT_String(kCustomizeIcon), false), tr("Customize"));
            connect(customize, &QAction::triggered, this, &QV_NSToolbar::runCustomizationPalette);
        } else {
            item = m_delegate ? m_delegate->itemForItemIdentifier(this, identifier, true) : nullptr;
            // An identifier without an item, such as one stored for an action that is no longer
            // offered, stays out of m_identifiers too, so the next save drops it.
            if (!item || !item->view()) {
                delete item;
                continue;
            }
            addWidget(item->view());
        }
        m_identifiers << identifier;
        // Standard entries add a null item, which keeps m_items and m_identifiers at the same
        // length; items() leaves the nulls out.
        m_items.emplace_back(item);
    }
}

void QV_NSToolbar::SaveConfiguration() const
{
    // The list is stored as one string joined with commas, so an item id must not contain a comma:
    // StoredConfiguration would split it in two.
    PR_Preferences::GetInstance()->StoreUserPref(UT_String(kConfigurationSection), UT_String(m_identifier),
                                                 UT_String(m_identifiers.join(QLatin1Char(','))));
}

QStringList QV_NSToolbar::StoredConfiguration() const
{
    const UT_String stored = PR_Preferences::GetInstance()->LoadUserPref(
        UT_String(kConfigurationSection), UT_String(m_identifier), UT_String());
    return stored.ToQString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void QV_NSToolbar::runCustomizationPalette()
{
    if (!m_delegate)
        return;
    // One dialog at a time. It deletes itself on closing, and the guarded pointer is then null
    // again.
    if (m_palette) {
        m_palette->raise();
        return;
    }
    auto* palette = new QDialog(window());
    palette->setAttribute(Qt::WA_DeleteOnClose);
    palette->setWindowTitle(tr("Customize Toolbar"));
    auto* list = new QListWidget(palette);
    const QStringList allowed = m_delegate->toolbarAllowedItemIdentifiers();
    // The items every tool bar has, named as the user knows them.
    const std::pair<const char*, QString> standard[] = {
        {kSeparatorItemIdentifier, tr("Separator")},
        {kSpaceItemIdentifier, tr("Space")},
        {kFlexibleSpaceItemIdentifier, tr("Flexible Space")},
        {kCustomizeToolbarItemIdentifier, tr("Customize")},
    };
    for (const QString& identifier : allowed) {
        QString label = identifier;
        const auto known = std::find_if(std::begin(standard), std::end(standard),
                                        [&](const auto& item) { return identifier == QLatin1String(item.first); });
        if (known != std::end(standard)) {
            label = known->second;
        } else if (UI_CocoToolBarItem* probe = m_delegate->itemForItemIdentifier(nullptr, identifier, false)) {
            // The probe is built without a bar just to read its label, so it is deleted at once.
            // If none can be made, the row shows the raw identifier.
            label = probe->paletteLabel();
            delete probe;
        }
        auto* row = new QListWidgetItem(label, list);
        row->setData(Qt::UserRole, identifier);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(m_identifiers.contains(identifier) ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, palette);
    QPushButton* defaults = buttons->addButton(tr("Use Default Set"), QDialogButtonBox::ResetRole);
    auto* layout = new QVBoxLayout(palette);
    layout->addWidget(list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, palette, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, palette, [this, palette] {
        // The delegate may have been taken away while the dialog was open. With autosaving on, the
        // default set is stored like a chosen one and replaces the old arrangement.
        if (m_delegate)
            setItemIdentifiers(m_delegate->toolbarDefaultItemIdentifiers());
        palette->accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, palette, [this, palette, list] {
        // Kept items keep their places; newly checked ones join at the end.
        QStringList chosen;
        // With Separator, A, Separator, B on the bar and Separator, B and C checked, the first
        // loop gives Separator, B and the second adds C. The tests against chosen keep one of each
        // identifier, so repeated separators shrink to one.
        QStringList checked;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                checked << list->item(i)->data(Qt::UserRole).toString();
        for (const QString& identifier : m_identifiers)
            if (checked.contains(identifier) && !chosen.contains(identifier))
                chosen << identifier;
        for (const QString& identifier : checked)
            if (!chosen.contains(identifier))
                chosen << identifier;
        setItemIdentifiers(chosen);
        palette->accept();
    });
    m_palette = palette;
    palette->show();
}

bool QV_NSToolbar::customizationPaletteIsRunning() const
{
    return m_palette && m_palette->isVisible();
}
