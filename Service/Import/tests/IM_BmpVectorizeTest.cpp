/*
 * Vectorises small pictures painted in memory or written as PNG files and checks the strokes,
 * colours, palettes, cells and undo steps that result. Project builds a scene from a line of text
 * and has to outlive the vectorisers that work on it. Tests of whole commands take its State as a
 * string before the work, after it, and after undo and redo, and compare the strings. Tests of
 * geometry convert pixels into page units, where the picture's width spans 5000 units around the
 * origin. A vectoriser keeps its palette between pictures, so several tests depend on where its
 * scope ends.
 */
#include "Service/Import/IM_BmpVectorize.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BandPool.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Import/DS_VectorizeBmpCmd.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/Import/IM_ColorPalette.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/CvnTestSpec.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QImage>
#include <QPainter>
#include <QImageWriter>
#include <QPixmap>
#include <QRect>

#include "Service/Geometry/Access/GR_PageObj.h"

#include "Service/Geometry/Access/GR_PageElementObj.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Geometry/GR_PageStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace SceneTests;

namespace {

using Grey = BM_PixelMap<BM_PixelGray8>;
using Rgb = BM_PixelMap<BM_PixelRgb24>;
using Rgba = BM_PixelMap<BM_PixelRgba32>;

// Each pixel is set, so a test's picture does not depend on what a new map holds.
Grey GreyFilled(unsigned width, unsigned height, std::uint8_t value)
{
    Grey map(width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            map.GetPixelAt(x, y)->v = value;
    return map;
}

// Paints columns x0 to x1 - 1 and rows y0 to y1 - 1: 3, 2, 9, 8 covers 6 x 6 pixels. Nothing is
// clipped, so the block must lie within the map.
void GreyBlock(Grey& map, unsigned x0, unsigned y0, unsigned x1, unsigned y1, std::uint8_t value)
{
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x)
            map.GetPixelAt(x, y)->v = value;
}

Rgba RgbaFilled(unsigned width, unsigned height, BM_PixelRgba32 value)
{
    Rgba map(width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            *map.GetPixelAt(x, y) = value;
    return map;
}

// The map keeps eight pixels to a byte with the leftmost in the highest bit, and a cleared bit is
// ink. For x = 20 that is byte 2 (20 >> 3), shifted right by 7 - 4 = 3.
bool Ink(BM_PixelMap<BM_Pixel1> const& map, unsigned x, unsigned y)
{
    return !((map.GetRow(y)[x >> 3] >> (7 - (x & 7))) & 1);
}

// Bounds the points of the paths, not only their knots, so for a curved stroke the box can be
// larger than the curve itself. Without strokes the box stays empty.
GR_Box2d StrokesBox(IM_BmpVectorize const& vectorizer)
{
    GR_Box2d box;
    for (auto const& stroke : vectorizer.GetResultStrokes())
        for (std::size_t i = 0; i < stroke->GetPath().GetPointCount(); ++i)
            box.Add(stroke->GetPath().GetPoint(i), GR_Constants::kClosed);
    return box;
}

// The palettes as text, for stored-state comparisons beside the digest.
std::string Palettes(CAnimationSetObj const& project)
{
    // One line per palette in list order, "name: colour colour". An empty palette still gives a
    // line, so one left behind changes the text. Only names are compared here, not colour values.
    std::string text;
    CM_PaletteList const& list = *project.GetCurrentPaletteList();
    for (unsigned i = 0; i < list.GetPaletteCount(); ++i) {
        text += list.GetPalette(i)->GetName().utf8() + ":";
        for (CM_BaseColorObj const* colour : *list.GetPalette(i))
            text += " " + colour->GetName().utf8();
        text += "\n";
    }
    return text;
}

// Sets the global project pointer for its lifetime, so only one may exist at a time; tests that
// need several make them one after another. The scene pointer belongs to the project and ends with
// it. The description must contain a scene called Main.
struct Project
{
    explicit Project(char const* description)
        : project(BuildProject(description))
    {
        // Undo puts removed cells back through the cell drops.
        DD_InstallCellDrops();
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
    }
    // The destructor body runs before the members go, so the global pointer is already null while
    // the project is being destroyed.
    ~Project() { CAnimationSetObj::s_pAS = nullptr; }
    // An iterator of the caller's own on one cell: selection and current position are the same
    // frame and column of group 1. Frames and columns count from 0.
    AS_CellIterator At(int frame, int column) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, frame, column, frame, column);
        it.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, column));
        return it;
    }
    std::string State() const { return Digest(*project) + Palettes(*project); }
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

// The bitmap level's drawings get pictures: a black square at a place of
// the drawing's own.
void GivePictures(AS_DrawingLevelObj& level)
{
    // Drawing n has its square in columns 4 + 10n to 9 + 10n, so the pictures differ and can be
    // told apart. In 40 columns there is room for four drawings: for n = 3 the square ends exactly
    // at the right edge.
    int n = 0;
    for (auto it = level.BeginDrawing(); it != level.EndDrawing(); ++it, ++n) {
        auto* picture = new Grey(GreyFilled(40, 20, 255));
        GreyBlock(*picture, 4 + unsigned(n) * 10, 4, 10 + unsigned(n) * 10, 12, 0);
        it->second->SetDrawingObj(new GR_BitmapDrawingObj(new BM_QVXBitmap(picture)));
    }
}

} // namespace

