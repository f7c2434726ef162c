// The select tool's edit operations: the pen, colour, element
// style and font panels' changes applied to the selection, Smooth Selection,
// and the other direction, the selection published to those panels.

#include "GUI/ToolFramework/DT_SelectTool.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_BezierPath2dOperator.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_ElementStyleObservable.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>
#include <list>
#include <utility>
#include <vector>

namespace {

// Labels are looked up in the translation context "DT_SelectTool", so each text passed in must
// stand under that context in the translations. A text without a translation comes back as given.
UT_String SelEditText(const char* text)
{
    return UT_String(QCoreApplication::translate("DT_SelectTool", text));
}

// An undo mark that is closed on every path, so that what was done inside
// stays undoable as one entry.
class SelEditMark
{
public:
    // The undo manager may be null; the mark then does nothing at either end, and callers need no
    // test of their own.
    SelEditMark(UT_UndoRedoManager* undo, UT_String label)
        : m_undo(undo)
        , m_label(std::move(label))
    {
        if (m_undo)
            m_undo->OpenUndoMark();
    }
    ~SelEditMark()
    {
        if (m_undo)
            m_undo->CloseUndoMark(m_label, nullptr);
    }
    // A copy would close the same mark a second time when it goes out of scope.
    SelEditMark(SelEditMark const&) = delete;
    SelEditMark& operator=(SelEditMark const&) = delete;

private:
    UT_UndoRedoManager* m_undo;
    UT_String m_label;
};

// One coordinate on the grid of 1/1024 drawing units.
float SelEditSnap(float value)
{
    // Rounds to the nearest grid step, halves upward: 0.3 gives floor(307.2 + 0.5) = 307, so
    // 307/1024 = 0.2998046875. The work is done in double so that scaling and the added half lose
    // nothing of the float.
    return float(std::floor(double(value) * 1024.0 + 0.5) / 1024.0);
}

// The piece's first and last points on the 1/1024 grid.
void SelEditSnapEnds(GR_BezierPath2d& piece)
{
    // Only the two end points move; the inner points, the knot indices and the fixed degree go
    // back as they came. In a path of one point, front and back are the same point, and snapping
    // it twice changes nothing more.
    std::vector<GR_BezierPath2d::Point> points = piece.GetPoints();
    if (points.empty())
        return;
    for (GR_BezierPath2d::Point* p : {&points.front(), &points.back()}) {
        p->x = SelEditSnap(p->x);
        p->y = SelEditSnap(p->y);
    }
    piece.SetChecked(std::move(points), piece.GetKnotIndices(), piece.GetFixedDegree());
}

// A notice that stands alone: status 0 is both the start and the end of a change, as SetPenStyle
// reads it. UpdatePenEditor sends it with kinds 1 and 4, which are not among the kinds 0, 2 and 3
// that SetPenStyle applies to strokes and page elements.
OB_PenStyleUpdateData SelEditPenNotice(std::int32_t kind)
{
    OB_PenStyleUpdateData data;
    data.m_kind = kind;
    data.m_apply[0] = false;
    data.m_apply[1] = data.m_apply[2] = data.m_apply[3] = true;
    data.m_status = OB_PenStyleUpdateData::Status(0);
    return data;
}

CDopeSheetObj* SelEditScene()
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
}

} // namespace

