/*
 * Builds the timeline's rows from a project's composition order and keeps the row selection in
 * step with the global cell iterator. The lists m_internalLayers and m_levelIds run parallel to
 * the nodes of the order, while m_visibleLayers names the nodes that show, so a visible row number
 * must be mapped before it can serve as an internal one. Scene notifications mark work as pending,
 * and Update later rebuilds, reusing rows by level id. The member m_selection holds internal
 * indices, GetSelection and SetSelection speak in visible rows, and NotifySelectionListeners
 * carries the result to the iterator.
 */
#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/TimelineControls/TL_FrameTypeCursors.h"
#include "GUI/TimelineControls/TL_LayersView.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "Service/Effects/FX_Base.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/Sound/Engine/ST_SoundRecordManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <climits>

namespace {

using FrameType = TL_PegSymbol::FrameType;

constexpr auto kNoKind = static_cast<AS_DopeSheetLevelType>(-1);

// Red goes to the lowest byte, then green, then blue: red 1, green 2, blue 3 gives 0x030201. The
// channels are not masked, so each has to fit in 8 bits or it would spill into the next.
unsigned long Pack(const AS_UserColorSettings::ColumnSettings& c)
{
    return static_cast<unsigned long>(c.red) | static_cast<unsigned long>(c.green) << 8
           | static_cast<unsigned long>(c.blue) << 16;
}

// Used where two functions share one part of a symbol. The larger enum value wins, so the numeric
// order of FrameType decides which of two marks is seen.
FrameType Larger(FrameType a, FrameType b)
{
    return a > b ? a : b;
}

// The five cursors of a level's peg functions, walked together. Most pegs
// key one or two of their functions: a cursor without any key answers 0
// for ever, so it is left out of the walk.
struct PegCursors
{
    PegCursors(AS_CompositionOrder* order, AS_PegLevelBase& peg)
        : motion(peg.GetPegMotionPath(), 0)
        , rotation(peg.GetPegRotationAngle(), 0)
        , skew(peg.GetPegSkewingAngle(), 0)
        , scaleEW(peg.GetPegScaleEW(), 0)
        , scaleNS(peg.GetPegScaleNS(), 0)
        , child(order, &peg)
        , liveMotion(!motion.IsDone())
        , liveRotation(!rotation.IsDone())
        , liveSkew(!skew.IsDone())
        , liveScaleEW(!scaleEW.IsDone())
        , liveScaleNS(!scaleNS.IsDone())
        , liveChild(!child.IsDone())
    {}

    // Steps the live cursors by one frame and folds six functions into the four parts of a symbol:
    // rotation shares one with skew, and the two scales share another. Both arguments of Larger
    // are evaluated, which matters: a cursor passed over when the other has a key would fall one
    // frame behind.
    void Next(FrameType& m, FrameType& r, FrameType& s, FrameType& c)
    {
        constexpr FrameType none = TL_PegSymbol::eNothing;
        m = liveMotion ? motion.NextSymbol() : none;
        r = Larger(liveRotation ? rotation.NextSymbol() : none, liveSkew ? skew.NextSymbol() : none);
        s = Larger(liveScaleEW ? scaleEW.NextSymbol() : none, liveScaleNS ? scaleNS.NextSymbol() : none);
        c = liveChild ? child.NextSymbol() : none;
    }
    // Not a plain getter: each call uses up one frame of the cursors, so calling it twice for the
    // same track entry would shift the keys that follow.
    TL_PegSymbol* Symbol()
    {
        // The catalog's entries, looked up once: a rebuild asks twice a key.
        static const std::array<TL_PegSymbol*, TL_PegSymbol::kCatalogSize> symbols = [] {
            // Filled once, on the first call. The four loops visit 3 x 3 x 3 x 3 = 81
            // combinations, and CatalogIndex must place each of them below kCatalogSize.
            std::array<TL_PegSymbol*, TL_PegSymbol::kCatalogSize> all{};
            const FrameType types[] = {TL_PegSymbol::eNothing, TL_PegSymbol::eInterpolating, TL_PegSymbol::eKeyFrame};
            for (FrameType m : types)
                for (FrameType r : types)
                    for (FrameType s : types)
                        for (FrameType c : types)
                            all[std::size_t(TL_PegSymbol::CatalogIndex(m, r, s, c))] =
                                TL_PegLayer::GetKeyFrameSymbol(m, r, s, c);
            return all;
        }();
        FrameType m, r, s, c;
        Next(m, r, s, c);
        return symbols[std::size_t(TL_PegSymbol::CatalogIndex(m, r, s, c))];
    }
    // Every cursor past its final key: the symbol no longer changes.
    bool Done() const
    {
        // A cursor that is not live counts as done, so a peg without keys is done from the start
        // and FillTrack paints its whole range with one symbol.
        return (!liveMotion || motion.IsDone()) && (!liveRotation || rotation.IsDone()) &&
               (!liveSkew || skew.IsDone()) && (!liveScaleEW || scaleEW.IsDone()) &&
               (!liveScaleNS || scaleNS.IsDone()) && (!liveChild || child.IsDone());
    }
    int FramesToNextKey() const
    {
        // The nearest key among the live cursors ends the run: motion 8 frames away and skew 3
        // away give 3. INT_MAX remains when no cursor is live.
        int frames = INT_MAX;
        if (liveMotion)
            frames = std::min(frames, motion.FramesToNextKey());
        if (liveRotation)
            frames = std::min(frames, rotation.FramesToNextKey());
        if (liveSkew)
            frames = std::min(frames, skew.FramesToNextKey());
        if (liveScaleEW)
            frames = std::min(frames, scaleEW.FramesToNextKey());
        if (liveScaleNS)
            frames = std::min(frames, scaleNS.FramesToNextKey());
        if (liveChild)
            frames = std::min(frames, child.FramesToNextKey());
        return frames;
    }
    // Moves the live cursors forward together without producing symbols. The caller has to stop
    // short of the next key, since a key jumped over would leave no mark on the track.
    void Skip(int frames)
    {
        if (liveMotion)
            motion.Skip(frames);
        if (liveRotation)
            rotation.Skip(frames);
        if (liveSkew)
            skew.Skip(frames);
        if (liveScaleEW)
            scaleEW.Skip(frames);
        if (liveScaleNS)
            scaleNS.Skip(frames);
        if (liveChild)
            child.Skip(frames);
    }
    void Fill(TL_Track& track, int from, int to);

    TL_FrameTypeCursor3D motion;
    TL_FrameTypeCursor2D rotation;
    TL_FrameTypeCursor2D skew;
    TL_FrameTypeCursor2D scaleEW;
    TL_FrameTypeCursor2D scaleNS;
    TL_FrameTypeChildPegCursor child;
    // Declared after the cursors on purpose: members are initialised in declaration order, and
    // each flag reads IsDone of its own cursor before the first step.
    const bool liveMotion;
    const bool liveRotation;
    const bool liveSkew;
    const bool liveScaleEW;
    const bool liveScaleNS;
    const bool liveChild;
};

// Entries from through to - 1 of the track, one frame each. The frames
// between two keys share one symbol, and once the keys are behind the last
// symbol stands for the rest: the cursors skip those frames.
template <class Cursors>
void FillTrack(Cursors& cursors, TL_Track& track, int from, int to)
{
    // Alternates between one entry set alone and one stretch filled at once. With from = 0 and to
    // = 20, entry 0 takes its symbol; if the next key is then 5 frames away, the symbol for entry
    // 1 also fills entries 2 to 5, and p lands on the key at 6.
    int p = from;
    while (p < to) {
        if (cursors.Done()) {
            // One further step gives the symbol that holds after the final key, and it covers the
            // rest of the range.
            track.FillFrameSymbols(p, to, cursors.Symbol());
            return;
        }
        track.SetFrameSymbol(p++, cursors.Symbol());
        const int run = cursors.FramesToNextKey();
        // With fewer than two frames up to the next key there is nothing to skip, so the next pass
        // sets the entry singly. At the end of the range the loop must stop here, before another
        // symbol is drawn from the cursors.
        if (run < 2 || p >= to)
            continue;
        TL_PegSymbol* between = cursors.Symbol();
        // The symbol just read has already used one frame, hence the 1 taken off both limits. With
        // p = 18, to = 20 and run = 9 this is min(8, 1) = 1, and entries 18 and 19 are filled.
        const int same = std::min(run - 1, to - p - 1);
        cursors.Skip(same);
        track.FillFrameSymbols(p, p + 1 + same, between);
        p += 1 + same;
    }
}

void PegCursors::Fill(TL_Track& track, int from, int to)
{
    FillTrack(*this, track, from, to);
}

// A bone's position, rotation and length, and the keys of the bones below
// it, walked together like a peg's.
struct BoneCursors
{
    // Offers the same Symbol, Done, FramesToNextKey and Skip as the peg cursors, which is what
    // FillTrack requires of its Cursors type. There are no live flags here: the five cursors take
    // part in each step.
    BoneCursors(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level, AS_CommonBoneLevel& common)
        : x(common.GetPositionX(), 0)
        , y(common.GetPositionY(), 0)
        , length(common.GetLength(), 0)
        , rotation(common.GetRotationAngle(), 0)
        , children(order, level)
    {}
    // Steps each cursor once for one frame. The two position axes share the motion part of the
    // symbol, length takes the scale part, and the child bones fill the last one.
    TL_PegSymbol* Symbol()
    {
        const FrameType motion = Larger(x.NextSymbol(), y.NextSymbol());
        const FrameType turn = rotation.NextSymbol();
        const FrameType scale = length.NextSymbol();
        return TL_PegLayer::GetKeyFrameSymbol(motion, turn, scale, children.NextSymbol());
    }
    bool Done() const { return x.IsDone() && y.IsDone() && length.IsDone() && rotation.IsDone() && children.IsDone(); }
    int FramesToNextKey() const
    {
        return std::min({x.FramesToNextKey(), y.FramesToNextKey(), length.FramesToNextKey(),
                         rotation.FramesToNextKey(), children.FramesToNextKey()});
    }
    void Skip(int frames)
    {
        x.Skip(frames);
        y.Skip(frames);
        length.Skip(frames);
        rotation.Skip(frames);
        children.Skip(frames);
    }

