/*
 * Writes scene frames as image files through the movie layer's image-sequence component.
 * PrepareExport opens the component, loads its settings, adds a video source and marks the export
 * ready; DoExport then runs the component, which pulls frames back through the two static
 * callbacks. DoExport refuses to run unless the last preparation succeeded. Settings are kept
 * under the same preference name and key form as the movie exporter's, so both share one saved
 * image-sequence choice. configureExport is a separate path that only shows the component's dialog
 * and saves the settings.
 */
#include "Service/Export/EX_SnapshotExporter.h"

#include "Platform/Movies/PLMV_MovieExport.h"
#include "Service/Export/EX_DurableImages.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Media/Export/MMX_TrackSource.h"
#include "Service/Media/QT_Exception.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <exception>

namespace {

// Serves both as the settings atom's type and as the media type the source is added under.
constexpr std::uint32_t kSnapshotVide = PLMV_FourCC("vide");

QString SnapshotTr(const char* text)
{
    return QCoreApplication::translate("EX_SnapshotExporter", text);
}

} // namespace

EX_SnapshotExporter::EX_SnapshotExporter() = default;

EX_SnapshotExporter::~EX_SnapshotExporter()
{
    // The component goes before the source it calls back.
    m_component.reset();
    m_videoSource.reset();
}

// Builds the key from the format's four bytes, lowest first: 0x67726578 ('grex') gives "xerg".
// Settings already saved are found only while this order stays.
std::string EX_SnapshotExporter::SettingsKey(unsigned long format)
{
    std::string key;
    for (int shift = 0; shift < 32; shift += 8)
        key.push_back(char((format >> shift) & 0xFF));
    return key;
}

void EX_SnapshotExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    // The movie layer has one graphics exporter; it takes video.
    FormatInfo info;
    info.formatId = std::uint32_t(kGraphicsFormat);
    info.name = UT_String(SnapshotTr("Image Sequence"));
    info.extension = UT_String("png");
    info.offeredInDialog = false;
    info.hasSettingsDialog = true;
    info.canLaunchPlayer = false;
    formats.push_back(info);
}

// For any other format the caller's pointer is left untouched.
bool EX_SnapshotExporter::SetupExporterComponent(std::unique_ptr<PLMV_MovieExport>& component)
{
    if (m_snapshotFormat != kGraphicsFormat)
        return false;
    component = std::make_unique<PLMV_MovieExport>(PLMV_MovieExport::kGraphicsSubtype);
    return true;
}

// True only when saved bytes exist, parse and are accepted by the component. Otherwise the
// component gets the image-sequence defaults, so callers can ignore the result: an open component
// is usable either way.
bool EX_SnapshotExporter::LoadSettings(unsigned long format)
{
    if (!m_component)
        return false;
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    const std::string bytes = preferences ? preferences->LoadUserBinaryPref(UT_String("ExportQuickTime"),
                                                                           UT_String(SettingsKey(format).c_str()))
                                          : std::string();
    PLMV_AtomContainer settings;
    if (!bytes.empty() && PLMV_AtomContainer::FromBytes(bytes, settings)
        && m_component->SetSettingsFromAtomContainer(settings) == 0)
        return true;
    EX_QuickTimeExporter::InitGraphicsExporter(*m_component);
    return false;
}

// Does nothing when the settings cannot be read or no preferences are installed, which leaves the
// earlier saved ones in place.
void EX_SnapshotExporter::SaveSettings(unsigned long format)
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    PLMV_AtomContainer settings;
    if (!m_component || !preferences || m_component->GetSettingsAsAtomContainer(settings) != 0)
        return;
    preferences->StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String(SettingsKey(format).c_str()),
                                     settings.ToBytes());
}

