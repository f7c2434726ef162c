/*
 * Checks sound in SWF form from three sides: the tags that define, stream and start sounds, the
 * envelope limits of a start record, and the ADPCM coder beneath them. The tag tests write through
 * a flaDump, compare the bytes, then read them back with a flaRead, on which GetTag has to come
 * before the matching read call. The ADPCM tests send a generated tone through FL_Adpcm and back,
 * and compare the result with the input and with libavcodec's decoder. Lengths given as frames
 * count one sample per channel, so a stereo buffer holds twice as many values.
 */
#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Sound.h"
#include "Service/Swf/Model/tests/SwfTestBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace {

// A tone with some noise, interleaved when stereo.
std::vector<short> Tone(unsigned frames, bool stereo, unsigned seed = 3)
{
    // The fixed seed makes each run use the same noise. The peak is 9000 + 300, well inside the
    // range of a short.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-300, 300);
    std::vector<short> samples;
    for (unsigned i = 0; i < frames; ++i) {
        const double t = double(i) / 22050.0;
        samples.push_back(short(9000.0 * std::sin(2 * M_PI * 440.0 * t) + noise(random)));
        if (stereo)
            samples.push_back(short(6000.0 * std::sin(2 * M_PI * 660.0 * t) + noise(random)));
    }
    return samples;
}

std::vector<short> RoundTrip(const std::vector<short>& samples, bool stereo, unsigned char bits,
                             std::vector<unsigned char>* stream = nullptr)
{
    const unsigned frames = unsigned(samples.size() / (stereo ? 2 : 1));
    std::vector<unsigned char> bytes;
    FL_Adpcm(stereo, bits).Compress(samples.data(), bytes, frames);
    // The filler lies far above the tone's peak of 9,300, so a sample the decoder left out would
    // stand out in a comparison.
    std::vector<short> back(samples.size(), 0x5555);
    // The decoder is given 0 for the code size and has to take it from the first two bits of the
    // stream.
    FL_Adpcm(stereo, 0).Decompress(bytes.data(), unsigned(bytes.size()), back.data(), frames);
    if (stream)
        *stream = bytes;
    return back;
}

std::vector<unsigned char> Written(const flaSoundInfo& info)
{
    flaDump dump(640);
    info.DumpSoundStartInFile(dump);
    return dump.Buffer();
}

// libavcodec's SWF ADPCM decoder over one stream.
std::vector<short> DecodedByLibavcodec(const std::vector<unsigned char>& stream, bool stereo, int rate)
{
    // Comes back empty when the decoder is missing or does not open, so a caller must check the
    // size before comparing samples.
    std::vector<short> out;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_SWF);
    if (!codec)
        return out;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    av_channel_layout_default(&context->ch_layout, stereo ? 2 : 1);
    context->sample_rate = rate;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return out;
    }
    AVPacket* packet = av_packet_alloc();
    av_new_packet(packet, int(stream.size()));
    // av_new_packet allocates the packet's own buffer with the padding libavcodec demands, which
    // the vector could not offer.
    std::copy(stream.begin(), stream.end(), packet->data);
    AVFrame* frame = av_frame_alloc();
    if (avcodec_send_packet(context, packet) == 0) {
        while (avcodec_receive_frame(context, frame) == 0) {
            const short* data = reinterpret_cast<const short*>(frame->data[0]);
            // nb_samples counts per channel, while the 16-bit samples lie interleaved in the first
            // plane, hence the factor of 2 for stereo.
            out.insert(out.end(), data, data + frame->nb_samples * (stereo ? 2 : 1));
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return out;
}

} // namespace

TEST(SwfSound, rates_become_their_two_bit_codes)
{
    // The codes stand for about 5.5, 11, 22 and 44 kHz, and a rate goes to the nearest. 16537 lies
    // just under the midpoint of 11025 and 22050 and takes code 1; 33075 is exactly between 22050
    // and 44100 and goes to the lower code, 2.
    const std::pair<std::uint32_t, unsigned> cases[] = {{5500, 0},  {8250, 0},  {11025, 1}, {16000, 1},
                                                        {16537, 1}, {22050, 2}, {33075, 2}, {44100, 3}};
    for (const auto& [rate, code] : cases)
        EXPECT_EQ(flaSound::RateCode(rate), code) << rate;
}

