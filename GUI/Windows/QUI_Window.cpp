#include "GUI/Windows/QUI_Window.h"

#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Platform/Desktop/PLD_Sheets.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

std::map<int, QUI_Window::WindowDef>& QUI_Window::WindowsDef()
{
    static std::map<int, WindowDef> table{
        {2, {375, 375, 1, false}},  {3, {375, 375, 1, false}},  {4, {375, 375, 1, false}},  {5, {375, 375, 1, false}},
        {6, {550, 500, 8, true}},   {7, {550, 500, 8, true}},   {8, {200, 300, 2, false}},  {9, {1000, 300, 8, false}},
        {10, {1000, 300, 8, true}}, {11, {295, 600, 2, false}}, {12, {275, 300, 2, false}}, {13, {270, 250, 2, false}},
        {14, {275, 320, 2, false}}, {15, {250, 330, 2, false}}, {16, {320, 610, 2, false}}, {18, {1000, 300, 8, false}},
        {19, {375, 375, 1, false}}, {20, {200, 200, 2, false}}, {21, {200, 200, 2, false}},
    };
    return table;
}

namespace {

const QUI_Window::WindowDef& Row(int id)
{
    auto& table = QUI_Window::WindowsDef();
    auto it = table.find(id);
    if (it == table.end())
        it = table.emplace(id, QUI_Window::WindowDef{-1, -1, 1, false}).first;
    return it->second;
}

// Qt keeps a dock tabbed behind another visible and parks it outside the
// main window; only the current tab of a group lies inside.
bool IsTabbedBehind(QWidget* top)
{
    auto* dock = qobject_cast<QDockWidget*>(top);
    if (!dock || dock->isFloating() || !dock->isVisible())
        return false;
    auto* main = qobject_cast<QMainWindow*>(dock->parentWidget());
    if (!main || main->tabifiedDockWidgets(dock).isEmpty())
        return false;
    return !QRect(QPoint(), main->size()).intersects(dock->geometry());
}

// The share of the main window a panel shown again may take at most, so
// the panels beside it stay usable.
constexpr double kMostOfMainWindow = 0.45;

// Asks the main window for `wanted` in each extent the dock lacks, and lays
// the docks out at once: the dock has its size when this returns, not once
// the layout request that the change posted comes round (Qt gives a dock
// raised in a tab group the group's old place until then).
void AskForRoom(QMainWindow* main, QDockWidget* dock, QSize wanted)
{
    // A side dock's width and a bottom dock's height are the area's; the
    // other extent is shared with the neighbours in the same area.
    const QSize now = dock->size();
    if (now.width() < wanted.width())
        main->resizeDocks({dock}, {wanted.width()}, Qt::Horizontal);
    if (now.height() < wanted.height())
        main->resizeDocks({dock}, {wanted.height()}, Qt::Vertical);
    main->layout()->activate();
}

// A dock shown in the main window at less than its content needs (Qt gives
// back the size it had when it was hidden, or a sliver beside its
// neighbours) gets the room its content can be used in: its default size
// or, when larger, its content's natural size, within a share of the main
// window, and no less than the content's least size.
void GiveDockRoom(QDockWidget* dock, QSize wanted, QSize natural)
{
    auto* main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (!main || dock->isFloating() || !dock->isVisible())
        return;
    const QWidget* content = dock->widget();
    const QSize least = content ? content->minimumSizeHint().expandedTo(content->minimumSize()) : QSize();
    if (!wanted.isValid())
        wanted = least;
    // Room for the panel's own buttons to read whole, where the window has
    // it: its natural size within the dock's frame.
    if (natural.isValid() && content)
        wanted = wanted.expandedTo(natural + (content->size() - content->contentsRect().size()) + QSize(8, 8));
    wanted = wanted.boundedTo(QSize(int(main->width() * kMostOfMainWindow), int(main->height() * kMostOfMainWindow)));
    wanted = wanted.expandedTo(least);
    AskForRoom(main, dock, wanted);
    // Neighbours that cannot give way leave it a sliver: it joins the
    // biggest of them as a tab, in front, and so takes the place they had.
    const QSize got = dock->size();
    if (got.width() * 3 >= wanted.width() * 2 && got.height() * 3 >= wanted.height() * 2)
        return;
    const Qt::DockWidgetArea area = main->dockWidgetArea(dock);
    QDockWidget* biggest = nullptr;
    for (QDockWidget* other : main->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == dock || other->isFloating() || !other->isVisible() || main->dockWidgetArea(other) != area
            || IsTabbedBehind(other))
            continue;
        const QSize size = other->size();
        if (!biggest || size.width() * size.height() > biggest->width() * biggest->height())
            biggest = other;
    }
    if (!biggest)
        return;
    main->tabifyDockWidget(biggest, dock);
    dock->show();
    dock->raise();
    // The group, freed of the sliver's place, asks for the room in its turn.
    AskForRoom(main, dock, wanted);
}

} // namespace

