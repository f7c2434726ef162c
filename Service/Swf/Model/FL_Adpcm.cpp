/*
 * Packs 16-bit samples into SWF ADPCM codes and unpacks them again. Each code gives the difference
 * from a predicted sample in fractions of a step, and its size moves the step up or down a table.
 * Compress and Decompress both advance their channels through DecodeCode, so the two sides hold
 * the same prediction after each code. Each packet start, the first frame included, sets the
 * prediction and step index anew, so no sample state carries over from one call to the next.
 */
#include "Service/Swf/Model/FL_Adpcm.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Step sizes growing by about a tenth per entry, so the index works as a logarithmic scale of
// loudness. Valid indexes are 0 to 88.
constexpr std::int32_t kAdpcmSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Moves of the step index for each code size, looked up by the code without its sign bit. Small
// magnitudes go back one entry for finer steps, large ones jump ahead to catch up with the signal.
constexpr std::int32_t kAdjust2[2] = {-1, 2};
constexpr std::int32_t kAdjust3[4] = {-1, -1, 2, 4};
constexpr std::int32_t kAdjust4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::int32_t kAdjust5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};

std::int32_t IndexAdjust(unsigned bits, unsigned magnitude)
{
    switch (bits) {
    case 2:
        return kAdjust2[magnitude & 1];
    case 3:
        return kAdjust3[magnitude & 3];
    case 4:
        return kAdjust4[magnitude & 7];
    default:
        return kAdjust5[magnitude & 15];
    }
}

// Codes go out most significant bit first through a small accumulator.
class AdpcmBitWriter
{
public:
    explicit AdpcmBitWriter(std::vector<unsigned char>& out) : m_out(out) {}
    void Put(std::uint32_t value, unsigned bits)
    {
        // Old bits may run off the top of the accumulator, since just the lowest m_used bits still
        // count. The mask drops the upper bits of value; bits must stay below 32 for the shift.
        m_acc = m_acc << bits | (value & ((1u << bits) - 1u));
        m_used += bits;
        while (m_used >= 8) {
            m_used -= 8;
            m_out.push_back(static_cast<unsigned char>(m_acc >> m_used));
        }
    }
    // Call once after the last Put: it fills the final byte with zero bits, without which up to
    // seven bits would never reach the output.
    void Finish()
    {
        if (m_used)
            Put(0, 8 - m_used);
    }

private:
    std::vector<unsigned char>& m_out;
    std::uint64_t m_acc = 0;
    unsigned m_used = 0;
};

// Bits past the input read as zero; the input is never read past its end.
class AdpcmBitReader
{
public:
    // Null data counts as length 0, so each read then gives zero bits.
    AdpcmBitReader(const unsigned char* data, unsigned length) : m_data(data), m_length(data ? length : 0) {}
    std::uint32_t Get(unsigned bits)
    {
        while (m_held < bits) {
            m_acc = m_acc << 8 | (m_next < m_length ? m_data[m_next++] : 0u);
            m_held += 8;
        }
        m_held -= bits;
        return std::uint32_t(m_acc >> m_held) & ((1u << bits) - 1u);
    }

private:
    const unsigned char* m_data;
    unsigned m_length;
    unsigned m_next = 0;
    std::uint64_t m_acc = 0;
    unsigned m_held = 0;
};

} // namespace

FL_Adpcm::FL_Adpcm(bool stereo, unsigned char bits)
    : m_stereo(stereo)
    , m_bits(bits == 0 ? 0 : std::clamp<unsigned char>(bits, 2, 5))
{
}

void FL_Adpcm::DecodeCode(Channel& channel, unsigned code, unsigned bits) const
{
    const std::int32_t step = kAdpcmSteps[channel.index];
    const unsigned signBit = 1u << (bits - 1);
    const unsigned magnitude = code & (signBit - 1);
    // Starts at half the weight of the lowest magnitude bit, which puts the result in the middle
    // of the range the code stands for. With 4 bits, step 7 and code 5, delta is 0 + 7 + 1 = 8,
    // and the index rises by 4.
    std::int32_t delta = step >> (bits - 1);
    for (unsigned k = 0; k + 1 < bits; ++k)
        if (magnitude & (1u << (bits - 2 - k)))
            delta += step >> k;
    if (code & signBit)
        delta = -delta;
    // Both limits matter: the prediction is later stored as a short, and the index is used
    // unchecked on the step table.
    channel.predicted = std::clamp(channel.predicted + delta, -32768, 32767);
    channel.index = std::clamp(channel.index + IndexAdjust(bits, magnitude), 0, 88);
}

