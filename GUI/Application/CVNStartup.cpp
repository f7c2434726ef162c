#include "GUI/Application/CVNStartup.h"

#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNCoreConfig.h"
#include "GUI/Application/CVNGUIConfig.h"
#include "GUI/ColorPanels/CUI_ColorPickerLinux.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/DrawingTools/DT_PencilToBrush.h"
#include "GUI/DrawingTools/FontManagerWrap.h"
#include "GUI/TabletProjects/Archive/TP_CompanionProjects.h"
#include "GUI/ToolFramework/DT_DSLevelModifier.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_PickTool.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/ExposureSheet/DS_PreviewManager.h"
#include "GUI/Resources/Dialogs/PR_ProjectConversionSettingsUI.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_SceneCanvasAdapter.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Widgets/UI_StyleSheet.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "GUI/Windows/QUI_Localizer.h"
#include "Service/Bitmap/BM_CacheableBitmapBuffer.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Commands/DC_ApplicationInterface.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Import/IM_GeneralFileImporter.h"
#include "GUI/Export/EX_Export.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/LipSync/Compute/LipSyncAlgorithm.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Swf/Export/FL_PencilToBrushHook.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"
#include "Service/UtilitiesSrv/UserSettings.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Platform/Desktop/PLD_ProcessEnd.h"
#include "Platform/Dispatch/PLD_Dispatch.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QSize>
#include <QThreadPool>

#include <cstdint>
#include <list>
#include <memory>

namespace {

// What the document commands ask of the program: the wait cursor of the
// cursor manager while a long command runs, and the notices of the
// scene-planning settings.
class CVNCommandApplication : public DC_ApplicationInterface
{
    struct Waiting : WaitCursor
    {
        std::unique_ptr<GUT_WaitCursorInterface> cursor;
    };

public:
    std::unique_ptr<WaitCursor> SetWaitCursor() override
    {
        RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance;
        if (!cursors)
            return nullptr;
        auto waiting = std::make_unique<Waiting>();
        waiting->cursor = cursors->SetWaitCursor();
        return waiting;
    }

    void UpdateSettingsObservers(SPO_SettingsMgr* settings, int kind) override
    {
        SPO_SettingsUpdateData data;
        data.kind = kind;
        settings->UpdateAllObserver(nullptr, data);
    }
};

} // namespace

void CVNInstallConfigurations()
{
    UT_Config<UT_ConfigCore>::Install(std::make_unique<CVNCoreConfig>());
    UT_Config<GUT_ConfigGUI>::Install(std::make_unique<CVNGUIConfig>());
    UT_Config<UT_ConfigStrings>::Install(std::make_unique<UT_ConfigStrings>());
    // The page formats offered come from the core configuration.
    UT_PageFormat::SetDefaultFormatsProvider([](std::vector<UT_PageFormat::eFormat>& formats) {
        if (UT_ConfigCore* core = UT_ConfigCore::GetInstance())
            core->GetDefaultPageFormat(formats);
    });
    // Whether the main window shows its background picture by default.
    PR_PrefsGUI::SetUseBackgroundPictureDefaultProvider(
        [] { return UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool30, true); });
}

