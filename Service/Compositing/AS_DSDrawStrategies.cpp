/*
 * Draws the levels of a composed dope sheet: one strategy class per level kind turns an entry
 * (level, frame, matrix, colours) into calls on the renderer's CGraphicOps and canvas. Media links
 * and effects hold nested render data; they change renderer state such as the media matrix, shadow
 * pass, flatten depth or picking owner, and then draw the nested entries through strategies
 * fetched from UR_Factory. Since that state is shared by the whole recursion, a Draw saves what it
 * changes and puts it back before it returns. Weather particles have a second path,
 * DrawParticleRun and DrawParticleBlock, which draws many sprites under one saved state instead of
 * calling Draw for each.
 */
#include "Service/Compositing/AS_DSDrawStrategies.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/GR_DeformedData.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_DrawingRenderer.h"
#include "Service/Compositing/UR_Factory.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

using LevelInfo = AS_DopeSheetRenderData::LevelInfo;
using ParticleBlock = AS_DopeSheetRenderData::ParticleBlock;

// The drawing-pass kinds the strategies set: a drawing, and a clip mask
// drawn into the stencil.
constexpr int kDrawingPass = 1;
// Set around the mask visit in DrawClipEffectLevel, which puts the former pass back before the
// clipped content is drawn.
constexpr int kClipMaskPass = 4;
constexpr float kHighlight = 0.6f;

// A linear colour step of its own (an entry's or a mask's colour).
class LinearColorTransform final : public GR_VisualColorTransform
{
public:
    // Copies both arrays, so the caller's arrays may go out of scope; the object itself must
    // outlive its use by SetColorTransform, which is given its address.
    LinearColorTransform(float const* mul, float const* add)
    {
        for (int i = 0; i < 4; ++i) {
            // One differing component is enough to clear m_keeps: multipliers 1, 1, 1, 0.5 with
            // zero offsets give false, although red, green and blue are unchanged.
            m_multipliers[i] = mul[i];
            m_offsets[i] = add[i];
            m_keeps = m_keeps && mul[i] == 1.0f && add[i] == 0.0f;
        }
    }
    // Multipliers 1 and offsets 0 give every colour back: the step alone is
    // applied here, never a wash.
    bool KeepsColors() const override { return m_keeps; }

private:
    // Starts true because the constructor only ever ands into it.
    bool m_keeps = true;
};

// The transform is a function static, so its address stays valid after a Draw that set it has
// returned, unlike the entry transforms that live on the stack.
GR_GraphicOpsHiliteColorTransform& Hilite()
{
    static GR_GraphicOpsHiliteColorTransform hilite(kHighlight);
    return hilite;
}

// An entry without a level matches no kind, so callers may test entries before they check m_level.
bool IsKind(LevelInfo const& entry, AS_DopeSheetLevelType kind)
{
    return entry.m_level && entry.m_level->GetLevelType() == kind;
}

// Null when ops has no rendering part or that part has no visual builder yet. GetVisualBuilder is
// reached only after HasVisualBuilder has said yes, and callers test the result.
VS_Canvas* CanvasOf(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    return rend && rend->HasVisualBuilder() ? &rend->GetVisualBuilder() : nullptr;
}

GR_RendererAdaptor* AdaptorOf(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    return rend ? rend->GetAdaptor() : nullptr;
}

// Null for a null level, for a level that is not an effect level, and for an effect level without
// an effect; dynamic_cast of a null pointer gives null, so no separate test is needed.
FX_Base* EffectOf(AS_DopeSheetLevelObj* level)
{
    auto* effect = dynamic_cast<AS_EffectLevel*>(level);
    return effect ? effect->GetEffect() : nullptr;
}

// Points into the entry's deformation pair, so the entry must outlive the SkeletonDeformationScope
// that receives it.
GR_Deform::Deformation const* DeformationOf(LevelInfo const& entry)
{
    return entry.m_deformation ? &entry.m_deformation->first : nullptr;
}

// The model matrix the entry's skeleton was composed under.
VS_Matrix const* EntrySkeletonMatrix(LevelInfo const& entry)
{
    return entry.m_deformation ? &entry.m_deformation->second : nullptr;
}

// After the projection, maps every depth to z (normalised device
// coordinates): z' = z w.
VS_Matrix DepthPinning(double z)
{
    // The later divide by w cancels the factor w. With z = 0.25, a point whose w is 2 gets depth
    // 0.5, and 0.5 / 2 is 0.25 again; a point whose w is 4 gets 1.0 and also ends at 0.25.
    VS_Matrix pin;
    pin.m[10] = 0.0f;
    pin.m[14] = float(z);
    return pin;
}

// Registers the level as the pickable object and draws in its colour;
// End closes it.
class PickScope
{
public:
    // The current picking colour is read into the context before CreatePickingObject makes the new
    // one, because End hands that context to EndPickableObj. The new colour is then added to the
    // canvas, if there is one.
    PickScope(CGraphicOps& ops, AS_DopeSheetLevelObj* level)
        : m_picking(ops.GetPickingTransform())
    {
        if (m_picking)
            m_context.m_color = m_picking->GetCurrentColor();
        const VS_RGBA colour = AS_DopeSheetRenderer::GetSPRenderingImplementation()->CreatePickingObject(ops, level);
        if (VS_Canvas* canvas = CanvasOf(ops))
            canvas->AddColor(colour);
    }
    // No destructor does this, so a user calls End itself once the level has been drawn. Clearing
    // m_picking makes a second call do nothing.
    void End()
    {
        if (m_picking)
            m_picking->EndPickableObj(m_context);
        m_picking = nullptr;
    }

private:
    GR_PickingColorTransform* m_picking;
    GR_PickingColorTransform::Context m_context{};
};

// The renderer's transparency for the entries it draws (never when picking).
void SetTransparencyOf(VS_Canvas& canvas, AS_DopeSheetRenderer const& r)
{
    // Smooth transparency takes precedence and also switches plain transparency on. With neither
    // flag set the canvas keeps the state it had, so callers save the graphic state first and
    // restore it afterwards.
    if (r.m_smoothTransparent) {
        canvas.SetSmoothing(true);
        canvas.SetTransparency(true);
    } else if (r.m_transparent) {
        canvas.SetTransparency(true);
    }
}

// A matrix as placed by the media link being drawn, if any.
VS_Matrix InMediaLink(AS_DopeSheetRenderer const& r, VS_Matrix const& matrix)
{
    // The entry's matrix is the first operand and the link's the second. Outside a link the matrix
    // comes back unchanged, so callers need not ask where they are.
    VS_Matrix placed = matrix;
    if (r.m_inMediaLink)
        placed.MatrixMult(matrix, r.m_mediaMatrix);
    return placed;
}

// An entry's colour transform, under the media link's when inside one.
void ColorInMediaLink(AS_DopeSheetRenderer const& r, float const entryMul[4], float const entryAdd[4], float mul[4],
                      float add[4])
{
    // This composes two linear steps, the entry's first and the link's second. Entry 0.5 and +10
    // under a link of 0.5 and +20 gives multiplier 0.25 and offset 10 * 0.5 + 20 = 25: a value of
    // 100 becomes 50, the same as 100 to 60 to 50 in two steps.
    for (int i = 0; i < 4; ++i) {
        mul[i] = r.m_inMediaLink ? r.m_mediaColorMul[i] * entryMul[i] : entryMul[i];
        add[i] = r.m_inMediaLink ? entryAdd[i] * r.m_mediaColorMul[i] + r.m_mediaColorAdd[i] : entryAdd[i];
    }
}

