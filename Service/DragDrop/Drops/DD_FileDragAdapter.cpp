/*
 * Drops a library entry or desktop files on a dope sheet and returns the command that undoes it,
 * or null when there is nothing to undo. The type of the drag's descriptor picks the path. A
 * library entry is imported as a movie or picture, unpacked into the cells its template holds, or
 * dropped as a file into an existing or newly made level. Desktop files are sorted by what the
 * importer supports, then become new levels or go into the element under the drop. CanDrop answers
 * from type codes alone which kinds of drop a column takes.
 */
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"

#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_InsertFileCommand.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/Templates/DD_DropTemplateNodeUtil.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ImportOptionDlg.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

// These texts stay untranslated here and serve as translation keys; FileDropText looks the
// translation up each time one is shown.
const char* const DD_FileDragAdapter::kNoImporter =
    "The files cannot be imported: no file importer is available in this version.";
const char* const DD_FileDragAdapter::kNothingImportable =
    "None of these files can be imported in this version.";
const char* const DD_FileDragAdapter::kCannotImportTemplate = "Cannot import template.\n[E1178]";
const char* const DD_FileDragAdapter::kMoviesNotImported =
    "Movies of the library cannot be imported in this version.";

namespace {

// The context string has to match the one the translations are filed under; where Qt finds no
// translation, the source text itself is returned.
UT_String FileDropText(const char* text)
{
    return UT_String(QCoreApplication::translate("DD_FileDragAdapter", text));
}

// A library entry dropped as new levels: the one element it made (pegs,
// cameras, effects and bones aside) takes the entry's name as the user gave
// it in the library, not the one its file or its content still carry; with
// several elements each keeps its own. The rename goes into the drop's
// step.
UT_Command* NameDroppedElement(UT_Command* dropped, CDopeSheetObj& scene, int firstNew, CAnimationSetObj* set,
                               const QV_TemplateNode& node)
{
    // The rename can only join an existing undo step, so without one the element keeps the name it
    // came with.
    if (!dropped)
        return nullptr;
    AS_DopeSheetLevelObj* element = nullptr;
    // The drop's levels are those from index firstNew on: with 4 levels before the drop and 6
    // after it, entries 4 and 5 are looked at.
    for (int i = firstNew; i < scene.GetNumberOfLevel(); ++i) {
        const CDopeSheetObj::LevelListElem& entry = scene.GetLevelListElem(i);
        AS_DopeSheetLevelObj* level = entry.GetLevel();
        // Deleted levels can still have an entry in the list; counting one as an element could
        // pick the wrong level or make one element look like two.
        if (!level || entry.IsDeleted())
            continue;
        switch (level->GetLevelType()) {
        case eVectorDrawingLevel:
        case eBitmapLevel:
        case eSoundLevel:
        case eMediaLinkLevel:
        case ePageLevel:
            if (element)
                return dropped;
            element = level;
            break;
        default: break;
        }
    }
    const UT_String shown = node.GetShownName();
    // An element that already bears the entry's name needs no rename, and the drop's command goes
    // back as it came.
    if (!element || shown.empty() || element->GetLevelName() == shown)
        return dropped;
    DC_RenameLevelCommand rename(set, true, element->GetLevelId(), scene.UniqLevelName(shown), scene.GetId());
    // The rename happens here at once, and what comes back is its reverse. Without a reverse there
    // is nothing to combine.
    UT_Command* back = rename.Execute();
    if (!back)
        return dropped;
    auto both = std::make_unique<UT_ComplexCommand>();
    // Undone newest first: the name goes back, then the levels.
    both->AddCommand(dropped);
    both->AddCommand(back);
    return both.release();
}

} // namespace

// The drag of a library entry. Progress may be null, in which case a silent one stands in where an
// import needs a reference.
DD_FileDragAdapter::DD_FileDragAdapter(DD_DragFile* file, DD_DragFileDescriptor* descriptor, DD_DragBmpList* bitmaps,
                                       UT_ImportOptionDlg* options, UT_Progress* progress)
    : DD_DragObject(file, descriptor, bitmaps, nullptr, kDefaultDataVersion)
    , m_options(options)
    , m_progress(progress)
{}

