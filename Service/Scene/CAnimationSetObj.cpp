/*
 * Keeps an open project: its scenes, their storyline order, palettes, pen styles, media, sound and
 * undo data, and writes and reads all of it as one body. The scene map owns the scenes, while the
 * storyline list and the current-scene pointer are plain pointers into it or into media scenes, so
 * the three change together. At static initialisation, adapters are installed through which the
 * drawing, colour, bitmap and command layers reach the open project. Deleting a scene just marks
 * it, and the next store removes it. Load builds new objects, swaps them in, then cleans up
 * drawings and remaps fonts; stray files found there go to a save journal and are forgotten once
 * the save is reported successful.
 */
#include "Service/Scene/CAnimationSetObj.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_DrawingContext.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_CurrentSceneAccess.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_FontListIntrf.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MetaData.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/AS_SelectionManagerIntrf.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_UserColorSettings.h"
#include "Service/Scene/AS_UserColorSettingsIntrf.h"
#include "Service/Scene/CDatabaseManager_AnimationSet_p.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <list>
#include <set>

CVN_REGISTER_STORED_CLASS(CAnimationSetObj, "AnimationSet", CAnimationSetObj::kTypeId)

// Projects are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = AS_InstallAnimationSetOperations();

// The adapters below read this pointer at each call, so they follow whichever project is open. It
// is null from the start of static initialisation, which lets them be installed before a project
// exists.
CAnimationSetObj* CAnimationSetObj::s_pAS = nullptr;

namespace {
// The file containers resolve drawing colours against the current scene.
AS_DopeSheetId OpenSceneId()
{
    const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    const CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    // Without a project or a current scene the answer is AS_NoDopeSheetId, so callers get a value
    // rather than a failure.
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

// The comma expression runs the registration while this file's statics are initialised; the bool
// exists to give that call a place to run. The other install flags below work the same way.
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
    // Leaving here when the scene is already current spares the views a change notice and keeps
    // the cell cursor where it is.
    if (current && current->GetId() == sceneId)
        return;
    // GetDopeSheet gives null for a scene marked as deleted, so undo and redo do not bring such a
    // scene to the front.
    CDopeSheetObj* scene = project->GetDopeSheet(sceneId);
    if (!scene)
        return;
    project->SetCurrentDopeSheet(sceneId);
    // The views hear of a change only when there was one: a scene that could
    // not be made current leaves them on the one they show.
    if (project->GetCurrentDopeSheet() != scene)
        return;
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
        // The proxy itself serves as the token. The observer hands it back on leaving, and a null
        // token means there was no proxy to join.
        if (proxy)
            proxy->AddObserver(observer);
        return proxy;
    }
    void LeaveSceneNotifications(void const* token, AS_DopeSheetObserverInterface* observer) override
    {
        // The proxy is owned by the project and dies with it, so an observer may outlive it. The
        // token is checked for life before it is cast and used; otherwise leaving after the
        // project closed would call into freed memory.
        if (AS_DopeSheetNotifProxy::IsAlive(token))
            const_cast<AS_DopeSheetNotifProxy*>(static_cast<AS_DopeSheetNotifProxy const*>(token))
                ->RemoveObserver(observer);
    }
};

// Handed out by address, so it has static storage and is defined ahead of the flag that installs
// it.
ProjectAccess s_projectAccess;
[[maybe_unused]] const bool s_projectAccessInstalled = (CM_ProjectAccess::Install(&s_projectAccess), true);

// The drawing loader and text layers ask for the open project and scene.
CDopeSheetObj* CurrentScene()
{
    // The scene under the cell cursor comes first. The project's own current scene is the fallback
    // for when the cursor has none, for instance when Load has set m_current and
    // SetCurrentDopeSheet has not run yet.
    if (CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet())
        return scene;
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetCurrentDopeSheet() : nullptr;
}

// One object answers three interfaces, so they agree on the scene because each answer comes from
// CurrentScene.
class OpenProject final : public GR_CurrentProjectIntrf, public GR_CurrentSceneIntrf, public GR_CurrentSceneAccess
{
public:
    UT_String GetProjectFileExtension() const override
    {
        return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetFileExtension() : UT_String();
    }
    CM_PaletteList* GetPalettes(AS_DopeSheetId& sceneId) const override
    {
        CDopeSheetObj* scene = CurrentScene();
        // The id is written on both paths, so a caller that gets a null list still has a defined
        // scene id.
        sceneId = scene ? scene->GetId() : AS_NoDopeSheetId;
        return scene ? scene->GetPalList() : nullptr;
    }
    // Page levels come later: no page element, no sub-layer.
    std::int32_t GetCurrentPageSubLayerId() const override { return 0; }
    CM_PaletteList* GetCurrentPaletteList() override
    {
        AS_DopeSheetId unused = AS_NoDopeSheetId;
        return GetPalettes(unused);
    }
    AS_DopeSheetId GetCurrentSceneId() override
    {
        CDopeSheetObj* scene = CurrentScene();
        return scene ? scene->GetId() : AS_NoDopeSheetId;
    }
};

OpenProject s_openProject;
[[maybe_unused]] const bool s_drawingSeams = (GR_CurrentProjectIntrf::Install(&s_openProject),
                                              GR_CurrentSceneIntrf::Install(&s_openProject),
                                              GR_CurrentSceneAccess::Install(&s_openProject), true);

