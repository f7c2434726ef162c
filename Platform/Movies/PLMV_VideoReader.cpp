/*
 * Turns one video stream of a movie into Qt images or into rows of the caller's memory. Opening
 * checks the declared sizes, starts the decoder and only then stores the stream's facts and the
 * Decoder, so a failed open leaves the reader closed. Reading has two steps: Receive leaves one
 * decoded picture in the shared frame, then Convert writes it out as RGB and releases the frame.
 * Seeking flushes the decoder, and PictureAt may park the picture it read too far in m_ahead,
 * which the next read hands out before decoding on.
 */
#include "Platform/Movies/PLMV_VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

// No picture this wide or high is decoded, whatever the byte limit.
constexpr int kMaxSide = 16384;
constexpr int kIoBufferBytes = 32768;
// An accepted packet resets the count, so 16 rejected in a row are passed over and the 17th ends
// the reading.
constexpr int kMaxBadPackets = 16;

// The bytes of OpenMemory, read through the reader's own I/O context.
struct MemorySource
{
    QByteArray bytes;
    std::int64_t at = 0;

    // Called by libavformat to refill its buffer. A short read is fine: with 70 bytes left and
    // 4096 asked for, 70 are copied. The end has to be AVERROR_EOF, as a plain 0 is no end mark
    // for such a callback.
    static int Read(void* opaque, std::uint8_t* buffer, int size)
    {
        auto* self = static_cast<MemorySource*>(opaque);
        const std::int64_t left = self->bytes.size() - self->at;
        if (left <= 0)
            return AVERROR_EOF;
        const int n = int(std::min<std::int64_t>(left, size));
        std::memcpy(buffer, self->bytes.constData() + self->at, std::size_t(n));
        self->at += n;
        return n;
    }

    // AVSEEK_SIZE asks for the length and moves nothing; AVSEEK_FORCE is only a hint mixed into
    // `whence`, so it is masked off first. An offset equal to the size is allowed, and the next
    // Read then reports the end. A refused seek leaves the position as it was.
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* self = static_cast<MemorySource*>(opaque);
        const std::int64_t size = self->bytes.size();
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += self->at;
            break;
        case SEEK_END:
            offset += size;
            break;
        default:
            return -1;
        }
        if (offset < 0 || offset > size)
            return -1;
        self->at = offset;
        return offset;
    }
};

} // namespace

// Owns all FFmpeg objects of one open movie, also a half-built one: the free calls accept null.
// The format context goes before `io`, which it reads through, and `memory` goes last, as members
// die after the destructor's body. The buffer is freed through `io` because libavformat may have
// replaced the one it was given.
struct PLMV_VideoReader::Decoder
{
    ~Decoder()
    {
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    std::unique_ptr<MemorySource> memory;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    // Set once the decoder was told that no packets follow; it takes new ones only after a flush,
    // so both seeks clear this.
    bool drained = false;
    int badPackets = 0;
    // Pictures decoded since the last seek, for streams without times.
    std::int64_t count = 0;
    // The stream's start in seconds, taken off every time stamp so that times count from 0.
    double base = 0;
};

// Defined here because destroying the unique_ptr needs the complete Decoder, which the header only
// declares.
PLMV_VideoReader::PLMV_VideoReader() = default;
PLMV_VideoReader::~PLMV_VideoReader() = default;

// The size limit, the byte order settings and the last failure stay, so settings made before an
// Open still hold in it.
void PLMV_VideoReader::Close()
{
    m_in.reset();
    m_rate = 0;
    m_duration = 0;
    m_width = 0;
    m_height = 0;
    m_alpha = false;
    m_sound = false;
    m_durationKnown = false;
    m_ahead = QImage();
}

bool PLMV_VideoReader::Open(const QString& path)
{
    Close();
    // Set in advance so that each plain `return false` on the way reports it; only a size refusal
    // replaces it, and Start clears it on success.
    m_failure = Failure::eInvalid;
    auto in = std::make_unique<Decoder>();
    const QByteArray name = path.toLocal8Bit();
    if (name.isEmpty() || avformat_open_input(&in->format, name.constData(), nullptr, nullptr) < 0)
        return false;
    return Start(std::move(in));
}

bool PLMV_VideoReader::OpenMemory(const QByteArray& bytes)
{
    Close();
    m_failure = Failure::eInvalid;
    if (bytes.isEmpty())
        return false;
    auto in = std::make_unique<Decoder>();
    in->memory = std::make_unique<MemorySource>();
    in->memory->bytes = bytes;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer)
        return false;
    // From here the buffer belongs to the context; only when this call fails must it be freed by
    // hand.
    in->io = avio_alloc_context(buffer, kIoBufferBytes, 0, in->memory.get(), &MemorySource::Read, nullptr,
                                &MemorySource::Seek);
    if (!in->io) {
        av_free(buffer);
        return false;
    }
    in->format = avformat_alloc_context();
    if (!in->format)
        return false;
    in->format->pb = in->io;
    // Tells libavformat that `pb` is the caller's, so closing the input leaves it for ~Decoder to
    // free.
    in->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&in->format, nullptr, nullptr, nullptr) < 0)
        return false; // avformat_open_input freed the context
    return Start(std::move(in));
}

