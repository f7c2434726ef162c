// The layer list's bar timing: the duration, loops and start-frame
// dialogs, the rules that carry a changed bar into the scene (a new
// length, a proportional stretch, a new start), and the bar, handle and
// edge drags that end in them. Views change the row's track first; these
// rules then make the level's timing follow it, as one undo step.

#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "GUI/TimelineControls/TL_Window.h"
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// The context string is the key for the translation lookup, so changing it alone would leave these
// dialogs in their source language. QCoreApplication::translate returns the text it was given when
// it finds no translation.
UT_String TimingText(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
}

// Pegs and bones share this interface but are reached through separate casts. A null level gives
// null, as dynamic_cast passes null through, so IsLoopMode can ask about a level without testing
// it first.
AS_LevelKeyframeInterface* KeyframedOf(AS_DopeSheetLevelObj* level)
{
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(level))
        return peg;
    if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level))
        return bone;
    return nullptr;
}

// For these kinds UpdateInternalBarFirstFrame moves the bar by creating or removing cells at the
// head of the column, where a plain peg or a bone only gets a new first keyframe.
bool IsDrawingKind(int kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel || kind == ePageLevel;
}

// The removal of cells past a bar: only the cells go, the keys stay.
DD_DropMode TrimMode()
{
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
    return mode;
}

} // namespace

// Builds an iterator over one column of the scene. The two ends may come in either order and
// negative frames are raised to 0, so 19 and 10 give the run 10 to 19. TrimCells relies on this
// when it passes the level's last frame ahead of the bar's edge.
AS_CellIterator TL_LumwickLayerList::ColumnIterator(int node, int first, int last, int current, bool wholeLevel) const
{
    AS_CellIterator it(CurrentScene(), m_cellIterator ? m_cellIterator->GetCompositionOrder() : nullptr);
    const AS_COVisIdx column(AS_COVisIdx::eGroup1, node);
    const int top = std::max(0, std::min(first, last));
    const int bottom = std::max(0, std::max(first, last));
    // For a whole level the column is selected without frames and the run is handed over as an
    // absolute selection. That selection wants a start and a count, and both ends belong to the
    // run: 10 to 19 is 19 - 10 + 1 = 10 frames.
    if (wholeLevel) {
        AS_LevelsSelection frames;
        frames.AddLevel(node, AS_FramesSelection(top, bottom - top + 1));
        it.SetSelection(AS_COVisIdxCol{column});
        it.SetAbsoluteSelection(frames);
    } else {
        it.SetSelection(AS_COVisIdxCol{column}, top, bottom);
    }
    it.SetCurrentPos(std::max(0, current), column);
    return it;
}

// Turns one timing change into the peg or bone command that fits the level and appends it to the
// group without running it here. What total means depends on kind: a frame count or loop value for
// eChangeTiming, the ratio for eStretchTiming, where shift is the frame offset. A level that is
// neither peg nor bone adds nothing.
void TL_LumwickLayerList::UpdateDurationCommand(AS_DopeSheetLevelObj* level, int kind, Keyframe::LoopTypes_t loopType,
                                                bool loopFlag, double total, int keyframeDuration, int firstKeyframe,
                                                bool stretch, bool fromStart, double shift, CAnimationSetObj* set,
                                                DopeSheetLevelId id, const AS_DopeSheetId& scene,
                                                UT_ComplexCommand& group)
{
    // Pegs first: the common case, and no bone is a peg.
    if (dynamic_cast<AS_PegLevelBase*>(level)) {
        // The loop flag is passed on for bones only; the peg data is filled without it.
        DC_UpdatePegCommand::stPegData_t data;
        data.m_loopType = loopType;
        data.m_value = total;
        data.m_duration = keyframeDuration;
        data.m_start = firstKeyframe;
        data.m_flag1 = stretch;
        data.m_flag2 = fromStart;
        data.m_value2 = shift;
        group.AddCommand(
            new DC_UpdatePegCommand(set, id, DC_UpdatePegCommand::enPegDataType(kind), std::move(data), scene));
    } else if (dynamic_cast<AS_BoneLevelObj*>(level)) {
        // Callers name the kind in peg terms, and bones have an enum of their own, so the value is
        // translated by name and not cast. A kind without a branch here ends up as eChangeTiming,
        // so a further peg kind needs its own branch.
        DC_UpdateBoneCommand::enBoneDataType boneKind = DC_UpdateBoneCommand::eChangeTiming;
        if (kind == DC_UpdatePegCommand::eStretchTiming)
            boneKind = DC_UpdateBoneCommand::eStretchTiming;
        else if (kind == DC_UpdatePegCommand::eStartAndDuration)
            boneKind = DC_UpdateBoneCommand::eStartAndDuration;
        DC_UpdateBoneCommand::stBoneData_t data;
        data.m_loopType = loopType;
        data.m_loopFlag = loopFlag;
        data.m_value = total;
        data.m_duration = keyframeDuration;
        data.m_start = firstKeyframe;
        data.m_flag1 = stretch;
        data.m_flag2 = fromStart;
        data.m_value2 = shift;
        group.AddCommand(new DC_UpdateBoneCommand(set, id, boneKind, data, scene));
    }
}

// Enabling tests

TL_Layer* TL_LumwickLayerList::OnlySelectedRow(int& row) const
{
    // Reset before the count is tested, so the caller sees -1 when no row or several rows are
    // selected.
    row = -1;
    if (m_selection.GetNumberOfLayers() != 1)
        return nullptr;
    // GetFirstLayer and GetNextLayer step through the selection object itself; walking a copy
    // leaves m_selection as it was.
    TL_Selection walk = m_selection;
    row = walk.GetFirstLayer();
    return GetInternalLayer(row);
}

// The single selected row must have frames on its track, and only peg, camera and effect rows
// qualify. This is narrower than the start-frame test, which also takes skeleton, bone, element,
// sound and media rows.
bool TL_LumwickLayerList::IsChangeDurationPossible() const
{
    int row = -1;
    TL_Layer* layer = OnlySelectedRow(row);
    if (!layer || layer->GetTrack().GetNumberOfFrames() <= 0)
        return false;
    const int type = layer->GetLayerType();
    return type == ePegLayer || type == eCameraLayer || type == eEffectLayer;
}