TEST(IM_BmpVectorize, black_and_white_inks_up_to_the_threshold_and_fills_with_colour_3)
{
    Project p("scene Main\nvector V: _");
    Grey picture = GreyFilled(30, 10, 255);
    GreyBlock(picture, 3, 2, 9, 8, 127);
    GreyBlock(picture, 18, 2, 24, 8, 128);
    // Counted before the first vectoriser exists, because that one adds a palette which stays.
    const std::size_t palettes = p.project->GetCurrentPaletteList()->GetPaletteCount();
    {
        // The block ends the vectoriser before the palettes are counted. Its palette holds colour
        // 3 by then and stays in the list; a palette still empty at that moment is taken out
        // again.
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get());
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&picture));
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(vectorizer.GetThresholdMap(), nullptr);
        EXPECT_TRUE(Ink(*vectorizer.GetThresholdMap(), 5, 5)) << "127 is ink";
        EXPECT_FALSE(Ink(*vectorizer.GetThresholdMap(), 20, 5)) << "128 is not";
        ASSERT_FALSE(vectorizer.GetResultStrokes().empty());
        const GR_Box2d box = StrokesBox(vectorizer);
        // 30 pixels span 5000 units, so the ink from column 3 to column 9 lies between -2000 and
        // -1000. The tolerance of 60 is about a third of a pixel (166.7 units). A traced 128 block
        // would push the right side to 24 * 5000 / 30 - 2500 = 1500.
        EXPECT_NEAR(box.m_min.x, 3 * 5000.0 / 30 - 2500, 60);
        EXPECT_NEAR(box.m_max.x, 9 * 5000.0 / 30 - 2500, 60);
        CM_Palette const* palette = vectorizer.GetImportPalette()->GetPalette();
        ASSERT_NE(palette, nullptr);
        ASSERT_EQ(palette->GetColorCount(), 1u);
        EXPECT_EQ((*palette->begin())->GetColorId(), CM_ColorId_t(std::int64_t{3}));
        EXPECT_TRUE(vectorizer.GetImportPalette()->IsAnnounced());
        EXPECT_EQ(p.project->GetUndoRedoManager()->GetUndoLabel().utf8(), "Remove Palette");
    }
    EXPECT_EQ(p.project->GetCurrentPaletteList()->GetPaletteCount(), palettes + 1);
    {
        // Colour 3 exists now: a second vectoriser uses it and adds none.
        IM_BmpVectorize again(p.At(0, 0), p.project.get());
        std::unique_ptr<GR_VectorDrawingObj> drawing(again.VectorizeBitmap(&picture));
        // The second vectoriser has a palette of its own as long as it lives, with nothing in it.
        // It is in the list at this point, which is why the count is compared only after the
        // block.
        EXPECT_EQ(again.GetImportPalette()->GetPalette()->GetColorCount(), 0u);
    }
    EXPECT_EQ(p.project->GetCurrentPaletteList()->GetPaletteCount(), palettes + 1) << "its empty palette went";
}

// Row by row from the top left the picture shows white, a, b and, from row 4 on, c. The names 1, 2
// and 3 follow that order, and white gets none. a and b differ by 1 in red alone and still must
// stay two colours, so nothing may be merged by similarity.
TEST(IM_BmpVectorize, the_colour_kind_names_colours_in_order_of_first_sight_and_reuses_them)
{
    Project p("scene Main\nvector V: _");
    Rgb picture(8, 8);
    const BM_PixelRgb24 white{255, 255, 255}, a{10, 20, 30}, b{11, 20, 30}, c{200, 0, 0};
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            *picture.GetPixelAt(x, y) = y < 4 ? (x < 2 ? white : x < 5 ? a : b) : (x < 4 ? c : white);
    IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), BM_BmpVectorizeBase::eColor, false, false);
    std::unique_ptr<GR_VectorDrawingObj> first(vectorizer.VectorizeBitmap(&picture));
    CM_Palette const* palette = vectorizer.GetImportPalette()->GetPalette();
    ASSERT_NE(palette, nullptr);
    std::vector<std::string> names;
    std::vector<CM_Rgba> values;
    for (CM_BaseColorObj const* colour : *palette)
        names.push_back(colour->GetName().utf8());
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3"})) << "white is background; a channel apart is apart";
    EXPECT_FALSE(vectorizer.GetResultStrokes().empty());

    // The second picture holds only c and white. c was met in the first one, so the palette must
    // stay at three colours.
    Rgb later(4, 4);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            *later.GetPixelAt(x, y) = x < 2 ? c : white;
    std::unique_ptr<GR_VectorDrawingObj> second(vectorizer.VectorizeBitmap(&later));
    EXPECT_EQ(palette->GetColorCount(), 3u) << "a colour met before is reused";
}

// The first picture brings a and then red into the palette; the second shows only red and white.
// Red is thus the first colour of the second picture but the second of the palette, and a mix-up
// of the two numberings would paint it with a's colour.
TEST(IM_BmpVectorize, a_second_picture_through_one_vectoriser_gets_the_colours_of_its_own_pixels)
{
    Project p("scene Main\nvector V: _");
    const BM_PixelRgb24 white{255, 255, 255}, a{10, 20, 30}, c{200, 0, 0};
    Rgb first(8, 8), second(8, 8);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x) {
            *first.GetPixelAt(x, y) = x < 4 ? a : c;
            *second.GetPixelAt(x, y) = x < 4 ? c : white;
        }
    IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), BM_BmpVectorizeBase::eColor, false, false);
    std::unique_ptr<GR_VectorDrawingObj> one(vectorizer.VectorizeBitmap(&first));
    std::unique_ptr<GR_VectorDrawingObj> two(vectorizer.VectorizeBitmap(&second));
    CM_Palette const* palette = vectorizer.GetImportPalette()->GetPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->GetColorCount(), 2u);
    // The palette keeps the order of first sight, so the second entry is the red.
    const CM_ColorId_t red = (*std::next(palette->begin()))->GetColorId();
    ASSERT_FALSE(vectorizer.GetResultStrokes().empty());
    for (auto const& stroke : vectorizer.GetResultStrokes()) {
        const GR_Color* left = stroke->GetFirstColor().get();
        const GR_Color* right = stroke->GetSecondColor().get();
        // White is background and gives no colour, and there is none outside the picture either.
        // Each boundary of the red area therefore has a colour on exactly one side.
        EXPECT_NE(bool(left), bool(right)) << "red beside white";
        if (const GR_Color* colour = left ? left : right) {
            EXPECT_EQ(colour->GetColorID(), red) << "the red met in the first picture";
        }
    }
}

