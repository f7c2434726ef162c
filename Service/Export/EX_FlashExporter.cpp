/*
 * Writes the frames of a project as one SWF movie. PrepareExport has to run first: it settles
 * m_options, the frames and the view, and DoExport refuses to start unless m_prepared is set.
 * DoExport then walks the scenes twice through FL_FlashExport, once to prepare and once to export
 * them, and stores the movie in m_file. Warnings, the optional web page and the size report follow
 * from that result. Encode runs the same path on a second exporter and returns the stored bytes.
 */
#include "Service/Export/EX_FlashExporter.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Export/EX_FlashSettingsDialogIntrf.h"
#include "Service/Export/EX_HTMLExport.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Export/FL_SizeReporter.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

int Preference(const char* key, int fallback)
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    return preferences ? preferences->LoadUserPref(UT_String("Export"), UT_String(key), fallback) : fallback;
}

} // namespace

EX_FlashExporter::EX_FlashExporter() = default;
EX_FlashExporter::~EX_FlashExporter() = default;

void EX_FlashExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    FormatInfo swf;
    swf.formatId = 0;
    swf.name = UT_String(QCoreApplication::translate("EX_FlashExporter", "Flash Movie"));
    swf.extension = UT_String("swf");
    swf.offeredInDialog = true;
    swf.hasSettingsDialog = true;
    swf.canLaunchPlayer = true;
    formats.push_back(swf);
}

EX_FlashExporter::Options EX_FlashExporter::ReadOptions()
{
    Options options;
    // Clamped while still signed, so a stored -5 becomes 0 instead of wrapping to a huge unsigned
    // number; 150 becomes 100.
    options.jpegQuality = unsigned(std::clamp(Preference("FlashJpegQuality", 80), 0, 100));
    options.protect = Preference("FlashProtectMovie", 0) != 0;
    options.exportClip = Preference("FlashClip", 0) != 0;
    options.exportPalette = Preference("FlashPalette", 0) != 0;
    options.compress = Preference("FlashCompression", 0) != 0;
    options.preloader = Preference("IncludePreloader", 0) != 0;
    return options;
}

bool EX_FlashExporter::PrepareExport(unsigned long format, const PL_FileSpec& file,
                                     const AS_SceneExportIterator& frames, VL_DrawingView* view, Settings settings,
                                     UT_Dialog* dialog, int option, VideoType video)
{
    // Runs in every mode: mode 1 uses the saved options as they are, mode 2 shows them in the
    // dialog, and mode 0 replaces them with the defaults.
    LoadSettings();
    if (settings == 0)
        m_options = Options();
    else if (settings == 2 && !RunCustomizationDialog(dialog))
        return false;
    // Comes after the dialog, so a cancel leaves the base's earlier preparation alone, and before
    // the block below, which works on m_frames and m_prepared.
    EX_ExporterBase::PrepareExport(format, file, frames, view, settings, dialog, option, video);
    // The movie holds the scenes one after the other: transitions are not
    // drawn in SWF.
    if (m_frames.WithTransitions() && m_frames.GetAnimationSet()) {
        AS_SceneExportIterator whole;
        whole.InitIterator(m_frames.GetAnimationSet(), AS_SceneExportIterator::eWholeProject);
        m_frames = whole;
        // The new iterator can cover a different number of frames, so the count is checked again;
        // a preparation that had already failed stays failed.
        m_prepared = m_prepared && m_frames.GetTotalNbOfFrames() > 0;
    }
    m_view = view;
    if (settings != 1)
        SaveSettings();
    // Only a cancelled dialog stops the export here; a missing file or
    // frame fails the export itself.
    return true;
}

bool EX_FlashExporter::RunCustomizationDialog(UT_Dialog* dialog)
{
    // The cast gives null for a null dialog as well as for one of another kind, so both count as
    // not accepted.
    auto* settings = dynamic_cast<EX_FlashSettingsDialogIntrf*>(dialog);
    if (!settings)
        return false;
    settings->SetJpegQuality(int(m_options.jpegQuality));
    settings->SetProtectMovie(m_options.protect);
    settings->SetExportClip(m_options.exportClip);
    settings->SetExportPalette(m_options.exportPalette);
    settings->SetKompress(m_options.compress);
    settings->SetIncludePreloader(m_options.preloader);
    // m_options is not written before this point, which is what keeps it unchanged on a cancel.
    if (settings->Exec() != 1)
        return false;
    m_options.jpegQuality = unsigned(std::clamp(settings->GetJpegQuality(), 0, 100));
    m_options.protect = settings->GetProtectMovie();
    m_options.exportClip = settings->GetExportClip();
    m_options.exportPalette = settings->GetExportPalette();
    m_options.compress = settings->GetKompress();
    m_options.preloader = settings->GetIncludePreloader();
    return true;
}

