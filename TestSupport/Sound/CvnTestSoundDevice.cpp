/*
 * Switches the default ALSA device to one backed by files, by writing a configuration into the
 * home folder and making the audio layer start afresh. Recorded input is written first, then the
 * configuration that names it, and only then is the audio layer terminated. Playback is read back
 * from the raw output file as 16-bit samples.
 */
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include "Platform/Audio/PLA_AudioStream.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {
std::string Home()
{
    const char* home = std::getenv("HOME");
    return home ? home : QDir::tempPath().toStdString();
}

std::string ConfigPath()
{
    return Home() + "/.asoundrc";
}
} // namespace

CvnTestSoundDevice::CvnTestSoundDevice(const std::vector<std::int16_t>& input)
    : m_folder(Home())
{
    {
        // The inner block closes the stream, so the input is fully on disk before the
        // configuration names it.
        std::ofstream in(InputPath(), std::ios::binary | std::ios::trunc);
        in.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size() * 2));
    }
    ClearPlayed();
    std::ofstream config(ConfigPath(), std::ios::trunc);
    config << "pcm.!default {\n  type asym\n  playback.pcm \"cvnout\"\n  capture.pcm \"cvnin\"\n}\n"
           << "pcm.cvnout {\n  type file\n  slave.pcm \"null\"\n  file \"" << OutputPath()
           << "\"\n  format \"raw\"\n}\n"
           << "pcm.cvnin {\n  type file\n  slave.pcm \"null\"\n  file \"/dev/null\"\n  infile \"" << InputPath()
           << "\"\n  format \"raw\"\n}\n";
    // Closed explicitly: buffered text could otherwise reach the disk only after the audio layer
    // has been reset.
    config.close();
    PLA_Audio::Terminate();
}

CvnTestSoundDevice::~CvnTestSoundDevice()
{
    RemoveAll();
}

void CvnTestSoundDevice::RemoveAll()
{
    QFile::remove(QString::fromStdString(ConfigPath()));
    PLA_Audio::Terminate();
}

std::vector<std::int16_t> CvnTestSoundDevice::Played() const
{
    QFile file(QString::fromStdString(OutputPath()));
    // No output file, as before anything is played, counts as no samples.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Division drops an odd last byte: 5 bytes give 2 samples.
    std::vector<std::int16_t> samples(std::size_t(bytes.size()) / 2);
    std::copy_n(bytes.constData(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

void CvnTestSoundDevice::ClearPlayed() const
{
    QFile::remove(QString::fromStdString(OutputPath()));
}

std::vector<std::int16_t> CvnWithoutLeadingSilence(const std::vector<std::int16_t>& samples)
{
    auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    // Clearing the lowest bit rounds down to an even index, so left and right of a stereo frame
    // stay paired: a first sound at index 5 skips 4 samples.
    const std::size_t skip = std::size_t(first - samples.begin()) & ~std::size_t(1);
    return std::vector<std::int16_t>(samples.begin() + std::ptrdiff_t(skip), samples.end());
}
