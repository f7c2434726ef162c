/*
 * Turns one captured frame into opaque 32-bit words in memory the caller supplies. Convert hands
 * the frame to ConvertFrame, which checks sizes and row lengths before it reads a pixel, then
 * sends YUYV to the row converters, JPEG to ConvertJpeg, and the plain RGB and grey layouts
 * through a loop of single pixels. The YUV tables are built once and shared read-only by all
 * converters. The JPEG decoder, its scaler and its padded input belong to one converter, are made
 * at the first JPEG and last until a frame is refused.
 */
#include "Platform/Capture/PLCA_Capture.h"

#include <linux/videodev2.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {


// Runs only while the clamp table is filled; the pixel loops look the result up instead. -1 gives
// 0 and 300 gives 255.
inline unsigned char Clamp(int value)
{
    return (unsigned char)(value < 0 ? 0 : value > 255 ? 255 : value);
}

// One opaque pixel, in the machine's word order or as A, R, G, B bytes.
inline void Put(unsigned char* to, int r, int g, int b, bool bigEndian)
{
    if (bigEndian) {
        to[0] = 0xFF, to[1] = (unsigned char)r, to[2] = (unsigned char)g, to[3] = (unsigned char)b;
        return;
    }
    // No clamping happens here, so r, g and b must already lie in 0..255; a larger value would
    // spill into the next channel. memcpy is used because the target need not be aligned to four
    // bytes.
    const std::uint32_t word = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    std::memcpy(to, &word, 4);
}

// The studio-range terms of BT.601 by table, two pixels a step.
struct YuvTables
{
    // Every term is scaled by 256. The 128 in the luma term rounds the later shift by 8, and is
    // added once per channel because each channel uses the luma term once. Y = 235 gives 298 * 219
    // + 128 = 65390, which shifts down to 255; Y = 16 gives 128, which shifts down to 0.
    int y[256], rv[256], gu[256], gv[256], bu[256];
    unsigned char clamp[1024]; // index value + 384
    YuvTables()
    {
        for (int i = 0; i < 256; ++i) {
            y[i] = 298 * (i - 16) + 128;
            rv[i] = 409 * (i - 128);
            gu[i] = -100 * (i - 128);
            gv[i] = -208 * (i - 128);
            bu[i] = 516 * (i - 128);
        }
        for (int i = 0; i < 1024; ++i)
            clamp[i] = Clamp(i - 384);
    }
};

// The first call builds the tables, and C++ makes that initialisation happen once even when
// several threads arrive together.
const YuvTables& Yuv()
{
    static const YuvTables tables;
    return tables;
}

// Two pixels of a row by the tables: the scalar path and the rows' ends.
template <bool BigEndian>
inline void YuyvPair(const YuvTables& t, const unsigned char* from, std::uint32_t* to)
{
    // (298 * 239 + 128 + 516 * 127) >> 8 stays below 640; the least above -384.
    const auto level = [&](int value) { return std::uint32_t(t.clamp[(value >> 8) + 384]); };
    // The four bytes are Y0 U Y1 V, so both pixels share one set of chroma terms. For Y 81, U 90,
    // V 240 the sums are 65306, 2 and -110; shifted they are 255, 0 and -1, and the table turns
    // the -1 into 0, giving 0xFFFF0000.
    const int r = t.rv[from[3]], g = t.gu[from[1]] + t.gv[from[3]], b = t.bu[from[1]];
    for (int k = 0; k < 2; ++k) {
        const int y = t.y[from[2 * k]];
        const std::uint32_t word = 0xFF000000u | (level(y + r) << 16) | (level(y + g) << 8) | level(y + b);
        if (BigEndian) {
            const unsigned char bytesOut[4] = {0xFF, (unsigned char)(word >> 16), (unsigned char)(word >> 8),
                                               (unsigned char)word};
            std::memcpy(to + k, bytesOut, 4);
        } else {
            std::memcpy(to + k, &word, 4);
        }
    }
}

