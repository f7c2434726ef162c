#pragma once

// The procedure-based movie export, written with FFmpeg. The caller adds
// data sources (one video, at most one sound), each with a property
// call-back (duration, size, settings) and a data call-back that hands over
// one sample at a requested time; DoExport pulls the samples, encodes them
// (libavcodec, libswscale, libswresample) and writes the container
// (libavformat) that the file's extension names.
//
// The settings are atoms keyed by four-character codes under 'vide' and
// 'soun' (and at the root, parent 0), their values big-endian as the movie
// layer stores them:
//   'vide' 'sptl' 14 bytes: codec type, codec component, depth (16 bits),
//                 spatial quality (0x400 lossless .. 0 least)
//   'vide' 'tprl' 12 bytes: temporal quality, frame rate (16.16; the
//                 movie's rate, the source's frames taken at their times;
//                 below 1 the source's own rate), key-frame rate (0 the
//                 encoder's choice)
//   'vide' 'wdth', 'hegt' 4 bytes each: the movie's size (16.16)
//   root 'envi', 'enso' 1 byte each: video and sound tracks enabled
//   'vide' 'drat' 16 bytes: data rate (bytes a second; 0 none), three more
//   'vide' 'mpss'  1 byte:  multi-pass (two passes of libx264)
//   'soun' 'ssct'  4 bytes: sound codec ('aac ', 'sowt', 'twos')
//   'soun' 'ssrt'  4 bytes: rate (16.16); 'sscc' 2 bytes: channels
//   'soun' 'ssss'  2 bytes: bits a sample; 'sbrt' 4 bytes: bit rate
// Codec types: 'avc1' H.264, 'mp4v' MPEG-4 part 2, 'rle ' QuickTime
// animation, 'cvid' Cinepak, 'dvcp' PAL DV (720 x 576 at 25 frames a
// second, 48 kHz sound, whatever the source's size and rate), 'png ',
// 'jpeg' motion JPEG, 'apcn' ProRes.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

constexpr std::uint32_t PLMV_FourCC(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16
           | std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// Atoms two levels deep: a parent type, then a child type, each id 1.
class PLMV_AtomContainer
{
public:
    // The parent of the atoms at the root.
    static constexpr std::uint32_t kRoot = 0;
    // The atoms as bytes, for storing: per atom the parent and child types,
    // the value's size (each 4 bytes big-endian) and the value, in key
    // order. FromBytes is false for bytes that are not such a list.
    std::string ToBytes() const;
    static bool FromBytes(const std::string& bytes, PLMV_AtomContainer& out);
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    // Null when missing.
    const std::vector<std::uint8_t>* Find(std::uint32_t parent, std::uint32_t child) const;
    void Set(std::uint32_t parent, std::uint32_t child, const void* data, std::size_t size);
    bool Has(std::uint32_t parent, std::uint32_t child) const { return Find(parent, child) != nullptr; }
    void SetU32(std::uint32_t parent, std::uint32_t child, std::uint32_t value);
    void SetU16(std::uint32_t parent, std::uint32_t child, std::uint16_t value);
    // Big-endian values at the byte offset; the fallback when missing or short.
    std::uint32_t U32(std::uint32_t parent, std::uint32_t child, std::size_t at, std::uint32_t fallback) const;
    std::uint16_t U16(std::uint32_t parent, std::uint32_t child, std::size_t at, std::uint16_t fallback) const;
    const std::map<Key, std::vector<std::uint8_t>>& Atoms() const { return m_atoms; }

private:
    std::map<Key, std::vector<std::uint8_t>> m_atoms;
};

struct PLMV_TimeRecord
{
    std::int64_t value = 0;
    std::int32_t scale = 0;
    void* base = nullptr;
};

// A video sample's pixels: rows of A R G B (depth 32) or R G B (24) bytes,
// or of B G R A when the pixel format says 'BGRA'.
struct PLMV_ImageDescription
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t depth = 32;
    std::int32_t rowBytes = 0;
    std::int32_t dataSize = 0;
    // 0: as the depth says.
    std::uint32_t pixelFormat = 0;
};

