/*
 * Draws a composed scene by walking its rendering list in order and handing each entry to the
 * strategy that UR_Factory gives for its level type. The plain Draw handles one frame, draws
 * neighbouring particles in batches where it can and stops depth writes once no later entry may
 * read them. The Draw that takes FrameInfos mixes entries of several frames and tints those of
 * frames other than the current one as onion skin. Data with transitions goes to drawTransitions,
 * which calls the plain Draw for each nested scene. ResetPass starts each pass, and the depth
 * helpers work through the m_ops it stores.
 */
#include "Service/Compositing/AS_DopeSheetRenderer.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/AS_DSDrawLevelAbstract.h"
#include "Service/Compositing/AS_DSDrawStrategies.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/UR_Factory.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Peg symbols sit this far in front of what they move (normalised depth).
constexpr float kPegSymbolDepthShift = -0.0001220703125f;

// Transitions stencil through every stencil bit.
constexpr unsigned kTransitionMask = 255;

// Multiplies the alpha alone.
class AlphaOnlyColorTransform : public GR_VisualColorTransform
{
public:
    explicit AlphaOnlyColorTransform(float alpha) { m_multipliers[3] = alpha; }
};

bool EntryIsKind(AS_DopeSheetRenderData::LevelInfo const& entry, AS_DopeSheetLevelType kind)
{
    return entry.m_level && entry.m_level->GetLevelType() == kind;
}

// Null when the ops has no rendering part or that part has no visual builder. Callers take null as
// a reason to draw nothing.
VS_Canvas* RendererCanvasOf(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    return rend && rend->HasVisualBuilder() ? &rend->GetVisualBuilder() : nullptr;
}

} // namespace

AS_DopeSheetRenderer::SPRendering* AS_DopeSheetRenderer::m_spRendering = nullptr;

AS_DopeSheetRenderer::SPRendering::~SPRendering() = default;

// Prepares the canvas and the model matrix, then leaves the shape itself to DrawPegSymbol, which a
// derived class overrides. An entry without a level, or with one that is not an AS_PegLevelBase,
// is dropped before any state is saved.
void AS_DopeSheetRenderer::SPRendering::DrawPeg(AS_DopeSheetRenderer& renderer,
                                                AS_DopeSheetRenderData::LevelInfo const& entry)
{
    CGraphicOps& ops = *renderer.m_ops;
    VS_Canvas* canvas = RendererCanvasOf(ops);
    if (!canvas || !dynamic_cast<AS_PegLevelBase*>(entry.m_level))
        return;
    canvas->SaveGraphicState();
    canvas->AddPostProjectionMatrix(VS_Matrix().TranslateMatrix(0.0f, 0.0f, kPegSymbolDepthShift));
    // The model matrix is kept by hand beside the saved canvas state and put back after the
    // symbol, because the symbol is placed by the entry's static matrix and not by its m_matrix.
    const VS_Matrix model = ops.GetModelMatrix();
    ops.SetModelMatrix(entry.m_staticMatrix);

    // While one of its motion points is selected the peg is not current:
    // the point is what is being edited.
    AS_GlobalCellIteratorObservable const& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    const int selection = iterator.GetSelectionType();
    const bool pointSelected =
        selection == AS_CellIterator::eSelSplinePoint || selection == AS_CellIterator::eSelFramePoint;
    PegSymbol symbol;
    symbol.picking = ops.GetPickMode() != 0;
    symbol.pivotPath = renderer.m_showPivotPath;
    symbol.ghosts = renderer.m_showPathGhosts;
    symbol.ticks = renderer.m_showPathTicks;
    symbol.frame = entry.m_frame;
    symbol.pathOption = renderer.m_pathOption;
    // Being the current level is not enough: with the peg current and a spline point or frame
    // point selected, this is false.
    symbol.current = entry.m_level == renderer.m_currentLevel && !pointSelected;

    if (!symbol.picking && renderer.m_transparentPegs) {
        canvas->SetSmoothing(true);
        canvas->SetTransparency(true);
    }
    canvas->SetDepthMode(true, true);
    canvas->SetDepthTest(VS_CanvasObjBuilder::eDepthLessEqual);
    DrawPegSymbol(ops, *entry.m_level, symbol);
    ops.SetModelMatrix(model);
    canvas->RestoreGraphicState();
}

