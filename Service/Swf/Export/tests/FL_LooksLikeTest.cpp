// Scenes exported to SWF and drawn by the independent player look like the
// program's own rendering of the same frames.

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Compositing/AS_DSDrawStrategies.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Swf/Export/FL_ExportMedia.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The frame shows 5000 model units across its 320 pixels, 0.064 pixels a unit, with the model's y
// pointing up. A model point (x, y) therefore lies at pixel (160 + 0.064 x, 120 - 0.064 y); the
// probe coordinates in the tests below follow from this.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The scene most tests here start from: three overlapping boxes on levels of rising depth offset
// and a fourth box turned by a peg, all shown on frames 0 to 2. Tests add their own levels in
// front and compare the export with Rendered(). An untouched scene gives four shapes, which
// several counts below rely on.
struct BoxesScene
{
    BoxesScene()
    {
        project.SettingsChanged(24, kWidth, kHeight);
        // The current project is a static pointer, so the scene built last is the current one. A
        // test that uses several of these finishes with one before it builds the next.
        CAnimationSetObj::s_pAS = &project;
        scene = project.AddDopeSheet(UT_String("Boxes"));
        project.SetCurrentDopeSheet(scene);
        // White wherever no box lies, which the blur test uses to tell a soft edge from the bare
        // background.
        scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
        CM_Palette& palette = SceneTests::PaletteOf(project);
        const CM_ColorId_t red = SceneTests::AddColour(palette, 95001, CM_Rgba(210, 20, 20, 255));
        const CM_ColorId_t blue = SceneTests::AddColour(palette, 95002, CM_Rgba(20, 30, 190, 255));
        const CM_ColorId_t green = SceneTests::AddColour(palette, 95003, CM_Rgba(30, 160, 60, 255));
        const CM_ColorId_t yellow = SceneTests::AddColour(palette, 95004, CM_Rgba(230, 200, 20, 255));
        // The depth offsets 0, 5 and 10 put the later boxes in front. Middle covers part of Back,
        // and Front covers part of both, so a wrong stacking order would change the picture.
        GR_VectorDrawingObj* back = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*back, GR_Box2d(GR_Point2d(-1500, -1000), GR_Point2d(1500, 1000)), red);
        SceneTests::AddDrawnLevel(*scene, UT_String("Back"), back, 0.0, 3);
        GR_VectorDrawingObj* middle = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*middle, GR_Box2d(GR_Point2d(-600, -400), GR_Point2d(200, 500)), blue);
        SceneTests::AddDrawnLevel(*scene, UT_String("Middle"), middle, 5.0, 3);
        GR_VectorDrawingObj* front = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*front, GR_Box2d(GR_Point2d(0, -200), GR_Point2d(900, 300)), green);
        SceneTests::AddDrawnLevel(*scene, UT_String("Front"), front, 10.0, 3);
        // A peg turns the last level between frames 0 and 2.
        SceneTests::AddToScene(*scene, "peg Move: rot 0=0 2=30\nvector Arm < Move: A A A\n");
        // The script gives the level one drawing, A, exposed on three frames; its content is
        // replaced by the yellow bar here. The bar lies at x 1700 to 2300, far from the origin, so
        // that turning it also moves it visibly.
        if (AS_DrawingLevelObj* arm = SceneTests::DrawingLevelNamed(*scene, "Arm")) {
            GR_VectorDrawingObj* bar = SceneTests::NewDrawing();
            SceneTests::AddFilledBox(*bar, GR_Box2d(GR_Point2d(1700, -400), GR_Point2d(2300, 400)), yellow);
            arm->GetDrawing(0u)->SetDrawingObj(bar);
        }
    }
    // Clears the pointer without looking at whose project it holds, so no code that needs a
    // current project may run after it until another one is set.
    ~BoxesScene() { CAnimationSetObj::s_pAS = nullptr; }

    // Draws one frame, counted from 0, with the software renderer. This picture is the reference
    // the player's output is held against.
    QImage Rendered(int frame) const
    {
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        VS_FrameRenderer renderer;
        // The same size as the exported movie, so that pixels of the two pictures can be compared
        // one to one.
        renderer.Setup(true, unsigned(kWidth), unsigned(kHeight), &canvas, nullptr, &adaptor, 32);
        renderer.SetRenderScene(scene);
        EXPECT_TRUE(renderer.Render(frame, nullptr, nullptr));
        // Without a canvas image the result is a null image, which has no probe points; the checks
        // on the number of probes then fail instead of passing over nothing.
        return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
};

// One frame of the current scene (counted from 0) as a movie of its own.
bool Export(CAnimationSetObj& project, const QString& path, int frame, bool preloader = false, bool exportClip = false,
            int lastFrame = -1, int* sprites = nullptr)
{
    // Runs the exporter's two passes over a range of frames and stores the movie. A negative
    // lastFrame means the single frame given; otherwise the range includes lastFrame.
    AS_SceneExportIterator frames;
    const int last = lastFrame < 0 ? frame : lastFrame;
    // The iterator counts frames from 1 and includes both ends: frame 0 alone is 1 to 1, and frame
    // 0 with lastFrame 2 is 1 to 3.
    frames.InitIterator(&project, true, frame + 1, last + 1);
    EXPECT_EQ(frames.GetTotalNbOfFrames(), last - frame + 1);
    const CM_PaletteList* palettes = project.GetMainPaletteList();
    // Used when the project has no main palette list. Being const like the project's list, it lets
    // the conditional below pick one of the two without making a copy.
    static const CM_PaletteList none;
    // Bitmaps at the best JPEG quality: the comparisons look at the scene,
    // not at what a lower quality loses.
    FL_FlashExport exporter(frames.InScenePlanning(), unsigned(project.GetFrameRate()), kWidth, kHeight, false,
                            exportClip, false, 100, false, preloader, palettes ? *palettes : none,
                            project.GetCurrentDopeSheet()->GetId(), nullptr, nullptr);
    // Called whether or not the option is set: the exporter was told of the option in its
    // constructor and writes the loading screen only with it.
    exporter.ExportPreloader();
    // The two passes each need the frames from the beginning, so both walk a copy and leave the
    // first iterator alone.
    AS_SceneExportIterator scenes(frames);
    AS_CellIterator it;
    while (scenes.GetNextIterator(it))
        exporter.PrepareScene(it);
    exporter.BeginExport(frames.GetTotalNbOfFrames());
    AS_SceneExportIterator again(frames);
    while (again.GetNextIterator(it))
        exporter.ExportScene(it);
    // The sprites are counted before EndExport, because that releases the movie and its
    // characters.
    if (sprites) {
        *sprites = 0;
        for (int i = 0; i < exporter.GetMovie()->GetCharacterCount(); ++i)
            if (const auto* sprite = dynamic_cast<const flaSprite*>(exporter.GetMovie()->GetCharacterAt(i))) {
                // 24 is the length BoxTemplateLibrary gives its level. The check applies to
                // callers that ask for the sprite count.
                ++*sprites;
                EXPECT_EQ(sprite->GetFrameCount(), 24) << "the media's length";
            }
    }
    // The caller gets the result of the store; a failed one must stop the comparison, since there
    // would be no file to draw.
    return exporter.EndExport(PL_FileSpec(UT_String(path)));
}

// Points at least `margin` pixels inside a region of one colour of the
// reference, on a grid.
std::vector<QPoint> ProbePoints(const QImage& reference, int margin = 3, int step = 7)
{
    std::vector<QPoint> points;
    // Starting and stopping a margin away from the borders keeps the whole neighbourhood inside
    // the image. At 320 x 240 with the default margin and step the grid has 45 x 34 = 1530
    // candidates.
    for (int y = margin; y < reference.height() - margin; y += step)
        for (int x = margin; x < reference.width() - margin; x += step) {
            const QRgb centre = reference.pixel(x, y);
            bool uniform = true;
            // A margin of 3 looks at 7 x 7 pixels. Edges, where two renderers may smooth
            // differently, drop out this way. Only the reference is examined, so a shape the
            // player puts elsewhere still lands on probes and is found.
            for (int dy = -margin; dy <= margin && uniform; ++dy)
                for (int dx = -margin; dx <= margin && uniform; ++dx)
                    uniform = CvnChannelDistance(reference.pixel(x + dx, y + dy), centre) <= 1;
            if (uniform)
                points.emplace_back(x, y);
        }
    return points;
}

} // namespace

// Compares the two ends of the peg's turn. The checks before the loop make sure that the
// comparison has something to see: the bar is in view at both frames and the two pictures are not
// the same.
TEST(FL_LooksLikeTheProgram, filled_outlines_on_vector_levels_with_a_peg_turning_one)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CvnTestTemp temp;
    // The scene moves: the turned bar is elsewhere at frame 2.
    const QImage first = boxes.Rendered(0);
    const QImage third = boxes.Rendered(2);
    // Counts pixels within 3 of the bar's colour. Unturned, the bar is about 38 x 51 pixels, some
    // 1960 in all, so 200 leaves room for a part that turns out of view.
    const auto yellow = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += CvnChannelDistance(image.pixel(x, y), qRgb(230, 200, 20)) <= 3;
        return count;
    };
    ASSERT_GT(yellow(first), 200);
    ASSERT_GT(yellow(third), 200);
    // If the peg did nothing, both exports could match their references without testing the turn.
    ASSERT_NE(first, third);
    for (const int frame : {0, 2}) {
        SCOPED_TRACE(frame);
        const QString path = temp.file(QStringLiteral("boxes-%1.swf").arg(frame));
        ASSERT_TRUE(Export(boxes.project, path, frame));
        // Rendered from the same frame number as the export: the movie holds this one frame, so
        // the player has nothing else of the scene to show.
        const QImage reference = boxes.Rendered(frame);
        ASSERT_EQ(reference.size(), QSize(kWidth, kHeight));
        QString error;
        const QImage shown = CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas,
                                                      5, &error);
        ASSERT_FALSE(shown.isNull()) << error.toStdString();
        const std::vector<QPoint> probes = ProbePoints(reference);
        // Guards against a pass by default: with few or no probes the loop below would find no
        // difference.
        ASSERT_GT(probes.size(), 100u);
        // The counting happens inside the condition. Each probe off by more than 3 raises
        // differing, and the first five are also reported with their place and colours, which
        // keeps a wholly wrong picture from flooding the log.
        int differing = 0;
        for (const QPoint& p : probes)
            if (CvnChannelDistance(shown.pixel(p), reference.pixel(p)) > 3 && ++differing <= 5)
                ADD_FAILURE() << "at (" << p.x() << ", " << p.y() << ") " << std::hex << shown.pixel(p) << " for "
                              << reference.pixel(p);
        EXPECT_EQ(differing, 0) << "of " << probes.size();
    }
}

// A stroke with a line style and no fill of its own, drawn in front of the boxes, must keep its
// width and its joins.
TEST(FL_LooksLikeTheProgram, thick_lines_over_a_filled_region)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 95010, CM_Rgba(40, 40, 40, 255));
    GR_VectorDrawingObj* lines = SceneTests::NewDrawing();
    // The line is 150 units wide, 9.6 pixels. That leaves room for the 7 x 7 neighbourhoods of the
    // probes, so that some of them lie wholly inside the line.
    const GR_Point2d zigzag[] = {{-1300, 700}, {-300, -700}, {500, 600}, {1300, -600}};
    SceneTests::AddStroke(*lines, zigzag, 4, ink, 150.0);
    SceneTests::AddDrawnLevel(*boxes.scene, UT_String("Lines"), lines, 20.0, 3);
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("lines.swf"));
    ASSERT_TRUE(Export(boxes.project, path, 0));
    const QImage reference = boxes.Rendered(0);
    // Checks the reference by itself first: if the renderer did not draw the line, a movie without
    // it would match.
    int inked = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            inked += CvnChannelDistance(reference.pixel(x, y), qRgb(40, 40, 40)) <= 3;
    ASSERT_GT(inked, 300) << "the renderer draws the line";
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // A step of 3 instead of 7, since a narrow line would slip between the points of the coarser
    // grid.
    const std::vector<QPoint> probes = ProbePoints(reference, 3, 3);
    int differing = 0;
    int onLine = 0;
    for (const QPoint& p : probes) {
        // Counts the probes on the line in the reference. The picture could otherwise match on the
        // boxes alone without the line having been compared.
        onLine += CvnChannelDistance(reference.pixel(p), qRgb(40, 40, 40)) <= 3;
        if (CvnChannelDistance(shown.pixel(p), reference.pixel(p)) > 3 && ++differing <= 5)
            ADD_FAILURE() << "at (" << p.x() << ", " << p.y() << ") " << std::hex << shown.pixel(p) << " for "
                          << reference.pixel(p);
    }
    EXPECT_GT(onLine, 10) << "probes inside the line";
    EXPECT_EQ(differing, 0) << "of " << probes.size();
}