QSize QUI_Window::GetWindowSizeHint(int id)
{
    const WindowDef& row = Row(id);
    return QSize(row.width, row.height);
}

int QUI_Window::GetDockWidgetArea(int id)
{
    return Row(id).dockArea;
}

bool QUI_Window::WindowHasSplitter(int id)
{
    return Row(id).splitter;
}

QUI_Window::QUI_Window(const UT_String& internalName, const UT_String& title, QWidget* internalWidget,
                       WindowType_t type, int id)
    : m_title(title)
    , m_internalWidget(internalWidget)
    , m_windowType(type)
    , m_windowId(id)
    , m_widgetToCome(!internalWidget)
{
    setObjectName(internalName.ToQString());
    GUT_ActionTargetList::RegisterTarget(this);
    if (m_internalWidget)
        m_internalWidget->setWindowTitle(title.ToQString());
}

QUI_Window::~QUI_Window()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    ReleaseUngivenContent();
    if (m_topWidget && m_topWidget != m_internalWidget) {
        if (m_internalWidget) {
            m_internalWidget->setWindowFlags(Qt::WindowFlags());
            m_internalWidget->setParent(nullptr);
        }
        delete m_topWidget.data();
    }
}

QWidget* QUI_Window::internalWidget() const
{
    return m_internalWidget.data();
}

QWidget* QUI_Window::window() const
{
    return m_topWidget.data();
}

QObject* QUI_Window::GetParent() const
{
    return m_topWidget ? m_topWidget->parent() : nullptr;
}

void QUI_Window::SetParent(QWidget* parent)
{
    if (m_topWidget)
        m_topWidget->setParent(parent);
    m_parentWidget = parent;
}

void QUI_Window::SetInternalName(const UT_String& name)
{
    setObjectName(name.ToQString());
    if (m_topWidget)
        m_topWidget->setObjectName(name.ToQString());
}

void QUI_Window::SetWindowTitle(const UT_String& title)
{
    m_title = title;
    if (m_topWidget)
        m_topWidget->setWindowTitle(title.ToQString());
}

void QUI_Window::ReleaseUngivenContent()
{
    // A panel made in the dock before it was given to the window belongs to
    // whoever made it: it outlives the dock.
    if (auto* dock = m_widgetToCome ? qobject_cast<GUT_DockWidget*>(m_topWidget.data()) : nullptr)
        dock->ReleaseUngivenContent();
}

void QUI_Window::DropDock()
{
    ReleaseUngivenContent();
    if (!m_topWidget || m_topWidget == m_internalWidget)
        return;
    if (m_internalWidget)
        m_internalWidget->setParent(nullptr);
    delete m_topWidget.data();
    m_topWidget = nullptr;
}

void QUI_Window::ClearWindowFlags()
{
    // A panel never placed yet only needs its flags cleared: the dock takes
    // it in at once, and each move between parents re-applies the style
    // sheet to the whole panel.
    if (m_internalWidget->windowFlags() == Qt::WindowFlags())
        return;
    if (!m_internalWidget->parentWidget() && !m_internalWidget->testAttribute(Qt::WA_WState_Created))
        m_internalWidget->overrideWindowFlags(Qt::WindowFlags());
    else
        m_internalWidget->setWindowFlags(Qt::WindowFlags());
}

