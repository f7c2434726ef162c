/*
 * Turns the scene's frames into a movie file or a sequence of still images by driving a movie
 * component, and loads, edits and stores that component's settings. Preparing opens the component,
 * collects the sounds, settles the settings, attaches picture and sound sources and saves the
 * settings; DoExport needs that state and tears it down, so each run must be prepared anew.
 * Settings travel as atom containers, byte records with big-endian numbers that the helpers patch
 * in place. A movie is written beside its target and put in place once whole, while image
 * sequences run through a second component with a source of its own.
 */
#include "Service/Export/EX_QuickTimeExporter.h"

#include "Platform/Desktop/PLD_Memory.h"
#include "Platform/Files/PLF_Durable.h"
#include "Platform/Movies/PLMV_MovieExport.h"
#include "Platform/Scripting/PLS_Scripting.h"
#include "Service/Export/EX_DurableImages.h"
#include "Service/Export/EX_HTMLExport.h"
#include "Service/Export/iTunesUtils.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Media/Export/MMX_BitmapExporter.h"
#include "Service/Media/Export/MMX_PanningVideoTrackSource.h"
#include "Service/Media/Export/MMX_QuickTimeCanvas.h"
#include "Service/Media/Export/MMX_TrackSource.h"
#include "Service/Media/QT_Exception.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"
#include "Service/Sound/Track/MMX_SoundTrackExporter.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace {

// Names of media types and settings atoms. In a 'sptl' record this code uses bytes 0-3 for the
// codec, 8-9 for the depth and 10-13 for the quality; in a 'tprl' record bytes 4-7 hold the frame
// rate as 16.16 fixed point and 8-11 the key frame interval.
constexpr std::uint32_t kVide = PLMV_FourCC("vide");
constexpr std::uint32_t kSoun = PLMV_FourCC("soun");
constexpr std::uint32_t kSptl = PLMV_FourCC("sptl");
constexpr std::uint32_t kTprl = PLMV_FourCC("tprl");
constexpr std::uint32_t kWdth = PLMV_FourCC("wdth");
constexpr std::uint32_t kHegt = PLMV_FourCC("hegt");
constexpr std::uint32_t kEnvi = PLMV_FourCC("envi");
constexpr std::uint32_t kEnso = PLMV_FourCC("enso");
constexpr std::uint32_t kCinepak = PLMV_FourCC("cvid");
// 'fBsy': the target is in use.
constexpr int kFileBusy = -47;

// The context string is part of the key under which translations are found, so changing it would
// show the texts untranslated.
QString MovieTr(const char* text)
{
    return QCoreApplication::translate("EX_QuickTimeExporter", text);
}

// Core entry 74: the sound track carries the voice notes (on when absent).
bool SoundAnnotations()
{
    return !UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::eMovieExportFrames)
           || UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eMovieExportFrames, true);
}

// Overwrites four bytes inside an existing record and leaves its other bytes and its length alone.
// A missing or too short record is left as it is, so callers need not test for one.
void SetU32At(PLMV_AtomContainer& settings, std::uint32_t parent, std::uint32_t child, std::size_t at,
              std::uint32_t value)
{
    const auto* old = settings.Find(parent, child);
    if (!old || old->size() < at + 4)
        return;
    // The found record is read-only and belongs to the container, so the change is made in a copy
    // and handed back through Set.
    std::vector<std::uint8_t> bytes = *old;
    // Most significant byte first: 24 frames a second, passed as 0x00180000, becomes the bytes 00
    // 18 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
    settings.Set(parent, child, bytes.data(), bytes.size());
}

// A root flag: -1 when missing.
int RootFlag(const PLMV_AtomContainer& settings, std::uint32_t type)
{
    const auto* atom = settings.Find(PLMV_AtomContainer::kRoot, type);
    // An empty atom counts as missing too, which lets callers tell "no answer stored" from
    // "switched off".
    if (!atom || atom->empty())
        return -1;
    return (*atom)[0] != 0 ? 1 : 0;
}

// The preview movie's sources: one picture lasting a second (time scale
// 100) and a second of 44.1 kHz 16-bit stereo sound.
struct PreviewSources
{
    static constexpr int kRate = 44100;
    int width = 0;
    int height = 0;
    // Borrowed from the canvas, which must stay alive until the preview has been written.
    const void* pixels = nullptr;
    std::unique_ptr<PLMV_ImageDescription> picture;
    // Interleaved left and right values, two for each sound frame. Empty means the preview gets no
    // sound track.
    std::vector<std::int16_t> sound;
    PLMV_SoundDescription soundDescription;

