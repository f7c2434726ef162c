/*
 * Receives the drawing calls of an import plug-in, builds vector drawings from them and places the
 * results in cells of the scene. BeginDrawing opens a page, strokes are queued in a batch on the
 * current drawing, and finishing a drawing or layer ends the batch and moves the drawing to the
 * last page. The plug-in holds layers, strokes, shaders and colours as opaque handles, which are
 * raw pointers looked up among known objects before they are used. ImportDrawingsFromList drives
 * it all: it sends Illustrator and PDF files to their own reader, runs a plug-in with a new
 * factory for each other file, and lets InsertDrawings turn the pages into frames and levels.
 */
#include "Service/Import/IM_DrawingFactoryImpl.h"

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Import/IM_IllustratorAi.h"
#include "Service/Import/IM_ImportMessages.h"
#include "Service/Import/IM_PaletteManagerImpl.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

UT_String DrawingFactoryTr(const char* text) { return UT_String(QCoreApplication::translate("QObject", text)); }

// A name a plug-in passes: UTF-16 up to its terminator, read no further
// than 1,024 units.
UT_String NameOf(const unsigned short* name)
{
    std::u16string units;
    // The null test is part of the loop condition, so a null name gives an empty string.
    for (int i = 0; name && i < SDK_FileSpec::kUnits && name[i]; ++i)
        units.push_back(char16_t(name[i]));
    return UT_String(units);
}

GR_Matrix2x3 MatrixOf(const SDK_Matrix2x3& m) { return GR_Matrix2x3(m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5]); }

AS_DopeSheetId SceneOfCursor(const AS_CellIterator& cursor, CAnimationSetObj* project)
{
    // The cursor's own scene comes first; the project's current scene is used only when the cursor
    // has none.
    if (CDopeSheetObj* scene = cursor.GetDopeSheet())
        return scene->GetId();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

void MoveDown(AS_CellIterator& cursor)
{
    const AS_COVisIdx column = cursor.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
    const int frame = cursor.GetCurrentFrame() + 1;
    cursor.SetSelection(frame, column, frame, column);
    cursor.SetCurrentPos(frame, column);
}

bool IsIllustratorOrPdf(const PL_FileSpec& file)
{
    const UT_String extension = file.GetExtension();
    return extension.compare_nocase(UT_String("ai")) == 0 || extension.compare_nocase(UT_String("pdf")) == 0;
}

} // namespace

// m_access is built from m_ops.get(), so m_ops has to be declared before m_access in the class:
// members are initialised in order of declaration, not in the order written here.
IM_DrawingFactoryImpl::IM_DrawingFactoryImpl(bool multiLayer, UT_Progress* progress)
    : m_ops(std::make_unique<CGraphicOps>())
    , m_access(m_ops.get())
    , m_progress(progress)
    , m_multiLayer(multiLayer)
{}

IM_DrawingFactoryImpl::~IM_DrawingFactoryImpl()
{
    // Strokes still queued belong to the batch and refer to its drawing.
    if (m_inBatch && m_drawing)
        m_access.EndOperations(true);
    m_access.SetCurrentDrawing(nullptr);
    // Drawings still on the pages belong to the factory. InsertDrawings empties the pages it is
    // given, so what it has placed or deleted is not met again here.
    for (Page& page : m_pages)
        for (auto& entry : page)
            delete entry.second;
}

// ---- drawings and layers

void IM_DrawingFactoryImpl::StartDrawing()
{
    // An unfinished drawing is dropped, not kept. In multi-layer mode BeginDrawing makes a drawing
    // for the page and the first BeginLayer replaces it. After EndLayer there is no current
    // drawing, so EndDrawing then adds nothing; a page without layers still ends as one whole-page
    // drawing.
    if (m_inBatch && m_drawing)
        m_access.EndOperations(true);
    m_inBatch = false;
    // Stroke and layer handles point into the drawing about to be deleted, so they must stop being
    // accepted before it goes.
    m_handedStrokes.clear();
    m_batchLayers.clear();
    m_access.SetCurrentDrawing(nullptr);
    m_drawing.reset();
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    CAnimationSetObj* project = framework->GetCurrentProject();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    m_ops->AttachPalettes(framework->GetPaletteList(), scene ? scene->GetId() : AS_NoDopeSheetId);
    m_access.SetGrOps(m_ops.get());
    m_drawing = std::make_unique<GR_VectorDrawingObj>();
    m_access.SetCurrentDrawing(m_drawing.get());
}