TEST(SwfSound, the_stream_head_announces_22050_hz_16_bit_stereo_adpcm)
{
    flaStreamedSound stream;
    flaDump silent(640);
    stream.DumpHeader(silent);
    EXPECT_TRUE(silent.Buffer().empty()) << "no stream, no head";
    stream.Activate(1837);
    flaDump dump(640);
    stream.DumpHeader(dump);
    flaBuffer block;
    block.Assign("\x01\x02\x03", 3);
    stream.DumpBlock(dump, block);
    // An empty block must add nothing, so the expected bytes end with the block of three.
    stream.DumpBlock(dump, flaBuffer());
    // In the head, 1B packs ADPCM (1), rate code 2, 16 bits and stereo, and 2D 07 is 1837. The
    // block uses the long header although it has just 3 bytes.
    EXPECT_EQ(SwfHex(dump.Buffer()), "44 0B 00 1B 2D 07 FF 04 03 00 00 00 01 02 03");

    flaRead reader(dump.Buffer());
    ASSERT_EQ(reader.GetTag(), 45);
    flaSound head;
    head.ReadSoundStreamFromFile(1, reader);
    EXPECT_TRUE(head.IsStreamed());
    EXPECT_EQ(head.GetCompressFormat(), flaSound::eADPCM);
    EXPECT_EQ(head.GetSampleRate(), 22050u);
    EXPECT_EQ(head.GetSampleSize(), 16u);
    EXPECT_EQ(head.GetChannels(), 2u);
    EXPECT_EQ(head.GetSampleCount(), 1837u);
    // Jumps to the end of the head's tag, so that the next GetTag starts on the block however far
    // the head was read.
    reader.SetPosition(reader.GetTagEnd());
    ASSERT_EQ(reader.GetTag(), 19);
    // The block is returned as a raw pointer that the caller has to delete, so it goes straight
    // into a unique_ptr.
    const std::unique_ptr<flaBuffer> read(head.ReadSoundStreamBlockFromFile(reader));
    ASSERT_EQ(read->GetLength(), 3u);
    EXPECT_EQ(read->GetData()[2], 3);
}

TEST(SwfSound, a_define_sound_is_written_once_and_reads_back)
{
    flaSound sound;
    sound.SetId(4);
    sound.SetCompressFormat(flaSound::eADPCM);
    sound.SetSampleRate(11025);
    sound.SetSampleSize(16);
    sound.SetChannels(1);
    sound.SetSampleCount(300);
    sound.SetSamples("\xAA\xBB\xCC\xDD", 4);
    flaDump dump(640);
    sound.DumpSoundInFile(dump);
    // The second call has to write nothing: the sound remembers that it is already in the file,
    // and the expected bytes contain it once.
    sound.DumpSoundInFile(dump);
    // Code 14 in the long form, 11 bytes, id 4, ADPCM 11025 Hz 16-bit mono, 300 samples.
    EXPECT_EQ(SwfHex(dump.Buffer()), "BF 03 0B 00 00 00 04 00 16 2C 01 00 00 AA BB CC DD");

    flaRead reader(dump.Buffer());
    ASSERT_EQ(reader.GetTag(), 14);
    flaSound back;
    back.ReadSoundFromFile(reader);
    EXPECT_EQ(back.GetId(), 4);
    EXPECT_EQ(back.GetCompressFormat(), flaSound::eADPCM);
    EXPECT_EQ(back.GetSampleRate(), 11025u);
    EXPECT_EQ(back.GetSampleSize(), 16u);
    EXPECT_EQ(back.GetChannels(), 1u);
    EXPECT_EQ(back.GetSampleCount(), 300u);
    EXPECT_EQ(SwfHex(std::vector<unsigned char>(back.GetSamplePtr(), back.GetSamplePtr() + back.GetSize())),
              "AA BB CC DD");
}

TEST(SwfSound, a_sample_count_of_gigabytes_allocates_only_the_tags_bytes)
{
    // Uncompressed 44100 Hz 16-bit stereo, 0xFFFFFFFF samples, 2 bytes of data.
    const std::vector<unsigned char> tag = SwfBytes("BF 03 0A 00 00 00 01 00 0F FF FF FF FF 11 22");
    // Sized by the sample count, the buffer would need about 16 GB at 4 bytes per stereo frame.
    // The size has to follow the two data bytes that are really there.
    flaRead reader(tag);
    ASSERT_EQ(reader.GetTag(), 14);
    flaSound sound;
    sound.ReadSoundFromFile(reader);
    EXPECT_EQ(sound.GetSampleCount(), 0xFFFFFFFFu);
    EXPECT_EQ(sound.GetSize(), 2u);
}

