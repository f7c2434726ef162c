/*
 * Records small objects with a shared builder, then recolours, empties or replays them and
 * compares colours, memory sizes and draw logs. Open and Triangle fill a recording that the test
 * starts with Begin and finishes with End; Replay draws the result into a given canvas and Colors
 * lists the colours it holds. Shaders and ids live in global state, so the fixture resets the
 * canvas layer around each test.
 */
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/tests/CanvasTestTypes.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Palette colours by the address the shader holds: null is a solid colour,
// anything else a linear gradient.
bool LookupByColour(CGraphicOps&, CM_Color const* color, VS_GradientShader::Lookup& lookup)
{
    // The colour is never read, just compared with null, so a test may pass the address of
    // anything.
    lookup.kind = color ? VS_GradientShader::eLinear : VS_GradientShader::eSolid;
    return true;
}

struct CanvasObjTest : testing::Test
{
    void SetUp() override { ResetCanvasLayerForTests(); }
    void TearDown() override { ResetCanvasLayerForTests(); }

    // The colour precedes the first vertex, so in a recording with a colour per vertex the other
    // two vertices take it as the current colour.
    void Triangle(VS_RGBA color)
    {
        builder.BeginTriangleList();
        builder.AddColor(color);
        builder.AddVertice(VS_Vector(0, 0, 0));
        builder.AddVertice(VS_Vector(0.1f, 0, 0));
        builder.AddVertice(VS_Vector(0, 0.1f, 0));
        builder.EndObject();
    }
    // The box covers the view from -1 to 1 and mask 1 is matched by the 0xFF in Replay, so these
    // flat objects are not culled. The caller closes each one with EndFlatObject.
    void Open(unsigned reference) { builder.BeginFlatObject(VS_Vector(-1, -1, 0), VS_Vector(1, 1, 0), reference, 1); }
    std::vector<std::string> Replay(VS_CanvasObj& object, RecordingCanvas& canvas, VS_ColorTransform* xf = nullptr)
    {
        // The logs are cleared but the canvas itself is not reset, so replays into one canvas
        // follow on from each other.
        canvas.ClearLogs();
        CanvasTestContext context(&canvas);
        object.Draw(context.ops(), xf, false, VS_Vector(), VS_Vector(), 0xFF);
        return canvas.draws;
    }
    std::vector<std::string> Colors(VS_CanvasObj const& object)
    {
        std::vector<std::string> out;
        for (VS_RGBA const& c : object.GetColors())
            out.push_back(RecordingCanvas::Format(c));
        return out;
    }

    RecordingCanvas builder;
};

VS_ColorRef Ref(int reference, VS_RGBA color, int id = 0, bool flag = false)
{
    VS_ColorRef r;
    r.reference = reference;
    r.color = color;
    r.id = CanvasTestIds::Make(id);
    r.flag = flag;
    return r;
}

} // namespace

