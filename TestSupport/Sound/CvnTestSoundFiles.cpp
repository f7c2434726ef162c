/*
 * Makes sound and movie fixtures in memory with FFmpeg, so nothing is read from or written to
 * disk. Both encoders follow one path: raw frames go into the codec, finished packets are drained
 * into the muxer, and the muxer writes through callbacks into a Sink. The order matters: codec
 * options before opening, header before packets, a flush before the trailer, and the I/O buffer
 * freed before its context.
 */
#include "TestSupport/Sound/CvnTestSoundFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Bytes written by FFmpeg's muxers, kept in memory.
struct Sink
{
    std::vector<unsigned char> bytes;
    // Write position, which may lie before the end after a seek back.
    std::size_t at = 0;
};

int WriteBytes(void* opaque, std::uint8_t* data, int n)
{
    auto* sink = static_cast<Sink*>(opaque);
    // Grows only when the write passes the end; earlier bytes are overwritten in place. With 12
    // bytes held and the position at 10, writing 4 makes 14.
    if (sink->at + std::size_t(n) > sink->bytes.size())
        sink->bytes.resize(sink->at + std::size_t(n));
    std::memcpy(sink->bytes.data() + sink->at, data, std::size_t(n));
    sink->at += std::size_t(n);
    return n;
}

std::int64_t SeekSink(void* opaque, std::int64_t offset, int whence)
{
    auto* sink = static_cast<Sink*>(opaque);
    // A size query must answer without moving the position.
    if (whence & AVSEEK_SIZE)
        return std::int64_t(sink->bytes.size());
    if ((whence & ~AVSEEK_FORCE) == SEEK_SET)
        sink->at = std::size_t(offset);
    else if ((whence & ~AVSEEK_FORCE) == SEEK_CUR)
        sink->at = std::size_t(std::int64_t(sink->at) + offset);
    else
        sink->at = std::size_t(std::int64_t(sink->bytes.size()) + offset);
    return std::int64_t(sink->at);
}

// A sine of the given pitch, encoded by FFmpeg's own encoder into the
// container: the compressed fixtures are made here, at test time.
std::vector<unsigned char> Encode(const char* container, AVCodecID codecId, int rate, int channels, double seconds)
{
    Sink sink;
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, container, nullptr) < 0)
        return {};
    // A build of FFmpeg may lack the encoder; codec is then null, and the result is empty.
    const AVCodec* codec = avcodec_find_encoder(codecId);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx) {
        avformat_free_context(out);
        return {};
    }
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    // Takes the first sample format the encoder lists, which is why the fill loop below handles
    // several layouts.
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    ctx->bit_rate = 128000;
    // Some containers keep codec setup data in their header instead of the stream; the encoder
    // must know this before it is opened.
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream* stream = avformat_new_stream(out, nullptr);
    // Allocated with av_malloc because FFmpeg may free or replace this buffer. Cleanup therefore
    // goes through out->pb->buffer, not this pointer.
    unsigned char* buffer = static_cast<unsigned char*>(av_malloc(4096));
    out->pb = avio_alloc_context(buffer, 4096, 1, &sink, nullptr, &WriteBytes, &SeekSink);
    bool ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
    stream->time_base = AVRational{1, rate};
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const int total = int(rate * seconds);
    // A frame size of 0 means the encoder takes any length. With 22050 samples and a frame size of
    // 1152, the loop sends 19 full frames and a last one of 162.
    const int step = ctx->frame_size > 0 ? ctx->frame_size : 1024;
    auto drain = [&] {
        // An encoder may hold frames back, so one frame can yield no packet or several; the loop
        // ends when it wants more input or is finished.
        while (avcodec_receive_packet(ctx, packet) == 0) {
            // Writing the header may change the stream's time base, so timestamps are converted
            // for each packet.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(out, packet);
        }
    };
    for (int at = 0; ok && at < total; at += step) {
        // av_frame_unref resets these fields, so they are set again for each frame.
        frame->nb_samples = std::min(step, total - at);
        frame->format = ctx->sample_fmt;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int i = 0; ok && i < frame->nb_samples; ++i) {
            for (int c = 0; c < channels; ++c) {
                // Using at + i keeps the wave's phase continuous across frame borders. Channels
                // after the first get 660 Hz.
                const double v = 0.5 * std::sin(2 * M_PI * (c ? 660.0 : 440.0) * (at + i) / rate);
                // Planar formats have one plane per channel; the others interleave in plane 0,
                // where sample 3 of the right channel in stereo sits at index 3 * 2 + 1 = 7.
                switch (ctx->sample_fmt) {
                case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame->data[c])[i] = float(v); break;
                case AV_SAMPLE_FMT_S16P: reinterpret_cast<std::int16_t*>(frame->data[c])[i] = std::int16_t(v * 32767); break;
                case AV_SAMPLE_FMT_S32P: reinterpret_cast<std::int32_t*>(frame->data[c])[i] = std::int32_t(v * 2147483647.0); break;
                case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(frame->data[0])[i * channels + c] = float(v); break;
                default: reinterpret_cast<std::int16_t*>(frame->data[0])[i * channels + c] = std::int16_t(v * 32767); break;
                }
            }
        }
        frame->pts = at;
        ok = ok && avcodec_send_frame(ctx, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    // A null frame tells the encoder to hand out what it still holds; without it the end of the
    // sound would be lost.
    avcodec_send_frame(ctx, nullptr);
    drain();
    if (ok)
        av_write_trailer(out);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    // Pushes the last buffered bytes into the sink before the buffer goes.
    avio_flush(out->pb);
    av_freep(&out->pb->buffer);
    avio_context_free(&out->pb);
    avformat_free_context(out);
    return ok ? sink.bytes : std::vector<unsigned char>();
}

} // namespace

