/*
 * Keeps one scene's levels and writes and reads the scene as a single record. The levels are owned
 * by a list; a map finds them by id and a composition order holds their tree, and adding, deleting
 * and loading must keep the three in step. Deleting only marks a level, so that adding it again
 * under its id brings it back; a later Store, unless it makes a copy in memory, destroys what is
 * marked. The order exists only after Initialize or Load, which is why most methods test for it
 * first.
 */
#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MetaData.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <algorithm>

CVN_REGISTER_STORED_CLASS(CDopeSheetObj, "DopeSheet", CDopeSheetObj::kTypeId)

namespace {
// Scenes of older records carry no flag and load as visible.
constexpr int kFirstVersionWithVisibility = 29;
// Scenes of older records load with the configured background color.
constexpr int kFirstVersionWithBackground = 38;
// Older records hold a count and then that many orders instead of a single one.
constexpr int kFirstVersionWithOneOrder = 53;
// The least a stored level takes: its type id and its level id.
constexpr unsigned kSmallestLevelBytes = 2 + 4;

VS_RGBA ConfiguredBackground()
{
    UT_ConfigCore* config = UT_ConfigCore::GetInstance();
    return VS_RGBA::FromPacked(config ? config->GetDopeSheetBkgColor() : 0xFFFFFFFFu);
}

[[noreturn]] void Damaged(const CPersistentStore& store)
{
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}

// The kinds of level that CanDeleteLevelList counts; a parameter group, for one, does not keep a
// scene from being empty.
bool HasCells(AS_DopeSheetLevelType kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eSoundLevel || kind == eMediaLinkLevel
           || kind == ePageLevel;
}
} // namespace

CPersistentStore& operator<<(CPersistentStore& store, const CSelection& selection)
{
    // The group is written as a number, so the values of eVisGroup are part of the stored form and
    // must keep their meaning.
    return store << selection.frame << selection.visIdx.index << static_cast<int>(selection.visIdx.group);
}

CPersistentStore& operator>>(CPersistentStore& store, CSelection& selection)
{
    int group = 1;
    store >> selection.frame >> selection.visIdx.index >> group;
    selection.visIdx.group = static_cast<AS_COVisIdx::eVisGroup>(group);
    return store;
}

CDopeSheetObj::LevelListElem::LevelListElem(AS_DopeSheetLevelObj* level)
    : m_level(level)
{}

// Leaves the scene without a level tree; Store copes with that by writing an empty one.
CDopeSheetObj::CDopeSheetObj()
    : m_background(ConfiguredBackground())
    , m_transition(std::make_unique<AS_SceneTransition>())
    , m_metaData(std::make_unique<AS_MetaData>())
{}

CDopeSheetObj::CDopeSheetObj(AS_DopeSheetId id)
    : CDopeSheetObj()
{
    Initialize(id, UT_String(), nullptr);
}

CDopeSheetObj::~CDopeSheetObj() = default;

void CDopeSheetObj::Initialize(const AS_DopeSheetId& id, const UT_String& name, CM_PaletteList* palettes)
{
    m_id = id;
    m_name = name;
    m_palettes = palettes;
    m_order = std::make_unique<AS_SPCompositionOrder>(this);
    // Keyframed levels hold a plain pointer to the order, and the line above may have destroyed
    // the one they knew.
    AttachLevelsToOrder();
}

void CDopeSheetObj::InvalidateFrameRange()
{
    if (m_order)
        m_order->InvalidateFrameRange();
}

// The last frame of the order's range, or -1 when there is no order yet.
int CDopeSheetObj::GetDSMaxRange() const
{
    int first = -1, last = -1;
    if (m_order)
        m_order->GetFrameRange(first, last);
    return last;
}

// The highest last drawable frame among the levels, those marked deleted included: levels ending
// at 12, 30 and 24 give 30, and a scene without levels gives 0.
int CDopeSheetObj::GetNumberOfVisibleFrames() const
{
    int frames = 0;
    for (const LevelListElem& e : m_levels)
        frames = std::max(frames, e.GetLevel()->LastDrawableFrame());
    return frames;
}