// Widths run from 1 to 12 and start again, so 12 stripes take 78 columns and 300 take 1950. Blue
// stays at 140 or below, so no stripe is white, and neighbours differ because their numbers modulo
// the colour count differ. Every edge must come back as a stroke at its exact column with the
// colours of the right pair.
TEST(IM_BmpVectorize, stripes_one_to_twelve_pixels_wide_keep_their_edges_and_colours)
{
    Project p("scene Main\nvector V: _");
    struct Case
    {
        char const* name;
        unsigned stripes, colours;
    };
    // Past 255 colours the numbers no longer fit a byte a pixel.
    const Case cases[] = {{"five colours", 12, 5}, {"three hundred colours", 300, 300}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // stripeOf holds the stripe of each column and edges the first column of each stripe but
        // the first. The widths 1, 2, 3, 4 give the edges 1, 3, 6.
        std::vector<unsigned> edges, stripeOf;
        for (unsigned stripe = 0; stripe < c.stripes; ++stripe) {
            if (stripe > 0)
                edges.push_back(unsigned(stripeOf.size()));
            stripeOf.insert(stripeOf.end(), 1 + stripe % 12, stripe);
        }
        // The low and the high byte of the number go into red and green, so 300 numbers stay
        // apart: 44 becomes (44, 0, 140) and 300 would be (44, 1, 0).
        auto colourOf = [&](unsigned stripe) {
            const unsigned i = stripe % c.colours;
            return BM_PixelRgb24{std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i % 3 * 70)};
        };
        const unsigned w = unsigned(stripeOf.size()), h = 6;
        Rgb picture(w, h);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                *picture.GetPixelAt(x, y) = colourOf(stripeOf[x]);
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), BM_BmpVectorizeBase::eColor, false, false);
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&picture));
        CM_Palette const* palette = vectorizer.GetImportPalette()->GetPalette();
        ASSERT_NE(palette, nullptr);
        ASSERT_EQ(palette->GetColorCount(), c.colours);
        // Colours enter the palette in order of first sight, and the first row shows them from
        // left to right, so ids[i] belongs to the colour with number i.
        std::vector<CM_ColorId_t> ids;
        for (CM_BaseColorObj const* colour : *palette)
            ids.push_back(colour->GetColorId());
        // Each edge between two stripes: a vertical stroke at its place
        // with the colours of both stripes.
        std::vector<unsigned> found;
        for (auto const& stroke : vectorizer.GetResultStrokes()) {
            // A stroke with a colour on one side only lies on the picture's own border and is no
            // edge between stripes.
            if (!stroke->GetFirstColor() || !stroke->GetSecondColor())
                continue;
            GR_Box2d own;
            for (std::size_t i = 0; i < stroke->GetPath().GetPointCount(); ++i)
                own.Add(stroke->GetPath().GetPoint(i), GR_Constants::kClosed);
            EXPECT_NEAR(own.m_min.x, own.m_max.x, 1e-3) << "vertical";
            // Turns page units back into columns. With 78 columns the edge at 3 lies at 3 * 5000 /
            // 78 - 2500 = -2307.7, and the formula gives 3 again.
            const double pixel = (own.m_min.x + 2500.0) * w / 5000.0;
            const unsigned edge = unsigned(std::lround(pixel));
            EXPECT_NEAR(pixel, edge, 1e-3);
            found.push_back(edge);
            // These two stop the test before edge - 1 and edge are used as indices below.
            ASSERT_GT(edge, 0u);
            ASSERT_LT(edge, w);
            // Compared as a set, because which of the two sides a stroke calls first is left open.
            const std::set<CM_ColorId_t> sides{stroke->GetFirstColor()->GetColorID(),
                                               stroke->GetSecondColor()->GetColorID()};
            EXPECT_EQ(sides, (std::set<CM_ColorId_t>{ids[stripeOf[edge - 1] % c.colours],
                                                     ids[stripeOf[edge] % c.colours]}))
                << "edge " << edge;
        }
        // The order of the strokes is not tested here, so the columns are sorted. Equal lists then
        // mean that no edge is lacking and none was traced twice.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, edges);
    }
}

// The width always maps to 5000 units and the height follows at the same scale, which puts the
// origin at the picture's centre. The three pictures cover ink, an opaque texture and a texture
// with alpha.
TEST(IM_BmpVectorize, placement_spans_5000_units_centred_and_textures_fill_a_page_box)
{
    Project p("scene Main\nvector V: _");
    {
        // 1000 pixels give 5 units each, so the tolerance of 5 is one pixel, and the height of 500
        // pixels spans 2500 units, from -1250 to 1250.
        Grey black = GreyFilled(1000, 500, 0);
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get());
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&black));
        const GR_Box2d box = StrokesBox(vectorizer);
        // The fitted corners may round off by a fraction of a pixel.
        EXPECT_NEAR(box.m_min.x, -2500, 5);
        EXPECT_NEAR(box.m_max.x, 2500, 5);
        EXPECT_NEAR(box.m_min.y, -1250, 5);
        EXPECT_NEAR(box.m_max.y, 1250, 5);
    }
    {
        // Without alpha the texture is exactly the rectangle.
        Rgba opaque = RgbaFilled(40, 20, {90, 40, 10, 255});
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), BM_BmpVectorizeBase::eTextured, true, false);
        // The texture kind starts with a threshold of 254, without one being passed in.
        EXPECT_EQ(vectorizer.GetThreshold(), 254);
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&opaque));
        EXPECT_TRUE(vectorizer.IsOpaque());
        ASSERT_EQ(vectorizer.GetResultStrokes().size(), 1u);
        GR_BezierPath2d const& path = vectorizer.GetResultStrokes().front()->GetPath();
        const GR_Box2d box = StrokesBox(vectorizer);
        // Compared without tolerance: the outline of an opaque texture is set from the picture's
        // size, not fitted to traced pixels.
        EXPECT_EQ(box.m_min.x, -2500);
        EXPECT_EQ(box.m_max.x, 2500);
        EXPECT_EQ(box.m_min.y, -1250);
        EXPECT_EQ(box.m_max.y, 1250);
        // The box alone would also fit a shape that only touches the four sides. This asks of
        // every point that it lies on the line of one of them.
        for (std::size_t i = 0; i < path.GetPointCount(); ++i) {
            const GR_Point2d point = path.GetPoint(i);
            EXPECT_TRUE(point.x == -2500 || point.x == 2500 || point.y == -1250 || point.y == 1250)
                << "on the rectangle: " << point.x << "," << point.y;
        }
        EXPECT_TRUE(vectorizer.GetImportPalette()->GetPalette()->IsHidden());
    }
    {
        // With alpha: what is not transparent, widened by 3 pixels.
        Rgba square = RgbaFilled(40, 40, {0, 0, 0, 0});
        for (unsigned y = 15; y < 25; ++y)
            for (unsigned x = 15; x < 25; ++x)
                *square.GetPixelAt(x, y) = {200, 10, 10, 255};
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), BM_BmpVectorizeBase::eTextured, false, false);
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&square));
        EXPECT_FALSE(vectorizer.IsOpaque());
        const GR_Box2d box = StrokesBox(vectorizer);
        // The square covers columns 15 to 24; 3 pixels more on each side make it 12 to 28, which
        // is -1000 to 1000 at 125 units a pixel. The tolerance is just over one pixel.
        EXPECT_NEAR(box.m_min.x, 12 * 125.0 - 2500, 130);
        EXPECT_NEAR(box.m_max.x, 28 * 125.0 - 2500, 130);
    }
}

