/*
 * Drags the scale or the pivot of one peg or element live, then turns the result into an undoable
 * update. The first move that changes something creates m_group and, for peg functions, takes
 * copies of them; each later move copies those back before writing, so moves do not add up.
 * Observers are told after every change. Finalize keeps the dragged values aside, restores the
 * starting state and lets an update command apply them, so that the command starts from the state
 * before the drag. Initialize must come first, as it sets the level and the animation set used
 * throughout.
 */
#include "GUI/ScenePlanning/Tools/DC_InteractiveScaleCommand.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_FunctionType.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <cmath>

namespace {

// Missing preferences count as the option being off.
bool ScaleConstantKeys()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return preferences && preferences->createConstantKeyFrame;
}

std::unique_ptr<CFunctionBase> ScaleCopy(CFunctionBase* function)
{
    return function ? function->Duplicate(true) : nullptr;
}

std::unique_ptr<C3DFunction> ScalePathCopy(C3DFunction* function)
{
    return function ? function->Duplicate(true) : nullptr;
}

} // namespace

DC_InteractiveScaleCommand::DC_InteractiveScaleCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveCommand(settings)
{}

DC_InteractiveScaleCommand::~DC_InteractiveScaleCommand() = default;

DC_InteractiveScalePegCommand::DC_InteractiveScalePegCommand(SPO_SettingsMgr* settings, AS_DopeSheetLevelObj* level)
    : DC_InteractiveScaleCommand(settings)
    , m_level(level)
    , m_peg(dynamic_cast<AS_PegLevelBase*>(level))
{}

// Defined here because the header only forward-declares the function and group types, and
// unique_ptr needs them complete to delete them.
DC_InteractiveScalePegCommand::~DC_InteractiveScalePegCommand() = default;

void DC_InteractiveScalePegCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level)
{
    m_animationSet = set;
    m_level = level;
    // Null for a level that is no peg; Scale then does nothing, and MovePivot still works if the
    // level is an element.
    m_peg = dynamic_cast<AS_PegLevelBase*>(level);
    m_lastFrame = false;
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level))
        m_savedElementPivot = element->GetScalePivot();
    m_interactive = true;
}

// Tells the scene's observers that m_level changed. Without a scene or a notifier it returns
// quietly; the model change made by the caller stays.
void DC_InteractiveScalePegCommand::Announce(int kind)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!scene || !m_animationSet->GetDopeSheetNotifProxy())
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = m_level;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = AS_DopeSheetUpdateData::enNotifKind(kind);
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

// Starts the recording; m_peg must not be null. With fixRange the peg's key range is first fitted
// to the current frame, given relative to the first keyframe: frame 12 with a first keyframe of 10
// passes 2. The reverse of that step waits in m_rangeReverse until Finalize adds it behind the
// reverse of the update.
void DC_InteractiveScalePegCommand::Open(bool fixRange)
{
    m_group = std::make_unique<UT_ComplexCommand>();
    const int frame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    if (fixRange)
        m_rangeReverse.reset(
            DC_UpdatePegCommand::fixPegStartNDuration(m_peg, frame - m_peg->GetFirstKeyframe(), m_animationSet));
    // Copied after the range step, so putting them back does not undo the fitted range.
    m_savedEW = ScaleCopy(m_peg->GetPegScaleEW());
    m_savedNS = ScaleCopy(m_peg->GetPegScaleNS());
    m_savedPivot = ScalePathCopy(m_peg->GetPegPivotPoint());
}

