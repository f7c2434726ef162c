/*
 * Gives a library node a private scene with its own palettes, built when first asked for, and
 * stores what identifies the node. Load() const is the gate: the palette, cell, sound and length
 * getters go through it, and it runs LoadMedia, which drops the node into an empty scene. A failed
 * build is remembered and not tried again until ClearDopeSheet resets the state. While a build
 * runs, the object sits on a stack shared by the whole program, so that code called from the drop
 * can look up the unfinished scene by its id.
 */
#include "Service/Scene/AS_MediaObj.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/DD_CreateMediaDragObjInterface.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"

#include <algorithm>

CVN_REGISTER_STORED_CLASS(AS_MediaObj, "AS_MediaObj", AS_MediaObj::kTypeId)

AS_TemplateLibraryIntrf* AS_TemplateLibraryIntrf::_instance = nullptr;

namespace {

// Version 40 alone has the flag in front of the guid, so Load tests for equality and not for a
// minimum version.
constexpr int kLocalFlagVersion = 40;

bool IsLegacyPathVersion(int version)
{
    return version == 30 || version == 31;
}

// The levels a media scene shows: those of its first visible group, as a
// full visible iteration of a cell iterator walks them.
template <class F>
void ForTopLevels(const CDopeSheetObj& scene, F&& f)
{
    const AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    if (!order)
        return;
    const int size = order->GetVisibleSize(AS_COVisIdx::eGroup1);
    // A visible position may yield no level; such positions are skipped, so f can take a
    // reference.
    for (int i = 0; i < size; ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup1, i)))
            f(*level);
}

// The text is translated before the name goes in, so a translation may place %S where it likes and
// the name itself stays untranslated. With "Template - %S" and a node named Door the result is
// "Template - Door". Only the first %S is replaced, and a text without one comes back unchanged.
UT_String WithName(const char* text, const UT_String& name)
{
    UT_String out = DB_Messages::Translate(text);
    const auto at = out.find(u"%S");
    if (at != UT_String::npos)
        out.replace(at, 2, name);
    return out;
}

} // namespace

AS_MediaObj::AS_MediaObj() = default;

// m_name stays empty here; GetName fills it from the node on its first call.
AS_MediaObj::AS_MediaObj(const QV_TemplateNode& node, AS_DopeSheetId sceneId)
    : m_sceneId(sceneId)
    , m_guid(node.GetId())
    , m_node(&node)
{}

// The copy keeps the scene id but starts with no scene, no cached length and cleared flags, so it
// builds a scene of its own under the same id.
AS_MediaObj::AS_MediaObj(const AS_MediaObj& other)
    : UT_ShareBase(other)
    , CPersistentObjBase(other)
    , m_sceneId(other.m_sceneId)
    , m_guid(other.m_guid)
    , m_name(other.m_name)
    , m_node(other.m_node)
{}

// Defined here because the header only forward-declares the scene and palette classes, and
// unique_ptr needs their full types to delete them.
AS_MediaObj::~AS_MediaObj() = default;

void AS_MediaObj::Store(CPersistentStore& store) const
{
    // GetName, not m_name, so that the node's current name is written. Load reads the fields back
    // in this same order.
    store << m_guid << GetName();
    if (store.IsStream1File())
        store << m_sceneId;
}

