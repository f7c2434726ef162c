/*
 * Turns a sound held in memory into 16-bit samples and hands them out as interleaved frames, and
 * answers questions on which file extensions and MIME types FFmpeg knows. Open feeds the caller's
 * bytes through a read and seek callback into the demuxer and codec, and gathers the best audio
 * stream in m_decoded. SetOutput derives m_output from that at the asked rate and channel count,
 * and Seek and Read then move m_at through it. The calls must come in that order: until SetOutput
 * succeeds there are no output frames, so Read gives 0. A later SetOutput starts again from
 * m_decoded, so repeated changes of rate do not add up their losses.
 */
#include "Platform/Movies/PLMV_SoundDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
constexpr int kIoBufferSize = 32768;

// Borrows the bytes; `at` stays between 0 and size, so size - at cannot wrap around.
struct MemoryReader
{
    const unsigned char* bytes;
    std::size_t size;
    std::size_t at = 0;
};

// The demuxer's read callback. It gives fewer bytes than wanted near the end: with 100 bytes left
// and 32768 wanted it copies 100, and the next call reports AVERROR_EOF, since the end must be
// told by that code and not by a count of 0.
int ReadBytes(void* opaque, std::uint8_t* buffer, int wanted)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    const std::size_t left = reader->size - reader->at;
    const std::size_t n = std::min<std::size_t>(left, std::size_t(std::max(wanted, 0)));
    if (n == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, reader->bytes + reader->at, n);
    reader->at += n;
    return int(n);
}

// The demuxer's seek callback, needed by containers that keep their index at the end. A target
// equal to size is allowed, and the next read then reports the end; a target outside the bytes
// gives -1 and leaves the position as it was.
std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    // Here the library asks for the length of the data, and the position must not move.
    if (whence & AVSEEK_SIZE)
        return std::int64_t(reader->size);
    std::int64_t base = 0;
    // AVSEEK_FORCE is a hint that may be mixed into whence, so it is masked off before the origin
    // is compared.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = std::int64_t(reader->at); break;
    case SEEK_END: base = std::int64_t(reader->size); break;
    default: return -1;
    }
    const std::int64_t to = base + offset;
    if (to < 0 || to > std::int64_t(reader->size))
        return -1;
    reader->at = std::size_t(to);
    return to;
}

// Owns the FFmpeg objects of one Open call, so that each early return releases whatever was made
// so far. The free functions used here accept members that are still null.
struct Input
{
    ~Input()
    {
        avcodec_free_context(&codec);
        // The demuxer goes before the io context it reads through. With AVFMT_FLAG_CUSTOM_IO set
        // it leaves that context alone, so it is freed separately below.
        avformat_close_input(&format);
        if (io) {
            // The library may have replaced the buffer it was given, so the context's current
            // pointer is freed, not the one Open allocated.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
};

// Appends the frame's samples as 16-bit frames of the source's layout.
bool Convert(Input& in, const AVFrame& frame, int channels, std::vector<std::int16_t>& out)
{
    // The resampler is built from the first decoded frame, because only then are the real sample
    // format and layout known. The rate is the same on both sides, so it changes just the sample
    // format and the channels: six-channel float frames become 16-bit stereo when channels is 2.
    if (!in.resampler) {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, channels);
        if (swr_alloc_set_opts2(&in.resampler, &layout, AV_SAMPLE_FMT_S16, frame.sample_rate, const_cast<AVChannelLayout*>(&frame.ch_layout),
                                AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr)
                < 0
            || swr_init(in.resampler) < 0)
            return false;
    }
    const std::size_t at = out.size();
    // The library gives an upper bound, so the vector is grown to that and cut back to what was
    // really written. With 2000 samples present and 1024 stereo frames converted, it ends at 2000
    // + 1024 * 2 = 4048.
    const int room = swr_get_out_samples(in.resampler, frame.nb_samples);
    if (room < 0)
        return false;
    out.resize(at + std::size_t(room) * std::size_t(channels));
    std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(out.data() + at);
    const int got = swr_convert(in.resampler, &dst, room, const_cast<const std::uint8_t**>(frame.extended_data),
                                frame.nb_samples);
    if (got < 0)
        return false;
    out.resize(at + std::size_t(got) * std::size_t(channels));
    return true;
}
} // namespace

