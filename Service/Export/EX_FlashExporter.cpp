#include "Service/Export/EX_FlashExporter.h"

#include "Service/Color/CM_PaletteList.h"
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
    options.jpegQuality = unsigned(std::clamp(Preference("FlashJpegQuality", 80), 0, 100));
    options.protect = Preference("FlashProtectMovie", 0) != 0;
    options.exportClip = Preference("FlashClip", 0) != 0;
    options.exportPalette = Preference("FlashPalette", 0) != 0;
    options.compress = Preference("FlashCompression", 0) != 0;
    options.preloader = Preference("IncludePreloader", 0) != 0;
    return options;
}

bool EX_FlashExporter::DoExport(UT_Progress* progress, UT_String* text, const int&, VideoType)
{
    m_warnings.clear();
    CAnimationSetObj* project = m_frames.GetAnimationSet();
    if (!m_prepared || !project)
        return false;
    const Options options = ReadOptions();
    CDopeSheetObj* current = project->GetCurrentDopeSheet();
    const CM_PaletteList* palettes = m_frames.ExportFullAnimation() || !current ? project->GetMainPaletteList()
                                                                                : project->GetCurrentPaletteList();
    if (!palettes)
        palettes = project->GetMainPaletteList();
    // A project without palettes has no colours to look up.
    static const CM_PaletteList none;
    if (!palettes)
        palettes = &none;
    const AS_DopeSheetId scene = current ? current->GetId() : AS_DopeSheetId();
    FL_FlashExport exporter(m_frames.InScenePlanning(), unsigned(std::max(FrameRate(), 0)),
                            unsigned(std::clamp(CameraWidth(), 1, 8192)), unsigned(std::clamp(CameraHeight(), 1, 8192)),
                            options.protect, options.exportClip, options.exportPalette, options.jpegQuality,
                            options.compress, options.preloader, *palettes, scene, nullptr, progress);
    if (options.preloader)
        exporter.ExportPreloader();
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
    if (exporter.Cancelled())
        return false;
    const bool written = exporter.EndExport(m_file);
    m_warnings = exporter.GetWarnings();
    if (!m_warnings.empty()) {
        QString joined;
        for (const UT_String& warning : m_warnings)
            joined += warning.ToQString() + QLatin1Char('\n');
        UT_WarningMessage(UT_String(joined));
    }
    if (!written)
        return false;
    if (Preference("exportHTML", 1) != 0) {
        EX_HTMLExport page;
        page.SetExportFormat(m_format);
        page.SetSceneIterator(m_frames);
        page.DoExport(m_file);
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
    EX_FlashExporter copy;
    copy.m_frames = m_frames;
    copy.m_prepared = m_prepared;
    copy.m_file = PL_FileSpec(UT_String(folder.filePath(QStringLiteral("movie.swf"))));
    const int option = 0;
    if (!copy.DoExport(nullptr, nullptr, option, eDefaultVideo))
        return QByteArray();
    QFile file(copy.m_file.GetFilePath().ToQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