bool TL_LumwickLayerList::IsChangeBarStartFramePossible() const
{
    int row = -1;
    TL_Layer* layer = OnlySelectedRow(row);
    if (!layer || layer->GetTrack().GetNumberOfFrames() <= 0)
        return false;
    switch (layer->GetLayerType()) {
    case ePegLayer:
    case eSkeletonLayer:
    case eBoneLayer:
    case eElementLayer:
    case eCameraLayer:
    case eEffectLayer:
    case eSoundLayer:
    case eMediaLayer:
        return true;
    default:
        return false;
    }
}

// Effect rows are decided by their own test and return early. Other rows need the right type and a
// cycle of more than one frame, because ChangeNumberOfLoops divides by the cycle length minus one.
bool TL_LumwickLayerList::IsChangeNumberOfLoopsPossible() const
{
    int row = -1;
    TL_Layer* layer = OnlySelectedRow(row);
    if (!layer || layer->GetTrack().GetNumberOfFrames() <= 1)
        return false;
    // A cycle of one frame, or an effect without a duration, has no step
    // to count loops by.
    if (auto* effect = dynamic_cast<TL_EffectLayer*>(layer))
        return effect->canBeLooped() && effect->GetEffectDuration() > 0;
    const int type = layer->GetLayerType();
    auto* keyframed = dynamic_cast<TL_KeyframeDurationInterface*>(layer);
    return (type == ePegLayer || type == eSkeletonLayer || type == eBoneLayer) && keyframed
           && keyframed->GetKeyframeDuration() > 1;
}

// Dialogs

void TL_LumwickLayerList::ChangeDuration(TL_BasicWindow& window)
{
    int row = -1;
    TL_Layer* layer = OnlySelectedRow(row);
    if (!layer || !m_animationSet)
        return;
    TL_Track& track = layer->GetTrack();
    const int n = track.GetNumberOfFrames();
    int value = n;
    // The upper limit keeps the bar inside the timeline: with room for 60 frames and a start at
    // 10, at most 50 can be entered. A cancelled dialog leaves before anything has changed.
    if (!window.ShowIntegerInputDialog(TimingText("Change Duration"), TimingText("Enter the New Duration:"), 2,
                                       GetMaxNumberOfFrames() - track.GetStartFrame(), value))
        return;
    if (auto* keyframed = dynamic_cast<TL_KeyframeDurationInterface*>(layer)) {
        // A cycle as long as the bar means no loops, so it follows the new length: 30 of 30
        // becomes 50 of 50. A shorter cycle is kept and only cut when the bar gets shorter than
        // it: a cycle of 10 in a bar of 30 stays 10 at length 50 and becomes 6 at length 6.
        const int k = keyframed->GetKeyframeDuration();
        keyframed->SetKeyframeDuration(k == n ? value : std::min(value, k));
    } else if (auto* effect = dynamic_cast<TL_EffectLayer*>(layer)) {
        const int e = effect->GetEffectDuration();
        effect->SetEffectDuration(e == n ? value : std::min(value, e));
    }
    // The row must hold its new cycle and its new length before the rule runs, since
    // UpdateInternalBarDuration reads both from the row and compares them with the level's old
    // values.
    track.SetNumberOfFrames(value, true);
    UpdateInternalBarDuration(row, false, false, false);
}

void TL_LumwickLayerList::ChangeNumberOfLoops(TL_BasicWindow& window)
{
    int row = -1;
    TL_Layer* layer = OnlySelectedRow(row);
    // This test has to stay ahead of the divisions below, which run before step is checked. It
    // lets through only keyframe cycles longer than one frame and effects with a positive
    // duration.
    if (!layer || !m_animationSet || !IsChangeNumberOfLoopsPossible())
        return;
    TL_Track& track = layer->GetTrack();
    const int frames = track.GetNumberOfFrames();
    auto* keyframed = dynamic_cast<TL_KeyframeDurationInterface*>(layer);
    auto* effect = dynamic_cast<TL_EffectLayer*>(layer);
    int step = 0;
    int loops = 0;
    if (keyframed) {
        // Neighbouring keyframe cycles share a frame, so each loop adds one frame less than the
        // cycle. With a cycle of 11 the step is 10, and a bar of 31 frames counts (31 - 1) / 10 =
        // 3 loops. Effect cycles share nothing: 30 frames at a duration of 10 are 3 loops.
        step = keyframed->GetKeyframeDuration() - 1;
        loops = (frames - 1) / step;
    } else if (effect) {
        step = effect->GetEffectDuration();
        loops = frames / step;
    }
    if (step <= 0)
        return;
    int value = loops;
    if (!window.ShowIntegerInputDialog(TimingText("Change Loops"), TimingText("Enter the Number of Loops:"), 0,
                                       (GetMaxNumberOfFrames() - track.GetStartFrame()) / step, value))
        return;
    // The dialog accepts 0, which is taken as one loop so that the bar never shrinks to nothing.
    value = std::max(value, 1);
    // The reverse of the count above. Five loops at a step of 10 give 51 frames for a keyframed
    // row, with the closing frame added, and 50 for an effect.
    track.SetNumberOfFrames(keyframed ? step * value + 1 : value * step, true);
    UpdateInternalBarDuration(row, false, false, false);
}

void TL_LumwickLayerList::ChangeBarStartFrame(TL_BasicWindow& window)
{
    int row = -1;
    TL_Layer* layer = OnlySelectedRow(row);
    if (!layer || !m_animationSet)
        return;
    TL_Track& track = layer->GetTrack();
    // Frames are counted from 1 in the dialog and from 0 on the track, hence the + 1 here and the
    // - 1 when the value is stored. With 60 frames and a bar of 20 the limit is 41, which puts the
    // bar on frames 40 to 59.
    int value = track.GetStartFrame() + 1;
    if (!window.ShowIntegerInputDialog(TimingText("Change the Start Frame"), TimingText("Enter the New Start Frame:"),
                                       1, GetMaxNumberOfFrames() - track.GetNumberOfFrames() + 1, value))
        return;
    track.SetStartFrame(value - 1, true);
    UpdateInternalBarFirstFrame(row, nullptr);
}

