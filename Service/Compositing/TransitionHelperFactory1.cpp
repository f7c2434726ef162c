/*
 * Turns the state of a scene transition into one helper per side, and later into backgrounds and
 * clip outlines. Each maker copies the transition data and progress into a new helper and hangs it
 * on the entry; a slide is then written to both, a fade to the entry alone. While drawing, the
 * helper works from its copy: it points the camera view at its scene, picks the backdrop and
 * builds the outline in a [-1, 1] square before fitting it to the device. Fades work through alpha
 * and colour, the other handled types through outlines.
 */
#include "Service/Compositing/TransitionHelperFactory1.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_ShaderOperations.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Effects/NL_LFSR.h"
#include "Service/Geometry/GR_CanvasTransforms.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The types that work through the alpha multiplier; prepareForStencilList gives them no outline.
bool FadesOpacity(int type)
{
    return type == AS_SceneTransition::eFade || type == AS_SceneTransition::eCrossDissolve;
}

TransitionHelper* MakeHelper(AS_SceneTransitionRenderingInfo& info, AS_DopeSheetRenderData::LevelInfo* entry,
                             VL_CameraView* view, GR_Matrix2x3 const& fit, int side)
{
    auto* helper = new TransitionHelper;
    helper->m_order = side;
    helper->m_side = side;
    helper->m_cameraView = view;
    helper->m_deviceFit = fit;
    helper->m_transitionData = info.m_transition;
    helper->m_progress = info.m_progress;
    helper->m_renderingCase = info.m_state;
    // The blank side matches neither branch and keeps frame 0 and a null scene, which makes
    // mustFillBackground choose the transition colour for it.
    if (side == TransitionHelper::eSideA) {
        helper->m_frame = info.m_frameA;
        helper->m_scene = info.m_sceneA;
    } else if (side == TransitionHelper::eSideB) {
        helper->m_frame = info.m_frameB;
        helper->m_scene = info.m_sceneB;
    }
    entry->m_transitionHelper = helper;
    return helper;
}

// Moves the side by d along the transition's angle: the helper in device
// units, the entry in scene units across the camera frame.
void ApplySlide(TransitionHelper& helper, AS_DopeSheetRenderData::LevelInfo& entry,
                AS_SceneTransitionRenderingInfo const& info, float d)
{
    VS_Matrix rotation;
    rotation.RotateZ(float(helper.m_transitionData.m_angle * std::numbers::pi / 180.0));
    VS_Vector const v = rotation.TransformFloatingVector(VS_Vector(d, 0.0f, 0.0f));
    helper.m_slideMatrix.Translate(v.x, v.y, 0.0f);
    CAnimationSetObj const* project = info.m_project ? info.m_project : CAnimationSetObj::s_pAS;
    double const width = project ? project->GetCameraWidth() : 0.0;
    double const height = project ? project->GetCameraHeight() : 0.0;
    // A camera of width 0 counts as square.
    double const aspect = width > 0.0 ? height / width : 1.0;
    // One device unit is 5000 scene units across, and 5000 times the aspect vertically. With a
    // 1920 x 1080 camera the aspect is 0.5625, so v = (0, -1) moves the entry by -2812.5.
    entry.m_matrix.Translate(float(5000.0 * v.x), float(5000.0 * v.y * aspect), 0.0f);
}

} // namespace

