/*
 * Fills the scene and camera drop-down menus and carries out the choice made in them. Each handler
 * numbers its entries from 0 while populating and keeps a map from that id to the scene or camera,
 * which activation looks up. An id therefore holds only until the menu is next populated. Scenes
 * are switched directly and announced, whereas a camera change goes through an undoable command.
 */
#include "GUI/Views/GQL_DropDownHandlers.h"

#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Widgets/UI_Accelerators.h"

#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

QAction* MenuItem(QMenu* menu, int id, QString const& text, bool current)
{
    QAction* entry = new QAction(text, menu);
    entry->setData(id);
    // Ids follow the positions.
    QList<QAction*> const actions = menu->actions();
    // Inserting before a null action appends: with two entries present, id 2 goes to the end,
    // while id 1 would go between them.
    menu->insertAction(id < actions.size() ? actions.at(id) : nullptr, entry);
    if (current) {
        entry->setCheckable(true);
        entry->setChecked(true);
    }
    return entry;
}

// A separator and the named command of the application, brought up to date;
// a command the application lacks leaves out both.
void AddCommand(QMenu* menu, const char* name)
{
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    GUT_Action* action = accelerators ? accelerators->GetAction(QString::fromLatin1(name)) : nullptr;
    // Checked before the separator is added, so no stray line is left at the end of the menu.
    if (!action)
        return;
    menu->addSeparator();
    // Added as it is, not through addTo: the menu is filled afresh at each
    // opening, and brought up to date here.
    menu->addAction(action->GetQAction());
    action->validateAction();
}

} // namespace

GQL_SceneDropDownhandler::GQL_SceneDropDownhandler(QObject* parent, CAnimationSetObj* set)
    : QObject(parent)
    , m_set(set)
{}

void GQL_SceneDropDownhandler::PopulateDropDownMenu(eDropDownType, QMenu* menu)
{
    // Cleared even when there is no menu or set, so ids of an earlier filling no longer find
    // anything.
    m_scenes.clear();
    if (!menu)
        return;
    menu->clear();
    if (!m_set)
        return;
    for (std::size_t i = 0; i < m_set->GetDopeSheetCount(); ++i) {
        CDopeSheetObj* scene = m_set->GetDopeSheetAt(i);
        if (!scene)
            continue;
        // Numbered by the entries made, not by i, so a null scene leaves no gap: with scenes at 0
        // and 2 only, the ids are 0 and 1.
        const int id = int(m_scenes.size());
        m_scenes[id] = scene;
        QAction* entry = MenuItem(menu, id, scene->GetName().ToQString(), false);
        // Every scene entry is checkable, unlike the cameras, where MenuItem makes only the
        // current one so.
        entry->setCheckable(true);
        entry->setChecked(scene == m_set->GetCurrentDopeSheet());
    }
    AddCommand(menu, "ndNewscene");
}

void GQL_SceneDropDownhandler::OnDropDownMenuActivated(eDropDownType, int id)
{
    auto found = m_scenes.find(id);
    // An id without an entry in the map is ignored.
    if (!m_set || found == m_scenes.end() || !found->second)
        return;
    // The current scene too is chosen again, and everyone hears of it.
    m_set->SetCurrentDopeSheet(found->second, CAnimationSetObj::eProjectScene);
    if (AS_DopeSheetNotifProxy* proxy = m_set->GetDopeSheetNotifProxy())
        proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *found->second);
    if (m_layerListUpdate) {
        const QPointer<GQL_SceneDropDownhandler> alive(this);
        // The callback runs later, from the event loop. By then the handler may be gone or the
        // callback cleared, so both are tested again.
        QTimer::singleShot(kLayerListDelay, this, [alive] {
            if (alive && alive->m_layerListUpdate)
                alive->m_layerListUpdate();
        });
    }
}

GQL_CameraDropDownhandler::GQL_CameraDropDownhandler(QObject* parent, CAnimationSetObj* set)
    : QObject(parent)
    , m_set(set)
{}

void GQL_CameraDropDownhandler::PopulateDropDownMenu(eDropDownType, QMenu* menu)
{
    m_cameras.clear();
    if (!menu)
        return;
    menu->clear();
    CDopeSheetObj* scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return;
    AS_CameraLevelObj* current = scene->GetCurrentCamera();
    // The default camera comes first with id 0; without one, the first camera found below gets 0.
    if (AS_CameraLevelObj* camera = scene->GetDefaultCamera()) {
        m_cameras[0] = camera;
        MenuItem(menu, 0, camera->GetDecoratedLevelName().ToQString(), camera == current);
    }
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    // The other cameras are listed only while the global iterator stands on this same scene;
    // otherwise the menu has just the default camera and the command.
    if (cells.GetDopeSheet() == scene && cells.BeginVisibleFullIteration(true)) {
        do {
            if (AS_CameraLevelObj* camera = cells.GetCurrentCameraLevelPtr()) {
                const int id = int(m_cameras.size());
                m_cameras[id] = camera;
                MenuItem(menu, id, camera->GetDecoratedLevelName().ToQString(), camera == current);
            }
        } while (cells.NextLevel());
    }
    AddCommand(menu, "addCameraElementDropDown");
}

void GQL_CameraDropDownhandler::OnDropDownMenuActivated(eDropDownType, int id)
{
    auto found = m_cameras.find(id);
    CDopeSheetObj* scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
    if (!scene || found == m_cameras.end() || !found->second)
        return;
    AS_CameraLevelObj* current = scene->GetCurrentCamera();
    // Choosing the camera already in use does nothing, so it adds no step to the undo history.
    if (found->second == current)
        return;
    // Both cameras are passed by level id, the old one so that it can be restored; a default
    // DopeSheetLevelId stands for having had none.
    DC_SetCurrentCameraCommand command(m_set, scene->GetId(), current ? current->GetLevelId() : DopeSheetLevelId(),
                                       found->second->GetLevelId());
    if (UT_UndoRedoManager* undo = m_set->GetUndoRedoManager())
        undo->ExecuteBorrowed(command, command.GetLabel());
}
