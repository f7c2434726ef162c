#pragma once

// AS_CompositionOrder: the level tree of a scene. Every level has one node,
// in drawing order (pre-order), with its depth (a level's children are the
// deeper nodes that follow it) and its display flags. Two visible groups
// list the nodes that views show as columns: group 3 the exposure-sheet
// columns, group 2 the drawing levels; groups 0 and 1 count every node.
// The order names levels by id and owns none.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <vector>

class AS_DopeSheetLevelObj;
class CDopeSheetObj;

// A position in a visible group.
struct AS_COVisIdx
{
    enum eVisGroup : int { eGroup0 = 0, eGroup1 = 1, eGroup2 = 2, eGroup3 = 3 };

    AS_COVisIdx() = default;
    AS_COVisIdx(eVisGroup g, int i)
        : group(g)
        , index(i)
    {}

    eVisGroup group = eGroup1;
    int index = 0;
};

class AS_CompositionOrder : public CPersistentObjBase
{
public:
    struct Node
    {
        Node(DopeSheetLevelId id, bool levelVisible, int depth, bool collapsed = false, bool showChildElements = true,
             bool sceneVisible = true, bool considered = true, bool includeChildGroups = true, bool noteLevel = false)
            : levelId(id)
            , levelVisible(levelVisible)
            , depth(depth)
            , collapsed(collapsed)
            , showChildElements(showChildElements)
            , sceneVisible(sceneVisible)
            , considered(considered)
            , includeChildGroups(includeChildGroups)
            , noteLevel(noteLevel)
        {}

        DopeSheetLevelId levelId;
        bool levelVisible;
        bool timelineVisible = false; // not stored
        int depth;
        bool collapsed;
        bool showChildElements;
        bool sceneVisible;
        bool considered;         // not stored
        bool includeChildGroups; // not stored
        bool noteLevel;
    };

    explicit AS_CompositionOrder(CDopeSheetObj* scene = nullptr);
    AS_CompositionOrder(const AS_CompositionOrder&) = default;
    AS_CompositionOrder& operator=(const AS_CompositionOrder&) = default;
    ~AS_CompositionOrder() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    CDopeSheetObj* GetDopeSheet() const { return m_scene; }
    // Sets the scene and drops the nodes of levels it does not have.
    void SetDopeSheet(CDopeSheetObj* scene);

    // Walks the nodes below one parent (-1: the root) in tree order; the
    // kinds decide which subtrees are entered and which nodes returned.
    class ChildScannerBase
    {
    public:
        // An invalid parent gives a scanner that completes at once.
        ChildScannerBase(AS_CompositionOrder* order, int parent);
        virtual ~ChildScannerBase() = default;
        virtual bool ShouldScanInside(int nodeIndex) = 0;
        virtual bool ShouldReturnChild() = 0;
        // The next node index regardless of depth (-1 and complete at the end).
        int NextChild();
        bool IsScanComplete() const { return m_complete; }
        int GetCurrent() const { return m_current; }

    protected:
        friend class AS_CompositionOrder;
        AS_CompositionOrder* m_order;
        bool m_complete = false;
        int m_parent;
        int m_current;
        int m_minDepth = 0;
    };
    class AllChildScanner : public ChildScannerBase
    {
    public:
        using ChildScannerBase::ChildScannerBase;
        bool ShouldScanInside(int) override { return true; }
        bool ShouldReturnChild() override { return true; }
    };
    class ImmediateChildScanner : public ChildScannerBase
    {
    public:
        using ChildScannerBase::ChildScannerBase;
        bool ShouldScanInside(int) override { return false; }
        bool ShouldReturnChild() override { return true; }
    };
    // Every descendant, but nothing below pegs and parameter groups.
    class NoPegRecursionChildScanner : public ChildScannerBase
    {
    public:
        using ChildScannerBase::ChildScannerBase;
        bool ShouldScanInside(int nodeIndex) override;
        bool ShouldReturnChild() override { return true; }
    };

    // A new top-level node at the front.
    virtual void AddLevel(const DopeSheetLevelId& id, bool levelVisible);
    // Moves the child's branch to the end of parent's children (-1: the top
    // level), shifting its depths. Refused (false) for a parent inside the
    // branch or an index outside the order.
    bool ChangeParent(int child, int parent);
    // Only for a child given in group 1.
    bool ChangeVisibleParent(AS_COVisIdx child, AS_COVisIdx parent);
    // Moves src's branch in front of dst, or after dst's descendants.
    void ReorderLevel(int src, int dst, bool before);
    void ReorderVisibleLevel(AS_COVisIdx src, int dst, bool before);
    // The nodes again from a stored order.
    void Update(CPersistentStore& store);

