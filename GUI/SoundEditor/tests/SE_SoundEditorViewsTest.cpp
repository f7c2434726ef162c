// The sound editor's view toolkit, ruler, level and wave views and the
// editor dialog, over clips whose sound is a made-up waveform.

#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"
#include "GUI/SoundEditor/SE_Ruler.h"
#include "GUI/SoundEditor/SE_ScrollerQt.h"
#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "GUI/SoundEditor/SE_SoundLevelView.h"
#include "GUI/SoundEditor/SE_WaveViews.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include <QAbstractSlider>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A clip buffer over a made-up waveform of full-scale square columns.
class ViewsFakeBuffer : public SE_SoundBufferIntrf
{
public:
    // Stands in for a real sound buffer: the duration, channels and rate given here are reported
    // as the file format, and the waveform is generated from the duration alone.
    ViewsFakeBuffer(SE_SoundBufferDesc const& desc, float duration, int channels = 1, unsigned rate = 8000)
        : m_desc(desc)
        , m_duration(duration)
        , m_channels(channels)
        , m_rate(rate)
    {
        // Makes 1500 columns for a second of sound, so 2.5 s give 3750. The two values of a pair
        // swap sign from one column to the next, and every column therefore spans -40 to 40.
        const int n = int(duration * 1500);
        for (int i = 0; i < n; ++i)
            m_wave.emplace_back(char(i % 2 ? 40 : -40), char(i % 2 ? -40 : 40));
    }
    // There is no sound data behind this buffer; the views have to manage with the format and the
    // waveform.
    UT_SharedPtr<SE_SoundData> GetSoundData() const override { return {}; }
    UT_String GetSoundName() const override { return UT_String("voice.wav"); }
    int GetSoundFormat(SE_SoundData::SoundFormat& format) const override
    {
        format.valid = true;
        format.sampleRate = m_rate;
        format.bitsPerSample = 16;
        format.channels = std::int16_t(m_channels);
        format.duration = m_duration;
        return 1;
    }
    // Reports success at once, as the constructor has already filled the waveform.
    bool ComputeWaveForm(UT_Progress*) override { return true; }
    bool ComputeFormat() override { return true; }
    bool IsDisplayable() const override { return true; }
    bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>& range, float from, float to, float& pps,
                              bool& clipped) const override
    {
        SE_SoundData::WaveForm const* wave = &m_wave;
        // Leaves the slicing to the inherited helper, so the range, the scale and the clipped flag
        // that the views receive are worked out by the real code.
        return SliceWaveForm(wave, range, from, to, pps, clipped);
    }
    unsigned long GetSize() const override { return 1000; }
    void SetProperties(SE_SoundBufferDesc const& desc) override { m_desc = desc; }
    SE_SoundBufferDesc GetProperties() const override { return m_desc; }

private:
    SE_SoundBufferDesc m_desc;
    float m_duration;
    int m_channels;
    unsigned m_rate;
    SE_SoundData::WaveForm m_wave;
};

// A view that counts its pulses and clicks.
class ProbeView : public SE_View
{
public:
    void OnMouseDown(int, int) override { ++clicks; }
    void OnPulse() override
    {
        ++pulses;
        // Stopping from inside the callback changes the set of pulsing views while the host is
        // still going through it.
        if (stopOnPulse)
            StopPulse();
    }
    int clicks = 0;
    int pulses = 0;
    bool stopOnPulse = false;
};

class SoundViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops a value that an earlier test may have left in the static map, so that each test
        // starts without this setting.
        UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eBool80);
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    void TearDown() override
    {
        PLT_Bundle::SetResourceFolder(u"");
        // Cells do not free their buffers, so the fixture deletes what Add allocated. The editors
        // and models in these tests work on this same list and must leave the buffers alone.
        for (AS_DopeSheetSoundCell& c : clips)
            delete c.GetSoundBuffer();
    }
    // Frames [start, stop) playing seconds [t0, t1).
    void Add(std::uint32_t start, std::uint32_t stop, float t0, float t1, float duration, std::uint32_t loops = 1)
    {
        // Add(0, 72, 2, 3, 5, 3) is a clip on frames 0 to 71 that plays the second from 2 to 3 of
        // a 5 s sound three times, which fills 72 frames at 24 a second.
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        d.m_startTime = t0;
        d.m_stopTime = t1;
        d.m_loopCount = loops;
        // The cell takes the raw pointer, and TearDown deletes it.
        clips.emplace_back(new ViewsFakeBuffer(d, duration));
    }
    // Hyperbolic zoom 0 over the span: 760 / span pixels a second.
    void Bind(long fps, float span)
    {
        // The model works on the fixture's list and flag through pointers. A span of 76 gives 10
        // pixels a second and 7.6 gives 100; at 1 frame a second the same number also holds for a
        // frame.
        model.SetPars(&clips, &streamed, fps, 0xFFC896);
        model.SetVisibleSpan(span);
        model.SetZoomFactor(0);
    }

    // Declared before the model, so the list outlives the object that points to it.
    std::vector<AS_DopeSheetSoundCell> clips;
    bool streamed = false;
    SE_SoundLevelDlgData model;
};

} // namespace