void AS_MediaObj::Load(CPersistentStore& store)
{
    const int version = store.GetFileVersion();
    if (IsLegacyPathVersion(version)) {
        bool local = false;
        UT_String path;
        store >> local >> path;
        // Node display names are joined with forward slashes, and AS_NodeMap::CompatibilityFind
        // compares whole strings, so a path with backslashes would match no node.
        std::replace(path.begin(), path.end(), u'\\', u'/');
        // The drag file descriptor of that time: nothing of it is kept.
        std::unique_ptr<CPersistentObjBase> descriptor(store.LoadDynamic());
        // The guid is left alone, as these versions store none. The path takes the place of the
        // name, and GetCompatibilityURL hands it out for finding the node.
        m_localLibrary = local;
        m_name = path;
        return;
    }
    // The locals start from the present members, so a field this store does not hold, such as the
    // scene id outside stream 1, keeps its value.
    bool local = m_localLibrary;
    if (version == kLocalFlagVersion)
        store >> local;
    UT_Id guid = m_guid;
    UT_String name;
    AS_DopeSheetId sceneId = m_sceneId;
    store >> guid >> name;
    if (store.IsStream1File())
        store >> sceneId;
    // Members are set only after the last read, so a read that throws leaves the object as it was.
    m_localLibrary = local;
    m_guid = guid;
    m_name = name;
    m_sceneId = sceneId;
}

UT_String AS_MediaObj::GetName() const
{
    // The copy in m_name is what remains to show and store once the node is gone.
    if (m_node)
        m_name = m_node->GetName();
    return m_name;
}

void AS_MediaObj::GetFullPath(UT_String& path) const
{
    path = m_node ? m_node->GetFullDisplayName() : m_name;
}

// Ask for the old path before a node is set and GetName is called, since GetName overwrites m_name
// with the node's name. ClearDopeSheet likewise puts the flag back to false.
void AS_MediaObj::GetCompatibilityURL(UT_String& path, bool& local) const
{
    path = m_name;
    local = m_localLibrary;
}

namespace {

// Media objects building their scene, innermost last.
std::vector<const AS_MediaObj*>& BeingBuilt()
{
    static std::vector<const AS_MediaObj*> building;
    return building;
}

} // namespace

// Searches from the innermost build outwards, so with nested builds of one id the latest wins. The
// result is null too while that object has not yet put its scene in place.
CDopeSheetObj* AS_MediaObj::FindSceneBeingBuilt(const AS_DopeSheetId& id)
{
    const auto& building = BeingBuilt();
    for (auto it = building.rbegin(); it != building.rend(); ++it)
        if ((*it)->GetDopeSheetId() == id)
            return (*it)->GetDopeSheet();
    return nullptr;
}

bool AS_MediaObj::Load() const
{
    // A scene that links to its own media while it is built would build it
    // again without end: that inner link finds no scene.
    if (!m_scene && !m_loadFailed && m_node && !m_building) {
        m_building = true;
        {
            // The destructor takes the entry off the stack even when LoadMedia throws. Nested
            // builds end before the outer one, so the last entry is this object's own.
            struct Building
            {
                explicit Building(const AS_MediaObj* media) { BeingBuilt().push_back(media); }
                ~Building() { BeingBuilt().pop_back(); }
            } building(this);
            LoadMedia(*m_node);
        }
        m_building = false;
        // The flag keeps later calls from repeating a hopeless build, and the node is told of the
        // failure once.
        if (!m_scene) {
            m_loadFailed = true;
            m_node->FailToLoad();
        }
    }
    // During the build m_scene is already set, so the second test is what keeps callers from
    // walking a half-filled scene.
    return m_scene != nullptr && !m_building;
}

CM_PaletteList* AS_MediaObj::GetPaletteList() const
{
    // The result is ignored on purpose of the test below: during the build Load gives false, yet
    // the palettes of the unfinished scene are still handed out.
    Load();
    return m_scene ? m_palettes.get() : nullptr;
}

bool AS_MediaObj::GetCellIterator(AS_CellIterator& iterator) const
{
    if (!Load())
        return false;
    iterator.Initialize(m_scene.get(), m_scene->GetSPCompositionOrder());
    return true;
}

