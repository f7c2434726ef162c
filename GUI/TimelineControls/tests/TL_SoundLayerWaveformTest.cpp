#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// A sound row over a real sound level: the level's waveform pairs, as the
// sound engine computes them, become the lines of the row's track.
namespace {

class AlwaysWaveforms : public TL_LayerRangeSource
{
public:
    int GetChildsStartFrame(const TL_Layer&) const override { return 0; }
    int GetChildsEndFrame(const TL_Layer&) const override { return 0; }
    int GetEffectiveExposureStartFrame() const override { return 0; }
    int GetEffectiveExposureNumberOfFrames(bool) const override { return 0; }
    bool MustDrawSoundWaveforms() const override { return true; }
};

class SoundRowTest : public ::testing::Test
{
protected:
    SoundRowTest()
    {
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project.SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = &project;
    }
    ~SoundRowTest() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }

    // One second of 44.1 kHz stereo: a 440 Hz sine of the given amplitude on each side.
    static std::vector<float> Sine(float left, float right)
    {
        std::vector<float> samples;
        for (int i = 0; i < 44100; ++i) {
            const float s = float(std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
            samples.push_back(left * s);
            samples.push_back(right * s);
        }
        return samples;
    }

    // The height of the tallest line of each pixel column of the row's track,
    // 8 pixels a cell over the first 12 frames.
    std::vector<int> LineHeights(const std::vector<float>& samples)
    {
        const auto wav = PLA_EncodeWav(44100, 2, samples);
        UT_SharedPtr<SE_SoundData> sound = project.GetSoundFileManager()->CreateWithPtr(
            UT_String("sine.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        std::unique_ptr<AS_SoundLevel> level(AS_SoundLevel::BuildLevel(UT_String("Voice"), 2001));
        SE_SoundBufferDesc d;
        d.m_startFrame = 0;
        d.m_stopFrame = 24;
        d.m_startTime = 0.0f;
        d.m_stopTime = 1.0f;
        EXPECT_GT(level->Import(sound, d, false), 0);

        TL_SoundLayer row(nullptr, UT_String("Voice"), 1, true, false, false, true, 0, 24, 0, 0x808080, false, 0,
                          UT_String(), false, level.get(), &ranges);
        const auto paint = [&](bool waves) {
            QImage image(96, 19, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            TL_GraphicToolbox toolbox(&painter, nullptr);
            TL_TimelineMapper mapper;
            if (waves)
                row.DrawTrack(&toolbox, row, 0, 0, 8, false, TL_CellsSelection(), false, 0, 12, mapper);
            else
                row.DrawBackgroundTrack(&toolbox, row, 0, 0, 8, false, TL_CellsSelection(), 0, 12, mapper, 0, 12);
            painter.end();
            return image;
        };
        const QImage drawn = paint(true);
        const QImage background = paint(false);
        std::vector<int> heights;
        for (int x = 0; x < drawn.width(); ++x) {
            int height = 0;
            for (int h = 1; h <= 13; ++h)
                if (drawn.pixel(x, 15 - h) == qRgb(0, 0, 0) && background.pixel(x, 15 - h) != qRgb(0, 0, 0))
                    height = h;
            heights.push_back(height);
        }
        return heights;
    }

    CAnimationSetObj project;
    AlwaysWaveforms ranges;
};

int Tallest(const std::vector<int>& heights)
{
    int tallest = 0;
    for (int h : heights)
        tallest = std::max(tallest, h);
    return tallest;
}

} // namespace

TEST_F(SoundRowTest, a_sine_draws_lines_of_its_high_byte_and_silence_none)
{
    // A 0.5 sine's high byte is about 63, a line of 63 * 13 / 128 = 6 pixels.
    // The sound engine's 1500 Hz conversion averages each 1/1500 s, which
    // takes a 440 Hz sine to 0.86 of its peak (about 55, 5 pixels); a
    // band-limited conversion keeps about 63. Either is a full line here.
    const std::vector<int> stereo = LineHeights(Sine(0.5f, 0.5f));
    EXPECT_GE(Tallest(stereo), 5);
    EXPECT_LE(Tallest(stereo), 63 * 13 / 128);
    int drawnColumns = 0;
    for (int h : stereo)
        drawnColumns += h > 0 ? 1 : 0;
    EXPECT_GT(drawnColumns, 90) << "every column of the sound's cells has its line";

    EXPECT_EQ(Tallest(LineHeights(Sine(0.0f, 0.0f))), 0) << "silence draws no line";

    const int leftOnly = Tallest(LineHeights(Sine(0.5f, 0.0f)));
    EXPECT_GE(leftOnly, 2) << "left only: about half the height";
    EXPECT_LE(leftOnly, 31 * 13 / 128);
    EXPECT_LT(leftOnly, Tallest(stereo));
}