    // Answers the component's questions about the picture track; ref is the PreviewSources object
    // given to AddDataSource. Sizes go out as 16.16 fixed point, so a width of 640 is returned as
    // 640 << 16, or 0x02800000.
    static int VideoProperty(void* ref, std::int32_t, std::uint32_t selector, void* value)
    {
        const auto* self = static_cast<const PreviewSources*>(ref);
        switch (selector) {
        case PLMV_FourCC("dura"): *static_cast<PLMV_TimeRecord*>(value) = PLMV_TimeRecord{99, 100, nullptr}; return 0;
        case PLMV_FourCC("wdth"): *static_cast<std::int32_t*>(value) = std::int32_t(self->width) << 16; return 0;
        case PLMV_FourCC("hegt"): *static_cast<std::int32_t*>(value) = std::int32_t(self->height) << 16; return 0;
        // A selector this source does not know is refused, since success would leave the caller
        // with a value that was not written.
        default: return PLMV_MovieExport::kParamErr;
        }
    }
    // Hands out the one picture for a request at any time before 100, the end of the second at
    // time scale 100, and reports the end of the data from there on.
    static int VideoData(void* ref, PLMV_GetDataParams* params)
    {
        const auto* self = static_cast<const PreviewSources*>(ref);
        if (params->requestedTime >= 100)
            return PLMV_MovieExport::kEndOfData;
        params->actualTime = 0;
        // The pixels and the description are passed by pointer, not copied, so this object has to
        // outlive the export that reads them.
        params->dataPtr = self->pixels;
        params->dataSize = self->picture->dataSize;
        params->desc = self->picture.get();
        params->descType = kVide;
        // The seed stays the same because the description does not change between requests.
        params->descSeed = 1;
        params->actualSampleCount = 1;
        params->durationPerSample = 100;
        return 0;
    }
    static int SoundProperty(void*, std::int32_t, std::uint32_t selector, void* value)
    {
        if (selector != PLMV_FourCC("dura"))
            return PLMV_MovieExport::kParamErr;
        *static_cast<PLMV_TimeRecord*>(value) = PLMV_TimeRecord{kRate, kRate, nullptr};
        return 0;
    }
    // Serves the sound in pieces, starting at whatever frame the component asks for, so no
    // position has to be kept between calls.
    static int SoundData(void* ref, PLMV_GetDataParams* params)
    {
        const auto* self = static_cast<const PreviewSources*>(ref);
        // Two values make one stereo frame: a full second of 88200 values is 44100 frames.
        const std::int64_t frames = std::int64_t(self->sound.size() / 2);
        const std::int64_t at = params->requestedTime;
        if (at < 0 || at >= frames)
            return PLMV_MovieExport::kEndOfData;
        // At most 4096 frames a piece. Read in order, 44100 frames come as ten full pieces and a
        // last one of 44100 - 40960 = 3140.
        const int count = int(std::min<std::int64_t>(4096, frames - at));
        params->actualTime = std::int32_t(at);
        // The offset counts 16-bit values, two a frame, while the size below counts bytes, four a
        // frame.
        params->dataPtr = self->sound.data() + at * 2;
        params->dataSize = count * 4;
        params->desc = &self->soundDescription;
        params->descType = kSoun;
        params->descSeed = 1;
        params->actualSampleCount = count;
        params->durationPerSample = 1;
        return 0;
    }
};

} // namespace

EX_QuickTimeExporter::EX_QuickTimeExporter() = default;

// Goes through CloseComponent so that the component and its sources are released in the order set
// there, whatever the order of the members.
EX_QuickTimeExporter::~EX_QuickTimeExporter()
{
    CloseComponent();
}

// A second call does nothing more. The collected sounds and the hold times are not touched, only
// the component and its two sources.
void EX_QuickTimeExporter::CloseComponent()
{
    // The component goes before the sources it calls back.
    m_component.reset();
    m_audioSource.reset();
    m_videoSource.reset();
}

QByteArray EX_QuickTimeExporter::Encode() const
{
    // Movies are written by DoExport; nothing is made from bytes.
    return QByteArray();
}

// Builds the preference name from the format's four bytes, lowest first: 0x41424344 gives "DCBA".
// Loading, saving and ImageSequenceExtension must agree on this order, and changing it would
// orphan the settings users already have.
std::string EX_QuickTimeExporter::SettingsKey(unsigned long format)
{
    std::string key;
    for (int shift = 0; shift < 32; shift += 8)
        key.push_back(char((format >> shift) & 0xFF));
    return key;
}

// Lists the formats that are both in the table below and provided by an installed component, in
// the order the components are found. A table row without a component adds nothing, and neither
// does a component without a row.
void EX_QuickTimeExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    struct Row
    {
        unsigned long subtype;
        bool offered;
        bool canLaunchPlayer;
    };
    // A format can be usable without being offered: MPEG-4 is listed with its details but marked
    // as not for the dialog.
    static const Row rows[] = {
        {kMovieFormat, true, true},
        {kMpeg4Format, false, true},
        {kAviFormat, true, true},
        {kDvFormat, true, true},
        {kGraphicsFormat, true, false},
    };
    for (const PLMV_ComponentInfo& component : PLMV_MovieExport::FindComponents()) {
        // The sources here deliver frames and sound through callbacks, so a component that cannot
        // export from procedures is of no use.
        if (!(component.flags & PLMV_MovieExport::kCanExportFromProcedures))
            continue;
        if (std::find(component.mediaTypes.begin(), component.mediaTypes.end(), kVide) == component.mediaTypes.end())
            continue;
        const Row* row = std::find_if(std::begin(rows), std::end(rows),
                                      [&](const Row& r) { return r.subtype == component.subtype; });
        if (row == std::end(rows))
            continue;
        FormatInfo info;
        info.formatId = component.subtype;
        info.name = UT_String(MovieTr(component.name.c_str()));
        // Trimming drops any spaces that pad the extension, which would otherwise end up in file
        // names.
        info.extension = UT_String(QString::fromStdString(PLMV_MovieExport::FileNameExtension(component.subtype)).trimmed());
        // Image sequences are named after the pictures their settings make.
        if (component.subtype == kGraphicsFormat)
            info.extension = ImageSequenceExtension();
        info.offeredInDialog = row->offered;
        info.hasSettingsDialog = (component.flags & PLMV_MovieExport::kHasSettingsDialog) != 0;
        info.canLaunchPlayer = row->canLaunchPlayer;
        formats.push_back(info);
    }
}

// ---------------------------------------------------------------------------
// Settings

void EX_QuickTimeExporter::InitGraphicsExporter(PLMV_MovieExport& component)
{
    // Chooses PNG when the component has no picture settings yet. An existing record is kept
    // whole, so a choice made earlier survives the call.
    PLMV_AtomContainer atoms;
    component.GetSettingsAsAtomContainer(atoms);
    if (atoms.Has(kVide, kSptl))
        return;
    // The bytes after the codec stay zero, so the depth is 0 and FrameDepth settles it from the
    // codec: 32 bits for PNG.
    std::uint8_t spatial[14] = {};
    const std::uint32_t codec = PLMV_FourCC("png ");
    for (int i = 0; i < 4; ++i)
        spatial[i] = std::uint8_t(codec >> (24 - 8 * i));
    atoms.Set(kVide, kSptl, spatial, sizeof spatial);
    component.SetSettingsFromAtomContainer(atoms);
}