// Kind 0 applies the width, kind 2 the colour and kind 3 both. Strokes and fills are edited
// through the drawing access, page elements through an undoable command, and text through the font
// panel's record. The status tells where the call stands in a series: 0 opens and closes the undo
// step at once, 1 opens it, 2 only applies, 3 closes it.
void DT_SelectTool::SetPenStyle(CPenStyle const& pen, OB_PenStyleUpdateData const& notice) const
{
    const std::int32_t kind = notice.m_kind;
    const std::int32_t status = std::int32_t(notice.m_status);
    // The text colour follows through the font panel's record.
    if (kind == 2 && m_selection->HasText()) {
        // The record has to hold the new colour before the manager is told, because the notice
        // names only the property that changed, not its value.
        FUI_GlobalFontPropObservable.m_fillColorId = CM_ColorId_t(pen.m_colorId.GetValue());
        m_context->GetManager().OnUpdateFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eFillColor, true));
    }
    if (m_context->IsLocked())
        return;
    DT_VectorToolContext* vector = Vector();
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    // Strokes and fills are edited only when the selection holds no page elements. A selection
    // with page elements passes by this branch and is handled by the second half of the method.
    if (!m_selection->IsEmpty() && !m_selection->HasPageElements() && access) {
        const bool colour = kind == 2 || kind == 3;
        const bool width = kind == 0 || kind == 3;
        DT_DrawingToolManager::UndoRedo& undo = m_context->GetManager().GetUndoRedo(*access);
        // A series (1, 2, ..., 2, 3) is one step.
        if (status == 0 || status == 1)
            undo.BeginUndo(SelEditText(kind == 2 ? "Set Colour" : "Set Pen Style"));
        // The loops walk a copy, so they do not depend on m_selection staying as it is while the
        // access changes the drawing.
        const DT_DrawingSelection copy = *m_selection;
        const GR_LineStyle penLine = pen.GetLineStyle();
        // The pen's line thickness as the line style holds it: the maximum
        // width, or 1 when that is 0.
        const float thickness = pen.m_maximum != 0 ? float(pen.m_maximum) : 1.0f;
        try {
            access->BeginOperations(1);
            for (auto const& [layer, entry] : copy.GetLayers()) {
                if (colour) {
                    for (GR_Contour* contour : entry.first) {
                        UT_SharedPtr<GR_Color> inside = contour->GetInsideColor();
                        // The new colour takes over the matrix of the old one, so a fill that was
                        // placed in the drawing keeps its placement when only its colour id
                        // changes. A contour without an inside colour gets one without a matrix.
                        UT_SharedPtr<GR_Color> fresh =
                            inside ? GR_Color::CreateWith(CM_ColorId_t(pen.m_colorId.GetValue()), inside->GetMatrix())
                                   : GR_Color::CreateWith(CM_ColorId_t(pen.m_colorId.GetValue()));
                        access->SetContourAndChildrenColor(contour, fresh);
                    }
                }
                for (GR_VectorStroke* stroke : entry.second) {
                    // Strokes of other line types are left alone, for colour as well as for width.
                    const GR_LineStyle::LineType type = stroke->GetLineStyle().GetLineType();
                    if (type != GR_LineStyle::eColored && type != GR_LineStyle::eThick)
                        continue;
                    // Starting from the stroke's own style keeps what this notice does not touch:
                    // a pure colour change leaves the thickness and the line type, and a pure
                    // width change leaves the colour id.
                    GR_LineStyle style = stroke->GetLineStyle();
                    if (colour)
                        style.SetColorID(penLine.GetColorID());
                    if (width) {
                        style.SetThickness(thickness);
                        style.SetLineType(thickness != 0.0f ? GR_LineStyle::eThick : GR_LineStyle::eColored);
                    }
                    access->SetLineStyle(stroke, style);
                }
            }
            access->EndOperations(true);
        } catch (...) {
            // A series spans several calls: its bracket cannot live in one
            // scope, so a throw closes it here.
            undo.EndUndo();
            throw;
        }
        // After status 1 or 2 the step stays open on purpose, so that the next call of the series
        // adds to it. Dragging a slider through 1, 2, 2, 3 thus gives one undo entry.
        if (status == 0 || status == 3)
            undo.EndUndo();
    } else {
        // A series that lost its selection still ends its step.
        if (access && (status == 0 || status == 3))
            m_context->GetManager().GetUndoRedo(*access).EndUndo();
        qCDebug(cvnDiagnostics).nospace().noquote() << "skip code because !selection.IsEmpty() =="
                                     << (!m_selection->IsEmpty() ? "true" : "false")
                                     << " Or !selection.HasPageElements()=="
                                     << (!m_selection->HasPageElements() ? "true" : "false");
    }

    if (!m_selection->HasPageElements())
        return;
    // Page elements use the tool context's undo manager rather than the access's undo step, and
    // the open mark gathers the commands of a series in the same way: opened on 0 or 1, closed on
    // 0 or 3.
    UT_UndoRedoManager* undo = m_context->GetUndoRedoManager();
    CDopeSheetObj* scene = SelEditScene();
    const UT_String label = SelEditText("Set Colour");
    if (undo && (status == 0 || status == 1))
        undo->OpenUndoMark();
    // The two containers run in parallel: the n-th pen belongs to the n-th element, so both must
    // be filled in the same pass and the same order.
    std::list<GR_PageElementObj*> elements;
    std::vector<GR_PageElmPenStyle> pens;
    CGraphicOps* ops = GetCurrentGrOps();
    for (auto const& [order, element] : m_selection->GetPageElements().InZOrder()) {
        // The element itself is not changed here. A copy of its pen is edited and handed to the
        // command, which makes the change undoable.
        GR_PageElmPenStyle copy = element->GetPenStyle();
        // Unlike strokes, page elements also obey the notice's apply flags: entry 2 must be set
        // for the colour and entry 3 for the width, besides the matching kind.
        if (notice.m_apply[2] && (kind == 2 || kind == 3))
            copy.SetColorFromID(CM_ColorId_t(pen.m_colorId.GetValue()), ops);
        if (notice.m_apply[3] && (kind == 0 || kind == 3))
            copy.SetWidth(pen.m_maximum);
        elements.push_back(element);
        pens.push_back(copy);
    }
    if (undo && scene) {
        DT_ChangePageElemPenStyleCommand command(scene->GetId(), elements, m_context->GetManager(), pens);
        undo->ExecuteBorrowed(command, label);
    }
    if (undo && (status == 0 || status == 3))
        undo->CloseUndoMark(label, nullptr);
}