    TL_FrameTypeCursor2D x;
    TL_FrameTypeCursor2D y;
    TL_FrameTypeCursor2D length;
    TL_FrameTypeCursor2D rotation;
    TL_FrameTypeChildBoneCursor children;
};

// Built on first use and then shared, so a change made through this reference would reach each
// project that has no settings of its own.
PR_UserColorSettings& FallbackColors()
{
    // Projects made without the preference layer's settings (tests, tools)
    // still get the kinds' preference colours.
    static PR_UserColorSettings fallback;
    return fallback;
}

// A null project and a project without settings both get the fallback, so callers can use the
// reference without a test.
PR_UserColorSettings& ColorsOf(const CAnimationSetObj* set)
{
    PR_UserColorSettings* own = set ? PR_UserColorSettings::Of(set) : nullptr;
    return own ? *own : FallbackColors();
}

// Decides which rows count towards the effective frame ranges. Cameras, pegs, skeletons, bones and
// sounds are left out even when shown; the remaining kinds count while they are shown.
bool IsMeasured(const TL_Layer& row)
{
    switch (row.GetLayerType()) {
    case eCameraLayer:
    case ePegLayer:
    case eSkeletonLayer:
    case eBoneLayer:
    case eSoundLayer:
        return false;
    default:
        return row.IsShown();
    }
}

} // namespace

TL_LumwickLayerList::TL_LumwickLayerList()
    : QObject(nullptr)
    , m_soundRecordManager(std::make_unique<ST_SoundRecordManager>())
{
    RecomputeWaveforms();
}

TL_LumwickLayerList::~TL_LumwickLayerList()
{
    // The picker outlives the timeline: it must not call a list gone.
    if (CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing(); picker && picker->GetListener() == this)
        picker->SetListener(nullptr, false);
    if (m_animationSet)
        Unbind();
}

// Null while no cell iterator is connected, which Update takes as an empty timeline. The order's
// node numbers are the internal row numbers used throughout.
AS_CompositionOrder* TL_LumwickLayerList::Order() const
{
    return m_cellIterator ? m_cellIterator->GetCompositionOrder() : nullptr;
}

CDopeSheetObj* TL_LumwickLayerList::CurrentScene() const
{
    return m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
}

// Undoes both registrations made by ConnectToDataSet. It leaves m_animationSet as it is, so a
// caller that lives on has to overwrite that pointer, as ConnectToDataSet does.
void TL_LumwickLayerList::Unbind()
{
    // A proxy that went with its project has nobody left to leave.
    if (m_proxy && AS_DopeSheetNotifProxy::IsAlive(m_proxy))
        m_proxy->RemoveObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
    m_proxy = nullptr;
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(static_cast<AS_CellIteratorObserverInterface*>(this));
}

// Binds the list to a project, or to none when set is null, in which case the iterator and
// settings are dropped as well. Passing the project already bound keeps its registrations and just
// rebuilds the rows from scratch.
void TL_LumwickLayerList::ConnectToDataSet(CAnimationSetObj* set, AS_CellIteratorObservable* iterator,
                                           SPO_SettingsMgr* settings)
{
    // The rows and ids describe the old binding. Emptying them first means Update finds nothing to
    // reuse and builds each row anew.
    m_internalLayers.clear();
    m_levelIds.clear();
    m_visibleLayers.clear();
    // Leaving the project bound so far, also when going straight to
    // another one, so that no observer stays behind on the old one.
    if (m_animationSet && (m_animationSet != set || !set))
        Unbind();
    // Limited to a change of project, so that connecting the same one again does not register this
    // list a second time.
    if (set && set != m_animationSet) {
        m_proxy = set->GetDopeSheetNotifProxy();
        if (m_proxy)
            m_proxy->AddObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
        AS_GlobalCellIteratorObservable::GetInstance().AddObserver(static_cast<AS_CellIteratorObserverInterface*>(this));
    }
    m_animationSet = set;
    m_cellIterator = set ? iterator : nullptr;
    m_settingsMgr = set ? settings : nullptr;
    ForgetChildren();
    // The visible map is already empty at this point, so the selection is cleared without touching
    // a row.
    SetSelection(TL_Selection());
    // Update returns at once unless something is pending, so the mark has to come before the call.
    MarkForUpdate(true);
    Update(true);
    if (m_settingsMgr)
        NotifySelectionListeners();
}

// Rows, ids and visible map go together: the map indexes the rows, and the ids are read by row
// number. SetSelection comes last and finds no rows to visit.
void TL_LumwickLayerList::ClearInternalLayers()
{
    m_internalLayers.clear();
    m_levelIds.clear();
    m_visibleLayers.clear();
    SetSelection(TL_Selection());
}

// Null has two meanings here: an index outside the list, or a node that keeps its place without
// having a row. Callers have to test the result in both cases.
TL_Layer* TL_LumwickLayerList::GetInternalLayer(int i) const
{
    if (i < 0 || i >= int(m_internalLayers.size()))
        return nullptr;
    return m_internalLayers[std::size_t(i)].get();
}

// Takes a visible row number, which must be at least 0 and below the number of visible rows; the
// map is indexed without a check.
TL_Layer* TL_LumwickLayerList::GetLayer(int row)
{
    return GetInternalLayer(m_visibleLayers[std::size_t(row)]);
}

void TL_LumwickLayerList::ClearExternalMoveOnLayer()
{
    for (auto& row : m_internalLayers)
        if (row)
            row->ClearOverwrite();
    MarkForUpdate(true);
}

// Records that a rebuild is due and leaves the work to Update. Without keepSelection the list's
// own selection is replaced right away by the one the cell iterator holds.
void TL_LumwickLayerList::MarkForUpdate(bool keepSelection)
{
    m_fullUpdatePending = true;
    if (!keepSelection)
        ReflectCellIteratorSelection();
}

// The rebuild

int TL_LumwickLayerList::SubtreeEnd(int i) const
{
    // Finds the index one past the last descendant of node i. Nodes lie in the order with
    // descendants straight after their ancestor, so the subtree ends at the first node that is not
    // deeper. With depths 1, 2, 3, 2, 1, node 0 gives 4 and node 1 gives 3.
    AS_CompositionOrder* order = Order();
    const int size = order ? order->GetSize() : int(m_internalLayers.size());
    const int depth = order ? order->GetLevelDepth(i) : 0;
    int end = i + 1;
    while (end < size && order->GetLevelDepth(end) > depth)
        ++end;
    return end;
}

