/*
 * Checks the marks that the timeline draws in a frame cell, by painting single symbols on grey and
 * asking which rows hold a given colour. PaintCell places, sizes and draws a symbol, RowsOf
 * reduces the picture to a set of rows, and Range builds the set to compare with. The exposure
 * outlines need a picture one row taller than the cell and are therefore painted by their own
 * test.
 */
#include "GUI/TimelineControls/TL_FrameSymbols.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One 19-pixel cell of the given width at (0, 0), on a grey picture.
QImage PaintCell(TL_VisualControl& symbol, int width)
{
    QImage image(width, 19, QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    TL_GraphicToolbox toolbox(&painter, nullptr);
    symbol.SetPosition(0, 0);
    symbol.SetSize(width, 19);
    symbol.Draw(&toolbox, 0, 0, 0, 0, width, 19);
    painter.end();
    return image;
}

// The rows that hold a pixel of the colour.
std::set<int> RowsOf(const QImage& image, QRgb colour)
{
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                rows.insert(y);
    return rows;
}

// Both ends are included, so Range(6, 11) holds six rows; with last below first the set is empty.
std::set<int> Range(int first, int last)
{
    std::set<int> out;
    for (int i = first; i <= last; ++i)
        out.insert(i);
    return out;
}

// Both constants carry full alpha, as the pixels read back do. The grey equals the background of
// PaintCell, so finding it means that part of the cell was left unpainted.
constexpr QRgb kBlackPixel = 0xFF000000;
constexpr QRgb kGreyCell = 0xFF808080;

} // namespace

TEST(TL_PegSymbol, the_catalog_holds_every_combination_at_its_index)
{
    std::vector<std::unique_ptr<TL_PegSymbol>> catalog;
    TL_PegSymbol::BuildSymbolCatalog(catalog);
    ASSERT_EQ(catalog.size(), 81u);
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 3; ++s)
            for (int r = 0; r < 3; ++r)
                for (int m = 0; m < 3; ++m) {
                    using F = TL_PegSymbol::FrameType;
                    const int at = TL_PegSymbol::CatalogIndex(F(m), F(r), F(s), F(c));
                    // The index is a number in base three with motion as its lowest digit. Motion
                    // 2, rotation 1, scale 0 and child 2 give 54 + 0 + 3 + 2 = 59.
                    EXPECT_EQ(at, c * 27 + s * 9 + r * 3 + m);
                    const TL_PegSymbol& symbol = *catalog[std::size_t(at)];
                    EXPECT_EQ(symbol.GetMotion(), m);
                    EXPECT_EQ(symbol.GetRotation(), r);
                    EXPECT_EQ(symbol.GetScale(), s);
                    EXPECT_EQ(symbol.GetChild(), c);
                }
    const TL_PegSymbol* first = catalog.front().get();
    // A filled catalog must keep its symbols: comparing the address of the first one shows a
    // rebuild that the size alone would hide.
    TL_PegSymbol::BuildSymbolCatalog(catalog);
    EXPECT_EQ(catalog.size(), 81u) << "built once";
    EXPECT_EQ(catalog.front().get(), first);
}