// Also finds a level marked deleted, because DeleteLevel leaves the map alone; AddLevel relies on
// this to bring one back.
AS_DopeSheetLevelObj* CDopeSheetObj::GetLevelPtr(DopeSheetLevelId id) const
{
    const auto it = m_levelMap.find(id);
    return it == m_levelMap.end() ? nullptr : it->second;
}

// True for a deleted level's id as well, until a store has dropped that level from the map.
bool CDopeSheetObj::IsLevelIdExist(DopeSheetLevelId id) const
{
    return m_levelMap.count(id) != 0;
}

// Unlike the lookup by level id, this passes over deleted levels; the first match in list order
// wins.
AS_DopeSheetLevelObj* CDopeSheetObj::GetLevelPtrByCommonId(AS_CommonLevelId id) const
{
    for (const LevelListElem& e : m_levels)
        if (!e.IsDeleted() && e.GetLevel()->GetCommonLevelId() == id)
            return e.GetLevel();
    return nullptr;
}

// Looks for a live clone of the level that is not itself among the ids from first up to last. With
// clones 10, 11 and 12, asking for 10 with the ids 10 and 11 gives level 12; with all three ids it
// gives null, as does a level that cannot be cloned.
AS_DopeSheetLevelObj* CDopeSheetObj::FindCloneBrotherLevel(DopeSheetLevelId id, const DopeSheetLevelId* first,
                                                           const DopeSheetLevelId* last) const
{
    auto* level = dynamic_cast<AS_ClonableLevel*>(GetLevelPtr(id));
    if (!level)
        return nullptr;
    for (const LevelListElem& e : m_levels) {
        AS_DopeSheetLevelObj* other = e.GetLevel();
        if (e.IsDeleted() || other == level || !level->IsCloneBrotherLevel(other))
            continue;
        if (std::find(first, last, other->GetLevelId()) == last)
            return other;
    }
    return nullptr;
}

DopeSheetLevelId CDopeSheetObj::AddCopy(DopeSheetLevelId source, DopeSheetLevelId newId, bool withData, bool clone)
{
    if (newId == AS_NoLevelId)
        newId = GetNextLevelId();
    auto* level = dynamic_cast<AS_ClonableLevel*>(GetLevelPtr(source));
    if (!level)
        return AS_NoLevelId;
    // Only a duplicate is given a new unique name here; a clone gets just its id.
    AS_ClonableLevel* copy = clone ? level->Clone(newId, withData)
                                   : level->Duplicate(UniqLevelName(level->GetLevelName()), newId, withData);
    if (!copy)
        return AS_NoLevelId;
    // The copy of a note level becomes a note level too. This is read before AddLevel changes the
    // order.
    const bool note = m_order && m_order->IsNoteLevel(m_order->GetIdxFromLevelId(source));
    AddLevel(copy, note);
    return newId;
}

DopeSheetLevelId CDopeSheetObj::DuplicateLevel(DopeSheetLevelId source, DopeSheetLevelId newId, bool withData)
{
    return AddCopy(source, newId, withData, false);
}

DopeSheetLevelId CDopeSheetObj::CloneLevel(DopeSheetLevelId source, DopeSheetLevelId newId, bool withData)
{
    return AddCopy(source, newId, withData, true);
}

// The default camera has its own owner beside the level list, so it is compared first. The id of a
// level that is no camera gives null.
AS_CameraLevelObj* CDopeSheetObj::FindCamera(DopeSheetLevelId id) const
{
    if (m_defaultCamera && m_defaultCamera->GetLevelId() == id)
        return m_defaultCamera.get();
    return dynamic_cast<AS_CameraLevelObj*>(GetLevelPtr(id));
}

