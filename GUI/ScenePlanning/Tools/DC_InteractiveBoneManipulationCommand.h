#pragma once

// The live drag of one handle of one bone: its position, rotation, tip or
// length, or one of the eight radii of its influence region. Every move
// changes the bone in the model; the release turns the net change into
// bone update commands and leaves one undo step. In natural mode the
// bone's animation functions are keyed at the current frame, in set-up
// mode its resting data change (the only mode that resizes influence
// regions). A tip drag keeps the child bones' tips in place through
// constraints; a rotation drag hands a share of the turn to the
// descendants through rotation delegates.

#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"

#include <map>
#include <memory>
#include <vector>

class AS_BoneLevelObj;
class DC_InteractiveBoneManipulationCommand;

// Keeps a child bone's tip on its place at the press while its parent's
// tip moves.
class DC_InteractiveBoneConstraintCommand
{
public:
    DC_InteractiveBoneConstraintCommand(CAnimationSetObj* set, AS_BoneLevelObj* bone);
    ~DC_InteractiveBoneConstraintCommand();

    void init(bool natural);
    void apply(UT_ComplexCommand* group);
    void finalize(UT_ComplexCommand* group);

    double m_targetX = 0.0;
    double m_targetY = 0.0;

private:
    bool m_natural = false;
    double m_initialRotation = 0.0;
    double m_initialLength = 0.0;
    CAnimationSetObj* m_animationSet = nullptr;
    AS_BoneLevelObj* m_bone = nullptr;
    std::unique_ptr<CFunctionBase> m_savedRotation;
    std::unique_ptr<CFunctionBase> m_savedLength;
};

// Turns a descendant by its weight of the dragged bone's turn.
class DC_InteractiveRotationDelegateCommand
{
public:
    DC_InteractiveRotationDelegateCommand(CAnimationSetObj* set, AS_BoneLevelObj* bone, double weight,
                                          DC_InteractiveBoneManipulationCommand* owner);
    ~DC_InteractiveRotationDelegateCommand();

    void init();
    void apply(UT_ComplexCommand* group);
    void finalize(UT_ComplexCommand* group);

    AS_BoneLevelObj* GetBone() const { return m_bone; }
    double GetWeight() const { return m_weight; }

private:
    double m_initialValue = 0.0;
    CAnimationSetObj* m_animationSet = nullptr;
    AS_BoneLevelObj* m_bone = nullptr;
    std::unique_ptr<CFunctionBase> m_savedRotation;
    double m_weight = 0.0;
    DC_InteractiveBoneManipulationCommand* m_owner = nullptr;
};

class DC_InteractiveBoneManipulationCommand : public DC_InteractiveCommand
{
public:
    enum Handle : int {
        eNoHandle = -1,
        ePosition = 0,
        eRotation = 1,
        eTip = 2,
        eLength = 3,
        eRadiusTip1 = 4,
        eRadiusTip0 = 5,
        eRadiusHeight00 = 6,
        eRadiusHeight01 = 7,
        eRadiusHeight02 = 8,
        eRadiusHeight10 = 9,
        eRadiusHeight11 = 10,
        eRadiusHeight12 = 11,
    };

    DC_InteractiveBoneManipulationCommand(SPO_SettingsMgr* settings, bool delegatesAllowed, bool delegatesInverted);
    ~DC_InteractiveBoneManipulationCommand() override;

    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void SetSelectedHandle(int handle) override { m_handle = handle; }
    int GetSelectedHandle() const { return m_handle; }

    void InitialClickAndPivotWorld(VS_Vector const& click, VS_Vector const& pivot, double initialAngle,
                                   VS_Matrix const& skeletonMatrix);
    VS_Vector MoveHandle(CGraphicOps& ops, VS_Vector point);
    void CreateUndoCommandIfNeeded();
    void SetInitialFunctionsFromSelectedHandle();
    UT_ComplexCommand* CreateCommandForFunctions(UT_String& label);
    void AddBoneRestingOffsetCommandToComplexCommand(int kind, double x, double y, UT_ComplexCommand* group,
                                                     UT_String& label);
    void AddBoneRestingDoubleValueCommandToComplexCommand(int kind, double value, UT_ComplexCommand* group,
                                                          UT_String& label);
    void AddBoneFunctionCommandToComplexCommand(int kind, DC_UpdateBoneCommand::stBoneData_t data,
                                                UT_ComplexCommand* group, UT_String& label);
    void buildRotationDelegates();
    void clearDelegates();

    AS_BoneLevelObj* GetBone() const { return m_bone; }
    double GetRotationDelta() const { return m_rotationDelta; }
    std::vector<std::unique_ptr<DC_InteractiveRotationDelegateCommand>> const& GetRotationDelegates() const
    {
        return m_delegates;
    }
    std::size_t GetConstraintCount() const { return m_constraints.size(); }

    // Natural (animated) mode; set by the caller before each drag.
    bool m_natural = true;

private:
    int KeyFrame() const;
    void Announce();

    VS_Vector m_click;
    VS_Vector m_pivot;
    VS_Vector m_last;
    VS_Matrix m_inverseSkeleton;
    double m_initialAngle = 0.0;
    AS_BoneLevelObj* m_bone = nullptr;
    std::map<int, std::unique_ptr<CFunctionBase>> m_savedFunctions;
    std::map<int, double> m_savedValues;
    int m_handle = eNoHandle;
    double m_accumulatedRotation = 0.0;
    std::unique_ptr<UT_ComplexCommand> m_undo;
    std::vector<std::unique_ptr<DC_InteractiveBoneConstraintCommand>> m_constraints;
    std::vector<std::unique_ptr<DC_InteractiveRotationDelegateCommand>> m_delegates;
    double m_rotationDelta = 0.0;
    bool m_delegatesAllowed = false;
    bool m_delegatesInverted = false;
};
