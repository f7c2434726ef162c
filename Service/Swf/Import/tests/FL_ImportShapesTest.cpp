// Shapes of hand-assembled movies through the whole import: gradients drawn
// where the file puts them, line styles, edges whose sides disagree, glyphs
// of a DefineText, and drawings built on helper threads.

#include "Service/Swf/Import/FL_DrawingBuilders.h"
#include "Service/Swf/Import/FL_FlashImportCharacter.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/Swf/Import/FL_FlashImportPalette.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_VectorDrawingOperator.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace CvnSwf;

namespace {

// A project of one scene, 320 x 240, looked at through its camera.
struct ShapeScene
{
    CAnimationSetObj project;
    // Borrowed from the project, which owns it.
    CDopeSheetObj* scene = nullptr;
    ShapeScene()
    {
        project.SettingsChanged(24, 320, 240);
        // The static holds one project at a time. A second ShapeScene takes it over, and the first
        // of the two to be destroyed clears it, so an older scene should not import again once a
        // newer one exists.
        CAnimationSetObj::s_pAS = &project;
        scene = project.AddDopeSheet(UT_String("Shapes"));
        project.SetCurrentDopeSheet(scene);
        if (!scene->GetCurrentCamera())
            scene->SetCurrentCamera(scene->GetDefaultCamera());
        // White is what Drawn() takes as "nothing here", so the background must stay white for the
        // boxes it measures to be right.
        scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    }
    // Runs before the project member is destroyed, so the static does not point at a dead project.
    ~ShapeScene() { CAnimationSetObj::s_pAS = nullptr; }

    // The caller holds the command that undoes the import; a null result is what the tests treat
    // as a failed import. The name "walk.swf" also decides the palette name "walk" that the tests
    // look up.
    std::unique_ptr<UT_Command> Import(const Bytes& file)
    {
        UT_SilentProgress progress;
        FL_FlashImportCommand command(reinterpret_cast<const char*>(file.data()), int(file.size()),
                                      UT_String("walk.swf"), *scene, project, progress);
        return std::unique_ptr<UT_Command>(command.Execute());
    }

    // The drawing the first imported level shows in frame 0.
    GR_VectorDrawingObj* FirstDrawing()
    {
        // Levels that are not drawing levels, or have no cell in frame 0, are passed over. The
        // first cell found decides: if its drawing is not a vector drawing the result is null and
        // later levels are not tried.
        for (int i = 0; i < scene->GetNumberOfLevel(); ++i)
            if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelListElem(i).GetLevel()))
                if (AS_DopeSheetDrawingObj* cell = level->GetDrawing(0u))
                    return dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
        return nullptr;
    }

    // Draws frame 0. A failure gives a null image, for which Drawn() finds an empty box, so the
    // width checks in the tests catch it. The fixed ARGB32 format keeps pixel reads independent of
    // the canvas format.
    QImage Render()
    {
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        VS_FrameRenderer renderer;
        renderer.Setup(true, 320u, 240u, &canvas, nullptr, &adaptor, 32);
        renderer.SetRenderScene(scene);
        if (!renderer.Render(0, nullptr, nullptr) || !canvas.GetImage())
            return QImage();
        return canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
    }
};

