#pragma once

// The motion-path commands of a peg: DC_UpdateSplinePointCommand changes
// one control point (position, tension, continuity, bias, a flag) or the
// tension, continuity or bias of every point at once; DC_AddSplinePointCommand
// and DC_DeleteSplinePointCommand add and remove a point, each with a
// restoring mode that puts back a saved copy of the path (their reverses);
// DC_UpdateSplineCommand sets or removes the rotation, pivot or scale keys
// at the frame of a motion-path point. All label themselves.

#include "Service/Functions/C3DPoint.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class C3DFunction;
class C3DFunctionPoint;
class CAnimationSetObj;
class CFunctionBase;

class DC_UpdateSplinePointCommand : public UT_Command
{
public:
    enum enSplinePointDataType : int {
        eMovePoint = 0,
        eBias = 1,
        eTension = 2,
        eContinuity = 3,
        eLockInTime = 4,
        eLockInSpace = 5,
        eConstantInterval = 6,
    };

    struct singleSplinePointData_t
    {
        short m_pointNumber = 0;
        C3DPoint m_position;
        float m_value = 0.0f;
        double m_frame = 0.0;
        bool m_locked = false;
        bool m_constantInterval = false;
    };

    struct splinePointData_t
    {
        short m_pointNumber = 0;
        C3DPoint m_position;
        float m_value = 0.0f;
        double m_frame = 0.0; // absolute
        bool m_locked = false;
        bool m_constantInterval = false;
        std::vector<singleSplinePointData_t> m_points;
    };

    DC_UpdateSplinePointCommand(CAnimationSetObj* set, DopeSheetLevelId level, enSplinePointDataType kind,
                                bool allPoints, const splinePointData_t& data, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_String GetLabel() const;

    const splinePointData_t& GetData() const { return m_data; }

    // The continuity (kind 3), tension (2) or bias (others) of every point.
    static void CopyAllPointParams(const std::vector<C3DFunctionPoint*>& points,
                                   std::vector<singleSplinePointData_t>& values, int kind);
    // Gives point i the value of entry i; points without an entry keep theirs.
    static void ApplyAllPointParams(const std::vector<C3DFunctionPoint*>& points,
                                    const std::vector<singleSplinePointData_t>& values, int kind);
    static void RestoreAndSetAllPointParams(const std::vector<C3DFunctionPoint*>& points,
                                            std::vector<singleSplinePointData_t>& values, int kind, float value);

private:
    enSplinePointDataType m_kind;
    bool m_allPoints;
    splinePointData_t m_data;
    DopeSheetLevelId m_levelId = AS_NoLevelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
};

class DC_AddSplinePointCommand : public UT_Command
{
public:
    // Restoring saves copies of the peg's motion path and velocity now.
    DC_AddSplinePointCommand(CAnimationSetObj* set, DopeSheetLevelId level, C3DPoint& position, double frame,
                             bool lockInTime, const AS_DopeSheetId& scene, bool constantInterval, bool thirdFlag,
                             bool restoring);
    ~DC_AddSplinePointCommand() override;
    DC_AddSplinePointCommand(const DC_AddSplinePointCommand&) = delete;
    DC_AddSplinePointCommand& operator=(const DC_AddSplinePointCommand&) = delete;

    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_String GetLabel() const;
    // The number the added point got; -1 before.
    short GetNewPointNumber() const { return m_newPointNumber; }

private:
    bool m_executed = false;
    bool m_restoring;
    C3DFunction* m_savedPath = nullptr;
    CFunctionBase* m_savedVelocity = nullptr;
    short m_newPointNumber = -1;
    C3DPoint* m_position;
    double m_frame;
    bool m_lockInTime;
    bool m_constantInterval;
    bool m_thirdFlag;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
};

class DC_DeleteSplinePointCommand : public UT_Command
{
public:
    DC_DeleteSplinePointCommand(CAnimationSetObj* set, DopeSheetLevelId level, short pointNumber,
                                const AS_DopeSheetId& scene, bool restoring);
    ~DC_DeleteSplinePointCommand() override;
    DC_DeleteSplinePointCommand(const DC_DeleteSplinePointCommand&) = delete;
    DC_DeleteSplinePointCommand& operator=(const DC_DeleteSplinePointCommand&) = delete;

    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_String GetLabel() const;

private:
    bool m_executed = false;
    bool m_restoring;
    C3DFunction* m_savedPath = nullptr;
    short m_pointNumber;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
};

class DC_UpdateSplineCommand : public UT_Command
{
public:
    enum enSplineDataType : int {
        eRotation = 0,
        ePivot = 1,
        eScale = 2,
        eScaleEW = 3,
        eScaleNS = 4,
    };

    struct unSplineData_t
    {
        short m_keyNumber = -1; // rotation or pivot; -1: the key at the frame
        int m_frame = 0;        // absolute
        bool m_removeKey = false;
        double m_rotation = 0.0;
        C3DPoint m_pivot;
        short m_scaleNSKeyNumber = -1;
        short m_scaleEWKeyNumber = -1;
        bool m_removeScaleNSKey = false;
        bool m_removeScaleEWKey = false;
        double m_scaleNS = 0.0;
        double m_scaleEW = 0.0;
    };

    DC_UpdateSplineCommand(CAnimationSetObj* set, DopeSheetLevelId level, enSplineDataType kind,
                           const unSplineData_t& data, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_String GetLabel() const;

    const unSplineData_t& GetData() const { return m_data; }

private:
    enSplineDataType m_kind;
    unSplineData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
};
