#pragma once

// IM_DrawingFactoryImpl: the program's SDK_DrawingFactory, through which a
// drawing importer builds the vector drawings of one file, page by page
// and, when layers are kept, layer by layer. Its static operations run a
// whole import of Illustrator, PDF and plug-in drawing files and place what
// the importers delivered: whole pages in successive frames of the current
// element, or one element per layer named after the file's element.
//
// Plug-ins are outside code: every handle they pass back is checked against
// what this factory handed out (layers of the current drawing, strokes it
// gave, shaders it made, colours of the project's palettes), and a stroke
// whose ends do not describe its points is refused.

#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Import/SDK/SDK_Importer.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class AS_CellIterator;
class CAnimationSetObj;
class CGraphicOps;
class CM_BaseColorObj;
class GR_Layer;
class GR_VectorDrawingObj;
class GR_VectorStroke;
class PL_FileSpec;
class UT_Progress;

class IM_DrawingFactoryImpl : public SDK_DrawingFactory
{
public:
    struct SLayerInfo
    {
        UT_String m_name;
        bool m_wholePage = false; // EndDrawing's, not EndLayer's
    };
    using Page = std::list<std::pair<SLayerInfo, GR_VectorDrawingObj*>>;
    using Pages = std::vector<Page>;

    static constexpr float kModelWidth = 2500.0f;
    static constexpr float kRoundingQuantum = 1.0f / 1024.0f;
    // The most message lines an import report takes from the readers.
    static constexpr int kMaxReportLines = 40;

    IM_DrawingFactoryImpl(bool multiLayer, UT_Progress* progress);
    IM_DrawingFactoryImpl(const IM_DrawingFactoryImpl&) = delete;
    IM_DrawingFactoryImpl& operator=(const IM_DrawingFactoryImpl&) = delete;
    virtual ~IM_DrawingFactoryImpl();

    // A whole import: "ai" and "pdf" files through the Illustrator reader,
    // the others through the plug-ins' drawing importers; messages and the
    // files no importer reads go into the report. True when a file was imported.
    static bool ImportDrawingsFromList(const AS_CellIterator& cursor, const std::vector<PL_FileSpec>& files,
                                       CAnimationSetObj* project, UT_String& report, bool multiLayer,
                                       UT_Progress* progress);
    // What an import says when drawings it read found no cell (%S: the file).
    static constexpr const char* kUnplacedDrawings =
        "The drawings of %S could not be placed in the element at the current frame.\n[E1226]";
    // Places the pages' drawings from the cursor's cell; how many of them
    // could not be placed (their element or cell could not be made, or the
    // page had its whole-page drawing already). Takes every drawing: those
    // not placed are deleted, and the pages are left empty.
    static int InsertDrawings(CAnimationSetObj* project, AS_CellIterator& cursor, Pages& pages);
    static bool AddVectorLevel(CAnimationSetObj* project, AS_CellIterator& cursor, const UT_String& name,
                               bool placement);
    // The drawing into a cell made at the cursor's frame (the cursor's
    // selection becomes that cell); false, the drawing deleted, when no cell
    // could be made there.
    static bool InsertDrawingIntoCell(CAnimationSetObj* project, AS_CellIterator& cursor, GR_VectorDrawingObj* drawing);

    // The collected drawings, until InsertDrawings takes them.
    Pages& GetPages() { return m_pages; }

