/*
 * Builds an entry's 2x3 frame placement as a product of 4x4 matrices, written in the order the
 * points meet them, so the leftmost factor acts first. Both BuildMatrix overloads start from
 * Unnormaliser and end with FrameMapping and FromProjection; between them one uses the drawing
 * view's grabber, the other the camera's view and projection. Nothing changes after construction,
 * and the camera and order are borrowed pointers.
 */
#include "Service/Swf/Export/FL_ExportMatrix.h"

#include "Service/Compositing/VL_View.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/Swf/Model/FL_Matrix.h"

// A zero, negative or NaN aspect fails the test and becomes 1, because the mappings divide by it.
FL_ExportMatrix::FL_ExportMatrix(AS_CameraLevelObj* camera, const AS_SPCompositionOrder* order, double aspect)
    : m_camera(camera)
    , m_order(order)
    , m_aspect(aspect > 0 ? aspect : 1.0)
{
}

// With aspect 2 the corner (1, 0) shifts to (0.5, -0.25), then scales to (2500, 1250); the
// negative factor turns y up.
VS_Matrix FL_ExportMatrix::Unnormaliser(double aspect)
{
    VS_Matrix u;
    u.TranslateMatrix(-0.5f, float(-0.5 / aspect), 0.0f);
    u.Scale(5000.0f, -5000.0f, 1.0f);
    return u;
}

// With aspect 2 the point (-1, 1) scales to (-0.5, -0.25), then shifts to (0, 0), the top left.
VS_Matrix FL_ExportMatrix::FrameMapping(double aspect)
{
    VS_Matrix f;
    f.ScaleMatrix(0.5f, float(-0.5 / aspect), 1.0f);
    f.Translate(0.5f, float(0.5 / aspect), 0.0f);
    return f;
}

std::unique_ptr<flaMatrix> FL_ExportMatrix::FromProjection(const VS_Matrix& r)
{
    const double w = r.m[15];
    // Behind the camera (or at it), and NaN: not shown.
    if (!(w >= kSmallestW))
        return nullptr;
    // The perspective terms m[3] and m[7] are not read, so the w of the entry's origin serves the
    // whole entry.
    return std::make_unique<flaMatrix>(float(r.m[0] / w), float(r.m[1] / w), float(r.m[4] / w), float(r.m[5] / w),
                                       float(r.m[12] / w), float(r.m[13] / w));
}

void GetProjectionMatrix(double aspect, const VS_Matrix& entry, VS_Matrix& out, const VL_DrawingView& view)
{
    const VS_Matrix a = FL_ExportMatrix::Unnormaliser(aspect) * entry;
    // Half the field, 2500 units, becomes 1 here, the edge of the projection's square.
    const VS_Matrix b = a * VS_Matrix().ScaleMatrix(0.0004f, 0.0004f, 1.0f);
    VL_DrawingView copy(view);
    copy.SetAspectRatio(aspect);
    copy.SetCameraAspect(aspect);
    const VS_Matrix g = copy.GetGrabberMatrix();
    out = (b * g) * FL_ExportMatrix::FrameMapping(aspect);
}

void GetCameraMatrices(VS_Matrix& view, VS_Matrix& projection, unsigned frame, const SP_Cube& cube,
                       AS_CameraLevelObj* camera, double aspect, const AS_SPCompositionOrder* order)
{
    VL_CameraView camera_view(VL_CameraView::eFront, 1.0f);
    camera_view.SetCamera(camera);
    camera_view.SetAspectRatio(aspect);
    // The view only reads the order.
    camera_view.SetCompositionOrder(const_cast<AS_SPCompositionOrder*>(order));
    camera_view.SetSceneCube(cube);
    view = camera_view.GetViewMatrix(double(frame));
    projection = camera_view.GetProjectionMatrix(double(frame));
}

std::unique_ptr<flaMatrix> FL_ExportMatrix::BuildMatrix(const VS_Matrix& entry, const VL_DrawingView& view) const
{
    VS_Matrix r;
    GetProjectionMatrix(m_aspect, entry, r, view);
    return FromProjection(r);
}

std::unique_ptr<flaMatrix> FL_ExportMatrix::BuildMatrix(const VS_Matrix& entry, unsigned frame,
                                                        const SP_Cube& cube) const
{
    const VS_Matrix a = Unnormaliser(m_aspect) * entry;
    VS_Matrix v;
    VS_Matrix p;
    GetCameraMatrices(v, p, frame, cube, m_camera, m_aspect, m_order);
    return FromProjection(((a * v) * p) * FrameMapping(m_aspect));
}

VS_Matrix FL_ExportMatrix::GetViewMatrix(unsigned frame, const SP_Cube& cube) const
{
    VS_Matrix v;
    VS_Matrix p;
    GetCameraMatrices(v, p, frame, cube, m_camera, m_aspect, m_order);
    return v;
}