AS_DopeSheetRenderData::LevelInfo* TransitionHelperFactory1::createHelperA(AS_SceneTransitionRenderingInfo& info,
                                                                           AS_DopeSheetRenderData::LevelInfo* entry)
{
    TransitionHelper* helper = MakeHelper(info, entry, m_cameraView, m_deviceFit, TransitionHelper::eSideA);
    bool const oneScene = info.m_state == AS_SceneTransitionRenderingInfo::eOneSceneTransition;
    // With two scenes the direction decides which side moves: non-zero moves A here, zero moves B
    // in createHelperB. A lone scene has no partner to move instead, so it slides for either
    // direction.
    if (helper->m_transitionData.m_type == AS_SceneTransition::eSlide
        && (helper->m_transitionData.m_direction != 0 || oneScene)) {
        float p = info.m_progress;
        CAnimationSetObj const* project = info.m_project;
        // The project's first scene arrives instead of leaving, so its offset runs from -1 to 0
        // where another scene's runs from 0 to -1. At progress 0.25 that is -0.75 against -0.25.
        if (oneScene && project && info.m_sceneA == project->GetDopeSheetAt(0))
            p = 1.0f - p;
        ApplySlide(*helper, *entry, info, -p);
    }
    // With two scenes A keeps its opacity and B fades in over it; a lone scene has to carry the
    // fade itself.
    if (oneScene && FadesOpacity(helper->m_transitionData.m_type))
        entry->m_colorMul[3] = info.m_progress;
    return entry;
}

AS_DopeSheetRenderData::LevelInfo* TransitionHelperFactory1::createHelperB(AS_SceneTransitionRenderingInfo& info,
                                                                           AS_DopeSheetRenderData::LevelInfo* entry)
{
    TransitionHelper* helper = MakeHelper(info, entry, m_cameraView, m_deviceFit, TransitionHelper::eSideB);
    if (info.m_state == AS_SceneTransitionRenderingInfo::eTwoScenes && FadesOpacity(helper->m_transitionData.m_type))
        entry->m_colorMul[3] = info.m_progress;
    // B starts one unit back and ends in place: progress 0 gives -1, progress 1 gives 0.
    if (helper->m_transitionData.m_type == AS_SceneTransition::eSlide && helper->m_transitionData.m_direction == 0)
        ApplySlide(*helper, *entry, info, info.m_progress - 1.0f);
    return entry;
}

AS_DopeSheetRenderData::LevelInfo* TransitionHelperFactory1::createBlankHelper(AS_SceneTransitionRenderingInfo& info,
                                                                               AS_DopeSheetRenderData::LevelInfo* entry)
{
    MakeHelper(info, entry, m_cameraView, m_deviceFit, TransitionHelper::eBlankSide);
    return entry;
}

// The helpers: what each side fills and the stencils that cut it out.

namespace {

// ClosePath supplies the edge back to the start, so callers list each corner once.
GR_BezierPath2d ClosedPolygon(std::vector<GR_Point2d> const& corners)
{
    std::vector<GR_BezierPath2d::Point> points;
    points.reserve(corners.size());
    for (GR_Point2d const& p : corners)
        points.emplace_back(p);
    GR_BezierPath2d path;
    path.SetChecked(std::move(points), {}, 1);
    path.ClosePath();
    return path;
}

} // namespace

void TransitionHelper::prepareRendering(CGraphicOps& context)
{
    if (!m_cameraView)
        return;
    if (m_scene) {
        // The order and camera must be on the view before SetupGraphicOps uses it for this frame.
        // Without a scene the order is cleared and the view's camera stays as it was.
        m_cameraView->SetCompositionOrder(m_scene->GetSPCompositionOrder());
        m_cameraView->SetCamera(m_scene->GetCurrentCamera());
    } else {
        m_cameraView->SetCompositionOrder(nullptr);
    }
    m_cameraView->SetupGraphicOps(context, m_frame);
}

void TransitionHelper::endRendering(CGraphicOps& context)
{
    CGraphicOpsRend* rend = context.RendPart();
    VS_Canvas* canvas = rend ? rend->GetVisualCanvas() : nullptr;
    if (VS_ShaderOperations* operations = canvas ? canvas->shaderOperations() : nullptr)
        operations->enableColorTransform(false);
}

