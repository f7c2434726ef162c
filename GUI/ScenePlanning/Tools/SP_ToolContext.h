#pragma once

// SP_ToolContext: what the scene-planning tool manager passes with every
// tool call. The manager fills the project's parts at creation and the
// view's parts whenever the current view changes; cleared with the view,
// the view type keeps its last value.

#include <cstdint>

class CAnimationSetObj;
class CCanvas;
class CGraphicOps;
class SP_ScenePlanningToolManager;
class SPO_SettingsMgr;
class UT_UndoRedoManager;
class VL_View;

class SP_ToolContext
{
public:
    virtual ~SP_ToolContext() = default;

    VL_View* view = nullptr;
    // 1 camera, 2 side, 3 top view; 0 before the first view.
    std::int32_t viewType = 0;
    CAnimationSetObj* animationSet = nullptr;
    UT_UndoRedoManager* undoRedoManager = nullptr;
    CGraphicOps* graphicOps = nullptr;
    CCanvas* canvas = nullptr;
    SPO_SettingsMgr* settingsMgr = nullptr;
    // 4 while the control-point tool forwards an event to its select tool.
    std::int32_t forwardingMode = 0;
    SP_ScenePlanningToolManager* toolManager = nullptr;
};
