#pragma once

// The drawing commands: removing drawings from drawing levels (undone by
// un-removing them, which is its own reverse) and clearing their content
// (undone by replacing it, also its own reverse). Each keeps what undo
// needs in a memory stream of its own, written when it is made: first the
// drawing selection, then what its class adds per drawing.

#include "Service/Commands/DC_Command.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <memory>
#include <vector>

class DC_DrawingSelection;

// What the four share: the cells they act on and their stream.
class DC_DrawingStreamCommand : public DC_Command
{
public:
    DC_DrawingStreamCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                            const AS_DopeSheetId& scene);

    int GetSize() override;
    void RestoreContext() override;

    const AS_CellIterator& GetCellIterator() const { return m_it; }
    const DB_MemFile& GetStream() const { return m_stream; }

protected:
    // The iterator's selection into the application's current cell, when
    // announcing.
    void CopySelectionToGlobal() const;
    CDopeSheetObj* IteratorScene() const;

    AS_CellIterator m_it;
    DB_MemFile m_stream;
};

// Deletes the selection's drawings and clears every cell that exposes
// them; a record that carries drawing data has its content replaced by it
// instead of being deleted, and its cells are still cleared.
class DC_RemoveDrawingCommand : public DC_DrawingStreamCommand
{
public:
    DC_RemoveDrawingCommand(CAnimationSetObj* set, const DC_DrawingSelection& selection, bool notify,
                            const AS_CellIterator& it, const AS_DopeSheetId& scene);
    // The drawings the iterator's selection exposes, with all their cells.
    DC_RemoveDrawingCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                            const AS_DopeSheetId& scene);

    UT_Command* Execute() override;

private:
    void Write(const DC_DrawingSelection& selection);
};

// Puts the drawings and their cells back as they were when it was made: a
// drawing that did not exist then is deleted again, with its cells cleared.
class DC_UnRemoveDrawingCommand : public DC_DrawingStreamCommand
{
public:
    DC_UnRemoveDrawingCommand(CAnimationSetObj* set, const DC_DrawingSelection& selection, bool notify,
                              const AS_CellIterator& it, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
};

// Empties the drawings the iterator's selection exposes: they keep their
// ids and cells and lose their content.
class DC_ClearDrawingCommand : public DC_DrawingStreamCommand
{
public:
    DC_ClearDrawingCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, AS_DopeSheetId scene);

    UT_Command* Execute() override;
    // Whether a drawing of the selection has content to clear: without one
    // the command would record a step that changes nothing.
    bool ClearsAnything();
};

// Gives the drawings back the content they had when it was made.
class DC_ReplaceDrawingCommand : public DC_DrawingStreamCommand
{
public:
    DC_ReplaceDrawingCommand(CAnimationSetObj* set, const DC_DrawingSelection& selection, bool notify,
                             const AS_CellIterator& it, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
};

// Changes the content of drawings through another command, then gives
// them the templates they were taken from: an update from a template moves
// both, and the content commands reload records without their template
// (the in-memory streams carry none), so the origin is set after them, on
// undo and on redo alike. Its reverse is of the same kind.
class DC_DrawingTemplateCommand : public DC_Command
{
public:
    struct Origin
    {
        AS_DrawingKey drawing;
        UT_Id templateDrawingId;
        UT_Id templateId;
        UT_Id versionId;
        bool modifiedSinceCreated = true;

        bool operator==(const Origin&) const = default;
    };
    // The drawing's origin as it stands.
    static Origin OriginOf(const AS_DrawingKey& key, const AS_DopeSheetDrawingObj& drawing);

    // Takes the content command (may be null).
    DC_DrawingTemplateCommand(CAnimationSetObj* set, const AS_DopeSheetId& scene, UT_Command* content,
                              std::vector<Origin> origins);
    ~DC_DrawingTemplateCommand() override;

    int GetSize() override;
    void RestoreContext() override;
    UT_Command* Execute() override;

private:
    std::unique_ptr<UT_Command> m_content;
    std::vector<Origin> m_origins;
};
