#include "Service/Export/EX_QuickTimeExporter.h"

#include "Platform/Files/PLF_Durable.h"
#include "Platform/Movies/PLMV_MovieExport.h"
#include "Platform/Scripting/PLS_Scripting.h"
#include "Service/Export/EX_HTMLExport.h"
#include "Service/Export/iTunesUtils.h"
#include "Service/Media/Export/MMX_PanningVideoTrackSource.h"
#include "Service/Media/Export/MMX_TrackSource.h"
#include "Service/Media/QT_Exception.h"
#include "Service/Scene/CAnimationSetObj.h"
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
#include <QTemporaryFile>

#include <memory>

namespace {

constexpr std::uint32_t kVide = PLMV_FourCC("vide");
constexpr std::uint32_t kSoun = PLMV_FourCC("soun");

void ApplySettings(PLMV_MovieExport& movie, EX_ExporterBase::Settings settings, int frameRate)
{
    PLMV_AtomContainer atoms;
    const bool lossless = (settings & EX_QuickTimeExporter::kLossless) != 0;
    // Codec type, codec component (any), depth, spatial quality.
    std::uint8_t spatial[14] = {};
    const std::uint32_t codec = lossless ? PLMV_FourCC("rle ") : PLMV_FourCC("avc1");
    const std::uint32_t quality = lossless ? 0x400 : 0x3FF;
    for (int i = 0; i < 4; ++i) {
        spatial[i] = std::uint8_t(codec >> (24 - 8 * i));
        spatial[10 + i] = std::uint8_t(quality >> (24 - 8 * i));
    }
    spatial[9] = 24;
    atoms.Set(kVide, PLMV_FourCC("sptl"), spatial, sizeof spatial);
    std::uint8_t temporal[12] = {};
    const std::uint32_t rate = std::uint32_t(frameRate) << 16;
    for (int i = 0; i < 4; ++i)
        temporal[i] = std::uint8_t(rate >> (24 - 8 * i));
    atoms.Set(kVide, PLMV_FourCC("tprl"), temporal, sizeof temporal);
    const std::uint8_t multiPass = (settings & EX_QuickTimeExporter::kMultiPass) ? 1 : 0;
    atoms.Set(kVide, PLMV_FourCC("mpss"), &multiPass, 1);
    atoms.SetU32(kSoun, PLMV_FourCC("ssct"), lossless ? PLMV_FourCC("sowt") : PLMV_FourCC("aac "));
    atoms.SetU32(kSoun, PLMV_FourCC("ssrt"), 0xAC440000u);
    atoms.SetU16(kSoun, PLMV_FourCC("sscc"), 2);
    atoms.SetU16(kSoun, PLMV_FourCC("ssss"), 16);
    atoms.SetU32(kSoun, PLMV_FourCC("sbrt"), 192000);
    movie.SetSettingsFromAtomContainer(atoms);
}

bool ExportHtmlPreference()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    return !preferences || preferences->LoadUserPref(UT_String("Export"), UT_String("exportHTML"), 1) != 0;
}

QString MovieTr(const char* text)
{
    return QCoreApplication::translate("EX_QuickTimeExporter", text);
}

} // namespace

EX_QuickTimeExporter::EX_QuickTimeExporter() = default;
EX_QuickTimeExporter::~EX_QuickTimeExporter() = default;

QByteArray EX_QuickTimeExporter::Encode() const
{
    // Movies are written by DoExport; nothing is made from bytes.
    return QByteArray();
}

void EX_QuickTimeExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    struct Row
    {
        unsigned long id;
        const char* name;
        const char* extension;
        bool offered;
    };
    static const Row rows[] = {
        {kMovieFormat, "QuickTime Movie", "mov", true},
        {kMpeg4Format, "MPEG-4", "mp4", false},
    };
    for (const Row& row : rows) {
        if (!PLMV_Formats::CanWriteContainer(row.extension))
            continue;
        FormatInfo info;
        info.formatId = std::uint32_t(row.id);
        info.name = UT_String(MovieTr(row.name));
        info.extension = UT_String(row.extension);
        info.offeredInDialog = row.offered;
        info.hasSettingsDialog = false;
        info.canLaunchPlayer = true;
        formats.push_back(info);
    }
}