// Refreshes reused, or creates a row when it is null; Update takes ownership of the pointer
// returned. The result is null for a node without a level or of a kind that has no row. While
// effectRuleApplied is reset on each call, includeChildGroups is written by effect levels alone
// and otherwise keeps the value of the last effect before this node.
TL_Layer* TL_LumwickLayerList::BuildRow(int i, TL_Layer* reused, bool& includeChildGroups, bool& effectRuleApplied)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
    effectRuleApplied = false;
    if (!level)
        return nullptr;
    const AS_DopeSheetLevelType kind = level->GetLevelType();
    // Acts as a filter ahead of the real work. A kind not listed here gives no row even if a
    // reused one was passed in, and Update then deletes that one.
    switch (kind) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case ePageLevel:
    case eSoundLevel:
    case ePegLevel:
    case eCameraLevel:
    case eMediaLinkLevel:
    case eEffectLevel:
    case eParameterGroupLevel:
    case eSkeletonLevel:
    case eBoneLevel:
        break;
    default:
        return nullptr;
    }

    // Row values.
    UT_String name = level->GetDecoratedLevelName();
    // A level named Rough becomes Annotation-Rough, with the first word translated. This applies
    // to the row's name and leaves the level's own name alone.
    const bool note = order->IsNoteLevel(i);
    if (note)
        name = UT_String(QCoreApplication::translate("TL_LumwickLayerList", "Annotation")) + UT_String("-") + name;
    const int depth = order->GetLevelDepth(i);
    const bool collapsed = order->IsCollapsed(i);
    const bool shown = order->IsSceneVisible(i);
    const bool locked = level->IsScenePlanningLocked();
    const bool excluded = !order->IsConsidered(i);
    const UT_String annotation = level->GetAnnotation();

    bool hasChildren = false;
    bool hasDrawingChild = false;
    const int size = order->GetSize();
    // In this flattened tree a node has children exactly when the next one is deeper.
    if (i + 1 < size && order->GetLevelDepth(i + 1) > depth) {
        hasChildren = true;
        for (int j = i + 1; j < size && order->GetLevelDepth(j) > depth; ++j) {
            // Grandchildren and deeper nodes are passed over: a drawing inside a child group does
            // not count as a drawing child of this row.
            if (order->GetLevelDepth(j) != depth + 1)
                continue;
            AS_DopeSheetLevelObj* child = order->GetLevelPtr(unsigned(j));
            const int k = child ? int(child->GetLevelType()) : -1;
            if (k == eVectorDrawingLevel || k == eBitmapLevel || k == eMediaLinkLevel || k == ePageLevel)
                hasDrawingChild = true;
        }
    }

    // A level with a range of 0 is not asked for its first frame; its bar starts at 0.
    const int barLength = level->Range();
    const int barStart = barLength != 0 ? level->FirstFrame() : 0;

    PR_UserColorSettings& colors = ColorsOf(m_animationSet);
    unsigned long barColor = Pack(colors.GetSettingForLevelObj(*level));
    // Bones and skeletons take the colour stored on their skeleton in place of the preference
    // colour of their kind. If the search finds no skeleton, the preference colour set above
    // stays.
    if (kind == eBoneLevel || kind == eSkeletonLevel) {
        auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(
            SP_Utils::getFirstParentOfType(order, level, eSkeletonLevel, kNoKind, true));
        if (skeleton) {
            const AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
            barColor = static_cast<unsigned long>(a.red) | static_cast<unsigned long>(a.green) << 8
                       | static_cast<unsigned long>(a.blue) << 16;
        }
    }
    const bool hasBackground = colors.HasBackgroundColorForLevelObj(*level);
    const unsigned long background = hasBackground ? Pack(colors.GetBackgroundColorForLevelObj(*level)) : 0;

    // Gives an existing row the values that a new one receives through its constructor. A value
    // added to the constructors below has to be set here as well, or reused rows would go on
    // showing the old one.
    if (reused) {
        reused->SetName(name);
        reused->SetDepth(depth);
        reused->SetVisibility(shown);
        reused->SetHasChildsAndCollapsed(hasChildren, collapsed, hasDrawingChild, true);
        reused->SetAnnotation(annotation);
        reused->SetExcluded(excluded);
        reused->SetLock(locked);
        reused->m_noteLayer = note;
        TL_Track& track = reused->GetTrack();
        track.SetStartFrame(barStart, true);
        // A drawing element's track is sized below, from its keys and cells.
        const bool elementTrack = (kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == ePageLevel)
                                  && dynamic_cast<AS_PegLevelBase*>(level) && dynamic_cast<AS_DrawingLevelObj*>(level);
        // The two casts repeat the test that guards the sizing in the drawing case. A level that
        // fails either of them gets no sizing there, so it takes its bar length here.
        if (!elementTrack)
            track.SetNumberOfFrames(barLength, true);
        track.SetBarColor(barColor);
        // A reused track may still carry the background of an earlier build, so the absence of one
        // has to be set explicitly.
        if (hasBackground)
            track.SetBackgroundColor(background);
        else
            track.ResetBackgroundColor();
    }

    // From here on a null row means that the case has to create one. Each case then adds what is
    // particular to its kind, for new and reused rows alike.
    TL_Layer* row = reused;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    switch (kind) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case ePageLevel: {
        auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level);
        if (!row)
            row = new TL_ElementLayer(nullptr, drawing, name, depth, shown, hasChildren, collapsed, true, barStart,
                                      barLength, 0, barColor, hasBackground, background, excluded,
                                      kind == eBitmapLevel, locked, annotation);
        if (!peg || !drawing)
            break;
        const int d = peg->GetKeyframeDuration();
        const int k = peg->GetFirstKeyframe();
        int trackStart = 0;
        int trackLength = 0;
        // The track covers both the keys and the cells. Keys from k = 2 with d = 10 and cells from
        // 5 with length 12 give a start of 2 and a length of max(17, 12) - 2 = 15. If one of the
        // two is empty the other decides alone, and with both empty the track stays at length 0.
        if (d >= 1 && barLength >= 1) {
            trackStart = std::min(k, barStart);
            trackLength = std::max(barStart + barLength, k + d) - trackStart;
        } else if (barLength >= 1) {
            trackStart = barStart;
            trackLength = barLength;
        } else if (d >= 1) {
            trackStart = k;
            trackLength = d;
        }
        TL_Track& track = row->GetTrack();
        track.SetStartFrame(trackStart, false);
        track.SetNumberOfFrames(trackLength, false);
        // The cells' own span is kept apart from the track's, since keys may reach out on either
        // side of the cells.
        track.SetExposureStartFrame(barStart);
        track.SetExposureNumberOfFrames(barLength);

        // Exposure marks: runs of one drawing get a box and end on mark 3.
        TL_ExposureSymbol* const emptyMark = TL_ElementLayer::GetExposureSymbol(TL_ExposureSymbol::eEmpty);
        TL_ExposureSymbol* const sameMark = TL_ElementLayer::GetExposureSymbol(TL_ExposureSymbol::eSameDrawing);
        TL_ExposureSymbol* const newMark = TL_ElementLayer::GetExposureSymbol(TL_ExposureSymbol::eNewDrawing);
        TL_ExposureSymbol* const lastMark = TL_ElementLayer::GetExposureSymbol(TL_ExposureSymbol::eLastOfRun);
        const auto& cells = drawing->GetCells();
        // Four marks, one byte each per frame.
        TL_SymbolColumn<TL_ExposureSymbol>& marks = track.GetExposureColumn();
        unsigned char emptyCode = 0;
        unsigned char sameCode = 0;
        unsigned char newCode = 0;
        unsigned char lastCode = 0;
        // Byte codes are used if the column can supply one for each of the four marks. If a single
        // one fails, the marks all go through SetExposureSymbol, because the codes left at 0 would
        // mean nothing.
        const bool coded = marks.Code(emptyMark, emptyCode) && marks.Code(sameMark, sameCode) &&
                           marks.Code(newMark, newCode) && marks.Code(lastMark, lastCode);
        auto mark = [&marks, &track, coded](int p, TL_ExposureSymbol* symbol, unsigned char code) {
            // p lies in the track: the exposures are inside it.
            if (coded)
                marks.SetCode(std::size_t(p), code);
            else
                track.SetExposureSymbol(p, symbol);
        };
        // A frame before 0 or past the end of the cell array reads as an empty cell, so the range
        // given by the bar can be walked without checking the array's size.
        auto cellAt = [&cells](int f) {
            return f >= 0 && std::size_t(f) < cells.size() ? cells[std::size_t(f)].GetDrawingId() : AS_NoDrawingId;
        };
        // Run by run: a drawing's frames get a box, mark 2 first, 1 after
        // and 3 on the last; an empty cell gets mark 0.
        const int end = barStart + barLength;
        for (int f = barStart; f < end;) {
            const DopeSheetDrawingId id = cellAt(f);
            if (id == AS_NoDrawingId) {
                mark(f - trackStart, emptyMark, emptyCode);
                ++f;
                continue;
            }
            // Extends g to the first frame that shows something else. For cells A A B from frame 0
            // the runs are 0 to 1 and 2 to 2, with g at 2 and then 3.
            int g = f + 1;
            while (g < end && cellAt(g) == id)
                ++g;
            // The box is given in scene frames, while the marks below are given as entries of the
            // track, hence the trackStart taken off them.
            track.AddBackgroundBox(f, g - f);
            mark(f - trackStart, newMark, newCode);
            for (int h = f + 1; h < g; ++h)
                mark(h - trackStart, sameMark, sameCode);
            // Written last so that it replaces the mark set before it: a run of 4 ends as new,
            // same, same, last, and a run of one frame shows the last mark rather than the new
            // one.
            mark(g - 1 - trackStart, lastMark, lastCode);
            f = g;
        }

        // With d at least 1 the track starts at or before k, so the first entry filled is not
        // negative. Entries before the first key are left alone, and those after the last key take
        // the steady symbol.
        if (d >= 1) {
            PegCursors cursors(order, *peg);
            cursors.Fill(track, k - trackStart, trackLength);
        }
        break;
    }
    case eSoundLevel:
        if (!row)
            row = new TL_SoundLayer(nullptr, name, depth, shown, hasChildren, collapsed, true, barStart, barLength, 0,
                                    barColor, hasBackground, background, annotation, excluded,
                                    dynamic_cast<AS_SoundLevel*>(level), this);
        break;
    case ePegLevel: {
        const int d = peg ? peg->GetKeyframeDuration() : 0;
        // A reused row arrives as a plain TL_Layer, so its duration is set through the interface.
        // A new row gets the same number through its constructor.
        if (row) {
            if (auto* duration = dynamic_cast<TL_KeyframeDurationInterface*>(row))
                duration->SetKeyframeDuration(d);
        } else {
            row = new TL_PegLayer(nullptr, name, depth, shown, hasChildren, collapsed, true, barStart, barLength, 0,
                                  barColor, hasBackground, background, annotation, excluded, locked, d, this);
        }
        if (peg) {
            PegCursors cursors(order, *peg);
            // The track was started at barStart, so its entries are counted from 0 here.
            cursors.Fill(row->GetTrack(), 0, barLength);
        }
        break;
    }
    case eCameraLevel: {
        // Worked out on each build, so that a switch of the current camera also reaches reused
        // rows through the special flag.
        const bool current = scene && scene->GetCurrentCamera() == level;
        if (row)
            row->SetSpecialFlag(current);
        else
            row = new TL_CameraLayer(nullptr, name, depth, shown, hasChildren, collapsed, true, barStart, barLength,
                                     0, barColor, hasBackground, background, annotation, current, excluded, this);
        break;
    }
    case eMediaLinkLevel: {
        if (!row)
            row = new TL_MediaLayer(nullptr, name, depth, shown, hasChildren, collapsed, true, barStart, barLength, 0,
                                    barColor, hasBackground, background, annotation, excluded, locked);
        if (!peg)
            break;
        const int d = peg->GetKeyframeDuration();
        const int k = peg->GetFirstKeyframe();
        // Stretches the track over bar and keys together: a bar of 10 frames from 10 and keys from
        // k = 4 with d = 8 give a start of 4 and a length of max(20, 12) - 4 = 16.
        const int trackStart = std::min(k, barStart);
        const int trackLength = std::max(barStart + barLength, k + d) - trackStart;
        TL_Track& track = row->GetTrack();
        track.SetStartFrame(trackStart, true);
        track.SetNumberOfFrames(trackLength, true);
        // A single box spans the bar, unlike the drawing case, where each run has its own.
        track.AddBackgroundBox(barStart, barLength);
        PegCursors cursors(order, *peg);
        cursors.Fill(track, k - trackStart, trackLength);
        break;
    }
    case eEffectLevel: {
        auto* effect = dynamic_cast<AS_EffectLevel*>(level);
        const int duration = effect ? effect->GetFunctionDuration() : 0;
        // The cast gives null both for a missing row and for a reused row of another class. The
        // second test below keeps them apart, so that a new row is created for the first alone.
        TL_EffectLayer* effectRow = dynamic_cast<TL_EffectLayer*>(row);
        if (effectRow)
            effectRow->SetEffectDuration(duration);
        else if (!row)
            row = effectRow = new TL_EffectLayer(nullptr, name, depth, shown, hasChildren, collapsed, true, barStart,
                                                 barLength, 0, barColor, hasBackground, background, annotation,
                                                 excluded, this, duration, effect && effect->HasParameters(),
                                                 effect && effect->IsEffectDynamic(), effect && effect->canBeLooped());
        // Keys are looked up in scene frames and stored by track entry: with barStart = 10 a key
        // at frame 12 marks entry 2. Entries without a key are not written.
        if (effect)
            for (int j = 0; j < barLength; ++j)
                if (effect->IsKeyFrame(barStart + j))
                    row->GetTrack().SetFrameSymbol(j, TL_EffectLayer::GetKeyFrameSymbol());
        // Passed back to Update, where it decides whether the parameter groups that follow this
        // effect get visible rows.
        includeChildGroups = order->IncludeChildGroups(i);
        if (effectRow) {
            effectRow->SetIncludeChildGroups(includeChildGroups);
            // With the groups hidden, an effect whose immediate children are all groups has
            // nothing left to unfold, so its expander is taken away. The same holds for an effect
            // without children. A single child of another kind, or one without a level, keeps the
            // expander.
            if (!includeChildGroups) {
                bool onlyGroups = true;
                for (int j = i + 1; j < size && order->GetLevelDepth(j) > depth; ++j)
                    if (order->GetLevelDepth(j) == depth + 1
                        && !dynamic_cast<AS_ParamGroupLevel*>(order->GetLevelPtr(unsigned(j))))
                        onlyGroups = false;
                if (onlyGroups) {
                    effectRow->SetHasChildsAndCollapsed(false, collapsed, false, false);
                    // Tells the end of this function not to set the child flags again, which would
                    // bring the expander back.
                    effectRuleApplied = true;
                }
            }
            effectRow->updateLayerForSequencedEffect(effect ? effect->GetEffect() : nullptr);
        }
        break;
    }
    case eParameterGroupLevel:
        if (!row) {
            auto* group = dynamic_cast<AS_ParamGroupLevel*>(level);
            AS_DopeSheetLevelObj* next = i + 1 < size ? order->GetLevelPtr(unsigned(i + 1)) : nullptr;
            // Looks at the next node in the order, whatever its depth; it is false for the last
            // node.
            const bool nextIsGroup = next && next->GetLevelType() == eParameterGroupLevel;
            row = new TL_GroupLayer(nullptr,
                                    TL_GroupLayer::GroupType(group ? int(group->GetGroupType()) : -1), name,
                                    depth, shown, hasChildren, collapsed, true, barStart, barLength, 0, barColor,
                                    hasBackground, background, annotation, excluded, nextIsGroup, this);
        }
        break;
    case eSkeletonLevel: {
        const int d = peg ? peg->GetKeyframeDuration() : 0;
        if (row) {
            if (auto* duration = dynamic_cast<TL_KeyframeDurationInterface*>(row))
                duration->SetKeyframeDuration(d);
        } else {
            row = new TL_SkeletonLayer(nullptr, name, depth, shown, hasChildren, collapsed, true, barStart,
                                       barLength, 0, barColor, hasBackground, background, annotation, excluded,
                                       locked, d, this);
        }
        if (peg) {
            PegCursors cursors(order, *peg);
            TL_FrameTypeChildBoneCursor bones(order, level);
            // Goes frame by frame and not through FillTrack, because the cursor over the child
            // bones has to step along with the peg's cursors.
            for (int p = 0; p < barLength; ++p) {
                FrameType m, r, s, c;
                cursors.Next(m, r, s, c);
                // A mark from the bones wins the fourth part of the symbol. The child peg's mark c
                // shows on frames where the bones have none.
                const FrameType bone = bones.NextSymbol();
                row->GetTrack().SetFrameSymbol(
                    p, TL_SkeletonLayer::GetKeyFrameSymbol(m, r, s, bone != TL_PegSymbol::eNothing ? bone : c));
            }
        }
        break;
    }
    case eBoneLevel: {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(level);
        const int d = bone ? bone->GetKeyframeDuration() : 0;
        if (row) {
            if (auto* duration = dynamic_cast<TL_KeyframeDurationInterface*>(row))
                duration->SetKeyframeDuration(d);
        } else {
            row = new TL_BoneLayer(nullptr, name, depth, shown, hasChildren, collapsed, true, barStart, barLength,
                                   0, barColor, hasBackground, background, annotation, excluded, locked, d, this);
        }
        // A bone without common data still has its row, just with no keys filled in.
        if (bone && bone->GetCommon()) {
            BoneCursors cursors(order, level, *bone->GetCommon());
            FillTrack(cursors, row->GetTrack(), 0, barLength);
        }
        break;
    }
    default:
        break;
    }
    // Gives new rows their child and annotation flags, which the constructors were not fully told
    // about. Rows under the effect rule are passed over so that the flags set there survive.
    if (row && !effectRuleApplied) {
        row->SetHasChildsAndCollapsed(hasChildren, collapsed, hasDrawingChild, true);
        row->m_noteLayer = note;
    }
    return row;
}

