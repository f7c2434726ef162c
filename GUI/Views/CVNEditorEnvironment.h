#pragma once

// CVNEditorEnvironment: one editor of the open project (the drawing editor,
// the camera, top or side view): the tool managers acting in it, its view
// projection and the canvas view that draws it, and the view frame showing
// it now (none when it is shown nowhere). Its name is the title of the
// window that shows it.

#include "Service/UtilitiesSrv/SmPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

class CCanvasView;
class CDrawingView;
class CScrollDrawView;
class CSceneView;
class DT_DrawingToolManager;
class SP_ScenePlanningToolManager;
class VL_CameraView;
class VL_DrawingView;
class VL_SideView;
class VL_TopView;
class VL_View;

class CVNEditorEnvironment
{
public:
    CVNEditorEnvironment(const UT_String& name, const SmPtr<DT_DrawingToolManager>& drawingTools,
                         VL_DrawingView* projection, CDrawingView* canvas);
    CVNEditorEnvironment(const UT_String& name, const SmPtr<DT_DrawingToolManager>& drawingTools,
                         const SmPtr<SP_ScenePlanningToolManager>& sceneTools, VL_SideView* projection,
                         CSceneView* canvas);
    CVNEditorEnvironment(const UT_String& name, const SmPtr<DT_DrawingToolManager>& drawingTools,
                         const SmPtr<SP_ScenePlanningToolManager>& sceneTools, VL_TopView* projection,
                         CSceneView* canvas);
    CVNEditorEnvironment(const UT_String& name, const SmPtr<DT_DrawingToolManager>& drawingTools,
                         const SmPtr<SP_ScenePlanningToolManager>& sceneTools, VL_CameraView* projection,
                         CSceneView* canvas);
    // The canvas view, then the projection; then the name and the tool
    // managers are let go.
    ~CVNEditorEnvironment();
    CVNEditorEnvironment(const CVNEditorEnvironment&) = delete;
    CVNEditorEnvironment& operator=(const CVNEditorEnvironment&) = delete;

    const SmPtr<DT_DrawingToolManager>& GetDrawingToolManager() const { return m_drawingTools; }
    const SmPtr<SP_ScenePlanningToolManager>& GetScenePlanningToolManager() const { return m_sceneTools; }
    VL_View* GetView() const { return m_view; }
    CCanvasView* GetCanvasView() const { return m_canvas; }
    CScrollDrawView* GetCurrentFrame() const { return m_frame; }
    void SetCurrentFrame(CScrollDrawView* frame) { m_frame = frame; }
    const UT_String& GetName() const { return m_name; }

private:
    SmPtr<DT_DrawingToolManager> m_drawingTools;
    SmPtr<SP_ScenePlanningToolManager> m_sceneTools;
    VL_View* m_view;
    CCanvasView* m_canvas;
    CScrollDrawView* m_frame = nullptr;
    UT_String m_name;
};