// The drag of desktop files. Options may be null too: pictures then come in with an alpha scale of
// 100 and no image scaling, and the user is not asked.
DD_FileDragAdapter::DD_FileDragAdapter(DD_DragObjectDataList* data, DD_DragExternalFileDescriptor* descriptor,
                                       UT_ImportOptionDlg* options, UT_Progress* progress)
    : DD_DragObject(data, descriptor, nullptr, nullptr, 0)
    , m_options(options)
    , m_progress(progress)
{}

DD_DropMode DD_FileDragAdapter::CanDrop(const DD_DropMode& mode, const std::string& source, const std::string& target,
                                        AS_COVisIdx column)
{
    // Starts from the asked mode and clears only the three kinds of drop, so the write mode and
    // other settings survive in the answer.
    DD_DropMode refused = mode;
    for (int kind : {DD_DropMode::eCopy, DD_DropMode::eMove, DD_DropMode::eLink})
        refused.SetDrop(kind, false);
    // The target string holds three characters per column, in column order: in BMPSNDMML, column 2
    // starts at offset 6 and reads MML.
    const long p = 3L * column.index;
    // Column -1 gives offset -3 and is refused here, as is a column past the end; the substr and
    // compare calls below rely on a start within the string.
    if (target.size() < 3 || p < 0 || std::size_t(p) + 3 > target.size())
        return refused;
    const std::string code = target.substr(std::size_t(p), 3);
    // Such a column takes one three-character source, and only as a link, whatever kind was asked
    // for. The test has to come before the refusal of links below, which would turn these drops
    // away.
    if (code == "MML" && source.size() == 3) {
        DD_DropMode link = refused;
        link.SetDrop(DD_DropMode::eLink, true);
        return link;
    }
    if (mode.IsLink())
        return refused;
    // Desktop files land on image and sound elements; which of them each
    // element takes is decided at the drop.
    if (((code == "BMP" || code == "SND") && source == "EFL")
        || target.compare(std::size_t(p), source.size(), source) == 0)
        return mode;
    // The source codes must match the target's from the drop column on. BMPSND fits SNDBMPSND at
    // column 1, where offsets 3 to 8 match, but at column 0 it ends here.
    return refused;
}

UT_Command* DD_FileDragAdapter::DropToDopsheetObject(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                                     const DD_DropMode& mode, bool newLevels, AS_COVisIdx column,
                                                     int frame, bool asChild, CAnimationSetObj* set,
                                                     bool record) const
{
    // Only the descriptor is looked at here; the data object is asked for on the library path
    // alone, since desktop files carry their paths in the descriptor.
    if (dynamic_cast<const DD_DragExternalFileDescriptor*>(GetDragObjectDescriptor()))
        return DropExtFile(scene, order, mode, newLevels, column, frame, asChild, set, record);
    return DropLibraryFile(scene, order, mode, newLevels, column, frame, asChild, set, record);
}

