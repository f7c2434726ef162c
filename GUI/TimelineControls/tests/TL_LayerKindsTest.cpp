/*
 * Exercises the nine layer kinds through their TL_Layer interface: icon and parenting answers,
 * what stretch and handle gestures do to durations, and the pixels that DrawTrack leaves. Peg and
 * Effect build rows from short argument lists, FixedRanges answers a row's questions about its
 * children, and PaintTrack turns a draw call into an image to sample. Tracks are drawn at 8 pixels
 * a cell, so sample positions are written as 8 * cell plus a small offset. The last test paints
 * real icon files, which means setting the resource folder and emptying the bitmap cache first.
 */
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_BitmapQT.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Effects/FX_Base.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives rows fixed answers about their children and the scene. Rows are handed its address, so the
// tests declare it before them and it outlives them. A test changes the public fields to set the
// children's range or to turn the waveforms off.
class FixedRanges : public TL_LayerRangeSource
{
public:
    int childStart = 0, childEnd = 0;
    bool waveforms = true;
    int GetChildsStartFrame(const TL_Layer&) const override { return childStart; }
    int GetChildsEndFrame(const TL_Layer&) const override { return childEnd; }
    int GetEffectiveExposureStartFrame() const override { return 0; }
    int GetEffectiveExposureNumberOfFrames(bool) const override { return 0; }
    bool MustDrawSoundWaveforms() const override { return waveforms; }
};

const PL_Keyboard::Flags kPlainKeys(false);
// With Control held the gesture counts as loop mode: the same drop that changes a one-cycle
// duration then leaves it alone.
const PL_Keyboard::Flags kLoopKeys(int(Qt::ControlModifier));

// The gesture tests pass a null list, while those that paint pass a real one. The colour 0x808080
// has equal channels, so it reads the same in either byte order.
std::unique_ptr<TL_PegLayer> Peg(int start, int length, int duration, const TL_LayerRangeSource* list)
{
    return std::make_unique<TL_PegLayer>(nullptr, UT_String("Peg"), 1, true, false, false, true, start, length, 0,
                                         0x808080, false, 0, UT_String(), false, false, duration, list);
}

// TL_EffectLayer takes the list before the duration, the reverse of TL_PegLayer. The two helpers
// hide that difference behind one parameter order.
std::unique_ptr<TL_EffectLayer> Effect(int start, int length, int duration, const TL_LayerRangeSource* list)
{
    return std::make_unique<TL_EffectLayer>(nullptr, UT_String("Blur"), 1, true, false, false, true, start, length, 0,
                                            0x808080, false, 0, UT_String(), false, list, duration, true, true, true);
}