// The base class draws nothing for these symbols, so a program that installs no implementation
// still runs the whole pass without them.
void AS_DopeSheetRenderer::SPRendering::DrawPegSymbol(CGraphicOps&, AS_DopeSheetLevelObj&, PegSymbol const&) {}
void AS_DopeSheetRenderer::SPRendering::DrawSkeletonRoot(AS_DopeSheetRenderer&,
                                                         AS_DopeSheetRenderData::LevelInfo const&)
{}
void AS_DopeSheetRenderer::SPRendering::DrawSkeletonInfluenceRegions(AS_DopeSheetRenderer&,
                                                                     AS_DopeSheetRenderData::LevelInfo const&)
{}
void AS_DopeSheetRenderer::SPRendering::DrawBone(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const&) {}
void AS_DopeSheetRenderer::SPRendering::DrawCamera(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const&) {}
VS_RGBA AS_DopeSheetRenderer::SPRendering::CreatePickingObject(CGraphicOps&, AS_DopeSheetLevelObj*)
{
    return VS_RGBA(0, 0, 0, 255);
}

// Never returns null: until m_spRendering is set, callers share one do-nothing object with static
// lifetime. The caller does not own the result.
AS_DopeSheetRenderer::SPRendering* AS_DopeSheetRenderer::GetSPRenderingImplementation()
{
    static SPRendering dummy;
    return m_spRendering ? m_spRendering : &dummy;
}

AS_DopeSheetRenderer::~AS_DopeSheetRenderer() = default;

AS_DopeSheetRenderer::OnionWash AS_DopeSheetRenderer::OnionWashFor(int distance, bool transparency, bool shade)
{
    // OnionSkinStrengths takes shade before transparency, the reverse of this function's own
    // parameters. Both are bool, so a swapped call would still compile.
    const COnionSkinControl::Strengths s = COnionSkinControl::OnionSkinStrengths(distance, shade, transparency);
    return OnionWash{s.wash, s.alpha};
}

// Must run before BeginDepth and UpdateDepth, since both dereference m_ops. The pointer is
// borrowed, so ops has to outlive the pass. A nested Draw comes through here as well and
// overwrites m_savedInfo and the depth-cleared flag of the pass around it.
void AS_DopeSheetRenderer::ResetPass(CGraphicOps& ops)
{
    m_ops = &ops;
    m_savedInfo = AS_DopeSheetRenderData::LevelInfo();
    m_inMediaLink = false;
    m_mediaMatrix.IdentityMatrix();
    m_depthCleared = false;
}

// Leaves a saved graphic state behind on purpose: the caller must end the pass with
// RestoreGraphicState. It also records the clipping state that UpdateDepth later compares against.
void AS_DopeSheetRenderer::BeginDepth()
{
    VS_Canvas* canvas = RendererCanvasOf(*m_ops);
    if (!canvas)
        return;
    canvas->SaveGraphicState();
    if (!canvas->IsDepthModeEnabled())
        canvas->SetDepthMode(true, canvas->IsDepthClippingEnabled());
    m_depthClipping = canvas->IsDepthClippingEnabled();
    canvas->SetDepthTest(m_depthClipping ? VS_CanvasObjBuilder::eDepthLessEqual : VS_CanvasObjBuilder::eDepthAlways);
}

void AS_DopeSheetRenderer::UpdateDepth(AS_DopeSheetRenderData::LevelInfo const& entry)
{
    VS_Canvas* canvas = RendererCanvasOf(*m_ops);
    if (!canvas)
        return;
    // The depth buffer is cleared at most once a pass, just before the first entry whose prime
    // order is not 0. With prime orders 0, 0, 1, 1 that is before the third entry. In drawing mode
    // it is not cleared here at all.
    if (!m_depthCleared && entry.CalculatePrimeOrder() != 0 && !m_ops->IsInDrawingMode()) {
        canvas->ClearDepthBuffer();
        m_depthCleared = true;
    }
    const bool clipping = entry.NeedDepthClipping();
    // The canvas is touched only when the need for clipping changes, so calling this again for
    // entries of the same kind costs little and alters nothing.
    if (clipping != m_depthClipping) {
        canvas->SetDepthMode(true, clipping);
        canvas->SetDepthTest(clipping ? VS_CanvasObjBuilder::eDepthLessEqual : VS_CanvasObjBuilder::eDepthAlways);
        m_depthClipping = clipping;
    }
}