bool EX_QuickTimeExporter::PrepareExport(unsigned long format, const PL_FileSpec& file,
                                         const AS_SceneExportIterator& frames, VL_DrawingView* view,
                                         Settings settings, UT_Dialog* dialog, int option, VideoType video)
{
    m_view = view;
    m_settings = settings;
    m_video = video;
    m_postExportOps = option;
    return EX_ExporterBase::PrepareExport(format, file, frames, view, settings, dialog, option, video);
}

bool EX_QuickTimeExporter::PrepareExport(unsigned long format, const PL_FileSpec& file,
                                         const AS_SceneExportIterator& frames, VL_DrawingView* view,
                                         Settings settings, int option, VideoType video, UT_Size size)
{
    m_requestedWidth = size.width;
    m_requestedHeight = size.height;
    return PrepareExport(format, file, frames, view, settings, nullptr, option, video);
}

int EX_QuickTimeExporter::GetTotalNbFrames(VideoType video) const
{
    const int n = GetFrameCount();
    if (video != ePanningVideo)
        return n;
    if (UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::eMovieExportFrames)
        && !UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eMovieExportFrames, true))
        return n;
    const int rate = std::max(FrameRate(), 1);
    const auto frames = [rate](int ms) { return int(double(ms) * rate / 1000.0 + 0.5); };
    const int pause = frames(UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::ePanningTransitionMs, 0));
    const int hold = frames(UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::ePanningPanelMs, 1250));
    const int transition = frames(UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::ePanningPanelExtraMs, 1000));
    AS_SoundCol sounds;
    MMX_SoundTrackExporter().DoExport(m_frames, sounds);
    const int soundFrames = sounds.empty() ? n : sounds.GetLastFrame();
    return std::max(n * (hold + transition) + pause * std::max(n - 1, 0), soundFrames);
}

void EX_QuickTimeExporter::InitGraphicsExporter(PLMV_MovieExport& component)
{
    PLMV_AtomContainer atoms;
    std::uint8_t spatial[14] = {};
    const std::uint32_t codec = PLMV_FourCC("png ");
    const std::uint32_t quality = 0x300;
    for (int i = 0; i < 4; ++i) {
        spatial[i] = std::uint8_t(codec >> (24 - 8 * i));
        spatial[10 + i] = std::uint8_t(quality >> (24 - 8 * i));
    }
    atoms.Set(kVide, PLMV_FourCC("sptl"), spatial, sizeof spatial);
    component.SetSettingsFromAtomContainer(atoms);
}

int EX_QuickTimeExporter::TryGetDepth(const PLMV_AtomContainer& settings, int fallback)
{
    const auto* spatial = settings.Find(kVide, PLMV_FourCC("sptl"));
    if (!spatial || spatial->size() < 10)
        return fallback;
    return settings.U16(kVide, PLMV_FourCC("sptl"), 8, std::uint16_t(fallback));
}

int EX_QuickTimeExporter::GraphicsDepth(const PLMV_AtomContainer& settings)
{
    const int depth = TryGetDepth(settings, 24);
    if (depth != 0)
        return depth;
    const std::uint32_t codec = settings.U32(kVide, PLMV_FourCC("sptl"), 0, 0);
    return codec == PLMV_FourCC("jpeg") || codec == PLMV_FourCC("WRLE") ? 24 : 32;
}

