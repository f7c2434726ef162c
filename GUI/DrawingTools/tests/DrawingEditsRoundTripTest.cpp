// Thousands of drawing edits in a row, chosen by a fixed seed among the
// select tool's commands, the clipboard and the drawing tools, on a drawing
// now locked and now not: every edit is one step or none, a locked drawing
// keeps its bytes, and undo gives back the bytes from before the step,
// redo those from after it.
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolsService.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Drawing/CanonicalDrawing.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Drawing/HeapShuffle.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace drawing_tools_tests;

namespace {
using M = DT_DrawingToolManager;

std::string StoredBytes(GR_VectorDrawingObj const& drawing)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    const_cast<GR_VectorDrawingObj&>(drawing).Store(store);
    return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
}

// Empty when the same, else where the two first differ and the drawings
// as text from there.
std::string Difference(std::string const& expected, GR_VectorDrawingObj const& drawing, std::string const& expectedText)
{
    const std::string actual = StoredBytes(drawing);
    if (actual == expected)
        return std::string();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::string text = DrawingTests::Canonical(drawing);
    std::size_t t = 0;
    while (t < text.size() && t < expectedText.size() && text[t] == expectedText[t])
        ++t;
    const std::size_t from = t > 60 ? t - 60 : 0;
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) + ", apart at byte "
           + std::to_string(at) + "; as text expected ..." + expectedText.substr(from, 300) + " got ..."
           + text.substr(from, 300);
}

struct DrawingEditsRoundTripTest : DrawingToolsTest
{
    DT_DrawingToolsService service;
    DC_DrawingToolsInterface* previousService = nullptr;
    void SetUp() override
    {
        rig.frameworkTools = {M::eSelectTool};
        DrawingToolsTest::SetUp();
        // The program's seam between the drawing commands and the tools:
        // an undone step puts the tool selection back.
        previousService = DC_DrawingToolsInterface::Get();
        DC_DrawingToolsInterface::Install(&service);
        Select(M::eSelectTool);
    }
    void TearDown() override { DC_DrawingToolsInterface::Install(previousService); }
    DT_VectorToolContext& Vector() { return *dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext()); }
    std::vector<GR_Layer*> Layers()
    {
        std::vector<GR_Layer*> layers;
        for (GR_LayerNode* node = Drawing()->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            layers.push_back(node->GetLayer());
        return layers;
    }
    // A layer of a pencil or brush type holding a square, a bent line or
    // both, some of them painted.
    void AddLayer(std::mt19937& random)
    {
        std::uniform_int_distribution<int> place(-70, 50);
        std::uniform_int_distribution<int> size(8, 40);
        std::vector<GR_StrokeData*> strokes;
        const int type = random() % 2 ? 3 : 2;
        const int x = place(random), y = place(random), s = size(random);
        if (random() % 3 != 0) {
            auto* square = new GR_StrokeData(drawing_test::Square(x, y, s));
            square->SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(type == 3 ? 4 : 1), ink, 3.0f, true));
            if (random() % 2)
                square->SetFirstColor(GR_Color::CreateWith(ink));
            strokes.push_back(square);
        }
        if (strokes.empty() || random() % 2) {
            auto* line = new GR_StrokeData(drawing_test::Polyline(
                {{double(x), double(y)}, {double(x + s), double(y + s / 2)}, {double(x + s), double(y - s)}}));
            line->SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(type == 3 ? 4 : 1), ink, 2.0f, true));
            strokes.push_back(line);
        }
        Vector().GetCurrentDrawingAccess()->CreateLayerAbove(strokes, GR_Layer::LayerType(type), nullptr);
        for (GR_StrokeData* left : strokes)
            delete left;
    }
    // Names what the selection holds that the drawing does not.
    std::string StaleSelection()
    {
        std::vector<GR_Layer*> layers = Layers();
        for (auto const& [layer, entry] : Vector().GetSelection().GetPaintedZoneSelection().GetLayers()) {
            if (std::find(layers.begin(), layers.end(), layer) == layers.end())
                return "a layer";
            const std::unordered_set<GR_VectorStroke const*> strokes(layer->GetStrokes().begin(),
                                                                     layer->GetStrokes().end());
            for (GR_VectorStroke* stroke : entry.second)
                if (!strokes.count(stroke))
                    return "a stroke";
        }
        return std::string();
    }
    void SelectSome(std::mt19937& random)
    {
        DT_Selection& selection = Vector().GetSelection();
        selection.Clear();
        for (GR_Layer* layer : Layers())
            if (random() % 3 == 0) {
                layer->UpdateTopology();
                selection.GetPaintedZoneSelection().AddToSelection(*layer);
            }
        selection.Backup(Vector());
    }
    // A random drag with a drawing tool, back to the select tool after.
    void DrawWith(int tool, std::mt19937& random)
    {
        std::uniform_int_distribution<int> at(40, 160);
        Select(tool);
        const int x0 = at(random), y0 = at(random), x1 = at(random), y1 = at(random);
        // A locked drawing refuses the press.
        if (rig.Down(x0, y0)) {
            for (int i = 1; i <= 12; ++i)
                rig.Move({{x0 + (x1 - x0) * i / 12, y0 + (y1 - y0) * i / 12}});
            rig.Up(x1, y1);
        }
        Select(M::eSelectTool);
    }
    using Edits = std::vector<std::pair<char const*, std::function<void()>>>;
    // The select tool's commands, the clipboard and the drawing tools; the
    // tools' drags drawn from random.
    Edits EditsDrawnWith(std::mt19937& random)
    {
        return {
            {"rotate 90 cw", [&] { rig.Manager().OnRotate90Clockwise(); }},
            {"rotate 180", [&] { rig.Manager().OnRotate180(); }},
            {"rotate 90 ccw", [&] { rig.Manager().OnRotate90CounterClockwise(); }},
            {"flip horizontal", [&] { rig.Manager().OnFlipHorizontal(); }},
            {"flip vertical", [&] { rig.Manager().OnFlipVertical(); }},
            {"send down", [&] { rig.Manager().OnSendDownOneLayer(); }},
            {"send up", [&] { rig.Manager().OnSendUpOneLayer(); }},
            {"to back", [&] { rig.Manager().OnSendToBack(); }},
            {"to front", [&] { rig.Manager().OnSendToFront(); }},
            {"merge to one", [&] { rig.Manager().OnMergeXLayersTo1(); }},
            {"optimise", [&] { rig.Manager().OnMergeXLayersToN(); }},
            {"group", [&] { rig.Manager().OnGroupSelection(); }},
            {"ungroup", [&] { rig.Manager().OnUnGroupSelection(); }},
            {"smooth", [&] { rig.Manager().OnCommandSmoothSelection(); }},
            {"pencil to brush", [&] { rig.Manager().OnCommandPencilToBrush(); }},
            {"centre line", [&] { rig.Manager().OnCommandExtractCenterline(); }},
            {"delete", [&] { rig.Manager().OnClear(); }},
            {"cut", [&] { rig.Manager().cut(); }},
            {"copy", [&] { rig.Manager().copy(); }},
            {"paste", [&] { rig.Manager().paste(); }},
            {"select all", [&] { rig.Manager().selectAll(); }},
            {"rectangle", [&] { DrawWith(M::eRectangleTool, random); }},
            {"ellipse", [&] { DrawWith(M::eEllipseTool, random); }},
            {"pencil", [&] { DrawWith(M::ePencilTool, random); }},
            {"brush", [&] { DrawWith(M::eBrushTool, random); }},
            {"paint",
             [&] {
                 std::uniform_int_distribution<int> at(40, 160);
                 Select(M::ePaintTool);
                 const int x = at(random), y = at(random);
                 rig.Down(x, y);
                 rig.Up(x, y);
                 Select(M::eSelectTool);
             }},
        };
    }
};
} // namespace