bool AS_DopeSheetRenderer::IsActiveCamera(AS_DopeSheetRenderData::LevelInfo const& entry) const
{
    return m_activeCamera && entry.m_level == static_cast<AS_DopeSheetLevelObj*>(m_activeCamera);
}

bool AS_DopeSheetRenderer::IsCurrentDrawing(AS_DopeSheetRenderData::LevelInfo const& entry) const
{
    return entry.m_level && entry.m_level == m_currentLevel
        && (EntryIsKind(entry, eVectorDrawingLevel) || EntryIsKind(entry, ePageLevel));
}

// A drawing's strokes and fills draw with the depth test always passing
// (or never, for a hidden mask); any other level may clip by depth, draw
// scene-planning symbols that do, or hold levels that do. The view's own
// canvas objects for the current drawing are counted too.
bool AS_DopeSheetRenderer::MayReadDepth(AS_DopeSheetRenderData::LevelInfo const& entry) const
{
    // Entries without a level and the active camera draw nothing in the pass, so they can't be
    // readers of depth.
    if (!entry.m_level || IsActiveCamera(entry))
        return false;
    // In any mode but 1 the current drawing isn't drawn by its level strategy, so the answer by
    // level type below doesn't hold for it.
    if (IsCurrentDrawing(entry) && m_currentLevelMode != 1)
        return true;
    switch (entry.m_level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case ePageLevel:
        return false;
    default:
        return true;
    }
}

// Mode 1 draws the level like any other, mode 2 draws the objects of m_currentLevelCanvas in its
// place, and with any other mode, or mode 2 without a canvas, nothing is drawn.
void AS_DopeSheetRenderer::DrawCurrentLevel(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix,
                                            bool onion)
{
    if (m_currentLevelMode == 1)
        DrawLevel(entry, outMatrix, onion);
    else if (m_currentLevelMode == 2 && m_currentLevelCanvas)
        m_currentLevelCanvas->DrawAllCanvasObj(*m_ops, 0);
}

void AS_DopeSheetRenderer::DrawLevel(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix, bool onion)
{
    if (!entry.m_level)
        return;
    // A level type for which the factory has no strategy is passed over silently.
    if (AS_DSDrawLevelAbstract* strategy =
            UR_Factory::DrawStrategy(entry.m_level->GetLevelType(), this, UR_Factory::kNoContext))
        strategy->Draw(entry, outMatrix, onion);
}