// Shows that a boundary shared by two regions is written correctly for both sides, that a painted
// region inside another keeps its colour, and that an unpainted one stays open to the level
// behind.
TEST(FL_LooksLikeTheProgram, neighbouring_regions_islands_and_a_shared_line_are_drawn_once_each)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t left = SceneTests::AddColour(palette, 95011, CM_Rgba(200, 90, 20, 255));
    const CM_ColorId_t right = SceneTests::AddColour(palette, 95012, CM_Rgba(60, 150, 200, 255));
    const CM_ColorId_t island = SceneTests::AddColour(palette, 95013, CM_Rgba(240, 230, 60, 255));
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 95014, CM_Rgba(30, 30, 30, 255));
    GR_VectorDrawingObj* map = SceneTests::NewDrawing();
    GR_Layer* layer = map->GetLayerAt(0u);
    // Two halves meeting on a middle stroke that carries a line, and an
    // island in each half: one painted, one left unpainted.
    const auto add = [layer](std::initializer_list<GR_Point2d> points, const GR_LineStyle* line = nullptr) {
        // Joins successive points by straight segments, so four points give three segments and the
        // path stays open unless its first point is repeated at the end. Without a line style the
        // stroke only bounds regions.
        GR_StrokeData data;
        const std::vector<GR_Point2d> p(points);
        for (std::size_t k = 0; k + 1 < p.size(); ++k)
            data.Append(GR_Segment2d(p[k], p[k + 1]));
        if (line)
            data.SetLineStyle(*line);
        // A fatal check in a lambda leaves the lambda, not the test; the test goes on and reports
        // what follows as well.
        ASSERT_TRUE(layer->Insert(data));
    };
    const GR_LineStyle middleLine(GR_LineStyle::eThick, ink, 100.0f, true);
    // The two halves are open paths that both end on the middle stroke. That stroke is inserted
    // once and closes them both, which makes it the shared line.
    add({{0, -1200}, {-2000, -1200}, {-2000, 1200}, {0, 1200}});
    add({{0, 1200}, {0, -1200}}, &middleLine);
    add({{0, -1200}, {2000, -1200}, {2000, 1200}, {0, 1200}});
    // The islands repeat their first point and so are closed by themselves. They lie clear of the
    // halves' borders, one on each side.
    add({{-1500, -500}, {-500, -500}, {-500, 500}, {-1500, 500}, {-1500, -500}});
    add({{500, -500}, {1500, -500}, {1500, 500}, {500, 500}, {500, -500}});
    // The contours that paint() looks up are made of the strokes inserted above, so this has to
    // stand between the inserts and the first lookup.
    layer->UpdateTopology();
    // Finds the region by a point inside it. When there is none the check returns from the lambda
    // before the pointer is used.
    const auto paint = [layer](GR_Point2d at, const CM_ColorId_t& id) {
        GR_Contour* region = layer->FindContainingContour(at);
        ASSERT_NE(region, nullptr);
        region->SetContourColor(GR_Color::CreateWith(id));
    };
    // The points pick the regions: -1800 and 1800 are in the halves but outside the islands, which
    // span 500 to 1500 on either side, and -1000 is in the left island. The right island gets no
    // colour.
    paint(GR_Point2d(-1800, 0), left);
    paint(GR_Point2d(1800, 0), right);
    paint(GR_Point2d(-1000, 0), island);
    SceneTests::AddDrawnLevel(*boxes.scene, UT_String("Map"), map, 20.0, 3);
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("map.swf"));
    ASSERT_TRUE(Export(boxes.project, path, 0));
    const QImage reference = boxes.Rendered(0);
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    const std::vector<QPoint> probes = ProbePoints(reference, 3, 3);
    int differing = 0;
    int seen[4] = {0, 0, 0, 0};
    // In the order left half, right half, painted island, line. The checks below want more than
    // five probes on each of them.
    const QRgb colours[4] = {qRgb(200, 90, 20), qRgb(60, 150, 200), qRgb(240, 230, 60), qRgb(30, 30, 30)};
    for (const QPoint& p : probes) {
        for (int k = 0; k < 4; ++k)
            seen[k] += CvnChannelDistance(reference.pixel(p), colours[k]) <= 3;
        if (CvnChannelDistance(shown.pixel(p), reference.pixel(p)) > 3 && ++differing <= 5)
            ADD_FAILURE() << "at (" << p.x() << ", " << p.y() << ") " << std::hex << shown.pixel(p) << " for "
                          << reference.pixel(p);
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 5) << "colour " << k << " is probed";
    EXPECT_EQ(differing, 0) << "of " << probes.size();
    // The unpainted island is a hole: the red box of the level below shows.
    EXPECT_LE(CvnChannelDistance(reference.pixel(kWidth / 2 + 64, kHeight / 2), qRgb(210, 20, 20)), 3);
    // 64 pixels right of the centre is 64 / 0.064 = 1000 units, the middle of the unpainted
    // island. The red Back box reaches to 1500 there, while Front ends at 900, so red is what must
    // show.
    EXPECT_LE(CvnChannelDistance(shown.pixel(kWidth / 2 + 64, kHeight / 2), qRgb(210, 20, 20)), 3);
}

// Gradients leave few areas of one colour, so this test does not use ProbePoints. It picks points
// where the reference changes slowly and compares those.
TEST(FL_LooksLikeTheProgram, linear_and_radial_gradient_fills)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    // The first colour and the last argument are the two ends of the gradient: yellow to blue
    // here, white to purple for the radial one.
    const CM_ColorId_t linear = SceneTests::AddColour(palette, 95020, CM_Rgba(250, 220, 20, 255),
                                                      CM_Color::eLinearGradient, CM_Rgba(20, 40, 230, 255));
    const CM_ColorId_t radial = SceneTests::AddColour(palette, 95021, CM_Rgba(255, 255, 255, 255),
                                                      CM_Color::eRadialGradient, CM_Rgba(120, 0, 120, 255));
    GR_VectorDrawingObj* fills = SceneTests::NewDrawing();
    // The two boxes lie in opposite corners of the frame and are partly over the red box and
    // partly over the white background.
    SceneTests::AddFilledBox(*fills, GR_Box2d(GR_Point2d(-2200, -1500), GR_Point2d(-200, -300)), linear, true);
    SceneTests::AddFilledBox(*fills, GR_Box2d(GR_Point2d(300, 200), GR_Point2d(2200, 1600)), radial, true);
    SceneTests::AddDrawnLevel(*boxes.scene, UT_String("Fills"), fills, 30.0, 3);
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("gradients.swf"));
    ASSERT_TRUE(Export(boxes.project, path, 0));
    const QImage reference = boxes.Rendered(0);
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // Smooth regions: points of the reference's grid that differ from their
    // neighbours by little, inside the boxes.
    int compared = 0;
    // Counts differences over the smooth points; the checks after the loop also want more than 500
    // points compared, out of the 63 x 47 = 2961 on the grid.
    int differing = 0;
    for (int y = 4; y < kHeight - 4; y += 5)
        for (int x = 4; x < kWidth - 4; x += 5) {
            // The loops start 4 pixels in and the arms reach 3, so the readings stay inside the
            // image.
            const QRgb c = reference.pixel(x, y);
            // Looks along a cross of 3 pixels in the four directions. A step of up to 12 from the
            // centre is taken as the slope of a gradient, a larger one as an edge to leave out.
            bool smooth = true;
            for (int d = -3; d <= 3 && smooth; ++d)
                smooth = CvnChannelDistance(reference.pixel(x + d, y), c) <= 12 &&
                         CvnChannelDistance(reference.pixel(x, y + d), c) <= 12;
            if (!smooth)
                continue;
            ++compared;
            // The player must match the colour at the point itself within 3, although its
            // neighbours were allowed 12: a shifted or stretched gradient is not let through as
            // smooth.
            if (CvnChannelDistance(shown.pixel(x, y), c) > 3 && ++differing <= 5)
                ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << shown.pixel(x, y) << " for " << c;
        }
    EXPECT_GT(compared, 500);
    EXPECT_EQ(differing, 0) << "of " << compared;
}

// Half-transparent pixels have to mix with the levels behind them in the movie as in the program.
// The scene is checked for a real mix first.
TEST(FL_LooksLikeTheProgram, a_32_bit_bitmap_level_blends_its_half_transparent_region_over_the_scene)
{
    CVN_REQUIRE_SWF_PLAYER();
    // Installed before the first bitmap is made, as in the other tests here that use bitmaps.
    MMX_BitmapSystemQT::Install();
    BoxesScene boxes;
    // Left half opaque blue, right half red at half alpha, over the boxes.
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(200, 100);
    for (unsigned y = 0; y < 100; ++y)
        for (unsigned x = 0; x < 200; ++x)
            *pixels->GetPixelAt(x, y) = x < 100 ? BM_PixelRgba32{30, 150, 220, 255} : BM_PixelRgba32{220, 40, 40, 128};
    AS_BitmapLevelObj* level = AS_BitmapLevelObj::BuildLevel(UT_String("Scan"), boxes.scene->GetNextLevelId());
    // The pixels are wrapped twice, as a bitmap and as a drawing object, and become drawing 1 of
    // the level.
    level->GetCommon()->InsertDrawing(1)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_QVXBitmap(pixels)));
    // Drawing 1 on frames 0 to 2: the first argument is the drawing, then come the first frame and
    // the one after the last.
    level->SetCellDrawingId(1, 0, 3);
    // In front of the boxes, the farthest of which stands at 10.
    level->SetElementOffsetFB(40.0);
    boxes.scene->AddLevel(level);
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("bitmap.swf"));
    ASSERT_TRUE(Export(boxes.project, path, 0));
    const QImage reference = boxes.Rendered(0);
    // The renderer shows the blend: neither the red nor the pure box colours.
    int blended = 0;
    // Starts 4 pixels right of the centre, past the seam between the two halves of the bitmap.
    for (int y = 0; y < reference.height(); ++y)
        for (int x = reference.width() / 2 + 4; x < reference.width(); ++x)
            blended += CvnChannelDistance(reference.pixel(x, y), qRgb(30, 150, 220)) > 40 &&
                       qRed(reference.pixel(x, y)) > 100 && qAlpha(reference.pixel(x, y)) == 255;
    // A mixed pixel is far from the left half's blue, has a red above 100 and is opaque. Over the
    // blue box, for example, the red is about 220 * 128 / 255 + 20 * 127 / 255 = 120.
    ASSERT_GT(blended, 1000);
    // The player's canvas renderer takes premultiplied bitmap colours as
    // straight ones; its GPU renderer blends them right.
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eWgpuWebGL, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // A wider margin than the default keeps the probes farther from the bitmap's seam and the
    // edges of the boxes showing through it.
    const std::vector<QPoint> probes = ProbePoints(reference, 4, 7);
    ASSERT_GT(probes.size(), 100u);
    int differing = 0;
    int onBitmap = 0;
    for (const QPoint& p : probes) {
        // Counts probes in the rows within 70 pixels of the middle, to show that the comparison
        // reached the bitmap.
        onBitmap += std::abs(p.y() - kHeight / 2) < 70;
        if (CvnChannelDistance(shown.pixel(p), reference.pixel(p)) > 3 && ++differing <= 5)
            ADD_FAILURE() << "at (" << p.x() << ", " << p.y() << ") " << std::hex << shown.pixel(p) << " for "
                          << reference.pixel(p);
    }
    EXPECT_GT(onBitmap, 50);
    EXPECT_EQ(differing, 0) << "of " << probes.size();
}

namespace {

// The loading screen's two frames as the file holds them after its header:
// the background, the script (its 12 constants), the bar and its clip
// "loaderBar", the outline, the device font, the "Loading 0 %" field, their
// placements, then the second frame's removals and its jump back.
const char* const kPreloaderFrames =
    "4302FFFFFF3F03FE0000008869000C004C4F414445440067657442797465734C6F6164656400544F54414C00676574427974"
    "6573546F74616C0050455243454E540070657263656E744C6F61646564004C6F6164696E6720004D61746800726F756E6400"
    "25006C6F61646572426172005F776964746800960D00080006000000000000000008013D1D960D0008020600000000000000"
    "0008033D1D960400080408001C96020008021C0D1D9606000805080608041C96050007640000000C96070007010000000807"
    "1C960200080852479602000809471D960200080A1C960400080B08041C96050007C80000000C4F96020008001C9602000802"
    "1C49129D0200060081020002000600BF0020000000010068001F41FB0028000100CCCCCC001015AFA00287B20C1BB60EC7D0"
    "6EA800FF091000000002000100860606010001000040000000940626010002001C7C623F006C6F6164657242617200BF0027"
    "000000030071F18FA0232892E000022800CCCCCC1400CCCCCC0225CF96249176418376C1D8FA0DD500008606060300030000"
    "3F0C11000000040005010856657264616E6100000002007F093700000005006FF610B9FD80BE008D200400C800CCCCCCFF02"
    "000000000000000070657263656E744C6F61646564004C6F6164696E6720302025008A0606040005001C9882058040000207"
    "010002070300020704003F0307000000810200000006004000";

// A file that cannot be opened reads as empty; the test checks the sizes before it looks at single
// bytes.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// After the signature, length, frame rectangle, rate and count.
int HeaderLength(const QByteArray& swf)
{
    // The rectangle starts with 5 bits that give the width of its four fields, and is padded to
    // whole bytes. With 14-bit fields it takes (5 + 56 + 7) / 8 = 8 bytes, so the header is 8 + 8
    // + 4 = 20 bytes. The array must hold at least 9 bytes.
    return 8 + (5 + 4 * (static_cast<unsigned char>(swf[8]) >> 3) + 7) / 8 + 4;
}

} // namespace