// The box of the pixels that are not white.
QRect Drawn(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The darkest channel must be below 215. Pure red has a channel at 0 and counts, while
            // a faint edge pixel of (220, 220, 220) is only 35 from white and does not. Without
            // this margin soft edges would widen the box.
            if (255 - std::min({qRed(p), qGreen(p), qBlue(p)}) > 40)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The fractions run from 0 up to but not including 1: with a box 100 wide, 0.92 reads column left
// + 92, while 1.0 would read one column past the box. The box must not be empty, hence the width
// checks made before the probes.
QRgb At(const QImage& image, const QRect& box, double fx, double fy)
{
    return image.pixel(box.left() + int(fx * box.width()), box.top() + int(fy * box.height()));
}

// The largest difference in one channel, with alpha left out: (255, 0, 0) against (230, 10, 0)
// gives 25. One wrong channel is therefore not averaged away by two right ones.
int Distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The shape passed in must have the id 1, because the placement names character 1. It is put at
// depth 1 without an offset, so shape coordinates are stage coordinates.
Bytes OneShapeMovie(const Bytes& shape)
{
    const Matrix at = Translate(0, 0);
    return Movie(Header{}, {shape, PlaceObject2(1, 1, &at), ShowFrame(), End()});
}

// The square of shape space (1280 twips from 2000) that the SWF gradient
// square (-16384 to 16384) fills.
Matrix GradientSquare()
{
    Matrix m;
    m.scale = true;
    // The scale is 16.16 fixed point: 1280 / 32768 x 65536 = 2560, which stands for 0.0390625. The
    // corner -16384 then maps to -640 + 2640 = 2000 and 16384 to 640 + 2640 = 3280, the sides of
    // the square drawn in the gradient test.
    m.sx = m.sy = int(1280.0 / 32768.0 * 65536.0);
    m.tx = m.ty = 2000 + 640;
    return m;
}

} // namespace

TEST(SwfImportShapes, GradientsAreDrawnWhereTheFilePutsThem)
{
    struct Case
    {
        const char* name;
        unsigned type;
        // Probes in the square (fractions of its box) and their colours.
        double fx0, fy0;
        QRgb near;
        double fx1, fy1;
        QRgb far;
    } cases[] = {
        {"linear, red to blue left to right", 0x10, 0.08, 0.5, qRgb(255, 0, 0), 0.92, 0.5, qRgb(0, 0, 255)},
        {"radial, red in the middle, blue at the rim", 0x12, 0.5, 0.5, qRgb(255, 0, 0), 0.97, 0.5, qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so the palette count below sees the one gradient of this case
        // and nothing from the case before.
        ShapeScene s;
        Fill gradient;
        gradient.type = c.type;
        gradient.matrix = GradientSquare();
        // Stops run from 0 to 255 and colours are RGBA with alpha in the low byte: opaque red to
        // opaque blue.
        gradient.stops = {{0, 0xFF0000FF}, {255, 0x0000FFFF}};
        RecordingMessageHandler shown;
        auto reverse = s.Import(OneShapeMovie(RectShape(1, 2000, 2000, 3280, 3280, {gradient}, {}, 1)));
        ASSERT_NE(reverse, nullptr);
        const CM_Palette* palette = s.scene->GetPalList()->GetPaletteByName(UT_String("walk"));
        ASSERT_NE(palette, nullptr);
        // The whole gradient is a single palette entry; its two stops do not become colours of
        // their own.
        ASSERT_EQ(palette->GetColorCount(), 1u);
        const auto* colour = dynamic_cast<const CM_Color*>(*palette->begin());
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->GetColorType(), c.type == 0x10 ? CM_Color::eLinearGradient : CM_Color::eRadialGradient);
        const QImage image = s.Render();
        const QRect box = Drawn(image);
        ASSERT_GT(box.width(), 8);
        // The probes stay off the soft outline, so the ideal colour there is already a little
        // mixed. For the linear case 0.08 x 255 is about 20 levels from red. For the radial case
        // 0.97 lies at 0.47 / 0.5 = 0.94 of the radius, about 15 levels from blue. Both fit in the
        // tolerance of 40, while a shifted or mirrored gradient would not.
        const QRgb near = At(image, box, c.fx0, c.fy0), far = At(image, box, c.fx1, c.fy1);
        EXPECT_LE(Distance(near, c.near), 40) << std::hex << near;
        EXPECT_LE(Distance(far, c.far), 40) << std::hex << far;
    }
}

