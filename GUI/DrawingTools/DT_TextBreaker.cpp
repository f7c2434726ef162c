/*
 * Replaces the selected texts one by one inside a single undo mark. For each source it reads the
 * character positions, the transform and the characters, builds the replacements, and then removes
 * the source by an undoable command. Several characters go through MakeCharacterText, which
 * gathers the new text layers in a set; a lone character goes through ConvertToDrawing, which
 * returns the layer to select. At the end the selection is rebuilt from the drawing layers
 * selected at the start and the new layers of both kinds.
 */
#include "GUI/DrawingTools/DT_TextBreaker.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_SelectionUtil.h"
#include "GUI/ToolFramework/DT_SwapTextLayerCommand.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <QObject>

#include <memory>
#include <set>
#include <vector>

namespace {

UT_String BreakerTr(const char* text)
{
    return UT_String(QObject::tr(text));
}

// One text object for the character, where it stood, in its format.
void MakeCharacterText(DT_TextAccess& text, GR_TextLayer const& source,
                       GR_TextLayer::TextCursor::TextCursorState const& format, unsigned short character,
                       GR_Point2d const& position, GR_Matrix2x3 const& transform,
                       std::set<GR_TextLayer*>& made)
{
    // The object is made at the origin with a box of no size; its place comes later, through
    // setTransform.
    GR_TextNode* node =
        text.CreateNewTextObject(GR_Point2d(0, 0), GR_Point2d(0, 0), true, &source, GR_Vector2d(0, 0));
    GR_TextLayer* layer = node ? node->GetTextLayer() : nullptr;
    if (!layer)
        return;
    layer->selectAll();
    layer->insertCharacter(character);
    layer->setFixedWidth(false);
    layer->setAlignment(GR_TextLayer::eLeft);
    // Matrix products depend on their order: the character's offset within the source stays to the
    // left of the source's own transform, so a rotated or scaled text keeps its characters in
    // line.
    layer->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(position.x, position.y)) * transform);
    // Selects again after the insertion, so that the format calls below have the new character as
    // their range.
    layer->selectAll();
    layer->setFillColor(format.fillColor);
    layer->setFont(format.fontId);
    layer->setSize(format.size);
    layer->setItalic(format.italic);
    layer->setBold(format.bold);
    layer->setIndent(0);
    layer->setKerning(0);
    layer->setKerning(false);
    made.insert(layer);
}

// The glyph outlines as strokes in a new layer on top, moved by the text's
// transform; the layer the selection then holds, or null.
GR_Layer* ConvertToDrawing(DT_VectorToolContext& context, GR_DrawingAccess& access, GR_TextLayer const& source,
                           GR_Matrix2x3 const& transform)
{
    // The temporary drawing is owned here and dies on return. The outlines and their strokes point
    // into it, so the loop below copies path and attributes into the new layer instead of passing
    // the strokes on.
    std::unique_ptr<GR_VectorDrawingObj> glyphs(source.createDrawing(nullptr));
    GR_Layer* outlines = glyphs ? glyphs->GetBottomLayer() : nullptr;
    if (!outlines)
        return nullptr;
    DT_DrawingToolManager::UndoScope bracket(context.GetManager().GetUndoRedo(access), BreakerTr("Convert to drawing"));
    access.BeginOperations(1);
    GR_Layer* layer = access.CreateLayerAbove(GR_Layer::LayerType(0), static_cast<UT_Node const*>(nullptr));
    if (layer)
        for (GR_VectorStroke* stroke : outlines->GetStrokes()) {
            GR_StrokeData data;
            data.GetPath() = stroke->GetPath();
            stroke->CopyAttributes(data);
            access.Insert(data, layer);
        }
    // Reached with or without a layer, which keeps the pair with BeginOperations; the early return
    // has to stay below it.
    access.EndOperations(true);
    bracket.Close();
    if (!layer)
        return nullptr;

    DT_Selection& selection = context.GetSelection();
    // TransformSelection works on the selection, so the user's own is backed up, the new layer put
    // in as its sole content, and the old one restored after the move.
    selection.Backup(context);
    selection.GetPaintedZoneSelection().Clear();
    layer->UpdateTopology();
    selection.GetPaintedZoneSelection().AddToSelection(*layer);
    DT_SelectionUtil::TransformSelection(context, selection, transform, true, UT_String());
    GR_Layer* moved = nullptr;
    auto const& layers = selection.GetPaintedZoneSelection().GetLayers();
    // Takes the layer from the selection, as it need not be the one created above once the
    // transform has run. This has to happen before Restore replaces the contents.
    if (!layers.empty())
        moved = const_cast<GR_Layer*>(layers.begin()->first);
    selection.Restore(context);
    return moved;
}

} // namespace