// Compares the loading screen byte for byte with the recorded one and shows that the same scene
// exported without the option has no trace of it. Needs no player, since it reads the files alone.
TEST(FL_Preloader, the_loading_screen_is_written_ahead_of_the_scene_and_only_with_the_option)
{
    BoxesScene boxes;
    CvnTestTemp temp;
    const QString with = temp.file(QStringLiteral("with.swf"));
    const QString without = temp.file(QStringLiteral("without.swf"));
    ASSERT_TRUE(Export(boxes.project, with, 0, true));
    ASSERT_TRUE(Export(boxes.project, without, 0, false));
    const QByteArray loaded = FileBytes(with);
    const QByteArray plain = FileBytes(without);
    // The size checks come before the header is read, because HeaderLength and the frame count
    // index into the bytes without looking at the length.
    ASSERT_GT(loaded.size(), 40);
    ASSERT_GT(plain.size(), 40);
    const QByteArray golden = QByteArray::fromHex(kPreloaderFrames);
    const int at = HeaderLength(loaded);
    // The recorded bytes start directly after the header, so nothing of the scene may be written
    // ahead of them. Hex text on both sides makes a difference readable in the failure message.
    EXPECT_EQ(loaded.mid(at, golden.size()).toHex(' ').toUpper().toStdString(),
              golden.toHex(' ').toUpper().toStdString());
    const auto frames = [](const QByteArray& swf) {
        // The frame count is the last field of the header, two bytes with the low one first.
        const int count = HeaderLength(swf) - 2;
        return static_cast<unsigned char>(swf[count]) | static_cast<unsigned char>(swf[count + 1]) << 8;
    };
    EXPECT_EQ(frames(loaded), 3) << "the loading screen's two frames, then the scene's";
    EXPECT_EQ(frames(plain), 1);
    // Text is searched for in the raw bytes. This works because Export stores the movie
    // uncompressed.
    for (const char* part : {"loaderBar", "Loading 0 %", "percentLoaded", "getBytesLoaded", "Verdana"}) {
        EXPECT_TRUE(loaded.contains(part)) << part;
        EXPECT_FALSE(plain.contains(part)) << part;
    }
}

// The loading screen's script has to let the movie go on once the file is loaded. A plain red
// scene makes it easy to see which of the two the player ends up showing.
TEST(FL_LooksLikeTheProgram, a_red_scene_after_the_loading_screen)
{
    CVN_REQUIRE_SWF_PLAYER();
    CAnimationSetObj project;
    project.SettingsChanged(24, kWidth, kHeight);
    // Set by hand, since this test has no BoxesScene to do it.
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Red"));
    project.SetCurrentDopeSheet(scene);
    scene->SetBackgroundColor(VS_RGBA(220, 30, 30, 255));
    // A level with an empty drawing gives the scene its one frame and leaves the background alone
    // to be seen.
    SceneTests::AddDrawnLevel(*scene, UT_String("Empty"), SceneTests::NewDrawing(), 0.0, 1);
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("red.swf"));
    const bool written = Export(project, path, 0, true);
    // Cleared before the check on the result, so that a failure cannot leave the static pointer
    // aimed at a project that is gone.
    CAnimationSetObj::s_pAS = nullptr;
    ASSERT_TRUE(written);
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // The centre, and where the full loading bar would be while it showed:
    // the script went on to the scene.
    for (const QPoint at : {QPoint(kWidth / 2, kHeight / 2), QPoint(250, 230)})
        EXPECT_LE(CvnChannelDistance(shown.pixel(at), qRgb(220, 30, 30)), 3)
            << at.x() << ", " << at.y() << ": " << std::hex << shown.pixel(at);
}

// Cubic and quadratic outlines and a thick cubic line go through the export together. SWF knows
// only quadratic curves, so the cubics have to be approximated closely enough to match at the
// probes.
TEST(FL_LooksLikeTheProgram, curved_outlines_and_a_curved_line_keep_their_curves)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t plum = SceneTests::AddColour(palette, 95030, CM_Rgba(140, 40, 150, 255));
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 95031, CM_Rgba(20, 20, 20, 255));
    GR_VectorDrawingObj* curves = SceneTests::NewDrawing();
    // A disc of four cubics and a lens of two quadratics.
    GR_StrokeData disc;
    const double r = 1100.0;
    // The usual handle length for a quarter circle as a cubic, 4/3 * (sqrt(2) - 1) = 0.5523 of the
    // radius.
    const double k = 0.5523 * r;
    const GR_Point2d c(-900, 300);
    // The first quarter, from the right of the centre to its top. The next three go on from where
    // the one before ends, and the last comes back to the start, which closes the disc.
    disc.Append(GR_Bezier2d(c + GR_Vector2d(r, 0), c + GR_Vector2d(r, k), c + GR_Vector2d(k, r), c + GR_Vector2d(0, r)));
    disc.Append(GR_Bezier2d(c + GR_Vector2d(0, r), c + GR_Vector2d(-k, r), c + GR_Vector2d(-r, k), c + GR_Vector2d(-r, 0)));
    disc.Append(
        GR_Bezier2d(c + GR_Vector2d(-r, 0), c + GR_Vector2d(-r, -k), c + GR_Vector2d(-k, -r), c + GR_Vector2d(0, -r)));
    disc.Append(GR_Bezier2d(c + GR_Vector2d(0, -r), c + GR_Vector2d(k, -r), c + GR_Vector2d(r, -k), c + GR_Vector2d(r, 0)));
    // The colour is set on both sides of the outline, so the fill does not depend on which way
    // round the path runs.
    disc.SetFirstColor(GR_Color::CreateWith(plum));
    disc.SetSecondColor(GR_Color::CreateWith(plum));
    curves->GetLayerAt(0u)->Insert(disc);
    GR_StrokeData lens;
    // Three points make a quadratic curve, where the four-point calls above make cubics. Two of
    // them from tip to tip and back enclose the lens.
    lens.Append(GR_Bezier2d(GR_Point2d(400, -1200), GR_Point2d(1300, -200), GR_Point2d(2200, -1200)));
    lens.Append(GR_Bezier2d(GR_Point2d(2200, -1200), GR_Point2d(1300, -1900), GR_Point2d(400, -1200)));
    lens.SetFirstColor(GR_Color::CreateWith(plum));
    lens.SetSecondColor(GR_Color::CreateWith(plum));
    curves->GetLayerAt(0u)->Insert(lens);
    GR_StrokeData arc;
    arc.Append(GR_Bezier2d(GR_Point2d(-2200, -1400), GR_Point2d(-1200, 600), GR_Point2d(200, -1800),
                           GR_Point2d(1600, 1400)));
    // A line style without colours on the two sides: the arc is drawn as a line and fills nothing.
    // Its 120 units are 7.7 pixels on the frame.
    arc.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, ink, 120.0f, true));
    curves->GetLayerAt(0u)->Insert(arc);
    SceneTests::AddDrawnLevel(*boxes.scene, UT_String("Curves"), curves, 50.0, 3);
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("curves.swf"));
    ASSERT_TRUE(Export(boxes.project, path, 0));
    const QImage reference = boxes.Rendered(0);
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // A fine grid, as for the zigzag, to get points inside the narrow line.
    const std::vector<QPoint> probes = ProbePoints(reference, 3, 3);
    int differing = 0;
    int plumPoints = 0;
    int inkPoints = 0;
    for (const QPoint& p : probes) {
        plumPoints += CvnChannelDistance(reference.pixel(p), qRgb(140, 40, 150)) <= 3;
        inkPoints += CvnChannelDistance(reference.pixel(p), qRgb(20, 20, 20)) <= 3;
        if (CvnChannelDistance(shown.pixel(p), reference.pixel(p)) > 3 && ++differing <= 5)
            ADD_FAILURE() << "at (" << p.x() << ", " << p.y() << ") " << std::hex << shown.pixel(p) << " for "
                          << reference.pixel(p);
    }
    // The fills are large and the line is thin, hence the different minimums. Both are counted in
    // the reference, which shows that the renderer drew them.
    EXPECT_GT(plumPoints, 300);
    EXPECT_GT(inkPoints, 10);
    EXPECT_EQ(differing, 0) << "of " << probes.size();
}

TEST(FL_LooksLikeTheProgram, a_texture_fill_shows_its_pixels)
{
    CVN_REQUIRE_SWF_PLAYER();
    MMX_BitmapSystemQT::Install();
    BoxesScene boxes;
    // A checker of 16 x 16 pixel blocks in two colours, tiled over a box: one
    // bitmap pixel is 31.25 model units, 2 pixels of the frame. The blocks
    // fill whole JPEG blocks, so that the encoding keeps their colours.
    auto* checker = new BM_PixelMap<BM_PixelRgba32>(32, 32);
    // The parity of the block's column plus its row picks the colour: block (0, 0) gives 0 and is
    // blue, (1, 0) gives 1 and is yellow, (1, 1) gives 2 and is blue again.
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 32; ++x)
            *checker->GetPixelAt(x, y) = ((x / 16 + y / 16) % 2) ? BM_PixelRgba32{240, 200, 30, 255}
                                                                 : BM_PixelRgba32{30, 90, 200, 255};
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    // The last argument is the colour's id, the 95050 that the fill below refers to; the two must
    // stay the same.
    palette.AddColor(new CM_Texture(palette.GetCurrentStyleId(), UT_String("Checker"), checker, true, 95050));
    GR_VectorDrawingObj* fills = SceneTests::NewDrawing();
    GR_StrokeData box;
    const GR_Point2d corners[] = {{-2000, -1400}, {1800, -1400}, {1800, 1300}, {-2000, 1300}};
    // The remainder brings the last segment back to the first corner and closes the box.
    for (int k = 0; k < 4; ++k)
        box.Append(GR_Segment2d(corners[k], corners[(k + 1) % 4]));
    // One copy of the texture covers 32 * 31.25 = 1000 units, the scale used here. The box is 3800
    // x 2700 units, so the texture has to repeat in both directions.
    GR_Matrix2x3 square = GR_Matrix2x3::CreateScale(GR_Vector2d(1000, 1000));
    square.Translate(GR_Vector2d(-500, -500));
    // The matrix goes with the colour and is set on both sides of the outline alike, so whichever
    // side turns out to be the inside has the same placement of the texture.
    box.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(95050), square));
    box.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(95050), square));
    fills->GetLayerAt(0u)->Insert(box);
    SceneTests::AddDrawnLevel(*boxes.scene, UT_String("Texture"), fills, 60.0, 3);
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("texture.swf"));
    ASSERT_TRUE(Export(boxes.project, path, 0));
    const QImage reference = boxes.Rendered(0);
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // A block is 32 pixels wide on the frame, so a margin of 4 still leaves many points in each
    // while it keeps clear of the block borders.
    const std::vector<QPoint> probes = ProbePoints(reference, 4, 3);
    int differing = 0;
    int yellow = 0;
    int blue = 0;
    for (const QPoint& p : probes) {
        // Both tallies are taken from the reference. A fill with a single colour would leave one
        // of them at 0.
        yellow += CvnChannelDistance(reference.pixel(p), qRgb(240, 200, 30)) <= 3;
        blue += CvnChannelDistance(reference.pixel(p), qRgb(30, 90, 200)) <= 3;
        if (CvnChannelDistance(shown.pixel(p), reference.pixel(p)) > 3 && ++differing <= 5)
            ADD_FAILURE() << "at (" << p.x() << ", " << p.y() << ") " << std::hex << shown.pixel(p) << " for "
                          << reference.pixel(p);
    }
    EXPECT_GT(yellow, 100) << "the renderer shows both colours of the texture";
    EXPECT_GT(blue, 100);
    EXPECT_EQ(differing, 0) << "of " << probes.size();
}

