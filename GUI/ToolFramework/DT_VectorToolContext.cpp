#include "GUI/ToolFramework/DT_VectorToolContext.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "Service/Canvas/Picking/VS_VectorizationCanvas.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"

#include <set>
#include <tuple>

namespace {
constexpr long kVectorizationSize = 2048;
}

DT_VectorToolContext::DT_VectorToolContext(DT_DrawingToolManager& manager, DT_ToolsSettings& settings)
    : DT_ToolContext(manager, settings)
    , m_access(nullptr)
    , m_textAccess(this)
    , m_vectCanvas(std::make_unique<VS_VectorizationCanvas>(kVectorizationSize, kVectorizationSize))
{}

DT_VectorToolContext::~DT_VectorToolContext()
{
    m_vectCanvas.reset();
    m_pasteOffsets.clear();
}

void DT_VectorToolContext::SetGrOps(CGraphicOps* ops)
{
    DT_ToolContext::SetGrOps(ops);
    m_access.SetGrOps(ops);
}

GR_DrawingAccess* DT_VectorToolContext::GetCurrentDrawingAccess()
{
    m_access.SetCurrentDrawing(GetManager().GetDrawingObj());
    m_textAccess.SetCurrentDrawing(m_access.GetCurrentDrawing());
    return &m_access;
}

DT_TextAccess* DT_VectorToolContext::GetCurrentTextAccess()
{
    GetCurrentDrawingAccess();
    return &m_textAccess;
}

void DT_VectorToolContext::MergeLastTwoLayersPolicy()
{
    DT_ToolsSettings const& settings = GetSettings();
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(GetManager().GetDrawingObj());
    if (settings.m_mergeWithTopLayer) {
        GR_LayerNode* top = drawing ? drawing->GetTopLayerNode() : nullptr;
        GR_LayerNode* below = top ? top->GetPreviousLayerNode() : nullptr;
        // A layer inside a group keeps to itself.
        if (!below || UT_NodePosition(below).Path().size() > 2)
            return;
        m_access.SetCurrentDrawing(drawing);
        std::set<GR_Layer*> layers{top->GetLayer(), below->GetLayer()};
        m_access.Merge(layers);
        return;
    }
    if (settings.m_drawBehindLayer && drawing) {
        GR_LayerNode* top = drawing->GetTopLayerNode();
        if (!top)
            return;
        m_access.SetCurrentDrawing(drawing);
        UT_NodePosition bottom;
        bottom.Append(0);
        bottom.Append(0);
        m_access.BeginOperations(1);
        m_access.MoveNode(bottom, UT_NodePosition(top));
        m_access.EndOperations(true);
    }
}

bool DT_VectorToolContext::GetPasteInfo(AS_DrawingKey const& key, PasteOffsets& offsets) const
{
    auto found = m_pasteOffsets.find(key);
    if (found == m_pasteOffsets.end())
        return false;
    offsets = found->second;
    return true;
}

void DT_VectorToolContext::SetPasteOffsetMap(AS_DrawingKey const& key, PasteOffsets const& offsets)
{
    m_pasteOffsets[key] = offsets;
}

bool DT_VectorToolContext::KeyLess::operator()(AS_DrawingKey const& a, AS_DrawingKey const& b) const
{
    return std::tie(a.scene, a.level, a.drawing, a.element, a.subKey)
           < std::tie(b.scene, b.level, b.drawing, b.element, b.subKey);
}