void AS_DopeSheetRenderer::Draw(CGraphicOps& ops, AS_DopeSheetRenderData& data, VS_Matrix* outMatrix)
{
    if (data.HasTransitions()) {
        drawTransitions(ops, data, outMatrix);
        return;
    }
    ResetPass(ops);
    VS_Canvas* canvas = RendererCanvasOf(ops);
    if (!canvas)
        return;
    BeginDepth();
    const bool picking = ops.GetPickMode() != 0;
    auto const& list = data.GetRenderingList();
    // Past the last entry that may compare depth, storing it is work that
    // nothing reads (on a software OpenGL, a read and a write of the depth
    // and stencil buffer for every pixel drawn).
    auto lastReader = list.end();
    // Searches from the back, so the first hit is the last reader in render order. If there is
    // none, lastReader stays at end(). When m_depthReadAfter is set the search is skipped, because
    // depth must then be written to the very end.
    if (!m_depthReadAfter)
        for (auto it = list.end(); it != list.begin();)
            if (MayReadDepth(*--it)) {
                lastReader = it;
                break;
            }
    // For a drawing, a peg and two more drawings, none of them current, the peg is the last
    // reader: depth is written for the first two entries and switched off before the third.
    bool depthRead = m_depthReadAfter || lastReader != list.end();
    bool writesOff = false;
    // Called as an entry is reached, but the writes are switched off only at the top of the next
    // turn, so the last reader itself still draws with them on.
    auto passed = [&](auto const& it) {
        if (!m_depthReadAfter && it == lastReader)
            depthRead = false;
    };
    std::vector<AS_DopeSheetRenderData::LevelInfo const*> run;
    // The end of a run that had to be drawn one by one.
    auto oneByOne = list.begin();
    // While a refused run is drawn singly, oneByOne holds its end and keeps both batching branches
    // from trying again; begin() means that no such run is open. If a run at positions 3 to 7 is
    // refused, oneByOne is 8, and reaching 8 resets it.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!depthRead && !writesOff) {
            canvas->SetDepthWrites(false);
            writesOff = true;
        }
        passed(it);
        if (it == oneByOne)
            oneByOne = list.begin();
        // A block's particles that follow each other draw as one run, each
        // with the shared entry's depth state.
        if (AS_DopeSheetRenderData::ParticleBlock const* block = it.Block(); block && oneByOne == list.begin()) {
            AS_DopeSheetRenderData::LevelInfo const& shared = block->Shared();
            const std::size_t first = it.Particle();
            const std::size_t count = it.RunLength();
            // Batching bypasses the per-entry handling further down, so whatever needs that
            // handling is kept out: picking with its lock test, the current level with its matrix,
            // and the active camera.
            if (!picking && shared.m_level && shared.m_level != m_currentLevel && !IsActiveCamera(shared)
                && AS_DSDrawEffectLevel::MayBeParticle(shared)) {
                auto* strategy = dynamic_cast<AS_DSDrawEffectLevel*>(
                    UR_Factory::DrawStrategy(shared.m_level->GetLevelType(), this, UR_Factory::kNoContext));
                UpdateDepth(shared);
                if (strategy && strategy->DrawParticleBlock(*block, first, first + count)) {
                    // Stops on the run's last particle because the loop still adds one: a run of 4
                    // at position 10 moves to 13, and the next turn starts at 14. MayReadDepth
                    // judges by level, so if the last reader lies in this run it is this last
                    // particle, which is why passed is called again.
                    it += std::ptrdiff_t(count) - 1;
                    passed(it);
                    continue;
                }
            }
            // Drawn one by one as entries of their own.
            oneByOne = std::next(it, std::ptrdiff_t(count));
        }
        AS_DopeSheetRenderData::LevelInfo const& entry = *it;
        // A weather level's particles that follow each other draw as one
        // run; the depth state is the same for each of them.
        if (!picking && oneByOne == list.begin() && entry.m_level && entry.m_level != m_currentLevel
            && !IsActiveCamera(entry) && AS_DSDrawEffectLevel::MayBeParticle(entry)) {
            // Gathers neighbours of the same level whether they are plain entries or particles of
            // blocks. A lone entry goes on to the ordinary path.
            auto next = std::next(it);
            while (next != list.end() && next->m_level == entry.m_level && AS_DSDrawEffectLevel::MayBeParticle(*next))
                ++next;
            if (std::distance(it, next) > 1) {
                run.clear();
                // The pointers refer to entries held by the list or its blocks, not to copies, so
                // the list must not change while the run is drawn.
                for (auto k = it; k != next; ++k)
                    run.push_back(&*k);
                auto* strategy = dynamic_cast<AS_DSDrawEffectLevel*>(
                    UR_Factory::DrawStrategy(entry.m_level->GetLevelType(), this, UR_Factory::kNoContext));
                for (auto const* e : run)
                    UpdateDepth(*e);
                if (strategy && strategy->DrawParticleRun(run)) {
                    it = std::prev(next);
                    passed(it);
                    continue;
                }
                // Drawn one by one; the depth state is already theirs.
                oneByOne = next;
            }
        }
        // The matrix is reported even when the level itself is then left out. m_drawCurrentLevel
        // is consulted only if the caller passed outMatrix.
        if (outMatrix && entry.m_level && entry.m_level == m_currentLevel) {
            *outMatrix = entry.m_matrix;
            if (!m_drawCurrentLevel)
                continue;
        }
        // The active camera is remembered in m_savedInfo instead of being drawn. Leaving before
        // UpdateDepth keeps it from clearing the depth buffer or changing the clipping.
        if (m_activeCamera && IsActiveCamera(entry)) {
            m_savedInfo = entry;
            continue;
        }
        UpdateDepth(entry);
        if (picking && entry.m_level && entry.m_level->IsScenePlanningLocked())
            continue;
        if (IsCurrentDrawing(entry))
            DrawCurrentLevel(entry, outMatrix, false);
        else
            DrawLevel(entry, outMatrix, false);
    }
    // Matches the save made in BeginDepth.
    canvas->RestoreGraphicState();
}

