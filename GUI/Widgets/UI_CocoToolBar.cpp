/*
 * Collects the actions a window's tool bar may show, builds the native bar and gives it a delegate
 * that turns the collected items into buttons. The allowed items and the default set come first,
 * then Create, then AddToWindow, which fills the bar; from Create on, validate is called at idle
 * time to refresh the items. The private object owns the bar, the delegate and the allowed items,
 * and holds bar and window through guarded pointers because a main window deletes its child bars.
 * The rest makes and caches icons by name and flavour.
 */
#include "GUI/Widgets/UI_CocoToolBar.h"

#include "GUI/Resources/RM_DeferredIcon.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_CocoToolBarItems.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_DarkenImage.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <map>

const char* const UI_CocoToolBar::kIdentifierPrefix = "org.celvane.";
// toolbarDefaultItemIdentifiers compares default-set names with these four first, so an action
// whose object name equals one of them would stand for the standard item there.
const char* const UI_CocoToolBar::kSeparator = "separator";
const char* const UI_CocoToolBar::kSpace = "space";
const char* const UI_CocoToolBar::kFlexibleSpace = "flexible_space";
const char* const UI_CocoToolBar::kCustomize = "customize";

std::list<UI_CocoToolBar*> UI_CocoToolBar::s_cocoToolBarList;

class UI_CocoToolBarPriv
{
public:
    virtual ~UI_CocoToolBarPriv()
    {
        // Clearing the delegate makes the bar delete its items and views while the allowed list
        // still exists; pull-down buttons keep the address of an allowed item. The delegate goes
        // last, since the bar refers to it.
        if (toolbar)
            toolbar->setDelegate(nullptr);
        delete toolbar.data();
        delegate.reset();
    }

    // A list, so that items made from an allowed item may keep its address
    // while more are added.
    std::list<UI_CocoToolBar::Action> allowed;
    std::vector<std::string> defaults;
    QPointer<QV_NSToolbar> toolbar;
    UT_String identifier;
    QPointer<QMainWindow> window;
    std::unique_ptr<UI_CocoToolBarDelegate> delegate;
};

UI_CocoToolBar::UI_CocoToolBar(QObject* parent, const char* name)
    : QObject(parent)
    , m_priv(std::make_unique<UI_CocoToolBarPriv>())
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    s_cocoToolBarList.push_back(this);
}

UI_CocoToolBar::~UI_CocoToolBar()
{
    // Takes the bar out of the window's layout before it is deleted. A bar that stepped aside for
    // another has no parent, and one the window has already deleted reads as null; both skip this.
    if (m_priv->window && m_priv->toolbar && m_priv->toolbar->parent() == m_priv->window.data())
        m_priv->window->removeToolBar(m_priv->toolbar);
    m_priv.reset();
    s_cocoToolBarList.remove(this);
}

void UI_CocoToolBar::AddAllowedAction(GUT_Action* action, const UT_String& text)
{
    if (!action)
        return;
    Action item;
    item.itemId = action->objectName().toStdString();
    item.text = text;
    item.actions.push_back(action);
    item.iconNames.push_back(action->GetIconName());
    // The second name is stored even when it is empty; CreateToggleToolbarItem then uses the
    // toggled flavour of the first.
    if (action->isToggleAction())
        item.iconNames.push_back(action->GetIconNameToggle());
    m_priv->allowed.push_back(std::move(item));
}

void UI_CocoToolBar::AddAllowedActionPopup(const std::string& id, const UT_String& text,
                                           const std::vector<GUT_Action*>& actions)
{
    Action item;
    item.itemId = id;
    item.text = text;
    item.actions = actions;
    // A null action still adds an empty name, so names and actions keep matching indexes;
    // itemForItemIdentifier builds a pull-down only when the counts are equal.
    for (GUT_Action* action : actions)
        item.iconNames.push_back(action ? action->GetIconName() : UT_String());
    m_priv->allowed.push_back(std::move(item));
}

void UI_CocoToolBar::setDefaultActions(const std::vector<std::string>& names)
{
    m_priv->defaults = names;
}