UT_Command* DD_FileDragAdapter::DropLibraryFile(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                                const DD_DropMode& mode, bool newLevels, AS_COVisIdx column,
                                                int frame, bool asChild, CAnimationSetObj* set, bool record) const
{
    const auto* file = dynamic_cast<const DD_DragFile*>(GetDragDataObject());
    const auto* descriptor = dynamic_cast<const DD_DragFileDescriptor*>(GetDragObjectDescriptor());
    if (!file || !descriptor || !set || frame < 0)
        return nullptr;
    // A node no open library holds: nothing to drop, nothing to say.
    const QV_TemplateNode* node = set->FindTemplateNode(file->GetGuid());
    if (!node)
        return nullptr;
    DD_DropMode options = mode;
    // These settings go into a copy that all later calls receive in place of mode. Besides the
    // conflict mode it carries the entry's id and version, so the drop knows which template its
    // content came from.
    options.SetNameConflictMode(0);
    options.SetTemplateSource(node->GetId(), node->GetVersionId());
    const bool link = options.IsLink();
    const bool movie = dynamic_cast<const DD_DragMovieFileDescriptor*>(descriptor) != nullptr;
    const bool templateFile = dynamic_cast<const DD_DragTemplateFileDescriptor*>(descriptor) != nullptr;

    // Only a movie dropped as new levels goes through the import provider. Linked, or dropped on
    // an existing level, it takes the general path further down.
    if (movie && newLevels && !link) {
        UT_ImportProviderAbstract* provider = UT_ImportProviderAbstract::_instance;
        const auto* movieNode = dynamic_cast<const QV_MovieFileNode*>(node);
        if (!provider || !movieNode || !provider->IsMovieFormatSupported(node->GetFileExtension())) {
            UT_WarningMessage(FileDropText(kMoviesNotImported));
            return nullptr;
        }
        if (movieNode->GetType() == 0) {
            // A SWF movie of the library: imported as new levels, in one undo step.
            std::vector<unsigned char> bytes = node->CloneFileBuffer();
            UT_SilentProgress silent;
            UT_Progress& progress = m_progress ? *m_progress : static_cast<UT_Progress&>(silent);
            return provider->ExecuteFlashImportCommand(reinterpret_cast<char*>(bytes.data()), int(bytes.size()),
                                                       node->GetName(), scene, *set, progress);
        }
        // Any other movie: its file imports as new levels at the cell cursor.
        const PL_FileSpec clip = movieNode->GetOrigFile();
        // Unlike the case above, which reads the bytes the library holds, this import works from
        // the entry's original file and cannot run without its path.
        if (clip.GetFilePath().empty()) {
            UT_WarningMessage(FileDropText(kMoviesNotImported));
            return nullptr;
        }
        return provider->ExecuteMovieClipImportCmd(clip, clip.GetName(false), set->GetFrameRate(), 0.0f, scene, set,
                                                   m_progress);
    }
    // Has to be read before any call below adds a level; a count taken afterwards would leave
    // NameDroppedElement nothing to look at.
    const int firstNew = scene.GetNumberOfLevel();
    // The drop runs while the arguments are evaluated, so the new levels are in the scene by the
    // time NameDroppedElement searches it.
    if (templateFile && newLevels && !link)
        return NameDroppedElement(DropTemplateSequence(*node, scene, order, set, true, column, frame, options, record,
                                                       GetTemplateImage()),
                                  scene, firstNew, set, *node);
    if (!newLevels) {
        AS_DopeSheetLevelObj* level = order.GetLevelVisiblePtr(column);
        if (!level)
            return nullptr;
        // A template brings its own cells into an ordinary element. A media link element, or a
        // drop as a link, takes the file as a whole through DropIntoLevel instead. Existing
        // elements keep their names either way.
        if (level->GetLevelType() != eMediaLinkLevel && templateFile && !link)
            return DropTemplateSequence(*node, scene, order, set, false, column, frame, options, record,
                                        GetTemplateImage());
        return DropIntoLevel(*node, *descriptor, scene, order, set, level, false, column, frame, asChild, options,
                             record);
    }
    // The importer makes both the element and its undo step. When the drop links, is not recorded
    // or has a format the importer does not take, a level is made below and filled by
    // DropIntoLevel.
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (!link && record && importer
        && importer->IsFormatSupported(node->GetFileExtension(), DC_AbstractFileImporter::eImage))
        return NameDroppedElement(ImportLibraryImage(*node, scene, order, set, column, frame, asChild, record), scene,
                                  firstNew, set, *node);
    // The new level gets neither column nor order here; DropIntoLevel moves it into place once it
    // has content.
    AS_DopeSheetLevelObj* level = DD_DropTemplateNodeUtil::CreateNewLevel(node, scene, *descriptor, link);
    if (!level) {
        UT_InfoMessage(FileDropText(kCannotImportTemplate));
        return nullptr;
    }
    return NameDroppedElement(
        DropIntoLevel(*node, *descriptor, scene, order, set, level, true, column, frame, asChild, options, record),
        scene, firstNew, set, *node);
}