// Counts 4 bytes a pixel in 64 bits. A picture of 16384 x 16384 needs exactly 2^30 bytes and
// passes the default limit, so the byte test matters only for lower limits. Sizes of zero or less
// pass; Start and Receive test for those themselves.
bool PLMV_VideoReader::TooBig(int width, int height) const
{
    return width > kMaxSide || height > kMaxSide || std::int64_t(width) * height * 4 > m_maxBytes;
}

// Takes over the Decoder, so every early return frees what was opened. One oversized video stream
// refuses the whole file, even if another stream would have been chosen.
bool PLMV_VideoReader::Start(std::unique_ptr<Decoder> in)
{
    // The container's claim is checked before any decoder sees a picture.
    for (unsigned i = 0; i < in->format->nb_streams; ++i) {
        const AVCodecParameters* par = in->format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && TooBig(par->width, par->height)) {
            m_failure = Failure::eTooBig;
            return false;
        }
    }
    if (avformat_find_stream_info(in->format, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    in->stream = av_find_best_stream(in->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (in->stream < 0 || !codec)
        return false;
    AVStream* stream = in->format->streams[in->stream];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0)
        return false;
    // Checked again because a container may give no size at first (0 passes the loop above) and
    // avformat_find_stream_info fills it in from the data.
    if (TooBig(par->width, par->height)) {
        m_failure = Failure::eTooBig;
        return false;
    }
    in->codec = avcodec_alloc_context3(codec);
    if (!in->codec || avcodec_parameters_to_context(in->codec, par) < 0)
        return false;
    // As many decoding threads as the machine has cores, as players use.
    in->codec->thread_count = 0;
    if (avcodec_open2(in->codec, codec, nullptr) < 0)
        return false;
    in->frame = av_frame_alloc();
    in->packet = av_packet_alloc();
    if (!in->frame || !in->packet)
        return false;
    AVRational rate = stream->avg_frame_rate;
    // An unknown average rate falls back to the stream's base rate and then to 24, so m_rate is
    // above 0 in an open reader; Receive divides by it. A rate of 30000/1001 gives about 29.97.
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    m_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 24.0;
    m_width = par->width;
    m_height = par->height;
    const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(AVPixelFormat(par->format));
    m_alpha = pixels && (pixels->flags & AV_PIX_FMT_FLAG_ALPHA);
    m_sound = av_find_best_stream(in->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    if (stream->start_time != AV_NOPTS_VALUE)
        in->base = double(stream->start_time) * av_q2d(stream->time_base);
    // The stream's own length comes first, as the container's may cover a longer sound track. With
    // neither, m_duration stays 0 and Receive lets it grow.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_duration = double(stream->duration) * av_q2d(stream->time_base);
    else if (in->format->duration != AV_NOPTS_VALUE && in->format->duration > 0)
        m_duration = double(in->format->duration) / AV_TIME_BASE;
    m_durationKnown = m_duration > 0;
    m_failure = Failure::eNone;
    m_in = std::move(in);
    return true;
}

std::map<std::string, std::set<std::string>> PLMV_VideoReader::ReadableMovieFormats()
{
    // The movie containers users bring, each with the FFmpeg reader that
    // opens it (readers probe the content, so one reads several kinds).
    struct Kind
    {
        const char* description;
        const char* reader;
        std::initializer_list<const char*> extensions;
    };
    static const Kind kinds[] = {
        {"QuickTime movie", "mov", {"mov", "moov", "qt"}},
        {"MPEG-4 movie", "mov", {"mp4", "m4v"}},
        {"3GPP movie", "mov", {"3gp", "3g2"}},
        {"Matroska movie", "matroska", {"mkv"}},
        {"WebM movie", "matroska", {"webm"}},
        {"AVI", "avi", {"avi"}},
        {"MPEG", "mpeg", {"mpg", "mpeg"}},
        {"MPEG transport stream", "mpegts", {"ts", "mts", "m2ts"}},
        {"Flash video", "flv", {"flv"}},
        {"Windows Media video", "asf", {"wmv", "asf"}},
        {"Ogg video", "ogg", {"ogv"}},
        {"DV", "dv", {"dv"}},
    };
    std::map<std::string, std::set<std::string>> formats;
    // A kind is listed only if the linked FFmpeg has its reader, so the result depends on how that
    // library was built.
    for (const Kind& kind : kinds)
        if (av_find_input_format(kind.reader))
            for (const char* extension : kind.extensions)
                formats[kind.description].insert(extension);
    return formats;
}

bool PLMV_VideoReader::HasSoundStream(const QString& path)
{
    AVFormatContext* format = nullptr;
    const QByteArray name = path.toLocal8Bit();
    if (name.isEmpty() || avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0)
        return false;
    // No decoder is asked for, so a sound track counts even when nothing here could decode it.
    const bool sound = avformat_find_stream_info(format, nullptr) >= 0 &&
                       av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    avformat_close_input(&format);
    return sound;
}

// Tries the video stream at stamp 0 first, then any position at or before 0 in whatever stream
// FFmpeg picks. The flush drops pictures of the old position still inside the decoder and makes it
// take packets again after the end was reached. The picture read ahead is gone even when both
// seeks fail.
bool PLMV_VideoReader::Rewind()
{
    if (!m_in)
        return false;
    m_ahead = QImage();
    if (av_seek_frame(m_in->format, m_in->stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(m_in->format, -1, INT64_MIN, 0, 0, 0) < 0)
        return false;
    avcodec_flush_buffers(m_in->codec);
    m_in->drained = false;
    m_in->count = 0;
    return true;
}

QImage PLMV_VideoReader::ReadFrame(double* time)
{
    if (!m_ahead.isNull()) {
        QImage image;
        // The swap empties m_ahead, so the picture is given once and the next call decodes again.
        std::swap(image, m_ahead);
        if (time)
            *time = m_aheadTime;
        return image;
    }
    return Decode(time);
}

// Asks the decoder for a picture before feeding it, since one packet may yield none or several,
// and sends another only on EAGAIN. On success the picture stays in `in.frame`, and the caller
// must pass it to Convert or unref it.
bool PLMV_VideoReader::Receive(double* time)
{
    if (!m_in)
        return false;
    Decoder& in = *m_in;
    for (;;) {
        const int got = avcodec_receive_frame(in.codec, in.frame);
        if (got == 0)
            break;
        // The end of the stream returns false without touching m_failure, which is how callers
        // tell it from damage.
        if (got != AVERROR(EAGAIN)) {
            if (got != AVERROR_EOF)
                m_failure = Failure::eInvalid;
            return false;
        }
        if (in.drained)
            return false;
        const int read = av_read_frame(in.format, in.packet);
        // Any read error counts as the end of the file. The null packet makes the decoder give out
        // the pictures it held back for reordering.
        if (read < 0) {
            // The decoder still holds the last pictures.
            in.drained = true;
            avcodec_send_packet(in.codec, nullptr);
            continue;
        }
        // A damaged packet is passed over, as players do; too many in a row
        // end the stream as damaged.
        if (in.packet->stream_index == in.stream && avcodec_send_packet(in.codec, in.packet) < 0) {
            if (++in.badPackets > kMaxBadPackets) {
                av_packet_unref(in.packet);
                m_failure = Failure::eInvalid;
                return false;
            }
        } else if (in.packet->stream_index == in.stream) {
            in.badPackets = 0;
        }
        av_packet_unref(in.packet);
    }
    const int w = in.frame->width;
    const int h = in.frame->height;
    // The frame's own size counts here, as a stream can change its size midway, past the checks
    // made on opening.
    if (w <= 0 || h <= 0 || TooBig(w, h)) {
        m_failure = Failure::eTooBig;
        av_frame_unref(in.frame);
        return false;
    }
    const AVStream* stream = in.format->streams[in.stream];
    const std::int64_t stamp = in.frame->best_effort_timestamp;
    // Stamp 5400 at 1/90000 s is 0.06 s; with a base of 0.02 s the picture starts at 0.04 s.
    // Without a stamp, the fourth picture (count 3) at 25 a second starts at 0.12 s.
    const double start = stamp != AV_NOPTS_VALUE ? double(stamp) * av_q2d(stream->time_base) - in.base
                                                 : double(in.count) / m_rate;
    ++in.count;
    // The length only grows, so going back keeps the longest end seen: a last picture starting at
    // 0.36 s at 25 a second gives 0.40 s.
    const double end = std::max(0.0, start) + 1.0 / m_rate;
    if (!m_durationKnown && end > m_duration)
        m_duration = end;
    if (time)
        *time = std::max(0.0, start);
    return true;
}

bool PLMV_VideoReader::ReceivedHasAlpha() const
{
    return m_alpha || (m_byteOrdered && m_byteAlpha);
}

// Needs a picture held by Receive, and releases it on every way out. RGB32 is FFmpeg's name for
// words in the machine's byte order, which is how QImage keeps its 32-bit formats.
bool PLMV_VideoReader::Convert(unsigned char* rows, std::size_t stride, bool byteOrdered)
{
    Decoder& in = *m_in;
    const int w = in.frame->width;
    const int h = in.frame->height;
    const bool alpha = ReceivedHasAlpha();
    const AVPixelFormat target = !byteOrdered ? AV_PIX_FMT_RGB32 : alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    // The context is reused while size and format stay the same and rebuilt when the stream
    // changes them. Source and target sizes are equal, so only the pixel format changes.
    in.scaler = sws_getCachedContext(in.scaler, w, h, AVPixelFormat(in.frame->format), w, h, target, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!in.scaler || !rows || stride > std::size_t(std::numeric_limits<int>::max())) {
        av_frame_unref(in.frame);
        return false;
    }
    std::uint8_t* planes[4] = {rows, nullptr, nullptr, nullptr};
    int strides[4] = {int(stride), 0, 0, 0};
    sws_scale(in.scaler, in.frame->data, in.frame->linesize, 0, h, planes, strides);
    av_frame_unref(in.frame);
    return true;
}

QImage PLMV_VideoReader::Decode(double* time)
{
    if (!Receive(time))
        return QImage();
    const bool alpha = ReceivedHasAlpha();
    const QImage::Format format = m_byteOrdered ? (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888)
                                                : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage image(m_in->frame->width, m_in->frame->height, format);
    if (image.isNull()) {
        av_frame_unref(m_in->frame);
        return QImage();
    }
    if (!Convert(image.bits(), std::size_t(image.bytesPerLine()), m_byteOrdered))
        return QImage();
    return image;
}

// A parked picture is copied, a new one is converted straight into the caller's rows. If `place`
// gives no rows, the picture is dropped in both cases and the next call goes on with the one after
// it.
bool PLMV_VideoReader::ReadFrameInto(const std::function<Place(int, int, bool)>& place, double* time)
{
    if (!m_ahead.isNull()) {
        QImage image;
        std::swap(image, m_ahead);
        const bool alpha = image.hasAlphaChannel();
        const QImage::Format bytes = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
        if (image.format() != bytes)
            image = image.convertToFormat(bytes);
        const Place to = place(image.width(), image.height(), alpha);
        if (!to.rows)
            return false;
        // Only the pixel bytes are copied, as QImage pads its rows to 4 bytes: 5 RGB pixels are 15
        // bytes in a row of 16.
        const std::size_t rowBytes = std::size_t(image.width()) * std::size_t(image.depth() / 8);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(to.rows + std::size_t(y) * to.stride, image.constScanLine(y), rowBytes);
        if (time)
            *time = m_aheadTime;
        return true;
    }
    if (!Receive(time))
        return false;
    const Place to = place(m_in->frame->width, m_in->frame->height, ReceivedHasAlpha());
    if (!to.rows) {
        av_frame_unref(m_in->frame);
        return false;
    }
    return Convert(to.rows, to.stride, true);
}

// Seeks to a key frame at or before the time, then decodes forward, because the pictures between
// need the ones before them.
QImage PLMV_VideoReader::PictureAt(double seconds, double* time)
{
    if (!m_in)
        return QImage();
    m_ahead = QImage();
    Decoder& in = *m_in;
    const AVStream* stream = in.format->streams[in.stream];
    const double base = stream->start_time != AV_NOPTS_VALUE ? double(stream->start_time) : 0.0;
    // In ticks of the stream, its start included: 2 s at 1/90000 with a start of 1800 gives
    // 181800.
    const auto target = std::int64_t(std::max(0.0, seconds) / av_q2d(stream->time_base) + base);
    if (av_seek_frame(in.format, in.stream, target, AVSEEK_FLAG_BACKWARD) < 0) {
        if (!Rewind())
            return QImage();
    } else {
        avcodec_flush_buffers(in.codec);
        in.drained = false;
        // Pictures without stamps count on from the wanted time: 2 s at 25 a second continues at
        // 50.
        in.count = std::int64_t(std::max(0.0, seconds) * m_rate);
    }
    QImage shown;
    double shownTime = 0;
    // Keeps the latest picture not past the time. For 0.1 s at 25 a second, 0, 0.04 and 0.08
    // replace one another, and 0.12 ends the loop and is parked in m_ahead. If the stream ends
    // first, its last picture is the answer.
    for (;;) {
        double at = 0;
        QImage next = Decode(&at);
        if (next.isNull())
            break;
        // A tenth of a millisecond's grace: times given as floats round down.
        if (at > seconds + 1e-4) {
            // The first picture already starts later, so it is shown itself and nothing is parked.
            if (shown.isNull()) {
                shown = next;
                shownTime = at;
            } else {
                m_ahead = next;
                m_aheadTime = at;
            }
            break;
        }
        shown = next;
        shownTime = at;
    }
    if (time)
        *time = shownTime;
    return shown;
}