void DT_SelectTool::SetElementStyle(UT_Id const& style, OB_ElementStyleUpdateData const& notice) const
{
    // Only kind 0 is an edit. UpdatePenEditor publishes the selection's style with kind 1, so its
    // own notice is not taken here as a change to the selection.
    if (!m_selection->HasPageElements() || notice.kind != 0 || m_context->IsLocked())
        return;
    const AS_DrawingKey current = m_context->GetManager().GetCurrentDrawingId();
    GR_PageElementStyle const* chosen = GR_PageElementStyleRepository::Instance().GetStyle(style);
    const GR_PageElementStyle::Type type = chosen ? chosen->GetType() : GR_PageElementStyle::Type(0);
    std::list<AS_DrawingKey> keys;
    for (auto const& [order, element] : m_selection->GetPageElements().InZOrder()) {
        GR_PageElementStyle const* own = element->GetStyle();
        // An element takes the style only when its present style is of the same type. A missing
        // style counts as type 0 on both sides, so an id the repository does not know reaches only
        // elements without a style or with one of type 0.
        const GR_PageElementStyle::Type ownType = own ? own->GetType() : GR_PageElementStyle::Type(0);
        if (ownType != type)
            continue;
        keys.emplace_back(current.scene, current.level, current.drawing, element->GetID(), -1);
    }
    UT_UndoRedoManager* undo = m_context->GetUndoRedoManager();
    // Leaving before the command is built keeps an edit that matches no element from adding an
    // entry to the undo list.
    if (keys.empty() || !undo)
        return;
    DT_ChangePageElementStyleCommand command(style, keys, current.scene, m_context->GetManager());
    undo->ExecuteBorrowed(command, SelEditText("Set Style"));
}

