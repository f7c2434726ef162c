#pragma once

// The live scale drags of the camera view. DC_InteractiveScaleCommand is
// the do-nothing command of levels the scale tool cannot scale;
// DC_InteractiveScalePegCommand keys the scale functions of a peg or
// element at the current frame while the mouse moves, or moves its
// scaling pivot, and at the release puts the model back and records the
// change as one "Scale Peg", "Move Pivot Point" or "Move Scaling Pivot"
// step. Handles: 0 the north-south edge, 1 the east-west edge, 2 the
// corner (both scales), 3 the pivot.

#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Functions/C3DPoint.h"

#include <memory>

class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class CFunctionBase;
class UT_ComplexCommand;

class DC_InteractiveScaleCommand : public DC_InteractiveCommand
{
public:
    explicit DC_InteractiveScaleCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveScaleCommand() override;

    void SetSelectedHandle(int handle) override { m_selectedHandle = handle; }
    virtual void Scale(double /*ns*/, double /*ew*/, int /*frame*/) {}
    virtual void MovePivot(VS_Vector&, int /*frame*/) {}
    virtual AS_DopeSheetLevelObj* GetLevelObj() { return nullptr; }
    int GetSelectedHandle() const { return m_selectedHandle; }

protected:
    int m_selectedHandle = -1;
};

class DC_InteractiveScalePegCommand : public DC_InteractiveScaleCommand
{
public:
    DC_InteractiveScalePegCommand(SPO_SettingsMgr* settings, AS_DopeSheetLevelObj* level);
    ~DC_InteractiveScalePegCommand() override;

    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void Scale(double ns, double ew, int frame) override;
    void MovePivot(VS_Vector& pivot, int frame) override;
    AS_DopeSheetLevelObj* GetLevelObj() override { return m_level; }

private:
    void Open(bool fixRange);
    void Announce(int kind);

    AS_DopeSheetLevelObj* m_level = nullptr;
    AS_PegLevelBase* m_peg = nullptr;
    std::unique_ptr<CFunctionBase> m_savedEW;
    std::unique_ptr<CFunctionBase> m_savedNS;
    std::unique_ptr<C3DFunction> m_savedPivot;
    bool m_lastFrame = false;
    C3DPoint m_savedElementPivot;
    std::unique_ptr<UT_ComplexCommand> m_group;
    std::unique_ptr<UT_Command> m_rangeReverse;
};