TEST_F(SoundViewsTest, states_follow_the_superview_and_a_view_switched_off_stays_off)
{
    SE_ScrollerQt host(nullptr, "host");
    host.resize(300, 128);
    auto* top = new SE_View;
    auto* on = new SE_View;
    auto* off = new SE_View;
    on->SetSuperView(top);
    off->SetSuperView(top);
    // Switched off before it is in a shown tree: the state is 0 and has to stay 0 when the host
    // shows the rest.
    off->SetVisible(false);
    EXPECT_EQ(on->VisibleState(), 2) << "latent before the tree is shown";
    host.InstallView(top);
    EXPECT_EQ(top->VisibleState(), 1);
    EXPECT_EQ(on->VisibleState(), 1);
    EXPECT_EQ(off->VisibleState(), 0);
    host.SetVisible(false);
    // Hiding the host turns 1 into 2, which keeps the view's own wish to be visible. The 0 of the
    // other view is untouched, and that is how the two are told apart when the host comes back.
    EXPECT_EQ(on->VisibleState(), 2);
    EXPECT_EQ(off->VisibleState(), 0);
    off->SetVisible(true);
    EXPECT_EQ(off->VisibleState(), 2) << "the superview is not on";
    host.SetVisible(true);
    EXPECT_EQ(on->VisibleState(), 1);
    EXPECT_EQ(off->VisibleState(), 1);
}

TEST_F(SoundViewsTest, the_last_added_view_gets_the_click_and_hidden_or_disabled_views_pass_it_down)
{
    SE_ScrollerQt host(nullptr, "host");
    host.resize(300, 128);
    auto* base = new ProbeView;
    auto* first = new ProbeView;
    auto* second = new ProbeView;
    // Both children take the same 50 by 50 area at the origin of the base, so the point (10, 10)
    // lies in both and the order of adding decides.
    first->SetSuperView(base);
    second->SetSuperView(base);
    first->ResizeViewTo(50, 50);
    second->ResizeViewTo(50, 50);
    host.InstallView(base);
    base->MouseDown(10, 10);
    EXPECT_EQ(second->clicks, 1);
    EXPECT_EQ(first->clicks, 0);
    // A disabled view does not swallow the click; it goes to the next view below at that point.
    second->SetEnable(false);
    base->MouseDown(10, 10);
    EXPECT_EQ(first->clicks, 1);
    first->SetVisible(false);
    // With the second child disabled and the first hidden, the click ends at the base itself,
    // which also becomes the last clicked view.
    base->MouseDown(10, 10);
    EXPECT_EQ(base->clicks, 1);
    EXPECT_EQ(SE_View::sLastViewClicked, base);
}