// Takes a row as the view counts it and maps it through m_visibleLayers to the internal row the
// rule works on. A row outside the visible ones is ignored.
void TL_LumwickLayerList::UpdateBarFirstFrame(int visibleRow, Flags)
{
    if (visibleRow < 0 || visibleRow >= int(m_visibleLayers.size()))
        return;
    UpdateInternalBarFirstFrame(m_visibleLayers[std::size_t(visibleRow)], nullptr);
}

// The rules

void TL_LumwickLayerList::UpdateInternalBarDuration(int row, bool stretch, bool fromStart, bool skipRow)
{
    // The row carries the wanted timing and the level still has the old one; the rule compares the
    // two. For pegs and bones the change also spreads to the levels of the selected range, so that
    // their keys and cells reach the same edge. Effects and cameras get one command for
    // themselves.
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    TL_Layer* layer = GetInternalLayer(row);
    AS_DopeSheetLevelObj* level = order && layer ? order->GetLevelPtr(unsigned(row)) : nullptr;
    if (!level || !scene || !m_cellIterator)
        return;
    const AS_DopeSheetId sceneId = scene->GetId();
    const int S = layer->GetTrack().GetStartFrame();
    const int N = layer->GetTrack().GetNumberOfFrames();
    // The last frame belongs to the bar: a start of 4 with 6 frames ends at 9.
    const int E = S + N - 1;
    const UT_String label = TimingText("Change Duration");

    if (AS_LevelKeyframeInterface* own = KeyframedOf(level)) {
        auto* keyframed = dynamic_cast<TL_KeyframeDurationInterface*>(layer);
        if (!keyframed)
            return;
        // These are the level's values from before the change. R0 decides below whether the bar
        // grew or shrank, so it has to be read before any command has run.
        const int D0 = own->GetKeyframeDuration();
        const int R0 = own->GetKeyframeRange();
        const int k = keyframed->GetKeyframeDuration();
        // Neither the cycle nor the length differs from the level, so a drop in place or an
        // unchanged dialog value leaves no undo step.
        if (k == D0 && N == R0)
            return;
        // Commands are only collected here. The loop below therefore still reads the old timing of
        // each level, whatever has already been added for others.
        auto group = std::make_unique<UT_ComplexCommand>();
        // With skipRow set, the row's own timing command is left out and only the levels of the
        // selected range are handled.
        if (!skipRow)
            UpdateDurationCommand(level, DC_UpdatePegCommand::eChangeTiming, Keyframe::eLoopFixedLength, false, N, k,
                                  S, stretch, fromStart, 0.0, m_animationSet, level->GetLevelId(), sceneId, *group);
        AS_COVisIdxCol range;
        GetSelectedLayerRange(m_selection, range, true, false, false, false);
        for (const AS_COVisIdx& v : range) {
            const int node = order->GetIdxFromVisIdx(v);
            AS_DopeSheetLevelObj* L = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr;
            if (!L)
                continue;
            AS_LevelKeyframeInterface* kf = KeyframedOf(L);
            // An interface without a keyframe duration counts as no keys at all; the level's
            // extent then comes from its cells.
            if (kf && kf->GetKeyframeDuration() <= 0)
                kf = nullptr;
            auto* cells = L->Range() != 0 ? dynamic_cast<AS_NamedCellLevelInterface*>(L) : nullptr;
            const int first = L->FirstFrame();
            // Loops are part of the extent: a looping level ends where its last repeat ends, not
            // at the end of the first cycle.
            const int last = kf ? kf->GetLastKeyframeWithLoops() : L->LastFrame();
            const bool grew = N > R0;
            const bool shrank = N < R0;
            // A level already beyond the moved edge is left alone. When the end moves out to 19, a
            // level ending at 24 stays; when it moves in to 9, one ending at 6 stays. The next
            // test does the same for the start edge.
            if (!fromStart && ((grew && last > E) || (shrank && last < E)))
                continue;
            if (fromStart && ((grew && first < S) || (shrank && first > S)))
                continue;
            if (grew) {
                if (kf) {
                    const int F = kf->GetFirstKeyframe();
                    const int D = kf->GetKeyframeDuration();
                    const bool loops = kf->GetLoopFlag();
                    // Only the moved edge changes. From the start, keys on 5 to 14 (F = 5, D = 10)
                    // with S = 2 get 5 + 10 - 2 = 13 frames, 2 to 14. From the end, F = 0 and E =
                    // 19 give 20. A looping level keeps its cycle and its loop value.
                    const int start = fromStart ? S : F;
                    const int duration = loops ? D : (fromStart ? F + D - S : E - F + 1);
                    const double total = loops ? kf->GetLoopValue() : duration;
                    UpdateDurationCommand(L, DC_UpdatePegCommand::eChangeTiming, Keyframe::eLoopFixedLength, false,
                                          total, duration, start, stretch, fromStart, 0.0, m_animationSet,
                                          L->GetLevelId(), sceneId, *group);
                }
                if (cells && L->Range() > 0) {
                    // The last (or first) drawing is held over the new frames.
                    const int from = fromStart ? S : last;
                    const int to = fromStart ? first : E;
                    if (from < to) {
                        AS_MediaName name;
                        cells->GetCellName(unsigned(fromStart ? first : last), name);
                        group->AddCommand(new DC_ReLabelCellCommand(m_animationSet, true,
                                                                    ColumnIterator(node, from, to, from, false), name,
                                                                    sceneId));
                    }
                }
            } else if (shrank) {
                if (kf) {
                    const int F = kf->GetFirstKeyframe();
                    const int D = kf->GetKeyframeDuration();
                    const bool loops = kf->GetLoopFlag();
                    const int start = fromStart ? S : F;
                    // Without loops the cycle is cut at the bar's edge: F = 0, D = 20 and E = 9
                    // leave 10 frames.
                    int newLast = fromStart ? F + D - 1 : E;
                    int total = newLast - start + 1;
                    if (loops) {
                        // A looping cycle keeps its length as long as it fits. With F = 0, D = 10
                        // and E = 4 only 5 frames remain, so the cycle's end moves from 9 to 4;
                        // with E = 24 it stays at 9.
                        total = fromStart ? N : E + 1 - F;
                        newLast = fromStart ? S + D - 1 : F + D - 1;
                        if (newLast - start + 1 > total)
                            newLast = start + total - 1;
                    }
                    // A cut never leaves fewer than two frames, so the cycle keeps distinct first
                    // and last frames however far the edge was pulled.
                    newLast = std::max(newLast, start + 1);
                    total = std::max(total, 2);
                    // For a looping level the frame count served only to cap the cycle. What the
                    // command carries is the loop value, unchanged.
                    if (loops)
                        total = kf->GetLoopValue();
                    UpdateDurationCommand(L, DC_UpdatePegCommand::eChangeTiming, Keyframe::eLoopFixedLength, false,
                                          total, newLast - start + 1, start, stretch, fromStart, 0.0,
                                          m_animationSet, L->GetLevelId(), sceneId, *group);
                }
                if (cells)
                    group->AddCommand(TrimCells(node, L, fromStart, S, E));
            }
        }
        // A group without commands is dropped, so the undo list gets no step that does nothing.
        if (!group->IsEmpty())
            RecordGroup(group.release(), label, false);
        return;
    }
    if (auto* effect = dynamic_cast<AS_EffectLevel*>(level)) {
        auto* effectRow = dynamic_cast<TL_EffectLayer*>(layer);
        DC_GeneralEffectCommand::stCTData_t data;
        data.m_startFrame = S;
        data.m_range = N;
        // The row's effect duration wins, because ChangeDuration may just have altered it there;
        // the level's own value stands in when the row is not an effect row.
        data.m_functionDuration = effectRow ? effectRow->GetEffectDuration() : effect->GetFunctionDuration();
        Execute(new DC_GeneralEffectCommand(m_animationSet, level->GetLevelId(), DC_GeneralEffectCommand::eTiming, data,
                                            sceneId),
                label);
        return;
    }
    if (dynamic_cast<AS_CameraLevelObj*>(level)) {
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        // For this camera command m_intA is the length and m_intB the start. The plain eFirstFrame
        // command reads its start from m_intA, so the two must not be mixed up.
        data.m_intA = N;
        data.m_intB = S;
        data.m_flag1 = stretch;
        data.m_flag2 = fromStart;
        Execute(new DC_UpdateCameraCommand(m_animationSet, level->GetLevelId(),
                                           DC_UpdateCameraCommand::eFirstFrameAndStretchRange, data, sceneId),
                label);
    }
}

