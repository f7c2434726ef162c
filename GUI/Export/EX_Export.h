#pragma once

// EX_Export: the export operations the shell's commands call. The dialog
// export shows the export dialog without blocking, waits in a nested event
// loop for the user's choice, asks before replacing a file, runs the chosen
// exporter under a progress window and starts the follow-ups (playing the
// result, a web upload). The snapshot command writes the current frame (or
// every frame) through the graphics exporter after its own dialog; the
// print command runs the print dialog and prints through the printer
// exporter, with the scene on opaque white; the PDF command writes the
// current cell's vector drawing as a one-page PDF through the PDF writer it
// loads at first use.

#include "GUI/Export/EX_ExportDialogInterface.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AS_SceneExportIterator;
class CAnimationSetObj;
class EX_WebExporter;
class QWidget;
class UT_Progress;
class VL_DrawingView;

class EX_Export
{
public:
    // Makes the progress window of an export; tests replace it, null puts
    // back the modal GUT_ProgressWnd over the parent.
    using ProgressMaker = std::function<std::unique_ptr<UT_Progress>(QWidget* parent)>;
    static void SetProgressMaker(ProgressMaker maker);
    // Makes the export dialog (the caller owns it); the application installs
    // its CreateExportDialog, null puts back a plain EX_ExportDialog.
    using DialogFactory = std::function<EX_ExportDialogInterface*(
        const EX_ExportDialogInterface::ExporterList& exporters, CAnimationSetObj* set, QWidget* parent)>;
    static void SetDialogFactory(DialogFactory factory);
    static bool HasDialogFactory();
    // Whether a dialog export or a snapshot is under way (its nested loop
    // runs).
    static bool IsRunning();

    // The current frame of the current scene (the global cell's frame when
    // the cell is in that scene, else the first) through the scene camera,
    // at the camera's size in pixels (at most kLargestSide a side), drawn by
    // the software renderer; null without a scene or when nothing renders.
    static constexpr int kLargestSide = 8000;
    static QImage RenderCurrentFrame(CAnimationSetObj* set);

    // When given, written receives the files the export wrote and left in
    // place, in order (a sequence's pictures, else the file, then its web
    // page); empty for a cancel, a failure, which has been reported, and a
    // movie refused by its upload service.
    static void DoUserExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, bool& launch,
                             UT_String& text, QWidget* parent, EX_WebExporter*& webExporter, QStringList* written = nullptr);
    static void ExecuteExport(const AS_SceneExportIterator& frames, EX_ExportDialogInterface* dialog, QWidget* parent,
                              CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, bool& launch,
                              UT_String& text, EX_WebExporter*& webExporter, QStringList* written = nullptr);
    // The frames the progress counts: the iterator's, plus the transitions'
    // when it exports them (a fade its three lengths, any other kind twice
    // its first).
    static int ProgressFrames(const AS_SceneExportIterator& frames, int exporterFrames);
    // The export dialogs' Browse: the save dialog with that caption over the
    // current file, the main window disabled meanwhile; empty when cancelled.
    static UT_String AskSaveFileName(const PL_FileSpec& current, const UT_String& caption);
    // The upload limits of the two services; an empty text when the movie
    // passes, else the warning.
    static UT_String VideoSharingLimit(unsigned long long bytes, double seconds);
    static UT_String SocialVideoLimit(int frames, int frameRate);

    static void DoPrinterExport(CAnimationSetObj* set, VL_DrawingView* view, UT_String& text, QWidget* parent);
    static void DoDefaultPrinterExport(CAnimationSetObj* set, VL_DrawingView* view, UT_String& text,
                                       QWidget* parent);
    // Loads the PDF writer ("libpanda" in the private library folder);
    // false, with a console line, when it cannot.
    static bool openFrameWork();
    // The current cell's vector drawing into the PDF file the user names;
    // file receives the chosen file. The other arguments are not used.
    static void DoPdfExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, bool& launch,
                            UT_String& text, QWidget* parent);
    // The snapshot command; with `jpeg`, the JPEG command's pictures (its
    // dialog titled so, remembered under "ExportJpeg").
    // written, when given, as for DoUserExport.
    static void DoSnapshotExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, UT_String& text,
                                 QWidget* parent, bool jpeg = false, QStringList* written = nullptr);
    // The JPEG command: the comic-page exporter's format 516 over every
    // visible scene, after asking for a name it accepts; without such an
    // exporter (the program's list has none) the snapshot's dialog and
    // pictures as JPEG files.
    static void DoJpgExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, QWidget* parent,
                            QStringList* written = nullptr);
    static UT_SharedPtr<EX_ExporterBase> DoExportToJpg(const EX_ExportDialogInterface::ExporterList& exporters,
                                                       PL_FileSpec& file, QWidget* parent);
    // The last comic-page exporter of the list offering the format, with
    // that format's entry; null when none does.
    static UT_SharedPtr<EX_ExporterBase> FindComicStripExporter(const EX_ExportDialogInterface::ExporterList& exporters,
                                                                unsigned long format,
                                                                EX_ExporterBase::FormatInfo* found);
    static constexpr unsigned long kJpegComicFormat = 516;
    static constexpr unsigned long kCurrentPageFormat = 1028;
};