// Each selected text is made current in the text access, selected whole and changed. Where the
// access returns a new layer for it, that layer takes the old one's place in the selection.
void DT_SelectTool::SetFontProperties(OB_FontPropUpdateData const& notice)
{
    const DT_DrawingSelection copy = *m_selection;
    DT_VectorToolContext* vector = Vector();
    DT_TextAccess* text = vector ? vector->GetCurrentTextAccess() : nullptr;
    if (!copy.HasText() || notice.property == OB_FontPropUpdateData::eRefresh || !text || m_context->IsLocked())
        return;
    // Pairs of old and new layer are only collected during the loop; the selection is changed
    // afterwards, when all texts have been edited. A text for which no layer comes back stays
    // selected as it is.
    std::vector<std::pair<GR_TextLayer const*, GR_TextLayer*>> changed;
    {
        SelEditMark mark(m_context->GetUndoRedoManager(), SelEditText("Text Property Modified"));
        for (GR_TextLayer const* layer : copy.GetTextLayers()) {
            text->SetCurrentTextLayer(layer);
            text->SelectAll();
            if (GR_TextLayer* made = text->SetFontProperties(notice, false))
                changed.emplace_back(layer, made);
            // The text is released again before the next one is made current, so none of them
            // stays the current layer after the loop.
            text->SetCurrentTextLayer(nullptr);
        }
        for (auto const& [old, made] : changed)
            m_selection->RemoveFromSelection(*old);
        for (auto const& [old, made] : changed)
            if (GR_TextNode* node = made->GetTextNode())
                m_selection->AddToSelection(*static_cast<UT_Node const*>(node));
    }
    InvalidateCanvas();
}

// Cuts each selected stroke at its corners, smooths and refits the pieces one by one, and puts
// them on a new layer above the old one. Then the old selection is deleted and the new layers are
// selected. All changes to the drawing fall into one undo step.
void DT_SelectTool::SmoothSelection()
{
    DT_VectorToolContext* vector = Vector();
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    // Layers are looked up in the drawing but changed through the access, so both must mean the
    // same drawing.
    if (!drawing || !access || access->GetCurrentDrawing() != drawing || m_selection->IsEmpty()
        || m_context->IsLocked())
        return;
    const DT_DrawingSelection copy = *m_selection;
    DT_DrawingToolManager::UndoScope undo(m_context->GetManager().GetUndoRedo(*access),
                                          SelEditText("Smooth Selection"));
    // These strokes are copies owned by this method. Each way out has to free them, which is why
    // ClearContainer stands both in the handler and after it.
    DT_SelectionManipulator::StrokeMap originals;
    m_objectManipulator.GetOriginalStrokes(copy, originals);
    // The listener notes the layers created from here on, so that they can be selected at the end.
    // It is a local object, so it must be removed from the access on the failing path too, or the
    // access would keep a dangling pointer.
    GR_DrawingAccess::GR_ChangeListener listener;
    access->AddListener(&listener);
    std::vector<GR_StrokeData*> made;
    try {
        access->BeginOperations(1);
        // Runs from the last position to the first. A layer created above one position can shift
        // those after it, and these are already done. With layers at 1 and 3, starting at 1 would
        // move the other to 4, and looking up 3 would then miss it.
        for (auto entry = originals.rbegin(); entry != originals.rend(); ++entry) {
            made.clear();
            for (GR_StrokeData* stroke : entry->second.strokes) {
                GR_BezierPath2dFitter fitter(5.0, 3, GR_BezierPath2dFitter::Method(0),
                                             GR_BezierPath2dFitter::Parametrization(1),
                                             GR_BezierPath2dFitter::CornerDetection(1),
                                             GR_BezierPath2dFitter::LinearInterpolation(1),
                                             GR_BezierPath2dFitter::TangentOptimization(0), 3, 100.0);
                GR_BezierPath2d polyline;
                std::vector<int> corners;
                fitter.FindCorners(stroke->GetPath(), polyline, corners);
                const std::size_t before = made.size();
                // Each pair of neighbouring corners bounds one piece: corners 0, 4 and 9 give the
                // pieces 0 to 4 and 4 to 9. Because pieces are fitted separately, smoothing does
                // not run across a corner. Writing i + 1 < size rather than i < size - 1 keeps an
                // empty list from wrapping around.
                for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
                    // Truncate cuts in place, so each piece starts from a fresh copy of the whole
                    // polyline; the corner indices count along that.
                    GR_BezierPath2d piece = polyline;
                    piece.Truncate(double(corners[i]), double(corners[i + 1]));
                    if (piece.GetPointCount() == 0)
                        continue;
                    // Two pieces cut at the same corner get the same grid point there before they
                    // are fitted, so rounding does not part them.
                    SelEditSnapEnds(piece);
                    GR_BezierPath2d result;
                    GR_BezierPath2dOperator::SmoothAndFit(result, piece, 50, 5.0);
                    // Copying the stroke carries its attributes over to each piece; only the path
                    // is replaced.
                    auto* data = new GR_StrokeData(*stroke);
                    data->GetPath() = result;
                    made.push_back(data);
                }
                // A stroke that gives no piece (a dot) is kept as it was.
                if (made.size() == before)
                    made.push_back(new GR_StrokeData(*stroke));
            }
            // The copies are the operation's; their pieces are made.
            for (GR_StrokeData*& stroke : entry->second.strokes) {
                // The pointers are nulled and the list is emptied at once, so that ClearContainer,
                // if a later step throws, does not delete these strokes a second time.
                delete stroke;
                stroke = nullptr;
            }
            entry->second.strokes.clear();
            GR_Layer* layer = drawing->GetLayerAt(entry->first);
            // The new layer has the type of the old one and lies directly above it, which keeps
            // the pieces at the same depth among the other layers.
            GR_Layer* above = layer ? access->CreateLayerAbove(layer->GetLayerType(), layer->GetLayerNode()) : nullptr;
            if (above)
                access->Insert(made, above);
            // The pieces still belong to this method after Insert and are freed here. Clearing the
            // list afterwards keeps the handler from freeing them again.
            for (GR_StrokeData* data : made)
                delete data;
            made.clear();
        }
        // The old strokes go last, since the new layers are placed relative to the old ones. Being
        // inside the same operations, the removal is undone together with the insertion.
        DT_SelectionManipulator::DeleteSelection(*access, copy);
        access->EndOperations(true);
    } catch (...) {
        for (GR_StrokeData* data : made)
            delete data;
        DT_SelectionManipulator::ClearContainer(originals);
        access->RemoveListener(&listener);
        undo.Close();
        throw;
    }
    DT_SelectionManipulator::ClearContainer(originals);
    access->RemoveListener(&listener);
    undo.Close();
    std::vector<GR_Layer*> layers;
    // The listener is asked after it has been removed from the access, so it answers from what it
    // noted before.
    listener.GetAllNewLayers(*drawing, layers);
    m_selection->Clear();
    for (GR_Layer* layer : layers)
        m_selection->AddToSelection(*layer);
    // The backup and the lattice still describe the old strokes, so both are made anew from the
    // new selection.
    BackupSelection();
    InitLattice();
    InvalidateCanvas();
}