TEST_F(SoundViewsTest, scrolling_clamps_scroll_units_stay_positive_and_bindings_follow_the_frame)
{
    SE_View v;
    v.ResizeViewTo(100, 50);
    v.ResizeImageTo(300, 50);
    // The image is 300 wide in a 100 wide view, so the position can go up to 200. A scroll by 500
    // stops there and still returns true because the image moved.
    EXPECT_TRUE(v.ScrollPinnedImageBy(500, 0));
    EXPECT_EQ(v.GetImagePosition().x, 200);
    EXPECT_FALSE(v.ScrollPinnedImageBy(10, 0)) << "already at the end";
    EXPECT_TRUE(v.ScrollPinnedImageBy(-500, 0));
    EXPECT_EQ(v.GetImagePosition().x, 0);
    // Values below 1 are raised to 1 in both directions; a unit of 0 would leave automatic
    // scrolling without movement.
    v.SetScrollUnit(UT_Point(0, -3));
    EXPECT_EQ(v.GetScrollUnit(), UT_Point(1, 1));
    EXPECT_FALSE(v.AutoScrollImage(UT_Point(100, 10))) << "the right edge is inside";
    // One pixel past the width of 100 is outside and moves the image by one scroll unit, which is
    // 1 here.
    EXPECT_TRUE(v.AutoScrollImage(UT_Point(101, 10)));
    EXPECT_EQ(v.GetImagePosition().x, 1);

    // A grown frame pulls the image back, never below 0.
    v.ScrollImageTo(200, 0);
    // The limit falls to 300 - 150 = 150 and takes the position down from 200 with it. At a width
    // of 400 the image is narrower than the view, and the limit becomes 0 instead of -100.
    v.ResizeViewTo(150, 50);
    EXPECT_EQ(v.GetImagePosition().x, 150);
    v.ResizeViewTo(400, 50);
    EXPECT_EQ(v.GetImagePosition().x, 0);

    auto* rightOnly = new SE_View;
    auto* both = new SE_View;
    auto* none = new SE_View;
    for (SE_View* s : {rightOnly, both, none}) {
        s->SetSuperView(&v);
        s->ResizeViewTo(20, 20);
    }
    // The results below show the roles: the third value ties the right edge to the parent's and
    // the first one the left. Tied on the right alone, the view moves by 30; tied on both sides,
    // it widens from 20 to 50.
    rightOnly->SetBinding({false, false, true, false});
    both->SetBinding({true, false, true, false});
    v.ResizeViewBy(30, 0);
    EXPECT_EQ(rightOnly->GetViewPosition().x, 30);
    EXPECT_EQ(rightOnly->GetViewSize().x, 20);
    EXPECT_EQ(both->GetViewSize().x, 50);
    EXPECT_EQ(both->GetViewPosition().x, 0);
    // No binding was set on this view, and it neither moves nor grows with its parent.
    EXPECT_EQ(none->GetViewPosition().x, 0);
    EXPECT_EQ(none->GetViewSize().x, 20);
}

TEST_F(SoundViewsTest, a_view_may_stop_its_pulse_inside_it_and_the_timer_goes_with_the_last_pulse)
{
    SE_ScrollerQt host(nullptr, "host");
    auto* base = new SE_View;
    auto* a = new ProbeView;
    auto* b = new ProbeView;
    a->SetSuperView(base);
    b->SetSuperView(base);
    host.InstallView(base);
    // This view takes itself off during the first round, and the view after it must still get its
    // pulse in that round.
    a->stopOnPulse = true;
    a->StartPulse();
    b->StartPulse();
    EXPECT_TRUE(host.IsPulsing());
    // The round is triggered by hand, so the counts do not depend on the timer or an event loop.
    host.Pulse();
    EXPECT_EQ(a->pulses, 1);
    EXPECT_EQ(b->pulses, 1);
    host.Pulse();
    EXPECT_EQ(a->pulses, 1);
    EXPECT_EQ(b->pulses, 2);
    // The last pulsing view leaves, and the host must stop pulsing altogether.
    b->StopPulse();
    EXPECT_FALSE(host.IsPulsing());
}

TEST_F(SoundViewsTest, ruler_divisions_for_frames_and_seconds)
{
    struct Case
    {
        const char* name;
        // The scale is pixelsPerUnit for every step of unit. In the second case 0.1 px for 0.001 s
        // makes 100 px a second, so a tick every 0.05 s is 5 px wide.
        float pixelsPerUnit;
        float unit;
        float tickPixels;
        float tickValue;
        // Counted in ticks, not in pixels or values. The three cases put the labels 4 * 10 = 40,
        // 10 * 5 = 50 and 5 * 10 = 50 px apart.
        long perLabel;
    };
    const Case cases[] = {
        {"10 px a frame: a tick a frame, a label every 4", 10, 1, 10, 1, 4},
        {"100 px a second: a tick every 0.05 s, a label every 10", 0.1f, 0.001f, 5, 0.05f, 10},
        {"1 px a frame: a tick every 10 frames", 1, 1, 10, 10, 5},
    };
    for (Case const& c : cases) {
        SE_Ruler ruler(nullptr);
        ruler.SetRulerData(0, 1000, c.pixelsPerUnit, c.unit, 0);
        float tickPixels = 0, tickValue = 0;
        long perLabel = 0;
        ruler.CalcRulerDivision(tickPixels, tickValue, perLabel);
        EXPECT_FLOAT_EQ(tickPixels, c.tickPixels) << c.name;
        EXPECT_FLOAT_EQ(tickValue, c.tickValue) << c.name;
        EXPECT_EQ(perLabel, c.perLabel) << c.name;
    }
}

