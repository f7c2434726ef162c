/*
 * Checks how weather effects are drawn, first a single entry through the draw strategy and then
 * many particles through the renderer. The later tests share one idea: particles drawn as a run
 * must give the canvas the same primitives, in the same state, as particles drawn one by one.
 * Setting m_weatherSprites to a source, even one with default behaviour, selects the one-by-one
 * path, and null allows runs. WeatherLevelCachedAtFrame7 plants known particles in the cache, and
 * DrawnWithState reduces a canvas log to what is visible. m_weatherSprites is a static pointer, so
 * it has to be reset before its source goes out of scope.
 */
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Compositing/AS_DSDrawStrategies.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/tests/DrawTestSupport.h"
#include "Service/Compositing/UR_Factory.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using WeatherLines = std::vector<std::string>;

// One sprite for every particle and for the background, with palettes of
// its own for the background.
class WeatherSpriteSource : public AS_DSDrawEffectLevel::WeatherSprites
{
public:
    // One line from (0, 0) to (10, 0) gives the sprite something to draw.
    WeatherSpriteSource() { AddLineLayer(m_sprite, GR_Point2d(0, 0), GR_Point2d(10, 0)); }
    GR_DrawingObj* getSpriteForParticleAtFrame(FX_WeatherEffect const&, CGraphicOps&, AS_DrawingLevelObj*, int, int,
                                               CM_PaletteList*&, int) override
    {
        return &m_sprite;
    }
    GR_DrawingObj* getSpriteForBackgroundAtFrame(FX_WeatherEffect const&, CGraphicOps&, int, int,
                                                 CM_PaletteList*& palettes) override
    {
        // Handing out palettes lets the test see whether the strategy sets the context's palettes
        // back after the background.
        palettes = &m_palettes;
        return &m_sprite;
    }

    GR_VectorDrawingObj m_sprite;
    CM_PaletteList m_palettes;
};

} // namespace

// Calls the strategy directly on one entry per case. The view and the palettes must be unchanged
// afterwards whether or not anything was drawn.
TEST(AS_DSDrawEffectLevel, weather_draws_its_sprites_but_no_background_in_a_shadow_pass_and_no_plain_picks)
{
    struct Case
    {
        char const* name;
        bool background;
        bool shadowPass;
        int pickMode;
        bool drawn;
    };
    const Case cases[] = {{"a particle", false, false, 0, true},
                          {"the background", true, false, 0, true},
                          {"the background in a shadow pass", true, true, 0, false},
                          {"a particle in a shadow pass", false, true, 0, true},
                          {"picking outside a flattened group", false, false, 1, false}};
    for (Case const& c : cases) {
        WeatherLines lines;
        RecordingCanvas canvas{200, 200};
        CGraphicOps ops;
        SceneLoggingAdaptor adaptor{lines, "sprite"};
        WeatherSpriteSource sprites;
        DrawInstall install{ops, adaptor, canvas};
        AS_DSDrawEffectLevel::m_weatherSprites = &sprites;

        std::unique_ptr<AS_EffectLevel> level(AS_EffectLevel::BuildLevel(UT_String("W"), 2001, new FX_WeatherEffect));
        AS_DopeSheetRenderData data;
        AS_DopeSheetRenderData::LevelInfo entry;
        entry.m_level = level.get();
        // Effect order 0 makes the entry the background; 1 makes it a particle.
        entry.m_effectOrder = c.background ? 0 : 1;
        entry.m_renderData = &data;
        AS_DopeSheetRenderer renderer;
        // Draw is not called on the renderer here, so the context and the shadow flag it would
        // work with are set by hand.
        renderer.m_ops = &ops;
        renderer.m_shadowPass = c.shadowPass;
        ops.SetPickMode(c.pickMode);
        const VS_Matrix view = ops.GetViewMatrix();
        UR_Factory::DrawStrategy(eEffectLevel, &renderer, UR_Factory::kNoContext)->Draw(entry, nullptr, false);
        ops.SetPickMode(0);

        // The sprite gains an optimised shader when it is drawn. The source is new in every case,
        // so a shader found here cannot come from an earlier one.
        EXPECT_EQ(bool(sprites.m_sprite.getOptimizerShader()), c.drawn) << c.name << ": a sprite draws optimised";
        EXPECT_EQ(ops.GetViewMatrix(), view) << c.name << ": the view is put back";
        EXPECT_EQ(ops.GetPalettes(), nullptr) << c.name << ": the palettes are put back";
        AS_DSDrawEffectLevel::m_weatherSprites = nullptr;
    }
}