    // The nearest preceding shallower node; -1 for node 0, the top level
    // and indices outside the order.
    int GetParentIdx(int i) const;
    // The id forms are named apart: a level id and a node index are both int.
    int GetParentIdxOfLevel(const DopeSheetLevelId& id) const;
    AS_DopeSheetLevelObj* GetParent(const AS_DopeSheetLevelObj* level) const;
    bool IsParentOf(int parent, int child) const;
    // a is b or above it; -1 is above everything.
    bool IsAncestorOf(int a, int b) const;
    bool IsAncestorOfVisible(AS_COVisIdx a, AS_COVisIdx b) const;
    // The n-th descendant (or immediate child) of parent; -2 when none.
    int GetChildIndex(int parent, int n, bool immediateOnly) const;
    // An id without node counts as the root.
    int GetChildIndexOfLevel(const DopeSheetLevelId& id, int n, bool immediateOnly) const;
    // The first ancestor that is a peg or a skeleton.
    AS_DopeSheetLevelObj* GetNextPegParent(const DopeSheetLevelId& id) const;
    // The next node of the scanner's walk; -1 once it is complete.
    int GetNextChild(ChildScannerBase& scanner) const;
    // The largest last frame of the scene-visible levels; 0 when none.
    int CalculateCellRange() const;
    // Removes the level's node with its descendants.
    void DeleteLevel(const DopeSheetLevelId& id);
    // Rebuilds the visible groups; nodes of missing levels go.
    void UpdateVisibleLevels();

    int GetSize() const { return static_cast<int>(m_nodes.size()); }
    int GetVisibleSize(AS_COVisIdx::eVisGroup group) const;
    bool IsValidIndex(int i) const { return i >= 0 && i < GetSize(); }
    // -1 for an index outside the order.
    DopeSheetLevelId GetLevelId(int i) const;
    int GetIdxFromLevelId(const DopeSheetLevelId& id) const;
    AS_DopeSheetLevelObj* GetLevelPtr(unsigned i) const;
    // Node index of a visible index; -1 when it names none.
    int GetIdxFromVisIdx(AS_COVisIdx v) const;
    AS_COVisIdx GetVisIdxFromIdx(AS_COVisIdx::eVisGroup group, int i) const;
    AS_COVisIdx GetVisIdxFromLevelId(AS_COVisIdx::eVisGroup group, const DopeSheetLevelId& id) const;
    DopeSheetLevelId GetVisibleLevelId(AS_COVisIdx v) const;
    AS_DopeSheetLevelObj* GetLevelVisiblePtr(AS_COVisIdx v) const;
    bool IsVisible(AS_COVisIdx::eVisGroup group, int i) const;
    bool IsSupportVisible(AS_COVisIdx::eVisGroup group, const DopeSheetLevelId& id) const;

    // Node flags; an index outside the order changes nothing and reads false.
    void SetLevelVisible(int i, bool visible);
    bool IsLevelVisible(int i) const;
    void SetSceneVisible(int i, bool visible);
    bool IsSceneVisible(int i) const;
    void SetTimelineVisible(int i, bool visible);
    bool IsTimelineVisible(int i) const;
    void SetCollapsed(int i, bool collapsed);
    bool IsCollapsed(int i) const;
    void SetShowChildElements(int i, bool show);
    bool IsShowChildElements(int i) const;
    void SetConsidered(int i, bool considered);
    bool IsConsidered(int i) const;
    void SetIncludeChildGroups(int i, bool include);
    bool IncludeChildGroups(int i) const;
    void SetNoteLevel(int i, bool note);
    bool IsNoteLevel(int i) const;
    // The same flags through a visible index.
    void SetCollapsedVisible(AS_COVisIdx v, bool collapsed) { SetCollapsed(GetIdxFromVisIdx(v), collapsed); }
    bool IsCollapsedVisible(AS_COVisIdx v) const { return IsCollapsed(GetIdxFromVisIdx(v)); }
    bool IsVisibleSceneVisible(AS_COVisIdx v) const { return IsSceneVisible(GetIdxFromVisIdx(v)); }
    bool IsNoteVisLevel(AS_COVisIdx::eVisGroup group, int i) const
    {
        return IsNoteLevel(GetIdxFromVisIdx(AS_COVisIdx(group, i)));
    }
    // 0 for an index outside the order.
    int GetLevelDepth(int i) const;

    // The first and last frame of the scene's scene-visible levels,
    // recalculated when the range was marked stale; (-1, -1) when empty.
    void GetFrameRange(int& first, int& last);
    void InvalidateFrameRange() { m_stale = true; }
    void RecalculateFrameRange();

    const std::vector<Node>& GetNodes() const { return m_nodes; }

protected:
    // The end (exclusive) of node i's branch; false for an index outside.
    bool BranchEnd(int i, int& end) const;
    bool Admits(AS_COVisIdx::eVisGroup group, const AS_DopeSheetLevelObj& level) const;

    CDopeSheetObj* m_scene = nullptr;
    std::vector<Node> m_nodes;
    std::vector<int> m_group3;
    std::vector<int> m_group2;
    int m_masks[4];
    bool m_stale = true;
    int m_first = -1;
    int m_last = -1;
};

// The scene's composition order (the only one a scene keeps).
class AS_SPCompositionOrder : public AS_CompositionOrder
{
public:
    static constexpr unsigned short kTypeId = 4;
    using AS_CompositionOrder::AS_CompositionOrder;
    virtual bool ChangeParent(int child, int parent) { return AS_CompositionOrder::ChangeParent(child, parent); }
};

// The exposure-sheet order of scenes stored before version 53, read and dropped.
class AS_DSCompositionOrder : public AS_CompositionOrder
{
public:
    static constexpr unsigned short kTypeId = 5;
    using AS_CompositionOrder::AS_CompositionOrder;
};
