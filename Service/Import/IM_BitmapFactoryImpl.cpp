/*
 * Collects the bitmaps an importer decodes from a file and turns them into cells and levels of the
 * scene. ImportFiles makes a fresh factory for each file it reads, lets a plug-in or the Photoshop
 * reader call back into AddBitmap, and then passes the gathered entries to InsertBitmaps. The
 * callbacks just fill m_entries and leave the scene alone, so a read that the user stops places
 * nothing of that file. The framework's message log is shared between files, which is why it is
 * emptied before the first and after each read. Reverse commands end up in the caller's group or,
 * without one, in the project's undo manager.
 */
#include "Service/Import/IM_BitmapFactoryImpl.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_ImageImportCommands.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Import/PSD_DrawingImporter.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <cstring>

namespace {

UT_String FactoryTr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

// Stops at the first zero unit or after kUnits units, so a name that fills the whole buffer needs
// no terminator. A null pointer gives an empty name.
UT_String FactoryName(const unsigned short* name)
{
    std::u16string units;
    for (int i = 0; name && i < SDK_FileSpec::kUnits && name[i]; ++i)
        units += char16_t(name[i]);
    return UT_String(units);
}

// The reverse goes in the group, or becomes a step of the project's own.
void FactoryKeep(CAnimationSetObj* project, UT_Command* reverse, UT_ComplexCommand* command, const char* label)
{
    if (!reverse)
        return;
    // The reverse changes owner here: the group or the undo manager takes it, and with neither it
    // is deleted so that it does not leak. The label matters only for a step of its own.
    if (command)
        command->AddCommand(reverse);
    else if (project && project->GetUndoRedoManager())
        project->GetUndoRedoManager()->AddUndo(reverse, UT_String(label));
    else
        delete reverse;
}

// Height over width, not the usual width over height: a 1920 by 1080 camera gives 0.5625. Without
// a project or a positive camera width the answer is 0.75, which also keeps the division away from
// zero.
double FactoryAspect(const CAnimationSetObj* project)
{
    if (!project || project->GetCameraWidth() <= 0)
        return 0.75;
    return double(project->GetCameraHeight()) / double(project->GetCameraWidth());
}

// The importer that reads the file: a plug-in's when it lists the
// extension, else our own Photoshop reader.
int FactoryRead(SDK_BitmapImporter& importer, const SDK_FileSpec& spec, IM_BitmapFactoryImpl& factory,
                bool keepLayers, double aspect)
{
    // Whatever the reader throws ends here as 0, which ImportFiles counts as a failed file, so one
    // bad file does not end the loop over the others.
    try {
        return importer.Import(spec, factory, keepLayers, aspect);
    } catch (...) {
        return 0;
    }
}

} // namespace

IM_BitmapFactoryImpl::IM_BitmapFactoryImpl(UT_Progress* progress)
    : m_progress(progress)
{
}

IM_BitmapFactoryImpl::~IM_BitmapFactoryImpl() = default;

SDK_Framework* IM_BitmapFactoryImpl::GetFramework()
{
    return IM_FrameworkImpl::GetInstance();
}

bool IM_BitmapFactoryImpl::CancelImport()
{
    // Without a progress there is nobody who could cancel, so the import runs through.
    if (!m_progress)
        return false;
    // Waiting events are handled before the flag is read; otherwise a click on cancel during a
    // long read would not be noticed.
    m_progress->PeekAndPump();
    return m_progress->Cancelled();
}