// Makes the codec follow the file name's suffix in any letter case. Another suffix, or none,
// leaves the settings alone.
void EX_QuickTimeExporter::TrySetImageKind(PLMV_AtomContainer& settings, const PL_FileSpec& file)
{
    const QString suffix = QFileInfo(file.GetFilePath().ToQString()).suffix().toLower();
    const std::uint32_t named = suffix == QLatin1String("png")                                   ? PLMV_FourCC("png ")
                                : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? PLMV_FourCC("jpeg")
                                                                                                     : 0;
    // When the codec already fits, the record is not rebuilt, which keeps the quality and depth
    // chosen for it.
    if (named == 0 || TryGetCodecType(settings) == named)
        return;
    // A change of codec starts from a fresh record, because the old depth and quality belonged to
    // the other kind. The depth is 0 again, which FrameDepth turns into 24 for JPEG and 32 for
    // PNG.
    std::uint8_t spatial[14] = {};
    const std::uint32_t quality = named == PLMV_FourCC("jpeg") ? kJpegDefaultQuality : 0;
    for (int i = 0; i < 4; ++i) {
        spatial[i] = std::uint8_t(named >> (24 - 8 * i));
        spatial[10 + i] = std::uint8_t(quality >> (24 - 8 * i));
    }
    settings.Set(kVide, kSptl, spatial, sizeof spatial);
}

// Reads the stored preferences instead of the component, so it works while none is open. Missing,
// unreadable or non-JPEG settings give "png", in step with the default InitGraphicsExporter sets.
UT_String EX_QuickTimeExporter::ImageSequenceExtension()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    const std::string bytes = preferences ? preferences->LoadUserBinaryPref(UT_String("ExportQuickTime"),
                                                                           UT_String(SettingsKey(kGraphicsFormat).c_str()))
                                          : std::string();
    PLMV_AtomContainer settings;
    const bool jpeg = !bytes.empty() && PLMV_AtomContainer::FromBytes(bytes, settings)
                      && TryGetCodecType(settings) == PLMV_FourCC("jpeg");
    return UT_String(jpeg ? "jpg" : "png");
}

// The fallback stands in for a missing or short record only. A stored depth of 0 comes back as 0,
// a case FrameDepth handles itself.
int EX_QuickTimeExporter::TryGetDepth(const PLMV_AtomContainer& settings, int fallback)
{
    const auto* spatial = settings.Find(kVide, kSptl);
    if (!spatial || spatial->size() < 10)
        return fallback;
    return settings.U16(kVide, kSptl, 8, std::uint16_t(fallback));
}

// Changes the two depth bytes of an existing record, high byte first, so 32 is stored as 0 and 32.
// No record is created when there is none.
void EX_QuickTimeExporter::TrySetDepth(PLMV_AtomContainer& settings, int depth)
{
    const auto* old = settings.Find(kVide, kSptl);
    if (!old || old->size() < 10)
        return;
    std::vector<std::uint8_t> bytes = *old;
    bytes[8] = std::uint8_t(depth >> 8);
    bytes[9] = std::uint8_t(depth);
    settings.Set(kVide, kSptl, bytes.data(), bytes.size());
}

// Returns 0 when there is no codec to read, which callers can compare with any real code without a
// separate test.
std::uint32_t EX_QuickTimeExporter::TryGetCodecType(const PLMV_AtomContainer& settings)
{
    return settings.U32(kVide, kSptl, 0, 0);
}

// Updates only the sizes the component already keeps. They are 16.16 fixed point, 1920 being
// stored as 0x07800000; a negative side becomes 0, which AddSources takes as no stored size.
void EX_QuickTimeExporter::TrySetVideoSize(PLMV_AtomContainer& settings, UT_Size size)
{
    if (settings.Has(kVide, kWdth))
        settings.SetU32(kVide, kWdth, std::uint32_t(std::max(size.width, 0)) << 16);
    if (settings.Has(kVide, kHegt))
        settings.SetU32(kVide, kHegt, std::uint32_t(std::max(size.height, 0)) << 16);
}

// Sets the rate and, where key frames are in use, spaces them two seconds apart: a rate of 24 is
// stored as 0x00180000 with an interval of 48.
void EX_QuickTimeExporter::TrySetFrameRate(PLMV_AtomContainer& settings, int rate)
{
    const auto* temporal = settings.Find(kVide, kTprl);
    if (!temporal || temporal->size() < 12)
        return;
    const bool cinepak = TryGetCodecType(settings) == kCinepak;
    SetU32At(settings, kVide, kTprl, 4, std::uint32_t(std::max(rate, 0)) << 16);
    // For codecs other than Cinepak a zero here, or in the interval below, is kept at zero, so
    // nothing is switched on that was off. Cinepak gets both values in any case.
    if (cinepak || settings.U32(kVide, kTprl, 0, 0) != 0)
        SetU32At(settings, kVide, kTprl, 0, 0x200);
    if (cinepak || settings.U32(kVide, kTprl, 8, 0) != 0)
        SetU32At(settings, kVide, kTprl, 8, std::uint32_t(2 * std::max(rate, 0)));
}

// Finds the depth to render at: the stored depth if it is not zero, 24 when there is no usable
// record, and otherwise a depth that suits the codec.
int EX_QuickTimeExporter::FrameDepth(const PLMV_AtomContainer& settings)
{
    if (!settings.Has(kVide, kSptl))
        return 24;
    const int depth = TryGetDepth(settings, 24);
    if (depth != 0)
        return depth;
    const std::uint32_t codec = TryGetCodecType(settings);
    // With no depth stored, JPEG and 'WRLE' pictures are rendered at 24 bits and those of other
    // codecs at 32.
    return codec == PLMV_FourCC("jpeg") || codec == PLMV_FourCC("WRLE") ? 24 : 32;
}

// Succeeds only while a component is open, so it has to be called after preparing and before
// DoExport, which closes it.
bool EX_QuickTimeExporter::GetComponentSettings(PLMV_AtomContainer& out) const
{
    return m_component && m_component->GetSettingsAsAtomContainer(out) == 0;
}

