// Every interface a library declares for a higher one to install (its
// `_instance`-style members and its Install*, Set*Factory, Set*Source and
// Set*Renderer calls) is installed by the program's own start-up, which
// this test program runs as main() does. The headers are read from the
// source tree, so a new interface fails here until it is installed or put on
// the one list of interfaces a later subsystem installs.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"

#include "GUI/Documents/CVNDocumentHost.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ColorPanels/CUI_ColorPickerLinux.h"
#include "GUI/DrawingTools/DT_PencilToBrush.h"
#include "GUI/DrawingTools/FontManagerWrap.h"
#include "GUI/ExposureSheet/DS_PreviewManager.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/Widgets/UI_ScreenFit.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectionCommandHooks.h"
#include "GUI/ToolFramework/DT_DrawingToolsService.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_DrawingToolsInterface.h"
#include "Service/Import/IM_GeneralFileImporter.h"
#include "Service/Import/IM_ImportProvider.h"
#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_HelperFactory.h"
#include "GUI/Windows/GUT_PreviewCacheInterface.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_Localizer.h"
#include "GUI/Windows/QUI_ToolsPropertiesDlg.h"
#include "Platform/Movies/PLMV_MovieExport.h"
#include "Platform/Whiteboard/CSBSDK2.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/VS_CanvasObjRegister.h"
#include "Service/Canvas/VS_Framework.h"
#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Commands/DC_ApplicationInterface.h"
#include "Service/Canvas/VS_TextureShader.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Commands/DS_ExtendExposureDlgInterface.h"
#include "GUI/ExposureSheet/DS_ExtendExposureDlg.h"
#include "Service/Compositing/AS_DSComposeStrategies.h"
#include "Service/Compositing/AS_DSDrawStrategies.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h"
#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_TemplateUpdateDragAdapter.h"
#include "Service/DragDrop/DD_CreateMediaDragObjInterface.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/Drops/DD_TemplateDrops.h"
#include "Service/Drawing/GR_DrawingContext.h"
#include "Service/Drawing/GR_DrawingSelfMerge.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/Geometry/Access/GR_CurrentSceneAccess.h"
#include "Service/LipSync/Compute/LipSyncAlgorithm.h"
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Scene/AS_DSLevelModifierAbstract.h"
#include "GUI/ToolFramework/DT_DSLevelModifier.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_FontListIntrf.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_SelectionManagerIntrf.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Templates/QV_TemplateResources.h"
#include "Service/Scene/AS_UserColorSettingsIntrf.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/Sound/Engine/MMX_SoundDataImpl.h"
#include "Service/Sound/Engine/MMX_SoundPlayerManager.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Swf/Export/FL_PencilToBrushHook.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_LocaleManager.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace {

using Check = std::function<bool()>;

// An installer that hands back the one before: whether one is in place,
// leaving it there.
template <class T>
bool Installed(T (*install)(T))
{
    // The installer has no separate getter here, so the value is read by exchange: an empty T goes
    // in and the one in place comes back. Until the restore below, nothing is installed, so no
    // code that uses the hook may run in between.
    T previous = install(T());
    const bool there = bool(previous);
    // Puts the same value back. Without this the check itself would remove what it reports on, and
    // later tests in this process would run with an empty hook. The second call hands back the
    // empty T, which is dropped.
    install(previous);
    return there;
}