// Drops the former track first, so a failed Open leaves an empty source and no output. The bytes
// are needed only during the call, since the whole track is decoded before it returns.
bool PLMV_SoundDecoder::Open(const unsigned char* bytes, std::size_t size)
{
    m_source = PLMV_SoundFormat();
    m_decoded.clear();
    m_output.clear();
    m_outRate = m_outChannels = 0;
    m_at = 0;
    if (!bytes || size == 0)
        return false;
    // The libraries' notes on damaged input are no concern of the user's.
    av_log_set_level(AV_LOG_ERROR);
    MemoryReader reader{bytes, size};
    // Declared after reader, so it is destroyed before it; the io context holds a pointer to
    // reader for as long as it lives.
    Input in;
    // The library may free or reallocate this buffer, so it has to come from FFmpeg's own
    // allocator. It belongs to this function until the io context takes it over.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return false;
    in.io = avio_alloc_context(buffer, kIoBufferSize, 0, &reader, &ReadBytes, nullptr, &SeekBytes);
    if (!in.io) {
        av_free(buffer);
        return false;
    }
    in.format = avformat_alloc_context();
    if (!in.format)
        return false;
    in.format->pb = in.io;
    in.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&in.format, nullptr, nullptr, nullptr) < 0)
        return false; // frees the context
    if (avformat_find_stream_info(in.format, nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(in.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return false;
    in.codec = avcodec_alloc_context3(decoder);
    if (!in.codec || avcodec_parameters_to_context(in.codec, in.format->streams[stream]->codecpar) < 0
        || avcodec_open2(in.codec, decoder, nullptr) < 0)
        return false;
    // More than two channels are mixed down to stereo in Convert, so m_decoded holds one or two
    // samples per frame.
    const int channels = std::clamp(in.codec->ch_layout.nb_channels, 1, 2);
    const int rate = in.codec->sample_rate;
    if (rate <= 0 || rate > 384000)
        return false;
    // Counted in samples, not frames: 48000 Hz stereo gives 48000 * 1200 * 2 = 115200000. It is
    // compared after each decoded frame, so an overlong track stops soon after passing it instead
    // of filling memory.
    const std::size_t limit = std::size_t(rate) * kMaxSeconds * std::size_t(channels);
    in.frame = av_frame_alloc();
    in.packet = av_packet_alloc();
    if (!in.frame || !in.packet)
        return false;
    // After the last packet a null packet puts the codec into draining, which brings out the
    // frames it still holds back. Without it the end of the track could be lost.
    bool draining = false;
    for (;;) {
        if (!draining) {
            const int read = av_read_frame(in.format, in.packet);
            if (read < 0) {
                draining = true;
                avcodec_send_packet(in.codec, nullptr);
            } else {
                if (in.packet->stream_index == stream)
                    avcodec_send_packet(in.codec, in.packet); // a damaged packet is skipped
                av_packet_unref(in.packet);
            }
        }
        int got;
        while ((got = avcodec_receive_frame(in.codec, in.frame)) == 0) {
            // One resampler and one m_source.sampleRate serve the whole track, so a frame at
            // another rate refuses the file.
            const bool ok = in.frame->sample_rate == rate && Convert(in, *in.frame, channels, m_decoded);
            av_frame_unref(in.frame);
            if (!ok || m_decoded.size() > limit)
                return (m_decoded.clear()), false;
        }
        // AVERROR(EAGAIN) means that the codec wants another packet, so the loop goes on reading;
        // AVERROR_EOF comes once draining has emptied it.
        if (got == AVERROR_EOF || (draining && got != AVERROR(EAGAIN)))
            break;
    }
    if (m_decoded.empty())
        return false;
    m_source.sampleRate = rate;
    m_source.channels = channels;
    m_source.frames = std::int64_t(m_decoded.size()) / channels;
    const AVSampleFormat sourceFormat = in.codec->sample_fmt;
    m_source.bitsPerSample = sourceFormat == AV_SAMPLE_FMT_U8 || sourceFormat == AV_SAMPLE_FMT_U8P ? 8 : 16;
    return true;
}

// Rewinds even when the asked format is already in place, in which case the converted samples are
// kept. The format is recorded only at the end, so after a failure OutputFrames is 0 and the same
// request is tried afresh.
bool PLMV_SoundDecoder::SetOutput(int sampleRate, int channels)
{
    channels = std::clamp(channels, 1, 2);
    m_at = 0;
    if (sampleRate == m_outRate && channels == m_outChannels)
        return true;
    m_output.clear();
    m_outRate = m_outChannels = 0;
    if (m_decoded.empty() || sampleRate <= 0)
        return false;
    if (sampleRate == m_source.sampleRate && channels == m_source.channels) {
        m_output = m_decoded;
    } else {
        AVChannelLayout inLayout;
        AVChannelLayout outLayout;
        av_channel_layout_default(&inLayout, m_source.channels);
        av_channel_layout_default(&outLayout, channels);
        SwrContext* swr = nullptr;
        if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, sampleRate, &inLayout, AV_SAMPLE_FMT_S16,
                                m_source.sampleRate, 0, nullptr)
                < 0
            || swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
        const std::int64_t inFrames = m_source.frames;
        // The scaled length rounded up, with spare frames for what the filter adds: 441 frames
        // from 44100 to 22050 Hz give 221 + 256 = 477.
        const std::int64_t room = av_rescale_rnd(inFrames, sampleRate, m_source.sampleRate, AV_ROUND_UP) + 256;
        m_output.resize(std::size_t(room) * std::size_t(channels));
        std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(m_output.data());
        const std::uint8_t* src = reinterpret_cast<const std::uint8_t*>(m_decoded.data());
        int done = swr_convert(swr, &dst, int(room), &src, int(inFrames));
        if (done >= 0) {
            // What the filter still holds.
            std::uint8_t* tail = dst + std::size_t(done) * std::size_t(channels) * 2;
            // A null input flushes the resampler. The tail starts right behind the frames already
            // written, at two bytes per sample: 100 stereo frames are 400 bytes.
            const int more = swr_convert(swr, &tail, int(room - done), nullptr, 0);
            done = more >= 0 ? done + more : -1;
        }
        swr_free(&swr);
        if (done < 0) {
            m_output.clear();
            return false;
        }
        // The track's length at the new rate, as the source's frames scale.
        const std::int64_t frames = std::min<std::int64_t>(done, av_rescale(inFrames, sampleRate, m_source.sampleRate));
        // Frames beyond the scaled length are cut off, so 44100 frames at 44100 Hz give at most
        // 48000 at 48000 Hz; if the filter gave fewer, the smaller count stands.
        m_output.resize(std::size_t(frames) * std::size_t(channels));
    }
    m_outRate = sampleRate;
    m_outChannels = channels;
    return true;
}

void PLMV_SoundDecoder::Seek(std::int64_t frame)
{
    m_at = std::clamp<std::int64_t>(frame, 0, OutputFrames());
}

std::int64_t PLMV_SoundDecoder::Read(std::int16_t* out, std::int64_t frames)
{
    // A negative request counts as 0, and one past the end is cut to what is left; out needs room
    // for frames * channels samples.
    const std::int64_t n = std::clamp<std::int64_t>(OutputFrames() - m_at, 0, std::max<std::int64_t>(frames, 0));
    std::copy_n(m_output.data() + m_at * m_outChannels, n * m_outChannels, out);
    m_at += n;
    return n;
}

bool PLMV_Sound::Available()
{
    // Asks the libraries loaded at run time, which may differ from the headers this was compiled
    // with.
    return avformat_version() >= AV_VERSION_INT(59, 0, 0) && avcodec_version() >= AV_VERSION_INT(59, 0, 0);
}

namespace {
// Compares whole entries of a comma-separated list, so "mp4" is found in "mov,mp4,m4a" but "mp" is
// not. The comparison is case-sensitive.
bool ListHas(const char* list, const std::string& extension)
{
    if (!list || extension.empty())
        return false;
    std::string all(list);
    std::size_t at = 0;
    while (at <= all.size()) {
        const std::size_t comma = all.find(',', at);
        const std::string one = all.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (one == extension)
            return true;
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return false;
}

// The sound and movie formats the program offers: FFmpeg's readers of them.
constexpr const char* kSoundAndMovieExtensions[] = {"mp3", "m4a", "aac", "mp4", "mov", "m4v", "avi",
                                                     "ogg", "oga", "opus", "wma", "wmv", "mkv", "webm"};
} // namespace

// The extension must be in the program's own list and also be known to the FFmpeg in use, which
// may have been built without some formats.
bool PLMV_Sound::IsReadableExtension(const std::string& extension)
{
    if (std::find(std::begin(kSoundAndMovieExtensions), std::end(kSoundAndMovieExtensions), extension)
        == std::end(kSoundAndMovieExtensions))
        return false;
    void* it = nullptr;
    while (const AVInputFormat* format = av_demuxer_iterate(&it))
        if (ListHas(format->extensions, extension))
            return true;
    // Readers that declare no extensions (the MP4 family) still probe them.
    return av_guess_format(nullptr, ("x." + extension).c_str(), nullptr) != nullptr;
}

// A reader's MIME type wins, and of a list of several the first is taken; formats for writing are
// asked only when no reader names one. mime is left untouched when the result is false.
bool PLMV_Sound::MimeTypeOf(const std::string& extension, std::string& mime)
{
    if (extension.empty())
        return false;
    void* it = nullptr;
    while (const AVInputFormat* format = av_demuxer_iterate(&it)) {
        if (ListHas(format->extensions, extension) && format->mime_type && *format->mime_type) {
            const std::string all(format->mime_type);
            mime = all.substr(0, all.find(','));
            return true;
        }
    }
    if (const AVOutputFormat* format = av_guess_format(nullptr, ("x." + extension).c_str(), nullptr)) {
        if (format->mime_type && *format->mime_type) {
            mime = format->mime_type;
            return true;
        }
    }
    return false;
}
