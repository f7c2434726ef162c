#include "Service/Scene/AS_CompositionOrder.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>
#include <climits>

CVN_REGISTER_STORED_CLASS(AS_SPCompositionOrder, "AS_SPCompositionOrder", AS_SPCompositionOrder::kTypeId)
CVN_REGISTER_STORED_CLASS(AS_DSCompositionOrder, "AS_DSCompositionOrder", AS_DSCompositionOrder::kTypeId)

namespace {
constexpr int kFirstVersionWithShowChildElements = 53;
constexpr int kFirstVersionWithNoteLevels = 63;
// Level id, level visible, depth, collapsed, show child elements, scene
// visible, note level.
constexpr unsigned kNodeBytes = 4 + 1 + 4 + 1 + 1 + 1 + 1;

constexpr int kDrawingBit = 0x001;
constexpr int kEveryKind = 0x3FD;
constexpr int kDrawingSoundMedia = 0x031;

int KindBit(const AS_DopeSheetLevelObj& level)
{
    if (dynamic_cast<const AS_DrawingLevelObj*>(&level))
        return kDrawingBit;
    switch (level.GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
        return kDrawingBit;
    case eCameraLevel:
        return 0x004;
    case ePegLevel:
        return 0x008;
    case eSoundLevel:
        return 0x010;
    case eMediaLinkLevel:
        return 0x020;
    case eEffectLevel:
        return 0x040;
    case eParameterGroupLevel:
        return 0x080;
    case eBoneLevel:
        return 0x100;
    case eSkeletonLevel:
        return 0x200;
    default:
        return 0;
    }
}
} // namespace

AS_CompositionOrder::AS_CompositionOrder(CDopeSheetObj* scene)
    : m_scene(scene)
    , m_masks{kEveryKind, kEveryKind, kDrawingBit,
              UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eCompositionOrderSetting, true) ? kDrawingBit
                                                                                              : kDrawingSoundMedia}
{}

AS_CompositionOrder::~AS_CompositionOrder() = default;

void AS_CompositionOrder::Store(CPersistentStore& store) const
{
    store << static_cast<int>(m_nodes.size());
    for (const Node& n : m_nodes)
        store << n.levelId << n.levelVisible << n.depth << n.collapsed << n.showChildElements << n.sceneVisible
              << n.noteLevel;
}

void AS_CompositionOrder::Load(CPersistentStore& store)
{
    const int version = store.GetFileVersion();
    int count = 0;
    store >> count;
    if (count > 0)
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * (kNodeBytes - 2));
    std::vector<Node> nodes;
    for (int i = 0; i < count; ++i) {
        Node n(AS_NoLevelId, true, 1);
        store >> n.levelId >> n.levelVisible >> n.depth >> n.collapsed;
        if (version >= kFirstVersionWithShowChildElements)
            store >> n.showChildElements;
        store >> n.sceneVisible;
        if (version >= kFirstVersionWithNoteLevels)
            store >> n.noteLevel;
        nodes.push_back(n);
    }
    m_nodes.insert(m_nodes.end(), nodes.begin(), nodes.end());
    if (m_scene)
        UpdateVisibleLevels();
}

void AS_CompositionOrder::SetDopeSheet(CDopeSheetObj* scene)
{
    m_scene = scene;
    UpdateVisibleLevels();
}

void AS_CompositionOrder::AddLevel(const DopeSheetLevelId& id, bool levelVisible)
{
    m_nodes.insert(m_nodes.begin(), Node(id, levelVisible, 1));
    UpdateVisibleLevels();
}

void AS_CompositionOrder::DeleteLevel(const DopeSheetLevelId& id)
{
    const int i = GetIdxFromLevelId(id);
    if (i < 0)
        return;
    int end = i + 1;
    while (end < GetSize() && m_nodes[std::size_t(end)].depth > m_nodes[std::size_t(i)].depth)
        ++end;
    m_nodes.erase(m_nodes.begin() + i, m_nodes.begin() + end);
    UpdateVisibleLevels();
}

