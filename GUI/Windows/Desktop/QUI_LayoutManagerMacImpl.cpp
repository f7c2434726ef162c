#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/GUT_DockWidget.h"
#include "GUI/Windows/GUT_ToolBar.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QApplication>
#include <QDockWidget>
#include <QDataStream>
#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

#include <stdexcept>

Qt::WindowStates QUI_LayoutManagerMacImpl::s_lastWindowState = Qt::WindowNoState;

namespace {

const UT_String kSection("UserPosition/");
const UT_String kMainWindowPos("mainWindowPos");

bool NativeToolBars()
{
    return UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eNativeToolBars, true);
}

bool GuiFlag(GUT_ConfigGUI::BoolConfig_t flag)
{
    return UT_Config<GUT_ConfigGUI>::GetBool(flag, true);
}

UI_Accelerators* Accelerators()
{
    GUT_AppServices* services = GUT_AppServices::Get();
    return services ? services->GetAccelerators() : nullptr;
}

// Adds a named command of the accelerator table and refreshes it; a
// command the table lacks leaves out its entry.
void AddNamed(QMenu* menu, const char* name)
{
    UI_Accelerators* accelerators = Accelerators();
    GUT_Action* action = accelerators ? accelerators->GetAction(QString::fromLatin1(name)) : nullptr;
    if (!action)
        return;
    action->addTo(menu, false);
    action->validateAction();
}

struct PaletteName
{
    const char* layoutName;
    const char* menuText;
    int itemId;
};

const PaletteName kPalettes[] = {
    {"drawing_toolbar", QT_TRANSLATE_NOOP("QUI_LayoutManagerMacImpl", "&Drawing Tools"), -4},
    {"scene-operation_toolbar", QT_TRANSLATE_NOOP("QUI_LayoutManagerMacImpl", "&Animation Tools"), -5},
    {"bone_toolbar", QT_TRANSLATE_NOOP("QUI_LayoutManagerMacImpl", "&Bone Tools"), -6},
    {"fx_toolbar", QT_TRANSLATE_NOOP("QUI_LayoutManagerMacImpl", "&Effects"), -7},
};

// A stored place worth restoring: at least this big (zeros read as 1 x 1)
// and starting on a screen.
constexpr int kSmallestMainWindow = 50;

bool OnSomeScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(rect.topLeft()))
            return true;
    return false;
}

} // namespace

QUI_LayoutManagerMacImpl::QUI_LayoutManagerMacImpl() = default;

QUI_LayoutManagerMacImpl::~QUI_LayoutManagerMacImpl()
{
    m_drawing.reset();
    m_animation.reset();
    m_bone.reset();
    m_effects.reset();
    delete m_mainToolBar;
}

UT_String QUI_LayoutManagerMacImpl::LayoutFileName() const
{
    return UT_String("cvn_mac_layouts.bin");
}

QWidget* QUI_LayoutManagerMacImpl::GetWindowParent(int id) const
{
    return HasWindow(id) ? MainWindow() : nullptr;
}

UI_CarbonFloatingToolBar* QUI_LayoutManagerMacImpl::Palette(int itemId) const
{
    switch (itemId) {
    case eDrawingToolsItem:
        return m_drawing.get();
    case eAnimationToolsItem:
        return m_animation.get();
    case eBoneToolsItem:
        return m_bone.get();
    case eEffectsItem:
        return m_effects.get();
    default:
        return nullptr;
    }
}

void QUI_LayoutManagerMacImpl::PopulateWindowMenu(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    AddNamed(menu, "windowMinimize");
    AddNamed(menu, "bringAllFront");
    menu->addSeparator();
    if (GuiFlag(GUT_ConfigGUI::eSaveWorkspaceAutomatically))
        AddNamed(menu, "LoadDefaultLayout");
    else
        AddWorksapceSubMenu(menu);
    menu->addSeparator();
    AddShowHideWindowsActions(menu);
    if ((m_drawing || m_animation) && NativeToolBars()) {
        menu->addSeparator();
        for (const PaletteName& palette : kPalettes) {
            const UI_CarbonFloatingToolBar* bar = Palette(palette.itemId);
            if (!bar)
                continue;
            GUT_MenuItemId::InsertItem(menu, tr(palette.menuText), palette.itemId);
            QAction* item = GUT_MenuItemId::FindActionForId(menu, palette.itemId);
            item->setEnabled(HasWorkingDoc());
            item->setCheckable(true);
            item->setChecked(bar->IsVisible());
        }
    }
    menu->addSeparator();
    AddNamed(menu, "viewStatusBar");
    menu->addSeparator();
    AddNamed(menu, "toggleSideDockPriority");
}

