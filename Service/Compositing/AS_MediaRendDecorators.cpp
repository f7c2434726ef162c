/*
 * Answers for a linked scene by composing it at a frame of its own and then testing, measuring or
 * drawing the resulting entries. Calls pass from the link to the sequence under the frame, which
 * converts the scene frame to a media frame, and then to the media object, which does the work.
 * The lasso and box paths look at drawing levels in front of the camera, while drawing hands the
 * whole list to a new renderer. Nested draws share one list of the media objects in progress,
 * which stops cycles.
 */
#include "Service/Compositing/AS_MediaRendDecorators.h"

#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/VU_Utils.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"

#include <algorithm>
#include <vector>

namespace {

// The media objects whose scenes are being drawn, outermost first.
std::vector<AS_MediaObj const*>& MediaDrawWalk()
{
    // One list shared by all calls, because each nested draw comes from a new decorator that knows
    // nothing of the outer ones.
    static std::vector<AS_MediaObj const*> media;
    return media;
}

// The media object's scene composed at frame; false without a scene.
bool ComposeMediaScene(AS_MediaObj const* media, int frame, AS_CellIterator& iterator, AS_DopeSheetRenderData& data)
{
    // The order matters: GetCellIterator fills the iterator that GetCompositionOrder is then asked
    // on.
    if (!media || !media->GetCellIterator(iterator) || !iterator.GetCompositionOrder())
        return false;
    AS_DopeSheetCompositor compositor;
    compositor.Compose(data, *iterator.GetCompositionOrder(), frame, AS_NoLevelId, nullptr, false, false, false,
                       VL_ViewType::eCamera);
    return true;
}

// The z at which a level's own origin ends up, used as the depth of the whole level.
float OriginDepth(VS_Matrix const& m)
{
    return m.TransformVector(VS_Vector(0.0f, 0.0f, 0.0f)).z;
}

} // namespace

bool AS_MediaObjRendDecorator::IsIntersecting(int frame, GR_BezierPath2d const& path) const
{
    AS_CellIterator iterator;
    AS_DopeSheetRenderData data;
    if (!ComposeMediaScene(m_media, frame, iterator, data))
        return false;
    AS_DopeSheetCompositor().FlattenAndClipMediaList(data);
    for (AS_DopeSheetRenderData::LevelInfo const& entry : data.GetRenderingList()) {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(entry.m_level);
        // Levels level with the camera or behind it can't be hit. The negated comparison also
        // rejects a depth that is not a number.
        if (!level || !(OriginDepth(entry.m_matrix) < AS_DopeSheetCompositor::fCameraZ))
            continue;
        VS_Matrix inverse;
        // A matrix without an inverse, such as one that scales a level to nothing, can't bring the
        // path into the level's space.
        if (!inverse.MatrixInverse(entry.m_matrix))
            continue;
        // Copied afresh for each entry, since every inverse must start from the path in scene
        // coordinates.
        std::vector<GR_BezierPath2d::Point> points = path.GetPoints();
        for (GR_BezierPath2d::Point& p : points) {
            double x = 0.0, y = 0.0;
            inverse.TransformVector2D(p.x, p.y, &x, &y);
            p = GR_BezierPath2d::Point(float(x), float(y));
        }
        GR_BezierPath2d local;
        // Only the control points moved, so the knots and degree carry over. A path that is
        // refused skips this entry, not the whole test.
        if (!local.SetChecked(std::move(points), path.GetKnotIndices(), path.GetFixedDegree()))
            continue;
        AS_BaseLevelElementIsIntersectingVisitor visitor(frame, local);
        level->Accept(visitor);
        if (visitor.m_result)
            return true;
    }
    return false;
}

