/*
 * Keeps a selection of levels and frames in an exposure sheet together with a current position,
 * and moves that position from cell to cell. Levels are held as visible indices within one group
 * and are found through the composition order, so the order must be set before a level can be
 * reached. A new selection starts from resetSelection, adds its levels and then works out the kind
 * of what is selected. A walk starts with TopLeft or one of the Begin calls and goes on with
 * NextFrame and NextTopLevel until they return false. The global iterator is held in eGroup1, and
 * UpdateSel repairs selection and position after levels change.
 */
#include "Service/Scene/AS_CellIterator.h"

#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>

// Null until the global iterator is constructed. ValidateGlobalCellIterator compares itself with
// this pointer, so on other iterators it does nothing.
AS_CellIterator* AS_CellIterator::s_global = nullptr;

AS_CellIterator::AS_CellIterator(CDopeSheetObj* scene, AS_SPCompositionOrder* order)
{
    Initialize(scene, order);
}

AS_CellIterator::AS_CellIterator(CDopeSheetObj* scene, AS_SPCompositionOrder* order, const CSelection& first,
                                 const CSelection& last)
    : m_order(order)
    , m_scene(scene)
    , m_position(first)
{
    // The group comes from the first corner; the last corner gives only its frame and level index,
    // read in that same group.
    SetSelection(first.visIdx.group, first.frame, first.visIdx.index, last.frame, last.visIdx.index);
}

AS_CellIterator::AS_CellIterator(const AS_CellIterator& other)
{
    CopyFields(other);
    ValidateGlobalCellIterator();
}

AS_CellIterator& AS_CellIterator::operator=(const AS_CellIterator& other)
{
    if (this == &other)
        return *this;
    CopyFields(other);
    // The copied selection may have been made in another group, so the conversion has to follow
    // once the fields are in place.
    ValidateGlobalCellIterator();
    return *this;
}

void AS_CellIterator::CopyFields(const AS_CellIterator& other)
{
    m_order = other.m_order;
    m_group = other.m_group;
    m_scene = other.m_scene;
    m_type = other.m_type;
    m_selection = other.m_selection;
    m_position = other.m_position;
    m_wholeLevels = other.m_wholeLevels;
    m_point = other.m_point;
}

void AS_CellIterator::Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order)
{
    m_scene = scene;
    m_order = order;
    m_position = CSelection(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    // Selects one cell, frame 0 of level 0. The order is assigned before this because the kind is
    // worked out by looking the level up in it.
    SetSelection(AS_COVisIdx::eGroup1, 0, 0, 0, 0);
}

void AS_CellIterator::Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order, const CSelection& first,
                                 const CSelection& last, const CSelection& position)
{
    m_scene = scene;
    m_order = order;
    m_position = position;
    SetSelection(first.visIdx.group, first.frame, first.visIdx.index, last.frame, last.visIdx.index);
}

// Selection and position are kept, so their indices are read in the new order from here on.
void AS_CellIterator::InitializeOnlyCompOrder(CDopeSheetObj* scene, AS_SPCompositionOrder* order)
{
    m_scene = scene;
    m_order = order;
}

// With both pointers null the current-level getters return null and GetCurrentLevelId gives
// AS_NoLevelId, while the selection itself stays.
void AS_CellIterator::ResetCompOrder()
{
    m_scene = nullptr;
    m_order = nullptr;
}

// Takes over what is selected and where the position stands, but keeps this iterator's own scene
// and order, in which the copied indices are then resolved.
void AS_CellIterator::CopySelection(const AS_CellIterator& other)
{
    m_selection = other.m_selection;
    m_position = other.m_position;
    m_group = other.m_group;
    m_wholeLevels = other.m_wholeLevels;
    // The kind of what is selected goes with the selection.
    m_type = other.m_type;
    m_point = other.m_point;
    ValidateGlobalCellIterator();
}

// Group, position and the whole-level flag stay as they are, so the indices given are read in the
// current group.
void AS_CellIterator::SetAbsoluteSelection(const AS_LevelsSelection& selection)
{
    m_selection = selection;
    ComputeSelectionType();
}

// Selection

void AS_CellIterator::resetSelection()
{
    m_selection.Clear();
    // A whole-level selection stores no frame range, and its extent is worked out from the levels
    // when asked for. The forms that take frames turn this flag off after the reset.
    m_wholeLevels = true;
    m_group = AS_COVisIdx::eGroup1;
    m_type = 0;
    m_point = -1;
}

void AS_CellIterator::SetEmptySelection()
{
    resetSelection();
}