UT_Command* DD_FileDragAdapter::DropTemplateSequence(const QV_TemplateNode& node, CDopeSheetObj& scene,
                                                     AS_SPCompositionOrder& order, CAnimationSetObj* set,
                                                     bool newLevels, AS_COVisIdx column, int frame,
                                                     const DD_DropMode& mode, bool record,
                                                     const TemplateImageBufferStruct* image)
{
    // Only this kind of node can be turned back into dragged cells; any other drops nothing,
    // without a message.
    const auto* content = dynamic_cast<const QV_QuorvaneTemplate*>(&node);
    if (!content)
        return nullptr;
    std::unique_ptr<DD_DragObject> dragged;
    try {
        dragged = content->ConvertToDragObject();
    } catch (const DB_Exception&) {
        // A damaged or tampered template drops nothing.
        dragged.reset();
    }
    // Covers both a conversion that threw and one that returned nothing, so the user sees the same
    // message for either.
    if (!dragged) {
        UT_InfoMessage(FileDropText(kCannotImportTemplate));
        return nullptr;
    }
    // The picture beside a sound template came with the drag of its file.
    if (!dragged->GetTemplateImage())
        dragged->SetTemplateImage(image);
    // The unpacked content is always dropped as a copy, whatever kind was asked for. Exactly one
    // of the three kinds is left set.
    DD_DropMode options = mode;
    options.SetDrop(DD_DropMode::eCopy, true);
    options.SetDrop(DD_DropMode::eMove, false);
    options.SetDrop(DD_DropMode::eLink, false);
    unsigned int columns = 0, frames = 0;
    bool allowed = false, nothing = false;
    // From here the template takes the same way as cells dragged inside the program, with the
    // conflict mode and template source set by the caller still in options.
    return DD_DragUtilCmd::DropObjectToDopeSheet(*dragged, options, set, scene, order, column, frame, newLevels,
                                                 false, record, columns, frames, allowed, nothing);
}

UT_Command* DD_FileDragAdapter::DropIntoLevel(const QV_TemplateNode& node, const DD_DragFileDescriptor& descriptor,
                                              CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                              CAnimationSetObj* set, AS_DopeSheetLevelObj* level, bool made,
                                              AS_COVisIdx column, int frame, bool asChild, const DD_DropMode& mode,
                                              bool record)
{
    // The banks collect where the drop's drawings went. They live only for this call, so the undo
    // command has to be built from them before it returns.
    DD_SharedCellsBankList banks;
    unsigned changed = 0;
    const bool dropped =
        AS_DopeSheetLevelObjFactory::DropTemplateToLevel(&node, descriptor, level, frame, mode, changed, banks);
    // A level made for this drop that received nothing is removed again, without a message. On an
    // existing level a change count of 0 is no failure and simply returns null further down.
    if (!dropped || (made && changed == 0)) {
        if (!dropped)
            UT_InfoMessage(FileDropText(kCannotImportTemplate));
        // A level made for the drop goes with it: nothing would undo it.
        if (made)
            scene.DeleteLevel(level->GetLevelId(), false);
        return nullptr;
    }
    // Null for an unrecorded drop, so observers are told only about recorded ones.
    AS_DopeSheetNotifProxy* proxy = set && record ? set->GetDopeSheetNotifProxy() : nullptr;
    if (made) {
        // Must come before the notification, which asks for the level's visible index and would
        // otherwise report its position before the move.
        DD_DropTemplateNodeUtil::DropTemplateReorderLevel(level, order, column, asChild);
        const DopeSheetLevelId id = level->GetLevelId();
        if (proxy) {
            AS_CellIterator at(&scene, &order);
            at.SetCurrentPos(frame, order.GetVisIdxFromLevelId(column.group, id));
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, at);
        }
        // Undo removes the whole level, so the cells and drawings inside it need no undo of their
        // own.
        return record ? new DC_RemoveLevelCommand(set, true, scene.GetId(), {id}) : nullptr;
    }
    if (changed == 0)
        return nullptr;
    AS_CellIterator written(&scene, &order);
    // The change count is a number of frames starting at the drop frame: 5 changed at frame 10
    // selects frames 10 to 14 of this one column.
    written.SetSelection(column.group, frame, column.index, frame + int(changed) - 1, column.index);
    written.SetCurrentPos(frame, column);
    // The cells are written by now; an unrecorded drop only goes without the notification and the
    // undo step.
    if (!record)
        return nullptr;
    if (proxy)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, written);
    // A sound column holds the file as one clip from the frame.
    if (level->GetLevelType() == eSoundLevel)
        return new DC_RemoveSoundCommand(set, true, written, frame, scene.GetId(), level->GetLevelId());
    // Clearing the cells alone would leave the new drawings in the scene. The banks tell which
    // ones are new: those placed without replaced content.
    DC_DrawingSelection created;
    DD_AddCreatedDrawings(set, banks, scene.GetId(), created);
    DD_DropMode reversed;
    mode.Reverse(reversed);
    return DC_CreateRemoveCellsAndDrawingsCommand(set, true, written, reversed, created, scene.GetId());
}