TEST(SwfImportShapes, LineStylesGiveHairlinesAndScaledWidths)
{
    ShapeScene s;
    // The last argument picks the line style, counted from 1: here 2, the line of 40 twips. The
    // zero-width style is in the list but no edge uses it, so a hairline among the strokes would
    // mean the index was read wrongly.
    auto reverse = s.Import(OneShapeMovie(
        RectShape(1, 0, 0, 1000, 1000, {Solid(0x00FF00FF)}, {Line{0, 0x000000FF}, Line{40, 0x0000FFFF}}, 1, 0, 2)));
    ASSERT_NE(reverse, nullptr);
    GR_VectorDrawingObj* drawing = s.FirstDrawing();
    ASSERT_NE(drawing, nullptr);
    std::vector<GR_LineStyle> styles;
    for (unsigned i = 0; i < drawing->GetLayerCount(); ++i)
        for (const GR_VectorStroke* stroke : drawing->GetLayerAt(i)->GetStrokes())
            styles.push_back(stroke->GetLineStyle());
    // Without this the loop below would pass on a drawing that has no strokes.
    ASSERT_FALSE(styles.empty());
    // The stage is 12800 twips and 5000 units wide: a line of 40 twips is
    // 5000 x 40 / 12800 x 0.5 units thick.
    for (const GR_LineStyle& style : styles) {
        EXPECT_EQ(style.GetLineType(), GR_LineStyle::eThick);
        // Works out to 7.8125 units.
        EXPECT_NEAR(style.GetThickness(), 5000.0 * (40.0 / 12800.0) * 0.5, 0.01);
    }
    ShapeScene hair;
    // The same square with style 1 alone, of width 0, which must come out as a hairline and not as
    // a thick line of no thickness.
    auto again = hair.Import(OneShapeMovie(
        RectShape(1, 0, 0, 1000, 1000, {Solid(0x00FF00FF)}, {Line{0, 0x000000FF}}, 1, 0, 1)));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(hair.FirstDrawing(), nullptr);
    // Counted for the same reason as the check for empty styles above: the expectation in the loop
    // proves nothing if no stroke is visited.
    int hairlines = 0;
    for (unsigned i = 0; i < hair.FirstDrawing()->GetLayerCount(); ++i)
        for (const GR_VectorStroke* stroke : hair.FirstDrawing()->GetLayerAt(i)->GetStrokes()) {
            EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::eHairline);
            ++hairlines;
        }
    EXPECT_GT(hairlines, 0);
}

TEST(SwfImportShapes, EdgesWhoseSidesDisagreeAreMadeCoherent)
{
    // Fill 0 is red on the top edge and blue on the other three: the square
    // is given two colours.
    const Bytes file =
        OneShapeMovie(RectShape(1, 0, 0, 1000, 1000, {Solid(0xFF0000FF), Solid(0x0000FFFF)}, {}, 1, 0, 0, 3, 2));
    // The file is first read without the import, to show that the fixture really has the conflict
    // the import is meant to settle.
    flaMovie movie;
    ASSERT_TRUE(movie.ReadMovieFromBuffer(file.data(), int(file.size()), nullptr));
    auto* shape = dynamic_cast<flaGeometry*>(movie.GetCharacter(1));
    ASSERT_NE(shape, nullptr);
    // The sub-geometries walked below come from this expanded form, so it has to be built first
    // and is released once the raw drawing has been checked.
    ASSERT_TRUE(shape->BuildBloated());
    {
        // Without the import's pass the drawing is incoherent.
        ShapeScene scratch;
        FL_FlashImportPalette palette(movie, *scratch.scene->GetPalList(), UT_String("walk"), scratch.scene->GetId());
        // Registers the shape's colours before BuildLayer() looks them up in the palette.
        palette.ImportShape(*shape);
        VS_Matrix matrix;
        // The negative y scale flips the axis, since y grows downwards in SWF.
        matrix.ScaleMatrix(5000.0f, -5000.0f, 0.0f);
        std::unique_ptr<GR_VectorDrawingObj> raw(new GR_VectorDrawingObj);
        for (const auto& sub : shape->GetSubGeometries())
            FL_FlashImportCharacter::BuildLayer(raw.get(), *sub, palette, matrix);
        ASSERT_FALSE(GR_VectorDrawingObjFriend::IsDrawingColorCoherent(raw.get())) << "the fixture disagrees";
    }
    shape->DestroyBloated();

    ShapeScene s;
    auto reverse = s.Import(file);
    ASSERT_NE(reverse, nullptr);
    ASSERT_NE(s.FirstDrawing(), nullptr);
    // The same check that fails on the raw layers must hold after the import, so the difference is
    // due to the import's own pass.
    EXPECT_TRUE(GR_VectorDrawingObjFriend::IsDrawingColorCoherent(s.FirstDrawing()));
    const QImage image = s.Render();
    const QRect box = Drawn(image);
    // Coherence alone could be had by dropping the fill; the rendered box shows that something is
    // left of it.
    ASSERT_GT(box.width(), 4) << "the square is still drawn";
}