// Needs an open component. Starts from the component's own settings and changes the records it
// already has, so atoms not dealt with here keep their values.
void EX_QuickTimeExporter::SetDefaultSettings()
{
    // A picture sequence needs just its codec here; DoGraphicsExport works out the size itself.
    if (m_format == kGraphicsFormat) {
        InitGraphicsExporter(*m_component);
        return;
    }
    PLMV_AtomContainer settings;
    m_component->GetSettingsAsAtomContainer(settings);
    TrySetFrameRate(settings, 24);
    // Both sides must be positive for a requested size to count; with 800 x 0 the camera's size is
    // used instead.
    const bool sized = m_requestedWidth > 0 && m_requestedHeight > 0;
    TrySetVideoSize(settings, sized ? UT_Size(m_requestedWidth, m_requestedHeight) : UT_Size(CameraWidth(), CameraHeight()));
    if (settings.Has(kVide, kSptl)) {
        const bool upload = (m_postExportOps & (eVideoSharingUpload | eSocialVideoUpload)) != 0;
        // AVI takes MPEG-4 Video (FFmpeg's Cinepak is far too slow to be a
        // default), with a key frame every two seconds as Cinepak had.
        std::uint32_t codec = m_format == kAviFormat ? PLMV_FourCC("mp4v")
                              : upload               ? PLMV_FourCC("avc1")
                                                     : PLMV_FourCC("rle ");
        // TrySetFrameRate leaves an interval of zero alone, so AVI gets its 48 frames here. An
        // interval that is already set is kept.
        if (m_format == kAviFormat && settings.Has(kVide, kTprl) && settings.U32(kVide, kTprl, 8, 0) == 0)
            SetU32At(settings, kVide, kTprl, 8, 2 * 24);
        // An MPEG-4 file cannot hold the animation codec, nor a DV stream
        // anything but DV.
        if (m_format == kMpeg4Format)
            codec = PLMV_FourCC("avc1");
        // These last two choices come after the general one because they overrule it: a DV movie
        // keeps the codec its component reported, even for an upload.
        if (m_format == kDvFormat)
            codec = TryGetCodecType(settings);
        std::uint8_t spatial[14] = {};
        for (int i = 0; i < 4; ++i) {
            spatial[i] = std::uint8_t(codec >> (24 - 8 * i));
            spatial[10 + i] = std::uint8_t(0x400u >> (24 - 8 * i));
        }
        // The low byte of the depth; byte 8 stays zero, which makes it 24.
        spatial[9] = 24;
        settings.Set(kVide, kSptl, spatial, sizeof spatial);
    }
    m_component->SetSettingsFromAtomContainer(settings);
}

// Needs an open component. Returns false when nothing is stored, when the bytes cannot be parsed
// or when the component refuses them; configureExport then falls back on the defaults.
bool EX_QuickTimeExporter::LoadSettings(unsigned long format)
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    const std::string bytes = preferences ? preferences->LoadUserBinaryPref(UT_String("ExportQuickTime"),
                                                                           UT_String(SettingsKey(format).c_str()))
                                          : std::string();
    PLMV_AtomContainer settings;
    return !bytes.empty() && PLMV_AtomContainer::FromBytes(bytes, settings)
           && m_component->SetSettingsFromAtomContainer(settings) == 0;
}

void EX_QuickTimeExporter::SaveSettings(unsigned long format)
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    PLMV_AtomContainer settings;
    // Without a component, preferences or readable settings nothing is stored, and the export goes
    // on regardless.
    if (!m_component || !preferences || m_component->GetSettingsAsAtomContainer(settings) != 0)
        return;
    // A silent scene's export leaves the sound choice for the next film as it was.
    if (m_sounds.empty() && m_savedSoundChoice >= 0 && RootFlag(settings, kEnso) == 0) {
        // For example, a user keeps sound on and exports a silent scene: DisableSounds has set the
        // component's flag to 0, and the stored copy gets the remembered 1 back. The component
        // itself stays silent. After a dialog the remembered value is -1, so this step is skipped.
        const std::uint8_t kept = std::uint8_t(m_savedSoundChoice);
        settings.Set(PLMV_AtomContainer::kRoot, kEnso, &kept, 1);
    }
    preferences->StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String(SettingsKey(format).c_str()),
                                     settings.ToBytes());
}

// Gives 1 or 0 for the component's sound flag, and -1 when no component is open, its settings
// cannot be read or it has no such flag.
int EX_QuickTimeExporter::SoundChoice() const
{
    PLMV_AtomContainer settings;
    return m_component && m_component->GetSettingsAsAtomContainer(settings) == 0 ? RootFlag(settings, kEnso) : -1;
}

// Clears the sound flag where the component has one and adds none where it is missing. It has to
// run again after settings are loaded, because loading can bring back a flag that is on.
void EX_QuickTimeExporter::DisableSounds()
{
    PLMV_AtomContainer settings;
    if (m_component->GetSettingsAsAtomContainer(settings) != 0 || !settings.Has(PLMV_AtomContainer::kRoot, kEnso))
        return;
    const std::uint8_t off = 0;
    settings.Set(PLMV_AtomContainer::kRoot, kEnso, &off, 1);
    m_component->SetSettingsFromAtomContainer(settings);
}