// How many device pixels one pixel of the camera's picture covers: 1 where
// the frame is rendered at the camera's size, the frame's shown width over
// that size in a view. Effects measured in picture pixels (a blur's radius)
// scale by it, so that a view shows them as the export does.
double CameraPixelScale(CGraphicOps& ops, AS_CameraLevelObj* camera, int frame)
{
    // Without a given camera the scene's current one is used, then its default one. If none is
    // found, or its width is not positive, the scale is 1 and picture pixels count as device
    // pixels.
    if (!camera)
        if (CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet())
            camera = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
    if (!camera || camera->GetWidth() <= 0.0)
        return 1.0;
    // The lens frame: 4000 units in front of the camera, as wide as its
    // field of view.
    VS_Matrix parents;
    // The camera's position is measured under its parents, so both edge points go through the
    // parent matrix before they are projected.
    SP_Utils::GetParentMatrix(nullptr, frame, camera->GetLevelId(), 1, parents, -1);
    // Degrees times pi / 360 is half the angle in radians. A field of view of 90 gives tan(45
    // degrees) = 1, so half is 4000 and the frame is 8000 units wide.
    const double half = 4000.0 * std::tan(camera->GetFOVValueAt(frame) * M_PI / 360.0);
    const double x = camera->GetPositionEW(), y = camera->GetPositionNS(), z = camera->GetPositionFB() - 4000.0;
    VS_Vector left, right;
    ops.WorldToDevice(parents.TransformVector(VS_Vector(float(x - half), float(y), float(z))), left);
    ops.WorldToDevice(parents.TransformVector(VS_Vector(float(x + half), float(y), float(z))), right);
    // The distance between both projected edge points, so a rotated view gives the same width as
    // an upright one. A frame shown 960 pixels wide for a camera 1920 wide gives 0.5. A width of
    // zero, infinity or NaN falls back to 1.
    const double shown = std::hypot(double(right.x - left.x), double(right.y - left.y));
    return std::isfinite(shown) && shown > 0.0 ? shown / camera->GetWidth() : 1.0;
}

} // namespace

// Drawings.

void AS_DSDrawElementLevel::Draw(LevelInfo entry, VS_Matrix* outMatrix, bool onion)
{
    // The entry is taken by value because the shadow pass below rewrites its matrix and colours.
    // Renderer and ops state changed from here on is put back at the end, so the method needs no
    // early return after the first change.
    AS_DopeSheetRenderer& r = *m_renderer;
    CGraphicOps& ops = *r.m_ops;
    VS_Canvas* canvas = CanvasOf(ops);
    if (!canvas || !entry.m_level)
        return;
    const bool picking = ops.GetPickMode() != 0;

    // A drop shadow's silhouette: moved by the shadow and in its colour.
    VS_Matrix pairMatrix;
    // When ops already carries a deformation, the entry keeps its own matrix and colours even in
    // the shadow pass.
    const bool shadowed = r.m_shadowPass && !ops.GetDeformation();
    if (shadowed) {
        // The product goes into a matrix of its own, so that the target of MatrixMult is not also
        // one of its operands.
        VS_Matrix moved;
        moved.MatrixMult(entry.m_matrix, entry.m_shadowMatrix);
        entry.m_matrix = moved;
        if (entry.m_deformation) {
            // The skeleton's matrix has to move with the level, or the bent shape would stay at
            // the unshadowed place. The old value is kept here and written back after the level
            // has been drawn.
            pairMatrix = entry.m_deformation->second;
            entry.m_deformation->second.MatrixMult(pairMatrix, entry.m_shadowMatrix);
        }
    }
    // m_effectLevel is the drop shadow being drawn, set by DrawDropShadowEffectLevel. Its effect
    // overwrites the entry's colours here, before they are combined with the media link's below.
    if (shadowed && r.m_effectLevel)
        if (auto* shadow = dynamic_cast<FX_DropShadow*>(r.m_effectLevel->GetEffect()))
            shadow->GetColorTransform(entry.m_colorMul, entry.m_colorAdd, 0);

    const bool selected = !r.m_noSelectionHighlight
        && AS_GlobalCellIteratorObservable::GetInstance().IsLevelSelected(entry.m_level->GetLevelId());

    const int pass = ops.GetRenderPass();
    ops.SetRenderPass(kDrawingPass);
    const VS_Matrix model = ops.GetModelMatrix();
    GR_GraphicOpsColorTransform* previousTransform = ops.GetColorTransform();
    // Read before the entry's own transform is set; afterwards the answer would no longer tell
    // whether the caller had a transform in force. The selection highlight below depends on it.
    const bool wasDefault = ops.IsDefaultColorTransform();

    float mul[4], add[4];
    ColorInMediaLink(r, entry.m_colorMul, entry.m_colorAdd, mul, add);
    LinearColorTransform entryTransform(mul, add);
    // While picking, the colour identifies the object, and onion skin is drawn in the transform
    // set by the caller; in both cases the entry's own colours are left out.
    const bool ownTransform = !picking && !onion;
    if (ownTransform)
        ops.SetColorTransform(&entryTransform);

    const VS_Matrix placed = InMediaLink(r, entry.m_matrix);
    // The entry's matrix replaces the model matrix in force instead of being multiplied with it.
    ops.SetModelMatrix(placed);
    // Reported before the bitmap scaling below, so the caller receives the level's placement
    // without the window fit.
    if (outMatrix && entry.m_level == r.m_currentLevel)
        *outMatrix = placed;

    // Under a flattened effect the hit belongs to the effect level as a whole. Inside a media link
    // no scope is opened, because the link's Draw has already opened one for itself and a hit on
    // its content counts for the link.
    std::optional<PickScope> pick;
    if (picking) {
        if (r.m_flattenPicking)
            pick.emplace(ops, r.m_effectLevel);
        else if (!r.m_inMediaLink)
            pick.emplace(ops, entry.m_level);
    } else if (selected && !r.m_inMediaLink && !r.m_shadowPass && !r.m_noHighlight && wasDefault) {
        // This replaces the entry's own transform set above, so a selected drawing is shown
        // without its entry colours.
        ops.SetColorTransform(&Hilite());
    }

    // Bitmaps fill the window's aspect.
    if (IsKind(entry, eBitmapLevel) && UT_CoreConfig::GetBool(UT_ConfigCore::eDrawingElementLevels, true)) {
        // An empty box, or a level that is not a drawing level, leaves w and h at 0. The test h >
        // 0 then skips the scaling and also guards the divisions.
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(entry.m_level);
        const GR_Box2d box = level ? level->GetBBox(entry.m_frame) : GR_Box2d();
        const double w = box.IsEmpty() ? 0.0 : box.GetWidth();
        const double h = box.IsEmpty() ? 0.0 : box.GetHeight();
        UT_Rect window;
        ops.GetWindowCoord(window);
        const double W = double(window.right - window.left);
        const double H = double(window.bottom - window.top);
        // Only a window wider in proportion than the bitmap scales it. A bitmap of 300 by 200 in a
        // window of 2000 by 1000 compares 1.5 with 2 and gets s = (1000 * 300) / (200 * 2000) =
        // 0.75. The factor is uniform, so the bitmap's proportions stay.
        if (h > 0 && W > 0 && H > 0 && W / H > w / h) {
            const float s = float((H * w) / (h * W));
            VS_Matrix scale;
            scale.ScaleMatrix(s, s, s);
            VS_Matrix scaled;
            scaled.MatrixMult(scale, ops.GetModelMatrix());
            // Needs no undo of its own: the model matrix saved at the start is set again at the
            // end of the method.
            ops.SetModelMatrix(scaled);
        }
    }

    canvas->SaveGraphicState();
    if (!picking)
        SetTransparencyOf(*canvas, r);
    {
        // The scope receives pointers into the entry's deformation, so the braces end it before
        // the shadowed matrix is written back.
        GR_DeformedData::SkeletonDeformationScope bent(ops, DeformationOf(entry), EntrySkeletonMatrix(entry));
        AS_DopeSheetLevelDrawVisitor visitor(ops, entry.m_frame, false);
        entry.m_level->Accept(visitor);
    }

    if (shadowed && entry.m_deformation)
        entry.m_deformation->second = pairMatrix;
    canvas->RestoreGraphicState();
    if (pick)
        pick->End();
    // entryTransform is a local object, so ops must be pointed away from it before the method
    // returns.
    ops.SetColorTransform(previousTransform);
    ops.SetRenderPass(pass);
    ops.SetModelMatrix(model);
}