void QUI_LayoutManagerMacImpl::ShowPalette(UI_CarbonFloatingToolBar& palette)
{
    // Placed before it maps: a window mapped where it was and moved after
    // shows over the bars or another palette until the manager catches up.
    if (QWidget* window = palette.Window(); window && !window->isVisible()) {
        m_showing = window;
        KeepPalettesClear();
        m_showing = nullptr;
    }
    palette.OnShowToolBar();
}

void QUI_LayoutManagerMacImpl::OnMenuWindowActivated(int id)
{
    if (UI_CarbonFloatingToolBar* bar = Palette(id)) {
        if (bar->IsVisible())
            bar->OnShowToolBar();
        else
            ShowPalette(*bar);
        m_placedAgain = 0;
        KeepPalettesClearSoon();
    }
}

bool QUI_LayoutManagerMacImpl::ShowPaletteOf(const GUT_Action* action)
{
    if (!action || !NativeToolBars())
        return false;
    // The effects palette holds commands, not tools: an effect added from a
    // menu leaves it as it was.
    for (UI_CarbonFloatingToolBar* palette : {m_drawing.get(), m_animation.get(), m_bone.get()}) {
        if (!palette)
            continue;
        for (const UI_BevelToolButton* button : palette->Buttons()) {
            const std::vector<GUT_Action*>& actions = button->Actions();
            if (button->CurrentAction() != action && std::find(actions.begin(), actions.end(), action) == actions.end())
                continue;
            if (!palette->IsVisible()) {
                // Shown for the eyes: the keys stay with the window the
                // user works in.
                const QPointer<QWidget> active = QApplication::activeWindow();
                const QPointer<QWidget> focus = QApplication::focusWidget();
                ShowPalette(*palette);
                if (active && active != QApplication::activeWindow())
                    QApplication::setActiveWindow(active);
                if (focus && focus != QApplication::focusWidget())
                    focus->setFocus(Qt::OtherFocusReason);
                KeepPalettesClearSoon();
            }
            return true;
        }
    }
    return false;
}

std::vector<QRect> QUI_LayoutManagerMacImpl::PanelTitles() const
{
    std::vector<QRect> titles;
    QMainWindow* mainWindow = MainWindow();
    if (!mainWindow)
        return titles;
    const QRect inside(QPoint(0, 0), mainWindow->size());
    for (const QDockWidget* dock : mainWindow->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QWidget* title = dock->titleBarWidget();
        if (!dock->isVisible() || dock->isFloating() || !inside.intersects(dock->geometry()) || !title
            || !title->isVisible())
            continue;
        titles.emplace_back(title->mapToGlobal(QPoint(0, 0)), title->size());
    }
    return titles;
}

QRect QUI_LayoutManagerMacImpl::BarsStrip() const
{
    QMainWindow* mainWindow = MainWindow();
    if (!mainWindow)
        return QRect();
    const QWidget* central = mainWindow->centralWidget();
    const QRect frame = mainWindow->frameGeometry();
    const int barsBottom = central && central->isVisible() ? central->mapToGlobal(QPoint(0, 0)).y()
                                                           : mainWindow->mapToGlobal(QPoint(0, 0)).y();
    return QRect(frame.left(), frame.top(), frame.width(), std::max(0, barsBottom - frame.top()));
}

bool QUI_LayoutManagerMacImpl::PaletteClear(const QWidget* window) const
{
    const QRect frame = window->frameGeometry();
    if (frame.intersects(BarsStrip()))
        return false;
    // Reshaped late (a busy manager's word on an earlier size), a palette
    // may reach past its screen. At a scale of more than one a frame is
    // rounded to the program's pixels, by a pixel.
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        if (!(window->devicePixelRatioF() > 1.0 ? area.adjusted(-1, -1, 1, 1) : area).contains(frame))
            return false;
    }
    for (const UI_CarbonFloatingToolBar* palette : {m_drawing.get(), m_animation.get(), m_bone.get(), m_effects.get()}) {
        const QWidget* other = palette ? palette->Window() : nullptr;
        if (other && other != window && other->isVisible() && other->frameGeometry().intersects(frame))
            return false;
    }
    return true;
}

QRect QUI_LayoutManagerMacImpl::ToolWindowArea() const
{
    QMainWindow* mainWindow = MainWindow();
    QWidget* central = mainWindow ? mainWindow->centralWidget() : nullptr;
    if (!central || !central->isVisible())
        return QRect();
    const QWidget* best = nullptr;
    for (const QWidget* child : central->findChildren<QWidget*>())
        if (child->isVisible() && child->property(QUI_Window::kToolWindowArea).toBool()
            && (!best || child->width() * child->height() > best->width() * best->height()))
            best = child;
    if (!best)
        best = central;
    return QRect(best->mapToGlobal(QPoint(0, 0)), best->size());
}