// The tool-properties window of a new project follows the choices of the
// drawing-tool manager, or of its twin, the scene tool manager.
bool ToolPropertiesFollow(bool sceneTools)
{
    // Nothing in this function puts the earlier delay back, so zero stays in force after it
    // returns.
    GUT_AdvancedProgress::SetClosingDelay(0);
    // A fresh project comes first because the window and the tool managers are made with it. The
    // pointers below must be fetched after this call, as those of an earlier project would not
    // belong to the new one.
    ShellTestApplication::Get()->OnFileNewIndirect();
    QUI_ToolsPropertiesDlg* panel = ShellTestApplication::Get()->GetToolsPropertiesDlg();
    DT_DrawingToolManager* drawing = ShellTestApplication::Get()->GetDrawingToolManager();
    // Ends as null both when there is no drawing manager and when its twin is of another type.
    // Either case leaves the result false, so the check fails by name instead of crashing.
    auto* twin = drawing ? dynamic_cast<SP_ScenePlanningToolManager*>(drawing->GetTwinToolManager()) : nullptr;
    bool follows = false;
    // When a pointer is missing the block is skipped, but the project is still closed below, so a
    // failed check does not leave it open for the next one.
    if (panel && drawing && twin) {
        // The probe is a widget that no other code registers, so finding it among the shown
        // widgets can only come from selecting the id it is registered under.
        QWidget probe;
        // The two ids come from different managers, and the cast brings the drawing tool's
        // enumerator to int so that both branches have one type.
        const int id = sceneTools ? SP_ScenePlanningToolManager::kMotionTransformTool
                                  : int(DT_DrawingToolManager::eSelectTool);
        if (sceneTools) {
            // Registration comes before the selection, because the check is whether selecting the
            // id brings up the widget already tied to it.
            panel->RegisterSceneToolWidget({id}, &probe);
            // The scene manager takes over as the current one before its tool is selected, so that
            // the choice is made by the manager in charge.
            twin->SetCurrentToolManager(true);
            twin->SelectTool(id);
        } else {
            panel->RegisterDrawingToolWidget({id}, &probe);
            drawing->SelectTool(id);
        }
        // Compares the whole list, not mere membership: it must hold the probe and nothing else.
        // An empty list means the window did not follow, and a list with the probe and a second
        // widget fails as well.
        follows = panel->GetShownWidgets() == std::list<QWidget*>{&probe};
        // Hands the current role back to the drawing manager after the scene branch took it. It is
        // called after the result is read, so the switch cannot change what was measured, and it
        // runs in both branches.
        drawing->SetCurrentToolManager(true);
    }
    // Each call opens its own project and closes it here. The check runs once per tool manager, so
    // the second call starts again from a new project.
    ShellTestApplication::Get()->CloseWorkingDoc(false);
    // Objects released with deleteLater are destroyed only when their deferred-delete events are
    // handled, and no event loop runs between the checks. The null receiver means the events of
    // all objects in this thread, so leftovers of the closed project are gone before the next
    // check starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return follows;
}

