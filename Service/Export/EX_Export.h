#pragma once

// EX_Export: the export operations the shell's commands call. Each checks
// that there is something to export, asks for its file, runs an exporter
// and reports its own results and failures. So far they write SWF and
// QuickTime movies, and the snapshot and JPEG pictures of the current frame
// drawn by the software renderer; printing and PDF drawings say they are not
// available yet and write nothing.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class CAnimationSetObj;
class EX_WebExporter;
class QWidget;
class UT_Progress;
class VL_DrawingView;

class EX_Export
{
public:
    // Asks for the file to write: caption, filter; empty when cancelled.
    // Tests replace it; null puts the save dialog back.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
    static void SetFileChooser(FileChooser chooser);
    // Makes the progress window of a movie export; the shell installs it at
    // start-up. Without one the export runs without progress or cancel.
    using ProgressMaker = std::function<std::unique_ptr<UT_Progress>(QWidget* parent)>;
    static void SetProgressMaker(ProgressMaker maker);

    // The current frame of the current scene (the global cell's frame when
    // the cell is in that scene, else the first) through the scene camera,
    // at the camera's size in pixels (at most kLargestSide a side), drawn by
    // the software renderer; null without a scene or when nothing renders.
    static constexpr int kLargestSide = 8000;
    static QImage RenderCurrentFrame(CAnimationSetObj* set);

    static void DoUserExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, bool& launch,
                             UT_String& text, QWidget* parent, EX_WebExporter*& webExporter);
    static void DoPrinterExport(CAnimationSetObj* set, VL_DrawingView* view, UT_String& text, QWidget* parent);
    static void DoDefaultPrinterExport(CAnimationSetObj* set, VL_DrawingView* view, UT_String& text,
                                       QWidget* parent);
    static void DoPdfExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, bool& launch,
                            UT_String& text, QWidget* parent);
    static void DoSnapshotExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, UT_String& text,
                                 QWidget* parent);
    static void DoJpgExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, QWidget* parent);
};
