/*
 * Makes new elements by running a create command on the spot and filing its reverse, either in the
 * caller's command group or in the project's undo history. The import methods for pictures, sound,
 * Flash and movies all end in one refusal that records an error for each file. Those errors pile
 * up across calls until ShowError displays them or ClearError drops them.
 */
#include "Service/Commands/DC_SceneLevelImporter.h"

#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_SkeletonCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <memory>

namespace {

UT_String ImporterTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DC_SceneLevelImporter", text));
}

} // namespace

bool DC_SceneLevelImporter::AddElement(int count, const UT_String& name, int kind, bool annotation, int resolution,
                                       AS_CellIterator& position, bool notify, UT_ComplexCommand* undo, bool before)
{
    // Reset first, so that NumberOfAddedLevels gives 0 after a failed call instead of the previous
    // result.
    m_added = 0;
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = position.GetDopeSheet();
    AS_SPCompositionOrder* order = position.GetCompositionOrder();
    if (!set || !scene || !order || count <= 0)
        return false;
    // The insertion place is the current level's visible index, read before creation shifts the
    // order.
    const AS_COVisIdx at = position.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
    std::unique_ptr<UT_Command> reverse;
    DopeSheetLevelId made = AS_NoLevelId;
    if (kind == eSkeletonLevel) {
        DC_CreateSkeletonCommand create(set, notify, name, count, 0, at, resolution, scene->GetId());
        reverse.reset(create.Execute());
        // The skeleton command lists a skeleton ahead of its groups, so the first id is the
        // skeleton and not one of its group levels.
        if (reverse && !create.GetCreatedIds().empty())
            made = create.GetCreatedIds().front();
    } else {
        DC_CreateLevelCommand create(set, notify, unsigned(count), name, AS_DopeSheetLevelType(kind), annotation, at,
                                     resolution, scene->GetId(), before);
        reverse.reset(create.Execute());
        if (reverse && !create.GetCreatedIds().empty())
            made = create.GetCreatedIds().front();
    }
    if (!reverse)
        return false;
    // Counts the elements asked for; the group levels that come with a skeleton are not included.
    m_added = count;
    if (made != AS_NoLevelId) {
        // The index is looked up in the changed order. A negative one means the level is not
        // visible in this group, and the selection then stays where it was.
        const AS_COVisIdx placed = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, made);
        if (placed.index >= 0) {
            position.SetSelection(placed);
            position.SetCurrentPos(position.GetCurrentFrame(), placed);
        }
    }
    // A group takes over the reverse and leaves the naming of the step to its owner. With neither
    // a group nor an undo manager, the reverse is destroyed on return and the elements stay.
    if (undo)
        undo->AddCommand(reverse.release());
    else if (UT_UndoRedoManager* manager = set->GetUndoRedoManager())
        manager->AddUndo(reverse, ImporterTr("Add Element"));
    return true;
}

bool DC_SceneLevelImporter::AddBitmapElement(int count, const UT_String& name, int resolution,
                                             AS_CellIterator& position, bool notify, UT_ComplexCommand* undo,
                                             bool before)
{
    return AddElement(count, name, eBitmapLevel, false, resolution, position, notify, undo, before);
}

// Returns false so that the import methods can pass it straight on. An empty list records no error
// but still fails.
bool DC_SceneLevelImporter::Unavailable(const std::vector<PL_FileSpec>& files)
{
    m_added = 0;
    for (const PL_FileSpec& file : files)
        m_errors.push_back(file.GetName() + ": " + ImporterTr("files of this kind cannot be imported yet."));
    return false;
}

bool DC_SceneLevelImporter::ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator&,
                                            UT_ComplexCommand*, bool, UT_Progress*, bool)
{
    return Unavailable(files);
}

bool DC_SceneLevelImporter::ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator&,
                                            UT_ComplexCommand*, bool, UT_Progress*)
{
    return Unavailable(files);
}

bool DC_SceneLevelImporter::ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator&,
                                            UT_ComplexCommand*, bool, UT_Progress*)
{
    return Unavailable(files);
}

bool DC_SceneLevelImporter::ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator&,
                                            UT_ComplexCommand*, float, bool, UT_Progress*, bool, bool)
{
    return Unavailable(files);
}

// Agrees with the import methods, which refuse their files whatever the extension.
bool DC_SceneLevelImporter::IsFormatSupported(const UT_String&, unsigned)
{
    return false;
}

void DC_SceneLevelImporter::ShowError(const UT_String& heading)
{
    if (m_errors.empty())
        return;
    UT_String text = heading;
    for (const UT_String& line : m_errors)
        text += UT_String("\n") + line;
    // The text already holds the lines, so a second call shows nothing, and an error added while
    // the message is up is kept for the next one.
    m_errors.clear();
    UT_ErrorMessage(text);
}