// Expects ops to hold the current frame's matrices on entry. Render order may put other frames'
// entries before the current frame's, so frames should also contain the current frame; a frame
// missing from it is drawn with whichever matrices were set last.
void AS_DopeSheetRenderer::Draw(CGraphicOps& ops, AS_DopeSheetRenderData& data, FrameInfos const& frames,
                                VS_Matrix* outMatrix)
{
    const COnionSkinControl::Options onion = COnionSkinControl::ReadOptions();
    ResetPass(ops);
    VS_Canvas* canvas = RendererCanvasOf(ops);
    if (!canvas)
        return;
    canvas->SaveGraphicState();
    if (!canvas->IsDepthModeEnabled())
        canvas->SetDepthMode(true, canvas->IsDepthClippingEnabled());
    m_depthClipping = canvas->IsDepthClippingEnabled();
    canvas->SetDepthTest(VS_CanvasObjBuilder::eDepthAlways);

    const std::int32_t current = data.GetFrame();
    std::int32_t matricesOf = current;
    for (AS_DopeSheetRenderData::LevelInfo const& entry : data.GetRenderingList()) {
        const std::int32_t f = entry.m_frame;
        if (outMatrix && entry.m_level && entry.m_level == m_currentLevel && f == current)
            *outMatrix = entry.m_matrix;
        if (m_activeCamera && IsActiveCamera(entry)) {
            // The list can hold the camera at several frames; the last one walked is the one that
            // stays in m_savedInfo.
            m_savedInfo = entry;
            continue;
        }
        UpdateDepth(entry);
        if (f == current && m_currentLevelMode == 0 && entry.m_level == m_currentLevel
            && EntryIsKind(entry, eVectorDrawingLevel))
            continue;
        // Matrices are set only when the frame changes from one entry to the next, which saves
        // work where neighbours share a frame.
        if (f != matricesOf) {
            auto it = frames.find(f);
            if (it != frames.end()) {
                ops.SetProjectionMatrix(it->second.projection);
                ops.SetViewMatrix(it->second.view);
                matricesOf = f;
            }
        }
        if (f == current) {
            // Here the mode governs a current level of any type, while the plain pass applies it
            // just to vector drawings and pages. Mode 0 therefore draws nothing for it at the
            // current frame.
            if (entry.m_level != m_currentLevel || m_currentLevelMode == 1)
                DrawLevel(entry, outMatrix, false);
            else if (m_currentLevelMode == 2 && m_currentLevelCanvas)
                m_currentLevelCanvas->DrawAllCanvasObj(ops, 0);
            continue;
        }
        // Negative before the current frame and positive after it: with current frame 10, an entry
        // of frame 8 gives -2 and takes colorBefore, one of frame 12 gives 2 and takes colorAfter.
        const int distance = f - current;
        const OnionWash wash = OnionWashFor(distance, onion.transparency, onion.shade);
        const unsigned long colour = f < current ? onion.colorBefore : onion.colorAfter;
        GR_GraphicOpsColorWashColorTransform both(wash.strength, colour, wash.alpha);
        GR_GraphicOpsColorWashColorTransform shadeOnly(wash.strength, colour, 1.0f);
        AlphaOnlyColorTransform alphaOnly(wash.alpha);
        GR_GraphicOpsWashColorTransform plain(wash.strength);
        // Transparency and shade together select both, transparency alone alphaOnly, shade alone
        // shadeOnly, and neither plain. The transforms live on the stack for this turn of the
        // loop, so the previous one must be back in ops before the turn ends.
        GR_GraphicOpsColorTransform* transform = onion.transparency ? (onion.shade ? static_cast<GR_GraphicOpsColorTransform*>(&both) : &alphaOnly)
                                                                    : (onion.shade ? static_cast<GR_GraphicOpsColorTransform*>(&shadeOnly) : &plain);
        GR_GraphicOpsColorTransform* previous = ops.SetColorTransform(transform);
        ops.SetOutlineMode(onion.outline);
        DrawLevel(entry, outMatrix, true);
        ops.SetOutlineMode(false);
        ops.SetColorTransform(previous);
    }
    canvas->RestoreGraphicState();
}