// A sound sample description of 36 bytes, in native byte order.
struct PLMV_SoundDescription
{
    std::int32_t descSize = 36;
    std::uint32_t dataFormat = 0;
    std::int32_t reserved1 = 0;
    std::int16_t reserved2 = 0;
    std::int16_t dataRefIndex = 0;
    std::int16_t version = 0;
    std::int16_t revlevel = 0;
    std::int32_t vendor = 0;
    std::int16_t numChannels = 0;
    std::int16_t sampleSize = 0;
    std::int16_t compressionID = 0;
    std::int16_t packetSize = 0;
    std::uint32_t sampleRate = 0;
};
static_assert(sizeof(PLMV_SoundDescription) == 36, "the sound description is 36 bytes");

struct PLMV_GetDataParams
{
    // Asked.
    std::int32_t requestedTime = 0;
    std::int32_t sourceTimeScale = 0;
    // Answered.
    std::int32_t trackID = 0;
    std::int32_t actualTime = 0;
    const void* dataPtr = nullptr;
    std::int32_t dataSize = 0;
    const void* desc = nullptr;
    std::uint32_t descType = 0;
    std::int32_t descSeed = 0;
    std::int32_t actualSampleCount = 0;
    std::int32_t durationPerSample = 0;
    std::int32_t sampleFlags = 0;
};

// Results are the movie layer's error codes, 0 for success.
using PLMV_PropertyProc = int (*)(void* ref, std::int32_t trackID, std::uint32_t selector, void* value);
using PLMV_DataProc = int (*)(void* ref, PLMV_GetDataParams* params);

// A component writes a movie (subtype 'MooV', any container FFmpeg writes)
// or, for the graphics exporter ('grex'), an image sequence: one file a
// frame, PNG or JPEG as the 'sptl' codec type says ('png ' or 'jpeg'; the
// depth 32 keeps the alpha in PNG, 0 means 24 for JPEG and 32 for PNG;
// the spatial quality sets the JPEG quality). One frame goes to the path
// with the codec's extension; several to the path's base name followed by
// the frame number from 1 (four digits at least) and the extension.
// One movie-export component the layer offers.
struct PLMV_ComponentInfo
{
    std::uint32_t subtype = 0;
    std::string name;
    // 0x8000 exports from procedures; 0x20 has a settings dialog.
    std::uint32_t flags = 0;
    // The media the component takes ('vide', 'soun').
    std::vector<std::uint32_t> mediaTypes;
};

class PLMV_MovieExport
{
public:
    static constexpr std::uint32_t kMovieSubtype = 0x4D6F6F56;
    static constexpr std::uint32_t kMpeg4Subtype = 0x4D345620;
    static constexpr std::uint32_t kAviSubtype = 0x56665720;
    static constexpr std::uint32_t kDvSubtype = 0x64766321;
    static constexpr std::uint32_t kGraphicsSubtype = 0x67726578;
    static constexpr std::uint32_t kCanExportFromProcedures = 0x8000;
    static constexpr std::uint32_t kHasSettingsDialog = 0x20;

    // The components whose container and encoders FFmpeg has here, in
    // listing order.
    static std::vector<PLMV_ComponentInfo> FindComponents();
    // The component of that subtype with its own starting settings; null
    // when there is none.
    static std::unique_ptr<PLMV_MovieExport> Open(std::uint32_t subtype);
    // The file-name extension the component writes ("mov"); empty when
    // unknown.
    static std::string FileNameExtension(std::uint32_t subtype);
    static constexpr int kUserCanceled = -128;
    static constexpr int kEndOfData = -39;
    static constexpr int kParamErr = -50;
    static constexpr int kWriteErr = -61;
    static constexpr int kNoCodec = -8961;
    static constexpr int kInvalidMovie = -2010;

    explicit PLMV_MovieExport(std::uint32_t subtype = kMovieSubtype);
    ~PLMV_MovieExport();
    std::uint32_t Subtype() const { return m_subtype; }
    PLMV_MovieExport(const PLMV_MovieExport&) = delete;
    PLMV_MovieExport& operator=(const PLMV_MovieExport&) = delete;

    // kind 'vide' or 'soun'; the track id is written at once.
    int AddDataSource(std::uint32_t kind, std::int32_t timeScale, std::int32_t* trackID, PLMV_PropertyProc property,
                      PLMV_DataProc data, void* ref);
    int GetSettingsAsAtomContainer(PLMV_AtomContainer& out) const;
    int SetSettingsFromAtomContainer(const PLMV_AtomContainer& settings);

