/*
 * Turns motion templates into per-frame 2D matrices fitted to the element they will move. A
 * catalogue listing gives callers nodes by name; a node's media is then opened, its first vector
 * element found and its pivots fitted to the target box. The element's matrix at each frame after
 * the first, combined with its parents', is appended to the caller's list. That list is also an
 * input: its last matrix is where the next template starts, so calls must come in playing order.
 */
#include "GUI/Templates/AA_ImportUtility.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <algorithm>
#include <memory>

namespace AA_ImportUtility {

namespace {

// Half the camera frame's height in model units (its width is 5000).
double HalfFrameHeight(const CAnimationSetObj* set)
{
    const double width = set ? double(set->GetCameraWidth()) : 0.0;
    const double height = set ? double(set->GetCameraHeight()) : 0.0;
    // A 1920 by 1080 camera gives 2500 * 1080 / 1920 = 1406.25. With no set or no width the frame
    // counts as square.
    return width > 0 ? 2500.0 * height / width : 2500.0;
}

GR_Matrix2x3 Reduce(const VS_Matrix& m)
{
    // The 4x4 matrix keeps its translation in elements 12 and 13; the z parts are dropped.
    return GR_Matrix2x3(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

// The template's first element re-centred on the target box: its pivots
// move as the box's points move, so the motion turns and scales about the
// same place of the element it is applied to. An empty template box keeps
// the pivot's coordinate unscaled (nothing to divide by).
void FitPivots(AS_VectorGraphicLevelObj& element, const GR_Box2d& target)
{
    const GR_Box2d own = element.GetBBox(0);
    const double bw = own.IsEmpty() ? 0.0 : own.GetWidth();
    const double bh = own.IsEmpty() ? 0.0 : own.GetHeight();
    const GR_Point2d centre = target.IsEmpty() ? GR_Point2d(0, 0) : target.GetCenter();
    const double ew = target.IsEmpty() ? 0.0 : target.GetWidth();
    const double eh = target.IsEmpty() ? 0.0 : target.GetHeight();
    auto fit = [&](C3DPoint pivot) {
        // With a template box 200 wide, a pivot at x = 50 and a target 400 wide centred on 1000,
        // the pivot moves to 1000 + 400 * 50 / 200 = 1100.
        pivot.x = float(centre.x + (bw != 0.0 ? ew * pivot.x / bw : pivot.x));
        pivot.y = float(centre.y + (bh != 0.0 ? eh * pivot.y / bh : pivot.y));
        return pivot;
    };
    element.SetRotationPivot(fit(element.GetRotationPivot()));
    element.SetScalePivot(fit(element.GetScalePivot()));
}

} // namespace

void GetTemplateNodeList(QV_TemplateMgr::CatalogRootType root, TemplateNodeList& list)
{
    for (QV_CatalogRootNode* catalogue : QV_TemplateMgr::GetInstance()->GetRoots(root)) {
        if (!catalogue)
            continue;
        // The entry is created before any child is seen, so an empty catalogue still gets a page.
        // Existing contents are kept, and a repeated display name replaces the earlier node.
        auto& inner = list[catalogue->GetName()];
        for (const auto& child : catalogue->GetChildren())
            if (child)
                inner[child->GetFullDisplayName()] = child.get();
    }
}

void GetMatricesFromMotionTemplate(QV_Node* node, const GR_Box2d& elementBox, bool keepInCameraFrame,
                                   CAnimationSetObj* animationSet, std::vector<GR_Matrix2x3>& matrices)
{
    auto* leaf = dynamic_cast<QV_TemplateNode*>(node);
    if (!leaf)
        return;
    // media either comes from the template or points into temporary, which is declared before the
    // cell iterator and so outlives it and the element used below.
    AS_MediaObj* media = nullptr;
    std::unique_ptr<AS_MediaObj> temporary;
    if (auto* motion = dynamic_cast<QV_QuorvaneTemplate*>(leaf))
        media = motion->GetMediaObj(false, false);
    if (!media) {
        if (!animationSet)
            return;
        temporary.reset(AS_MediaManager::CreateMediaObjPtr(*leaf, 0));
        media = temporary.get();
    }
    AS_CellIterator cells;
    if (!media || !media->GetCellIterator(cells) || !cells.GetCompositionOrder())
        return;
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    if (order->GetSize() == 0)
        return;
    AS_DopeSheetLevelObj* first = order->GetLevelPtr(0u);
    auto* element = dynamic_cast<AS_VectorGraphicLevelObj*>(first);
    // When the first level is not a vector drawing itself, its first vector drawing child supplies
    // the motion.
    if (!element && first)
        element = SP_Utils::GetFirstVectorDrawingChild(order, first->GetLevelId());
    if (!element)
        return;
    FitPivots(*element, elementBox);

    const int frames = element->Range();
    GR_Matrix2x3 linear;
    GR_Vector2d translation(0, 0);
    // The starting point is taken once, before the loop, so all frames of this template build on
    // the previous template's last matrix and not on each other.
    if (!matrices.empty()) {
        const GR_Matrix2x3& last = matrices.back();
        linear = GR_Matrix2x3(last.a, last.b, last.c, last.d, 0, 0);
        translation = GR_Vector2d(last.tx, last.ty);
    }
    // Frame 0 is left out: a range of 12 appends 11 matrices, and a range of 1 appends none.
    for (int i = 1; i < frames; ++i) {
        VS_Matrix own;
        element->GetMatrix(own, double(i));
        VS_Matrix parents;
        SP_Utils::GetParentMatrix(order, i, element->GetLevelId(), 0, parents, -1);
        VS_Matrix world;
        world.MatrixMult(own, parents);
        const GR_Matrix2x3 w = Reduce(world);
        GR_Matrix2x3 m = linear * GR_Matrix2x3(w.a, w.b, w.c, w.d, 0, 0);
        // Offsets are added without passing through the earlier scale or rotation: after a
        // template ending at tx = 300, a step of 50 gives 350 even if that template doubled the
        // size.
        m.tx = translation.x + w.tx;
        m.ty = translation.y + w.ty;
        if (keepInCameraFrame)
            m = KeepInCameraFrame(m, elementBox, animationSet);
        matrices.push_back(m);
    }
}

GR_Matrix2x3 KeepInCameraFrame(const GR_Matrix2x3& matrix, const GR_Box2d& elementBox,
                               CAnimationSetObj* animationSet)
{
    const GR_Point2d lo = elementBox.IsEmpty() ? GR_Point2d(0, 0) : elementBox.m_min;
    const GR_Point2d hi = elementBox.IsEmpty() ? GR_Point2d(0, 0) : elementBox.m_max;
    // Two opposite corners suffice because the midpoint of their images is the image of the box's
    // centre, and the tests below depend on that centre.
    const GR_Point2d p(lo.x * matrix.a + lo.y * matrix.c + matrix.tx, lo.x * matrix.b + lo.y * matrix.d + matrix.ty);
    const GR_Point2d q(hi.x * matrix.a + hi.y * matrix.c + matrix.tx, hi.x * matrix.b + hi.y * matrix.d + matrix.ty);
    const double minX = std::min(p.x, q.x);
    const double maxX = std::max(p.x, q.x);
    const double minY = std::min(p.y, q.y);
    const double maxY = std::max(p.y, q.y);
    const double w = maxX - minX;
    const double h = maxY - minY;
    const double H = HalfFrameHeight(animationSet);

    GR_Matrix2x3 result = matrix;
    auto mirror = [&result](GR_Vector2d to, GR_Vector2d flip) {
        result.Translate(GR_Vector2d(-to.x, -to.y)).Scale(flip).Translate(to);
    };
    // Equivalent to asking whether the centre lies beyond the right edge: with w = 1000 and minX =
    // 2100 the centre is 2600, and 2100 > 2000 holds. The matrix is then reflected about that
    // edge. The other three edges work alike, all judged on the extents before any reflection.
    if (minX > 2500.0 - w / 2)
        mirror(GR_Vector2d(2500, 0), GR_Vector2d(-1, 1));
    if (w / 2 - 2500.0 > maxX)
        mirror(GR_Vector2d(-2500, 0), GR_Vector2d(-1, 1));
    if (minY > H - h / 2)
        mirror(GR_Vector2d(0, H), GR_Vector2d(1, -1));
    if (h / 2 - H > maxY)
        mirror(GR_Vector2d(0, -H), GR_Vector2d(1, -1));
    return result;
}

} // namespace AA_ImportUtility