// Builds the command that takes off the cells a shorter bar no longer covers; the caller adds it
// to its group. S and E are the new first and last frames of the bar, and the cells on them are
// meant to remain.
UT_Command* TL_LumwickLayerList::TrimCells(int node, AS_DopeSheetLevelObj* level, bool fromStart, int S, int E) const
{
    CDopeSheetObj* scene = CurrentScene();
    // With a new start at 5 and a level beginning at 0, the run is 0 to 4. With a new end at 9 and
    // a level ending at 19, it is 10 to 19. The current position is the frame next to the bar.
    const AS_CellIterator it = fromStart ? ColumnIterator(node, level->FirstFrame(), S - 1, S - 1, false)
                                         : ColumnIterator(node, level->LastFrame(), E + 1, E + 1, false);
    return new DC_RemoveCellsCommand(m_animationSet, true, it, TrimMode(), scene->GetId(), -1, true);
}

// Scales keys by a ratio where UpdateInternalBarDuration sets a new length. The drops that call it
// do not write the new bar to the track first, so start and length come in as arguments. anchor is
// the first frame of the span as it was before the stretch, and offset tells how far that start
// has moved.
void TL_LumwickLayerList::UpdateInternalBarDurationStretch(int row, bool stretch, bool fromStart, double ratio,
                                                          int anchor, int offset, int startFrame, int numberOfFrames)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    TL_Layer* layer = GetInternalLayer(row);
    AS_DopeSheetLevelObj* level = order && layer ? order->GetLevelPtr(unsigned(row)) : nullptr;
    if (!level || !scene || !m_cellIterator)
        return;
    const AS_DopeSheetId sceneId = scene->GetId();
    const int S = startFrame;
    const int N = numberOfFrames;
    const int E = std::max(S + N - 1, 0);
    const UT_String label = TimingText("Change Duration");
    if (auto* effect = dynamic_cast<AS_EffectLevel*>(level)) {
        auto* effectRow = dynamic_cast<TL_EffectLayer*>(layer);
        DC_GeneralEffectCommand::stCTData_t data;
        data.m_startFrame = S;
        data.m_range = N;
        data.m_functionDuration = effectRow ? effectRow->GetEffectDuration() : effect->GetFunctionDuration();
        Execute(new DC_GeneralEffectCommand(m_animationSet, level->GetLevelId(), DC_GeneralEffectCommand::eTiming, data,
                                            sceneId),
                label);
        return;
    }
    if (dynamic_cast<AS_CameraLevelObj*>(level)) {
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        data.m_intA = N;
        data.m_intB = layer->GetTrack().GetStartFrame();
        data.m_flag1 = stretch;
        data.m_flag2 = fromStart;
        Execute(new DC_UpdateCameraCommand(m_animationSet, level->GetLevelId(),
                                           DC_UpdateCameraCommand::eFirstFrameAndStretchRange, data, sceneId),
                label);
        return;
    }
    AS_LevelKeyframeInterface* own = KeyframedOf(level);
    if (!own)
        return;
    // A level already at the wanted length is still stretched when the ratio asks for it, as a
    // span measured over children can change while this row's own range does not. A ratio of 1, or
    // one not above 0, asks for nothing.
    if (own->GetKeyframeRange() == N && !(ratio != 1.0 && ratio > 0.0))
        return;
    auto* keyframed = dynamic_cast<TL_KeyframeDurationInterface*>(layer);
    const int k = keyframed ? keyframed->GetKeyframeDuration() : own->GetKeyframeDuration();
    auto group = std::make_unique<UT_ComplexCommand>();
    // Every peg and bone gets the same ratio, anchor and offset, so keys lined up across rows are
    // scaled about the same frame. The ratio travels in the command's value and the offset in its
    // shift.
    auto stretchUpdate = [&](AS_DopeSheetLevelObj* L) {
        UpdateDurationCommand(L, DC_UpdatePegCommand::eStretchTiming, Keyframe::eLoopFixedLength, false, ratio, k,
                              anchor, true, fromStart, offset, m_animationSet, L->GetLevelId(), sceneId, *group);
    };
    // The row's own level goes first and does not depend on the selected range containing it.
    if (own->GetKeyframeDuration() > 0)
        stretchUpdate(level);
    AS_COVisIdxCol range;
    GetSelectedLayerRange(m_selection, range, true, false, false, false);
    for (const AS_COVisIdx& v : range) {
        const int node = order->GetIdxFromVisIdx(v);
        AS_DopeSheetLevelObj* L = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr;
        if (!L)
            continue;
        AS_LevelKeyframeInterface* const keyframes = KeyframedOf(L);
        AS_LevelKeyframeInterface* kf = keyframes && keyframes->GetKeyframeDuration() > 0 ? keyframes : nullptr;
        auto* cells = L->Range() != 0 ? dynamic_cast<AS_NamedCellLevelInterface*>(L) : nullptr;
        const int first = kf ? kf->GetFirstKeyframe() : L->FirstFrame();
        const int last = kf ? kf->GetLastKeyframeWithLoops() : L->LastFrame();
        // The row's own level has its stretch already: a second would
        // stretch it twice.
        if (keyframes && L != level)
            stretchUpdate(L);
        if (!cells)
            continue;
        // Cells are not scaled with the keys. A shorter span trims them at the moved edge, a
        // longer one holds the drawing found there, and a ratio of 1 leaves them alone.
        if (ratio < 1.0) {
            group->AddCommand(TrimCells(node, L, fromStart, S, E));
        } else if (ratio > 1.0 && L->Range() > 0) {
            // From the end, a level ending at 12 under a bar stretched to 16 has the name on 12
            // written over 12 to 16. From the start, the first drawing is spread back to S in the
            // same way.
            const int from = fromStart ? S : last;
            const int to = fromStart ? first : E;
            if (from < to) {
                AS_MediaName name;
                cells->GetCellName(unsigned(fromStart ? first : last), name);
                group->AddCommand(new DC_ReLabelCellCommand(m_animationSet, true, ColumnIterator(node, from, to, from,
                                                                                                 false),
                                                            name, sceneId));
            }
        }
    }
    if (!group->IsEmpty())
        RecordGroup(group.release(), label, false);
}

