/*
 * Composes a hand-built scene into a render list, then draws that list, and compares both with
 * written-out results. EndToEndScene builds the levels, and its library answers the media link by
 * dropping a square into a separate scene. Compose turns the composition order into sorted
 * entries, some with a nested list for their children; RowsOf turns one such list into comparable
 * rows. The renderer then draws the entries onto a recording canvas, whose long log EndToEndLog
 * cuts down before it is compared.
 */
#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first frames of the level show one filled square of the given side,
// centred on the origin.
void GiveEndToEndSquare(AS_DopeSheetLevelObj* level, double side, unsigned frames = 24)
{
    auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    // A failed ASSERT leaves this helper alone; the caller carries on with a level that got no
    // square.
    ASSERT_NE(drawingLevel, nullptr);
    auto* drawing = new GR_VectorDrawingObj;
    auto* layer = new GR_Layer(drawing);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
    const double h = side / 2;
    // The fifth point repeats the first, so segment k from p[k] to p[k + 1] closes the outline at
    // k = 3. A side of 40 gives h = 20 and corners at 20 from either axis.
    const GR_Point2d p[] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
    GR_StrokeData square;
    for (int k = 0; k < 4; ++k)
        square.Append(GR_Segment2d(p[k], p[k + 1]));
    square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    layer->Insert(square);
    // Cells 0 to frames - 1 show drawing 1002; this sets none after them, which is how a level can
    // run out of drawings at a later frame.
    drawingLevel->SetCellDrawingId(1002, 0, frames);
    drawingLevel->GetCommon()->InsertDrawing(1002)->SetDrawingObj(drawing);
}

// The template the media link refers to. Its answers are constants, since the library below builds
// its level without looking at the node.
class EndToEndNode : public QV_TemplateNode
{
public:
    UT_Id GetId() const override { return UT_Id::FromInt64(91); }
    UT_String GetName() const override { return UT_String("walk"); }
    UT_String GetFullDisplayName() const override { return UT_String("Global/walk"); }
    void FailToLoad() const override {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragFileDescriptor(); }
    std::vector<unsigned char> CloneFileBuffer() const override { return {}; }
    UT_String GetFileExtension() const override { return UT_String(); }
};

// Registers itself as the library instance while it lives and clears the pointer when destroyed,
// so two of them must not overlap: the first to die would leave the other unregistered. The media
// link's content comes from DropTemplateToDopeSheet.
class EndToEndLibrary : public AS_TemplateLibraryIntrf
{
public:
    EndToEndLibrary() { _instance = this; }
    ~EndToEndLibrary() override { _instance = nullptr; }
    QV_Node* TryRecover(const UT_String&, bool) const override { return nullptr; }
    bool DropTemplateToDopeSheet(const QV_TemplateNode&, CDopeSheetObj& scene, AS_SPCompositionOrder&,
                                 CAnimationSetObj*, const DD_DragFileDescriptor&, const DD_DropMode&, AS_COVisIdx, int,
                                 bool) override
    {
        // The id comes from the scene handed in, so it is independent of the ids EndToEndScene
        // gives out. The node and the drop options are ignored.
        AS_DopeSheetLevelObj* walk = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            eVectorDrawingLevel, UT_String("walk"), scene.GetNextLevelId(), 0);
        GiveEndToEndSquare(walk, 40.0);
        scene.AddLevel(walk);
        return true;
    }
};