// Each seed a run of its own. 11 reached an Optimize Drawing whose paste
// split strokes the selection still named, read after they were freed
// (seen by the address sanitizer).
struct SeededEditsTest : DrawingEditsRoundTripTest, testing::WithParamInterface<unsigned>
{};

INSTANTIATE_TEST_SUITE_P(Seeds, SeededEditsTest, testing::Values(136u, 11u),
                         [](testing::TestParamInfo<unsigned> const& info) {
                             return "seed_" + std::to_string(info.param);
                         });

TEST_P(SeededEditsTest, undo_after_every_edit_gives_back_the_bytes_from_before_it_and_redo_those_after_it)
{
    std::mt19937 random(GetParam());
    for (int i = 0; i < 6; ++i)
        AddLayer(random);

    const Edits edits = EditsDrawnWith(random);

    struct State
    {
        std::string bytes, text, edit;
    };
    auto now = [&](char const* edit) {
        return State{StoredBytes(*Drawing()), DrawingTests::Canonical(*Drawing()), edit};
    };
    bool locked = false;
    int steps = 0, refused = 0, none = 0;
    // The states since the history was last cleared, each with the edit
    // that made it.
    std::vector<State> episode;
    for (int n = 0; n < 3000; ++n) {
        if (random() % 4 == 0)
            SelectSome(random);
        if (random() % 12 == 0) {
            locked = !locked;
            rig.LockCurrentDrawing(locked);
        }
        if (Layers().size() < 3 && !locked) {
            // Added outside the history, which starts afresh.
            AddLayer(random);
            Undo().ClearAll();
            episode.clear();
        }
        auto const& edit = edits[random() % edits.size()];
        const std::string at = std::string(edit.first) + " at " + std::to_string(n);
        const State before = now("");
        const std::size_t entries = Undo().GetUndoCount();
        const std::size_t redos = Undo().GetRedoCount();
        if (episode.empty())
            episode.push_back(before);
        edit.second();
        ASSERT_FALSE(Undo().IsUndoMarkOpen()) << at;
        ASSERT_EQ(StaleSelection(), "") << at;
        const State after = now(edit.first);
        const std::size_t made = Undo().GetUndoCount() - entries;
        if (locked) {
            ASSERT_EQ(Difference(before.bytes, *Drawing(), before.text), "") << "a locked drawing changed: " << at;
            ASSERT_EQ(made, 0u) << at;
            ASSERT_EQ(Undo().GetRedoCount(), redos) << at;
            ++refused;
            continue;
        }
        ASSERT_LE(made, 1u) << at;
        if (made == 0) {
            ASSERT_EQ(Difference(before.bytes, *Drawing(), before.text), "") << "changed without a step: " << at;
            ++none;
            continue;
        }
        ++steps;
        ASSERT_TRUE(Undo().Undo()) << at;
        ASSERT_EQ(Difference(before.bytes, *Drawing(), before.text), "") << "undoing " << at;
        ASSERT_EQ(StaleSelection(), "") << "undoing " << at;
        ASSERT_TRUE(Undo().Redo()) << at;
        ASSERT_EQ(Difference(after.bytes, *Drawing(), after.text), "") << "redoing " << at;
        ASSERT_EQ(StaleSelection(), "") << "redoing " << at;
        episode.push_back(after);

        // Now and then the whole run back to its start and forth again,
        // and a fresh history.
        if (episode.size() > 40) {
            for (std::size_t back = episode.size() - 1; back > 0; --back) {
                ASSERT_TRUE(Undo().Undo()) << "walking back at " << n;
                ASSERT_EQ(Difference(episode[back - 1].bytes, *Drawing(), episode[back - 1].text), "")
                    << "walking back over " << episode[back].edit << " at " << n;
            }
            for (std::size_t forth = 1; forth < episode.size(); ++forth) {
                ASSERT_TRUE(Undo().Redo()) << "walking forth at " << n;
                ASSERT_EQ(Difference(episode[forth].bytes, *Drawing(), episode[forth].text), "")
                    << "walking forth over " << episode[forth].edit << " at " << n;
            }
            Undo().ClearAll();
            episode.clear();
        }
    }
    // The seed reaches every kind of outcome.
    EXPECT_GT(steps, 500);
    EXPECT_GT(refused, 100);
    EXPECT_GT(none, 100);
}