TEST_F(SoundViewsTest, level_view_places_clip_boxes_pointer_and_range_on_the_frames)
{
    // The click count is a static shared by all views, so it is set here to make the presses below
    // count as single clicks whatever ran before.
    SE_View::sClickCount = 1;
    Add(4, 10, 0, 6, 6);
    // At 1 frame a second the clip lengths in frames and in seconds are equal, here 10 of each, so
    // both clips play their whole sound.
    Add(20, 30, 0, 10, 10);
    Bind(1, 76); // 10 px a frame
    ASSERT_FLOAT_EQ(model.GetPixelPerFrame(), 10);
    SE_ScrollerQt host(nullptr, "levelScroller");
    host.resize(600, 128);
    auto* view = new SE_SoundLevelView(&model, 128);
    view->ResizeViewTo(600, 128);
    view->CreateInit();
    view->SetBinding({true, true, true, true});
    host.InstallView(view);
    float s = 0, e = 0;
    model.GetRange(s, e);
    EXPECT_EQ(s, 5) << "first start + 1";
    EXPECT_EQ(e, 31) << "last stop + 1";
    std::vector<SE_WaveViewForSoundLevel*> boxes;
    for (SE_View* sub : *view->GetSubViews())
        if (auto* box = dynamic_cast<SE_WaveViewForSoundLevel*>(sub))
            boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 2u);
    // Frame 4 is drawn as number 5, which puts the box at 5 * 10 = 50 px. Its six frames make it
    // 60 px wide, and 23 px at the top are left for the ruler.
    EXPECT_EQ(boxes[0]->GetViewPosition(), UT_Point(50, 23));
    EXPECT_EQ(boxes[0]->GetViewSize().x, 60);
    // The image runs 100 frames past the last stop frame: 130 frames of 10 px are 1300 px.
    EXPECT_EQ(view->GetImageSize().x, (30 + 100) * 10);

    // A ruler click away from the pointer and the range ends moves the pointer.
    view->MouseDown(157, 10);
    EXPECT_EQ(view->GetPlaybackPointer(), 15);
    view->SetPlaybackPointer(0, SE_SoundLevelView::PointerScrollReveal);
    // Pointers count from 1, so a request for 0 ends at 1.
    EXPECT_EQ(view->GetPlaybackPointer(), 1);
    // The range starts at 50 px, so this press is 7 px from it and grabs the range start instead
    // of moving the pointer.
    view->MouseDown(57, 10);
    EXPECT_EQ(view->GetPlaybackPointer(), 1) << "within 12 px of the range start: the ruler's range drag";
    EXPECT_EQ(view->GetRuler()->RangeDrag(), 1);

    // Pressing a clip selects it; the selected box is filled with the sound colour.
    view->GetRuler()->OnMouseUp(0, 0);
    // x = 80 lies in the first box, which covers 50 to 110 px.
    view->MouseDown(80, 60);
    EXPECT_EQ(model.GetSelection(), 0);
    EXPECT_TRUE(view->InDrag());
    view->StopDrag();
    // Paints into the offscreen image directly; the host is not shown on screen, and the pixels
    // can be read without running an event loop.
    host.Refresh(true);
    host.RedrawOffscreen();
    const QImage image = host.Offscreen();
    // The colour was given as 0xFFC896 with red in the lowest byte, so it is read back as red
    // 0x96, green 0xC8 and blue 0xFF. The point lies 6 px inside the box, clear of the marker at
    // 50.
    EXPECT_EQ(image.pixelColor(56, 26), QColor(0x96, 0xC8, 0xFF));
    EXPECT_EQ(image.pixelColor(256, 26), QColor(Qt::white)) << "the other clip is not selected";
    EXPECT_EQ(image.pixelColor(150, 26), QColor(Qt::white)) << "between the clips";
    EXPECT_EQ(image.pixelColor(50, 60), QColor(0, 255, 0)) << "the start marker of the selected clip";
    // The second clip starts on frame 20, drawn as 21, so its marker is at 210 px.
    EXPECT_EQ(image.pixelColor(210, 60), QColor(200, 200, 200)) << "the start marker of the other";
    // Only a change of frames alone updates the view itself; the editor handles the rest.
    model.SetZoomFactor(0.5f);
    EXPECT_EQ(boxes[0]->GetViewSize().x, 60);
}