bool EX_QuickTimeExporter::DoGraphicsExport(UT_Progress* progress)
{
    m_written.clear();
    int result = 0;
    try {
        PLMV_MovieExport component(PLMV_MovieExport::kGraphicsSubtype);
        InitGraphicsExporter(component);
        PLMV_AtomContainer settings;
        component.GetSettingsAsAtomContainer(settings);
        const bool sized = m_requestedWidth > 0 && m_requestedHeight > 0;
        AS_SceneExportIterator frames(m_frames);
        MMX_VideoTrackSource source(&component, sized ? m_requestedWidth : CameraWidth(),
                                    sized ? m_requestedHeight : CameraHeight(), GraphicsDepth(settings), frames,
                                    m_view);
        source.SetProgress(progress);
        result = source.AddTo(kVide, 60000);
        if (result == 0)
            result = component.DoExport(QFile::encodeName(m_file.GetFilePath().ToQString()).toStdString());
        m_report = component.Report();
        m_written = component.WrittenFiles();
    } catch (const QT_Exception& error) {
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

bool EX_QuickTimeExporter::DoExport(UT_Progress* progress, UT_String* text, const int&, VideoType video)
{
    m_report.clear();
    m_lastResult = 0;
    m_videoRequests = 0;
    if (!m_prepared)
        return false;
    if (m_format == kGraphicsFormat)
        return DoGraphicsExport(progress);
    const QString target = m_file.GetFilePath().ToQString();
    const QFileInfo info(target);
    // Written under a unique name beside the target, with its extension,
    // which names the container.
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName()
                             + QStringLiteral("-XXXXXX.") + info.suffix());
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        m_lastResult = PLMV_MovieExport::kWriteErr;
        m_report = "The movie cannot be written in " + info.absolutePath().toStdString() + ".";
        return false;
    }
    const std::string partial = QFile::encodeName(temporary.fileName()).toStdString();
    temporary.close();

    int result = 0;
    try {
        PLMV_MovieExport movie;
        const int rate = std::max(FrameRate(), 1);
        ApplySettings(movie, m_settings, video == ePanningVideo ? MMX_PanningVideoTrackSource::kFramesPerSecond : rate);
        AS_SceneExportIterator frames(m_frames);
        std::unique_ptr<MMX_TrackSource> videoSource;
        if (video == ePanningVideo) {
            videoSource = std::make_unique<MMX_PanningVideoTrackSource>(&movie, CameraWidth(), CameraHeight(),
                                                                        CameraWidth(), CameraHeight(), 24, frames,
                                                                        m_view, m_holdTimes);
            result = videoSource->AddTo(kVide, MMX_PanningVideoTrackSource::kTimeScale);
        } else {
            const bool sized = m_requestedWidth > 0 && m_requestedHeight > 0;
            videoSource = std::make_unique<MMX_VideoTrackSource>(&movie, sized ? m_requestedWidth : CameraWidth(),
                                                                 sized ? m_requestedHeight : CameraHeight(), 24,
                                                                 frames, m_view);
            result = videoSource->AddTo(kVide, rate * 100);
        }
        videoSource->SetProgress(progress);
        AS_SoundCol sounds;
        MMX_SoundTrackExporter soundExporter;
        std::unique_ptr<MMX_AudioTrackSource> soundSource;
        if (result == 0 && video != ePanningVideo) {
            soundExporter.DoExport(m_frames, sounds);
            if (!sounds.empty()) {
                soundSource = std::make_unique<MMX_AudioTrackSource>(&movie, sounds, GetFrameCount() - 1, rate);
                result = soundSource->AddTo(kSoun, 44100);
            }
        }
        if (result == 0)
            result = movie.DoExport(partial);
        m_report = movie.Report();
        m_videoRequests = movie.VideoRequests();
    } catch (const QT_Exception& error) {
        result = error.GetCode();
        m_report = error.what();
    } catch (const std::exception& error) {
        result = PLMV_MovieExport::kParamErr;
        m_report = error.what();
    }
    m_lastResult = result;
    if (result == 0) {
        const int replaced = PLF_Durable::ReplaceFile(partial, QFile::encodeName(target).toStdString());
        if (replaced != 0) {
            m_lastResult = PLMV_MovieExport::kWriteErr;
            m_report = "The movie cannot replace " + target.toStdString() + ".";
        }
    }
    if (m_lastResult != 0) {
        QFile::remove(QFile::decodeName(partial.c_str()));
        if (!m_report.empty())
            qCDebug(cvnDiagnostics, "Movie export failed (%d): %s", m_lastResult, m_report.c_str());
        return false;
    }
    if (text && !m_report.empty())
        *text = UT_String(QString::fromStdString(m_report));
    if (ExportHtmlPreference()) {
        EX_HTMLExport page;
        page.SetExportFormat(m_format);
        page.SetSceneIterator(m_frames);
        page.DoExport(m_file);
    }
    if (m_postExportOps == eMediaLibrary)
        return HandToMediaLibrary(progress);
    return true;
}

bool EX_QuickTimeExporter::HandToMediaLibrary(UT_Progress* progress)
{
    if (!iTunesUtils::ItunesInstalled()) {
        UT_String text = UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eMediaLibraryMissing);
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
