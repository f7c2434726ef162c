/*
 * Turns the pictures and sound that registered callbacks supply into a movie through FFmpeg,
 * written to a file or into a string. A caller registers at most one source of each kind, may
 * store settings atoms, and then starts an export. The export asks the sources for duration and
 * size, chooses encoders the container accepts, then alternates between a picture and the sound up
 * to that picture's end. With two passes the picture loop runs twice, first to measure and then to
 * write. Results come back as a code, with a text for people kept in m_report.
 */
#include "Platform/Movies/PLMV_MovieExport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t kVide = PLMV_FourCC("vide");
constexpr std::uint32_t kSoun = PLMV_FourCC("soun");
constexpr int kSoundRate = 44100;
constexpr int kSoundChannels = 2;
// Sample frames asked of the sound source at once (it gives at most 256).
constexpr int kSoundChunk = 1024;

// One list serves the whole process and is created on first use. It is read without a lock, so it
// has to be set before exports run on other threads.
std::vector<std::string>& MissingEncoders()
{
    static std::vector<std::string> names;
    return names;
}

// A name on the test list counts as absent even when FFmpeg has it, which lets the fallback and
// error paths run on a machine with a full set of encoders.
const AVCodec* FindEncoder(const char* name)
{
    const auto& missing = MissingEncoders();
    if (std::find(missing.begin(), missing.end(), name) != missing.end())
        return nullptr;
    return avcodec_find_encoder_by_name(name);
}

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Spatial quality to libx264's constant rate factor: the best quality short
// of lossless is CRF 18, visually lossless for animation.
int CrfOf(std::uint32_t quality)
{
    // The thresholds are tested from the top down and the first match wins: 0x3FF, the default,
    // gives 18, 0x2FF falls through to 28, and anything from 0x400 up gives 0, which is lossless.
    if (quality >= 0x400)
        return 0;
    if (quality >= 0x3FF)
        return 18;
    if (quality >= 0x300)
        return 23;
    if (quality >= 0x200)
        return 28;
    if (quality >= 0x100)
        return 35;
    return 45;
}

// A quantiser (2 .. 31) for the encoders without a rate factor.
int QscaleOf(std::uint32_t quality)
{
    // Maps linearly, with low numbers meaning better pictures: quality 0x3FF gives 31 - 29 = 2,
    // 0x200 gives 31 - 14 = 17 and 0 gives 31. The clamp holds values a little above 0x3FF at 2.
    return std::clamp(31 - int(quality * 29 / 0x3FF), 2, 31);
}

// How one codec code is encoded. EncodingOf fills these fields by position, so a new field belongs
// at the end; one put in the middle would shift the values in its table.
struct Encoding
{
    const char* encoder = "libx264";
    const char* fallback = nullptr;
    bool yuv420 = true;
    // The coded sides are multiples of this.
    int align = 1;
    // A format of fixed size, rate, pixels and sound rate (DV), when set.
    int fixedWidth = 0;
    int fixedHeight = 0;
    // A numerator of 0 means no fixed rate: Export then takes the rate from the settings or the
    // source.
    AVRational fixedRate{0, 1};
    AVPixelFormat fixedFormat = AV_PIX_FMT_NONE;
    // The rate the sound encoder runs at. When it differs from kSoundRate, the resampler changes
    // the rate and must be drained at the end.
    int soundRate = kSoundRate;
};

