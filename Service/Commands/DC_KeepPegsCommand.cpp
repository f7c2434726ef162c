/*
 * Wraps an edit of a scene so that undo and redo give its keyed levels back exactly. A snapshot
 * taken before the edit is compared with the scene after it, and the levels that differ travel
 * with the edit's own reverse in a new keep-pegs command. Running that command runs the inner
 * reverse first, then lays the saved levels over the result, and builds the next reverse in the
 * same way. The scene step does this for a whole user action, gathering its commands between an
 * undo mark and a closing call.
 */
#include "Service/Commands/DC_KeepPegsCommand.h"

#include "Service/Commands/DC_PegSnapshot_p.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>

// The length is passed explicitly because the stored bytes may contain zeros. A null scene gives
// an empty string.
std::string DC_StoredScene(const CDopeSheetObj* scene)
{
    if (!scene)
        return std::string();
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    scene->Store(store);
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
}

// A null scene gets an empty snapshot, not a null pointer, because Reverse dereferences m_pegs
// unchecked.
DC_KeyedLevels::DC_KeyedLevels(const CDopeSheetObj* scene)
    : m_pegs(scene ? std::make_unique<DC_PegSnapshot>(*scene) : std::make_unique<DC_PegSnapshot>())
{}

// Defaulted here, where DC_PegSnapshot is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
DC_KeyedLevels::DC_KeyedLevels(DC_KeyedLevels&&) noexcept = default;
DC_KeyedLevels::~DC_KeyedLevels() = default;

DC_KeepPegsCommand::DC_KeepPegsCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                       std::unique_ptr<UT_Command> inner)
    : DC_KeepPegsCommand(set, notify, scene, std::move(inner), nullptr)
{}

DC_KeepPegsCommand::DC_KeepPegsCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                       std::unique_ptr<UT_Command> inner, std::unique_ptr<DC_PegSnapshot> pegs)
    : DC_Command(set, notify, scene)
    , m_inner(std::move(inner))
    , m_pegs(std::move(pegs))
{}

DC_KeepPegsCommand::~DC_KeepPegsCommand() = default;

// Must run while the scene still stands as the edit left it, since the changed levels are found by
// comparing before with the scene as it is now. When the scene cannot be found, undo comes back
// unwrapped.
std::unique_ptr<UT_Command> DC_KeepPegsCommand::Reverse(CAnimationSetObj* set, bool notify,
                                                        const AS_DopeSheetId& scene, std::unique_ptr<UT_Command> undo,
                                                        const DC_KeyedLevels& before)
{
    CDopeSheetObj* sheet = set ? set->GetDopeSheet(scene) : nullptr;
    if (!sheet)
        return undo;
    auto changed = std::make_unique<DC_PegSnapshot>(before.m_pegs->ChangedIn(DC_PegSnapshot(*sheet)));
    return std::unique_ptr<UT_Command>(new DC_KeepPegsCommand(set, notify, scene, std::move(undo), std::move(changed)));
}

UT_Command* DC_KeepPegsCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    if (!scene)
        return m_inner ? m_inner->Execute() : nullptr;
    // Taken before inner runs; both the restoring and the next reverse are measured against it.
    const DC_PegSnapshot before(*scene);
    std::unique_ptr<UT_Command> reverse(m_inner ? m_inner->Execute() : nullptr);
    if (m_pegs) {
        // An undo or a redo: the levels the edit left alone stay as they
        // are, those it changed take the state it found or made.
        std::vector<DopeSheetLevelId> restored = before.ChangedIn(DC_PegSnapshot(*scene)).Restore(*scene);
        // Restored second, so for a level in both sets the state in m_pegs wins. An id already
        // listed is not added again and so is not notified twice.
        for (DopeSheetLevelId id : m_pegs->Restore(*scene))
            if (std::find(restored.begin(), restored.end(), id) == restored.end())
                restored.push_back(id);
        if (m_notify)
            for (DopeSheetLevelId id : restored)
                m_animationSet->GetDopeSheetNotifProxy()->NotifySceneElement(
                    nullptr, AS_DopeSheetUpdateData::ePegChanged, *scene, scene->GetLevelPtr(id));
    }
    // Compared after the restoring, so the reverse holds the net change of this run.
    auto changed = std::make_unique<DC_PegSnapshot>(before.ChangedIn(DC_PegSnapshot(*scene)));
    // With no reverse from inner and no changed level there is nothing to undo. If just the levels
    // changed, the new command carries a null inner, which Execute accepts.
    if (!reverse && changed->IsEmpty())
        return nullptr;
    return new DC_KeepPegsCommand(m_animationSet, m_notify, GetSceneId(), std::move(reverse), std::move(changed));
}

int DC_KeepPegsCommand::GetSize()
{
    return int(sizeof(*this)) + (m_inner ? m_inner->GetSize() : 0) + (m_pegs ? m_pegs->GetSize() : 0);
}

void DC_KeepPegsCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    if (m_inner)
        m_inner->RestoreContext();
}

DC_SceneStep::DC_SceneStep(CAnimationSetObj* set, const CDopeSheetObj* scene)
    : m_set(set)
    , m_undo(set ? set->GetUndoRedoManager() : nullptr)
    , m_scene(scene)
{
    if (!m_undo || !scene)
        return;
    // Stored even inside an outer action's mark, because Close reports a change in that case too.
    m_before = DC_StoredScene(scene);
    // m_opened stays false here, so neither Close nor the destructor touches a mark that belongs
    // to the outer action.
    if (m_undo->IsUndoMarkOpen())
        return;
    m_undo->OpenUndoMark();
    m_opened = true;
    m_pegs = std::make_unique<DC_KeyedLevels>(scene);
}

DC_SceneStep::~DC_SceneStep()
{
    if (m_opened)
        m_undo->RevertUndoMark();
}

bool DC_SceneStep::Close(const UT_String& label)
{
    if (!m_undo || !m_scene)
        return false;
    const bool changed = DC_StoredScene(m_scene) != m_before;
    if (!m_opened)
        return changed;
    // Cleared before the mark is reverted or taken, so that the destructor does not revert it a
    // second time.
    m_opened = false;
    if (!changed) {
        m_undo->RevertUndoMark();
        return false;
    }
    std::unique_ptr<UT_ComplexCommand> gathered = m_undo->TakeUndoMark();
    if (!gathered)
        return false;
    std::unique_ptr<UT_Command> reverse =
        DC_KeepPegsCommand::Reverse(m_set, true, m_scene->GetId(), std::move(gathered), *m_pegs);
    m_undo->AddUndo(reverse, label);
    return true;
}