// Renders one sample frame and up to a second of the first sound into a small movie in memory. On
// any failure, exceptions included, it returns false and leaves the movie empty, so a missing
// preview cannot stop the dialog.
bool EX_QuickTimeExporter::CreatePreviewMovie(QByteArray& movie) const
{
    movie.clear();
    try {
        CAnimationSetObj* project = m_frames.GetAnimationSet();
        if (!project || !project->GetCurrentDopeSheet())
            return false;
        const bool sized = m_requestedWidth > 0 && m_requestedHeight > 0;
        PreviewSources sources;
        sources.width = sized ? m_requestedWidth : CameraWidth();
        sources.height = sized ? m_requestedHeight : CameraHeight();
        MMX_QuickTimeCanvas canvas;
        if (sources.width <= 0 || sources.height <= 0
            || !canvas.Create(unsigned(sources.width), unsigned(sources.height), 32))
            return false;
        SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
        MMX_BitmapExporter::GetSampleImage(m_frames, &renderer, &canvas);
        sources.picture = MMX_MakeImageDescription(canvas);
        sources.pixels = canvas.GetPixMap()->baseAddr;

        // The first sound's first second; silence after its end.
        if (!m_sounds.empty() && m_sounds.front().m_buffer) {
            // The whole second is filled with zeros first, so a clip that ends early is followed
            // by silence. An unfilled buffer would mean no sound track at all.
            sources.sound.assign(std::size_t(PreviewSources::kRate) * 2, 0);
            MMX_SoundBufferDataIterator clip(m_sounds.front().m_buffer, std::max(FrameRate(), 1));
            clip.Begin(PreviewSources::kRate, 16, 2);
            unsigned long got = 0;
            while (got < static_cast<unsigned long>(PreviewSources::kRate)) {
                // The count goes in as the room left, 4096 frames at most, and comes back as the
                // frames delivered. Stopping at zero keeps an exhausted clip from looping forever.
                unsigned long count = std::min<unsigned long>(4096, PreviewSources::kRate - got);
                if (!clip.FillNextBuffer(sources.sound.data() + got * 2, count) || count == 0)
                    break;
                got += count;
            }
            clip.End();
            // 'sowt' is 16-bit little-endian sound, and the rate below is 44100 in 16.16 fixed
            // point, 44100 being 0xAC44.
            sources.soundDescription.dataFormat = PLMV_FourCC("sowt");
            sources.soundDescription.numChannels = 2;
            sources.soundDescription.sampleSize = 16;
            sources.soundDescription.sampleRate = 0xAC440000u;
        }

        std::unique_ptr<PLMV_MovieExport> component = PLMV_MovieExport::Open(PLMV_MovieExport::kMovieSubtype);
        if (!component)
            return false;
        PLMV_AtomContainer settings;
        component->GetSettingsAsAtomContainer(settings);
        // Matches the 32-bit canvas the sample frame was drawn on.
        TrySetDepth(settings, 32);
        // The flag is written either way, so the component's own default cannot ask for a sound
        // track that has no source.
        const std::uint8_t withSound = sources.sound.empty() ? 0 : 1;
        settings.Set(PLMV_AtomContainer::kRoot, kEnso, &withSound, 1);
        component->SetSettingsFromAtomContainer(settings);
        std::int32_t track = 0;
        // The sound source is added only when there is sound. Both sources point at the local
        // data, which lives until the export below has returned.
        if (component->AddDataSource(kVide, 100, &track, &PreviewSources::VideoProperty, &PreviewSources::VideoData,
                                     &sources)
                != 0
            || (withSound
                && component->AddDataSource(kSoun, PreviewSources::kRate, &track, &PreviewSources::SoundProperty,
                                            &PreviewSources::SoundData, &sources)
                       != 0))
            return false;
        std::string bytes;
        if (component->DoExportToMemory("mov", bytes) != 0)
            return false;
        movie = QByteArray::fromStdString(bytes);
        return !movie.isEmpty();
    } catch (...) {
        movie.clear();
        return false;
    }
}