// Media links.

void AS_DSDrawMediaLinkLevel::Draw(LevelInfo entry, VS_Matrix* outMatrix, bool onion)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    AS_DopeSheetRenderData* nested = entry.m_renderData;
    // A link without nested data or without palettes draws nothing; this is tested before any
    // state is touched.
    if (!r.m_ops || !entry.m_level || !nested || !nested->GetPalettes())
        return;
    CGraphicOps& ops = *r.m_ops;
    const bool picking = ops.GetPickMode() != 0;
    // Only the current level is highlighted here, while drawings ask whether their level is
    // selected.
    const bool current = entry.m_level == r.m_currentLevel && !r.m_noSelectionHighlight;

    GR_GraphicOpsColorTransform* previousTransform = ops.GetColorTransform();
    std::optional<PickScope> pick;
    bool hilited = false;
    if (picking) {
        pick.emplace(ops, entry.m_level);
    } else if (current) {
        UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed();
        // A missing preference reads as 1, which leaves the link's colours alone. With no
        // preferences installed at all the result is false and the colour highlight is used.
        const bool boxHiliting =
            prefs && prefs->LoadUserPref(UT_String("Scene"), UT_String("useBoxHiliting"), 1) != 0;
        if (!boxHiliting) {
            ops.SetColorTransform(&Hilite());
            hilited = true;
        }
    }

    // The saved values live in locals, not in members, because a link inside this link is drawn by
    // the same strategy instance.
    const bool wasInMedia = r.m_inMediaLink;
    const VS_Matrix mediaMatrix = r.m_mediaMatrix;
    float mediaMul[4], mediaAdd[4];
    for (int i = 0; i < 4; ++i) {
        mediaMul[i] = r.m_mediaColorMul[i];
        mediaAdd[i] = r.m_mediaColorAdd[i];
        // The link's colours and matrix replace those of an outer link; they are not multiplied
        // with them here. InMediaLink and ColorInMediaLink read these fields while the nested
        // entries are drawn.
        r.m_mediaColorMul[i] = entry.m_colorMul[i];
        r.m_mediaColorAdd[i] = entry.m_colorAdd[i];
    }
    r.m_inMediaLink = true;
    r.m_mediaMatrix = entry.m_matrix;
    // The scene id is read before AttachPalettes, which is given the nested scene's id; both the
    // old list and the old id are needed to attach the former palettes again.
    const AS_DopeSheetId previousScene = ops.GetSceneId();
    CM_PaletteList* previousPalettes = ops.AttachPalettes(nested->GetPalettes(), nested->GetSceneId());

    for (LevelInfo const& e : nested->GetRenderingList()) {
        if (!e.m_level)
            continue;
        // Fetched anew for each entry, because instances are shared per kind and the draw before
        // may have used the same one. A kind without a strategy in this context is skipped.
        if (AS_DSDrawLevelAbstract* strategy = UR_Factory::DrawStrategy(e.m_level->GetLevelType(), &r, eMediaLinkLevel))
            strategy->Draw(e, outMatrix, onion);
    }

    // Undone only after the last nested entry, since all of them look their colours up in the
    // nested scene's palettes.
    ops.AttachPalettes(previousPalettes, previousScene);
    r.m_inMediaLink = wasInMedia;
    r.m_mediaMatrix = mediaMatrix;
    for (int i = 0; i < 4; ++i) {
        r.m_mediaColorMul[i] = mediaMul[i];
        r.m_mediaColorAdd[i] = mediaAdd[i];
    }
    if (pick)
        pick->End();
    if (hilited)
        ops.SetColorTransform(previousTransform);
}

// Scene-planning symbols.

void AS_DSDrawPegLevel::Draw(LevelInfo entry, VS_Matrix*, bool)
{
    AS_DopeSheetRenderer::GetSPRenderingImplementation()->DrawPeg(*m_renderer, entry);
}

void AS_DSDrawSkeletonLevel::Draw(LevelInfo entry, VS_Matrix*, bool onion)
{
    // Skeletons are symbols and not part of the picture, so they cast no shadow and leave no onion
    // skin.
    if (m_renderer->m_shadowPass || onion)
        return;
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(entry.m_level);
    if (!skeleton)
        return;
    AS_SkeletonLevelObj::Attributes const& a = skeleton->GetAttributes();
    AS_DopeSheetRenderer::SPRendering* sp = AS_DopeSheetRenderer::GetSPRenderingImplementation();
    // The three parts are independent: two attributes hide a part when set, the last one shows a
    // part when set. The peg curve goes first, so what follows is drawn after it.
    if (!a.pegCurveHidden)
        sp->DrawPeg(*m_renderer, entry);
    if (!a.rootHidden)
        sp->DrawSkeletonRoot(*m_renderer, entry);
    if (a.influenceShown)
        sp->DrawSkeletonInfluenceRegions(*m_renderer, entry);
}

void AS_DSDrawBoneLevel::Draw(LevelInfo entry, VS_Matrix*, bool onion)
{
    if (!onion)
        AS_DopeSheetRenderer::GetSPRenderingImplementation()->DrawBone(*m_renderer, entry);
}

void AS_DSDrawCameraLevel::Draw(LevelInfo entry, VS_Matrix*, bool)
{
    AS_DopeSheetRenderer::GetSPRenderingImplementation()->DrawCamera(*m_renderer, entry);
}

// Effects.