unsigned FL_Adpcm::Compress(const short* samples, std::vector<unsigned char>& out, unsigned frames)
{
    // The stream has to name a real size, so an open size is encoded with 5 bits.
    const unsigned bits = m_bits == 0 ? 5 : m_bits;
    const unsigned channels = m_stereo ? 2 : 1;
    const std::size_t before = out.size();
    const std::size_t packets = (std::size_t(frames) + kPacketFrames - 1) / kPacketFrames;
    // An upper estimate in bits, rounded to bytes: the size field, a code per sample, and 16 + 6
    // header bits per channel and packet.
    out.reserve(before + (2 + std::size_t(frames) * channels * bits + packets * channels * 22) / 8 + 1);
    AdpcmBitWriter writer(out);
    writer.Put(bits - 2, 2);
    for (unsigned f = 0; f < frames; ++f) {
        for (unsigned c = 0; c < channels; ++c) {
            const std::int32_t sample = samples[std::size_t(f) * channels + c];
            Channel& channel = m_channels[c];
            if (f % kPacketFrames == 0) {
                // The first step at least as large as the change to the next
                // sample (none at the very last frame: the smallest).
                const std::int32_t next = f + 1 < frames ? samples[std::size_t(f + 1) * channels + c] : sample;
                const std::int32_t change = std::abs(next - sample);
                std::int32_t index = 0;
                // Stops at 63 because the header has six bits for the index. A change of 100
                // passes 97 and stops at index 28, step 107.
                while (index < 63 && kAdpcmSteps[index] < change)
                    ++index;
                writer.Put(std::uint32_t(sample) & 0xFFFFu, 16);
                writer.Put(std::uint32_t(index), 6);
                channel.predicted = sample;
                channel.index = index;
                continue;
            }
            std::int32_t step = kAdpcmSteps[channel.index];
            std::int32_t diff = sample - channel.predicted;
            unsigned code = 0;
            if (diff < 0) {
                code = 1u << (bits - 1);
                diff = -diff;
            }
            // Divides the difference by the step, one bit at a time, halving the step after each.
            // With 4 bits, step 7 and difference 10, 7 and then 3 are taken off, giving code 6,
            // which decodes to exactly 10.
            for (int k = int(bits) - 2; k >= 0; --k) {
                if (diff >= step) {
                    code |= 1u << k;
                    diff -= step;
                }
                step >>= 1;
            }
            // The prediction must follow what the decoder will rebuild, not the true sample;
            // otherwise the rounding errors would add up over the packet.
            DecodeCode(channel, code, bits);
            writer.Put(code, bits);
        }
        ++m_counter;
    }
    writer.Finish();
    return unsigned(out.size() - before);
}

void FL_Adpcm::Decompress(const unsigned char* in, unsigned length, short* out, unsigned frames)
{
    AdpcmBitReader reader(in, length);
    // Read even when the size is already known, since the first packet starts right after these
    // two bits.
    const unsigned field = reader.Get(2) + 2;
    if (m_bits == 0)
        m_bits = static_cast<unsigned char>(field);
    const unsigned bits = m_bits;
    const unsigned channels = m_stereo ? 2 : 1;
    for (unsigned f = 0; f < frames; ++f) {
        for (unsigned c = 0; c < channels; ++c) {
            Channel& channel = m_channels[c];
            if (f % kPacketFrames == 0) {
                // The cast through short restores the sign: 0xFFFF becomes -1.
                channel.predicted = static_cast<short>(reader.Get(16));
                channel.index = std::int32_t(reader.Get(6));
                channel.index = std::min(channel.index, 88);
            } else {
                DecodeCode(channel, reader.Get(bits), bits);
            }
            out[std::size_t(f) * channels + c] = static_cast<short>(channel.predicted);
        }
        ++m_counter;
    }
}