// Gives the kind of one level, or 0 for null and for a level type not listed. A page level counts
// as a page element only if the drawing at the current frame has a current element that can be
// found; in other cases, a negative frame included, it counts as a drawing.
int AS_CellIterator::GetLevelSelectionType(AS_DopeSheetLevelObj* level) const
{
    if (!level)
        return 0;
    switch (level->GetLevelType()) {
    case ePageLevel:
        if (auto* pages = dynamic_cast<AS_DrawingLevelObj*>(level)) {
            AS_DopeSheetDrawingObj* drawing =
                m_position.frame >= 0 ? pages->GetDrawing(unsigned(m_position.frame)) : nullptr;
            auto* page = drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
            if (page && page->GetPageElementByID(page->GetCurrentPageElementID()))
                return eSelPageElement;
        }
        return eSelDrawing;
    case eVectorDrawingLevel:
    case eBitmapLevel:
        return eSelDrawing;
    case eSoundLevel:
        return eSelSound;
    case ePegLevel:
        return eSelPeg;
    case eCameraLevel:
        return eSelCamera;
    case eMediaLinkLevel:
        return eSelMediaLink;
    case eEffectLevel:
        return eSelEffect;
    case eParameterGroupLevel:
        return eSelParamGroup;
    case eSkeletonLevel:
        return eSelSkeleton;
    case eBoneLevel:
        return eSelBone;
    }
    return 0;
}

void AS_CellIterator::ComputeSelectionType()
{
    // The kinds are combined with a bitwise or, so a drawing level and a peg selected together
    // give eSelDrawing | eSelPeg. The group must already be right, because the indices are looked
    // up in it.
    int type = 0;
    if (m_order)
        for (int level : m_selection.GetLevels())
            type |= GetLevelSelectionType(m_order->GetLevelVisiblePtr(AS_COVisIdx(m_group, level)));
    m_type = type;
}

// Both ends are included: frames 3 to 7 become a range of 5 starting at 3. When lastLevel is below
// firstLevel no level is added and the selection is empty. The current frame does not move.
void AS_CellIterator::SetSelection(AS_COVisIdx::eVisGroup group, int firstFrame, int firstLevel, int lastFrame,
                                   int lastLevel)
{
    resetSelection();
    m_wholeLevels = false;
    for (int level = firstLevel; level <= lastLevel; ++level)
        m_selection.AddLevel(level, AS_FramesSelection(firstFrame, lastFrame - firstFrame + 1));
    // Has to come after the reset, which puts eGroup1 here, and before the kind is computed.
    m_group = group;
    ComputeSelectionType();
    ValidateGlobalCellIterator();
}

void AS_CellIterator::SetSelection(int firstFrame, AS_COVisIdx first, int lastFrame, AS_COVisIdx last)
{
    SetSelection(first.group, firstFrame, first.index, lastFrame, last.index);
}

// An empty list leaves the present selection untouched. The first entry decides the group and
// entries of other groups are passed over, because one selection holds indices of a single group.
void AS_CellIterator::SetSelection(const AS_COVisIdxCol& levels, int firstFrame, int lastFrame)
{
    if (levels.empty())
        return;
    resetSelection();
    m_wholeLevels = false;
    m_group = levels.front().group;
    for (const AS_COVisIdx& v : levels)
        if (v.group == m_group)
            m_selection.AddLevel(v.index, AS_FramesSelection(firstFrame, lastFrame - firstFrame + 1));
    ComputeSelectionType();
    ValidateGlobalCellIterator();
}

// Selects whole levels: no frames are given, and the whole-level flag stays on from the reset.
void AS_CellIterator::SetSelection(const AS_COVisIdxCol& levels)
{
    if (levels.empty())
        return;
    resetSelection();
    m_group = levels.front().group;
    for (const AS_COVisIdx& v : levels)
        if (v.group == m_group)
            m_selection.AddLevel(v.index);
    ComputeSelectionType();
    ValidateGlobalCellIterator();
}

void AS_CellIterator::SetSelection(AS_COVisIdx level)
{
    resetSelection();
    m_group = level.group;
    m_selection.AddLevel(level.index);
    ComputeSelectionType();
    // The position follows to the selected level but keeps its frame, unlike the forms that take a
    // range or a list.
    m_position.visIdx = level;
    ValidateGlobalCellIterator();
}

void AS_CellIterator::SetSelection(AS_DopeSheetLevelObj* level)
{
    if (!level || !m_order)
        return;
    // The group is read for this lookup before the inner call resets it.
    SetSelection(m_order->GetVisIdxFromLevelId(m_group, level->GetLevelId()));
}

// On an empty selection the level becomes the whole selection and the position moves to it.
// Otherwise the position stays, and the index is added as one of the current group.
void AS_CellIterator::AddToSelection(AS_COVisIdx level)
{
    if (IsEmptySelection()) {
        SetSelection(level);
        return;
    }
    m_selection.AddLevel(level.index);
    ComputeSelectionType();
}