bool TransitionHelper::mustFillBackground(VS_RGBA& rgba)
{
    int const type = m_transitionData.m_type;
    VS_RGBA const colour(m_transitionData.m_colour[0], m_transitionData.m_colour[1], m_transitionData.m_colour[2],
                         m_transitionData.m_colour[3]);
    if (m_side == eSideA && m_scene) {
        VS_RGBA const bg = m_scene->GetBackgroundColor();
        if (type == AS_SceneTransition::eFade) {
            // The backdrop moves from the transition colour to the scene's own, weighted by the
            // background's alpha as well as by progress. With alpha 255 and progress 0.5, x is
            // 127/255, so a channel going from 0 to 200 becomes 99. With alpha 128 the weight
            // stops near 0.5 even at progress 1. The result is opaque in each case.
            float const x = float(int(std::floor(bg.a * m_progress)) % 256) / 255.0f;
            auto mix = [x](std::uint8_t c, std::uint8_t b) { return std::uint8_t(std::floor(c * (1.0f - x) + b * x)); };
            rgba = VS_RGBA(mix(colour.r, bg.r), mix(colour.g, bg.g), mix(colour.b, bg.b), 255);
        } else {
            rgba = bg;
        }
    } else if (m_side == eSideB && m_scene) {
        rgba = m_scene->GetBackgroundColor();
        // The backdrop has to fade along with B's drawings, or it would hide A from the start.
        // Alpha 255 at progress 0.5 becomes 127.
        if (type == AS_SceneTransition::eFade || type == AS_SceneTransition::eCrossDissolve)
            rgba.a = std::uint8_t(std::floor(rgba.a * m_progress));
    } else {
        rgba = colour;
    }
    return true;
}

