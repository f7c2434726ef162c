// The drawing-tool manager's edit commands on drawing objects: cut, copy,
// paste, delete, select all and deselect, through the system clipboard.

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectTool.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/PL_Clipboard.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QCoreApplication>

namespace {
using Config = UT_Config<UT_ConfigCore>;

// Looks the text up under the manager's own translation context, so that free functions here get
// the same strings as its tr() calls. With no translation installed, Qt hands the source text
// back.
UT_String ClipboardTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DT_DrawingToolManager", text));
}

// Unless configured otherwise the setting counts as true, which gives the menu the longer wording
// that names the drawing object.
bool ObjectMenuTexts()
{
    return Config::GetBool(UT_ConfigCore::eCutCopyPasteState, true);
}

// The command's text is set either way: the scene tools name the same
// commands after cells and points, which must not stay on the drawing's.
void UpdateEditCommand(GUT_CmdUI* cmdUI, bool enabled, const char* objectText = nullptr,
                       const char* plainText = nullptr)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(enabled);
    // With the setting on, Copy reads "&Copy Drawing Object"; with it off it falls back to the
    // plain "&Copy". Select all and deselect pass neither text, so for them only the enabled state
    // changes.
    if (objectText && ObjectMenuTexts())
        cmdUI->SetText(ClipboardTr(objectText));
    else if (plainText)
        cmdUI->SetText(ClipboardTr(plainText));
}

// The payload store over a memory file: stream flag set, the default file
// version, the colour context of the tool's graphic operations.
void SetColourContext(CPersistentStore& store, CDrawTool& tool)
{
    // Without graphic operations the store keeps the colour context it was built with.
    if (CGraphicOps* ops = tool.GetCurrentGrOps())
        store.SetColorContext(ops->GetPalettes(), ops->GetSceneId());
}

// The one test for "there are objects to put on the clipboard" shared by copying, cutting and
// their menu states. A null tool counts as no selection.
bool HasClipboardSelection(CDrawTool const* tool)
{
    return tool && tool->IsSupportingFeature(CDrawTool::eClipboard) && tool->SelectionExist();
}
} // namespace

// The text access while the text tool is current and has selected text.
DT_TextAccess* DT_DrawingToolManager::TextToolAccess(CDrawTool const* tool) const
{
    if (m_toolId != eTextTool || !tool || !tool->SelectionExist())
        return nullptr;
    DT_VectorToolContext* vector = VectorContext();
    return vector ? vector->GetCurrentTextAccess() : nullptr;
}

// Fills memory with the serialized selection and resets it for the caller to read. A false result
// means there was nothing to write and memory is untouched; copy and TakeMoveAsDrag both rely on
// that.
bool DT_DrawingToolManager::WriteSelectionRecord(DB_MemFile& memory)
{
    CDrawTool* tool = GetCurrentSelectionTool();
    if (!HasClipboardSelection(tool))
        return false;
    {
        // The inner block ends the store's life before memory is reset, so no writer is still
        // attached when a caller takes the data.
        CPersistentStore store(&memory, true);
        SetColourContext(store, *tool);
        tool->SerializeToStore(store);
    }
    memory.Reset();
    return true;
}

// Both the chosen id and the current tool must be the select tool. While a key lends another tool
// the cast gives null, and while the select tool is only lent the id differs; neither counts as a
// move.
bool DT_DrawingToolManager::IsMovingSelection() const
{
    auto* select = m_toolId == eSelectTool ? dynamic_cast<DT_SelectTool*>(m_currentTool) : nullptr;
    return select && !m_blocked && select->IsMovingSelection();
}

// Turns a move inside the view into drag data. IsMovingSelection has proved the current tool's
// type, which is what permits the static_cast below.
bool DT_DrawingToolManager::TakeMoveAsDrag(DB_MemFile& memory)
{
    if (!IsMovingSelection())
        return false;
    static_cast<DT_SelectTool*>(m_currentTool)->AbandonMove();
    // The drag takes the button: no release comes to end the gesture.
    m_inUse = false;
    // OverrideTool returns at once while m_inUse is set, so the flag has to be cleared first for
    // keys pressed or released during the move to take effect.
    OverrideTool();
    RefreshCommandStates();
    return WriteSelectionRecord(memory);
}

// Objects go first; selected text is copied only when no object record could be written.
// WriteSelectionRecord succeeds only for a non-null selection tool, so tool needs no check of its
// own inside the branch.
void DT_DrawingToolManager::copy()
{
    CDrawTool* tool = GetCurrentSelectionTool();
    if (DB_MemFile memory; WriteSelectionRecord(memory)) {
        PL_Clipboard::SetData(memory, tool->GetClipboardFormat());
        return;
    }
    if (DT_TextAccess* text = TextToolAccess(tool))
        text->Copy();
}

