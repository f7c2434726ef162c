#pragma once

// DC_UpdatePegCommand: changes one aspect of a peg (pegs, skeletons and
// element levels alike, all through AS_PegLevelBase): statics and offsets,
// one of the seven animation functions, the loop, the key-frame span, a
// flag, or several at once for the compound edits. A data kind selects the
// change, a value record carries its arguments. Until it is executed the
// command owns every function its record holds; executing hands them to the
// peg, and the functions it replaces to the reverse, so undo and redo swap
// the very function objects. The reverse is never null.

#include "Service/Functions/C2DPoint.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class AS_PegLevelBase;
class C3DFunction;
class CAnimationSetObj;
class CFunctionBase;

class DC_UpdatePegCommand : public UT_Command
{
public:
    enum enPegDataType : int {
        eOffsets = 0,
        eLoopFlag = 1,
        eLoopType = 2,
        eLoopValue = 3,
        eExtendDuration = 4,
        eRestoreDuration = 5,
        eRotation = 6,
        eSkew = 7,
        eScaleNS = 8,
        eScaleEW = 9,
        eVelocity = 10,
        ePivot = 11,
        eRestoreRotation = 12,
        eRestoreSkew = 13,
        eRestoreScaleNS = 14,
        eRestoreScaleEW = 15,
        eRestorePivot = 16,
        eMotionPath = 17,
        eRestoreMotionPath = 18,
        eTransform = 19,
        eRestoreTransform = 20,
        eStaticScaleEW = 21,
        eStaticScaleNS = 22,
        eStaticRotation = 23,
        eStaticSkew = 24,
        eProportionalScaling = 25,
        eChangeTiming = 26,
        eRestoreTiming = 27,
        eStartAndDuration = 28,
        eStartDurationAndLoop = 29,
        eNoChange = 30,
        ePivotAppliesToScaling = 31,
        eResetPeg = 32,
        eRestoreResetPeg = 33,
        eRemoveAllKeyframes = 34,
        eRestoreAllKeyframes = 35,
        eDeleteKeyframe = 36,
        eRestoreDeletedKeyframe = 37,
        eGroupOnExport = 38,
        eAddCompositeForGroup = 39,
        eAddRemoveExposure = 40,
        eRestoreExposure = 41,
        eConstantZ = 42,
        eStretchTiming = 43,
        eRestoreStretchedTiming = 44,
        eRotationOrientedToPath = 45,
    };

    // The arguments of a change. Which field carries what depends on the
    // kind. The function pointers are not owned by the record: the command
    // holding it owns them.
    struct stPegData_t
    {
        double m_value = 0.0;
        double m_value2 = 0.0;
        Keyframe::LoopTypes_t m_loopType = Keyframe::eLoopFixedLength;
        int m_frame = 0;
        int m_duration = 0;
        int m_start = 0;
        CFunctionBase* m_function = nullptr;
        C3DFunction* m_function3d = nullptr;
        bool m_flag1 = false;
        bool m_flag2 = false;
        bool m_flag3 = false;
        unsigned int m_unused1 = 0;
        unsigned int m_unused2 = 0;
        unsigned int m_unused3 = 0;
        double m_staticScaleEW = 1.0;
        double m_staticScaleNS = 1.0;
        double m_offsetEW = 0.0;
        double m_offsetNS = 0.0;
        double m_offsetFB = 0.0;
        CUIControlPoint m_controlPoints[8];
        bool m_noSnap = false;
        C3DFunction* m_motionPath = nullptr;
        C3DFunction* m_pivot = nullptr;
        CFunctionBase* m_rotation = nullptr;
        CFunctionBase* m_skew = nullptr;
        CFunctionBase* m_scaleEW = nullptr;
        CFunctionBase* m_scaleNS = nullptr;
        CFunctionBase* m_velocity = nullptr;
        // A restore made by a stretch (kind 44) keeps the stretch's factor,
        // pivot and loop type, so that its redo stretches the restored
        // functions again rather than holding copies of the stretched ones.
        bool m_redoesStretch = false;
        double m_stretchFactor = 0.0;
        int m_stretchPivot = 0;
        Keyframe::LoopTypes_t m_stretchLoopType = Keyframe::eLoopFixedLength;
        // The times such a stretch moved, per function in the order rotation,
        // skew, scale EW, scale NS, velocity, motion path, pivot: a count,
        // then that many times. A function whose keys merged has a copy in
        // the record instead and a count of 0.
        std::vector<double> m_keyTimes;
    };

    DC_UpdatePegCommand(CAnimationSetObj* set, DopeSheetLevelId level, enPegDataType kind, stPegData_t data,
                        const AS_DopeSheetId& scene);
    ~DC_UpdatePegCommand() override;
    DC_UpdatePegCommand(const DC_UpdatePegCommand&) = delete;
    DC_UpdatePegCommand& operator=(const DC_UpdatePegCommand&) = delete;

    // A command runs once: a second run would hand its functions out twice.
    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    // The undo label of the kind; empty for kinds without one.
    UT_String GetLabel() const;
    static UT_String LabelOf(enPegDataType kind);

    enPegDataType GetKind() const { return m_kind; }
    const stPegData_t& GetData() const { return m_data; }
    DopeSheetLevelId GetLevelId() const { return m_levelId; }

    // Deep copies of the peg's seven functions into the record.
    static void BackupAllFunctions(stPegData_t& data, AS_PegLevelBase* peg);
    // Makes the peg's span hold the frame (relative to its first key frame)
    // by running a timing change on its level in the current scene; that
    // change's reverse, owned by the caller, or null when nothing had to
    // change.
    static UT_Command* fixPegStartNDuration(AS_PegLevelBase* peg, int frame, CAnimationSetObj* set);

private:
    // Applies the kind to the peg, filling the reverse's record.
    void Apply(AS_PegLevelBase& peg, enPegDataType& reverseKind, stPegData_t& reverse);
    // Installs the saved functions of the record in place of the peg's.
    void RestoreAllFunctions(AS_PegLevelBase* peg);
    void ChangeTiming(AS_PegLevelBase& peg);
    void RestoreTiming(AS_PegLevelBase& peg);
    void AddRemoveExposure(AS_PegLevelBase& peg);
    void StretchTiming(AS_PegLevelBase& peg);
    // What the stretch of this command's record changes, into the reverse:
    // the times of each keyed function, or a copy of one whose keys merge.
    void RecordStretch(AS_PegLevelBase& peg, stPegData_t& reverse) const;
    // Puts back the times of a stretch's record in place.
    void RestoreKeyTimes(AS_PegLevelBase& peg) const;
    void ReleaseFunctions();

    bool m_executed = false;
    enPegDataType m_kind;
    stPegData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
};