TEST_F(SoundViewsTest, wave_view_shows_the_loops_inserted_in_the_sound_and_clamps_its_pointer)
{
    // The clip plays seconds 2 to 3. Its two extra passes are inserted into the 5 s sound, which
    // makes 5 + 2 * 1 = 7 s.
    Add(0, 72, 2, 3, 5, 3);
    Bind(24, 7.6f); // 100 px a second
    model.SetSelection(0);
    SE_ScrollerQt host(nullptr, "bufferScroller");
    host.resize(400, 128);
    auto* view = new SE_SingleWaveView(128);
    view->ResizeViewTo(400, 128);
    view->CreateInit();
    view->SetBinding({true, true, true, true});
    host.InstallView(view);
    view->SetDisplayData(&model);
    view->UpdateDisplay();
    EXPECT_FLOAT_EQ(view->GetNbOfSecondWidth(), 7.0f) << "3 passes of 1 s in a 5 s sound";
    // The 7 s take 700 px at 100 px a second, and the image is 50 px wider than that; the
    // tolerance of 1 absorbs rounding.
    EXPECT_NEAR(view->GetImageSize().x, 750, 1);
    view->SetPlaybackPointer(0.5f, SE_SingleWaveView::PointerScrollReveal);
    // The pointer is held between the clip's start at 2 s and the end of its last pass at 2 + 3 *
    // 1 = 5 s, so 0.5 becomes 2 and 9 becomes 5.
    EXPECT_FLOAT_EQ(view->GetPlaybackPointer(), 2) << "before the clip: at its start";
    view->SetPlaybackPointer(9, SE_SingleWaveView::PointerScrollPage);
    EXPECT_FLOAT_EQ(view->GetPlaybackPointer(), 5) << "after the last pass";
    // The pointer at 5 s is at 500 px, but an image of 750 px in a view of 400 px can scroll no
    // further than 350.
    EXPECT_EQ(view->GetImagePosition().x, 350) << "paged: towards the left edge, as far as the image goes";

    // Back to the origin, so that the pixel positions below equal positions on the time scale.
    view->ScrollImageTo(0, 0);
    host.Refresh(true);
    host.RedrawOffscreen();
    const QImage image = host.Offscreen();
    // Counts exact colour matches in a band that leaves out the ruler above. The ranges passed in
    // stay 10 px away from the neighbouring stretches, whose edges could add other colours.
    auto darkIn = [&](int x0, int x1, QRgb colour) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 30; y < 120; ++y)
                n += image.pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    EXPECT_GT(darkIn(10, 190, qRgb(0, 0, 0)), 50) << "the sound before the clip in black";
    // The first pass covers 200 to 300 px and the second starts at 300, so 310 to 390 must hold
    // grey and no black at all.
    EXPECT_GT(darkIn(310, 390, qRgb(150, 150, 150)), 50) << "the second and third passes in grey";
    EXPECT_EQ(darkIn(310, 390, qRgb(0, 0, 0)), 0);
    // x = 250 is the middle of the first pass, the stretch drawn as the selection.
    EXPECT_EQ(image.pixelColor(250, 34), QColor(0x96, 0xC8, 0xFF)) << "the clip's stretch selected";
}

