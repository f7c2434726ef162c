// The companion-app archives of tests/data (tools/companion_archives writes
// them with Python's plistlib) read into their models.

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_M_BrushStroke.h"
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Palette.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/M_Project.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include "GUI/TabletProjects/Archive/tests/TP_TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both apps' model classes go into the one shared registry, once before the first test of the
// suite, since decoding looks classes up by their archived names.
class TP_ArchiveRead : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        HWPI_RegisterModelClasses(PLAR_ClassRegistry::Shared());
        WDK_RegisterModelClasses(PLAR_ClassRegistry::Shared());
    }

    static std::shared_ptr<HWPI_M_Project> Read(const char* name)
    {
        std::string error;
        auto p = HWPI_UnarchiveProject(TP_Data(name), &error);
        // Not fatal, so a failed read still returns null; a test has to assert the pointer before
        // using it.
        EXPECT_TRUE(p) << name << ": " << error;
        return p;
    }

    template <class T>
    static const T* As(const HWPI_GraphicPtr& g)
    {
        // Null when the graphic is of another kind, which the tests use as the type check. A class
        // derived from T also matches, so a match alone does not prove the exact kind. The pointer
        // is borrowed and lasts no longer than the graphic.
        return dynamic_cast<const T*>(g.get());
    }
};

TEST_F(TP_ArchiveRead, positions_without_ids_get_consecutive_ids_shared_by_their_layers)
{
    const auto p = Read("three-positions.hwpi");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->nDrawings(), 3u);
    // The outer index is the position and the inner list holds its layers. Numbering goes by
    // position, so both layers of position 2 get 1000003.
    for (std::uint32_t i = 0; i < 3; ++i) {
        const HWPI_Position* layers = p->drawingAtAllLayer(i);
        ASSERT_TRUE(layers);
        ASSERT_EQ(layers->size(), 2u);
        for (const HWPI_DrawingPtr& d : *layers) {
            EXPECT_EQ(d->drawingId(), 1000001u + i);
            EXPECT_EQ(d->project(), p.get());
            // No "modif": a new counter counted once; no lists, no background.
            EXPECT_EQ(d->getModifCount().count(), 1u);
            EXPECT_TRUE(d->pushOrder().empty());
            EXPECT_EQ(d->nPaints(), 0u);
            EXPECT_FALSE(d->hasBackgroundImage());
        }
        EXPECT_EQ(p->getDrawingModifCountAt(i), 1u);
    }
    // Three positions have the indexes 0 to 2; the first index past them gives null and no fault.
    EXPECT_EQ(p->drawingAtAllLayer(3), nullptr);
    EXPECT_EQ(p->projectName(), "Demo Project");
    // This archive holds no id of its own, so a second read of the same file must differ. A stored
    // id is kept, as the next test shows.
    EXPECT_NE(Read("three-positions.hwpi")->projectId(), p->projectId()) << "a fresh UUID on every read";
    const auto* s = As<HWPI_M_BrushStroke>(p->drawingAtAllLayer(0)->at(1)->graphics().at(0));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->num(), 2u);
    EXPECT_FLOAT_EQ(s->getPoints()[0].y, -60.0f);
    EXPECT_FLOAT_EQ(s->getPoints()[1].y, 60.0f);
    EXPECT_EQ(s->getColour().b, 255);
    EXPECT_EQ(s->getId(), 0u);
}