UT_Command* DD_FileDragAdapter::ImportLibraryImage(const QV_TemplateNode& node, CDopeSheetObj& scene,
                                                   AS_SPCompositionOrder& order, CAnimationSetObj* set,
                                                   AS_COVisIdx column, int frame, bool asChild, bool record) const
{
    // Only a file node knows its original file; for any other the empty spec leads to the null
    // return below.
    const auto* fileNode = dynamic_cast<const QV_FileNode*>(&node);
    const PL_FileSpec picture = fileNode ? fileNode->GetOrigFile() : PL_FileSpec();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (!importer || picture.GetFilePath().empty())
        return nullptr;
    // A library picture asks no import options: it comes whole, at full
    // alpha and its own size.
    const float alphaScale = 100.f;
    const bool imageScaling = false;
    AS_CellIterator cell;
    cell.Initialize(&scene, &order);
    bool columnValid = true;
    const int columns = order.GetVisibleSize(column.group);
    // With 4 columns, index 7 becomes 3. The insert command learns through columnValid that no
    // real column was hit, and asChild is dropped because the last column was not the one pointed
    // at.
    if (column.index < 0 || column.index >= columns) {
        column.index = columns - 1;
        asChild = false;
        columnValid = false;
    }
    cell.SetCurrentPos(frame, column);
    auto complex = std::make_unique<UT_ComplexCommand>();
    DC_InsertFileCommand insert(set, record, cell, scene.GetId(), {picture}, columnValid, asChild, alphaScale,
                                imageScaling, m_progress);
    // The import happens here. When it gives no reverse, the group stays empty and the drop
    // returns null instead of an empty undo step.
    if (UT_Command* reverse = insert.Execute())
        complex->AddCommand(reverse);
    // The importer is one shared instance, so errors left in it would turn up among those of a
    // later drop.
    importer->ClearError();
    if (complex->IsEmpty())
        return nullptr;
    return complex.release();
}

