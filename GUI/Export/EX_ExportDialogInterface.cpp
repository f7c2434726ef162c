/*
 * Holds what was picked in an export dialog and turns it into the frames to export. The
 * constructor pairs the listed exporters with their formats and takes the first frame from the
 * playback range; CopyData carries the choices from one dialog object to another. GetIterator
 * reads the stored type, range kind and frames when it is called, so they must be filled in by
 * then. Playback frames count from 0 and the stored ones from 1, hence the additions of one.
 */
#include "GUI/Export/EX_ExportDialogInterface.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <algorithm>

namespace {

// The working document's scene-planning settings, when they are this
// project's.
const SPO_SettingsMgr* PlaybackSettings(const CAnimationSetObj* project)
{
    QUI_AppServices* services = QUI_AppServices::Get();
    QUI_DocumentInterface* document = services ? services->GetWorkingDoc() : nullptr;
    SPO_SettingsMgr* settings = document ? document->GetSPOSettingMgr() : nullptr;
    // The working document may hold another project, whose playback frames mean nothing here, so
    // that case counts as having no settings.
    if (!settings || settings->GetAnimationSet() != project)
        return nullptr;
    return settings;
}

} // namespace

EX_ExportDialogInterface::EX_ExportDialogInterface(const ExporterList& list, CAnimationSetObj* project)
    : animationSet(project)
{
    for (const UT_SharedPtr<EX_ExporterBase>& each : list) {
        std::vector<EX_ExporterBase::FormatInfo> formats;
        // An empty pointer still gets an entry, with no formats, so positions here match those in
        // the list passed in.
        if (each.get())
            each->GetFormatsInfo(formats);
        exporters.emplace_back(each, std::move(formats));
    }
    // Without playback settings this gives -1 + 1 = 0, which the next line lifts to 1.
    EX_ExportDialogInterface::initRange();
    rangeFrom = std::max(rangeFrom, 1);
}

EX_ExportDialogInterface::~EX_ExportDialogInterface() = default;

void EX_ExportDialogInterface::CopyData(const EX_ExportDialogInterface& other)
{
    fileSpec = other.fileSpec;
    format = other.format;
    exporterSettings = other.exporterSettings;
    exportType = other.exportType;
    rangeKind = other.rangeKind;
    launchPlayer = other.launchPlayer;
    exporter = other.exporter;
    postExportationOp = other.postExportationOp;
    videoType = other.videoType;
    writeWebPage = other.writeWebPage;
    rangeFrom = other.rangeFrom;
    rangeTo = other.rangeTo;
}

int EX_ExportDialogInterface::PlaybackStart() const
{
    const SPO_SettingsMgr* settings = PlaybackSettings(animationSet);
    return settings ? settings->GetPlaybackStartFrame() : -1;
}

int EX_ExportDialogInterface::PlaybackEnd() const
{
    const SPO_SettingsMgr* settings = PlaybackSettings(animationSet);
    return settings ? settings->GetPlaybackEndFrame() : -1;
}

void EX_ExportDialogInterface::initRange()
{
    rangeFrom = PlaybackStart() + 1;
}

void EX_ExportDialogInterface::validateRange()
{
    if (rangeFrom < 1)
        rangeFrom = 1;
}

int EX_ExportDialogInterface::GetExporterSettings() const
{
    return exporterSettings == 1 || exporterSettings == 2 ? exporterSettings : 0;
}

void EX_ExportDialogInterface::GetIterator(AS_SceneExportIterator& frames) const
{
    switch (exportType) {
    case eWholeMovie:
        if (rangeKind == eAllWithTransitions)
            frames.initExportwithTransitions(animationSet);
        else
            frames.InitIterator(animationSet, AS_SceneExportIterator::eAllFrames);
        return;
    case eScenePlanning:
        // -1, -1 stands for no limits. In the last branch playback frames 9 to 19 become 10 to 20,
        // and unset ones arrive as 0, 0.
        if (rangeKind == eAllFrames)
            frames.InitIterator(animationSet, true, -1, -1);
        else if (rangeKind == eFrameRange)
            frames.InitIterator(animationSet, true, rangeFrom, rangeTo);
        else
            frames.InitIterator(animationSet, true, PlaybackStart() + 1, PlaybackEnd() + 1);
        return;
    default:
        // Choices other than these two pass 0, -1, a pair that differs from the -1, -1 of all
        // frames.
        if (rangeKind == eAllFrames)
            frames.InitIterator(animationSet, false, -1, -1);
        else if (rangeKind == eFrameRange)
            frames.InitIterator(animationSet, false, rangeFrom, rangeTo);
        else
            frames.InitIterator(animationSet, false, 0, -1);
        return;
    }
}