TEST_F(TP_ArchiveRead, every_graphic_kind_reads_with_its_own_keys)
{
    const auto p = Read("kinds.hwpi");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->projectName(), "Kinds");
    M_Uuid expected;
    // The stored id is the bytes 0 to 15 in order, so a swapped or shifted byte would show.
    for (int i = 0; i < 16; ++i)
        expected[std::size_t(i)] = std::uint8_t(i);
    EXPECT_EQ(p->projectId(), expected);
    EXPECT_EQ(p->currentLayer(), 1u);
    EXPECT_EQ(p->nextDrawingId(), 501u) << "stored ids are kept, the stored counter continues";
    const HWPI_M_Drawing* d = p->drawingAtAllLayer(0)->at(0).get();
    // drawingAt answers for the current layer, which this file sets to 1, so position 0 gives the
    // second layer's drawing while d is the first layer's.
    EXPECT_EQ(p->drawingAt(0), p->drawingAtAllLayer(0)->at(1).get());
    EXPECT_EQ(d->drawingId(), 77u);
    EXPECT_EQ(d->getModifCount().count(), 4u);
    EXPECT_EQ(d->lastEraserStrokeId(), 5);
    // Three flags for six graphics: the stored list is taken as it is and not stretched to the
    // number of graphics.
    EXPECT_EQ(d->pushOrder(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(d->nPaints(), 1u);
    // Fatal, because the graphics are indexed up to 5 below.
    ASSERT_EQ(d->nGraphics(), 6u);
    const auto& g = d->graphics();
    const auto* bucket = As<HWPI_M_PaintBucket>(g[0]);
    ASSERT_TRUE(bucket);
    EXPECT_EQ(bucket->_contours.size(), 2u);
    EXPECT_EQ(bucket->_parentContour, 0);
    EXPECT_EQ(bucket->_color.g, 160);
    // The hole runs with the outline, so it is added reversed without its
    // first point: seven points in all, seven triangles.
    EXPECT_EQ(bucket->_num, 5u * 7u);
    const auto* brush = As<HWPI_M_BrushStroke>(g[1]);
    ASSERT_TRUE(brush);
    // The cast would also accept a class derived from the brush stroke, so the kind is compared
    // too.
    EXPECT_EQ(brush->strokeKind(), M_StrokeKind::Brush);
    EXPECT_FLOAT_EQ(brush->width(), 3.0f);
    const auto* ell = As<HWPI_M_EllipticalBrushStroke>(g[2]);
    ASSERT_TRUE(ell);
    EXPECT_FLOAT_EQ(ell->heightWidthRatio(), 0.5f);
    EXPECT_FLOAT_EQ(ell->angle(), 0.25f);
    const auto* feather = As<HWPI_M_FeatherBrushStroke>(g[3]);
    ASSERT_TRUE(feather);
    EXPECT_EQ(feather->num(), 3u);
    // The least width and the full width have keys of their own; different values in the file
    // would reveal a mix-up of the two.
    EXPECT_FLOAT_EQ(feather->minWidth(), 1.0f);
    EXPECT_FLOAT_EQ(feather->width(), 8.0f);
    const auto* ef = As<HWPI_M_EllipticalFeatherBrushStroke>(g[4]);
    ASSERT_TRUE(ef);
    EXPECT_FLOAT_EQ(ef->minWidth(), 0.5f);
    EXPECT_FLOAT_EQ(ef->heightWidthRatio(), 0.3f);
    EXPECT_FLOAT_EQ(ef->angle(), 1.0f);
    EXPECT_TRUE(As<HWPI_M_EraserStroke>(g[5]));
}

TEST_F(TP_ArchiveRead, absent_and_cut_values_take_their_defaults)
{
    const auto p = Read("defaults.hwpi");
    ASSERT_TRUE(p);
    const auto& g = p->drawingAtAllLayer(0)->at(0)->graphics();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(As<HWPI_M_BrushStroke>(g[0])->num(), 0u) << "no \"p\": no points";
    const auto* cut = As<HWPI_M_BrushStroke>(g[1]);
    // A point is two 4-byte floats, so 12 bytes hold one point and 4 bytes of a second, which are
    // dropped.
    ASSERT_EQ(cut->num(), 1u) << "12 bytes: one point, the tail ignored";
    EXPECT_FLOAT_EQ(cut->getPoints()[0].x, 1.0f);
    EXPECT_FLOAT_EQ(cut->width(), 0.0f);
    const auto* odd = As<HWPI_M_PaintBucket>(g[2]);
    ASSERT_EQ(odd->_contours.size(), 1u);
    // Four points out of seven numbers: the last x is 3 and its missing y is filled with 0.
    ASSERT_EQ(odd->_contours[0].size(), 4u);
    EXPECT_FLOAT_EQ(odd->_contours[0][3].x, 3.0f);
    EXPECT_FLOAT_EQ(odd->_contours[0][3].y, 0.0f) << "an odd array ends with y 0";
    EXPECT_EQ(odd->_color.r, 255);
    // A stored count of 0 does not mean an empty bucket. The contour is triangulated, and one
    // triangle gives 5.
    EXPECT_EQ(As<HWPI_M_PaintBucket>(g[3])->_num, 5u) << "\"numverts\" 0: counted by triangulating";
    EXPECT_TRUE(p->drawingAtAllLayer(1)->at(0)->isEmpty());
    // Ids go on by position even where a drawing is empty, so the third position gets 1000003.
    EXPECT_EQ(p->drawingAtAllLayer(2)->at(0)->drawingId(), 1000003u);
}

TEST_F(TP_ArchiveRead, both_contour_forms_read_to_the_same_bucket)
{
    const auto flat = Read("contours-flat.hwpi");
    const auto points = Read("contours-points.hwpi");
    ASSERT_TRUE(flat && points);
    const auto* a = As<HWPI_M_PaintBucket>(flat->drawingAtAllLayer(0)->at(0)->graphics().at(0));
    const auto* b = As<HWPI_M_PaintBucket>(points->drawingAtAllLayer(0)->at(0)->graphics().at(0));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->_contours.size(), b->_contours.size());
    for (std::size_t i = 0; i < a->_contours.size(); ++i) {
        ASSERT_EQ(a->_contours[i].size(), b->_contours[i].size());
        for (std::size_t k = 0; k < a->_contours[i].size(); ++k) {
            // Compared exactly and not within a tolerance, since both forms carry the same numbers
            // and reading must not alter them.
            EXPECT_EQ(a->_contours[i][k].x, b->_contours[i][k].x);
            EXPECT_EQ(a->_contours[i][k].y, b->_contours[i][k].y);
        }
    }
    EXPECT_EQ(a->_num, b->_num);
    // Two buckets that both failed to triangulate would also agree, at 0, so the count must be
    // above 0 as well.
    EXPECT_GT(a->_num, 0u);
}