// Copies the pixels into a map of its own, so the importer's buffer is not needed after the call.
// Unusable input is dropped without a message: no entry is added and the import goes on.
void IM_BitmapFactoryImpl::AddBitmap(const unsigned short* name, int width, int height,
                                     std::vector<double> placement, bool visible,
                                     const SDK_RGBA_Base<unsigned char>* pixels, double aspect)
{
    // Four placement values are read by index below: x offset, y offset, x scale and y scale.
    if (width <= 0 || height <= 0 || !pixels || placement.size() < 4)
        return;
    // A picture too large for memory costs this one bitmap, not the whole import.
    std::unique_ptr<BM_PixelMap<BM_PixelRgba32>> map;
    try {
        map = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(unsigned(width), unsigned(height));
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!map->GetBaseAddr())
        return;
    // The source is packed without gaps while the map hands out its own row addresses, so rows are
    // copied one by one. At width 100, row 3 starts at pixel 300 and takes 400 bytes. The product
    // is formed in size_t, since int could overflow on large pictures.
    for (int y = 0; y < height; ++y)
        std::memcpy(map->GetRow(unsigned(y)), pixels + std::size_t(y) * std::size_t(width), std::size_t(width) * 4);
    Entry entry;
    // Both offsets are scaled by 5000 times the aspect and y changes sign. With an aspect of 0.75,
    // a placement of 0.1 and 0.1 becomes 375 and -375.
    entry.placement.offsetX = placement[0] * 5000.0 * aspect;
    entry.placement.offsetY = placement[1] * -5000.0 * aspect;
    entry.placement.scaleX = placement[2];
    entry.placement.scaleY = placement[3];
    entry.placement.visible = visible;
    // The map passes to the BM_QVXBitmap, hence the release.
    entry.bitmap = std::make_unique<BM_QVXBitmap>(map.release());
    entry.name = FactoryName(name);
    m_entries.push_back(std::move(entry));
}

// The 16-bit counterpart: the samples keep their depth in an RGBA64 map, and the same inputs are
// refused.
void IM_BitmapFactoryImpl::AddBitmap(const unsigned short* name, int width, int height,
                                     std::vector<double> placement, bool visible, const SDK_RGBA_Base<short>* pixels)
{
    if (width <= 0 || height <= 0 || !pixels || placement.size() < 4)
        return;
    std::unique_ptr<BM_PixelMap<BM_PixelRgba64>> map;
    try {
        map = std::make_unique<BM_PixelMap<BM_PixelRgba64>>(unsigned(width), unsigned(height));
    } catch (const std::bad_alloc&) {
        return;
    }
    // Four 16-bit samples make eight bytes a pixel.
    for (int y = 0; y < height; ++y)
        std::memcpy(map->GetRow(unsigned(y)), pixels + std::size_t(y) * std::size_t(width), std::size_t(width) * 8);
    Entry entry;
    // There is no aspect argument here. The fixed 3750 equals 5000 times 0.75, and y keeps its
    // sign.
    entry.placement.offsetX = placement[0] * 3750.0;
    entry.placement.offsetY = placement[1] * 3750.0;
    entry.placement.scaleX = placement[2];
    entry.placement.scaleY = placement[3];
    entry.placement.visible = visible;
    entry.bitmap = std::make_unique<BM_QVXBitmap>(map.release());
    entry.name = FactoryName(name);
    m_entries.push_back(std::move(entry));
}