void QUI_Window::SetWindowMode(WindowMode_t mode)
{
    DropDock();
    m_windowMode = mode;
    if (!m_internalWidget && !(m_widgetToCome && mode == eDocked))
        return;
    if (mode == eDocked) {
        auto* dock =
            new GUT_MainWindowDockWidget(UT_String(objectName()), m_title, m_parentWidget.data(), Qt::WindowFlags());
        m_topWidget = dock;
        if (!m_internalWidget)
            return;
        ClearWindowFlags();
        // The dock shows its content when it first shows.
        dock->setInterneWidget(m_internalWidget);
        return;
    }
    m_topWidget = m_internalWidget.data();
    m_internalWidget->setWindowFlags(mode == eTopLevel ? Qt::Window : Qt::Widget);
}

QWidget* QUI_Window::ContentParent() const
{
    auto* dock = m_windowMode == eDocked ? qobject_cast<GUT_DockWidget*>(m_topWidget.data()) : nullptr;
    return dock ? dock->ContentParent() : nullptr;
}

void QUI_Window::SetInternalWidget(QWidget* widget)
{
    if (!m_widgetToCome || m_internalWidget || !widget)
        return;
    m_widgetToCome = false;
    m_internalWidget = widget;
    widget->setWindowTitle(m_title.ToQString());
    auto* dock = m_windowMode == eDocked ? qobject_cast<GUT_DockWidget*>(m_topWidget.data()) : nullptr;
    if (!dock) {
        SetWindowMode(m_windowMode);
        return;
    }
    ClearWindowFlags();
    dock->setInterneWidget(widget);
}

void QUI_Window::Show()
{
    if (!m_topWidget)
        return;
    const bool hidden = m_topWidget->isHidden();
    m_topWidget->setVisible(true);
    m_topWidget->raise();
    if (hidden)
        RoomWhenLaidOut();
}

void QUI_Window::RoomWhenLaidOut()
{
    // The main window lays the dock out once the event loop turns.
    if (auto* dock = qobject_cast<QDockWidget*>(m_topWidget.data())) {
        const QSize wanted = GetWindowSizeHint(m_windowId);
        QPointer<QDockWidget> shown(dock);
        QPointer<QUI_Window> self(this);
        QPointer<QWidget> panel(m_internalWidget.data());
        QTimer::singleShot(0, dock, [self, shown, wanted, panel] {
            GiveDockRoom(shown, wanted, panel ? panel->sizeHint() : QSize());
            if (self)
                emit self->RoomGiven();
        });
    }
}

void QUI_Window::Hide()
{
    if (!m_topWidget)
        return;
    if (m_windowMode == eDocked)
        m_topWidget->close();
    else
        m_topWidget->setVisible(false);
}

bool QUI_Window::IsInView() const
{
    return m_topWidget && m_topWidget->isVisible() && !m_topWidget->isMinimized() && !IsTabbedBehind(m_topWidget);
}

void QUI_Window::BringToFront()
{
    if (!m_topWidget)
        return;
    if (m_topWidget->isHidden()) {
        m_topWidget->setVisible(true);
        m_topWidget->raise();
        RoomWhenLaidOut();
    } else if (m_topWidget->isMinimized()) {
        m_topWidget->showNormal();
        m_topWidget->raise();
    } else {
        // Shown, perhaps behind another tab: the animator wants it in front.
        m_topWidget->raise();
    }
}

void QUI_Window::OnShowHide()
{
    if (!m_topWidget)
        return;
    if (m_topWidget->isHidden() || m_topWidget->isMinimized() || IsTabbedBehind(m_topWidget))
        BringToFront();
    else
        Hide();
}

void QUI_Window::OnUpdateShowHide(GUT_CmdUI* io_cmdUI)
{
    if (!io_cmdUI)
        return;
    io_cmdUI->SetEnabled(true);
    io_cmdUI->SetCheck(m_topWidget && m_topWidget->isVisible(), true);
    io_cmdUI->SetText(m_title);

    const QUI_AppServices* services = QUI_AppServices::Get();
    if (m_topWidget && !m_topWidget->isHidden()) {
        const bool sheet = services ? services->DoesWidgetHaveSheets(m_topWidget) : PLD_Sheets::HasSheet(m_topWidget);
        if (sheet)
            io_cmdUI->SetEnabled(false);
    }
    const QUI_LayoutManagerInterface* manager = services ? services->GetLayoutManager() : nullptr;
    if (manager && manager->IsCentralWidget(m_windowId))
        io_cmdUI->SetEnabled(false);
}