void QUI_LayoutManagerMacImpl::KeepPalettesClear()
{
    QMainWindow* mainWindow = MainWindow();
    if (!mainWindow)
        return;
    // The strip of the main window above its panels: the menu bar and the
    // tool bars, which a palette must not cover.
    if (QLayout* layout = mainWindow->layout())
        layout->activate();
    QWidget* central = mainWindow->centralWidget();
    if (central != m_watchedCentral) {
        if (m_watchedCentral)
            m_watchedCentral->removeEventFilter(this);
        m_watchedCentral = central;
        if (central)
            central->installEventFilter(this);
    }
    const QRect frame = mainWindow->frameGeometry();
    const QRect bars = BarsStrip();
    constexpr int kGap = 4;
    const QRect content = ToolWindowArea().adjusted(kGap, kGap, -kGap, -kGap);
    // What of the main window a palette may cover when its canvas is full:
    // below the bars, on the screen.
    QRect room(frame.left(), bars.bottom() + 1 + kGap, frame.width(), frame.bottom() - bars.bottom() - kGap);
    if (const QScreen* screen = mainWindow->screen())
        room &= screen->availableGeometry();
    const std::vector<UI_CarbonFloatingToolBar*> palettes{m_drawing.get(), m_animation.get(), m_bone.get(),
                                                          m_effects.get()};
    std::vector<QRect> placed;
    for (UI_CarbonFloatingToolBar* palette : palettes) {
        QWidget* window = palette ? palette->Window() : nullptr;
        if (!window || (!window->isVisible() && window != m_showing))
            continue;
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        // The window manager's frame around the palette (its title); one not
        // framed yet, to be shown or shown and not yet taken by a busy
        // manager, will be framed as the others are.
        const QMargins decoration =
            window == m_showing || FrameMargins(window).isNull() ? FrameOfPalettes(window) : FrameMargins(window);
        QRect rect = window->geometry().marginsAdded(decoration);
        if (area.isValid() && rect.top() < area.top())
            rect.moveTop(area.top());
        // Over the main window a palette lies on its canvas: the panels
        // around it and their titles stay in sight.
        const bool canvas = content.isValid() && !content.isEmpty();
        if (canvas && rect.intersects(frame)) {
            placed.push_back(PlaceOnCanvas(*palette, decoration, rect, content, room, placed));
            MoveFrame(window, placed.back().topLeft(), decoration);
            continue;
        }
        // Beside the main window a palette may run the screen's height; over
        // it, it starts below the bars.
        const QRect reach(rect.left(), rect.top(), rect.width(), area.isValid() ? area.bottom() - rect.top() : 0);
        if (reach.intersects(bars))
            rect.moveTop(std::max(rect.top(), bars.bottom() + 1 + kGap));
        if (area.isValid()) {
            palette->FitHeight(area.bottom() - rect.top() - decoration.top() - decoration.bottom() - kGap);
            rect.setSize(window->size().grownBy(decoration));
        }
        // Clear of the palettes placed before it: to the right of the one it
        // meets, or under it where the right would take a palette beside
        // the main window over it and there is room below.
        const bool beside = !rect.intersects(frame);
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect& other : placed)
                if (rect.intersects(other)) {
                    QRect right = rect;
                    right.moveLeft(other.right() + 1 + kGap);
                    QRect below = rect;
                    below.moveTopLeft(QPoint(other.left(), other.bottom() + 1 + kGap));
                    const bool under = beside && right.intersects(frame) && !below.intersects(frame)
                                       && area.isValid() && below.bottom() <= area.bottom();
                    rect = under ? below : right;
                    moved = true;
                }
        }
        if (area.isValid()) {
            if (rect.bottom() > area.bottom())
                rect.moveBottom(area.bottom());
            if (rect.right() > area.right())
                rect.moveRight(area.right());
            if (rect.top() < area.top())
                rect.moveTop(area.top());
            if (rect.left() < area.left())
                rect.moveLeft(area.left());
        }
        // No room beside the main window: over it, on its canvas.
        if (canvas && rect.intersects(frame))
            rect = PlaceOnCanvas(*palette, decoration, rect, content, room, placed);
        placed.push_back(rect);
        MoveFrame(window, rect.topLeft(), decoration);
    }
}