bool TransitionHelper::prepareForStencilList(CGraphicOps&, std::vector<GR_BezierPath2d>& paths)
{
    int const type = m_transitionData.m_type;
    // Next to a second scene A is drawn uncut, as the outline belongs to B. Both early returns
    // leave paths as the caller passed it.
    if (m_side == eSideA && m_renderingCase != AS_SceneTransitionRenderingInfo::eOneSceneTransition)
        return false;
    if (type != AS_SceneTransition::eWipe && type != AS_SceneTransition::eSlide
        && type != AS_SceneTransition::eClockWipe && type != AS_SceneTransition::eChecker)
        return false;
    paths.clear();
    bool const direction = m_transitionData.m_direction != 0;
    double const p = m_progress;
    switch (type) {
    case AS_SceneTransition::eWipe: {
        std::vector<GR_Point2d> corners;
        if (!direction) {
            // The moving edge crosses [-1, 1] as p goes from 0 to 1: p = 0.25 puts it at -0.5, a
            // quarter of the way. The other sides lie at 2, beyond the square's corners at about
            // 1.414, so they stay out of view when the polygon is rotated.
            double const x = 2 * p - 1;
            corners = {GR_Point2d(-2, -2), GR_Point2d(x, -2), GR_Point2d(x, 2), GR_Point2d(-2, 2)};
        } else {
            double const x = 1 - 2 * p;
            corners = {GR_Point2d(2, 2), GR_Point2d(x, 2), GR_Point2d(x, -2), GR_Point2d(2, -2)};
        }
        paths.push_back(ClosedPolygon(corners)
                        * GR_Matrix2x3::CreateRotate(-m_transitionData.m_angle * std::numbers::pi / 180.0));
        break;
    }
    case AS_SceneTransition::eSlide: {
        // For B at progress 0.25 and angle 0 the offset is -0.75. Applied twice it puts the
        // square's right edge at -0.5, so a quarter of the frame is covered.
        std::vector<GR_Point2d> corners;
        for (auto [x, y] : {std::pair(1.0f, 1.0f), {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}) {
            VS_Vector const v = m_slideMatrix.TransformVector(VS_Vector(x, y, 0.0f));
            corners.emplace_back(v.x, v.y);
        }
        // Moved once more: the square travels twice the slide offset.
        paths.push_back(ClosedPolygon(corners) * m_slideMatrix);
        break;
    }
    case AS_SceneTransition::eClockWipe: {
        // The sweep runs between lo and hi whichever way it turns. With angle 0, direction 0 and p
        // = 0.25, start is 90 and end is 0, giving the centre plus 19 rim points from 0 to 90. At
        // p = 0 the same rim point is pushed twice and the sector has no area.
        double const start = 90.0 - m_transitionData.m_angle;
        double const end = start + p * 360.0 * (direction ? 1.0 : -1.0);
        double const lo = std::min(start, end), hi = std::max(start, end);
        std::vector<GR_Point2d> corners = {GR_Point2d(0, 0)};
        auto at = [](double degrees) {
            // A radius of 2 keeps even the chords between the five-degree steps outside the
            // square's corners.
            double const radians = (degrees + 90.0) * std::numbers::pi / 180.0;
            return GR_Point2d(2 * std::cos(radians), 2 * std::sin(radians));
        };
        // Five-degree steps; the first step that reaches or passes hi is
        // put back on hi, once, so the sweep ends exactly there.
        bool clamped = false;
        for (double a = lo; a <= hi;) {
            corners.push_back(at(a));
            a += 5.0;
            if (a >= hi && !clamped) {
                a = hi;
                clamped = true;
            }
        }
        paths.push_back(ClosedPolygon(corners));
        break;
    }
    case AS_SceneTransition::eChecker:
        AddCheckerCells(paths);
        break;
    }
    // Done last, because the shapes above are all made for the full [-1, 1] square.
    for (GR_BezierPath2d& path : paths)
        path = path * m_deviceFit;
    return true;
}

void TransitionHelper::AddCheckerCells(std::vector<GR_BezierPath2d>& paths) const
{
    CAnimationSetObj const* project = CAnimationSetObj::s_pAS;
    if (!project)
        return;
    int const width = project->GetCameraWidth();
    int const height = project->GetCameraHeight();
    // A camera without area reveals nothing (and would divide by 0).
    if (width <= 0 || height <= 0)
        return;
    int const m = std::min(height / 2, width / 2);
    // The size is a percentage of half the shorter camera side: 50 with a 1920 x 1080 camera gives
    // 270.
    int const size = int(std::floor(m_transitionData.m_size / 100.0 * m));
    int const cell = size < kMinimumCheckerCell ? kMinimumCheckerCell : size;
    // Rounded up so the grid spans the frame: cells of 270 give 8 columns and 4 rows. The cells
    // are then stretched to fit exactly, here 0.25 by 0.5 device units.
    int const columns = (width + cell - 1) / cell;
    int const rows = (height + cell - 1) / cell;
    double const cw = 2.0 / columns, ch = 2.0 / rows;
    std::vector<std::pair<int, int>> candidates;
    candidates.reserve(std::size_t(columns) * std::size_t(rows));
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            candidates.emplace_back(i, j);
    // Of those 32 cells, progress 0.5 reveals 16.
    int const n = int(std::floor(float(rows * columns) * m_progress));
    // Reseeded on every call: every frame reveals in the same order.
    NL_LFSR random(0);
    random.setSeed(1);
    // Each cell grows by this much on every side, so neighbours overlap instead of leaving a seam.
    constexpr double e = 0.001953125;
    for (int k = 0; k < n && !candidates.empty(); ++k) {
        // The pick depends on the seed, the candidate order and the draws before it, never on n. A
        // later frame therefore repeats the earlier picks and adds to them, and revealed cells
        // stay revealed.
        std::size_t const pick = random.get16Bits() % candidates.size();
        auto const [i, j] = candidates[pick];
        // Erasing keeps the remaining order; swapping in the last element would change the
        // pattern.
        candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
        double const x0 = i * cw - 1, y0 = j * ch - 1;
        paths.push_back(ClosedPolygon({GR_Point2d(x0 - e, y0 - e), GR_Point2d(x0 + cw + e, y0 - e),
                                       GR_Point2d(x0 + cw + e, y0 + ch + e), GR_Point2d(x0 - e, y0 + ch + e)}));
    }
}

void TransitionHelper::endStencil(CGraphicOps&) {}