bool EX_QuickTimeExporter::RunCustomizationDialog(bool& video, bool& sound)
{
    // The dialog runs without a preview when none can be made.
    QByteArray preview;
    CreatePreviewMovie(preview);
    m_component->SetPreviewMovie(preview);
    const bool accepted = m_component->DoUserDialog();
    // The preview is needed only while the dialog is open, so the component is given an empty one
    // afterwards, cancelled or not.
    m_component->SetPreviewMovie(QByteArray());
    if (!accepted)
        return false;
    // The user's answer in the dialog is the one to keep.
    m_savedSoundChoice = -1;
    PLMV_AtomContainer settings;
    // The dialog was accepted but its answer cannot be read, so the caller's picture and sound
    // choices stand.
    if (m_component->GetSettingsAsAtomContainer(settings) != 0)
        return true;
    const int videoOn = RootFlag(settings, kEnvi);
    const int soundOn = RootFlag(settings, kEnso);
    // With neither flag present the settings say nothing about tracks: pictures are taken as
    // wanted, and sound if the scene has any.
    if (videoOn < 0 && soundOn < 0) {
        video = true;
        sound = !m_sounds.empty();
    } else {
        // Once one of the flags exists, a missing other one, read as -1, counts as off. Sound also
        // needs something to play.
        video = videoOn == 1;
        sound = soundOn == 1 && !m_sounds.empty();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Preparing

void EX_QuickTimeExporter::preparePlainExport(unsigned long format, VL_DrawingView* view, bool& video, bool& sound)
{
    // Drops whatever an earlier preparation left open, then opens the component for the format and
    // collects the sounds. A format that no component serves ends in a QT_Exception, which callers
    // have to expect.
    CloseComponent();
    const std::vector<PLMV_ComponentInfo> components = PLMV_MovieExport::FindComponents();
    const auto found = std::find_if(components.begin(), components.end(),
                                    [format](const PLMV_ComponentInfo& c) { return c.subtype == format; });
    if (found == components.end() || found->mediaTypes.empty())
        throw QT_Exception(-2003);
    m_component = PLMV_MovieExport::Open(std::uint32_t(format));
    if (!m_component)
        throw QT_Exception(-2003);
    const auto takes = [&](std::uint32_t media) {
        return std::find(found->mediaTypes.begin(), found->mediaTypes.end(), media) != found->mediaTypes.end();
    };
    // At first both tracks follow from what the component can take; the lack of sounds or the
    // user's dialog can still switch them off.
    video = takes(kVide);
    sound = takes(kSoun);
    m_sourceFrames = m_frames;
    m_view = view;
    // Must be read before DisableSounds runs below, which would replace the user's choice with 0
    // and leave SaveSettings nothing to restore.
    m_savedSoundChoice = SoundChoice();
    m_soundExporter = std::make_unique<MMX_SoundTrackExporter>();
    const bool annotations = SoundAnnotations();
    // Fills m_sounds, which the steps after this rely on: the defaults, the dialog, the sources
    // and saving test whether it is empty or read from it.
    m_soundExporter->DoExport(m_sourceFrames, m_sounds, annotations);
    if (annotations && !m_soundExporter->Durations().empty())
        m_holdTimes = m_soundExporter->Durations();
    if (m_sounds.empty()) {
        DisableSounds();
        sound = false;
    }
}

bool EX_QuickTimeExporter::configureExport(unsigned long format, Settings settings, bool& video, bool& sound)
{
    // 0 takes the defaults, 1 the stored settings, 2 the stored settings with a dialog on top; any
    // other value keeps the component as it opened. False means that the user cancelled.
    switch (settings) {
    case 0: SetDefaultSettings(); break;
    case 1:
    case 2:
        if (!LoadSettings(format))
            SetDefaultSettings();
        else
            m_savedSoundChoice = SoundChoice();
        // Settings saved with a sound track do not give this export one.
        if (m_sounds.empty())
            DisableSounds();
        if (settings == 2 && !RunCustomizationDialog(video, sound))
            return false;
        break;
    default: break;
    }
    return true;
}

void EX_QuickTimeExporter::AddSources(bool video, bool sound)
{
    PLMV_AtomContainer settings;
    m_component->GetSettingsAsAtomContainer(settings);
    // Also serves as a time base below, so it must not be zero.
    const int rate = std::max(FrameRate(), 1);
    m_depth = FrameDepth(settings);
    // Image sequences get no picture source here, because DoGraphicsExport builds its own for a
    // component of its own.
    if (video && m_format != kGraphicsFormat) {
        const bool sized = m_requestedWidth > 0 && m_requestedHeight > 0;
        int width = sized ? m_requestedWidth : CameraWidth();
        int height = sized ? m_requestedHeight : CameraHeight();
        const int storedWidth = int(settings.U32(kVide, kWdth, 0, 0) >> 16);
        const int storedHeight = int(settings.U32(kVide, kHegt, 0, 0) >> 16);
        // A size in the settings wins over the requested one, but only when both sides are set: a
        // stored 640 x 480 is used even if 1920 x 1080 was asked for.
        if (storedWidth > 0 && storedHeight > 0) {
            width = storedWidth;
            height = storedHeight;
        }
        // Kept for the web page that DoExport may write beside the movie.
        m_movieWidth = width;
        m_movieHeight = height;
        int result = 0;
        if (m_video == ePanningVideo) {
            // Without sound annotations to time them, the pictures rest the
            // least time each.
            if (m_holdTimes.empty())
                m_holdTimes.assign(std::size_t(std::max(m_sourceFrames.GetTotalNbOfFrames(), 0)), 0.0);
            m_videoSource = std::make_unique<MMX_PanningVideoTrackSource>(
                m_component.get(), CameraWidth(), CameraHeight(), width, height, m_depth, m_sourceFrames, m_view,
                m_holdTimes);
            result = m_videoSource->AddTo(kVide, MMX_PanningVideoTrackSource::kTimeScale);
        } else if (m_video == eDefaultVideo) {
            auto video = std::make_unique<MMX_VideoTrackSource>(m_component.get(), width, height, m_depth,
                                                                m_sourceFrames, m_view);
            // Only a second encoding pass reads the frames again.
            const auto* passes = settings.Find(kVide, PLMV_FourCC("mpss"));
            video->SetFrameCache(passes && !passes->empty() && (*passes)[0] != 0);
            // Each frame's rows are shaded while the one before is encoded.
            video->RenderAhead(true);
            m_videoSource = std::move(video);
            // The time scale is 100 units a frame: at 24 frames a second it is 2400.
            result = m_videoSource->AddTo(kVide, rate * 100);
        }
        if (result != 0)
            throw QT_Exception(result);
    }
    if (sound) {
        // Frames count from 0, so a scene of 240 frames ends at 239.
        int last = m_sourceFrames.GetTotalNbOfFrames() - 1;
        // In a panning movie the voice notes set the pace and can run past the scene's own frame
        // count, so the track ends with the last sound.
        if (m_video == ePanningVideo && SoundAnnotations() && !m_sounds.empty())
            last = m_sounds.GetLastFrame();
        m_audioSource = std::make_unique<MMX_AudioTrackSource>(m_component.get(), m_sounds, last, rate);
        const int result = m_audioSource->AddTo(kSoun, 44100);
        if (result != 0)
            throw QT_Exception(result);
    }
}

bool EX_QuickTimeExporter::PrepareExport(unsigned long format, const PL_FileSpec& file,
                                         const AS_SceneExportIterator& frames, VL_DrawingView* view,
                                         Settings settings, UT_Dialog* dialog, int option, VideoType video)
{
    // Both values are stored before anything is configured, as the default codec depends on the
    // operations and the choice of picture source on the video type.
    m_postExportOps = option;
    m_video = video;
    EX_ExporterBase::PrepareExport(format, file, frames, view, settings, dialog, option, video);
    try {
        bool withVideo = false, withSound = false;
        preparePlainExport(format, view, withVideo, withSound);
        // A cancelled dialog is no error: everything is closed and false returned without a
        // message.
        if (!configureExport(format, settings, withVideo, withSound)) {
            CloseComponent();
            m_prepared = false;
            return false;
        }
        AddSources(withVideo, withSound);
        // Settings are stored only after the sources were accepted, so a combination that fails is
        // not kept for next time. Plain defaults are not stored.
        if (settings != 0)
            SaveSettings(format);
    } catch (...) {
        // Whatever was thrown, the half-built component and sources are dropped and the export is
        // marked unprepared, so a later DoExport returns at once.
        CloseComponent();
        m_prepared = false;
        UT_WarningMessage(UT_String(MovieTr("Unknown error.\n[E1236]")));
        return false;
    }
    return m_prepared;
}

bool EX_QuickTimeExporter::PrepareExport(unsigned long format, const PL_FileSpec& file,
                                         const AS_SceneExportIterator& frames, VL_DrawingView* view,
                                         Settings settings, int option, VideoType video, UT_Size size)
{
    // Set before the other overload runs, which reads them for the defaults and the sources. They
    // stay set for later calls; a side of zero or less means the camera's size.
    m_requestedWidth = size.width;
    m_requestedHeight = size.height;
    return PrepareExport(format, file, frames, view, settings, nullptr, option, video);
}

bool EX_QuickTimeExporter::configureExport(unsigned long format, const PL_FileSpec& file,
                                           const AS_SceneExportIterator& frames, VL_DrawingView* view,
                                           Settings settings, int option)
{
    m_postExportOps = option;
    EX_ExporterBase::PrepareExport(format, file, frames, view, settings, nullptr, option, eDefaultVideo);
    // This call settles and stores settings without exporting, so the object must not look ready
    // for DoExport.
    m_prepared = false;
    bool withVideo = false, withSound = false;
    // Nothing is caught here: the exception for an unavailable format reaches the caller.
    preparePlainExport(format, view, withVideo, withSound);
    const bool accepted = configureExport(format, settings, withVideo, withSound);
    // Saving reads the settings from the component, so it has to come before the close.
    if (accepted && settings != 0)
        SaveSettings(format);
    CloseComponent();
    return accepted;
}

int EX_QuickTimeExporter::GetTotalNbFrames(VideoType video) const
{
    // Predicts the movie's length in frames, for which nothing needs to be prepared. Other than
    // for panning movies with voice notes it is simply the scene's frame count.
    const int n = GetFrameCount();
    if (video != ePanningVideo)
        return n;
    if (UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::eMovieExportFrames)
        && !UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eMovieExportFrames, true))
        return n;
    const int rate = std::max(FrameRate(), 1);
    // Milliseconds to frames, rounded to the nearest: at 24 frames a second 1250 ms is 30 frames,
    // and 1000 ms is 24.
    const auto frames = [rate](int ms) { return int(double(ms) * rate / 1000.0 + 0.5); };
    const int pause = frames(UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::ePanningTransitionMs, 0));
    const int hold = frames(UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::ePanningPanelMs, 1250));
    const int transition = frames(UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::ePanningPanelExtraMs, 1000));
    AS_SoundCol collected;
    const AS_SoundCol* sounds = &m_sounds;
    MMX_SoundTrackExporter collector;
    // An open component means preparing has already filled m_sounds. Otherwise the sounds are
    // collected into a local list, which leaves the object unchanged.
    if (!m_component) {
        collector.DoExport(m_frames, collected, SoundAnnotations());
        sounds = &collected;
    }
    const int soundFrames = sounds->empty() ? n : sounds->GetLastFrame();
    // Each picture takes its hold and transition, with a pause between neighbours but none after
    // the last: with the values above, 10 pictures and no pause make 10 * 54 = 540 frames. Longer
    // sounds stretch the total.
    return std::max(n * (hold + transition) + pause * std::max(n - 1, 0), soundFrames);
}