void AS_DSDrawEffectLevel::Draw(LevelInfo entry, VS_Matrix* outMatrix, bool onion)
{
    // Kept in a member because DrawInt needs it while the content is drawn, several calls further
    // down.
    m_onion = onion;
    FX_Base* effect = EffectOf(entry.m_level);
    if (!effect || !entry.m_renderData)
        return;
    // The casts below rely on GetEffectType naming the effect's real class. Colour transforms and
    // drop shadows draw their content here only when their m_flatten is set; otherwise this entry
    // draws nothing.
    switch (effect->GetEffectType()) {
    case FX_Base::eColorTransform:
        if (static_cast<FX_ColorTransform*>(effect)->m_flatten)
            DrawColorTransformEffectLevel(entry, outMatrix);
        break;
    case FX_Base::eClip:
        DrawClipEffectLevel(entry, outMatrix);
        break;
    case FX_Base::eDropShadow:
        if (static_cast<FX_DropShadow*>(effect)->m_flatten)
            DrawDropShadowEffectLevel(entry, outMatrix);
        break;
    case FX_Base::eBlur:
        DrawBlur(entry, outMatrix);
        break;
    case FX_Base::eWeather:
        DrawWeather(entry, outMatrix);
        break;
    default:
        break;
    }
}

void AS_DSDrawEffectLevel::DrawInt(LevelInfo const& entry, VS_Matrix* outMatrix)
{
    if (!entry.m_level)
        return;
    // An effect inside this effect is drawn by the same shared instance, whose Draw overwrites
    // m_onion. The value is held in a local and put back, so the next entry of this content sees
    // the right one.
    const bool onion = m_onion;
    if (AS_DSDrawLevelAbstract* strategy =
            UR_Factory::DrawStrategy(entry.m_level->GetLevelType(), m_renderer, UR_Factory::kNoContext))
        strategy->Draw(entry, outMatrix, onion);
    m_onion = onion;
}

void AS_DSDrawEffectLevel::DrawContent(AS_DopeSheetRenderData& content, VS_Matrix* outMatrix, ContentRule rule,
                                       AS_DopeSheetRenderData::RenderingList::const_iterator first)
{
    // Entries are drawn from first to the end of the list; first must be an iterator of this
    // content's own list.
    AS_DopeSheetRenderer& r = *m_renderer;
    const bool picking = r.m_ops->GetPickMode() != 0;
    auto const& list = content.GetRenderingList();
    auto drawOne = [&](LevelInfo const& e) {
        // Pegs are left out here whatever the rule says, and come back below when the rule asks
        // for them.
        if (!e.m_level || IsKind(e, ePegLevel))
            return;
        // A camera among the content is not drawn; its entry is left in m_savedInfo, where a later
        // camera in the same pass overwrites it.
        if (IsKind(e, eCameraLevel)) {
            r.m_savedInfo = e;
            return;
        }
        if (rule.skipSkeletonsAndBones && (IsKind(e, eSkeletonLevel) || IsKind(e, eBoneLevel)))
            return;
        // Locked levels are still drawn; they are passed over only while picking, so that a click
        // goes to what lies behind them.
        if (rule.skipLockedWhilePicking && picking && e.m_level->IsScenePlanningLocked())
            return;
        DrawInt(e, outMatrix);
        if (outMatrix && e.m_level == r.m_currentLevel)
            *outMatrix = e.m_matrix;
    };
    // The reverse loop steps back before it reads, so it starts at the last entry and ends with
    // first itself. An empty range draws nothing in either direction.
    if (r.m_ops->IsReverseOrder()) {
        for (auto it = list.end(); it != first;)
            drawOne(*--it);
    } else {
        for (auto it = first; it != list.end(); ++it)
            drawOne(*it);
    }
    if (rule.pegsAfterContent)
        for (LevelInfo const& e : list)
            if (IsKind(e, ePegLevel))
                DrawInt(e, outMatrix);
}

// Nested groups merge into the outermost one. A flattened effect inside another takes the depth
// from 0 to 1 to 2 and back: only the step from 0 opens the group and only the step to 0 closes
// it. Every call needs its EndFlattenGroup.
void AS_DSDrawEffectLevel::BeginFlattenGroup(bool colourOutput)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    if (r.m_flattenDepth++ != 0)
        return;
    if (VS_Canvas* canvas = CanvasOf(*r.m_ops))
        canvas->SaveGraphicState();
    if (GR_RendererAdaptor* adaptor = AdaptorOf(*r.m_ops))
        adaptor->BeginFlatten(*r.m_ops, colourOutput);
    r.m_ops->SetFlatten(true);
}

// Only the outermost group's colour reaches the adaptor; that of an inner group is dropped. Steps
// are undone in the reverse order of BeginFlattenGroup, with the graphic state restored last.
void AS_DSDrawEffectLevel::EndFlattenGroup(VS_RGBA const& colour)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    if (--r.m_flattenDepth != 0)
        return;
    // The flag tells whether there is a colour to apply: it is false just for 0, 0, 0, 0, which
    // the flattened colour transform passes.
    if (GR_RendererAdaptor* adaptor = AdaptorOf(*r.m_ops))
        adaptor->EndFlatten(*r.m_ops, colour.a != 0 || colour.r || colour.g || colour.b, colour);
    r.m_ops->SetFlatten(false);
    if (VS_Canvas* canvas = CanvasOf(*r.m_ops))
        canvas->RestoreGraphicState();
}

void AS_DSDrawEffectLevel::DrawShadowForLevel(LevelInfo const& entry, VS_Matrix* outMatrix)
{
    DrawContent(*entry.m_renderData, outMatrix, ContentRule{true, false}, entry.m_renderData->GetRenderingList().begin());
}

// The content is drawn twice: first as one flattened silhouette in the shadow pass, then as itself
// on top, unless the effect hides its elements. Draw has already made sure that the effect and the
// render data exist.
void AS_DSDrawEffectLevel::DrawDropShadowEffectLevel(LevelInfo const& entry, VS_Matrix* outMatrix)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    auto* shadow = static_cast<FX_DropShadow*>(EffectOf(entry.m_level));
    const bool shadowPass = r.m_shadowPass;
    AS_EffectLevel* effectLevel = r.m_effectLevel;
    const bool flattenPicking = r.m_flattenPicking;
    // While picking, the whole shadow answers as the effect level. The flag has to be set before
    // the group opens, since it also turns the group's colour output off.
    if (r.m_ops->GetPickMode() != 0)
        r.m_flattenPicking = true;

    BeginFlattenGroup(!r.m_flattenPicking);
    r.m_shadowPass = true;
    // The strategies below read m_shadowPass and m_effectLevel for the shadow's matrix, colour and
    // picking owner, so both must be set before the content is drawn. Their former values come
    // back afterwards, which keeps a shadow within a shadow working.
    r.m_effectLevel = dynamic_cast<AS_EffectLevel*>(entry.m_level);
    // The shadow is its content's shape under the shadow's axes.
    const bool followShape = r.m_ops->LinesFollowModelShape();
    r.m_ops->SetLinesFollowModelShape(true);
    DrawShadowForLevel(entry, outMatrix);
    r.m_ops->SetLinesFollowModelShape(followShape);
    r.m_shadowPass = shadowPass;
    r.m_effectLevel = effectLevel;
    // The alpha is scaled to a byte and cut, not rounded: 0.5 gives 127.
    EndFlattenGroup(VS_RGBA(shadow->Red(), shadow->Green(), shadow->Blue(),
                            std::uint8_t(shadow->m_alpha * 255.0f)));
    // Put back before the second drawing, so that the elements themselves are picked under their
    // own levels again, unless an outer effect had already set the flag.
    r.m_flattenPicking = flattenPicking;

    if (shadow->m_hideElements)
        return;
    VS_Canvas* canvas = CanvasOf(*r.m_ops);
    // Keeps canvas changes made by the elements from reaching whatever is drawn after this effect.
    if (canvas)
        canvas->SaveGraphicState();
    DrawContent(*entry.m_renderData, outMatrix, ContentRule{false, true}, entry.m_renderData->GetRenderingList().begin());
    if (canvas)
        canvas->RestoreGraphicState();
}

