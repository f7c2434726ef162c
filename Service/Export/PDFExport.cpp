/*
 * Draws one vector drawing onto a single PDF page through the function pointers of PDF_Framework.
 * ExportPXD checks that the writer is loaded; the ExportArt taking a path then opens a temporary
 * file and the document, works out the page boxes and the drawing-to-page matrix, and lets the
 * other ExportArt walk layers and texts. ExportLayer emits regions and lines using ExportColor,
 * ExportLineStyle and ExportPath, which all rely on the page and matrix set up before. The palette
 * and scene must be set before the export, as colours are looked up through them.
 */
#include "Service/Export/PDFExport.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Export/PDF_Framework.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Matrix2x3.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Carries the state of a running export, so the drawing methods need no document or page
// arguments. They may be called only between panda_newpage and panda_close.
class PDFExportInternal
{
public:
    // Names of the gradients already defined in the open document; only the presence of a key
    // counts.
    std::map<QString, bool> definedGradients;
    // Both this and page are null outside a run.
    panda_pdf* document = nullptr;
    panda_page* page = nullptr;
    // Borrowed, not deleted here. While it is null, everything is painted opaque red.
    CM_PaletteList* paletteList = nullptr;
    // Takes drawing coordinates to page points, flipping y.
    GR_Matrix2x3 transform;
    GR_Matrix2x3 inverseTransform;
    // Points per drawing unit, the same factor as in transform.
    double lineWidthScale = 1.0;
    AS_DopeSheetId sceneId{-1};

    bool ExportArt(GR_VectorDrawingObj* drawing, QString const& path, double fieldSize);
    void ExportArt(GR_VectorDrawingObj* drawing);
    void ExportLayer(GR_Layer const* layer, GR_Matrix2x3 const* layerMatrix);
    void ExportPath(GR_BezierPath2d const& path);
    void ExportLineStyle(GR_LineStyle const& style);
    QString ExportColor(CM_ColorId_t const& id, bool fill);

private:
    void SetColor(bool fill, int red, int green, int blue, int alpha);
    static GR_BezierPath2d Boundary(GR_Contour const& contour);
};

namespace {

int Whole(double v)
{
    // Cuts towards zero: 2.7 becomes 2 and -2.7 becomes -2.
    return static_cast<int>(std::trunc(v));
}

} // namespace

PDFExport::PDFExport()
    : m_internal(std::make_unique<PDFExportInternal>())
{
}

// Defined here because the unique_ptr can delete PDFExportInternal only where that class is
// complete.
PDFExport::~PDFExport() = default;

void PDFExport::setPaletteList(CM_PaletteList* palettes)
{
    m_internal->paletteList = palettes;
}

void PDFExport::setSceneId(AS_DopeSheetId const& scene)
{
    m_internal->sceneId = scene;
}

bool PDFExport::ExportPXD(GR_VectorDrawingObj* drawing, QString const& path, double fieldSize)
{
    // Until the library is loaded, the writer's entry points are null pointers and calling one
    // would crash.
    if (!PDF_Framework::frameworkIsValid())
        return false;
    return m_internal->ExportArt(drawing, path, fieldSize);
}