// ---------------------------------------------------------------------------
// Writing

bool EX_QuickTimeExporter::DoGraphicsExport(UT_Progress* progress)
{
    m_written.clear();
    int result = 0;
    try {
        PLMV_MovieExport component(PLMV_MovieExport::kGraphicsSubtype);
        PLMV_AtomContainer settings;
        // The prepared settings are copied over first, then the missing codec is filled in, and
        // then all is read back, so that the steps below see what the component really uses.
        if (m_component && m_component->GetSettingsAsAtomContainer(settings) == 0)
            component.SetSettingsFromAtomContainer(settings);
        InitGraphicsExporter(component);
        component.GetSettingsAsAtomContainer(settings);
        // The pictures are of the kind their name asks for.
        if (!m_scratchImages) {
            TrySetImageKind(settings, m_file);
            component.SetSettingsFromAtomContainer(settings);
        }
        const bool sized = m_requestedWidth > 0 && m_requestedHeight > 0;
        AS_SceneExportIterator frames(m_frames);
        MMX_VideoTrackSource source(&component, sized ? m_requestedWidth : CameraWidth(),
                                    sized ? m_requestedHeight : CameraHeight(), FrameDepth(settings), frames,
                                    m_view);
        source.SetFrameCache(false);
        source.SetProgress(progress);
        // The images go to temporary files beside their names and replace
        // what is there only once all are written. Scratch images (a
        // print's) are written at their names.
        EX_DurableImages images;
        // Has to happen before the export starts, so that the first image already goes to a
        // temporary file.
        if (!m_scratchImages)
            images.Attach(component);
        component.SetQuickImages(m_scratchImages);
        result = source.AddTo(kVide, 60000);
        if (result == 0)
            result = component.DoExport(QFile::encodeName(m_file.GetFilePath().ToQString()).toStdString());
        m_report = component.Report();
        if (images.OpenError() != 0)
            m_report += std::string(" ") + std::strerror(images.OpenError()) + ".";
        // Replacing the old images waits for a successful export; if it fails, the export counts
        // as a write error even though every image was made.
        if (result == 0 && !m_scratchImages) {
            if (const int err = images.Commit()) {
                result = PLMV_MovieExport::kWriteErr;
                m_report = "The images cannot be written: " + std::string(std::strerror(err)) + ".";
            }
        }
        // File names are reported for a complete sequence only; after a failure the list is empty.
        m_written = result == 0 ? component.WrittenFiles() : std::vector<std::string>();
    } catch (const QT_Exception& error) {
        // Handled ahead of the general case so that the exception's own code is kept as the
        // result.
        result = error.GetCode();
        m_report = error.what();
    } catch (const std::exception& error) {
        result = PLMV_MovieExport::kParamErr;
        m_report = error.what();
    }
    m_lastResult = result;
    if (result != 0 && !m_report.empty())
        qCDebug(cvnDiagnostics, "Image sequence export failed (%d): %s", result, m_report.c_str());
    return result == 0;
}