// Moves a level to the start its row already shows. Given an enclosing group, it adds to that and
// leaves the recording to the caller, which is how DropSelectionBars joins several rows; with null
// it makes and records a group of its own.
void TL_LumwickLayerList::UpdateInternalBarFirstFrame(int row, UT_ComplexCommand* enclosing)
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    TL_Layer* layer = GetInternalLayer(row);
    AS_DopeSheetLevelObj* level = order && layer ? order->GetLevelPtr(unsigned(row)) : nullptr;
    if (!level || !scene || !m_cellIterator)
        return;
    const AS_DopeSheetId sceneId = scene->GetId();
    const int S = layer->GetTrack().GetStartFrame();
    const UT_String label = TimingText("Change the Start Frame");
    std::unique_ptr<UT_ComplexCommand> own;
    UT_ComplexCommand* group = enclosing;
    if (!group) {
        own = std::make_unique<UT_ComplexCommand>();
        group = own.get();
    }
    const int kind = level->GetLevelType();

    if (auto* effect = dynamic_cast<AS_EffectLevel*>(level)) {
        // Always on its own, also inside an enclosing step.
        DC_GeneralEffectCommand::stCTData_t data;
        data.m_startFrame = S;
        data.m_range = layer->GetTrack().GetNumberOfFrames();
        data.m_functionDuration = effect->GetFunctionDuration();
        Execute(new DC_GeneralEffectCommand(m_animationSet, level->GetLevelId(), DC_GeneralEffectCommand::eTiming, data,
                                            sceneId),
                label);
        return;
    }
    if (IsDrawingKind(kind)) {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
        const int D = peg ? peg->GetKeyframeDuration() : 0;
        const int F = peg ? peg->GetFirstKeyframe() : 0;
        const int range = level->Range();
        // e becomes the first frame the bar shows now: the earlier of first key and first cell
        // when both exist, whichever one there is otherwise, and 0 for a level with neither.
        int e = 0;
        if (D > 0 && range > 0)
            e = std::min(F, level->FirstFrame());
        else if (D > 0)
            e = F;
        else if (range > 0)
            e = level->FirstFrame();
        // The distance to move. A bar showing from 5 and set to 8 gives 3, to be created ahead of
        // it; set to 2 it gives -3, to be taken away. At 0 neither branch adds a command.
        const int H = S - e;
        if (H > 0) {
            // The cells are created at frame 0, ahead of everything in the column, so the spacing
            // of the drawings behind them is kept.
            group->AddCommand(new DC_CreateCellsCommand(m_animationSet, true, unsigned(H), false,
                                                        ColumnIterator(row, 0, 0, 0, true),
                                                        DD_DropMode::DrawingTimingOnly(), sceneId, true));
            // The cell command runs with drawing timing only, so the keys need their own command
            // to travel the same H frames. D is passed unchanged: the cycle moves but keeps its
            // length.
            if (peg) {
                DC_UpdatePegCommand::stPegData_t data;
                data.m_start = F + H;
                data.m_duration = D;
                group->AddCommand(new DC_UpdatePegCommand(m_animationSet, level->GetLevelId(),
                                                          DC_UpdatePegCommand::eStartAndDuration, data, sceneId));
            }
        } else if (H < 0) {
            DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
            mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
            mode.SetWriteMode(DD_DropMode::eInsert);
            mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
            // The run starts at 0 and its end is inclusive, so H = -3 covers frames 0 to 2, which
            // is three frames.
            group->AddCommand(new DC_RemoveCellsCommand(m_animationSet, true, ColumnIterator(row, 0, -H - 1, 0, false),
                                                        mode, sceneId, -1, true));
        }
    } else if (kind == ePegLevel || kind == eSkeletonLevel || kind == eBoneLevel) {
        AS_LevelKeyframeInterface* kf = KeyframedOf(level);
        const int D = kf ? kf->GetKeyframeDuration() : 0;
        if (kf && D > 0) {
            // A new start must not alter the loops: a looping level passes its loop value back as
            // it is, any other passes its cycle length. Without keys there is nothing to move.
            const double total = kf->GetLoopFlag() ? kf->GetLoopValue() : D;
            UpdateDurationCommand(level, DC_UpdatePegCommand::eChangeTiming, Keyframe::eLoopFixedLength, false, total,
                                  D, S, false, false, 0.0, m_animationSet, level->GetLevelId(), sceneId, *group);
        }
    } else if (kind == eCameraLevel) {
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        data.m_intA = S;
        group->AddCommand(
            new DC_UpdateCameraCommand(m_animationSet, level->GetLevelId(), DC_UpdateCameraCommand::eFirstFrame, data,
                                       sceneId));
    } else if (kind == eSoundLevel) {
        // The whole sound is shifted by the difference between the new start and its first frame:
        // from 10 to 4 is -6.
        const int first = level->FirstFrame();
        const int last = level->LastFrame();
        group->AddCommand(new DC_ShiftSoundCommand(m_animationSet, true, ColumnIterator(row, first, last, first, true),
                                                   S - first, first, last, sceneId));
    }
    // Only a group made here is recorded. Recording an enclosing one would split the caller's step
    // and leave it with a group it no longer owns.
    if (own)
        RecordGroup(own.release(), label, false);
}