namespace {

// Levels added as a tree under the scene: each with its depth (1 at the
// top), the tree built as the composition order's parents.
void AddTree(CDopeSheetObj& scene, const std::vector<std::pair<AS_DopeSheetLevelObj*, int>>& levels)
{
    // The levels are added from the last to the first, and only then hung below their parents in
    // the order listed, when each of them is known to the composition order.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        scene.AddLevel(it->first);
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    std::vector<AS_DopeSheetLevelObj*> parents;
    for (const auto& [level, depth] : levels) {
        // parents holds the path from the top to the current level; resizing drops what a deeper
        // branch left. For clip 1, inside 2, side 2, mask 3 the path at mask is clip, side, mask,
        // so its parent is side. Depths start at 1 and may grow by no more than one from one level
        // to the next, or the parent's entry would be null.
        parents.resize(std::size_t(depth));
        parents.back() = level;
        // The indices are looked up from the level ids for every move, because an index taken
        // before one ChangeParent need not hold after it.
        if (depth > 1)
            order.ChangeParent(order.GetIdxFromLevelId(level->GetLevelId()),
                               order.GetIdxFromLevelId(parents[parents.size() - 2]->GetLevelId()));
    }
}

// Builds a vector level with one box as drawing 1, shown on frames 0 to 2. The level is not yet in
// the scene: the id comes from the scene, but the caller still has to add it, usually through
// AddTree.
AS_DopeSheetLevelObj* BoxLevel(CDopeSheetObj& scene, const char* name, const GR_Box2d& box, const CM_ColorId_t& colour,
                               double z)
{
    AS_VectorGraphicLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene.GetNextLevelId());
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*drawing, box, colour);
    level->GetCommon()->InsertDrawing(1)->SetDrawingObj(drawing);
    level->SetCellDrawingId(1, 0, 3);
    // A higher z brings the level nearer the viewer. The callers choose values above the 10 of the
    // foremost box of BoxesScene.
    level->SetElementOffsetFB(z);
    return level;
}

// The player's picture of frame 0 beside the renderer's, compared at every
// uniform probe; the count of probes of the colour in the reference.
int CompareWithPlayer(BoxesScene& boxes, const char* name, CvnSwfPlayer::Renderer renderer, QRgb counted,
                      int margin = 3)
{
    // The file lives as long as this call. A test that wants to look at the picture again has to
    // export once more.
    CvnTestTemp temp;
    const QString path = temp.file(QString::fromLatin1(name));
    EXPECT_TRUE(Export(boxes.project, path, 0));
    const QImage reference = boxes.Rendered(0);
    QString error;
    const QImage shown = CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), renderer, 5, &error);
    // A fatal check is not possible in a function that returns a value, so the failure is recorded
    // and the return below keeps the null image from being read.
    EXPECT_FALSE(shown.isNull()) << error.toStdString();
    if (shown.isNull())
        return 0;
    int differing = 0;
    int found = 0;
    // The margin is the caller's because filters soften edges over a wider band than plain shapes;
    // the step is fixed at 3.
    const std::vector<QPoint> probes = ProbePoints(reference, margin, 3);
    for (const QPoint& p : probes) {
        // Counted whether or not the player agrees. Callers that have no use for the number pass
        // black and drop the result.
        found += CvnChannelDistance(reference.pixel(p), counted) <= 3;
        if (CvnChannelDistance(shown.pixel(p), reference.pixel(p)) > 3 && ++differing <= 5)
            ADD_FAILURE() << name << " at (" << p.x() << ", " << p.y() << ") " << std::hex << shown.pixel(p)
                          << " for " << reference.pixel(p);
    }
    EXPECT_EQ(differing, 0) << "of " << probes.size();
    return found;
}

} // namespace

// The content is much larger than the mask, so a movie that ignored the mask would show purple
// over nearly the whole frame and fail at the probes on the boxes around it.
TEST(FL_LooksLikeTheProgram, a_clip_effect_masks_its_content)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t purple = SceneTests::AddColour(palette, 95060, CM_Rgba(120, 30, 160, 255));
    const CM_ColorId_t grey = SceneTests::AddColour(palette, 95061, CM_Rgba(90, 90, 90, 255));
    CDopeSheetObj& scene = *boxes.scene;
    AS_DopeSheetLevelObj* clip = AS_EffectLevel::BuildLevel(UT_String("Clip"), scene.GetNextLevelId(), new FX_ClipEffect);
    AS_DopeSheetLevelObj* inside =
        BoxLevel(scene, "Inside", GR_Box2d(GR_Point2d(-2300, -1600), GR_Point2d(2300, 1600)), purple, 70.0);
    // The mask does not hang directly below the effect but in a group that is the effect's second
    // child. The first child is the content that gets clipped.
    AS_DopeSheetLevelObj* side = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        eParameterGroupLevel, UT_String("Mask side"), scene.GetNextLevelId(), 3);
    AS_DopeSheetLevelObj* mask =
        BoxLevel(scene, "Mask", GR_Box2d(GR_Point2d(-900, -700), GR_Point2d(700, 500)), grey, 80.0);
    // The mask is a level like the others and has a colour of its own, yet its grey must not show:
    // only its outline counts.
    AddTree(scene, {{clip, 1}, {inside, 2}, {side, 2}, {mask, 3}});
    // Purple inside the mask only; the boxes around it as they are.
    const int purplePoints = CompareWithPlayer(boxes, "clip.swf", CvnSwfPlayer::Renderer::eCanvas, qRgb(120, 30, 160));
    // The mask is about 102 x 77 pixels, which gives several hundred points on a grid of 3 even
    // after the margins.
    EXPECT_GT(purplePoints, 300);
}

namespace {

// A blur of the same radius over its first 20 frames.
FX_BlurEffect* BlurOf(double radius)
{
    // The radius is a curve with two points, 0 and 1. Both get the same value, at frames 0 and 19,
    // so the curve is flat over the frames the tests use.
    auto* blur = new FX_BlurEffect;
    for (short k = 0; k < 2; ++k) {
        double value = radius;
        double frame = k == 0 ? 0.0 : 19.0;
        blur->GetRadiusFunction()->MovePoint(k, value, frame);
    }
    return blur;
}

} // namespace

// Two independent effects in one scene: a shadow at the upper left and a blur at the lower right.
// The general comparison avoids soft edges, so the blurred edge is looked at separately
// afterwards.
TEST(FL_LooksLikeTheProgram, blur_and_drop_shadow_filters)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t teal = SceneTests::AddColour(palette, 95070, CM_Rgba(20, 160, 150, 255));
    CDopeSheetObj& scene = *boxes.scene;
    auto* shadow = new FX_DropShadow;
    // With an upright axis and this origin the shadow falls 300 units to the right and 300 down,
    // 19.2 pixels each way.
    shadow->m_yAxis = {0.0, 1.0};
    shadow->m_origin = {300.0, -300.0};
    shadow->m_colour = 0x202020;
    AS_DopeSheetLevelObj* cast = AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene.GetNextLevelId(), shadow);
    AS_DopeSheetLevelObj* caster =
        BoxLevel(scene, "Caster", GR_Box2d(GR_Point2d(-2300, 600), GR_Point2d(-1200, 1500)), teal, 70.0);
    AS_DopeSheetLevelObj* soft = AS_EffectLevel::BuildLevel(UT_String("Soft"), scene.GetNextLevelId(), BlurOf(3.0));
    AS_DopeSheetLevelObj* blurred =
        BoxLevel(scene, "Blurred", GR_Box2d(GR_Point2d(1200, -1600), GR_Point2d(2300, -700)), teal, 75.0);
    // Both effects stand at the top of the tree with one box each, so neither can reach the
    // other's content.
    AddTree(scene, {{cast, 1}, {caster, 2}, {soft, 1}, {blurred, 2}});
    // The shadow falls on the red box below and right of the caster.
    const QImage reference = boxes.Rendered(0);
    // The caster covers pixels 12.8 to 83.2 across and 24 to 81.6 down, and its shadow 32 to 102.4
    // and 43.2 to 100.8. The point (92, 90) is thus in the shadow but not under the caster, and
    // the red box lies behind it.
    ASSERT_GT(CvnChannelDistance(reference.pixel(92, 90), qRgb(210, 20, 20)), 40) << "the renderer casts it";
    // The margin of 8 keeps the probes out of the soft band around the blurred box.
    const int tealPoints =
        CompareWithPlayer(boxes, "filters.swf", CvnSwfPlayer::Renderer::eWgpuWebGL, qRgb(20, 160, 150), 8);
    EXPECT_GT(tealPoints, 100);
    // The blurred box: its middle keeps its colour, its edge is partly
    // coloured on both sides.
    CvnTestTemp temp;
    // CompareWithPlayer has removed its file with its own temporary folder, hence the second
    // export.
    const QString path = temp.file(QStringLiteral("blur.swf"));
    ASSERT_TRUE(Export(boxes.project, path, 0));
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eWgpuWebGL, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // x 236.8 to 307.2, y 164.8 to 222.4 on the frame.
    EXPECT_LE(CvnChannelDistance(shown.pixel(272, 194), qRgb(20, 160, 150)), 3) << std::hex << shown.pixel(272, 194);
    // Pairs of points across two edges: the top edge lies at y 164.8, between 163 and 166, and the
    // right edge at x 307.2, between 305 and 309.
    for (const QPoint at : {QPoint(272, 163), QPoint(272, 166), QPoint(309, 194), QPoint(305, 194)}) {
        const QRgb c = shown.pixel(at);
        // Neither the full colour nor the bare background. A hard edge would give the one inside
        // and the other outside, and fail at all four points.
        EXPECT_GT(CvnChannelDistance(c, qRgb(20, 160, 150)), 8) << at.x() << ", " << at.y() << std::hex << " " << c;
        EXPECT_GT(CvnChannelDistance(c, qRgb(255, 255, 255)), 8) << at.x() << ", " << at.y() << std::hex << " " << c;
    }
}

namespace {

// Frame 0 of the boxes scene with the tree added, before it is written: the
// placements of its first frame.
std::vector<flaCharacterInfo> FirstFrame(BoxesScene& boxes)
{
    // Runs both passes for frame 0 but does not store the movie. The placements are copied out,
    // while the characters they point to go with the exporter at the end of this function: callers
    // may compare those pointers but must not follow them.
    AS_SceneExportIterator frames;
    frames.InitIterator(&boxes.project, true, 1, 1);
    static const CM_PaletteList none;
    const CM_PaletteList* palettes = boxes.project.GetMainPaletteList();
    FL_FlashExport exporter(true, 24, kWidth, kHeight, false, false, false, 80, false, false,
                            palettes ? *palettes : none, boxes.scene->GetId(), nullptr, nullptr);
    AS_SceneExportIterator scenes(frames);
    AS_CellIterator it;
    while (scenes.GetNextIterator(it))
        exporter.PrepareScene(it);
    // One frame is announced, matching the range 1 to 1 above.
    exporter.BeginExport(1);
    AS_SceneExportIterator again(frames);
    while (again.GetNextIterator(it))
        exporter.ExportScene(it);
    // The display is keyed by depth, and the copies are taken in its order. If the movie has no
    // first frame the result is empty.
    std::vector<flaCharacterInfo> placed;
    if (flaFrame* frame = exporter.GetMovie()->GetFrame(0))
        for (const auto& [depth, info] : frame->GetDisplay())
            placed.push_back(info);
    return placed;
}

} // namespace

// Fading a group as a whole differs from fading its members one by one where they overlap, and
// that overlap is what this test compares.
TEST(FL_LooksLikeTheProgram, a_see_through_group_shows_its_overlapping_content_once)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t teal = SceneTests::AddColour(palette, 95075, CM_Rgba(20, 160, 150, 255));
    const CM_ColorId_t gold = SceneTests::AddColour(palette, 95076, CM_Rgba(240, 190, 20, 255));
    CDopeSheetObj& scene = *boxes.scene;
    auto* transform = new FX_ColorTransform;
    // Half opacity from frame 0 to frame 19, so constant over the frames of the scene.
    transform->UpdateAlphaMultiplicative(new CInterpolation(1.0f, 0, 0.5, 19, 0.5));
    // Makes the group fade as one picture. Where both boxes lie over the red one, the red channel
    // is then (240 + 210) / 2 = 225; fading them one after the other would give (240 + (20 + 210)
    // / 2) / 2, about 178.
    transform->m_flatten = true;
    AS_DopeSheetLevelObj* group = AS_EffectLevel::BuildLevel(UT_String("Faded"), scene.GetNextLevelId(), transform);
    AS_DopeSheetLevelObj* under =
        BoxLevel(scene, "Under", GR_Box2d(GR_Point2d(-2000, -1200), GR_Point2d(500, 800)), teal, 70.0);
    AS_DopeSheetLevelObj* over =
        BoxLevel(scene, "Over", GR_Box2d(GR_Point2d(-500, -600), GR_Point2d(2000, 1400)), gold, 75.0);
    // The boxes are siblings below the transform and overlap in x from -500 to 500 and in y from
    // -600 to 800.
    AddTree(scene, {{group, 1}, {under, 2}, {over, 2}});
    // The comparison itself is the test. Black is not a colour of this scene, and the count is not
    // used.
    CompareWithPlayer(boxes, "faded.swf", CvnSwfPlayer::Renderer::eCanvas, qRgb(0, 0, 0));
}

