#include "GUI/ToolFramework/DT_SelectionUtil.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include <set>
#include <vector>

namespace {

bool IsPureTranslation(GR_Matrix2x3 const& m)
{
    return m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0;
}

// Detaches the listener whatever happens inside the edit.
struct SelectionListenerScope
{
    SelectionListenerScope(GR_DrawingAccess& access, GR_DrawingAccess::GR_Listener& listener)
        : m_access(access)
        , m_listener(listener)
    {
        m_access.AddListener(&m_listener);
    }
    ~SelectionListenerScope() { m_access.RemoveListener(&m_listener); }
    SelectionListenerScope(SelectionListenerScope const&) = delete;
    SelectionListenerScope& operator=(SelectionListenerScope const&) = delete;

    GR_DrawingAccess& m_access;
    GR_DrawingAccess::GR_Listener& m_listener;
};

// Closes the bracket whatever happens inside the edit.
struct SelectionBracketScope
{
    SelectionBracketScope(DT_DrawingToolManager::UndoRedo& undo, UT_String const& label)
        : m_undo(undo)
    {
        m_undo.BeginUndo(label);
    }
    ~SelectionBracketScope() { m_undo.EndUndo(); }
    SelectionBracketScope(SelectionBracketScope const&) = delete;
    SelectionBracketScope& operator=(SelectionBracketScope const&) = delete;

    DT_DrawingToolManager::UndoRedo& m_undo;
};

} // namespace

GR_Matrix2x3 DT_SelectionUtil::BuildSelectionTransformationMatrix(DT_Selection& selection, GR_Matrix2x3 const& m)
{
    const GR_Point2d c = selection.GetPaintedZoneSelection().GetBoundingBox().GetCenter();
    GR_Matrix2x3 result = GR_Matrix2x3::CreateTranslate(GR_Vector2d(-c.x, -c.y));
    result *= m;
    result.Translate(GR_Vector2d(c.x, c.y));
    return result;
}

void DT_SelectionUtil::TransformSelection(DT_VectorToolContext& context, DT_Selection& selection, GR_Matrix2x3 const& m,
                                          bool replace, UT_String const& label)
{
    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    std::vector<DT_DrawingSelection> parts;
    zone.SplitSelectionInLayers(parts, context);
    GR_DrawingAccess* access = context.GetCurrentDrawingAccess();
    if (!access)
        return;
    const bool content = IsPureTranslation(m) || context.GetSettings().m_transformPanelContent;
    DT_SelectionManipulator manipulator;
    for (DT_DrawingSelection& part : parts) {
        DT_DrawingSelection copy = part;
        DT_SelectionManipulator::StrokeMap transformed;
        manipulator.GetTransformedStrokes(copy, transformed, m);
        if (copy.HasPageElements()) {
            DT_DrawingSelection::PageElementContainer result;
            manipulator.TransformPageElements(context, copy, result, m, !replace, content);
            part.Clear();
            part.AddToSelection(result);
        }
        if (transformed.empty())
            continue;
        GR_DrawingAccess::GR_ChangeListener listener;
        try {
            SelectionBracketScope bracket(context.GetManager().GetUndoRedo(*access), label);
            SelectionListenerScope listening(*access, listener);
            access->BeginOperations(1);
            if (GR_VectorDrawingObj* drawing = access->GetCurrentDrawing()) {
                for (auto entry = transformed.rbegin(); entry != transformed.rend(); ++entry) {
                    GR_Layer* source = drawing->GetLayerAt(entry->first);
                    if (!source)
                        continue;
                    GR_Layer* layer = access->CreateLayerAbove(source->GetLayerType(), source->GetLayerNode());
                    if (layer)
                        access->Insert(entry->second.strokes, layer);
                }
                if (replace)
                    DT_SelectionManipulator::DeleteSelection(*access, copy);
            }
            access->EndOperations(true);
        } catch (...) {
            DT_SelectionManipulator::ClearContainer(transformed);
            throw;
        }
        DT_SelectionManipulator::ClearContainer(transformed);
        // Text layers are not transformed here; they stay selected.
        part.Clear();
        for (GR_TextLayer const* text : copy.GetTextLayers())
            if (text)
                part.AddToSelection(*text);
        if (GR_VectorDrawingObj* drawing = access->GetCurrentDrawing()) {
            std::vector<GR_Layer*> made;
            listener.GetAllNewLayers(*drawing, made);
            for (GR_Layer* layer : made)
                part.AddToSelection(*layer);
        }
        if (CCanvas* canvas = context.GetCanvas())
            canvas->Invalidate();
    }
    selection.Clear();
    for (DT_DrawingSelection const& part : parts) {
        for (auto const& [layer, entry] : part.GetLayers())
            if (layer)
                zone.AddToSelection(*layer);
        for (GR_TextLayer const* text : part.GetTextLayers())
            if (text)
                zone.AddToSelection(*text);
        zone.AddToSelection(part.GetPageElements());
    }
    selection.Backup(context);
}
