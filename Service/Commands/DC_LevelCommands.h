#pragma once

// Commands that add levels to a scene and take them away. Every creation is
// undone by a removal; a removal is undone by putting the very levels back
// from a memory copy, clones and the whole level tree included.

#include "Service/Commands/DC_Command.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

// Makes count levels of one kind and places them beside the level at a
// visible position: before it, or after its branch; under the reference's
// parent when it has one.
class DC_CreateLevelCommand : public DC_Command
{
public:
    DC_CreateLevelCommand(CAnimationSetObj* set, bool notify, unsigned int count, const UT_String& name,
                          const AS_DopeSheetLevelType& kind, bool asNote, const AS_COVisIdx& position,
                          int factoryValue, const AS_DopeSheetId& scene, bool before);

    // Null, changing nothing, without the scene or when the levels cannot
    // be made.
    UT_Command* Execute() override;

    const std::vector<DopeSheetLevelId>& GetCreatedIds() const { return m_created; }

protected:
    virtual UT_Command* GetReverseCommand(const std::vector<DopeSheetLevelId>& ids);
    UT_Command* Create(bool reparent, bool underReference);

    unsigned int m_count;
    UT_String m_name;
    AS_DopeSheetLevelType m_kind;
    AS_COVisIdx m_position;
    int m_factoryValue;
    bool m_before;
    bool m_asNote;
    // The application's selection before the creation, which undo puts back.
    AS_CellIterator m_selection;
    std::vector<DopeSheetLevelId> m_created;
};

// Makes one level and joins it with the reference level: under it, or as
// its new parent. Undo puts the order back as it was before the joining,
// then removes the level.
class DC_CreateLevelReparentCommand : public DC_CreateLevelCommand
{
public:
    DC_CreateLevelReparentCommand(CAnimationSetObj* set, bool notify, const UT_String& name,
                                  const AS_DopeSheetLevelType& kind, const AS_COVisIdx& position, int factoryValue,
                                  const AS_CellIterator& selection, const AS_DopeSheetId& scene, bool underReference);

    UT_Command* Execute() override;

protected:
    UT_Command* GetReverseCommand(const std::vector<DopeSheetLevelId>& ids) override;

private:
    AS_CellIterator m_reparentSelection;
    bool m_underReference;
};

// Deletes levels; its reverse, saved before anything goes, brings them back.
class DC_RemoveLevelCommand : public DC_Command
{
public:
    // With a selection, the application's selection becomes it afterwards.
    DC_RemoveLevelCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                          const std::vector<DopeSheetLevelId>& ids, const AS_CellIterator& selection);
    DC_RemoveLevelCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                          const std::vector<DopeSheetLevelId>& ids);

    // Null, changing nothing, without the scene or when the levels cannot be
    // saved (the user is told).
    UT_Command* Execute() override;

    const std::vector<DopeSheetLevelId>& GetIds() const { return m_ids; }

private:
    std::vector<DopeSheetLevelId> m_ids;
    AS_CellIterator m_selection;
    bool m_hasSelection;
};

// Puts back levels saved when it was made: each whole, or, for a clone of
// a level that stays, without the shared data, which it takes from that
// level again. Then the scene's whole level tree as it was.
class DC_AddLevelCommand : public DC_Command
{
public:
    // Both save the listed levels at once; a stream failure throws DB_Exception.
    DC_AddLevelCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                       const std::vector<DopeSheetLevelId>& ids, const AS_CellIterator& selection);
    DC_AddLevelCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                       const std::vector<DopeSheetLevelId>& ids);

    UT_Command* Execute() override;
    int GetSize() override;

    // Record tags of the saved levels.
    enum Tag : unsigned short { eWholeLevel = 1, eClone = 2 };

    const DB_MemFile& GetStream() const { return m_stream; }

private:
    void Save();

    std::vector<DopeSheetLevelId> m_ids;
    DB_MemFile m_stream;
    AS_CellIterator m_selection;
    bool m_hasSelection;
};

// Adds a clone of a level (sharing its drawings) or an independent copy,
// under the scene's next id.
class DC_CloneLevelCommand : public DC_Command
{
public:
    DC_CloneLevelCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& selection,
                         const AS_DopeSheetId& scene, const DopeSheetLevelId& source);

    // Null when the source cannot be cloned.
    UT_Command* Execute() override;
    void RestoreContext() override;

protected:
    virtual bool Duplicates() const { return false; }

private:
    AS_CellIterator m_selection;
    DopeSheetLevelId m_source;
};

class DC_DuplicateLevelCommand : public DC_CloneLevelCommand
{
public:
    using DC_CloneLevelCommand::DC_CloneLevelCommand;

protected:
    bool Duplicates() const override { return true; }
};