// A scene of every group kind: drawings under a peg, a skeleton with its
// bone and skin groups, a clip, a drop shadow and a media link.
class EndToEndScene
{
public:
    EndToEndScene()
        : m_media(new AS_MediaObj(m_node, 2147483647))
    {
        // The levels are listed parent first, with their nesting depth. A level's place in this
        // listing, from 0 for the peg to 14 for the media link, is the index the expected rows
        // carry.
        Add("peg", ePegLevel, 1);
        // Moves the children: A and B are later drawn at x = 100.
        dynamic_cast<AS_PegLevelBase&>(*m_levels.back().level).SetOffsetEW(100.0);
        AddVector("A", 2, 30.0);
        // Close enough to A's 30 to be the same depth once quantised, yet still 30.0003 when
        // placed. The six frames end before frame 12.
        AddVector("B", 2, 30.0003, 6);
        Add("skeleton", eSkeletonLevel, 1);
        Add("bones", eParameterGroupLevel, 2);
        Add("bone", eBoneLevel, 3);
        Add("skin", eParameterGroupLevel, 2);
        AddVector("C", 3, 5.0);
        AddLevel("clip", AS_EffectLevel::BuildLevel(UT_String("clip"), NextId(), new FX_ClipEffect), 1);
        AddVector("D", 2, 15.0);
        Add("mask side", eParameterGroupLevel, 2);
        AddVector("mask", 3, 20.0);
        auto* shadow = new FX_DropShadow;
        shadow->m_yAxis = {0.0, 1.0};
        shadow->m_origin = {10.0, -10.0};
        AddLevel("shadow", AS_EffectLevel::BuildLevel(UT_String("shadow"), NextId(), shadow), 1);
        AddVector("E", 2, -10.0);
        auto* link = AS_MediaLinkLevelObj::BuildLevel(UT_String("media"), NextId());
        link->InsertSequence(AS_MediaSequence(m_media.get(), 0, 24, 0));
        AddLevel("media", link, 1);

        // Added last to first, so that the composition order numbers them as listed above, from
        // the peg down.
        for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
            m_scene.AddLevel(it->level);
        AS_SPCompositionOrder& order = *m_scene.GetSPCompositionOrder();
        std::vector<AS_DopeSheetLevelObj*> parents;
        for (Named const& named : m_levels) {
            // parents is the path from the top to the current level. After bone at depth 3, skin
            // at depth 2 cuts it to two entries and replaces the second, so C at depth 3 finds
            // skin as its parent.
            parents.resize(std::size_t(named.depth));
            parents.back() = named.level;
            // Indices are looked up by id for each move, so none is carried over from before an
            // earlier move changed the order.
            if (named.depth > 1)
                order.ChangeParent(order.GetIdxFromLevelId(named.level->GetLevelId()),
                                   order.GetIdxFromLevelId(parents[parents.size() - 2]->GetLevelId()));
        }
    }

    AS_SPCompositionOrder& Order() { return *m_scene.GetSPCompositionOrder(); }
    std::string NameOf(AS_DopeSheetLevelObj const* level) const
    {
        for (Named const& named : m_levels)
            if (named.level == level)
                return named.name;
        // Reached by the level the library built, which is not in m_levels: its own name, walk, is
        // given.
        return level ? level->GetLevelName().utf8() : "-";
    }

private:
    struct Named
    {
        std::string name;
        AS_DopeSheetLevelObj* level;
        int depth;
    };
    DopeSheetLevelId NextId() { return m_nextId++; }
    void AddLevel(char const* name, AS_DopeSheetLevelObj* level, int depth) { m_levels.push_back({name, level, depth}); }
    void Add(char const* name, AS_DopeSheetLevelType kind, int depth)
    {
        AddLevel(name, AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), NextId(), 24), depth);
    }
    void AddVector(char const* name, int depth, double z, unsigned frames = 24)
    {
        // Add must come first: the two lines after it take the level just added from the back of
        // m_levels.
        Add(name, eVectorDrawingLevel, depth);
        static_cast<AS_BaseLevelElement&>(*m_levels.back().level).SetElementOffsetFB(z);
        GiveEndToEndSquare(m_levels.back().level, 100.0, frames);
    }

    // Members are built in this order and destroyed in reverse: the library is registered before
    // the others exist and goes last, and m_node is ready when m_media is made from it.
    EndToEndLibrary m_library;
    EndToEndNode m_node;
    UT_SharedPtr<AS_MediaObj> m_media;
    CDopeSheetObj m_scene{1};
    std::vector<Named> m_levels;
    DopeSheetLevelId m_nextId = 2001;
};

struct Row
{
    std::string level;
    int group;
    unsigned prime;
    float depth;
    int index;
    // Depths are compared exactly. That works because the rows hold the quantised depth, where B's
    // 30.0003 has become 30.
    bool operator==(Row const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Row const& row)
{
    return out << "(" << row.level << ", " << row.group << ", " << row.prime << ", " << row.depth << ", "
               << row.index << ")";
}

std::vector<Row> RowsOf(EndToEndScene const& scene, AS_DopeSheetRenderData const& data)
{
    std::vector<Row> rows;
    for (auto const& entry : data.GetRenderingList())
        rows.push_back({scene.NameOf(entry.m_level), entry.m_group, entry.CalculatePrimeOrder(),
                        entry.QuantisedDepth(), entry.m_index});
    return rows;
}

} // namespace

