/*
 * Removes, restores, clears and replaces drawings, with each command keeping what it needs in a
 * memory stream. A command's constructor writes the stream and Execute reads it back in exactly
 * the same order, so the two must change together. Execute builds its reverse before it changes
 * anything, because the reverse's constructor saves the state it finds in the scene. Removing is
 * reversed by un-removing and clearing by replacing; those two are reversed by new commands of
 * their own class. The template command wraps another command and puts the drawings' template
 * origins back around it.
 */
#include "Service/Commands/DC_DrawingCommands.h"

#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <memory>

namespace {

// Per drawing of an un-remove snapshot.
enum SnapshotState : unsigned short { eNotFound = 0, eExisted = 1, eMissing = 2 };

// The command streams hold drawing content inside them, never in files.
constexpr bool kContentInStream = true;

// Gives null for a null scene, for a level that has gone and for a level that is not a drawing
// level, so callers need one test.
AS_DrawingLevelObj* DrawingLevelOf(CDopeSheetObj* scene, const AS_DrawingKey& key)
{
    return dynamic_cast<AS_DrawingLevelObj*>(scene ? scene->GetLevelPtrByCommonId(key.level) : nullptr);
}

// Clearing leaves the cell's frame in place.
DD_DropMode ClearingMode()
{
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetDeleteKind(DD_DropMode::eDeleteBlanks);
    return mode;
}

// A drawing can be shown in several cells, and each is looked up by its own level, not by the
// level in the drawing's key. Cells whose level has gone are passed over.
void ClearCells(CDopeSheetObj& scene, const DC_DrawingSelection::DrawingInfo& info)
{
    const DD_DropMode mode = ClearingMode();
    for (const DC_DrawingSelection::CellInfo& cell : info.GetCells())
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene.GetLevelPtr(cell.level)))
            level->DeleteCells(cell.frame, 1, mode);
}

} // namespace

DC_DrawingStreamCommand::DC_DrawingStreamCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                 const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
{}

// The size follows the stream, so a command that saved large drawings reports more than one that
// stored a bare selection.
int DC_DrawingStreamCommand::GetSize()
{
    return static_cast<int>(m_stream.GetLength()) + 96;
}

// Clearing and replacing find their scene through the iterator, so it has to be rebound before
// they execute.
void DC_DrawingStreamCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

void DC_DrawingStreamCommand::CopySelectionToGlobal() const
{
    if (m_notify)
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_it);
}

CDopeSheetObj* DC_DrawingStreamCommand::IteratorScene() const
{
    return m_it.GetDopeSheet();
}

// Removing.

DC_RemoveDrawingCommand::DC_RemoveDrawingCommand(CAnimationSetObj* set, const DC_DrawingSelection& selection,
                                                 bool notify, const AS_CellIterator& it, const AS_DopeSheetId& scene)
    : DC_DrawingStreamCommand(set, notify, it, scene)
{
    Write(selection);
}

DC_RemoveDrawingCommand::DC_RemoveDrawingCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                 const AS_DopeSheetId& scene)
    : DC_DrawingStreamCommand(set, notify, it, scene)
{
    // The selection is built and stored at construction; Execute works from the stream and not
    // from the cells the iterator covers later.
    DC_DrawingSelection selection;
    selection.BuildSelectionFromIterator(it, true);
    Write(selection);
}

// The selection goes first and the drawings' data second, the order in which Execute reads them.
// The rewind leaves the stream ready for reading.
void DC_RemoveDrawingCommand::Write(const DC_DrawingSelection& selection)
{
    CPersistentStore out(&m_stream, kContentInStream);
    out << selection;
    selection.StoreDrawings(out);
    m_stream.Reset();
}

