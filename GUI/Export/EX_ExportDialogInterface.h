#pragma once

// EX_ExportDialogInterface: what an export dialog hands the export driver:
// the file, the chosen exporter and format, the settings mode, what and
// which frames to export, and the follow-ups. It shares the exporters with
// the list it was made from; the project is not owned.

#include "Service/Export/EX_ExporterBase.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <utility>
#include <vector>

class CAnimationSetObj;

class EX_ExportDialogInterface
{
public:
    using ExporterList = std::vector<UT_SharedPtr<EX_ExporterBase>>;
    using ExporterFormats = std::pair<UT_SharedPtr<EX_ExporterBase>, std::vector<EX_ExporterBase::FormatInfo>>;

    // What is exported, and which frames (the dialog's button ids).
    enum ExportType
    {
        eWholeMovie = 0,
        eScenePlanning = 1,
        eExposureSheet = 2,
    };
    enum RangeKind
    {
        eAllFrames = 0,
        eFrameRange = 1,
        eSelection = 2,
        ePlaybackRange = 3,
        eAllWithTransitions = 4,
    };

    // Asks each exporter for its formats once, in list order.
    EX_ExportDialogInterface(const ExporterList& exporters, CAnimationSetObj* project);
    virtual ~EX_ExportDialogInterface();

    // Copies the choices (not the exporter list or the project).
    virtual void CopyData(const EX_ExportDialogInterface& other);
    // Runs the dialog modally; true when accepted.
    virtual bool Execute() = 0;
    virtual void Show() = 0;
    // 1 accepted, 0 cancelled, 3 still open.
    virtual void SetResult(int result) = 0;
    virtual int GetResult() = 0;
    virtual bool IsHidden() = 0;
    // True when the dialog has already dealt with an existing file.
    virtual bool FileAccessChecked() const { return false; }
    virtual UT_String GetTitle() { return UT_String(); }
    virtual UT_String GetAuthor() { return UT_String(); }
    // rangeFrom from the playback start (1-based).
    virtual void initRange();
    virtual void validateRange();

    bool GetLaunchPlayer() const { return launchPlayer; }
    // Whether the web page beside the file was asked for, and can be made
    // for the chosen format: no other export writes one.
    bool GetWriteWebPage() const { return writeWebPage; }
    int GetPostExportationOp() const { return postExportationOp; }
    int GetVideoType() const { return videoType; }
    unsigned long GetFormat() const { return format; }
    UT_SharedPtr<EX_ExporterBase> GetExporter() const { return exporter; }
    void GetFileSpec(PL_FileSpec& out) const { out = fileSpec; }
    // 1 or 2 as stored, anything else 0.
    int GetExporterSettings() const;
    // The frames of the choice.
    void GetIterator(AS_SceneExportIterator& frames) const;

    CAnimationSetObj* GetAnimationSet() const { return animationSet; }
    const std::vector<ExporterFormats>& GetExporters() const { return exporters; }

protected:
    // The project's playback start and end (0-based; -1 when unset).
    int PlaybackStart() const;
    int PlaybackEnd() const;

    PL_FileSpec fileSpec;
    std::vector<ExporterFormats> exporters;
    CAnimationSetObj* animationSet = nullptr;
    int rangeFrom = 1;
    int rangeTo = 0;
    UT_SharedPtr<EX_ExporterBase> exporter;
    unsigned long format = 0;
    int exporterSettings = 0;
    int exportType = eWholeMovie;
    int rangeKind = eAllFrames;
    bool launchPlayer = true;
    int postExportationOp = 0;
    int videoType = 0;
    bool writeWebPage = false;
};
