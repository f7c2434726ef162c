/*
 * Keeps the stacking order and nesting of a scene's levels in one flat list of nodes. The tree
 * lies in the depths: a node's branch is the run of deeper nodes right after it, so moves and
 * deletions handle such runs as a block. Levels are found in the scene by id. Groups 2 and 3 are
 * seen through cached lists of node indexes, which UpdateVisibleLevels has to rebuild after nodes
 * are added, moved or removed; groups 0 and 1 use the node index itself. Loading before a scene is
 * set leaves that rebuild to SetDopeSheet.
 */
#include "Service/Scene/AS_CompositionOrder.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/AS_BkgAutoExtention.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>
#include <climits>

CVN_REGISTER_STORED_CLASS(AS_SPCompositionOrder, "AS_SPCompositionOrder", AS_SPCompositionOrder::kTypeId)
CVN_REGISTER_STORED_CLASS(AS_DSCompositionOrder, "AS_DSCompositionOrder", AS_DSCompositionOrder::kTypeId)

namespace {
// Files below these versions lack the flag, and Load then keeps the value that a new Node starts
// with.
constexpr int kFirstVersionWithShowChildElements = 53;
constexpr int kFirstVersionWithNoteLevels = 63;
// Level id, level visible, depth, collapsed, show child elements, scene
// visible, note level.
constexpr unsigned kNodeBytes = 4 + 1 + 4 + 1 + 1 + 1 + 1;

constexpr int kDrawingBit = 0x001;
// The union of all bits that KindBit can return; 0x002 is not among them. A new kind needs its bit
// added here as well, or groups 0 and 1 will not admit it.
constexpr int kEveryKind = 0x3FD;
// Drawing 0x001, sound 0x010 and media link 0x020 together.
constexpr int kDrawingSoundMedia = 0x031;

// Gives the level one bit to test against a group's mask. A type without a case gets 0, which no
// mask admits.
int KindBit(const AS_DopeSheetLevelObj& level)
{
    // Asked before the type, so an object of the drawing class counts as a drawing whatever type
    // it reports.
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

// The masks are indexed by group number. Groups 0 and 1 admit every kind and group 2 drawings. The
// setting, taken as true when absent, decides whether group 3 holds drawings alone or sound and
// media links too.
AS_CompositionOrder::AS_CompositionOrder(CDopeSheetObj* scene)
    : m_scene(scene)
    , m_masks{kEveryKind, kEveryKind, kDrawingBit,
              UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eCompositionOrderSetting, true) ? kDrawingBit
                                                                                              : kDrawingSoundMedia}
{}

AS_CompositionOrder::~AS_CompositionOrder() = default;

// The order of the fields is the file format and has to match Load. The timeline, considered and
// child-group flags are not written, so they last only as long as the object.
void AS_CompositionOrder::Store(CPersistentStore& store) const
{
    store << static_cast<int>(m_nodes.size());
    for (const Node& n : m_nodes)
        store << n.levelId << n.levelVisible << n.depth << n.collapsed << n.showChildElements << n.sceneVisible
              << n.noteLevel;
}

// Appends the stored nodes to those already present; Update clears the list first to replace them.
void AS_CompositionOrder::Load(CPersistentStore& store)
{
    const int version = store.GetFileVersion();
    int count = 0;
    store >> count;
    if (count > 0)
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * (kNodeBytes - 2));
    // Read into a local list first, so an exception while reading leaves the order as it was.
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
    // Without a scene no id can be resolved, and the rebuild would erase every node just loaded.
    // It waits for SetDopeSheet instead.
    if (m_scene)
        UpdateVisibleLevels();
}

// Rebuilding against the new scene drops nodes whose level it does not hold. A null scene resolves
// nothing, so it empties the order.
void AS_CompositionOrder::SetDopeSheet(CDopeSheetObj* scene)
{
    m_scene = scene;
    UpdateVisibleLevels();
}

// Puts the level in front as a top-level node of depth 1, which moves all existing indexes up by
// one. The scene must already know the level, or the rebuild removes the node again.
void AS_CompositionOrder::AddLevel(const DopeSheetLevelId& id, bool levelVisible)
{
    m_nodes.insert(m_nodes.begin(), Node(id, levelVisible, 1));
    UpdateVisibleLevels();
}