TEST(ComposeEndToEnd, a_scene_of_every_group_kind_composes_into_its_render_order)
{
    EndToEndScene scene;
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    // data is reused for both frames, so Compose has to replace the former list rather than add to
    // it.
    for (int frame : {0, 12}) {
        compositor.Compose(data, scene.Order(), frame, AS_NoLevelId, nullptr, false, false, false,
                           VL_ViewType::eCamera);
        // Prime order 1 by depth (A and B tie at 30: the larger index first),
        // then skeleton and bone by index; the peg shows only in scene
        // planning. A group takes the depth of its first drawing.
        std::vector<Row> const expected{
            {"shadow", 0, 1, -10.0f, 12}, {"media", 0, 1, 0.0f, 14}, {"C", 0, 1, 5.0f, 7},
            {"clip", 0, 1, 15.0f, 8},     {"B", 0, 1, 30.0f, 2},     {"A", 0, 1, 30.0f, 1},
            {"bone", 0, 5, 0.0f, 5},      {"skeleton", 0, 5, 0.0f, 3},
        };
        // The same rows at both frames: B keeps its entry at frame 12, where it has no drawing
        // left.
        EXPECT_EQ(RowsOf(scene, data), expected) << "frame " << frame;
        for (auto const& entry : data.GetRenderingList()) {
            std::string const name = scene.NameOf(entry.m_level);
            // The clip's mask side (group 1) comes before its content.
            if (name == "clip") {
                EXPECT_EQ(RowsOf(scene, *entry.m_renderData),
                          (std::vector<Row>{{"mask", 1, 1, 20.0f, 11}, {"D", 0, 1, 15.0f, 9}}));
            }
            if (name == "shadow") {
                EXPECT_EQ(RowsOf(scene, *entry.m_renderData), (std::vector<Row>{{"E", 0, 1, -10.0f, 13}}));
            }
            if (name == "media") {
                // Index 0 counts within the scene the template was dropped into, unlike D and
                // mask, which keep their indices from the outer order.
                EXPECT_EQ(RowsOf(scene, *entry.m_renderData), (std::vector<Row>{{"walk", 0, 1, 0.0f, 0}}));
            }
        }
    }
}

namespace {

// The draw log of a pass, short: primitives by kind, vertex count and first
// colour; model matrices by their translation and projections by their
// depth column, depth modes and tests, each only when it changes; stencil
// and flatten calls as they come. Other state is left out.
std::string EndToEndProjection(VS_Matrix const& m)
{
    char text[96];
    // Elements 2, 6, 10 and 14 are what the projected z is computed from: three factors and a
    // constant. A pinned depth shows as three zeros and the constant.
    std::snprintf(text, sizeof text, "Projection depth %g %g %g %g", double(m.m[2]), double(m.m[6]), double(m.m[10]),
                  double(m.m[14]));
    return text;
}

// Starting under the given projection.
std::vector<std::string> EndToEndLog(std::vector<std::string> const& draws, VS_Matrix const& field)
{
    std::vector<std::string> out;
    // The model starts as unmoved and the projection as the caller's, so setting either again is
    // not logged. The two depth states start empty, so their first line is kept.
    std::string model = "Model at 0 0 0", projection = EndToEndProjection(field), depthMode, depthTest;
    auto matrixOf = [](std::string const& line) {
        std::vector<float> m;
        std::istringstream in(line.substr(line.find('[') + 1));
        float v = 0;
        while (in >> v)
            m.push_back(v);
        return m;
    };
    auto changed = [&out](std::string& last, std::string const& now) {
        // Compares the shortened text, not the matrix, so a change that the text leaves out, such
        // as a scale, goes unlogged.
        if (now != last)
            out.push_back(now);
        last = now;
    };
    for (std::string const& line : draws) {
        char text[96];
        if (line.rfind("Render", 0) == 0) {
            std::string head = line.substr(0, line.find(" ("));
            const std::size_t colour = line.find('#');
            if (colour != std::string::npos)
                head += " " + line.substr(colour, 9);
            out.push_back(head);
        } else if (line.rfind("Model [", 0) == 0) {
            const std::vector<float> m = matrixOf(line);
            // Elements 12 to 14 hold the translation. %g keeps six significant digits, just enough
            // to tell B at 30.0003 from A at 30.
            std::snprintf(text, sizeof text, "Model at %g %g %g", double(m[12]), double(m[13]), double(m[14]));
            changed(model, text);
        } else if (line.rfind("Projection [", 0) == 0) {
            const std::vector<float> m = matrixOf(line);
            VS_Matrix p;
            std::copy(m.begin(), m.begin() + 16, p.m);
            changed(projection, EndToEndProjection(p));
        } else if (line.rfind("DepthMode", 0) == 0) {
            changed(depthMode, line);
        } else if (line.rfind("DepthTest", 0) == 0) {
            changed(depthTest, line);
        } else {
            for (char const* kept : {"ClearDepthBuffer", "BeginStencil", "EndStencil", "ClearStencil", "BeginFlatten",
                                     "EndFlatten"})
                if (line.rfind(kept, 0) == 0) {
                    // The whole line is kept, so the inverted stencil and the flatten colour show
                    // in the log.
                    out.push_back(line);
                    break;
                }
        }
    }
    return out;
}

} // namespace