TEST_F(CanvasObjTest, change_colors_recolours_every_flat_object_of_a_reference_and_what_it_holds)
{
    builder.Begin(false);
    // Reference 9 appears twice, once inside the first 7 and once on its own. Reference 8 is in no
    // list below and has to keep its colour.
    Open(7);
    Triangle(VS_RGBA(1, 1, 1, 255));
    Open(9); // nested: takes the outer colour
    Triangle(VS_RGBA(2, 2, 2, 255));
    builder.BeginColorRef(VS_Vector(), VS_Vector(), CanvasTestIds::Make(5), VS_RGBA(), VS_Matrix(), VS_Matrix(), false,
                          false);
    Triangle(VS_RGBA(3, 3, 3, 255));
    builder.EndColorRef();
    builder.EndFlatObject();
    builder.EndFlatObject();
    Open(8);
    Triangle(VS_RGBA(4, 4, 4, 255));
    builder.EndFlatObject();
    Open(7);
    Triangle(VS_RGBA(5, 5, 5, 255));
    builder.EndFlatObject();
    Open(9);
    Triangle(VS_RGBA(6, 6, 6, 255));
    builder.EndFlatObject();
    std::unique_ptr<VS_CanvasObj> object(builder.End());

    VS_ArrayType<VS_ColorRef> none;
    builder.ChangeColors(object.get(), none);
    EXPECT_EQ(Colors(*object),
              (std::vector<std::string>{"#010101ff", "#020202ff", "#030303ff", "#040404ff", "#050505ff", "#060606ff"}))
        << "an empty list changes nothing";

    // Given out of order, 9 before 7. In hex, 70, 0, 1, 200 is 460001c8 and 90, 0, 0, 128 is
    // 5a000080. The first three triangles sit inside the outer 7 and take its colour, even those
    // in the nested 9; the last 9 stands alone and gets its own.
    VS_ArrayType<VS_ColorRef> refs{Ref(9, VS_RGBA(90, 0, 0, 128)), Ref(7, VS_RGBA(70, 0, 1, 200), 12, true)};
    EXPECT_TRUE(builder.ChangeColors(object.get(), refs));
    EXPECT_EQ(refs.front().reference, 7) << "the list is sorted on the way";
    EXPECT_EQ(Colors(*object),
              (std::vector<std::string>{"#460001c8", "#460001c8", "#460001c8", "#040404ff", "#460001c8", "#5a000080"}));

    // The group inside now names the reference's shader.
    RecordingCanvas canvas;
    // The group was recorded with id 5, while the list entry for 7 carries id 12. The mask of 255
    // is the 0xFF that Replay passes.
    const std::vector<std::string> draws = Replay(*object, canvas);
    EXPECT_NE(std::find(draws.begin(), draws.end(), "BeginColorRef id=12 mask=255 #460001c8"), draws.end());
}

TEST_F(CanvasObjTest, change_colors_swaps_red_and_blue_for_a_bgra_builder)
{
    builder.SetBGRA(true);
    builder.Begin(false);
    Open(1);
    Triangle(VS_RGBA(0, 0, 0, 255));
    builder.EndFlatObject();
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    VS_ArrayType<VS_ColorRef> refs{Ref(1, VS_RGBA(10, 20, 30, 40))};
    builder.ChangeColors(object.get(), refs);
    EXPECT_EQ(object->GetColors().at(0), VS_RGBA(30, 20, 10, 40));
}

TEST_F(CanvasObjTest, used_memory_follows_the_array_sizes_and_the_textures)
{
    builder.Begin(true);
    builder.BeginTriangleList();
    builder.AddTexture(SmPtr<VS_CanvasTextureObj const>(new FakeTexture(1000)));
    // The recording keeps a colour per vertex, so there are three vertices, three colours and
    // three coordinates; this triangle list adds no indices.
    for (int i = 0; i < 3; ++i) {
        builder.AddVertice(VS_Vector(float(i), 0, 0));
        builder.AddTextureCoord(VS_TextureCoord(0, 0));
    }
    builder.EndObject();
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    // 2 x (0 indices + 6 x 3 vertices + 2 x 3 colours + 4 x 3 coordinates) + 4, plus the texture.
    EXPECT_EQ(object->UsedMemory(), 2u * (18 + 6 + 12) + 4 + 1000);
    EXPECT_EQ(object->Size(), object->UsedMemory());

    // SetDirty drops the arrays and the texture even when it clears the flag: 1076 falls to 4, the
    // constant part of the sum above.
    object->SetDirty(false);
    EXPECT_EQ(object->UsedMemory(), 4u) << "emptied whatever the flag";
    EXPECT_FALSE(object->IsDirty());
    RecordingCanvas canvas;
    EXPECT_TRUE(Replay(*object, canvas).empty()) << "an emptied object draws nothing";
    // Unlike SetDirty(false), this leaves the object marked as dirty and in need of a restore.
    object->FreeMemory();
    EXPECT_TRUE(object->IsDirty());
    EXPECT_TRUE(object->NeedsRestore());
    UT_String path("cache/file");
    EXPECT_EQ(object->WriteFile(path), 0u) << "shaders are never written to the cache";
    EXPECT_EQ(object->GetFilePath(path), path);
}