// Removes the level's node with its whole branch. An unknown id gives index -1, which BranchEnd
// refuses, and nothing changes.
void AS_CompositionOrder::DeleteLevel(const DopeSheetLevelId& id)
{
    const int i = GetIdxFromLevelId(id);
    int end = 0;
    if (!BranchEnd(i, end))
        return;
    m_nodes.erase(m_nodes.begin() + i, m_nodes.begin() + end);
    UpdateVisibleLevels();
}

bool AS_CompositionOrder::Admits(AS_COVisIdx::eVisGroup group, const AS_DopeSheetLevelObj& level) const
{
    // The group is used as an array index, so values outside the four masks are turned away first.
    if (group < 0 || group > 3)
        return false;
    return (m_masks[group] & KindBit(level)) != 0;
}

// Rebuilds the cached lists for groups 2 and 3 and, in the same pass, erases nodes whose level is
// gone from the scene. Indexes that callers hold may therefore be out of date afterwards.
void AS_CompositionOrder::UpdateVisibleLevels()
{
    m_group3.clear();
    m_group2.clear();
    std::size_t i = 0;
    while (i < m_nodes.size()) {
        AS_DopeSheetLevelObj* level = m_scene ? m_scene->GetLevelPtr(m_nodes[i].levelId) : nullptr;
        if (!level) {
            // i stays where it is, because the next node has moved into this place. Indexes
            // already listed are smaller than i and remain right. Only this node goes; its
            // children keep their depth.
            m_nodes.erase(m_nodes.begin() + long(i));
            continue;
        }
        // A hidden level is in neither list. Group 2 also leaves out levels registered with the
        // background extension.
        if (m_nodes[i].levelVisible) {
            if (Admits(AS_COVisIdx::eGroup3, *level))
                m_group3.push_back(int(i));
            if (Admits(AS_COVisIdx::eGroup2, *level) && !AS_BkgAutoExtention::GetInstance().Contains(level->GetLevelId()))
                m_group2.push_back(int(i));
        }
        ++i;
    }
}

// Groups 0 and 1 count every node, hidden ones included, since their indexes are plain node
// indexes.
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
    // An index out of range, such as the -1 of a failed lookup, gives AS_NoLevelId, so lookups can
    // be chained without a check in between.
    return IsValidIndex(i) ? m_nodes[std::size_t(i)].levelId : AS_NoLevelId;
}

// Searches from the front and returns the first match, or -1 for an id not in the order.
int AS_CompositionOrder::GetIdxFromLevelId(const DopeSheetLevelId& id) const
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].levelId == id)
            return int(i);
    return -1;
}

AS_DopeSheetLevelObj* AS_CompositionOrder::GetLevelPtr(unsigned i) const
{
    // A negative index cast to unsigned becomes very large and fails this test too.
    if (!m_scene || i >= m_nodes.size())
        return nullptr;
    return m_scene->GetLevelPtr(m_nodes[i].levelId);
}

// Turns a position within a group into a node index, or -1 if the group has no such position. With
// m_group2 holding 1, 4 and 6, position 1 of group 2 is node 4.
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

// The reverse of GetIdxFromVisIdx: with 1, 4 and 6 in the list, node 4 gives position 1 and node
// 5, which is not listed, gives -1. Groups 0 and 1 hand the index back unchecked.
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
    // Both groups share the node index, and the result is labelled group 1 for either.
    // ChangeVisibleParent accepts a child in that form alone.
    if (group == AS_COVisIdx::eGroup0 || group == AS_COVisIdx::eGroup1)
        return AS_COVisIdx(AS_COVisIdx::eGroup1, i);
    if (group != AS_COVisIdx::eGroup2 && group != AS_COVisIdx::eGroup3)
        return AS_COVisIdx(group, -1);
    return i < 0 ? AS_COVisIdx(group, -1) : GetVisIdxFromIdx(group, i);
}

DopeSheetLevelId AS_CompositionOrder::GetVisibleLevelId(AS_COVisIdx v) const
{
    // A position that cannot be resolved passes through as -1 and ends as AS_NoLevelId.
    return GetLevelId(GetIdxFromVisIdx(v));
}

AS_DopeSheetLevelObj* AS_CompositionOrder::GetLevelVisiblePtr(AS_COVisIdx v) const
{
    const int i = GetIdxFromVisIdx(v);
    return i < 0 ? nullptr : GetLevelPtr(unsigned(i));
}

// The level's kind has to be admitted first; then group 0 asks the scene flag and group 3 the
// level flag. Groups 1 and 2 go by kind alone, so the answer for group 2 does not depend on the
// flag that m_group2 is built with.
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