// Without the visibility condition, levels marked deleted are counted too. With it, a scene that
// has no order yet gives 0.
int CDopeSheetObj::GetNumberOfLevelByType(int kind, bool sceneVisibleOnly) const
{
    int count = 0;
    for (const LevelListElem& e : m_levels) {
        const AS_DopeSheetLevelObj* level = e.GetLevel();
        if (level->GetLevelType() != kind)
            continue;
        if (sceneVisibleOnly
            && !(m_order && m_order->IsSceneVisible(m_order->GetIdxFromLevelId(level->GetLevelId()))))
            continue;
        ++count;
    }
    return count;
}

AS_DrawingLevelObj* CDopeSheetObj::GetBackGroundLevel() const
{
    // A vector element marked as background, deleted ones included; else
    // the bottom-most vector level of a scene with two or more of them.
    for (const LevelListElem& e : m_levels) {
        auto* element = dynamic_cast<AS_DrawingLevelObj*>(e.GetLevel());
        if (element && element->GetLevelType() == eVectorDrawingLevel
            && element->GetElementType() == AS_BaseLevelElement::eElementBackground)
            return element;
    }
    if (!m_order || GetNumberOfLevelByType(eVectorDrawingLevel, true) < 2)
        return nullptr;
    // Index 0 is the top of the order, so the walk starts at the end: with vector levels at 0 and
    // 2 and a sound level at 3, the one at 2 is returned.
    for (int i = m_order->GetSize() - 1; i >= 0; --i) {
        AS_DopeSheetLevelObj* level = m_order->GetLevelPtr(unsigned(i));
        if (level && level->GetLevelType() == eVectorDrawingLevel)
            return dynamic_cast<AS_DrawingLevelObj*>(level);
    }
    return nullptr;
}

// True when at least one live level with cells would remain. Three such levels and a list naming
// two of them and a camera leave 3 - 2 = 1, so the deletion is allowed. A scene that has none to
// begin with gives false even for an empty list. The ids must be distinct, since one given twice
// is subtracted twice.
bool CDopeSheetObj::CanDeleteLevelList(const std::vector<DopeSheetLevelId>& ids) const
{
    int left = 0;
    for (const LevelListElem& e : m_levels)
        if (!e.IsDeleted() && HasCells(e.GetLevel()->GetLevelType()))
            ++left;
    for (DopeSheetLevelId id : ids) {
        if (left == 0)
            break;
        for (const LevelListElem& e : m_levels)
            if (!e.IsDeleted() && e.GetLevel()->GetLevelId() == id && HasCells(e.GetLevel()->GetLevelType())) {
                --left;
                break;
            }
    }
    return left > 0;
}

void CDopeSheetObj::Prepare(AS_DopeSheetLevelObj* level)
{
    if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
        drawing->SetColorContext(GetPalList(), GetId());
    // The order is still null when a level is added before Initialize; AttachLevelsToOrder makes
    // up for it later.
    if (auto* keyframed = dynamic_cast<AS_PegLevelBase*>(level))
        keyframed->SetCompositionOrder(m_order.get());
    if (level->GetLevelType() == eMediaLinkLevel)
        if (AS_MediaManager* media = AS_MediaManager::GetInstance())
            media->SetMediaManager(level);
}

// Takes ownership of the level. A new id is appended, while a known id reuses its entry and loses
// its deleted mark, which is how an undo restores a level. A null level changes nothing and still
// gives true.
bool CDopeSheetObj::AddLevel(AS_DopeSheetLevelObj* level, bool noteLevel)
{
    if (!level)
        return true;
    Prepare(level);
    const DopeSheetLevelId id = level->GetLevelId();
    const auto found = m_levelMap.find(id);
    if (found == m_levelMap.end()) {
        m_levels.emplace_back(level);
    } else {
        for (LevelListElem& e : m_levels)
            if (e.GetLevel() == found->second) {
                // The very object already held may come back, and resetting its owner to the same
                // pointer would destroy it. A different object replaces and destroys the old one.
                if (e.m_level.get() != level)
                    e.m_level.reset(level);
                if (auto* clone = dynamic_cast<AS_ClonableLevel*>(level))
                    clone->SetRemoved(false);
                e.m_deleted = false;
                e.m_deleteFiles = false;
                break;
            }
    }
    // Has to follow the loop, which recognizes the entry by the old pointer that this line
    // overwrites.
    m_levelMap[id] = level;
    if (m_order) {
        m_order->AddLevel(id, true);
        // The flags below are set by position, which the level has only once the order has taken
        // it in. A parameter group starts out hidden in the scene.
        const int node = m_order->GetIdxFromLevelId(id);
        m_order->SetNoteLevel(node, noteLevel);
        if (level->GetLevelType() == eParameterGroupLevel)
            m_order->SetSceneVisible(node, false);
    }
    return true;
}

