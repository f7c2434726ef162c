#include "Service/Scene/CAnimationSetObj.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_UserColorSettingsIntrf.h"
#include "Service/Scene/CDatabaseManager_AnimationSet_p.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCoreApplication>

#include <list>

CVN_REGISTER_STORED_CLASS(CAnimationSetObj, "AnimationSet", CAnimationSetObj::kTypeId)

// Projects are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = AS_InstallAnimationSetOperations();

CAnimationSetObj* CAnimationSetObj::s_pAS = nullptr;

namespace {
// The file containers resolve drawing colours against the current scene.
AS_DopeSheetId OpenSceneId()
{
    const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    const CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

[[maybe_unused]] const bool s_installed = (DB_FileIO::SetCurrentSceneIdProvider(&OpenSceneId), true);

// Project bitmaps take stored paths only inside the open project's folder.
PL_FileSpec ProjectFolder()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetRootDirectory() : PL_FileSpec();
}

[[maybe_unused]] const bool s_projectFolder = (BM_QVXBitmap::SetProjectFolderProvider(&ProjectFolder), true);

// Undo and redo make the scene of a command current again and tell the views.
void RestoreScene(const AS_DopeSheetId& sceneId)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project)
        return;
    const CDopeSheetObj* current = project->GetCurrentDopeSheet();
    if (current && current->GetId() == sceneId)
        return;
    CDopeSheetObj* scene = project->GetDopeSheet(sceneId);
    if (!scene)
        return;
    project->SetCurrentDopeSheet(sceneId);
    project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
}

[[maybe_unused]] const bool s_restorer = (GUT_CommandContext::SetRestorer(&RestoreScene), true);

// What the colour model asks of the open project.
class ProjectAccess final : public CM_ProjectAccess
{
public:
    bool HasProject() override { return CAnimationSetObj::s_pAS != nullptr; }
    AS_DopeSheetId GetCurrentSceneId() override { return OpenSceneId(); }
    UT_UndoRedoManager* GetUndoRedoManager() override
    {
        return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetUndoRedoManager() : nullptr;
    }
    void const* JoinSceneNotifications(AS_DopeSheetObserverInterface* observer) override
    {
        AS_DopeSheetNotifProxy* proxy = AS_DopeSheetNotifProxy::GetInstance();
        if (proxy)
            proxy->AddObserver(observer);
        return proxy;
    }
    void LeaveSceneNotifications(void const* token, AS_DopeSheetObserverInterface* observer) override
    {
        if (AS_DopeSheetNotifProxy::IsAlive(token))
            const_cast<AS_DopeSheetNotifProxy*>(static_cast<AS_DopeSheetNotifProxy const*>(token))
                ->RemoveObserver(observer);
    }
};

ProjectAccess s_projectAccess;
[[maybe_unused]] const bool s_projectAccessInstalled = (CM_ProjectAccess::Install(&s_projectAccess), true);
} // namespace

// A scene's id and an empty name.
constexpr unsigned kSmallestSceneBytes = 8;

CAnimationSetObj::CAnimationSetObj()
    : m_notifProxy(std::make_unique<AS_DopeSheetNotifProxy>(this))
    , m_timelineSettings(AS_UserColorSettingsIntrf::Create())
    , m_penStyles(std::make_unique<CPenStyleList>())
    , m_palettes(std::make_unique<CM_PaletteList>(true))
{
    if (m_timelineSettings)
        m_timelineSettings->SetAnimationSet(this);
    if (UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed()) {
        m_frameRate = preferences->GetAnimFrameRate();
        m_cameraWidth = preferences->GetAnimCameraWidth();
        m_cameraHeight = preferences->GetAnimCameraHeight();
    }
}

void CAnimationSetObj::SettingsChanged(int frameRate, int cameraWidth, int cameraHeight)
{
    m_frameRate = frameRate;
    m_cameraWidth = cameraWidth;
    m_cameraHeight = cameraHeight;
}

CAnimationSetObj::~CAnimationSetObj() = default;

void CAnimationSetObj::CreateDefaultPalette()
{
    m_palettes->CreateDefaultPalette();
}

