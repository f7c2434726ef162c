/*
 * Holds one change to a text node as data and carries it out in Execute, which also builds and
 * returns the opposite command, so undo and redo run the same code in turn. Nodes travel as stored
 * copies in memory files, written by StoredTextNode and read back by LoadedTextNode. The drawing
 * is looked up from m_where at each run instead of being kept by pointer. A missing or unreadable
 * text leaves Execute by exception, so no reverse command is returned.
 */
#include "GUI/ToolFramework/DT_SwapTextLayerCommand.h"

#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_CommandError.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

using Event = GR_DrawingAccess::GR_Listener::Event;

// The inner block ends the life of the store before Reset is called on the file it writes to; keep
// that order.
UT_SharedPtr<DB_MemFile> StoredTextNode(UT_Node const& node, GR_VectorDrawingObj const& drawing)
{
    UT_SharedPtr<DB_MemFile> file(new DB_MemFile);
    {
        CPersistentStore store(file.get(), true);
        drawing.StoreNode(store, node);
    }
    file->Reset();
    return file;
}

// The caller owns the returned node. Strokes that LoadNode hands back in the refused list belong
// to nobody else here, so they are deleted before returning. A null file, as a removal command
// has, gives null.
UT_Node* LoadedTextNode(DB_MemFile* file, GR_VectorDrawingObj& drawing)
{
    if (!file)
        return nullptr;
    std::vector<GR_VectorStroke*> refused;
    UT_Node* node = nullptr;
    {
        CPersistentStore store(file, true);
        node = drawing.LoadNode(store, refused);
    }
    for (GR_VectorStroke* stroke : refused)
        delete stroke;
    file->Reset();
    return node;
}

// Null when there is no application interface or when the current tool manager is of another kind.
// Execute then still changes the drawing but skips the tool reset and the selection.
DT_DrawingToolManager* CurrentDrawingToolManager()
{
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    return app ? dynamic_cast<DT_DrawingToolManager*>(app->GetCurrentToolManager()) : nullptr;
}

// A step that finds its text no more changes nothing and says so: answering
// no reverse would make the undo manager drop the user's other history.
[[noreturn]] void ThrowTextGone()
{
    throw UT_CommandError(UT_String(QCoreApplication::translate(
        "DT_SwapTextLayerCommand",
        "A text this step changed is no longer in the drawing. Nothing was changed, and the step stays in the list.")));
}

[[noreturn]] void ThrowUnreadableText()
{
    throw UT_CommandError(UT_String(QCoreApplication::translate(
        "DT_SwapTextLayerCommand",
        "A text this step would put back cannot be read. Nothing was changed, and the step stays in the list.")));
}
} // namespace

// Takes ownership of toolSelection and stores the node's content as it is now, so the moment of
// construction decides what a later Execute puts back.
DT_SwapTextLayerCommand::DT_SwapTextLayerCommand(GR_TextNode& node, UT_NodePosition position,
                                                 GR_VectorDrawingObj const& drawing, Type type,
                                                 DB_MemFile* toolSelection, UT_NodePosition secondPosition,
                                                 int pageLayerId)
    : UT_StreamCommand(-1, nullptr)
    , m_secondPosition(std::move(secondPosition))
    , m_type(type)
    , m_toolSelection(toolSelection)
{
    AS_DrawingKey key = DT_VectorDrawingCommand().GetDrawingId(drawing);
    int layer = -1;
    if (GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement()) {
        layer = pageLayerId;
        const int index = element->GetCurrentLayerIndex();
        // A given layer id wins. With -1 the current layer's id is used, but only for an index
        // inside the list: with 3 layers, index 2 is accepted and index 3 leaves -1.
        if (layer == -1 && index >= 0 && index < element->GetLayerCount())
            layer = element->GetLayers()[std::size_t(index)].id;
    }
    UT_SharedPtr<DB_MemFile> stored;
    // A removal needs only the position, so it carries no snapshot.
    if (type != eRemove)
        stored = StoredTextNode(node, drawing);
    // The event kind is the same for every command type; Execute reads just the position from it
    // and lets m_type choose the action.
    m_where = DT_VectorDrawingCommand::Info(key, Event(Event::eNodeInserted, position), stored, layer);
}

DT_SwapTextLayerCommand::~DT_SwapTextLayerCommand()
{
    delete m_toolSelection;
}