// The level object stays alive in the list and the map; it only leaves the order, and deleteFiles
// is merely noted until Store acts on it. Deleting it a second time does not alter the earlier
// choice about its files.
void CDopeSheetObj::DeleteLevel(DopeSheetLevelId id, bool deleteFiles)
{
    if (AS_DopeSheetLevelObj* level = GetLevelPtr(id))
        for (LevelListElem& e : m_levels)
            if (!e.m_deleted && e.GetLevel() == level) {
                e.m_deleted = true;
                e.m_deleteFiles = deleteFiles;
                if (auto* clone = dynamic_cast<AS_ClonableLevel*>(level))
                    clone->SetRemoved(true);
                level->PurgeForDelete();
            }
    if (m_order)
        m_order->DeleteLevel(id);
}

// Cameras marked deleted are resized as well, so that one brought back has the current size.
void CDopeSheetObj::UpdateCameraSettings(unsigned width, unsigned height)
{
    if (m_defaultCamera)
        m_defaultCamera->SetSize(width, height);
    for (LevelListElem& e : m_levels)
        if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(e.GetLevel()))
            camera->SetSize(width, height);
}

void CDopeSheetObj::ClearModifiedFlag(bool all)
{
    for (LevelListElem& e : m_levels)
        e.GetLevel()->ClearModifiedFlag(all);
}

void CDopeSheetObj::PurgeForDelete()
{
    for (LevelListElem& e : m_levels)
        e.GetLevel()->PurgeForDelete();
}

// The levels deal with their files first; the scene's folder is then only entered with the
// database manager for deletion, provided it is valid and can be accessed.
void CDopeSheetObj::DeleteAllFiles()
{
    for (LevelListElem& e : m_levels)
        e.GetLevel()->DeleteAllFiles();
    const PL_FileSpec folder = GetRootDir();
    if (folder.IsValid() && folder.TestAccess(false) == 0)
        CDatabaseManager::AddDeleteDirectoryEntry(folder);
}

// True means that the name is taken, compared without regard to case. Names of deleted levels
// count as free.
bool CDopeSheetObj::CheckLevelName(const UT_String& name) const
{
    for (const LevelListElem& e : m_levels)
        if (!e.IsDeleted() && UT_CompareNoCase(e.GetLevel()->GetLevelName(), name) == 0)
            return true;
    return false;
}

// Returns a free name unchanged and otherwise counts up until one is free. If taken, "Ink" becomes
// "Ink 2", "Ink 4" becomes "Ink 5", and the name "1" becomes "2" without a blank.
UT_String CDopeSheetObj::UniqLevelName(const UT_String& name) const
{
    if (!CheckLevelName(name))
        return name;
    const auto numbered = [this](const UT_String& base, int n) {
        for (;; ++n) {
            const UT_String candidate = UT_FormatMessage("%S %d", base, n);
            if (!CheckLevelName(candidate))
                return candidate;
        }
    };
    const std::size_t blank = name.rfind(u' ');
    if (blank != UT_String::npos) {
        // A 0 here means that no usable number follows the last blank, so the whole name is kept
        // as the base: "Ink copy" leads to "Ink copy 2".
        const int n = UT_W2Int(name.substr(blank + 1));
        return n != 0 ? numbered(name.substr(0, blank), n + 1) : numbered(name, 2);
    }
    if (name == UT_String("1")) {
        for (int n = 1;; ++n) {
            const UT_String candidate = UT_FormatMessage("%d", n);
            if (!CheckLevelName(candidate))
                return candidate;
        }
    }
    return numbered(name, 2);
}

