#pragma once

// What the draw-pass tests share: an adaptor that draws nothing and one
// that logs the scene of each vector layer, the install of a canvas,
// adaptor and symbol drawing into a graphics context, and a vector level
// showing one line.

#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Drawing/DrawingShapes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Draws nothing: tests override the calls they log.
class SilentRendererAdaptor : public GR_RendererAdaptor
{
public:
    void DrawVector(CGraphicOps&, GR_Layer const*) override {}
    void DrawImage(CGraphicOps&, BM_QVXBitmap*) override {}
    void DrawImageBoundingBox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const&) override {}
    void BeginStencil(bool) override {}
    void EndStencil() override {}
    void ClearStencil() override {}
    void BeginFlatten(CGraphicOps&, bool) override {}
    void EndFlatten(CGraphicOps&, bool, VS_RGBA const&) override {}
};

// Logs each vector layer drawn as "<what> scene <scene id>".
class SceneLoggingAdaptor : public SilentRendererAdaptor
{
public:
    SceneLoggingAdaptor(std::vector<std::string>& lines, std::string what)
        : m_lines(lines)
        , m_what(std::move(what))
    {}
    void DrawVector(CGraphicOps& ops, GR_Layer const*) override
    {
        m_lines.push_back(m_what + " scene " + std::to_string(ops.GetSceneId()));
    }

private:
    std::vector<std::string>& m_lines;
    std::string m_what;
};

// While it lives the context draws interactively through the adaptor onto
// the canvas, and the renderer draws its symbols through the given ones;
// the defaults come back after.
class DrawInstall
{
public:
    DrawInstall(CGraphicOps& ops, GR_RendererAdaptor& adaptor, VS_Canvas& canvas,
                AS_DopeSheetRenderer::SPRendering* symbols = nullptr)
        : m_ops(ops)
        , m_symbols(symbols)
    {
        ResetCanvasLayerForTests();
        ops.SetRenderMode(false);
        ops.RendPart()->SetAdaptor(&adaptor);
        ops.RendPart()->SetVisualCanvas(&canvas);
        if (symbols)
            AS_DopeSheetRenderer::m_spRendering = symbols;
    }
    ~DrawInstall()
    {
        if (m_symbols)
            AS_DopeSheetRenderer::m_spRendering = nullptr;
        m_ops.RendPart()->SetVisualCanvas(nullptr);
        m_ops.RendPart()->SetAdaptor(CGraphicOpsRend::DefaultRenderer());
    }
    DrawInstall(DrawInstall const&) = delete;
    DrawInstall& operator=(DrawInstall const&) = delete;

private:
    CGraphicOps& m_ops;
    AS_DopeSheetRenderer::SPRendering* m_symbols;
};

// Adds to the drawing a first layer holding the line from a to b.
inline GR_Layer* AddLineLayer(GR_VectorDrawingObj& drawing, GR_Point2d a, GR_Point2d b)
{
    GR_Layer* layer = drawing_test::InsertFirstLayer(drawing);
    GR_StrokeData line;
    line.Append(GR_Segment2d(a, b));
    layer->Insert(line);
    return layer;
}

// A vector level "V" showing a line from (0, 0) to (100, 0) (drawing 1002)
// at frames 0 to frames - 1.
inline std::unique_ptr<AS_VectorGraphicLevelObj> LineLevel(DopeSheetLevelId id, unsigned frames = 1)
{
    std::unique_ptr<AS_VectorGraphicLevelObj> level(AS_VectorGraphicLevelObj::BuildLevel(UT_String("V"), id));
    for (unsigned f = 0; f < frames; ++f)
        level->SetCellDrawingId(1002, f);
    auto* drawing = new GR_VectorDrawingObj;
    AddLineLayer(*drawing, GR_Point2d(0, 0), GR_Point2d(100, 0));
    level->GetCommon()->InsertDrawing(1002)->SetDrawingObj(drawing);
    return level;
}
