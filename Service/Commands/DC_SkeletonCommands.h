#pragma once

// The skeleton commands. DC_UpdateSkeletonCommand changes one display
// attribute of a skeleton level (colour, vector quality, deformation, the
// decorations the scene view shows) or its name, labelling itself; its
// statics put every bone under a skeleton back at its resting position.
// DC_CreateSkeletonCommand adds skeletons beside a reference level, each
// with its bone group and skin group.

#include "Service/Commands/DC_Command.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <vector>

class CAnimationSetObj;
class UT_ComplexCommand;

class DC_UpdateSkeletonCommand : public UT_Command
{
public:
    enum enSkeletonDataType : int {
        eColor = 0,
        eVectorQuality = 1,
        eDisableDeformation = 2,
        eShowSkeleton = 3,
        eShowPegCurve = 4,
        eShowRoot = 5,
        eShowBoneInfluences = 6,
        eRename = 7,
    };

    // The attributes in the skeleton's own order; the name is copied by
    // the command, never owned by the record.
    struct stSkeletonData_t
    {
        std::uint8_t m_color[4] = {0, 0, 0, 0};
        std::int32_t m_vectorQuality = 0;
        bool m_disableDeformation = false;
        bool m_skeletonFlag = false;
        bool m_showPegCurve = false;
        bool m_showRoot = false;
        bool m_showInfluences = false;
        const UT_String* m_newName = nullptr;
    };

    DC_UpdateSkeletonCommand(CAnimationSetObj* set, DopeSheetLevelId level, enSkeletonDataType kind,
                             stSkeletonData_t data, const AS_DopeSheetId& scene);
    DC_UpdateSkeletonCommand(CAnimationSetObj* set, DopeSheetLevelId level, enSkeletonDataType kind,
                             stSkeletonData_t data, const GUT_CommandContext& context);

    // Null for a name in use and for an unknown kind.
    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_String GetLabel() const;
    bool ValidName(const UT_String& name) const;

    enSkeletonDataType GetKind() const { return m_kind; }
    const stSkeletonData_t& GetData() const { return m_data; }

    // The undo of putting every bone under the skeleton back at rest, at
    // all frames or at one; null when nothing changed.
    static UT_ComplexCommand* copyRestingPositionAllFramesAndReturnUndoCommand(CAnimationSetObj* set,
                                                                               DopeSheetLevelId skeleton);
    static UT_ComplexCommand* copyRestingPositionCurrentFrameAndReturnUndoCommand(CAnimationSetObj* set,
                                                                                  DopeSheetLevelId skeleton,
                                                                                  int frame);

private:
    enSkeletonDataType m_kind;
    stSkeletonData_t m_data;
    DopeSheetLevelId m_levelId = AS_NoLevelId;
    CAnimationSetObj* m_animationSet; // not owned
    UT_String m_newName;
    GUT_CommandContext m_context;
};

class DC_CreateSkeletonCommand : public DC_Command
{
public:
    // The int after the count is the importer's; nothing reads it.
    DC_CreateSkeletonCommand(CAnimationSetObj* set, bool notify, const UT_String& name, int count, int unused,
                             AS_COVisIdx position, int factoryValue, const AS_DopeSheetId& scene);

    // The removal of every level made; null, with nothing left behind, when
    // a name cannot be made unique (the user is told).
    UT_Command* Execute() override;

    // Skeletons and their groups, in the order made.
    const std::vector<DopeSheetLevelId>& GetCreatedIds() const { return m_created; }

private:
    UT_String m_name;
    AS_COVisIdx m_position;
    std::vector<DopeSheetLevelId> m_created;
    int m_count;
    int m_factoryValue;
};
