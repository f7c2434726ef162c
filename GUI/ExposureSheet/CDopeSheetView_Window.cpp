// The exposure-sheet window's own life: its logic object, the deferred
// selection update, the thumbnail timer, element and frame navigation and
// the scene menu.

#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

CDopeSheetView::CDopeSheetView(QWidget* parent)
    : QMainWindow(parent)
{
    // Made in its dock: a plain child from the start, while it is still
    // empty, so it joins the window's focus chain and its widgets take the
    // style once instead of again when it moves into the dock.
    if (parent)
        setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("DopeSheetView"));
    m_logic = new DS_DopeSheetViewImpl();
    // A click on the panel gives it the focus, so the routed Edit commands reach it.
    setFocusPolicy(Qt::StrongFocus);
    // The owner is set before the view is created further down, so the logic already knows its
    // window by then.
    m_logic->SetOwnerWindow(this);
    // Both registrations hold a pointer to this window, so each needs its counterpart in the
    // destructor.
    GUT_ActionTargetList::RegisterTarget(this);
    GUT_PasteRedirector::GetInstance()->RegisterPaster(this);
    connect(m_logic->GetRefreshTimer(), &QTimer::timeout, this, &CDopeSheetView::OnTimer);
    // The display settings are read before CreateDopeSheetView so that the view is built with them
    // in place. Without a preferences object the logic keeps its own defaults.
    if (PR_Preferences* preferences = PR_Preferences::GetInstance()) {
        m_logic->SetShowElementList(preferences->LoadUserPref(UT_String("ShowElementList"), UT_String(), 0) != 0);
        m_logic->SetShowStaticLightTable(preferences->LoadUserPref(UT_String("ShowSLT"), UT_String(), 0) != 0);
    }
    m_logic->CreateDopeSheetView();
    // Must follow CreateDopeSheetView, because the signal is connected on the grid that the logic
    // hands out.
    connect(m_logic->GetGrid(), &DS_DopeSheetGrid::EditAnnotationRequested, this,
            &CDopeSheetView::OnInsertLevelAnnotation);
}

CDopeSheetView::~CDopeSheetView()
{
    // The window leaves both lists first, so no command or paste can be routed to it while it is
    // being taken apart. The media sound is stopped next, since that call still needs the logic.
    GUT_PasteRedirector::GetInstance()->UnregisterPaster(this);
    GUT_ActionTargetList::UnregisterTarget(this);
    StopMediaSoundPlayer();
    // The logic's observers and timer end with it, before the grid goes.
    delete m_logic;
    // The handlers test this pointer, so a late call finds null and does nothing.
    m_logic = nullptr;
}

void CDopeSheetView::SetLightTableCtrl(DS_StaticLightTableControl* control)
{
    // The pointer is kept here and passed to the logic as well; the destructor does not delete it.
    m_lightTable = control;
    if (m_logic)
        m_logic->SetLightTableCtrl(control);
}

DS_DopeSheetGrid* CDopeSheetView::GetGrid() const
{
    return m_logic ? m_logic->GetGrid() : nullptr;
}

bool CDopeSheetView::IsDoDrag() const
{
    return m_logic && m_logic->IsDoDrag();
}

// Merges a burst of requests into one update. Calls with false, true and false before the timer
// fires start a single shot, which then updates with true, because one request for visibility is
// enough.
void CDopeSheetView::UpdateSelection_deferred(bool ensureVisible)
{
    m_pendingEnsureVisible = m_pendingEnsureVisible || ensureVisible;
    if (m_selectionUpdatePending)
        return;
    m_selectionUpdatePending = true;
    // The single shot belongs to this window: it never fires after it.
    QTimer::singleShot(1, this, &CDopeSheetView::DoUpdateSelection_deferred);
}

void CDopeSheetView::DoUpdateSelection_deferred()
{
    // Cleared before the logic runs, so a request made during the update starts a new shot instead
    // of being swallowed.
    m_selectionUpdatePending = false;
    if (m_logic)
        m_logic->UpdateSelection(m_pendingEnsureVisible);
    m_pendingEnsureVisible = false;
}

