#include "Platform/Movies/PLMV_VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

// A preview larger than this is refused rather than allocated.
static constexpr int kMaxPreviewSide = 8192;

struct PLMV_VideoReader::Decoder
{
    ~Decoder()
    {
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    bool drained = false;
};

PLMV_VideoReader::PLMV_VideoReader() = default;
PLMV_VideoReader::~PLMV_VideoReader() = default;

void PLMV_VideoReader::Close()
{
    m_in.reset();
    m_rate = 0;
    m_width = 0;
    m_height = 0;
}

bool PLMV_VideoReader::Open(const QString& path)
{
    Close();
    auto in = std::make_unique<Decoder>();
    const QByteArray name = path.toLocal8Bit();
    if (name.isEmpty() || avformat_open_input(&in->format, name.constData(), nullptr, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(in->format, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    in->stream = av_find_best_stream(in->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (in->stream < 0 || !codec)
        return false;
    AVStream* stream = in->format->streams[in->stream];
    in->codec = avcodec_alloc_context3(codec);
    if (!in->codec || avcodec_parameters_to_context(in->codec, stream->codecpar) < 0 ||
        avcodec_open2(in->codec, codec, nullptr) < 0)
        return false;
    if (in->codec->width <= 0 || in->codec->height <= 0 || in->codec->width > kMaxPreviewSide ||
        in->codec->height > kMaxPreviewSide)
        return false;
    in->frame = av_frame_alloc();
    in->packet = av_packet_alloc();
    if (!in->frame || !in->packet)
        return false;
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    m_rate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 24.0;
    m_width = in->codec->width;
    m_height = in->codec->height;
    m_in = std::move(in);
    return true;
}

bool PLMV_VideoReader::Rewind()
{
    if (!m_in)
        return false;
    if (av_seek_frame(m_in->format, m_in->stream, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(m_in->codec);
    m_in->drained = false;
    return true;
}

QImage PLMV_VideoReader::ReadFrame()
{
    if (!m_in)
        return QImage();
    Decoder& in = *m_in;
    for (;;) {
        const int got = avcodec_receive_frame(in.codec, in.frame);
        if (got == 0)
            break;
        if (got != AVERROR(EAGAIN))
            return QImage();
        if (in.drained)
            return QImage();
        const int read = av_read_frame(in.format, in.packet);
        if (read < 0) {
            // The decoder still holds the last pictures.
            in.drained = true;
            avcodec_send_packet(in.codec, nullptr);
            continue;
        }
        if (in.packet->stream_index == in.stream && avcodec_send_packet(in.codec, in.packet) < 0) {
            av_packet_unref(in.packet);
            return QImage();
        }
        av_packet_unref(in.packet);
    }
    const int w = in.frame->width;
    const int h = in.frame->height;
    if (w <= 0 || h <= 0 || w > kMaxPreviewSide || h > kMaxPreviewSide) {
        av_frame_unref(in.frame);
        return QImage();
    }
    in.scaler = sws_getCachedContext(in.scaler, w, h, AVPixelFormat(in.frame->format), w, h, AV_PIX_FMT_RGB32,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    QImage image(w, h, QImage::Format_RGB32);
    if (!in.scaler || image.isNull()) {
        av_frame_unref(in.frame);
        return QImage();
    }
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(in.scaler, in.frame->data, in.frame->linesize, 0, h, planes, strides);
    av_frame_unref(in.frame);
    return image;
}