bool AS_CompositionOrder::Admits(AS_COVisIdx::eVisGroup group, const AS_DopeSheetLevelObj& level) const
{
    if (group < 0 || group > 3)
        return false;
    return (m_masks[group] & KindBit(level)) != 0;
}

void AS_CompositionOrder::UpdateVisibleLevels()
{
    m_group3.clear();
    m_group2.clear();
    std::size_t i = 0;
    while (i < m_nodes.size()) {
        AS_DopeSheetLevelObj* level = m_scene ? m_scene->GetLevelPtr(m_nodes[i].levelId) : nullptr;
        if (!level) {
            m_nodes.erase(m_nodes.begin() + long(i));
            continue;
        }
        if (m_nodes[i].levelVisible) {
            if (Admits(AS_COVisIdx::eGroup3, *level))
                m_group3.push_back(int(i));
            if (Admits(AS_COVisIdx::eGroup2, *level))
                m_group2.push_back(int(i));
        }
        ++i;
    }
}

int AS_CompositionOrder::GetVisibleSize(AS_COVisIdx::eVisGroup group) const
{
    switch (group) {
    case AS_COVisIdx::eGroup0:
    case AS_COVisIdx::eGroup1:
        return GetSize();
    case AS_COVisIdx::eGroup2:
        return int(m_group2.size());
    case AS_COVisIdx::eGroup3:
        return int(m_group3.size());
    }
    return 0;
}

DopeSheetLevelId AS_CompositionOrder::GetLevelId(int i) const
{
    return IsValidIndex(i) ? m_nodes[std::size_t(i)].levelId : AS_NoLevelId;
}

int AS_CompositionOrder::GetIdxFromLevelId(const DopeSheetLevelId& id) const
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].levelId == id)
            return int(i);
    return -1;
}

AS_DopeSheetLevelObj* AS_CompositionOrder::GetLevelPtr(unsigned i) const
{
    if (!m_scene || i >= m_nodes.size())
        return nullptr;
    return m_scene->GetLevelPtr(m_nodes[i].levelId);
}

int AS_CompositionOrder::GetIdxFromVisIdx(AS_COVisIdx v) const
{
    const std::vector<int>* list = v.group == AS_COVisIdx::eGroup2   ? &m_group2
                                   : v.group == AS_COVisIdx::eGroup3 ? &m_group3
                                                                     : nullptr;
    if (v.group == AS_COVisIdx::eGroup0 || v.group == AS_COVisIdx::eGroup1)
        return IsValidIndex(v.index) ? v.index : -1;
    if (!list || v.index < 0 || std::size_t(v.index) >= list->size())
        return -1;
    return (*list)[std::size_t(v.index)];
}

AS_COVisIdx AS_CompositionOrder::GetVisIdxFromIdx(AS_COVisIdx::eVisGroup group, int i) const
{
    const std::vector<int>* list = group == AS_COVisIdx::eGroup2   ? &m_group2
                                   : group == AS_COVisIdx::eGroup3 ? &m_group3
                                                                   : nullptr;
    if (group == AS_COVisIdx::eGroup0 || group == AS_COVisIdx::eGroup1)
        return AS_COVisIdx(group, i);
    if (!list)
        return AS_COVisIdx(group, 0);
    const auto it = std::find(list->begin(), list->end(), i);
    return AS_COVisIdx(group, it == list->end() ? -1 : int(it - list->begin()));
}

AS_COVisIdx AS_CompositionOrder::GetVisIdxFromLevelId(AS_COVisIdx::eVisGroup group, const DopeSheetLevelId& id) const
{
    const int i = GetIdxFromLevelId(id);
    if (group == AS_COVisIdx::eGroup0 || group == AS_COVisIdx::eGroup1)
        return AS_COVisIdx(AS_COVisIdx::eGroup1, i);
    if (group != AS_COVisIdx::eGroup2 && group != AS_COVisIdx::eGroup3)
        return AS_COVisIdx(group, -1);
    return i < 0 ? AS_COVisIdx(group, -1) : GetVisIdxFromIdx(group, i);
}