// Without a font list of the text tools, the drawing layer's font manager
// lists the fonts; fonts a project adds are appended for the run.
class DrawingFontList final : public AS_FontListIntrf
{
public:
    // The list is rebuilt in place at each call, so a reference or iterator from an earlier call
    // must not be used after another one. Added fonts come last, behind those of the font manager.
    const FontList& getAvailableFonts() override
    {
        m_fonts.clear();
        if (GR_FontManagerIntrf::IsInstalled())
            GR_FontManagerIntrf::Get().getAvailableFonts(m_fonts);
        m_fonts.insert(m_fonts.end(), m_added.begin(), m_added.end());
        return m_fonts;
    }
    bool addFont(const UT_String& name, unsigned value) override
    {
        const auto& fonts = getAvailableFonts();
        // A font counts as present when both name and value match. The same name with another
        // value is added as a separate entry.
        if (std::find(fonts.begin(), fonts.end(), std::make_pair(name, value)) != fonts.end())
            return false;
        m_added.emplace_back(name, value);
        return true;
    }

private:
    // Result buffer of getAvailableFonts, overwritten at each call.
    FontList m_fonts;
    // Fonts from addFont, kept apart because m_fonts is cleared each time it is rebuilt.
    FontList m_added;
};
} // namespace

namespace {
// Projects up to and including this version are marked as legacy sources when stored and as
// modified when loaded.
constexpr int kLastVersionFlaggedForUpgrade = 75;
constexpr int kFirstVersionWithSoundFolderFlag = 59;
constexpr int kFirstVersionWithFontTable = 52;
// Both font table bounds are inclusive: versions 52 to 71 carry the table, while a body of version
// 51 or 72 has no bytes for it and must not be read as if it had.
constexpr int kLastVersionWithFontTable = 71;
// The least a stored scene takes: its type id, level count and id.
constexpr unsigned kSmallestSceneBytes = 2 + 4 + 4;
// The least a font table entry takes: its index and an empty name.
constexpr unsigned kSmallestFontEntryBytes = 4 + 4;

// Vector, bitmap, sound, media link and page levels.
bool IsCellLevelKind(AS_DopeSheetLevelType kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eSoundLevel || kind == eMediaLinkLevel
           || kind == ePageLevel;
}

UT_String Tr(const char* text)
{
    // The fixed context name must match the one in the translation files, so texts used by free
    // functions here share it with the class.
    return UT_String(QCoreApplication::translate("CAnimationSetObj", text));
}

// The private scene of a media object, built on demand.
CDopeSheetObj* MediaScene(const AS_MediaManager& manager, const AS_DopeSheetId& id)
{
    AS_MediaObj* media = manager.Find(id);
    // Null covers two cases, an id that no media object has and a media object whose content
    // cannot be loaded.
    return media && media->Load() ? media->GetDopeSheet() : nullptr;
}

void Step(UT_ProgressLogger::eStepType type, const UT_String& text)
{
    UT_ProgressLogger::LogStep(type, text);
}

// Neither installed pointer is owned here: Install replaces it without deleting, and whoever
// installed the object keeps it alive.
AS_FontListIntrf* g_fonts = nullptr;
AS_SelectionManagerIntrf* g_selection = nullptr;
} // namespace

AS_FontListIntrf* AS_FontListIntrf::Install(AS_FontListIntrf* fonts)
{
    // The former list is returned so that a caller can put it back when its own goes away.
    AS_FontListIntrf* previous = g_fonts;
    g_fonts = fonts;
    return previous;
}

AS_FontListIntrf* AS_FontListIntrf::Installed()
{
    if (g_fonts)
        return g_fonts;
    // Built on first use. An explicitly installed list wins, and without a font manager there is
    // no list at all, so callers must handle null.
    static DrawingFontList drawingFonts;
    return GR_FontManagerIntrf::IsInstalled() ? &drawingFonts : nullptr;
}

AS_SelectionManagerIntrf* AS_SelectionManagerIntrf::Install(AS_SelectionManagerIntrf* manager)
{
    AS_SelectionManagerIntrf* previous = g_selection;
    g_selection = manager;
    return previous;
}

AS_SelectionManagerIntrf* AS_SelectionManagerIntrf::Installed()
{
    return g_selection;
}

CAnimationSetObj::CAnimationSetObj()
    : m_palettes(std::make_unique<CM_PaletteList>(true))
    , m_penStyles(std::make_unique<CPenStyleList>())
    , m_timelineSettings(AS_UserColorSettingsIntrf::Create())
    , m_undo(std::make_unique<UT_UndoRedoManager>())
    , m_mediaManager(std::make_unique<AS_MediaManager>())
    , m_soundFiles(std::make_unique<AS_SoundFileManager>())
    , m_soundAnnotations(std::make_unique<AS_SoundAnnotationsManager>())
    , m_startTransition(std::make_unique<AS_SceneTransition>())
    , m_metaData(std::make_unique<AS_MetaData>())
{
    // Without installed preferences the members keep their initial values.
    if (UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed()) {
        m_frameRate = m_playbackFrameRate = preferences->GetAnimFrameRate();
        m_cameraHeight = preferences->GetAnimCameraHeight();
        m_cameraWidth = preferences->GetAnimCameraWidth();
    }
    // The proxy and the settings receive a pointer to this object, so they are connected in the
    // body, after the member initialisers have run.
    m_notifProxy = std::make_unique<AS_DopeSheetNotifProxy>(this);
    if (m_timelineSettings)
        m_timelineSettings->SetAnimationSet(this);
}

CAnimationSetObj::~CAnimationSetObj()
{
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    // Asked while the scenes still exist, because the answer comes from comparing the cursor's
    // scene with the ones owned here. A cursor that stands in another project's scene is thus left
    // alone.
    const bool followsThisProject =
        std::any_of(m_scenes.begin(), m_scenes.end(),
                    [&cursor](const auto& entry) { return entry.second.scene.get() == cursor.GetDopeSheet(); });
    // The plain pointers go before the map that owns the scenes, so nothing in this object points
    // at a destroyed scene. The scenes in turn go before the palettes they were initialised with.
    m_order.clear();
    m_current = nullptr;
    m_scenes.clear();
    m_palettes.reset();
    m_penStyles.reset();
    m_timelineSettings.reset();
    m_undo.reset();
    m_mediaManager.reset();
    m_notifProxy.reset();
    m_soundFiles.reset();
    m_soundAnnotations.reset();
    if (followsThisProject)
        cursor.ResetCompOrder();
}

