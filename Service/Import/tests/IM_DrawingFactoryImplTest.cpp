/*
 * Follows a drawing import from the calls a plug-in makes to the cells that get filled. The
 * factory gathers strokes into layers and pages until EndDrawing, InsertDrawings spreads those
 * pages over levels and frames from a cursor, and ImportDrawingsFromList does the whole for a list
 * of files. Project supplies the scene and sets the process-wide pointers, and Deliver plays the
 * plug-in. Levels and State turn the outcome into text, so a test can compare it as one string.
 */
#include "Service/Import/IM_DrawingFactoryImpl.h"

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Import/IM_IllustratorAi.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace DrawingFactoryTests {

using namespace SceneTests;

// One line for each palette in list order, its name followed by its colours' names, so a palette
// added, lost, renamed or moved changes the text.
std::string PaletteText(const CAnimationSetObj& project)
{
    std::string text;
    const CM_PaletteList& list = *project.GetCurrentPaletteList();
    for (unsigned i = 0; i < list.GetPaletteCount(); ++i) {
        text += list.GetPalette(i)->GetName().utf8() + ":";
        for (const CM_BaseColorObj* colour : *list.GetPalette(i))
            text += " " + colour->GetName().utf8();
        text += "\n";
    }
    return text;
}

// Owns a project and makes it the current one for as long as it lives. The pointers it sets are
// global: with two of these alive they hold the later one, which is why the tests also pass the
// project they mean to each import call.
struct Project
{
    explicit Project(const char* description = "scene Main\nvector V: _ _ _ _")
        : project(BuildProject(description))
    {
        DD_InstallCellDrops();
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        IM_FrameworkImpl::GetInstance()->SetCurrentProject(project.get());
    }
    ~Project()
    {
        // This body runs before the members are destroyed, so neither global points to the project
        // while it is being taken down.
        IM_FrameworkImpl::GetInstance()->SetCurrentProject(nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    AS_CellIterator At(int frame, int column = 0) const
    {
        // Selection and current position are set to the same single cell. A test that needs them
        // to differ moves the position afterwards.
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, frame, column, frame, column);
        it.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, column));
        return it;
    }
    // Each level's name and the frames that hold a drawing, in column order.
    std::string Levels() const
    {
        std::string text;
        // The first column without a level ends the loop, so the text covers the levels however
        // many an import has added.
        for (int column = 0;; ++column) {
            AS_CellIterator it = At(0, column);
            AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr();
            if (!level)
                break;
            text += level->GetLevelName().utf8() + ":";
            // Only frames 0 to 5 are looked at; a drawing placed further on would not show in the
            // text.
            for (int frame = 0; frame < 6; ++frame) {
                AS_DopeSheetDrawingObj* cell = At(frame, column).GetDrawing();
                // A cell may hold no drawing or one of another kind; the cast gives null for both
                // and the frame is left out.
                if (cell && dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()))
                    text += " " + std::to_string(frame);
            }
            text += "\n";
        }
        return text;
    }
    // Takes in the palettes as well as the project's digest, so an undo that left an imported
    // palette behind would be noticed.
    std::string State() const { return Digest(*project) + PaletteText(*project); }
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

// The factory takes names as unsigned short, and char16_t literals have units of the same width,
// so they are passed on without conversion.
const unsigned short* U16(const char16_t* text) { return reinterpret_cast<const unsigned short*>(text); }

// Pages of the given layer names ("" a whole page), each with one square.
void Deliver(IM_DrawingFactoryImpl& factory, const std::vector<std::vector<const char16_t*>>& pages)
{
    // The nesting is the order the factory is driven in: a drawing holds layers, a layer holds one
    // batch of operations, and the names come only with the calls that end a layer or a page.
    for (const auto& layers : pages) {
        factory.BeginDrawing();
        for (const char16_t* name : layers) {
            factory.BeginLayer();
            factory.beginOperations();
            SDK_LayerID* layer = factory.createLayerAbove(0);
            // A visible line: a layer of nothing drawn is no layer.
            factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle4);
            factory.SetCurrentStrokeWidth(4.0f);
            SDK_Point points[3] = {{0, 0}, {100, 0}, {100, 100}};
            // Ends are indices into the points: 0, 1, 2 makes two segments of one step each, which
            // are straight lines.
            const int ends[3] = {0, 1, 2};
            factory.AddStroke(layer, 3, ends, points);
            factory.endOperations();
            factory.EndLayer(U16(name));
        }
        factory.EndDrawing(U16(u"page"));
    }
}