// The stream is rewound before and after reading, so the command can be executed again.
UT_Command* DC_RemoveDrawingCommand::Execute()
{
    m_stream.Reset();
    DC_DrawingSelection selection;
    {
        CPersistentStore in(&m_stream, kContentInStream);
        in >> selection;
        selection.LoadDrawings(in);
    }
    m_stream.Reset();
    // This must come before the loop: the reverse saves the drawings and cells that the loop is
    // about to delete.
    auto* reverse = new DC_UnRemoveDrawingCommand(m_animationSet, selection, m_notify, m_it, GetSceneId());
    CopySelectionToGlobal();
    AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy();
    for (auto info = selection.BeginDrawing(); info != selection.EndDrawing(); ++info) {
        const AS_DrawingKey& key = info->GetKey();
        CDopeSheetObj* scene = m_animationSet->GetDopeSheet(key.scene);
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, key);
        // A level that has gone skips its drawing and leaves the rest of the selection to be
        // processed.
        if (!level)
            continue;
        if (m_notify) {
            // Observers are given the drawing before it is deleted; the notice after the deletion
            // passes null, since the drawing may no longer exist by then.
            AS_DopeSheetDrawingObj* drawing = level->GetCommon()->GetDrawing(key.drawing);
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingRemovalStart, key, *scene, level,
                                      drawing);
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingRemoving, key, *scene, level,
                                      drawing);
        }
        // With saved data for the drawing, its content is set from that data; without it, the
        // drawing is deleted from the level. The cells are cleared in both cases.
        if (info->GetDrawingData())
            level->SetDrawingFromDataStore(key.drawing, info->GetDrawingData(), GetSceneId());
        else
            level->DeleteDrawing(key.drawing);
        ClearCells(*scene, *info);
        if (m_notify)
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingsRemoved, key, *scene, level, nullptr);
    }
    if (m_notify && m_it.GetDopeSheet())
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, m_it);
    return reverse;
}

// Un-removing.

DC_UnRemoveDrawingCommand::DC_UnRemoveDrawingCommand(CAnimationSetObj* set, const DC_DrawingSelection& selection,
                                                     bool notify, const AS_CellIterator& it,
                                                     const AS_DopeSheetId& scene)
    : DC_DrawingStreamCommand(set, notify, it, scene)
{
    // After the selection, the stream holds one state for each drawing. An existing drawing is
    // followed by its data and then, for each cell, a flag and, if the flag is true, the cell.
    // With two cells, the second on a level that has gone, that is: 1, drawing, true, cell, false.
    CPersistentStore out(&m_stream, kContentInStream);
    out << selection;
    for (auto info = selection.BeginDrawing(); info != selection.EndDrawing(); ++info) {
        const AS_DrawingKey& key = info->GetKey();
        CDopeSheetObj* owner = set ? set->GetDopeSheet(key.scene) : nullptr;
        AS_DrawingLevelObj* level = DrawingLevelOf(owner, key);
        if (!level) {
            // Nothing but the state is written here, so the reader can go straight to the next
            // drawing.
            out << static_cast<unsigned short>(eNotFound);
            continue;
        }
        if (!level->GetCommon()->GetDrawing(key.drawing)) {
            // The drawing is absent at the time of the snapshot, so going back to that state means
            // deleting it.
            out << static_cast<unsigned short>(eMissing);
            continue;
        }
        out << static_cast<unsigned short>(eExisted);
        // The palettes belong to the drawing's level, so the color context is set again for each
        // drawing before its data is written; reading does the same.
        out.SetColorContext(level->GetPalettes(), key.scene);
        level->StoreDrawing(out, key.drawing);
        // A cell whose level has gone is marked, so the cells after it still line up.
        for (const DC_DrawingSelection::CellInfo& cell : info->GetCells()) {
            auto* cellLevel = dynamic_cast<AS_DrawingLevelObj*>(owner->GetLevelPtr(cell.level));
            out << (cellLevel != nullptr);
            if (cellLevel)
                cellLevel->StoreCell(out, unsigned(cell.frame));
        }
    }
    m_stream.Reset();
}