void AS_CellIterator::RemoveFromSelection(AS_COVisIdx level)
{
    if (IsEmptySelection())
        return;
    // Removing the last selected level goes through SetEmptySelection, so that group, kind and
    // point are reset with it. If the one selected level is a different one, nothing changes.
    if (IsOneLevelSelection()) {
        if (m_selection.GetCurrentLevel() == level.index)
            SetEmptySelection();
        return;
    }
    if (!m_selection.IsLevelIncluded(level.index))
        return;
    m_selection.RemoveLevel(level.index);
    ComputeSelectionType();
    // A position on the removed level moves to the lowest level left: with 2, 4 and 5 selected and
    // the position on 4, removing 4 puts it on 2.
    if (m_position.visIdx.index == level.index)
        m_position.visIdx.index = m_selection.GetMinLevel();
}

// Gives a range of exactly one frame on one level, which is what IsOneCellSelection tests for.
void AS_CellIterator::SetSelectionToCurrentPos()
{
    SetSelection(m_position.visIdx.group, m_position.frame, m_position.visIdx.index, m_position.frame,
                 m_position.visIdx.index);
}

namespace {

// Levels that carry motion-path and frame points: drawing, media link and
// peg levels and skeletons.
bool CarriesPoints(const AS_DopeSheetLevelObj* level)
{
    return level && level->CanBeSelectedParent();
}

// Parents whose transform moves their children: keyframed transforms
// (pegs, skeletons, animated elements) and drop-shadow effects.
bool IsTransformParent(AS_DopeSheetLevelObj& level)
{
    if (auto* effect = dynamic_cast<AS_EffectLevel*>(&level))
        return effect->IsSelectedParentEffect();
    return dynamic_cast<AS_PegLevelBase*>(&level) != nullptr;
}

} // namespace

void AS_CellIterator::SelectSplinePoint(AS_DopeSheetLevelObj* level, int point)
{
    if (!CarriesPoints(level)) {
        SetEmptySelection();
        return;
    }
    SetSelection(level);
    // Point and kind are set after SetSelection, because that call resets the point to -1 and
    // takes the kind from the level. GetSelectedSplinePoint depends on both.
    m_point = point;
    m_type = eSelSplinePoint;
}

void AS_CellIterator::SelectFramePoint(AS_DopeSheetLevelObj* level, int point)
{
    if (!CarriesPoints(level)) {
        SetEmptySelection();
        return;
    }
    SetSelection(level);
    // Set in the same order as for a spline point. Only the kind differs, and because of it
    // GetSelectedSplinePoint gives null for this selection.
    m_point = point;
    m_type = eSelFramePoint;
}

// Queries

bool AS_CellIterator::IsOneCellSelection() const
{
    // A whole level does not count as one cell, even if it is a single frame long.
    if (!IsOneLevelSelection() || m_wholeLevels)
        return false;
    const AS_FramesSelection* frames = m_selection.GetFramesOf(m_selection.GetLevels().front());
    return frames && frames->GetRangeDuration() == 1;
}

bool AS_CellIterator::IsLevelSelected(AS_COVisIdx level) const
{
    // An index means something only within its group: with 3 selected here, index 3 of another
    // group is not selected.
    return level.group == m_group && m_selection.IsLevelIncluded(level.index);
}

bool AS_CellIterator::IsLevelSelected(DopeSheetLevelId id) const
{
    if (!m_order)
        return false;
    const AS_COVisIdx v = m_order->GetVisIdxFromLevelId(m_group, id);
    return v.index >= 0 && m_selection.IsLevelIncluded(v.index);
}

AS_COVisIdx AS_CellIterator::GetLeftIdx() const
{
    return AS_COVisIdx(m_group, m_selection.GetMinLevel());
}

AS_COVisIdx AS_CellIterator::GetRightIdx() const
{
    return AS_COVisIdx(m_group, m_selection.GetMaxLevel());
}

// Finds the first and last frame a level covers, both included, and returns false for a level that
// covers none. The outputs are not written in that case, so callers must skip the level.
bool AS_CellIterator::LevelSpan(AS_DopeSheetLevelObj* level, int& first, int& last) const
{
    if (!level)
        return false;
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level)) {
        const int start = level->FirstFrame();
        const int range = level->Range();
        const int key = element->GetFirstKeyframe();
        const int duration = element->GetKeyframeDuration();
        // Exposure and key frames are joined. A level exposed from 0 for 10 frames, with keys from
        // 5 for 20 frames, covers 0 to max(10, 25) - 1 = 24. With only one of the two present,
        // that one alone decides.
        if (duration >= 1 && range >= 1) {
            first = std::min(start, key);
            last = std::max(start + range, key + duration) - 1;
        } else if (range > 0) {
            first = start;
            last = start + range - 1;
        } else if (duration > 0) {
            first = key;
            last = key + duration - 1;
        } else {
            return false;
        }
        return true;
    }
    if (level->Range() == 0)
        return false;
    first = level->FirstFrame();
    last = level->LastFrame();
    return true;
}