QMargins QUI_LayoutManagerMacImpl::FrameMargins(const QWidget* window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QMargins QUI_LayoutManagerMacImpl::FrameOfPalettes(const QWidget* window) const
{
    for (const UI_CarbonFloatingToolBar* palette : {m_drawing.get(), m_animation.get(), m_bone.get(), m_effects.get()}) {
        const QWidget* other = palette ? palette->Window() : nullptr;
        if (other && other != window && other->isVisible() && !FrameMargins(other).isNull())
            return FrameMargins(other);
    }
    return FrameMargins(window);
}

void QUI_LayoutManagerMacImpl::MoveFrame(QWidget* window, const QPoint& frame, const QMargins& decoration)
{
    // A framed window moves by its frame; one still to map or to frame is
    // placed by its content, which the manager frames where it lies.
    if (window->isVisible() && !FrameMargins(window).isNull())
        window->move(frame);
    else
        window->setGeometry(QRect(frame + QPoint(decoration.left(), decoration.top()), window->size()));
}

QRect QUI_LayoutManagerMacImpl::PlaceOnCanvas(UI_CarbonFloatingToolBar& palette, const QMargins& decoration,
                                              const QRect& from, const QRect& content, const QRect& room,
                                              const std::vector<QRect>& placed) const
{
    QWidget* window = palette.Window();
    constexpr int kGap = 4;
    constexpr int kCell = UI_CarbonFloatingToolBar::kCellSize;
    const auto free = [&placed](const QRect& r) {
        return std::none_of(placed.begin(), placed.end(), [&r](const QRect& o) { return o.intersects(r); });
    };
    const std::vector<QRect> titles = PanelTitles();
    const auto clearOfTitles = [&titles](const QRect& r) {
        return std::none_of(titles.begin(), titles.end(), [&r](const QRect& t) { return t.intersects(r); });
    };
    const auto within = [](const QRect& bounds, QRect r) {
        r.moveLeft(std::max(bounds.left(), std::min(r.left(), bounds.right() + 1 - r.width())));
        r.moveTop(std::max(bounds.top(), std::min(r.top(), bounds.bottom() + 1 - r.height())));
        return r;
    };
    // Where it was, the canvas's corner, then beside or under each placed.
    const auto places = [&](QSize size) {
        std::vector<QRect> at{within(content, QRect(from.topLeft(), size)), QRect(content.topLeft(), size)};
        for (const QRect& o : placed)
            for (const QPoint corner : {QPoint(o.right() + 1 + kGap, o.top()), QPoint(o.left(), o.bottom() + 1 + kGap),
                                        QPoint(content.left(), o.bottom() + 1 + kGap),
                                        QPoint(o.right() + 1 + kGap, content.top())})
                at.emplace_back(corner, size);
        return at;
    };
    const int buttons = std::max(1, int(palette.Buttons().size()));
    // A tall palette (the drawing tools) stands on the canvas's height,
    // the others lie in a row; a shape that does not fit on the canvas beside
    // the others gives way to the next: more rows, then fewer.
    const int tall = std::clamp((content.height() - decoration.top() - decoration.bottom()) / kCell, 1, buttons);
    const int first = buttons > 2 * tall ? tall : 1;
    std::vector<int> rows;
    for (int r = first; r <= buttons; ++r)
        rows.push_back(r);
    for (int r = first - 1; r >= 1; --r)
        rows.push_back(r);
    for (const int r : rows) {
        palette.FitHeight(r * kCell);
        const QSize size = window->size().grownBy(decoration);
        if (size.width() > content.width() || size.height() > content.height())
            continue;
        for (const QRect& r2 : places(size))
            if (content.contains(r2) && free(r2))
                return r2;
    }
    // The canvas cannot hold it beside the others: elsewhere over the main
    // window, clear of them and of the panels' titles; at worst on the
    // canvas over another palette.
    palette.FitHeight(first * kCell);
    const QSize size = window->size().grownBy(decoration);
    std::vector<QRect> wider = places(size);
    for (const QRect& t : titles)
        wider.emplace_back(QPoint(t.left(), t.bottom() + 1 + kGap), size);
    wider.emplace_back(QPoint(room.left(), room.bottom() + 1 - size.height()), size);
    wider.emplace_back(QPoint(room.right() + 1 - size.width(), room.bottom() + 1 - size.height()), size);
    for (const QRect& r2 : wider)
        if (room.contains(r2) && free(r2) && clearOfTitles(r2))
            return r2;
    return within(content, QRect(from.topLeft(), size));
}

namespace {

// The docks of the main window docked in sight in the area: shown, and in
// front of their tab group (Qt parks the others outside the window).
std::vector<QDockWidget*> DockedInSight(QMainWindow* mainWindow, Qt::DockWidgetArea area)
{
    std::vector<QDockWidget*> docks;
    const QRect inside(QPoint(0, 0), mainWindow->size());
    for (QDockWidget* dock : mainWindow->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dock->isVisible() && !dock->isFloating() && mainWindow->dockWidgetArea(dock) == area
            && inside.intersects(dock->geometry()))
            docks.push_back(dock);
    return docks;
}

int Area(const QWidget* widget)
{
    return widget->width() * widget->height();
}

} // namespace

bool QUI_LayoutManagerMacImpl::SmallScreen() const
{
    const QMainWindow* mainWindow = MainWindow();
    const QScreen* screen = mainWindow ? mainWindow->screen() : nullptr;
    return screen && screen->availableGeometry().height() < s_roomyHeight;
}

void QUI_LayoutManagerMacImpl::FitPanelsToScreen()
{
    QMainWindow* mainWindow = MainWindow();
    const bool applied = std::exchange(m_sidesGiveWay, false);
    const bool small = SmallScreen();
    // On a larger screen only the workspace that took the small screen's
    // place, in the window the small screen left: grown, it would leave the
    // Timeline squeezed to its title.
    if (!small && !IsSystemLayout(CurrentLayout().GetID()))
        m_cameFromSmallScreen = false;
    if (!mainWindow || !mainWindow->centralWidget() || (!small && !m_cameFromSmallScreen))
        return;
    // Where the workspace put the docks.
    if (QLayout* layout = mainWindow->layout())
        layout->activate();
    std::vector<QDockWidget*> below = DockedInSight(mainWindow, Qt::BottomDockWidgetArea);
    if (applied && small) {
        // Each side dock shown, in front of its group or behind it.
        std::vector<QDockWidget*> side;
        for (QDockWidget* dock : mainWindow->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const Qt::DockWidgetArea area = mainWindow->dockWidgetArea(dock);
            if (dock->isVisible() && !dock->isFloating()
                && (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea))
                side.push_back(dock);
        }
        if (!side.empty()) {
            // The topmost in sight leads the group and stays in front.
            const QRect inside(QPoint(0, 0), mainWindow->size());
            const auto before = [&inside](const QDockWidget* a, const QDockWidget* b) {
                const bool aInSight = inside.intersects(a->geometry()), bInSight = inside.intersects(b->geometry());
                if (aInSight != bInSight)
                    return aInSight;
                return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
            };
            std::stable_sort(side.begin(), side.end(), before);
            QDockWidget* lead = side.front();
            QDockWidget* beside = nullptr;
            for (QDockWidget* dock : below)
                if (!beside || Area(dock) > Area(beside))
                    beside = dock;
            // At the end of the area, beside the panels there (a split of a
            // tabbed dock would join its tabs).
            mainWindow->addDockWidget(Qt::BottomDockWidgetArea, lead, Qt::Horizontal);
            for (QDockWidget* dock : side)
                if (dock != lead)
                    mainWindow->tabifyDockWidget(lead, dock);
            lead->raise();
            m_fittedFrom = m_applyingId;
            if (QLayout* layout = mainWindow->layout())
                layout->activate();
            // The panels below keep most of the width: the Timeline's frames.
            if (beside)
                mainWindow->resizeDocks({beside, lead}, {mainWindow->width() * 3 / 5, mainWindow->width() * 2 / 5},
                                        Qt::Horizontal);
            below = DockedInSight(mainWindow, Qt::BottomDockWidgetArea);
        }
    }
    // Two fifths of the height for the panels below, the rest for the canvas
    // (the tool windows lie on it); on a larger screen room for the
    // Timeline's rows, the arrangement otherwise as made.
    const int share = small ? mainWindow->height() * 2 / 5 : std::min(kLeastBelow, mainWindow->height() * 2 / 5);
    std::vector<QDockWidget*> squeezed;
    for (QDockWidget* dock : below)
        if (dock->height() < (small ? share * 3 / 4 : share))
            squeezed.push_back(dock);
    if (squeezed.empty())
        return;
    mainWindow->resizeDocks({squeezed.front()}, {share}, Qt::Vertical);
    if (QLayout* layout = mainWindow->layout())
        layout->activate();
}

bool QUI_LayoutManagerMacImpl::eventFilter(QObject* watched, QEvent* event)
{
    // A main window maximised, restored, resized or moved may now lie under
    // a palette: the palettes move clear once it has settled. The move
    // counts on its own: the window manager may report the new size of a
    // maximised window before its new place, and the bars are where the
    // window is.
    if (watched == MainWindow()
        && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize
            || event->type() == QEvent::Move)) {
        if (event->type() == QEvent::Resize)
            FitPanelsToScreen();
        m_placedAgain = 0;
        KeepPalettesClearSoon();
    }
    // A panel shown or closed moves the canvas the palettes keep to.
    if (watched == m_watchedCentral && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        m_placedAgain = 0;
        KeepPalettesClearSoon();
    }
    // Framing a palette moves no window: Qt learns the frame then, and a
    // palette placed before, by a frame it did not know yet, may lie under
    // its own title over the bars or another palette. It is placed again
    // once on the screen.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        if (QWindow* handle = static_cast<QWidget*>(watched)->windowHandle(); handle && PaletteOfHandle(handle))
            handle->installEventFilter(this);
    } else if (event->type() == QEvent::Expose) {
        if (auto* handle = qobject_cast<QWindow*>(watched); handle && handle->isExposed()) {
            const QWidget* window = PaletteOfHandle(handle);
            if (window && window->isVisible() && !PaletteClear(window)) {
                m_placedAgain = 0;
                KeepPalettesClearSoon();
            }
        }
        return QUI_LayoutManagerInterface::eventFilter(watched, event);
    }
    // The window manager may frame or move a palette after it was placed
    // (a busy manager handles the placement late, or puts a newly mapped
    // window where it likes): one that lands over another palette or the
    // bars is placed again.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType()) {
        const auto* window = static_cast<const QWidget*>(watched);
        for (const UI_CarbonFloatingToolBar* palette :
             {m_drawing.get(), m_animation.get(), m_bone.get(), m_effects.get()})
            if (palette && palette->Window() == window && window->isVisible() && !PaletteClear(window)
                && !m_clearingPending && m_placedAgain < kMostPlacedAgain) {
                // A few times only: where no place is clear, the reshaping
                // would call for another. The moves a busy manager reports
                // before the placement asked for runs count once.
                ++m_placedAgain;
                KeepPalettesClearSoon();
            }
        return QUI_LayoutManagerInterface::eventFilter(watched, event);
    }
    return QUI_LayoutManagerInterface::eventFilter(watched, event);
}