// Returns the drawings and cells to their state at construction. After a removal the snapshot says
// 1 and the drawing is loaded; the reverse made here finds it missing and stores 2, so executing
// that one deletes it again. The same class thus serves undo and redo.
UT_Command* DC_UnRemoveDrawingCommand::Execute()
{
    m_stream.Reset();
    CPersistentStore in(&m_stream, kContentInStream);
    DC_DrawingSelection selection;
    in >> selection;
    CopySelectionToGlobal();
    auto* reverse = new DC_UnRemoveDrawingCommand(m_animationSet, selection, m_notify, m_it, GetSceneId());
    AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy();
    for (auto info = selection.BeginDrawing(); info != selection.EndDrawing(); ++info) {
        const AS_DrawingKey& key = info->GetKey();
        // The state is read before the level is tested, because it is in the stream for each
        // drawing, even one whose level was not found.
        unsigned short state = eNotFound;
        in >> state;
        CDopeSheetObj* scene = m_animationSet->GetDopeSheet(key.scene);
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, key);
        if (state == eNotFound)
            continue;
        if (!level)
            break; // what follows in the stream belongs to a level that has gone
        if (state == eMissing) {
            if (m_notify) {
                AS_DopeSheetDrawingObj* drawing = level->GetCommon()->GetDrawing(key.drawing);
                proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingRemovalStart, key, *scene, level,
                                          drawing);
                proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingRemoving, key, *scene, level,
                                          drawing);
            }
            level->DeleteDrawing(key.drawing);
            // The cells that show the drawing are blanked too, or they would go on naming a
            // deleted drawing.
            ClearCells(*scene, *info);
            if (m_notify)
                proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingsRemoved, key, *scene, level,
                                          nullptr);
            continue;
        }
        in.SetColorContext(level->GetPalettes(), key.scene);
        // The id that loading returns is used for the announcement below, so observers get the
        // drawing as it now stands in the level.
        const DopeSheetDrawingId restored = level->LoadDrawing(in);
        for (const DC_DrawingSelection::CellInfo& cell : info->GetCells()) {
            bool stored = false;
            in >> stored;
            // A false flag has no cell data behind it, so the next read is the next cell's flag.
            if (!stored)
                continue;
            if (auto* cellLevel = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtr(cell.level))) {
                cellLevel->LoadCell(in, unsigned(cell.frame));
            } else {
                // The cell is read into a throwaway object to move the stream past it; otherwise
                // the next flag would be read from the middle of this cell.
                CDopeSheetCellObj skipped; // its level has gone since
                in >> skipped;
            }
        }
        if (m_notify)
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingAdded, key, *scene, level,
                                      level->GetCommon()->GetDrawing(restored));
    }
    m_stream.Reset();
    if (m_notify) {
        // The selection is copied again after the changes, and then the observers of the global
        // iterator are told about it.
        CopySelectionToGlobal();
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        data.value = -1;
        data.flag = 0;
        data.extra = 0;
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
        if (m_it.GetDopeSheet())
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, m_it);
    }
    return reverse;
}

// Clearing.

DC_ClearDrawingCommand::DC_ClearDrawingCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                               AS_DopeSheetId scene)
    : DC_DrawingStreamCommand(set, notify, it, scene)
{
    DC_DrawingSelection selection;
    selection.BuildSelectionFromIterator(it, false);
    CPersistentStore out(&m_stream, kContentInStream);
    // Just the selection is stored, no content: clearing needs to know which drawings to empty,
    // and the reverse made in Execute saves what they held.
    out << selection;
    m_stream.Reset();
}

// Tells whether any selected drawing has a file or loaded content, without changing the scene. It
// rewinds the stream before and after, so it can be called before Execute.
bool DC_ClearDrawingCommand::ClearsAnything()
{
    m_stream.Reset();
    DC_DrawingSelection selection;
    {
        CPersistentStore in(&m_stream, kContentInStream);
        in >> selection;
    }
    m_stream.Reset();
    CDopeSheetObj* scene = IteratorScene();
    for (auto info = selection.BeginDrawing(); info != selection.EndDrawing(); ++info) {
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, info->GetKey());
        const AS_DopeSheetDrawingObj* drawing =
            level ? level->GetCommon()->GetDrawing(info->GetKey().drawing) : nullptr;
        if (drawing && (drawing->HasFile() || drawing->GetLoadedDrawingObj()))
            return true;
    }
    return false;
}