void DT_DrawingToolManager::updateCopy(GUT_CmdUI* i_cmdUI)
{
    CDrawTool* tool = GetCurrentSelectionTool();
    const bool enabled = tool && !m_blocked &&
                         (HasClipboardSelection(tool) || (m_toolId == eTextTool && tool->SelectionExist()));
    UpdateEditCommand(i_cmdUI, enabled,
           enabled && m_toolId == eEditTextureTool ? "&Copy Texture mapping" : "&Copy Drawing Object", "&Copy");
}

// A locked drawing fails the first test, and control then goes on to the text branch, which acts
// only for a text tool with selected text.
void DT_DrawingToolManager::cut()
{
    CDrawTool* tool = GetCurrentSelectionTool();
    if (HasClipboardSelection(tool) && !CheckForLockedDrawing(false)) {
        // Copying must come before deleting, since copy serializes the very objects that
        // DeleteSelection removes.
        copy();
        DeleteSelection(ClipboardTr("Cut Object"));
        if (DT_VectorToolContext* vector = VectorContext())
            vector->ClearPasteOffsetMap();
        if (m_view)
            m_view->InvalidateCanvas();
    } else if (DT_TextAccess* text = TextToolAccess(tool)) {
        text->Cut();
        if (m_view)
            m_view->InvalidateCanvas();
    }
}

// Unlike copy, cut is refused for the texture tool and, for objects, on a locked drawing.
void DT_DrawingToolManager::updateCut(GUT_CmdUI* i_cmdUI)
{
    CDrawTool* tool = GetCurrentSelectionTool();
    const bool enabled =
        m_toolId != eEditTextureTool && !m_blocked && tool &&
        ((HasClipboardSelection(tool) && !CheckForLockedDrawing(false)) || (m_toolId == eTextTool && tool->SelectionExist()));
    UpdateEditCommand(i_cmdUI, enabled, "Cu&t Drawing Object", "Cu&t");
}

// Pastes objects through the selection tool when that tool takes clipboard data and the drawing is
// not locked. Otherwise the text tool's current text access gets the paste, and with neither
// nothing happens.
void DT_DrawingToolManager::paste()
{
    CDrawTool* tool = GetCurrentSelectionTool();
    if (!tool || !tool->IsSupportingFeature(CDrawTool::eClipboard) || CheckForLockedDrawing(false)) {
        DT_VectorToolContext* vector = m_toolId == eTextTool ? VectorContext() : nullptr;
        if (DT_TextAccess* text = vector ? vector->GetCurrentTextAccess() : nullptr) {
            text->Paste();
            if (GR_DrawingObj* drawing = GetDrawingObj())
                drawing->UpdateModificationFlags();
            if (m_view)
                m_view->InvalidateCanvas();
        }
        return;
    }
    auto pasteFrom = [&](UT_String const& format, int version) {
        if (!PL_Clipboard::IsDataAvailable(format))
            return;
        DB_MemFile memory;
        if (!PL_Clipboard::GetData(memory, format))
            return;
        memory.Reset();
        CPersistentStore store(&memory, true);
        // The version must be set before AddFromStore reads anything. The tool's own format passes
        // 0 and keeps the store's default; the old format passes 51.
        if (version > 0)
            store.SetFileVersion(version);
        SetColourContext(store, *tool);
        // When the tool takes nothing from the store, the drawing is neither flagged as modified
        // nor redrawn.
        if (!tool->AddFromStore(store))
            return;
        if (GR_DrawingObj* drawing = GetDrawingObj())
            drawing->UpdateModificationFlags();
        if (m_view)
            m_view->InvalidateCanvas();
    };
    // One paste: the old format is read only when the tool's own is absent,
    // or a clipboard holding both would give the objects twice.
    if (PL_Clipboard::IsDataAvailable(tool->GetClipboardFormat()))
        pasteFrom(tool->GetClipboardFormat(), 0);
    else
        pasteFrom(OldVectorClipboardFormat(), 51);
}

// Each kind of tool looks for its own data: the text tool for text, the texture tool for its own
// format only, the others for their own or the old vector format on an unlocked drawing.
void DT_DrawingToolManager::updatePaste(GUT_CmdUI* i_cmdUI)
{
    bool enabled = false;
    if (m_toolId == eTextTool) {
        enabled = PL_Clipboard::IsDataAvailable(TextClipboardFormat());
    } else if (m_toolId == eEditTextureTool) {
        CDrawTool* tool = GetDrawingTool();
        enabled = tool && PL_Clipboard::IsDataAvailable(tool->GetClipboardFormat());
    } else {
        CDrawTool* tool = GetCurrentSelectionTool();
        enabled = tool && tool->IsSupportingFeature(CDrawTool::eClipboard) && !CheckForLockedDrawing(false) &&
                  IsClipboardDataAvailable();
    }
    UpdateEditCommand(i_cmdUI, enabled, "&Paste Drawing Object", "&Paste");
}