void UI_CocoToolBar::Create(const UT_String& name)
{
    m_priv->identifier = UT_String(kIdentifierPrefix) + name;
    // A second call replaces the bar. The new one stays empty until AddToWindow sets its delegate,
    // and autosaving must be on by then, because setDelegate decides from it whether to read the
    // stored arrangement.
    delete m_priv->toolbar.data();
    auto* toolbar = new QV_NSToolbar(m_priv->identifier.ToQString());
    toolbar->setDisplayMode(0);
    toolbar->setSizeMode(QV_NSToolbar::NSToolbarSizeModeRegular);
    toolbar->setAllowsUserCustomization(true);
    toolbar->setAutosavesConfiguration(true);
    m_priv->toolbar = toolbar;
    GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, SLOT(validate()));
}

void UI_CocoToolBar::AddToWindow(QWidget* widget)
{
    if (!m_priv->toolbar || !widget)
        return;
    auto* window = qobject_cast<QMainWindow*>(widget->window());
    if (!window)
        return;
    m_priv->window = window;
    m_priv->delegate = std::make_unique<UI_CocoToolBarDelegate>(this);
    // A window shows one native tool bar: another one steps aside.
    for (QV_NSToolbar* other : window->findChildren<QV_NSToolbar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != m_priv->toolbar) {
            // removeToolBar leaves the bar a child of the window; without a parent it is no longer
            // found by this search or deleted with the window.
            window->removeToolBar(other);
            other->setParent(nullptr);
        }
    }
    m_priv->toolbar->setDelegate(m_priv->delegate.get());
    window->addToolBar(Qt::TopToolBarArea, m_priv->toolbar);
    m_priv->toolbar->show();
    window->installEventFilter(this);
    window->setAttribute(Qt::WA_CustomWhatsThis);
}

bool UI_CocoToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWidgetType() && event->type() == QEvent::QueryWhatsThis) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void UI_CocoToolBar::validate()
{
    if (!m_priv->toolbar)
        return;
    // items() returns plain pointers; the guarded copies let the loop skip an item that is deleted
    // while an earlier one refreshes.
    std::vector<QPointer<UI_CocoToolBarItem>> items;
    for (UI_CocoToolBarItem* item : m_priv->toolbar->items())
        items.emplace_back(item);
    for (const auto& item : items)
        if (item)
            item->validate();
}

void UI_CocoToolBar::OnCustomizeToolbar()
{
    if (m_priv->toolbar)
        m_priv->toolbar->runCustomizationPalette();
}

void UI_CocoToolBar::OnUpdateCustomizeToolbar(GUT_CmdUI* io_cmdUI)
{
    io_cmdUI->SetEnabled(m_priv->toolbar && !m_priv->toolbar->customizationPaletteIsRunning());
}

void UI_CocoToolBar::OnShowHideToolbar()
{
    if (m_priv->toolbar)
        m_priv->toolbar->setVisible(m_priv->toolbar->isHidden());
}

void UI_CocoToolBar::OnUpdateShowHideToolbar(GUT_CmdUI* io_cmdUI)
{
    if (!m_priv->toolbar) {
        io_cmdUI->SetEnabled(false);
        return;
    }
    // isVisible would also be false while just the window is hidden, and the command would then
    // offer to show a bar that is already switched on.
    const bool visible = !m_priv->toolbar->isHidden();
    io_cmdUI->SetEnabled(true);
    io_cmdUI->SetCheck(visible, false);
    const UT_String format(visible ? tr("Hide %S") : tr("Show %S"));
    io_cmdUI->SetText(UT_FormatMessage(format, UT_String(tr("Toolbar"))));
}

const UI_CocoToolBar::Action* UI_CocoToolBar::FindItemByIdetifier(const QString& identifier) const
{
    // With the tool bar's identifier T, T.zoom loses the T, then the dot, and zoom is looked up;
    // .zoom and zoom reach the same item. If an id was added twice, the first one is found.
    QString rest = identifier;
    const QString own = m_priv->identifier.ToQString();
    if (!own.isEmpty() && rest.startsWith(own))
        rest.remove(0, own.size());
    if (rest.startsWith(QLatin1Char('.')))
        rest.remove(0, 1);
    const std::string id = rest.toStdString();
    for (const Action& item : m_priv->allowed)
        if (item.itemId == id)
            return &item;
    return nullptr;
}