// The stretch is the sprite's width over height divided by the camera's. A square sprite under 640
// x 480 gives 1 / (4/3) = 0.75. A height of 0 counts as 1, so an 8 x 0 sprite under a 2 x 1 camera
// gives 8 / 2 = 4. Without a camera the result is 1.
TEST(AS_DSDrawEffectLevel, the_weather_background_stretches_by_its_aspect_over_the_cameras)
{
    struct Case
    {
        char const* name;
        GR_Box2d box;
        double cameraWidth, cameraHeight;
        bool withCamera;
        float stretch;
    };
    const GR_Box2d square(GR_Point2d(0, 0), GR_Point2d(100, 100));
    const Case cases[] = {{"square sprite, 4:3 camera", square, 640, 480, true, 0.75f},
                          {"same aspect", GR_Box2d(GR_Point2d(0, 0), GR_Point2d(400, 300)), 640, 480, true, 1.0f},
                          {"no camera", square, 640, 480, false, 1.0f},
                          {"flat sprite counts 1 high", GR_Box2d(GR_Point2d(0, 0), GR_Point2d(8, 0)), 2, 1, true, 4.0f},
                          {"camera 0 high counts 1 high", square, 2, 0, true, 0.5f},
                          {"empty sprite box", GR_Box2d(), 640, 480, true, 0.0f}};
    for (Case const& c : cases) {
        AS_CameraLevelObj camera;
        camera.SetSize(c.cameraWidth, c.cameraHeight);
        EXPECT_FLOAT_EQ(AS_DSDrawEffectLevel::BackgroundStretch(c.box, c.withCamera ? &camera : nullptr), c.stretch)
            << c.name;
    }
}

