#pragma once

// DC_UpdateBoneCommand: changes one aspect of a bone level: its resting
// position, rotation or length, its name, its loop and key-frame span, its
// four animation functions, or its deformation influence. The bone twin of
// DC_UpdatePegCommand: a data kind selects the change, a value record
// carries its arguments, the command labels itself, and until it is
// executed it owns the functions its record holds.

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>

class AS_BoneLevelObj;
class CAnimationSetObj;
class CFunctionBase;
class UT_ComplexCommand;

class DC_UpdateBoneCommand : public UT_Command
{
public:
    enum enBoneDataType : int {
        eRestingPosition = 0,
        eRestingRotation = 1,
        eRestingLength = 2,
        eRename = 3,
        eLoopFlag = 4,
        eLoopType = 5,
        eLoopValue = 6,
        eChangeTiming = 7,
        eRestoreTiming = 8,
        eStretchTiming = 9,
        eRestoreStretchedTiming = 10,
        eStartAndDuration = 11,
        eStartDurationAndLoop = 12,
        eRemoveAllKeyframes = 13,
        eRestoreAllKeyframes = 14,
        eResetBone = 15,
        eRestoreResetBone = 16,
        eInfluenceType = 17,
        eRadiusTip0 = 18,
        eRadiusHeight00 = 19,
        eRadiusHeight01 = 20,
        eRadiusHeight02 = 21,
        eRadiusTip1 = 22,
        eRadiusHeight10 = 23,
        eRadiusHeight11 = 24,
        eRadiusHeight12 = 25,
        eRegionPath = 26,
        eInfluenceRegion = 27,
        eRotationFunction = 28,
        eLengthFunction = 29,
        ePositionXFunction = 30,
        ePositionYFunction = 31,
    };

    // The arguments of a change; the function pointers are owned by the
    // command holding the record.
    struct stBoneData_t
    {
        Keyframe::LoopTypes_t m_loopType = Keyframe::eLoopFixedLength;
        bool m_loopFlag = false;
        double m_value = 0.0;
        bool m_flag1 = false;
        bool m_flag2 = false;
        double m_value2 = 0.0;
        int m_start = 0;
        int m_duration = 0;
        double m_restingX = 0.0;
        double m_restingY = 0.0;
        double m_restingValue = 0.0;
        UT_String m_name;
        double m_restingLength = 0.0;
        double m_restingRotation = 0.0;
        double m_radiusTip0 = 0.0;
        double m_radiusHeight00 = 0.0;
        double m_radiusHeight01 = 0.0;
        double m_radiusHeight02 = 0.0;
        double m_radiusTip1 = 0.0;
        double m_radiusHeight10 = 0.0;
        double m_radiusHeight11 = 0.0;
        double m_radiusHeight12 = 0.0;
        std::int32_t m_influenceType = 1;
        GR_BezierPath2d m_regionPath;
        CFunctionBase* m_rotation = nullptr;
        CFunctionBase* m_positionX = nullptr;
        CFunctionBase* m_positionY = nullptr;
        CFunctionBase* m_length = nullptr;
    };

    DC_UpdateBoneCommand(CAnimationSetObj* set, DopeSheetLevelId level, enBoneDataType kind, stBoneData_t data,
                         const AS_DopeSheetId& scene);
    DC_UpdateBoneCommand(CAnimationSetObj* set, DopeSheetLevelId level, enBoneDataType kind, stBoneData_t data,
                         const GUT_CommandContext& context);
    ~DC_UpdateBoneCommand() override;
    DC_UpdateBoneCommand(const DC_UpdateBoneCommand&) = delete;
    DC_UpdateBoneCommand& operator=(const DC_UpdateBoneCommand&) = delete;

    // Null for a name in use and for an unknown kind. A command runs once.
    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_String GetLabel() const;
    // No level of the current scene is named like the text, in any case;
    // the bone itself counts.
    bool ValidName(const UT_String& name) const;

    enBoneDataType GetKind() const { return m_kind; }
    const stBoneData_t& GetData() const { return m_data; }

    // Stretches each of the bone's functions that has a key.
    static void StretchFunctionsDuration(AS_BoneLevelObj* bone, double factor, int offset);
    // Makes the bone's span hold the frame (relative to its first key frame);
    // the reverse, owned by the caller, or null when nothing had to change.
    static UT_Command* fixBoneStartNDuration(AS_BoneLevelObj* bone, int frame, CAnimationSetObj* set);
    // Puts the bone back at its resting position at every key of its span,
    // or at one frame (keyed there), filing the undo steps into undo.
    static void copyRestingBonePositionAllFramesAndAddUndoCommandToComplexCommand(UT_ComplexCommand* undo,
                                                                                  CAnimationSetObj* set,
                                                                                  AS_BoneLevelObj* bone);
    static void copyRestingBonePositionCurrentFrameAndAddUndoCommandToComplexCommand(UT_ComplexCommand* undo,
                                                                                     CAnimationSetObj* set,
                                                                                     AS_BoneLevelObj* bone, int frame);

private:
    void Apply(AS_BoneLevelObj& bone, enBoneDataType& reverseKind, stBoneData_t& reverse);
    void RestoreAllFunctions(AS_BoneLevelObj* bone);
    void ChangeTiming(AS_BoneLevelObj& bone);
    void RestoreTiming(AS_BoneLevelObj& bone);
    void StretchTiming(AS_BoneLevelObj& bone);
    void SetInfluence(AS_BoneLevelObj& bone) const;
    void ReleaseFunctions();

    bool m_executed = false;
    enBoneDataType m_kind;
    stBoneData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    UT_String m_newName;
    GUT_CommandContext m_context;
};
