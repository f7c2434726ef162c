/*
 * Swaps a note's text for the held one, tells the sheet's observers, and hands back a command of
 * the same class holding the text it replaced. Undo and redo are therefore the same Execute run
 * with the two texts exchanged. The cell form works through a held iterator, which has to be
 * rebound before it runs again; the element form keeps only ids and looks its level up on each
 * run.
 */
#include "Service/Commands/DC_NoteCommands.h"

#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

DC_ModifyCellNoteCommand::DC_ModifyCellNoteCommand(CAnimationSetObj* set, const UT_String& note,
                                                   const AS_CellIterator& cell, const AS_DopeSheetId& scene)
    : DC_Command(set, true, scene)
    , m_note(note)
    , m_it(cell)
{}

void DC_ModifyCellNoteCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_ModifyCellNoteCommand::Execute()
{
    UT_String before;
    // Both the level and the iterator's sheet must be there before anything is written or
    // announced.
    if (AS_DrawingLevelObj* level = m_it.GetCurrentDrawingLevelPtr(); level && m_it.GetDopeSheet()) {
        const int frame = m_it.GetCurrentFrame();
        before = level->GetCellAnnotation(frame);
        level->SetCellAnnotation(frame, m_note);
        // The application's selection is moved to the edited cell before the sheet hears of the
        // new note.
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_it);
        m_animationSet->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eCellNoteChanged,
                                                               m_it);
    }
    return new DC_ModifyCellNoteCommand(m_animationSet, before, m_it, GetSceneId());
}

DC_ModifyElementNoteCommand::DC_ModifyElementNoteCommand(CAnimationSetObj* set, const UT_String& note,
                                                         DopeSheetLevelId level, const AS_DopeSheetId& scene)
    : DC_Command(set, true, scene)
    , m_note(note)
    , m_level(level)
{}

UT_Command* DC_ModifyElementNoteCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    AS_DopeSheetLevelObj* level = scene ? scene->GetLevelPtr(m_level) : nullptr;
    // A missing set or scene ends here too, since either leaves the level null.
    if (!level)
        return nullptr;
    // Held by value, so that the old text outlives the write on the next line.
    const UT_String before = level->GetAnnotation();
    level->SetAnnotation(m_note);
    m_animationSet->GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eElementNoteChanged,
                                                          *scene, level);
    return new DC_ModifyElementNoteCommand(m_animationSet, before, m_level, GetSceneId());
}