CM_PaletteList* CAnimationSetObj::GetCurrentPaletteList() const
{
    return m_current ? m_current->GetPalList() : nullptr;
}

const QV_TemplateNode* CAnimationSetObj::FindTemplateNode(const UT_Id& id) const
{
    return m_mediaManager ? dynamic_cast<const QV_TemplateNode*>(m_mediaManager->FindTemplateNode(id)) : nullptr;
}

// The new values are stored before scenes and sound levels are told, so whoever asks the project
// during the updates sees the new ones. m_playbackFrameRate is left as it was.
void CAnimationSetObj::SettingsChanged(int frameRate, int cameraWidth, int cameraHeight)
{
    m_frameRate = frameRate;
    m_cameraWidth = cameraWidth;
    m_cameraHeight = cameraHeight;
    for (auto& [id, node] : m_scenes)
        node.scene->UpdateCameraSettings(unsigned(cameraWidth), unsigned(cameraHeight));
    UpdateFpsForSoundLevels();
}

void CAnimationSetObj::UpdateFpsForSoundLevels()
{
    for (auto& [id, node] : m_scenes) {
        CDopeSheetObj* scene = node.scene.get();
        // Levels of other kinds fail the cast and are skipped, as is an entry without a level,
        // since a dynamic_cast of null gives null.
        for (int i = 0; i < scene->GetNumberOfLevel(); ++i)
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(scene->GetLevelListElem(i).GetLevel()))
                sound->UpdateSoundDescription(true);
    }
}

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
    const auto it = m_scenes.find(id);
    // A scene marked as deleted ends the search with null. It does not fall through to the media
    // objects, although its object still exists until the next Store.
    if (it != m_scenes.end())
        return it->second.pendingDelete ? nullptr : it->second.scene.get();
    // A media scene being built is found too: the commands that build it
    // look for it by its id.
    AS_MediaObj* media = m_mediaManager ? m_mediaManager->Find(id) : nullptr;
    if (!media)
        return AS_MediaObj::FindSceneBeingBuilt(id);
    media->Load();
    return media->GetDopeSheet();
}

// The size of the storyline stands for "not in it". That covers an unknown id, a deleted scene and
// a media scene that has no place in the order: with three scenes the valid positions are 0 to 2
// and 3 means none.
std::size_t CAnimationSetObj::GetDopeSheetPos(const AS_DopeSheetId& id) const
{
    CDopeSheetObj* scene = GetDopeSheet(id);
    const auto it = std::find(m_order.begin(), m_order.end(), scene);
    return scene ? std::size_t(it - m_order.begin()) : m_order.size();
}

// Takes ownership of the scene, which must already carry its final id because that id becomes the
// map key. A null scene is ignored.
void CAnimationSetObj::AddDopeSheet(CDopeSheetObj* scene, int pos)
{
    if (!scene)
        return;
    // Creates an empty node for a new id and finds the existing one otherwise, including that of a
    // scene marked as deleted.
    DopeSheetNode& node = m_scenes[scene->GetId()];
    if (node.scene.get() != scene) {
        // A scene object replaced under its id leaves neither the storyline
        // nor the current scene pointing at it.
        CDopeSheetObj* old = node.scene.get();
        m_order.erase(std::remove(m_order.begin(), m_order.end(), old), m_order.end());
        // For a new id `old` is null, so this also matches a project without a current scene, and
        // the added scene becomes current.
        if (m_current == old)
            m_current = scene;
        // Destroys the replaced object, hence last: the storyline and m_current have been moved
        // off it by now.
        node.scene.reset(scene);
    } else {
        // The same object added again is taken out first, so it moves to the new position instead
        // of appearing twice.
        m_order.erase(std::remove(m_order.begin(), m_order.end(), scene), m_order.end());
    }
    // Clearing both marks brings back a scene that DeleteDopeSheet had marked, so the next Store
    // keeps it and its files.
    node.pendingDelete = false;
    node.deleteFiles = false;
    // A negative position becomes a huge unsigned one and so means the end: -1 turns into
    // 4294967295, which is beyond any real storyline. A position equal to the size appends too.
    const auto at = static_cast<unsigned>(pos);
    m_order.insert(at <= m_order.size() ? m_order.begin() + at : m_order.end(), scene);
    m_mediaManager->SetMediaManager(scene);
}

CDopeSheetObj* CAnimationSetObj::AddDopeSheet(const UT_String& name)
{
    auto* scene = new CDopeSheetObj;
    // Initialize must come before the scene is added, since AddDopeSheet files it under the id
    // given here.
    scene->Initialize(GetNextDopeSheetId(), name, m_palettes.get());
    scene->SetRootDir(m_rootDirectory);
    AddDopeSheet(scene, -1);
    m_palettes->AddNewScene(scene->GetId());
    // Sets the pointer alone. The cell cursor and the selection follow when SetCurrentDopeSheet is
    // called.
    if (!m_current)
        m_current = scene;
    return scene;
}

// The scene leaves the storyline now but its object stays in the map, so AddDopeSheet can still
// bring it back. Store later destroys it and, if deleteFiles was set, removes its files first. An
// unknown id does nothing.
void CAnimationSetObj::DeleteDopeSheet(const AS_DopeSheetId& id, bool deleteFiles)
{
    const auto it = m_scenes.find(id);
    if (it == m_scenes.end())
        return;
    CDopeSheetObj* scene = it->second.scene.get();
    it->second.pendingDelete = true;
    it->second.deleteFiles = deleteFiles;
    scene->PurgeForDelete();
    const auto at = std::find(m_order.begin(), m_order.end(), scene);
    // Taken before the erase, because it decides which scene is shown next. With scenes A, B, C,
    // deleting the current B at 1 leaves A, C and selects index 1, C. Deleting C at 2 leaves A, B,
    // and the minimum of 2 and 1 selects B.
    const std::size_t pos = std::size_t(at - m_order.begin());
    if (at != m_order.end())
        m_order.erase(at);
    if (m_current != scene)
        return;
    if (m_order.empty()) {
        // Nothing is left to show: no current scene rather than a dangling one.
        m_current = nullptr;
        AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
        // The cursor is reset only if it stands in this scene, as it may be in a media scene
        // instead.
        if (cursor.GetDopeSheet() == scene)
            cursor.ResetCompOrder();
        return;
    }
    SetCurrentDopeSheet(m_order[std::min(pos, m_order.size() - 1)], eProjectScene);
}

