/*
 * Puts a dropped library file into a scene along one of three paths, chosen by the dynamic type of
 * the descriptor. A movie goes to the import provider, a template is turned into a drag object and
 * dropped as new levels, and any other file gets one new level that is filled and then moved to
 * its column. That last path depends on its order: the level is added to the scene first, filled
 * next, and moved only once frames were written. If nothing was written the level is deleted
 * again.
 */
#include "Service/Templates/DD_DropTemplateNodeUtil.h"

#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <algorithm>

bool DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(const QV_TemplateNode& node, CDopeSheetObj& scene,
                                                      AS_SPCompositionOrder& order, CAnimationSetObj* project,
                                                      const DD_DragFileDescriptor& descriptor,
                                                      const DD_DropMode& mode, AS_COVisIdx where, int frame,
                                                      bool asChild)
{
    if (dynamic_cast<const DD_DragMovieFileDescriptor*>(&descriptor)) {
        // SWF movies are built into the scene (no undo here); other movies
        // are not imported by this version.
        UT_ImportProviderAbstract* provider = UT_ImportProviderAbstract::_instance;
        const auto* movie = dynamic_cast<const QV_MovieFileNode*>(&node);
        if (!provider || !movie || movie->GetType() != 0 || !provider->IsMovieFormatSupported(node.GetFileExtension()))
            return false;
        // The importer works on this copy of the file's bytes, which lives until the return.
        std::vector<unsigned char> bytes = node.CloneFileBuffer();
        return provider->ImportFromBuffer(node.GetName(), scene, nullptr, reinterpret_cast<char*>(bytes.data()),
                                          unsigned(bytes.size()));
    }
    if (dynamic_cast<const DD_DragTemplateFileDescriptor*>(&descriptor))
        return DropTemplateSequence(node, scene, order, project, mode, where, frame);
    AS_DopeSheetLevelObj* level = CreateNewLevel(&node, scene, descriptor, mode.IsDrop(kLinkDrop));
    if (!level)
        return false;
    DD_SharedCellsBankList banks;
    unsigned changed = 0;
    const bool dropped =
        AS_DopeSheetLevelObjFactory::DropTemplateToLevel(&node, descriptor, level, frame, mode, changed, banks);
    // A drop that succeeds but changes no frame counts as a failure too. The level is already in
    // the scene, so it has to be deleted here or an empty one would stay behind.
    if (!dropped || changed == 0) {
        scene.DeleteLevel(level->GetLevelId(), false);
        return false;
    }
    DropTemplateReorderLevel(level, order, where, asChild);
    return true;
}

AS_DopeSheetLevelObj* DD_DropTemplateNodeUtil::CreateNewLevel(const QV_TemplateNode* node, CDopeSheetObj& scene,
                                                              const DD_DragFileDescriptor& descriptor,
                                                              bool asMediaLink)
{
    if (!node)
        return nullptr;
    // Name and id are both taken from the scene before the level is added, so that neither clashes
    // with a level already there.
    const UT_String name = scene.UniqLevelName(node->GetName());
    const DopeSheetLevelId id = scene.GetNextLevelId();
    const AS_DopeSheetLevelObjFactory& factory = AS_DopeSheetLevelObjFactory::_instance;
    AS_DopeSheetLevelObj* level =
        asMediaLink ? factory.CreateLevel(eMediaLinkLevel, name, id) : factory.CreateLevel(descriptor, name, id);
    // When the factory makes no level, the scene is left as it was and the caller gets null.
    if (level)
        scene.AddLevel(level);
    return level;
}