// Takes the pen from the stroke along the first selected fill of the first selected layer. It
// writes into the shared current pen and sends no notice itself, so the panels do not hear of the
// change from here.
void DT_SelectTool::TakePenFromSelectedZone() const
{
    auto const& layers = m_selection->GetLayers();
    if (layers.empty() || layers.begin()->second.first.empty())
        return;
    GR_Contour const* contour = *layers.begin()->second.first.begin();
    GR_VectorStroke* stroke = contour ? contour->GetFirstAccess().GetStroke() : nullptr;
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    if (!stroke || !pen)
        return;
    // The pen settings are reached by copying the stroke's attributes into a temporary stroke data
    // and reading that one's pen style.
    GR_StrokeData data;
    data.GetPath() = stroke->GetPath();
    stroke->CopyAttributes(data);
    CPenStyle const& source = data.GetPenStyle();
    pen->m_applyTabletPressure = source.m_applyTabletPressure;
    // Without tablet pressure the width is constant, so the minimum is raised to the maximum: a
    // source of 2 to 10 gives 10 to 10, and with pressure it stays 2 to 10.
    pen->m_minimum = source.m_applyTabletPressure ? source.m_minimum : source.m_maximum;
    pen->m_maximum = source.m_maximum;
    pen->m_shape = source.m_shape;
}