TEST(IM_DrawingFactoryImpl, strokes_are_made_only_from_ends_that_describe_their_points)
{
    Project p;
    IM_DrawingFactoryImpl factory(false, nullptr);
    factory.BeginDrawing();
    factory.beginOperations();
    SDK_LayerID* layer = factory.createLayerAbove(0);
    SDK_Point points[7] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 0}};
    struct Case
    {
        const char* name;
        std::vector<int> ends;
        bool made;
    };
    // Ends have to start within the points, rise strictly and lie at most three steps apart. {0,
    // 3, 6} makes two segments of three steps over the seven points; {0, 4} is one step too long,
    // and {0, 3, 3} has a segment of no length.
    const Case cases[] = {
        {"one end is no stroke", {0}, false},
        {"two curves", {0, 3, 6}, true},
        {"ends out of order", {0, 3, 2}, false},
        {"an end before the points", {-1, 3}, false},
        {"a segment of more than three steps", {0, 4}, false},
        {"a repeated end", {0, 3, 3}, false},
    };
    for (const Case& c : cases) {
        SDK_StrokeID* made = factory.AddStroke(layer, int(c.ends.size()), c.ends.data(), points);
        EXPECT_EQ(made != nullptr, c.made) << c.name;
        if (c.name == std::string("two curves")) {
            EXPECT_EQ(factory.CurrentKnots(), (std::vector<std::uint16_t>{0, 3, 6}));
        }
    }
    // The factory's own address stands in for a foreign handle. The temporary vector lives until
    // the whole expression ends, so its data is valid during the call.
    EXPECT_EQ(factory.AddStroke(reinterpret_cast<SDK_LayerID*>(&factory), 3, std::vector<int>{0, 3, 6}.data(), points),
              nullptr)
        << "a layer handle the factory did not give";
    factory.endOperations();
    factory.EndDrawing(U16(u"page"));
}

TEST(IM_DrawingFactoryImpl, close_path_adds_the_first_vertex_only_when_the_path_ends_elsewhere)
{
    IM_DrawingFactoryImpl factory(false, nullptr);
    factory.AppendPoint({0, 0}, true);
    factory.AppendPoint({5, 5}, true);
    factory.AppendPoint({0, 0}, true);
    // Plain auto makes a copy, so the comparison after closePath is with the points as they were
    // and not with the list itself.
    const auto before = factory.CurrentPoints();
    EXPECT_FALSE(factory.closePath());
    EXPECT_EQ(factory.CurrentPoints(), before);
    // Starts a new path, so that the knots expected below count from 0 again.
    factory.clearStrokeData();
    factory.AppendPoint({0, 0}, true);
    factory.AppendPoint({5, 5}, false);
    factory.AppendPoint({7, 0}, true);
    EXPECT_TRUE(factory.closePath());
    // The flag given with a point tells whether it is a knot: points 0 and 2 are, point 1 is not,
    // and the vertex that closes the path becomes point 3 and a knot too.
    EXPECT_EQ(factory.CurrentKnots(), (std::vector<std::uint16_t>{0, 2, 3}));
    EXPECT_EQ(factory.CurrentPoints().back(), (GR_BezierPath2d::Point{0, 0}));
}