// The default width of 320 holds 40 cells of 8 pixels, which matches the frame range 0 to 40 that
// the callers pass to DrawTrack. White stays wherever the row paints nothing.
QImage PaintTrack(const std::function<void(TL_GraphicToolbox&)>& draw, int width = 320)
{
    QImage image(width, 19, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TL_GraphicToolbox toolbox(&painter, nullptr);
    draw(toolbox);
    painter.end();
    return image;
}

QRgb KindRgb(unsigned long c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// An effect made of two pieces, each a start frame and a length: {0, 3} covers frames 0 to 2 and
// {5, 2} covers 5 and 6, which leaves a gap at 3 and 4.
class SequencedEffect : public FX_Base
{
public:
    UT_String GetEffectName() const override { return UT_String("Pieces"); }
    EffectType GetEffectType() const override { return eBlur; }
    bool IsComposite() const override { return true; }
    bool IsEffectDynamic() const override { return true; }
    bool IsClonable() const override { return true; }
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
    bool isSequencedEffect() const override { return true; }
    std::vector<std::pair<int, int>> getSequence() const override { return {{0, 3}, {5, 2}}; }
};

struct KindWindow : TL_BasicWindow
{
    void OnExternalDrop(unsigned long) override {}
};

} // namespace

// The position in rows must equal the kind's GetLayerType value, and table is read with the same
// index. Adding or moving a kind therefore means changing the rows, the table and the loop bound
// together.
TEST(TL_LayerKinds, the_kind_table)
{
    QWidget parent;
    KindWindow window;
    auto* impl = new TL_BasicWindowQT;
    window.SetImplementation(impl);
    impl->CreateQTWindow(&parent, 0);
    FixedRanges ranges;
    std::vector<std::unique_ptr<TL_Layer>> rows;
    rows.push_back(std::make_unique<TL_BoneLayer>(nullptr, UT_String("b"), 1, true, false, false, true, 0, 5, 0, 0,
                                                  false, 0, UT_String(), false, false, 5, &ranges));
    rows.push_back(std::make_unique<TL_CameraLayer>(nullptr, UT_String("c"), 1, true, false, false, true, 0, 5, 0, 0,
                                                    false, 0, UT_String(), true, false, &ranges));
    rows.push_back(Effect(0, 5, 5, &ranges));
    rows.push_back(std::make_unique<TL_ElementLayer>(nullptr, nullptr, UT_String("e"), 1, true, false, false, true, 0,
                                                     5, 0, 0, false, 0, false, false, false, UT_String()));
    rows.push_back(std::make_unique<TL_GroupLayer>(nullptr, TL_GroupLayer::eBoneGroup, UT_String("g"), 1, true, false,
                                                   false, true, 0, 5, 0, 0, false, 0, UT_String(), false, true,
                                                   &ranges));
    rows.push_back(std::make_unique<TL_MediaLayer>(nullptr, UT_String("m"), 1, true, false, false, true, 0, 5, 0, 0,
                                                   false, 0, UT_String(), false, false));
    rows.push_back(Peg(0, 5, 5, &ranges));
    rows.push_back(std::make_unique<TL_SkeletonLayer>(nullptr, UT_String("s"), 1, true, false, false, true, 0, 5, 0,
                                                      0, false, 0, UT_String(), false, false, 5, &ranges));
    rows.push_back(std::make_unique<TL_SoundLayer>(nullptr, UT_String("snd"), 1, true, false, false, true, 0, 5, 0, 0,
                                                   false, 0, UT_String(), false, nullptr, &ranges));
    struct Row
    {
        const char* icon;
        bool parent, childOfAny, child;
    };
    const Row table[] = {
        {"icons/element/bone_element.png", true, true, true},
        {"icons/element/camera_element.png", false, true, true},
        {"icons/element/effect_element.png", true, true, true},
        {"icons/element/anim_vector_element.png", true, true, true},
        {"icons/element/bone_group_element.png", true, true, true},
        {"icons/element/media_element.png", false, true, true},
        {"icons/element/peg_element.png", true, true, true},
        {"icons/element/skeleton_element.png", true, true, true},
        {"icons/element/sound_element.png", false, false, false},
    };
    for (int kind = 0; kind < 9; ++kind) {
        TL_Layer& row = *rows[std::size_t(kind)];
        row.SetBasicWindow(&window);
        EXPECT_EQ(row.GetLayerType(), kind);
        TL_Bitmap* icon = row.GetLayerImage();
        ASSERT_NE(icon, nullptr) << kind;
        auto* qt = dynamic_cast<TL_BitmapQT*>(icon->GetImplementation());
        ASSERT_NE(qt, nullptr);
        EXPECT_EQ(TL_BitmapQT::GetResourceName(qt->GetPredefined()).utf8(), table[kind].icon) << kind;
        EXPECT_EQ(row.CanBeParent(), table[kind].parent) << kind;
        EXPECT_EQ(row.CanBeChild(), table[kind].child) << kind;
        // Each row is tried against all nine rows, itself included. The expected answer is the
        // same for each candidate, so it depends on the child's kind alone.
        for (auto& parentRow : rows)
            EXPECT_EQ(row.CanBeChildOf(parentRow.get()), table[kind].childOfAny) << kind;
        EXPECT_TRUE(row.DoCellsSelection());
    }
    EXPECT_TRUE(rows[1]->IsSpecial()) << "the scene's camera";
    EXPECT_TRUE(rows[4]->IsSpecial()) << "groups always";
    EXPECT_FALSE(rows[4]->IsMoveable());
    EXPECT_TRUE(rows[4]->IsPreviousLayerFixed());
    EXPECT_TRUE(rows[4]->IsNextLayerFixed());
    // The flag is a plain member, set after the loop has already read the image once, so
    // GetLayerImage has to consult it at each call and cannot keep its first answer.
    rows[3]->m_noteLayer = true;
    EXPECT_EQ(TL_BitmapQT::GetResourceName(
                  static_cast<TL_BitmapQT*>(rows[3]->GetLayerImage()->GetImplementation())->GetPredefined())
                  .utf8(),
              "icons/element/vector_note_element.png");
    EXPECT_FALSE(rows[8]->ShouldDrawBottomSelectionBar()) << "while waveforms show";
}

// Runs each gesture on a fresh peg starting at frame 0 and compares both the cycle and the bar
// length. Where a stretch changes the cycle, the expected value is the distance from frame 0 plus
// one, with a floor of 2: 19 gives 20, -5 gives 6, -14 gives 15 and 0 gives 2. The stretches leave
// the track at 10 frames, whereas DropHandle(14) sets both numbers to 15.
TEST(TL_LayerKinds, keyframe_durations_follow_the_stretch_rules)
{
    struct Row
    {
        const char* name;
        int length, duration;
        std::function<void(TL_Layer&)> gesture;
        int durationAfter, lengthAfter;
    };
    const Row rows[] = {
        {"a one-cycle bar pulled to 20 frames follows", 10, 10,
         [](TL_Layer& l) { l.DropStretchBarFromEnd(19, kPlainKeys); }, 20, 10},
        {"in loop mode the cycle stays", 10, 10, [](TL_Layer& l) { l.DropStretchBarFromEnd(19, kLoopKeys); }, 10, 10},
        {"a shorter cycle keeps its length", 10, 4, [](TL_Layer& l) { l.DropStretchBarFromEnd(19, kPlainKeys); }, 4,
         10},
        {"pulled below the cycle", 10, 10, [](TL_Layer& l) { l.DropStretchBarFromEnd(-5, kPlainKeys); }, 6, 10},
        {"never below 2 from the end", 10, 10, [](TL_Layer& l) { l.DropStretchBarFromEnd(0, kPlainKeys); }, 2, 10},
        {"from the start without loop mode", 10, 10, [](TL_Layer& l) { l.DropStretchBarFromStart(-14, kPlainKeys); },
         15, 10},
        {"never below 2 from the start", 10, 3, [](TL_Layer& l) { l.DropStretchBarFromStart(0, kPlainKeys); }, 2,
         10},
        {"a handle sets the cycle and lengthens the bar", 10, 5, [](TL_Layer& l) { l.DropHandle(14, kPlainKeys); },
         15, 15},
    };
    for (const Row& row : rows) {
        auto peg = Peg(0, row.length, row.duration, nullptr);
        row.gesture(*peg);
        EXPECT_EQ(peg->GetKeyframeDuration(), row.durationAfter) << row.name;
        EXPECT_EQ(peg->GetTrack().GetNumberOfFrames(), row.lengthAfter) << row.name;
        EXPECT_FALSE(peg->HasGhost()) << row.name;
    }
    auto peg = Peg(0, 10, 10, nullptr);
    // A drag, unlike a drop, leaves a ghost, and its colour tells whether the cycle is stretched
    // too. The same peg is dragged twice with no drop between, so the second drag must replace the
    // colour set by the first.
    peg->DragStretchBarFromEnd(15, kPlainKeys, 0);
    EXPECT_EQ(peg->GetGhostColor(), 0x0094DDul) << "a one-cycle bar stretches with its cycle";
    peg->DragStretchBarFromEnd(15, kLoopKeys, 0);
    EXPECT_EQ(peg->GetGhostColor(), 0x008000ul);
    EXPECT_FALSE(peg->CanStretchBarFromStart() && peg->IsCollapsed());
}

TEST(TL_LayerKinds, an_effect_handle_dropped_at_29_gives_30_and_30)
{
    auto effect = Effect(0, 20, 20, nullptr);
    // The bar covers frames 0 to 19, so the handle sits on the frame just after it. A drop at 29
    // makes 29 the last frame, which gives 30 for bar and duration alike.
    EXPECT_EQ(effect->GetHandleFrame(), 20);
    effect->DropHandle(29, kPlainKeys);
    EXPECT_EQ(effect->GetEffectDuration(), 30);
    EXPECT_EQ(effect->GetTrack().GetNumberOfFrames(), 30);
    effect->DropStretchBarFromStart(0, kPlainKeys);
    EXPECT_EQ(effect->GetEffectDuration(), 2);
}

TEST(TL_LayerKinds, the_cycle_overlay_fills_and_marks_the_repeats)
{
    TL_TimelineMapper mapper;
    FixedRanges ranges;
    ranges.childStart = 0;
    ranges.childEnd = 9;
    const unsigned long lighter = TL_GraphicToolbox::CreateLighterColor(0x808080);
    // Bar of 10 frames at cell width 8, a cycle of 4: the rest of the bar
    // filled from cell 4, lines every 3 cells from cell 4.
    auto inside = Peg(0, 10, 4, &ranges);
    const QImage cycles = PaintTrack([&](TL_GraphicToolbox& t) {
        inside->DrawTrack(&t, *inside, 0, 0, 8, false, TL_CellsSelection(), false, 0, 40, mapper);
    });
    EXPECT_EQ(cycles.pixel(8 * 4, 9), qRgb(0, 0, 0)) << "a line at cell 4";
    EXPECT_EQ(cycles.pixel(8 * 7, 9), qRgb(0, 0, 0)) << "and at cell 7";
    EXPECT_EQ(cycles.pixel(8 * 5 + 3, 9), KindRgb(lighter));
    EXPECT_EQ(cycles.pixel(8 * 2 + 3, 9), KindRgb(0x808080)) << "the first cycle is the plain bar";

    // A cycle past the bar: filled outside it, no lines.
    auto longer = Peg(0, 5, 8, &ranges);
    const QImage past = PaintTrack([&](TL_GraphicToolbox& t) {
        longer->DrawTrack(&t, *longer, 0, 0, 8, false, TL_CellsSelection(), false, 0, 40, mapper);
    });
    // Row 3: above the children's mini bar (rows 6 to 11).
    EXPECT_EQ(past.pixel(8 * 6, 3), KindRgb(lighter));
    EXPECT_EQ(past.pixel(8 * 8 + 2, 3), qRgb(255, 255, 255));

    // One cycle exactly: neither.
    auto exact = Peg(0, 5, 5, &ranges);
    const QImage plain = PaintTrack([&](TL_GraphicToolbox& t) {
        exact->DrawTrack(&t, *exact, 0, 0, 8, false, TL_CellsSelection(), false, 0, 40, mapper);
    });
    EXPECT_EQ(plain.pixel(8 * 6, 3), qRgb(255, 255, 255));
}

TEST(TL_LayerKinds, a_sequenced_effect_draws_its_pieces_and_no_overlay)
{
    TL_TimelineMapper mapper;
    FixedRanges ranges;
    ranges.childStart = 0;
    ranges.childEnd = 30;
    // A cycle of 4 in a bar of 10 leaves cells 4 to 9 to the overlay, and children reaching frame
    // 30 extend past the bar. Both extras therefore show before the effect is switched to pieces,
    // and the second picture can prove that they are gone.
    auto effect = Effect(0, 10, 4, &ranges);
    const unsigned long lighter = TL_GraphicToolbox::CreateLighterColor(0x808080);
    const QImage overlay = PaintTrack([&](TL_GraphicToolbox& t) {
        effect->DrawTrack(&t, *effect, 0, 0, 8, false, TL_CellsSelection(), false, 0, 40, mapper);
    });
    EXPECT_EQ(overlay.pixel(8 * 6 + 3, 9), KindRgb(lighter)) << "the duration overlay";
    EXPECT_EQ(overlay.pixel(8 * 20, 9), KindRgb(0x808080)) << "the mini bar of the children";

    SequencedEffect pieces;
    effect->updateLayerForSequencedEffect(&pieces);
    EXPECT_TRUE(effect->IsSequenced());
    const QImage sequenced = PaintTrack([&](TL_GraphicToolbox& t) {
        effect->DrawTrack(&t, *effect, 0, 0, 8, false, TL_CellsSelection(), false, 0, 40, mapper);
    });
    // Pixel row 3 lies above the strip and row 9 inside it, so the two samples at cell 3 tell a
    // full-height box from the thin strip between the pieces.
    EXPECT_EQ(sequenced.pixel(8 * 1 + 3, 3), KindRgb(0x808080)) << "a piece is a full-height box";
    EXPECT_EQ(sequenced.pixel(8 * 3 + 3, 3), qRgb(255, 255, 255)) << "between the pieces only the strip";
    EXPECT_EQ(sequenced.pixel(8 * 3 + 3, 9), KindRgb(0x808080));
    EXPECT_NE(sequenced.pixel(8 * 6 + 3, 9), KindRgb(lighter)) << "no overlay";
    EXPECT_EQ(sequenced.pixel(8 * 20, 9), qRgb(255, 255, 255)) << "no mini bar";
}

TEST(TL_LayerKinds, an_empty_element_row_shows_no_box_but_its_selection_marks)
{
    TL_TimelineMapper mapper;
    TL_ElementLayer element(nullptr, nullptr, UT_String("e"), 1, true, false, false, true, 0, 6, 0, 0x808080, false, 0,
                            false, false, false, UT_String());
    const QImage empty = PaintTrack([&](TL_GraphicToolbox& t) {
        element.DrawTrack(&t, element, 0, 0, 8, false, TL_CellsSelection(), false, 0, 40, mapper);
    });
    EXPECT_EQ(empty.pixel(10, 9), qRgb(255, 255, 255));
    const QImage marked = PaintTrack([&](TL_GraphicToolbox& t) {
        element.DrawTrack(&t, element, 0, 0, 8, true, TL_CellsSelection(), false, 0, 40, mapper);
    });
    EXPECT_EQ(marked.pixel(10, 1), qRgb(0, 0, 0));
    EXPECT_EQ(marked.pixel(10, 17), qRgb(0, 0, 0));
    EXPECT_EQ(marked.pixel(10, 9), qRgb(255, 255, 255));

    // The box starts at frame 2 and is 2 frames long, so it covers x = 16 to 31. Cell 4 stays
    // white although the 6-frame bar reaches it: an element row paints its boxes, not its bar.
    element.GetTrack().AddBackgroundBox(2, 2);
    const QImage boxed = PaintTrack([&](TL_GraphicToolbox& t) {
        element.DrawTrack(&t, element, 0, 0, 8, false, TL_CellsSelection(), false, 0, 40, mapper);
    });
    EXPECT_EQ(boxed.pixel(8 * 2 + 3, 9), KindRgb(0x808080));
    EXPECT_EQ(boxed.pixel(8 * 4 + 3, 9), qRgb(255, 255, 255));
}

// Each pair is reduced to an unsigned mean, and a column takes the largest mean among the pairs it
// covers. Opposite signs do not cancel, so {63, 63} and {-63, -63} both count as 63, while {63, 0}
// gives 63 / 2, truncated to 31.
TEST(TL_SoundLayer, columns_take_the_largest_mean_of_their_pairs)
{
    using Pairs = std::vector<std::pair<char, char>>;
    EXPECT_EQ(TL_SoundLayer::ColumnAmplitudes(Pairs{{63, 63}, {-63, -63}}, 1), std::vector<int>{63});
    EXPECT_EQ(TL_SoundLayer::ColumnAmplitudes(Pairs{{63, 0}}, 1), std::vector<int>{31}) << "left only: half";
    // The extra parentheses keep the comma inside the braces from being read as a macro argument
    // separator.
    EXPECT_EQ(TL_SoundLayer::ColumnAmplitudes(Pairs{{0, 0}, {0, 0}}, 2), (std::vector<int>{0, 0}));
    // Four pairs over eight columns: each pair serves two columns.
    EXPECT_EQ(TL_SoundLayer::ColumnAmplitudes(Pairs{{10, 10}, {20, 20}, {30, 30}, {40, 40}}, 8),
              (std::vector<int>{10, 10, 20, 20, 30, 30, 40, 40}));
    EXPECT_EQ(63 * 13 / 128, 6);
    // No pairs give no columns at all, instead of four zeros.
    EXPECT_TRUE(TL_SoundLayer::ColumnAmplitudes(Pairs{}, 4).empty());
}

// Paints nine rows into one picture, then samples icon, bar and name in each band. At the end the
// icon boxes are compared pairwise, 36 comparisons in all, so two kinds that share a picture fail
// the test.
TEST(TL_LayerKinds, one_painted_strip_with_a_row_of_each_kind)
{
    // Has to come before the first Draw, together with the cleared cache, so that the icons are
    // read from the source tree's resources and not taken from an earlier load.
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    TL_BitmapQT::ClearCache();
    QWidget parent;
    KindWindow window;
    auto* impl = new TL_BasicWindowQT;
    window.SetImplementation(impl);
    impl->CreateQTWindow(&parent, 0);
    FixedRanges ranges;
    // With waveforms off the sound row is expected to show a plain bar like the others, so one set
    // of samples fits all nine.
    ranges.waveforms = false;
    // Each kind with a bar of its own colour over frames 1 to 3.
    const unsigned long colours[9] = {0x2040E0, 0x20C020, 0xC02020, 0xC0C020, 0x20C0C0,
                                      0xC020C0, 0x606060, 0x3070A0, 0xA07030};
    std::vector<std::unique_ptr<TL_Layer>> rows;
    // The cycle length of 3 equals the bar length here and in the effect, peg and skeleton rows,
    // so no cycle overlay is painted past the bar, where the test wants white.
    rows.push_back(std::make_unique<TL_BoneLayer>(nullptr, UT_String("Bone"), 1, true, false, false, true, 1, 3, 0,
                                                  colours[0], false, 0, UT_String(), false, false, 3, &ranges));
    rows.push_back(std::make_unique<TL_CameraLayer>(nullptr, UT_String("Camera"), 1, true, false, false, true, 1, 3,
                                                    0, colours[1], false, 0, UT_String(), true, false, &ranges));
    rows.push_back(std::make_unique<TL_EffectLayer>(nullptr, UT_String("Blur"), 1, true, false, false, true, 1, 3, 0,
                                                    colours[2], false, 0, UT_String(), false, &ranges, 3, true, true,
                                                    true));
    rows.push_back(std::make_unique<TL_ElementLayer>(nullptr, nullptr, UT_String("Walk"), 1, true, false, false, true,
                                                     1, 3, 0, colours[3], false, 0, false, false, false, UT_String()));
    rows.push_back(std::make_unique<TL_GroupLayer>(nullptr, TL_GroupLayer::eBoneGroup, UT_String("Group"), 1, true,
                                                   false, false, true, 1, 3, 0, colours[4], false, 0, UT_String(),
                                                   false, true, &ranges));
    rows.push_back(std::make_unique<TL_MediaLayer>(nullptr, UT_String("Movie"), 1, true, false, false, true, 1, 3, 0,
                                                   colours[5], false, 0, UT_String(), false, false));
    rows.push_back(std::make_unique<TL_PegLayer>(nullptr, UT_String("Peg"), 1, true, false, false, true, 1, 3, 0,
                                                 colours[6], false, 0, UT_String(), false, false, 3, &ranges));
    rows.push_back(std::make_unique<TL_SkeletonLayer>(nullptr, UT_String("Skeleton"), 1, true, false, false, true, 1,
                                                      3, 0, colours[7], false, 0, UT_String(), false, false, 3,
                                                      &ranges));
    rows.push_back(std::make_unique<TL_SoundLayer>(nullptr, UT_String("Voice"), 1, true, false, false, true, 1, 3, 0,
                                                   colours[8], false, 0, UT_String(), false, nullptr, &ranges));

    // Elements and media show their exposures, not their bar.
    rows[3]->GetTrack().AddBackgroundBox(1, 3);
    rows[5]->GetTrack().AddBackgroundBox(1, 3);

    // Names and icons on the left, bars from x = 200, 8 pixels a cell.
    const int trackX = 200;
    QImage strip(trackX + 8 * 8, 19 * 9, QImage::Format_RGB32);
    strip.fill(Qt::white);
    {
        QPainter painter(&strip);
        TL_GraphicToolbox toolbox(&painter, nullptr);
        TL_TimelineMapper mapper;
        for (int k = 0; k < 9; ++k) {
            TL_Layer& row = *rows[std::size_t(k)];
            row.SetBasicWindow(&window);
            row.SetSize(trackX, 19);
            row.Draw(&toolbox, 0, 19 * k, 0, 0, trackX, 19);
            row.DrawTrack(&toolbox, row, trackX, 19 * k, 8, false, TL_CellsSelection(), false, 0, 8, mapper);
        }
    }
    const int iconX = rows[0]->GetEyeButton().GetWidth() + 9 + 13 + 7;
    for (int k = 0; k < 9; ++k) {
        const int y = 19 * k;
        // The kind's icon: its box holds pixels of its own.
        int iconPixels = 0;
        // Counts pixels that differ from one background sample taken 2 pixels left of the icon, so
        // the check does not depend on the row's face colour.
        for (int dy = 1; dy < 18; ++dy)
            for (int dx = 0; dx < 18; ++dx)
                iconPixels += strip.pixel(iconX + dx, y + dy) != strip.pixel(iconX - 2, y + 9) ? 1 : 0;
        EXPECT_GT(iconPixels, 3) << "row " << k;
        // The bar in the row's colour over frames 1 to 3, and nothing after it.
        EXPECT_EQ(strip.pixel(trackX + 8 * 2 + 3, y + 9), KindRgb(colours[k])) << "row " << k;
        EXPECT_EQ(strip.pixel(trackX + 8 * 5 + 3, y + 9), qRgb(255, 255, 255)) << "row " << k;
        // The name in dark text right of the icon.
        int ink = 0;
        // Counting dark pixels avoids depending on exact glyph shapes, which vary with the font.
        for (int dx = 20; dx < 60; ++dx)
            for (int dy = 4; dy < 16; ++dy)
                ink += qGray(strip.pixel(iconX + dx, y + dy)) < 100 ? 1 : 0;
        EXPECT_GT(ink, 5) << "row " << k;
    }
    // And each kind's picture is its own.
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b)
            EXPECT_NE(strip.copy(iconX, 19 * a + 1, 18, 17), strip.copy(iconX, 19 * b + 1, 18, 17)) << a << " " << b;
    TL_BitmapQT::ClearCache();
    PLT_Bundle::SetResourceFolder(u"");
}