const UT_String& UI_CocoToolBar::Identifier() const
{
    return m_priv->identifier;
}

const std::list<UI_CocoToolBar::Action>& UI_CocoToolBar::AllowedItems() const
{
    return m_priv->allowed;
}

const std::vector<std::string>& UI_CocoToolBar::DefaultItems() const
{
    return m_priv->defaults;
}

QV_NSToolbar* UI_CocoToolBar::NativeToolbar() const
{
    return m_priv->toolbar;
}

void UI_CocoToolBar::HidePopupWidgets()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->hide();
        // A pop-up that stays active after hide would make this loop endless.
        if (QApplication::activePopupWidget() == popup)
            break;
    }
}

namespace {

QImage Member(const QImage& image, int size, Qt::TransformationMode mode, bool cutSmall)
{
    if (image.isNull()) {
        QImage empty(size, size, QImage::Format_ARGB32);
        empty.fill(0);
        return empty;
    }
    // One side at or below the size is enough for a plain cut from the top-left corner: 24 by 24
    // becomes 32 by 32 with a transparent rest, and 48 by 20 loses its right 16 columns instead of
    // being squashed. A 64 by 64 picture is scaled.
    if (cutSmall && (image.width() <= size || image.height() <= size))
        return image.copy(0, 0, size, size);
    return image.scaled(size, size, Qt::IgnoreAspectRatio, mode);
}

} // namespace

namespace {

// The 32- and 16-pixel members of a tool-bar icon; a toggled icon over the
// toggle shadow (darkened without one).
QIcon MakeIconRef(const UT_String& iconName, bool toggled)
{
    static QImage shadow;
    static bool shadowLoaded = false;

    const unsigned colour = QApplication::palette().color(QPalette::Current, QPalette::Button).rgb();
    const RM_RenderResource::RM_Fade fade;
    QImage image;
    if (!toggled) {
        image = RM_RenderResource::RM_LoadFadeWhiteImage(iconName, fade, colour);
    } else {
        image = RM_RenderResource::RM_LoadFadeToggleWhiteImage(iconName, fade, colour);
        // The separate flag keeps a background that came back null from being loaded again for
        // every toggled icon.
        if (!shadowLoaded) {
            shadow = RM_RenderResource::RM_LoadImage(UT_String("tools/toggleBG.png"), true);
            shadowLoaded = true;
        }
        if (shadow.isNull()) {
            GUT_DarkenImage(image);
        } else {
            // The result has the background's size, so a larger icon is cut to it. Painting on a
            // copy keeps the shared background unchanged.
            QImage combined = shadow.convertToFormat(QImage::Format_ARGB32);
            QPainter painter(&combined);
            painter.drawImage(0, 0, image);
            painter.end();
            image = combined;
        }
    }
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_ARGB32);

    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(Member(image, 32, Qt::FastTransformation, true)));
    icon.addPixmap(QPixmap::fromImage(Member(image, 16, Qt::SmoothTransformation, false)));
    return icon;
}

} // namespace

QIcon UI_CocoToolBar::LoadIconRef(const UT_String& iconName, bool toggled)
{
    static std::map<UT_String, QIcon> s_iconMap;
    static std::map<UT_String, QIcon> s_iconMapToggle;
    static quint32 s_iconRefCounter = 0;

    // One name gives two different icons, hence a cache per flavour. The maker below captures the
    // name by value, since it may run long after the caller's string is gone.
    std::map<UT_String, QIcon>& cache = toggled ? s_iconMapToggle : s_iconMap;
    const auto hit = cache.find(iconName);
    if (hit != cache.end())
        return hit->second;

    // The pictures are made when the icon is first drawn: a hidden palette's
    // buttons read no file.
    const QIcon icon = RM_DeferredIcon::Make([iconName, toggled] { return MakeIconRef(iconName, toggled); });
    ++s_iconRefCounter;
    cache.emplace(iconName, icon);
    return icon;
}