// Drags

int TL_LumwickLayerList::GetSelectionNumberOfFrames() const
{
    // Start values chosen so that the first row with content replaces both; if none does, earliest
    // stays above latest and the result is 0.
    int earliest = INT_MAX;
    int latest = INT_MIN;
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer()) {
        TL_Layer* layer = GetInternalLayer(r);
        if (!layer)
            continue;
        const TL_CellsSelection& cells = walk.GetCells();
        const int S = layer->GetTrack().GetStartFrame();
        const int n = layer->GetTrack().GetNumberOfFrames();
        // Where cells are selected, the run counts and not the bar around it. The result spans
        // from the earliest to the latest frame, gaps included: bars on 5 to 9 and 12 to 20 give
        // 16.
        if (cells.IsCell()) {
            earliest = std::min(earliest, cells.GetStartCell());
            latest = std::max(latest, cells.GetStartCell() + cells.GetNumberOfCells() - 1);
        } else if (n > 0) {
            earliest = std::min(earliest, S);
            latest = std::max(latest, S + n - 1);
        }
    }
    return earliest > latest ? 0 : latest - earliest + 1;
}

// One row that cannot be stretched from its start rules it out for the whole selection. An empty
// selection gives true, so callers must check for rows themselves.
bool TL_LumwickLayerList::CanStretchSelectionFromStart() const
{
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer())
        if (TL_Layer* layer = GetInternalLayer(r); !layer || !layer->CanStretchBarFromStart())
            return false;
    return true;
}

// The counterpart for the end edge, with the same answer of true for an empty selection.
bool TL_LumwickLayerList::CanStretchSelectionFromEnd() const
{
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer())
        if (TL_Layer* layer = GetInternalLayer(r); !layer || !layer->CanStretchBarFromEnd())
            return false;
    return true;
}

// Limits a move for the selection as a whole, so rows keep their distance to each other at the
// borders. frame - grabOffset is the new start of the selection. With a grab offset of 3, a span
// of 16 and 100 frames, frame 2 becomes 3 (start 0) and frame 95 becomes 87 (frames 84 to 99).
int TL_LumwickLayerList::ClampedBarTarget(int grabOffset, int frame) const
{
    const int span = GetSelectionNumberOfFrames();
    if (frame - grabOffset < 0)
        return grabOffset;
    if (frame - grabOffset + span > GetMaxNumberOfFrames())
        return grabOffset + GetMaxNumberOfFrames() - span;
    return frame;
}

void TL_LumwickLayerList::DragSelectionBars(int grabOffset, int frame, Flags flags)
{
    if (!m_cellIterator)
        return;
    const int target = ClampedBarTarget(grabOffset, frame);
    const int start = GetSelectionStartFrame();
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer())
        if (TL_Layer* layer = GetInternalLayer(r)) {
            const TL_CellsSelection& cells = walk.GetCells();
            // The grab offset is counted from the start of the selection, and each row needs it
            // from its own start. With the selection at 5, an offset of 3 and a row at 12, the row
            // gets 5 + 3 - 12 = -4: the pointer is four frames ahead of it.
            const int origin = cells.IsCell() ? cells.GetStartCell() : layer->GetTrack().GetStartFrame();
            layer->DragBar(start + grabOffset - origin, target, cells, flags);
        }
}

// Works in two passes. The first lets the rows finish their own drag, the second sets the tracks
// and carries each new start into the scene through one shared group. Effect rows still execute on
// their own inside UpdateInternalBarFirstFrame.
void TL_LumwickLayerList::DropSelectionBars(int grabOffset, int frame, Flags flags)
{
    if (!m_cellIterator || !m_animationSet)
        return;
    int target = ClampedBarTarget(grabOffset, frame);
    int start = GetSelectionStartFrame();
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer())
        if (TL_Layer* layer = GetInternalLayer(r)) {
            const TL_CellsSelection& cells = walk.GetCells();
            const int origin = cells.IsCell() ? cells.GetStartCell() : layer->GetTrack().GetStartFrame();
            layer->DropBar(start + grabOffset - origin, target, cells, flags);
        }
    // DropBar may have moved the tracks, so start and target are taken again. If the rows already
    // stand at their goal, the shift below comes out as 0; with the old start they would move
    // twice.
    start = GetSelectionStartFrame();
    target = ClampedBarTarget(grabOffset, frame);
    auto group = std::make_unique<UT_ComplexCommand>();
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer()) {
        TL_Layer* layer = GetInternalLayer(r);
        // Rows selected through a cell run are moved by the cell drags.
        if (!layer || walk.GetCells().IsCell())
            continue;
        TL_Track& track = layer->GetTrack();
        // The same shift goes to each row. start is fixed before this loop, so moving the first
        // row does not change how far the next ones go.
        track.SetStartFrame(track.GetStartFrame() + (target - grabOffset - start), true);
        UpdateInternalBarFirstFrame(r, group.get());
    }
    RecordGroup(group.release(), TimingText("Change the Start Frame"), false);
}