// A preview must leave the project as it was. No undo step, no palette object in the vectoriser
// and no entry in the list may come of it, for each of the three kinds.
TEST(IM_BmpVectorize, a_preview_announces_nothing_and_leaves_no_palette)
{
    Project p("scene Main\nvector V: _");
    CM_PaletteList const& list = *p.project->GetCurrentPaletteList();
    const std::size_t palettes = list.GetPaletteCount();
    Grey picture = GreyFilled(40, 40, 255);
    GreyBlock(picture, 10, 10, 30, 30, 0);
    for (auto type : {BM_BmpVectorizeBase::eDefault, BM_BmpVectorizeBase::eColor, BM_BmpVectorizeBase::eTextured}) {
        SCOPED_TRACE(int(type));
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get());
        QPixmap preview;
        // Before Init there is no bitmap to show, and the call answers false. The same call
        // succeeds after Init has been given the picture.
        EXPECT_FALSE(vectorizer.GetPreview(preview, QRect(0, 0, 64, 64), 127, 0, type, nullptr)) << "no bitmap";
        vectorizer.Init(&picture);
        ASSERT_TRUE(vectorizer.GetPreview(preview, QRect(0, 0, 64, 64), 127, 0, type, nullptr));
        EXPECT_EQ(p.project->GetUndoRedoManager()->GetUndoCount(), 0u);
        EXPECT_EQ(vectorizer.GetImportPalette()->GetPalette(), nullptr);
        EXPECT_EQ(list.GetPaletteCount(), palettes);
        ASSERT_FALSE(preview.isNull());
        // Scaled from 40 to 64 pixels, the square from 10 to 30 covers 16 to 48. The point 32, 32
        // is in its middle, and 1, 1 is on the paper around it.
        const QImage image = preview.toImage();
        EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
        if (type == BM_BmpVectorizeBase::eColor) {
            EXPECT_EQ(vectorizer.GetThresholdMap(), nullptr) << "the colour kind makes no threshold map";
        }
        if (type == BM_BmpVectorizeBase::eDefault) {
            EXPECT_EQ(image.pixel(32, 32), qRgb(0, 0, 0)) << "the square in black";
        }
    }
}

// Shapes at the limits: a single pixel, one row of 100,000 pixels at 0.05 units each, and pictures
// without any boundary inside. Each must end with a drawing, even where nothing is traced.
TEST(IM_BmpVectorize, odd_sizes_and_plain_pictures_finish)
{
    Project p("scene Main\nvector V: _");
    struct Case
    {
        char const* name;
        unsigned width, height;
        std::uint8_t value;
    };
    const Case cases[] = {{"one pixel", 1, 1, 0}, {"a long line", 100000, 1, 0}, {"all white", 50, 50, 255},
                          {"all black", 50, 50, 0}};
    for (auto type : {BM_BmpVectorizeBase::eDefault, BM_BmpVectorizeBase::eColor})
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (type == BM_BmpVectorizeBase::eColor ? " in colour" : ""));
            Grey picture = GreyFilled(c.width, c.height, c.value);
            IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), type, false, false);
            std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&picture));
            EXPECT_NE(drawing, nullptr);
            // Only the white picture may come out without strokes. In the others the picture's own
            // border is the boundary.
            EXPECT_EQ(vectorizer.GetResultStrokes().empty(), c.value == 255) << "ink or colour gives strokes";
            for (auto const& stroke : vectorizer.GetResultStrokes())
                EXPECT_TRUE(stroke->GetPath().IsFinite());
        }
}

// The threshold map goes to the tracer a byte at a time: ink in the first
// and the last column is kept whatever the width, and nothing is added
// past the last.
TEST(IM_BmpVectorize, ink_in_the_first_and_last_columns_reaches_both_edges_at_any_width)
{
    // The widths lie on both sides of 8 and 16, so the last byte of a row holds one pixel, a few,
    // or is full.
    Project p("scene Main\nvector V: _");
    for (const unsigned width : {1u, 3u, 7u, 8u, 9u, 13u, 16u, 23u}) {
        SCOPED_TRACE(width);
        Grey picture = GreyFilled(width, 12, 255);
        // One bar in the first column and one in the last, from row 2 to row 9. The rows above and
        // below stay white, so neither bar touches the top or the bottom.
        GreyBlock(picture, 0, 2, 1, 10, 0);
        GreyBlock(picture, width - 1, 2, width, 10, 0);
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get());
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&picture));
        // From width 3 on at least one white column parts the bars and each gets its own outline.
        // At width 1 both calls paint the same column.
        ASSERT_EQ(vectorizer.GetResultStrokes().size(), width >= 3 ? 2u : 1u);
        const double pixel = 5000.0 / width;
        const GR_Box2d box = StrokesBox(vectorizer);
        // A quarter of a pixel: 54 units at width 23, where a pixel measures 217. A column lost or
        // added at either edge would move the box by a whole pixel.
        EXPECT_NEAR(box.m_min.x, -2500.0, pixel / 4);
        EXPECT_NEAR(box.m_max.x, 2500.0, pixel / 4);
    }
}

// The traced strokes are smoothed and fitted on the pool's threads: however
// many there are, the strokes come out the same and in the same order.
TEST(IM_BmpVectorize, strokes_fitted_on_many_threads_are_those_fitted_on_one)
{
    Project p("scene Main\nvector V: _");
    QImage image(300, 200, QImage::Format_Grayscale8);
    image.fill(255);
    {
        // The painter ends with this block, so all drawing is finished before the pixels are read
        // below.
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 5));
        for (int i = 0; i < 24; ++i)
            painter.drawEllipse(QPointF(20 + (i % 6) * 50, 25 + (i / 6) * 48), 8 + i % 5 * 3, 6 + i % 3 * 4);
        painter.drawLine(0, 199, 299, 0);
    }
    Grey picture(300, 200);
    for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 300; ++x)
            picture.GetPixelAt(x, y)->v = image.constScanLine(int(y))[x];
    // Sets the number of threads and traces the picture from the start. Points and knots are
    // copied out, because the strokes are read through a vectoriser that ends with the call.
    auto strokes = [&](int threads) {
        SR_BandPool::Instance().SetThreads(threads);
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get());
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&picture));
        std::vector<std::pair<std::vector<GR_BezierPath2d::Point>, std::vector<unsigned>>> out;
        for (auto const& stroke : vectorizer.GetResultStrokes()) {
            GR_BezierPath2d const& path = stroke->GetPath();
            std::vector<unsigned> knots;
            for (unsigned k = 0; k < path.GetKnotCount(); ++k)
                knots.push_back(path.GetKnot(k));
            out.emplace_back(path.GetPoints(), knots);
        }
        return out;
    };
    const auto alone = strokes(1);
    const auto shared = strokes(8);
    // The pool is one shared instance, so the setting of 8 must not stay for later tests. The
    // reset stands before the assertions, since a failing ASSERT leaves the test at once.
    SR_BandPool::Instance().SetThreads(0);
    // Each of the 24 rings has an outer and an inner boundary. Where rings meet each other or the
    // line some of them merge, so only a lower limit is asked; it makes sure there are enough
    // strokes to share out.
    ASSERT_GT(alone.size(), 30u);
    ASSERT_EQ(shared.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        // Compared for exact equality, index by index: the number of threads may change neither a
        // single coordinate nor the order.
        EXPECT_EQ(shared[i].second, alone[i].second) << "stroke " << i;
        EXPECT_TRUE(shared[i].first == alone[i].first) << "stroke " << i;
    }
}