UT_Command* DC_ClearDrawingCommand::Execute()
{
    m_stream.Reset();
    DC_DrawingSelection selection;
    {
        CPersistentStore in(&m_stream, kContentInStream);
        in >> selection;
    }
    m_stream.Reset();
    // Made before the loop, while the drawings still have the content it saves.
    auto* reverse = new DC_ReplaceDrawingCommand(m_animationSet, selection, m_notify, m_it, GetSceneId());
    CDopeSheetObj* scene = IteratorScene();
    AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy();
    for (auto info = selection.BeginDrawing(); info != selection.EndDrawing(); ++info) {
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, info->GetKey());
        AS_DopeSheetDrawingObj* drawing = level ? level->GetCommon()->GetDrawing(info->GetKey().drawing) : nullptr;
        if (!drawing)
            continue;
        if (m_notify)
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingRemoving, info->GetKey(), *scene,
                                      level, drawing);
        // This empties the drawing and leaves its record in the level and its cells in place,
        // unlike the level's own DeleteDrawing used for removal.
        drawing->DeleteDrawing();
    }
    if (m_notify && scene) {
        CopySelectionToGlobal();
        // One closing notice stands for the whole selection, so its key is -1 throughout and it
        // names no level or drawing.
        proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingsRemoved,
                                  AS_DrawingKey(-1, -1, -1), *scene, nullptr, nullptr);
    }
    return reverse;
}

// Replacing.

DC_ReplaceDrawingCommand::DC_ReplaceDrawingCommand(CAnimationSetObj* set, const DC_DrawingSelection& selection,
                                                   bool notify, const AS_CellIterator& it,
                                                   const AS_DopeSheetId& scene)
    : DC_DrawingStreamCommand(set, notify, it, scene)
{
    CDopeSheetObj* owner = IteratorScene();
    CPersistentStore out(&m_stream, kContentInStream);
    AS_DrawingLevelObj* current = m_it.GetCurrentDrawingLevelPtr();
    // The current drawing level's palettes are preferred, then the scene's list, then null when
    // the iterator has no scene.
    out.SetColorContext(current ? current->GetPalettes() : (owner ? owner->GetPalList() : nullptr),
                        owner ? owner->GetId() : AS_NoDopeSheetId);
    out << selection;
    for (auto info = selection.BeginDrawing(); info != selection.EndDrawing(); ++info) {
        AS_DrawingLevelObj* level = DrawingLevelOf(owner, info->GetKey());
        AS_DopeSheetDrawingObj* drawing = level ? level->GetCommon()->GetDrawing(info->GetKey().drawing) : nullptr;
        GR_DrawingObj* content = drawing ? drawing->GetDrawingObj() : nullptr;
        if (!content) {
            // Each drawing gets an integer mark: 0 for no content, or 1 followed by the object.
            // Execute reads the mark into an int, so its type has to stay the same on both sides.
            out << 0;
            continue;
        }
        out << 1;
        out.StoreObject(content);
    }
    m_stream.Reset();
}

UT_Command* DC_ReplaceDrawingCommand::Execute()
{
    m_stream.Reset();
    CDopeSheetObj* scene = IteratorScene();
    CPersistentStore in(&m_stream, kContentInStream);
    in.SetColorContext(scene ? scene->GetPalList() : nullptr, scene ? scene->GetId() : AS_NoDopeSheetId);
    DC_DrawingSelection selection;
    in >> selection;
    // The content now in the drawings is saved before the loop overwrites it; that is what lets
    // undo and redo swap the two states.
    auto* reverse = new DC_ReplaceDrawingCommand(m_animationSet, selection, m_notify, m_it, GetSceneId());
    AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy();
    for (auto info = selection.BeginDrawing(); info != selection.EndDrawing(); ++info) {
        int present = 0;
        in >> present;
        // The mark and the object are read even when the drawing turns out to be gone, which keeps
        // the stream in step for the next one. The smart pointer then frees the unused object.
        std::unique_ptr<CPersistentObjBase> object(present == 1 ? in.LoadDynamic() : nullptr);
        auto* content = dynamic_cast<GR_DrawingObj*>(object.get());
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, info->GetKey());
        AS_DopeSheetDrawingObj* drawing = level ? level->GetCommon()->GetDrawing(info->GetKey().drawing) : nullptr;
        if (!drawing)
            continue;
        // A drawing that was empty when saved is emptied again, so that the
        // redo of a clearing clears.
        if (!content) {
            // A mark of 1 whose object could not be read as a drawing leaves the present content
            // alone; emptying is for drawings saved as empty.
            if (present != 1)
                drawing->DeleteDrawing();
            continue;
        }
        // Ownership passes to the drawing here, so the smart pointer has to let go first.
        object.release();
        drawing->SetDrawingObj(content);
        if (m_notify)
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingAdded, info->GetKey(), *scene, level,
                                      nullptr);
    }
    m_stream.Reset();
    if (m_notify && scene)
        proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingsReplaced, AS_DrawingKey(-1, -1, -1),
                                  *scene, nullptr, nullptr);
    return reverse;
}