void DT_TextBreaker::BreakTextApart(DT_ToolContext& toolContext)
{
    auto* context = dynamic_cast<DT_VectorToolContext*>(&toolContext);
    if (!context || context->IsLocked())
        return;
    GR_DrawingAccess* access = context->GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    // A drawing counts as having content if its root node has a child or if it has a text root.
    if (!drawing || !((drawing->GetRootnode() && drawing->GetRootnode()->GetFirstChild()) || drawing->GetTextRootnode()))
        return;
    DT_TextAccess* text = context->GetCurrentTextAccess();
    UT_UndoRedoManager* undo = context->GetUndoRedoManager();
    if (!text || !undo)
        return;
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
        wait = cursors->SetWaitCursor();

    DT_Selection& selection = context->GetSelection();
    // A copy, because ConvertToDrawing clears and refills the live selection while the loop below
    // is still going through the texts.
    const DT_DrawingSelection start = selection.GetPaintedZoneSelection();
    std::vector<GR_Layer*> toSelect;
    for (auto const& entry : start.GetLayers())
        toSelect.push_back(const_cast<GR_Layer*>(entry.first));
    std::set<GR_TextLayer*> made;
    undo->OpenUndoMark();
    for (GR_TextLayer const* constSource : start.GetTextLayers()) {
        auto* source = const_cast<GR_TextLayer*>(constSource);
        GR_TextNode* node = source->GetTextNode();
        if (!node)
            continue;
        std::vector<GR_Point2d> positions;
        source->compCharPos(&positions);
        const GR_Matrix2x3 transform = source->getTransform();
        // Read through a copy: undo gives the source back as it was.
        GR_TextLayer reader;
        reader = *source;
        reader.selectAll();
        const UT_String characters = reader.getSelectedText();
        // Blanks and line ends count here: "A" followed by a space has size 2 and becomes one text
        // object, not outlines. An empty text matches neither branch and is just removed.
        if (characters.size() >= 2) {
            reader.goToFirstChar();
            for (std::size_t i = 0; i < characters.size(); ++i) {
                // The cursor steps before the test for blanks, so that its format, characters[i]
                // and positions[i] stay on the same character. In "A B" the space at index 1 makes
                // no object, and B still gets positions[2].
                reader.goToNextChar();
                const unsigned short c = characters[i];
                if (c != 32 && c != GR_TextLayer::usEol && i < positions.size())
                    MakeCharacterText(*text, *source, reader.getState(), c, positions[i], transform, made);
            }
        } else if (characters.size() == 1) {
            if (GR_Layer* layer = ConvertToDrawing(*context, *access, *source, transform))
                toSelect.push_back(layer);
        }
        // The source goes in every case, its node found again by its place.
        auto remove = std::make_unique<DT_SwapTextLayerCommand>(
            *node, UT_NodePosition(node), *drawing, DT_SwapTextLayerCommand::eRemove, nullptr, UT_NodePosition(), -1);
        undo->ExecuteCommand(std::move(remove), BreakerTr("Delete Text"));
    }
    // No path leaves the method between OpenUndoMark and here; a source without a node is skipped
    // by continue, so the mark is closed in that case too.
    undo->CloseUndoMark(BreakerTr("Break Text Apart"));

    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    zone.Clear();
    for (GR_Layer* layer : toSelect)
        zone.AddToSelection(*layer);
    for (GR_TextLayer* layer : made)
        zone.AddToSelection(*layer);
    // Comes after the rebuild, so that the backup is taken of the new contents.
    selection.Backup(*context);
    // The current text layer may be one of the sources just removed, so none is left current.
    text->SetCurrentTextLayer(nullptr);
}