int AS_CellIterator::GetTopFrame() const
{
    // With a frame range the stored frames answer directly, held to 0 or above. For whole levels
    // the earliest span start is searched, and the result is 0 when no level has a span.
    if (!m_wholeLevels)
        return std::max(0, m_selection.GetMinFrame());
    bool any = false;
    int top = 0;
    if (m_order)
        for (int l : m_selection.GetLevels()) {
            int first = 0;
            int last = 0;
            if (!LevelSpan(m_order->GetLevelVisiblePtr(AS_COVisIdx(m_group, l)), first, last))
                continue;
            // The first span found replaces the initial 0. Without the flag, spans starting at 5
            // and 12 would give 0 instead of 5.
            top = any ? std::min(top, first) : first;
            any = true;
        }
    return any ? top : 0;
}

int AS_CellIterator::GetBottomFrame() const
{
    if (!m_wholeLevels)
        return std::max(0, m_selection.GetMaxFrame());
    bool any = false;
    int bottom = 0;
    if (m_order)
        for (int l : m_selection.GetLevels()) {
            int first = 0;
            int last = 0;
            if (!LevelSpan(m_order->GetLevelVisiblePtr(AS_COVisIdx(m_group, l)), first, last))
                continue;
            // The first span is taken as it is here too, so a lone span ending at -4 gives -4
            // rather than the initial 0.
            bottom = any ? std::max(bottom, last) : last;
            any = true;
        }
    return any ? bottom : 0;
}

CSelection AS_CellIterator::GetTopLeft() const
{
    return CSelection(GetTopFrame(), GetLeftIdx());
}

CSelection AS_CellIterator::GetBottomRight() const
{
    return CSelection(GetBottomFrame(), GetRightIdx());
}

int AS_CellIterator::GetCurrentLevelSelectionType() const
{
    return GetLevelSelectionType(GetCurrentLevelPtr());
}

// Looks at the visible levels of the current group, selected or not. The result is at least 0,
// also without an order or levels.
int AS_CellIterator::MaxLastDrawableFrame() const
{
    int high = 0;
    if (!m_order)
        return high;
    const int n = m_order->GetVisibleSize(m_group);
    for (int i = 0; i < n; ++i)
        if (AS_DopeSheetLevelObj* level = m_order->GetLevelVisiblePtr(AS_COVisIdx(m_group, i)))
            high = std::max(high, level->LastDrawableFrame());
    return high;
}

int AS_CellIterator::GetMaxVisibleRange() const
{
    return MaxLastDrawableFrame();
}

// Turns a visible index into an index of the whole tree. It is -1 without an order, so callers
// test for a negative node before using it.
int AS_CellIterator::NodeOf(AS_COVisIdx level) const
{
    return m_order ? m_order->GetIdxFromVisIdx(level) : -1;
}

// Returns whether a direct child carries points, and reports in selectedChild whether such a child
// is selected. The search ends at the first selected child, which is also taken out of the
// selection if asked.
bool AS_CellIterator::HasChildren(AS_COVisIdx idx, bool& selectedChild, bool removeSelected)
{
    selectedChild = false;
    const int node = NodeOf(idx);
    if (node < 0)
        return false;
    bool found = false;
    const int depth = m_order->GetLevelDepth(node);
    // A node's subtree follows it in the tree order, at greater depth. With depths 0, 1, 2, 1, 0
    // and node 0, the nodes at 1 and 3 are looked at, the one at 2 is skipped as a grandchild, and
    // the one at 4 ends the loop.
    for (int c = node + 1; c < m_order->GetSize() && m_order->GetLevelDepth(c) > depth; ++c) {
        if (m_order->GetLevelDepth(c) != depth + 1)
            continue;
        if (!CarriesPoints(m_order->GetLevelPtr(unsigned(c))))
            continue;
        found = true;
        const AS_COVisIdx child = m_order->GetVisIdxFromIdx(idx.group, c);
        selectedChild = idx.group == m_group && child.index >= 0 && m_selection.IsLevelIncluded(child.index);
        if (selectedChild) {
            if (removeSelected)
                RemoveFromSelection(child);
            break;
        }
    }
    return found;
}

bool AS_CellIterator::HasSelectedParent(AS_COVisIdx idx) const
{
    const int node = NodeOf(idx);
    if (node < 0)
        return false;
    // Climbs through all ancestors, not just the nearest parent, and passes over those whose
    // transform doesn't move their children.
    for (int p = m_order->GetParentIdx(node); p >= 0; p = m_order->GetParentIdx(p)) {
        AS_DopeSheetLevelObj* level = m_order->GetLevelPtr(unsigned(p));
        if (!level || !IsTransformParent(*level))
            continue;
        const AS_COVisIdx v = m_order->GetVisIdxFromIdx(idx.group, p);
        if (IsLevelSelected(v))
            return true;
    }
    return false;
}