TEST_F(CanvasObjTest, an_object_without_vertices_replays_its_state_only)
{
    builder.Begin(false);
    builder.SetLineWidth(3);
    builder.SetModelMatrix(VS_Matrix().TranslateMatrix(1, 2, 3));
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    RecordingCanvas canvas;
    const std::vector<std::string> draws = Replay(*object, canvas);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], "LineWidth 3");
    // The draws and calls logs are separate: the setup and the clearing of the arrays frame the
    // replay in calls and do not count as drawing.
    EXPECT_EQ(canvas.calls.front(), "SmoothShading 0");
    EXPECT_EQ(canvas.calls.back(), "ClearArrays");
}

TEST_F(CanvasObjTest, colour_transforms_apply_in_software_and_leave_hardware_colours_alone)
{
    // One object with a colour per shape, one with a colour per vertex.
    std::unique_ptr<VS_CanvasObj> perShape, perVertex;
    for (bool vertexColors : {false, true}) {
        builder.Begin(vertexColors);
        Triangle(VS_RGBA(10, 20, 30, 255));
        (vertexColors ? perVertex : perShape).reset(builder.End());
    }
    FakeColorTransform xf;
    RecordingCanvas software, hardware;
    hardware.SetHardware(true);
    auto colorOf = [](std::vector<std::string> const& draws) {
        for (std::string const& line : draws)
            if (line.rfind("Render", 0) == 0)
                return line.substr(line.find('#'), 9);
        return std::string();
    };
    // In hex, 10, 20, 30 is 0a141e. Per vertex in software the red is inverted, 255 - 10 = 245 =
    // f5, while the hardware canvas gets the colours as recorded. A shape colour has green 07 in
    // place of 14 on both canvases, so it is transformed in software either way.
    EXPECT_EQ(colorOf(Replay(*perVertex, software, &xf)), "#f5141eff") << "the full transform, in software";
    EXPECT_EQ(colorOf(Replay(*perVertex, hardware, &xf)), "#0a141eff") << "the graphics card transforms";
    EXPECT_EQ(colorOf(Replay(*perShape, software, &xf)), "#0a071eff") << "a shape colour goes without the wash";
    EXPECT_EQ(colorOf(Replay(*perShape, hardware, &xf)), "#0a071eff");
}

TEST_F(CanvasObjTest, a_transform_that_needs_references_sees_each_flat_object)
{
    builder.Begin(true);
    Open(40);
    Triangle(VS_RGBA(1, 1, 1, 255));
    builder.EndFlatObject();
    // This triangle lies outside both flat objects, so the reference has to go back to 0 after 40
    // and not linger.
    Triangle(VS_RGBA(2, 2, 2, 255));
    Open(41);
    Triangle(VS_RGBA(3, 3, 3, 255));
    builder.EndFlatObject();
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    FakeColorTransform xf(true);
    RecordingCanvas canvas;
    std::string rendered;
    for (std::string const& line : Replay(*object, canvas, &xf))
        if (line.rfind("Render", 0) == 0)
            rendered += line.substr(line.find('#'), 9) + " ";
    // Blue carries the reference each shape was transformed under.
    EXPECT_EQ(rendered, "#fe0128ff #fd0200ff #fc0329ff ");
}

