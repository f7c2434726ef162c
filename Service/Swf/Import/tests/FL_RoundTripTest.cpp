// A scene exported to SWF by the program and imported again: the same
// drawings, frames and motion, the same colours where the renderer draws
// them, and no new colour through the palette tag.

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Text.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Project, exporter and renderer share this size, so a pixel of the first scene can be compared
// with the same pixel of the imported one.
constexpr int kTripWidth = 320;
constexpr int kTripHeight = 240;

// Largest difference in a single channel, alpha ignored. The tests use it with 1 to find flat
// areas and with 3 to accept an imported colour.
int RoundTripDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Frames count from 0. A null image comes back when the canvas has none, and the size checks in
// the tests then fail.
QImage RoundTripRendered(CDopeSheetObj* scene, int frame)
{
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_FrameRenderer renderer;
    renderer.Setup(true, unsigned(kTripWidth), unsigned(kTripHeight), &canvas, nullptr, &adaptor, 32);
    renderer.SetRenderScene(scene);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
    // used in a function that returns an image.
    EXPECT_TRUE(renderer.Render(frame, nullptr, nullptr));
    return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
}

// Adds up comparisons, each worth 0 or 1, so pegs and other kinds of level do not count.
int RoundTripDrawingLevels(CDopeSheetObj& scene)
{
    int n = 0;
    for (int i = 0; i < scene.GetNumberOfLevel(); ++i)
        n += scene.GetLevelListElem(i).GetLevel()->GetLevelType() == eVectorDrawingLevel;
    return n;
}

// The number of entries over the whole list; equal colours in two palettes count twice. The test
// compares it before and after the import.
std::size_t RoundTripColours(const CM_PaletteList& list)
{
    std::size_t n = 0;
    for (unsigned i = 0; i < list.GetPaletteCount(); ++i)
        n += list.GetPalette(i)->GetColorCount();
    return n;
}

} // namespace