// The row has four filled cells but two drawings, A held for three frames and B after a gap.
// Timing, scales and offsets of the source must reappear on the new level, and the whole result
// must go and come back with one step.
TEST(IM_BmpVectorize, a_bitmap_level_becomes_a_vector_level_with_its_timing_placement_and_one_undo)
{
    Project p("scene Main\nimage Back: A A A _ B");
    auto* bitmaps = DrawingLevelNamed(*p.scene, "Back");
    ASSERT_NE(bitmaps, nullptr);
    GivePictures(*bitmaps);
    auto* peg = dynamic_cast<AS_PegLevelBase*>(static_cast<AS_DopeSheetLevelObj*>(bitmaps));
    ASSERT_NE(peg, nullptr);
    AS_CellIterator cells = p.At(0, 0);
    // The placement through the element commands, as the user sets it.
    {
        // Proportional scaling goes off first, so that the two scales set next can take different
        // values, 2.0 and 0.5.
        DC_UpdateElementCommand::stElementData_t off;
        off.flag = false;
        delete DC_UpdateElementCommand(p.project.get(), bitmaps->GetLevelId(),
                                       DC_UpdateElementCommand::eProportionalScaling, off, p.scene->GetId())
            .Execute();
    }
    // Execute returns the command that would take the change back. It is deleted at once, so the
    // placement stays and adds no step to the undo list.
    for (auto [kind, value] : {std::pair{DC_UpdateElementCommand::eScaleEW, 2.0},
                               std::pair{DC_UpdateElementCommand::eScaleNS, 0.5}}) {
        DC_UpdateElementCommand::stElementData_t data;
        data.value = value;
        delete DC_UpdateElementCommand(p.project.get(), bitmaps->GetLevelId(), kind, data, p.scene->GetId()).Execute();
    }
    DC_UpdateElementCommand::stElementData_t move;
    move.x = 10;
    move.y = -20;
    move.z = 3;
    delete DC_UpdateElementCommand(p.project.get(), bitmaps->GetLevelId(), DC_UpdateElementCommand::eOffset, move,
                                   p.scene->GetId())
        .Execute();
    // Taken after the placement is set, so undo has to lead back to the placed bitmap level.
    const std::string before = p.State();

    IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), BM_BmpVectorizeBase::eTextured, true, false);
    DS_VectorizeBmpLevelCmd command(p.project.get(), true, p.scene->GetId(), cells, &vectorizer, UT_String(),
                                    nullptr);
    // The command is run by hand here and hands back its reverse. Nothing is on the undo list
    // until AddUndo puts it there further down.
    UT_Command* reverse = command.Execute();
    ASSERT_NE(reverse, nullptr);
    // Counts cells, not drawings: three of A and one of B.
    EXPECT_EQ(vectorizer.GetVectorizedCount(), 4);
    auto* drawn = DrawingLevelNamed(*p.scene, "Drawing");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(CellsOf(*drawn).substr(0, 9), "1 1 1 _ 2") << "the timing of the source";
    auto* placed = dynamic_cast<AS_PegLevelBase*>(static_cast<AS_DopeSheetLevelObj*>(drawn));
    ASSERT_NE(placed, nullptr);
    EXPECT_DOUBLE_EQ(placed->GetPegStaticScaleEW(), 2.0);
    EXPECT_DOUBLE_EQ(placed->GetPegStaticScaleNS(), 0.5);
    EXPECT_DOUBLE_EQ(placed->GetOffsetEW(), 10.0);
    EXPECT_DOUBLE_EQ(placed->GetOffsetNS(), -20.0);
    EXPECT_DOUBLE_EQ(placed->GetOffsetFB(), 3.0);
    int strokes = 0;
    // Frames 0 and 4 are the first cells of the two drawings. The sum reaches 2 only if both have
    // a layer.
    for (int frame : {0, 4}) {
        auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawn->GetDrawing(unsigned(frame))->GetDrawingObj());
        ASSERT_NE(vector, nullptr) << frame;
        strokes += vector->GetBottomLayerNode() != nullptr;
    }
    EXPECT_EQ(strokes, 2) << "each new drawing holds the traced layer";

    UT_UndoRedoManager& undo = *p.project->GetUndoRedoManager();
    undo.AddUndo(reverse, UT_String("Bitmap Vectorization Import"));
    const std::string after = p.State();
    EXPECT_NE(after, before);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), before) << "undo takes back the level and its palette";
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(p.State(), after);
    // A second undo shows that the step can be reversed again after a redo, not only once.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), before);
}

namespace {

// A progress the user cancelled before the first picture.
class CancelledProgress : public UT_SilentProgress
{
public:
    // Answers true from the first question on, so the command finds the work cancelled before any
    // picture is done.
    bool Cancelled() const override { return true; }
};

} // namespace

// A cancelled command answers null, so there is no reverse step that could clear up later. It must
// therefore take away what it had already added itself.
TEST(IM_BmpVectorize, a_level_vectorisation_cancelled_at_its_start_leaves_no_empty_element)
{
    Project p("scene Main\nimage Back: A A _ B");
    auto* bitmaps = DrawingLevelNamed(*p.scene, "Back");
    ASSERT_NE(bitmaps, nullptr);
    GivePictures(*bitmaps);
    const std::string before = p.State();
    AS_CellIterator cells = p.At(0, 0);
    {
        // The vectoriser's own palette goes with it while it stays empty.
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), BM_BmpVectorizeBase::eTextured, true, false);
        CancelledProgress cancelled;
        DS_VectorizeBmpLevelCmd command(p.project.get(), true, p.scene->GetId(), cells, &vectorizer, UT_String(),
                                        &cancelled);
        EXPECT_EQ(command.Execute(), nullptr);
        // The new level is gone as soon as Execute returns. The full state is compared only after
        // the block, because until then the vectoriser's empty palette is still in the list.
        EXPECT_EQ(DrawingLevelNamed(*p.scene, "Drawing"), nullptr);
    }
    EXPECT_EQ(p.State(), before) << "the new element and its placement went again";
}