// Position and walking

void AS_CellIterator::SetCurrentPos(int frame, AS_COVisIdx level)
{
    m_position = CSelection(frame, level);
    // The selection has a current level of its own, from which NextLevel and the frame walk go on,
    // so it has to follow the position.
    m_selection.GotoLevel(level.index);
    ValidateGlobalCellIterator();
}

void AS_CellIterator::SetCurrentFrame(int frame)
{
    m_position.frame = frame;
    m_selection.GotoLevel(m_position.visIdx.index);
}

// An index cannot be carried straight from one group to another, so it goes through the tree node.
// The index is -1 when there is no order or the position has no node.
AS_COVisIdx AS_CellIterator::GetCurrentLevelIdx(AS_COVisIdx::eVisGroup group) const
{
    if (group == m_position.visIdx.group)
        return m_position.visIdx;
    if (!m_order)
        return AS_COVisIdx(group, -1);
    const int node = NodeOf(m_position.visIdx);
    if (node < 0)
        return AS_COVisIdx(group, -1);
    return m_order->GetVisIdxFromIdx(group, node);
}

bool AS_CellIterator::TopLeft()
{
    if (IsEmptySelection())
        return false;
    m_position = GetTopLeft();
    m_selection.GotoLevel(m_position.visIdx.index);
    return true;
}

bool AS_CellIterator::BottomRight()
{
    if (IsEmptySelection())
        return false;
    m_position = GetBottomRight();
    m_selection.GotoLevel(m_position.visIdx.index);
    return true;
}

bool AS_CellIterator::FirstLevel()
{
    if (IsEmptySelection())
        return false;
    const int level = m_selection.GotoFirstLevel();
    if (level < 0)
        return false;
    // Only the level moves; the frame stays, unlike with TopLeft.
    m_position.visIdx = AS_COVisIdx(m_group, level);
    return true;
}

bool AS_CellIterator::NextLevel()
{
    const int level = m_selection.GotoNextLevel();
    if (level < 0)
        return false;
    m_position.visIdx = AS_COVisIdx(m_group, level);
    return true;
}

bool AS_CellIterator::NextTopLevel()
{
    if (!NextLevel())
        return false;
    const AS_FramesSelection* frames = m_selection.GetFrames();
    // Starts the new level at its own first selected frame. A duration of 0 means it has no range
    // of its own, and then the top frame of the whole selection is used.
    m_position.frame = frames && frames->GetRangeDuration() != 0 ? frames->GetRangePos() : GetTopFrame();
    return true;
}

// False also means that the position was already on the first frame, as it is just after
// NextTopLevel, so the result tells whether the position moved.
bool AS_CellIterator::FirstFrame()
{
    const AS_FramesSelection* frames = m_selection.GetFrames();
    if (!frames)
        return false;
    const int start = frames->GetRangeDuration() != 0 ? frames->GetRangePos() : GetTopFrame();
    if (m_position.frame == start)
        return false;
    m_position.frame = start;
    return true;
}

bool AS_CellIterator::NextFrame()
{
    const AS_FramesSelection* frames = m_selection.GetFrames();
    if (!frames)
        return false;
    // The last frame belongs to the walk: a range of 5 from frame 3 visits 3 to 7, and the call
    // made at 7 returns false.
    const int last = frames->GetRangeDuration() != 0 ? frames->GetMaxFrame() : GetBottomFrame();
    if (m_position.frame >= last)
        return false;
    ++m_position.frame;
    return true;
}

// Pays no attention to the selection; frame 0 is the only limit.
bool AS_CellIterator::PreviousFrameUnbounded()
{
    if (m_position.frame <= 0)
        return false;
    --m_position.frame;
    return true;
}

bool AS_CellIterator::NextFrameUnbounded()
{
    using Config = UT_Config<UT_ConfigCore>;
    // The limit is dropped only if the setting is present and false; an absent setting leaves
    // navigation bounded.
    if (Config::HasBool(UT_ConfigCore::eBoundedFrameNavigation)
        && !Config::GetBool(UT_ConfigCore::eBoundedFrameNavigation, true)) {
        ++m_position.frame;
        return true;
    }
    // Some empty frames may be allowed past the end: a last drawable frame of 20 and a setting of
    // 5 give a limit of 25. True comes back even when the frame stays at the limit, so a loop
    // cannot use the result to stop.
    const int limit = MaxLastDrawableFrame() + Config::GetInt(UT_ConfigCore::eEmptyFramesAfterLast, 0);
    if (m_position.frame != limit)
        ++m_position.frame;
    return true;
}