// The drop mode has no name because it is not used: desktop files are inserted the same way
// whatever kind of drop was asked for.
UT_Command* DD_FileDragAdapter::DropExtFile(CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode&,
                                            bool newLevels, AS_COVisIdx column, int frame, bool asChild,
                                            CAnimationSetObj* set, bool record) const
{
    const auto* descriptor = dynamic_cast<const DD_DragExternalFileDescriptor*>(GetDragObjectDescriptor());
    if (!descriptor || descriptor->GetPaths().empty())
        return nullptr;
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (!importer) {
        UT_WarningMessage(FileDropText(kNoImporter));
        return nullptr;
    }
    // Pictures and sounds the importer takes, in drag order; each other file
    // is named among the errors after the drop.
    for (const UT_String& path : descriptor->GetUnknownPaths())
        importer->AddError(DC_InsertFileCommand::UnsupportedFileError(PL_FileSpec(path)));
    // New levels are made from the joint list, which keeps pictures and sounds in drag order. A
    // drop into an existing element uses the split lists, as it takes one kind only.
    std::vector<PL_FileSpec> files;
    std::vector<PL_FileSpec> images;
    std::vector<PL_FileSpec> sounds;
    for (const UT_String& path : descriptor->GetPaths()) {
        const PL_FileSpec file(path);
        const UT_String extension = file.GetExtension();
        // Pictures are tested first, so an extension supported both ways counts as a picture.
        if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eImage)) {
            images.push_back(file);
            files.push_back(file);
        } else if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eSound)) {
            sounds.push_back(file);
            files.push_back(file);
        } else {
            importer->AddError(DC_InsertFileCommand::UnsupportedFileError(file));
        }
    }

    // Nothing the importer takes: no options to ask, and the user is told.
    if (files.empty()) {
        importer->ShowError(FileDropText("Following errors occurred during insertion:"));
        importer->ClearError();
        UT_WarningMessage(FileDropText(kNothingImportable));
        return nullptr;
    }

    float alphaScale = 100.f;
    bool imageScaling = false;
    // The options concern pictures that become new levels, so sounds and drops into existing cells
    // do not ask. Cancelling returns before anything has been inserted.
    if (m_options && newLevels && !images.empty()) {
        m_options->SetEnabled(UT_ImportOptionDlg::eImage);
        if (!m_options->ExecOverriden())
            return nullptr;
        alphaScale = m_options->GetAlphaScale();
        imageScaling = m_options->GetIfImageScaled();
    }

    // The target cell; a column outside the group stands for its last one.
    AS_CellIterator cell;
    cell.Initialize(&scene, &order);
    bool columnValid = true;
    const int columns = order.GetVisibleSize(column.group);
    // The column variable itself is changed, so the search for the element under the drop further
    // down also ends at the last column.
    if (column.index < 0 || column.index >= columns) {
        column.index = columns - 1;
        asChild = false;
        columnValid = false;
    }
    cell.SetCurrentPos(frame, column);

    auto complex = std::make_unique<UT_ComplexCommand>();
    bool done = false;
    if (newLevels) {
        // One command takes all files together, so a drop of several files is undone in one step.
        DC_InsertFileCommand insert(set, record, cell, scene.GetId(), files, columnValid, asChild, alphaScale,
                                    imageScaling, m_progress);
        if (UT_Command* reverse = insert.Execute()) {
            complex->AddCommand(reverse);
            done = true;
        }
    } else {
        // Into the cells of the element under the drop: pictures into an
        // image element, sounds into a sound element.
        const AS_DopeSheetLevelObj* level = order.GetLevelVisiblePtr(column);
        // Without a visible element the kind is -1, which matches neither case: nothing is
        // imported and only the collected errors are shown.
        const int kind = level ? int(level->GetLevelType()) : -1;
        // Files of the other kind are left out: a picture and a sound dropped together on an image
        // element import the picture alone.
        if (kind == eBitmapLevel && !images.empty())
            done = importer->ImportImageFile(images, cell, complex.get(), record, m_progress, imageScaling);
        else if (kind == eSoundLevel && !sounds.empty())
            done = importer->ImportSoundFile(sounds, cell, complex.get(), record, m_progress);
        // The modal progress window would stand over the message and hold it.
        if (m_progress)
            m_progress->Hide();
        importer->ShowError(FileDropText("Following errors occurred during insertion:"));
    }
    importer->ClearError();
    // Success alone is not enough to return the group: one without any commands would be an undo
    // step that does nothing.
    if (!done || complex->IsEmpty())
        return nullptr;
    return complex.release();
}