int IM_BitmapFactoryImpl::ImportFiles(const AS_CellIterator& cursor, const std::vector<PL_FileSpec>& files,
                                      CAnimationSetObj* project, UT_ComplexCommand* command, UT_String& messages,
                                      bool placement, bool keepLayers, std::vector<PL_FileSpec>& flatten,
                                      UT_String& modeList, UT_String& sizeList, bool scaleToScene,
                                      unsigned long sizeLimit, UT_Progress* progress, bool nameFirstElement)
{
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    // Reports left over from an earlier import would otherwise be listed under the first file.
    framework->Messages().Reset();
    AS_CellIterator working = cursor;
    int imported = 0;
    int result = 0;
    UT_String local;
    std::vector<PL_FileSpec> failed;
    for (const PL_FileSpec& file : files) {
        if (progress && progress->Cancelled())
            break;
        SDK_FileSpec spec;
        IM_FrameworkImpl::ToFileSpec(file, spec);
        // One factory a file keeps the entries of different files apart and frees them at the end
        // of each pass.
        std::unique_ptr<IM_BitmapFactoryImpl> factory = std::make_unique<IM_BitmapFactoryImpl>(progress);
        unsigned width = 0;
        unsigned height = 0;
        int read = 0;
        framework->SetCurrentProject(project);
        // A plug-in that lists the extension goes first; the Photoshop checks below are then
        // skipped.
        if (SDK_BitmapImporter* plugin = framework->GetBitmapImporterFor(file)) {
            // A plug-in's own format: its bitmaps fill the document.
            read = FactoryRead(*plugin, spec, *factory, keepLayers, FactoryAspect(project));
            // No document size comes from a plug-in, so the camera's size stands in. In
            // InsertBitmaps the two aspects then cancel out and toScene is 1, so the placement
            // goes through unchanged. Without a project the size stays 0 and InsertBitmaps refuses
            // the entries.
            if (!factory->GetEntries().empty()) {
                width = unsigned(project ? project->GetCameraWidth() : 0);
                height = unsigned(project ? project->GetCameraHeight() : 0);
            }
        } else {
            PSD_DrawingImporter reader(sizeLimit);
            bool supportedMode = false;
            if (!PSD_DrawingImporter::IsPhotoshopDocument(spec)) {
                // Not a document of another mode: no document at all.
                if (local.empty())
                    local = FactoryTr("PSD files reported the following messages:\n");
                local +=
                    UT_FormatMessage(FactoryTr("The file %S is not a Photoshop file.\n[E1219]\n"), file.GetFilePath());
                // The continue below bypasses the step at the end of the loop, so a skipped file
                // advances the progress here.
                if (progress)
                    progress->NextStep();
                continue;
            }
            // supportedMode tells the two refusals apart: true means the mode is fine and the size
            // is over the limit, false sends the file to the flatten list.
            if (!reader.IsSizeOkAndSupportedMode(spec, supportedMode)) {
                if (supportedMode) {
                    sizeList += file.GetFilePath();
                    sizeList += u"\n";
                } else {
                    flatten.push_back(file);
                    modeList += file.GetFilePath();
                    modeList += u"\n";
                }
                if (progress)
                    progress->NextStep();
                continue;
            }
            read = FactoryRead(reader, spec, *factory, keepLayers, FactoryAspect(project));
            width = reader.GetDocumentWidth();
            height = reader.GetDocumentHeight();
        }
        // A read the user stopped is neither a failure nor half a document.
        if (progress && progress->Cancelled())
            break;
        if (read < 1)
            failed.push_back(file);
        else
            ++imported;
        UT_String report;
        int count = 0;
        framework->Messages().GetReport(report, count);
        if (!report.empty()) {
            if (local.empty())
                local = FactoryTr("PSD files reported the following messages:\n");
            local += file.GetFilePath();
            local += u":\n";
            local += report;
        }
        framework->Messages().Reset();
        std::vector<Entry>& entries = factory->GetEntries();
        bool stop = false;
        if (!entries.empty()) {
            // Overwritten, not added up: files that deliver 3 and then 5 bitmaps give 5.
            result = int(entries.size());
            if (!InsertBitmaps(project, working, entries, width, height, command, placement, keepLayers,
                               scaleToScene, nameFirstElement)) {
                // A failed insertion ends the whole import, not just this file.
                result = 0;
                stop = true;
            }
            entries.clear();
        }
        if (progress)
            progress->NextStep();
        if (stop || (progress && progress->Cancelled()))
            break;
    }
    // Bitmaps can arrive before a read fails, so the count may be set although no file was read
    // properly.
    if (imported == 0)
        result = 0;
    // The reports are gathered apart from the caller's text so that their heading appears once,
    // however many files have something to say.
    if (!local.empty())
        messages += local;
    if (!failed.empty()) {
        UT_String text = FactoryTr("\nUnsupported Features:\n");
        for (const PL_FileSpec& file : failed) {
            text += file.GetFilePath();
            text += u"\n";
        }
        if (messages.empty())
            messages = FactoryTr("PSD files reported the following messages:\n");
        messages += u"\n";
        messages += text;
    }
    return result;
}