void EX_FlashExporter::SaveSettings() const
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences)
        return;
    // The keys have to match those in ReadOptions, which takes any number but 0 as on.
    const std::pair<const char*, int> values[] = {
        {"FlashJpegQuality", int(m_options.jpegQuality)},
        {"FlashProtectMovie", m_options.protect ? 1 : 0},
        {"FlashClip", m_options.exportClip ? 1 : 0},
        {"FlashPalette", m_options.exportPalette ? 1 : 0},
        {"FlashCompression", m_options.compress ? 1 : 0},
        {"IncludePreloader", m_options.preloader ? 1 : 0},
    };
    for (const auto& [key, value] : values)
        preferences->StoreUserPref(UT_String("Export"), UT_String(key), value);
}

bool EX_FlashExporter::DoExport(UT_Progress* progress, UT_String* text, const int&, VideoType)
{
    // Reset before the first return, so a failed export does not show the warnings or page of the
    // one before.
    m_warnings.clear();
    m_pageWritten = false;
    CAnimationSetObj* project = m_frames.GetAnimationSet();
    if (!m_prepared || !project)
        return false;
    const Options& options = m_options;
    CDopeSheetObj* current = project->GetCurrentDopeSheet();
    // The current scene's palettes serve only when a part of the animation is exported and there
    // is a current scene; otherwise the main list is used, which is also the fallback when the
    // current one is null.
    const CM_PaletteList* palettes = m_frames.ExportFullAnimation() || !current ? project->GetMainPaletteList()
                                                                                : project->GetCurrentPaletteList();
    if (!palettes)
        palettes = project->GetMainPaletteList();
    // A project without palettes has no colours to look up.
    static const CM_PaletteList none;
    if (!palettes)
        palettes = &none;
    const AS_DopeSheetId scene = current ? current->GetId() : AS_DopeSheetId();
    // A negative frame rate becomes 0 before the unsigned conversion, and a camera side of 0
    // becomes 1.
    FL_FlashExport exporter(m_frames.InScenePlanning(), unsigned(std::max(FrameRate(), 0)),
                            unsigned(std::clamp(CameraWidth(), 1, 8192)), unsigned(std::clamp(CameraHeight(), 1, 8192)),
                            options.protect, options.exportClip, options.exportPalette, options.jpegQuality,
                            options.compress, options.preloader, *palettes, scene, m_view, progress);
    if (options.preloader)
        exporter.ExportPreloader();
    // Every scene is prepared before BeginExport. Each pass walks its own copy of the iterator, so
    // m_frames is not moved on and can start the second pass.
    AS_SceneExportIterator scenes(m_frames);
    AS_CellIterator it;
    while (!exporter.Cancelled() && scenes.GetNextIterator(it))
        exporter.PrepareScene(it);
    if (!exporter.Cancelled()) {
        exporter.BeginExport(m_frames.GetTotalNbOfFrames());
        AS_SceneExportIterator again(m_frames);
        while (!exporter.Cancelled() && again.GetNextIterator(it))
            exporter.ExportScene(it);
    }
    // A cancel returns before EndExport, the one call that is given the target file.
    if (exporter.Cancelled())
        return false;
    const bool written = exporter.EndExport(m_file);
    // Read after EndExport, so that warnings from the writing are included, and shown even when
    // the writing failed.
    m_warnings = exporter.GetWarnings();
    if (!m_warnings.empty()) {
        QString joined;
        for (const UT_String& warning : m_warnings)
            joined += warning.ToQString() + QLatin1Char('\n');
        UT_WarningMessage(UT_String(joined));
    }
    if (!written)
        return false;
    if (m_webPage) {
        EX_HTMLExport page;
        page.SetExportFormat(m_format);
        page.SetSceneIterator(m_frames);
        // A page that fails leaves m_pageWritten false but does not fail the export, as the movie
        // is already stored.
        m_pageWritten = page.WriteBeside(m_file) && EX_HTMLExport::HasPage(m_file);
    }
    if (text && m_warnings.empty() && !exporter.IsCompressed())
        *text = exporter.GetSizeReporter().DetailedReport();
    return true;
}

QByteArray EX_FlashExporter::Encode() const
{
    // The movie as DoExport stores it, read back from a private folder.
    QTemporaryDir folder;
    if (!folder.isValid())
        return QByteArray();
    // DoExport changes its object, which this const method may not do, so a second exporter does
    // the work. Its m_webPage stays false, hence no page is written.
    EX_FlashExporter copy;
    copy.m_frames = m_frames;
    copy.m_options = m_options;
    copy.m_view = m_view;
    copy.m_prepared = m_prepared;
    copy.m_file = PL_FileSpec(UT_String(folder.filePath(QStringLiteral("movie.swf"))));
    const int option = 0;
    if (!copy.DoExport(nullptr, nullptr, option, eDefaultVideo))
        return QByteArray();
    // Declared after the folder and so destroyed before it: the file is closed by the time the
    // folder is removed.
    QFile file(copy.m_file.GetFilePath().ToQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