// Expects the project's folder; the levels receive the scene's own folder below it.
void CDopeSheetObj::SetRootDir(const PL_FileSpec& projectFolder)
{
    m_projectFolder = projectFolder;
    const PL_FileSpec folder = GetRootDir();
    for (LevelListElem& e : m_levels)
        e.GetLevel()->SetRootDir(folder);
}

// Scene 7 of /work/demo lies in /work/demo/Scene-007, and scene 1234 in Scene-1234, as three
// digits are only the minimum. The id and not the name decides, so renaming a scene leaves its
// folder where it is. Without a project folder the result is an invalid path.
PL_FileSpec CDopeSheetObj::GetRootDir() const
{
    if (!m_projectFolder.IsValid())
        return PL_FileSpec();
    return PL_FileSpec(m_projectFolder.GetFilePath() + "/" + UT_FormatMessage("Scene-%03d", static_cast<int>(m_id)));
}

// Having no configuration or no project folder counts as success. The first failure ends the loop,
// and folders made before it remain.
bool CDopeSheetObj::CreateDirectories() const
{
    UT_ConfigCore* config = UT_ConfigCore::GetInstance();
    const PL_FileSpec root = GetRootDir();
    if (!config || !root.IsValid())
        return true;
    for (const UT_String& name : config->GetListOfPrjFoldersToCreate()) {
        PL_FileSpec folder = root;
        if (folder.Add(name) != 0 || folder.CreateFolder() != 0)
            return false;
    }
    return true;
}

void CDopeSheetObj::Store(CPersistentStore& store) const
{
    const AS_DopeSheetId previousScene = store.GetDopeSheetId();
    store.SetColorContext(store.GetPalettes(), m_id);
    // Carries out the pending deletions, which is why the list, the map and the current camera
    // change in a const method. Levels dropped here can no longer be brought back from this list.
    if (!store.IsStream1File()) {
        m_levelMap.clear();
        std::vector<LevelListElem> live;
        for (LevelListElem& e : m_levels) {
            if (!e.m_deleted) {
                m_levelMap[e.GetLevel()->GetLevelId()] = e.GetLevel();
                live.push_back(std::move(e));
            } else {
                // Files another clone still shows stay.
                const auto* clone = dynamic_cast<const AS_ClonableLevel*>(e.GetLevel());
                if (e.m_deleteFiles && (!clone || clone->IsLastClone()))
                    e.GetLevel()->DeleteAllFiles();
                // The current camera is a plain pointer to a level of the list, so it is cleared
                // before that level is destroyed.
                if (e.GetLevel() == m_currentCamera)
                    m_currentCamera = nullptr;
                e.m_level.reset();
            }
        }
        m_levels = std::move(live);
    }
    // A copy in memory keeps what a file would, and the taken-out levels stay
    // here for an undo to bring back: stored, they would read back as shown.
    const auto kept = std::count_if(m_levels.begin(), m_levels.end(),
                                    [](const LevelListElem& e) { return !e.m_deleted; });
    // Load reads exactly as many levels as this number says, so the count and the loop below must
    // leave out the same ones: five levels with two marked deleted are stored as 3.
    store << static_cast<int>(kept);
    for (const LevelListElem& e : m_levels)
        if (!e.m_deleted)
            store.StoreObject(e.GetLevel());
    store << m_id << m_name;
    // Red, blue, green, alpha.
    store << m_background.r << m_background.b << m_background.g << m_background.a;
    store << m_visible;
    // A scene made without an id has no level tree yet: it is stored with an
    // empty one, which is what loading asks of every scene.
    if (m_order) {
        store.StoreObject(m_order.get());
    } else {
        const AS_SPCompositionOrder empty;
        store.StoreObject(&empty);
    }
    // In a copy in memory the current camera may be a deleted level that was left out above; Load
    // then finds no level for the id and has no current camera.
    store << m_levelIdCounter << (m_currentCamera ? m_currentCamera->GetLevelId() : AS_NoLevelId);
    store.SetColorContext(store.GetPalettes(), previousScene);
    m_transition->save(store);
    m_metaData->save(store);
}