// Keys both scale functions at the frame, each from its saved copy. The values are absolute, so a
// repeated call with the same numbers gives the same curve.
void DC_InteractiveScalePegCommand::Scale(double ns, double ew, int frame)
{
    if (!m_peg)
        return;
    if (!m_group)
        Open(true);
    // Read after Open, because the range step there can change the first keyframe.
    const int t = frame - m_peg->GetFirstKeyframe();
    // True on the last frame of the range: first keyframe 5, duration 10 and frame 14 give t = 9,
    // and 10 == 9 + 1. Once set, the flag holds until the next Initialize and suppresses the
    // snapping below.
    if (m_peg->GetKeyframeDuration() == t + 1)
        m_lastFrame = true;
    struct Axis
    {
        CFunctionBase* live;
        CFunctionBase* saved;
        enSPFunctionType kind;
        double value;
    };
    for (Axis axis : {Axis{m_peg->GetPegScaleEW(), m_savedEW.get(), eSPFunctionScaleEW, ew},
                      Axis{m_peg->GetPegScaleNS(), m_savedNS.get(), eSPFunctionScaleNS, ns}}) {
        if (!axis.live)
            continue;
        if (axis.saved)
            axis.live->MakeCopy(axis.saved, true);
        // Asked after the restore and before the new key, so the answer describes the curve as it
        // was before the drag.
        const bool snap = m_peg->ShouldSnapLastFrame(axis.kind);
        axis.live->MakeKeyPoint(t, axis.value, false, 0.0, true);
        if (snap && !m_lastFrame)
            m_peg->SnapLastFrame(axis.kind);
    }
    Announce(AS_DopeSheetUpdateData::ePegChanged);
}

void DC_InteractiveScalePegCommand::MovePivot(VS_Vector& p, int frame)
{
    // An element has a plain scaling pivot instead of a function. Its z is kept, and the group is
    // created merely so that Finalize sees a change to record.
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level)) {
        if (!m_group)
            m_group = std::make_unique<UT_ComplexCommand>();
        C3DPoint pivot = element->GetScalePivot();
        pivot.x = p.x;
        pivot.y = p.y;
        element->SetScalePivot(pivot);
        Announce(AS_DopeSheetUpdateData::eElementChanged);
        return;
    }
    if (!m_peg || !m_peg->GetPegPivotPoint())
        return;
    const C3DPoint n(p.x, p.y, 0.0f);
    const bool shift = PL_Keyboard::Flags(true).IsShiftPressed();
    // The range is fitted only when a key is about to be written; shifting the existing pivot keys
    // needs no new frame in the range.
    if (!m_group)
        Open(shift || m_peg->GetPegPivotPoint()->GetPointList().empty());
    C3DFunction* pivot = m_peg->GetPegPivotPoint();
    if (m_savedPivot)
        pivot->MakeCopy(m_savedPivot.get());
    const int t = frame - m_peg->GetFirstKeyframe();
    // An empty pivot function, or Shift, puts a key at this frame: an existing key there is moved,
    // otherwise one is added.
    if (pivot->GetPointList().empty() || shift) {
        if (pivot->IsKeyPoint(t)) {
            double at = t;
            pivot->MovePoint(pivot->GetKeyPointNumber(t), n, at);
        } else {
            short index = 0;
            pivot->AddPoint(ScaleConstantKeys(), n, t, index, false, false, 0.0);
        }
    } else {
        // The pivot is kept in the peg's turned frame; the point comes in
        // its untouched one.
        const C3DPoint now = m_peg->GetPegPivotPointValueAt(frame, false);
        // The negated total rotation, brought within one turn: 350 from the function plus 30
        // static gives -380, which becomes -20 degrees.
        const double a =
            std::fmod(-(m_peg->GetPegRotationAngleValueAt(frame) + m_peg->GetPegStaticRotation()), 360.0);
        VS_Matrix turn;
        turn.RotateZMatrix(float(a * M_PI / 180.0));
        const VS_Vector turned = turn.TransformVector(VS_Vector(n.x, n.y, 0.0f));
        // The shift that brings the pivot's value at this frame onto the point. With no rotation,
        // a pivot at (2, 1) and a point at (5, 1) give (3, 0). As `now` is read after the restore,
        // it is measured from the starting pivot on every move.
        C3DPoint by(turned.x - now.x, turned.y - now.y, 0.0f - now.z);
        pivot->OffsetFunction(by);
    }
    Announce(AS_DopeSheetUpdateData::ePegChanged);
}