void AS_DSDrawEffectLevel::DrawColorTransformEffectLevel(LevelInfo const& entry, VS_Matrix* outMatrix)
{
    // The zero colour at the end asks for no recolouring: the entries bring their own colours, and
    // the group only makes them one flat picture.
    BeginFlattenGroup(false);
    DrawContent(*entry.m_renderData, outMatrix, ContentRule{}, entry.m_renderData->GetRenderingList().begin());
    EndFlattenGroup(VS_RGBA(0, 0, 0, 0));
}

void AS_DSDrawEffectLevel::DrawBlur(LevelInfo const& entry, VS_Matrix* outMatrix)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    auto* level = dynamic_cast<AS_EffectLevel*>(entry.m_level);
    auto* blur = dynamic_cast<FX_BlurEffect*>(EffectOf(entry.m_level));
    // Stays as constructed when the entry is not a blur on an effect level; the content is then
    // still drawn between the same calls.
    GR_RendererAdaptor::BlurInfo info;
    if (blur && level) {
        // The blur's values are read in frames counted from the level's start: a level starting at
        // 10 is asked for frame 4 when frame 14 is drawn.
        const int local = entry.m_frame - level->GetStartFrame();
        // The radius is in picture pixels: 20 in a view that shows the camera's frame at half size
        // becomes 10 device pixels.
        info.radius = blur->GetRadius(local) * CameraPixelScale(*r.m_ops, r.m_activeCamera, entry.m_frame);
        info.angle = blur->GetAngle(local);
        info.directional = blur->m_mode == 1;
    }
    VS_Canvas* canvas = CanvasOf(*r.m_ops);
    GR_RendererAdaptor* adaptor = AdaptorOf(*r.m_ops);
    if (canvas)
        canvas->SaveGraphicState();
    if (adaptor)
        adaptor->BeginBlur(*r.m_ops, info);
    // Raising the depth makes flatten groups inside the blur count as nested, so they do not open
    // one of their own in the middle of it.
    ++r.m_flattenDepth;
    DrawContent(*entry.m_renderData, outMatrix, ContentRule{}, entry.m_renderData->GetRenderingList().begin());
    --r.m_flattenDepth;
    // The blur is closed before the graphic state saved ahead of BeginBlur is restored, so the two
    // nest properly.
    if (adaptor)
        adaptor->EndBlur(*r.m_ops);
    if (canvas)
        canvas->RestoreGraphicState();
}

// The mask is drawn into the stencil first, then the content against it, then the symbols without
// it. With no vector drawing on the mask side the content is drawn unclipped.
void AS_DSDrawEffectLevel::DrawClipEffectLevel(LevelInfo const& entry, VS_Matrix* outMatrix)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    CGraphicOps& ops = *r.m_ops;
    VS_Canvas* canvas = CanvasOf(ops);
    GR_RendererAdaptor* adaptor = AdaptorOf(ops);
    if (!canvas || !adaptor)
        return;
    auto const& list = entry.m_renderData->GetRenderingList();
    const bool picking = ops.GetPickMode() != 0;

    // The leading entries of non-zero groups are the mask side; its first
    // vector entry is the mask.
    auto content = list.begin();
    LevelInfo const* mask = nullptr;
    for (; content != list.end() && content->m_group != 0; ++content)
        if (!mask && IsKind(*content, eVectorDrawingLevel))
            mask = &*content;

    bool stencilled = false;
    if (mask) {
        // This save belongs to the mask alone; its transparency, depth test and pinned depth are
        // gone before the content is drawn.
        canvas->SaveGraphicState();
        const VS_Matrix model = ops.GetModelMatrix();
        const VS_Matrix placed = InMediaLink(r, mask->m_matrix);
        ops.SetModelMatrix(placed);
        const double z = canvas->GetZProjected();
        // The origin of the mask lies in front of or behind the visible depth range. The whole
        // effect is then left out, content and symbols included, after the two changes made so far
        // are undone.
        if (z < -1.0 || z > 1.0) {
            ops.SetModelMatrix(model);
            canvas->RestoreGraphicState();
            return;
        }
        // The mask is flat: every point of it takes the depth of its origin.
        if (!canvas->HasPostProjectionMatrix())
            canvas->AddPostProjectionMatrix(DepthPinning(z));
        const int pass = ops.GetRenderPass();
        ops.SetRenderPass(kClipMaskPass);
        const float zero[4] = {0, 0, 0, 0};
        const float shade[4] = {0, 0, 0, 64};
        // Zero multipliers wipe out the mask's own colours. The first look leaves nothing at all,
        // the second a fixed 0, 0, 0 with 64 in the last component.
        LinearColorTransform hidden(zero, zero);
        LinearColorTransform translucent(zero, shade);
        GR_GraphicOpsColorTransform* previousTransform = ops.GetColorTransform();
        const CGraphicOps::PickMode pickMode = ops.GetPickMode();
        std::optional<PickScope> pick;
        GR_VisualColorTransform* look = nullptr;
        // Three cases: in drawing mode the mask is hidden; a mask to be shown outside a media link
        // is either pickable or translucent; any other is hidden and fails the depth test. In the
        // pickable case look stays null, so the picking colour is not replaced.
        if (ops.IsInDrawingMode()) {
            look = &hidden;
        } else if (mask->m_showMask && !r.m_inMediaLink) {
            if (picking) {
                pick.emplace(ops, mask->m_level);
            } else {
                canvas->SetTransparency(true);
                look = &translucent;
            }
        } else {
            // A hidden mask must not be hit, so picking is switched off for it alone; the saved
            // pick mode returns below. The local picking keeps its value and still tells how the
            // pass began.
            canvas->SetDepthTest(VS_CanvasObjBuilder::eDepthNever);
            look = &hidden;
            if (picking)
                ops.SetPickMode(0);
        }
        if (look) {
            // Setting the transform on ops is not enough for the shader: outside picking, its
            // operations are applied to the canvas directly as well. The pick mode is asked again
            // because the case above may have changed it.
            ops.SetColorTransform(look);
            if (ops.GetPickMode() == 0)
                if (VS_ShaderOperations* shaderOps = canvas->shaderOperations())
                    look->applyShaderOperations(*shaderOps);
        }
        adaptor->BeginStencil(!picking);
        {
            // Ended by the closing brace before EndStencil, so the deformation covers the mask's
            // shape and nothing else.
            GR_DeformedData::SkeletonDeformationScope bent(ops, DeformationOf(*mask), EntrySkeletonMatrix(*mask));
            AS_DopeSheetLevelDrawVisitor visitor(ops, mask->m_frame, false);
            mask->m_level->Accept(visitor);
        }
        adaptor->EndStencil();
        if (outMatrix && mask->m_level == r.m_currentLevel)
            *outMatrix = placed;
        if (pick)
            pick->End();
        // Needed before the block ends: hidden and translucent are locals, and ops may still point
        // at one of them.
        ops.SetColorTransform(previousTransform);
        ops.SetPickMode(pickMode);
        ops.SetRenderPass(pass);
        ops.SetModelMatrix(model);
        canvas->RestoreGraphicState();
        stencilled = true;
    }

    canvas->SaveGraphicState();
    // The content without its pegs, skeletons and bones: they follow, outside
    // the stencil.
    DrawContent(*entry.m_renderData, outMatrix, ContentRule{true, true, false}, content);
    // Cleared after the content and before the symbols, or pegs, skeletons and bones would be cut
    // by the mask too. Without a mask there is nothing to clear.
    if (stencilled)
        adaptor->ClearStencil();
    // Runs over the whole list, so symbols on the mask side are drawn as well. Locked ones are
    // passed over while picking, as in the content.
    for (LevelInfo const& e : list)
        if (IsKind(e, ePegLevel) || IsKind(e, eSkeletonLevel) || IsKind(e, eBoneLevel))
            if (!(picking && e.m_level->IsScenePlanningLocked()))
                DrawInt(e, outMatrix);
    canvas->RestoreGraphicState();
}