// Rebuilds the rows in four steps: note the selection by level id, set reusable rows aside, walk
// the order to build rows and settle their visibility, then put the selection back. Ids are needed
// because row numbers shift: a level at row 4 sits at row 5 once another is inserted above it.
// Either pending flag leads to this same full pass.
void TL_LumwickLayerList::Update(bool shouldRestoreSelection)
{
    if (!m_fullUpdatePending && !m_partialUpdatePending)
        return;
    // Cleared before the work starts, so a full update asked for during the rebuild is still
    // pending when it ends.
    m_fullUpdatePending = false;
    m_levelsToUpdate.clear();
    AS_CompositionOrder* order = Order();
    if (!order) {
        m_selection = TL_Selection();
        m_partialUpdatePending = false;
        return;
    }
    CDopeSheetObj* scene = CurrentScene();

    std::vector<std::pair<DopeSheetLevelId, TL_CellsSelection>> selectedIds;
    DopeSheetLevelId currentId = AS_NoLevelId;
    const bool hadSelection = m_selection.GetNumberOfLayers() > 0;
    if (shouldRestoreSelection) {
        // Walks a copy, which leaves the cursor of m_selection where it was. Rows beyond the id
        // list are passed over, since no level can be named for them.
        TL_Selection walk = m_selection;
        for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer())
            if (r >= 0 && r < int(m_levelIds.size()))
                selectedIds.emplace_back(m_levelIds[std::size_t(r)], walk.GetCells());
        // The current level is remembered apart from the rest, as it need not be the first of the
        // selected ones.
        const int current = m_selection.GetCurrentSelectedLayer();
        if (current >= 0 && current < int(m_levelIds.size()))
            currentId = m_levelIds[std::size_t(current)];
        if (scene)
            scene->InvalidateFrameRange();
    }

    // Rows of levels that left the order go; the others wait to be reused.
    std::map<DopeSheetLevelId, std::unique_ptr<TL_Layer>> spare;
    // A row is kept if its level is still in the order and no earlier row has claimed the same id.
    // The others stay behind and are deleted by the clear that follows.
    for (std::size_t r = 0; r < m_internalLayers.size(); ++r)
        if (m_internalLayers[r] && order->GetIdxFromLevelId(m_levelIds[r]) != -1 && !spare.count(m_levelIds[r]))
            spare[m_levelIds[r]] = std::move(m_internalLayers[r]);
    m_internalLayers.clear();
    m_levelIds.clear();

    // This default is shared by the whole class of tracks, so it is set before BuildRow creates or
    // resets tracks that have no background of their own.
    TL_Track::SetDefaultBackgroundColor(Pack(ColorsOf(m_animationSet).GetTimelineDefaultBackgroundColor()));

    m_visibleLayers.clear();
    std::vector<std::unique_ptr<TL_Layer>> rows;
    std::vector<DopeSheetLevelId> ids;
    // The anchor is the last node that was not hidden beneath another. Nodes deeper than a
    // collapsed anchor are hidden, and the first one that is not deeper becomes the new anchor.
    // With depths 1, 2, 3, 1 and the first collapsed, nodes 1 and 2 hide and node 3 shows.
    int anchorDepth = 1;
    bool anchorCollapsed = false;
    // Starts as true so that parameter groups met before the first effect keep their rows.
    bool includeChildGroups = true;
    const int size = order->GetSize();
    for (int i = 0; i < size; ++i) {
        const DopeSheetLevelId id = order->GetLevelId(i);
        std::unique_ptr<TL_Layer> reused;
        if (auto it = spare.find(id); it != spare.end()) {
            reused = std::move(it->second);
            spare.erase(it);
        }
        bool effectRule = false;
        TL_Layer* built = BuildRow(i, reused.get(), includeChildGroups, effectRule);
        std::unique_ptr<TL_Layer> row(built);
        // When BuildRow returns the row it was given, two owners hold the same pointer, and one
        // must let go or the row would be deleted twice. In the other cases reused keeps its row
        // and deletes it at the end of this pass.
        if (reused && built == reused.get())
            reused.release();

        const int depth = order->GetLevelDepth(i);
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));

        bool shown = false;
        if (anchorCollapsed && depth > anchorDepth) {
            // Hidden under a collapsed row; the anchor stays.
        } else if (level && level->GetLevelType() == eParameterGroupLevel && !includeChildGroups) {
            // Hides the group itself and makes it a collapsed anchor, so that whatever lies
            // beneath it hides too.
            anchorDepth = depth;
            anchorCollapsed = true;
        } else {
            shown = true;
            anchorDepth = depth;
            anchorCollapsed = order->IsCollapsed(i);
        }
        // A node without a row keeps its place, so internal row i stays node i.
        if (shown && row)
            m_visibleLayers.push_back(i);
        // Stored on the order for CenterOnSelectedLevel and GetSelectedLayerRange, which ask it
        // whether a node has a row.
        order->SetTimelineVisible(i, shown && row);
        rows.push_back(std::move(row));
        // Added even when the row is null, so that both lists keep one entry for each node.
        ids.push_back(id);
    }
    m_internalLayers = std::move(rows);
    m_levelIds = std::move(ids);

    // There are three endings: take the selection from the iterator, empty the iterator because
    // nothing was selected here, or look up the remembered ids and hand the result to the
    // iterator.
    if (!shouldRestoreSelection) {
        ReflectCellIteratorSelection();
    } else if (!hadSelection) {
        m_cellIterator->SetEmptySelection();
    } else {
        TL_Selection restored;
        const int current = currentId != AS_NoLevelId ? order->GetIdxFromLevelId(currentId) : -1;
        // The current level decides whether anything comes back. If it has left the order, the
        // restored selection stays empty and the iterator is emptied with it.
        if (current >= 0) {
            restored.SetCurrentSelectedLayer(current);
            for (auto const& [selected, cells] : selectedIds) {
                const int index = order->GetIdxFromLevelId(selected);
                if (index >= 0) {
                    // A whole layer is added without a run, as a run of length 0 and a whole layer
                    // are the same thing to the selection.
                    if (cells.IsCell())
                        restored.AddLayer(index, cells);
                    else
                        restored.AddLayer(index);
                }
            }
        }
        m_selection = restored;
        SetSelectionOnIterator(m_selection, *m_cellIterator, false, true, false);
        BroadcastCellIterator(AS_CellIteratorObserverData::ePositionMoved);
    }
    // The rows may be new, so their current and selected flags have to be set again even when the
    // selection itself is unchanged.
    SetInternalSelection(m_selection);
    m_partialUpdatePending = false;
}