// Installed by the program's start-up, and how to tell, by "header name".
std::map<std::string, Check> InstalledAtStartup()
{
    // Keys must be spelled as the scan builds them: path below the source root, one space, then
    // the member or function name. A map silently drops a second entry with the same key, so a
    // duplicate check would never run. The checks run in key order, not in the order written here.
    // Each must leave the program as it found it, because the next one runs in the same process.
    return {
        {"GUI/Documents/CVNDocumentHost.h Install",
         [] { return dynamic_cast<MainApplication*>(&CVNDocumentHost::Get()) != nullptr; }},
        {"GUI/ColorPanels/CUI_ColorPickerLinux.h Install",
         [] {
             // The maker is read by exchange: null goes in, the earlier maker comes out and goes
             // straight back on the next line. The comparison then asks for one particular
             // function, so another maker in its place fails too.
             const CUI_ColorPickerInterf::Maker maker = CUI_ColorPickerInterf::SetMaker(nullptr);
             CUI_ColorPickerInterf::SetMaker(maker);
             return maker == &CUI_ColorPickerLinux::Make;
         }},
        {"GUI/DrawingTools/FontManagerWrap.h InstallShared",
         [] { return GR_FontManagerIntrf::IsInstalled() && dynamic_cast<FontManagerWrap*>(&GR_FontManagerIntrf::Get()); }},
        // File > Export... shows the application's export dialog.
        {"GUI/Export/EX_Export.h SetDialogFactory", [] { return EX_Export::HasDialogFactory(); }},
        // The movie settings dialogs play their preview movie in the program's player.
        {"GUI/MediaDialogs/MMX_MoviePreview.h Install", [] { return PLMV_MovieExport::HasPreviewPlayerMaker(); }},
        {"Platform/Movies/PLMV_MovieExport.h SetPreviewPlayerMaker",
         [] { return PLMV_MovieExport::HasPreviewPlayerMaker(); }},
        {"GUI/Resources/RM_CursorManager.h m_instance", [] { return RM_CursorManagerInterface::m_instance != nullptr; }},
        // The start page's desktop icons and its picture buttons' opener.
        {"GUI/ProjectDialogs/Tutorials/NU_Tutorials.h SetIconSource", [] { return NU_Tutorial::HasIconSource(); }},
        {"GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h SetOpener", [] { return NU_WebButtonWidget::HasOpener(); }},
        // Each project's window, made with the project's tool managers.
        {"GUI/Windows/QUI_ToolsPropertiesDlg.h SetDrawingToolManager", [] { return ToolPropertiesFollow(false); }},
        {"GUI/Windows/QUI_ToolsPropertiesDlg.h SetSceneToolManager", [] { return ToolPropertiesFollow(true); }},
        // The drawing-tools library's own tools; the shell tests put
        // recording ones over them afterwards.
        {"GUI/ToolFramework/DT_DrawingToolManager.h InstallToolCreator",
         [] { return DT_DrawingToolsInstalled() && DT_DrawingToolManager::HasToolCreator(DT_DrawingToolManager::eBrushTool); }},
        {"GUI/ToolFramework/CVNAppCommandInterface.h _instance",
         [] { return CVNAppCommandInterface::_instance != nullptr; }},
        // The conversions behind the selection commands.
        {"GUI/ToolFramework/DT_SelectionCommandHooks.h Installed",
         [] {
             DT_SelectionCommandHooks const& hooks = DT_SelectionCommandHooks::Installed();
             // The two hooks belong together. With just one of them set, the conversion counts as
             // not installed.
             return hooks.pencilToBrush && hooks.pencilToBrushWouldWork;
         }},
        // Levels the SWF export flattens turn their pencil lines into brush
        // shapes.
        {"Service/Swf/Export/FL_PencilToBrushHook.h FL_InstallPencilToBrushHook",
         [] { return FL_PencilToBrushHook() == &DT_PencilToBrush::ConvertAllPencilsToBrushNoUndo; }},
        {"GUI/Widgets/KLV_Localizer.h _instance",
         [] { return dynamic_cast<QUI_Localizer*>(KLV_Localizer::Instance()) != nullptr; }},
        {"GUI/ScenePlanning/SP_SelectionManager.h Install",
         [] { return AS_SelectionManagerIntrf::Installed() == &SP_GlobalSelectionMgrObservable::GetInstance(); }},
        {"Service/Scene/AS_SelectionManagerIntrf.h Install",
         [] { return AS_SelectionManagerIntrf::Installed() != nullptr; }},
        {"Service/Compositing/AS_DopeSheetRenderer.h m_spRendering",
         [] { return AS_DopeSheetRenderer::m_spRendering != nullptr; }},
        {"Service/Compositing/AS_DSComposeStrategies.h SetCameraCubeSource",
         [] { return Installed(&AS_DSComposeCameraLevel::SetCameraCubeSource); }},
        {"GUI/ScenePlanning/Tools/SP_SceneCanvasAdapter.h InstallRenderingHooks",
         [] { return AS_DopeSheetRenderer::m_spRendering != nullptr; }},
        {"GUI/ScenePlanning/Tools/SP_PickableObject.h _instance",
         [] { return SP_PickableLevelObjFactoryInterface::_instance != nullptr; }},
        {"GUI/ScenePlanning/Tools/SP_PickableObject.h InstallFactory",
         [] { return SP_PickableLevelObjFactoryInterface::_instance == &SP_PickableLevelObjFactoryImpl::Instance(); }},
        {"GUI/Widgets/UI_ScreenFit.h Install", [] { return UI_ScreenFit::IsInstalled(); }},
        {"GUI/Windows/Commands/GUT_AppServices.h Install", [] { return GUT_AppServices::Get() != nullptr; }},
        // The exposure sheet's grid helpers per level kind.
        {"GUI/Windows/GUT_HelperFactory.h _instance",
         [] { return GUT_HelperFactory::_instance.GetGridItemHelper(eVectorDrawingLevel, nullptr) != nullptr; }},
        {"GUI/Windows/GUT_PreviewCacheInterface.h Install",
         [] { return GUT_PreviewCacheInterface::Get() == DS_PreviewManager::instance(); }},
        {"GUI/ExposureSheet/DS_PreviewManager.h SetFrameRenderer", [] { return DS_PreviewManager::HasFrameRenderer(); }},
        {"GUI/Windows/QUI_AppServices.h Install", [] { return QUI_AppServices::Get() != nullptr; }},
        // Linux has no interactive whiteboard: the kit's own "none" answers.
        {"Platform/Whiteboard/CSBSDK2.h SetFactory", [] { return CSBSDK2::Create(false) != nullptr; }},
        {"Service/Bitmap/BM_System.h m_impl", [] { return BM_System::m_impl != nullptr; }},
        {"Service/Bitmap/BM_CompanionProjects.h Install", [] { return BM_CompanionProjectReader::IsInstalled(); }},
        {"Service/Media/MMX_BitmapSystemQT.h Install",
         [] { return dynamic_cast<MMX_BitmapSystemQT*>(BM_System::m_impl) != nullptr; }},
        {"Service/Canvas/OpenGL/VS_FrameworkGL.h InstallShaderSources",
         [] { return VS_GradientShader::HasLookupBuilder() && VS_TextureShader::HasPreparer(); }},
        {"Service/Canvas/VS_CanvasObjRegister.h _instance", [] { return VS_CanvasObjRegisterIntrf::_instance != nullptr; }},
        {"Service/Color/CM_ColorCanvasObjRegisterImplementation.h Install",
         [] { return dynamic_cast<CM_ColorCanvasObjRegisterImplementation*>(VS_CanvasObjRegisterIntrf::_instance); }},
        {"Service/Canvas/VS_Framework.h m_pInst", [] { return VS_Framework::m_pInst != nullptr; }},
        {"Service/DragDrop/Cells/DD_CellItrDragAdapter.h Install",
         [] { return dynamic_cast<DD_CellDrops*>(DD_CellDropHandler::Get()) != nullptr; }},
        {"Service/DragDrop/Cells/DD_TemplateUpdateDragAdapter.h Install",
         [] { return dynamic_cast<DD_TemplateDrops*>(DD_TemplateUpdateHandler::Get()) != nullptr; }},
        {"Service/DragDrop/DD_CreateMediaDragObjInterface.h _instance",
         [] { return dynamic_cast<DD_CreateMediaDragObjImpl*>(DD_CreateMediaDragObjInterface::_instance) != nullptr; }},
        {"Service/DragDrop/DD_FileKinds.h InstallFileKinds",
         [] { return dynamic_cast<const DD_SceneFileKinds*>(DD_FileKinds::Get()) != nullptr; }},
        {"Service/Canvas/VS_GraphicOpsAccess.h Install", [] { return VS_GraphicOpsAccess::Installed() != nullptr; }},
        {"Service/Color/CM_ProjectAccess.h Install", [] { return CM_ProjectAccess::Installed() != nullptr; }},
        {"Service/Compositing/CVNAppRenderInterface.h _instance",
         [] { return CVNAppRenderInterface::_instance != nullptr; }},
        {"Service/Compositing/Context/CGraphicOpsRend.h m_instance",
         [] { return GraphicOpsAbstrFactory::m_instance != nullptr; }},
        // The layer and image renderers, not the plain adaptor.
        {"Service/Compositing/Context/CGraphicOpsRend.h SetDefaultRenderer",
         [] {
             // May be null, which the next line tests first, since typeid of a dereferenced null
             // pointer throws std::bad_typeid.
             GR_RendererAdaptor* adaptor = CGraphicOpsRend::DefaultRenderer();
             // Here typeid gives the type of the object itself, not of the pointer. A plain
             // GR_RendererAdaptor compares equal and fails, while a class derived from it passes.
             // Testing for null alone would accept the plain one.
             return adaptor && typeid(*adaptor) != typeid(GR_RendererAdaptor);
         }},
        {"Service/Drawing/GR_DrawingContext.h Install",
         [] { return Installed(&GR_CurrentProjectIntrf::Install) && GR_CurrentSceneIntrf::Installed() != nullptr; }},
        {"Service/Commands/DC_ApplicationInterface.h Install",
         [] { return DC_ApplicationInterface::Installed() != nullptr; }},
        {"Service/Commands/DC_AbstractFileImporter.h _instance",
         [] { return DC_AbstractFileImporter::_instance != nullptr; }},
        {"Service/Import/IM_GeneralFileImporter.h Install",
         [] { return DC_AbstractFileImporter::_instance == &IM_GeneralFileImporter::GetInstance(); }},
        {"Service/Commands/DS_ExtendExposureDlgInterface.h InstallFactory",
         [] { return dynamic_cast<DS_ExtendExposureDlg*>(DS_ExtendExposureDlgInterface::Create().get()) != nullptr; }},
        {"Service/Commands/DC_DrawingToolsInterface.h Install",
         [] { return dynamic_cast<DT_DrawingToolsService*>(DC_DrawingToolsInterface::Get()) != nullptr; }},
        {"Service/Drawing/GR_DrawingSelfMerge.h Install", [] { return GR_DrawingSelfMerge::Installed() != nullptr; }},
        {"Service/Geometry/Access/GR_DrawingAccess.h InstallSelfMerge",
         [] { return GR_DrawingSelfMerge::Installed() != nullptr; }},
        {"Service/Drawing/GR_FontManagerIntrf.h Install", [] { return GR_FontManagerIntrf::IsInstalled(); }},
        {"Service/Geometry/Access/GR_CurrentSceneAccess.h Install",
         [] { return GR_CurrentSceneAccess::Installed() != nullptr; }},
        {"Service/Persistence/CDatabaseManager.h InstallOperations", [] { return CDatabaseManager::HasAllOperations(); }},
        // The library's own file operations; tests replace them.
        {"Service/Persistence/DB_SaveLog.h Install", [] { return dynamic_cast<DB_SaveLogFileOps*>(&DB_SaveLogFileOps::Current()) != nullptr; }},
        {"Service/Persistence/UT_Cache.h _instance", [] { return UT_Cache::Instance() != nullptr; }},
        {"Service/Scene/AS_DopeSheetLevelObjFactory.h _instance",
         [] {
             // The factory is an object, not a pointer, so there is no null to look for. The check
             // asks it for a vector drawing level instead and sees whether one comes back. The
             // level belongs to the unique_ptr, is added to no scene and is destroyed when the
             // check ends.
             std::unique_ptr<AS_DopeSheetLevelObj> level(
                 AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eVectorDrawingLevel, UT_String("probe"), 1));
             return level != nullptr;
         }},
        // Without the text tools' own list, the installed font manager's.
        {"GUI/ToolFramework/DT_DSLevelModifier.h Install",
         [] { return AS_DSLevelModifierAbstract::_instance == &DT_DSLevelModifier::Instance(); }},
        {"Service/Scene/AS_DSLevelModifierAbstract.h _instance",
         [] { return dynamic_cast<DT_DSLevelModifier*>(AS_DSLevelModifierAbstract::_instance) != nullptr; }},
        {"Service/Scene/AS_FontListIntrf.h Install",
         [] { return AS_FontListIntrf::Installed() != nullptr || GR_FontManagerIntrf::IsInstalled(); }},
        {"Service/Scene/AS_PageLevelObj.h InstallResourceResolver",
         [] { return Installed(&AS_PageLevelObj::InstallResourceResolver); }},
        {"Service/Scene/AS_SkeletonLevelObj.h InstallColorSource",
         [] { return Installed(&AS_SkeletonLevelObj::InstallColorSource); }},
        {"Service/Scene/AS_TemplateLibraryIntrf.h _instance", [] { return AS_TemplateLibraryIntrf::_instance != nullptr; }},
        // The template manager finds the shipped libraries among the resources.
        {"Service/Templates/QV_TemplateResources.h Install",
         [] {
             // The empty test comes first because two empty strings are equal: with no path on
             // either side, the comparison alone would pass although nothing was found.
             return !RM_CoreResource::RM_TemplatePath().empty() &&
                    QV_TemplateResources::Get().TemplatePath() == RM_CoreResource::RM_TemplatePath();
         }},
        {"Service/Scene/AS_UserColorSettingsIntrf.h InstallFactory",
         [] { return Installed(&AS_UserColorSettingsIntrf::InstallFactory); }},
        {"Service/LipSync/SE_SoundConverter.h _instance", [] { return SE_SoundConverterFactory::_instance != nullptr; }},
        {"Service/LipSync/Compute/LipSyncAlgorithm.h Install",
         [] { return dynamic_cast<LS_SoundConverterFactory*>(SE_SoundConverterFactory::_instance) != nullptr; }},
        // Each lip-sync computation installs its own manager for its length.
        {"Service/LipSync/Recogniser/LipSyncRuntime.h m_instance",
         [] {
             // This check looks for nothing left behind by the start-up. It makes a manager on the
             // stack and asks whether constructing it was enough to make it the current one. The
             // object lasts only as long as the check.
             LipsyncMemoryManager memory;
             return LipsyncMemoryManager::m_instance == &memory;
         }},
        {"Service/Sound/SE_SoundBuffer.h m_impl", [] { return SE_SoundBufferFactoryAbstract::m_impl != nullptr; }},
        {"Service/Sound/SE_SoundData.h m_impl",
         [] { return dynamic_cast<MMX_SoundDataFactory*>(SE_SoundDataAbstrFactory::m_impl) != nullptr; }},
        {"Service/Sound/SE_SoundPlayerManagerAbstract.h m_impl",
         [] { return dynamic_cast<MMX_SoundPlayerManager*>(SE_SoundPlayerManagerAbstract::m_impl) != nullptr; }},
        {"Service/Scene/UT_ImportProviderAbstract.h _instance",
         [] { return dynamic_cast<IM_ImportProvider*>(UT_ImportProviderAbstract::_instance) != nullptr; }},
        {"Service/UtilitiesSrv/UT_Config.h Install",
         [] {
             // All three configuration classes must have an instance; one missing fails the entry.
             // The entry for the _instance member after this one asks for the core configuration
             // alone.
             return UT_Config<UT_ConfigCore>::GetInstance() && UT_Config<GUT_ConfigGUI>::GetInstance()
                    && UT_Config<UT_ConfigStrings>::GetInstance();
         }},
        {"Service/UtilitiesSrv/UT_Config.h _instance", [] { return UT_ConfigCore::GetInstance() != nullptr; }},
        {"Service/UtilitiesSrv/UT_LocaleManager.h _instance", [] { return UT_LocaleManager::GetInstance() != nullptr; }},
        {"Service/UtilitiesSrv/UT_PreferenceAccess.h Install", [] { return UT_PreferenceAccess::Installed() != nullptr; }},
        {"Service/UtilitiesSrv/UT_SkinsManager.h _instance", [] { return UT_SkinsManager::GetInstance() != nullptr; }},
    };
}