namespace {

// The default sprites through a source of its own: the draw pass then
// draws the particles one by one.
class DefaultSpritesOneByOne : public AS_DSDrawEffectLevel::WeatherSprites
{
};

// What reaches the surface: each primitive with the state in force (the
// last of each kind of state call before it). State set and set back
// between primitives changes nothing drawn, nor does setting what the
// canvas starts with (no smoothing).
std::vector<std::string> DrawnWithState(std::vector<std::string> const& draws)
{
    // Starts with smoothing off, so a log that never mentions smoothing compares equal to one that
    // turns it off explicitly.
    std::map<std::string, std::string> state{{"Smoothing", "Smoothing 0"}};
    std::vector<std::string> out;
    for (std::string const& line : draws) {
        // The first word of a log line names its kind; a line without a space is its own kind.
        const std::string kind = line.substr(0, line.find(' '));
        if (kind == "Render" || kind == "Points" || kind == "adaptor") {
            std::string drawn;
            // The map is sorted by kind, so two logs that set the same state in a different order
            // produce the same text. \"Smoothing 1\" followed by a Render line comes out as
            // \"Smoothing 1; \" and then that line.
            for (auto const& [name, last] : state)
                drawn += last + "; ";
            out.push_back(drawn + line);
        } else {
            // A later state line replaces the earlier one of its kind, which drops changes that
            // were undone before the next primitive.
            state[kind] = line;
        }
    }
    return out;
}

// A weather level with `count` particles, data words 0 to count - 1,
// cached for frame 7; its sprites come from the shipped resources.
std::unique_ptr<AS_EffectLevel> WeatherLevelCachedAtFrame7(int count)
{
    PLT_Bundle::SetResourceFolder(UT_String::FromUTF8(CVN_SOURCE_ROOT "/Resources"));
    std::unique_ptr<AS_EffectLevel> level(AS_EffectLevel::BuildLevel(UT_String("W"), 2001, new FX_WeatherEffect));
    auto* weather = static_cast<FX_WeatherEffect*>(level->GetEffect());
    // The count is asked for before the cache is written, so whatever this call stores for frame 7
    // is replaced by the particles below.
    weather->getNumParticlesForFrame(nullptr, 7, nullptr, 0);
    int rel = 7;
    WeatherData& r = weather->implForFrame(rel, true)->current();
    // The cache key is rel as it stands after implForFrame has been given it, not the literal 7.
    r.particleCache[rel] = std::vector<ParticleInfo>(std::size_t(count));
    for (int k = 0; k < count; ++k)
        r.particleCache[rel][std::size_t(k)].data = k;
    return level;
}

// The level's particles at frame 7 as one block of data's rendering list.
void InsertBlockAtFrame7(AS_DopeSheetRenderData& data, AS_EffectLevel* level,
                         std::vector<AS_DopeSheetRenderData::ParticleBlock::Particle> particles)
{
    // Level, frame and render data are common to the block and are stored once; matrix, alpha and
    // sub-order belong to each particle.
    AS_DopeSheetRenderData::LevelInfo shared;
    shared.m_level = level;
    shared.m_frame = 7;
    shared.m_renderData = &data;
    data.GetRenderingList().insert(AS_DopeSheetRenderData::ParticleBlock(shared, std::move(particles)));
}

// A sprite's cached shader: one triangle in one colour; `after` may change
// the canvas's state once it is drawn.
SmPtr<VS_Shader> TriangleShader(VS_RGBA colour, std::function<void(RecordingCanvas&)> const& after = {})
{
    RecordingCanvas recorder{200, 200};
    EXPECT_TRUE(recorder.Begin(false));
    recorder.BeginTriangleList();
    recorder.AddVertice(VS_Vector(0, 0, 0));
    recorder.AddVertice(VS_Vector(1, 0, 0));
    recorder.AddVertice(VS_Vector(0, 1, 0));
    recorder.AddColor(colour);
    recorder.EndObject();
    // Runs after the triangle is closed but before recording ends, so its state changes become
    // part of the shader and take effect each time the sprite is drawn.
    if (after)
        after(recorder);
    return SmPtr<VS_Shader>(recorder.End());
}

// Rain's two sprites, each a triangle in a colour of its own: red 10 or 20.
bool RainSpritesAsRedTriangles()
{
    // Must follow WeatherLevelCachedAtFrame7, which sets the resource folder the sprites come
    // from. The shaders are put on the collection's own sprites, which the draw pass then uses.
    std::vector<GR_VectorDrawingObj*> const& sprites = FX_WeatherEffect::getSpriteCollection(0, -1);
    for (std::size_t s = 0; s < sprites.size(); ++s) {
        // Sprite 0 gets red 10 and sprite 1 red 20, which appear in the log as #0a0000ff and
        // #140000ff. RedTrianglesShown searches for exactly these texts.
        SmPtr<VS_Shader> shader = TriangleShader(VS_RGBA(static_cast<unsigned char>(10 * (s + 1)), 0, 0, 255));
        sprites[s]->setOptimizedShader(shader);
    }
    // Any other number of sprites would break the mod 2 choice the tests count on, so the callers
    // stop when this is false.
    return sprites.size() == 2;
}

// Which of those sprites each line drawn shows: '0', '1', or '?' for neither.
std::string RedTrianglesShown(std::vector<std::string> const& run)
{
    std::string shown;
    for (std::string const& line : run)
        shown += line.find("#0a0000ff") != std::string::npos ? '0' : line.find("#140000ff") != std::string::npos ? '1' : '?';
    return shown;
}

// What reaches the canvas when the draw pass draws data, the weather sprites
// coming from source (the default's runs without one).
std::vector<std::string> DrawnWith(AS_DopeSheetRenderData& data, AS_DSDrawEffectLevel::WeatherSprites* source)
{
    // Canvas and context are new on every call, so two results can be compared without state
    // carried over from the first drawing.
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    // A drawing draws through the adaptor, in the canvas's log.
    SceneLoggingAdaptor adaptor{canvas.draws, "adaptor"};
    DrawInstall install{ops, adaptor, canvas};
    // Set just for the one draw and cleared right after it, because the caller's source is a local
    // object.
    AS_DSDrawEffectLevel::m_weatherSprites = source;
    AS_DopeSheetRenderer().Draw(ops, data, nullptr);
    AS_DSDrawEffectLevel::m_weatherSprites = nullptr;
    EXPECT_EQ(ops.GetPalettes(), nullptr) << "the palettes are put back";
    return DrawnWithState(canvas.draws);
}

} // namespace

