/*
 * Carries out renames, locks and media-sequence changes, each Execute returning a new command that
 * undoes it and can be run in turn for redo. What undo needs is read before anything changes: the
 * old name, each drawing's lock, or the level's current sequences. Drawings and levels are kept as
 * ids and a cell iterator and looked up again on each run. With m_notify set, a run is also
 * announced through the animation set's notification proxy.
 */
#include "Service/Commands/DC_DrawingNameCommands.h"

#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

namespace {

// Deletion is a flag on the list entry, not something asked of the level itself, so the list is
// walked to find the entry. An id with no entry counts as not live. The level's type is not tested
// here; the caller's cast does that.
bool IsLiveDrawingLevel(const CDopeSheetObj& scene, DopeSheetLevelId id)
{
    for (int i = 0; i < scene.GetNumberOfLevel(); ++i) {
        const CDopeSheetObj::LevelListElem& e = scene.GetLevelListElem(i);
        if (e.GetLevel()->GetLevelId() == id)
            return !e.IsDeleted();
    }
    return false;
}

} // namespace

DC_CellsCommand::DC_CellsCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                 const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
{}

void DC_CellsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

// Renaming.

DC_RenameDrawingCommand::DC_RenameDrawingCommand(CAnimationSetObj* set, bool notify, AS_DopeSheetId drawingScene,
                                                 DopeSheetLevelId level, DopeSheetDrawingId drawing,
                                                 const UT_String& name, const AS_CellIterator& it,
                                                 const AS_DopeSheetId& scene)
    : DC_CellsCommand(set, notify, it, scene)
    , m_drawingScene(drawingScene)
    , m_level(level)
    , m_drawing(drawing)
    , m_name(name)
{}

UT_Command* DC_RenameDrawingCommand::Execute()
{
    // A failed lookup hands null down the chain, so the one test on drawing covers a missing set,
    // scene, level or drawing and a level of another type.
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(m_drawingScene) : nullptr;
    auto* level = scene && IsLiveDrawingLevel(*scene, m_level)
                      ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtr(m_level))
                      : nullptr;
    AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return nullptr;
    // Read before Rename. For a rename from A to B the reverse carries A, and running that reverse
    // yields one that carries B.
    const UT_String before = drawing->GetNameSuffix();
    drawing->Rename(m_name);
    auto* reverse = new DC_RenameDrawingCommand(m_animationSet, m_notify, m_drawingScene, m_level, m_drawing, before,
                                                m_it, GetSceneId());
    if (m_notify) {
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        // The drawing's scene need not be the one the global iterator is on. If they differ, the
        // global selection is left alone and the notification still goes out.
        if (global.GetDopeSheet() == scene)
            global.CopySelection(m_it);
        m_animationSet->GetDopeSheetNotifProxy()->NotifyDrawingLevel(
            nullptr, AS_DopeSheetUpdateData::eDrawingNameChanged,
            AS_DrawingKey(m_drawingScene, level->GetCommonLevelId(), m_drawing), *scene, level, drawing);
    }
    return reverse;
}

// Locking.

DC_LockDrawingCommand::DC_LockDrawingCommand(CAnimationSetObj* set, bool notify, bool lock, AS_CellIterator it,
                                             const AS_DopeSheetId& scene, States states)
    : DC_CellsCommand(set, notify, it, scene)
    , m_lock(lock)
    , m_states(std::move(states))
{}

UT_Command* DC_LockDrawingCommand::Execute()
{
    // The selection is rebuilt on each run, so it covers what the cells expose at that moment. No
    // cells are gathered, since only the keys are used.
    DC_DrawingSelection drawings;
    drawings.BuildSelectionFromIterator(m_it, false);
    States before;
    bool first = true;
    for (auto info = drawings.BeginDrawing(); info != drawings.EndDrawing(); ++info) {
        const AS_DrawingKey& key = info->GetKey();
        CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(key.scene) : nullptr;
        auto* level = scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(key.level)) : nullptr;
        if (!level)
            continue;
        AS_DopeSheetDrawingObj* drawing = level->GetDrawing(key.drawing);
        // A key without a drawing gets no entry, so the reverse falls back on its single state for
        // it.
        if (drawing)
            before.emplace_back(key, drawing->IsDrawingLocked());
        // An entry in m_states outranks m_lock. If A is unlocked and B locked when both are
        // locked, before holds A false and B true; the reverse, made with false, unlocks A and
        // keeps B locked.
        bool lock = m_lock;
        for (auto const& [own, state] : m_states)
            if (own == key)
                lock = state;
        level->LockDrawing(key.drawing, lock);
        // At most one announcement per run, for the first drawing whose level is found. It is sent
        // inside the loop, before the later drawings are changed.
        if (m_notify && first && m_it.GetDopeSheet()) {
            AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_it);
            m_animationSet->GetDopeSheetNotifProxy()->NotifyDrawingLevel(
                nullptr, AS_DopeSheetUpdateData::eDrawingLockChanged, key, *m_it.GetDopeSheet(), level,
                level->GetDrawing(key.drawing));
        }
        first = false;
    }
    return new DC_LockDrawingCommand(m_animationSet, m_notify, !m_lock, m_it, GetSceneId(), std::move(before));
}

// Media sequences.

DC_MediaCommand::DC_MediaCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                 const AS_DopeSheetId& scene)
    : DC_CellsCommand(set, notify, it, scene)
{
    if (const AS_MediaLinkLevelObj* level = m_it.GetCurrentMediaLinkLevelPtr())
        m_sequences = level->GetSequences();
}

UT_Command* DC_MediaCommand::Execute()
{
    // Has to be made before SetSequences, because its constructor copies the sequences the level
    // holds at that moment. Made afterwards it would copy m_sequences, and undo would change
    // nothing.
    auto* reverse = new DC_MediaCommand(m_animationSet, m_notify, m_it, GetSceneId());
    if (AS_MediaLinkLevelObj* level = m_it.GetCurrentMediaLinkLevelPtr()) {
        level->SetSequences(m_sequences);
        level->BuildCellCol();
        if (m_notify && m_it.GetDopeSheet())
            m_animationSet->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged,
                                                                   m_it);
    }
    return reverse;
}