const QWidget* QUI_LayoutManagerMacImpl::PaletteOfHandle(const QWindow* handle) const
{
    for (const UI_CarbonFloatingToolBar* palette : {m_drawing.get(), m_animation.get(), m_bone.get(), m_effects.get()})
        if (palette && palette->Window() && palette->Window()->windowHandle() == handle)
            return palette->Window();
    return nullptr;
}

void QUI_LayoutManagerMacImpl::KeepPalettesClearSoon()
{
    // Once the window manager has placed and framed the windows.
    if (m_clearingPending)
        return;
    m_clearingPending = true;
    QTimer::singleShot(100, this, [this] {
        m_clearingPending = false;
        KeepPalettesClear();
    });
}

void QUI_LayoutManagerMacImpl::LoadToolBars()
{
    UI_Accelerators* accelerators = Accelerators();
    QMainWindow* mainWindow = MainWindow();
    if (!accelerators || !mainWindow)
        return;
    if (!NativeToolBars()) {
        if (GuiFlag(GUT_ConfigGUI::eBool61))
            m_toolBar1 = RM_GuiResource::RM_LoadNotFloatingToolBar(mainWindow, *accelerators,
                                                                   UT_String("drawing_tool_bar.xml"));
        if (GuiFlag(GUT_ConfigGUI::eBool62))
            m_toolBar2 = RM_GuiResource::RM_LoadNotFloatingToolBar(mainWindow, *accelerators,
                                                                   UT_String("scene_tool_bar.xml"));
        return;
    }
    const struct
    {
        GUT_ConfigGUI::BoolConfig_t flag;
        const char* file;
        std::unique_ptr<UI_CarbonFloatingToolBar>& palette;
    } palettes[] = {
        {GUT_ConfigGUI::eBool61, "drawing_tool_bar.xml", m_drawing},
        {GUT_ConfigGUI::eBool62, "scene_tool_bar.xml", m_animation},
        {GUT_ConfigGUI::eBool63, "bone_tool_bar.xml", m_bone},
        {GUT_ConfigGUI::eBool64, "fx_tool_bar.xml", m_effects},
    };
    for (const auto& palette : palettes)
        if (GuiFlag(palette.flag))
            palette.palette.reset(RM_GuiResource::RM_LoadFloatingToolBar(mainWindow, *accelerators,
                                                                         UT_String(palette.file)));
    for (const auto& palette : palettes)
        if (palette.palette && palette.palette->Window())
            palette.palette->Window()->installEventFilter(this);
    mainWindow->installEventFilter(this);
    BuildMainCocoToolBar();
}

