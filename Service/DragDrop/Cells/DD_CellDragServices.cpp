/*
 * Answers which kinds a dropped file belongs to by asking the configuration, the bitmap system,
 * the import provider or the sound player, and turns a media object's scene into one cell drag.
 * The provider and the player are reached through static pointers that may be null, and the answer
 * then falls back to no. The installer publishes one shared instance of each class through the
 * static hooks of their interfaces.
 */
#include "Service/DragDrop/Cells/DD_CellDragServices.h"

#include "Service/Bitmap/BM_System.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

bool DD_SceneFileKinds::IsTemplateExtension(const UT_String& extension) const
{
    const UT_String own = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemplateExtension);
    // Without the empty test, an empty extension would count as a template whenever none is
    // configured.
    return !own.empty() && UT_CompareNoCase(own, extension) == 0;
}

bool DD_SceneFileKinds::IsBitmapExtension(const UT_String& extension) const
{
    return !extension.empty() && BM_System::GetInstance()->IsFormatSupported(extension);
}

bool DD_SceneFileKinds::IsBitmapFile(const UT_String& path) const
{
    // What IsFormatSupported(PL_FileSpec(path)) asks, without building a PL_FileSpec.
    return !path.empty() && BM_System::GetInstance()->IsFormatSupported(PL_FileSpec::ExtensionOf(path));
}

bool DD_SceneFileKinds::IsMovieExtension(const UT_String& extension) const
{
    if (UT_CompareNoCase(extension, UT_String("swf")) == 0)
        return true;
    const UT_ImportProviderAbstract* provider = UT_ImportProviderAbstract::_instance;
    return provider && !extension.empty() && provider->IsMovieFormatSupported(extension);
}

bool DD_SceneFileKinds::IsSoundExtension(const UT_String& extension) const
{
    SE_SoundPlayerManagerAbstract* player = SE_SoundPlayerManagerAbstract::m_impl;
    return player && !extension.empty() && player->IsFormatSupported(extension);
}

DD_DragObject* DD_CreateMediaDragObjImpl::GetDragObject(AS_MediaObj* media)
{
    if (!media || !media->Load())
        return nullptr;
    CDopeSheetObj* scene = media->GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    const int length = media->GetLength();
    // A scene with no order or no frames is given up here, so the last frame below is never
    // negative.
    if (!order || length <= 0)
        return nullptr;
    AS_COVisIdxCol columns;
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup3); ++i)
        columns.emplace_back(AS_COVisIdx::eGroup3, i);
    if (columns.empty())
        return nullptr;
    DD_DragMode mode;
    mode.SetAllDrawings(true);
    // The last frame is included: a length of 24 drags frames 0 to 23.
    return new DD_CellItrDragAdapter(scene, order, columns, 0, length - 1, mode);
}

void DD_InstallCellDragServices()
{
    // Function statics live until the program ends, so the installed pointers stay valid after
    // this returns.
    static const DD_SceneFileKinds kinds;
    static DD_CreateMediaDragObjImpl media;
    DD_FileKinds::InstallFileKinds(&kinds);
    DD_CreateMediaDragObjInterface::_instance = &media;
}