TEST_F(TP_ArchiveRead, indexes_out_of_range_mean_nothing_rather_than_a_fault)
{
    const auto p = Read("bad-indexes.hwpi");
    ASSERT_TRUE(p);
    // The stored layer index is checked when it is used: the project still loads, and drawingAt
    // gives null.
    EXPECT_EQ(p->drawingAt(0), nullptr) << "current layer 7 of one layer";
    const HWPI_M_Drawing* d = p->drawingAtAllLayer(0)->at(0).get();
    // The parent index selects the outline among the contours. Without a valid one there is
    // nothing to fill, so the count is 0 and the graphic itself stays in the list.
    EXPECT_EQ(As<HWPI_M_PaintBucket>(d->graphics()[0])->_num, 0u) << "parent -1: no outline";
    EXPECT_EQ(As<HWPI_M_PaintBucket>(d->graphics()[1])->_num, 0u) << "parent 3 of one contour";
    // The eraser boundary is kept as stored although it lies beyond the graphics; selecting treats
    // such a boundary as none.
    EXPECT_EQ(d->lastEraserStrokeId(), 99);
}

TEST_F(TP_ArchiveRead, background_pixels_come_only_from_a_png_of_the_stored_size)
{
    const auto p = Read("backgrounds.hwpi");
    ASSERT_TRUE(p);
    // Position 0 holds two sound images and position 1 two that must be refused.
    HWPI_M_Drawing* red = p->drawingAtAllLayer(0)->at(0).get();
    ASSERT_TRUE(red->hasBackgroundImage());
    EXPECT_EQ(red->getBackImageWidth(), 4);
    EXPECT_EQ(red->getBackImageHeight(), 2);
    const std::uint8_t* px = red->getBackImageRGBAData();
    ASSERT_TRUE(px);
    // Four bytes per pixel in the order red, green, blue, alpha.
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
    const std::uint8_t* half = p->drawingAtAllLayer(0)->at(1)->getBackImageRGBAData();
    ASSERT_TRUE(half);
    // Full blue at alpha 128 is stored as 255 * 128 / 255 = 128; straight alpha would leave 255
    // here. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(half[2], 128, 1) << "premultiplied";
    EXPECT_NEAR(half[3], 128, 1);
    // Refusing a size that differs from the PNG's own keeps callers from reading 5 * 5 * 4 = 100
    // bytes out of a buffer of 4 * 2 * 4 = 32.
    EXPECT_EQ(p->drawingAtAllLayer(1)->at(0)->getBackImageRGBAData(), nullptr) << "5 x 5 claimed over a 4 x 2 PNG";
    EXPECT_EQ(p->drawingAtAllLayer(1)->at(1)->getBackImageRGBAData(), nullptr) << "beyond the bound";
}