// Two files fill two frames from the start cell on, yet they make one step on the undo list. The
// recorder collects the messages shown: none for two good files, exactly one for a file that does
// not exist.
TEST(IM_BmpVectorize, files_become_cells_on_consecutive_frames_in_one_undo_step)
{
    FakeBitmapSystem system;
    CvnTestTemp temp;
    RecordingMessageHandler messages;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(QImageWriter(temp.file("a.png"), "png").write(image));
    ASSERT_TRUE(QImageWriter(temp.file("b.png"), "png").write(image));
    Project p("scene Main\nvector V: _");
    const std::string before = p.State();
    IM_BmpVectorize batch(p.At(0, 0), p.project.get(), {Spec(temp.file("a.png")), Spec(temp.file("b.png"))}, 127, 0,
                          BM_BmpVectorizeBase::eDefault);
    ASSERT_EQ(batch.GetBitmapList().size(), 2u);
    EXPECT_TRUE(batch.VectorizeBmp(nullptr, false, 0, 0));
    EXPECT_EQ(batch.GetVectorizedCount(), 2);
    EXPECT_TRUE(messages.shown.empty());
    UT_UndoRedoManager& undo = *p.project->GetUndoRedoManager();
    // One step for both files, and the mark that groups them is closed again. A mark left open
    // would draw later commands into the same step.
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Bitmap Vectorization Import");
    EXPECT_FALSE(undo.IsUndoMarkOpen());
    auto* level = DrawingLevelNamed(*p.scene, "V");
    // A cell text such as "1 2" means a different drawing in each frame, so the second file did
    // not replace the first.
    EXPECT_EQ(CellsOf(*level).substr(0, 3), "1 2");
    const std::string after = p.State();
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(p.State(), after);

    // Nothing loaded: only the loader's warning, and no step.
    messages.shown.clear();
    IM_BmpVectorize none(p.At(0, 0), p.project.get(), {Spec(temp.file("missing.png"))}, 0, 0,
                         BM_BmpVectorizeBase::eTextured);
    none.VectorizeBmp(nullptr, false, 0, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.utf8().find("[E1007]"), std::string::npos);
    // Still the one step of the batch above. A run that made nothing adds none and closes its mark
    // as well.
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_FALSE(undo.IsUndoMarkOpen());

    // A vectoriser without bitmaps: the command still answers an empty step.
    IM_BmpVectorize empty(p.At(0, 0), p.project.get());
    AS_CellIterator cells = p.At(0, 0);
    empty.Init(nullptr);
    EXPECT_EQ(DS_VectorizeBmpCmd(p.project.get(), true, p.scene->GetId(), cells, &empty, nullptr).Execute(), nullptr);
}

// The held drawing X shows in both frames of the background. The strokes for frame 1 must
// therefore go into a new drawing there, not into X, which would change frame 0 too.
TEST(IM_BmpVectorize, into_a_page_without_panels_a_scene_with_a_background_gets_a_new_background_drawing)
{
    Project p("scene Main\nvector V: _ _\nvector Back: X X\n");
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Going into a page works from the program-wide cell position, not only from the iterator
    // passed in, so the test sets both to frame 1 of the first column.
    global.Initialize(p.scene, p.scene->GetSPCompositionOrder());
    global.SetCurrentPos(1, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    global.SetSelectionToCurrentPos();
    AS_DrawingLevelObj* background = p.scene->GetBackGroundLevel();
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background, DrawingLevelNamed(*p.scene, "Back")) << "the bottom-most of two vector elements";
    const std::string before = p.State();
    const std::string cellsBefore = CellsOf(*background);

    Grey picture = GreyFilled(40, 20, 255);
    GreyBlock(picture, 5, 5, 15, 15, 0);
    std::vector<BM_Bitmap*> bitmaps{&picture};
    IM_BmpVectorize vectorizer(p.At(1, 0), p.project.get(), bitmaps, 127, 0, BM_BmpVectorizeBase::eDefault);
    EXPECT_TRUE(vectorizer.VectorizeBmp(nullptr, true, 0, 0));
    EXPECT_EQ(vectorizer.GetVectorizedCount(), 1);
    EXPECT_NE(CellsOf(*background), cellsBefore) << "frame 1 shows a new drawing";
    EXPECT_EQ(background->GetDrawing(0u)->GetDrawingObj(), DrawingLevelNamed(*p.scene, "Back")->GetDrawing(0u)->GetDrawingObj());
    // The strokes arrive in a layer marked as vectorised, the same mark the other page test looks
    // for.
    auto* made = dynamic_cast<GR_VectorDrawingObj*>(background->GetDrawing(1u)->GetDrawingObj());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetBottomLayerNode(), nullptr);
    EXPECT_EQ(made->GetBottomLayerNode()->GetLayer()->GetLayerType(), GR_Layer::eVectorisation);
    EXPECT_EQ(DrawingLevelNamed(*p.scene, "V")->GetDrawing(1u), nullptr) << "the page cell is left alone";
    UT_UndoRedoManager& undo = *p.project->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    const std::string after = p.State();
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), before);
    EXPECT_EQ(CellsOf(*background), cellsBefore);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(p.State(), after);
    // The observable is a single instance that outlives this test, while the scene ends with the
    // project. Without the reset it would keep pointers to a destroyed scene.
    global.Initialize(nullptr, nullptr);
}

// A cell that was empty must come to hold a page, and the strokes must lie in the second sub-layer
// of the page's current element.
TEST(IM_BmpVectorize, comic_cells_get_a_page_with_the_strokes_in_the_configured_sub_layer)
{
    using Config = UT_Config<UT_ConfigCore>;
    // The comic product's settings, for this test only.
    struct Settings
    {
        // The members copy both configuration maps when the object is made, and the destructor
        // puts them back and resets the style repository. That happens even when an ASSERT leaves
        // the test early. The object is declared before the project, so the settings last until
        // the project is gone.
        Config::StringMap strings = Config::_stringConfigs;
        Config::IntMap ints = Config::_intConfigs;
        ~Settings()
        {
            Config::_stringConfigs = strings;
            Config::_intConfigs = ints;
            GR_PageElementStyleRepository::Instance().ResetForTesting();
        }
    } restore;
    Config::_stringConfigs[UT_ConfigCore::StringConfig_t(26)] = UT_String("Comic");
    Config::_intConfigs[UT_ConfigCore::ePageElementDefaultLayers] = 2;
    Config::_intConfigs[UT_ConfigCore::IntConfig_t(27)] = 1;
    // Size and orientation match the style added below, which is how a new page finds it.
    Config::_intConfigs[UT_ConfigCore::ePageFormatDefault] = UT_PageFormat::eLetter;
    Config::_intConfigs[UT_ConfigCore::ePageOrientationDefault] = UT_PageFormat::ePortrait;
    // New pages take the Letter style and get their default panel.
    GR_PageElementStyleRepository::Instance().AddStyle(
        new GR_PageStyle(UT_String("Letter"), UT_PageFormat::eLetter, UT_PageFormat::ePortrait));
    {
        Project p("scene Main\nvector V: _");
        Grey picture = GreyFilled(40, 20, 255);
        GreyBlock(picture, 5, 5, 15, 15, 0);
        std::vector<BM_Bitmap*> bitmaps{&picture};
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), bitmaps, 127, 0, BM_BmpVectorizeBase::eDefault);
        EXPECT_TRUE(vectorizer.VectorizeBmp(nullptr, false, 0, 0));
        AS_DopeSheetDrawingObj* cell = DrawingLevelNamed(*p.scene, "V")->GetDrawing(0u);
        ASSERT_NE(cell, nullptr);
        auto* page = dynamic_cast<GR_PageObj*>(cell->GetDrawingObj());
        ASSERT_NE(page, nullptr) << "the cell holds a page";
        GR_PageElementObj* element = page->GetPageElementByID(page->GetCurrentPageElementID());
        ASSERT_NE(element, nullptr);
        ASSERT_GE(element->GetLayerCount(), 2);
        // Sub-layers count from 0, so the strokes belong in index 1, while the tag expected on
        // their layers is 2.
        GR_VectorDrawingObj* first = element->GetLayers()[0].drawing;
        GR_VectorDrawingObj* second = element->GetLayers()[1].drawing;
        EXPECT_EQ(first->GetBottomLayerNode(), nullptr) << "sub-layer 0 stays empty";
        // Also makes sure that the loop below runs at least once.
        ASSERT_NE(second->GetBottomLayerNode(), nullptr);
        for (GR_LayerNode* node = second->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
            EXPECT_GT(node->GetLayer()->GetStrokeCount(), 0u);
            EXPECT_EQ(node->GetLayer()->GetLayerTag(), 2);
        }
    }
}

