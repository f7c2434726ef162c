#pragma once

// The undoable edits of a sound clip's lip-sync: its mode, the mouth code
// and drawing name of a frame, a fresh recognition of its codes, and the
// drawing names a sound element maps the mouths onto. The first four act
// on the clip under the held iterator's current frame in its current sound
// element; without one they change nothing and give null.

#include "Service/Commands/DC_Command.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <vector>

class SE_SoundConverterProgressIntrf;

// Whether a phoneme recogniser is installed; without one a computation
// would wipe the clip's codes and find none.
bool DC_CanComputeLipSync();

// Shows the mouths (a progress given: computing them first when the clip
// has none) or hides them (null). A show that would have to compute
// without a recogniser changes nothing and gives null.
class DC_ShowHideLipSyncCommand : public DC_Command
{
public:
    DC_ShowHideLipSyncCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                              SE_SoundConverterProgressIntrf* progress, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    int GetSize() override { return 96; }
    void RestoreContext() override;

private:
    // The reverse of a hide shows again without computing.
    DC_ShowHideLipSyncCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, bool show,
                              const AS_DopeSheetId& scene);

    AS_CellIterator m_it;
    SE_SoundConverterProgressIntrf* m_progress; // not owned
    bool m_show;
    bool m_direct = false;
};

// The mouth code of the frame, as the user sets it; validating marks the
// clip's codes valid.
class DC_SetLipSyncUserInfoCommand : public DC_Command
{
public:
    DC_SetLipSyncUserInfoCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, int code,
                                 bool validate, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    int GetSize() override { return 4; }
    void RestoreContext() override;

private:
    AS_CellIterator m_it;
    int m_oldCode;
    int m_newCode;
    bool m_oldValid;
    bool m_validate;
};

// The drawing name of the frame.
class DC_SetLipSyncNameCommand : public DC_Command
{
public:
    DC_SetLipSyncNameCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const UT_String& oldName,
                             const UT_String& newName, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_it;
    UT_String m_oldName;
    UT_String m_newName;
};

// Recognises the clip's codes afresh; the reverse writes back the codes,
// names and valid flag saved when it was made, and its own reverse the
// recognised ones, so redo never recognises again. Without a recogniser
// the recognition changes nothing and gives null.
class DC_RecomputeLipSyncCommand : public DC_Command
{
public:
    DC_RecomputeLipSyncCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                               const AS_DopeSheetId& scene, SE_SoundConverterProgressIntrf* progress);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_it;
    bool m_recompute = true;
    SE_SoundConverterProgressIntrf* m_progress; // not owned
    std::vector<std::uint8_t> m_codes;
    std::vector<UT_String> m_names;
    bool m_valid = false;
};

// The drawing names, one per mouth code, that a sound element maps onto
// the drawings of a drawing element.
class DC_StoreLipsyncMapping : public DC_Command
{
public:
    DC_StoreLipsyncMapping(CAnimationSetObj* set, const AS_DopeSheetId& scene, const DopeSheetLevelId& soundLevel,
                           const DopeSheetLevelId& keyLevel, const std::vector<UT_String>& names);

    UT_Command* Execute() override;
    int GetSize() override;

private:
    DopeSheetLevelId m_soundLevel;
    DopeSheetLevelId m_keyLevel;
    std::vector<UT_String> m_names;
};