Encoding EncodingOf(std::uint32_t codecType)
{
    switch (codecType) {
    case PLMV_FourCC("mp4v"): return {"mpeg4", nullptr, true};
    case PLMV_FourCC("rle "): return {"qtrle", nullptr, false};
    case PLMV_FourCC("cvid"): return {"cinepak", nullptr, false, 4};
    // The one format here with everything fixed: pictures are fitted into 720 by 576 at 25 frames
    // a second, and the 44100 Hz sound is resampled to 48000.
    case PLMV_FourCC("dvcp"): return {"dvvideo", nullptr, false, 1, 720, 576, {25, 1}, AV_PIX_FMT_YUV420P, 48000};
    case PLMV_FourCC("png "): return {"png", nullptr, false};
    case PLMV_FourCC("jpeg"): return {"mjpeg", nullptr, false};
    case PLMV_FourCC("apcn"): return {"prores_ks", "prores", false};
    // Unknown codes land here together with the default "avc1", so an unrecognised setting still
    // gives a movie, in H.264 or, without that encoder, in MPEG-4.
    default: return {"libx264", "mpeg4", true};
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Atoms

const std::vector<std::uint8_t>* PLMV_AtomContainer::Find(std::uint32_t parent, std::uint32_t child) const
{
    // The pointer leads into the container itself, so it should not be kept across a change to the
    // atoms. Null means the atom is absent; an atom stored with no bytes gives a pointer to an
    // empty vector.
    const auto it = m_atoms.find({parent, child});
    return it == m_atoms.end() ? nullptr : &it->second;
}

void PLMV_AtomContainer::Set(std::uint32_t parent, std::uint32_t child, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Replaces whatever was stored under the same pair, including its length: a 4-byte value set
    // over an 18-byte atom leaves 4 bytes.
    m_atoms[{parent, child}].assign(bytes, bytes + size);
}

void PLMV_AtomContainer::SetU32(std::uint32_t parent, std::uint32_t child, std::uint32_t value)
{
    // Stored with the high byte first whatever the host's byte order, which is the order U32
    // reads: 0x00030D40 becomes 00 03 0D 40.
    const std::uint8_t bytes[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                                   std::uint8_t(value)};
    Set(parent, child, bytes, 4);
}

void PLMV_AtomContainer::SetU16(std::uint32_t parent, std::uint32_t child, std::uint16_t value)
{
    const std::uint8_t bytes[2] = {std::uint8_t(value >> 8), std::uint8_t(value)};
    Set(parent, child, bytes, 2);
}

std::uint32_t PLMV_AtomContainer::U32(std::uint32_t parent, std::uint32_t child, std::size_t at,
                                      std::uint32_t fallback) const
{
    const auto* data = Find(parent, child);
    // An atom too short for the field counts as missing. Reading at offset 10 needs 14 bytes, so a
    // 12-byte atom gives the fallback and nothing is read past its end.
    if (!data || data->size() < at + 4)
        return fallback;
    const std::uint8_t* p = data->data() + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint16_t PLMV_AtomContainer::U16(std::uint32_t parent, std::uint32_t child, std::size_t at,
                                      std::uint16_t fallback) const
{
    const auto* data = Find(parent, child);
    if (!data || data->size() < at + 2)
        return fallback;
    const std::uint8_t* p = data->data() + at;
    // The bytes are widened to int before the shift, so the high byte is kept: 00 20 reads as 32.
    return std::uint16_t(p[0] << 8 | p[1]);
}

// ---------------------------------------------------------------------------
// One export's FFmpeg objects.

struct PLMV_MovieExport::Run
{
    // Releases whatever an export got as far as creating; the FFmpeg calls accept null, so an
    // early return needs no cleanup of its own for these objects. The output is closed before the
    // format context is freed, because CloseOutput reaches it through that context.
    ~Run()
    {
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        CloseOutput();
        avformat_free_context(format);
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_audio_fifo_free(fifo);
        av_frame_free(&picture);
        av_frame_free(&samples);
        av_packet_free(&packet);
    }

    // Stays null in a measuring pass. Drain takes that as the sign to count packets and drop them.
    AVFormatContext* format = nullptr;
    // The two streams belong to the format context and go with it, so the destructor does not free
    // them.
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* samples = nullptr;
    AVPacket* packet = nullptr;
    // Sample frames already handed to the sound encoder, counted at the encoder's rate. It is also
    // the timestamp of the next sound frame.
    std::int64_t soundPts = 0;
    std::string failure;
    // The output is our own memory, not a file.
    bool customOutput = false;

    // Flushes and closes the output; false when that failed.
    bool CloseOutput()
    {
        // Closing also sets pb to null, so a second call, such as the destructor's after Export
        // has closed the output, does nothing and reports success.
        if (!format || !format->pb)
            return true;
        if (customOutput) {
            // The flush pushes the last buffered bytes through MemoryOutput, and the error is read
            // before the context that holds it is freed. The buffer is taken from the context, not
            // from the block first allocated, since FFmpeg may have replaced it; avio_context_free
            // does not free it.
            avio_flush(format->pb);
            const bool written = format->pb->error >= 0;
            av_freep(&format->pb->buffer);
            avio_context_free(&format->pb);
            return written;
        }
        // Such formats do their own input and output, so there is no file here for Export to
        // close.
        if (format->oformat->flags & AVFMT_NOFILE)
            return true;
        return avio_closep(&format->pb) >= 0;
    }
};

namespace {

// A movie written into memory: the muxer seeks back to finish its header,
// so the bytes grow where it writes.
struct MemoryOutput
{
    // 1 GiB. Both Write and Seek hold to it, so the string cannot grow past it and the casts to
    // size_t stay in range.
    static constexpr std::int64_t kLimit = std::int64_t(1) << 30;
    std::string* bytes = nullptr;
    // Where the next write goes. It can lie before the end, when the muxer returns to patch its
    // header, or past it after a seek.
    std::int64_t at = 0;

    // Overwrites inside the string and grows it only past the end. With 100 bytes held, 20 bytes
    // written at 40 leave the length at 100; written at 90 they make it 110. A gap left by a seek
    // beyond the end is filled with zeros by resize.
    static int Write(void* opaque, std::uint8_t* data, int size)
    {
        auto* out = static_cast<MemoryOutput*>(opaque);
        if (size <= 0)
            return 0;
        if (out->at + size > kLimit)
            return AVERROR(ENOMEM);
        if (std::size_t(out->at + size) > out->bytes->size())
            out->bytes->resize(std::size_t(out->at + size));
        std::memcpy(out->bytes->data() + out->at, data, std::size_t(size));
        out->at += size;
        return size;
    }
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* out = static_cast<MemoryOutput*>(opaque);
        // FFmpeg may add the force bit to any origin, so it is removed before the comparisons.
        whence &= ~AVSEEK_FORCE;
        const auto size = std::int64_t(out->bytes->size());
        // This is a question about the length, not a move: the write position must stay where it
        // is.
        if (whence == AVSEEK_SIZE)
            return size;
        // An unknown origin becomes -1 and is refused below. Going past the end is allowed up to
        // the limit; the string grows at the next write, not here.
        const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? out->at : whence == SEEK_END ? size : -1;
        if (base < 0 || base + offset < 0 || base + offset > kLimit)
            return AVERROR(EINVAL);
        out->at = base + offset;
        return out->at;
    }
};

} // namespace

PLMV_MovieExport::PLMV_MovieExport(std::uint32_t subtype)
    : m_subtype(subtype)
{
}

PLMV_MovieExport::~PLMV_MovieExport() = default;

// Registers the callbacks that Export will call later, so ref must stay usable until the last
// export is done. It is handed back as given and may be null.
int PLMV_MovieExport::AddDataSource(std::uint32_t kind, std::int32_t timeScale, std::int32_t* trackID,
                                    PLMV_PropertyProc property, PLMV_DataProc data, void* ref)
{
    if ((kind != kVide && kind != kSoun) || timeScale <= 0 || !trackID || !property || !data)
        return kParamErr;
    // Export keeps one pointer for each kind, so a second source of the same kind is refused
    // instead of silently replacing the first.
    for (const Source& source : m_sources)
        if (source.kind == kind)
            return kParamErr;
    // Track IDs count from 1 in the order of adding: sound added before video gets 1 and the video
    // 2. The callbacks receive the ID back with each property request.
    Source source{kind, timeScale, std::int32_t(m_sources.size() + 1), property, data, ref};
    *trackID = source.trackID;
    m_sources.push_back(source);
    return 0;
}

int PLMV_MovieExport::GetSettingsAsAtomContainer(PLMV_AtomContainer& out) const
{
    out = m_settings;
    return 0;
}

// Nothing is checked here. Export reads the atoms one field at a time, and a field that is missing
// or cut short takes its default there.
int PLMV_MovieExport::SetSettingsFromAtomContainer(const PLMV_AtomContainer& settings)
{
    m_settings = settings;
    return 0;
}

bool PLMV_MovieExport::HasEncoder(const char* name)
{
    return FindEncoder(name) != nullptr;
}

void PLMV_MovieExport::SetMissingEncodersForTesting(std::vector<std::string> names)
{
    // Replaces the whole list, and the change lasts for later exports by any object until it is
    // set again; an empty list hides nothing.
    MissingEncoders() = std::move(names);
}

namespace {

// Sends a frame (null flushes) and writes or drops every packet it gives.
int Drain(AVCodecContext* codec, AVFrame* frame, AVPacket* packet, AVFormatContext* format, AVStream* stream,
          std::int64_t* bytes = nullptr)
{
    // Since the loop below empties the encoder after each frame, the next send is not turned away
    // for want of room. After a null frame the encoder is finished and takes no further input.
    int result = avcodec_send_frame(codec, frame);
    if (result < 0)
        return result;
    for (;;) {
        result = avcodec_receive_packet(codec, packet);
        // Needing more input and having been fully flushed are both normal ends. An encoder that
        // looks ahead may give no packet for the first frames and several later.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return result;
        // The size is added before the write, because av_interleaved_write_frame takes the packet
        // over and leaves it blank.
        if (bytes)
            *bytes += packet->size;
        if (format) {
            // The encoder counts in its own time base, while the muxer may have chosen another for
            // the stream when the header was written. Picture 3 at 1/25 becomes 1536 in a stream
            // of 1/12800.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            result = av_interleaved_write_frame(format, packet);
            if (result < 0)
                return result;
        } else {
            av_packet_unref(packet);
        }
    }
}

// Where a picture of that shape (width over height) lies in a coded
// frame shown at `shown`: as large as it fits, centred, on even pixels so
// that the chroma planes line up.
struct Region
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Compares display shapes, not pixel counts, so it also works for frames with non-square pixels. A
// 2:1 picture in a 720 by 576 frame shown at 16:9 gets height 576 * 1.778 / 2 = 512 and starts at
// y 32. A square one shown at 4:3 gets width 540 and starts at x 90. Equal shapes fill the frame.
Region Letterbox(double picture, double shown, int codedWidth, int codedHeight)
{
    Region region{0, 0, codedWidth, codedHeight};
    if (picture > shown)
        region.height = std::max(2, int(codedHeight * shown / picture + 0.5) & ~1);
    else if (picture < shown)
        region.width = std::max(2, int(codedWidth * picture / shown + 0.5) & ~1);
    // The division comes before the mask, so an odd margin is rounded down to an even one: a width
    // of 538 in 720 leaves 91 on each side, and the picture starts at 90.
    region.x = (codedWidth - region.width) / 2 & ~1;
    region.y = (codedHeight - region.height) / 2 & ~1;
    return region;
}

// Black in every plane of a planar YUV picture (limited range).
void FillBlack(AVFrame* picture)
{
    // Luma 16 and chroma 128 are black in limited range. One byte is written for each sample, so
    // the format must have 8-bit planes. Chroma sizes round up: in 4:2:0 a 720 by 576 frame has
    // chroma planes of 360 by 288. Rows are filled one by one because linesize may exceed the
    // visible width.
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    if (!format)
        return;
    for (int plane = 0; plane < 3 && picture->data[plane]; ++plane) {
        const int rows = plane == 0 ? picture->height : AV_CEIL_RSHIFT(picture->height, format->log2_chroma_h);
        const int bytes = plane == 0 ? picture->width : AV_CEIL_RSHIFT(picture->width, format->log2_chroma_w);
        for (int y = 0; y < rows; ++y)
            std::memset(picture->data[plane] + std::ptrdiff_t(y) * picture->linesize[plane], plane == 0 ? 16 : 128,
                        std::size_t(bytes));
    }
}

// The file name's extension, without its dot; empty without one.
std::string ExtensionOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/a.b/movie" has no extension, while
    // "clip.final.mov" gives "mov".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

// The codec as FFmpeg describes it to people.
std::string CodecName(const AVCodec* codec)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->id);
    return descriptor && descriptor->long_name ? descriptor->long_name : codec->name;
}

// The result of the removal is ignored, so callers may name files that were perhaps never created.
void RemoveFile(const std::string& path)
{
    if (!path.empty())
        std::remove(path.c_str());
}

} // namespace