bool IM_BitmapFactoryImpl::InsertBitmaps(CAnimationSetObj* project, AS_CellIterator& cursor,
                                         std::vector<Entry>& entries, unsigned documentWidth,
                                         unsigned documentHeight, UT_ComplexCommand* command, bool, bool,
                                         bool scaleToScene, bool nameFirstElement)
{
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    CDopeSheetObj* scene = cursor.GetDopeSheet();
    // All of this is checked before the first change, so a false from here leaves the scene
    // untouched. A false from AddBitmapElement further down leaves the earlier entries in place,
    // with their reverses already handed to FactoryKeep.
    if (entries.empty() || !project || !scene || !importer || documentWidth == 0 || documentHeight == 0)
        return false;
    // element is what AddBitmapElement works from and moves to each new level; target is the cell
    // that receives the picture.
    AS_CellIterator element = cursor;
    AS_CellIterator target = cursor;
    const double documentAspect = double(documentHeight) / double(documentWidth);
    const double sceneAspect = FactoryAspect(project);
    // Share of the camera's width that the document covers: 960 pixels under a 1920 camera give
    // 0.5.
    const double toScene = project->GetCameraWidth() > 0 ? double(documentWidth) / project->GetCameraWidth() : 1.0;
    // A layer's own name as it stands; a path (a plug-in's file) by the
    // name the desktop shows, cut to 16 characters either way.
    const auto nameOf = [](const Entry& entry) {
        UT_String name = entry.name.ToQString().startsWith(QLatin1Char('/')) ? PL_FileSpec(entry.name).GetDisplayName()
                                                                            : entry.name;
        if (name.size() > 16)
            name.resize(16);
        return name;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        // Only a layer's own name is taken over here. An entry named by a path leaves the first
        // element's name as it is.
        if (i == 0 && nameFirstElement && !entry.name.empty()
            && !entry.name.ToQString().startsWith(QLatin1Char('/'))) {
            if (AS_DopeSheetLevelObj* level = target.GetCurrentLevelPtr()) {
                const UT_String name = scene->UniqLevelName(nameOf(entry));
                if (!name.empty() && name != level->GetLevelName())
                    FactoryKeep(project,
                                DC_RenameLevelCommand(project, true, level->GetLevelId(), name, scene->GetId()).Execute(),
                                command, "rename");
            }
        }
        if (i > 0) {
            const UT_String name = scene->UniqLevelName(nameOf(entry));
            if (!importer->AddBitmapElement(1, name, 1, element, true, command, true))
                return false;
            // The new element's column is carried over to target, and the selection has to follow
            // the position so that both name the same cell.
            target.SetCurrentPos(element.GetCurrentFrame(), element.GetCurrentLevelIdx(AS_COVisIdx::eGroup1));
            target.SetSelectionToCurrentPos();
        }
        DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
        mode.SetWriteMode(DD_DropMode::eInsert);
        // The raw bitmap goes to the command, and entry.bitmap is null from here on.
        DC_ImportImageCommand import(project, true, target, entry.bitmap.release(), mode, scene->GetId());
        FactoryKeep(project, import.Execute(), command, "scale");
        // The offsets are converted from the scene's aspect to the document's. For a 1000 by 500
        // document (0.5) in a 0.5625 scene, an offset of 450 becomes 400.
        double x = entry.placement.offsetX * documentAspect / sceneAspect;
        double y = entry.placement.offsetY * documentAspect / sceneAspect;
        double sx = entry.placement.scaleX;
        double sy = entry.placement.scaleY;
        // Offsets and scales take the same factor, so the layers keep their places relative to
        // each other.
        if (scaleToScene) {
            x *= toScene, y *= toScene, sx *= toScene, sy *= toScene;
        }
        FactoryKeep(project, importer->ScaleAndOffsetBitmapLevel(target, project, scaleToScene, x, y, sx, sy), command,
                    "scale");
        if (!entry.placement.visible) {
            if (AS_SPCompositionOrder* order = target.GetCompositionOrder()) {
                // A level that the composition order does not know gives a negative index and
                // keeps its visibility.
                const int node = order->GetIdxFromLevelId(target.GetCurrentLevelId());
                if (node >= 0)
                    order->SetSceneVisible(node, false);
            }
        }
    }
    return true;
}