void IM_DrawingFactoryImpl::FinishDrawing(const unsigned short* name, bool wholePage)
{
    if (!m_drawing)
        return;
    // The batch has to end before the drawing is examined below, because queued strokes reach
    // their layers only then.
    if (m_inBatch)
        m_access.EndOperations(true);
    m_inBatch = false;
    m_handedStrokes.clear();
    m_batchLayers.clear();
    m_access.SetCurrentDrawing(nullptr);
    // Nothing drawn, or no page to put it on: no level either.
    if (m_drawing->GetBottomLayerNode() && !m_pages.empty())
        m_pages.back().push_back({SLayerInfo{NameOf(name), wholePage}, m_drawing.release()});
    // After release() this does nothing; otherwise it deletes the drawing that was not put on a
    // page.
    m_drawing.reset();
}

void IM_DrawingFactoryImpl::BeginDrawing()
{
    ++m_pageCount;
    // The page is added even if nothing is drawn on it later. InsertDrawings moves down one frame
    // for it all the same, so an empty page leaves its frame free and later pages keep their
    // distance.
    m_pages.resize(m_pageCount);
    StartDrawing();
}

void IM_DrawingFactoryImpl::EndDrawing(const unsigned short* name) { FinishDrawing(name, true); }

void IM_DrawingFactoryImpl::BeginLayer()
{
    // In single-layer mode the layer calls do nothing, and all layers of the page collect in the
    // drawing that BeginDrawing started.
    if (m_multiLayer)
        StartDrawing();
}

void IM_DrawingFactoryImpl::EndLayer(const unsigned short* name)
{
    if (m_multiLayer)
        FinishDrawing(name, false);
}

// ---- handles