// Notifications

void TL_LumwickLayerList::NoteLevelId(DopeSheetLevelId id)
{
    // An id that names no level cannot be listed, so it turns into a full update.
    m_partialUpdatePending = true;
    if (id == AS_NoLevelId)
        m_fullUpdatePending = true;
    else
        m_levelsToUpdate.insert(id);
}

// A null level is passed on as AS_NoLevelId and so ends in a full update.
void TL_LumwickLayerList::NoteLevel(const AS_DopeSheetLevelObj* level)
{
    NoteLevelId(level ? level->GetLevelId() : AS_NoLevelId);
}

// Sorts scene changes into full and partial updates without touching a row; the rebuild waits for
// Update. A change that can be tied to a level lists its id, and a change in the structure or one
// without a level asks for the full pass.
void TL_LumwickLayerList::OnUpdateDopeSheet(const AS_DopeSheetUpdateData& data)
{
    using D = AS_DopeSheetUpdateData;
    switch (data.subject) {
    case D::eSceneSubject:
        MarkForUpdate(true);
        if (data.kind == D::eCurrentSceneChanged)
            ForgetChildren();
        break;
    case D::eLevelSubject:
        if (data.kind == D::eLevelRemoved) {
            MarkForUpdate(true);
            ForgetChildren();
        } else if (data.level) {
            // A level pointer takes precedence; the list of ids is read when there is none. An
            // empty list then marks nothing.
            NoteLevel(data.level);
        } else {
            for (std::int32_t id : data.levelIds)
                NoteLevelId(id);
        }
        break;
    case D::eDrawingSubject:
        if (data.level)
            NoteLevel(data.level);
        else
            MarkForUpdate(true);
        if (data.kind == D::eDrawingRemovalStart)
            ForgetChildren();
        break;
    case D::eTimingSubject:
        if (data.cells) {
            // Walks a copy, so the position of the iterator that came with the notification does
            // not move for the observers after this one.
            AS_CellIterator cells(*data.cells);
            for (bool more = cells.FirstLevel(); more; more = cells.NextLevel())
                NoteLevel(cells.GetCurrentLevelPtr());
        }
        break;
    case D::eCompositionOrderSubject:
        MarkForUpdate(true);
        ForgetChildren();
        break;
    case D::eSceneElementSubject:
        if (data.level)
            NoteLevel(data.level);
        else
            MarkForUpdate(true);
        break;
    default:
        // A subject without a case of its own costs a full update, which is dearer but leaves no
        // row out of date.
        MarkForUpdate(true);
        break;
    }
}

// Reacts to changes of order and of level locks. Unlike OnUpdateDopeSheet it also tells the
// listeners at once and does not just leave a mark.
void TL_LumwickLayerList::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    if (data.subject == AS_DopeSheetUpdateData::eCompositionOrderSubject
        || data.kind == AS_DopeSheetUpdateData::eLevelLockChanged) {
        MarkForUpdate(true);
        NotifyListeners(0);
    }
}

void TL_LumwickLayerList::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    // Set while BroadcastCellIterator runs. Update broadcasts a moved position, and the case for
    // that below marks another update, so reacting to our own message would make each rebuild ask
    // for the next.
    if (m_notifyingCellIterator)
        return;
    switch (data.state) {
    case AS_CellIteratorObserverData::ePositionMoved:
        MarkForUpdate(true);
        break;
    case AS_CellIteratorObserverData::eSelectionChanged:
        // The iterator's selection is read when it stands on a level; otherwise the timeline's
        // selection is emptied.
        if (m_cellIterator && m_cellIterator->GetCurrentLevelPtr())
            ReflectCellIteratorSelection();
        else
            m_selection = TL_Selection();
        NotifyListeners(0);
        break;
    // Playback changes neither rows nor selection, so leaving it out spares the listeners a call
    // on each frame played.
    case AS_CellIteratorObserverData::ePlaybackFrameAdvanced:
        break;
    default:
        NotifyListeners(0);
        break;
    }
}

// Sends a message through the global iterator while the flag tells OnUpdateCellIterator to ignore
// it. The flag is lowered as soon as the call returns, so it covers observers that answer during
// the call.
void TL_LumwickLayerList::BroadcastCellIterator(int kind)
{
    AS_CellIteratorObserverData data{AS_CellIteratorObserverData::State(kind)};
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    m_notifyingCellIterator = true;
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(this, data);
    m_notifyingCellIterator = false;
}

// Queries and frame ranges

int TL_LumwickLayerList::GetNumberOfFrames(bool withGhost) const
{
    // Visible rows alone count, collapsed children do not. The largest frame index is turned into
    // a count: a last frame of 23 gives 24. Without rows the result is 0.
    int frames = 0;
    for (int v : m_visibleLayers)
        if (TL_Layer* row = GetInternalLayer(v))
            frames = std::max(frames, row->GetMaximumFrame(withGhost) + 1);
    return frames;
}

// Searches the internal rows, so measured rows under a collapsed parent count as well. Empty
// tracks are passed over, because their start frame would pull the result down for nothing, and
// INT_MAX left over means none was found.
int TL_LumwickLayerList::GetEffectiveStartFrame() const
{
    int start = INT_MAX;
    for (auto const& row : m_internalLayers)
        if (row && IsMeasured(*row) && row->GetTrack().GetNumberOfFrames() >= 1)
            start = std::min(start, row->GetTrack().GetStartFrame());
    return start == INT_MAX ? 0 : start;
}

// Measured from the effective start and not from frame 0: rows reaching from frame 5 to 14 give 15
// - 5 = 10.
int TL_LumwickLayerList::GetEffectiveNumberOfFrames(bool withGhost) const
{
    int end = 0;
    bool any = false;
    for (auto const& row : m_internalLayers)
        if (row && IsMeasured(*row)) {
            // The first measured row sets the value outright, so that a result below 0 is not lost
            // against the initial 0.
            end = any ? std::max(end, row->GetMaximumFrame(withGhost) + 1) : row->GetMaximumFrame(withGhost) + 1;
            any = true;
        }
    return end - GetEffectiveStartFrame();
}

// Works like GetEffectiveStartFrame but on the span of the cells, so keys lying before the first
// drawing do not move it.
int TL_LumwickLayerList::GetEffectiveExposureStartFrame() const
{
    int start = INT_MAX;
    for (auto const& row : m_internalLayers)
        if (row && IsMeasured(*row) && row->GetTrack().GetNumberOfFrames() >= 1)
            start = std::min(start, row->GetTrack().GetExposureStartFrame());
    return start == INT_MAX ? 0 : start;
}

// Takes the last exposed frame and counts from the first one: frames 10 to 15 give 15 - 10 + 1 =
// 6. The parameter has no name because it has no effect on the result.
int TL_LumwickLayerList::GetEffectiveExposureNumberOfFrames(bool) const
{
    int last = 0;
    bool any = false;
    for (auto const& row : m_internalLayers)
        if (row && IsMeasured(*row)) {
            const TL_Track& t = row->GetTrack();
            const int end = t.GetExposureStartFrame() + t.GetExposureNumberOfFrames() - 1;
            last = any ? std::max(last, end) : end;
            any = true;
        }
    return last - GetEffectiveExposureStartFrame() + 1;
}

// Takes a visible row, yet searches the internal rows of its whole subtree, itself included, so
// collapsed children still count. A row number out of range gives 0.
int TL_LumwickLayerList::GetChildsStartFrame(int row) const
{
    if (row < 0 || row >= int(m_visibleLayers.size()))
        return 0;
    const int i = m_visibleLayers[std::size_t(row)];
    int start = INT_MAX;
    for (int j = i; j < SubtreeEnd(i); ++j)
        if (TL_Layer* r = GetInternalLayer(j); r && r->GetTrack().GetNumberOfFrames() >= 1)
            start = std::min(start, r->GetTrack().GetStartFrame());
    return start == INT_MAX ? 0 : start;
}

int TL_LumwickLayerList::GetChildsEndFrame(int row) const
{
    if (row < 0 || row >= int(m_visibleLayers.size()))
        return 0;
    const int i = m_visibleLayers[std::size_t(row)];
    TL_Layer* own = GetInternalLayer(i);
    if (!own)
        return 0;
    // An empty track gives the frame before its start, so the value acts as a floor that
    // descendants with frames can raise.
    int end = own->GetTrack().GetStartFrame() + own->GetTrack().GetNumberOfFrames() - 1;
    for (int j = i + 1; j < SubtreeEnd(i); ++j)
        if (TL_Layer* r = GetInternalLayer(j); r && r->GetTrack().GetNumberOfFrames() >= 1)
            end = std::max(end, r->GetTrack().GetStartFrame() + r->GetTrack().GetNumberOfFrames() - 1);
    return end;
}

// Compares addresses, so the row must be the very object held by this list. Any other gives -1.
int TL_LumwickLayerList::InternalRowOf(const TL_Layer& row) const
{
    for (std::size_t i = 0; i < m_internalLayers.size(); ++i)
        if (m_internalLayers[i].get() == &row)
            return int(i);
    return -1;
}

// Goes from a node number to its place among the visible rows; -1 means the node is hidden or has
// no row.
int TL_LumwickLayerList::VisibleRowOf(int internalRow) const
{
    auto it = std::find(m_visibleLayers.begin(), m_visibleLayers.end(), internalRow);
    return it == m_visibleLayers.end() ? -1 : int(it - m_visibleLayers.begin());
}