bool AS_CellIterator::PreviousLevelUnbounded()
{
    if (m_position.visIdx.index <= 0)
        return false;
    --m_position.visIdx.index;
    return true;
}

bool AS_CellIterator::NextLevelUnbounded()
{
    // Without an order the size is 0 and the test compares with -1, so no index from -1 upwards
    // moves.
    const int size = m_order ? m_order->GetVisibleSize(m_position.visIdx.group) : 0;
    if (m_position.visIdx.index >= size - 1)
        return false;
    ++m_position.visIdx.index;
    return true;
}

bool AS_CellIterator::FirstLevelUnBounded()
{
    m_position.visIdx.index = 0;
    return true;
}

// True means that the position moved; it is false when already there or without a scene.
bool AS_CellIterator::LastDrawableFrame()
{
    if (!m_scene)
        return false;
    const int last = MaxLastDrawableFrame();
    if (m_position.frame == last)
        return false;
    m_position.frame = last;
    return true;
}

bool AS_CellIterator::IsLastDrawableFrame() const
{
    return m_position.frame == MaxLastDrawableFrame();
}

// Moves to the nearest cell showing a drawing other than the one at the position, passing over
// empty cells. The bounded forms search within the selection's frames, the others within the
// level's. If nothing is found the position stays and the result is false.
bool AS_CellIterator::MoveToDrawing(bool forward, bool bounded)
{
    AS_DrawingLevelObj* level = GetCurrentDrawingLevelPtr();
    if (!level)
        return false;
    // The cells themselves: the moves ask only which drawing a cell shows.
    const AS_DrawingLevelObj::CellVector& cells = level->GetCells();
    // Frames outside the cells count as empty, which lets the search run past the level's end when
    // the selection reaches further.
    auto idAt = [&cells](int f) -> DopeSheetDrawingId {
        return f >= 0 && std::size_t(f) < cells.size() ? cells[std::size_t(f)].GetDrawingId() : AS_NoDrawingId;
    };
    const DopeSheetDrawingId start = idAt(m_position.frame);
    int found = -1;
    if (forward) {
        const int end = bounded ? GetBottomFrame() : level->LastFrame();
        for (int f = m_position.frame + 1; f <= end; ++f) {
            const DopeSheetDrawingId id = idAt(f);
            // With cells A A _ B B, moving forward from frame 0 passes the second A and the gap
            // and stops at 3. From an empty cell, the first filled one is taken.
            if (id != AS_NoDrawingId && id != start) {
                found = f;
                break;
            }
        }
    } else {
        const int end = std::max(0, bounded ? GetTopFrame() : level->FirstFrame());
        for (int f = m_position.frame - 1; f >= end; --f) {
            const DopeSheetDrawingId id = idAt(f);
            if (id != AS_NoDrawingId && id != start) {
                // Going back meets the last cell of a run first, so it steps on to the run's
                // beginning: in A A _ B B, from frame 4 the search finds A at 1 and ends at 0.
                while (f > 0 && idAt(f - 1) == id)
                    --f;
                found = f;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    m_position.frame = found;
    m_selection.GotoLevel(m_position.visIdx.index);
    ValidateGlobalCellIterator();
    return true;
}

bool AS_CellIterator::PreviousDrawing()
{
    return MoveToDrawing(false, true);
}

bool AS_CellIterator::NextDrawing()
{
    return MoveToDrawing(true, true);
}

bool AS_CellIterator::PreviousDrawingUnbounded()
{
    return MoveToDrawing(false, false);
}

bool AS_CellIterator::NextDrawingUnbounded()
{
    return MoveToDrawing(true, false);
}

bool AS_CellIterator::BeginVisibleFullIteration(bool topLeft)
{
    // Frames are counted from 0, so a last drawable frame of 20 needs a range of 21.
    const int n = MaxLastDrawableFrame() + 1;
    const int size = m_order ? m_order->GetVisibleSize(m_group) : 0;
    m_selection.Clear();
    for (int i = 0; i < size; ++i)
        m_selection.AddLevel(i, AS_FramesSelection(0, n));
    ComputeSelectionType();
    if (IsEmptySelection())
        return false;
    return topLeft ? TopLeft() : BottomRight();
}

bool AS_CellIterator::BeginFullIteration(bool topLeft)
{
    int last = 0;
    const int size = m_order ? m_order->GetVisibleSize(m_group) : 0;
    for (int i = 0; i < size; ++i)
        if (AS_DopeSheetLevelObj* level = m_order->GetLevelVisiblePtr(AS_COVisIdx(m_group, i)))
            last = std::max(last, level->LastFrame());
    // Uses the levels' last frames, where BeginVisibleFullIteration uses the last drawable ones.
    // With no visible levels the last index is -1, nothing is added, and the call returns false.
    SetSelection(m_group, 0, 0, last, size - 1);
    if (IsEmptySelection())
        return false;
    return topLeft ? TopLeft() : BottomRight();
}

// Current level

AS_DopeSheetLevelObj* AS_CellIterator::GetCurrentLevelPtr() const
{
    // The scene is tested along with the order, and an index of -1 stands for no level. The typed
    // getters below build on this, so they return null in the same cases and also when the level
    // is of another kind.
    if (!m_scene || !m_order || m_position.visIdx.index == -1)
        return nullptr;
    return m_order->GetLevelVisiblePtr(m_position.visIdx);
}

DopeSheetLevelId AS_CellIterator::GetCurrentLevelId() const
{
    if (!m_scene || !m_order || m_position.visIdx.index == -1)
        return AS_NoLevelId;
    return m_order->GetVisibleLevelId(m_position.visIdx);
}

AS_CommonLevelId AS_CellIterator::GetCommonLevelId() const
{
    AS_DopeSheetLevelObj* level = GetCurrentLevelPtr();
    return level ? level->GetCommonLevelId() : AS_NoLevelId;
}

UT_String AS_CellIterator::GetCurrentLevelName() const
{
    AS_DopeSheetLevelObj* level = GetCurrentLevelPtr();
    return level ? level->GetLevelName() : DB_Messages::Translate("NoLevel");
}

AS_DrawingLevelObj* AS_CellIterator::GetCurrentDrawingLevelPtr() const
{
    return dynamic_cast<AS_DrawingLevelObj*>(GetCurrentLevelPtr());
}

AS_BitmapLevelObj* AS_CellIterator::GetCurrentBitmapLevelPtr() const
{
    return dynamic_cast<AS_BitmapLevelObj*>(GetCurrentLevelPtr());
}

AS_EffectLevel* AS_CellIterator::GetCurrentEffectLevelPtr() const
{
    return dynamic_cast<AS_EffectLevel*>(GetCurrentLevelPtr());
}

AS_MediaLinkLevelObj* AS_CellIterator::GetCurrentMediaLinkLevelPtr() const
{
    return dynamic_cast<AS_MediaLinkLevelObj*>(GetCurrentLevelPtr());
}

AS_SoundLevel* AS_CellIterator::GetCurrentSoundLevelPtr() const
{
    // Products whose sound commands always work on one sound level look it
    // up in the whole tree, whatever the position.
    using Config = UT_Config<UT_ConfigCore>;
    if (Config::HasBool(UT_ConfigCore::eCurrentSoundLevelLookup)
        && !Config::GetBool(UT_ConfigCore::eCurrentSoundLevelLookup, true)
        && Config::GetBool(UT_ConfigCore::eSoundCommands, true)) {
        if (!m_order)
            return nullptr;
        // Goes by tree index rather than visible index, so levels not shown in the current group
        // are found too. The first sound level in tree order is used.
        for (unsigned i = 0; i < m_order->GetNodes().size(); ++i)
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(m_order->GetLevelPtr(i)))
                return sound;
        return nullptr;
    }
    return dynamic_cast<AS_SoundLevel*>(GetCurrentLevelPtr());
}

AS_CameraLevelObj* AS_CellIterator::GetCurrentCameraLevelPtr() const
{
    return dynamic_cast<AS_CameraLevelObj*>(GetCurrentLevelPtr());
}

AS_PegLevelObj* AS_CellIterator::GetCurrentPegLevelPtr() const
{
    return dynamic_cast<AS_PegLevelObj*>(GetCurrentLevelPtr());
}

AS_BoneLevelObj* AS_CellIterator::GetCurrentBoneLevelPtr() const
{
    return dynamic_cast<AS_BoneLevelObj*>(GetCurrentLevelPtr());
}

AS_BaseLevelElement* AS_CellIterator::GetCurrentBaseLevelElementPtr() const
{
    return dynamic_cast<AS_BaseLevelElement*>(GetCurrentLevelPtr());
}

AS_PegLevelBase* AS_CellIterator::GetCurrentPegLevelBasePtr() const
{
    return dynamic_cast<AS_PegLevelBase*>(GetCurrentLevelPtr());
}

AS_CellLevelInterface* AS_CellIterator::GetCellLevel() const
{
    return dynamic_cast<AS_CellLevelInterface*>(GetCurrentLevelPtr());
}

AS_NamedCellLevelInterface* AS_CellIterator::GetNamedCellLevel() const
{
    return dynamic_cast<AS_NamedCellLevelInterface*>(GetCurrentLevelPtr());
}

C3DFunctionPoint* AS_CellIterator::GetSelectedSplinePoint() const
{
    // The kind must be exactly eSelSplinePoint, since only then does m_point hold a point on the
    // motion path. The path is taken from the level at the position, where SelectSplinePoint put
    // it.
    AS_PegLevelBase* peg = m_type == eSelSplinePoint ? GetCurrentPegLevelBasePtr() : nullptr;
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    return path ? path->GetFunctionPoint(short(m_point)) : nullptr;
}

AS_DopeSheetDrawingObj* AS_CellIterator::CreateDrawing(AS_DopeSheetObserverInterface*)
{
    AS_DrawingLevelObj* level = GetCurrentDrawingLevelPtr();
    if (!level || m_position.frame < 0)
        return nullptr;
    const DopeSheetDrawingId id = level->CreateDrawing();
    // The new drawing is exposed for one frame at the position, and the cell there shows it from
    // then on.
    level->SetCellDrawingId(id, unsigned(m_position.frame), 1);
    return level->GetDrawing(id);
}

AS_DopeSheetDrawingObj* AS_CellIterator::GetDrawing() const
{
    AS_DrawingLevelObj* level = GetCurrentDrawingLevelPtr();
    return level && m_position.frame >= 0 ? level->GetDrawing(unsigned(m_position.frame)) : nullptr;
}

GR_PageElementObj* AS_CellIterator::GetCurrentPageElement() const
{
    AS_DopeSheetDrawingObj* drawing = GetDrawing();
    auto* page = drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
    return page ? page->GetPageElementByID(page->GetCurrentPageElementID()) : nullptr;
}

// Following the scene

void AS_CellIterator::ValidateGlobalCellIterator()
{
    // Only the global iterator is held to eGroup1; others may work in any group.
    if (this != s_global)
        return;
    if (m_group != AS_COVisIdx::eGroup1) {
        AS_LevelsSelection converted;
        for (int level : m_selection.GetLevels()) {
            // Nodes are looked up while m_group still names the old group. The node index then
            // serves as the eGroup1 index, with the frames carried over, and levels without a node
            // drop out.
            const int node = NodeOf(AS_COVisIdx(m_group, level));
            if (node >= 0)
                converted.AddLevel(node, *m_selection.GetFramesOf(level));
        }
        m_selection = converted;
        m_group = AS_COVisIdx::eGroup1;
        // Must follow the change of group, in which the new indices are looked up.
        ComputeSelectionType();
    }
    if (m_position.visIdx.group != AS_COVisIdx::eGroup1) {
        // The position has a group of its own and may need converting even when the selection does
        // not. Without a node its index becomes -1, which stands for no current level.
        const int node = NodeOf(m_position.visIdx);
        m_position.visIdx = AS_COVisIdx(AS_COVisIdx::eGroup1, node);
    }
}

void AS_CellIterator::UpdateSel()
{
    const int n = m_order ? m_order->GetVisibleSize(m_group) : 0;
    // Nothing is done while position and selection both still fit the number of visible levels. An
    // index of -1 also passes, so an empty selection is left alone.
    if (m_position.visIdx.index < n && m_selection.GetMaxLevel() < n)
        return;
    // The lowest selected level and the group are saved because the reset below clears both.
    int i = m_selection.GetMinLevel();
    const AS_COVisIdx::eVisGroup group = m_group;
    resetSelection();
    // If that level is gone the last one is used: with 3 levels left, a selection at 5 moves to 2.
    // A selection of 1 and 5 keeps only 1.
    if (i == -1 || i >= n)
        i = n - 1;
    // No visible level is left, so the selection stays empty, the saved group is put back and the
    // position gets the index -1.
    if (i < 0) {
        m_group = group;
        SetCurrentPos(0, AS_COVisIdx(group, -1));
        return;
    }
    // Selects one cell, frame 0 of the chosen level; the earlier frame range is not kept.
    SetSelection(group, 0, i, 0, i);
    SetCurrentPos(0, AS_COVisIdx(group, i));
}

void AS_CommonCellIteratorOb::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    // Other kinds of change leave selection and position as they are.
    if (data.subject == AS_DopeSheetUpdateData::eLevelSubject)
        UpdateSel();
}

AS_CellIteratorObservable::AS_CellIteratorObservable(const AS_CellIteratorObservable& other)
    : AS_CommonCellIteratorOb(other)
{
    // The base constructor copies the iterator's fields; the observers are assigned separately.
    m_observers = other.m_observers;
}

void AS_CellIteratorObservable::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    AS_CommonCellIteratorOb::OnUpdateDopeSheetObj(data);
}

AS_GlobalCellIteratorObservable::AS_GlobalCellIteratorObservable()
{
    // From here on, selection changes on this object are converted to eGroup1.
    s_global = this;
}

AS_GlobalCellIteratorObservable& AS_GlobalCellIteratorObservable::GetInstance()
{
    // Constructed on the first call, which is also when s_global is set; later calls return the
    // same object.
    static AS_GlobalCellIteratorObservable instance;
    return instance;
}