void AS_MediaObjRendDecorator::GetBoundingCube(int frame, SP_Cube& cube) const
{
    AS_CellIterator iterator;
    AS_DopeSheetRenderData data;
    if (!ComposeMediaScene(m_media, frame, iterator, data))
        return;
    float const distance = AS_DopeSheetCompositor::fCameraZ;
    for (AS_DopeSheetRenderData::LevelInfo const& entry : data.GetRenderingList()) {
        VS_Matrix m = entry.m_matrix;
        float const z = OriginDepth(m);
        // Keeps the divisor below greater than zero.
        if (!(z < distance))
            continue;
        // Perspective worked into a flat scale. With the camera at 12, a level at depth 6 gets 12
        // / 6 = 2, one at 0 gets 1 and one at -12 gets 0.5.
        float const scale = distance / (distance - z);
        m.Scale(scale, scale, 1.0f);
        m.m[14] = 0.0f;
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(entry.m_level);
        if (!level)
            continue;
        AS_BaseLevelElementGetBBoxVisitor visitor(frame);
        level->Accept(visitor);
        if (visitor.m_box.IsEmpty())
            continue;
        GR_Box2d const box = VU_Utils::TransformBox(visitor.m_box, m);
        // Both corners lie at z 0, so the cube grows in x and y for each drawing and keeps what
        // the caller had already put in it.
        cube.ExtendToInclude(VS_Vector(float(box.m_min.x), float(box.m_min.y), 0.0f));
        cube.ExtendToInclude(VS_Vector(float(box.m_max.x), float(box.m_max.y), 0.0f));
    }
}

void AS_MediaObjRendDecorator::Draw(CGraphicOps& ops, int frame) const
{
    auto& walk = MediaDrawWalk();
    // If scene A links to B and B links back to A, the second A ends here instead of recursing
    // without end.
    if (!m_media || std::find(walk.begin(), walk.end(), m_media) != walk.end())
        return;
    AS_CellIterator iterator;
    AS_DopeSheetRenderData data;
    if (!ComposeMediaScene(m_media, frame, iterator, data))
        return;
    AS_DopeSheetCompositor().FlattenAndClipMediaList(data);
    // Read before the media scene's palettes and id are attached, because both old values are
    // needed to restore the context.
    AS_DopeSheetId const previousScene = ops.GetSceneId();
    CM_PaletteList* previous = ops.AttachPalettes(m_media->GetPaletteList(), m_media->GetDopeSheetId());
    // Pushed after the last early return, so each push meets its pop.
    walk.push_back(m_media);
    {
        // The inner block destroys the renderer before the walk and the palettes are put back.
        AS_DopeSheetRenderer renderer;
        renderer.Draw(ops, data, nullptr);
    }
    walk.pop_back();
    ops.AttachPalettes(previous, previousScene);
}

bool AS_MediaSequenceRendDecorator::IsIntersecting(int frame, GR_BezierPath2d const& path) const
{
    return m_sequence
        && AS_MediaObjRendDecorator(m_sequence->GetMediaObj()).IsIntersecting(m_sequence->GetFrameInMediaObj(frame), path);
}

void AS_MediaSequenceRendDecorator::GetBoundingCube(int frame, SP_Cube& cube) const
{
    if (m_sequence)
        AS_MediaObjRendDecorator(m_sequence->GetMediaObj()).GetBoundingCube(m_sequence->GetFrameInMediaObj(frame), cube);
}

void AS_MediaSequenceRendDecorator::Draw(CGraphicOps& ops, int frame) const
{
    if (m_sequence)
        AS_MediaObjRendDecorator(m_sequence->GetMediaObj()).Draw(ops, m_sequence->GetFrameInMediaObj(frame));
}

void AS_MediaLinkLevelObjDecorator::GetBoundingCube(int frame, SP_Cube& cube) const
{
    // The frame is passed on unconverted, since the sequence decorator converts it. A frame
    // without a sequence gives a null one, which that decorator ignores.
    if (m_level)
        AS_MediaSequenceRendDecorator(m_level->GetMediaSequenceUnderSeq(frame, 1)).GetBoundingCube(frame, cube);
}
