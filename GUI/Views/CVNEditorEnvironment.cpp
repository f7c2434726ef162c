/*
 * Takes over a projection and a canvas made by the caller and deletes both when it goes, while the
 * tool managers are held through SmPtr. The constructors differ only in the projection and canvas
 * types they accept and in whether scene tools come along. No view frame is set until
 * SetCurrentFrame is called, and the frame is never deleted here.
 */
#include "GUI/Views/CVNEditorEnvironment.h"

#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "Service/Compositing/VL_View.h"

// No scene tools come in here, so m_sceneTools stays an empty SmPtr, and users of
// GetScenePlanningToolManager must allow for that.
CVNEditorEnvironment::CVNEditorEnvironment(const UT_String& name, const SmPtr<DT_DrawingToolManager>& drawingTools,
                                           VL_DrawingView* projection, CDrawingView* canvas)
    : m_drawingTools(drawingTools)
    , m_view(projection)
    , m_canvas(canvas)
    , m_name(name)
{}

CVNEditorEnvironment::CVNEditorEnvironment(const UT_String& name, const SmPtr<DT_DrawingToolManager>& drawingTools,
                                           const SmPtr<SP_ScenePlanningToolManager>& sceneTools,
                                           VL_SideView* projection, CSceneView* canvas)
    : m_drawingTools(drawingTools)
    , m_sceneTools(sceneTools)
    , m_view(projection)
    , m_canvas(canvas)
    , m_name(name)
{}

CVNEditorEnvironment::CVNEditorEnvironment(const UT_String& name, const SmPtr<DT_DrawingToolManager>& drawingTools,
                                           const SmPtr<SP_ScenePlanningToolManager>& sceneTools,
                                           VL_TopView* projection, CSceneView* canvas)
    : m_drawingTools(drawingTools)
    , m_sceneTools(sceneTools)
    , m_view(projection)
    , m_canvas(canvas)
    , m_name(name)
{}

CVNEditorEnvironment::CVNEditorEnvironment(const UT_String& name, const SmPtr<DT_DrawingToolManager>& drawingTools,
                                           const SmPtr<SP_ScenePlanningToolManager>& sceneTools,
                                           VL_CameraView* projection, CSceneView* canvas)
    : m_drawingTools(drawingTools)
    , m_sceneTools(sceneTools)
    , m_view(projection)
    , m_canvas(canvas)
    , m_name(name)
{}

CVNEditorEnvironment::~CVNEditorEnvironment()
{
    // The canvas goes before the projection it draws, so it never holds a deleted one.
    delete m_canvas;
    delete m_view;
    m_name = UT_String();
    m_sceneTools = SmPtr<SP_ScenePlanningToolManager>();
    m_drawingTools = SmPtr<DT_DrawingToolManager>();
}