// The drawing as a project file stores it.
std::string StoredDrawing(const GR_DrawingObj& drawing)
{
    // Comparing the stored bytes catches differences that a rendering could hide, such as another
    // order of strokes. The length is passed because the bytes may contain zeros.
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    drawing.Store(store);
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
}

TEST(SwfImportShapes, DrawingsBuiltOnHelperThreadsAreStoredAsOneThreadBuildsThem)
{
    // Squares of many colours, some with a line, some whose sides disagree
    // and need the merge, one with a curve per side.
    std::vector<Bytes> tags;
    constexpr int kShapes = 300;
    for (int id = 1; id <= kShapes; ++id) {
        // The unsigned product wraps modulo 2^32 and scatters neighbouring ids over the colour
        // range. Setting the low byte makes the alpha 255.
        const std::uint32_t rgba = std::uint32_t(id * 2654435761u) | 0xFF;
        const int size = 200 + 7 * id;
        // The three kinds take turns, 100 shapes each. Ids with remainder 1 get line widths from 1
        // to 58 twips: as 60 is divisible by 3, id % 60 is not 0 for them and no hairline appears.
        if (id % 3 == 0)
            tags.push_back(RectShape(id, 0, 0, size, size, {Solid(rgba), Solid(0x0000FFFF)}, {}, 1, 0, 0, 3, 2));
        else if (id % 3 == 1)
            tags.push_back(RectShape(id, 0, 0, size, size / 2, {Solid(rgba)}, {Line{unsigned(id % 60), 0x000000FF}},
                                     1, 0, 1));
        else
            tags.push_back(SolidRectShape(id, id, 0, id + size, size, rgba));
    }
    tags.push_back(ShowFrame());
    tags.push_back(End());
    const Bytes file = Movie(Header{}, tags);
    flaMovie movie;
    ASSERT_TRUE(movie.ReadMovieFromBuffer(file.data(), int(file.size()), nullptr));
    ShapeScene s;
    // Both ways of building use this one palette, so equal styles resolve to the same colour ids
    // and the stored bytes can be compared.
    FL_FlashImportPalette palette(movie, *s.scene->GetPalList(), UT_String("walk"), s.scene->GetId());
    VS_Matrix matrix;
    matrix.ScaleMatrix(5000.0f, -5000.0f, 0.0f);

    std::vector<std::unique_ptr<GR_VectorDrawingObj>> alone;
    // The builders get references to these cells, so the vector lives outside their scope. Growing
    // it moves the pointers and leaves the cells where they are.
    std::vector<std::unique_ptr<AS_DopeSheetDrawingObj>> helped;
    int settled = 0;
    {
        FL_DrawingBuilders builders(palette, 3);
        for (int id = 1; id <= kShapes; ++id) {
            auto* shape = dynamic_cast<flaGeometry*>(movie.GetCharacter(id));
            ASSERT_NE(shape, nullptr);
            ASSERT_TRUE(shape->BuildBloated());
            // The same styles again find the colours the first made.
            alone.emplace_back(FL_FlashImportCharacter::CreateDrawing(*shape, palette, matrix));
            // A third build on this thread, made just to read the result of FillDrawing(): false
            // marks a drawing whose sides disagreed. The drawing itself is thrown away.
            FL_FlashImportCharacter::Prepared check;
            std::unique_ptr<GR_VectorDrawingObj> raw(
                FL_FlashImportCharacter::BeginDrawing(*shape, palette, matrix, check));
            settled += FL_FlashImportCharacter::FillDrawing(raw.get(), check) ? 0 : 1;
            helped.push_back(std::make_unique<AS_DopeSheetDrawingObj>());
            // Next() is evaluated before Add() is entered, so the prepared data is filled in by
            // the time the drawing is handed over.
            builders.Add(FL_FlashImportCharacter::BeginDrawing(*shape, palette, matrix, builders.Next()),
                         *helped.back());
            // Released right after the hand-over, when a helper may not have finished. What
            // BeginDrawing() prepares must therefore not lean on the expanded shape.
            shape->DestroyBloated();
            if (id % 50 == 0)
                builders.Collect(false);
        }
        // Must follow the last Add() and precede the comparison, which reads the finished drawings
        // from the cells.
        builders.Collect(true);
    }
    // 300 / 3 = 100, the ids divisible by 3.
    EXPECT_EQ(settled, kShapes / 3) << "the squares whose sides disagree are merged";
    for (std::size_t i = 0; i < alone.size(); ++i) {
        const GR_DrawingObj* built = helped[i]->GetLoadedDrawingObj();
        ASSERT_NE(built, nullptr) << "shape " << i + 1;
        EXPECT_EQ(StoredDrawing(*built), StoredDrawing(*alone[i])) << "shape " << i + 1;
    }
}