// The same edits on the same drawing save the same bytes from run to run.
// Each run is a child process of this one, so it starts from the same
// drawing with the same serial numbers; all but the first shuffle the heap
// before every edit. Convert Pencil Lines to Brush made its brush layers in
// the order of the pencil layers' addresses, and every edit after it that
// follows the order things were made went another way.
TEST_F(DrawingEditsRoundTripTest, the_same_edits_save_the_same_bytes_wherever_the_heap_puts_the_objects)
{
    constexpr int kEdits = 400;
    struct Step
    {
        std::uint64_t edit = 0, size = 0, digest = 0;
    };
    // The edit and the bytes after it, as size and digest, for each edit of
    // the run; fewer when the child did not end well.
    const auto run = [&](unsigned shuffle) {
        int channel[2];
        EXPECT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            std::mt19937 random(13);
            DrawingTests::HeapShuffle heap(shuffle);
            for (int i = 0; i < 6; ++i)
                AddLayer(random);
            const Edits edits = EditsDrawnWith(random);
            for (int n = 0; n < kEdits; ++n) {
                if (shuffle)
                    heap();
                if (random() % 4 == 0)
                    SelectSome(random);
                if (Layers().size() < 3)
                    AddLayer(random);
                const std::size_t edit = random() % edits.size();
                edits[edit].second();
                const std::string bytes = StoredBytes(*Drawing());
                const Step step{edit, bytes.size(), std::hash<std::string>()(bytes)};
                if (::write(channel[1], &step, sizeof step) != ssize_t(sizeof step))
                    ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(channel[1]);
        std::vector<Step> steps;
        Step step;
        while (::read(channel[0], &step, sizeof step) == ssize_t(sizeof step))
            steps.push_back(step);
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << shuffle << " ended with " << status;
        return steps;
    };

    std::mt19937 unused;
    const Edits edits = EditsDrawnWith(unused);
    const std::vector<Step> first = run(0);
    ASSERT_EQ(first.size(), std::size_t(kEdits));
    for (unsigned shuffle : {1u, 2u, 3u}) {
        const std::vector<Step> other = run(shuffle);
        ASSERT_EQ(other.size(), first.size()) << "run " << shuffle;
        for (std::size_t n = 0; n < first.size(); ++n)
            ASSERT_TRUE(other[n].size == first[n].size && other[n].digest == first[n].digest)
                << "run " << shuffle << " saved other bytes after edit " << n << ", " << edits[first[n].edit].first;
    }
}