// The same question for a shadow: the shapes that cast it overlap, and their shadows must be
// joined before the transparency is applied.
TEST(FL_LooksLikeTheProgram, a_drop_shadow_of_overlapping_content_is_one_silhouette)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t teal = SceneTests::AddColour(palette, 95077, CM_Rgba(20, 160, 150, 255));
    CDopeSheetObj& scene = *boxes.scene;
    // A half-transparent shadow well to the right of two overlapping boxes:
    // where the boxes overlap, the shadow is no darker.
    auto* shadow = new FX_DropShadow;
    shadow->m_yAxis = {0.0, 1.0};
    // The shadow moves 1200 units right and 900 down. The area where the two boxes overlap, x
    // -1200 to -500 and y 300 to 1500, has its shadow at x 0 to 700 and y -600 to 600, clear of
    // the boxes themselves.
    shadow->m_origin = {1200.0, -900.0};
    shadow->m_colour = 0x202020;
    // At half opacity a second layer of shadow would darken the overlap to three quarters. With an
    // opaque shadow the mistake could not be seen.
    shadow->m_alpha = 0.5f;
    AS_DopeSheetLevelObj* cast = AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene.GetNextLevelId(), shadow);
    AS_DopeSheetLevelObj* left =
        BoxLevel(scene, "Left", GR_Box2d(GR_Point2d(-2300, -200), GR_Point2d(-500, 1500)), teal, 70.0);
    AS_DopeSheetLevelObj* right =
        BoxLevel(scene, "Right", GR_Box2d(GR_Point2d(-1200, 300), GR_Point2d(300, 1700)), teal, 72.0);
    AddTree(scene, {{cast, 1}, {left, 2}, {right, 2}});
    // As in the faded group, the probes decide and the returned count is dropped.
    CompareWithPlayer(boxes, "silhouette.swf", CvnSwfPlayer::Renderer::eCanvas, qRgb(0, 0, 0));
}

// Looks at the placements of the first frame instead of at pictures, so it needs no player. The
// three cases share one body; the blur case leaves it early, before the checks on the shadow.
TEST(FL_LevelExport, a_shadow_comes_before_its_content_and_a_blur_is_one_filter)
{
    struct Case
    {
        const char* what;
        bool shadowOnly;
        double radius;
        std::size_t extra; // placements beyond the scene's own
    };
    // The extra placements are the shadow and the box, the shadow alone when the content is
    // hidden, and for the blur the blurred box and the sharp one beside it.
    for (const Case c : {Case{"shadow and content", false, 0, 2}, Case{"shadow only", true, 0, 1},
                         Case{"blur of 4", false, 4, 2}}) {
        SCOPED_TRACE(c.what);
        BoxesScene boxes;
        // Counted before the tree is added. The difference between the two counts is then due to
        // the effect and its content alone.
        const std::size_t plain = FirstFrame(boxes).size();
        CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
        const CM_ColorId_t teal = SceneTests::AddColour(palette, 95080, CM_Rgba(20, 160, 150, 255));
        CDopeSheetObj& scene = *boxes.scene;
        std::vector<std::pair<AS_DopeSheetLevelObj*, int>> tree;
        FX_Base* effect = nullptr;
        if (c.radius > 0) {
            effect = BlurOf(c.radius);
            // A blur of radius 0 beside it adds no filter.
            tree.push_back({AS_EffectLevel::BuildLevel(UT_String("Sharp"), scene.GetNextLevelId(), BlurOf(0.0)), 1});
            tree.push_back({BoxLevel(scene, "Sharp box", GR_Box2d(GR_Point2d(0, 0), GR_Point2d(200, 200)), teal, 60.0), 2});
        } else {
            auto* shadow = new FX_DropShadow;
            shadow->m_hideElements = c.shadowOnly;
            effect = shadow;
        }
        // Inserted at the front, the box first and then the effect before it. The list so reads
        // effect, box and, for the blur, the sharp effect and its box, which is the
        // parent-before-child order AddTree needs.
        tree.insert(tree.begin(), {BoxLevel(scene, "Box", GR_Box2d(GR_Point2d(-500, -500), GR_Point2d(500, 500)), teal, 70.0), 2});
        tree.insert(tree.begin(), {AS_EffectLevel::BuildLevel(UT_String("Effect"), scene.GetNextLevelId(), effect), 1});
        AddTree(scene, tree);
        const std::vector<flaCharacterInfo> placed = FirstFrame(boxes);
        ASSERT_EQ(placed.size(), plain + c.extra);
        if (c.radius > 0) {
            int filtered = 0;
            for (const flaCharacterInfo& info : placed) {
                // The boxes of the scene and the sharp box have no filter list; they are skipped
                // and not counted.
                if (!info.HasFilterList())
                    continue;
                ++filtered;
                ASSERT_EQ(info.FilterList().size(), 1u);
                const flaFilter& filter = info.FilterList().front();
                EXPECT_EQ(filter.m_kind, flaFilter::eBlur);
                // The radius of 4 goes out unchanged as the blur in both directions, in the unit
                // of the filter.
                EXPECT_EQ(filter.m_blurX, 4.0);
                EXPECT_EQ(filter.m_blurY, 4.0);
                EXPECT_EQ(filter.m_passes, 3);
            }
            EXPECT_EQ(filtered, 1) << "only the blurred box";
            continue;
        }
        // The shadow's copy: the content's shape in the shadow's colour,
        // at the lower depth.
        std::vector<const flaCharacterInfo*> copies;
        // Takes the first placement with a colour change, which is the shadow, and then the one
        // that follows it, whatever its colours. This rests on the scene's own boxes being placed
        // with unchanged colours.
        for (const flaCharacterInfo& info : placed)
            if (!info.GetColorTransform().Equal(flaColorXForm()) || copies.size() == 1)
                copies.push_back(&info);
        // Must come before front(), which has no meaning on an empty list.
        ASSERT_GE(copies.size(), 1u);
        const flaCharacterInfo& first = *copies.front();
        EXPECT_FALSE(first.GetColorTransform().Equal(flaColorXForm())) << "the shadow first";
        // When the content is hidden there is no second placement of the box to compare with.
        if (!c.shadowOnly) {
            ASSERT_EQ(copies.size(), 2u);
            // Pointers are compared and not followed: the characters ended with the exporter in
            // FirstFrame.
            EXPECT_NE(copies[1]->GetCharacter(), first.GetCharacter())
                << "the shadow a flattened shape of its own, so that its overlapping strokes shade once";
            // In SWF a higher depth is drawn later, so the content covers its shadow.
            EXPECT_GT(copies[1]->GetDepth(), first.GetDepth());
        }
    }
}

// A drawing too large to be stored at full scale is built smaller and enlarged by its placement.
// If one of the two scales were missing, its height on the frame would be wrong.
TEST(FL_LooksLikeTheProgram, an_oversized_drawing_shows_at_its_size)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t olive = SceneTests::AddColour(palette, 95090, CM_Rgba(120, 130, 30, 255));
    // 40000 units across: built at 0.8 and placed back.
    GR_VectorDrawingObj* wide = SceneTests::NewDrawing();
    // 40000 units at 0.8 are 32000. The box begins at pixel 96 and runs far out of the right side;
    // the part in view is about 224 x 38 pixels.
    SceneTests::AddFilledBox(*wide, GR_Box2d(GR_Point2d(-1000, -300), GR_Point2d(39000, 300)), olive);
    SceneTests::AddDrawnLevel(*boxes.scene, UT_String("Wide"), wide, 90.0, 3);
    const int olivePoints =
        CompareWithPlayer(boxes, "wide.swf", CvnSwfPlayer::Renderer::eCanvas, qRgb(120, 130, 30));
    // Enough probes on the bar show that the comparison covered it and not just the boxes behind.
    EXPECT_GT(olivePoints, 100);
}

namespace {

// Carries a name and an id but no template data: its file buffer is empty. The content of the
// media comes from BoxTemplateLibrary, which fills the scene without looking at the node.
class BoxTemplateNode : public QV_TemplateNode
{
public:
    UT_Id GetId() const override { return UT_Id::FromInt64(95101); }
    UT_String GetName() const override { return UT_String("box"); }
    UT_String GetFullDisplayName() const override { return UT_String("Global/box"); }
    void FailToLoad() const override {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragFileDescriptor(); }
    std::vector<unsigned char> CloneFileBuffer() const override { return {}; }
    UT_String GetFileExtension() const override { return UT_String(); }
};

// The template's scene: one level of an orange box in a palette of its own.
class BoxTemplateLibrary : public AS_TemplateLibraryIntrf
{
public:
    // Registers itself as the one library in use. It has to be made before a media is loaded and
    // to stay until the scenes that show the media are gone, so the tests declare it first.
    BoxTemplateLibrary() { _instance = this; }
    ~BoxTemplateLibrary() override { _instance = nullptr; }
    QV_Node* TryRecover(const UT_String&, bool) const override { return nullptr; }
    bool DropTemplateToDopeSheet(const QV_TemplateNode&, CDopeSheetObj& scene, AS_SPCompositionOrder&,
                                 CAnimationSetObj*, const DD_DragFileDescriptor&, const DD_DropMode&, AS_COVisIdx, int,
                                 bool) override
    {
        // The box needs a palette for its colour. A scene without a palette list gets nothing, and
        // the caller is told so by false.
        CM_PaletteList* palettes = scene.GetPalList();
        if (!palettes)
            return false;
        // The orange goes into a palette created in the media's scene and not into the project's.
        // The tests so also show that the media's own colours are used.
        CM_Palette* palette = palettes->CreateNewPalette(UT_String("Media"), UT_String("Normal"));
        const CM_ColorId_t orange = SceneTests::AddColour(*palette, 95100, CM_Rgba(240, 130, 20, 255));
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-400, -300), GR_Point2d(400, 300)), orange);
        // 24 frames, the length that Export expects of a sprite made from this media.
        SceneTests::AddDrawnLevel(scene, UT_String("Box"), drawing, 0.0, 24);
        return true;
    }
};

} // namespace

// Export clip is off here, so the media's content goes out as ordinary shapes in the scene's
// frames.
TEST(FL_LooksLikeTheProgram, a_media_link_shows_its_media_in_its_colours)
{
    CVN_REQUIRE_SWF_PLAYER();
    // The order of these declarations matters, because they are destroyed in reverse: the media
    // goes first, then the scene, the node it was made from and the library.
    BoxTemplateLibrary library;
    BoxTemplateNode node;
    BoxesScene boxes;
    UT_SharedPtr<AS_MediaObj> media(new AS_MediaObj(node, 2147483000));
    // Exposed twice: flattened at each exposure while export clip is off.
    auto* link = AS_MediaLinkLevelObj::BuildLevel(UT_String("Link"), boxes.scene->GetNextLevelId());
    // The sequence covers scene frames 0 to 2, its third argument being the frame after the last,
    // and starts at media frame 0.
    link->InsertSequence(AS_MediaSequence(media.get(), 0, 3, 0));
    link->SetElementOffsetFB(95.0);
    // 1200 units east are 76.8 pixels, which puts the orange box at x 211 to 262, mostly right of
    // the other boxes.
    link->SetOffsetEW(1200.0);
    boxes.scene->AddLevel(link);
    // The box is about 51 x 38 pixels, enough for more than 100 points of the grid after the
    // margins.
    const int orange = CompareWithPlayer(boxes, "media.swf", CvnSwfPlayer::Renderer::eCanvas, qRgb(240, 130, 20));
    EXPECT_GT(orange, 100) << "the renderer shows the media";
}

// With export clip on, a media that is shown more than once is to be written a single time and
// placed again for the later exposure.
TEST(FL_LooksLikeTheProgram, a_media_exposed_twice_is_one_sprite_shown_at_both_exposures)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxTemplateLibrary library;
    BoxTemplateNode node;
    BoxesScene boxes;
    UT_SharedPtr<AS_MediaObj> media(new AS_MediaObj(node, 2147483001));
    auto* link = AS_MediaLinkLevelObj::BuildLevel(UT_String("Link"), boxes.scene->GetNextLevelId());
    // Two exposures of the same media: frame 0, then frames 1 and 2 from its
    // start again. The media's box stands still, so every frame shows it in
    // the same place.
    link->InsertSequence(AS_MediaSequence(media.get(), 0, 1, 0));
    link->InsertSequence(AS_MediaSequence(media.get(), 1, 3, 0));
    link->SetElementOffsetFB(95.0);
    link->SetOffsetEW(1200.0);
    boxes.scene->AddLevel(link);
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("sprite.swf"));
    // Starts at a value that no count can have, so it cannot be taken for a result before Export
    // has set it.
    int sprites = -1;
    // Frames 0 to 2 without the loading screen and with export clip, so that both exposures are in
    // the movie.
    ASSERT_TRUE(Export(boxes.project, path, 0, false, true, 2, &sprites));
    EXPECT_EQ(sprites, 1) << "built once for both exposures";
    // A frame of the second exposure. The bar turned by the peg differs from frame to frame, which
    // is why the loop below compares the orange points alone.
    const QImage reference = boxes.Rendered(1);
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    int orange = 0;
    int differing = 0;
    for (const QPoint& p : ProbePoints(reference, 3, 3)) {
        orange += CvnChannelDistance(reference.pixel(p), qRgb(240, 130, 20)) <= 3;
        // Points of other colours are left out before the player's picture is looked at; differing
        // counts the orange ones that do not match.
        if (CvnChannelDistance(reference.pixel(p), qRgb(240, 130, 20)) <= 3 &&
            CvnChannelDistance(shown.pixel(p), reference.pixel(p)) > 3 && ++differing <= 5)
            ADD_FAILURE() << "at (" << p.x() << ", " << p.y() << ") " << std::hex << shown.pixel(p) << " for "
                          << reference.pixel(p);
    }
    EXPECT_GT(orange, 100) << "the renderer shows the media";
    EXPECT_EQ(differing, 0);
}