// 0.5625 is 9 / 16: a square has the aspect 1, and the reference is 16 / 9 wide. The same file is
// vectorised twice, once with sizes of 0, which asks for no correction, and once as 1000 x 1000,
// so the ratio of the two boxes shows the correction alone.
TEST(IM_BmpVectorize, a_square_source_against_the_wide_reference_is_scaled_by_0_5625)
{
    FakeBitmapSystem system;
    CvnTestTemp temp;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The block is 12 x 8 pixels. With unequal sides the two ratios below really test width and
    // height apart, and both must shrink alike.
    for (int y = 4; y < 12; ++y)
        for (int x = 2; x < 14; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(QImageWriter(temp.file("a.png"), "png").write(image));
    Project p("scene Main\nvector V: _ _");
    // Answers an empty box where there is no cell or no drawing. The assertions on IsEmpty then
    // fail before a width of nothing is used as a divisor.
    const auto boxAt = [&](unsigned frame) {
        AS_DopeSheetDrawingObj* cell = DrawingLevelNamed(*p.scene, "V")->GetDrawing(frame);
        return cell && cell->GetDrawingObj() ? cell->GetDrawingObj()->GetWorldBBox() : GR_Box2d();
    };
    IM_BmpVectorize plain(p.At(0, 0), p.project.get(), {Spec(temp.file("a.png"))}, 127, 0,
                          BM_BmpVectorizeBase::eDefault);
    ASSERT_TRUE(plain.VectorizeBmp(nullptr, false, 0, 0));
    IM_BmpVectorize corrected(p.At(2, 0), p.project.get(), {Spec(temp.file("a.png"))}, 127, 0,
                              BM_BmpVectorizeBase::eDefault);
    ASSERT_TRUE(corrected.VectorizeBmp(nullptr, false, 1000, 1000));
    const GR_Box2d before = boxAt(0), after = boxAt(2);
    ASSERT_FALSE(before.IsEmpty());
    ASSERT_FALSE(after.IsEmpty());
    EXPECT_NEAR(after.GetWidth() / before.GetWidth(), 0.5625, 1e-3);
    EXPECT_NEAR(after.GetHeight() / before.GetHeight(), 0.5625, 1e-3);
}

// The cell already has a drawing, so no new one is made: the strokes go into a layer beneath those
// it has. The pointer to the old bottom layer is kept to see that another one now lies below it.
TEST(IM_BmpVectorize, into_a_page_the_strokes_join_the_cells_drawing_under_its_layers_in_one_undo_step)
{
    Project p("scene Main\nvector V: A _");
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.Initialize(p.scene, p.scene->GetSPCompositionOrder());
    global.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    global.SetSelectionToCurrentPos();
    auto* level = DrawingLevelNamed(*p.scene, "V");
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(0u)->GetDrawingObj());
    ASSERT_NE(drawing, nullptr);
    const GR_LayerNode* first = drawing->GetBottomLayerNode();
    ASSERT_NE(first, nullptr);
    const std::string before = p.State();

    Grey picture = GreyFilled(40, 20, 255);
    GreyBlock(picture, 5, 5, 15, 15, 0);
    std::vector<BM_Bitmap*> bitmaps{&picture};
    IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), bitmaps, 127, 0, BM_BmpVectorizeBase::eDefault);
    EXPECT_TRUE(vectorizer.VectorizeBmp(nullptr, true, 0, 0));
    EXPECT_EQ(vectorizer.GetVectorizedCount(), 1);
    // drawing was fetched before the call and is the same object still, so this also shows that
    // the cell's drawing was extended and not replaced.
    ASSERT_NE(drawing->GetBottomLayerNode(), first) << "a new layer under the drawing's own";
    EXPECT_EQ(drawing->GetBottomLayerNode()->GetLayer()->GetLayerType(), GR_Layer::eVectorisation);
    UT_UndoRedoManager& undo = *p.project->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    const std::string after = p.State();
    EXPECT_NE(after, before);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(p.State(), after);
    // Back to the first state, which the second half compares against.
    ASSERT_TRUE(undo.Undo());

    // An empty cell and no page: nowhere to go, so nothing is made.
    global.SetCurrentPos(1, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    IM_BmpVectorize nowhere(p.At(1, 0), p.project.get(), bitmaps, 127, 0, BM_BmpVectorizeBase::eDefault);
    nowhere.VectorizeBmp(nullptr, true, 0, 0);
    EXPECT_EQ(nowhere.GetVectorizedCount(), 0);
    // Compared while the vectoriser still lives, so its palette must be gone by the end of the
    // call and not only when the vectoriser ends.
    EXPECT_EQ(p.State(), before) << "no palette is left behind either";
    EXPECT_FALSE(undo.IsUndoMarkOpen());
    global.Initialize(nullptr, nullptr);
}