// Asks whether a level could appear in the group at all, going by its kind and the background
// extension. It looks in the scene rather than the node list, so visibility flags play no part.
bool AS_CompositionOrder::IsSupportVisible(AS_COVisIdx::eVisGroup group, const DopeSheetLevelId& id) const
{
    AS_DopeSheetLevelObj* level = m_scene ? m_scene->GetLevelPtr(id) : nullptr;
    if (group == AS_COVisIdx::eGroup2 && AS_BkgAutoExtention::GetInstance().Contains(id))
        return false;
    return level && Admits(group, *level);
}

// Defines a setter and getter pair for one node flag. A bad index makes the setter do nothing and
// the getter return false. The last argument runs after the flag has been stored.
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

// The cached lists are built from this flag, so changing it rebuilds them. They do not depend on
// the other flags, which need no follow-up.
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
    // Real nodes start at depth 1, as AddLevel and ChangeParent place them, so 0 marks a bad
    // index.
    return IsValidIndex(i) ? m_nodes[std::size_t(i)].depth : 0;
}

// Returns the kept range and recalculates it first if it is marked stale.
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
    // Start values that any real level replaces: the minimum begins at the top and the maximum at
    // -1. Levels spanning 5 to 20 and 12 to 30 give 5 to 30.
    m_first = INT_MAX;
    m_last = -1;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const AS_DopeSheetLevelObj* level = m_nodes[i].sceneVisible ? GetLevelPtr(unsigned(i)) : nullptr;
        // Levels without cells or without a drawable frame would stretch the range, so they are
        // passed over, as are levels hidden in the scene.
        if (!level || level->Range() <= 0 || level->LastDrawableFrame() == -1)
            continue;
        m_first = std::min(m_first, level->FirstFrame());
        m_last = std::max(m_last, level->LastFrame());
    }
    // No level counted, so both ends become -1 instead of leaving INT_MAX in the first.
    if (m_last == -1)
        m_first = -1;
}

// Sets end to one past the last node of the branch. For depths 1, 2, 3, 2, 1 the branch of node 0
// ends at 4 and that of node 1 at 3. On a bad index end is not written.
bool AS_CompositionOrder::BranchEnd(int i, int& end) const
{
    if (!IsValidIndex(i))
        return false;
    end = i + 1;
    while (end < GetSize() && m_nodes[std::size_t(end)].depth > m_nodes[std::size_t(i)].depth)
        ++end;
    return true;
}

// Moves a branch under another node as its last child, or to the end of the top level for parent
// -1. A parent inside the moved branch is refused, as the branch would then have to contain
// itself.
bool AS_CompositionOrder::ChangeParent(int child, int parent)
{
    int end = 0;
    if (!BranchEnd(child, end) || (parent != -1 && !IsValidIndex(parent)) || (parent >= child && parent < end))
        return false;
    std::vector<Node> branch(m_nodes.begin() + child, m_nodes.begin() + end);
    m_nodes.erase(m_nodes.begin() + child, m_nodes.begin() + end);
    const int n = end - child;
    // Taking the branch out moves later nodes forward. If nodes 1 and 2 are removed, a parent at 5
    // is now at 3.
    if (parent > child)
        parent -= n;
    int at = GetSize();
    int depth = 1;
    if (parent != -1) {
        depth = m_nodes[std::size_t(parent)].depth + 1;
        // Searched after the removal, so the end found is valid for the shortened list.
        BranchEnd(parent, at);
    }
    // The whole branch shifts by the same amount, which keeps its inner nesting. A branch at depth
    // 3 put under a node of depth 1 moves to depth 2, so each of its nodes changes by -1.
    const int shift = depth - branch.front().depth;
    for (Node& node : branch)
        node.depth += shift;
    m_nodes.insert(m_nodes.begin() + at, branch.begin(), branch.end());
    UpdateVisibleLevels();
    return true;
}

bool AS_CompositionOrder::ChangeVisibleParent(AS_COVisIdx child, AS_COVisIdx parent)
{
    if (child.group != AS_COVisIdx::eGroup1)
        return false;
    // A parent position that resolves to -1 means the top level to ChangeParent.
    return ChangeParent(GetIdxFromVisIdx(child), GetIdxFromVisIdx(parent));
}