TEST_F(CanvasObjTest, colour_reference_groups_draw_through_the_registered_shader)
{
    std::vector<std::string> log;
    const VS_CanvasObjId id = VS_CanvasObjIdFriend::GetUniqueId();
    VS_CanvasObjManager::Instance()->AddCanvasObj(id, SmPtr<VS_Shader>(new LoggingShader(&log)), 0.0f);

    builder.Begin(false);
    builder.BeginColorRef(VS_Vector(), VS_Vector(), id, VS_RGBA(), VS_Matrix(), VS_Matrix(), false, false);
    Triangle(VS_RGBA(1, 2, 3, 4));
    builder.EndColorRef();
    // This second id is never registered, so its triangle is drawn without a shader and adds
    // nothing to the log.
    builder.BeginColorRef(VS_Vector(), VS_Vector(), VS_CanvasObjIdFriend::GetUniqueId(), VS_RGBA(), VS_Matrix(),
                          VS_Matrix(), false, false);
    Triangle(VS_RGBA(1, 2, 3, 4));
    builder.EndColorRef();
    std::unique_ptr<VS_CanvasObj> object(builder.End());

    RecordingCanvas canvas;
    const std::vector<std::string> draws = Replay(*object, canvas);
    // The expected id=1 is the first one GetUniqueId hands out after the reset in SetUp, so the
    // registered id has to be taken before any other in this test.
    EXPECT_EQ(draws.at(0), "BeginColorRef id=1 mask=255 #01020304");
    EXPECT_EQ(log, (std::vector<std::string>{"begin flags=255 matrix", "end flags=255"}))
        << "an unregistered shader draws plainly";
}

TEST_F(CanvasObjTest, solid_colour_groups_drawn_from_vertex_buffers_join_into_one_draw)
{
    VS_GradientShader::SetLookupBuilder(&LookupByColour);
    int gradientColour = 0;
    auto shader = [&](bool solid) {
        const VS_CanvasObjId id = VS_CanvasObjIdFriend::GetUniqueId();
        // Null makes the shader solid through LookupByColour, and the address of gradientColour
        // makes it linear. The manager owns the shader; the raw pointer is good for as long as the
        // shader is registered.
        auto* gradient = new VS_GradientShader(solid ? nullptr : reinterpret_cast<CM_Color*>(&gradientColour));
        VS_CanvasObjManager::Instance()->AddCanvasObj(id, SmPtr<VS_Shader>(gradient), 0.0f);
        return std::pair{id, gradient};
    };
    // The gradient sits between the solid groups to keep the last one from joining the first two.
    const auto first = shader(true), second = shader(true), gradient = shader(false), last = shader(true);
    builder.Begin(true);
    for (auto const& group : {first, second, gradient, last}) {
        builder.BeginColorRef(VS_Vector(), VS_Vector(), group.first, VS_RGBA(), VS_Matrix(), VS_Matrix(), false,
                              false);
        Triangle(VS_RGBA(10, 20, 30, 255));
        builder.EndColorRef();
    }
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    RecordingCanvas hardware;
    hardware.SetHardware(true);
    hardware.SetDrawsFromBuffers(true);
    // Collects the vertex count of each Render line, so two joined triangles show as n=6. Each
    // call is a replay that lets the shaders learn their kind, so the results below depend on the
    // order of the calls.
    auto counts = [&] {
        std::string out;
        for (std::string const& line : Replay(*object, hardware))
            if (line.rfind("Render ", 0) == 0)
                out += line.substr(line.find("n="), line.find(' ', line.find("n=")) - line.find("n=")) + " ";
        return out;
    };
    EXPECT_EQ(counts(), "n=3 n=3 n=3 n=3 ") << "no colour is known solid before its first look";
    EXPECT_EQ(counts(), "n=6 n=3 n=3 ") << "the two solid groups before the gradient are one draw";
    // The pair holds id and shader, hence second.second. While its kind is unknown this group
    // cannot join, which leaves the first without a neighbour, and four draws are back.
    second.second->SetColorDirty(true);
    EXPECT_EQ(counts(), "n=3 n=3 n=3 n=3 ") << "a changed colour is looked at again, on its own";
    // The lookup builder is global and would outlast this test.
    VS_GradientShader::SetLookupBuilder(nullptr);
}