bool EX_SnapshotExporter::PrepareExport(unsigned long format, const PL_FileSpec& file,
                                        const AS_SceneExportIterator& frames, VL_DrawingView* view,
                                        Settings settings, UT_Dialog*, int, VideoType)
{
    m_snapshotFormat = format;
    m_outputFile = file;
    m_exportFrames = frames;
    m_view = view;
    m_settings = settings;
    // Cleared before anything can fail, so an early return below leaves DoExport refusing to run.
    m_prepared = false;
    m_file = file;
    m_frames = frames;
    m_format = format;
    // The old component goes before the old source, as in the destructor.
    m_component.reset();
    m_videoSource.reset();
    if (!SetupExporterComponent(m_component))
        return false;
    LoadSettings(format);
    // The settings are kept as they were loaded: what the name below asks
    // for is this export's alone.
    if (!m_jpeg)
        SaveSettings(format);
    PLMV_AtomContainer atoms;
    m_component->GetSettingsAsAtomContainer(atoms);
    if (!m_jpeg) {
        // The picture is of the kind its name asks for.
        EX_QuickTimeExporter::TrySetImageKind(atoms, file);
        m_component->SetSettingsFromAtomContainer(atoms);
    } else {
        // Opaque JPEG pictures at a quality kept for sharing.
        std::uint8_t spatial[14] = {};
        // The 14 bytes hold the codec in bytes 0 to 3, the depth ending in byte 9 and the quality
        // in bytes 10 to 13, high byte first whatever the machine's byte order.
        const std::uint32_t codec = PLMV_FourCC("jpeg");
        // Scales a percentage to a range where 0x400 is 100, rounding up: 75 gives 76899 / 100 =
        // 768 (0x300), and 80 gives 820 rather than 819.
        const std::uint32_t quality = (std::uint32_t(kJpegQuality) * 0x400 + 99) / 100;
        for (int i = 0; i < 4; ++i) {
            spatial[i] = std::uint8_t(codec >> (24 - 8 * i));
            spatial[10 + i] = std::uint8_t(quality >> (24 - 8 * i));
        }
        spatial[9] = 24;
        atoms.Set(kSnapshotVide, PLMV_FourCC("sptl"), spatial, sizeof spatial);
        m_component->SetSettingsFromAtomContainer(atoms);
    }
    // Read only after the picture kind is settled, because an automatic depth of 0 becomes 24 for
    // JPEG but 32 for PNG.
    m_depth = EX_QuickTimeExporter::GraphicsDepth(atoms);
    const CAnimationSetObj* project = frames.GetAnimationSet();
    if (!project || frames.GetTotalNbOfFrames() == 0 || !file.IsValid())
        return false;
    m_videoSource = std::make_unique<MMX_VideoTrackSource>(m_component.get(), project->GetCameraWidth(),
                                                           project->GetCameraHeight(), m_depth, m_exportFrames,
                                                           m_view);
    // Each image is written once: no frame is read again.
    m_videoSource->SetFrameCache(false);
    std::int32_t track = 0;
    // The callbacks receive this pointer as a void* and pass it on to MMX_TrackSource, so it is
    // converted to that base before its type is lost.
    if (m_component->AddDataSource(kSnapshotVide, 60000, &track, &EX_SnapshotExporter::GetPropertyProc,
                                   &EX_SnapshotExporter::GetDataProc, static_cast<MMX_TrackSource*>(m_videoSource.get()))
        != 0)
        return false;
    m_prepared = true;
    return true;
}

// The result is cut to 16 bits and sign-extended; codes from -32768 to 32767, such as -128, come
// through unchanged.
int EX_SnapshotExporter::GetDataProc(void* ref, PLMV_GetDataParams* params)
{
    return std::int16_t(MMX_TrackSource::DataProc(ref, params));
}

int EX_SnapshotExporter::GetPropertyProc(void* ref, std::int32_t trackID, std::uint32_t selector, void* value)
{
    return std::int16_t(MMX_TrackSource::PropertyProc(ref, trackID, selector, value));
}

// Ends with no component open, so a DoExport after it returns false until PrepareExport has run
// again.
void EX_SnapshotExporter::configureExport(unsigned long format, const PL_FileSpec& file,
                                          const AS_SceneExportIterator& frames, VL_DrawingView* view)
{
    m_snapshotFormat = format;
    m_outputFile = file;
    m_exportFrames = frames;
    m_view = view;
    // A local pointer keeps an earlier component in place when the format is refused.
    std::unique_ptr<PLMV_MovieExport> component;
    if (!SetupExporterComponent(component))
        return;
    m_component = std::move(component);
    LoadSettings(format);
    m_component->DoUserDialog();
    SaveSettings(format);
    m_component.reset();
}

bool EX_SnapshotExporter::DoExport(UT_Progress* progress, UT_String*, const int&, VideoType)
{
    m_written.clear();
    m_report.clear();
    m_lastResult = 0;
    if (!m_prepared || !m_component || !m_videoSource)
        return false;
    try {
        m_videoSource->SetProgress(progress);
        // The images replace what is there only once all are whole.
        EX_DurableImages images;
        images.Attach(*m_component);
        int result = m_component->DoExport(QFile::encodeName(m_outputFile.GetFilePath().ToQString()).toStdString());
        m_report = m_component->Report();
        if (images.OpenError() != 0)
            m_report += std::string(" ") + std::strerror(images.OpenError()) + ".";
        // Files are put in place only after the component succeeded; a failure here turns the
        // whole export into a write error with the system's reason in the report.
        if (result == 0)
            if (const int err = images.Commit()) {
                result = PLMV_MovieExport::kWriteErr;
                m_report = "The images cannot be written: " + std::string(std::strerror(err)) + ".";
            }
        // The component outlives the local images object, so it must not keep an opener tied to
        // it.
        m_component->SetImageOpener(nullptr);
        m_lastResult = result;
        if (result != 0) {
            qCDebug(cvnDiagnostics, "Snapshot failed (%d): %s", result, m_report.c_str());
            return false;
        }
        // Filled only on success; after a failure the list stays empty, as cleared at the start.
        m_written = m_component->WrittenFiles();
        return true;
    } catch (const QT_Exception&) {
        // Fails without a message, while other standard exceptions reach the handler below, which
        // shows one.
        return false;
    } catch (const std::exception&) {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                      UT_String(SnapshotTr("Adobe Flash playback must be enabled in the QuickTime preferences for "
                                           "the preview to work. Please refer to the readme file for more "
                                           "information.")));
        return false;
    }
}