// Covers the same two formats that paste tries. A null tool still leaves the old format to be
// checked.
bool DT_DrawingToolManager::IsClipboardDataAvailable() const
{
    CDrawTool* tool = GetCurrentSelectionTool();
    return (tool && PL_Clipboard::IsDataAvailable(tool->GetClipboardFormat())) ||
           PL_Clipboard::IsDataAvailable(OldVectorClipboardFormat());
}

// Null means that nothing may be deleted now. DeleteSelection, OnClear and OnUpdateClear all ask
// here, so the menu state and the act follow the same rule.
CDrawTool* DT_DrawingToolManager::GetDeletingTool() const
{
    // A tool that holds a selection but cannot delete it (the text tool)
    // hides the one the select tool keeps: that one is not the user's to
    // delete now.
    CDrawTool* tool = GetToolForFeature(CDrawTool::eDeleteSelection);
    return tool && tool == GetCurrentSelectionTool() ? tool : nullptr;
}

void DT_DrawingToolManager::DeleteSelection(UT_String const& label)
{
    CDrawTool* tool = GetDeletingTool();
    if (!tool || !tool->SelectionExist() || CheckForLockedDrawing(false))
        return;
    tool->DeleteSelection(label);
    // The select tool has deleted on behalf of another active tool, so that active tool is reset
    // as well.
    if (tool != m_currentTool)
        ResetCurrentTool();
    if (m_currentDrawing) {
        if (GR_DrawingObj* drawing = GetDrawingObj())
            drawing->UpdateModificationFlags();
        if (m_view)
            m_view->InvalidateCanvas();
    }
}

// Repeats the tests of DeleteSelection because that method returns nothing: without them a refused
// delete would still clear the selection afterwards.
void DT_DrawingToolManager::OnClear()
{
    CDrawTool* tool = GetDeletingTool();
    if (!tool || !tool->SelectionExist() || CheckForLockedDrawing(false))
        return;
    DeleteSelection(ClipboardTr("&Delete Object"));
    ClearSelectionIfAny();
}

void DT_DrawingToolManager::OnUpdateClear(GUT_CmdUI* i_cmdUI)
{
    CDrawTool* tool = GetDeletingTool();
    // A locked drawing keeps its objects: Delete is not offered there.
    const bool enabled = tool && tool->SelectionExist() && tool->GetCurrentToolContext()
                         && tool->GetCurrentToolContext()->GetDrawingObj() && !m_blocked
                         && !CheckForLockedDrawing(false);
    if (!i_cmdUI)
        return;
    i_cmdUI->SetEnabled(enabled);
    if (enabled && ObjectMenuTexts())
        i_cmdUI->SetText(ClipboardTr("&Delete Drawing Object"));
    else
        i_cmdUI->SetText(ClipboardTr("&Delete"));
}

void DT_DrawingToolManager::selectAll()
{
    // Declared at function level so that the graphic operations stay bound to the view's canvas
    // until after the tool's SelectAll has run.
    GR_GraphicOpsCanvas binding;
    if (m_view) {
        DT_ToolContext* context = GetCurrentContext();
        CGraphicOps* ops = context ? context->GetGrOps() : nullptr;
        CCanvas* canvas = m_view->GetCanvas();
        if (ops && canvas)
            binding.Attach(*ops, canvas->GetCanvas());
    }
    if (m_currentDrawing) {
        // Empties what a tool other than the select tool had selected, before the selection tool
        // selects everything.
        InitSelection();
        if (CDrawTool* tool = GetCurrentSelectionTool()) {
            ResetOverridedToolIfNeeded();
            tool->SelectAll();
        }
    }
    if (m_view)
        m_view->InvalidateCanvas();
}

void DT_DrawingToolManager::updateSelectAll(GUT_CmdUI* i_cmdUI)
{
    CDrawTool* tool = GetCurrentSelectionTool();
    UpdateEditCommand(i_cmdUI, tool && tool->GetCurrentToolContext() && tool->GetCurrentToolContext()->GetDrawingObj());
}

void DT_DrawingToolManager::deselect()
{
    CDrawTool* tool = GetCurrentSelectionTool();
    if (!tool)
        return;
    // A selection may be held only in the backup; it is brought back first so that the tool
    // empties that one and not an already empty selection.
    RestoreEmptySelection();
    tool->SetEmptySelection();
    if (DT_ToolContext* context = tool->GetCurrentToolContext())
        if (CCanvas* canvas = context->GetCanvas())
            canvas->Invalidate();
}

// Restores before asking, so a selection that was set aside still enables the command.
// IsSelectionEmpty does the same, which is why a mere query can change the selection.
void DT_DrawingToolManager::updateDeselect(GUT_CmdUI* i_cmdUI)
{
    RestoreEmptySelection();
    CDrawTool* tool = GetCurrentSelectionTool();
    UpdateEditCommand(i_cmdUI, tool && tool->SelectionExist());
}

bool DT_DrawingToolManager::IsSelectionEmpty()
{
    RestoreEmptySelection();
    CDrawTool* tool = GetCurrentSelectionTool();
    return !tool || !tool->SelectionExist();
}