    void BeginDrawing() override;
    void EndDrawing(const unsigned short* name) override;
    bool MultiLayerEnabled() override { return m_multiLayer; }
    void BeginLayer() override;
    void EndLayer(const unsigned short* name) override;
    void SetCurrentColor(StrokeSide side, const SDK_ColorID* color) override;
    void SetCurrentColor(StrokeSide side, const SDK_GradientID* gradient, const SDK_Matrix2x3& matrix) override;
    void SetCurrentColor(StrokeSide side, const SDK_TextureID* texture, const SDK_Matrix2x3& matrix) override;
    void SetCurrentStrokeStyle(StrokeStyle style) override;
    void SetCurrentStrokeColor(const SDK_ColorID* color) override;
    void SetCurrentStrokeWidth(float width) override;
    SDK_StrokeID* AddStroke(SDK_LayerID* layer, int count, const int* ends, SDK_Point* points) override;
    SDK_StrokeID* copyStroke(SDK_LayerID* layer, SDK_StrokeID* stroke) override;
    int getLayerType(SDK_LayerID* layer) override;
    void beginOperations() override;
    SDK_LayerID* createLayerAbove(int type) override;
    void endOperations() override;
    SDK_LayerID* getDrawingLayer(int index) override;
    int getNumLayer() override;
    SDK_StrokeID* getFirstStroke(SDK_LayerID* layer) override;
    SDK_StrokeID* getNextStroke(SDK_LayerID* layer, SDK_StrokeID* stroke) override;
    SDK_ShaderID* createShaderWith(const SDK_ColorID* color) override;
    SDK_ShaderID* createShaderWith(const SDK_GradientID* gradient, const SDK_Matrix2x3& matrix) override;
    SDK_ShaderID* createShaderWith(const SDK_TextureID* texture, const SDK_Matrix2x3& matrix) override;
    SDK_ShaderID* createEraser() override;
    SDK_Framework* GetFramework() override;
    double GetModelWidth() override { return kModelWidth; }
    double GetRoundingQuantum() override { return kRoundingQuantum; }
    bool CancelImport() override;
    SDK_ModelBox getModelBox() override;
    void changeLineStyle(SDK_StrokeID* stroke, StrokeStyle style) override;
    void setShader(SDK_StrokeID* stroke, StrokeSide side, SDK_ShaderID* shader) override;
    SDK_ShaderID* getCurrentColor(StrokeSide side) override;
    void getStrokeData(SDK_StrokeID* stroke) override;
    SDK_StrokeID* InsertStroke(SDK_LayerID* layer) override;
    void setCurrentShader(StrokeSide side, SDK_ShaderID* shader) override;
    SDK_ShaderID* createClipShader() override;
    void clearStrokeData() override;
    void AppendPoint(const SDK_Point& point, bool onCurve) override;
    bool closePath() override;

    // The current path, for the tests.
    const std::vector<GR_BezierPath2d::Point>& CurrentPoints() const { return m_points; }
    const std::vector<std::uint16_t>& CurrentKnots() const { return m_knots; }

private:
    void StartDrawing();
    void FinishDrawing(const unsigned short* name, bool wholePage);
    GR_Layer* LayerOf(SDK_LayerID* layer) const;
    GR_VectorStroke* StrokeOf(SDK_StrokeID* stroke) const;
    GR_Color* ShaderOf(SDK_ShaderID* shader) const;
    const CM_BaseColorObj* ColorOf(const void* color) const;
    SDK_StrokeID* Handed(GR_VectorStroke* stroke);
    SDK_ShaderID* Keep(UT_SharedPtr<GR_Color> shader);
    GR_VectorStroke* InsertCurrent(GR_Layer* layer);

    std::unique_ptr<CGraphicOps> m_ops;
    GR_DrawingAccess m_access;
    std::unique_ptr<GR_VectorDrawingObj> m_drawing;
    std::vector<GR_BezierPath2d::Point> m_points;
    std::vector<std::uint16_t> m_knots;
    std::uint32_t m_degree = 0;
    UT_SharedPtr<GR_Color> m_side0;
    UT_SharedPtr<GR_Color> m_side1;
    GR_LineStyle m_lineStyle;
    UT_Progress* m_progress;
    unsigned m_pageCount = 0;
    Pages m_pages;
    bool m_multiLayer;
    bool m_inBatch = false;
    std::vector<UT_SharedPtr<GR_Color>> m_shaders;
    std::set<const GR_Color*> m_shaderSet;
    std::set<const GR_VectorStroke*> m_handedStrokes; // valid until the batch ends
    std::set<const GR_Layer*> m_batchLayers;          // made in the open batch
};