// Weather.

AS_DSDrawEffectLevel::WeatherSprites* AS_DSDrawEffectLevel::m_weatherSprites = nullptr;

// Factor for the height that makes the background fill the camera's proportions. A sprite of 200
// by 100 before a camera of 400 by 300 gives 2 / 1.333 = 1.5. No camera, or one of width 0, gives
// 1; a height of 0 counts as 1 so that nothing is divided by zero.
float AS_DSDrawEffectLevel::BackgroundStretch(GR_Box2d const& spriteBox, AS_CameraLevelObj const* camera)
{
    if (!camera)
        return 1.0f;
    const double w = spriteBox.IsEmpty() ? 0.0 : spriteBox.GetWidth();
    double h = spriteBox.IsEmpty() ? 1.0 : spriteBox.GetHeight();
    if (h == 0.0)
        h = 1.0;
    const double cameraHeight = camera->GetHeight() == 0.0 ? 1.0 : camera->GetHeight();
    const double spriteAspect = w / h;
    const double cameraAspect = camera->GetWidth() / cameraHeight;
    if (spriteAspect == cameraAspect || cameraAspect == 0.0)
        return 1.0f;
    return float(spriteAspect / cameraAspect);
}

namespace {
// One source for the whole program, made at first use. Single entries and runs share it, as long
// as m_weatherSprites names no other.
AS_DSDrawEffectLevel::WeatherSprites& BuiltInWeatherSprites()
{
    static AS_DSDrawEffectLevel::WeatherSprites builtIn;
    return builtIn;
}
} // namespace

// A cheap test on the entry alone: it does not ask which effect the level carries, so callers
// still check for weather.
bool AS_DSDrawEffectLevel::MayBeParticle(LevelInfo const& entry)
{
    return entry.m_level && !entry.m_transitionHelper && entry.m_renderData
        && (entry.m_particleLevel || entry.m_effectOrder != 0) && entry.m_level->GetLevelType() == eEffectLevel;
}