void AS_MediaObj::LoadMedia(const QV_TemplateNode& node) const
{
    if (m_loadFailed)
        return;
    m_scene.reset();
    m_palettes.reset();
    AS_TemplateLibraryIntrf* library = AS_TemplateLibraryIntrf::_instance;
    if (!library)
        return;
    auto scene = std::make_unique<CDopeSheetObj>();
    auto palettes = std::make_unique<CM_PaletteList>(false);
    scene->Initialize(m_sceneId, WithName("Template - %S", node.GetName()), palettes.get());
    // Has to follow Initialize, which is given the scene id that is read back here.
    palettes->AddNewScene(scene->GetId());
    std::unique_ptr<DD_DragFileDescriptor> descriptor(node.CreateDragFileDescriptor());
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetDrop(0, true);
    mode.SetDrop(1, false);
    mode.SetDrop(2, false);
    mode.SetWriteMode(DD_DropMode::eInsert);
    // A template's scene plays as it was made: its elements' motion too.
    mode.SetAllPegFunctions(true);
    mode.SetTemplateSource(2);
    // The drop's commands find the scene being built by its id through the
    // project, as they find any scene.
    m_scene = std::move(scene);
    m_palettes = std::move(palettes);
    // A node that yields no descriptor counts as a failed drop, and the library is then not
    // called.
    const bool dropped = descriptor
                         && library->DropTemplateToDopeSheet(node, *m_scene, *m_scene->GetSPCompositionOrder(),
                                                             CAnimationSetObj::s_pAS, *descriptor, mode,
                                                             AS_COVisIdx(AS_COVisIdx::eGroup1, -1), 0, true);
    if (!dropped) {
        // The scene was put in the members before the drop, so a failed drop must take it out
        // again; Load recognises failure by the null scene.
        m_scene.reset();
        m_palettes.reset();
        m_loadFailed = true;
    }
}

void AS_MediaObj::GetSoundBuffers(std::vector<SE_SoundBufferIntrf*>& buffers, bool onlyFlagged) const
{
    if (!Load())
        return;
    ForTopLevels(*m_scene, [&](AS_DopeSheetLevelObj& level) {
        if (auto* sound = dynamic_cast<AS_SoundLevel*>(&level))
            if (!onlyFlagged || sound->IsStreamed())
                sound->GetBuffers(buffers);
    });
}

int AS_MediaObj::GetLength() const
{
    // A negative length means not yet computed; 0 is a valid cached result.
    if (m_length >= 0)
        return m_length;
    int length = 0;
    // Last frames are 0-based: levels ending at frames 11 and 23 give 12 and 24, so the length is
    // 24.
    if (Load())
        ForTopLevels(*m_scene, [&](AS_DopeSheetLevelObj& level) { length = std::max(length, level.LastFrame() + 1); });
    m_length = length;
    return m_length;
}

DD_DragObject* AS_MediaObj::GetDragObject()
{
    DD_CreateMediaDragObjInterface* maker = DD_CreateMediaDragObjInterface::_instance;
    return maker ? maker->GetDragObject(this) : nullptr;
}

void AS_MediaObj::Edit()
{
    if (m_edited)
        return;
    CM_PaletteList* palettes = GetPaletteList();
    if (palettes && palettes->GetPaletteCount() == 0) {
        palettes->CreateDefaultPalette();
        m_edited = true;
    }
}

// Afterwards the next Load may build again, even after a failure. Pointers obtained earlier from
// GetDopeSheet or GetPaletteList dangle from here on.
void AS_MediaObj::ClearDopeSheet() const
{
    m_scene.reset();
    m_palettes.reset();
    m_length = -1;
    m_loadFailed = false;
    const_cast<AS_MediaObj*>(this)->m_edited = false;
    const_cast<AS_MediaObj*>(this)->m_localLibrary = false;
}

void AS_MediaObj::NotifyNodeDeleted()
{
    // The node is not owned, so the pointer must go at once. Without it Load builds nothing more,
    // and GetName falls back to the cached name.
    m_node = nullptr;
    ClearDopeSheet();
}

void AS_MediaObj::NotifyNodeRenamed()
{
    if (m_node && m_scene)
        m_scene->Rename(DB_Messages::Translate("Media"));
}