// Reads the template ids, the version id and the modified flag that Execute later hands back
// through RestoreTemplateOrigin.
DC_DrawingTemplateCommand::Origin DC_DrawingTemplateCommand::OriginOf(const AS_DrawingKey& key,
                                                                      const AS_DopeSheetDrawingObj& drawing)
{
    return Origin{key, drawing.GetTemplateDrawingId(), drawing.GetTemplateId(), drawing.GetTemplateVersionId(),
                  drawing.IsDrawingModifiedSinceCreated()};
}

DC_DrawingTemplateCommand::DC_DrawingTemplateCommand(CAnimationSetObj* set, const AS_DopeSheetId& scene,
                                                     UT_Command* content, std::vector<Origin> origins)
    : DC_Command(set, false, scene)
    , m_content(content)
    , m_origins(std::move(origins))
{}

DC_DrawingTemplateCommand::~DC_DrawingTemplateCommand() = default;

// The wrapped command's size is included, since its saved content is kept alive by this one.
int DC_DrawingTemplateCommand::GetSize()
{
    return int(sizeof(*this) + m_origins.size() * sizeof(Origin)) + (m_content ? m_content->GetSize() : 0);
}

// The wrapped command is executed from inside this one, so its own context and iterators have to
// be restored here too.
void DC_DrawingTemplateCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    if (m_content)
        m_content->RestoreContext();
}

UT_Command* DC_DrawingTemplateCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    // Records are looked up by key each time and not kept as pointers, because the content command
    // can replace them between the two loops.
    const auto recordOf = [&](const AS_DrawingKey& key) -> AS_DopeSheetDrawingObj* {
        AS_DrawingLevelObj* level = DrawingLevelOf(scene, key);
        return level && level->GetCommon() ? level->GetCommon()->GetDrawing(key.drawing) : nullptr;
    };
    // The origins as they stand are the reverse's, read before the content
    // command replaces the records.
    // A drawing absent now (created by the step undo takes away) keeps its
    // origin for the redo that brings it back.
    std::vector<Origin> current;
    for (const Origin& origin : m_origins) {
        const AS_DopeSheetDrawingObj* drawing = recordOf(origin.drawing);
        current.push_back(drawing ? OriginOf(origin.drawing, *drawing) : origin);
    }
    // Without a content command just the origins are exchanged, and the reverse gets none either.
    UT_Command* content = m_content ? m_content->Execute() : nullptr;
    // The origins are written after the content command has run, so they land on the records it
    // leaves behind. A drawing that it took away is skipped.
    for (const Origin& origin : m_origins)
        if (AS_DopeSheetDrawingObj* drawing = recordOf(origin.drawing))
            drawing->RestoreTemplateOrigin(origin.templateDrawingId, origin.templateId, origin.versionId,
                                           origin.modifiedSinceCreated);
    // The reverse pairs the content command's own reverse with the origins read at the top, so
    // executing it brings both back together.
    return new DC_DrawingTemplateCommand(m_animationSet, GetSceneId(), content, std::move(current));
}