GR_Layer* IM_DrawingFactoryImpl::LayerOf(SDK_LayerID* layer) const
{
    if (!layer || !m_drawing)
        return nullptr;
    // The handle is only compared as an address until it has been found, so a stale or foreign
    // value is never followed.
    auto* wanted = reinterpret_cast<GR_Layer*>(layer);
    // Layers made in the open batch stay until it ends (only its end erases
    // empty layers); any other is looked for in the drawing, in one walk.
    if (m_batchLayers.count(wanted))
        return wanted;
    for (GR_LayerNode* node = m_drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (node->GetLayer() == wanted)
            return wanted;
    return nullptr;
}

GR_VectorStroke* IM_DrawingFactoryImpl::StrokeOf(SDK_StrokeID* stroke) const
{
    auto* wanted = reinterpret_cast<GR_VectorStroke*>(stroke);
    // A stroke is accepted from the moment Handed returned it until its batch or drawing ends.
    // After endOperations a plug-in has to fetch strokes again through getFirstStroke and
    // getNextStroke.
    return stroke && m_handedStrokes.count(wanted) ? wanted : nullptr;
}

SDK_StrokeID* IM_DrawingFactoryImpl::Handed(GR_VectorStroke* stroke)
{
    if (!stroke)
        return nullptr;
    m_handedStrokes.insert(stroke);
    return reinterpret_cast<SDK_StrokeID*>(stroke);
}

GR_Color* IM_DrawingFactoryImpl::ShaderOf(SDK_ShaderID* shader) const
{
    auto* wanted = reinterpret_cast<GR_Color*>(shader);
    if (!shader)
        return nullptr;
    // The current side colours count as well, because getCurrentColor hands them out without going
    // through Keep. Such a handle stops being valid when the side changes, unless the shader is
    // also in the set.
    if (m_shaderSet.count(wanted) || wanted == m_side0.get() || wanted == m_side1.get())
        return wanted;
    return nullptr;
}

SDK_ShaderID* IM_DrawingFactoryImpl::Keep(UT_SharedPtr<GR_Color> shader)
{
    GR_Color* raw = shader.get();
    // The stored reference keeps the shader alive after the call that made it. A null shader gives
    // a null handle and never enters the set.
    m_shaders.push_back(std::move(shader));
    if (raw)
        m_shaderSet.insert(raw);
    return reinterpret_cast<SDK_ShaderID*>(raw);
}

const CM_BaseColorObj* IM_DrawingFactoryImpl::ColorOf(const void* color) const
{
    // Colours come from the palette manager: objects of the project's palettes.
    CM_PaletteList* list = IM_FrameworkImpl::GetInstance()->GetPaletteList();
    if (!color || !list)
        return nullptr;
    // The handle is matched by address against every colour of every palette, and a match is
    // returned as the list's own object. A handle that matches nothing gives null.
    for (unsigned i = 0; i < list->GetPaletteCount(); ++i)
        for (const CM_BaseColorObj* candidate : *list->GetPalette(i))
            if (candidate == color)
                return candidate;
    return nullptr;
}

// ---- colours and styles

void IM_DrawingFactoryImpl::SetCurrentColor(StrokeSide side, const SDK_ColorID* color)
{
    // An unknown or null handle clears the side; it does not leave the previous colour in place.
    // The overloads for gradients and textures do the same.
    const CM_BaseColorObj* object = ColorOf(color);
    UT_SharedPtr<GR_Color> colour = object ? UT_SharedPtr<GR_Color>(new GR_Color(object->GetColorId())) : nullptr;
    (side == eSide1 ? m_side1 : m_side0) = colour;
}

void IM_DrawingFactoryImpl::SetCurrentColor(StrokeSide side, const SDK_GradientID* gradient,
                                            const SDK_Matrix2x3& matrix)
{
    const CM_BaseColorObj* object = ColorOf(gradient);
    UT_SharedPtr<GR_Color> colour =
        object ? UT_SharedPtr<GR_Color>(new GR_Color(object->GetColorId(), MatrixOf(matrix))) : nullptr;
    (side == eSide1 ? m_side1 : m_side0) = colour;
}

void IM_DrawingFactoryImpl::SetCurrentColor(StrokeSide side, const SDK_TextureID* texture,
                                            const SDK_Matrix2x3& matrix)
{
    // The cast is harmless to the lookup, since ColorOf takes the handle as a plain address and
    // returns whatever colour object has it.
    SetCurrentColor(side, reinterpret_cast<const SDK_GradientID*>(texture), matrix);
}

void IM_DrawingFactoryImpl::SetCurrentStrokeStyle(StrokeStyle style)
{
    // A style outside 0 to 4 is ignored, and the previous line type stays current.
    if (int(style) >= 0 && int(style) <= 4)
        m_lineStyle.SetLineType(GR_LineStyle::LineType(style));
}

void IM_DrawingFactoryImpl::SetCurrentStrokeColor(const SDK_ColorID* color)
{
    const CM_BaseColorObj* object = ColorOf(color);
    m_lineStyle.SetColorID(object ? object->GetColorId() : CM_ColorId_t(-1));
}

void IM_DrawingFactoryImpl::SetCurrentStrokeWidth(float width) { m_lineStyle.SetThickness(width); }

// ---- strokes

GR_VectorStroke* IM_DrawingFactoryImpl::InsertCurrent(GR_Layer* layer)
{
    if (!layer)
        return nullptr;
    GR_StrokeData data;
    // The check comes before the batch is opened, so a refused path changes nothing in the
    // drawing. The points are not cleared on success either: the same path can be inserted again,
    // for example into another layer, until clearStrokeData is called.
    if (!data.SetChecked(m_points, m_knots, m_degree))
        return nullptr;
    // A new stroke waits in a batch until the batch ends: one left out of
    // any would never reach its layer.
    beginOperations();
    data.SetFirstColor(m_side0);
    data.SetSecondColor(m_side1);
    data.SetLineStyle(m_lineStyle);
    return m_access.Insert(data, layer);
}

SDK_StrokeID* IM_DrawingFactoryImpl::AddStroke(SDK_LayerID* layerId, int count, const int* ends, SDK_Point* points)
{
    // The `ends` array lists the indices of the on-curve points, so `count` ends describe count -
    // 1 segments, and the points between two ends are control points. Ends {2, 5, 6} read points 2
    // to 6 and store them from 0, which gives five points with knots 0, 3 and 4.
    GR_Layer* layer = LayerOf(layerId);
    if (!layer || count < 2 || !ends || !points)
        return nullptr;
    // The ends must rise within the points; a plug-in's word is checked.
    if (ends[0] < 0 || std::size_t(ends[count - 1]) >= GR_BezierPath2d::kMaxPointCount)
        return nullptr;
    // With the first end not negative and the last one below the limit, strictly rising values
    // keep every end between them and leave no empty segment.
    for (int k = 1; k < count; ++k)
        if (ends[k] <= ends[k - 1])
            return nullptr;
    // This replaces any path built up with AppendPoint. It comes after the checks, so a refused
    // call leaves that path as it was.
    clearStrokeData();
    for (int k = 0; k + 1 < count; ++k)
        for (int i = ends[k]; i < ends[k + 1]; ++i) {
            m_points.emplace_back(points[i].x, points[i].y);
            if (i == ends[k])
                m_knots.push_back(std::uint16_t(m_points.size() - 1));
        }
    // The loop stops short of each segment's end, as that point opens the next segment and would
    // be stored twice. The very last end has no next segment and is added here.
    m_points.emplace_back(points[ends[count - 1]].x, points[ends[count - 1]].y);
    m_knots.push_back(std::uint16_t(m_points.size() - 1));
    return Handed(InsertCurrent(layer));
}

SDK_StrokeID* IM_DrawingFactoryImpl::copyStroke(SDK_LayerID* layerId, SDK_StrokeID* strokeId)
{
    GR_Layer* layer = LayerOf(layerId);
    GR_VectorStroke* stroke = StrokeOf(strokeId);
    if (!layer || !stroke)
        return nullptr;
    beginOperations();
    return Handed(m_access.Copy(stroke, layer));
}

int IM_DrawingFactoryImpl::getLayerType(SDK_LayerID* layerId)
{
    GR_Layer* layer = LayerOf(layerId);
    return layer ? int(layer->GetLayerType()) : 0;
}

void IM_DrawingFactoryImpl::beginOperations()
{
    // Batches do not nest: a second call while one is open does nothing, and a single
    // endOperations closes it. InsertCurrent and copyStroke rely on this when they open a batch on
    // demand.
    if (!m_drawing || m_inBatch)
        return;
    m_access.BeginOperations(1);
    m_inBatch = true;
}

SDK_LayerID* IM_DrawingFactoryImpl::createLayerAbove(int type)
{
    if (!m_drawing)
        return nullptr;
    GR_Layer* layer = m_access.CreateLayerAbove(GR_Layer::LayerType(type), static_cast<const UT_Node*>(nullptr));
    // Only layers made inside a batch need noting. One made outside is found by the walk through
    // the drawing in LayerOf.
    if (layer && m_inBatch)
        m_batchLayers.insert(layer);
    return reinterpret_cast<SDK_LayerID*>(layer);
}

void IM_DrawingFactoryImpl::endOperations()
{
    if (!m_drawing || !m_inBatch)
        return;
    m_access.EndOperations(true);
    m_inBatch = false;
    // The batch may have split or merged strokes: the handles are spent.
    m_handedStrokes.clear();
    m_batchLayers.clear();
}

SDK_LayerID* IM_DrawingFactoryImpl::getDrawingLayer(int index)
{
    if (!m_drawing || index < 0 || unsigned(index) >= m_drawing->GetLayerCount())
        return nullptr;
    return reinterpret_cast<SDK_LayerID*>(m_drawing->GetLayerAt(unsigned(index)));
}

int IM_DrawingFactoryImpl::getNumLayer() { return m_drawing ? int(m_drawing->GetLayerCount()) : 0; }

SDK_StrokeID* IM_DrawingFactoryImpl::getFirstStroke(SDK_LayerID* layerId)
{
    GR_Layer* layer = LayerOf(layerId);
    if (!layer || layer->GetStrokes().begin() == layer->GetStrokes().end())
        return nullptr;
    return Handed(*layer->GetStrokes().begin());
}

SDK_StrokeID* IM_DrawingFactoryImpl::getNextStroke(SDK_LayerID* layerId, SDK_StrokeID* strokeId)
{
    GR_Layer* layer = LayerOf(layerId);
    GR_VectorStroke* stroke = StrokeOf(strokeId);
    if (!layer || !stroke)
        return nullptr;
    // The stroke is searched for from the start of the layer on each call, so walking a layer this
    // way takes quadratic time. The result is null both after the last stroke and when the stroke
    // is not in this layer.
    const auto& strokes = layer->GetStrokes();
    for (auto it = strokes.begin(); it != strokes.end(); ++it)
        if (*it == stroke) {
            ++it;
            return it == strokes.end() ? nullptr : Handed(*it);
        }
    return nullptr;
}

SDK_ShaderID* IM_DrawingFactoryImpl::createShaderWith(const SDK_ColorID* color)
{
    const CM_BaseColorObj* object = ColorOf(color);
    return Keep(object ? GR_Color::CreateWith(object->GetColorId()) : nullptr);
}

SDK_ShaderID* IM_DrawingFactoryImpl::createShaderWith(const SDK_GradientID* gradient, const SDK_Matrix2x3& matrix)
{
    const CM_BaseColorObj* object = ColorOf(gradient);
    return Keep(object ? GR_Color::CreateWith(object->GetColorId(), MatrixOf(matrix)) : nullptr);
}

SDK_ShaderID* IM_DrawingFactoryImpl::createShaderWith(const SDK_TextureID* texture, const SDK_Matrix2x3& matrix)
{
    return createShaderWith(reinterpret_cast<const SDK_GradientID*>(texture), matrix);
}

SDK_ShaderID* IM_DrawingFactoryImpl::createEraser() { return Keep(GR_Color::CreateWith(CM_ColorId_t(1))); }

SDK_ShaderID* IM_DrawingFactoryImpl::createClipShader() { return Keep(GR_Color::CreateWith(CM_ColorId_t(2))); }

SDK_Framework* IM_DrawingFactoryImpl::GetFramework() { return IM_FrameworkImpl::GetInstance(); }

bool IM_DrawingFactoryImpl::CancelImport()
{
    // PeekAndPump runs before the flag is read, so the answer reflects what it has just handled.
    // Without a progress object the answer comes from the progress logger.
    if (m_progress) {
        m_progress->PeekAndPump();
        return m_progress->Cancelled();
    }
    return UT_ProgressLogger::Canceled(false);
}

SDK_ModelBox IM_DrawingFactoryImpl::getModelBox()
{
    SDK_ModelBox box;
    if (!m_drawing)
        return box;
    const GR_Box2d world = m_drawing->GetWorldBBox();
    // The corners are filled in even for an empty box, so a caller must look at `valid` before
    // using them.
    box.valid = !world.IsEmpty();
    box.x0 = float(world.m_min.x);
    box.y0 = float(world.m_min.y);
    box.x1 = float(world.m_max.x);
    box.y1 = float(world.m_max.y);
    return box;
}

void IM_DrawingFactoryImpl::changeLineStyle(SDK_StrokeID* strokeId, StrokeStyle style)
{
    GR_VectorStroke* stroke = StrokeOf(strokeId);
    if (!stroke || int(style) < 0 || int(style) > 4)
        return;
    // A complete new style is passed, with its own colour id of 0; the current style in
    // m_lineStyle plays no part.
    m_access.SetLineStyle(stroke, GR_LineStyle(GR_LineStyle::LineType(style), CM_ColorId_t(0), 1.0f, true));
}

void IM_DrawingFactoryImpl::setShader(SDK_StrokeID* strokeId, StrokeSide side, SDK_ShaderID* shaderId)
{
    GR_VectorStroke* stroke = StrokeOf(strokeId);
    if (!stroke)
        return;
    // An unknown or null shader handle becomes a null colour, which is still set on the stroke.
    UT_SharedPtr<GR_Color> shader(ShaderOf(shaderId));
    m_access.SetColor(stroke, shader, side == eSide1 ? GR_VectorStroke::StrokeSide(1) : GR_VectorStroke::StrokeSide(0));
}

SDK_ShaderID* IM_DrawingFactoryImpl::getCurrentColor(StrokeSide side)
{
    return reinterpret_cast<SDK_ShaderID*>(side == eSide0 ? m_side0.get() : m_side1.get());
}

void IM_DrawingFactoryImpl::getStrokeData(SDK_StrokeID* strokeId)
{
    GR_VectorStroke* stroke = StrokeOf(strokeId);
    if (!stroke)
        return;
    // The stroke's path, both side colours and line style replace the current ones. A following
    // InsertStroke therefore inserts a stroke like it, after any changes made in between.
    const GR_StrokeData& data = stroke->GetData();
    m_points = data.GetPoints();
    m_knots = data.GetKnotIndices();
    m_degree = data.GetFixedDegree();
    GR_StrokeData attributes;
    stroke->CopyAttributes(attributes);
    m_side0 = attributes.GetFirstColor();
    m_side1 = attributes.GetSecondColor();
    m_lineStyle = attributes.GetLineStyle();
}

SDK_StrokeID* IM_DrawingFactoryImpl::InsertStroke(SDK_LayerID* layerId) { return Handed(InsertCurrent(LayerOf(layerId))); }

void IM_DrawingFactoryImpl::setCurrentShader(StrokeSide side, SDK_ShaderID* shaderId)
{
    UT_SharedPtr<GR_Color> shader(ShaderOf(shaderId));
    (side == eSide0 ? m_side0 : m_side1) = shader;
}

void IM_DrawingFactoryImpl::clearStrokeData()
{
    // Only the path is reset. Side colours and line style stay current for the next stroke.
    m_points.clear();
    m_knots.clear();
    m_degree = 0;
}

void IM_DrawingFactoryImpl::AppendPoint(const SDK_Point& point, bool onCurve)
{
    if (m_degree != 0) {
        // To the free form, its segment starts listed.
        m_knots.clear();
        // In the fixed-degree form a segment starts at every m_degree-th point. Seven points of
        // degree 3 give knots 0, 3 and 6; six points give 0 and 3, and the last two stay control
        // points. The test for empty is needed because size() - 1 would wrap round on zero points.
        if (!m_points.empty())
            for (std::size_t k = 0; k <= (m_points.size() - 1) / m_degree * m_degree; k += m_degree)
                m_knots.push_back(std::uint16_t(k));
        m_degree = 0;
    }
    // At the limit the point is dropped without notice, though the change to the free form above
    // has already been made.
    if (m_points.size() >= GR_BezierPath2d::kMaxPointCount)
        return;
    m_points.emplace_back(point.x, point.y);
    if (onCurve)
        m_knots.push_back(std::uint16_t(m_points.size() - 1));
}

bool IM_DrawingFactoryImpl::closePath()
{
    if (m_points.size() < 2 || (m_degree == 0 && m_knots.empty()))
        return false;
    // In the free form the first and last on-curve points are compared, not the ends of the array.
    // With A and B on the curve followed by two control points, the last point is B; A is appended
    // and the two become controls of the closing segment. False also means the path was already
    // closed.
    const GR_BezierPath2d::Point first = m_degree ? m_points.front() : m_points[m_knots.front()];
    const GR_BezierPath2d::Point last = m_degree ? m_points.back() : m_points[m_knots.back()];
    if (first == last || m_points.size() >= GR_BezierPath2d::kMaxPointCount)
        return false;
    AppendPoint(SDK_Point{first.x, first.y}, true);
    return true;
}

// ---- placing what was read

bool IM_DrawingFactoryImpl::InsertDrawingIntoCell(CAnimationSetObj* project, AS_CellIterator& cursor,
                                                  GR_VectorDrawingObj* drawing)
{
    // The drawing belongs to this method from the call on: it goes into the cell or is deleted,
    // and the caller must not touch it after a false result.
    if (!project || !drawing) {
        delete drawing;
        return false;
    }
    // The cell is made where the selection is: the cursor's own cell.
    cursor.SetSelectionToCurrentPos();
    const UT_String label("Import Drawing");
    const AS_DopeSheetId scene = SceneOfCursor(cursor, project);
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    DC_CreateCellsCommand create(project, true, 1, true, cursor, mode, scene, true);
    project->GetUndoRedoManager()->ExecuteBorrowed(create, label);
    AS_DopeSheetDrawingObj* cell = cursor.GetDrawing();
    if (!cell) {
        delete drawing;
        return false;
    }
    // The cell's present drawing is removed before the imported one is set. The swap happens
    // outside the create command, so it gets an undo entry of its own, under the same label.
    cell->DeleteDrawing();
    cell->SetDrawingObj(drawing);
    project->GetUndoRedoManager()->AddUndo(new DC_RemoveDrawingCommand(project, true, cursor, scene), label);
    return true;
}

bool IM_DrawingFactoryImpl::AddVectorLevel(CAnimationSetObj* project, AS_CellIterator& cursor, const UT_String& name,
                                           bool placement)
{
    CDopeSheetObj* scene = cursor.GetDopeSheet();
    AS_SPCompositionOrder* order = cursor.GetCompositionOrder();
    if (!project || !scene || !order)
        return false;
    const AS_COVisIdx at = cursor.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
    DC_CreateLevelCommand create(project, true, 1, name, eVectorDrawingLevel, false, at, 1, scene->GetId(), placement);
    project->GetUndoRedoManager()->ExecuteBorrowed(create, DrawingFactoryTr("Illustrator Import"));
    if (create.GetCreatedIds().empty())
        return false;
    // The new level is located by its id because its column need not be the one asked for. The
    // cursor then moves to that column on the same frame, ready for InsertDrawingIntoCell.
    const AS_COVisIdx placed = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, create.GetCreatedIds().front());
    if (placed.index < 0)
        return false;
    const int frame = cursor.GetCurrentFrame();
    cursor.SetSelection(frame, placed, frame, placed);
    cursor.SetCurrentPos(frame, placed);
    return true;
}

