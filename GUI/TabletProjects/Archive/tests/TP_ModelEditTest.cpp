// Editing the companion-app models: selections, transforms, push and pop,
// the position list and the tablet app's undo history.

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_M_BrushStroke.h"
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/M_Project.h"
#include "GUI/TabletProjects/Archive/UT_Util.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A red stroke of one segment. The tests change the green channel or compare the pointer, so the
// colour itself rarely matters.
std::shared_ptr<HWPI_M_BrushStroke> Line(float x0, float y0, float x1, float y1, float width = 1.0f)
{
    const M_Point p[] = {{x0, y0}, {x1, y1}};
    return std::make_shared<HWPI_M_BrushStroke>(p, 2, M_RgbMake(255, 0, 0), width);
}

TEST(TP_ModelEdit, a_selection_takes_everything_under_the_eraser_only_when_it_touches_it)
{
    HWPI_M_Drawing d;
    d.pushGraphic(Line(0, 0, 10, 0), false);     // 0, below the boundary
    d.pushGraphic(Line(0, 50, 10, 50), false);   // 1, below the boundary
    // Sets the boundary to the number of graphics so far. What lies below it has been under an
    // eraser stroke and is selected as one block.
    d.newLastEraserStroke();                     // boundary 2
    d.pushGraphic(Line(0, 100, 10, 100), false); // 2, above
    d.pushGraphic(Line(0, 200, 10, 200), false); // 3, above
    const M_Rect aboveOnly{{-1, 99}, {20, 2}};
    EXPECT_EQ(d.getGraphicsFromSelection(aboveOnly), (std::vector<std::uint32_t>{2}));
    const M_Rect touchesBelow{{-1, 49}, {20, 2}};
    // The box covers y 49 to 51 and touches graphic 1 alone, yet 0 comes along because it lies
    // below the same boundary.
    EXPECT_EQ(d.getGraphicsFromSelection(touchesBelow), (std::vector<std::uint32_t>{0, 1}));
    const M_Rect both{{-1, 49}, {20, 52}};
    EXPECT_EQ(d.getGraphicsFromSelection(both), (std::vector<std::uint32_t>{0, 1, 2}));
    // Above the boundary the topmost graphic is taken by itself, without the block under the
    // eraser.
    EXPECT_EQ(d.getTopMostGraphicFromSelection(both), (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(d.getGraphicsFromSelection(M_Rect{{500, 500}, {1, 1}}).empty());
    // A boundary beyond the graphics is no boundary.
    d._lastEraserStrokeId = 40;
    // There are four graphics, so boundary 40 is ignored and the stroke that is touched comes
    // alone.
    EXPECT_EQ(d.getGraphicsFromSelection(touchesBelow), (std::vector<std::uint32_t>{1}));
}

TEST(TP_ModelEdit, boxes_deletes_and_colour_changes_work_on_the_selected_graphics)
{
    HWPI_M_Drawing d;
    d.pushGraphic(Line(0, 0, 10, 0, 2.0f), false);
    d.pushGraphic(std::make_shared<HWPI_M_EraserStroke>(nullptr, 0, M_RgbMake(0, 0, 0), 1.0f), false);
    d.pushGraphic(Line(20, 5, 30, 5, 1.0f), false);
    const M_Rect box = d.getBoundingBoxFromSelection({0, 2});
    // Each stroke's box grows by its whole width on every side: the first covers x -2 to 12 and y
    // -2 to 2, the other x 19 to 31 and y 4 to 6. Together that is 33 by 8.
    EXPECT_FLOAT_EQ(box.origin.x, -2.0f);
    EXPECT_FLOAT_EQ(box.origin.y, -2.0f);
    EXPECT_FLOAT_EQ(box.size.width, 33.0f);
    EXPECT_FLOAT_EQ(box.size.height, 8.0f);
    const M_Rect none = d.getBoundingBoxFromSelection({});
    // The search starts with a minimum of 9999 and a maximum of -9999, and an empty selection
    // leaves both: -9999 - 9999 = -19998. Callers have to test for an empty selection before they
    // use the size.
    EXPECT_FLOAT_EQ(none.origin.x, 9999.0f);
    EXPECT_FLOAT_EQ(none.size.width, -19998.0f);
    // 0 and 99 are there to be passed over: neither may change a graphic or cause a fault.
    d.changeStrokeColours(M_RgbMake(0, 9, 0), {0, 2, 3, 99});
    EXPECT_EQ(std::static_pointer_cast<HWPI_M_BrushStroke>(d.graphics()[0])->getColour().g, 0) << "id 0 is skipped";
    EXPECT_EQ(std::static_pointer_cast<HWPI_M_BrushStroke>(d.graphics()[1])->getColour().g, 0) << "the eraser";
    EXPECT_EQ(std::static_pointer_cast<HWPI_M_BrushStroke>(d.graphics()[2])->getColour().g, 9);
    // The indexes are unsorted and 2 comes twice. Each one refers to the list before anything is
    // removed, so deleting 0 must not shift 2, and the repeat must not remove the eraser.
    d.deleteSelection({2, 0, 2});
    ASSERT_EQ(d.nGraphics(), 1u);
    EXPECT_TRUE(dynamic_cast<const HWPI_M_EraserStroke*>(d.graphics()[0].get()));
}

TEST(TP_ModelEdit, scaling_and_rotating_keep_the_minimum_width_and_turn_the_nib)
{
    const M_Point pts[] = {{1, 0}, {3, 0}};
    HWPI_M_FeatherBrushStroke feather(pts, 2, M_RGB(), 1.5f, 6.0f);
    // The arguments are the shift, the centre, the angle and the scale. Scaling by 2 about (1, 0)
    // moves x from 3 to 1 + (3 - 1) * 2 = 5; the width doubles and the least width stays.
    feather.applyTransformToGraphic(M_Point{}, M_Point{1, 0}, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(feather.width(), 12.0f);
    EXPECT_FLOAT_EQ(feather.minWidth(), 1.5f);
    EXPECT_FLOAT_EQ(feather.getPoints()[1].x, 5.0f);
    HWPI_M_EllipticalBrushStroke ell(pts, 2, M_RGB(), 4.0f, 0.5f, 0.25f);
    const float a = float(M_PI / 2);
    // (3, 0) lies (2, 0) from the centre; a quarter turn makes that (0, 2), and adding the centre
    // and the shift gives (11, 2). The nib turns by the same angle. The points get a tolerance
    // because the cosine of a float quarter turn is not exactly 0.
    ell.applyTransformToGraphic(M_Point{10, 0}, M_Point{1, 0}, a, 1.0f);
    EXPECT_FLOAT_EQ(ell.angle(), 0.25f + a);
    EXPECT_NEAR(ell.getPoints()[1].x, 11.0f, 1e-5);
    EXPECT_NEAR(ell.getPoints()[1].y, 2.0f, 1e-5);
    EXPECT_FLOAT_EQ(ell.width(), 4.0f);
}

TEST(TP_ModelEdit, pop_undoes_the_last_push_and_a_true_flag_from_a_file_removes_the_first)
{
    HWPI_M_Drawing d;
    EXPECT_EQ(d.popGraphic(), nullptr);
    auto a = Line(0, 0, 1, 1), b = Line(0, 0, 2, 2);
    d.pushGraphic(a, true);
    d.pushGraphic(b, true);
    EXPECT_EQ(d.pushOrder(), (std::vector<bool>{false, false})) << "this model only appends";
    EXPECT_EQ(d.popGraphic(), b);
    // As a read archive may carry it.
    d._col = {a, b};
    // The last flag decides the end: true takes the first graphic, a, and false the last. Each pop
    // removes one flag along with one graphic, so the two lists must be kept in step.
    d._pushOrder = {false, true};
    EXPECT_EQ(d.popGraphic(), a);
    EXPECT_EQ(d.pushOrder(), (std::vector<bool>{false}));
    EXPECT_EQ(d.popGraphic(), b);
    EXPECT_TRUE(d.isEmpty());
}

TEST(TP_ModelEdit, the_history_keeps_ten_entries_and_undo_redo_exchange_a_position)
{
    HWPI_M_Project p;
    p.addDrawing(p.createNewDrawing());
    EXPECT_EQ(p.drawingAtAllLayer(0)->at(0)->drawingId(), 1000001u);
    for (int i = 0; i < 12; ++i)
        p.takeSnapshot();
    // Twelve snapshots leave ten, so the oldest ones drop out. The current index equals the count,
    // one past the last entry, which means there is nothing to redo.
    EXPECT_EQ(p.snapshotCount(), 10u);
    EXPECT_EQ(p.currentSnapshot(), 10u);

    p.clearSnapshot();
    HWPI_Position changed = p.createNewDrawing();
    changed[0]->pushGraphic(Line(0, 0, 5, 5), false);
    // setDrawing records the old position itself; no takeSnapshot call is needed for the undo
    // below.
    p.setDrawing(changed, 0);
    EXPECT_EQ(p.drawingAtAllLayer(0)->at(0)->nGraphics(), 1u);
    p.undoSnapshot();
    EXPECT_EQ(p.drawingAtAllLayer(0)->at(0)->nGraphics(), 0u);
    p.redoSnapshot();
    EXPECT_EQ(p.drawingAtAllLayer(0)->at(0)->nGraphics(), 1u);
    p.redoSnapshot();
    EXPECT_EQ(p.drawingAtAllLayer(0)->at(0)->nGraphics(), 1u) << "nothing more to redo";
    // The redo without effect must not move the index either, or this undo would miss the entry.
    p.undoSnapshot();
    EXPECT_EQ(p.drawingAtAllLayer(0)->at(0)->nGraphics(), 0u);
}

TEST(TP_ModelEdit, inserting_removing_moving_and_duplicating_positions_undo_as_one_step)
{
    HWPI_M_Project p;
    for (int i = 0; i < 3; ++i)
        p.addDrawing(p.createNewDrawing()); // ids 1000001..1000003
    // Reads the ids of the first layer anew on each call, less 1000000, so that the orders below
    // are short.
    auto ids = [&p] {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 0; i < p.nDrawings(); ++i)
            out.push_back(p.drawingAtAllLayer(i)->at(0)->drawingId() - 1000000);
        return out;
    };
    // The second argument is the index the position has afterwards: 1 2 3 becomes 2 3 1.
    p.moveDrawingAt(0, 2);
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 3, 1}));
    p.undoSnapshot();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 2, 3}));
    p.redoSnapshot();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 3, 1}));
    p.removeDrawingAt(1);
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 1}));
    p.undoSnapshot();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 3, 1}));
    p.duplicateDrawingAt(0);
    // The copy goes right after its original and takes a new id, 4, while its change counter
    // starts again at 1.
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 4, 3, 1}));
    EXPECT_EQ(p.drawingAtAllLayer(1)->at(1)->getModifCount().count(), 1u);
    p.undoSnapshot();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 3, 1}));
    // Index 3 equals the number of positions and appends. The id is 5 and not 4: undoing the copy
    // does not give its id back.
    p.insertDrawing(p.createNewDrawing(), 3);
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 3, 1, 5}));
    p.undoSnapshot();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 3, 1}));
    p.redoSnapshot();
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 3, 1, 5}));
    p.clearProject();
    // Clearing leaves one position, not none, and the history goes with the old contents.
    EXPECT_EQ(p.nDrawings(), 1u);
    EXPECT_EQ(p.snapshotCount(), 0u);
    EXPECT_EQ(p.projectName(), "");
}