void QUI_LayoutManagerMacImpl::BuildMainCocoToolBar()
{
    delete m_mainToolBar;
    m_mainToolBar = new UI_CocoToolBar(this, QStringLiteral("%1 carbon toolbar").arg("MainWindow").toUtf8().constData());
    if (UI_Accelerators* accelerators = Accelerators())
        RM_GuiResource::RM_LoadToolBars(m_mainToolBar, UT_String("default_tool_bar.xml"), *accelerators);
    m_mainToolBar->AddToWindow(MainWindow());
}

void QUI_LayoutManagerMacImpl::DeleteToolBars()
{
    QMainWindow* mainWindow = MainWindow();
    for (QToolBar** bar : {&m_toolBar1, &m_toolBar2}) {
        if (!*bar)
            continue;
        if (mainWindow)
            mainWindow->removeToolBar(*bar);
        delete *bar;
        *bar = nullptr;
    }
    delete m_mainToolBar;
    m_mainToolBar = nullptr;
    if (mainWindow) {
        for (GUT_ToolBar* bar : mainWindow->findChildren<GUT_ToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            mainWindow->removeToolBar(bar);
            delete bar;
        }
    }
    m_drawing.reset();
    m_animation.reset();
    m_bone.reset();
    m_effects.reset();
    if (mainWindow)
        mainWindow->removeEventFilter(this);
    if (m_watchedCentral)
        m_watchedCentral->removeEventFilter(this);
    m_watchedCentral = nullptr;
}

