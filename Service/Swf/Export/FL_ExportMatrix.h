#pragma once

// FL_ExportMatrix: the placement of a render entry in the movie. The compose
// pass gives each entry a 4x4 matrix in model space (5000 units across the
// field, y up); a SWF character is placed with a 2x3 matrix in frame space
// (the frame 1 unit wide and 1 / aspect high, origin top left, y down). In
// scene planning the scene camera projects the entries in perspective; in
// the drawing view the drawing plane maps directly.

#include "Service/Canvas/VS_Matrix.h"

#include <memory>

class AS_CameraLevelObj;
class AS_SPCompositionOrder;
class SP_Cube;
class VL_DrawingView;
class flaMatrix;

class FL_ExportMatrix
{
public:
    // Entries whose homogeneous w falls below this are behind the camera.
    static constexpr double kSmallestW = 0.05;

    FL_ExportMatrix(AS_CameraLevelObj* camera, const AS_SPCompositionOrder* order, double aspect);

    // The placement in the drawing view; null when the entry is not shown.
    std::unique_ptr<flaMatrix> BuildMatrix(const VS_Matrix& entry, const VL_DrawingView& view) const;
    // The placement under the scene camera at the frame; null when not shown.
    std::unique_ptr<flaMatrix> BuildMatrix(const VS_Matrix& entry, unsigned frame, const SP_Cube& cube) const;
    // The camera's view matrix at the frame.
    VS_Matrix GetViewMatrix(unsigned frame, const SP_Cube& cube) const;

    // U: normalised drawing space back to model space.
    static VS_Matrix Unnormaliser(double aspect);
    // F: the projection's -1..1 square onto frame space.
    static VS_Matrix FrameMapping(double aspect);
    // The 2x3 placement of a projected matrix R: its affine part over w;
    // null when w < kSmallestW.
    static std::unique_ptr<flaMatrix> FromProjection(const VS_Matrix& projected);

private:
    AS_CameraLevelObj* m_camera;
    const AS_SPCompositionOrder* m_order;
    double m_aspect;
};

// The drawing view's projection of an entry: (U, entry, scale 0.0004, the
// view's grabber at the aspect), then F.
void GetProjectionMatrix(double aspect, const VS_Matrix& entry, VS_Matrix& out, const VL_DrawingView& view);
// The scene camera's view and projection at the frame.
void GetCameraMatrices(VS_Matrix& view, VS_Matrix& projection, unsigned frame, const SP_Cube& cube,
                       AS_CameraLevelObj* camera, double aspect, const AS_SPCompositionOrder* order);
