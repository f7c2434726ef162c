#pragma once

// The ADPCM codec of the SWF format: a 2-bit field holding the code size
// minus 2, then packets of 4096 sample frames, each starting, per channel,
// with the sample (16 bits) and the step index (6 bits), and going on with
// codes of 2 to 5 bits, channels interleaved per frame.

#include <cstdint>
#include <vector>

class FL_Adpcm
{
public:
    static constexpr unsigned kPacketFrames = 4096;

    // bits: 2 to 5; 0 makes the decoder take the size from the stream.
    FL_Adpcm(bool stereo, unsigned char bits);

    // Appends one complete stream of `frames` interleaved 16-bit frames;
    // the number of bytes appended.
    unsigned Compress(const short* samples, std::vector<unsigned char>& out, unsigned frames);
    // Produces exactly `frames` frames from one stream; input that runs out
    // reads as zero bits, never past its end.
    void Decompress(const unsigned char* in, unsigned length, short* out, unsigned frames);

    unsigned char GetBits() const { return m_bits; }

private:
    struct Channel
    {
        std::int32_t predicted = 0;
        std::int32_t index = 0;
    };
    void DecodeCode(Channel& channel, unsigned code, unsigned bits) const;

    bool m_stereo;
    unsigned char m_bits;
    Channel m_channels[2];
    std::uint32_t m_counter = 0;
};