int IM_DrawingFactoryImpl::InsertDrawings(CAnimationSetObj* project, AS_CellIterator& cursor, Pages& pages)
{
    // Every drawing is placed (a cell owns it, or it is deleted when none
    // can be made) or deleted here.
    struct Unplaced
    {
        Pages& pages;
        ~Unplaced()
        {
            for (Page& page : pages)
                for (auto& entry : page)
                    delete entry.second;
            pages.clear();
        }
    } unplaced{pages};
    // The entry is set to null before the call, because InsertDrawingIntoCell owns the drawing
    // even when it fails. Without that, the destructor of `unplaced` would delete it a second
    // time.
    const auto place = [&](AS_CellIterator& at, GR_VectorDrawingObj*& drawing) {
        return InsertDrawingIntoCell(project, at, std::exchange(drawing, nullptr));
    };
    int drawings = 0;
    for (const Page& page : pages)
        for (const auto& entry : page)
            drawings += entry.second != nullptr;
    AS_DopeSheetLevelObj* level = cursor.GetCurrentLevelPtr();
    CDopeSheetObj* scene = cursor.GetDopeSheet();
    // Nothing can be placed without these, so every drawing counts as unplaced and `unplaced`
    // deletes them all on return.
    if (!project || !level || !scene)
        return drawings;
    int placed = 0;
    const UT_String base = level->GetLevelName();
    const AS_COVisIdx home = cursor.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
    const int startFrame = cursor.GetCurrentFrame();

    // Whole pages into successive frames of the cursor's element.
    bool anyWhole = false;
    for (const Page& page : pages)
        for (const auto& entry : page)
            anyWhole = anyWhole || entry.first.m_wholePage;
    AS_CellIterator working = cursor;
    if (anyWhole) {
        for (Page& page : pages) {
            for (auto& entry : page)
                if (entry.first.m_wholePage) {
                    placed += place(working, entry.second);
                    break;
                }
            // The move is made for each page, with or without a whole-page drawing, so page n
            // lands n - 1 frames below the start.
            MoveDown(working);
        }
    }

    // Layers: one element each, named after the cursor's.
    working = cursor;
    working.SetSelection(startFrame, home, startFrame, home);
    working.SetCurrentPos(startFrame, home);
    const bool manyPages = pages.size() > 1;
    // Whole pages have already filled the cursor's element, so layers may use it only when there
    // were none.
    bool placedInOwn = anyWhole;
    bool firstEntry = true;
    int p = 0;
    for (Page& page : pages) {
        ++p;
        const bool multi = page.size() > 1;
        int l = 0;
        const int pageFrame = working.GetCurrentFrame();
        for (auto& entry : page) {
            // The number is the entry's place on its page, so entries that are skipped below still
            // use one up.
            ++l;
            if (entry.first.m_wholePage || !entry.second)
                continue;
            // With base "A", a single page of one layer keeps "A", and the second layer of a
            // single page becomes "A (2)". With several pages, page 2 gives "A (p.2)" for one
            // layer and "A (p.2-1)" for the first of several. The bracket opened for the page is
            // closed by one of the two branches that follow.
            UT_String name = base;
            if (manyPages)
                name = UT_FormatMessage(u"%S (p.%d", name, p);
            if (multi)
                name = UT_FormatMessage(manyPages ? u"%S-%d)" : u"%S (%d)", name, l);
            else if (manyPages)
                name += UT_String(")");
            // Unique among the other levels: the element keeps a name it has.
            if (!(!placedInOwn && name == level->GetLevelName()))
                name = scene->UniqLevelName(name);
            if (!placedInOwn) {
                // The flag is set before the attempt, so the element is used for one layer at
                // most, even if placing that layer fails.
                placedInOwn = true;
                DC_RenameLevelCommand rename(project, false, level->GetLevelId(), name, scene->GetId());
                project->GetUndoRedoManager()->ExecuteBorrowed(rename, UT_String("Rename"));
                placed += place(working, entry.second);
            } else {
                // True only when whole pages took the cursor's element and no layer has been added
                // yet.
                const bool placement = firstEntry;
                // If a level cannot be made, the rest of this page stays unplaced and is deleted
                // on return; the next page is still tried.
                if (!AddVectorLevel(project, working, name, placement))
                    break;
                // All layers of a page start on the same frame, so the cursor is put back on the
                // page's frame in the new level's column.
                working.SetSelection(pageFrame, working.GetCurrentLevelIdx(AS_COVisIdx::eGroup1), pageFrame,
                                     working.GetCurrentLevelIdx(AS_COVisIdx::eGroup1));
                working.SetCurrentPos(pageFrame, working.GetCurrentLevelIdx(AS_COVisIdx::eGroup1));
                placed += place(working, entry.second);
            }
            firstEntry = false;
        }
        MoveDown(working);
    }
    // The caller's cursor returns to its own column, on the frame reached after the last page, so
    // that the next file's drawings follow these.
    const int frame = working.GetCurrentFrame();
    cursor.SetSelection(frame, home, frame, home);
    cursor.SetCurrentPos(frame, home);
    return drawings - placed;
}

