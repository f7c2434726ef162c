#include "GUI/Templates/QV_PaneSetup.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"

#include <QCoreApplication>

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
        return nullptr;
    }
    const auto at = menus.find(UT_String(QCoreApplication::translate("Menu", "context")));
    return at != menus.end() ? at->second.second : nullptr;
}

const std::vector<const DD_DragObjectType*>& LevelAndFileDragTypes()
{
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

} // namespace QV_PaneSetup