// `to` is a gap in the order before the move, from 0 up to the size. The gaps on either side of
// the scene itself, `from` and `from + 1`, would change nothing and are refused along with
// positions out of range.
void CAnimationSetObj::ReorderDopeSheet(unsigned from, unsigned to)
{
    if (from >= m_order.size() || to > m_order.size() || to == from || to == from + 1)
        return;
    CDopeSheetObj* scene = m_order[from];
    m_order.erase(m_order.begin() + from);
    // Erasing shifts later scenes down by one, so a move to the right corrects its target. In A,
    // B, C, D, moving 0 to 3 erases A and inserts at 2, giving B, C, A, D; moving 3 to 1 needs no
    // correction and gives A, D, B, C.
    m_order.insert(m_order.begin() + (to > from ? to - 1 : to), scene);
}

int CAnimationSetObj::getGlobalFrameCountIncludingTransitions() const
{
    // The total is the start frame the helper gives when asked for no particular scene.
    return AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(this, nullptr);
}

int CAnimationSetObj::getDopesheetGlobalStartFrame(CDopeSheetObj* scene, int* length) const
{
    return AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(this, scene, length);
}

int CAnimationSetObj::getDopesheetTransitionToGlobalStartFrame(CDopeSheetObj* scene, int* length) const
{
    return AS_SceneTransitionUtils::getDopesheetTransitionToGlobalStartFrame(this, scene, length);
}

bool CAnimationSetObj::ValidateDopeSheetName(const UT_String& name) const
{
    if (!ValidateCVNName(name))
        return false;
    // Names are compared with the scenes in the storyline, so the name of a scene marked as
    // deleted is free again. The test also rejects the unchanged name of an existing scene.
    return std::none_of(m_order.begin(), m_order.end(),
                        [&name](const CDopeSheetObj* scene) { return scene->GetName() == name; });
}

// The one place here that moves the current scene, the cell cursor and the selection together. A
// null scene clears the current scene and is passed on to the cursor with no composition order.
void CAnimationSetObj::SetCurrentDopeSheet(CDopeSheetObj* scene, SceneType type)
{
    m_sceneType = type;
    m_current = scene;
    // The default camera is not stored with the scene, so it is added here, before the cursor
    // takes the scene's composition order.
    if (scene)
        scene->AddDefaultCamera(m_cameraWidth, m_cameraHeight);
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene ? scene->GetSPCompositionOrder() : nullptr);
    if (AS_SelectionManagerIntrf* selection = AS_SelectionManagerIntrf::Installed()) {
        // The selection is disconnected from what it followed before it is set up again. m_current
        // is already set by then, so a manager that asks the project gets the new scene.
        selection->Disconnect();
        selection->Initialize(this);
    }
}

// Project scenes are looked up before media scenes, and the place where the id is found decides
// the scene type. An id found in neither leaves everything as it was.
void CAnimationSetObj::SetCurrentDopeSheet(const AS_DopeSheetId& id)
{
    const auto it = m_scenes.find(id);
    if (it != m_scenes.end()) {
        SetCurrentDopeSheet(it->second.scene.get(), eProjectScene);
        return;
    }
    if (!m_mediaManager)
        return;
    if (CDopeSheetObj* scene = MediaScene(*m_mediaManager, id))
        SetCurrentDopeSheet(scene, eTemplateScene);
}

void CAnimationSetObj::SetRootDirectory(const PL_FileSpec& folder)
{
    m_rootDirectory = folder;
    // Scenes marked as deleted get the folder as well, since Store may still have to remove their
    // files from it.
    for (auto& [id, node] : m_scenes)
        node.scene->SetRootDir(folder);
    m_soundFiles->SetRootDirectory(folder);
}

bool CAnimationSetObj::CreateDirectories() const
{
    bool made = true;
    for (const CDopeSheetObj* scene : m_order) {
        PL_FileSpec folder = scene->GetRootDir();
        if (!folder.IsValid())
            continue;
        // `made` stands last so that one failure does not stop the rest: placed first, a false
        // value would short-circuit the expression and later scenes would get no folders.
        // CreateFolder returns 0 on success, and a scene's subfolders are tried only after that.
        made = folder.CreateFolder() == 0 && scene->CreateDirectories() && made;
    }
    return made;
}

bool CAnimationSetObj::IsSomethingModified() const
{
    // Three sources count: undoable commands, the display settings, and m_modified, which covers
    // changes outside the undo history such as the mark Load sets on older projects.
    return m_undo->IsModified(false) || m_modified || (m_timelineSettings && m_timelineSettings->IsModified());
}

// Kept apart from Store because writing the body does not yet mean that the save as a whole
// succeeded. Until this is called m_modified and the list of stray files stay, so another save can
// still handle them.
void CAnimationSetObj::SaveWasSuccessfull()
{
    m_penStyles->ClearModifiedFlag(true);
    m_undo->SetAnimationSetUnmodifiedMarker();
    m_modified = false;
    m_palettes->ClearModifiedFlag(true);
    m_penStyles->ClearModifiedFlag(true);
    for (auto& [id, node] : m_scenes)
        node.scene->ClearModifiedFlag(true);
    m_mediaManager->AfterStoreCompleted();
    m_soundFiles->AfterStoreCompleted();
    m_strayDrawingFiles.clear();
}