#if defined(__SSE2__)
// Eight pixels a step with the same integer terms as the tables: 32-bit
// sums from 16-bit products, the same floor shift, and the packs' saturation
// as the clamp, so both paths give the same bytes.
template <bool BigEndian>
inline int YuyvRowSse2(const unsigned char* from, std::uint32_t* to, int width)
{
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    const __m128i yOffset = _mm_set1_epi16(16);
    const __m128i cOffset = _mm_set1_epi16(128);
    const __m128i one = _mm_set1_epi16(1);
    // The set intrinsics list the highest lane first, so read these from the right: luma meets 298
    // and the constant one meets 128, U sits in the even lanes and V in the odd ones. The
    // multiply-add widens to 32 bits, which is needed because 298 * 239 = 71222 does not fit in
    // 16.
    const __m128i yTerms = _mm_set_epi16(128, 298, 128, 298, 128, 298, 128, 298);
    const __m128i rTerms = _mm_set_epi16(409, 0, 409, 0, 409, 0, 409, 0);
    const __m128i gTerms = _mm_set_epi16(-208, -100, -208, -100, -208, -100, -208, -100);
    const __m128i bTerms = _mm_set_epi16(0, 516, 0, 516, 0, 516, 0, 516);
    const __m128i opaque = _mm_set1_epi8(char(0xFF));
    int x = 0;
    // Each step reads 16 bytes and writes 32, so it runs only while eight whole pixels remain. The
    // return value is the count of pixels done, where the caller's scalar loop takes over.
    for (; x + 8 <= width; x += 8, from += 16, to += 8) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i y = _mm_sub_epi16(_mm_and_si128(raw, lowByte), yOffset);   // Y0..Y7
        const __m128i c = _mm_sub_epi16(_mm_srli_epi16(raw, 8), cOffset);        // U0 V0 .. U3 V3
        const __m128i yLow = _mm_madd_epi16(_mm_unpacklo_epi16(y, one), yTerms); // 298 y + 128
        const __m128i yHigh = _mm_madd_epi16(_mm_unpackhi_epi16(y, one), yTerms);
        const __m128i rc = _mm_madd_epi16(c, rTerms); // one per pair of pixels
        const __m128i gc = _mm_madd_epi16(c, gTerms);
        const __m128i bc = _mm_madd_epi16(c, bTerms);
        // Unpacking a chroma vector with itself doubles each sum, so both pixels of a pair get it.
        // The shifted sums lie between -277 and 534, so the signed pack to 16 bits loses nothing
        // and the unsigned pack does the clamping.
        const auto channel = [&](__m128i pairs) {
            const __m128i low = _mm_srai_epi32(_mm_add_epi32(yLow, _mm_unpacklo_epi32(pairs, pairs)), 8);
            const __m128i high = _mm_srai_epi32(_mm_add_epi32(yHigh, _mm_unpackhi_epi32(pairs, pairs)), 8);
            const __m128i words = _mm_packs_epi32(low, high);
            return _mm_packus_epi16(words, words); // eight bytes, clamped
        };
        const __m128i r = channel(rc), g = channel(gc), b = channel(bc);
        __m128i first, second;
        if (BigEndian) {
            const __m128i ar = _mm_unpacklo_epi8(opaque, r), gb = _mm_unpacklo_epi8(g, b);
            first = _mm_unpacklo_epi16(ar, gb);
            second = _mm_unpackhi_epi16(ar, gb);
        } else {
            // Interleaving bytes and then 16-bit units leaves B, G, R, A in memory, which is
            // 0xAARRGGBB when read as a word on the little-endian machines that have SSE2.
            const __m128i bg = _mm_unpacklo_epi8(b, g), ra = _mm_unpacklo_epi8(r, opaque);
            first = _mm_unpacklo_epi16(bg, ra);
            second = _mm_unpackhi_epi16(bg, ra);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), second);
    }
    return x;
}
#endif

template <bool BigEndian>
void ConvertYuyv(const unsigned char* bytes, std::size_t line, int width, int height, unsigned char* target,
                 std::size_t stride)
{
    const YuvTables& t = Yuv();
    for (int row = 0; row < height; ++row) {
        const unsigned char* from = bytes + line * row;
        auto* to = reinterpret_cast<std::uint32_t*>(target + stride * row);
        int x = 0;
#if defined(__SSE2__)
        x = YuyvRowSse2<BigEndian>(from, to, width);
#endif
        // Steps by whole pairs, so the width must be even, which ConvertFrame checks. Without SSE2
        // this loop does the entire row; with it, a width of 262 leaves 6 pixels, or three pairs.
        for (; x < width; x += 2)
            YuyvPair<BigEndian>(t, from + 2 * x, to + x);
    }
}

// Zero means there is no fixed pixel size. That covers JPEG as well as unknown formats, so the
// caller must pick out JPEG before it treats zero as a refusal.
int BytesPerPixel(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
        return 2;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
        return 3;
    case V4L2_PIX_FMT_GREY:
        return 1;
    default:
        return 0;
    }
}

void Fail(std::string* error, const char* text)
{
    if (error)
        *error = text;
}

} // namespace

