// The sound element editor's views. A full repaint of the level view (200
// clips over 10,000 frames) at zoom 0.33 and 1.0 beside a QPainter loop
// drawing the same boxes and waveform columns into a QImage of the same
// size; a full repaint of the wave view of a 10-minute clip at 12 and 960
// pixels a second beside QPainter::drawLines of the same min/max columns;
// and the arrangement of 500 clips while one is dragged into the middle, in
// time per drop (no peer does the same layout).

#include "GUI/SoundEditor/SE_ScrollerQt.h"
#include "GUI/SoundEditor/SE_SoundDragOperations.h"
#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"
#include "GUI/SoundEditor/SE_SoundLevelView.h"
#include "GUI/SoundEditor/SE_WaveViews.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLine>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 128;

// A clip over a made-up waveform.
class BenchSoundBuffer : public SE_SoundBufferIntrf
{
public:
    // The description may be replaced later, but the waveform is made here once, from the duration
    // alone.
    BenchSoundBuffer(SE_SoundBufferDesc const& desc, float duration)
        : m_desc(desc)
        , m_duration(duration)
    {
        const int n = int(duration * SE_SoundData::kWavePairsPerSecond);
        m_wave.reserve(std::size_t(n));
        // Both values stay within -100 to 99, so they fit a signed char. Point 3 gives 111 - 100 =
        // 11 and 159 - 100 = 59.
        for (int i = 0; i < n; ++i)
            m_wave.emplace_back(char((i * 37) % 200 - 100), char((i * 53) % 200 - 100));
    }
    // There is no sound behind the clip, so the pointer is empty and the waveform comes from
    // m_wave.
    UT_SharedPtr<SE_SoundData> GetSoundData() const override { return {}; }
    UT_String GetSoundName() const override { return UT_String("bench.wav"); }
    int GetSoundFormat(SE_SoundData::SoundFormat& format) const override
    {
        format.valid = true;
        format.sampleRate = 22050;
        format.bitsPerSample = 16;
        format.channels = 1;
        format.duration = m_duration;
        return 1;
    }
    // The waveform and format are ready from construction, so there is nothing to compute and no
    // decoding enters the timings.
    bool ComputeWaveForm(UT_Progress*) override { return true; }
    bool ComputeFormat() override { return true; }
    bool IsDisplayable() const override { return true; }
    bool GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>& range, float from, float to, float& pps,
                              bool& clipped) const override
    {
        // m_wave is not changed after construction, so iterators into it stay valid as long as the
        // buffer lives.
        return SliceWaveForm(&m_wave, range, from, to, pps, clipped);
    }
    unsigned long GetSize() const override { return 0; }
    void SetProperties(SE_SoundBufferDesc const& desc) override { m_desc = desc; }
    SE_SoundBufferDesc GetProperties() const override { return m_desc; }
    // Lets the peers read the points directly, without the slicing that the views go through.
    SE_SoundData::WaveForm const& Wave() const { return m_wave; }

private:
    SE_SoundBufferDesc m_desc;
    float m_duration;
    SE_SoundData::WaveForm m_wave;
};

// The model is given the addresses of clips and streamed, so an element must stay where it was
// built and not be copied or moved.
struct BenchElement
{
    // count clips of `frames` frames each, one frame apart, at 24 fps.
    BenchElement(int count, int frames, float zoom)
    {
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eBool80] = false;
        for (int i = 0; i < count; ++i) {
            SE_SoundBufferDesc d;
            // The step is one more than the length: with 49 frames the clips cover 0 to 49, 50 to
            // 99 and so on, and the last of 200 covers 9,950 to 9,999.
            d.m_startFrame = std::uint32_t(i * (frames + 1));
            d.m_stopFrame = d.m_startFrame + std::uint32_t(frames);
            // The stop time is also the buffer's duration, so a clip spans its whole waveform,
            // about 2.04 seconds for 49 frames.
            d.m_stopTime = float(frames) / 24.0f;
            clips.emplace_back(new BenchSoundBuffer(d, d.m_stopTime));
        }
        model.SetPars(&clips, &streamed, 24, 0xFFC896);
        model.SetZoomFactor(zoom);
    }
    // The cells hand out plain pointers, and the buffers made with new, including the one
    // BenchClip adds, are freed here.
    ~BenchElement()
    {
        for (AS_DopeSheetSoundCell& c : clips)
            delete c.GetSoundBuffer();
    }
    std::vector<AS_DopeSheetSoundCell> clips;
    bool streamed = false;
    SE_SoundLevelDlgData model;
};