bool IM_DrawingFactoryImpl::ImportDrawingsFromList(const AS_CellIterator& cursor,
                                                   const std::vector<PL_FileSpec>& files, CAnimationSetObj* project,
                                                   UT_String& report, bool multiLayer, UT_Progress* progress)
{
    std::vector<PL_FileSpec> illustrator;
    std::vector<PL_FileSpec> plugins;
    // Each group keeps its order, but Illustrator and PDF files are all read first: a list of a.x,
    // b.ai, c.x is handled as b.ai, a.x, c.x.
    for (const PL_FileSpec& file : files)
        (IsIllustratorOrPdf(file) ? illustrator : plugins).push_back(file);
    AS_CellIterator working = cursor;
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    IM_MessageHandlerImpl& messages = framework->Messages();

    int success = 0;
    UT_String captured;
    int capturedLines = 0;
    if (!illustrator.empty()) {
        IM_IllustratorAi reader(working, illustrator, project);
        if (reader.IsValid()) {
            // The handler is declared before the setter that points to it, so it is destroyed
            // after it.
            Import_MessageHandler handler;
            UT_MsgHandlerSetter setter(&handler);
            success = reader.Import(false, progress, multiLayer);
            handler.GetMessages(captured, capturedLines);
            // Plug-in drawings follow what the reader placed.
            working = reader.GetCursorAfter();
        }
    }
    UT_String collected;
    int total = capturedLines;
    {
        UT_String text;
        int features = 0;
        messages.GetReport(text, features);
        if ((!text.empty() || !captured.empty()) && capturedLines <= kMaxReportLines - 1) {
            if (!text.empty())
                collected += DrawingFactoryTr("PDF and Illustrator files reported the following messages:\n");
            collected += text;
            collected += captured;
            total += features;
        }
        // Resetting after each source keeps its messages out of the next file's report.
        messages.Reset();
    }

    std::vector<PL_FileSpec> unsupported;
    bool cut = false;
    for (const PL_FileSpec& file : plugins) {
        // Cancelling stops before the next file. Drawings already placed stay, and the report for
        // the files handled so far is still written.
        if (progress && progress->Cancelled())
            break;
        SDK_DrawingImporter* importer = framework->GetDrawingImporterFor(file);
        if (!importer) {
            unsupported.push_back(file);
            continue;
        }
        IM_CancellationAdapter adapter(importer, progress);
        // The project must be set before the plug-in runs, because the factory's StartDrawing asks
        // the framework for it to attach the palettes.
        framework->SetCurrentProject(project);
        IM_DrawingFactoryImpl factory(multiLayer, progress);
        SDK_FileSpec spec;
        IM_FrameworkImpl::ToFileSpec(file, spec);
        int result = -1;
        try {
            result = importer->Import(spec, factory);
        } catch (...) {
            result = -1; // nothing a plug-in throws reaches the program
        }
        if (result >= 0)
            ++success;
        UT_String text;
        int features = 0;
        messages.GetReport(text, features);
        // The total is tested before this file's messages are added, so the file that crosses the
        // limit is still reported in full. Files after it add no messages and set `cut`.
        if (total < kMaxReportLines) {
            if (!text.empty()) {
                collected += file.GetFilePath() + UT_String(":\n") + text;
                total += features;
            }
        } else {
            cut = true;
        }
        messages.Reset();
        // The result is not tested here: pages that a plug-in finished before it failed or threw
        // are placed as well, though the file does not count as a success.
        if (!factory.GetPages().empty()) {
            if (InsertDrawings(project, working, factory.GetPages()) > 0)
                collected += UT_FormatMessage(DrawingFactoryTr(kUnplacedDrawings), file.GetName());
        }
        if (auto* manager = dynamic_cast<IM_PaletteManagerImpl*>(framework->GetPaletteManager()))
            manager->ResetUndoRedo();
    }
    report += collected;
    if (!unsupported.empty()) {
        // The total may have passed the limit, since a file's messages are added whole. Without
        // the floor at 0, a negative room would turn into a huge count when cast to size_t.
        const int room = std::max(0, kMaxReportLines - total);
        const std::size_t named = std::min<std::size_t>(unsupported.size(), std::size_t(room));
        report += UT_String("\n");
        for (std::size_t i = 0; i < named; ++i)
            report += UT_FormatMessage(DrawingFactoryTr("The file %S is of an unsupported file format.\n[E1213]"),
                                       unsupported[i].GetFilePath()) +
                      UT_String("\n");
        // Unsupported files that found no room are not named; the closing dots stand for them.
        if (named < unsupported.size())
            cut = true;
    }
    if (cut)
        report += UT_String("...");
    // One file read successfully is enough for true; failures of the others show only in the
    // report.
    return success != 0;
}