void CAnimationSetObj::InitializeEmptyAnim(const UT_String& sceneName)
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (preferences)
        m_frameRate = preferences->GetAnimFrameRate();
    auto* scene = new CDopeSheetObj;
    scene->Initialize(GetNextDopeSheetId(), sceneName.empty() ? Tr("Scene-1") : sceneName, m_palettes.get());
    scene->SetRootDir(m_rootDirectory);
    m_current = scene;
    scene->AddDefaultLevelsForNewScene(m_cameraWidth, m_cameraHeight);
    if (preferences) {
        m_cameraHeight = preferences->GetAnimCameraHeight();
        m_cameraWidth = preferences->GetAnimCameraWidth();
    }
    // The default levels above were added with the camera size from before the preferences were
    // read, so this call is what passes the preferred size on to the scene.
    scene->UpdateCameraSettings(unsigned(m_cameraWidth), unsigned(m_cameraHeight));
    // m_current already points to the scene, so AddDopeSheet only has to take ownership and append
    // it.
    AddDopeSheet(scene, -1);
    m_palettes->AddNewScene(scene->GetId());
    m_name = Tr("Untitled");
    m_soundAnnotations->clear();
}

// The order of writing is the file format and must match Load step by step. Although const, it
// removes scenes marked as deleted and updates m_fileVersion.
void CAnimationSetObj::Store(CPersistentStore& store) const
{
    // m_fileVersion still holds the version the project was loaded with, so this must be tested
    // before the end of the method overwrites it.
    if (m_fileVersion <= kLastVersionFlaggedForUpgrade)
        store.legacySource = true;
    for (auto& [id, node] : m_scenes)
        node.scene->SetRootDir(m_rootDirectory);
    // Runs after the root folder is set, because deleting a scene's files needs it, and before the
    // count is written, so count and entries agree. Erasing returns the next iterator;
    // incrementing the erased one would be invalid.
    for (auto it = m_scenes.begin(); it != m_scenes.end();) {
        if (!it->second.pendingDelete) {
            ++it;
            continue;
        }
        if (it->second.deleteFiles)
            it->second.scene->DeleteAllFiles();
        it = m_scenes.erase(it);
    }
    Step(UT_ProgressLogger::eMainStep, Tr("Saving all scene..."));
    CreateDirectories();

    store << m_nextSceneId;
    store.StoreObject(m_palettes.get());
    m_mediaManager->Store(store);
    store << static_cast<unsigned int>(m_scenes.size());
    for (const auto& [id, node] : m_scenes) {
        Step(UT_ProgressLogger::eDetailStep, Tr("Saving scene") + " " + node.scene->GetName());
        store.StoreObject(node.scene.get());
    }
    // The storyline is written as ids, since pointers mean nothing in a file. Load turns them back
    // into scenes through its map.
    store << static_cast<unsigned int>(m_order.size());
    for (const CDopeSheetObj* scene : m_order)
        store << scene->GetId();

    Step(UT_ProgressLogger::eMainStep, Tr("Saving animation properties..."));
    store.StoreObject(m_penStyles.get());
    // The display settings, under their type id whichever class keeps them,
    // so the body is the same with or without the user-preference layer.
    store << AS_UserColorSettings::kTypeId;
    if (m_timelineSettings)
        m_timelineSettings->Store(store);
    else
        AS_UserColorSettings().Store(store);
    // Height comes before width here and in Load; swapping them in one place would exchange the
    // two sizes without any error.
    store << m_frameRate << m_cameraHeight << m_cameraWidth << m_createSoundFolder;
    m_startTransition->save(store);
    m_metaData->save(store);

    Step(UT_ProgressLogger::eMainStep, Tr("Saving sound file..."));
    m_soundFiles->SaveAllSoundFiles(m_createSoundFolder);
    // From now on the project counts as one of the current version, so the next Store no longer
    // marks it as a legacy source.
    m_fileVersion = kCurrentVersion;
}