namespace {

// One particle as the run draws it: its entry's colours, frame and sprite
// level, with its own matrix, sprite and alpha.
struct ParticleView
{
    // Both references point at records owned by the caller, not at the view. A reference taken
    // from a temporary view therefore stays good as long as the run or block does.
    LevelInfo const& entry;
    VS_Matrix const& matrix;
    std::int32_t subOrder;
    float alpha;
};

// Draws particles 0..n-1 of a run (get(k, drawing) gives each, drawing when it
// is the one about to be drawn) of the weather level, never inside a media link.
template <class Get>
void DrawParticleSprites(AS_DopeSheetRenderer& r, AS_EffectLevel& level, FX_WeatherEffect const& weather,
                         VS_Canvas& canvas, std::size_t n, Get const& get, bool oneFrame)
{
    // Works in three steps: look the sprites up, group them into kinds, then draw in the given
    // order. n must be at least 1, because particle 0 is read at once; both callers refuse an
    // empty range.
    CGraphicOps& ops = *r.m_ops;
    AS_DSDrawEffectLevel::WeatherSprites& sprites = BuiltInWeatherSprites();
    const int start = level.GetStartFrame();
    const VS_Matrix view = ops.GetViewMatrix();
    const AS_DopeSheetId previousScene = ops.GetSceneId();
    const int pass = ops.GetRenderPass();
    const VS_Matrix model = ops.GetModelMatrix();
    GR_GraphicOpsColorTransform* previousTransform = ops.GetColorTransform();
    // The palettes the run's sprites are drawn with, attached while the
    // sprites ask for the same list.
    CM_PaletteList* attached = nullptr;
    CM_PaletteList* previousPalettes = nullptr;
    // While this is true, previousPalettes holds the list to give back; while it is false, that
    // pointer means nothing.
    bool attaching = false;
    // Particles of one frame and one sprite level (a composed frame's)
    // look their sprites up once.
    LevelInfo const& front = get(0, false).entry;
    // Vector sprites draw through a decorator of the run's own.
    struct Kind
    {
        GR_DrawingObj* sprite = nullptr;
        GR_VectorDrawingObj* vector = nullptr;
        SmPtr<VS_Shader>* shader = nullptr;
    };
    std::vector<Kind> kinds;
    // The sprites are looked up ahead, in a loop of their own, and each
    // particle is given its kind: the particles' records are read out of
    // order and the lookups need not wait for each other. Looking a sprite
    // up draws nothing and changes nothing the drawing reads.
    constexpr std::uint32_t kNoSprite = ~0u;
    std::unique_ptr<std::uint32_t[]> kindAt(new std::uint32_t[n]);
    std::unique_ptr<GR_DrawingObj*[]> sprite(new GR_DrawingObj*[n]);
    // Each particle's palettes, or one list for a frame's.
    std::unique_ptr<CM_PaletteList*[]> palettesAt;
    CM_PaletteList* framePalettes = nullptr;
    if (oneFrame) {
        // One lookup object serves the whole frame, since just the sub-order differs between its
        // particles. The sub-orders are gathered in order, so sprite[k] belongs to particle k.
        const FX_WeatherEffect::FrameSprites frameSprites =
            weather.spritesForFrame(front.m_particleLevel, front.m_frame - start, start);
        framePalettes = frameSprites.palettes;
        std::unique_ptr<std::int32_t[]> which(new std::int32_t[n]);
        for (std::size_t k = 0; k < n; ++k)
            which[k] = get(k, false).subOrder;
        frameSprites.spritesOf(which.get(), n, sprite.get());
    } else {
        palettesAt.reset(new CM_PaletteList*[n]);
        for (std::size_t k = 0; k < n; ++k) {
            // Particles of mixed frames or sprite levels are asked for one by one, and each may
            // bring its own palettes. That palettesAt exists marks this case for the drawing loop.
            const ParticleView p = get(k, false);
            palettesAt[k] = nullptr;
            sprite[k] = sprites.getSpriteForParticleAtFrame(weather, ops, p.entry.m_particleLevel, p.subOrder,
                                                            p.entry.m_frame - start, palettesAt[k], start);
        }
    }
    bool anySprite = false;
    for (std::size_t k = 0; k < n; ++k) {
        GR_DrawingObj* const s = sprite[k];
        // Without an early way out: which of a few kinds follows which in
        // render order is not to be foretold.
        std::size_t at = kinds.size();
        // Leaves at equal to kinds.size() when nothing matches. A sprite is stored once, so at
        // most one kind can match. For sprites A, B, A the third particle gets kind 0 again.
        for (std::size_t j = 0; j < kinds.size(); ++j)
            at = kinds[j].sprite == s ? j : at;
        if (at == kinds.size() && s) {
            // A bitmap is ruled out first, so it takes the visitor's path even if it would also
            // pass the cast to a vector drawing.
            GR_VectorDrawingObj* vector =
                dynamic_cast<GR_BitmapDrawingObj*>(s) ? nullptr : dynamic_cast<GR_VectorDrawingObj*>(s);
            kinds.push_back(Kind{s, vector, nullptr});
        }
        // A particle without a sprite keeps its place in the arrays and is passed over when
        // drawing, so the indices of the others do not shift. kinds no longer grows after this
        // loop, which keeps references to its elements valid.
        kindAt[k] = s ? std::uint32_t(at) : kNoSprite;
        anySprite = anySprite || s;
    }
    ops.SetRenderPass(kDrawingPass);
    // No particle is bent: the deformation stays off for the whole run.
    GR_DeformedData::SkeletonDeformationScope bent(ops, nullptr, nullptr);
    // The colour step of the particles drawn last, made again only when
    // the next one's differs.
    std::optional<LinearColorTransform> step;
    // The initial values are not taken as a step in force: current is null until the first
    // particle has set one.
    float stepMul[4] = {1.0f, 1.0f, 1.0f, 1.0f}, stepAdd[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GR_GraphicOpsColorTransform* current = nullptr;
    LevelInfo const* colourOf = nullptr;
    float colourAlpha = 0.0f;
    GR_VectorDrawingDecorator vectorSprite;
    vectorSprite.BeginRun(ops);
    GR_DrawingRenderer* const replayer = vectorSprite.PlainReplayer();
    auto attach = [&](CM_PaletteList* palettes) {
        // The list in force is handed back before another is attached, so previousPalettes remains
        // the one from before the run. For lists A, A, B this attaches A, does nothing, then
        // returns A and attaches B. A null list just detaches.
        if (attaching && palettes != attached) {
            ops.AttachPalettes(previousPalettes, previousScene);
            attaching = false;
        }
        if (palettes && !attaching) {
            palettes->AddNewScene(previousScene);
            previousPalettes = ops.AttachPalettes(palettes, previousScene);
            attached = palettes;
            attaching = true;
        }
    };
    auto draw = [&](ParticleView const& p, Kind& kind) {
        LevelInfo const& e = p.entry;
        // Two filters: the same record with the same alpha needs no look at its colours, and a
        // different record with equal colours needs no new step. Written as a negated equality, a
        // NaN alpha counts as changed.
        if (&e != colourOf || !(p.alpha == colourAlpha)) {
            colourOf = &e;
            colourAlpha = p.alpha;
            // The particle's own alpha takes the place of the shared entry's fourth multiplier, so
            // particles of one block can fade separately.
            float mul[4] = {e.m_colorMul[0], e.m_colorMul[1], e.m_colorMul[2], p.alpha};
            float const* add = e.m_colorAdd;
            if (!current || !std::equal(mul, mul + 4, stepMul) || !std::equal(add, add + 4, stepAdd)) {
                std::copy(mul, mul + 4, stepMul);
                std::copy(add, add + 4, stepAdd);
                step.emplace(mul, add);
                current = &*step;
                ops.SetColorTransform(current);
            }
        }
        ops.SetModelMatrix(p.matrix);
        const std::uint64_t changes = canvas.StateChanges();
        // The quickest path replays a shader already known for this kind. kind.shader starts null,
        // so the first particle of a vector kind goes through the decorator, which is handed that
        // pointer.
        if (replayer && kind.shader && *kind.shader) {
            replayer->drawShader(ops, kind.vector, *kind.shader);
        } else if (kind.vector) {
            vectorSprite.m_drawing = kind.vector;
            vectorSprite.DrawInRun(ops, kind.shader);
        } else {
            AS_DopeSheetLevelDrawVisitor visitor(ops, e.m_frame, true);
            visitor.Visit(kind.sprite);
        }
        if (canvas.StateChanges() != changes) [[unlikely]] {
            // Restore and save come as a pair: the state before the run is put back and saved
            // again, so the single restore at the end still matches. The transparency is set after
            // the save, as it was at the start.
            canvas.RestoreGraphicState();
            canvas.SaveGraphicState();
            SetTransparencyOf(canvas, r);
        }
    };
    // Each sprite draws in the state in force before the run, with the run's
    // transparency and its own model matrix. The state is saved once and put
    // back only after a sprite that changed it: the canvas counts changes.
    canvas.SaveGraphicState();
    SetTransparencyOf(canvas, r);
    // A frame's one list of palettes is attached before the first sprite
    // drawn.
    if (oneFrame && anySprite)
        attach(framePalettes);
    // Follows the order of the run, since later sprites cover earlier ones; grouping into kinds
    // spares work but must not reorder the drawing.
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t at = kindAt[k];
        if (at == kNoSprite)
            continue;
        if (palettesAt)
            attach(palettesAt[k]);
        draw(get(k, true), kinds[at]);
    }
    canvas.RestoreGraphicState();
    // step lives in this function, so ops must let go of it before the return.
    ops.SetColorTransform(previousTransform);
    ops.SetRenderPass(pass);
    ops.SetModelMatrix(model);
    ops.SetViewMatrix(view);
    if (attaching)
        ops.AttachPalettes(previousPalettes, previousScene);
}

} // namespace

// True means the run is settled, even if nothing could be drawn; false means it was refused with
// nothing drawn, so its entries remain to be drawn one by one.
bool AS_DSDrawEffectLevel::DrawParticleRun(std::vector<LevelInfo const*> const& run)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    CGraphicOps& ops = *r.m_ops;
    // Another sprite source may look at the state between particles.
    if (run.empty() || m_weatherSprites || ops.GetPickMode() != 0 || r.m_shadowPass || r.m_inMediaLink)
        return false;
    // The whole run must belong to one level, and no entry may be deformed, because the run is
    // drawn with the deformation switched off.
    AS_DopeSheetLevelObj* const owner = run.front()->m_level;
    for (LevelInfo const* e : run)
        if (e->m_level != owner || !MayBeParticle(*e) || e->m_deformation)
            return false;
    auto* level = dynamic_cast<AS_EffectLevel*>(owner);
    FX_Base* effect = level ? level->GetEffect() : nullptr;
    if (!effect || effect->GetEffectType() != FX_Base::eWeather)
        return false;
    // No weather effect or no canvas counts as settled: DrawWeather would draw nothing for these
    // entries either.
    auto const* weather = dynamic_cast<FX_WeatherEffect const*>(effect);
    VS_Canvas* canvas = CanvasOf(ops);
    if (!weather || !canvas)
        return true;
    m_onion = false;
    bool oneFrame = true;
    // Lets the sprites be looked up in one go; a single entry of another frame or particle level
    // sends the whole run down the slower lookup.
    for (LevelInfo const* e : run)
        oneFrame = oneFrame && e->m_frame == run.front()->m_frame && e->m_particleLevel == run.front()->m_particleLevel;
    DrawParticleSprites(
        r, *level, *weather, *canvas, run.size(),
        [&](std::size_t k, bool) {
            LevelInfo const& e = *run[k];
            return ParticleView{e, e.m_matrix, e.m_subOrder, e.m_colorMul[3]};
        },
        oneFrame);
    return true;
}

