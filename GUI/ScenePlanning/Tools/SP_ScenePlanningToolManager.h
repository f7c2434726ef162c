#pragma once

// SP_ScenePlanningToolManager: the tool manager of the scene-planning
// views. So far it knows its current tool, answers the motion-sketch
// transform command and passes on the signals of a motion capture.

#include "GUI/ToolFramework/DT_ToolManager.h"

class GUT_CmdUI;

class SP_ScenePlanningToolManager : public DT_ToolManager
{
    Q_OBJECT

public:
    // The motion-sketch transform tool.
    static constexpr int kMotionTransformTool = 4;
    static constexpr int kSceneGrabberTool = 9;
    static constexpr int kSceneZoomTool = 10;

    SP_ScenePlanningToolManager();

    int GetCurrentToolID() const { return m_currentToolId; }
    int GetCurrentToolIdentifier() const override { return GetCurrentToolID(); }
    // Makes the tool current and tells the listeners of ToolSelected().
    bool SelectTool(int toolId);
    // Make this manager current with the scene zoom or grabber tool.
    void OnSceneZoomTool();
    void OnSceneGrabberTool();
    // Checked, also in menus, while current with that tool; the enabled
    // state stays the caller's.
    void OnUpdateSceneZoomTool(GUT_CmdUI* cmdUI) const;
    void OnUpdateSceneGrabberTool(GUT_CmdUI* cmdUI) const;

    // The scene views' tools are not built yet: messages reach no tool.
    bool OnKeyUp(PL_Keyboard::Key) override { return false; }
    bool OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) override { return false; }
    bool HandleToolMessage(DrawingViewToolMessage, PL_Keyboard::Flags, UT_Point const*, float*, int,
                           PL_Window const&) override
    {
        return false;
    }
    void ResetCurrentTool() override {}
    void SetCurrentCursor(UT_Point const&) override {}
    void OnInteractivePlaybackStart() override {}
    void OnInteractivePlaybackStop() override {}
    bool currentToolNeedsCoalescing() const override { return true; }

signals:
    void motionCaptureStart();
    void motionCaptureEnd();
    void motionCaptureFrameChanged(int frame);

public slots:
    void OnMotionTransformTool();
    void OnUpdateMotionTransformTool(GUT_CmdUI* i_cmdUI);
    void onMotionCaptureStart();
    void onMotionCaptureEnd();
    void onMotionCaptureFrameChanged(int frame);

private:
    int m_currentToolId = 3;
};
