/*
 * Loads a pane's context menu, lists the drag types it accepts and filters the drag events of its
 * viewport. DrawingObjectsDrop works through two callbacks: one finds the node under the pointer,
 * the other makes a template from the dropped bytes. It consumes drag enter, move and drop events
 * that carry the drawing objects format, and hands the rest to the default handling.
 */
#include "GUI/Templates/QV_PaneSetup.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Templates/QV_CatalogNode.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <stdexcept>

namespace QV_PaneSetup {

GUT_PopupMenu* LoadContextMenu(const char* file, QWidget* target)
{
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    if (!accelerators)
        return nullptr;
    RM_GuiResource::tMenuBarMap menus;
    try {
        RM_GuiResource::RM_LoadMenus(UT_String(file), *accelerators, target, &menus);
    } catch (const std::runtime_error&) {
        // A menu file that fails to load with a runtime_error costs the pane only its menu.
        return nullptr;
    }
    // The menu is looked up by its translated name, so the "Menu" translation of "context" has to
    // match the key the loader stored.
    const auto at = menus.find(UT_String(QCoreApplication::translate("Menu", "context")));
    return at != menus.end() ? at->second.second : nullptr;
}

const std::vector<const DD_DragObjectType*>& LevelAndFileDragTypes()
{
    // Built on the first call, not at program start, so the s_pObjectType pointers defined in
    // other source files are set, provided that call comes after static initialisation.
    static const std::vector<const DD_DragObjectType*> types = {
        DD_DragVectorLevelDescriptor::s_pObjectType,    DD_DragBitmapLevelDescriptor::s_pObjectType,
        DD_DragSoundLevelDescriptor::s_pObjectType,     DD_DragPegLevelDescriptor::s_pObjectType,
        DD_DragSkeletonLevelDescriptor::s_pObjectType,  DD_DragBoneLevelDescriptor::s_pObjectType,
        DD_DragEffectLevelDescriptor::s_pObjectType,    DD_DragParamGroupLevelDescriptor::s_pObjectType,
        DD_DragCameraLevelDescriptor::s_pObjectType,    DD_DragLevelDescriptorList::s_pObjectType,
        DD_DragTemplateFileDescriptor::s_pObjectType,   DD_DragSoundFileDescriptor::s_pObjectType,
        DD_DragImageFileDescriptor::s_pObjectType,      DD_DragMovieFileDescriptor::s_pObjectType,
    };
    return types;
}

DrawingObjectsDrop::DrawingObjectsDrop(QObject* parent, CatalogueAt at, MakeTemplate make)
    : QObject(parent)
    , m_at(std::move(at))
    , m_make(std::move(make))
{}

void DrawingObjectsDrop::Watch(QWidget* viewport)
{
    // m_viewport is a QPointer and turns null when its widget is destroyed, so a viewport that is
    // gone is not touched here. Passing null stops the watching.
    if (m_viewport && m_viewport != viewport)
        m_viewport->removeEventFilter(this);
    m_viewport = viewport;
    if (viewport) {
        viewport->setAcceptDrops(true);
        // Installed again, it is the first the viewport asks.
        viewport->installEventFilter(this);
    }
}

bool DrawingObjectsDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_viewport || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(watched, event);
    // Qt's drag enter and drag move events derive from QDropEvent, so the cast holds for all three
    // types let through above.
    auto* drop = static_cast<QDropEvent*>(event);
    const QString format = DT_DrawingToolManager::DrawingObjectsDragFormat().ToQString();
    if (!drop->mimeData() || !drop->mimeData()->hasFormat(format))
        return QObject::eventFilter(watched, event);
    // No callback, no node at the point or a node that is no catalogue all end as null, and so as
    // not taken.
    auto* catalog = dynamic_cast<QV_CatalogNode*>(m_at ? m_at(drop->pos()) : nullptr);
    const bool takes = catalog && !catalog->IsLocked();
    if (type == QEvent::Drop && takes) {
        const QByteArray bytes = drop->mimeData()->data(format);
        DB_MemFile record;
        record.Write(bytes.constData(), static_cast<unsigned long>(bytes.size()));
        // The drop is answered before the template is made. The result of m_make is not used, and
        // the event counts as handled either way.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The drag's source waits until the template is made.
        m_make(catalog, record);
        return true;
    }
    if (takes) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
    } else if (type == QEvent::DragEnter) {
        // Taken, or the moves to a catalogue that takes it would not come.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
    } else {
        // A move over a place that cannot take the objects, or a drop there, is refused.
        drop->ignore();
    }
    // True keeps the event from the filters installed earlier and from the viewport itself, even
    // when the drag was refused.
    return true;
}

} // namespace QV_PaneSetup