// One interface still waiting for its subsystem. Its check is written like those of the start-up
// list, but the tests expect the opposite answer from it.
struct Pending
{
    // Used only in the failure message that asks for the entry to be removed. The struct keeps the
    // bare pointer, so it should point to a string literal or other text that outlives the map.
    const char* subsystem;
    // Must answer false as long as the entry is listed. Once it answers true, the last test of
    // this file fails and names the entry.
    Check installed;
};

// The one list of interfaces that the program does not install yet, each
// with the subsystem that will. It only shrinks.
std::map<std::string, Pending> InstalledLater()
{
    // While this is empty, the loops over it do nothing, and a declared interface must be on one
    // of the other two lists. An entry would have the form {"header name", {"subsystem", check}}.
    return {};
}

// Interfaces whose default is the program's own source: a test may install
// another, the program leaves them as they are.
std::map<std::string, Check> OwnByDefault()
{
    // The sense of these checks differs from the start-up list: true means that the default is
    // still there and nobody has replaced it.
    return {
        // Null: the effect's own sprite drawings and built-in sprites.
        {"Service/Compositing/AS_DSDrawStrategies.h m_weatherSprites",
         [] { return AS_DSDrawEffectLevel::m_weatherSprites == nullptr; }},
    };
}

// Seams the scan below does not see by their names; each must still be
// declared where it says.
const char* const kNamedSeams[] = {
    "Service/Compositing/AS_DopeSheetRenderer.h m_spRendering",
    "Service/Compositing/AS_DSDrawStrategies.h m_weatherSprites",
    "GUI/Windows/QUI_ToolsPropertiesDlg.h SetDrawingToolManager",
    "GUI/Windows/QUI_ToolsPropertiesDlg.h SetSceneToolManager",
    "GUI/ToolFramework/DT_SelectionCommandHooks.h Installed",
    "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h SetOpener",
    "Platform/Movies/PLMV_MovieExport.h SetPreviewPlayerMaker",
    "Service/Swf/Export/FL_PencilToBrushHook.h FL_InstallPencilToBrushHook",
};