TEST(TL_PegSymbol, marks_keys_in_black_and_interpolation_in_grey)
{
    using F = TL_PegSymbol::FrameType;
    TL_PegSymbol nothing(F(0), F(0), F(0), F(0));
    const QImage blank = PaintCell(nothing, 8);
    EXPECT_TRUE(RowsOf(blank, kGreyCell).size() == 19 && RowsOf(blank, kBlackPixel).empty());

    // The arguments are motion, rotation, scale and child, as in CatalogIndex; 2 asks for a key
    // and 1 for interpolation.
    TL_PegSymbol keys(F(2), F(2), F(2), F(2));
    const QImage keyed = PaintCell(keys, 8);
    // Rotation bars at 2 and 3, the block 6 to 12, scale bars at 15 and 16.
    std::set<int> expected = Range(6, 12);
    expected.insert({2, 3, 15, 16});
    EXPECT_EQ(RowsOf(keyed, kBlackPixel), expected);

    TL_PegSymbol narrowRotation(F(0), F(2), F(0), F(0));
    // The upper rotation line needs a cell at least 6 pixels wide; at 5 only row 3 is marked.
    EXPECT_EQ(RowsOf(PaintCell(narrowRotation, 5), kBlackPixel), std::set<int>{3}) << "only the lower line";
    EXPECT_EQ(RowsOf(PaintCell(narrowRotation, 6), kBlackPixel), (std::set<int>{2, 3}));

    TL_PegSymbol sliding(F(1), F(1), F(1), F(0));
    const QImage grey = PaintCell(sliding, 8);
    // Interpolation is drawn thinner than keys: the motion block shrinks from rows 6 to 12 to rows
    // 7 to 10, and rotation and scale have one row each, 3 and 14.
    std::set<int> thin = Range(7, 10);
    thin.insert({3, 14});
    EXPECT_EQ(RowsOf(grey, qRgb(0x64, 0x64, 0x64)), thin);

    // The peg's own motion is only interpolated, yet the child's key fills all the rows of a key
    // block.
    TL_PegSymbol childKey(F(1), F(0), F(0), F(2));
    EXPECT_EQ(RowsOf(PaintCell(childKey, 8), qRgb(0xC0, 0, 0)), Range(6, 12)) << "a child's key, in 0x0000C0";

    keys.SetSelectMode(true);
    // Select mode changes the colour to white but not the rows.
    EXPECT_EQ(RowsOf(PaintCell(keys, 8), qRgb(255, 255, 255)), expected);
}

TEST(TL_KeyFrameSymbol, is_a_block_6_pixels_high_from_6_below_the_top)
{
    TL_KeyFrameSymbol key;
    const QImage image = PaintCell(key, 8);
    EXPECT_EQ(RowsOf(image, kBlackPixel), Range(6, 11));
    // Row 8 crosses the block, which takes columns 2 to 5 of the 8 and leaves two free on either
    // side.
    EXPECT_EQ(image.pixel(1, 8), kGreyCell);
    EXPECT_EQ(image.pixel(2, 8), kBlackPixel);
    EXPECT_EQ(image.pixel(5, 8), kBlackPixel);
    EXPECT_EQ(image.pixel(6, 8), kGreyCell);
}

TEST(TL_ExposureSymbol, outlines_runs_only_over_selected_cells)
{
    struct Row
    {
        const char* name;
        TL_ExposureSymbol::SymbolType type;
        // Which parts are expected: the line down the left side, the line down the right side, and
        // the short mark near the bottom of the right side.
        bool left, right, tick;
    };
    const Row rows[] = {
        {"same drawing", TL_ExposureSymbol::eSameDrawing, false, false, true},
        {"new drawing", TL_ExposureSymbol::eNewDrawing, true, false, true},
        {"last of a run", TL_ExposureSymbol::eLastOfRun, false, true, false},
        {"a single frame", TL_ExposureSymbol::eSingleFrame, true, true, false},
    };
    const QRgb white = qRgb(255, 255, 255);
    for (const Row& row : rows) {
        TL_ExposureSymbol symbol(row.type);
        EXPECT_TRUE(RowsOf(PaintCell(symbol, 8), white).empty()) << row.name << " outside select mode";
        symbol.SetSelectMode(true);
        // The cell is 19 high; the bottom line lies on row 19, below it.
        QImage image(8, 20, QImage::Format_ARGB32);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        TL_GraphicToolbox toolbox(&painter, nullptr);
        // No SetSize is needed here, since PaintCell has already given the symbol its 8 x 19 size.
        symbol.SetPosition(0, 0);
        symbol.Draw(&toolbox, 0, 0, 0, 0, 8, 19);
        painter.end();
        EXPECT_EQ(image.pixel(3, 0), white) << row.name;
        EXPECT_EQ(image.pixel(3, 19), white) << row.name;
        // Comparing two truth values also catches a line drawn where none belongs.
        EXPECT_EQ(image.pixel(0, 9) == white, row.left) << row.name;
        EXPECT_EQ(image.pixel(7, 9) == white, row.right) << row.name;
        // Row 17 is white for a tick and for a full right line alike; row 9 above lies clear of
        // the tick and tells the two apart.
        EXPECT_EQ(image.pixel(7, 17) == white, row.tick || row.right) << row.name;
    }
    TL_ExposureSymbol empty(TL_ExposureSymbol::eEmpty);
    empty.SetSelectMode(true);
    EXPECT_TRUE(RowsOf(PaintCell(empty, 8), white).empty());
}