// Draws particles first up to but not including last. The result means the same as for
// DrawParticleRun, but all tests are made on the one shared entry, which also makes the block a
// run of a single frame.
bool AS_DSDrawEffectLevel::DrawParticleBlock(AS_DopeSheetRenderData::ParticleBlock const& block, std::size_t first,
                                             std::size_t last)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    CGraphicOps& ops = *r.m_ops;
    LevelInfo const& shared = block.Shared();
    if (first >= last || last > block.size() || m_weatherSprites || ops.GetPickMode() != 0 || r.m_shadowPass
        || r.m_inMediaLink || !MayBeParticle(shared) || shared.m_deformation)
        return false;
    auto* level = dynamic_cast<AS_EffectLevel*>(shared.m_level);
    FX_Base* effect = level ? level->GetEffect() : nullptr;
    if (!effect || effect->GetEffectType() != FX_Base::eWeather)
        return false;
    auto const* weather = dynamic_cast<FX_WeatherEffect const*>(effect);
    VS_Canvas* canvas = CanvasOf(ops);
    if (!weather || !canvas)
        return true;
    m_onion = false;
    DrawParticleSprites(r, *level, *weather, *canvas, last - first, [&](std::size_t k, bool drawing) {
        // The particles are read in render order, not as they lie: ask for
        // one a few ahead while this one draws, both lines it spans.
        if (drawing && first + k + 4 < last) {
            // With first = 10, drawing particle 0 fetches block[14] if that lies before last. The
            // second prefetch takes the record's last byte, since it may reach into another cache
            // line.
            char const* ahead = reinterpret_cast<char const*>(&block[first + k + 4]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(ParticleBlock::Particle) - 1);
        }
        ParticleBlock::Particle const& p = block[first + k];
        return ParticleView{shared, p.m_matrix, p.m_subOrder, p.m_alpha};
    }, true);
    return true;
}

// Draws one particle or one background, chosen by the entry. Unlike the runs it also serves
// picking, shadows, media links, onion skin and a sprite source set in m_weatherSprites.
void AS_DSDrawEffectLevel::DrawWeather(LevelInfo const& entry, VS_Matrix* outMatrix)
{
    AS_DopeSheetRenderer& r = *m_renderer;
    CGraphicOps& ops = *r.m_ops;
    const bool picking = ops.GetPickMode() != 0;
    // Weather has no picking object of its own. It can be hit only as part of a flattened drop
    // shadow, and then in the name of that shadow's level.
    if (picking && !r.m_flattenPicking)
        return;
    auto* level = dynamic_cast<AS_EffectLevel*>(entry.m_level);
    auto const* weather = level ? dynamic_cast<FX_WeatherEffect const*>(level->GetEffect()) : nullptr;
    VS_Canvas* canvas = CanvasOf(ops);
    if (!weather || !canvas)
        return;
    WeatherSprites& sprites = m_weatherSprites ? *m_weatherSprites : BuiltInWeatherSprites();
    const int start = level->GetStartFrame();
    const int localFrame = entry.m_frame - start;
    const bool particle = entry.m_particleLevel || entry.m_effectOrder != 0;
    // A background casts no shadow; only particles do.
    if (!particle && r.m_shadowPass)
        return;

    CM_PaletteList* palettes = nullptr;
    // The lookup may also fill in palettes, which stay null when the sprite brings none.
    GR_DrawingObj* sprite = particle
        ? sprites.getSpriteForParticleAtFrame(*weather, ops, entry.m_particleLevel, entry.m_subOrder, localFrame,
                                              palettes, start)
        : sprites.getSpriteForBackgroundAtFrame(*weather, ops, entry.m_subOrder, localFrame, palettes);
    if (!sprite)
        return;

    const VS_Matrix view = ops.GetViewMatrix();
    // A background ignores the scene's camera: it is seen from a fixed point on the z axis,
    // looking straight down that axis, and stretched in height to the camera's proportions. The
    // former view returns at the end.
    if (!particle) {
        CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
        VS_Matrix lookAt;
        lookAt.ViewMatrix(VS_Vector(0.0f, 0.0f, 9326.0f), VS_Vector(0.0f, 0.0f, 9325.0f), VS_Vector(0.0f, 1.0f, 0.0f),
                          0.0f);
        const float stretch = BackgroundStretch(sprite->GetWorldBBox(), scene ? scene->GetCurrentCamera() : nullptr);
        if (stretch != 1.0f) {
            VS_Matrix scale;
            scale.ScaleMatrix(1.0f, stretch, 1.0f);
            VS_Matrix stretched;
            stretched.MatrixMult(scale, lookAt);
            lookAt = stretched;
        }
        ops.SetViewMatrix(lookAt);
    }
    const AS_DopeSheetId previousScene = ops.GetSceneId();
    CM_PaletteList* previousPalettes = nullptr;
    if (palettes) {
        // The scene is made known to the list before the list is attached under that scene's id.
        palettes->AddNewScene(previousScene);
        previousPalettes = ops.AttachPalettes(palettes, previousScene);
    }

    // Matrix and colours are changed in a copy because the entry is const; both are then placed
    // under the media link like those of any drawing.
    LevelInfo placed = entry;
    if (r.m_shadowPass) {
        placed.m_matrix.MatrixMult(entry.m_matrix, entry.m_shadowMatrix);
        if (auto* shadow = r.m_effectLevel ? dynamic_cast<FX_DropShadow*>(r.m_effectLevel->GetEffect()) : nullptr)
            shadow->GetColorTransform(placed.m_colorMul, placed.m_colorAdd, 0);
    }
    const int pass = ops.GetRenderPass();
    ops.SetRenderPass(kDrawingPass);
    const VS_Matrix model = ops.GetModelMatrix();
    GR_GraphicOpsColorTransform* previousTransform = ops.GetColorTransform();
    float mul[4], add[4];
    ColorInMediaLink(r, placed.m_colorMul, placed.m_colorAdd, mul, add);
    LinearColorTransform spriteTransform(mul, add);
    // As for drawings, picking and onion skin keep the transform already in force.
    if (!picking && !m_onion)
        ops.SetColorTransform(&spriteTransform);
    const VS_Matrix matrix = InMediaLink(r, placed.m_matrix);
    ops.SetModelMatrix(matrix);
    if (outMatrix && entry.m_level == r.m_currentLevel)
        *outMatrix = matrix;
    std::optional<PickScope> pick;
    if (picking)
        pick.emplace(ops, r.m_effectLevel);

    canvas->SaveGraphicState();
    if (!picking)
        SetTransparencyOf(*canvas, r);
    {
        // The deformation is taken from the entry itself, not from the shadowed copy.
        GR_DeformedData::SkeletonDeformationScope bent(ops, DeformationOf(entry), EntrySkeletonMatrix(entry));
        AS_DopeSheetLevelDrawVisitor visitor(ops, entry.m_frame, true);
        visitor.Visit(sprite);
    }
    canvas->RestoreGraphicState();

    if (pick)
        pick->End();
    // The sprite's transform is a local, so ops is given the former one before the return; the
    // palettes follow last, and only if a list was attached.
    ops.SetColorTransform(previousTransform);
    ops.SetRenderPass(pass);
    ops.SetModelMatrix(model);
    ops.SetViewMatrix(view);
    if (palettes)
        ops.AttachPalettes(previousPalettes, previousScene);
}