// Reads what Store writes, plus older layouts chosen by version. An exception before the takeover
// further down drops the local objects and leaves the project's own members untouched.
void CAnimationSetObj::Load(CPersistentStore& store)
{
    const int version = store.GetFileVersion();
    store.comicSource = m_extension.compare_nocase(UT_String("SKP")) == 0;

    // Everything is read into new objects, so a damaged body leaves the
    // project as it was.
    AS_DopeSheetId nextSceneId = 1;
    store >> nextSceneId;
    Step(UT_ProgressLogger::eMainStep, Tr("Loading colour palettes..."));
    auto palettes = std::make_unique<CM_PaletteList>(true);
    store.LoadObject(palettes.get());
    Step(UT_ProgressLogger::eMainStep, Tr("Loading media object collection..."));
    auto media = std::make_unique<AS_MediaManager>();
    // The project's libraries were read before its body: their nodes stay
    // registered when this block takes the old one's place (else the
    // library panel lists nothing of a reopened project's library).
    if (m_mediaManager)
        media->CopyTemplateNodes(*m_mediaManager);
    // The scenes' media link levels resolve their media against this block.
    AS_MediaManager::LoadScope mediaScope(media.get());
    media->Load(store);
    Step(UT_ProgressLogger::eMainStep, Tr("Loading all scene..."));

    unsigned int count = 0;
    store >> count;
    // A damaged count is checked against the bytes left before the loop trusts it. The product is
    // formed in 64 bits: in 32 bits a count of 429496730 times 10 would wrap to 4 and look
    // harmless.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestSceneBytes);
    std::map<AS_DopeSheetId, DopeSheetNode> scenes;
    for (unsigned int i = 0; i < count; ++i) {
        // Scenes must read their colours against the palettes just loaded. m_palettes still
        // belongs to the project as it was before.
        store.SetColorContext(palettes.get(), store.GetDopeSheetId());
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* scene = dynamic_cast<CDopeSheetObj*>(object.get());
        // Another kind of entry, or a second scene under one id, is left
        // out; the count check below then refuses the body.
        if (!scene || scenes.count(scene->GetId()) != 0)
            continue;
        // Ownership leaves the unique_ptr only once the entry is known to be kept, so an entry
        // skipped above is freed at the end of its turn.
        object.release();
        scenes[scene->GetId()].scene.reset(scene);
        media->SetMediaManager(scene);
        Step(UT_ProgressLogger::eDetailStep, Tr("Loading scene") + " " + scene->GetName());
    }
    if (scenes.empty())
        throw DB_Exception(Tr("Animation Set corrupted (invalid map)"));

    unsigned int orderCount = 0;
    store >> orderCount;
    store.CheckBytesLeft(static_cast<unsigned long long>(orderCount) * 4);
    std::vector<CDopeSheetObj*> order;
    std::set<CDopeSheetObj*> ordered;
    for (unsigned int i = 0; i < orderCount; ++i) {
        AS_DopeSheetId id = AS_NoDopeSheetId;
        store >> id;
        const auto it = scenes.find(id);
        // An id that is not a project scene is looked up among the media objects of this same
        // body, not those of the project being replaced.
        CDopeSheetObj* scene = it != scenes.end() ? it->second.scene.get() : MediaScene(*media, id);
        // A scene named nowhere or twice would leave the storyline with
        // entries that later steps cannot follow.
        if (!scene || !ordered.insert(scene).second)
            throw DB_Exception(Tr("Animation Set Corrupted (invalid sequence)"));
        order.push_back(scene);
    }
    // A storyline of another length than the map is refused too. Three scenes with two order
    // entries would leave one scene in the project that m_order does not reach.
    if (orderCount != scenes.size())
        throw DB_Exception(Tr("Animation Set Corrupted (invalid sequence)"));

    Step(UT_ProgressLogger::eMainStep, Tr("Loading animation properties..."));
    auto penStyles = std::make_unique<CPenStyleList>();
    store.LoadObject(penStyles.get());
    std::unique_ptr<AS_UserColorSettingsIntrf> settings = AS_UserColorSettingsIntrf::Create();
    int frameRate = 0, cameraHeight = 0, cameraWidth = 0;
    std::uint16_t settingsType = 0;
    store >> settingsType;
    if (settingsType == AS_UserColorSettings::kTypeId) {
        settings->Load(store);
        store >> frameRate;
    } else {
        // Tools once wrote bodies without the settings: the two bytes read
        // were the low half of the frame rate.
        std::uint16_t high = 0;
        store >> high;
        // The shift is done in 32 bits unsigned, since a promoted 16-bit value could overflow int.
        // For a frame rate of 24 the halves are 24 and 0, giving 24; halves 24 and 1 would give 24
        // + 65536 = 65560.
        frameRate = int(std::uint32_t(settingsType) | std::uint32_t(high) << 16);
    }
    store >> cameraHeight >> cameraWidth;
    // Bodies before version 59 have no such flag and count as having it set.
    bool createSoundFolder = true;
    if (version >= kFirstVersionWithSoundFolderFlag)
        store >> createSoundFolder;
    auto startTransition = std::make_unique<AS_SceneTransition>();
    startTransition->load(store);
    auto metaData = std::make_unique<AS_MetaData>();
    metaData->load(store);

    std::map<int, UT_String> fontTable;
    if (version >= kFirstVersionWithFontTable && version <= kLastVersionWithFontTable) {
        int fonts = 0;
        store >> fonts;
        // A negative count must not reach the cast: -1 would become the largest 64-bit value. The
        // loop below runs zero times for it, so it acts as an empty table.
        if (fonts > 0)
            store.CheckBytesLeft(static_cast<unsigned long long>(fonts) * kSmallestFontEntryBytes);
        for (int i = 0; i < fonts; ++i) {
            int index = 0;
            UT_String fontName;
            store >> index >> fontName;
            // If an index occurs twice, the later name wins.
            fontTable[index] = fontName;
        }
    }

    // The whole body is read: the project takes it.
    m_fileVersion = version;
    // A damaged counter below a stored id would hand that id out again.
    m_nextSceneId = std::max(nextSceneId, scenes.rbegin()->first + 1);
    m_palettes = std::move(palettes);
    m_mediaManager = std::move(media);
    m_scenes = std::move(scenes);
    m_order = std::move(order);
    // The order cannot be empty here, since its length equals that of a map known to have entries.
    // Only the pointer is set; the cell cursor and selection wait for SetCurrentDopeSheet.
    m_current = m_order.front();
    m_sceneType = eProjectScene;
    std::list<AS_DopeSheetId> sceneIds;
    for (auto& [id, node] : m_scenes) {
        // The folder must be set before CleanupDrawingFiles, which looks for the drawing files on
        // disk.
        node.scene->SetRootDir(m_rootDirectory);
        sceneIds.push_back(id);
    }
    m_palettes->CheckIntegrity(sceneIds);
    m_penStyles = std::move(penStyles);
    if (settings) {
        settings->SetAnimationSet(this);
        m_timelineSettings = std::move(settings);
    }
    m_frameRate = m_playbackFrameRate = frameRate;
    m_cameraHeight = cameraHeight;
    m_cameraWidth = cameraWidth;
    m_createSoundFolder = createSoundFolder;
    m_startTransition = std::move(startTransition);
    m_metaData = std::move(metaData);

    // Comes before the fonts are remapped, so drawings dropped as unused need not be scanned for
    // text.
    CleanupDrawingFiles();
    if (!fontTable.empty())
        RemapFonts(fontTable);
    // Older projects are completed with what the configuration asks for;
    // the default camera is never stored, so each scene gets a fresh one.
    for (CDopeSheetObj* scene : m_order)
        scene->AddDefaultLevels(m_cameraWidth, m_cameraHeight);
    for (auto& [id, node] : m_scenes)
        node.scene->UpdateCameraSettings(unsigned(m_cameraWidth), unsigned(m_cameraHeight));
    UpdateFpsForSoundLevels();
    // Makes IsSomethingModified report a change right after loading, so the project is known to
    // need a save in the current version.
    if (m_fileVersion <= kLastVersionFlaggedForUpgrade)
        m_modified = true;
}

