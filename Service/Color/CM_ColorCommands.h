#pragma once

// The undoable colour commands and colour recovery. A drawing that comes
// back without its palettes (loaded into another project, pasted, kept
// while its colours were deleted) brings a recovery table; RecoverPalette
// re-creates the colours the project lacks, brings existing ones up to the
// recorded values when the list's automatic colour update is on, and
// records the whole change as one undo step "Colour Recovery". Both
// commands keep their state in the memory stream of a UT_StreamCommand,
// re-read on every execution, and never hold palette colours between
// executions. CM_RecoverColors is stored as type 123.

#include "Service/Color/CM_ColorRecoveryInfo.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Persistence/UT_StreamCommand.h"

#include <vector>

class CM_BaseColorObj;
class CM_Palette;
class CM_PaletteList;

// The palette list the colour commands work on.
class CM_BaseCommand
{
public:
    explicit CM_BaseCommand(CM_PaletteList* list)
        : m_list(list)
    {}
    CM_PaletteList* GetList() const { return m_list; }

protected:
    CM_PaletteList* m_list;
};

class CM_PaletteListCmd
{
public:
    // Leaves every record without a colour: re-created colours go to a
    // palette, the others are deleted.
    static void RecoverPalette(CM_PaletteList* list, CM_ColorRecoveryTable& table, AS_DopeSheetId const& scene);
};

// Restores a colour to the state it had when the command was made.
class CM_EditColorCommand : public UT_StreamCommand, public CM_BaseCommand
{
public:
    CM_EditColorCommand(CM_PaletteList* list, CM_BaseColorObj const& color, AS_DopeSheetId const& scene);
    ~CM_EditColorCommand() override;

    // The reverse command, capturing the colour as it was; null when the
    // stream cannot be read back.
    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    GUT_CommandContext m_context;
};

// Removes re-created colours (remove mode) or puts them back, with the
// palettes their removal emptied.
class CM_RecoverColors : public UT_StreamCommand, public CM_BaseCommand, public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 123;

    // No list, scene -1: a command about to load.
    CM_RecoverColors();
    // Streams the records and palettes in; the vectors stay the caller's.
    CM_RecoverColors(std::vector<CM_ColorRecoveryInfo>* records, std::vector<CM_Palette*>* palettes, bool removeMode,
                     CM_PaletteList* list, AS_DopeSheetId const& scene);
    ~CM_RecoverColors() override;

    UT_Command* Execute() override;
    void RestoreContext() override;

    // Records (count, then each), then palettes (count, then each typed).
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    bool IsRemoveMode() const { return m_removeMode; }

private:
    static void DeleteContents(std::vector<CM_ColorRecoveryInfo>* records, std::vector<CM_Palette*>* palettes);
    // Drops the loaded vectors and what they hold.
    void DiscardLoaded();
    // Drops the loaded vectors only: an execution took what they held.
    void FreeLoaded();

    bool m_removeMode = true;
    std::vector<CM_ColorRecoveryInfo>* m_records = nullptr;
    std::vector<CM_Palette*>* m_palettes = nullptr;
    GUT_CommandContext m_context;
};
