#pragma once

// The overlay of the scene views: skeleton roots, bones, cameras, element
// frames and selection boxes, each drawn by a stack object around one
// scene-model object into the builder of the graphics context's render
// part. In the picking pass every pickable part is drawn in the colour of
// its pickable object, with wider lines; sizes given in pixels keep their
// screen size at any zoom.

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Rect2d.h"

class AS_BaseLevelElement;
class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class C3DFunctionPoint;
class C3DPoint;
class AS_BoneLevelObj;
class AS_CameraLevelObj;
class AS_SkeletonLevelObj;
class CAnimationSetObj;
class CGraphicOps;
class SP_Cube;
class VS_CanvasObjBuilder;
class VS_Matrix;
struct UT_Point;

class SP_DrawingObj
{
public:
    virtual ~SP_DrawingObj() = default;

    // Null unless picking; otherwise begins the object on the picking
    // transform, sets its colour and gives the render part's builder.
    VS_CanvasObjBuilder* MakeBuilder(CGraphicOps& ops, GR_PickableObj* object);
    void EndBuilder(CGraphicOps& ops, VS_CanvasObjBuilder* builder);
    static void SetColor(VS_CanvasObjBuilder* builder, VS_RGBA colour);
    // The pick colour while picking, else black through the colour transform.
    static void SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& ops);

    bool m_picking = false;
    GR_PickingColorTransform::Context m_pickContext{VS_RGBA(0, 0, 0, 255)};
};

class SP_BoneRootDrawingObj : public SP_DrawingObj
{
public:
    explicit SP_BoneRootDrawingObj(AS_SkeletonLevelObj* skeleton)
        : m_skeleton(skeleton)
    {}
    // A circle with a cross at the skeleton's path position; leaves the
    // model matrix at identity.
    void DrawRoot(CGraphicOps& ops, bool current, int frame);

    AS_SkeletonLevelObj* m_skeleton;
    VS_RGBA m_colour{255, 0, 0, 255};
};

class SP_BoneDrawingObj : public SP_DrawingObj
{
public:
    struct DrawBoneData
    {
        double baseX = 0, baseY = 0;
        double directionX = 0, directionY = 0;
        GR_BezierPath2d influence;
        double linkX = 0, linkY = 0;
        CGraphicOps* graphicOps = nullptr;
        bool selected = false;
        bool drawJoint = false;
        bool drawLink = false;
        bool drawInfluence = false;
    };
    // The four corners of the rhombus: base, widest points and tip.
    struct Shape
    {
        VS_Vector base, q1, q2, tip;
        double jointRadius = 0;
    };

    explicit SP_BoneDrawingObj(AS_BoneLevelObj* bone)
        : m_bone(bone)
    {}
    void DrawBone(DrawBoneData& data);
    // Widest at a fifth of the bone, at most 100 units from the base.
    static Shape ShapeOf(DrawBoneData const& data);

    AS_BoneLevelObj* m_bone;
    VS_RGBA m_colour{255, 0, 0, 255};
};

// The overlay of one peg (peg, skeleton or element level): its motion path,
// repeated for loops, the path's points, frame markers, the current-frame
// ring, the pivot path with its arms and the ghosts of the path through the
// peg's elements. The same code draws for picking, every part then its own
// pickable object (the pivot drawing one object).
class SP_PegDrawingObj : public SP_DrawingObj
{
public:
    // 0 none, 1 first point (a triangle on the left), 2 last point (right).
    enum ShapeModifier { eNone = 0, eFirst = 1, eLast = 2 };

    explicit SP_PegDrawingObj(AS_DopeSheetLevelObj* level);
    ~SP_PegDrawingObj() override = default;