TEST(SwfSoundInfo, envelopes_of_seven_and_eight_points_take_the_short_and_the_long_header)
{
    struct Case
    {
        int points;
        const char* header;
        std::size_t size;
    };
    // A point takes 8 bytes, and id, flags and count another 4. Seven points make 60 bytes, which
    // fit the short header; eight make 68 (0x44), past its limit of 62, so the length moves into
    // four bytes of its own.
    const Case cases[] = {{7, "FC 03", 2 + 60}, {8, "FF 03 44 00 00 00", 6 + 68}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        std::vector<flaSoundInfo::EnvelopePoint> points(std::size_t(c.points));
        // Position and left level differ from point to point, so a shifted read shows. A right
        // level of 32768 would turn negative if it were read as signed.
        for (int i = 0; i < c.points; ++i)
            points[std::size_t(i)] = {std::uint32_t(1000 * i), static_cast<unsigned short>(i), 32768};
        flaSoundInfo info(9);
        info.SetEnvelope(points.data(), points.data() + points.size());
        const std::vector<unsigned char> bytes = Written(info);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(SwfHex(bytes, 0, c.points == 7 ? 2 : 6), c.header);

        flaRead reader(bytes);
        ASSERT_EQ(reader.GetTag(), 15);
        flaSoundInfo back;
        back.Read(reader);
        EXPECT_FALSE(reader.Overrun());
        EXPECT_EQ(back.GetSoundId(), 9);
        ASSERT_EQ(back.GetEnvelopePointCount(), c.points);
        EXPECT_EQ(back.GetEnvelopePoint(c.points - 1).m_position, std::uint32_t(1000 * (c.points - 1)));
        EXPECT_EQ(back.GetEnvelopePoint(c.points - 1).m_right, 32768u);
    }
}

TEST(SwfSoundInfo, every_field_round_trips_and_points_past_the_eighth_are_dropped_in_step)
{
    flaSoundInfo info(3);
    info.SetSyncBits(0x2);
    info.SetInPoint(441);
    info.SetOutPoint(88200);
    info.SetLoopCount(3);
    const std::vector<unsigned char> bytes = Written(info);
    // Flags 27 combine the sync bits, 2 in the upper half, with 7 below for in point, out point
    // and loop count. Those fields follow in that order: 441 is B9 01 and 88200 is 88 58 01.
    EXPECT_EQ(SwfHex(bytes), "CD 03 03 00 27 B9 01 00 00 88 58 01 00 03 00");
    flaRead reader(bytes);
    ASSERT_EQ(reader.GetTag(), 15);
    flaSoundInfo back;
    back.Read(reader);
    EXPECT_TRUE(back.IsStop());
    EXPECT_EQ(back.GetInPoint(), 441u);
    EXPECT_EQ(back.GetOutPoint(), 88200u);
    EXPECT_EQ(back.GetLoopCount(), 3u);
    EXPECT_EQ(back.GetEnvelopePointCount(), 0);

    // Ten points declared and present: eight kept, the reader at the tag's end.
    std::string body = "01 00 08 0A";
    for (int i = 0; i < 10; ++i)
        body += " 0" + std::to_string(i) + " 00 00 00 01 00 02 00";
    std::vector<unsigned char> tag = SwfBytes("FF 03 00 00 00 00 " + body);
    // The length goes in once the body is complete: 4 + 10 x 8 = 84 bytes, so its lowest byte is
    // enough.
    tag[2] = static_cast<unsigned char>(tag.size() - 6);
    flaRead many(tag);
    ASSERT_EQ(many.GetTag(), 15);
    flaSoundInfo dropped;
    dropped.Read(many);
    EXPECT_EQ(dropped.GetEnvelopePointCount(), 8);
    EXPECT_EQ(dropped.GetEnvelopePoint(7).m_position, 7u);
    // The ninth and tenth points are dropped but still read past; otherwise the reader would stand
    // 16 bytes short of the tag's end.
    EXPECT_EQ(many.BytesLeft(), 0u);

    // Twenty points declared, two present: the reader stops at the tag.
    std::vector<unsigned char> shortTag = SwfBytes("D5 03 01 00 08 14 00 00 00 00 01 00 02 00 05 00");
    flaRead cut(shortTag);
    ASSERT_EQ(cut.GetTag(), 15);
    flaSoundInfo clipped;
    clipped.Read(cut);
    // After the count of 20 there is one whole point of 8 bytes and two bytes of the next, so at
    // most one can be kept.
    EXPECT_LE(clipped.GetEnvelopePointCount(), 1);
}