DopeSheetLevelId AS_CompositionOrder::GetVisibleLevelId(AS_COVisIdx v) const
{
    return GetLevelId(GetIdxFromVisIdx(v));
}

AS_DopeSheetLevelObj* AS_CompositionOrder::GetLevelVisiblePtr(AS_COVisIdx v) const
{
    const int i = GetIdxFromVisIdx(v);
    return i < 0 ? nullptr : GetLevelPtr(unsigned(i));
}

bool AS_CompositionOrder::IsVisible(AS_COVisIdx::eVisGroup group, int i) const
{
    AS_DopeSheetLevelObj* level = IsValidIndex(i) ? GetLevelPtr(unsigned(i)) : nullptr;
    if (!level || !Admits(group, *level))
        return false;
    switch (group) {
    case AS_COVisIdx::eGroup0:
        return m_nodes[std::size_t(i)].sceneVisible;
    case AS_COVisIdx::eGroup3:
        return m_nodes[std::size_t(i)].levelVisible;
    case AS_COVisIdx::eGroup1:
    case AS_COVisIdx::eGroup2:
        return true;
    }
    return false;
}

bool AS_CompositionOrder::IsSupportVisible(AS_COVisIdx::eVisGroup group, const DopeSheetLevelId& id) const
{
    AS_DopeSheetLevelObj* level = m_scene ? m_scene->GetLevelPtr(id) : nullptr;
    return level && Admits(group, *level);
}

#define CVN_NODE_FLAG(Setter, Getter, field, after)                                                                    \
    void AS_CompositionOrder::Setter(int i, bool value)                                                                \
    {                                                                                                                  \
        if (!IsValidIndex(i))                                                                                          \
            return;                                                                                                    \
        m_nodes[std::size_t(i)].field = value;                                                                         \
        after;                                                                                                         \
    }                                                                                                                  \
    bool AS_CompositionOrder::Getter(int i) const                                                                      \
    {                                                                                                                  \
        return IsValidIndex(i) && m_nodes[std::size_t(i)].field;                                                       \
    }

CVN_NODE_FLAG(SetLevelVisible, IsLevelVisible, levelVisible, UpdateVisibleLevels())
CVN_NODE_FLAG(SetSceneVisible, IsSceneVisible, sceneVisible, (void)0)
CVN_NODE_FLAG(SetTimelineVisible, IsTimelineVisible, timelineVisible, (void)0)
CVN_NODE_FLAG(SetCollapsed, IsCollapsed, collapsed, (void)0)
CVN_NODE_FLAG(SetShowChildElements, IsShowChildElements, showChildElements, (void)0)
CVN_NODE_FLAG(SetConsidered, IsConsidered, considered, (void)0)
CVN_NODE_FLAG(SetIncludeChildGroups, IncludeChildGroups, includeChildGroups, (void)0)
CVN_NODE_FLAG(SetNoteLevel, IsNoteLevel, noteLevel, (void)0)
#undef CVN_NODE_FLAG

int AS_CompositionOrder::GetLevelDepth(int i) const
{
    return IsValidIndex(i) ? m_nodes[std::size_t(i)].depth : 0;
}

void AS_CompositionOrder::GetFrameRange(int& first, int& last)
{
    if (m_stale) {
        RecalculateFrameRange();
        m_stale = false;
    }
    first = m_first;
    last = m_last;
}

void AS_CompositionOrder::RecalculateFrameRange()
{
    m_first = INT_MAX;
    m_last = -1;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const AS_DopeSheetLevelObj* level = m_nodes[i].sceneVisible ? GetLevelPtr(unsigned(i)) : nullptr;
        if (!level || level->Range() <= 0 || level->LastDrawableFrame() == -1)
            continue;
        m_first = std::min(m_first, level->FirstFrame());
        m_last = std::max(m_last, level->LastFrame());
    }
    if (m_last == -1)
        m_first = -1;
}