// Draws the same scene four ways: as separate entries and as one block, each with runs and one by
// one. The one-by-one result of the separate entries is the reference for the other three.
TEST(AS_DopeSheetRenderer, a_weather_levels_particles_drawn_as_runs_reach_the_canvas_as_drawn_one_by_one)
{
    // Six particles with data words 0 to 5 cached for frame 7.
    std::unique_ptr<AS_EffectLevel> level = WeatherLevelCachedAtFrame7(6);
    std::unique_ptr<AS_VectorGraphicLevelObj> line = LineLevel(2002, 8);

    // Particles at depths 0 to 0.5 fading out, a drawing between the third
    // and the fourth: two runs around it.
    AS_DopeSheetRenderData data;
    for (int k = 0; k < 6; ++k) {
        AS_DopeSheetRenderData::LevelInfo particle;
        particle.m_level = level.get();
        // Position, depth and alpha all change with k, so particles that were swapped or given a
        // neighbour's state would change the log.
        particle.m_matrix.TranslateMatrix(0.1f * float(k), 0.0f, 0.1f * float(k));
        particle.m_colorMul[3] = 1.0f - 0.1f * float(k);
        particle.m_subOrder = k;
        particle.m_frame = 7;
        particle.m_renderData = &data;
        data.GetRenderingList().insert(particle);
    }
    AS_DopeSheetRenderData::LevelInfo drawing;
    drawing.m_level = line.get();
    // Depth 0.25 falls between particle 2 at 0.2 and particle 3 at 0.3, which forces the particles
    // to be split there.
    drawing.m_matrix.TranslateMatrix(0.0f, 0.0f, 0.25f);
    drawing.m_frame = 7;
    drawing.m_renderData = &data;
    data.GetRenderingList().insert(drawing);

    // The same particles composed as one block.
    AS_DopeSheetRenderData blockData;
    {
        std::vector<AS_DopeSheetRenderData::ParticleBlock::Particle> particles(6);
        for (int k = 5; k >= 0; --k) {
            // Slot 0 receives particle 5 and slot 5 receives particle 0, so the block lists its
            // particles from the greatest depth down and the drawing order cannot simply be the
            // order of the vector.
            auto& p = particles[std::size_t(5 - k)];
            p.m_matrix.TranslateMatrix(0.1f * float(k), 0.0f, 0.1f * float(k));
            p.m_alpha = 1.0f - 0.1f * float(k);
            p.m_subOrder = k;
        }
        InsertBlockAtFrame7(blockData, level.get(), std::move(particles));
        AS_DopeSheetRenderData::LevelInfo between = drawing;
        // The copy still points at the first data set and has to be moved to the one it is
        // inserted into.
        between.m_renderData = &blockData;
        blockData.GetRenderingList().insert(between);
    }

    const std::vector<std::string> runs = DrawnWith(data, nullptr);
    DefaultSpritesOneByOne oneByOne;
    const std::vector<std::string> single = DrawnWith(data, &oneByOne);
    ASSERT_EQ(single.size(), 7u) << "six sprites and the drawing reached the canvas";
    EXPECT_EQ(single[3].substr(single[3].rfind("; ") + 2, 7), "adaptor") << "the drawing between the runs";
    EXPECT_EQ(runs, single);
    EXPECT_EQ(DrawnWith(blockData, nullptr), single) << "a block's runs around the drawing";
    EXPECT_EQ(DrawnWith(blockData, &oneByOne), single) << "a block's particles one by one";
    FX_WeatherEffect::clearEverything();
    PLT_Bundle::SetResourceFolder(std::u16string());
}