bool PDFExportInternal::ExportArt(GR_VectorDrawingObj* drawing, QString const& path, double s)
{
    // A gradient definition belongs to one document, so names left from an earlier export would
    // refer to nothing in this one.
    definedGradients.clear();
    if (!drawing)
        return false;
    PLF_Durable::TempFile file;
    if (file.Open(QFile::encodeName(path).toStdString()) != 0)
        return false;
    // The writer takes the path as UTF-8 bytes.
    document = PDF_Framework::panda_open(QString::fromLocal8Bit(file.TemporaryPath().c_str()).toUtf8().constData(),
                                         "w");
    if (!document)
        return false;

    // Half the field's width and height in drawing units, and the points per unit. For a field of
    // 12 they are 2500, 1875 and 0.1728, so the 5000 units of width become 864 points, which is 12
    // inches.
    const double H = 2500.0 * s / 12.0;
    const double W = 0.75 * H;
    const double k = 0.0002 * 72.0 * s;
    const GR_Box2d box = drawing->GetBox();
    // A to B is the page's x range and C to D its y range. Each edge takes the farther of the
    // field and the drawing's box, so artwork outside the field widens the page; an empty box
    // leaves the field alone.
    double A = -H, B = H, C = -W, D = W;
    if (!box.IsEmpty()) {
        A = std::min(box.m_min.x, -H);
        B = std::max(box.m_max.x, H);
        C = std::min(box.m_min.y, -W);
        D = std::max(box.m_max.y, W);
    }
    char pageBox[64];
    std::snprintf(pageBox, sizeof pageBox, "[0 0 %d %d]", Whole(k * (B - A)), Whole(k * (D - C)));
    // Where the field sits within the widened page. With a field of 12 and A at -3000, left is
    // 0.1728 * 500 = 86.4, and the frame box runs from 86 to 950 across.
    const double left = k * Whole(-H - Whole(A));
    const double bottom = k * Whole(-W - Whole(C));
    char frameBox[96];
    std::snprintf(frameBox, sizeof frameBox, "[%d %d %d %d]", Whole(left), Whole(bottom), Whole(left + 72.0 * s),
                  Whole(bottom + 54.0 * s));
    // Moves A to page x 0 and D to page y 0. The negative factor turns y over, because PDF
    // measures y upwards from the bottom of the page.
    transform = GR_Matrix2x3(k, 0.0, 0.0, -k, -k * A, k * D);
    inverseTransform.MatrixInverse(transform);
    lineWidthScale = k;

    page = PDF_Framework::panda_newpage(document, pageBox, frameBox, 0);
    if (page)
        ExportArt(drawing);
    // Closed even when no page was made, so the document is not left open; the result also tells
    // whether the writer finished.
    const int closed = PDF_Framework::panda_close(document);
    document = nullptr;
    // Must be worked out before page is reset on the next line.
    const bool written = page && closed == 0;
    page = nullptr;
    // Commit runs only after a page was made and the close succeeded, so an unfinished file never
    // replaces the target.
    return written && file.Commit() == 0;
}