void CVNInstallResourceServices()
{
    AS_UserColorSettingsIntrf::InstallFactory(&PR_UserColorSettings::Create);
    // Long document commands show the wait cursor.
    static CVNCommandApplication commandApplication;
    DC_ApplicationInterface::Install(&commandApplication);
    // The file importer: new elements (the bone tool's skeletons among
    // them) through the scene model, pictures and sounds into their cells.
    IM_GeneralFileImporter::Install();
    // The grid helpers per level kind and the frame-preview cache.
    DS_InstallExposureSheetServices();
    // Start-up's renderer choice makes the OpenGL back-end by name.
    VS_FrameworkGL::Register();
    // The views draw drawings through the layer and image renderers.
    GR_InstallDefaultRenderer();
    // New skeletons take the colour the user chose for their level kind.
    AS_SkeletonLevelObj::InstallColorSource(
        []() -> std::uint32_t { return PR_Preferences::GetInstance()->GetLevelTypeColor(eSkeletonLevel); });
    // New pages find their style's default page file among the resources.
    AS_PageLevelObj::InstallResourceResolver(
        [](const UT_String& name) { return RM_CoreResource::RM_GetResourcePath(name, true); });
    // Media objects build their scenes by dropping library nodes.
    QV_InstallTemplateLibrary();
    // The manager finds the shipped libraries among the resources.
    RM_InstallTemplateResources();
    // The scene-planning selection follows every project's scenes; it must
    // be in place before the first project is made.
    SP_GlobalSelectionMgrObservable::Install();
    // The scene overlays register what picking in the scene views finds.
    SP_PickableLevelObjFactoryImpl::InstallFactory();
    // The frame renderer draws cameras, bones and skeleton roots of the
    // camera view, and the compositor frames cameras, through the scene tools.
    SP_SceneCanvasAdapter::InstallRenderingHooks();
    // Pasted and restored cells drop into their levels as undoable commands.
    DD_InstallCellDrops();
    // Dropped files are told apart by the bitmap, sound and import services,
    // and media objects hand out the drag object of their scene.
    DD_InstallCellDragServices();
    // Drops in merge mode put the dropped drawings into the exposed ones.
    DT_DSLevelModifier::Install();
    // Palette colours draw through the shaders of the canvas register; a
    // colour made before it, or before the back-end, gets its shader at the
    // first look-up.
    CM_ColorCanvasObjRegisterImplementation::Install();
    // Drawings loaded before the first drawing access are merged too.
    GR_DrawingAccess::InstallSelfMerge();
    // Levels the SWF export flattens into one drawing have their pencil
    // lines turned into brush shapes, which the drawings above can cover.
    FL_InstallPencilToBrushHook(&DT_PencilToBrush::ConvertAllPencilsToBrushNoUndo);
    // The effect factory makes particle effects (Nature, Blockbuster).
    FX_InstallParticleEffects();
    // The exposure sheet's frame previews are drawn by the software frame
    // renderer, from the open project's scene of that id.
    DS_PreviewManager::SetFrameRenderer([](const AS_DopeSheetId& id, int frame, const QSize& size) {
        const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
        const CDopeSheetObj* scene = set ? set->GetDopeSheet(id) : nullptr;
        if (!scene || size.isEmpty())
            return QImage();
        return VS_FrameRenderer::RenderSceneFrame(scene, frame, unsigned(size.width()), unsigned(size.height()));
    });
}

void CVNInstallProgramServices()
{
    CVNInstallConfigurations();
    CVNInstallResourceServices();
    // Widget texts and pictures are looked up through the application's
    // localiser from the first widget on.
    KLV_Localizer::Register(new QUI_Localizer);
    // Forms can place the program's own widget classes by name.
    GUT_ActionComboBox::RegisterWithFormFactory();
    CUI_FavoriteColor::RegisterWithFormFactory();
    // Images decode and encode through the platform's codecs.
    MMX_BitmapSystemQT::Install();
    // The companion apps' projects, which the bitmap system reads through
    // an interface: their archive classes and the reader behind it.
    TP_InstallCompanionProjects();
    // Sounds keep their bytes in the engine's blocks.
    MMX_SoundEngine::Install();
    // Lip-sync is computed by the recogniser's converter.
    LS_SoundConverterFactory::Install();
}

void CVNInstallApplicationServices()
{
    // Text layers measure and outline their glyphs through it; it reads
    // the font database, which needs the application object.
    FontManagerWrap::InstallShared();
    // Colour labels and the favourites open the program's picker window.
    CUI_ColorPickerLinux::Install();
    // The drawing view's tools, made by every drawing-tool manager.
    DT_InstallDrawingTools();
    // The droppers; the manager makes the pen dropper only where the
    // product has it.
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eDropperTool, [](DT_ToolContext& context) {
        return static_cast<CDrawTool*>(new DT_PickTool(context, false));
    });
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::ePenDropperTool, [](DT_ToolContext& context) {
        return static_cast<CDrawTool*>(new DT_PickTool(context, true));
    });
}