namespace {

// Every text layer of the drawing takes the new font numbers; a drawing
// without text stays as it is.
void SwapTextFonts(GR_VectorDrawingObj* drawing, const std::map<unsigned, unsigned>& remap)
{
    if (!drawing || !drawing->GetTextRootnode())
        return;
    for (GR_TextNode* text = drawing->GetBottomTextNode(); text; text = text->GetNextTextNode())
        if (GR_TextLayer* layer = text->GetTextLayer())
            layer->swapFonts(remap, nullptr);
    // Marks the drawing as changed so that the new font numbers count as unsaved content. This
    // happens even if no number differs.
    drawing->m_drawingModified = true;
}

// Calls `f` with each vector or page level of every scene that has its
// shared drawing data: the levels whose drawings live in files.
template <class Scenes, class F>
void ForEachDrawingLevel(Scenes& scenes, F f)
{
    for (auto& [id, node] : scenes) {
        CDopeSheetObj* scene = node.scene.get();
        for (int i = 0; i < scene->GetNumberOfLevel(); ++i) {
            auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelListElem(i).GetLevel());
            if (level && level->GetCommon()
                && (level->GetLevelType() == eVectorDrawingLevel || level->GetLevelType() == ePageLevel))
                f(level);
        }
    }
}

} // namespace

// Old drawings name a font by a number whose meaning is in the stored table. Each old number is
// mapped to the position of the same name in the list available now, and then all text layers are
// rewritten with that map.
void CAnimationSetObj::RemapFonts(const std::map<int, UT_String>& table)
{
    AS_FontListIntrf* fontList = AS_FontListIntrf::Installed();
    AS_FontListIntrf::FontList fonts;
    // A copy, not a reference: addFont of the default list rebuilds the list that
    // getAvailableFonts returned, which would invalidate the search results below.
    if (fontList)
        fonts = fontList->getAvailableFonts();
    std::map<unsigned, unsigned> remap;
    for (const auto& entry : table) {
        // A named reference, not a structured binding: clang before 16 cannot capture those.
        const int index = entry.first;
        const UT_String& name = entry.second;
        const auto found = std::find_if(fonts.begin(), fonts.end(),
                                        [&name](const auto& font) { return font.first.compare_nocase(name) == 0; });
        // For a missing font this is the size of the list, which is exactly where the append below
        // puts it. With Alpha, Beta available and a table of 4 = beta and 7 = Gamma, 4 maps to 1,
        // as case is ignored, and 7 maps to 2.
        unsigned now = unsigned(found - fonts.begin());
        if (found == fonts.end()) {
            if (fontList)
                fontList->addFont(name, 15);
            // Appended to the copy even without an installed list, so that the next missing font
            // gets the next number and a repeated name finds this entry.
            fonts.emplace_back(name, 15);
        }
        remap[unsigned(index)] = now;
    }
    Step(UT_ProgressLogger::eMainStep, Tr("Loading all drawing..."));
    ForEachDrawingLevel(m_scenes, [&](AS_DrawingLevelObj* level) {
        const bool pages = level->GetLevelType() == ePageLevel;
        int count = 0;
        for (auto it = level->BeginDrawing(); it != level->EndDrawing(); ++it) {
            Step(UT_ProgressLogger::eDetailStep, UT_FormatMessage(Tr("Scanning drawing number %d in progress"), ++count));
            GR_DrawingObj* drawing = it->second->GetDrawingObj();
            if (!pages) {
                SwapTextFonts(dynamic_cast<GR_VectorDrawingObj*>(drawing), remap);
                continue;
            }
            // A page has no text of its own here: its text sits in the drawings of its elements'
            // layers, so each layer is visited.
            if (auto* page = dynamic_cast<GR_PageObj*>(drawing))
                for (const auto& [elementId, element] : page->GetPageElements())
                    for (const GR_PageElementObj::Layers& layer : element->GetLayers())
                        SwapTextFonts(layer.drawing, remap);
        }
    });
}

// Two independent settings, both on by default: one drops drawings that no cell shows, the other
// notes files that no drawing refers to. Files are not deleted here but collected in
// m_strayDrawingFiles for the next save.
void CAnimationSetObj::CleanupDrawingFiles()
{
    const bool unusedDrawings = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eCleanUpDrawingFiles, true);
    const bool strayFiles = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eCleanUpStrayDrawingFiles, true);
    if (!unusedDrawings && !strayFiles)
        return;
    // Every shared drawing data of vector and page levels, with the ids its
    // levels' cells expose.
    std::map<AS_CommonDrawingLevel*, std::set<DopeSheetDrawingId>> exposed;
    ForEachDrawingLevel(m_scenes, [&](AS_DrawingLevelObj* level) {
        // Keyed by the shared data, so levels that share it pool their ids: if one shows 1 and 2
        // and another shows 3, only drawing 4 is unused. The entry is made even when a level shows
        // nothing, and then all its drawings are unused.
        std::set<DopeSheetDrawingId>& ids = exposed[level->GetCommon()];
        // The last frame is included, so stopping one earlier would drop a drawing shown only
        // there.
        for (int f = 0; f <= level->ComputeMaxRange(); ++f)
            if (const DopeSheetDrawingId d = level->GetCellDrawingId(unsigned(f)); d != AS_NoDrawingId)
                ids.insert(d);
    });
    if (unusedDrawings) {
        for (auto& [common, ids] : exposed) {
            // Ids are collected first and deleted afterwards, because deleting while walking the
            // same container could invalidate the iterator.
            std::vector<DopeSheetDrawingId> unused;
            for (auto it = common->BeginDrawing(); it != common->EndDrawing(); ++it)
                if (!ids.count(it->first))
                    unused.push_back(it->first);
            for (DopeSheetDrawingId d : unused)
                common->DeleteDrawing(d);
        }
    }
    if (!strayFiles)
        return;
    // Levels of a scene share their folder: a file is stray only when no
    // drawing of any level refers to it.
    const std::set<UT_String> kept = DrawingFilesInUse();
    std::set<UT_String> folders;
    for (auto& [common, ids] : exposed) {
        PL_FileSpec folder = common->GetRoot();
        // Add extends `folder` by the subfolder and returns 0 on success, hence a folder check
        // before and after it. The insert lets each folder through once, so no file is listed
        // twice.
        if (!folder.IsValid() || !folder.IsFolder() || folder.Add(common->GetSubDir()) != 0 || !folder.IsFolder()
            || !folders.insert(folder.GetFilePath()).second)
            continue;
        const UT_String drawing = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eDrawingExtension);
        const UT_String page = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::ePageLevelExtension);
        for (auto it = folder.begin(); it != folder.end(); ++it) {
            const UT_String extension = it->GetExtension();
            // An empty extension setting matches nothing; without that test, every file without an
            // extension would be taken for a drawing. Files of other kinds in the folder are left
            // alone.
            const bool ours = (!drawing.empty() && extension.compare_nocase(drawing) == 0)
                              || (!page.empty() && extension.compare_nocase(page) == 0);
            if (ours && it->IsFile() && !kept.count(it->GetFilePath()))
                m_strayDrawingFiles.push_back(*it);
        }
    }
}