// A foreign or hidden row becomes -1 on the way, which the overload taking a number answers with
// 0.
int TL_LumwickLayerList::GetChildsStartFrame(const TL_Layer& row) const
{
    return GetChildsStartFrame(VisibleRowOf(InternalRowOf(row)));
}

int TL_LumwickLayerList::GetChildsEndFrame(const TL_Layer& row) const
{
    return GetChildsEndFrame(VisibleRowOf(InternalRowOf(row)));
}

// Looks through collapsed rows too, but hidden pegs and skeletons are not reported.
bool TL_LumwickLayerList::TestHidedLayer() const
{
    for (auto const& row : m_internalLayers)
        if (row && !row->IsShown() && row->GetLayerType() != ePegLayer && row->GetLayerType() != eSkeletonLayer)
            return true;
    return false;
}

// Solo is expressed through the order's considered flags. Switching it on clears them all and then
// sets them for the selected nodes; switching it off sets them all, so exclusions made before solo
// do not come back.
void TL_LumwickLayerList::SetSoloMode(bool on)
{
    m_soloMode = on;
    AS_CompositionOrder* order = Order();
    if (!order)
        return;
    const int count = int(m_internalLayers.size());
    for (int i = 0; i < count; ++i)
        order->SetConsidered(i, !on);
    // The indices in m_selection are node numbers of the order, so they need no mapping. Children
    // are not included unless they are selected themselves.
    if (on) {
        TL_Selection walk = m_selection;
        for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer())
            order->SetConsidered(r, true);
    }
    CDopeSheetObj* scene = CurrentScene();
    if (scene && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->NotifyCompositionOrder(this, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                                       *scene);
}

int TL_LumwickLayerList::GetNumberOfScenes() const
{
    return m_animationSet ? int(m_animationSet->GetDopeSheetCount()) : 0;
}

UT_String TL_LumwickLayerList::GetSceneName(int index) const
{
    CDopeSheetObj* scene = m_animationSet && index >= 0 ? m_animationSet->GetDopeSheetAt(std::size_t(index)) : nullptr;
    return scene ? scene->GetName() : UT_String();
}

// Returns the number of scenes, and not -1, when none of them is current. Callers have to compare
// with GetNumberOfScenes before using the result as an index.
int TL_LumwickLayerList::GetCurrentScene() const
{
    const int count = GetNumberOfScenes();
    CDopeSheetObj* current = CurrentScene();
    for (int i = 0; i < count; ++i)
        if (m_animationSet->GetDopeSheetAt(std::size_t(i)) == current)
            return i;
    return count;
}

// An index that names no scene is ignored. The scene is switched before the notification goes out,
// so observers already find the new one as current.
void TL_LumwickLayerList::SetCurrentScene(int index)
{
    CDopeSheetObj* scene = m_animationSet && index >= 0 ? m_animationSet->GetDopeSheetAt(std::size_t(index)) : nullptr;
    if (!scene)
        return;
    m_animationSet->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
    if (AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy())
        proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
}

// Selection

TL_Selection TL_LumwickLayerList::GetSelection() const
{
    // Translates m_selection into visible rows. Selected nodes without one are dropped, so the
    // result may hold fewer layers: with visible nodes 0, 1 and 4, internal row 4 becomes 2 and
    // internal row 3 disappears.
    TL_Selection visible;
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer()) {
        const int v = VisibleRowOf(r);
        if (v >= 0)
            visible.AddLayer(v, walk.GetCells());
    }
    const int current = m_selection.GetCurrentSelectedLayer();
    if (current >= 0) {
        // If the current node is hidden, the result keeps -1 as its current layer even though
        // other rows may be selected.
        const int v = VisibleRowOf(current);
        if (v >= 0)
            visible.SetCurrentSelectedLayer(v);
    }
    return visible;
}

// Goes from visible to internal rows and skips numbers out of range. The first valid row becomes
// the current one, and the current layer of the argument is not read, so callers can pass a plain
// TL_Selection(row).
void TL_LumwickLayerList::SetSelection(const TL_Selection& selection)
{
    TL_Selection internal;
    TL_Selection walk = selection;
    bool first = true;
    for (int v = walk.GetFirstLayer(); v != -1; v = walk.GetNextLayer()) {
        if (v < 0 || v >= int(m_visibleLayers.size()))
            continue;
        const int i = m_visibleLayers[std::size_t(v)];
        internal.AddLayer(i, walk.GetCells());
        if (first)
            internal.SetCurrentSelectedLayer(i);
        first = false;
    }
    SetInternalSelection(internal);
}

// Takes internal indices and puts the current and selected flags on the rows. The iterator is not
// told; that is left to NotifySelectionListeners. A row is refreshed only if its selected state
// changes, which keeps repainting down when the same selection is set again.
void TL_LumwickLayerList::SetInternalSelection(const TL_Selection& selection)
{
    for (std::size_t i = 0; i < m_internalLayers.size(); ++i) {
        TL_Layer* row = m_internalLayers[i].get();
        if (!row)
            continue;
        row->SetCurrentMode(int(i) == selection.GetCurrentSelectedLayer());
        const bool selected = selection.IsLayerIncluded(int(i));
        if (row->IsSelected() != selected) {
            row->SetSelectedMode(selected);
            row->Refresh();
        }
    }
    // Update passes m_selection itself as the argument, so this may be an assignment of the object
    // to itself.
    m_selection = selection;
}

// Reports selected descendants that have no visible row of their own. Those with a row are left
// out, as they show their state themselves.
bool TL_LumwickLayerList::ChildIsSelected(int row) const
{
    if (row < 0 || row >= int(m_visibleLayers.size()))
        return false;
    const int i = m_visibleLayers[std::size_t(row)];
    for (int j = i + 1; j < SubtreeEnd(i); ++j)
        if (m_selection.IsLayerIncluded(j) && VisibleRowOf(j) < 0)
            return true;
    return false;
}

// Expects internal indices. The rows are collected before any are added, because AddLayer appends
// to the list that the cursor is walking and the loop would then run on into the new layers.
// Descendants join as whole layers, and those already selected keep their run.
void TL_LumwickLayerList::AddChildsToSelection(TL_Selection& selection) const
{
    std::vector<int> rows;
    for (int r = selection.GetFirstLayer(); r != -1; r = selection.GetNextLayer())
        rows.push_back(r);
    for (int r : rows)
        for (int j = r + 1; j < SubtreeEnd(r); ++j)
            selection.AddLayer(j);
}

// Adds the group rows exactly one depth below a selected row. Like AddChildsToSelection it
// collects first, so groups added here do not bring in groups of their own.
void TL_LumwickLayerList::AddEffectGroupsToSelection(TL_Selection& selection) const
{
    AS_CompositionOrder* order = Order();
    if (!order)
        return;
    std::vector<int> rows;
    for (int r = selection.GetFirstLayer(); r != -1; r = selection.GetNextLayer())
        rows.push_back(r);
    for (int r : rows)
        for (int j = r + 1; j < SubtreeEnd(r); ++j) {
            TL_Layer* row = GetInternalLayer(j);
            if (row && order->GetLevelDepth(j) == order->GetLevelDepth(r) + 1 && row->GetLayerType() == eGroupLayer)
                selection.AddLayer(j);
        }
}

// The visible rows have to be mapped first: growing m_selection afterwards works on node numbers
// and so reaches children that are collapsed.
void TL_LumwickLayerList::SetSelectionWithChilds(const TL_Selection& selection)
{
    SetSelection(selection);
    TL_Selection grown = m_selection;
    AddChildsToSelection(grown);
    SetInternalSelection(grown);
}

// Parameter groups with a kind from 0 to 2 may be selected only together with the row that owns
// them. Other rows do not affect the answer, and an empty selection counts as complete.
bool TL_LumwickLayerList::IsSelectionComplete() const
{
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer()) {
        auto* group = dynamic_cast<TL_GroupLayer*>(GetInternalLayer(r));
        if (!group || group->GetGroupKind() < 0 || group->GetGroupKind() > 2)
            continue;
        // Owners lie above their groups, so the search climbs from the row before. Nodes without a
        // row are passed on as null.
        int owner = r - 1;
        while (owner >= 0 && !IsLayerParentOfGroup(GetInternalLayer(owner), group))
            --owner;
        // A group that no row above owns cannot be taken whole.
        if (owner < 0 || !m_selection.IsLayerIncluded(owner))
            return false;
    }
    return true;
}

// Holds for exactly one selected row whose next node is deeper. The bound on r + 1 covers the last
// row, which has no next node.
bool TL_LumwickLayerList::IsSelectChildrenPossible() const
{
    AS_CompositionOrder* order = Order();
    if (!order || m_selection.GetNumberOfLayers() != 1)
        return false;
    TL_Selection walk = m_selection;
    const int r = walk.GetFirstLayer();
    return r + 1 < int(m_internalLayers.size()) && order->GetLevelDepth(r + 1) > order->GetLevelDepth(r);
}

// One suitable row is enough: it has to be movable and deeper than 1, the others in the selection
// do not matter.
bool TL_LumwickLayerList::IsDetachFromParentPossible() const
{
    AS_CompositionOrder* order = Order();
    if (!order)
        return false;
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer()) {
        TL_Layer* row = GetInternalLayer(r);
        if (row && order->GetLevelDepth(r) > 1 && row->IsMoveable())
            return true;
    }
    return false;
}

// Finds the nearest earlier sibling. Deeper nodes belong to that sibling's subtree and are passed
// over, while a shallower one is the parent and ends the search. With depths 1, 2, 3, 2, node 3
// gives 1 and node 1 gives -1.
int TL_LumwickLayerList::FindInternalSameLevelPreviousLayerIndex(int i) const
{
    AS_CompositionOrder* order = Order();
    if (!order || i <= 0 || i >= order->GetSize())
        return -1;
    const int depth = order->GetLevelDepth(i);
    for (int j = i - 1; j >= 0; --j) {
        const int d = order->GetLevelDepth(j);
        if (d == depth)
            return j;
        if (d < depth)
            return -1;
    }
    return -1;
}