void TL_LumwickLayerList::DragHandle(int frame, Flags flags)
{
    int row = -1;
    TL_Layer* layer = FirstSelectedLayer(row);
    if (!layer)
        return;
    layer->DragHandle(HandleOffset(*layer, frame), flags);
}

// The row has to take the drop first: UpdateInternalBarDuration then reads the changed cycle or
// length from it. Only the first selected row is handled.
void TL_LumwickLayerList::DropHandle(int frame, Flags flags)
{
    int row = -1;
    TL_Layer* layer = FirstSelectedLayer(row);
    if (!layer)
        return;
    layer->DropHandle(HandleOffset(*layer, frame), flags);
    UpdateInternalBarDuration(row, true, false, false);
}

// Distance of the handle from the bar's start, held between the row's minimum length and the last
// frame of the timeline. With S = 4, a minimum of 2 frames and the pointer on 2, it is 1; with 60
// frames it ends at 55, which is frame 59. The upper limit is applied last and wins.
int TL_LumwickLayerList::HandleOffset(const TL_Layer& layer, int frame) const
{
    const int S = layer.GetTrack().GetStartFrame();
    int h = std::max({frame - S, 0, layer.GetMinimumNumberOfFrames() - 1});
    return std::min(h, GetMaxNumberOfFrames() - S - 1);
}

// row becomes -1 for an empty selection, and the result is then null. With several rows selected,
// only the first counts.
TL_Layer* TL_LumwickLayerList::FirstSelectedLayer(int& row) const
{
    TL_Selection walk = m_selection;
    row = walk.GetFirstLayer();
    return row >= 0 ? GetInternalLayer(row) : nullptr;
}

// True when the drag asks for loops, or when the level loops already, which shows in a cycle
// length that differs from its full range. A missing level gives false unless the flag is set.
bool TL_LumwickLayerList::IsLoopMode(AS_DopeSheetLevelObj* level, Flags flags) const
{
    if (flags.DragLoopMode())
        return true;
    AS_LevelKeyframeInterface* kf = KeyframedOf(level);
    return kf && kf->GetKeyframeDuration() != kf->GetKeyframeRange();
}

// Common opening of both edge drops. When there is a row but no level or no animation set, the
// drag's ghost is cancelled before giving up, so that no ghost remains from a drop that does
// nothing.
TL_Layer* TL_LumwickLayerList::StretchDropRow(int& row, AS_DopeSheetLevelObj*& level) const
{
    TL_Layer* layer = FirstSelectedLayer(row);
    AS_CompositionOrder* order = Order();
    level = layer && order ? order->GetLevelPtr(unsigned(row)) : nullptr;
    if (layer && (!level || !m_animationSet)) {
        layer->CancelGhostSelection();
        return nullptr;
    }
    return layer;
}

// Gives the inclusive first and last frame a stretch is measured against: those of the children
// when asked for and the row is visible, otherwise those of the row's own bar.
void TL_LumwickLayerList::StretchSpan(int row, const TL_Track& track, bool withChildren, int& first, int& last) const
{
    const int visible = VisibleRowOf(row);
    if (withChildren && visible >= 0) {
        first = GetChildsStartFrame(visible);
        last = GetChildsEndFrame(visible);
        return;
    }
    first = track.GetStartFrame();
    last = first + track.GetNumberOfFrames() - 1;
}

void TL_LumwickLayerList::DragStretchSelectionFromStart(int frame, Flags flags, bool withChildren)
{
    int row = -1;
    TL_Layer* layer = FirstSelectedLayer(row);
    if (!layer)
        return;
    int Sc = 0;
    int Ec = 0;
    StretchSpan(row, layer->GetTrack(), withChildren, Sc, Ec);
    const int nc = Ec - Sc + 1;
    // g is the frame after the span's end, so frame - g + 1 is the distance back from its last
    // frame. For a span of 4 to 9 and the pointer on 7, it is 7 - 10 + 1 = -2. The result is at
    // most 0, leaves room for the minimum length, and stops at frame 0.
    const int g = Sc + nc;
    int delta = std::min({frame - g + 1, 0, 1 - layer->GetMinimumNumberOfFrames()});
    delta = std::max(delta, 1 - g);
    layer->DragStretchBarFromStart(delta, flags, Sc, nc);
}

void TL_LumwickLayerList::DropStretchSelectionFromStart(int frame, Flags flags, bool withChildren)
{
    int row = -1;
    AS_DopeSheetLevelObj* level = nullptr;
    TL_Layer* layer = StretchDropRow(row, level);
    if (!layer)
        return;
    TL_Track& track = layer->GetTrack();
    const int S = track.GetStartFrame();
    const int n = track.GetNumberOfFrames();
    // The last frame stays fixed while the start moves. With S = 4 and n = 6, L is 9; a drop on 7
    // gives a delta of -2, hence a start of 7 and |-2| + 1 = 3 frames, 7 to 9.
    const int L = std::max(S + n - 1, 0);
    int delta = std::min({frame - L, 0, 1 - layer->GetMinimumNumberOfFrames()});
    delta = std::max(delta, -L);
    const bool loop = IsLoopMode(level, flags);
    const bool keyframed = KeyframedOf(level) != nullptr;
    // A looping row dropped without its children, or a row without keys, takes a new start and
    // length. Other drops scale the keys by a ratio instead.
    if ((!withChildren && loop) || !keyframed) {
        layer->DropStretchBarFromStart(delta, flags);
        // Both track values are set before the rule runs, because it takes the new bar from there.
        track.SetStartFrame(L + delta, true);
        track.SetNumberOfFrames(std::abs(delta) + 1, true);
        UpdateInternalBarDuration(row, flags.IsShiftPressed(), true, false);
        return;
    }
    layer->CancelGhostSelection();
    int Sc = 0;
    int Ec = 0;
    StretchSpan(row, track, withChildren, Sc, Ec);
    // The ratio compares distances between first and last frame, not frame counts. For a span of 4
    // to 12 and a drop on 8 it is (12 - 8) / (12 - 4) = 0.5. A drop on or past the end counts as a
    // distance of 1, and a span of one frame is not divided by, as its distance is 0.
    double ratio = Ec - frame > 0 ? double(Ec - frame) : 1.0;
    if (Ec != Sc)
        ratio /= double(Ec - Sc);
    if (ratio != 1.0)
        UpdateInternalBarDurationStretch(row, true, true, ratio, Sc, frame - Sc, frame, std::abs(delta) + 1);
}