void AS_DopeSheetRenderer::drawTransitions(CGraphicOps& ops, AS_DopeSheetRenderData& data, VS_Matrix* outMatrix)
{
    // Each nested Draw resets the pass again, so every nested scene gets its own chance to clear
    // the depth buffer and isn't tested against depths left by the scene before it.
    ResetPass(ops);
    VS_Canvas* canvas = RendererCanvasOf(ops);
    CGraphicOpsRend* rend = ops.RendPart();
    GR_RendererAdaptor* adaptor = rend ? rend->GetAdaptor() : nullptr;
    if (!canvas)
        return;
    GR_BezierPath2d square;
    // The first corner is repeated at the end, so the four segments made from five points close
    // the square.
    const GR_Point2d corners[] = {{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}, {-5000, -5000}};
    for (int i = 0; i < 4; ++i)
        square.Append(GR_Segment2d(corners[i], corners[i + 1]));

    // Paths drawn flat over the whole picture.
    auto drawFlat = [&](std::vector<GR_BezierPath2d> const& paths, VS_RGBA colour) {
        if (!adaptor)
            return;
        // Saved by value and put back after drawing. With all three matrices set to identity,
        // neither camera nor model placement moves the paths.
        const VS_Matrix model = ops.GetModelMatrix();
        const VS_Matrix projection = ops.GetProjectionMatrix();
        const VS_Matrix view = ops.GetViewMatrix();
        const VS_Matrix identity;
        ops.SetModelMatrix(identity);
        ops.SetViewMatrix(identity);
        ops.SetProjectionMatrix(identity);
        adaptor->DrawPaths(ops, paths, colour);
        ops.SetProjectionMatrix(projection);
        ops.SetViewMatrix(view);
        ops.SetModelMatrix(model);
    };

    for (AS_DopeSheetRenderData::LevelInfo const& entry : data.GetRenderingList()) {
        AS_DopeSheetRenderData::TransitionHelper* helper = entry.m_transitionHelper;
        // Only entries with a helper are drawn here; others are skipped even if they carry render
        // data.
        if (!helper)
            continue;
        helper->prepareRendering(ops);
        std::vector<GR_BezierPath2d> paths;
        VS_RGBA fill;
        const bool stencil = helper->prepareForStencilList(ops, paths);
        // The paths are drawn between the begin and end of the mask so that they define it.
        // endStencil is called only when prepareForStencilList returned true, and before the mask
        // is closed.
        if (stencil) {
            canvas->BeginClippingMask(false, kTransitionMask);
            drawFlat(paths, VS_RGBA(0, 0, 0, 255));
            helper->endStencil(ops);
            canvas->EndClippingMask(kTransitionMask, false);
        }
        // Filled after the mask is built and before the nested scene, so that the scene is drawn
        // over the fill.
        if (helper->mustFillBackground(fill))
            drawFlat({square}, fill);
        // Recursion: nested data that has transitions of its own comes back into drawTransitions.
        if (entry.m_renderData)
            Draw(ops, *entry.m_renderData, outMatrix);
        // The mask has to last until the nested scene is drawn, so it is cleared only now, over
        // the same -5000 to 5000 extent as the square.
        if (stencil)
            canvas->ClearClippingMask(VS_Vector(-5000, -5000, 0), VS_Vector(5000, 5000, 0), kTransitionMask);
        helper->endRendering(ops);
    }
}
