#pragma once

// CvnTestSoundDevice: while it exists, $HOME/.asoundrc makes the default
// ALSA device a file device: what is played lands in OutputPath() (raw
// 16-bit little-endian frames), what is recorded comes from InputPath(). The
// destructor removes the configuration, so there is no device again. Every
// change makes the audio layer look for devices afresh; no stream may be
// open across one.

#include <cstdint>
#include <string>
#include <vector>

class CvnTestSoundDevice
{
public:
    // input: the raw frames a recording reads (16-bit, as recorded).
    explicit CvnTestSoundDevice(const std::vector<std::int16_t>& input = {});
    ~CvnTestSoundDevice();
    CvnTestSoundDevice(const CvnTestSoundDevice&) = delete;
    CvnTestSoundDevice& operator=(const CvnTestSoundDevice&) = delete;

    std::string OutputPath() const { return m_folder + "/cvn-sound-out.raw"; }
    std::string InputPath() const { return m_folder + "/cvn-sound-in.raw"; }
    // The samples played so far.
    std::vector<std::int16_t> Played() const;
    void ClearPlayed() const;

    // No device: removes any configuration left and re-reads the devices.
    static void RemoveAll();

private:
    std::string m_folder;
};

// The played samples without the silence in front of them.
std::vector<std::int16_t> CvnWithoutLeadingSilence(const std::vector<std::int16_t>& samples);