int PLMV_MovieExport::DoExport(const std::string& path)
{
    return Export(path, nullptr);
}

// The string is cleared on entry and again on failure, so a caller finds either a whole movie or
// nothing in it.
int PLMV_MovieExport::DoExportToMemory(const std::string& extension, std::string& out)
{
    out.clear();
    if (m_subtype == kGraphicsSubtype || extension.empty()) {
        m_report = "Only a movie container is written into memory.";
        return kParamErr;
    }
    // No file of this name is made; its extension is what FFmpeg chooses the container by.
    const int result = Export("memory." + extension, &out);
    if (result != 0)
        out.clear();
    return result;
}

// Does the work of both public exports; a null memory means path is written. Settings and codecs
// are settled before a picture is requested, so a refused combination costs no drawing. Each pass
// then builds its own Run, loops over the pictures, flushes the encoders and, when writing,
// finishes the container. On success m_report may still hold a note, such as a fallback encoder,
// so the return code alone tells whether the export worked.
int PLMV_MovieExport::Export(const std::string& path, std::string* memory)
{
    // The encoders' own chatter stays out of the program's output.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    m_report.clear();
    m_videoRequests = 0;
    const Source* videoSource = nullptr;
    const Source* soundSource = nullptr;
    // These pointers lead into m_sources, so a callback must not add a source while the export
    // runs: growing the vector could move its elements.
    for (const Source& source : m_sources)
        (source.kind == kVide ? videoSource : soundSource) = &source;
    if (!videoSource) {
        m_report = "The export has no video source.";
        return kParamErr;
    }
    // Image exports take the picture source alone and leave the rest of this method, sound and
    // container choice included, unused.
    if (m_subtype == kGraphicsSubtype)
        return ExportImages(path, *videoSource);

    // What the sources say of themselves.
    PLMV_TimeRecord duration;
    // A callback's own error code is passed on unchanged, here and for the properties below, and
    // no report text is added.
    int result = videoSource->property(videoSource->ref, videoSource->trackID, PLMV_FourCC("dura"), &duration);
    if (result != 0)
        return result;
    std::int32_t fixedWidth = 0, fixedHeight = 0;
    if ((result = videoSource->property(videoSource->ref, videoSource->trackID, PLMV_FourCC("wdth"), &fixedWidth))
        || (result = videoSource->property(videoSource->ref, videoSource->trackID, PLMV_FourCC("hegt"), &fixedHeight)))
        return result;
    // The sizes come as 16.16 fixed point: 83886080 / 65536 = 1280. A fraction is dropped.
    const int width = fixedWidth / 65536, height = fixedHeight / 65536;
    // A sample lasts 100 units; the duration is one unit short of the end.
    const std::int64_t frames = duration.value < 0 ? 0 : duration.value / 100 + 1;
    // With 100 units to a frame, a duration of 2499 gives 24 + 1 = 25 frames and 0 gives one; a
    // negative duration gives none and is refused here.
    if (width <= 0 || height <= 0 || frames <= 0) {
        m_report = "The movie has no frame to write.";
        return kInvalidMovie;
    }
    std::int64_t soundFrames = 0;
    if (soundSource) {
        PLMV_TimeRecord soundDuration;
        result = soundSource->property(soundSource->ref, soundSource->trackID, PLMV_FourCC("dura"), &soundDuration);
        if (result != 0)
            return result;
        soundFrames = soundDuration.value;
    }

    // The atom is read at fixed offsets: codec at 0, depth at 8, quality at 10. The fields fall
    // back separately, so an atom of just 8 bytes sets the codec and leaves depth 24 and quality
    // 0x3FF.
    const std::uint32_t codecType = m_settings.U32(kVide, PLMV_FourCC("sptl"), 0, PLMV_FourCC("avc1"));
    const int depth = m_settings.U16(kVide, PLMV_FourCC("sptl"), 8, 24) == 32 ? 32 : 24;
    const std::uint32_t quality = m_settings.U32(kVide, PLMV_FourCC("sptl"), 10, 0x3FF);
    // In bytes a second, as the multiplication by 8 further down shows; 0 means none was asked. It
    // takes effect in the second of two passes.
    const std::uint32_t dataRate = m_settings.U32(kVide, PLMV_FourCC("drat"), 0, 0);
    const std::uint32_t keyRate = m_settings.U32(kVide, PLMV_FourCC("tprl"), 8, 0);
    // A sound track switched off leaves the sound source unasked.
    if (const auto* enso = m_settings.Find(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"));
        enso && !enso->empty() && (*enso)[0] == 0)
        soundSource = nullptr;
    const auto* multiPassAtom = m_settings.Find(kVide, PLMV_FourCC("mpss"));
    const bool multiPass = multiPassAtom && !multiPassAtom->empty() && (*multiPassAtom)[0] != 0;
    const std::uint32_t soundCodec = m_settings.U32(kSoun, PLMV_FourCC("ssct"), 0, PLMV_FourCC("aac "));
    const std::uint32_t soundBitRate = m_settings.U32(kSoun, PLMV_FourCC("sbrt"), 0, 192000);

    const Encoding encoding = EncodingOf(codecType);
    const AVCodec* videoCodec = FindEncoder(encoding.encoder);
    if (!videoCodec && encoding.fallback) {
        videoCodec = FindEncoder(encoding.fallback);
        if (videoCodec)
            m_report = std::string(encoding.encoder) + " is not available; the video is encoded with "
                       + encoding.fallback + ".";
    }
    if (!videoCodec) {
        m_report = std::string("No encoder ") + encoding.encoder + " is available.";
        return kNoCodec;
    }
    // What the container named by the file's extension holds is known
    // before a frame is drawn: a codec it refuses would fail only once the
    // movie starts, as "Invalid argument".
    const AVOutputFormat* container = av_guess_format(nullptr, path.c_str(), nullptr);
    // An unknown container passes, and the failure is reported when the output context is made.
    // avformat_query_codec answers 0 for a definite no and a negative code when it cannot tell, so
    // comparing with 0 refuses just the definite case.
    auto holds = [container](AVCodecID id) {
        return !container || avformat_query_codec(container, id, FF_COMPLIANCE_NORMAL) != 0;
    };
    const std::string extension = ExtensionOf(path);
    if (!holds(videoCodec->id)) {
        std::string label = CodecLabel(m_subtype, codecType);
        if (label.empty())
            label = CodecName(videoCodec);
        // The suggestions are narrowed to codecs that this FFmpeg build can encode and this
        // container accepts, so the message does not send the user to another dead end.
        const std::vector<std::string> held = CodecLabelsHeld(m_subtype, [&holds](const char* encoder) {
            const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
            return codec && holds(codec->id);
        });
        std::string choose;
        // Joins the names as a sentence would: one gives "A", two give "A or B", three give "A, B
        // or C".
        for (std::size_t i = 0; i < held.size(); ++i)
            choose += (i == 0 ? "" : i + 1 == held.size() ? " or " : ", ") + held[i];
        m_report = "A movie named ." + extension + " cannot hold " + label + " video: "
                   + (choose.empty() ? std::string() : "choose " + choose + " in the movie settings, or ")
                   + "name the movie .mov.";
        return kNoCodec;
    }
    // PCM sound goes where the container takes it; a container that does
    // not (MP4) gets the sound as AAC rather than no movie at all.
    bool pcmSound = soundCodec == PLMV_FourCC("sowt") || soundCodec == PLMV_FourCC("twos");
    // "twos" stores the high byte first and "sowt" the low byte first. The encoder arranges the
    // bytes, so both are fed the same native 16-bit samples.
    const char* soundEncoder = soundCodec == PLMV_FourCC("twos") ? "pcm_s16be" : pcmSound ? "pcm_s16le" : "aac";
    std::string soundNote;
    if (soundSource && soundFrames > 0 && pcmSound) {
        const AVCodec* pcm = FindEncoder(soundEncoder);
        // The switch is made only when the container refuses PCM and accepts AAC; otherwise the
        // chosen encoder stands. The note waits in its own string and joins the report once the
        // export has succeeded.
        if (pcm && !holds(pcm->id) && holds(AV_CODEC_ID_AAC)) {
            soundEncoder = "aac";
            pcmSound = false;
            soundNote = "A movie named ." + extension + " cannot hold uncompressed sound: its sound is AAC.";
        }
    }
    const bool x264 = std::strcmp(videoCodec->name, "libx264") == 0;
    // A frame lasts 100 units, so a time scale of 2500 means 25 frames a second and 2997 means
    // 29.97.
    const AVRational sourceRate{videoSource->timeScale, 100};
    // The movie runs at the format's own rate, else at the rate the
    // settings ask (0: the source's); it takes the source's frames at its
    // times.
    AVRational frameRate = sourceRate;
    if (encoding.fixedRate.num > 0) {
        frameRate = encoding.fixedRate;
    } else if (const std::uint32_t asked = m_settings.U32(kVide, PLMV_FourCC("tprl"), 4, 0); asked >= 0x10000) {
        // The asked rate is 16.16 fixed point, reduced to a small fraction: 819200 / 65536 becomes
        // 25/2, or 12.5 frames a second. Values below 0x10000, less than one frame a second, are
        // passed over, and the rate is capped at 1000.
        av_reduce(&frameRate.num, &frameRate.den, std::min<std::uint32_t>(asked, 1000u << 16), 65536, INT32_MAX);
    }
    // Keeps the playing time when the rate changes: 25 frames at 25 a second become 30 at 30 a
    // second. Rounding up keeps the tail, so 10 frames at 15 a second become 17 at 25, not 16.
    const std::int64_t outFrames =
        av_rescale_rnd(frames, std::int64_t(frameRate.num) * sourceRate.den, std::int64_t(frameRate.den) * sourceRate.num,
                       AV_ROUND_UP);
    const int soundRate = encoding.soundRate;
    // Two passes keep their statistics beside a file.
    const int passes = multiPass && x264 && !memory ? 2 : 1;
    // The AVIO context holds this object's address, and a Run may flush through it in its
    // destructor. It is therefore declared outside the loop and outlives each Run.
    MemoryOutput memoryOutput{memory, 0};
    // A failed export leaves nothing behind.
    auto discard = [&] {
        if (memory)
            memory->clear();
        else
            RemoveFile(path);
    };
    const std::string statsPath = path + ".pass";

    auto cleanStats = [&] {
        // libx264 writes its statistics and macroblock-tree files under temporary names and
        // renames them when it closes. The list covers both stages, so a pass that stopped halfway
        // is cleaned up too.
        if (passes == 2)
            for (const char* suffix : {"", ".temp", ".mbtree", ".mbtree.temp"})
                RemoveFile(statsPath + suffix);
    };

    std::int64_t firstPassRate = 0;
    // With one pass, pass 1 already writes. With two, the Run of the first is destroyed at the end
    // of its turn, and closing its encoder completes the statistics file that the second one
    // reads.
    for (int pass = 1; pass <= passes; ++pass) {
        const bool writing = pass == passes;
        Run run;
        run.packet = av_packet_alloc();
        run.picture = av_frame_alloc();
        if (!run.packet || !run.picture)
            return -108;

        if (writing) {
            if (avformat_alloc_output_context2(&run.format, nullptr, nullptr, path.c_str()) < 0 || !run.format) {
                m_report = "No container is known for " + path + ".";
                cleanStats();
                return kParamErr;
            }
        }

        // The video encoder.
        run.video = avcodec_alloc_context3(videoCodec);
        if (!run.video)
            return -108;
        AVPixelFormat sourceFormat = depth == 32 ? AV_PIX_FMT_ARGB : AV_PIX_FMT_RGB24;
        AVPixelFormat codedFormat = AV_PIX_FMT_YUV420P;
        int codedWidth = width, codedHeight = height;
        // The encoder's name is tested as well as the table, because a fallback may have been
        // taken. A 1281 by 721 picture is coded as 1280 by 720, and a side of 1 becomes 2.
        if (encoding.yuv420 || x264 || !std::strcmp(videoCodec->name, "mpeg4")) {
            // 4:2:0 needs even sizes.
            codedWidth = std::max(2, width & ~1);
            codedHeight = std::max(2, height & ~1);
        } else if (videoCodec->pix_fmts) {
            // Takes the encoder's format that loses least from the source's; at depth 32 losing
            // the alpha channel counts as a loss.
            codedFormat = avcodec_find_best_pix_fmt_of_list(videoCodec->pix_fmts, sourceFormat, depth == 32, nullptr);
        }
        if (encoding.align > 1) {
            // Rounds down to a multiple but never to 0: with 4, a width of 322 becomes 320 and a
            // width of 3 becomes 4.
            codedWidth = std::max(encoding.align, width / encoding.align * encoding.align);
            codedHeight = std::max(encoding.align, height / encoding.align * encoding.align);
        }
        if (encoding.fixedWidth > 0) {
            codedWidth = encoding.fixedWidth;
            codedHeight = encoding.fixedHeight;
            codedFormat = encoding.fixedFormat;
        }
        run.video->width = codedWidth;
        run.video->height = codedHeight;
        run.video->pix_fmt = codedFormat;
        // A format of fixed size (DV) shows its frame at 4:3 or 16:9, the one
        // nearer the picture's shape, flagged through the pixels' aspect;
        // the picture keeps its shape inside it, bars filling the rest.
        AVRational shownAspect{width, height};
        Region region{0, 0, codedWidth, codedHeight};
        if (encoding.fixedWidth > 0) {
            const double picture = double(width) / height;
            shownAspect = picture >= 1.55 ? AVRational{16, 9} : AVRational{4, 3};
            // Pixel shape is the shown shape times coded height over coded width. For 720 by 576
            // shown at 4:3 that is 2304:2160, or 16:15; at 16:9 it is 64:45.
            av_reduce(&run.video->sample_aspect_ratio.num, &run.video->sample_aspect_ratio.den,
                      std::int64_t(shownAspect.num) * codedHeight, std::int64_t(shownAspect.den) * codedWidth, 1 << 16);
            region = Letterbox(picture, av_q2d(shownAspect), codedWidth, codedHeight);
        }
        // One tick is one frame, so a picture's timestamp is simply its number: at 25 frames a
        // second, picture 7 shows at 0.28 seconds.
        run.video->time_base = av_inv_q(frameRate);
        run.video->framerate = frameRate;
        // The cap keeps the conversion to int in range. With 0 the encoder keeps its own spacing
        // of key frames.
        if (keyRate > 0)
            run.video->gop_size = int(std::min<std::uint32_t>(keyRate, 100000));
        if (x264) {
            if (pass == 1)
                av_opt_set_int(run.video->priv_data, "crf", CrfOf(quality), 0);
            // Both passes must name the same file: the first writes its measurements there and the
            // second reads them.
            if (passes == 2)
                av_opt_set(run.video->priv_data, "stats", statsPath.c_str(), 0);
            // The second pass spends the bits the first measured at the
            // rate factor (or the data rate asked), now spread where they
            // count most.
            if (pass == 2) {
                // A data rate of 500000 bytes asks for 4000000 bits a second. Without one, the
                // rate measured in the first pass is used, held at 8000 or more so that the
                // encoder is not given a target of zero.
                run.video->bit_rate = dataRate > 0 ? std::int64_t(dataRate) * 8 : std::max<std::int64_t>(firstPassRate, 8000);
            }
        } else if (!std::strcmp(videoCodec->name, "mpeg4") || !std::strcmp(videoCodec->name, "mjpeg")) {
            // These encoders are run at a constant quantiser. FFmpeg expects it in lambda units,
            // hence the factor; without the flag, global_quality would not set the quantiser.
            run.video->flags |= AV_CODEC_FLAG_QSCALE;
            run.video->global_quality = FF_QP2LAMBDA * QscaleOf(quality);
            if (!std::strcmp(videoCodec->name, "mjpeg"))
                run.video->color_range = AVCOL_RANGE_JPEG;
        }
        if (passes == 2)
            run.video->flags |= pass == 1 ? AV_CODEC_FLAG_PASS1 : AV_CODEC_FLAG_PASS2;
        // Must be set before the encoder opens, since that is when it decides to put its parameter
        // sets in the extradata instead of the stream. A measuring pass has no format and does not
        // need it.
        if (run.format && (run.format->oformat->flags & AVFMT_GLOBALHEADER))
            run.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((result = avcodec_open2(run.video, videoCodec, nullptr)) < 0) {
            m_report = "The video encoder " + std::string(videoCodec->name) + " does not open: " + ErrorText(result);
            cleanStats();
            return kNoCodec;
        }
        // av_frame_get_buffer works out the planes from these three fields, so they are set first.
        run.picture->format = codedFormat;
        run.picture->width = codedWidth;
        run.picture->height = codedHeight;
        if (av_frame_get_buffer(run.picture, 0) < 0)
            return -108;

        if (writing) {
            run.videoStream = avformat_new_stream(run.format, nullptr);
            if (!run.videoStream)
                return -108;
            // This is a wish that the muxer may change when the header is written. The parameters
            // are copied after the encoder has opened, so that they include its extradata.
            run.videoStream->time_base = run.video->time_base;
            run.videoStream->avg_frame_rate = frameRate;
            avcodec_parameters_from_context(run.videoStream->codecpar, run.video);
        }

        // The sound encoder, in the writing pass only.
        const bool withSound = writing && soundSource && soundFrames > 0;
        if (withSound) {
            const bool pcm = pcmSound;
            const char* name = soundEncoder;
            const AVCodec* codec = FindEncoder(name);
            if (!codec) {
                m_report = std::string("No sound encoder ") + name + " is available.";
                return kNoCodec;
            }
            run.sound = avcodec_alloc_context3(codec);
            if (!run.sound)
                return -108;
            run.sound->sample_rate = soundRate;
            av_channel_layout_default(&run.sound->ch_layout, kSoundChannels);
            // The PCM encoders take packed 16-bit samples and FFmpeg's AAC encoder takes one plane
            // of floats per channel.
            run.sound->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
            run.sound->time_base = AVRational{1, soundRate};
            if (!pcm)
                run.sound->bit_rate = soundBitRate;
            if (run.format->oformat->flags & AVFMT_GLOBALHEADER)
                run.sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if ((result = avcodec_open2(run.sound, codec, nullptr)) < 0) {
                m_report = "The sound encoder does not open: " + ErrorText(result);
                return kNoCodec;
            }
            run.soundStream = avformat_new_stream(run.format, nullptr);
            if (!run.soundStream)
                return -108;
            run.soundStream->time_base = run.sound->time_base;
            avcodec_parameters_from_context(run.soundStream->codecpar, run.sound);
            // The input side is what the sound source must deliver: packed 16-bit stereo at 44100
            // Hz. The resampler is used at equal rates too, because it also converts the samples
            // to the encoder's format.
            if (swr_alloc_set_opts2(&run.resampler, &run.sound->ch_layout, run.sound->sample_fmt, soundRate,
                                    &run.sound->ch_layout, AV_SAMPLE_FMT_S16, kSoundRate, 0, nullptr)
                    < 0
                || swr_init(run.resampler) < 0)
                return -108;
            // The size is a starting capacity; writing more makes the queue grow.
            run.fifo = av_audio_fifo_alloc(run.sound->sample_fmt, kSoundChannels, kSoundChunk);
            run.samples = av_frame_alloc();
            if (!run.fifo || !run.samples)
                return -108;
        }

        if (writing) {
            if (memory) {
                constexpr int kBlock = 1 << 16;
                // The buffer has to come from av_malloc, as FFmpeg may replace or free it. Until a
                // context exists nobody else owns it, so it is freed here if that step fails.
                auto* block = static_cast<unsigned char*>(av_malloc(kBlock));
                run.format->pb = block ? avio_alloc_context(block, kBlock, 1, &memoryOutput, nullptr,
                                                            &MemoryOutput::Write, &MemoryOutput::Seek)
                                       : nullptr;
                if (!run.format->pb) {
                    av_free(block);
                    return -108;
                }
                // Set as soon as the context exists, so that later exits close it as memory and
                // not as a file.
                run.customOutput = true;
                run.format->flags |= AVFMT_FLAG_CUSTOM_IO;
            } else if (!(run.format->oformat->flags & AVFMT_NOFILE)
                       && (result = avio_open(&run.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
                m_report = "The movie file cannot be written: " + ErrorText(result);
                cleanStats();
                return kWriteErr;
            }
            // The streams must exist by now and no packet may be written before this. It may also
            // fix new stream time bases, which Drain reads afterwards.
            if ((result = avformat_write_header(run.format, nullptr)) < 0) {
                m_report = "The movie cannot be started: " + ErrorText(result);
                // Closing comes before discarding. It flushes buffered bytes, which would
                // otherwise land in the string after it had been cleared, and a file is closed
                // before it is removed.
                run.CloseOutput();
                discard();
                cleanStats();
                return kWriteErr;
            }
        }

        // PCM encoders report a frame size of 0, meaning that any length will do; they then get
        // blocks of 1024.
        const int frameSize = run.sound && run.sound->frame_size > 0 ? run.sound->frame_size : kSoundChunk;
        // The next sample frame to ask of the source, at 44100 Hz. It differs from run.soundPts,
        // which counts at the encoder's rate and lags by what is still queued.
        std::int64_t soundAt = 0;
        bool soundEnded = !withSound;
        // Sends whole encoder frames from the queue (all that is left when
        // flushing).
        auto sendSound = [&](bool flush) -> int {
            // With 2500 sample frames queued and a frame size of 1024, two frames go out and 452
            // wait for more sound. A flush sends those 452 as a short frame, which an encoder of
            // fixed frame size accepts only as its last, so flushing belongs at the end.
            while (av_audio_fifo_size(run.fifo) >= frameSize || (flush && av_audio_fifo_size(run.fifo) > 0)) {
                const int n = std::min(frameSize, av_audio_fifo_size(run.fifo));
                // The encoder may still refer to the previous buffer, so the frame lets go of it
                // and gets a new one. Unreferencing also clears the fields, which is why they are
                // filled in again.
                av_frame_unref(run.samples);
                run.samples->nb_samples = n;
                run.samples->format = run.sound->sample_fmt;
                run.samples->sample_rate = soundRate;
                av_channel_layout_copy(&run.samples->ch_layout, &run.sound->ch_layout);
                if (av_frame_get_buffer(run.samples, 0) < 0)
                    return -108;
                av_audio_fifo_read(run.fifo, reinterpret_cast<void**>(run.samples->data), n);
                run.samples->pts = run.soundPts;
                run.soundPts += n;
                const int r = Drain(run.sound, run.samples, run.packet, run.format, run.soundStream);
                if (r < 0)
                    return r;
            }
            return 0;
        };
        // Converts (and at a rate of the format's own, resamples) sound
        // into the queue; null input drains the resampler.
        auto resample = [&](const std::uint8_t** in, int count) -> int {
            // The estimate includes sample frames the resampler still holds from earlier calls;
            // the 16 more are slack.
            const int room = swr_get_out_samples(run.resampler, count) + 16;
            if (room <= 0)
                return 0;
            std::vector<std::uint8_t*> planes(kSoundChannels);
            std::vector<std::vector<std::uint8_t>> storage(kSoundChannels);
            const int bytes = av_get_bytes_per_sample(run.sound->sample_fmt);
            const bool planar = av_sample_fmt_is_planar(run.sound->sample_fmt);
            for (int c = 0; c < (planar ? kSoundChannels : 1); ++c) {
                // Planar formats need a buffer for each channel, packed ones a single buffer with
                // the channels interleaved. For 1000 sample frames that is two buffers of 4000
                // bytes in float, or one of 4000 in 16-bit.
                storage[c].resize(std::size_t(room) * bytes * (planar ? 1 : kSoundChannels));
                planes[c] = storage[c].data();
            }
            const int got = swr_convert(run.resampler, planes.data(), room, in, in ? count : 0);
            if (got < 0)
                return -108;
            if (got > 0 && av_audio_fifo_write(run.fifo, reinterpret_cast<void**>(planes.data()), got) < got)
                return -108;
            return 0;
        };
        // Pulls sound up to the sample frame `until`.
        auto pullSound = [&](std::int64_t until) -> int {
            // Stops at the time asked, at the announced length or when the source runs dry. Sound
            // is taken in whole blocks, so it may run past the time asked; the next call then
            // starts further on.
            while (!soundEnded && soundAt < until && soundAt < soundFrames) {
                PLMV_GetDataParams params;
                params.requestedTime = std::int32_t(soundAt);
                params.sourceTimeScale = soundSource->timeScale;
                int r = soundSource->data(soundSource->ref, &params);
                // An empty answer counts as the end. It would not move the position forward, and
                // the loop would ask for the same time again. The movie goes on without further
                // sound.
                if (r == kEndOfData || (r == 0 && params.actualSampleCount <= 0)) {
                    soundEnded = true;
                    break;
                }
                if (r != 0)
                    return r;
                const auto* description = static_cast<const PLMV_SoundDescription*>(params.desc);
                // The resampler was set up for 16-bit stereo, so anything else would be read with
                // the wrong layout.
                if (!description || description->numChannels != kSoundChannels || description->sampleSize != 16)
                    return kParamErr;
                const int count = params.actualSampleCount;
                const auto* in = static_cast<const std::uint8_t*>(params.dataPtr);
                if ((r = resample(&in, count)) != 0)
                    return r;
                // The position follows what was delivered: 256 sample frames starting at 44032
                // move it to 44288.
                soundAt = std::int64_t(params.actualTime) + count;
                if ((r = sendSound(false)) < 0)
                    return r;
            }
            return 0;
        };

        int failed = 0;
        std::int64_t written = 0;
        std::int64_t codedBytes = 0;
        for (std::int64_t frame = 0; frame < outFrames && failed == 0; ++frame) {
            PLMV_GetDataParams params;
            // The source's frame showing at the movie frame's time.
            const std::int64_t sourceFrame = std::min(
                frames - 1, av_rescale_rnd(frame, std::int64_t(sourceRate.num) * frameRate.den,
                                           std::int64_t(sourceRate.den) * frameRate.num, AV_ROUND_DOWN));
            // Going from 25 to 30 frames a second, movie frame 7 falls at 7 * 25 / 30 = 5.83 and
            // shows source frame 5, requested at time 500. Source frames are thus repeated or
            // skipped, never blended, and the minimum keeps the last request inside the source.
            params.requestedTime = std::int32_t(sourceFrame * 100);
            params.sourceTimeScale = videoSource->timeScale;
            ++m_videoRequests;
            result = videoSource->data(videoSource->ref, &params);
            // A source that ends early is not an error: the pictures written so far make the
            // movie.
            if (result == kEndOfData)
                break;
            if (result != 0) {
                failed = result;
                break;
            }
            const auto* description = static_cast<const PLMV_ImageDescription*>(params.desc);
            if (!description || !params.dataPtr || description->width <= 0 || description->height <= 0) {
                failed = kParamErr;
                break;
            }
            // An explicit BGRA mark is checked before the depth; without it, depth 24 means packed
            // RGB and any other depth is read as ARGB.
            const AVPixelFormat given = description->pixelFormat == PLMV_FourCC("BGRA") ? AV_PIX_FMT_BGRA
                                        : description->depth == 24                    ? AV_PIX_FMT_RGB24
                                                                                      : AV_PIX_FMT_ARGB;
            // The context is reused while its parameters stay the same and rebuilt when a picture
            // arrives in another size or format. It scales to the region, not to the coded frame,
            // so bars are left uncovered.
            run.scaler = sws_getCachedContext(
                run.scaler, description->width, description->height, given, region.width, region.height, codedFormat,
                SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
            // The encoder may still hold earlier pictures for its lookahead. Making the frame
            // writable gives it a buffer of its own when it is shared, so drawing does not change
            // pictures already sent.
            if (!run.scaler || av_frame_make_writable(run.picture) < 0) {
                failed = -108;
                break;
            }
            const auto* pixels = static_cast<const std::uint8_t*>(params.dataPtr);
            const int rowBytes = description->rowBytes;
            std::uint8_t* planes[4] = {run.picture->data[0], run.picture->data[1], run.picture->data[2],
                                       run.picture->data[3]};
            // The planes are local copies of the pointers. Moving them aims the scaler inside the
            // bars while the picture's own pointers stay at the start of its planes.
            if (region.width != codedWidth || region.height != codedHeight) {
                // Bars around the picture: only planar YUV formats have them.
                FillBlack(run.picture);
                const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(codedFormat);
                for (int plane = 0; plane < 3 && planes[plane]; ++plane) {
                    // Chroma offsets shrink with the planes: a picture starting at row 32 starts
                    // at row 16 of a 4:2:0 chroma plane. The even offsets from Letterbox make
                    // these shifts exact.
                    const int x = plane == 0 ? region.x : region.x >> format->log2_chroma_w;
                    const int y = plane == 0 ? region.y : region.y >> format->log2_chroma_h;
                    planes[plane] += std::ptrdiff_t(y) * run.picture->linesize[plane] + x;
                }
            }
            sws_scale(run.scaler, &pixels, &rowBytes, 0, description->height, planes, run.picture->linesize);
            run.picture->pts = frame;
            if ((result = Drain(run.video, run.picture, run.packet, run.format, run.videoStream, &codedBytes)) < 0) {
                m_report = "Encoding failed: " + ErrorText(result);
                failed = kWriteErr;
                break;
            }
            ++written;
            if (withSound) {
                // The end of this frame in sample frames at 44100 Hz: at 25 frames a second 1764
                // after the first and 3528 after the second. Fetching sound in step keeps the two
                // streams close together, so the muxer has little to hold back.
                const std::int64_t until = (frame + 1) * kSoundRate * frameRate.den / frameRate.num;
                if ((result = pullSound(until)) != 0)
                    failed = result;
            }
        }
        if (failed == 0 && written == 0) {
            m_report = "The video source gave no frame.";
            failed = kInvalidMovie;
        }
        // Takes what the source has beyond the last picture, up to its announced length.
        if (failed == 0 && withSound && (result = pullSound(soundFrames)) != 0)
            failed = result;
        // A change of rate keeps some samples back inside the resampler; they are fetched before
        // the queue is measured or flushed.
        if (failed == 0 && withSound && soundRate != kSoundRate && (result = resample(nullptr, 0)) != 0)
            failed = result;
        // A format of fixed rate carries sound with every frame: silence
        // fills up to the last one (else the muxer drops it).
        if (failed == 0 && withSound && encoding.fixedRate.num > 0) {
            // At 48000 Hz, 50 frames at 25 a second need 96000 sample frames. What has been sent
            // plus what is queued is subtracted, and the rest is added as zeros, which are silence
            // in both 16-bit and float samples.
            const std::int64_t wanted = av_rescale_rnd(written, std::int64_t(soundRate) * frameRate.den, frameRate.num,
                                                       AV_ROUND_UP);
            const std::int64_t have = run.soundPts + av_audio_fifo_size(run.fifo);
            if (have < wanted) {
                const int missing = int(wanted - have);
                std::vector<std::vector<std::uint8_t>> storage(kSoundChannels);
                std::vector<std::uint8_t*> planes(kSoundChannels);
                const int bytes = av_get_bytes_per_sample(run.sound->sample_fmt);
                const bool planar = av_sample_fmt_is_planar(run.sound->sample_fmt);
                for (int c = 0; c < (planar ? kSoundChannels : 1); ++c) {
                    storage[c].assign(std::size_t(missing) * bytes * (planar ? 1 : kSoundChannels), 0);
                    planes[c] = storage[c].data();
                }
                if (av_audio_fifo_write(run.fifo, reinterpret_cast<void**>(planes.data()), missing) < missing)
                    failed = -108;
            }
        }
        // Encoders hold pictures back, so a null frame makes them hand over the rest. A measuring
        // pass needs this as well, for its byte count and statistics to be complete.
        if (failed == 0
            && (result = Drain(run.video, nullptr, run.packet, run.format, run.videoStream, &codedBytes)) < 0) {
            m_report = "Encoding failed: " + ErrorText(result);
            failed = kWriteErr;
        }
        if (failed == 0 && withSound) {
            // The order matters: the short last frame must reach the encoder before the null frame
            // that ends its input.
            if ((result = sendSound(true)) < 0
                || (result = Drain(run.sound, nullptr, run.packet, run.format, run.soundStream)) < 0) {
                m_report = "Sound encoding failed: " + ErrorText(result);
                failed = kWriteErr;
            }
        }
        // Comes after the last packet of both streams, because the container's index and final
        // sizes are settled here.
        if (writing && failed == 0 && (result = av_write_trailer(run.format)) < 0) {
            m_report = "The movie cannot be finished: " + ErrorText(result);
            failed = kWriteErr;
        }
        // Output is buffered, so a write can fail after the call that caused it has returned. The
        // stored error is checked first, and closing, which writes the last bytes, is checked as
        // well.
        if (writing && failed == 0 && run.format->pb) {
            if (run.format->pb->error < 0) {
                m_report = "The movie file cannot be written: " + ErrorText(run.format->pb->error);
                failed = kWriteErr;
            }
            if (!run.CloseOutput() && failed == 0) {
                m_report = "The movie file cannot be closed.";
                failed = kWriteErr;
            }
        }
        if (failed != 0) {
            // An output that is already closed is left alone by this call. Only the writing pass
            // has output to discard; statistics are removed after either pass.
            if (writing)
                run.CloseOutput();
            if (writing)
                discard();
            cleanStats();
            // A text set closer to the failure is kept. Cancelling by the user is no fault to
            // explain, so it adds none.
            if (m_report.empty() && failed != kUserCanceled)
                m_report = "A data source failed with " + std::to_string(failed) + ".";
            return failed;
        }
        // The average bit rate of the measuring pass: 1000000 bytes over 50 frames at 25 a second
        // are 8000000 * 25 / 50 = 4000000 bits a second.
        if (pass == 1 && written > 0)
            firstPassRate = codedBytes * 8 * frameRate.num / (std::int64_t(frameRate.den) * written);
    }
    cleanStats();
    if (!soundNote.empty())
        m_report += (m_report.empty() ? "" : " ") + soundNote;
    return 0;
}

// ---------------------------------------------------------------------------

std::uint32_t PLMV_Formats::Version()
{
    // The version the movie layer's callers ask for once the libraries open.
    const bool opens = avformat_version() >= AV_VERSION_INT(59, 0, 0) && avcodec_version() >= AV_VERSION_INT(59, 0, 0)
                       && av_guess_format("mov", nullptr, nullptr) != nullptr;
    // 0 tells the caller that movies are unavailable, because a library is too old or the build
    // has no QuickTime muxer.
    return opens ? 0x04100000u : 0u;
}

bool PLMV_Formats::CanWriteContainer(const std::string& extension)
{
    return !extension.empty() && av_guess_format(nullptr, ("x." + extension).c_str(), nullptr) != nullptr;
}