UT_Command* DT_SwapTextLayerCommand::Execute()
{
    GR_VectorDrawingObj* drawing = DT_VectorDrawingCommand().GetDrawingWithInfo(m_where, true);
    DT_DrawingToolManager* manager = CurrentDrawingToolManager();
    // Taken before anything changes, this selection goes to the reverse command, while
    // m_toolSelection is the one restored below. Until release hands it over, the unique_ptr frees
    // it if a throw intervenes.
    std::unique_ptr<DB_MemFile> selection(manager ? DT_Util::StoreCurrentToolSelection(*manager)
                                                  : nullptr);
    UT_NodePosition const& position = m_where.event.m_first;
    std::unique_ptr<DT_SwapTextLayerCommand> reverse;
    auto* present = dynamic_cast<GR_TextNode*>(drawing->GetTextNodeAt(position));
    switch (m_type) {
    case eSwap:
    case eSwapTransform: {
        if (!present)
            ThrowTextGone();
        // Reading the snapshot before touching the drawing means that an unreadable one throws
        // with the present text still in place.
        UT_Node* restored = LoadedTextNode(m_where.snapshot.get(), *drawing);
        if (!restored)
            ThrowUnreadableText();
        // The reverse must be built while the present node still exists, because its constructor
        // stores that node's content.
        reverse = std::make_unique<DT_SwapTextLayerCommand>(*present, position, *drawing, m_type, selection.release(),
                                                            UT_NodePosition(), m_where.subLayerId);
        // The present node serves as the anchor for the restored one, so it can be erased only
        // after the insertion.
        present->AddBefore(*restored);
        drawing->Erase(present);
        OB_FontPropUpdateData refresh(OB_FontPropUpdateData::eRefresh, false);
        FUI_GlobalFontPropObservable.UpdateAllObserver(nullptr, refresh);
        break;
    }
    case eRemove:
        if (!present)
            ThrowTextGone();
        reverse = std::make_unique<DT_SwapTextLayerCommand>(*present, position, *drawing, eInsert,
                                                            selection.release(), UT_NodePosition(),
                                                            m_where.subLayerId);
        drawing->Erase(present);
        break;
    case eInsert: {
        // The unique_ptr owns the loaded node until the drawing has accepted it. Both throws below
        // therefore free it, and release comes only after a successful insertion.
        std::unique_ptr<UT_Node> node(LoadedTextNode(m_where.snapshot.get(), *drawing));
        auto* text = dynamic_cast<GR_TextNode*>(node.get());
        if (!text)
            ThrowUnreadableText();
        if (!drawing->InsertTextNodeAt(position, *text))
            ThrowTextGone();
        node.release();
        reverse = std::make_unique<DT_SwapTextLayerCommand>(*text, position, *drawing, eRemove, selection.release(),
                                                            UT_NodePosition(), m_where.subLayerId);
        break;
    }
    // Here position is the destination and m_secondPosition the source. The reverse swaps them: a
    // move from path 0,1 to path 0,3 is undone by a command with position 0,1 and second position
    // 0,3.
    case eReorder: {
        UT_Node* moved = drawing->GetTextNodeAt(m_secondPosition);
        auto* text = dynamic_cast<GR_TextNode*>(moved);
        if (!text)
            ThrowTextGone();
        // The node is detached before the insertion, so the destination path is read in a tree
        // that no longer contains it.
        moved->DetachFromGraph();
        if (!drawing->InsertTextNodeAt(position, *moved)) {
            // Back where it was, or on top: a text is never lost.
            if (!drawing->InsertTextNodeAt(m_secondPosition, *moved)) {
                UT_NodePosition top;
                top.Append(0);
                top.Append(drawing->GetTextLayerCount());
                if (!drawing->InsertTextNodeAt(top, *moved))
                    delete moved;
            }
            ThrowTextGone();
        }
        reverse = std::make_unique<DT_SwapTextLayerCommand>(*text, m_secondPosition, *drawing, eReorder,
                                                            selection.release(), position, m_where.subLayerId);
        break;
    }
    default: return nullptr;
    }
    // The selection is restored after the drawing has changed, and the old one is cleared first so
    // the stored one replaces it.
    if (manager) {
        manager->ResetCurrentTool();
        if (m_toolSelection) {
            manager->ClearSelection(false);
            DT_Util::RestoreCurrentToolSelection(*manager, *m_toolSelection);
        }
    }
    drawing->UpdateModificationFlags();
    return reverse.release();
}
