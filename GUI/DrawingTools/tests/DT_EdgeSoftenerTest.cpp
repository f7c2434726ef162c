/*
 * Runs DT_EdgeSoftener::SoftenEdges on a painted square and judges it by the drawing's stored
 * bytes, the palette's corrected colours and the undo history. The fixture's SetUp finds the
 * vector context and its drawing access, which Zone then uses to build and select the square. Each
 * test snapshots bytes or undo counts after the zone exists and before the run, so that
 * differences belong to the run alone. A scripted progress object makes cancelling repeatable, and
 * a throwing listener breaks a run part way.
 */
#include "GUI/DrawingTools/DT_EdgeSoftener.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace drawing_tools_tests;

namespace {

// Counts its steps; cancels from the given poll on (0: never).
class SoftenerProgress : public UT_Progress
{
public:
    explicit SoftenerProgress(int cancelAt = 0)
        : m_cancelAt(cancelAt)
    {}
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { m_pos += m_step; }
    // m_polls is mutable because this query is const yet has to count. With m_cancelAt at 2 the
    // first poll answers false and the second and later ones true; with 0 the && stops early and
    // no poll is counted.
    bool Cancelled() const override { return m_cancelAt > 0 && ++m_polls >= m_cancelAt; }
    void SetPos(unsigned position) override { m_pos = position; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const& message) override { msg = message; }
    void setCaption(UT_String const&) override {}
    void Show() override { shown = true; }
    void Hide() override {}

    UT_String msg;
    bool shown = false;

private:
    int m_cancelAt;
    mutable int m_polls = 0;
    unsigned m_lower = 0, m_upper = 0, m_step = 1, m_pos = 0;
};

struct EdgeSoftenerTest : DrawingToolsTest
{
    void SetUp() override
    {
        // The base set-up has to come first, since the rig's manager is asked for its context
        // right after. A fatal failure here makes gtest skip the test body, so tests use context
        // and access without checking them.
        DrawingToolsTest::SetUp();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        context->SetGrOps(&Ops());
        access = context->GetCurrentDrawingAccess();
        ASSERT_NE(access, nullptr);
    }
    // A square zone of the ink (or another colour), 60 units wide,
    // bordering unpainted area, selected whole.
    GR_Layer* Zone(CM_ColorId_t colour = CM_ColorId_t())
    {
        // A default argument cannot name the member ink, so a default-constructed id stands for
        // it.
        if (colour == CM_ColorId_t())
            colour = ink;
        access->BeginOperations(1);
        GR_Layer* layer = access->CreateLayerAbove(GR_Layer::LayerType(2), static_cast<UT_Node const*>(nullptr));
        const GR_Point2d corners[] = {{-30, -30}, {30, -30}, {30, 30}, {-30, 30}, {-30, -30}};
        GR_StrokeData d;
        // Five corners give four segments; the fifth corner repeats the first, which closes the
        // outline so that it can bound a painted zone.
        for (int i = 1; i < 5; ++i)
            d.Append(GR_Segment2d(corners[i - 1], corners[i]));
        d.SetFirstColor(UT_SharedPtr<GR_Color>(new GR_Color(colour)));
        access->Insert(d, layer);
        access->EndOperations(true);
        layer->UpdateTopology();
        context->GetSelection().GetPaintedZoneSelection().AddToSelection(*layer);
        return layer;
    }
    // The whole drawing as bytes, so that one comparison covers layers, strokes and colours
    // together. The inner block ends the store before the buffer is read.
    Bytes Stored()
    {
        DB_MemFile mem;
        {
            CPersistentStore store(&mem, true);
            Drawing()->Store(store);
        }
        return BytesOf(mem);
    }
    CM_Palette& Palette() { return *rig.Project().GetMainPaletteList()->GetPaletteForColor(ink); }
    // The opacity of each correction of the ink in the palette.
    std::map<CM_ColorId_t, double> Corrections()
    {
        std::map<CM_ColorId_t, double> out;
        for (CM_BaseColorObj* colour : Palette())
            if (auto* correction = dynamic_cast<CM_CorrectedColor*>(colour))
                if (correction->GetOriginalId() == ink)
                    out[correction->GetColorId()] = correction->GetFactor(3);
        return out;
    }

    DT_VectorToolContext* context = nullptr;
    GR_DrawingAccess* access = nullptr;
};

} // namespace