TEST_F(SoundViewsTest, editor_fields_write_the_model_as_the_user_types)
{
    // 2000 s are 48000 frames at 24 a second, more than the largest value typed below, so the cap
    // seen there is not the end of the sound.
    Add(0, 10, 0, 2.5f, 2000);
    SE_SoundLevelEditorDlg editor(nullptr);
    bool flag = false;
    editor.SetPars(&clips, flag, 24, 0xFFC896);
    editor.GetModel().SetSelection(0);
    auto* stop = editor.Widget<QLineEdit>("stopFrameEdit");
    auto* loops = editor.Widget<QLineEdit>("loopCountEdit");
    auto* volume = editor.Widget<QAbstractSlider>("soundVolume");
    ASSERT_NE(stop, nullptr);
    ASSERT_NE(loops, nullptr);
    ASSERT_NE(volume, nullptr);
    // The field shows the repeats after the first pass, while the model counts the passes.
    EXPECT_EQ(loops->text(), QStringLiteral("0")) << "one pass shows 0";
    struct Case
    {
        const char* typed;
        long stored;
    };
    // The field counts frames from 1 and the model stores one less, so 12 becomes 11. Entries that
    // are too low end at 1, which keeps a clip starting at 0 one frame long, and 40000 is cut to
    // 32766.
    for (Case c : {Case{"0", 1}, Case{"-3", 1}, Case{"40000", 32766}, Case{"12", 11}}) {
        stop->setText(QString::fromLatin1(c.typed));
        // Setting the text from code does not emit textEdited as typing does, so the handler is
        // called directly.
        editor.OnStopFrameChange();
        EXPECT_EQ(editor.GetModel().GetStopFrame(0), c.stored) << c.typed;
    }
    // The slider at 50 doubles the volume and at -50 silences the clip; both are written to the
    // model without a further call.
    volume->setValue(50);
    EXPECT_FLOAT_EQ(editor.GetModel().GetVolume(0), 2.0f);
    volume->setValue(-50);
    EXPECT_FLOAT_EQ(editor.GetModel().GetVolume(0), 0.0f);
    auto* properties = editor.Widget<QLabel>("soundProperties");
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->text(), QStringLiteral("2000.000 Sec 8.000 Khz 16 Bits Mono"));
    // Without a selection the label has no values left, but the three spaces that join its four
    // parts remain.
    editor.GetModel().SetSelection(-1);
    EXPECT_EQ(properties->text(), QStringLiteral("   ")) << "four empty parts";
}

TEST_F(SoundViewsTest, editor_shows_the_file_format_and_the_simple_editor_alternates_its_advanced_options)
{
    SE_SoundBufferDesc d;
    d.m_stopFrame = 60;
    d.m_stopTime = 2.5f;
    // Built by hand because Add does not pass on channels or rate. Its 60 frames at 24 a second
    // match the 2.5 s of sound.
    clips.emplace_back(new ViewsFakeBuffer(d, 2.5f, 2, 44100));
    {
        SE_SoundLevelEditorDlg editor(nullptr);
        editor.SetPars(&clips, streamed, 24, 0xFFC896);
        editor.GetModel().SetSelection(0);
        EXPECT_EQ(editor.Widget<QLabel>("soundProperties")->text(),
                  QStringLiteral("2.500 Sec 44.100 Khz 16 Bits Stereo"));
    }
    bool shown[2] = {};
    for (bool& state : shown) {
        SE_SimpleSoundLevelEditorDlg simple(nullptr);
        simple.SetPars(&clips, streamed, 24, 0xFFC896);
        // The simple editor has a selection straight after SetPars, without the SetSelection call
        // that the tests of the full editor make.
        EXPECT_TRUE(simple.HasSelection()) << "the first clip";
        state = simple.Widget<QPushButton>("advancedOptions_pushButton")->text() ==
                QStringLiteral("Hide advanced options");
    }
    // The choice is carried from one dialog object to the next and flips on the way. Which state
    // comes first is left open, so the test only asks that the two differ.
    EXPECT_NE(shown[0], shown[1]);
}

TEST_F(SoundViewsTest, the_full_editor_shows_every_field_and_no_advanced_toggle_that_would_change_nothing)
{
    Add(0, 10, 0, 0.4f, 0.4f);
    {
        SE_SoundLevelEditorDlg editor(nullptr);
        editor.SetPars(&clips, streamed, 24, 0xFFC896);
        // The dialog is not shown, so isVisible would be false for every child; isHidden tells
        // whether the widget itself was hidden.
        EXPECT_TRUE(editor.Widget<QPushButton>("advancedOptions_pushButton")->isHidden());
        EXPECT_TRUE(editor.Widget<QPushButton>("fit_pushButton")->isHidden()) << "the simple editor's own";
        EXPECT_FALSE(editor.Widget<QWidget>("advancedFrame")->isHidden()) << "times, frames and loops show";
    }
    SE_SimpleSoundLevelEditorDlg simple(nullptr);
    simple.SetPars(&clips, streamed, 24, 0xFFC896);
    EXPECT_FALSE(simple.Widget<QPushButton>("advancedOptions_pushButton")->isHidden());
    EXPECT_FALSE(simple.Widget<QPushButton>("fit_pushButton")->isHidden());
}