QString SourceRoot()
{
    // The root is a string literal that the build passes in as a macro, so the tests read the tree
    // they were compiled from and not the current directory.
    return QStringLiteral(CVN_SOURCE_ROOT);
}

// Every installable interface the libraries' headers declare, as
// "header name".
std::set<std::string> DeclaredSeams()
{
    // Matches a static data member with one of four names, written on one line with the semicolon
    // straight after the name. "static Foo* _instance;" matches and captures "_instance". A line
    // with an equals sign or a parenthesis before the semicolon does not. The optional "inline" is
    // a group without capture, so the name stays group 1, as in the second pattern.
    static const QRegularExpression member(
        QStringLiteral(R"(^\s*static\s+(?:inline\s+)?[^;()=]*?\b(_instance|m_instance|m_pInst|m_impl)\s*;)"));
    // Matches a static function by its name and opening parenthesis, so the parameters may run on
    // to further lines. "static void SetDialogFactory(" captures "SetDialogFactory". "SetOpener("
    // has none of the endings, and in "FL_InstallPencilToBrushHook(" no word begins at "Install",
    // so such names have to be listed in kNamedSeams.
    static const QRegularExpression call(
        QStringLiteral(R"(^\s*static\s+[^;=]*?\b(Install\w*|Set\w*Factory|Set\w*Source|Set\w*Renderer)\s*\()"));
    // A set, so overloads, or the same member name in two classes of one header, become a single
    // entry and need a single check.
    std::set<std::string> seams;
    // Only these top folders are searched. One that does not exist yields no headers and no error,
    // which is why the test asserts a minimum number of finds.
    for (const char* folder : {"Service", "GUI", "Platform", "Nimbrel"}) {
        // Goes down through all subfolders but looks at .h files alone. The iterator promises no
        // order; the set sorts the results.
        QDirIterator it(SourceRoot() + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Cuts off the root and the slash after it. With the root "/src", the path
            // "/src/GUI/Export/EX_Export.h" loses five characters and becomes
            // "GUI/Export/EX_Export.h", the form the lists use.
            const QString relative = path.mid(SourceRoot().size() + 1);
            // Headers of the tests themselves are left out, so a test double with an Install call
            // needs no entry. The leading slash is always there to match, because the relative
            // path starts with one of the four folder names.
            if (relative.contains(QLatin1String("/tests/")))
                continue;
            QFile file(path);
            // A header that cannot be opened adds nothing. If one of its interfaces is on a list,
            // the test then reports that entry as listed but not declared.
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream in(&file);
            while (!in.atEnd()) {
                // Keeps what stands before the first "//", so a declaration that is commented out
                // or only mentioned in a remark does not count. A line without "//" comes back
                // whole.
                const QString line = in.readLine().section(QStringLiteral("//"), 0, 0);
                // Each line is matched by itself, so the "^" of both patterns means the start of
                // the line, and a declaration split before its name is not found.
                for (const QRegularExpression* pattern : {&member, &call}) {
                    const QRegularExpressionMatch match = pattern->match(line);
                    // A query beside an installer is not one.
                    if (match.hasMatch() && match.captured(1) != QLatin1String("Installed"))
                        seams.insert((relative + QLatin1Char(' ') + match.captured(1)).toStdString());
                }
            }
        }
    }
    return seams;
}

