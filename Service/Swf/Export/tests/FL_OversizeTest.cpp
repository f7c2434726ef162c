// Drawings too large for the format's coordinates are built smaller and
// placed back at their size.

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace {

// What one export run measured. The defaults stay as they are when the movie does not hold exactly
// one geometry character, so a placementScale of 0 marks a run without a usable shape.
struct OversizeRun
{
    float lineWidth = -1;
    // Measured from x = 0.5, where a drawing centred on the origin has its middle in shape space.
    float largestX = 0; // shape space
    float placementScale = 0;
};

// A box `width` units across with a 100-unit line, exported in a movie
// `pixels` wide.
OversizeRun ExportWide(unsigned pixels, double width)
{
    CAnimationSetObj project;
    project.SettingsChanged(24, int(pixels), int(pixels * 3 / 4));
    // The exported project is also the global current one for the length of the run; the pointer
    // is cleared again before this local project goes out of scope.
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Wide"));
    project.SetCurrentDopeSheet(scene);
    scene->AddDefaultCamera(int(pixels), int(pixels * 3 / 4));
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t blue = SceneTests::AddColour(palette, 98001, CM_Rgba(10, 10, 200, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-width / 2, -500), GR_Point2d(width / 2, 500)), blue);
    const GR_Point2d line[] = {{-width / 2, 0}, {width / 2, 0}};
    SceneTests::AddStroke(*drawing, line, 2, blue, 100.0);
    SceneTests::AddDrawnLevel(*scene, UT_String("Wide"), drawing, 0.0, 1);
    AS_SceneExportIterator frames;
    frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
    const CM_PaletteList* palettes = project.GetMainPaletteList();
    const CM_PaletteList none;
    FL_FlashExport exporter(true, 24, pixels, pixels * 3 / 4, false, false, false, 80, false, false,
                            palettes ? *palettes : none, scene->GetId(), nullptr, nullptr);
    // The exporter needs two full passes: every scene is prepared first, then BeginExport runs,
    // then the scenes are exported. Each pass walks its own copy of `frames`, so the second starts
    // from the beginning again.
    AS_SceneExportIterator scenes(frames);
    AS_CellIterator it;
    while (scenes.GetNextIterator(it))
        exporter.PrepareScene(it);
    exporter.BeginExport(1);
    AS_SceneExportIterator again(frames);
    while (again.GetNextIterator(it))
        exporter.ExportScene(it);
    CAnimationSetObj::s_pAS = nullptr;
    OversizeRun run;
    flaMovie& movie = *exporter.GetMovie();
    // The box and the line are in one drawing, so a single character is expected; with any other
    // count the defaults are returned.
    const auto* shape = movie.GetCharacterCount() == 1 ? dynamic_cast<const flaGeometry*>(movie.GetCharacterAt(0))
                                                       : nullptr;
    if (!shape)
        return run;
    for (const auto& sub : shape->GetSubGeometries()) {
        // The last line read wins, which is enough because the drawing has a single stroke.
        for (const auto& line : sub->GetLineList())
            run.lineWidth = line->m_width;
        for (const auto& stroke : sub->GetStrokes())
            for (const flaPoint& p : *stroke.m_stroke)
                run.largestX = std::max(run.largestX, std::abs(p.x - 0.5f));
    }
    // Only the horizontal scale of the placement is kept; it shows how much the player enlarges
    // the shape.
    if (flaFrame* frame = movie.GetFrame(0))
        for (const auto& [depth, info] : frame->GetDisplay())
            run.placementScale = info.GetMatrix().a;
    return run;
}

} // namespace

// The limit gives the factor: 32000 / 40000 = 0.8. The 15000-unit box gives 30000 and keeps its
// size, so it serves as the measure for the wide one.
TEST(FL_Oversize, a_drawing_past_32000_twips_is_built_smaller_and_placed_back)
{
    // 640 pixels: 2 twips a unit by the rule's measure; 20000 units give
    // 40000, so the drawing is built at 0.8.
    const OversizeRun fits = ExportWide(640, 15000);
    const OversizeRun wide = ExportWide(640, 20000);
    // Stops here if the first export found no shape, since the ratios below divide by its values.
    ASSERT_GT(fits.placementScale, 0.0f);
    EXPECT_NEAR(fits.largestX, 0.0002 * 7500, 1e-4);
    EXPECT_NEAR(wide.largestX, 0.0002 * 10000 * 0.8, 1e-4);
    // The placement undoes the reduction: 1 / 0.8 = 1.25.
    EXPECT_NEAR(wide.placementScale / fits.placementScale, 1.25, 1e-4);
    EXPECT_NEAR(wide.lineWidth / fits.lineWidth, 0.8, 1e-4) << "the line width with it";
    // Under 250 pixels the rule never applies.
    const OversizeRun narrow = ExportWide(249, 200000);
    // Half the width at full size, 0.0002 * 100000 = 20, so the tolerance is wider than for the
    // small values above.
    EXPECT_NEAR(narrow.largestX, 0.0002 * 100000, 1e-2);
}