void DC_InteractiveScalePegCommand::Finalize(SP_ToolContext& context)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = context.undoRedoManager;
    // No group means no move changed anything, so a plain click records nothing.
    if (m_group && scene && m_level) {
        auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level);
        // Elements are tested before pegs, in the same order as in MovePivot, because a level can
        // pass both casts.
        if (m_selectedHandle == 3 && element) {
            const C3DPoint now = element->GetScalePivot();
            element->SetScalePivot(m_savedElementPivot);
            DC_UpdateElementCommand::stElementData_t data;
            data.x = now.x;
            data.y = now.y;
            data.z = now.z;
            DC_UpdateElementCommand update(m_animationSet, m_level->GetLevelId(),
                                           DC_UpdateElementCommand::eScalingPivot, data, scene->GetId());
            m_group->AddCommand(update.Execute());
            if (undo)
                undo->AddUndo(m_group.release(), update.GetLabel());
        } else if (m_selectedHandle == 3 && m_peg) {
            DC_UpdatePegCommand::stPegData_t data;
            if (C3DFunction* pivot = m_peg->GetPegPivotPoint()) {
                // The dragged function is duplicated before the saved one overwrites it; the other
                // order would lose the drag.
                data.m_function3d = pivot->Duplicate(true).release();
                if (m_savedPivot)
                    pivot->MakeCopy(m_savedPivot.get());
            }
            DC_UpdatePegCommand update(m_animationSet, m_level->GetLevelId(), DC_UpdatePegCommand::ePivot, data,
                                       scene->GetId());
            m_group->AddCommand(update.Execute());
            m_group->AddCommand(m_rangeReverse.release());
            if (undo)
                undo->AddUndo(m_group.release(), update.GetLabel());
        } else if (m_peg) {
            // Returns a copy of the dragged curve and puts the saved one back into the peg. Both
            // axes go through this before either update runs.
            auto restore = [](CFunctionBase* live, std::unique_ptr<CFunctionBase> const& saved) {
                CFunctionBase* final = live ? live->Duplicate(true).release() : nullptr;
                if (live && saved)
                    live->MakeCopy(saved.get(), true);
                return final;
            };
            DC_UpdatePegCommand::stPegData_t ns;
            ns.m_function = restore(m_peg->GetPegScaleNS(), m_savedNS);
            ns.m_noSnap = m_lastFrame;
            DC_UpdatePegCommand::stPegData_t ew;
            ew.m_function = restore(m_peg->GetPegScaleEW(), m_savedEW);
            ew.m_noSnap = m_lastFrame;
            DC_UpdatePegCommand nsUpdate(m_animationSet, m_level->GetLevelId(), DC_UpdatePegCommand::eScaleNS, ns,
                                         scene->GetId());
            DC_UpdatePegCommand ewUpdate(m_animationSet, m_level->GetLevelId(), DC_UpdatePegCommand::eScaleEW, ew,
                                         scene->GetId());
            const UT_String label = nsUpdate.GetLabel();
            // The two scale updates are separate commands; the undo mark binds them into one step
            // for the user.
            if (undo)
                undo->OpenUndoMark();
            m_group->AddCommand(nsUpdate.Execute());
            m_group->AddCommand(m_rangeReverse.release());
            if (undo) {
                undo->AddUndo(m_group.release(), label);
                undo->ExecuteBorrowed(ewUpdate, ewUpdate.GetLabel());
                undo->CloseUndoMark(label);
            } else {
                // Without an undo manager the update still has to run, but its reverse is of no
                // use and is deleted.
                delete ewUpdate.Execute();
            }
        }
    }
    // Whatever was not released to the undo manager is destroyed here, and the cleared level and
    // peg keep later moves from touching the model.
    m_group.reset();
    m_rangeReverse.reset();
    m_savedEW.reset();
    m_savedNS.reset();
    m_savedPivot.reset();
    m_level = nullptr;
    m_peg = nullptr;
    m_interactive = false;
}