void CVNStartApplication(CVNApplication& app)
{
    UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvane Animation"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quorvane.example"));
    QCoreApplication::setApplicationName(core->BuildProductNameTextForDisplay().ToQString());

    QApplication::setStyle(new UI_QuorvaneStyle);

    const QString plugins = CVNQtPluginFolder(QCoreApplication::applicationDirPath());
    if (!plugins.isEmpty())
        QCoreApplication::addLibraryPath(plugins);

    // Documents are signed with the installation's identity: the shipped
    // default unless a setting names another identity file.
    const UT_String identity =
        PR_Preferences::GetInstance()->LoadUserPref(UT_String("Signing"), UT_String("IdentityFile"), UT_String());
    if (!identity.empty())
        DB_FileIO::setIdentityFile(identity);
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());

    CVNInstallApplicationServices();

    // Converting another product's document asks for its frame count.
    QUI_ConversionInterface::SetFramesQuestion([&app](std::uint32_t& frames) {
        PR_ProjectConversionSettingsUI question(app.GetMainWindow());
        if (question.Exec() != 1)
            return false;
        frames = std::uint32_t(question.GetNumberOfFrames());
        return true;
    });
    QUI_ConversionInterface::SetNativeExtensions(
        UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eTargetAppExtensions));

    // Start-up reads many preferences of the same few groups: each group's
    // file is read once.
    const UserSettings::ReadScope reading;
    app.ManageStartup();
    // The skin's style sheet over the program's style.
    app.ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());
}

int CVNEndApplication(CVNApplication& app, int result)
{
    MMX_SoundEngine::Shutdown();
    if (!app.QuitStoredEverything() || !PLD_ProcessEnd::EndsAtOnce())
        return result;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard() || clipboard->ownsSelection())
        return result;
    PLD_Dispatch::Drain();
    QThreadPool::globalInstance()->waitForDone();
    qCDebug(cvnDiagnostics, "end: the quit stored everything, the process ends at once");
    PLD_ProcessEnd::EndNow(result);
    return result;
}

QString CVNQtPluginFolder(const QString& applicationFolder)
{
    QDir dir(applicationFolder);
    if (!dir.cdUp())
        return QString();
    const QString plugins = dir.absolutePath() + QStringLiteral("/qt/plugins");
    return QFileInfo(plugins).isDir() ? plugins : QString();
}

void CVNSetUpCaches(long totalBytes)
{
    UT_CacheablePtr<BM_CacheableBitmapBuffer>::SetType(kCVNBitmapBufferCacheType);
    UT_SimpleCacheMgr* memory = UT_SimpleCacheMgr::Instance();
    for (const int type : {kCVNBitmapBufferCacheType, kCVNShaderCacheType, kCVNPlatformImageCacheType})
        memory->SetMaximumMemoryUsage(type, 1000);
    memory->SetMaximumTotalMemoryUsage(totalBytes);
}

void CVNApplyStyleSheet(const UT_String& path)
{
    if (path.empty())
        return;
    std::list<UI_StyleSheet> sheets;
    UI_StyleSheetEditor::GetStyleSheetList(sheets);
    if (sheets.empty()) {
        qApp->setStyleSheet(QString());
        return;
    }
    const UI_StyleSheet* chosen = nullptr;
    const UI_StyleSheet* fallback = nullptr;
    // The path asked for may spell its folders with doubled separators.
    const QString wanted = QDir::cleanPath(path.ToQString());
    for (const UI_StyleSheet& sheet : sheets) {
        if (QDir::cleanPath(sheet.path(true).ToQString()) == wanted) {
            chosen = &sheet;
            break;
        }
        if (sheet.name() == UT_String("Default_mac"))
            fallback = &sheet;
    }
    // A sheet that cannot be read gives way to the fallback, then to the
    // first sheet listed.
    if (chosen && chosen->IsValid())
        chosen->applyOn(qApp);
    else if (fallback && fallback->IsValid())
        fallback->applyOn(qApp);
    else
        sheets.front().applyOn(qApp);
}