void CAnimationSetObj::AddDefaultColor()
{
    m_palettes->AddDefaultColor();
}

void CAnimationSetObj::CreateDefaultPenStyles()
{
    ++m_defaultPenStyleLists;
    m_penStyles->CreateDefaultPenStyles();
}

CDopeSheetObj* CAnimationSetObj::GetDopeSheet(const AS_DopeSheetId& id) const
{
    for (const auto& scene : m_scenes)
        if (scene->GetId() == id)
            return scene.get();
    return nullptr;
}

void CAnimationSetObj::SetCurrentDopeSheet(const AS_DopeSheetId& id)
{
    if (CDopeSheetObj* scene = GetDopeSheet(id))
        m_current = scene;
}

bool CAnimationSetObj::IsSomethingModified() const
{
    return m_undo.IsModified(false) || m_modified || (m_timelineSettings && m_timelineSettings->IsModified());
}

CDopeSheetObj* CAnimationSetObj::AddDopeSheet(const UT_String& name)
{
    auto scene = std::make_unique<CDopeSheetObj>(static_cast<AS_DopeSheetId>(m_scenes.size() + 1));
    scene->SetName(name);
    scene->SetRootDir(m_rootDirectory);
    m_scenes.push_back(std::move(scene));
    if (!m_current)
        m_current = m_scenes.back().get();
    return m_scenes.back().get();
}

void CAnimationSetObj::InitializeEmptyAnim(const UT_String& sceneName)
{
    m_scenes.clear();
    m_current = nullptr;
    AddDopeSheet(sceneName.empty() ? UT_String(QCoreApplication::translate("CAnimationSetObj", "Scene-1")) : sceneName);
    m_name = UT_String(QCoreApplication::translate("CAnimationSetObj", "Untitled"));
}

void CAnimationSetObj::SetRootDirectory(const PL_FileSpec& folder)
{
    m_rootDirectory = folder;
    for (const auto& scene : m_scenes)
        scene->SetRootDir(folder);
}

void CAnimationSetObj::SaveWasSuccessfull()
{
    m_undo.SetAnimationSetUnmodifiedMarker();
    m_modified = false;
}

void CAnimationSetObj::Store(CPersistentStore& store) const
{
    if (m_fileVersion <= 75)
        store.legacySource = true;
    store << m_name << static_cast<int>(m_scenes.size());
    for (const auto& scene : m_scenes)
        scene->Store(store);
    // The display settings follow the scenes, when the project has them.
    if (m_timelineSettings)
        store.StoreObject(m_timelineSettings.get());
    m_fileVersion = 76;
}

void CAnimationSetObj::Load(CPersistentStore& store)
{
    if (m_extension.compare_nocase(UT_String("SKP")) == 0)
        store.comicSource = true;
    // Nothing changes before the whole body was read.
    UT_String name;
    int count = 0;
    store >> name >> count;
    if (count < 0)
        count = 0;
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestSceneBytes);
    std::vector<std::unique_ptr<CDopeSheetObj>> scenes;
    for (int i = 0; i < count; ++i) {
        auto scene = std::make_unique<CDopeSheetObj>();
        scene->Load(store);
        scene->SetRootDir(m_rootDirectory);
        scenes.push_back(std::move(scene));
    }
    // A load starts the display settings afresh, as the scenes.
    std::unique_ptr<AS_UserColorSettingsIntrf> settings;
    if (m_timelineSettings) {
        settings = AS_UserColorSettingsIntrf::Create();
        store.LoadObject(settings ? settings.get() : m_timelineSettings.get());
        if (settings)
            settings->SetAnimationSet(this);
    }
    m_name = name;
    m_scenes = std::move(scenes);
    m_current = m_scenes.empty() ? nullptr : m_scenes.front().get();
    // Every loaded scene gets its record of palette styles.
    std::list<AS_DopeSheetId> sceneIds;
    for (const auto& scene : m_scenes)
        sceneIds.push_back(scene->GetId());
    m_palettes->CheckIntegrity(sceneIds);
    if (settings)
        m_timelineSettings = std::move(settings);
    m_fileVersion = store.GetFileVersion();
}