// Mirrors the search above in the other direction: with depths 1, 2, 3, 2, node 1 skips node 2 and
// gives 3. A negative index is refused, so callers can pass on a failed lookup.
int TL_LumwickLayerList::FindInternalSameLevelNextLayerIndex(int i) const
{
    AS_CompositionOrder* order = Order();
    if (!order || i < 0 || i >= order->GetSize())
        return -1;
    const int depth = order->GetLevelDepth(i);
    for (int j = i + 1; j < order->GetSize(); ++j) {
        const int d = order->GetLevelDepth(j);
        if (d == depth)
            return j;
        if (d < depth)
            return -1;
    }
    return -1;
}

// Puts the selection on a copy of the global iterator and lets that work out the top frame. The
// real iterator stays as it is, as a query must not move the selection.
int TL_LumwickLayerList::GetSelectionStartFrame() const
{
    AS_CellIterator copy(AS_GlobalCellIteratorObservable::GetInstance());
    SetSelectionOnIterator(m_selection, copy, false, false, false);
    return copy.GetTopFrame();
}

// Expands internal rows into positions of the order, appended to whatever the caller's list
// already holds. With skipDescendants, selected rows under an already selected ancestor are left
// out; otherwise a collapsed row, or any row with addAllDescendants, brings in nodes beneath it.
// The last row is handled separately at the end. The result is false, with nothing appended, when
// there is no row or no order.
bool TL_LumwickLayerList::GetSelectedLayerRange(const TL_Selection& selection, AS_COVisIdxCol& positions,
                                                bool addHiddenChildrenOfLast, bool useCurrentWhenEmpty,
                                                bool skipDescendants, bool addAllDescendants) const
{
    AS_CompositionOrder* order = Order();
    std::vector<int> collected;
    TL_Selection walk = selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer())
        collected.push_back(r);
    // Falls back on the level under the global iterator when asked to, provided that it has a
    // place in the order.
    if (collected.empty() && useCurrentWhenEmpty) {
        const AS_COVisIdx current =
            AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
        if (current.index >= 0)
            collected.push_back(current.index);
    }
    if (collected.empty() || !order)
        return false;
    // Selections keep the order in which layers were added. Sorting puts ancestors ahead of their
    // descendants, which the loop below depends on, and makes back() the last row.
    std::sort(collected.begin(), collected.end());
    const int lastCollected = collected.back();
    std::set<int> appended;
    for (std::size_t c = 0; c < collected.size(); ++c) {
        const int r = collected[c];
        // A selected row may already have been brought in by a collapsed ancestor, and it must not
        // be listed twice.
        if (appended.count(r))
            continue;
        positions.emplace_back(AS_COVisIdx::eGroup1, r);
        appended.insert(r);
        if (skipDescendants) {
            // After sorting, selected descendants directly follow their ancestor, so moving c
            // forward passes over them.
            while (c + 1 < collected.size()
                   && order->IsAncestorOfVisible(AS_COVisIdx(AS_COVisIdx::eGroup1, r),
                                                 AS_COVisIdx(AS_COVisIdx::eGroup1, collected[c + 1])))
                ++c;
        } else if ((addAllDescendants || order->IsCollapsed(r)) && r != lastCollected) {
            // Stops at the last selected row. If row 2 is collapsed over nodes 3 to 7 and row 5 is
            // the last one selected, 3, 4 and 5 are added here.
            for (int j = r + 1; j < SubtreeEnd(r) && j <= lastCollected; ++j)
                if (!appended.count(j)) {
                    positions.emplace_back(AS_COVisIdx::eGroup1, j);
                    appended.insert(j);
                }
        }
    }
    // The last row has no selected row after it to limit its subtree. If it is expanded,
    // addHiddenChildrenOfLast can still bring in children without a row, such as the parameter
    // groups that Update hides beneath an effect.
    if (!skipDescendants) {
        const int last = lastCollected;
        if (addAllDescendants || order->IsCollapsed(last)) {
            for (int j = last + 1; j < SubtreeEnd(last); ++j)
                if (!appended.count(j)) {
                    positions.emplace_back(AS_COVisIdx::eGroup1, j);
                    appended.insert(j);
                }
        } else if (addHiddenChildrenOfLast) {
            for (int j = last + 1; j < SubtreeEnd(last); ++j)
                if (order->IsParentOf(last, j) && !order->IsTimelineVisible(j) && !appended.count(j)) {
                    positions.emplace_back(AS_COVisIdx::eGroup1, j);
                    appended.insert(j);
                }
        }
    }
    return true;
}

// Describes the selected rows as one rectangle on a copy of the bound iterator, with that
// iterator's frames. The caller's iterator is written on success alone.
bool TL_LumwickLayerList::GetSelectedIterator(AS_CellIterator& iterator) const
{
    AS_COVisIdxCol positions;
    if (!m_cellIterator || !GetSelectedLayerRange(m_selection, positions, true, false, false, false))
        return false;
    // Takes the first unbroken block of positions, since a rectangle cannot have gaps: 3, 4, 5, 8
    // ends at 3 entries and selects 3 to 5.
    std::size_t end = 1;
    while (end < positions.size() && positions[end].index <= positions[end - 1].index + 1)
        ++end;
    AS_CellIterator copy(*m_cellIterator);
    copy.SetSelection(copy.GetTopFrame(), positions.front(), copy.GetBottomFrame(), positions[end - 1]);
    iterator = copy;
    return true;
}

// Carries a selection of internal rows over to a cell iterator, which may be the bound one or a
// copy. With byRows the positions are the selected rows themselves, and their frames are merged
// into one span. Without it the rows are expanded by GetSelectedLayerRange, the first run gives
// the frames for all of them, and rangeFromRows is not read.
void TL_LumwickLayerList::SetSelectionOnIterator(const TL_Selection& selection, AS_CellIterator& iterator,
                                                 bool rangeFromRows, bool byRows, bool fromFrameZero) const
{
    if (selection.GetNumberOfLayers() == 0) {
        iterator.SetEmptySelection();
        return;
    }
    TL_Selection walk = selection;
    walk.GetFirstLayer();
    // The run of the first layer, in the order of adding, decides between cells and whole levels
    // for the entire selection. It is copied because the walk moves on.
    const TL_CellsSelection firstCells = walk.GetCells();
    int current = selection.GetCurrentSelectedLayer();
    // A selection that names no current layer uses its first one, so the iterator still ends up on
    // a selected level.
    if (current < 0)
        current = walk.GetFirstLayer();

    if (byRows) {
        AS_COVisIdxCol positions;
        int top = INT_MAX;
        int bottom = INT_MIN;
        // The span is read from the rows if asked for, or if the first layer has cells. Otherwise
        // the current frame of the iterator serves as the span.
        const bool spans = rangeFromRows || firstCells.IsCell();
        for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer()) {
            positions.emplace_back(AS_COVisIdx::eGroup1, r);
            if (!spans)
                continue;
            int first = 0;
            int last = -1;
            if (walk.GetCells().IsCell()) {
                first = walk.GetCells().GetStartCell();
                last = first + walk.GetCells().GetNumberOfCells() - 1;
            } else if (TL_Layer* row = GetInternalLayer(r)) {
                first = row->GetTrack().GetStartFrame();
                last = first + row->GetTrack().GetNumberOfFrames() - 1;
            }
            // The span is the envelope of the parts: a run of cells 10 to 13 on one row and a
            // track from 4 to 23 on another give 4 to 23.
            top = std::min(top, first);
            bottom = std::max(bottom, last);
        }
        bool whole = true;
        if (spans) {
            // Rows without frames end at -1 when they start at 0, so the end is raised to 0 at
            // least.
            bottom = std::max(bottom, 0);
            whole = !firstCells.IsCell();
        } else {
            top = bottom = iterator.GetCurrentFrame();
        }
        // The walk follows the order in which layers were added, while the iterator is handed the
        // positions from top to bottom.
        std::sort(positions.begin(), positions.end(),
                  [](const AS_COVisIdx& a, const AS_COVisIdx& b) { return a.index < b.index; });
        // Moves just the top, so the span grows to reach back to frame 0 and its end stays.
        if (fromFrameZero)
            top = 0;
        if (whole) {
            // Whole levels with a frame span: the cell iterator keeps the
            // whole-levels mode of the selection it is given last.
            AS_LevelsSelection frames;
            // Each level gets the same span, given as start and count: 4 to 23 becomes 4 with 20
            // frames.
            for (const AS_COVisIdx& p : positions)
                frames.AddLevel(p.index, AS_FramesSelection(top, bottom - top + 1));
            iterator.SetSelection(positions);
            iterator.SetAbsoluteSelection(frames);
        } else {
            iterator.SetSelection(positions, top, bottom);
        }
        // Comes after the selection is set: it moves the iterator to the current level and leaves
        // its frame as it was.
        iterator.SetCurrentPos(iterator.GetCurrentFrame(), AS_COVisIdx(AS_COVisIdx::eGroup1, current));
        return;
    }

    AS_COVisIdxCol positions;
    if (!GetSelectedLayerRange(selection, positions, true, false, false, false))
        return;
    std::sort(positions.begin(), positions.end(),
              [](const AS_COVisIdx& a, const AS_COVisIdx& b) { return a.index < b.index; });
    // The first run stands for the whole selection on this path, and a length of 0 selects whole
    // levels.
    const int n = firstCells.GetNumberOfCells();
    // Here fromFrameZero shifts the run and keeps its length, unlike the path above: start 10 with
    // 4 cells becomes 0 to 3 instead of 10 to 13.
    const int start = fromFrameZero ? 0 : firstCells.GetStartCell();
    if (n <= 0)
        iterator.SetSelection(positions);
    else
        iterator.SetSelection(positions, start, start + n - 1);
    iterator.SetCurrentPos(iterator.GetCurrentFrame(), AS_COVisIdx(AS_COVisIdx::eGroup1, current));
}