    // Writes the movie at the path (its extension names the container),
    // replacing what is there; a failed or cancelled export removes the
    // file. 0, kUserCanceled, or the failure's code.
    int DoExport(const std::string& path);
    // The same into memory: the bytes of the container the extension names
    // ("mov"); empty after a failure. Two passes of libx264 become one.
    int DoExportToMemory(const std::string& extension, std::string& out);

    // What the export chose that the caller should say (a codec fallen back
    // to); the failure's text after a failed DoExport.
    const std::string& Report() const { return m_report; }
    // Samples asked of the video source, all passes together.
    int VideoRequests() const { return m_videoRequests; }
    // The image files the graphics exporter wrote in its last export.
    const std::vector<std::string>& WrittenFiles() const { return m_written; }
    // Where the graphics exporter writes the image of a name: the opener
    // answers a file of the caller's (a temporary one beside the name, put
    // in place by the caller once every image is written), empty when it
    // cannot. Without one the images are written at their names.
    using ImageOpener = std::function<std::string(const std::string& name)>;
    void SetImageOpener(ImageOpener opener) { m_imageOpener = std::move(opener); }
    // Images written for the program itself to read back soon (a print's
    // frames) are uncompressed 32-bit TGA files (PLMV_Stills::WriteQuickTga)
    // in place of PNG: far quicker to write and read, larger on the disk.
    void SetQuickImages(bool on) { m_quickImages = on; }
    // The name of frame `index` (from 0) of `count` for the graphics
    // exporter's `path` and codec type; quick images are TGA files.
    static std::string ImageFileName(const std::string& path, std::uint32_t codecType, int index, int count,
                                     bool quick = false);
    // The component's settings dialog: false when cancelled. Tests install
    // a runner that edits the settings in place of the dialog; null puts
    // back the dialog. Movie components show codec, colours, quality, frame
    // rate, key frames and the sound switch (object names "codec", "depth",
    // "quality", "frameRate", "keyFrames", "sound"); the graphics exporter
    // its image type, colours and quality.
    using UserDialogRunner = std::function<bool(PLMV_AtomContainer& settings)>;
    static void SetUserDialogRunner(UserDialogRunner runner);
    bool DoUserDialog();
    // The export's preview movie (a container's bytes) that the movie
    // components' dialog shows ("preview"): played by the installed preview
    // player, else as its first picture; none when empty.
    void SetPreviewMovie(const QByteArray& movie) { m_preview = movie; }
    // Makes the widget that plays a preview movie in a dialog; null when
    // it cannot. The program installs its movie player at start-up.
    using PreviewPlayerMaker = std::function<QWidget*(const QByteArray& movie, QWidget* parent)>;
    static void SetPreviewPlayerMaker(PreviewPlayerMaker maker);
    static bool HasPreviewPlayerMaker();

    // Whether FFmpeg has an encoder of that name ("libx264").
    static bool HasEncoder(const char* name);
    // The settings dialog's name of a codec type ("Animation"), and of those
    // the component offers whose encoder passes `holds`, in the dialog's
    // order.
    static std::string CodecLabel(std::uint32_t subtype, std::uint32_t codecType);
    static std::vector<std::string> CodecLabelsHeld(std::uint32_t subtype,
                                                    const std::function<bool(const char* encoder)>& holds);
    // Tests: encoders treated as missing.
    static void SetMissingEncodersForTesting(std::vector<std::string> names);

private:
    struct Source
    {
        std::uint32_t kind = 0;
        std::int32_t timeScale = 0;
        std::int32_t trackID = 0;
        PLMV_PropertyProc property = nullptr;
        PLMV_DataProc data = nullptr;
        void* ref = nullptr;
    };
    struct Run;
    int Export(const std::string& path, std::string* memory);
    int ExportImages(const std::string& path, const Source& video);
    bool DoMovieDialog();

    std::uint32_t m_subtype;
    std::vector<Source> m_sources;
    std::vector<std::string> m_written;
    PLMV_AtomContainer m_settings;
    std::string m_report;
    int m_videoRequests = 0;
    QByteArray m_preview;
    ImageOpener m_imageOpener;
    bool m_quickImages = false;
};

namespace PLMV_Formats {
// 0x04100000 once FFmpeg's libraries open, else 0.
std::uint32_t Version();
// Whether FFmpeg writes the container the extension (no dot) names.
bool CanWriteContainer(const std::string& extension);
} // namespace PLMV_Formats