// Strokes could be traced correctly and still not reach the returned drawing. Each case therefore
// compares the box of the strokes held in the drawing's layers with the box of the strokes the
// vectoriser reports.
TEST(IM_BmpVectorize, a_picture_vectorised_without_a_target_drawing_keeps_its_traced_strokes_in_a_layer)
{
    Grey ink = GreyFilled(30, 10, 255);
    GreyBlock(ink, 3, 2, 9, 8, 0);
    Rgba shape = RgbaFilled(40, 40, {0, 0, 0, 0});
    for (unsigned y = 15; y < 25; ++y)
        for (unsigned x = 15; x < 32; ++x)
            *shape.GetPixelAt(x, y) = {20, 10, 10, 255};
    // An all-white picture: as ink or colour it would give no strokes, but a texture gets the
    // outline of its rectangle whatever its pixels are.
    Rgba opaque = RgbaFilled(40, 20, {255, 255, 255, 255});
    struct Case
    {
        const char* name;
        BM_Bitmap const* picture;
        BM_BmpVectorizeBase::eVectorizationType type;
    } const cases[] = {
        {"ink in black and white", &ink, BM_BmpVectorizeBase::eDefault},
        {"a dark shape with transparency in black and white", &shape, BM_BmpVectorizeBase::eDefault},
        {"a shape with transparency as a texture", &shape, BM_BmpVectorizeBase::eTextured},
        {"an opaque picture as a texture", &opaque, BM_BmpVectorizeBase::eTextured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A project for each case, so no colour or palette of the case before is reused.
        Project p("scene Main\nvector V: _");
        IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), c.type, true, false);
        std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(c.picture));
        ASSERT_NE(drawing, nullptr);
        ASSERT_FALSE(vectorizer.GetResultStrokes().empty());
        int layers = 0;
        GR_Box2d kept;
        for (const GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
            ++layers;
            ASSERT_NE(node->GetLayer(), nullptr);
            EXPECT_EQ(node->GetLayer()->GetLayerType(), GR_Layer::eVectorisation);
            for (const GR_VectorStroke* stroke : node->GetLayer()->GetStrokes())
                for (std::size_t i = 0; i < stroke->GetPath().GetPointCount(); ++i)
                    kept.Add(stroke->GetPath().GetPoint(i), GR_Constants::kClosed);
        }
        // Exactly one layer, which also rules out an empty drawing whose box would have nothing in
        // it.
        EXPECT_EQ(layers, 1);
        const GR_Box2d traced = StrokesBox(vectorizer);
        EXPECT_NEAR(kept.m_min.x, traced.m_min.x, 1e-3) << "the drawing spans what was traced";
        EXPECT_NEAR(kept.m_max.x, traced.m_max.x, 1e-3);
        EXPECT_NEAR(kept.m_min.y, traced.m_min.y, 1e-3);
        EXPECT_NEAR(kept.m_max.y, traced.m_max.y, 1e-3);
    }
}

namespace {

// The drawing through the software renderer on white, framed by a camera
// of the picture's aspect: the page's 5000 units across the canvas.
QImage Rendered(GR_VectorDrawingObj* drawing, CDopeSheetObj* scene, int width, int height)
{
    // The camera takes the picture's width and height, so a pixel of the canvas falls on the same
    // pixel of the scan and the two can be compared one to one.
    scene->AddDefaultCamera(width, height);
    SR_BitMapCanvasQImage canvas;
    canvas.Create(unsigned(width), unsigned(height), 32);
    canvas.SetWindowPos(0, 0, width, height);
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_RenderUtil::RenderDrawing(drawing, scene, &canvas, VS_RGBA(255, 255, 255, 255), &adaptor, true, false);
    // Without an image the result is a null QImage, which the caller has to test before reading
    // pixels.
    return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
}

// The share of pixels dark in one picture and light in the other.
double InkMismatch(QImage const& shown, Grey const& scan, bool mirrored)
{
    // Both pictures are split at 128, so soft edges count as either dark or light. shown must be
    // at least as large as the scan, since it is read at the scan's coordinates. With mirrored
    // set, column 0 is compared with the scan's last column.
    std::size_t differ = 0;
    const unsigned w = scan.GetWidth(), h = scan.GetHeight();
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const bool ink = scan.GetPixelAt(mirrored ? w - 1 - x : x, y)->v < 128;
            differ += ink != (qGray(shown.pixel(int(x), int(y))) < 128);
        }
    // Multiplied as size_t, so the pixel count of a large scan does not overflow an unsigned.
    return double(differ) / double(std::size_t(w) * h);
}

} // namespace

// All the ink hangs together, which makes the paper inside the frame one area with one very long
// boundary. If part of that boundary were lost, whole areas would be filled on the wrong side, and
// the comparison by pixels would show it.
TEST(IM_BmpVectorize, a_page_whose_ink_is_one_boundary_longer_than_a_path_holds_is_filled_where_the_ink_is)
{
    // A frame round the page with a comb of uneven teeth hanging inside it
    // and a block in one corner: the paper's boundary inside the frame runs
    // about 140,000 pixel edges.
    const unsigned w = 1200, h = 800;
    Grey scan = GreyFilled(w, h, 255);
    // The four bars overlap at the corners and form a closed frame 8 pixels thick. The block that
    // follows joins it at the bottom left.
    GreyBlock(scan, 0, 0, w, 8, 0);
    GreyBlock(scan, 0, h - 8, w, h, 0);
    GreyBlock(scan, 0, 0, 8, h, 0);
    GreyBlock(scan, w - 8, 0, w, h, 0);
    GreyBlock(scan, 8, 700, 200, h - 8, 0);
    // The teeth start at the frame's upper bar, 6 pixels wide with gaps of 6. Their lengths vary:
    // for x = 20 the tooth ends at 680 - 140 % 90 = 630. None reaches the block at row 700, so the
    // paper below them stays connected.
    for (unsigned x = 20; x + 20 < w; x += 12)
        GreyBlock(scan, x, 8, x + 6, 680 - (x * 7) % 90, 0);
    Project p("scene Main\nvector V: _");
    IM_BmpVectorize vectorizer(p.At(0, 0), p.project.get(), BM_BmpVectorizeBase::eDefault, true, false);
    std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&scan));
    ASSERT_NE(drawing, nullptr);
    const QImage shown = Rendered(drawing.get(), SceneNamed(*p.project, "Main"), int(w), int(h));
    ASSERT_FALSE(shown.isNull());
    const double mismatch = InkMismatch(shown, scan, false);
    // One in a hundred of 960,000 pixels may differ, 9,600 in all, which leaves room for rounded
    // corners and edges but not for a wrongly filled area.
    EXPECT_LT(mismatch, 0.01);
    // Shows that the measure can tell pages apart. The block stands in one corner only and the
    // teeth are uneven, so the mirrored scan must differ at least ten times as much.
    EXPECT_GT(InkMismatch(shown, scan, true), 10 * mismatch) << "a mirrored page differs";
}