TEST(SwfRoundTrip, AnExportedSceneImportsAsItWasDrawn)
{
    CAnimationSetObj project;
    project.SettingsChanged(24, kTripWidth, kTripHeight);
    // Points at a local object, so it is reset at the end of the test before the project goes out
    // of scope.
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Boxes"));
    project.SetCurrentDopeSheet(scene);
    scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t red = SceneTests::AddColour(palette, 95001, CM_Rgba(210, 20, 20, 255));
    const CM_ColorId_t blue = SceneTests::AddColour(palette, 95002, CM_Rgba(20, 30, 190, 255));
    GR_VectorDrawingObj* back = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*back, GR_Box2d(GR_Point2d(-1500, -1000), GR_Point2d(1500, 1000)), red);
    SceneTests::AddDrawnLevel(*scene, UT_String("Back"), back, 0.0, 3);
    GR_VectorDrawingObj* front = SceneTests::NewDrawing();
    // The blue box lies wholly inside the red one, so levels stacked in the wrong order would hide
    // it and show up in the pixel comparison.
    SceneTests::AddFilledBox(*front, GR_Box2d(GR_Point2d(-600, -400), GR_Point2d(200, 500)), blue);
    SceneTests::AddDrawnLevel(*scene, UT_String("Front"), front, 5.0, 3);
    // A peg turns a third box between frames 0 and 2.
    SceneTests::AddToScene(*scene, "peg Move: rot 0=0 2=30\nvector Arm < Move: A A A\n");
    // The level was made from the text description above; its drawing is now replaced by a box of
    // the same red.
    AS_DrawingLevelObj* arm = SceneTests::DrawingLevelNamed(*scene, "Arm");
    ASSERT_NE(arm, nullptr);
    GR_VectorDrawingObj* bar = SceneTests::NewDrawing();
    // Starts at x 1700, to the right of the back box that ends at 1500, so in its unturned
    // position it stands clear against the white background.
    SceneTests::AddFilledBox(*bar, GR_Box2d(GR_Point2d(1700, -400), GR_Point2d(2300, 400)), red);
    arm->GetDrawing(0u)->SetDrawingObj(bar);

    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("boxes.swf"));
    {
        AS_SceneExportIterator frames;
        // The range counts from 1, so 1 to 3 are the frames rendered as 0 to 2 below.
        frames.InitIterator(&project, true, 1, 3);
        // An empty list stands in when the project has no main palette list. Being static, it
        // outlives the exporter it is passed to.
        static const CM_PaletteList none;
        const CM_PaletteList* palettes = project.GetMainPaletteList();
        FL_FlashExport exporter(frames.InScenePlanning(), 24u, kTripWidth, kTripHeight, false, false, true, 80, false, false,
                                palettes ? *palettes : none, scene->GetId(), nullptr, nullptr);
        // The export takes two passes: the scenes are prepared, then BeginExport() is called, then
        // they are written. Stepping uses up an iterator, so each pass walks its own copy and
        // leaves the first one at the start.
        AS_SceneExportIterator scenes(frames);
        AS_CellIterator it;
        while (scenes.GetNextIterator(it))
            exporter.PrepareScene(it);
        exporter.BeginExport(frames.GetTotalNbOfFrames());
        AS_SceneExportIterator again(frames);
        while (again.GetNextIterator(it))
            exporter.ExportScene(it);
        ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path.toStdString()))));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The import command and the later parse both read from this array, so it has to stay alive
    // and unchanged until then.
    const QByteArray bytes = file.readAll();

    CDopeSheetObj* copy = project.AddDopeSheet(UT_String("Copy"));
    // Looked at through the same camera as the first scene.
    project.SetCurrentDopeSheet(copy);
    if (!copy->GetCurrentCamera())
        copy->SetCurrentCamera(copy->GetDefaultCamera());
    // Taken before the import, so the difference afterwards is what the import itself added.
    const std::size_t colours = RoundTripColours(*copy->GetPalList());
    RecordingMessageHandler shown;
    UT_SilentProgress progress;
    FL_FlashImportCommand command(bytes.constData(), int(bytes.size()), UT_String("boxes.swf"), *copy, project,
                                  progress);
    std::unique_ptr<UT_Command> reverse(command.Execute());
    ASSERT_NE(reverse, nullptr);
    // Back, Front and Arm, one drawing level for each box.
    EXPECT_EQ(RoundTripDrawingLevels(*copy), 3);
    int pegs = 0;
    // Exactly one: the two boxes that stand still must not be given a peg.
    for (int i = 0; i < copy->GetNumberOfLevel(); ++i)
        pegs += copy->GetLevelListElem(i).GetLevel()->GetLevelType() == ePegLevel;
    EXPECT_EQ(pegs, 1) << "the turning box moves under a peg";
    // Through the palette tag every colour is found again; a movie without
    // it (the export does not register scene drawings' colours in the tag
    // yet) gets one new colour per distinct fill.
    flaMovie read;
    // Reads the exported bytes a second time, apart from the import, to learn which of the two
    // colour counts to expect.
    ASSERT_TRUE(read.ReadMovieFromBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()),
                                         nullptr));
    const flaPalette* tag = read.GetExistingPaletteInformation();
    // A missing tag and a tag without keys are treated alike. In that case two colours are added,
    // not three, because the back box and the arm share the same red.
    if (tag && tag->GetKeyCount() > 0)
        EXPECT_EQ(RoundTripColours(*copy->GetPalList()), colours);
    else
        EXPECT_EQ(RoundTripColours(*copy->GetPalList()), colours + 2);
    // Frame 1 lies between the two rotation keys, so the in-between position is compared as well
    // as the ends.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const QImage reference = RoundTripRendered(scene, frame);
        const QImage imported = RoundTripRendered(copy, frame);
        ASSERT_EQ(reference.size(), imported.size());
        int probes = 0, differing = 0;
        // The margin of 8 keeps the neighbours 4 pixels away inside the image. The grid has 51
        // columns and 38 rows, at most 1938 probes a frame.
        for (int y = 8; y < kTripHeight - 8; y += 6)
            for (int x = 8; x < kTripWidth - 8; x += 6) {
                const QRgb want = reference.pixel(x, y);
                bool inside = true;
                // A probe counts when the pixels 4 to the left, right, above and below have its
                // colour in the reference. Probes near an outline are dropped, since soft edges
                // may differ slightly without the drawing being wrong.
                for (int d = -4; d <= 4 && inside; d += 4)
                    inside = RoundTripDistance(reference.pixel(x + d, y), want) <= 1 &&
                             RoundTripDistance(reference.pixel(x, y + d), want) <= 1;
                if (!inside)
                    continue;
                ++probes;
                // The counter goes up for each differing probe, but the message is printed for the
                // first five, which keeps a badly wrong frame readable.
                if (RoundTripDistance(imported.pixel(x, y), want) > 3 && ++differing <= 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << imported.pixel(x, y) << " for "
                                  << want;
            }
        // Guards the next check, which would also hold if no probe had been made.
        EXPECT_GT(probes, 100);
        EXPECT_EQ(differing, 0) << "of " << probes;
    }
    CAnimationSetObj::s_pAS = nullptr;
}