// FFmpeg's MJPEG decoder and the scaler that turns its planes into words,
// both kept for the stream's next frame.
struct PLCA_JpegDecoder
{
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* picture = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<unsigned char> padded;

    // Also runs for a decoder that was only partly made, so members may still be null; each of
    // these calls accepts that.
    ~PLCA_JpegDecoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

namespace {

// The JPEG planes as the scaler knows them, with their range: the "J"
// formats are the full-range twins of the studio-range ones.
AVPixelFormat PlaneFormat(int format, bool& fullRange)
{
    // The default leaves fullRange as the caller set it from the picture's own range field; only
    // the J formats force it to true.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return fullRange = true, AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return fullRange = true, AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return fullRange = true, AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return fullRange = true, AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return fullRange = true, AV_PIX_FMT_YUV411P;
    default:
        return AVPixelFormat(format);
    }
}

// What the decoder may allocate for a frame: its size with the room the
// decoder's own blocks and alignment take.
std::int64_t DecoderPixels(const PLCA_Frame& frame)
{
    // A coarse ceiling, not the exact size: a 32 x 16 frame allows 128 * 96 = 12288 pixels.
    // ConvertJpeg compares the exact size after decoding. The 64-bit arithmetic keeps the product
    // from overflowing.
    return (std::int64_t(frame.width) * 2 + 64) * (std::int64_t(frame.height) * 2 + 64);
}

} // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// decoder type, which the header only declares.
PLCA_FrameConverter::PLCA_FrameConverter() = default;

PLCA_FrameConverter::~PLCA_FrameConverter() = default;

bool PLCA_FrameConverter::Convert(const PLCA_Frame& frame, unsigned char* target, std::size_t stride, bool bigEndian,
                                  std::string* error)
{
    if (ConvertFrame(frame, target, stride, bigEndian, error))
        return true;
    // Whatever the decoder kept from the frames before goes with a frame
    // that could not be read; the next frame starts afresh.
    m_jpeg.reset();
    return false;
}

bool PLCA_FrameConverter::ConvertFrame(const PLCA_Frame& frame, unsigned char* target, std::size_t stride,
                                       bool bigEndian, std::string* error)
{
    const int width = frame.width, height = frame.height;
    // The limit on stride matters further down, where ConvertJpeg narrows it to int for the
    // scaler. Strides wider than the row are accepted, and the bytes between rows are left alone
    // on the direct paths.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || stride < std::size_t(width) * 4
        || stride > std::size_t(1) << 30) {
        Fail(error, "the frame has no usable size");
        return false;
    }
    const int bpp = BytesPerPixel(frame.fourcc);
    if (frame.fourcc == V4L2_PIX_FMT_MJPEG || frame.fourcc == V4L2_PIX_FMT_JPEG)
        return ConvertJpeg(frame, target, stride, bigEndian, error);
    if (bpp == 0) {
        Fail(error, "the camera's picture format is not one this program reads");
        return false;
    }
    // A camera that reports no row length is taken to pack its rows tightly.
    const std::size_t line = frame.bytesPerLine > 0 ? std::size_t(frame.bytesPerLine) : std::size_t(width) * bpp;
    if (line < std::size_t(width) * bpp || (frame.fourcc == V4L2_PIX_FMT_YUYV && width % 2)) {
        Fail(error, "the frame's rows are shorter than its width");
        return false;
    }
    // The last row may come without its padding: two rows of one RGB24 pixel, 4 bytes apart, need
    // 4 + 3 = 7 bytes, not 8.
    if (frame.bytes.size() < line * (height - 1) + std::size_t(width) * bpp) {
        Fail(error, "the frame is shorter than its size");
        return false;
    }
    if (frame.fourcc == V4L2_PIX_FMT_YUYV) {
        if (bigEndian)
            ConvertYuyv<true>(frame.bytes.data(), line, width, height, target, stride);
        else
            ConvertYuyv<false>(frame.bytes.data(), line, width, height, target, stride);
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = frame.bytes.data() + line * y;
        unsigned char* to = target + stride * y;
        switch (frame.fourcc) {
        case V4L2_PIX_FMT_RGB24:
            for (int x = 0; x < width; ++x, from += 3, to += 4)
                Put(to, from[0], from[1], from[2], bigEndian);
            break;
        case V4L2_PIX_FMT_BGR24:
            for (int x = 0; x < width; ++x, from += 3, to += 4)
                Put(to, from[2], from[1], from[0], bigEndian);
            break;
        default:
            for (int x = 0; x < width; ++x, ++from, to += 4)
                Put(to, *from, *from, *from, bigEndian);
        }
    }
    return true;
}

