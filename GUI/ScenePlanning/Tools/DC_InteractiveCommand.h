#pragma once

// The interactive commands of the scene-planning tools: made at
// button-down, fed positions while the mouse moves (each change goes into
// the model at once and is announced), and finalized at button-up, when the
// model goes back to its state before the drag and the ordinary model
// commands that carry the change run through the undo manager as one
// labelled step. Never executed through the undo manager themselves.
//
// The select commands move a drawing element, a peg (or an element's peg
// ghost), a camera and its field of view, a motion-path point, or a
// motion-path point through a child of its peg.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/UtilitiesSrv/UT_Command.h"

#include <memory>

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class CAnimationSetObj;
class CFunctionBase;
class CGraphicOps;
class SP_ToolContext;
class SPO_SettingsMgr;
class UT_ComplexCommand;
class VS_CanvasObjBuilder;

class DC_InteractiveCommand : public UT_Command
{
public:
    explicit DC_InteractiveCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveCommand() override;

    // No reverse: an interactive command is never handed to the undo manager.
    UT_Command* Execute() override { return nullptr; }
    int GetSize() override { return 0; }
    void RestoreContext() override {}

    virtual void Initialize(CAnimationSetObj*, AS_DopeSheetLevelObj*) { m_interactive = true; }
    virtual void Finalize(SP_ToolContext&) { m_interactive = false; }
    virtual void SetSelectedHandle(int) {}

    // The parent matrix of the current level at the current frame again.
    void InitializeMatrix();
    static void SetColor(VS_CanvasObjBuilder* builder, VS_RGBA const& colour);
    // The picking colour while picking, else opaque black.
    void SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& ops);

    bool IsInteractive() const { return m_interactive; }
    VS_Matrix const& GetParentMatrix() const { return m_parentMatrix; }
    VS_Matrix const& GetInverseParentMatrix() const { return m_inverseParentMatrix; }

    VS_Matrix m_parentMatrix;
    VS_Matrix m_inverseParentMatrix;
    bool m_matrixValid = true;
    CAnimationSetObj* m_animationSet = nullptr;
    SPO_SettingsMgr* m_settingsMgr = nullptr;
    bool m_interactive = false;
    bool m_pickingDraw = false;
};

class DC_InteractiveSelectCommand : public DC_InteractiveCommand
{
public:
    using DC_InteractiveCommand::DC_InteractiveCommand;

    virtual void ChangePosition(C3DPoint const&) {}
    virtual bool CanMoveFB() { return true; }

    C3DPoint const& GetStartPosition() const { return m_startPosition; }
    bool HasChanged() const { return m_changed; }

    C3DPoint m_startPosition;
    C3DPoint m_secondPosition;
    bool m_depthMode = false;
    bool m_changed = false;

protected:
    // Category 5 of the kind for the level, to every observer; changed.
    void Announce(AS_DopeSheetLevelObj* level, int kind);
};

class DC_InteractiveSelectElementCommand : public DC_InteractiveSelectCommand
{
public:
    using DC_InteractiveSelectCommand::DC_InteractiveSelectCommand;

    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void ChangePosition(C3DPoint const& position) override;

private:
    AS_BaseLevelElement* m_element = nullptr;
};

class DC_InteractiveSelectPegCommand : public DC_InteractiveSelectCommand
{
public:
    DC_InteractiveSelectPegCommand(SPO_SettingsMgr* settings, bool moveElement, AS_BaseLevelElement* ghostElement);

    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void ChangePosition(C3DPoint const& position) override;

private:
    AS_DopeSheetLevelObj* m_level = nullptr;
    AS_PegLevelBase* m_peg = nullptr;
    AS_BaseLevelElement* m_ghostElement = nullptr;
    bool m_moveElement = false;
    C3DPoint m_ghostOffset;
    C3DPoint m_ghostStart;
};

class DC_InteractiveSelectCameraCommand : public DC_InteractiveSelectCommand
{
public:
    explicit DC_InteractiveSelectCameraCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveSelectCameraCommand() override;

    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    // Handle 0 is the field-of-view handle.
    void SetSelectedHandle(int handle) override { m_fovHandleSelected = handle == 0; }
    bool CanMoveFB() override { return !m_fovHandleSelected; }
    void ChangePosition(C3DPoint const& position) override;
    void ChangeFOV(double fov);

private:
    AS_CameraLevelObj* m_camera = nullptr;
    bool m_fovHandleSelected = false;
    std::unique_ptr<CFunctionBase> m_fovFunctionAtStart;
    double m_fovAtStart = 30.0;
};

class DC_InteractiveSelectSplinePointCommand : public DC_InteractiveSelectCommand
{
public:
    // pointIndex: the selected path point's number, or -1.
    DC_InteractiveSelectSplinePointCommand(SPO_SettingsMgr* settings, int pointIndex);
    ~DC_InteractiveSelectSplinePointCommand() override;

    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void ChangePosition(C3DPoint const& position) override;
    // The key point at the current frame, added when there is none.
    int GetKeyFrame();

private:
    int RelativeFrame() const;

    AS_PegLevelBase* m_peg = nullptr;
    AS_DopeSheetLevelObj* m_level = nullptr;
    C3DPoint m_currentPosition;
    int m_pointIndex = -1;
    std::unique_ptr<C3DFunction> m_pathSnapshot;
    std::unique_ptr<UT_ComplexCommand> m_pending;
    bool m_keyAdded = false;
};

class DC_InteractiveSelectSplinePointByChildCommand : public DC_InteractiveSelectCommand
{
public:
    explicit DC_InteractiveSelectSplinePointByChildCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveSelectSplinePointByChildCommand() override;

    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* child) override;
    void Finalize(SP_ToolContext& context) override;
    void ChangePosition(C3DPoint const& position) override;

private:
    AS_DopeSheetLevelObj* m_child = nullptr;
    AS_PegLevelBase* m_peg = nullptr;
    C3DPoint m_pathPosition;
    C3DPoint m_newPoint;
    short m_pointIndex = -1;
    int m_frame = 0;
    bool m_keyAdded = false;
    std::unique_ptr<C3DFunction> m_pathSnapshot;
    std::unique_ptr<UT_ComplexCommand> m_pending;
};