TEST(ComposeEndToEnd, the_composed_scene_draws_to_a_stable_recording_log)
{
    EndToEndScene scene;
    RecordingCanvas canvas{400, 300};
    CGraphicOps ops;
    ResetCanvasLayerForTests();
    ops.SetRenderMode(false);
    ops.RendPart()->SetAdaptor(GR_InstallDefaultRenderer());
    ops.RendPart()->SetVisualCanvas(&canvas);
    // The camera's field, 1000 x 750, in view; the clip mask at z = 20
    // projects to depth -0.002.
    const VS_Matrix field = VS_Matrix().OrthoMatrix(-500, 500, 375, -375, -10000, 10000);
    ops.SetProjectionMatrix(field);
    canvas.SetProjectionMatrix(field);
    canvas.zProjected = -0.002;

    // Frame 0, in render order: one depth clear before the first foreground
    // entry; the drop shadow's silhouette flattened in its colour (alpha
    // 0.5) and moved by (10, -10), then E itself; the media link's drawing;
    // C in the skeleton's skin only placed (it waits for its bent mesh, and
    // with no bone reaching it stays undrawn); the clip mask hidden in the stencil at its
    // pinned depth, its content D, the stencil cleared; B and A under the
    // peg. Skeleton and bone draw no symbols here, and the pass puts the
    // depth state back.
    const std::vector<std::string> frame0{
        "DepthMode 1 0",
        "DepthTest 4",
        "ClearDepthBuffer",
        "BeginFlatten 1",
        "BeginStencil",
        "Model at 10 -10 -10",
        "Render 28 n=6 #0000007f",
        "Model at 0 0 0",
        "EndFlatten 1 #0000007f",
        "EndStencil",
        "ClearStencil",
        "Model at 0 0 -10",
        "Render 28 n=6 #ffffffff",
        "Model at 0 0 0",
        "Render 28 n=6 #ffffffff",
        "Model at 0 0 5",
        "Model at 0 0 0",
        "Model at 0 0 20",
        "Projection depth 0 0 0 -0.002",
        "DepthTest 5",
        "BeginStencil inverted",
        "Render 28 n=6 #00000000",
        "EndStencil",
        "Model at 0 0 0",
        "Projection depth 0 0 -0.0001 -0",
        "DepthTest 4",
        "Model at 0 0 15",
        "Render 28 n=6 #ffffffff",
        "Model at 0 0 0",
        "ClearStencil",
        "Model at 100 0 30.0003",
        "Render 28 n=6 #ffffffff",
        "Model at 0 0 0",
        "Model at 100 0 30",
        "Render 28 n=6 #ffffffff",
        "Model at 0 0 0",
        "DepthMode 0 0",
        "DepthTest 1",
    };
    // Frame 12: the same, but B shows no drawing past its sixth frame.
    std::vector<std::string> frame12 = frame0;
    // The seventh line from the end is B's Render. Its Model line stays: B is still placed at
    // frame 12, with nothing drawn there.
    frame12.erase(frame12.end() - 7);

    for (int frame : {0, 12}) {
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetRenderData data;
        compositor.Compose(data, scene.Order(), frame, AS_NoLevelId, nullptr, false, false, false,
                           VL_ViewType::eCamera);
        AS_DopeSheetRenderer renderer;
        canvas.ClearLogs();
        renderer.Draw(ops, data);
        // Both logs of a frame are read starting from field, which relies on a draw setting the
        // projection back before it ends.
        const std::vector<std::string> first = EndToEndLog(canvas.draws, field);
        EXPECT_EQ(first, frame == 0 ? frame0 : frame12) << "frame " << frame;
        // Runs the operations queued so far before the same list is drawn a second time.
        GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
        canvas.ClearLogs();
        renderer.Draw(ops, data);
        EXPECT_EQ(EndToEndLog(canvas.draws, field), first)
            << "frame " << frame << ": drawn again from the cached objects, the same log";
    }
    ops.RendPart()->SetVisualCanvas(nullptr);
    ops.RendPart()->SetAdaptor(CGraphicOpsRend::DefaultRenderer());
}