TEST_F(TP_ArchiveRead, damaged_or_foreign_files_are_no_project)
{
    for (const char* name : {"truncated.hwpi", "bad-offsets.hwpi", "container-loop.hwpi", "record-loop.hwpi",
                             "unknown-class.hwpi", "not-a-project.hwpi", "empty-position.hwpi",
                             "not-an-archive.hwpi", "wendrel-three.wdk", "no-such-file.hwpi"}) {
        // A new string for each file; text left over from the file before would satisfy the check
        // for a message.
        std::string error;
        EXPECT_FALSE(HWPI_UnarchiveProject(TP_Data(name), &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // The refusal works in both directions: a sound archive of the other app is no project either.
    // The error argument may be left out.
    EXPECT_FALSE(WDK_UnarchiveProject(TP_Data("kinds.hwpi")));
    EXPECT_FALSE(WDK_UnarchiveProject(TP_Data("truncated.wdk")));
    EXPECT_EQ(TP_ArchiveKindOfFile(TP_Data("kinds.hwpi")), TP_ArchiveKind::Tablet);
    EXPECT_EQ(TP_ArchiveKindOfFile(TP_Data("wendrel-three.wdk")), TP_ArchiveKind::Wendrel);
    // The name ends in .hwpi like the tablet file above, so the kind does not follow from the
    // extension.
    EXPECT_EQ(TP_ArchiveKindOfFile(TP_Data("not-an-archive.hwpi")), TP_ArchiveKind::None);
}

TEST_F(TP_ArchiveRead, a_wendrel_project_reads_its_drawings_strokes_and_background)
{
    std::string error;
    const auto p = WDK_UnarchiveProject(TP_Data("wendrel-three.wdk"), &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->projectName(), "Wendrel three");
    // Here the stored current index is a position. A Wendrel project has no layers, so drawingAt
    // gives the one drawing of each position.
    EXPECT_EQ(p->current(), 1u);
    ASSERT_EQ(p->nDrawings(), 3u);
    const M_Drawing* d0 = p->drawingAt(0);
    EXPECT_EQ(d0->project(), p.get());
    EXPECT_EQ(d0->pushOrder().size(), 3u);
    ASSERT_EQ(d0->nGraphics(), 3u);
    const auto* eraser = dynamic_cast<const M_EraserStroke*>(d0->graphics()[1].get());
    ASSERT_TRUE(eraser);
    EXPECT_EQ(eraser->color().r, 255) << "the Wendrel eraser keeps its colour";
    const M_Drawing* d1 = p->drawingAt(1);
    // This drawing has at least three graphics, as the lookup of graphic 2 below needs, and still
    // no push flags; code that pops must not assume one flag per graphic.
    EXPECT_TRUE(d1->pushOrder().empty()) << "no \"pushOrder\"";
    EXPECT_FALSE(d1->hasBackgroundImage()) << "no \"background\"";
    const auto* ef = dynamic_cast<const M_EllipticalFeatherBrushStroke*>(d1->graphics()[2].get());
    ASSERT_TRUE(ef);
    EXPECT_FLOAT_EQ(ef->minWidth(), 1.0f);
    EXPECT_FLOAT_EQ(ef->heightWidthRatio(), 0.4f);
    M_Drawing* d2 = p->drawingAt(2);
    ASSERT_TRUE(d2->hasBackgroundImage());
    // The data size is asked before the pixels, so it must be known without decoding them first.
    EXPECT_GT(d2->backgroundLayer()->getDataSize(), 0u);
    const std::uint8_t* px = d2->getBackImageRGBAData();
    ASSERT_TRUE(px);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(p->drawingAt(3), nullptr);
}

TEST(TP_Palette, the_default_palette_answers_beyond_its_count_and_finds_its_greys)
{
    HWPI_M_Palette palette;
    // Constructing a palette makes that object the shared instance, here one on the stack.
    EXPECT_EQ(HWPI_M_Palette::instance(), &palette);
    EXPECT_EQ(palette.count(), 51u);
    // 51 colours have the indexes 0 to 50, so 51 is the first one past the end and gives black.
    const M_RGB beyond = palette.colorAt(51);
    EXPECT_TRUE(M_RgbEqualToRgb(beyond, M_RgbMake(0, 0, 0)));
    EXPECT_EQ(palette.indexOfColor(M_RgbMake(0x7D, 0x7D, 0x7D)), 17);
    EXPECT_EQ(palette.indexOfColor(M_RgbMake(1, 2, 3)), -1);
    // Writing far beyond the count has to leave the palette alone; the colour cannot be found
    // afterwards.
    palette.setColor(M_RgbMake(1, 2, 3), 99);
    EXPECT_EQ(palette.indexOfColor(M_RgbMake(1, 2, 3)), -1);
}

TEST(TP_BackgroundLayer, texture_sizes_are_powers_of_two_near_the_aspect)
{
    struct Case
    {
        std::int32_t w, h, ew, eh;
    } const cases[] = {{1024, 512, 512, 256}, {300, 300, 512, 512}, {100, 400, 128, 512}, {4000, 100, 512, 1}};
    // The longer side becomes 512 whether the image is larger or smaller. For 100 x 400 the other
    // side is 512 * 100 / 400 = 128. The result comes back through the last two arguments.
    for (const Case& c : cases) {
        std::int32_t w = 0, h = 0;
        UI_BackgroundImageLayer::getTextureSize(c.w, c.h, w, h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
    // 15 * 1024 * 1024 bytes.
    EXPECT_EQ(M_BackgroundImageLayer::memoryLimit(), 15728640u);
}

} // namespace