void PDFExportInternal::ExportArt(GR_VectorDrawingObj* drawing)
{
    // From the bottom up, because in a PDF later painting covers earlier; the texts follow and so
    // lie above all layers.
    for (GR_LayerNode const* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (node->GetLayer())
            ExportLayer(node->GetLayer(), nullptr);
    for (GR_TextNode const* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode()) {
        GR_TextLayer const* text = node->GetTextLayer();
        if (!text)
            continue;
        // The caller owns the returned outlines, hence the unique_ptr. They are in the text's own
        // coordinates and need its matrix to reach their place in the drawing.
        std::unique_ptr<GR_VectorDrawingObj> outlines(text->getTransfoDrawing());
        if (outlines && outlines->GetTopLayer()) {
            const GR_Matrix2x3 matrix = text->getTransform();
            ExportLayer(outlines->GetTopLayer(), &matrix);
        }
    }
}

// Joins the strokes round a contour into one path in walking order. A stroke walked towards its
// start is added reversed, so that each piece begins where the last one ended.
GR_BezierPath2d PDFExportInternal::Boundary(GR_Contour const& contour)
{
    GR_BezierPath2d path;
    // An access names the end the walk runs towards.
    contour.ForEachAccess([&](GR_StrokeAccess const& access) {
        GR_BezierPath2d const& piece = access.GetStroke()->GetPath();
        if (access.GetExtremity() == GR_StrokeAccess::eEnd)
            path.Append(piece);
        else
            path.AppendReverse(piece);
    });
    return path;
}

void PDFExportInternal::ExportLayer(GR_Layer const* layer, GR_Matrix2x3 const* layerMatrix)
{
    layer->UpdateTopology();
    // Parents come before their children, so a region lying inside another is painted after it.
    for (GR_Contour const* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c)) {
        if (c->IsOutlineContour())
            continue;
        const UT_SharedPtr<GR_Color> inside = c->GetInsideColor();
        if (!inside)
            continue;
        PDF_Framework::panda_setlinewidth(page, 0.0);
        GR_BezierPath2d path = Boundary(*c);
        // Sets the fill colour as a side effect; the returned name is empty unless the region
        // needs a gradient.
        const QString gradient = ExportColor(inside->GetColorID(), true);
        // The matrices apply from left to right: the colour's own placement, then the text's, then
        // the page's. Leaving one out would shift the gradient against its region.
        GR_Matrix2x3 gradientMatrix = inside->GetMatrix();
        if (layerMatrix)
            gradientMatrix = gradientMatrix * *layerMatrix;
        gradientMatrix = gradientMatrix * transform;
        // Outer paths are turned to a negative area and holes to a positive one. Under the nonzero
        // winding rule a point in a hole then counts -1 + 1 = 0 and stays unpainted. A mirroring
        // layerMatrix turns both, so they still oppose each other.
        if (path.GetPolygonArea() > 0.0)
            path.Reverse();
        if (layerMatrix)
            path *= *layerMatrix;
        ExportPath(path);
        PDF_Framework::panda_closeline(page);
        // Only direct children are cut out; contours deeper down get their own turn in the outer
        // loop, as do these holes if they have a colour.
        for (GR_Contour const* hole = c->GetFirstChild().get(); hole; hole = hole->GetNextSibling().get()) {
            GR_BezierPath2d inner = Boundary(*hole);
            if (inner.GetPolygonArea() < 0.0)
                inner.Reverse();
            if (layerMatrix)
                inner *= *layerMatrix;
            ExportPath(inner);
            PDF_Framework::panda_closeline(page);
        }
        if (!gradient.isEmpty())
            PDF_Framework::panda_fillwithgradient(page, gradient.toLatin1().constData(), float(gradientMatrix.a),
                                                  float(gradientMatrix.b), float(gradientMatrix.c),
                                                  float(gradientMatrix.d), float(gradientMatrix.tx),
                                                  float(gradientMatrix.ty));
        else
            PDF_Framework::panda_fillline(page);
        PDF_Framework::panda_endline(page);
    }
    // Lines come after all regions of the layer, so that fills do not cover them. Other line types
    // are not drawn.
    for (GR_VectorStroke const* stroke : layer->GetStrokes()) {
        GR_LineStyle const& style = stroke->GetLineStyle();
        if (style.GetLineType() != GR_LineStyle::eHairline && style.GetLineType() != GR_LineStyle::eThick)
            continue;
        ExportLineStyle(style);
        // Text outlines keep their place for lines as for regions.
        if (layerMatrix)
            ExportPath(stroke->GetPath() * *layerMatrix);
        else
            ExportPath(stroke->GetPath());
        PDF_Framework::panda_strokeline(page);
        PDF_Framework::panda_endline(page);
    }
}

void PDFExportInternal::ExportPath(GR_BezierPath2d const& path)
{
    // GetPoint(0) below needs at least one point.
    if (path.GetPointCount() == 0)
        return;
    const GR_Point2d start = transform.Transform(path.GetPoint(0));
    PDF_Framework::panda_setlinestart(page, start.x, start.y);
    for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
        GR_Bezier2d segment = path.GetSegmentBezier(i);
        // PDF has lines and cubic curves but no quadratic ones, so a quadratic is raised to a
        // cubic and handled by the next test.
        if (segment.m_degree == 2)
            segment.IncrementDegree(1);
        if (segment.m_degree == 3) {
            const GR_Point2d end = transform.Transform(segment.m_points[3]);
            const GR_Point2d first = transform.Transform(segment.m_points[1]);
            const GR_Point2d second = transform.Transform(segment.m_points[2]);
            // The writer takes the end point first, then the two control points.
            PDF_Framework::panda_addcubiccurvesegment(page, end.x, end.y, first.x, first.y, second.x, second.y);
        } else if (segment.m_degree == 1) {
            const GR_Point2d end = transform.Transform(segment.m_points[1]);
            PDF_Framework::panda_addlinesegment(page, end.x, end.y);
        }
    }
}