// Tests the bookkeeping of exposures directly, without a scene or a movie: the frames are reported
// by hand as an export would meet them.
TEST(FL_ExportMedia, consecutive_frames_of_a_sequence_are_one_exposure)
{
    BoxTemplateNode node;
    UT_SharedPtr<AS_MediaObj> media(new AS_MediaObj(node, 2147483002));
    // The level is not added to a scene, so the test owns and deletes it.
    std::unique_ptr<AS_MediaLinkLevelObj> link(AS_MediaLinkLevelObj::BuildLevel(UT_String("Link"), 42));
    link->InsertSequence(AS_MediaSequence(media.get(), 0, 10, 0));
    // The two sequences leave frames 10 to 13 free. That gap separates the exposures.
    link->InsertSequence(AS_MediaSequence(media.get(), 14, 20, 0));
    CM_PaletteList palettes;
    // The sixth argument is export clip, switched on here because the question is about sprites.
    FL_FlashExport driver(true, 24, 320, 240, false, true, false, 80, false, false, palettes, AS_DopeSheetId(), nullptr,
                          nullptr);
    FL_ExportMedia& exposures = *driver.GetMediaExporter();
    // Ten reports in a row from the same sequence must count as one exposure, not ten.
    for (unsigned f = 0; f < 10; ++f)
        exposures.AddToSeenMediaLinkLevels(link.get(), f);
    EXPECT_EQ(exposures.GetExposureCount(media.get()), 1u);
    EXPECT_FALSE(exposures.CanBeExportedAsSprite(link.get(), 3)) << "shown once: flattened";
    // Starts in the gap on purpose: frames 10 to 13 expose nothing and must not count, and frame
    // 14 opens the second exposure.
    for (unsigned f = 10; f < 20; ++f)
        exposures.AddToSeenMediaLinkLevels(link.get(), f);
    EXPECT_EQ(exposures.GetExposureCount(media.get()), 2u);
    // Asked for the same frame 3 as before. The answer has changed because the media as a whole
    // has now been seen twice.
    EXPECT_TRUE(exposures.CanBeExportedAsSprite(link.get(), 3));
    EXPECT_TRUE(exposures.CanBeExportedAsSprite(link.get(), 15));
    EXPECT_FALSE(exposures.CanBeExportedAsSprite(link.get(), 12)) << "nothing exposed in the gap";
}

// Outside scene planning the exporter is given a drawing view. The test looks at the centre and
// one corner of the frame, so it holds for the position of the content and says little about its
// scale.
TEST(FL_LooksLikeTheProgram, outside_scene_planning_the_levels_show_where_the_drawing_view_puts_them)
{
    CVN_REQUIRE_SWF_PLAYER();
    CAnimationSetObj project;
    project.SettingsChanged(24, kWidth, kHeight);
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("View"));
    project.SetCurrentDopeSheet(scene);
    scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t red = SceneTests::AddColour(palette, 95110, CM_Rgba(210, 20, 20, 255));
    GR_VectorDrawingObj* box = SceneTests::NewDrawing();
    // A box around the origin, so that the centre of the frame is red when the view is centred on
    // the field.
    SceneTests::AddFilledBox(*box, GR_Box2d(GR_Point2d(-600, -400), GR_Point2d(600, 400)), red);
    SceneTests::AddDrawnLevel(*scene, UT_String("Box"), box, 0.0, 1);
    AS_SceneExportIterator frames;
    frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
    const CM_PaletteList* palettes = project.GetMainPaletteList();
    static const CM_PaletteList none;
    // A view as it is by default, with nothing moved or turned. It is declared outside the block,
    // so it outlives the exporter that gets its address.
    const VL_DrawingView view;
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("view.swf"));
    {
        // The first argument turns scene planning off; the view is then passed near the end, where
        // the other exports in this file pass null.
        FL_FlashExport exporter(false, 24, kWidth, kHeight, false, false, false, 80, false, false,
                                palettes ? *palettes : none, scene->GetId(), &view, nullptr);
        AS_SceneExportIterator scenes(frames);
        AS_CellIterator it;
        while (scenes.GetNextIterator(it))
            exporter.PrepareScene(it);
        exporter.BeginExport(frames.GetTotalNbOfFrames());
        AS_SceneExportIterator again(frames);
        while (again.GetNextIterator(it))
            exporter.ExportScene(it);
        // Has to be asked before EndExport, which releases the movie.
        ASSERT_EQ(exporter.GetMovie()->GetFrame(0)->GetCharacterCount(), 1) << "the level is placed";
        ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
    }
    CAnimationSetObj::s_pAS = nullptr;
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(path, QSize(kWidth, kHeight), CvnSwfPlayer::Renderer::eCanvas, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();
    // The field's centre at the frame's centre.
    EXPECT_LE(CvnChannelDistance(shown.pixel(kWidth / 2, kHeight / 2), qRgb(210, 20, 20)), 3)
        << std::hex << shown.pixel(kWidth / 2, kHeight / 2);
    // A pixel near the corner shows the background, so the red is a box and not a picture filled
    // with it.
    EXPECT_LE(CvnChannelDistance(shown.pixel(3, 3), qRgb(255, 255, 255)), 3) << std::hex << shown.pixel(3, 3);
}

// Without weather sprites the particles have nothing to show. The test also holds the export to
// coming to an end, although the particles refer to the list that is being walked.
TEST(FL_LevelExport, weather_particles_are_left_out_without_walking_their_own_list_again)
{
    BoxesScene boxes;
    const std::size_t plain = FirstFrame(boxes).size();
    CDopeSheetObj& scene = *boxes.scene;
    auto* weather = new FX_WeatherEffect;
    FX_WeatherEffectData settings;
    int type = 0;
    // Reads the effect's type and settings first, so that writing them back changes the number of
    // particles and nothing else.
    weather->dataForFrame(0, type, settings);
    settings.maxNumberOfParticles = 6;
    weather->setDataForFrame(0, type, settings);
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t white = SceneTests::AddColour(palette, 95120, CM_Rgba(250, 250, 250, 255));
    AS_DopeSheetLevelObj* snow = AS_EffectLevel::BuildLevel(UT_String("Snow"), scene.GetNextLevelId(), weather);
    AS_DopeSheetLevelObj* flake =
        BoxLevel(scene, "Flake", GR_Box2d(GR_Point2d(-20, -20), GR_Point2d(20, 20)), white, 70.0);
    // The two levels are siblings at the top. The count expected below is the one from before they
    // were added, so neither of them may add a placement.
    AddTree(scene, {{snow, 1}, {flake, 1}});
    // The particles point at the frame's own list: the export does not walk
    // it again, and without a sprite (no sprite collections here) places
    // nothing for them.
    EXPECT_EQ(FirstFrame(boxes).size(), plain);
}

namespace {

// Every particle is one small box drawing; there is no sky.
class BoxSprites : public AS_DSDrawEffectLevel::WeatherSprites
{
public:
    explicit BoxSprites(const CM_ColorId_t& colour)
        : m_drawing(SceneTests::NewDrawing())
    {
        // 300 units square, 19.2 pixels on the frame at its own size.
        SceneTests::AddFilledBox(*m_drawing, GR_Box2d(GR_Point2d(-150, -150), GR_Point2d(150, 150)), colour);
    }
    GR_DrawingObj* getSpriteForParticleAtFrame(FX_WeatherEffect const&, CGraphicOps&, AS_DrawingLevelObj*, int, int,
                                               CM_PaletteList*& palettes, int) override
    {
        // An output for the palettes that belong to the sprite; null says there are none.
        palettes = nullptr;
        // The same drawing for every particle, level and frame. It stays owned here, so this
        // object has to live as long as an export or a render may ask for it.
        return m_drawing.get();
    }
    GR_DrawingObj* getSpriteForBackgroundAtFrame(FX_WeatherEffect const&, CGraphicOps&, int, int,
                                                 CM_PaletteList*& palettes) override
    {
        palettes = nullptr;
        // No drawing means no background behind the particles.
        return nullptr;
    }

private:
    std::unique_ptr<GR_VectorDrawingObj> m_drawing;
};

} // namespace

// The counterpart of the test above, with sprites to show. The particles must stand in the same
// places in the movie as in the program's picture, which requires both to compute them alike.
TEST(FL_LooksLikeTheProgram, weather_particles_show_their_sprites_where_the_renderer_draws_them)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    CDopeSheetObj& scene = *boxes.scene;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t snow = SceneTests::AddColour(palette, 95121, CM_Rgba(40, 40, 220, 255));
    BoxSprites sprites(snow);
    // A static pointer to a local object: set before the first export or render and cleared again
    // before the checks.
    AS_DSDrawEffectLevel::m_weatherSprites = &sprites;
    auto* weather = new FX_WeatherEffect;
    FX_WeatherEffectData settings;
    int type = 0;
    weather->dataForFrame(0, type, settings);
    settings.maxNumberOfParticles = 6;
    weather->setDataForFrame(0, type, settings);
    AS_DopeSheetLevelObj* effect = AS_EffectLevel::BuildLevel(UT_String("Snow"), scene.GetNextLevelId(), weather);
    AddTree(scene, {{effect, 1}});
    // The count of placements is taken from a first export; CompareWithPlayer then exports and
    // renders the scene anew.
    const std::size_t placed = FirstFrame(boxes).size();
    const int blue = CompareWithPlayer(boxes, "snow.swf", CvnSwfPlayer::Renderer::eCanvas, qRgb(40, 40, 220));
    // Both uses are over here, and sprites ends with the test.
    AS_DSDrawEffectLevel::m_weatherSprites = nullptr;
    // Four placements belong to the boxes. Out of at most six particles more than three must be
    // placed, which allows for some that are out of view at frame 0.
    EXPECT_GT(placed, 4u + 3u) << "the boxes and the particles";
    EXPECT_GT(blue, 10) << "the renderer draws particles";
}

// The exporter cannot bend a bitmap. It has to say so once instead of silently leaving out the
// deformation.
TEST(FL_LevelExport, a_bitmap_bent_by_bones_goes_out_unbent_with_a_warning)
{
    MMX_BitmapSystemQT::Install();
    BoxesScene boxes;
    CDopeSheetObj& scene = *boxes.scene;
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(40, 40);
    for (unsigned y = 0; y < 40; ++y)
        for (unsigned x = 0; x < 40; ++x)
            *pixels->GetPixelAt(x, y) = BM_PixelRgba32{30, 150, 220, 255};
    AS_BitmapLevelObj* skin = AS_BitmapLevelObj::BuildLevel(UT_String("Skin"), scene.GetNextLevelId());
    skin->GetCommon()->InsertDrawing(1)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_QVXBitmap(pixels)));
    skin->SetCellDrawingId(1, 0, 3);
    // The factory makes the levels that need no content of their own: the skeleton, its two groups
    // and the bone. The level type is chosen by the first argument.
    const auto make = [&scene](AS_DopeSheetLevelType kind, const char* name) {
        return AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), scene.GetNextLevelId(), 10);
    };
    // A skeleton whose bone group holds a bone and whose skin group the
    // bitmap: the compose pass bends the skin.
    AddTree(scene, {{make(eSkeletonLevel, "Rig"), 1},
                    {make(eParameterGroupLevel, "Bones"), 2},
                    {make(eBoneLevel, "Arm"), 3},
                    {make(eParameterGroupLevel, "Skins"), 2},
                    {skin, 3}});
    AS_SceneExportIterator frames;
    frames.InitIterator(&boxes.project, true, 1, 1);
    static const CM_PaletteList none;
    const CM_PaletteList* palettes = boxes.project.GetMainPaletteList();
    FL_FlashExport exporter(true, 24, kWidth, kHeight, false, false, false, 80, false, false,
                            palettes ? *palettes : none, boxes.scene->GetId(), nullptr, nullptr);
    // The passes are written out here because the test needs the exporter afterwards for its
    // warnings.
    AS_SceneExportIterator scenes(frames);
    AS_CellIterator it;
    while (scenes.GetNextIterator(it))
        exporter.PrepareScene(it);
    exporter.BeginExport(1);
    AS_SceneExportIterator again(frames);
    while (again.GetNextIterator(it))
        exporter.ExportScene(it);
    const std::vector<UT_String>& warnings = exporter.GetWarnings();
    // The bitmap is exposed on a single exported frame and gives one entry; the text is what the
    // user reads, so it is compared in full.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().ToQString(), QStringLiteral("Deformed bitmaps cannot be exported to SWF."));
}