// Gives paths as text, to be compared with GetFilePath of files found on disk. Shared data is
// visited once per level, which the set absorbs.
std::set<UT_String> CAnimationSetObj::DrawingFilesInUse()
{
    std::set<UT_String> files;
    ForEachDrawingLevel(m_scenes, [&](AS_DrawingLevelObj* level) {
        AS_CommonDrawingLevel& common = *level->GetCommon();
        for (auto it = common.BeginDrawing(); it != common.EndDrawing(); ++it) {
            const PL_FileSpec file = common.GetDrawingFile(it->first);
            if (file.IsValid())
                files.insert(file.GetFilePath());
        }
    });
    return files;
}

// Takes drawing levels of any type that have shared data, unlike ForEachDrawingLevel, which passes
// only vector and page levels.
CAnimationSetObj::FileReport CAnimationSetObj::CheckDrawingFiles()
{
    FileReport report;
    std::set<AS_CommonDrawingLevel*> seen;
    for (auto& [id, node] : m_scenes) {
        CDopeSheetObj* scene = node.scene.get();
        for (int i = 0; i < scene->GetNumberOfLevel(); ++i) {
            auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelListElem(i).GetLevel());
            // Levels of a scene that share their drawings are looked at once.
            if (!level || !level->GetCommon() || !seen.insert(level->GetCommon()).second)
                continue;
            for (auto it = level->BeginDrawing(); it != level->EndDrawing(); ++it) {
                switch (it->second->CheckFile()) {
                case AS_DopeSheetDrawingObj::FileCheck::eMissing:
                    report.missing.push_back(it->second->ClaimedFile());
                    break;
                case AS_DopeSheetDrawingObj::FileCheck::eDamaged: {
                    const PL_FileSpec file = it->second->ClaimedFile();
                    // Pairs the file the drawing claims with the result of KeepDamaged, so the
                    // report can name both.
                    report.damaged.emplace_back(file, AS_DopeSheetDrawingObj::KeepDamaged(file));
                    break;
                }
                default: break;
                }
            }
        }
    }
    return report;
}

// Only adds delete entries to the journal. The list itself is kept until SaveWasSuccessfull, so a
// save that fails does not lose track of the files.
void CAnimationSetObj::ScheduleStrayDrawingFiles(DB_SaveLog& journal)
{
    if (m_strayDrawingFiles.empty())
        return;
    // A drawing made since the load may have taken a stray file's name.
    const std::set<UT_String> kept = DrawingFilesInUse();
    // Files that are in use again, or that have gone from the disk since the load, get no entry.
    for (const PL_FileSpec& file : m_strayDrawingFiles)
        if (!kept.count(file.GetFilePath()) && file.IsFile())
            journal.AddDeleteFileEntry(file);
}

// Fits an iterator to the current scene: the frame is brought into range, and the level is found
// again if the composition order changed. Without a current scene the iterator is left untouched.
void CAnimationSetObj::ValidateIterator(AS_CellIterator& iterator, bool cellLevelsOnly) const
{
    CDopeSheetObj* scene = m_current;
    if (!scene)
        return;
    CSelection position = iterator.GetCurrentPos();
    // Compared unsigned: a negative frame is clamped too, a last frame of -1 clamps nothing.
    const int last = scene->GetDSMaxRange();
    // With a last frame of 40, frame 55 becomes 40, and so does frame -1, which compares as
    // 4294967295.
    if (static_cast<std::uint32_t>(position.frame) > static_cast<std::uint32_t>(last))
        position.frame = last;
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    if (order && iterator.GetCompositionOrder() != order) {
        // Index 0 is the fallback when the old level is missing, is of a kind not wanted, or is
        // not visible in the new order.
        position.visIdx.index = 0;
        AS_DopeSheetLevelObj* level = iterator.GetCurrentLevelPtr();
        if (level && (!cellLevelsOnly || IsCellLevelKind(level->GetLevelType()))) {
            // A visible index means nothing in another order, so the level id is the link: it
            // gives the node in the new order, and the node gives the new visible index. A
            // negative node means the level is not part of that order.
            const int node = order->GetIdxFromLevelId(level->GetLevelId());
            if (node >= 0 && order->IsVisible(AS_COVisIdx::eGroup1, node))
                position.visIdx = order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, node);
        }
    }
    iterator.Initialize(scene, order, position, position, position);
}