TEST_F(EdgeSoftenerTest, a_zone_gets_bands_of_rising_opacity_under_its_layer_and_is_filled_again)
{
    Zone();
    const Bytes before = Stored();
    const unsigned layers = Drawing()->GetLayerCount();
    const std::size_t steps = Undo().GetUndoCount();
    SoftenerProgress progress;
    DT_EdgeSoftener::SoftenEdges(*context, 3, 2, &progress);

    EXPECT_TRUE(progress.shown);
    EXPECT_EQ(progress.msg, UT_String("Feather Edges"));
    EXPECT_EQ(progress.GetUpper(), 4u) << "three steps of one colour, and one";
    const std::map<CM_ColorId_t, double> corrections = Corrections();
    std::set<double> opacities;
    // Rounding to hundredths lets the values be compared exactly as set members. Three bands split
    // the range into four parts: 1/4, 2/4 and 3/4.
    for (auto const& [id, alpha] : corrections)
        opacities.insert(std::round(alpha * 100) / 100);
    EXPECT_EQ(opacities, (std::set<double>{0.25, 0.5, 0.75}));

    // The zone's strokes left its layer, which, emptied, went; one new
    // layer holds the bands and the zone filled again.
    EXPECT_EQ(Drawing()->GetLayerCount(), layers);
    GR_Layer* bands = nullptr;
    unsigned inked = 0;
    // The flag is reset for each layer, so a layer with several inked strokes still counts once,
    // and bands ends up as the topmost layer with ink.
    for (GR_LayerNode* node = Drawing()->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        bool holdsInk = false;
        for (GR_VectorStroke* stroke : layer->GetStrokes())
            for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1})
                if (stroke->GetColor(side) && stroke->GetColor(side)->GetColorID() == ink)
                    holdsInk = true;
        if (holdsInk) {
            bands = layer;
            ++inked;
        }
    }
    ASSERT_EQ(inked, 1u) << "the ink on one layer only";
    ASSERT_NE(bands, nullptr);
    std::set<CM_ColorId_t> used;
    for (GR_VectorStroke* stroke : bands->GetStrokes())
        for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1})
            if (stroke->GetColor(side))
                used.insert(stroke->GetColor(side)->GetColorID());
    EXPECT_EQ(used.size(), 4u) << "three band colours and the ink";
    for (auto const& [id, alpha] : corrections)
        EXPECT_TRUE(used.count(id)) << alpha;
    // The selection has to follow the zone to its new layer, as the layer first selected is gone.
    EXPECT_NE(context->GetSelection().GetPaintedZoneSelection().FindLayer(*bands),
              context->GetSelection().GetPaintedZoneSelection().GetLayers().end());

    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Feather Edges"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Stored(), before) << "one step takes the drawing back";
}

TEST_F(EdgeSoftenerTest, a_second_run_reuses_the_corrections_of_the_first)
{
    Zone();
    DT_EdgeSoftener::SoftenEdges(*context, 3, 2, nullptr);
    const std::map<CM_ColorId_t, double> first = Corrections();
    ASSERT_EQ(first.size(), 3u);
    const std::size_t colours = Palette().GetColorCount();
    ASSERT_TRUE(Undo().Undo());
    // The counts and ids were taken before the undo. A correction made anew under another id, or
    // added twice, would therefore show in the two comparisons below.
    Zone();
    DT_EdgeSoftener::SoftenEdges(*context, 3, 2, nullptr);
    EXPECT_EQ(Corrections(), first);
    EXPECT_EQ(Palette().GetColorCount(), colours);
}

TEST_F(EdgeSoftenerTest, a_cancelled_run_is_undone_whole)
{
    Zone();
    const Bytes before = Stored();
    const std::size_t steps = Undo().GetUndoCount();
    // Cancelling at the second poll lets the run pass its first check, so it is stopped after it
    // has begun.
    SoftenerProgress progress(2);
    DT_EdgeSoftener::SoftenEdges(*context, 3, 2, &progress);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

// Only a textured zone selected: the run makes nothing, and Cancel then takes
// nothing back either; the step before stays.
TEST_F(EdgeSoftenerTest, cancelling_a_run_that_made_nothing_leaves_the_previous_step_alone)
{
    CM_Palette& palette = Palette();
    // The texture is registered under id 74, the same number weave is built from.
    palette.AddColor(new CM_Texture(palette.GetCurrentStyleId(), UT_String("weave"),
                                    new BM_PixelMap<BM_PixelRgba32>(4, 2), true, 74));
    const CM_ColorId_t weave(74);
    auto& bracket = rig.Manager().GetUndoRedo(*access);
    // Wrapping the zone in its own labelled step gives the history a last entry that a wrongly
    // issued undo would take back.
    bracket.BeginUndo(UT_String("Brush Tool"));
    Zone(weave);
    bracket.EndUndo();
    const Bytes before = Stored();
    const std::size_t steps = Undo().GetUndoCount();
    ASSERT_EQ(Undo().GetUndoLabel(), UT_String("Brush Tool"));
    SoftenerProgress progress(1);
    DT_EdgeSoftener::SoftenEdges(*context, 3, 2, &progress);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "the brush step is still there";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Brush Tool"));
    // An undo would have left something to redo, so zero here shows that none was run.
    EXPECT_EQ(Undo().GetRedoCount(), 0u);
}

TEST_F(EdgeSoftenerTest, a_throw_part_way_leaves_no_listener_and_no_open_undo_mark)
{
    Zone();
    // Counted before the thrower is added and compared after it is removed, so a surplus can come
    // from SoftenEdges alone.
    const std::size_t listeners = access->CountListeners();
    const std::size_t steps = Undo().GetUndoCount();
    ThrowingListener thrower;
    access->AddListener(&thrower);
    EXPECT_THROW(DT_EdgeSoftener::SoftenEdges(*context, 3, 2, nullptr), DB_Exception);
    access->RemoveListener(&thrower);
    EXPECT_EQ(access->CountListeners(), listeners);
    EXPECT_FALSE(Undo().IsUndoMarkOpen()) << "the user's next steps would vanish into it";
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

TEST_F(EdgeSoftenerTest, nothing_selected_does_nothing)
{
    Zone();
    // The zone stays painted and just loses its selection, so the run has a drawing it could
    // change but no target.
    context->GetSelection().GetPaintedZoneSelection().Clear();
    const Bytes before = Stored();
    const std::size_t steps = Undo().GetUndoCount();
    DT_EdgeSoftener::SoftenEdges(*context, 10, 5, nullptr);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}
