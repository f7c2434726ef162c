/*
 * Draws a bitmap's rectangle in one of three ways: as bare geometry while picking, as a texture
 * otherwise, and as a closed line for its frame. All share HalfHeight, so the picked area, the
 * picture and the frame coincide. Draw changes the canvas's modulate flag and model matrix for the
 * texture and puts both back before it returns.
 */
#include "Service/Compositing/GR_ImageRenderer.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_TextureShader.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_Renderer.h"
#include "Service/Compositing/VS_QVXBitmapHook.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_GraphicOpsColorTransform.h"

namespace {

// Flags of the texture draw.
constexpr unsigned kTextureDrawFlags = 9;

VS_Vector Corner(double x, double y)
{
    return VS_Vector(float(x), float(y), 0.0f);
}

} // namespace

double GR_ImageRenderer::HalfHeight(BM_QVXBitmap const* bitmap)
{
    // A 200 by 100 bitmap gives 100 * 2500 / 200 = 1250, so a rectangle 5000 by 2500.
    const unsigned width = bitmap->GetWidth();
    return double(bitmap->GetHeight()) * kHalfWidth / double(width == 0 ? 1u : width);
}

void GR_ImageRenderer::Draw(CGraphicOps& ops, BM_QVXBitmap* bitmap)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!bitmap || !rend || !rend->HasVisualBuilder())
        return;
    VS_Canvas& canvas = rend->GetVisualBuilder();
    const double h = HalfHeight(bitmap);

    if (ops.GetPickMode() != 0) {
        // A strip needs its corners in zigzag order, left pair then right pair; going round the
        // rectangle would leave part of it uncovered.
        canvas.BeginTriangleStrip();
        canvas.AddVertice(Corner(-kHalfWidth, -h));
        canvas.AddVertice(Corner(-kHalfWidth, h));
        canvas.AddVertice(Corner(kHalfWidth, -h));
        canvas.AddVertice(Corner(kHalfWidth, h));
        canvas.EndObject();
        return;
    }

    SmPtr<VS_Shader> shader = VS_QVXBitmapHook::TextureShaderOf(*bitmap);

    const bool modulate = canvas.Modulate();
    GR_GraphicOpsColorTransform* transform = ops.GetColorTransform();
    const bool tinted = transform && !transform->IsIdentityColorTransform();
    // Modulate is forced on only for a real colour change; otherwise the canvas keeps the setting
    // it came with.
    if (tinted)
        canvas.SetModulate(true);

    if (auto* texture = dynamic_cast<VS_TextureShader*>(shader.get())) {
        // The shader's unit square onto the rectangle, before the model.
        VS_Matrix local;
        local.ScaleMatrix(float(2.0 * kHalfWidth), float(2.0 * h), 0.0f);
        VS_Matrix move;
        move.TranslateMatrix(float(-kHalfWidth), float(-h), 0.0f);
        VS_Matrix unit;
        // Scaling comes before the move: (0, 0) goes to (-2500, -h) and (1, 1) to (2500, h).
        unit.MatrixMult(local, move);
        VS_Matrix previous;
        canvas.GetModelMatrix(previous);
        VS_Matrix placed;
        placed.MatrixMult(unit, previous);
        canvas.SetModelMatrix(placed);
        GR_Renderer::ColorTransform colours(transform);
        texture->Draw(ops, &colours, false, VS_Vector(), VS_Vector(), kTextureDrawFlags);
        canvas.SetModelMatrix(previous);
    }

    if (tinted)
        canvas.SetModulate(modulate);
}

void GR_ImageRenderer::DrawBoundingDox(CGraphicOps& ops, BM_QVXBitmap* bitmap, VS_RGBA colour)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!bitmap || !rend || !rend->HasVisualBuilder())
        return;
    VS_Canvas& canvas = rend->GetVisualBuilder();
    const double h = HalfHeight(bitmap);
    canvas.SetLineWidth(1.0f);
    canvas.AddColor(colour);
    canvas.BeginPolyline();
    canvas.AddVertice(Corner(-kHalfWidth, -h));
    canvas.AddVertice(Corner(kHalfWidth, -h));
    canvas.AddVertice(Corner(kHalfWidth, h));
    canvas.AddVertice(Corner(-kHalfWidth, h));
    // The first corner again, to close the frame.
    canvas.AddVertice(Corner(-kHalfWidth, -h));
    canvas.EndObject();
}