// A cached sprite may leave the canvas in any state. Drawing it in a run must still give the next
// particle the state, place and colour it would have had alone.
TEST(AS_DopeSheetRenderer, a_particle_sprite_that_changes_the_canvas_state_leaves_the_next_particles_state_and_colours_as_drawn_one_by_one)
{
    std::unique_ptr<AS_EffectLevel> level = WeatherLevelCachedAtFrame7(4);

    // Every sprite draws a triangle, then leaves the depth test, the
    // transparency, the smoothing and the model matrix changed.
    for (GR_VectorDrawingObj* sprite : FX_WeatherEffect::getSpriteCollection(0, -1)) {
        SmPtr<VS_Shader> shader = TriangleShader(VS_RGBA(10, 20, 30, 255), [](RecordingCanvas& recorder) {
            recorder.SetDepthTest(VS_CanvasObjBuilder::eDepthNever);
            recorder.SetTransparency(false);
            recorder.SetSmoothing(true);
            VS_Matrix away;
            // A large offset, so that a particle drawn with the matrix left behind would land
            // visibly elsewhere in the log.
            away.TranslateMatrix(5.0f, 5.0f, 0.0f);
            recorder.SetModelMatrix(away);
        });
        sprite->setOptimizedShader(shader);
    }

    AS_DopeSheetRenderData blockData;
    {
        std::vector<AS_DopeSheetRenderData::ParticleBlock::Particle> particles(4);
        for (int k = 0; k < 4; ++k) {
            particles[std::size_t(k)].m_matrix.TranslateMatrix(0.1f * float(k), 0.0f, 0.1f * float(k));
            particles[std::size_t(k)].m_subOrder = k;
            // Alphas alternate 1, 0.5, 1, 0.5, so a particle that took over its neighbour's colour
            // would change the counts below.
            particles[std::size_t(k)].m_alpha = k % 2 ? 0.5f : 1.0f;
        }
        InsertBlockAtFrame7(blockData, level.get(), std::move(particles));
    }
    auto drawData = [&](AS_DSDrawEffectLevel::WeatherSprites* source, bool transparent) {
        RecordingCanvas canvas{200, 200};
        CGraphicOps ops;
        SceneLoggingAdaptor adaptor{canvas.draws, "adaptor"};
        DrawInstall install{ops, adaptor, canvas};
        // The depth test differs from the one the sprites leave behind, so the check after the
        // draw can tell whether it was put back.
        canvas.SetDepthTest(VS_CanvasObjBuilder::eDepthLess);
        canvas.SetTransparency(false);
        AS_DSDrawEffectLevel::m_weatherSprites = source;
        AS_DopeSheetRenderer renderer;
        // Both settings of the renderer are tried because the sprites themselves switch
        // transparency off.
        renderer.m_transparent = transparent;
        renderer.Draw(ops, blockData, nullptr);
        AS_DSDrawEffectLevel::m_weatherSprites = nullptr;
        EXPECT_EQ(canvas.GetDepthTest(), VS_CanvasObjBuilder::eDepthLess) << "the depth test is put back";
        return DrawnWithState(canvas.draws);
    };
    DefaultSpritesOneByOne oneByOne;
    for (bool transparent : {false, true}) {
        const std::vector<std::string> single = drawData(&oneByOne, transparent);
        ASSERT_EQ(single.size(), 4u) << "four sprites reached the canvas";
        int opaque = 0, half = 0;
        // The sprite's colour (10, 20, 30) reads 0a141e. Alpha 1 keeps ff, and alpha 0.5 gives
        // 127.5, cut to 127, which is 7f.
        for (std::string const& line : single) {
            opaque += line.find("#0a141eff") != std::string::npos ? 1 : 0;
            half += line.find("#0a141e7f") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(opaque, 2) << "alpha 1 draws the sprite's own colour";
        EXPECT_EQ(half, 2) << "alpha 0.5 halves it";
        EXPECT_EQ(drawData(nullptr, transparent), single) << "as a run, transparent " << transparent;
    }
    FX_WeatherEffect::clearEverything();
    PLT_Bundle::SetResourceFolder(std::u16string());
}

// Covers runs in which the same sprite comes back after another one: grouping the particles by
// sprite would draw the right set in the wrong order.
TEST(AS_DopeSheetRenderer, a_run_draws_each_particle_with_its_own_sprite_when_the_sprites_recur_out_of_turn)
{
    // Rain shows sprite (data word mod 2); particle k has data word k.
    std::unique_ptr<AS_EffectLevel> level = WeatherLevelCachedAtFrame7(8);
    ASSERT_TRUE(RainSpritesAsRedTriangles());
    // In render order (rising depth) the sprites go 0 1 1 0 1 0 0 1: the
    // second kind met comes back after the first, and each kind follows
    // both itself and the other.
    const int subOrders[] = {0, 1, 3, 2, 5, 4, 6, 7};
    AS_DopeSheetRenderData blockData;
    {
        std::vector<AS_DopeSheetRenderData::ParticleBlock::Particle> particles(8);
        for (std::size_t k = 0; k < 8; ++k) {
            // Composed last to first.
            auto& p = particles[7 - k];
            // Depth rises with k while the slot falls, so the vector holds the particles in the
            // opposite of their render order.
            p.m_matrix.TranslateMatrix(0.1f * float(k), 0.0f, 0.1f * float(k));
            p.m_subOrder = subOrders[k];
        }
        InsertBlockAtFrame7(blockData, level.get(), std::move(particles));
    }
    const std::vector<std::string> run = DrawnWith(blockData, nullptr);
    ASSERT_EQ(run.size(), 8u) << "eight sprites reached the canvas";
    const std::string shown = RedTrianglesShown(run);
    // The digits are the sub-orders mod 2: 0 1 3 2 5 4 6 7 becomes 0 1 1 0 1 0 0 1. Reading it
    // backwards gives 10010110, so a reversed order fails too.
    EXPECT_EQ(shown, "01101001") << "the sprite of each particle, in render order";
    DefaultSpritesOneByOne oneByOne;
    EXPECT_EQ(run, DrawnWith(blockData, &oneByOne)) << "as drawn one by one";
    FX_WeatherEffect::clearEverything();
    PLT_Bundle::SetResourceFolder(std::u16string());
}

// A particle without a sprite must be passed over without ending the run or shifting the sprites
// of those after it.
TEST(AS_DopeSheetRenderer, a_run_skips_the_particles_without_a_sprite_wherever_they_fall)
{
    // Eight particles cached; sub-orders beyond them, or negative, have no
    // sprite: first, between others, twice running and last.
    std::unique_ptr<AS_EffectLevel> level = WeatherLevelCachedAtFrame7(8);
    ASSERT_TRUE(RainSpritesAsRedTriangles());
    // The cache holds words 0 to 7, so 8 is the first value past the end and -1 the first before
    // the start. 12 and 40 stand side by side to give two misses in a row.
    const int subOrders[] = {9, 1, -1, 2, 12, 40, 5, 0, 8};
    AS_DopeSheetRenderData blockData;
    {
        std::vector<AS_DopeSheetRenderData::ParticleBlock::Particle> particles(std::size(subOrders));
        for (std::size_t k = 0; k < particles.size(); ++k) {
            // Here the vector is already in rising depth, unlike in the test before, so the two
            // together show that depth decides the order and not the slot.
            particles[k].m_matrix.TranslateMatrix(0.1f * float(k), 0.0f, 0.1f * float(k));
            particles[k].m_subOrder = subOrders[k];
        }
        InsertBlockAtFrame7(blockData, level.get(), std::move(particles));
    }
    const std::vector<std::string> run = DrawnWith(blockData, nullptr);
    const std::string shown = RedTrianglesShown(run);
    // The length of the string matters as well: a skipped particle that drew anything would add a
    // character, and the four valid ones mod 2 give 1, 0, 1, 0.
    EXPECT_EQ(shown, "1010") << "sub-orders 1, 2, 5 and 0, each with its own sprite";
    DefaultSpritesOneByOne oneByOne;
    EXPECT_EQ(run, DrawnWith(blockData, &oneByOne)) << "as drawn one by one";
    FX_WeatherEffect::clearEverything();
    PLT_Bundle::SetResourceFolder(std::u16string());
}