// Replaces the list's selection with the iterator's. The levels are walked on a copy of the global
// iterator, as stepping through them moves the position, and the frames come from the bound one.
// With no iterator, or a selection type of 0, the result is empty.
void TL_LumwickLayerList::ReflectCellIteratorSelection()
{
    TL_Selection selection;
    if (m_cellIterator && m_cellIterator->GetSelectionType() != 0) {
        AS_CellIterator copy(AS_GlobalCellIteratorObservable::GetInstance());
        // Read before the walk, since FirstLevel moves the copy away from the current level.
        const int current = copy.GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index;
        const bool whole = m_cellIterator->IsWholeLevels();
        const int top = m_cellIterator->GetTopFrame();
        const int bottom = m_cellIterator->GetBottomFrame();
        for (bool more = copy.FirstLevel(); more; more = copy.NextLevel()) {
            const int r = copy.GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index;
            if (whole)
                selection.AddLayer(r);
            else
                selection.AddLayer(r, TL_CellsSelection(top, bottom - top + 1));
        }
        selection.SetCurrentSelectedLayer(current);
    }
    // The rows' own flags are not changed here. Setting them is the work of SetInternalSelection,
    // which Update calls as it ends.
    m_selection = selection;
}

// The iterator must carry the new selection before the other observers hear of it, because they
// would otherwise read the old one. The change of selection goes out first and the moved position
// second.
void TL_LumwickLayerList::NotifySelectionListeners()
{
    TL_LayerList::NotifySelectionListeners();
    if (m_cellIterator)
        SetSelectionOnIterator(m_selection, *m_cellIterator, false, true, false);
    AS_CellIteratorObserverData data{AS_CellIteratorObserverData::eSelectionChanged};
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(this, data);
    BroadcastCellIterator(AS_CellIteratorObserverData::ePositionMoved);
}

// Navigation

void TL_LumwickLayerList::SelectInternalRow(int row)
{
    // Takes a node number, so a row under a collapsed parent can be selected too.
    // SetInternalSelection comes first because NotifySelectionListeners reads m_selection.
    TL_Selection selection(row);
    selection.SetCurrentSelectedLayer(row);
    SetInternalSelection(selection);
    NotifySelectionListeners();
    NotifyListeners(0);
}

// Takes the nodes of the order and not the visible rows, so collapsed levels and nodes without a
// row are selected as well. Node 0 becomes the current one.
void TL_LumwickLayerList::SelectAll()
{
    AS_CompositionOrder* order = Order();
    if (!order)
        return;
    TL_Selection all;
    for (int i = 0; i < order->GetSize(); ++i)
        all.AddLayer(i);
    all.SetCurrentSelectedLayer(0);
    SetInternalSelection(all);
    NotifySelectionListeners();
    NotifyListeners(0);
}

// Also runs through NotifySelectionListeners, which empties the iterator's selection to match.
void TL_LumwickLayerList::DeselectAll()
{
    SetInternalSelection(TL_Selection());
    NotifySelectionListeners();
    NotifyListeners(0);
}

// Starts from the level under the global iterator and not from m_selection, so it has one starting
// point even if several rows are selected.
void TL_LumwickLayerList::SelectParent()
{
    AS_CompositionOrder* order = Order();
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    if (!order || !level)
        return;
    const int parent = order->GetParentIdxOfLevel(level->GetLevelId());
    if (parent < 0)
        return;
    // Noted under the parent's id so that SelectChild can come back to the same child. Ids are
    // stored because node numbers change when the order does.
    m_lastSelectedChild[order->GetLevelId(parent)] = level->GetLevelId();
    SelectInternalRow(parent);
}

// Goes down to the child last left through SelectParent, or else to the first child that
// GetChildIndex gives.
void TL_LumwickLayerList::SelectChild()
{
    AS_CompositionOrder* order = Order();
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    if (!order || !level)
        return;
    const int node = order->GetIdxFromLevelId(level->GetLevelId());
    if (node < 0)
        return;
    int child = order->GetChildIndex(node, 0, true);
    if (auto it = m_lastSelectedChild.find(level->GetLevelId()); it != m_lastSelectedChild.end()) {
        const int remembered = order->GetIdxFromLevelId(it->second);
        // The remembered level may have been removed or moved since. It counts only while it still
        // lies beneath this node; otherwise the step down would land in another branch.
        if (remembered >= 0 && remembered != node && order->IsAncestorOf(node, remembered))
            child = remembered;
    }
    if (child >= 0)
        SelectInternalRow(child);
}

// Adds the whole subtree of each selected row, hidden nodes included. The rows selected before
// keep their runs, and the current layer stays.
void TL_LumwickLayerList::SelectChildren()
{
    TL_Selection grown = m_selection;
    AddChildsToSelection(grown);
    SetInternalSelection(grown);
    NotifySelectionListeners();
    NotifyListeners(0);
}

// A level that is not in the order gives node -1, which the search for siblings answers with -1,
// so nothing is selected.
void TL_LumwickLayerList::SelectPreviousChild()
{
    AS_CompositionOrder* order = Order();
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    if (!order || !level)
        return;
    const int node = order->GetIdxFromLevelId(level->GetLevelId());
    const int previous = FindInternalSameLevelPreviousLayerIndex(node);
    if (previous >= 0)
        SelectInternalRow(previous);
}

void TL_LumwickLayerList::SelectNextChild()
{
    AS_CompositionOrder* order = Order();
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    if (!order || !level)
        return;
    const int node = order->GetIdxFromLevelId(level->GetLevelId());
    const int next = FindInternalSameLevelNextLayerIndex(node);
    if (next >= 0)
        SelectInternalRow(next);
}

// Steps through visible rows. With no visible row selected it begins at the last one, and with
// several selected it does nothing. A selection made up of hidden rows counts as none, because
// GetSelection drops those. At the top row it returns before the listeners are told.
void TL_LumwickLayerList::PreviousLevel()
{
    const TL_Selection visible = GetSelection();
    const int count = GetNumberOfLayers();
    if (visible.GetNumberOfLayers() == 0 && count > 0) {
        SetSelection(TL_Selection(count - 1));
    } else if (visible.GetNumberOfLayers() == 1) {
        TL_Selection walk = visible;
        const int row = walk.GetFirstLayer();
        if (row <= 0)
            return;
        SetSelection(TL_Selection(row - 1));
    } else {
        return;
    }
    NotifySelectionListeners();
}

// The counterpart going down: it begins at row 0 when nothing visible is selected and stops at row
// count - 1.
void TL_LumwickLayerList::NextLevel()
{
    const TL_Selection visible = GetSelection();
    const int count = GetNumberOfLayers();
    if (visible.GetNumberOfLayers() == 0 && count > 0) {
        SetSelection(TL_Selection(0));
    } else if (visible.GetNumberOfLayers() == 1) {
        TL_Selection walk = visible;
        const int row = walk.GetFirstLayer();
        if (row < 0 || row >= count - 1)
            return;
        SetSelection(TL_Selection(row + 1));
    } else {
        return;
    }
    NotifySelectionListeners();
}

// Repeats the conditions of PreviousLevel and NextLevel without changing anything. The three have
// to agree, or a step would be offered that does nothing: with 3 rows, row 2 can go back but not
// forward.
bool TL_LumwickLayerList::CanStepLevel(bool forward) const
{
    const TL_Selection visible = GetSelection();
    const int count = GetNumberOfLayers();
    if (visible.GetNumberOfLayers() == 0)
        return count > 0;
    if (visible.GetNumberOfLayers() != 1)
        return false;
    TL_Selection walk = visible;
    const int row = walk.GetFirstLayer();
    return forward ? row >= 0 && row < count - 1 : row > 0;
}

// Climbs from the current row to its skeleton, then selects the first immediate child that is a
// bone group. The selection stays as it is if there is no skeleton or no such group.
void TL_LumwickLayerList::SelectSkeletonBoneGroup()
{
    AS_CompositionOrder* order = Order();
    const int current = m_selection.GetCurrentSelectedLayer();
    AS_DopeSheetLevelObj* level = order && current >= 0 ? order->GetLevelPtr(unsigned(current)) : nullptr;
    if (!level)
        return;
    AS_DopeSheetLevelObj* skeleton = SP_Utils::getFirstParentOfType(order, level, eSkeletonLevel, kNoKind, true);
    if (!skeleton)
        return;
    const int node = order->GetIdxFromLevelId(skeleton->GetLevelId());
    if (node < 0)
        return;
    AS_CompositionOrder::ImmediateChildScanner scanner(order, node);
    // The scanner holds the position among the children, so each call gives the next one until a
    // negative index ends the loop.
    for (int i = order->GetNextChild(scanner); i >= 0; i = order->GetNextChild(scanner)) {
        auto* group = dynamic_cast<AS_ParamGroupLevel*>(order->GetLevelPtr(unsigned(i)));
        if (group && group->GetGroupType() == AS_ParamGroupLevel::eBoneGroup) {
            TL_Selection selection(i);
            selection.SetCurrentSelectedLayer(i);
            SetInternalSelection(selection);
            NotifySelectionListeners();
            return;
        }
    }
}

void TL_LumwickLayerList::CenterOnSelectedLevel()
{
    AS_CompositionOrder* order = Order();
    AS_DopeSheetLevelObj* level = m_cellIterator ? m_cellIterator->GetCurrentLevelPtr() : nullptr;
    if (!order || !level)
        return;
    // A level under a collapsed or hidden group scrolls to the nearest
    // ancestor that has a row.
    auto it = m_visibleLayers.end();
    // Starts at the level itself and climbs by parent until a row is found or a negative index
    // marks the top. The flag tested here is the one Update stored, so it describes the rows of
    // the last rebuild.
    for (int node = order->GetIdxFromLevelId(level->GetLevelId()); node >= 0 && it == m_visibleLayers.end();
         node = order->GetParentIdx(node))
        if (order->IsTimelineVisible(node))
            it = std::find(m_visibleLayers.begin(), m_visibleLayers.end(), node);
    if (it == m_visibleLayers.end())
        return;
    // Rows have one common height, so the seventh row starts 6 heights down. Both views get the
    // same position, which keeps names and tracks side by side, and either view may be absent.
    const int y = int(it - m_visibleLayers.begin()) * TL_Layer::GetLayerHeight();
    if (TL_LayersView* layers = GetLayersView())
        layers->SetYScrollPosition(y, true);
    if (TL_TracksView* tracks = GetTracksView())
        tracks->SetYScrollPosition(y, true);
}