TEST(SwfImportShapes, ADefineTextBecomesADrawingOfItsGlyphsInItsColour)
{
    TextRun run;
    run.x = 2000;
    run.y = 3000;
    // A square, a bar, an index past the font's glyphs (skipped), the square.
    run.glyphs = {{0, 1000}, {1, 1000}, {5, 1000}, {0, 1000}};
    Glyph bar;
    // Narrower than the default glyph, so the two can be told apart by the width of their red
    // runs.
    bar.x1 = 256;
    bar.code = 'I';
    const Matrix at = Translate(0, 0);
    // Definitions come before their use: the font, then the text that draws with it, then the
    // placement of character 2.
    const Bytes file = Movie(Header{}, {DefineFont2(1, "Block", {Glyph{}, bar}), DefineText(2, 0, 0, 8000, 4000, run),
                                        PlaceObject2(1, 2, &at), ShowFrame(), End()});
    ShapeScene s;
    RecordingMessageHandler shown;
    auto reverse = s.Import(file);
    ASSERT_NE(reverse, nullptr);
    GR_VectorDrawingObj* drawing = s.FirstDrawing();
    ASSERT_NE(drawing, nullptr);
    // Four indices were given and one is past the two glyphs of the font, which leaves three.
    EXPECT_EQ(drawing->GetLayerCount(), 3u) << "one layer a glyph shown";
    const CM_Palette* palette = s.scene->GetPalList()->GetPaletteByName(UT_String("walk"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetColorCount(), 1u) << "the glyphs share the text's colour";

    const QImage image = s.Render();
    const QRect box = Drawn(image);
    ASSERT_GT(box.width(), 8);
    // Along the middle of the glyphs: three red runs, the second narrow.
    std::vector<int> runs;
    bool inside = false;
    const int y = box.center().y();
    for (int x = 0; x < image.width(); ++x) {
        const bool red = Distance(image.pixel(x, y), qRgb(255, 0, 0)) <= 40;
        // A change from not red to red opens a new run and the next step lengthens it, so a row of
        // ". r r . r" gives the runs 2 and 1.
        if (red && !inside)
            runs.push_back(0);
        if (red)
            ++runs.back();
        inside = red;
    }
    ASSERT_EQ(runs.size(), 3u);
    // The order is checked by width: square, bar, square. The two squares are the same glyph, and
    // two pixels allow for edges that fall differently on the pixel grid.
    EXPECT_GT(runs[0], 2 * runs[1]);
    EXPECT_NEAR(double(runs[0]), double(runs[2]), 2.0);
}
