#pragma once

// A command over a scene whose pegs and bones come out of undo and redo
// exactly as they were: a frame inserted into a peg and taken out again, a
// key added and removed or a bar dropped and lifted leave the curves and
// the span other than they were (a velocity stretched to the new end, a key
// moved off its frame), so the reverse also holds the keys and timing of
// every keyed level the command changed and gives them back after its own
// reverse ran.

#include "Service/Commands/DC_Command.h"

#include <memory>
#include <string>

class CDopeSheetObj;
class DC_PegSnapshot;
class UT_UndoRedoManager;

// The scene's stored bytes, to tell whether an action changed it.
std::string DC_StoredScene(const CDopeSheetObj* scene);

// The keyed levels of a scene as they stand, for DC_KeepPegsCommand::Reverse.
class DC_KeyedLevels
{
public:
    explicit DC_KeyedLevels(const CDopeSheetObj* scene);
    DC_KeyedLevels(DC_KeyedLevels&&) noexcept;
    ~DC_KeyedLevels();

private:
    friend class DC_KeepPegsCommand;
    std::unique_ptr<DC_PegSnapshot> m_pegs;
};

class DC_KeepPegsCommand : public DC_Command
{
public:

    // Runs inner (which may be null) on the scene.
    DC_KeepPegsCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                       std::unique_ptr<UT_Command> inner);
    ~DC_KeepPegsCommand() override;

    // The reverse of an edit already made, whose own reverse is undo, that
    // began on the scene as before holds it.
    static std::unique_ptr<UT_Command> Reverse(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                               std::unique_ptr<UT_Command> undo, const DC_KeyedLevels& before);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    DC_KeepPegsCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                       std::unique_ptr<UT_Command> inner, std::unique_ptr<DC_PegSnapshot> pegs);

    std::unique_ptr<UT_Command> m_inner;
    // Given back after inner ran; null for the first run of an edit.
    std::unique_ptr<DC_PegSnapshot> m_pegs;
};

// One action of the user on a scene recorded as one step, whatever commands
// it runs and records on its way: its undo gives the keyed levels back
// exactly, and an action that leaves the scene's stored bytes as they were
// takes back what it gathered and records nothing. Within a mark an outer
// action opened, the outer action records.
class DC_SceneStep
{
public:
    DC_SceneStep(CAnimationSetObj* set, const CDopeSheetObj* scene);
    // An action that did not close takes back what it gathered.
    ~DC_SceneStep();
    DC_SceneStep(const DC_SceneStep&) = delete;
    DC_SceneStep& operator=(const DC_SceneStep&) = delete;

    // True when the action recorded a step (or left it to the outer one
    // with a change made).
    bool Close(const UT_String& label);

private:
    CAnimationSetObj* m_set = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    const CDopeSheetObj* m_scene = nullptr;
    bool m_opened = false;
    std::string m_before;
    std::unique_ptr<DC_KeyedLevels> m_pegs;
};