std::vector<unsigned char> CvnEncodeSine(const char* container, const char* codec, int rate, int channels,
                                         double seconds)
{
    // Any name other than "mp3" selects AAC.
    const AVCodecID id = std::string(codec) == "mp3" ? AV_CODEC_ID_MP3 : AV_CODEC_ID_AAC;
    return Encode(container, id, rate, channels, seconds);
}

std::vector<unsigned char> CvnEncodeGreyMovie(int frames, int fps, int width, int height)
{
    Sink sink;
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", nullptr) < 0)
        return {};
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx) {
        avformat_free_context(out);
        return {};
    }
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, fps};
    ctx->framerate = AVRational{fps, 1};
    // Each picture is coded on its own, with no reference to its neighbours.
    ctx->gop_size = 1;
    // Fixed quantiser instead of a target bit rate; 2 is a fine step, which keeps the greys close
    // to their levels.
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * 2;
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream* stream = avformat_new_stream(out, nullptr);
    unsigned char* buffer = static_cast<unsigned char*>(av_malloc(4096));
    out->pb = avio_alloc_context(buffer, 4096, 1, &sink, nullptr, &WriteBytes, &SeekSink);
    bool ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
    stream->time_base = ctx->time_base;
    stream->avg_frame_rate = ctx->framerate;
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(out, packet);
        }
    };
    for (int i = 0; ok && i < frames; ++i) {
        frame->format = ctx->pix_fmt;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        // Picture 18 has level 232; picture 19 would have 244 and is held at 235, as are all later
        // ones.
        const int grey = std::min(16 + 12 * i, 235);
        // Filled row by row because linesize may be wider than the picture.
        for (int y = 0; ok && y < height; ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], grey, std::size_t(width));
        // The two chroma planes at 128 carry no colour. They have half the size, rounded up: a
        // width of 5 needs 3 bytes a row.
        for (int p = 1; ok && p < 3; ++p)
            for (int y = 0; y < (height + 1) / 2; ++y)
                std::memset(frame->data[p] + y * frame->linesize[p], 128, std::size_t((width + 1) / 2));
        // Timestamps count pictures, matching the time base of 1/fps.
        frame->pts = i;
        ok = ok && avcodec_send_frame(ctx, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    avcodec_send_frame(ctx, nullptr);
    drain();
    // The trailer may seek back to fill in sizes, which is why the sink can seek.
    if (ok)
        av_write_trailer(out);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    avio_flush(out->pb);
    av_freep(&out->pb->buffer);
    avio_context_free(&out->pb);
    avformat_free_context(out);
    return ok ? sink.bytes : std::vector<unsigned char>();
}

std::vector<unsigned char> CvnMovieWithoutPictures()
{
    // The literal is split after the escapes because a hex escape takes in all hex digits that
    // follow, and the "f" of "ftyp" is one.
    static const char bytes[] = "\x00\x00\x00\x14"
                                "ftypqt  "
                                "\x20\x05\x03\x00"
                                "qt  "
                                "\x00\x00\x00\x08"
                                "mdat";
    // The length is given outright, since the data holds zero bytes and the literal adds a
    // terminator that must stay out.
    return std::vector<unsigned char>(bytes, bytes + 28);
}