TEST(IM_DrawingFactoryImpl, levels_are_named_after_the_element_by_page_and_layer)
{
    struct Case
    {
        const char* name;
        bool multiLayer;
        std::vector<std::vector<const char16_t*>> pages;
        const char* levels;
    };
    // A page sets the frame and a layer sets the level. A suffix appears only for what there is
    // more than one of: (1) for layers, (p.1) for pages, (p.1-2) for page 1, layer 2. Two pages of
    // two layers so make four levels, the first two filled at frame 0 and the other two at frame
    // 1.
    const Case cases[] = {
        {"layers off: whole pages in successive frames, no level made or renamed", false,
         {{u"A", u"B"}, {u"A"}}, "V: 0 1\n"},
        {"one page, one layer: the element is renamed", true, {{u"A"}}, "V: 0\n"},
        {"one page, two layers", true, {{u"A", u"B"}}, "V (1): 0\nV (2): 0\n"},
        {"two pages", true, {{u"A"}, {u"A"}}, "V (p.1): 0\nV (p.2): 1\n"},
        {"two pages of two layers", true, {{u"A", u"B"}, {u"A", u"B"}},
         "V (p.1-1): 0\nV (p.1-2): 0\nV (p.2-1): 1\nV (p.2-2): 1\n"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since an import renames the element and adds levels that would
        // carry over into the next one.
        Project p;
        IM_DrawingFactoryImpl factory(c.multiLayer, nullptr);
        Deliver(factory, c.pages);
        AS_CellIterator cursor = p.At(0);
        IM_DrawingFactoryImpl::InsertDrawings(p.project.get(), cursor, factory.GetPages());
        factory.GetPages().clear();
        std::string levels = p.Levels();
        EXPECT_EQ(levels, c.levels) << c.name;
    }
}

TEST(IM_DrawingFactoryImpl, drawings_land_at_the_cursors_frame_whatever_its_selection_and_lost_ones_are_counted)
{
    Project p;
    IM_DrawingFactoryImpl factory(false, nullptr);
    Deliver(factory, {{u""}});
    // A new element is selected whole from its first frame; the cursor's
    // own cell is frame 3.
    AS_CellIterator cursor = p.At(0);
    // Moves only the current position; the selection stays on frame 0, so a drawing at frame 3
    // shows which of the two is used.
    cursor.SetCurrentPos(3, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    EXPECT_EQ(IM_DrawingFactoryImpl::InsertDrawings(p.project.get(), cursor, factory.GetPages()), 0);
    factory.GetPages().clear();
    EXPECT_EQ(p.Levels(), "V: 3\n");

    // A cursor on no element of drawings: nothing is placed, and it says so.
    Project sound("scene Main\nsound S:");
    IM_DrawingFactoryImpl other(false, nullptr);
    Deliver(other, {{u""}, {u""}});
    AS_CellIterator onSound = sound.At(0);
    // The result counts the drawings left without a cell: two pages of one whole drawing each give
    // 2.
    EXPECT_EQ(IM_DrawingFactoryImpl::InsertDrawings(sound.project.get(), onSound, other.GetPages()), 2);
    other.GetPages().clear();
}

// A plug-in that draws without opening a batch: its strokes still arrive
// (they used to wait for a batch end that never came, and were lost).
TEST(IM_DrawingFactoryImpl, strokes_made_outside_a_batch_reach_their_layers)
{
    Project p;
    // Neither beginOperations nor BeginLayer is called in this test; EndDrawing alone has to bring
    // the strokes home.
    IM_DrawingFactoryImpl factory(false, nullptr);
    factory.BeginDrawing();
    SDK_LayerID* first = factory.createLayerAbove(0);
    SDK_LayerID* second = factory.createLayerAbove(0);
    factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle4);
    factory.SetCurrentStrokeWidth(4.0f);
    // Any side a plug-in names but 1 is side 0.
    factory.SetCurrentColor(SDK_DrawingFactory::StrokeSide(2), nullptr);
    SDK_Point points[3] = {{0, 0}, {100, 0}, {100, 100}};
    const int ends[3] = {0, 1, 2};
    SDK_StrokeID* made = factory.AddStroke(first, 3, ends, points);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(factory.copyStroke(second, made), nullptr);
    factory.EndDrawing(U16(u"page"));

    // These stop the test when they fail, because front() on an empty container is undefined.
    ASSERT_EQ(factory.GetPages().size(), 1u);
    ASSERT_EQ(factory.GetPages().front().size(), 1u);
    GR_VectorDrawingObj* drawing = factory.GetPages().front().front().second;
    // With layers off both layers end up in one drawing, the first with the stroke itself and the
    // second with its copy.
    ASSERT_EQ(drawing->GetLayerCount(), 2u);
    EXPECT_EQ(drawing->GetLayerAt(0)->GetStrokeCount(), 1u);
    EXPECT_EQ(drawing->GetLayerAt(1)->GetStrokeCount(), 1u);
}

namespace {
// Counts the instances alive. The base destructor is virtual, so a delete through
// GR_VectorDrawingObj lowers the count as well. The counter is shared by the whole process, so a
// test using it has to end at 0.
struct CountedDrawing : GR_VectorDrawingObj
{
    CountedDrawing() { ++live; }
    ~CountedDrawing() override { --live; }
    static inline int live = 0;
};
} // namespace

// What an import cannot place is not kept by anyone: it is deleted, and
// the pages are left empty.
TEST(IM_DrawingFactoryImpl, drawings_an_import_cannot_place_are_deleted)
{
    // Builds pages by their number of drawings: {2} is one page with two drawings, {1, 1} is two
    // pages with one each. The raw pointers are handed to InsertDrawings along with the pages.
    const auto pages = [](std::vector<int> wholePages) {
        IM_DrawingFactoryImpl::Pages made(wholePages.size());
        for (std::size_t i = 0; i < made.size(); ++i)
            for (int k = 0; k < wholePages[i]; ++k)
                made[i].push_back({{UT_String("page"), true}, new CountedDrawing});
        return made;
    };
    {
        // A page's second whole-page drawing has no frame of its own.
        Project p;
        IM_DrawingFactoryImpl::Pages two = pages({2});
        AS_CellIterator cursor = p.At(0);
        // Of the two drawings one fills frame 0 and the other is returned as lost, which takes the
        // live count from 2 to 1.
        EXPECT_EQ(IM_DrawingFactoryImpl::InsertDrawings(p.project.get(), cursor, two), 1);
        EXPECT_TRUE(two.empty());
        EXPECT_EQ(CountedDrawing::live, 1) << "the first is in its cell";
        EXPECT_EQ(p.Levels(), "V: 0\n");

        // On a sound element none is placed.
        Project sound("scene Main\nsound S:");
        IM_DrawingFactoryImpl::Pages none = pages({1, 1});
        AS_CellIterator onSound = sound.At(0);
        EXPECT_EQ(IM_DrawingFactoryImpl::InsertDrawings(sound.project.get(), onSound, none), 2);
        EXPECT_TRUE(none.empty());
        // Two more were made for the sound element, so the count went from 1 to 3 and is back at
        // the one in the first project's cell.
        EXPECT_EQ(CountedDrawing::live, 1);
    }
    // Read only after the block has ended, since both projects are destroyed there.
    EXPECT_EQ(CountedDrawing::live, 0) << "the cell's drawing goes with its project";
}

TEST(IM_DrawingFactoryImpl, files_without_an_importer_are_named_while_the_report_has_room)
{
    Project p;
    CvnTestTemp temp;
    std::vector<PL_FileSpec> files;
    // 38 Illustrator files that fail with a message each.
    for (int i = 0; i < 38; ++i) {
        const std::string path = temp.stdPath() + "/f" + std::to_string(i) + ".ai";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the import opens the file.
        std::ofstream(path) << "not PostScript\n";
        files.emplace_back(UT_String(path.c_str()));
    }
    for (const char* name : {"/a.xyz", "/b.xyz", "/c.xyz"}) {
        const std::string path = temp.stdPath() + name;
        std::ofstream(path) << "?";
        files.emplace_back(UT_String(path.c_str()));
    }
    UT_String report;
    EXPECT_FALSE(IM_DrawingFactoryImpl::ImportDrawingsFromList(p.At(0), files, p.project.get(), report, false, nullptr));
    const std::string text = report.utf8();
    EXPECT_NE(text.find("a.xyz is of an unsupported file format.\n[E1213]"), std::string::npos) << text;
    EXPECT_NE(text.find("b.xyz is of an unsupported file format.\n[E1213]"), std::string::npos);
    EXPECT_EQ(text.find("c.xyz"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
}

TEST(IM_DrawingFactoryImpl, a_pdf_goes_through_the_plugin_and_one_undo_takes_the_whole_import_back)
{
    Project p;
    CvnTestTemp temp;
    // Binary mode keeps the line ends as written on platforms that would otherwise translate them.
    auto write = [&](const char* name, const char* bytes) {
        const std::string path = temp.stdPath() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return PL_FileSpec(UT_String(path.c_str()));
    };
    const std::vector<PL_FileSpec> files{write("/layers.pdf", "%PDF-1.4\n% the test plug-in reads no byte\n"),
                                         write("/none-fails.pdf", "%PDF-1.4\n")};
    // Taken before the mark is opened, so it holds nothing of the import.
    const std::string d0 = p.State();
    UT_UndoRedoManager& undo = *p.project->GetUndoRedoManager();
    // What is done between opening and closing the mark becomes one entry; that is why a single
    // Undo is expected to take back levels, drawings and palette together.
    undo.OpenUndoMark();
    UT_String report;
    EXPECT_TRUE(IM_DrawingFactoryImpl::ImportDrawingsFromList(p.At(0), files, p.project.get(), report, true, nullptr));
    undo.CloseUndoMark(UT_String("Insert Files"));
    // The two levels are one page with two layers. The second file adds no level, and the import
    // still reports success.
    EXPECT_EQ(p.Levels(), "V (1): 0\nV (2): 0\n");
    // PDF colours come without names: each is named by its value.
    EXPECT_NE(PaletteText(*p.project).find("PDF test: #FF0000 #0000FF\n"), std::string::npos) << PaletteText(*p.project);
    const std::string d1 = p.State();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), d0);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(p.State(), d1);
    // Undone a second time, because a redo has to leave an entry that can be taken back just like
    // the first.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(p.State(), d0);
}

} // namespace DrawingFactoryTests