// Moves a branch directly before or after another node without changing any depth, so it suits
// nodes on the same level of nesting. A target inside the branch, including src itself, is
// ignored.
void AS_CompositionOrder::ReorderLevel(int src, int dst, bool before)
{
    int end = 0;
    if (!BranchEnd(src, end) || !IsValidIndex(dst) || (dst >= src && dst < end))
        return;
    std::vector<Node> branch(m_nodes.begin() + src, m_nodes.begin() + end);
    m_nodes.erase(m_nodes.begin() + src, m_nodes.begin() + end);
    // The removal has moved a later target forward by the size of the branch.
    if (dst > src)
        dst -= end - src;
    int at = dst;
    if (!before) {
        at = dst + 1;
        // Placing after a node means after its children as well. With depths 1, 2, 1, moving node
        // 2 behind node 0 starts at 1, skips the deeper node there and inserts at 2; otherwise
        // that child would end up under the moved node.
        while (at < GetSize() && m_nodes[std::size_t(at)].depth > branch.front().depth)
            ++at;
    }
    m_nodes.insert(m_nodes.begin() + at, branch.begin(), branch.end());
    UpdateVisibleLevels();
}

void AS_CompositionOrder::ReorderVisibleLevel(AS_COVisIdx src, int dst, bool before)
{
    // Both positions are read in the group of src. One that cannot be resolved becomes -1, and
    // ReorderLevel ignores it.
    ReorderLevel(GetIdxFromVisIdx(src), GetIdxFromVisIdx(AS_COVisIdx(src.group, dst)), before);
}

void AS_CompositionOrder::Update(CPersistentStore& store)
{
    // Load appends, so the old nodes must go first or they would stay in front of the new ones.
    m_nodes.clear();
    Load(store);
}

// The parent is the nearest earlier node with a smaller depth. For depths 1, 2, 3, 2 the search
// from node 3 passes nodes 2 and 1 and stops at 0. The first node and top-level nodes have none
// and give -1.
int AS_CompositionOrder::GetParentIdx(int i) const
{
    if (i <= 0 || i >= GetSize())
        return -1;
    const int depth = m_nodes[std::size_t(i)].depth;
    for (int p = i - 1; p >= 0; --p)
        if (m_nodes[std::size_t(p)].depth < depth)
            return p;
    return -1;
}

int AS_CompositionOrder::GetParentIdxOfLevel(const DopeSheetLevelId& id) const
{
    return GetParentIdx(GetIdxFromLevelId(id));
}

// Null for a null level, for one that is not in the order and for one at the top.
AS_DopeSheetLevelObj* AS_CompositionOrder::GetParent(const AS_DopeSheetLevelObj* level) const
{
    const int parent = level ? GetParentIdxOfLevel(level->GetLevelId()) : -1;
    return parent < 0 ? nullptr : GetLevelPtr(unsigned(parent));
}

bool AS_CompositionOrder::IsParentOf(int parent, int child) const
{
    // Parent -1 matches top-level nodes, since GetParentIdx gives -1 for them.
    return GetParentIdx(child) == parent;
}

bool AS_CompositionOrder::IsAncestorOf(int a, int b) const
{
    // -1 stands for the root above all nodes, and a node counts as its own ancestor.
    if (a == -1 || a == b)
        return true;
    for (int p = GetParentIdx(b); p != -1; p = GetParentIdx(p))
        if (p == a)
            return true;
    return false;
}

bool AS_CompositionOrder::IsAncestorOfVisible(AS_COVisIdx a, AS_COVisIdx b) const
{
    return IsAncestorOf(GetIdxFromVisIdx(a), GetIdxFromVisIdx(b));
}

// Finds the nth child, counted from 0, among the direct children or the whole branch. For depths
// 1, 2, 3, 2 below node 0, n = 1 gives node 3 with immediateOnly and node 2 without. The failure
// value is -2, because -1 already means the root.
int AS_CompositionOrder::GetChildIndex(int parent, int n, bool immediateOnly) const
{
    int first = 0, end = GetSize();
    if (parent != -1) {
        if (!BranchEnd(parent, end))
            return -2;
        first = parent + 1;
    }
    for (int i = first; i < end; ++i) {
        // Deeper descendants lie between the direct children in the flat list and must not use up
        // n.
        if (immediateOnly && GetParentIdx(i) != parent)
            continue;
        if (n-- == 0)
            return i;
    }
    return -2;
}

int AS_CompositionOrder::GetChildIndexOfLevel(const DopeSheetLevelId& id, int n, bool immediateOnly) const
{
    // An id that is not in the order gives -1, which GetChildIndex takes as the root.
    return GetChildIndex(GetIdxFromLevelId(id), n, immediateOnly);
}