    void DrawCatmullCurve(CGraphicOps& ops, bool showPivotPath, bool showGhosts, bool showFrameMarkers, int frame,
                          bool showPoints, bool selected);
    void DrawMotionPath(VS_CanvasObjBuilder* builder, CGraphicOps& ops, bool selected);
    void Draw3DPath(VS_CanvasObjBuilder* builder, C3DFunction* path, int frames, bool selected, double dx, double dy,
                    double dz);
    void DrawMotionPathPoints(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                              bool showFrameMarkers, int frame, int selectedPointNumber, int selectedFramePoint,
                              bool showPoints);
    void DrawMotionPathFramePoints(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                                   int selectedFramePoint, bool showPoints);
    void DrawFramePoint(VS_CanvasObjBuilder* builder, CGraphicOps& ops, VS_Matrix& model, C3DPoint& point,
                        C3DPoint& before, C3DPoint& after, int index, bool selected);
    void DrawBoxAt3DPoint(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunctionPoint* point,
                          unsigned long colour, bool diamond, ShapeModifier modifier, bool pickable);
    void DrawCurrentFrameIndicator(VS_CanvasObjBuilder* builder, CGraphicOps& ops, int frame, int radiusPixels,
                                   AS_BaseLevelElement* element);
    void DrawMotionPathGhosts(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path, int frame);
    void DrawPivotPath(VS_CanvasObjBuilder* builder, CGraphicOps& ops, bool showPoints, bool selected, int frame);

    // How many times the path is drawn (loops), and where copy i ends.
    int Repetitions() const;
    int CopyEnd(int copy) const;

    AS_PegLevelBase* m_peg = nullptr;
    AS_DopeSheetLevelObj* m_level = nullptr;
    VS_RGBA m_colour{255, 0, 0, 255};
};

class SP_CameraDrawingObj : public SP_DrawingObj
{
public:
    SP_CameraDrawingObj(AS_CameraLevelObj* camera, AS_CameraLevelObj* viewCamera)
        : m_camera(camera)
        , m_viewCamera(viewCamera)
    {}

    void DrawCamera(CGraphicOps& ops, short frame, bool selected, bool isViewCamera, bool isDefaultCamera,
                    bool translucentFill);
    void DrawInCameraView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame, bool selected,
                          bool isViewCamera, bool translucentFill);
    void DrawInTopView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame);
    void DrawInSideView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame);
    double GetEffectiveFOV(double halfAngle, bool vertical, VS_Matrix& matrix);
    void GetBoundingCube(SP_Cube& cube, double frame, int viewType);
    // The field of view, in degrees, that puts the handle at the point.
    double FOVFromHandleScreenPos(CGraphicOps* ops, double fov, UT_Point* handle);
    // The compositor's camera-cube source.
    static bool CameraCube(AS_CameraLevelObj& camera, SP_Cube& cube, double frame, int viewType);

    AS_CameraLevelObj* m_camera;
    AS_CameraLevelObj* m_viewCamera;

private:
    // Whether the camera view sees through this camera.
    bool SeenThrough(bool isViewCamera) const;
    void DrawFlatView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame, bool side);
};

class SP_ElementDrawingObj : public SP_DrawingObj
{
public:
    SP_ElementDrawingObj(AS_BaseLevelElement* element, GR_Rect2d const& rect);

    void DrawSelectionBox(CGraphicOps& ops, int frame, bool hilite);
    void DrawOnTopView(CAnimationSetObj* set, CGraphicOps& ops, int frame);
    void DrawOnSideView(CAnimationSetObj* set, CGraphicOps& ops, int frame);

    AS_BaseLevelElement* m_element;
    double m_left, m_top, m_right, m_bottom;

private:
    bool Exposed(int frame) const;
    void Frame(VS_CanvasObjBuilder* builder, bool clockwise);
};

// Fixed-size marks shared by the tools and commands.
namespace SP_RendUtils {
void ScreenSizeToWorld(CGraphicOps& ops, VS_Vector& point, int dx, int dy, VS_Vector& out);
void DrawFixedSizeFilledSquare(CGraphicOps& ops, VS_Vector& point, double angle, VS_RGBA colour, double size);
void DrawPivotPoint(CGraphicOps& ops, VS_Vector& point, VS_RGBA colour, double size, bool filled);
void DrawAnchor(CGraphicOps& ops, VS_Vector& point);
unsigned long Packed(VS_RGBA colour);
// A world-space transform of a level restated in the level's own values:
// the translation change, the rotation and skew changes (degrees, within
// -180 to 180) relative to the incoming rotation and skew, and the scale
// factors relative to the incoming scale.
void GetEquivalentTransform(CGraphicOps& ops, VS_Matrix const& worldMatrix, VS_Matrix const& localMatrix,
                            VS_Vector const& position, VS_Vector const& scalingPivot, VS_Vector const& rotationPivot,
                            bool flipX, bool flipY, VS_Matrix const& transform, VS_Vector& outTranslation,
                            double& rotation, double& skew, VS_Vector& scale);
} // namespace SP_RendUtils