QUI_LayoutManagerMacImpl::WidgetList& QUI_LayoutManagerMacImpl::HiddenTools()
{
    static WidgetList* toolsList = new WidgetList;
    return *toolsList;
}

QUI_LayoutManagerMacImpl::PaletteList& QUI_LayoutManagerMacImpl::HiddenPalettes()
{
    static PaletteList* floatingBarList = new PaletteList;
    return *floatingBarList;
}

void QUI_LayoutManagerMacImpl::OnShowFloatingTools()
{
    if (!HasWorkingDoc())
        return;
    const bool wasHidden = AreFloatingToolsHidden();
    SetFloatingToolsHiddenFlag(!wasHidden);
    ShowFloatingTools(wasHidden, HiddenTools(), HiddenPalettes());
}

void QUI_LayoutManagerMacImpl::ShowFloatingTools(bool show, WidgetList& widgets, PaletteList& palettes)
{
    if (show) {
        // What went meanwhile is skipped.
        for (const QPointer<QWidget>& widget : widgets)
            if (widget)
                widget->setVisible(true);
        widgets.clear();
        for (const QPointer<UI_CarbonFloatingToolBar>& palette : palettes)
            if (palette && !palette->IsVisible())
                palette->OnShowToolBar();
        return;
    }
    widgets.clear();
    palettes.clear();
    QMainWindow* mainWindow = MainWindow();
    // The palettes are floating windows in either mode.
    for (UI_CarbonFloatingToolBar* palette : {m_drawing.get(), m_animation.get(), m_bone.get(), m_effects.get()}) {
        if (palette && palette->IsVisible()) {
            palettes.emplace_back(palette);
            palette->OnShowToolBar();
        }
    }
    if (IsFullScreen()) {
        if (mainWindow) {
            for (GUT_ToolBar* bar : mainWindow->findChildren<GUT_ToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (bar->isVisible()) {
                    widgets.emplace_back(bar);
                    bar->hide();
                }
            }
        }
    }
    for (auto it = BeginWindow(); it != EndWindow(); ++it) {
        QUI_Window* window = it->second;
        QWidget* widget = window ? window->window() : nullptr;
        if (!widget || !widget->isVisible() || IsCentralWidget(it->first))
            continue;
        auto* dock = qobject_cast<GUT_DockWidget*>(widget);
        if (IsFullScreen() || (dock && dock->isFloating())) {
            widgets.emplace_back(widget);
            window->Hide();
        }
    }
}

void QUI_LayoutManagerMacImpl::OnShowHideToolbar()
{
    if (NativeToolBars() && m_mainToolBar)
        m_mainToolBar->OnShowHideToolbar();
}

void QUI_LayoutManagerMacImpl::OnCustomizeMainToolbar()
{
    if (NativeToolBars() && m_mainToolBar)
        m_mainToolBar->OnCustomizeToolbar();
}

void QUI_LayoutManagerMacImpl::OnUpdateShowHideToolbar(GUT_CmdUI* io_cmdUI)
{
    io_cmdUI->SetEnabled(false);
    if (NativeToolBars() && m_mainToolBar)
        m_mainToolBar->OnUpdateShowHideToolbar(io_cmdUI);
}

void QUI_LayoutManagerMacImpl::OnUpdateCustomizeMainToolbar(GUT_CmdUI* io_cmdUI)
{
    io_cmdUI->SetEnabled(false);
    if (NativeToolBars() && m_mainToolBar)
        m_mainToolBar->OnUpdateCustomizeToolbar(io_cmdUI);
}

void QUI_LayoutManagerMacImpl::SaveOSSpeceficControlsState(QUI_Layout& layout)
{
    if (!NativeToolBars()) {
        layout.SetFloatingBarState(UT_String(kPalettes[0].layoutName), 5, 124, true);
        layout.SetFloatingBarState(UT_String(kPalettes[1].layoutName), 5, 384, true);
        return;
    }
    for (const PaletteName& name : kPalettes) {
        if (UI_CarbonFloatingToolBar* palette = Palette(name.itemId)) {
            int x = 0, y = 0;
            bool visible = false;
            palette->GetState(x, y, visible);
            layout.SetFloatingBarState(UT_String(name.layoutName), x, y, visible);
        }
    }
}