namespace {

// A bone resting along x, posed by `rotation`, and a bar along it in the
// skin group: the compose pass bends the bar.
void AddBentBar(BoxesScene& boxes, CFunctionBase* rotation, bool gradient = false)
{
    // The rotation curve is handed over to the bone. The four boxes of the scene stay as they are,
    // and the bar is the one drawing that gets bent.
    CDopeSheetObj& scene = *boxes.scene;
    CM_Palette& palette = SceneTests::PaletteOf(boxes.project);
    const CM_ColorId_t purple = gradient ? SceneTests::AddColour(palette, 95132, CM_Rgba(120, 30, 160, 255),
                                                                 CM_Color::eLinearGradient, CM_Rgba(20, 200, 200, 255))
                                         : SceneTests::AddColour(palette, 95131, CM_Rgba(120, 30, 160, 255));
    const auto make = [&scene](AS_DopeSheetLevelType kind, const char* name) {
        return AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), scene.GetNextLevelId(), 10);
    };
    AS_DopeSheetLevelObj* bone = make(eBoneLevel, "Arm");
    // The factory returns the base class, and the rotation belongs to bone levels.
    if (auto* rigged = dynamic_cast<AS_BoneLevelObj*>(bone)) {
        // The setter leaves the curve it replaces to its caller.
        const std::unique_ptr<CFunctionBase> replaced(rigged->GetCommon()->GetRotationAngle());
        rigged->GetCommon()->SetRotationAngle(rotation);
    }
    // Painted on its inside only (the merge of the bending drops an
    // outline that shows the same colour on both sides).
    AS_VectorGraphicLevelObj* bar = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Bar"), scene.GetNextLevelId());
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    // A bar of 2300 x 240 units, about 147 x 15 pixels, running along the bone's rest direction so
    // that a turned bone carries it visibly away.
    const GR_Point2d corners[] = {{-300, -120}, {2000, -120}, {2000, 120}, {-300, 120}};
    GR_StrokeData data;
    for (int k = 0; k < 4; ++k)
        data.Append(GR_Segment2d(corners[k], corners[(k + 1) % 4]));
    // One side of the outline gets the colour and the other is left without, which keeps the
    // outline a border between two different sides.
    data.SetFirstColor(GR_Color::CreateWith(purple));
    drawing->GetLayerAt(0u)->Insert(data);
    bar->GetCommon()->InsertDrawing(1)->SetDrawingObj(drawing);
    bar->SetCellDrawingId(1, 0, 3);
    bar->SetElementOffsetFB(80.0);
    // The skeleton has two groups, the bones first and the skins second. A drawing has to be in
    // the second group to be bent by the bones in the first.
    AddTree(scene, {{make(eSkeletonLevel, "Rig"), 1},
                    {make(eParameterGroupLevel, "Bones"), 2},
                    {bone, 3},
                    {make(eParameterGroupLevel, "Skins"), 2},
                    {bar, 3}});
}

// The shapes a three-frame export defines, and its warnings.
int ShapesOfThreeFrames(BoxesScene& boxes, std::vector<UT_String>* warnings = nullptr)
{
    // Exports scene frames 1 to 3 and counts shapes by definition, not by placement: a shape held
    // or moved over several frames counts once.
    AS_SceneExportIterator frames;
    frames.InitIterator(&boxes.project, true, 1, 3);
    static const CM_PaletteList none;
    const CM_PaletteList* palettes = boxes.project.GetMainPaletteList();
    FL_FlashExport exporter(true, 24, kWidth, kHeight, false, false, false, 80, false, false,
                            palettes ? *palettes : none, boxes.scene->GetId(), nullptr, nullptr);
    AS_SceneExportIterator scenes(frames);
    AS_CellIterator it;
    while (scenes.GetNextIterator(it))
        exporter.PrepareScene(it);
    exporter.BeginExport(3);
    AS_SceneExportIterator again(frames);
    while (again.GetNextIterator(it))
        exporter.ExportScene(it);
    int shapes = 0;
    // Goes through the characters of the movie, where sprites, bitmaps and others may also be; the
    // cast picks the geometry.
    for (int i = 0; i < exporter.GetMovie()->GetCharacterCount(); ++i)
        shapes += dynamic_cast<const flaGeometry*>(exporter.GetMovie()->GetCharacterAt(i)) != nullptr;
    // The list is replaced, not added to, so a caller can use one vector for several exports.
    if (warnings)
        *warnings = exporter.GetWarnings();
    return shapes;
}

} // namespace

// Compares the bent bar in the player's picture with the renderer's. The bone is held at 40
// degrees, so the pose is the same on every frame.
TEST(FL_LooksLikeTheProgram, a_drawing_bent_by_a_bone_shows_in_its_pose)
{
    CVN_REQUIRE_SWF_PLAYER();
    BoxesScene boxes;
    AddBentBar(boxes, new CInterpolation(0.0f, 0, 40.0, 9, 40.0));
    // The renderer bends a drawing once its build comes off the queue.
    boxes.Rendered(0);
    // The first rendering puts the bending on the queue and this call carries it out. Only then
    // does the rendering inside CompareWithPlayer show the bent bar as its reference.
    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    const int shown = CompareWithPlayer(boxes, "bent.swf", CvnSwfPlayer::Renderer::eCanvas, qRgb(120, 30, 160));
    EXPECT_GT(shown, 50) << "the renderer draws the bar";
}

// A bent drawing cannot be moved by a placement alone: a new pose needs a new shape. A pose that
// stays must not be written again.
TEST(FL_LevelExport, each_pose_of_a_bent_drawing_is_one_shape)
{
    // The four boxes, then the bar: once for a pose held three frames, once
    // a frame for a turning bone.
    BoxesScene held;
    AddBentBar(held, new CInterpolation(0.0f, 0, 40.0, 9, 40.0));
    // Four shapes for the boxes although the peg turns one of them, because its turn goes into the
    // placement.
    EXPECT_EQ(ShapesOfThreeFrames(held), 4 + 1);
    BoxesScene turning;
    // The rotation goes from 40 degrees at frame 0 to 10 at frame 2, so the three frames have
    // three different poses.
    AddBentBar(turning, new CInterpolation(0.0f, 0, 40.0, 2, 10.0));
    std::vector<UT_String> warnings;
    EXPECT_EQ(ShapesOfThreeFrames(turning, &warnings), 4 + 3);
    // Plain colours can be bent without loss, so there is nothing to warn about.
    EXPECT_TRUE(warnings.empty());
    // A gradient is not bent with the drawing: said once.
    BoxesScene shaded;
    AddBentBar(shaded, new CInterpolation(0.0f, 0, 40.0, 2, 10.0), true);
    // The number of shapes is of no interest here. The vector is filled again with this export's
    // warnings.
    ShapesOfThreeFrames(shaded, &warnings);
    // Three poses were built with the gradient, and the text must still be listed once.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().ToQString(),
              QStringLiteral("Deformed bitmap textures are not deformed when exported to SWF."));
}

namespace {

// A line on the lower layer and a card over it on the upper one: the card
// hides part of the line, so the layers go out apart unless merged as one.
GR_VectorDrawingObj* CardOverLine(CAnimationSetObj& project)
{
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 95141, CM_Rgba(10, 10, 10, 255));
    const CM_ColorId_t paper = SceneTests::AddColour(palette, 95142, CM_Rgba(250, 250, 200, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    // The line runs from -2000 to 2000 through the origin; the card spans -500 to 500 and so
    // covers its middle part.
    const GR_Point2d line[] = {{-2000, 0}, {2000, 0}};
    SceneTests::AddStroke(*drawing, line, 2, ink, 30.0);
    // The path 0, 1 names the second place within the first node, next to the layer the drawing
    // already has.
    UT_NodePosition second;
    second.Append(0);
    second.Append(1);
    // The new layer has to be in the drawing before GetLayerAt(1u) below can find it.
    drawing->InsertNodeAt(second, *new GR_LayerNode(new GR_Layer(drawing)));
    const GR_Point2d corners[] = {{-500, -500}, {500, -500}, {500, 500}, {-500, 500}};
    GR_StrokeData data;
    for (int k = 0; k < 4; ++k)
        data.Append(GR_Segment2d(corners[k], corners[(k + 1) % 4]));
    // One side only, as for the bent bar.
    data.SetFirstColor(GR_Color::CreateWith(paper));
    drawing->GetLayerAt(1u)->Insert(data);
    return drawing;
}

// One frame (the first unless told) exported; the exporter holds the
// characters.
std::unique_ptr<FL_FlashExport> ExportFirstFrame(BoxesScene& boxes, int frame = 0)
{
    // Like FirstFrame, but for a chosen frame and with the exporter returned, so that characters
    // can be looked at and not just compared. Whatever scene frame is asked for, it is frame 0 of
    // this movie.
    AS_SceneExportIterator frames;
    frames.InitIterator(&boxes.project, true, frame + 1, frame + 1);
    // Static, so it is still there for the exporter after this function has returned.
    static const CM_PaletteList none;
    const CM_PaletteList* palettes = boxes.project.GetMainPaletteList();
    auto exporter =
        std::make_unique<FL_FlashExport>(true, 24, kWidth, kHeight, false, false, false, 80, false, false,
                                         palettes ? *palettes : none, boxes.scene->GetId(), nullptr, nullptr);
    AS_SceneExportIterator scenes(frames);
    AS_CellIterator it;
    while (scenes.GetNextIterator(it))
        exporter->PrepareScene(it);
    exporter->BeginExport(1);
    AS_SceneExportIterator again(frames);
    while (again.GetNextIterator(it))
        exporter->ExportScene(it);
    // EndExport is not called, because it would release the movie the callers want to read.
    return exporter;
}

// The same level as BoxLevel makes, but around a drawing the caller has built. It too has to be
// added to the scene by the caller.
AS_DopeSheetLevelObj* LevelOf(CDopeSheetObj& scene, const char* name, GR_VectorDrawingObj* drawing, double z)
{
    AS_VectorGraphicLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene.GetNextLevelId());
    level->GetCommon()->InsertDrawing(1)->SetDrawingObj(drawing);
    level->SetCellDrawingId(1, 0, 3);
    level->SetElementOffsetFB(z);
    return level;
}

} // namespace

// A mask is used for its outline alone, so its layers can be merged. The first half shows that the
// same drawing on an ordinary level stays in two parts, which makes the single part in the second
// half mean something.
TEST(FL_LevelExport, a_matte_goes_out_as_one_layer)
{
    BoxesScene plain;
    AddTree(*plain.scene, {{LevelOf(*plain.scene, "Card", CardOverLine(plain.project), 60.0), 1}});
    int layered = 0;
    const std::unique_ptr<FL_FlashExport> first = ExportFirstFrame(plain);
    // Counts the shapes made of two parts. The four boxes have one layer each and do not come into
    // it.
    for (const auto& [depth, info] : first->GetMovie()->GetFrame(0)->GetDisplay())
        if (const auto* shape = dynamic_cast<const flaGeometry*>(info.GetCharacter()))
            layered += shape->GetSubGeometries().size() == 2;
    EXPECT_EQ(layered, 1) << "an ordinary level keeps its two layers";

    // A new scene with a drawing of its own, built after the export of the first one is done.
    BoxesScene clipped;
    CDopeSheetObj& scene = *clipped.scene;
    const CM_ColorId_t purple =
        SceneTests::AddColour(SceneTests::PaletteOf(clipped.project), 95143, CM_Rgba(120, 30, 160, 255));
    AS_DopeSheetLevelObj* clip =
        AS_EffectLevel::BuildLevel(UT_String("Clip"), scene.GetNextLevelId(), new FX_ClipEffect);
    AS_DopeSheetLevelObj* inside =
        BoxLevel(scene, "Inside", GR_Box2d(GR_Point2d(-2300, -1600), GR_Point2d(2300, 1600)), purple, 70.0);
    AS_DopeSheetLevelObj* side = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        eParameterGroupLevel, UT_String("Mask side"), scene.GetNextLevelId(), 3);
    // The drawing with two layers takes the place of the mask, in the group that is the clip
    // effect's second child.
    AddTree(scene,
            {{clip, 1}, {inside, 2}, {side, 2}, {LevelOf(scene, "Matte", CardOverLine(clipped.project), 80.0), 3}});
    int mattes = 0;
    const std::unique_ptr<FL_FlashExport> second = ExportFirstFrame(clipped);
    for (const auto& [depth, info] : second->GetMovie()->GetFrame(0)->GetDisplay()) {
        // In SWF a placement with a clip depth is a mask for the depths above it. The placements
        // without one are content and are skipped.
        if (info.GetClipDepth() <= 0)
            continue;
        ++mattes;
        const auto* shape = dynamic_cast<const flaGeometry*>(info.GetCharacter());
        // Ends the test before the pointer is used, if the matte is not a geometry.
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetSubGeometries().size(), 1u) << "the matte's layers merged into one";
    }
    // Without this a movie with no matte at all would pass, since the checks in the loop would
    // never run.
    EXPECT_EQ(mattes, 1);
}