// Walks up until it meets a peg or skeleton level, passing over parents of other types. Null when
// none is found before the top.
AS_DopeSheetLevelObj* AS_CompositionOrder::GetNextPegParent(const DopeSheetLevelId& id) const
{
    for (int p = GetParentIdxOfLevel(id); p != -1; p = GetParentIdx(p)) {
        AS_DopeSheetLevelObj* level = GetLevelPtr(unsigned(p));
        if (level && (level->GetLevelType() == ePegLevel || level->GetLevelType() == eSkeletonLevel))
            return level;
    }
    return nullptr;
}

int AS_CompositionOrder::CalculateCellRange() const
{
    // True only if the setting is present and switched off; in that case sound levels count
    // towards the range, otherwise they are left out.
    const bool sound = UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::eSoundCommands)
                       && !UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eSoundCommands, true);
    // Starting from 0 makes an order without countable levels return 0, whereas the frame range
    // gives -1. The result is worked out anew on each call.
    int last = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const AS_DopeSheetLevelObj* level = m_nodes[i].sceneVisible ? GetLevelPtr(unsigned(i)) : nullptr;
        if (!level || (level->GetLevelType() == eSoundLevel && !sound) || level->LastFrame() == -1)
            continue;
        last = std::max(last, level->LastFrame());
    }
    return last;
}

// Starts on the parent itself, so the first step reaches its first child. For -1 the scan covers
// the whole order, with a minimum depth of 0 that every node meets.
AS_CompositionOrder::ChildScannerBase::ChildScannerBase(AS_CompositionOrder* order, int parent)
    : m_order(order)
    , m_parent(parent)
    , m_current(parent)
{
    if (parent < -1 || (parent != -1 && !order->IsValidIndex(parent))) {
        m_parent = m_current = -1;
        // No node is this deep, so a scan with a bad parent ends at its first step.
        m_minDepth = 9999;
    } else {
        m_minDepth = parent == -1 ? 0 : order->GetLevelDepth(parent) + 1;
    }
}

// Steps to the next node in the flat list, whatever its depth; GetNextChild does the filtering. A
// finished scanner stands at -1, and another step would begin again at node 0, so the caller has
// to stop there.
int AS_CompositionOrder::ChildScannerBase::NextChild()
{
    if (++m_current >= m_order->GetSize()) {
        m_complete = true;
        m_current = -1;
    }
    return m_current;
}

// Advances the scanner to the next node that it wants returned and stays inside the parent's
// branch. Returns -1 and marks the scanner complete at the end.
int AS_CompositionOrder::GetNextChild(ChildScannerBase& scanner) const
{
    for (;;) {
        const int previous = scanner.m_current;
        if (scanner.NextChild() == -1)
            return -1;
        const int depth = GetLevelDepth(scanner.m_current);
        // A node shallower than the parent's children belongs to something after the branch, so
        // the scan is over.
        if (depth < scanner.m_minDepth) {
            scanner.m_complete = true;
            scanner.m_current = -1;
            return -1;
        }
        // The step went down into the previous node's children, and the scanner does not want
        // them. The parent is exempt, so a scan that starts on a peg still sees what is under it.
        if (previous >= 0 && previous != scanner.m_parent && depth > GetLevelDepth(previous)
            && !scanner.ShouldScanInside(previous)) {
            const int limit = GetLevelDepth(previous);
            // Skips to the next node that is no deeper than the previous one. With depths 1, 2, 2,
            // 1 and node 0 closed to scanning, the scan moves from 1 to 3.
            while (scanner.m_current < GetSize() && GetLevelDepth(scanner.m_current) > limit)
                ++scanner.m_current;
            if (scanner.m_current >= GetSize()) {
                scanner.m_complete = true;
                scanner.m_current = -1;
                return -1;
            }
            // The skip may have left the parent's branch, so the depth is tested again before the
            // node is offered.
            if (GetLevelDepth(scanner.m_current) < scanner.m_minDepth) {
                scanner.m_complete = true;
                scanner.m_current = -1;
                return -1;
            }
        }
        if (scanner.ShouldReturnChild())
            return scanner.m_current;
    }
}

// Keeps the scan out of pegs and parameter groups: they can be returned themselves, but their
// children are skipped. A node whose level is not found is scanned like any other.
bool AS_CompositionOrder::NoPegRecursionChildScanner::ShouldScanInside(int i)
{
    AS_DopeSheetLevelObj* level = m_order->GetLevelPtr(unsigned(i));
    return !(level && (level->GetLevelType() == ePegLevel || level->GetLevelType() == eParameterGroupLevel));
}