// Reads the fields in the order in which Store writes them, so a change to one needs the same
// change in the other, with a version test for older records.
void CDopeSheetObj::Load(CPersistentStore& store)
{
    const int version = store.GetFileVersion();
    // Nothing of the scene changes before the whole record was read.
    int count = 0;
    store >> count;
    // A count of 1000 asks for at least 6000 bytes in the rest of the stream before any level is
    // read. The cast comes before the multiplication so that a large count cannot overflow it.
    if (count > 0)
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestLevelBytes);
    std::vector<LevelListElem> levels;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* level = dynamic_cast<AS_DopeSheetLevelObj*>(object.get());
        if (!level)
            Damaged(store);
        // Released only after the cast succeeded; until then the object would be destroyed with
        // its holder when Damaged throws.
        object.release();
        levels.emplace_back(level);
    }
    AS_DopeSheetId id = AS_NoDopeSheetId;
    UT_String name;
    store >> id >> name;
    VS_RGBA background = ConfiguredBackground();
    if (version >= kFirstVersionWithBackground)
        store >> background.r >> background.b >> background.g >> background.a;
    bool visible = true;
    if (version >= kFirstVersionWithVisibility)
        store >> visible;
    std::unique_ptr<AS_SPCompositionOrder> order;
    const auto readOrder = [&store] {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        // Two holders have the same object until the release below. If it is of another type, null
        // is returned and the object is destroyed.
        std::unique_ptr<AS_SPCompositionOrder> read(dynamic_cast<AS_SPCompositionOrder*>(object.get()));
        if (read)
            object.release();
        return read;
    };
    if (version >= kFirstVersionWithOneOrder) {
        order = readOrder();
    } else {
        int orders = 0;
        store >> orders;
        // Every order is read to keep the stream in step, but only the second is kept. A record
        // with fewer than two therefore ends in the check below.
        for (int i = 0; i < orders; ++i) {
            std::unique_ptr<AS_SPCompositionOrder> read = readOrder();
            if (i == 1)
                order = std::move(read);
        }
    }
    // A scene cannot go without its level tree.
    if (!order)
        Damaged(store);
    DopeSheetLevelId counter = kLevelIdBase;
    DopeSheetLevelId cameraId = AS_NoLevelId;
    store >> counter >> cameraId;
    auto transition = std::make_unique<AS_SceneTransition>();
    auto metaData = std::make_unique<AS_MetaData>();
    transition->load(store);
    metaData->load(store);

    std::map<DopeSheetLevelId, AS_DopeSheetLevelObj*> map;
    for (LevelListElem& e : levels)
        map[e.GetLevel()->GetLevelId()] = e.GetLevel();

    m_palettes = store.GetPalettes();
    // Destroys the previous levels, so the current camera must not be used until it is looked up
    // again below.
    m_levels = std::move(levels);
    m_levelMap = std::move(map);
    m_id = id;
    m_name = name;
    m_background = background;
    m_visible = visible;
    m_order = std::move(order);
    m_levelIdCounter = counter;
    m_transition = std::move(transition);
    m_metaData = std::move(metaData);
    // The order came from the stream and must be told which scene it belongs to.
    m_order->SetDopeSheet(this);
    // Needs the new map, and gives null when the id is unknown or belongs to a level that is no
    // camera.
    m_currentCamera = dynamic_cast<AS_CameraLevelObj*>(GetLevelPtr(cameraId));
    AttachLevelsToOrder();
}

// Has to run whenever the order is replaced, as in Initialize and Load, because the keyframed
// levels would otherwise keep a pointer to the old one.
void CDopeSheetObj::AttachLevelsToOrder()
{
    for (LevelListElem& e : m_levels)
        if (auto* keyframed = dynamic_cast<AS_PegLevelBase*>(e.GetLevel()))
            keyframed->SetCompositionOrder(m_order.get());
}