// A mono packet opens with 22 bits, a 16-bit sample and a 6-bit step index, followed by up to
// 4,095 codes. Frame 4,097 therefore needs a second packet, made of a header alone. The total of
// 20,521 bits rounds up to 2,566 bytes.
TEST(SwfAdpcm, a_packet_starts_every_4096_frames)
{
    const std::vector<short> samples = Tone(4097, false);
    std::vector<unsigned char> stream;
    const std::vector<short> back = RoundTrip(samples, false, 5, &stream);
    // 2 + (22 + 4095 x 5) + 22 bits.
    EXPECT_EQ(stream.size(), (2u + 22u + 4095u * 5u + 22u + 7u) / 8u);
    // The top two bits hold the code size less 2, so 3 stands for 5 bits.
    EXPECT_EQ(stream[0] >> 6, 3) << "5-bit codes";
    // A packet header holds its sample whole.
    EXPECT_EQ(back[0], samples[0]);
    EXPECT_EQ(back[4096], samples[4096]);
}

TEST(SwfAdpcm, every_code_size_keeps_the_signal_within_its_step)
{
    // 9,000 frames fill two packets and start a third, so the error also covers the restarts
    // between packets.
    const std::vector<short> samples = Tone(9000, true);
    // Mean absolute error bounds: coarser codes follow less closely.
    const std::pair<unsigned char, double> cases[] = {{2, 2500}, {3, 900}, {4, 350}, {5, 160}};
    double previous = 1e9;
    for (const auto& [bits, bound] : cases) {
        SCOPED_TRACE(int(bits));
        const std::vector<short> back = RoundTrip(samples, true, bits);
        double error = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            error += std::abs(int(samples[i]) - int(back[i]));
        error /= double(samples.size());
        EXPECT_LT(error, bound);
        // The cases run from coarse to fine, and each added bit has to lower the error; the first
        // is compared with 1e9, which it cannot reach.
        EXPECT_LT(error, previous);
        previous = error;
    }
}

TEST(SwfAdpcm, libavcodecs_decoder_agrees_with_ours_on_our_streams)
{
    for (const bool stereo : {false, true}) {
        for (const unsigned char bits : {2, 3, 4, 5}) {
            SCOPED_TRACE(testing::Message() << "stereo " << stereo << " bits " << int(bits));
            // 5,000 frames reach into a second packet, so both decoders also have to agree on
            // where it begins.
            const std::vector<short> samples = Tone(5000, stereo, bits);
            std::vector<unsigned char> stream;
            const std::vector<short> ours = RoundTrip(samples, stereo, bits, &stream);
            const std::vector<short> theirs = DecodedByLibavcodec(stream, stereo, 22050);
            // Has to hold before the comparison below, which takes ours.size() samples from
            // theirs. It also fails when libavcodec gave nothing back.
            ASSERT_GE(theirs.size(), ours.size());
            // The decoder may hand out the last packet padded to its frames.
            EXPECT_EQ(std::vector<short>(theirs.begin(), theirs.begin() + long(ours.size())), ours);
        }
    }
}

TEST(SwfAdpcm, a_short_input_decodes_into_zero_bits_without_reading_past_it)
{
    const std::vector<short> samples = Tone(100, false);
    std::vector<unsigned char> stream;
    FL_Adpcm(false, 4).Compress(samples.data(), stream, 100);
    // 6 bytes are 48 bits: 2 for the code size, 22 for the packet header and 24 for six 4-bit
    // codes. That covers 7 of the 300 frames asked for; for the rest the decoder has to assume
    // zero bits.
    stream.resize(6);
    std::vector<short> out(300, 0x5555);
    FL_Adpcm(false, 0).Decompress(stream.data(), unsigned(stream.size()), out.data(), 300);
    EXPECT_EQ(out[0], samples[0]);
    // The filler must be gone everywhere, which shows that all 300 samples were written even
    // though the input ended early.
    for (short value : out)
        EXPECT_NE(value, 0x5555);
}