void CDopeSheetView::OnTimer()
{
    QUI_AppServices* services = QUI_AppServices::Get();
    if (services && services->InteractiveRenderUpdateBlocked()) {
        // Starting over here means that after a blocked spell two more ticks have to pass before a
        // thumbnail is drawn.
        m_timerTicks = 0;
        return;
    }
    // Acts on every second tick: the first raises the count to 1 and returns, the second reaches 2
    // and goes on.
    if (++m_timerTicks < 2)
        return;
    QTimer* timer = m_logic ? m_logic->GetRefreshTimer() : nullptr;
    // The timer's signals are held back during the update, so a timeout cannot re-enter this
    // method. The former state is remembered and put back at the end, instead of simply
    // unblocking.
    const bool blocked = timer ? timer->blockSignals(true) : false;
    if (m_logic && !m_logic->GetThumbnailManager()->IsRendering())
        m_logic->UpdateRandomThumbnail();
    m_timerTicks = 0;
    if (timer)
        timer->blockSignals(blocked);
}

void CDopeSheetView::MoveToLevel(bool next)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (!global.GetDopeSheet())
        return;
    // The step is tried on a copy, so the global selection stays unchanged when there is no
    // further element in that direction.
    AS_DopeSheetCellIterator cells(global);
    if (!(next ? cells.NextLevelUnbounded() : cells.PreviousLevelUnbounded()))
        return;
    cells.SetSelection(cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup3));
    global.CopySelection(cells);
    // Observers are told last, once the global iterator already holds the new selection they will
    // read.
    global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}

void CDopeSheetView::PreviousLevel()
{
    MoveToLevel(false);
}

void CDopeSheetView::NextLevel()
{
    MoveToLevel(true);
}

void CDopeSheetView::NextFrame()
{
    DS_DopeSheetGrid* grid = GetGrid();
    if (!grid)
        return;
    // The move is made by sending the grid the arrow key that matches its orientation, so it takes
    // the same path as a real key press. sendEvent delivers at once and does not take ownership,
    // which is why the event can live on the stack.
    QKeyEvent key(QEvent::KeyPress, grid->IsFramesAsRows() ? Qt::Key_Down : Qt::Key_Right, Qt::NoModifier,
                  QString(), false, 1);
    QCoreApplication::sendEvent(grid, &key);
}

void CDopeSheetView::SetCurrentScene(int index)
{
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    // A negative index is refused before the cast to size_t, where -1 would become a huge number.
    if (!set || index < 0)
        return;
    CDopeSheetObj* scene = set->GetDopeSheetAt(std::size_t(index));
    // Choosing the scene that is already current ends here, so observers get no needless
    // notification.
    if (!scene || scene == set->GetCurrentDopeSheet())
        return;
    set->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
    if (set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
}

void CDopeSheetView::OnShowSceneList()
{
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    if (!set)
        return;
    QMenu menu(this);
    for (std::size_t i = 0; i < set->GetDopeSheetCount(); ++i) {
        CDopeSheetObj* scene = set->GetDopeSheetAt(i);
        QAction* entry = menu.addAction(scene->GetName().ToQString());
        // Each entry carries its scene index, so the choice does not depend on the name and two
        // scenes with the same name stay distinct.
        entry->setData(int(i));
        entry->setCheckable(true);
        entry->setChecked(scene == set->GetCurrentDopeSheet());
    }
    // exec waits for the choice and returns null when the menu is dismissed. The entry belongs to
    // the local menu, so its index is read before this method returns.
    if (QAction* chosen = menu.exec(QCursor::pos()))
        SetCurrentScene(chosen->data().toInt());
}

void CDopeSheetView::OnShowContextMenu()
{
    DS_DopeSheetGrid* grid = GetGrid();
    if (QMenu* menu = grid ? grid->GetElementMenu() : nullptr)
        menu->exec(QCursor::pos());
}

void CDopeSheetView::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    // The window accepts focus only to pass it on, so that keys typed after a click on the panel
    // reach the grid.
    if (DS_DopeSheetGrid* grid = GetGrid())
        grid->setFocus(Qt::OtherFocusReason);
}

void CDopeSheetView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The base class handles the resize first. The logic is tested because a resize may arrive
    // when there is none.
    if (m_logic)
        m_logic->UpdateRefreshList(DS_DopeSheetViewImpl::eGridRebuilt, CM_ColorId_t());
}