// The clip depth tells the player where a mask stops working. Set too high, it would cut away what
// stands in front of the group; too low, and part of the content would escape it.
TEST(FL_LevelExport, a_matte_clips_only_the_depths_its_content_takes)
{
    // A clip group holding a rig (a skeleton, its bone, the bar it bends)
    // under a box matte, and a level in front of the group: the skeleton and
    // the bone show nothing, so the matte clips the bar alone.
    BoxesScene boxes;
    CDopeSheetObj& scene = *boxes.scene;
    const CM_ColorId_t grey =
        SceneTests::AddColour(SceneTests::PaletteOf(boxes.project), 95151, CM_Rgba(90, 90, 90, 255));
    const CM_ColorId_t purple =
        SceneTests::AddColour(SceneTests::PaletteOf(boxes.project), 95152, CM_Rgba(120, 30, 160, 255));
    // Added to the scene on its own and placed at 200, in front of the group's levels at 80 and
    // 90, so its depth in the movie is above the clipped ones.
    AS_DopeSheetLevelObj* after =
        BoxLevel(scene, "After", GR_Box2d(GR_Point2d(-400, -400), GR_Point2d(400, 400)), purple, 200.0);
    AddTree(scene, {{after, 1}});
    const auto make = [&scene](AS_DopeSheetLevelType kind, const char* name) {
        return AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), scene.GetNextLevelId(), 10);
    };
    // Painted on its inside only: the bending keeps it.
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    const GR_Point2d corners[] = {{-300, -120}, {2000, -120}, {2000, 120}, {-300, 120}};
    GR_StrokeData data;
    for (int k = 0; k < 4; ++k)
        data.Append(GR_Segment2d(corners[k], corners[(k + 1) % 4]));
    data.SetFirstColor(GR_Color::CreateWith(purple));
    drawing->GetLayerAt(0u)->Insert(data);
    AS_DopeSheetLevelObj* bar = LevelOf(scene, "Bar", drawing, 80.0);
    // The rig is the clip effect's first child and the group with the mask the second. The bar is
    // the one visible level of the rig, four steps down the tree.
    AddTree(scene, {{AS_EffectLevel::BuildLevel(UT_String("Clip"), scene.GetNextLevelId(), new FX_ClipEffect), 1},
                    {make(eSkeletonLevel, "Rig"), 2},
                    {make(eParameterGroupLevel, "Bones"), 3},
                    {make(eBoneLevel, "Arm"), 4},
                    {make(eParameterGroupLevel, "Skins"), 3},
                    {bar, 4},
                    {make(eParameterGroupLevel, "Mask side"), 2},
                    {BoxLevel(scene, "Matte", GR_Box2d(GR_Point2d(-900, -700), GR_Point2d(700, 500)), grey, 90.0), 3}});
    const std::unique_ptr<FL_FlashExport> exporter = ExportFirstFrame(boxes);
    const auto& display = exporter->GetMovie()->GetFrame(0)->GetDisplay();
    int matteDepth = 0;
    int clipDepth = 0;
    for (const auto& [depth, info] : display)
        if (info.GetClipDepth() > 0) {
            // Still 0 if no earlier placement was a matte; a second one fails here.
            EXPECT_EQ(matteDepth, 0) << "one matte";
            matteDepth = depth;
            clipDepth = info.GetClipDepth();
        }
    // Depths start at 1, so 0 means that no matte was found and the checks below would compare
    // nothing.
    ASSERT_GT(matteDepth, 0);
    // A matte at depth d with clip depth c works on d + 1 to c. One visible level gives c = d + 1;
    // depths set aside for the skeleton and the bone would push c higher.
    EXPECT_EQ(clipDepth, matteDepth + 1) << "the bar's depth only";
    int bars = 0;
    int later = 0;
    // Looks once more through the display: the placement at the clip depth has to be the bar's
    // shape, and something must lie beyond it.
    for (const auto& [depth, info] : display) {
        bars += depth == clipDepth && dynamic_cast<const flaGeometry*>(info.GetCharacter()) != nullptr;
        later += depth > clipDepth;
    }
    EXPECT_EQ(bars, 1) << "the bar under the matte";
    EXPECT_GE(later, 1) << "content after the group, left unclipped";
}

namespace {

// The width of the line of the first shape of a bent drawing: a bar `width`
// units long with a 40-unit line along it, under a bone turned 30 degrees.
float BentLineWidth(double width)
{
    // Builds a rig like the one in AddBentBar, but with an open line in place of the filled bar,
    // and reads the line's width from the exported movie.
    BoxesScene boxes;
    CDopeSheetObj& scene = *boxes.scene;
    const CM_ColorId_t ink =
        SceneTests::AddColour(SceneTests::PaletteOf(boxes.project), 95161, CM_Rgba(10, 10, 10, 255));
    const auto make = [&scene](AS_DopeSheetLevelType kind, const char* name) {
        return AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), scene.GetNextLevelId(), 10);
    };
    AS_DopeSheetLevelObj* bone = make(eBoneLevel, "Arm");
    if (auto* rigged = dynamic_cast<AS_BoneLevelObj*>(bone)) {
        const std::unique_ptr<CFunctionBase> replaced(rigged->GetCommon()->GetRotationAngle());
        // 30 degrees at both points of the curve, so the pose does not change.
        rigged->GetCommon()->SetRotationAngle(new CInterpolation(0.0f, 0, 30.0, 9, 30.0));
    }
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    // The line is centred on the origin, so its length alone decides whether the drawing has to be
    // built smaller.
    const GR_Point2d line[] = {{-width / 2, 0}, {width / 2, 0}};
    SceneTests::AddStroke(*drawing, line, 2, ink, 40.0);
    AddTree(scene, {{make(eSkeletonLevel, "Rig"), 1},
                    {make(eParameterGroupLevel, "Bones"), 2},
                    {bone, 3},
                    {make(eParameterGroupLevel, "Skins"), 2},
                    {LevelOf(scene, "Bar", drawing, 80.0), 3}});
    const std::unique_ptr<FL_FlashExport> exporter = ExportFirstFrame(boxes);
    // Stays negative if the movie has no line style; otherwise it holds the last one met. The
    // boxes of the scene are fills without a line, so the style belongs to the bent drawing.
    float found = -1.0f;
    // A reference into the exporter, which lives to the end of this function.
    const flaMovie& movie = *exporter->GetMovie();
    for (int i = 0; i < movie.GetCharacterCount(); ++i)
        if (const auto* shape = dynamic_cast<const flaGeometry*>(movie.GetCharacterAt(i)))
            for (const auto& sub : shape->GetSubGeometries())
                for (const auto& style : sub->GetLineList())
                    found = style->m_width;
    return found;
}

} // namespace

// When a bent drawing is built at a smaller scale, its line width has to shrink by the same
// factor, because the placement enlarges both again.
TEST(FL_LevelExport, a_bent_drawing_built_smaller_thins_its_lines_with_it)
{
    // 320 pixels: a twip a unit by the rule's measure; 40000 units are built
    // at 0.8.
    const float fits = BentLineWidth(20000.0);
    // 40000 units at a twip each are over the limit, and 0.8 brings them to 32000; the 20000 of
    // the other line fit as they are.
    const float wide = BentLineWidth(40000.0);
    // Ends the test before the division if no line was found.
    ASSERT_GT(fits, 0.0f) << "the bent line goes out";
    // Both lines are 40 units wide in the model, so the quotient is the scale of the build alone.
    EXPECT_NEAR(wide / fits, 0.8, 1e-4);
}

// A scene frame has to be turned into a frame of the media before its content is fetched.
TEST(FL_LevelExport, a_media_link_shows_the_media_frame_it_links_to)
{
    // The media's box is drawn on its frames 0 to 23; the link shows them
    // from scene frame 30 on, so scene frame 30 is media frame 0.
    BoxTemplateLibrary library;
    BoxTemplateNode node;
    BoxesScene boxes;
    UT_SharedPtr<AS_MediaObj> media(new AS_MediaObj(node, 2147483003));
    auto* link = AS_MediaLinkLevelObj::BuildLevel(UT_String("Link"), boxes.scene->GetNextLevelId());
    // Scene frames 30 to 32, starting at media frame 0. Used directly, scene frame 30 would be
    // beyond the media's 24 frames and show nothing.
    link->InsertSequence(AS_MediaSequence(media.get(), 30, 33, 0));
    link->SetElementOffsetFB(95.0);
    boxes.scene->AddLevel(link);
    // Exports scene frame 30 by itself, so its content is in movie frame 0.
    const std::unique_ptr<FL_FlashExport> exporter = ExportFirstFrame(boxes, 30);
    // Counts fills of exactly the media's orange. No box of the scene has that colour.
    int orange = 0;
    for (const auto& [depth, info] : exporter->GetMovie()->GetFrame(0)->GetDisplay())
        if (const auto* shape = dynamic_cast<const flaGeometry*>(info.GetCharacter()))
            for (const auto& sub : shape->GetSubGeometries())
                for (const auto& fill : sub->GetFillList())
                    orange += fill->m_color.r == 240 && fill->m_color.g == 130 && fill->m_color.b == 20;
    EXPECT_EQ(orange, 1) << "the media's first frame, its orange box";
}

// An empty mask is not the same as no mask. Left out of the movie without further care, it would
// let the content show in full.
TEST(FL_LevelExport, a_matte_that_shows_nothing_lets_nothing_of_its_content_through)
{
    // The matte is drawn from frame 1 on: at frame 0 the renderer's stencil
    // is empty and the group shows nothing.
    BoxesScene boxes;
    CDopeSheetObj& scene = *boxes.scene;
    const CM_ColorId_t purple =
        SceneTests::AddColour(SceneTests::PaletteOf(boxes.project), 95171, CM_Rgba(120, 30, 160, 255));
    const CM_ColorId_t grey =
        SceneTests::AddColour(SceneTests::PaletteOf(boxes.project), 95172, CM_Rgba(90, 90, 90, 255));
    // The cast holds because BoxLevel builds a vector level; its own type is needed to change a
    // cell.
    auto* matte = static_cast<AS_VectorGraphicLevelObj*>(
        BoxLevel(scene, "Matte", GR_Box2d(GR_Point2d(-900, -700), GR_Point2d(700, 500)), grey, 80.0));
    // Drawing 0 on frame 0 empties that cell and leaves drawing 1 on frames 1 and 2.
    matte->SetCellDrawingId(0, 0, 1);
    // The content is nearly as large as the frame, so anything let through would show at once.
    AddTree(scene, {{AS_EffectLevel::BuildLevel(UT_String("Clip"), scene.GetNextLevelId(), new FX_ClipEffect), 1},
                    {BoxLevel(scene, "Inside", GR_Box2d(GR_Point2d(-2300, -1600), GR_Point2d(2300, 1600)), purple,
                              70.0),
                     2},
                    {AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eParameterGroupLevel, UT_String("Mask side"),
                                                                        scene.GetNextLevelId(), 3),
                     2},
                    {matte, 3}});
    const QImage image = boxes.Rendered(0);
    // The renderer's picture settles what is right before the movie is looked at: no purple pixel
    // at frame 0.
    int purplePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            purplePixels += CvnChannelDistance(image.pixel(x, y), qRgb(120, 30, 160)) <= 3;
    EXPECT_EQ(purplePixels, 0) << "the renderer hides the group";
    // Exports the given scene frame alone and counts the shapes placed in it. The placements are
    // read while the exporter is still there, since the cast follows the pointers to the
    // characters.
    const auto placedShapes = [&boxes](int frame) {
        const std::unique_ptr<FL_FlashExport> exporter = ExportFirstFrame(boxes, frame);
        int shapes = 0;
        for (const auto& [depth, info] : exporter->GetMovie()->GetFrame(0)->GetDisplay())
            shapes += dynamic_cast<const flaGeometry*>(info.GetCharacter()) != nullptr;
        return shapes;
    };
    EXPECT_EQ(placedShapes(0), 4) << "the four boxes, nothing of the group";
    // The same scene one frame later: the mask has its drawing again, so mask and content are both
    // placed. This shows that the count of 4 came from the empty mask and not from a group that
    // never goes out.
    EXPECT_EQ(placedShapes(1), 4 + 2) << "the matte and its content";
}