TEST(SwfRoundTrip, AnExportedTextImportsAsItsGlyphsWhereTheRendererDrawsThem)
{
    // Declared first and so destroyed last: the fonts are there for the layout, the export and the
    // import alike.
    FakeFonts fonts;
    CAnimationSetObj project;
    project.SettingsChanged(24, kTripWidth, kTripHeight);
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Title"));
    project.SetCurrentDopeSheet(scene);
    scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 95011, CM_Rgba(20, 120, 40, 255));
    // Squares at their advances, "AV" kerned closer, a letter spacing on the
    // second line and a turned, scaled layer.
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    auto* text = new GR_TextLayer;
    text->setSize(300);
    text->setFillColor(ink.GetValue());
    text->insertString(UT_String("AVB"));
    // Splits the text into "AVB" and "CD", the two lines counted as static texts further down.
    text->insertCharacter(GR_TextLayer::usEol);
    text->setKerning(4);
    text->insertString(UT_String("CD"));
    // The same matrix is set on the layer and later applied to the reference outlines, so both are
    // placed alike. With unequal scales a turn does not commute, so an export that mixes up the
    // order of scale and rotation would show.
    GR_Matrix2x3 turned = GR_Matrix2x3::CreateScale(GR_Vector2d(1.2, 0.9));
    turned *= GR_Matrix2x3::CreateRotate(0.2);
    turned.Translate(GR_Vector2d(-1800, 300));
    text->setTransform(turned);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertTextNodeAt(at, *new GR_TextNode(text));
    SceneTests::AddDrawnLevel(*scene, UT_String("Title"), drawing, 0.0, 1);
    // The reference: the layout's glyph outlines through the layer's
    // transform, as an ordinary drawing of another scene.
    CDopeSheetObj* outlines = project.AddDopeSheet(UT_String("Outlines"));
    // This scene is not made current, so "Title" stays the current scene for the export.
    outlines->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    outlines->AddDefaultCamera(kTripWidth, kTripHeight);
    GR_VectorDrawingObj* glyphs = SceneTests::NewDrawing();
    // The text pointer is read here after its node went into the drawing, so the layer must still
    // be alive at this point.
    const GR_Layer* layout = text->getDrawing(nullptr)->GetTopLayer();
    ASSERT_NE(layout, nullptr);
    for (const GR_VectorStroke* stroke : layout->GetStrokes()) {
        const GR_BezierPath2d& path = stroke->GetPath();
        std::vector<GR_Point2d> corners;
        // Takes the start point of each segment and drops the control points. That is enough for
        // squares with straight sides, where four segments give four corners; curved glyphs would
        // need their control points too.
        for (unsigned k = 0; k < path.GetSegmentCount(); ++k)
            corners.push_back(turned.Transform(path.GetSegmentBezier(k).m_points[0]));
        // One filled outline per stroke, which relies on a stroke running once around its glyph.
        SceneTests::AddFilledOutline(*glyphs, corners.data(), int(corners.size()), ink);
    }
    SceneTests::AddDrawnLevel(*outlines, UT_String("Glyphs"), glyphs, 0.0, 1);

    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("title.swf"));
    {
        AS_SceneExportIterator frames;
        // A single frame, matching the one frame the title level covers.
        frames.InitIterator(&project, true, 1, 1);
        static const CM_PaletteList none;
        const CM_PaletteList* palettes = project.GetMainPaletteList();
        FL_FlashExport exporter(frames.InScenePlanning(), 24u, kTripWidth, kTripHeight, false, false, true, 80, false,
                                false, palettes ? *palettes : none, scene->GetId(), nullptr, nullptr);
        // Prepare, begin, write and end in the same order as in the first test, again with a fresh
        // copy of the iterator for each pass.
        AS_SceneExportIterator scenes(frames);
        AS_CellIterator it;
        while (scenes.GetNextIterator(it))
            exporter.PrepareScene(it);
        exporter.BeginExport(frames.GetTotalNbOfFrames());
        AS_SceneExportIterator again(frames);
        while (again.GetNextIterator(it))
            exporter.ExportScene(it);
        ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path.toStdString()))));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    flaMovie read;
    ASSERT_TRUE(read.ReadMovieFromBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()),
                                         nullptr));
    int texts = 0;
    // Looks into the file itself: text flattened to plain shapes could still render correctly, and
    // this count would then be 0.
    for (int i = 0; i < read.GetCharacterCount(); ++i)
        texts += dynamic_cast<flaTextGeometry*>(read.GetCharacterAt(i)) != nullptr;
    EXPECT_EQ(texts, 2) << "one static text a line";

    CDopeSheetObj* copy = project.AddDopeSheet(UT_String("Copy"));
    project.SetCurrentDopeSheet(copy);
    if (!copy->GetCurrentCamera())
        copy->SetCurrentCamera(copy->GetDefaultCamera());
    UT_SilentProgress progress;
    FL_FlashImportCommand command(bytes.constData(), int(bytes.size()), UT_String("title.swf"), *copy, project,
                                  progress);
    std::unique_ptr<UT_Command> reverse(command.Execute());
    ASSERT_NE(reverse, nullptr);
    // The import is compared with the outline scene and not with the text layer, so its glyphs are
    // measured against the layout's own geometry.
    const QImage reference = RoundTripRendered(outlines, 0);
    const QImage imported = RoundTripRendered(copy, 0);
    ASSERT_EQ(reference.size(), imported.size());
    int inked = 0, differing = 0;
    // A finer grid than in the first test, since glyphs are much smaller than the boxes. The
    // margin of 4 leaves room for the window of 3 pixels either way.
    for (int y = 4; y < kTripHeight - 4; y += 2)
        for (int x = 4; x < kTripWidth - 4; x += 2) {
            const QRgb want = reference.pixel(x, y);
            bool inside = true;
            // The full window of 7 x 7 pixels must be of one colour; the first pixel that differs
            // ends both loops.
            for (int d = -3; d <= 3 && inside; ++d)
                for (int e = -3; e <= 3 && inside; ++e)
                    inside = RoundTripDistance(reference.pixel(x + d, y + e), want) <= 1;
            if (!inside)
                continue;
            // Flat white background passes the window test too, so probes that lie in the ink are
            // counted apart.
            inked += RoundTripDistance(want, qRgb(20, 120, 40)) <= 3;
            if (RoundTripDistance(imported.pixel(x, y), want) > 3 && ++differing <= 5)
                ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << imported.pixel(x, y) << " for "
                              << want;
        }
    // Two blank images would agree everywhere; this makes sure that glyphs were really compared.
    EXPECT_GT(inked, 200) << "the squares are drawn";
    EXPECT_EQ(differing, 0);
    CAnimationSetObj::s_pAS = nullptr;
}