void DD_DropTemplateNodeUtil::DropTemplateReorderLevel(AS_DopeSheetLevelObj* level, AS_SPCompositionOrder& order,
                                                       AS_COVisIdx where, bool asChild)
{
    if (!level)
        return;
    const AS_COVisIdx::eVisGroup group = where.group;
    const int size = order.GetVisibleSize(group);
    const AS_COVisIdx self = order.GetVisIdxFromLevelId(group, level->GetLevelId());
    // A level that is not visible in the group has no column to move from.
    if (self.index < 0 || size < 1)
        return;
    // The scene put the new level first: counted with it, the level at
    // column n is the one under the drop, at column n - 1 the one left of it.
    int n = where.index + 1;
    if (asChild && where.index == -1)
        n = size;
    // No target means the drop lies outside the columns, including n == size for the child drop on
    // column -1; such a drop goes on to the plain move below, which puts the level last.
    AS_DopeSheetLevelObj* target = n >= 0 && n < size ? order.GetLevelVisiblePtr(AS_COVisIdx(group, n)) : nullptr;
    if (target == level)
        return;
    const int index = order.GetIdxFromVisIdx(self);
    if (target && group == AS_COVisIdx::eGroup1) {
        // A parent is the order's nearest shallower level before a child:
        // a child goes at the end of its parent's children, and a level
        // beside the target before it, under the target's parent.
        if (asChild) {
            // ChangeParent takes indices of the whole order, not visible columns, so the target's
            // column is converted first.
            order.ChangeParent(index, order.GetIdxFromVisIdx(AS_COVisIdx(group, n)));
            return;
        }
        const int parentIndex = order.GetParentIdxOfLevel(target->GetLevelId());
        // If the target has no parent, or the change is refused, the level is placed by column
        // alone further down.
        if (parentIndex >= 0 && order.ChangeParent(index, parentIndex)) {
            {
                // ChangeParent may have moved the level, so self and n no longer hold; both
                // columns are looked up again before the move.
                const AS_COVisIdx moved = order.GetVisIdxFromLevelId(group, level->GetLevelId());
                const AS_COVisIdx before = order.GetVisIdxFromLevelId(group, target->GetLevelId());
                order.ReorderVisibleLevel(moved, before.index, true);
                return;
            }
        }
    }
    if (n < 1) {
        if (order.GetLevelVisiblePtr(AS_COVisIdx(group, 0)) != level)
            order.ReorderVisibleLevel(self, 0, true);
        return;
    }
    // A target past the columns stands for the last one.
    n = std::min(n, size);
    if (order.GetLevelVisiblePtr(AS_COVisIdx(group, n - 1)) == level)
        return;
    // Here the level goes after column n - 1, where the calls with true put it before the column
    // they name.
    order.ReorderVisibleLevel(self, n - 1, false);
}

bool DD_DropTemplateNodeUtil::DropTemplateSequence(const QV_TemplateNode& node, CDopeSheetObj& scene,
                                                   AS_SPCompositionOrder& order, CAnimationSetObj* project,
                                                   const DD_DropMode& mode, AS_COVisIdx where, int frame)
{
    const auto* content = dynamic_cast<const QV_QuorvaneTemplate*>(&node);
    if (!content)
        return false;
    std::unique_ptr<DD_DragObject> dragged;
    try {
        // Only database errors are turned into false; any other exception goes on to the caller.
        dragged = content->ConvertToDragObject();
    } catch (const DB_Exception&) {
        // A damaged or tampered template builds no scene.
        return false;
    }
    if (!dragged)
        return false;
    // A copy, so the caller's mode stays as it is. Whatever kind of drop was asked for, a template
    // is copied in and overwrites.
    DD_DropMode options = mode;
    options.SetDrop(DD_DropMode::eCopy, true);
    options.SetDrop(DD_DropMode::eMove, false);
    options.SetDrop(DD_DropMode::eLink, false);
    options.SetWriteMode(DD_DropMode::eOverwrite);
    unsigned columns = 0, frames = 0;
    bool allowed = false, nothing = false;
    // The scene is the template's own: nothing undoes its building, and
    // the reverse only tells that levels were made.
    const int before = order.GetSize();
    // The returned command is held just to be deleted at the end of the function; it is not run or
    // put on an undo stack.
    std::unique_ptr<UT_Command> reverse(DD_DragUtilCmd::DropObjectToDopeSheet(
        *dragged, options, project, scene, order, where, frame, true, false, false, columns, frames, allowed, nothing));
    return order.GetSize() > before;
}