TEST(TP_ModelEdit, a_change_counts_once_on_every_layer_of_its_position)
{
    HWPI_M_Project p;
    p.addDrawing(p.createNewDrawing());
    p.addDrawing(p.createNewDrawing());
    p.drawingAtAllLayer(1)->at(1)->pushGraphic(Line(0, 0, 1, 1), false);
    // A new drawing starts at 1 and the push adds one. Both the position and the layer that was
    // changed read 2, so the change is not counted again when it is passed on to the other layers.
    EXPECT_EQ(p.getDrawingModifCountAt(1), 2u);
    EXPECT_EQ(p.drawingAtAllLayer(1)->at(1)->getModifCount().count(), 2u);
    EXPECT_EQ(p.getDrawingModifCountAt(0), 1u);
    // A position without layers is allowed in the list, so code that reads a position's first
    // layer has to check that there is one.
    p.insertDrawingNoSnapshot(HWPI_Position(), 2);
    EXPECT_EQ(p.getDrawingModifCountAt(2), 0u) << "a position without layers";
    EXPECT_EQ(p.drawingAt(2), nullptr);
}

TEST(TP_ModelEdit, segment_tests_count_crossings_and_insides_but_not_collinear_edges)
{
    // Two ends inside count without any crossing, but a point on the border is not inside. So the
    // segment along the bottom from (2, 0) to (8, 0) fails, while the one from (-2, 0) passes
    // because it crosses the left side.
    const M_Rect r{{0, 0}, {10, 10}};
    struct Case
    {
        const char* name;
        M_Point a, b;
        bool meets;
    } const cases[] = {
        {"inside", {2, 2}, {8, 8}, true},
        {"crossing a side", {5, 5}, {15, 5}, true},
        {"beside", {12, 0}, {12, 10}, false},
        {"on a side, crossing nothing else", {2, 0}, {8, 0}, false},
        {"along a side and across another", {-2, 0}, {8, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UT_Util::lineIntersectRectangle(r, c.a, c.b), c.meets) << c.name;
    // Rectangles that share just a corner do meet, while a point on the border is outside, as the
    // next line shows. The two tests treat borders differently.
    EXPECT_TRUE(UT_Util::rectangleIntersectRectangle(r, M_Rect{{10, 10}, {1, 1}})) << "touching corners";
    EXPECT_FALSE(UT_Util::rectConstrainPoint(r, M_Point{0, 5}));
}

TEST(TP_WendrelEdit, pushes_moves_and_clearing_follow_the_app)
{
    M_Drawing d;
    auto s1 = std::make_shared<M_BrushStroke>(), s2 = std::make_shared<M_BrushStroke>();
    d.pushGraphic(s1, true);
    EXPECT_EQ(d.pushOrder(), (std::vector<bool>{false})) << "an empty drawing appends";
    // Unlike the tablet model, this one obeys the flag: a graphic pushed with true goes to the
    // front, and the flag recorded for it makes pop take it from there.
    d.pushGraphic(s2, true);
    EXPECT_EQ(d.graphics().front(), s2);
    EXPECT_EQ(d.popGraphic(), s2) << "a front insertion pops from the front";
    EXPECT_EQ(d.popGraphic(), s1);

    M_Project p;
    std::vector<M_Drawing*> abcd;
    for (int i = 0; i < 4; ++i) {
        auto dr = M_Project::createNewDrawing();
        // Bare pointers, valid as long as the project holds the drawings.
        abcd.push_back(dr.get());
        p.addDrawing(dr);
    }
    auto order = [&p, &abcd] {
        std::string s;
        for (std::uint32_t i = 0; i < p.nDrawings(); ++i)
            s += char('A' + (std::find(abcd.begin(), abcd.end(), p.drawingAt(i)) - abcd.begin()));
        return s;
    };
    p.moveDrawingAt(0, 2);
    EXPECT_EQ(order(), "BCAD");
    p.moveDrawingAt(2, 0);
    // The moves start from ABCD again, as the line before took A back to the front. Taking D from
    // 3 to 1 gives ADBC, so the target is the final index in both directions.
    p.moveDrawingAt(3, 1);
    EXPECT_EQ(order(), "ADBC");
    p.duplicateDrawingAt(3);
    EXPECT_EQ(p.nDrawings(), 5u);
    // The lists hold pointers, so equal lists mean the very same strokes: a change to a stroke
    // shows in both drawings.
    EXPECT_EQ(p.drawingAt(4)->graphics(), p.drawingAt(3)->graphics()) << "copies share their strokes";

    M_Project empty;
    empty.clearProject();
    // Clearing a project without drawings adds none, whereas clearing one that has drawings leaves
    // a single empty one.
    EXPECT_EQ(empty.nDrawings(), 0u);
    p.clearProject();
    EXPECT_EQ(p.nDrawings(), 1u);
    EXPECT_TRUE(p.drawingAt(0)->isEmpty());
}

} // namespace