// Splits "header name" at the first space, reads that header and looks for the name anywhere in
// its text. This is looser than the scan's patterns, as it has to serve names those patterns
// cannot match, but it notices when a header has moved or a name has gone.
bool Declares(const std::string& seam)
{
    const QString text = QString::fromStdString(seam);
    // Section 0 is the part before the first space. This relies on header paths having no spaces
    // in them.
    QFile file(SourceRoot() + QLatin1Char('/') + text.section(QLatin1Char(' '), 0, 0));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Section 1 to the end is the name. For "Platform/Movies/PLMV_MovieExport.h
    // SetPreviewPlayerMaker" that is "SetPreviewPlayerMaker".
    return QString::fromUtf8(file.readAll()).contains(text.section(QLatin1Char(' '), 1));
}

} // namespace

// Compares the source tree with the three lists in both directions: what is declared must be on
// exactly one list, and what is listed must be declared. It runs none of the checks, so it says
// nothing about whether an interface is really installed; the tests below do that.
TEST(StartupInstalls, every_declared_interface_is_listed_once_as_installed_or_installed_later)
{
    const auto now = InstalledAtStartup();
    const auto later = InstalledLater();
    const auto own = OwnByDefault();
    std::set<std::string> declared = DeclaredSeams();
    // With a wrong root the scan returns an empty set, and the loops below would then blame nearly
    // every entry. Stopping here gives the one useful message instead. The number is a floor, not
    // the expected count, so it need not change when an interface is added.
    ASSERT_GT(declared.size(), 30u) << "the scan found too little; is the source tree at " << CVN_SOURCE_ROOT << "?";
    for (const char* seam : kNamedSeams) {
        EXPECT_TRUE(Declares(seam)) << seam << " is no longer declared there";
        // From here on a named seam is treated like a scanned one. The "Installed" entry of
        // DT_SelectionCommandHooks.h gets in only this way, because the scan drops that word. It
        // is added even if the check above failed, so that its list entry is not reported a second
        // time.
        declared.insert(seam);
    }
    for (const std::string& seam : declared) {
        // Count on a map is 0 or 1, so the sum is the number of lists that hold the seam: 0 means
        // forgotten, 1 is right, 2 or 3 means that the lists contradict each other.
        const int lists = int(now.count(seam)) + int(later.count(seam)) + int(own.count(seam));
        EXPECT_NE(lists, 0) << seam << ": install it at start-up, or name the subsystem that will";
        EXPECT_LE(lists, 1) << seam << " is on more than one list";
    }
    // The other direction, which catches a key that was misspelled or whose header was moved or
    // renamed. Such an entry could otherwise go on passing its check while guarding nothing that
    // is declared.
    for (const auto& [seam, check] : now)
        EXPECT_EQ(declared.count(seam), 1u) << seam << " is listed but not declared";
    for (const auto& [seam, pending] : later)
        EXPECT_EQ(declared.count(seam), 1u) << seam << " is listed but not declared";
    for (const auto& [seam, check] : own)
        EXPECT_EQ(declared.count(seam), 1u) << seam << " is listed but not declared";
}

TEST(StartupInstalls, the_ones_whose_default_is_the_programs_own_keep_it)
{
    // The checks read the live state of the process. A test that replaces one of these defaults
    // therefore has to put it back, or this one fails when it runs later.
    for (const auto& [seam, check] : OwnByDefault())
        EXPECT_TRUE(check()) << seam << " was replaced by the start-up";
}

TEST(StartupInstalls, the_programs_start_up_installed_each_one)
{
    // Expectations rather than assertions, so one run names all the interfaces that are missing
    // and not just the first. The key order puts GUI before Platform and Platform before Service,
    // and the two tool-properties entries open and close a project of their own on the way.
    for (const auto& [seam, check] : InstalledAtStartup())
        EXPECT_TRUE(check()) << seam << " is not installed by the start-up";
}

TEST(StartupInstalls, the_ones_a_later_subsystem_installs_are_not_installed_yet)
{
    // One that is installed now leaves the list.
    for (const auto& [seam, pending] : InstalledLater())
        EXPECT_FALSE(pending.installed()) << seam << " is installed now: take it off the list (" << pending.subsystem
                                          << ")";
}