void LevelViewRepaint(benchmark::State& state, float zoom)
{
    BenchElement element(200, 49, zoom); // 200 clips over 10,000 frames
    // Declared after the element, so the host is destroyed before the model and buffers its view
    // draws from.
    SE_ScrollerQt host(nullptr, "levelScroller");
    host.resize(kWidth, kHeight);
    auto* view = new SE_SoundLevelView(&element.model, kHeight);
    view->ResizeViewTo(kWidth, kHeight);
    view->CreateInit();
    view->SetBinding({true, true, true, true});
    host.InstallView(view);
    element.model.SetSelection(0);
    // Half the image width brings the middle of the element into view, with clips across the
    // window instead of an empty start.
    view->ScrollImageTo(view->GetImageSize().x / 2, 0);
    for (auto _ : state) {
        host.Refresh(true);
        host.RedrawOffscreen();
    }
}

void LevelViewPeer(benchmark::State& state, float zoom)
{
    BenchElement element(200, 49, zoom);
    const float ppf = element.model.GetPixelPerFrame();
    // The peer's own estimate of the same half-way scroll: the 10,000 frames of clips plus 100
    // more, in pixels, halved.
    const int scroll = int(float(10000 + 100) * ppf) / 2;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        for (int i = 0; i < element.model.GetNbOfBuffer(); ++i) {
            // Frames are shifted by one before scaling. At 2 pixels a frame the scroll is 10,100,
            // and clip 101, frames 5,050 to 5,099, spans x 2 to 100.
            const int x0 = int(float(element.model.GetStartFrame(i) + 1) * ppf) - scroll;
            const int x1 = int(float(element.model.GetStopFrame(i) + 1) * ppf) - scroll;
            // Clips wholly outside the image are skipped, so the cost follows what is visible.
            if (x1 < 0 || x0 >= kWidth)
                continue;
            // A QRect made from two points includes both, hence the x1 - 1.
            p.fillRect(QRect(QPoint(x0, 24), QPoint(x1 - 1, kHeight - 2)), QColor(150, 200, 255));
            auto const& wave = static_cast<BenchSoundBuffer*>(element.model.GetSoundBuffer(i))->Wave();
            // Pixels per frame times frames per second, divided by pairs per second, gives the
            // pixels each wave pair advances.
            const double perPoint = double(ppf) * 24.0 / SE_SoundData::kWavePairsPerSecond;
            QPolygon line;
            double x = x0;
            for (auto const& pair : wave) {
                if (x >= x1 || x >= kWidth)
                    break;
                // Points left of the image are stepped over but not drawn, which keeps the rest in
                // place. Values of -100 to 99 land on y 34 to 115, inside the box.
                if (x >= 0)
                    line << QPoint(int(x), 75 + pair.first * 105 / 256);
                x += perPoint;
            }
            p.setPen(Qt::black);
            p.drawPolyline(line);
            // Drawn last, so the clip's left edge stays visible over its box and waveform.
            p.fillRect(QRect(x0, 23, 2, kHeight - 23), Qt::green);
        }
        benchmark::DoNotOptimize(image.bits());
    }
}

// The element starts without clips and the single one is added afterwards; the model sees it
// because it holds the address of the vector.
struct BenchClip
{
    explicit BenchClip(float zoom)
        : element(0, 0, zoom)
    {
        SE_SoundBufferDesc d;
        d.m_stopFrame = 600 * 24;
        d.m_stopTime = 600;
        element.clips.emplace_back(new BenchSoundBuffer(d, 600));
        element.model.SetSelection(0);
    }
    BenchElement element;
};

// Inverts a linear scale on which zoom 0 is 12 pixels a second and zoom 1 is 960: (960 - 12) / 948
// = 1.
float PixelsPerSecondZoom(float pps)
{
    return (pps - 12.0f) / 948.0f;
}

void WaveViewRepaint(benchmark::State& state, float pps)
{
    BenchClip clip(PixelsPerSecondZoom(pps));
    SE_ScrollerQt host(nullptr, "bufferScroller");
    host.resize(kWidth, kHeight);
    auto* view = new SE_SingleWaveView(kHeight);
    view->ResizeViewTo(kWidth, kHeight);
    view->CreateInit();
    view->SetBinding({true, true, true, true});
    host.InstallView(view);
    view->SetDisplayData(&clip.element.model);
    view->UpdateDisplay();
    // The scroll reads the image size, so it follows the steps that give the view its data and
    // update it.
    view->ScrollImageTo(view->GetImageSize().x / 2, 0);
    for (auto _ : state) {
        host.Refresh(true);
        host.RedrawOffscreen();
    }
}