// The direction opposite to SetPenStyle and SetElementStyle: the width and style of the selection
// are written into the shared pen and style records, and then their observers are told. The
// records must be filled first.
void DT_SelectTool::UpdatePenEditor() const
{
    DT_DrawingToolManager* manager = &m_context->GetManager();
    bool found = false;
    unsigned width = 0;
    if (m_selection->HasPageElements()) {
        GR_PageElementObj* top = nullptr;
        UT_Id styleId{0};
        GR_PageElementStyle const* style = nullptr;
        // The loop runs to the end on purpose: the last element in z-order supplies the style and
        // the width shown for the whole selection.
        for (auto const& [order, element] : m_selection->GetPageElements().InZOrder()) {
            top = element;
            styleId = element->GetStyleID();
            style = element->GetStyle();
        }
        GR_ElementStyleObservable& styles = GR_GlobalElementStyleObservable;
        // An element without a style leaves the recorded style and type as they were; the
        // observers are told all the same.
        if (style) {
            styles.m_styleByType[style->GetType()] = styleId;
            styles.m_currentType = style->GetType();
        }
        OB_ElementStyleUpdateData shown;
        shown.kind = 1;
        shown.style = UT_Id(0);
        styles.UpdateAllObserver(manager, shown);
        if (top) {
            width = top->GetPenStyle().GetWidth();
            found = true;
        }
    } else {
        found = m_selection->GetLineWidth(width);
    }
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    if (found && pen) {
        // With tablet pressure the pen keeps its minimum, but never above the new width: for width
        // 5 a minimum of 2 stays and one of 8 becomes 5. Without pressure both ends equal the
        // width.
        const unsigned minimum = pen->m_applyTabletPressure ? pen->m_minimum : width;
        pen->m_maximum = width;
        pen->m_minimum = std::min(width, minimum);
        OB_PenStyleUpdateData taken = SelEditPenNotice(1);
        GR_GlobalPenStyleObservable.UpdateAllObserver(manager, taken);
    }
    if (m_selection->CountPrimaryObjects() > 0 || m_selection->HasPageElements()) {
        OB_PenStyleUpdateData changed = SelEditPenNotice(4);
        // The pen editor re-applies its preset when no width was found.
        changed.m_selectInList = !found;
        GR_GlobalPenStyleObservable.UpdateAllObserver(manager, changed);
    }
}

// Several selected texts are shown by the first one alone, with the state of its text cursor for
// the character settings and the layer itself for the paragraph settings.
void DT_SelectTool::UpdateFontTab() const
{
    if (!m_selection->HasText())
        return;
    GR_TextLayer const* layer = m_selection->GetTextLayers().front();
    if (!layer)
        return;
    GR_TextLayer::TextCursor::TextCursorState const& state = layer->getState();
    FUI_FontPropObservable& global = FUI_GlobalFontPropObservable;
    global.m_bold = state.bold;
    global.m_italic = state.italic;
    // The panel holds one value where the text has two flags: 0 for normal, 1 for subscript, 2 for
    // superscript. Should both flags be set, subscript wins.
    global.m_scriptPosition = state.subscript ? 1 : state.superscript ? 2 : 0;
    global.m_autoKerning = state.kerningOn;
    global.m_kerning = state.kerning;
    global.m_size = state.size;
    global.m_fillColorId = CM_ColorId_t(state.fillColor);
    global.m_fontId = state.fontId;
    global.m_alignment = std::int32_t(layer->getAlignment());
    global.m_indent = layer->getIndent();
    global.m_leftMargin = layer->getLeftMargin();
    global.m_rightMargin = layer->getRightMargin();
    global.m_lineSpacing = layer->getLineSpacing();
    // A default QColor is invalid, which clears an outline colour left from another text.
    global.m_outlineColor = QColor();
    OB_FontPropUpdateData all(OB_FontPropUpdateData::eAll, false);
    global.UpdateAllObserver(&m_context->GetManager(), all);
}