bool PLCA_FrameConverter::ConvertJpeg(const PLCA_Frame& frame, unsigned char* target, std::size_t stride,
                                      bool bigEndian, std::string* error)
{
    // The smallest JPEG is a start marker, a frame header and an end marker.
    if (frame.bytes.size() < 4 || frame.bytes[0] != 0xFF || frame.bytes[1] != 0xD8) {
        Fail(error, "the camera's picture is no JPEG");
        return false;
    }
    // Keeps the size well inside the int that the packet's size field holds.
    if (frame.bytes.size() > std::size_t(64) << 20) {
        Fail(error, "the camera's picture is larger than any frame");
        return false;
    }
    // The decoder is built in a local and moved into the member only once it is open, so m_jpeg is
    // either null or ready to use.
    if (!m_jpeg) {
        auto decoder = std::make_unique<PLCA_JpegDecoder>();
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        decoder->context = codec ? avcodec_alloc_context3(codec) : nullptr;
        decoder->packet = av_packet_alloc();
        decoder->picture = av_frame_alloc();
        if (!decoder->context || !decoder->packet || !decoder->picture) {
            Fail(error, "the camera's picture decoder could not be made");
            return false;
        }
        // One packet is sent and one picture is expected straight back; frame threading would
        // delay pictures and break that pairing.
        decoder->context->thread_count = 1;
        // The decoder allocates what the picture's own header claims: never
        // more than the frame's size.
        decoder->context->max_pixels = DecoderPixels(frame);
        if (avcodec_open2(decoder->context, codec, nullptr) < 0) {
            Fail(error, "the camera's picture decoder could not be made");
            return false;
        }
        m_jpeg = std::move(decoder);
    }
    PLCA_JpegDecoder& jpeg = *m_jpeg;
    // Set again for each frame, since a kept decoder may be given a frame of another size than the
    // one it was opened for.
    jpeg.context->max_pixels = DecoderPixels(frame);
    // FFmpeg reads a little past a packet's end: the padding it asks for.
    jpeg.padded.assign(frame.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(jpeg.padded.data(), frame.bytes.data(), frame.bytes.size());
    // The packet only borrows these bytes. Its pointer is cleared right after sending, because the
    // vector is refilled for the next frame and may move.
    jpeg.packet->data = jpeg.padded.data();
    jpeg.packet->size = int(frame.bytes.size());
    const int sent = avcodec_send_packet(jpeg.context, jpeg.packet);
    jpeg.packet->data = nullptr;
    jpeg.packet->size = 0;
    if (sent < 0 || avcodec_receive_frame(jpeg.context, jpeg.picture) < 0) {
        Fail(error, "the camera's picture could not be decoded");
        return false;
    }
    AVFrame& picture = *jpeg.picture;
    // Size, range and format are all read before any unref, which resets the picture's fields.
    // From here on each return path releases the picture.
    const bool fits = picture.width == frame.width && picture.height == frame.height;
    bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat planes = PlaneFormat(picture.format, fullRange);
    if (!fits) {
        av_frame_unref(&picture);
        Fail(error, "the camera's picture is not the size the camera gave");
        return false;
    }
    const AVPixelFormat words = bigEndian ? AV_PIX_FMT_ARGB : AV_PIX_FMT_BGRA;
    // Reuses the scaler while size and formats stay the same; otherwise the old one is freed and a
    // new one returned, so the result must replace the stored pointer.
    jpeg.scaler = sws_getCachedContext(jpeg.scaler, frame.width, frame.height, planes, frame.width, frame.height,
                                       words, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                       nullptr);
    if (!jpeg.scaler) {
        av_frame_unref(&picture);
        Fail(error, "the camera's picture has planes this program does not read");
        return false;
    }
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    // Repeated for each frame because the lookup above takes no range, and the range can change
    // while size and planes do not. The output is full range; 0 and the two values of 1 << 16
    // leave brightness, contrast and saturation neutral.
    sws_setColorspaceDetails(jpeg.scaler, bt601, fullRange ? 1 : 0, bt601, 1, 0, 1 << 16, 1 << 16);
    std::uint8_t* out[4] = {target, nullptr, nullptr, nullptr};
    const int outStride[4] = {int(stride), 0, 0, 0};
    const int rows = sws_scale(jpeg.scaler, picture.data, picture.linesize, 0, frame.height, out, outStride);
    av_frame_unref(&picture);
    if (rows != frame.height) {
        Fail(error, "the camera's picture could not be decoded");
        return false;
    }
    return true;
}