void WaveViewPeer(benchmark::State& state, float pps)
{
    BenchClip clip(PixelsPerSecondZoom(pps));
    auto const& wave = static_cast<BenchSoundBuffer*>(clip.element.model.GetSoundBuffer(0))->Wave();
    // One column covers 80 times as many points at 12 pixels a second as at 960.
    const double pointsPerPixel = SE_SoundData::kWavePairsPerSecond / double(pps);
    // Second 300 is the middle of the 600-second clip, matching the half-way scroll of the real
    // view.
    const std::size_t first = std::size_t(300.0 * SE_SoundData::kWavePairsPerSecond);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Kept outside the loop, because clear() retains the capacity and later iterations need not
    // allocate again.
    std::vector<QLine> lines;
    for (auto _ : state) {
        lines.clear();
        for (int lane = 0; lane < 2; ++lane) {
            const int base = lane == 0 ? 23 + 26 : 23 + 79;
            double at = double(first);
            for (int x = 0; x < kWidth && at < double(wave.size()); ++x) {
                // The extra 1 gives every column at least one point even when a step is below one:
                // from 10.2 with step 0.5 the range is 10 to 11, the end excluded. With step 4
                // from 10 it covers 10 to 14, and the next column starts at 14 again, so
                // neighbours share a point.
                const std::size_t end = std::min(wave.size(), std::size_t(at + pointsPerPixel) + 1);
                // Starting at the opposite ends of the char range makes the first point replace
                // both.
                int lo = 127, hi = -128;
                for (std::size_t k = std::size_t(at); k < end; ++k) {
                    const int v = lane == 0 ? wave[k].first : wave[k].second;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                // Values of -100 to 99 shrink to -20 to 20 around the bases 49 and 102, so the two
                // lanes do not overlap.
                lines.emplace_back(x, base + lo * 105 / 512, x, base + hi * 105 / 512);
                at += pointsPerPixel;
            }
        }
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.fillRect(QRect(0, 31, kWidth, kHeight - 38), QColor(150, 200, 255));
        p.setPen(Qt::black);
        p.drawLines(lines.data(), int(lines.size()));
        benchmark::DoNotOptimize(image.bits());
    }
}

void ArrangeDrop(benchmark::State& state)
{
    // 500 clips at a step of 11 frames fill 5,500, so frame 2,750 is the middle and the original
    // start of clip 250.
    BenchElement element(500, 10, 0.33f);
    element.model.SetSelection(0);
    // Carried from one iteration to the next, so the drop position varies: 2750, 2756, 2755 and so
    // on down to 2751, then 2750 again.
    long frame = 0;
    for (auto _ : state) {
        SE_SoundLevelDragClip drag(&element.model, 0, 0);
        // Into the middle of the element and back a little: two layouts.
        drag.MouseDragged(frame = 2750 + (frame % 7));
        drag.MouseDragged(frame + 3);
        long s = 0, e = 0;
        // Reads back the place of a clip near the drop, so the arrangement has a result that is
        // used.
        drag.GetStartAndStopFrame(250, s, e);
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel("two drags per iteration");
}

// The capture name becomes part of the benchmark's name, as in "LevelViewRepaint/zoom033", which
// the pairs at the end must repeat exactly.
BENCHMARK_CAPTURE(LevelViewRepaint, zoom033, 0.33f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LevelViewPeer, zoom033, 0.33f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LevelViewRepaint, zoom100, 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LevelViewPeer, zoom100, 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WaveViewRepaint, pps12, 12.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WaveViewPeer, pps12, 12.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WaveViewRepaint, pps960, 960.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WaveViewPeer, pps960, 960.0f)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrangeDrop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // ArrangeDrop is in none of the pairs, so it is reported only by its own time.
    return BenchMainWithRatios(argc, argv,
                               {{"LevelViewRepaint/zoom033", "LevelViewPeer/zoom033"},
                                {"LevelViewRepaint/zoom100", "LevelViewPeer/zoom100"},
                                {"WaveViewRepaint/pps12", "WaveViewPeer/pps12"},
                                {"WaveViewRepaint/pps960", "WaveViewPeer/pps960"}});
}
