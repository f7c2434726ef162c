// The SWF writer beside its peers: the compressed (CWS) form of a 5 MB movie
// body beside zlib's compress of the same bytes, and the ADPCM codec over
// 60 s of 22050 Hz stereo beside libavcodec's SWF ADPCM encoder and decoder
// on the same samples.

#include "bench/BenchRatios.h"

#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Dump.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace {

// 5 * 2^20 = 5,242,880 bytes.
constexpr std::size_t kBodyBytes = 5u << 20;
constexpr unsigned kRate = 22050;
// Counted per channel: 22050 * 60 = 1,323,000, so the stereo buffer holds twice as many shorts.
constexpr unsigned kFrames = kRate * 60;

// A movie-like body: runs of tags with repeated headers and noisy payloads.
const std::vector<unsigned char>& Body()
{
    // Starts with an 8-byte header and then adds blocks of 6 + 64 = 70 bytes. Payload bytes take
    // just 24 values, so the body shrinks under compression without being trivial. The fixed seed
    // repeats the same bytes in every run.
    static const std::vector<unsigned char> body = [] {
        std::vector<unsigned char> bytes = {'F', 'W', 'S', 6, 0, 0, 0, 0};
        std::mt19937 random(11);
        while (bytes.size() < kBodyBytes) {
            const unsigned char tag[] = {0x3F, 0x08, 0x40, 0x00, 0x00, 0x00};
            bytes.insert(bytes.end(), tag, tag + sizeof tag);
            for (int i = 0; i < 64; ++i)
                bytes.push_back(static_cast<unsigned char>(random() % 24));
        }
        // The last block runs past the target, so the body is cut to the exact size.
        bytes.resize(kBodyBytes);
        return bytes;
    }();
    return body;
}

// One minute of two sine tones, 440 Hz and 330 Hz, with the channels interleaved as left, right.
// The peaks of 9000 and 7000 fit well within a short.
const std::vector<short>& Pcm()
{
    static const std::vector<short> pcm = [] {
        std::vector<short> samples(std::size_t(kFrames) * 2);
        for (unsigned i = 0; i < kFrames; ++i) {
            const double t = double(i) / kRate;
            samples[2 * i] = short(9000.0 * std::sin(2 * M_PI * 440.0 * t));
            samples[2 * i + 1] = short(7000.0 * std::sin(2 * M_PI * 330.0 * t + 0.3));
        }
        return samples;
    }();
    return pcm;
}

void BM_CwsImage(benchmark::State& state)
{
    flaDump dump(640);
    // The body is loaded once, so the loop times only the making of the file image.
    dump.ChunkDump(Body().data(), unsigned(Body().size()));
    for (auto _ : state) {
        // Set anew for each call, so nothing a call might leave in the variable reaches the next
        // pass.
        bool compress = true;
        std::vector<unsigned char> image = dump.FileImage(compress);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBodyBytes));
}

void BM_ZlibCompress(benchmark::State& state)
{
    const std::vector<unsigned char>& body = Body();
    for (auto _ : state) {
        // compressBound gives the worst-case size, so compress cannot run out of room. The
        // variable is read as the capacity and then overwritten with the size really used, which
        // the resize below relies on.
        uLongf packed = compressBound(uLong(body.size() - 8));
        std::vector<unsigned char> out(packed + 8);
        // In the CWS form the first 8 bytes stay uncompressed, so they are copied as they are and
        // zlib gets the rest.
        std::copy(body.begin(), body.begin() + 8, out.begin());
        compress(out.data() + 8, &packed, body.data() + 8, uLong(body.size() - 8));
        out.resize(packed + 8);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBodyBytes));
}

void BM_AdpcmOurs(benchmark::State& state)
{
    const std::vector<short>& pcm = Pcm();
    std::vector<short> back(pcm.size());
    for (auto _ : state) {
        // The stream starts empty in each pass, so its growth is timed, while the output buffer is
        // allocated once outside the loop.
        std::vector<unsigned char> stream;
        FL_Adpcm(true, 4).Compress(pcm.data(), stream, kFrames);
        FL_Adpcm(true, 0).Decompress(stream.data(), unsigned(stream.size()), back.data(), kFrames);
        benchmark::DoNotOptimize(back.data());
    }
}