TEST_F(SoundViewsTest, an_end_marker_moved_before_the_sounds_end_says_the_clip_is_cut_and_greys_what_is_not_heard)
{
    // 1.318 s of voice on frames 1 to 17 at 12 frames a second.
    Add(0, 16, 0, 1.318f, 1.318f);
    // 16 frames at 12 a second last 1.333 s, just enough for the 1.318 s of sound, so no note is
    // expected at first.
    SE_SoundLevelEditorDlg editor(nullptr);
    editor.SetPars(&clips, streamed, 12, 0xFFC896);
    editor.GetModel().SetSelection(0);
    auto* note = editor.Widget<QLabel>("clipNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().isEmpty()) << "the frames hold the whole sound";
    // The end marker dragged from 17 to 12.
    editor.GetModel().SetStopFrame(0, 11);
    // Stop frame 11 leaves 11 / 12 = 0.917 s to be heard. The note counts frames from 1 and
    // therefore says 12, as the marker does.
    EXPECT_EQ(note->text(), QStringLiteral("Plays 0.917 of 1.318 Sec: cut at frame 12"));
    EXPECT_EQ(editor.Widget<QLineEdit>("stopTimeEdit")->text(), QStringLiteral("1.318")) << "the sound is not squeezed";
    // 20 frames last 1.667 s, longer than the sound, and the note has to go away again.
    editor.GetModel().SetStopFrame(0, 20);
    EXPECT_TRUE(note->text().isEmpty());

    // The wave view greys the stretch after the marker.
    editor.GetModel().SetStopFrame(0, 11);
    // Sets up the fixture's own model on the same clip list, so the stop frame written through the
    // editor's model is what this wave view draws.
    Bind(12, 7.6f); // 100 px a second
    model.SetSelection(0);
    SE_ScrollerQt host(nullptr, "bufferScroller");
    host.resize(400, 128);
    auto* view = new SE_SingleWaveView(128);
    view->ResizeViewTo(400, 128);
    view->CreateInit();
    view->SetBinding({true, true, true, true});
    host.InstallView(view);
    view->SetDisplayData(&model);
    view->UpdateDisplay();
    host.Refresh(true);
    host.RedrawOffscreen();
    const QImage image = host.Offscreen();
    // The marker is at about 92 px and the sound ends at about 132 px, so 50 is in the heard part
    // and 120 in the part that is cut off.
    EXPECT_EQ(image.pixelColor(50, 34), QColor(0x96, 0xC8, 0xFF)) << "heard: the sound colour";
    EXPECT_EQ(image.pixelColor(120, 34), QColor(215, 215, 215)) << "after the marker at 0.917 s: not heard";
}

TEST_F(SoundViewsTest, a_clips_mouths_show_on_its_frames_in_the_level_view)
{
    SE_View::sClickCount = 1;
    Add(0, 8, 0, 8, 8);
    // 760 / 19 = 40 px a second, and at 1 frame a second also 40 px a frame, which leaves room for
    // a letter under each.
    Bind(1, 19); // 40 px a frame
    SE_ScrollerQt host(nullptr, "levelScroller");
    host.resize(600, 128);
    auto* view = new SE_SoundLevelView(&model, 128);
    view->ResizeViewTo(600, 128);
    view->CreateInit();
    view->SetBinding({true, true, true, true});
    host.InstallView(view);
    // Redraws before counting, so a call after a change measures the new picture. Frame 0 is drawn
    // as number 1 at 40 px and the eight frames end at 360, which gives the scanned columns; the
    // rows start below the ruler.
    auto bottomInk = [&] {
        host.Refresh(true);
        host.RedrawOffscreen();
        const QImage image = host.Offscreen();
        int n = 0;
        for (int x = 40; x < 360; ++x)
            for (int y = 23; y < image.height(); ++y)
                n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    const int without = bottomInk();
    // 0 means that the frame has no mouth yet.
    EXPECT_EQ(view->MouthAt(2), 0);
    for (long f = 0; f < 8; ++f)
        clips[0].SetLipSyncInfo(f, int(f % 8) + 1, true);
    // MouthAt counts frames from 0: frame 2 was given code 2 % 8 + 1 = 3, the third letter.
    EXPECT_EQ(view->MouthAt(2), 3) << "C";
    EXPECT_GT(bottomInk(), without + 20) << "a letter under each frame";
}