void PDFExportInternal::ExportLineStyle(GR_LineStyle const& style)
{
    // The result can be ignored: for lines ExportColor never returns a gradient name.
    ExportColor(style.GetColorID(), false);
    // The width is cut to whole points. At a field of 12 a thickness of 20 gives 3.456 and so 3,
    // while 5 gives 0.864 and so 0, which PDF shows as the thinnest line the device can draw.
    if (style.GetLineType() == GR_LineStyle::eThick)
        PDF_Framework::panda_setlinewidth(page, double(Whole(lineWidthScale * double(style.GetThickness()))));
    else
        PDF_Framework::panda_setlinewidth(page, 1.0);
    PDF_Framework::panda_setlinecap(page, 1);
    PDF_Framework::panda_setlinejoin(page, 1);
}

void PDFExportInternal::SetColor(bool fill, int red, int green, int blue, int alpha)
{
    if (fill)
        PDF_Framework::panda_setfillcolor(page, red, green, blue, alpha);
    else
        PDF_Framework::panda_setlinecolor(page, red, green, blue, alpha);
}

// Sets the colour on the page and returns an empty string, or, for a gradient fill, returns the
// name to pass to panda_fillwithgradient. Red marks a colour that could not be found, yellow one
// of a kind not handled here.
QString PDFExportInternal::ExportColor(CM_ColorId_t const& id, bool fill)
{
    if (!paletteList) {
        SetColor(fill, 255, 0, 0, 255);
        return QString();
    }
    const CM_StylizedColor found = paletteList->GetColor(sceneId, id);
    CM_BaseColorObj const* object = found.GetBaseColorObj();
    // The list answers an unknown id with its "no colour" entry.
    if (!object || !(object->GetColorId() == id)) {
        SetColor(fill, 255, 0, 0, 255);
        return QString();
    }
    if (object->GetKindOfColor() == CM_BaseColorObj::eTexture) {
        std::fputs("Textures and gradients are not supported yet\n", stderr);
        SetColor(fill, 255, 255, 0, 255);
        return QString();
    }
    auto const* color = dynamic_cast<CM_Color const*>(object);
    if (!color) {
        SetColor(fill, 255, 255, 0, 255);
        return QString();
    }
    const CM_StyleId& style = found.GetStyleId();
    const auto type = color->GetColorType();
    // A line with a gradient colour is drawn in the single colour GetColor gives, since gradients
    // are used for fills only.
    if (type == CM_Color::eSolid || (!fill && (type == CM_Color::eLinearGradient ||
                                               type == CM_Color::eRadialGradient))) {
        const CM_Rgba rgba = color->GetColor(style);
        SetColor(fill, rgba.Red(), rgba.Green(), rgba.Blue(), rgba.Alpha());
        return QString();
    }
    if (type != CM_Color::eLinearGradient && type != CM_Color::eRadialGradient)
        return QString();
    // The id's text serves as the gradient's name, so regions sharing a colour share one
    // definition; their differing placement goes into the matrix at fill time.
    const QString name = color->GetColorId().AsString().ToQString();
    if (!definedGradients.count(name)) {
        std::vector<panda_gradientstop> stops;
        for (auto it = color->Begin(style); !(it == color->End(style)); ++it) {
            const CM_GradientData marker = *it;
            stops.push_back({float(marker.m_position), marker.m_color.Red(), marker.m_color.Green(),
                             marker.m_color.Blue(), marker.m_color.Alpha()});
        }
        if (stops.empty()) {
            // An empty version reads as opaque black.
            stops.push_back({0.0f, 0, 0, 0, 255});
        }
        // Needs the open document and page, and must come before the first fill that uses the
        // name.
        PDF_Framework::panda_definegradientfill(document, page, name.toLatin1().constData(),
                                                type == CM_Color::eRadialGradient ? 1 : 0, stops.data(),
                                                int(stops.size()));
        definedGradients[name] = true;
    }
    return name;
}