void BM_AdpcmLibavcodec(benchmark::State& state)
{
    const std::vector<short>& pcm = Pcm();
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_ADPCM_SWF);
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_ADPCM_SWF);
    // A libavcodec build may lack either codec; the benchmark then reports an error and returns
    // before its loop.
    if (!encoder || !decoder) {
        state.SkipWithError("libavcodec has no SWF ADPCM codec");
        return;
    }
    AVCodecContext* enc = avcodec_alloc_context3(encoder);
    av_channel_layout_default(&enc->ch_layout, 2);
    enc->sample_rate = int(kRate);
    enc->sample_fmt = AV_SAMPLE_FMT_S16;
    AVCodecContext* dec = avcodec_alloc_context3(decoder);
    av_channel_layout_default(&dec->ch_layout, 2);
    // No container supplies the stream's parameters here, so the decoder is told the channels and
    // the rate by hand before it is opened.
    dec->sample_rate = int(kRate);
    if (avcodec_open2(enc, encoder, nullptr) < 0 || avcodec_open2(dec, decoder, nullptr) < 0) {
        state.SkipWithError("libavcodec's SWF ADPCM codec does not open");
        avcodec_free_context(&enc);
        avcodec_free_context(&dec);
        return;
    }
    // The frame size is known only after opening. An encoder that accepts any size reports 0, and
    // 4096 is used instead.
    const int frameSize = enc->frame_size > 0 ? enc->frame_size : 4096;
    AVFrame* in = av_frame_alloc();
    AVFrame* out = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    in->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&in->ch_layout, 2);
    in->sample_rate = int(kRate);
    in->nb_samples = frameSize;
    // Allocates according to the format, layout and sample count, so those have to be set before
    // this call.
    av_frame_get_buffer(in, 0);
    for (auto _ : state) {
        // Only whole blocks are sent. With 4096 samples that makes 322 blocks, or 1,318,912
        // samples per channel, and the last 4,088 are left out.
        for (unsigned at = 0; at + unsigned(frameSize) <= kFrames; at += unsigned(frameSize)) {
            // The encoder may still hold a reference to the previous buffer; this call gives the
            // frame a buffer of its own in that case, before it is overwritten.
            av_frame_make_writable(in);
            // Offsets are doubled because the samples are interleaved, and this sample format
            // keeps both channels together in data[0].
            std::copy(pcm.begin() + long(at) * 2, pcm.begin() + long(at + unsigned(frameSize)) * 2,
                      reinterpret_cast<short*>(in->data[0]));
            if (avcodec_send_frame(enc, in) < 0)
                break;
            // One frame may yield no packet or several, so the encoder is drained until it has
            // nothing more to give, and the decoder likewise for each packet.
            while (avcodec_receive_packet(enc, packet) == 0) {
                if (avcodec_send_packet(dec, packet) == 0)
                    while (avcodec_receive_frame(dec, out) == 0)
                        benchmark::DoNotOptimize(out->data[0]);
                av_packet_unref(packet);
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&in);
    av_frame_free(&out);
    avcodec_free_context(&enc);
    avcodec_free_context(&dec);
}

} // namespace

int main(int argc, char** argv)
{
    // The names given here, not the function names, are the ones the pairs below have to repeat.
    benchmark::RegisterBenchmark("BM_CwsImage_5MB", BM_CwsImage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ZlibCompress_5MB", BM_ZlibCompress)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AdpcmOurs_60s", BM_AdpcmOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AdpcmLibavcodec_60s", BM_AdpcmLibavcodec)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_CwsImage_5MB", "BM_ZlibCompress_5MB"},
                                {"BM_AdpcmOurs_60s", "BM_AdpcmLibavcodec_60s"}});
}