void TL_LumwickLayerList::DragStretchSelectionFromEnd(int frame, Flags flags, bool withChildren)
{
    int row = -1;
    TL_Layer* layer = FirstSelectedLayer(row);
    if (!layer)
        return;
    int Sc = 0;
    int Ec = 0;
    StretchSpan(row, layer->GetTrack(), withChildren, Sc, Ec);
    // The offset of the new end from the span's start. The minimum length is applied before the
    // timeline's last frame, so the latter has the final word.
    int e = std::max({frame - Sc, 0, layer->GetMinimumNumberOfFrames() - 1});
    e = std::min(e, GetMaxNumberOfFrames() - Sc - 1);
    layer->DragStretchBarFromEnd(e, flags, Sc);
}

void TL_LumwickLayerList::DropStretchSelectionFromEnd(int frame, Flags flags, bool withChildren)
{
    int row = -1;
    AS_DopeSheetLevelObj* level = nullptr;
    TL_Layer* layer = StretchDropRow(row, level);
    if (!layer)
        return;
    TL_Track& track = layer->GetTrack();
    const int S = track.GetStartFrame();
    int e = std::max({frame - S, 0, layer->GetMinimumNumberOfFrames() - 1});
    e = std::min(e, GetMaxNumberOfFrames() - S - 1);
    layer->CancelGhostSelection();
    int Sc = 0;
    int Ec = 0;
    StretchSpan(row, track, withChildren, Sc, Ec);
    // With a span of 4 to 12 and a drop on 16, len is 12 and the ratio 12 / 8 = 1.5; the stretch
    // then gets start 4 and 13 frames, ending on 16. The span is measured before the track is
    // written, as the ratio needs the old length.
    const int len = frame - Sc > 0 ? frame - Sc : 1;
    const double ratio = Ec == Sc ? double(len) : double(len) / double(Ec - Sc);
    const bool loop = IsLoopMode(level, flags);
    const bool keyframed = KeyframedOf(level) != nullptr;
    if ((!withChildren && loop) || !keyframed) {
        layer->DropStretchBarFromEnd(e, flags);
        // The clamped end, as the row itself takes it.
        track.SetNumberOfFrames(e + 1, true);
        UpdateInternalBarDuration(row, flags.IsShiftPressed(), false, false);
        return;
    }
    layer->CancelGhostSelection();
    if (ratio != 1.0)
        UpdateInternalBarDurationStretch(row, true, false, ratio, Sc, 0, Sc, len + 1);
}

// Collects the selected levels and their frames for a drag that leaves the layer list, without
// changing the selection. Returns null when the scene or its order is not available; otherwise the
// caller receives a new object.
TL_DragObject* TL_LumwickLayerList::CreateSelectionDragObject(bool withChildren, bool fromFrameZero, bool allDrawings)
{
    CDopeSheetObj* scene = CurrentScene();
    AS_CompositionOrder* order = Order();
    auto* spOrder = m_cellIterator ? m_cellIterator->GetCompositionOrder() : nullptr;
    if (!scene || !order || !spOrder)
        return nullptr;
    // Effect groups and children are added to a copy, so the user's selection stays what it was.
    TL_Selection copy = m_selection;
    AddEffectGroupsToSelection(copy);
    copy.AscendOrder();
    if (withChildren)
        AddChildsToSelection(copy);
    AS_CellIterator iterator(scene, spOrder);
    SetSelectionOnIterator(copy, iterator, true, false, fromFrameZero);
    AS_COVisIdxCol levels;
    if (withChildren) {
        // With children, the columns between the iterator's left and right ends are taken, except
        // those the timeline does not show. A left index below 0 ends the loop at once.
        for (int i = iterator.GetLeftIdx().index; i >= 0 && i <= iterator.GetRightIdx().index; ++i)
            if (order->IsTimelineVisible(i))
                levels.emplace_back(AS_COVisIdx::eGroup1, i);
    } else {
        GetSelectedLayerRange(copy, levels, true, false, false, false);
    }
    int first = -1;
    int last = -1;
    // A cell selection sets the frames itself. Otherwise they span all dragged levels with
    // content, so levels on 5 to 9 and 12 to 20 give 5 to 20; if none has any, both stay -1.
    if (m_selection.HasCellSelected()) {
        first = iterator.GetTopFrame();
        last = iterator.GetBottomFrame();
    } else {
        int lo = INT_MAX;
        int hi = INT_MIN;
        for (const AS_COVisIdx& v : levels) {
            const int node = order->GetIdxFromVisIdx(v);
            AS_DopeSheetLevelObj* level = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr;
            if (!level || level->Range() <= 0)
                continue;
            lo = std::min(lo, level->FirstFrame());
            hi = std::max(hi, level->LastFrame());
        }
        if (lo <= hi) {
            first = lo;
            last = hi;
        }
    }
    return new TL_DDDragObject(*scene, *spOrder, levels, first, last, m_animationSet, allDrawings);
}

void TL_LumwickLayerList::DeleteSelectionContent(bool removeTime)
{
    CDopeSheetObj* scene = CurrentScene();
    auto* spOrder = m_cellIterator ? m_cellIterator->GetCompositionOrder() : nullptr;
    if (!scene || !spOrder || !m_animationSet)
        return;
    AS_CellIterator iterator(scene, spOrder);
    SetSelectionOnIterator(m_selection, iterator, true, false, false);
    // The defaults, so that the keys of a peg row and of an element's own
    // peg go with the frames and come back with an undo.
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eInsert);
    // With removeTime the frames themselves are taken out of the column; without it their content
    // is blanked and the frames remain.
    mode.SetDeleteKind(removeTime ? DD_DropMode::eDeleteRemoves : DD_DropMode::eDeleteBlanks);
    mode.SetFunction(DD_DropMode::eCreateKeyframe, true);
    Execute(new DC_RemoveCellsCommand(m_animationSet, true, iterator, mode, scene->GetId(), -1, true),
            TimingText("Delete Cells"));
}