void QUI_LayoutManagerMacImpl::RestoreOSSpeceficControlsState(const QUI_Layout& layout)
{
    // The workspace kept automatically while a small screen's fit was in
    // force is, on a larger screen, the workspace it came from (as the
    // Window menu offers it: the user's own where they saved over it).
    const bool system = IsSystemLayout(layout.GetID());
    const int fittedFrom = system ? 0 : SmallScreenFitOf(layout.GetID());
    if (fittedFrom > 0 && fittedFrom != layout.GetID() && !SmallScreen()) {
        for (const QUI_Layout& offered : MenuLayouts())
            if ((offered.GetID() == fittedFrom || offered.GetOverWritedLayout() == fittedFrom)
                && offered.GetLayoutMode() == layout.GetLayoutMode()) {
                m_cameFromSmallScreen = true;
                SetCurrentLayout(offered, true);
                return;
            }
    }
    m_fittedFrom = fittedFrom;
    // The program's own workspaces; the user's stay as they were made.
    m_sidesGiveWay = system;
    m_applyingId = layout.GetID();
    FitPanelsToScreen();
    if (!NativeToolBars())
        return;
    for (const PaletteName& name : kPalettes) {
        if (UI_CarbonFloatingToolBar* palette = Palette(name.itemId)) {
            int x = 0, y = 0;
            bool visible = false;
            layout.GetFloatingBarState(UT_String(name.layoutName), x, y, visible);
            palette->RestoreState(x, y, visible);
        }
    }
    KeepPalettesClearSoon();
}

void QUI_LayoutManagerMacImpl::KeptAutomatically(const QUI_Layout& layout)
{
    SetSmallScreenFitOf(layout.GetID(), m_fittedFrom);
}

void QUI_LayoutManagerMacImpl::SaveMainWindowState() const
{
    QMainWindow* mainWindow = MainWindow();
    if (!mainWindow)
        return;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(mainWindow->windowState()) << mainWindow->geometry();
    PR_Preferences::GetInstance()->StoreUserBinaryPref(kSection, kMainWindowPos,
                                                       std::string(bytes.constData(), std::size_t(bytes.size())));
}

void QUI_LayoutManagerMacImpl::RestoreMainWindowState()
{
    QMainWindow* mainWindow = MainWindow();
    if (!mainWindow)
        return;
    const std::string stored = PR_Preferences::GetInstance()->LoadUserBinaryPref(kSection, kMainWindowPos);
    if (stored.size() == 20) {
        QByteArray bytes(stored.data(), int(stored.size()));
        QDataStream stream(bytes);
        qint32 state = 0;
        QRect geometry;
        stream >> state >> geometry;
        const Qt::WindowStates known = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
        if (stream.status() == QDataStream::Ok && geometry.width() >= kSmallestMainWindow &&
            geometry.height() >= kSmallestMainWindow && OnSomeScreen(geometry)) {
            mainWindow->setWindowState(Qt::WindowStates(state) & known);
            mainWindow->setGeometry(geometry);
            return;
        }
    }
    // The first run's placement: the base finds no geometry of its own form
    // in these bytes.
    QUI_LayoutManagerInterface::RestoreMainWindowState();
}

void QUI_LayoutManagerMacImpl::SetupFullScreen(bool on)
{
    if (on == IsFullScreen())
        return;
    QMainWindow* mainWindow = MainWindow();
    if (on) {
        if (NativeToolBars()) {
            delete m_mainToolBar;
            m_mainToolBar = nullptr;
        }
        if (mainWindow)
            s_lastWindowState = mainWindow->windowState();
        SaveMainWindowState();
        SetFullScreenFlag(true);
        if (mainWindow)
            mainWindow->showFullScreen();
        return;
    }
    SetFullScreenFlag(false);
    if (mainWindow)
        mainWindow->setWindowState(s_lastWindowState);
    RestoreMainWindowState();
    if (NativeToolBars()) {
        // Runs from the full-screen command: nothing may cross the event loop.
        try {
            BuildMainCocoToolBar();
        } catch (const std::runtime_error& e) {
            qCDebug(cvnDiagnostics) << e.what();
        }
    }
}

void QUI_LayoutManagerMacImpl::SetupAppForIdleState()
{
    QMainWindow* mainWindow = MainWindow();
    if (!mainWindow)
        return;
    mainWindow->show();
    for (auto it = BeginWindow(); it != EndWindow(); ++it) {
        if (!IsCentralWidget(it->first) || !it->second)
            continue;
        if (it->second->window() && mainWindow->centralWidget() == it->second->window())
            mainWindow->takeCentralWidget();
        it->second->SetParent(nullptr);
    }
    mainWindow->setCentralWidget(new QFrame(mainWindow));
}
