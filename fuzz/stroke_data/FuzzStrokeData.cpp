// Stroke data read from an object stream (line style, the two side colours
// as shared objects, break flags, path, pen), then made a stroke of a layer:
// whatever the reader accepts must survive the joints, the topology build
// and the spatial index. The first input byte picks the file version.

#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_GeometricHashTable.h"
#include "Service/Persistence/CPersistentStore.h"

#include "TestSupport/Drawing/DrawingShapes.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <string>

namespace {

// An input becomes one stroke, inserted into a fresh drawing beside a fixed triangle, so the
// topology update, contour search, colour check and hash table work on both. The only result
// checked is that the table finds a stroke it was given. This table is shared by the reader and
// the seed writer, which names a version by its index, so reordering it changes which version an
// input selects.
constexpr int kVersions[] = {CPersistentStore::kCurrentVersion, 62, 61, 60, 59, 32, 31, 22};

std::string Stored(const GR_StrokeData& data, std::size_t versionIndex)
{
    return CvnFuzz::StoredSeed(kVersions, versionIndex, [&](CPersistentStore& store) { data.Store(store, true); });
}

using drawing_test::Polyline;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GR_StrokeData stroke;
    if (!CvnFuzz::ReadVersioned(data, size, kVersions, [&](CPersistentStore& store) { stroke.Load(store, true); }))
        return 0;
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = drawing_test::InsertFirstLayer(drawing);
    // The last point repeats the first, so the triangle is closed, and the point searched for
    // below, (60, 30), lies inside it.
    GR_StrokeData closing = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 0}});
    layer->Insert(closing);
    if (!layer->Insert(stroke))
        return 0;
    layer->UpdateTopology();
    layer->FindContainingContour(GR_Point2d(60, 30));
    drawing.IsColorCoherent();
    // Built after both inserts, so the box it is given comes from the finished drawing.
    GR_GeometricHashTable table(drawing.GetBox(), 128, 64);
    for (GR_VectorStroke* s : layer->GetStrokes())
        table.Insert(s);
    GR_StrokeSet found;
    // A stroke lies at distance zero from its own path, so a search along that path must return
    // it.
    table.RangeQuery(layer->GetStrokes().Back()->GetPath(), 2.0, found);
    if (!found.count(layer->GetStrokes().Back()))
        CvnFuzz::Fail("the spatial index lost a stroke it holds");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    GR_StrokeData plain = Polyline({{10, 10}, {50, 80}});
    CvnFuzz::WriteFile(dir + "/plain-line", Stored(plain, 0));
    GR_StrokeData painted = Polyline({{0, 0}, {100, 100}});
    painted.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 2.5f, true));
    // One colour object serves both sides, so two references to it get stored.
    UT_SharedPtr<GR_Color> colour = GR_Color::CreateWith(CM_ColorId_t(9), GR_Matrix2x3(2, 0, 0, 2, 1, 1));
    painted.SetFirstColor(colour);
    painted.SetSecondColor(colour);
    painted.SetEndBreak(true);
    CvnFuzz::WriteFile(dir + "/painted-diagonal", Stored(painted, 0));
    // Index 2 is version 61, and index 6 below is 31.
    CvnFuzz::WriteFile(dir + "/painted-diagonal-v61", Stored(painted, 2));
    CvnFuzz::WriteFile(dir + "/painted-diagonal-v31", Stored(painted, 6));
    GR_StrokeData curve;
    // Runs from (100, 0) to (100, 100), the ends of the triangle's upright side.
    curve.Append(GR_Bezier2d(GR_Point2d(100, 0), GR_Point2d(150, 50), GR_Point2d(150, 100), GR_Point2d(100, 100)));
    CvnFuzz::WriteFile(dir + "/closing-curve", Stored(curve, 0));
    CvnFuzz::WriteFile(dir + "/closing-curve-v22", Stored(curve, 7));
    return 0;
}