// Tested before the long export starts, so that the user does not wait for a movie that cannot be
// put in place. A refusal is shown here and recorded as already shown.
bool EX_QuickTimeExporter::CanReplaceTarget()
{
    const QString target = m_file.GetFilePath().ToQString();
    const QFileInfo info(target);
    const QFileInfo folder(info.absolutePath());
    // The folder itself must be writable, because the movie is first written beside its target and
    // then moved over it.
    bool replaceable = folder.isDir() && folder.isWritable();
    if (replaceable && info.exists()) {
        // A folder of that name or a write-protected file is refused, even where the rename would
        // succeed.
        replaceable = info.isFile() && info.isWritable();
        // Another program holding a lock on the file keeps it.
        const int fd = replaceable ? ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC) : -1;
        if (fd >= 0) {
            // The test does not wait, and only a lock held elsewhere counts: other errors, as from
            // file systems without locks, do not stop the export. Such locks are advisory, so a
            // program that takes none goes unnoticed.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                replaceable = false;
            else
                ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    }
    if (replaceable)
        return true;
    m_lastResult = kFileBusy;
    m_report = "The movie cannot replace " + target.toStdString() + ".";
    m_failureShown = true;
    UT_WarningMessage(
        UT_String(MovieTr("Export failed, the file might be in use by another application.\n[E1088]")));
    return false;
}

bool EX_QuickTimeExporter::DoExport(UT_Progress* progress, UT_String* text, const int&, VideoType)
{
    // Results of an earlier run are cleared first, so that even a return just below leaves no old
    // report or file list behind.
    m_report.clear();
    m_lastResult = 0;
    m_videoRequests = 0;
    m_failureShown = false;
    m_written.clear();
    m_pageWritten = false;
    if (!m_prepared || !m_component)
        return false;
    // However it ends, the export lets go of its component, its frame
    // sources and their buffers, and the heap gives their memory back.
    struct Done
    {
        // Runs on every way out from here on, the image sequence included. A second DoExport
        // therefore needs a new preparation.
        EX_QuickTimeExporter& exporter;
        ~Done()
        {
            exporter.CloseComponent();
            exporter.m_prepared = false;
            PLD_Memory::GiveBackFreedHeap();
        }
    } done{*this};
    if (m_format == kGraphicsFormat)
        return DoGraphicsExport(progress);
    if (!CanReplaceTarget())
        return false;
    const QString target = m_file.GetFilePath().ToQString();
    const QFileInfo info(target);
    // Written under a unique name beside the target, with its extension,
    // which names the container, and with the permissions of any new file
    // of the user's; put in place only once whole.
    PLF_Durable::TempFile temporary;
    const std::string finalPath = QFile::encodeName(target).toStdString();
    // The 0666 is narrowed by the user's umask, as for other new files. For "film.mov" the
    // temporary name ends in ".mov" as well.
    if (const int err = temporary.Open(finalPath, 0666, "." + QFile::encodeName(info.suffix()).toStdString())) {
        m_lastResult = PLMV_MovieExport::kWriteErr;
        m_report =
            "The movie cannot be written in " + info.absolutePath().toStdString() + ": " + std::strerror(err) + ".";
        return false;
    }
    const std::string partial = temporary.TemporaryPath();

    int result = 0;
    try {
        // There is no picture source when the user switched the pictures off or the format takes
        // none.
        if (m_videoSource)
            m_videoSource->SetProgress(progress);
        result = m_component->DoExport(partial);
        m_report = m_component->Report();
        m_videoRequests = m_component->VideoRequests();
    } catch (const std::exception& error) {
        result = PLMV_MovieExport::kParamErr;
        m_report = error.what();
    } catch (...) {
        result = PLMV_MovieExport::kParamErr;
        m_failureShown = true;
        UT_WarningMessage(UT_String(MovieTr("Adobe Flash playback must be enabled in the QuickTime preferences for "
                                            "the preview to work. Please refer to the readme file for more "
                                            "information.")));
    }
    m_lastResult = result;
    if (result == 0) {
        // A movie that was encoded but cannot be moved into place is a failure too, so the outcome
        // is taken from m_lastResult after this point.
        if (const int err = temporary.Commit()) {
            m_lastResult = PLMV_MovieExport::kWriteErr;
            m_report = "The movie cannot replace " + target.toStdString() + ": " + std::strerror(err) + ".";
        }
    }
    if (m_lastResult != 0) {
        // Removes the partial file, while a movie that was there before stays as it was.
        temporary.Discard();
        if (!m_report.empty())
            qCDebug(cvnDiagnostics, "Movie export failed (%d): %s", m_lastResult, m_report.c_str());
        return false;
    }
    // On success the report can still hold remarks, which go to the caller if it gave a place for
    // them.
    if (text && !m_report.empty())
        *text = UT_String(QString::fromStdString(m_report));
    if (m_webPage) {
        EX_HTMLExport page;
        page.SetExportFormat(m_format);
        page.SetSceneIterator(m_frames);
        page.SetMovieSize(m_movieWidth, m_movieHeight);
        // The page comes after the movie is in place. Failing to write it shows in m_pageWritten
        // alone and does not turn the export into a failure.
        m_pageWritten = page.WriteBeside(m_file) && EX_HTMLExport::HasPage(m_file);
    }
    if (m_postExportOps == eMediaLibrary)
        return HandToMediaLibrary(progress);
    return true;
}

bool EX_QuickTimeExporter::HandToMediaLibrary(UT_Progress* progress)
{
    // The movie is already at its target by now. Returning false makes DoExport return false as
    // well, but the file stays and m_lastResult remains 0.
    if (!iTunesUtils::ItunesInstalled()) {
        UT_String text = UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eMediaLibraryMissing);
        // Puts the product name into the translated text.
        text = UT_FormatMessage(text, UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eProductName));
        UT_MessageBox(UT_MessageHandler::MessageType(2), UT_String(MovieTr("Unable to locate iTunes")), text);
        return false;
    }
    if (progress)
        progress->Show();
    iTunesUtils::SendToItunes(m_file);
    // Without a scripting desktop nothing reached the library: say nothing
    // rather than claim it did.
    if (PLS_Scripting::IsAvailable())
        UT_InfoMessage(UT_String(MovieTr("Your animation has been successfully saved to your iTunes library.  Use iTunes "
                                    "to copy the animation to your iPod.")));
    return true;
}
