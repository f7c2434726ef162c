/*
 * Edits the current text object of a vector drawing through keys, clipboard, mouse, moves and font
 * properties. That text is known both by layer pointer and by node path; Refresh looks the layer
 * up again by path, because undo commands replace nodes. Content edits work on a copy from
 * BeginUndo, which EndUndo writes back with an undo step and Commit without one. The flag
 * m_typingRecorded joins successive typing into one step. Font values pass both ways between the
 * text and the shared font and pen observables.
 */
#include "GUI/ToolFramework/DT_TextAccess.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/GR_TextLayerDrawer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_SettingsConfig.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <memory>

namespace {

UT_String TextUndoLabel(const char* text, bool translated)
{
    return translated ? UT_String(QCoreApplication::translate("QObject", text)) : UT_String(text);
}

struct TextBounds
{
    double minX, minY, maxX, maxY;
};

// Expects four corners. Starting from the first corner rather than from zero keeps a box far from
// the origin from being stretched to it.
TextBounds BoundsOfCorners(GR_Point2d const* corners)
{
    TextBounds b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, corners[i].x);
        b.maxX = std::max(b.maxX, corners[i].x);
        b.minY = std::min(b.minY, corners[i].y);
        b.maxY = std::max(b.maxY, corners[i].y);
    }
    return b;
}

bool IsTextCommandKey(PL_Keyboard::Flags const& flags)
{
    return flags.IsCommandPressed();
}

} // namespace

// Without Control every key is taken. With it, just the five letters that ManageKeyboardInput
// handles as commands are, whatever other modifiers are held, so Control+Shift+Z still arrives as
// redo. A new command letter has to be added in both places.
bool DT_TextAccess::TakesKey(int qtKey, int qtModifiers)
{
    if (!(qtModifiers & Qt::ControlModifier))
        return true;
    switch (qtKey) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z: return true;
    default: return false;
    }
}

DT_TextAccess::DT_TextAccess(DT_ToolContext* context)
    : m_toolContext(context)
{}

// The copy is still set here only when a BeginMove was not followed by an EndMove.
DT_TextAccess::~DT_TextAccess()
{
    delete m_moveUndoLayer;
}

// Does nothing without a current text, so it cannot bring back a text that StopEditing has let go.
void DT_TextAccess::Refresh()
{
    if (!m_currentLayer)
        return;
    UpdateCurrentTextLayer(false);
}

// Finds the layer again by path in m_drawing. With force it also works when no layer is current
// yet, which SetCurrentTextLayer relies on; an empty path means that there is no place to look.
void DT_TextAccess::UpdateCurrentTextLayer(bool force)
{
    if ((!m_currentLayer && !force) || !m_drawing || m_position.Path().empty())
        return;
    if (auto* node = dynamic_cast<GR_TextNode*>(m_drawing->GetTextNodeAt(m_position)))
        m_currentLayer = node->GetTextLayer();
}

void DT_TextAccess::SetCurrentTextLayer(GR_TextLayer const* layer)
{
    if (!layer || !layer->GetTextNode()) {
        m_currentLayer = nullptr;
        return;
    }
    // Only the path is taken from the given layer. The pointer kept afterwards comes from the
    // lookup in m_drawing, which also turns the const argument into a layer that can be edited.
    m_position = UT_NodePosition(layer->GetTextNode());
    UpdateCurrentTextLayer(true);
}

bool DT_TextAccess::HasSelection() const
{
    return m_currentLayer && !m_currentLayer->getSelectedText().empty();
}

bool DT_TextAccess::IsCurrentInFixedWidthMode()
{
    Refresh();
    return m_currentLayer && m_currentLayer->isFixedWidth();
}

// The caller provides room for four points. Without a current text all four are set to the origin.
void DT_TextAccess::GetCurrentBox(GR_Point2d* corners) const
{
    if (!m_currentLayer) {
        std::fill(corners, corners + 4, GR_Point2d(0, 0));
        return;
    }
    const std::array<GR_Point2d, 4> box = m_currentLayer->getTransfoBox();
    std::copy(box.begin(), box.end(), corners);
}

// Both points keep their earlier values when there is no current text or no caret can be computed,
// so the caller should set them beforehand.
void DT_TextAccess::GetTextCursorWPos(GR_Point2d& a, GR_Point2d& b)
{
    Refresh();
    if (!m_currentLayer)
        return;
    GR_Point2d caret[2];
    if (!m_currentLayer->compCursor(caret))
        return;
    a = caret[0];
    b = caret[1];
}

// The bounding box is a quick first test, and the ray then handles rotated frames. Take a diamond
// with corners (2,0), (4,2), (2,4), (0,2) and the point (0.5,0.5): it passes the bounds, but the
// ray to (0.5,4.5) crosses the left edges at heights 1.5 and 2.5. Two crossings mean outside. From
// (1,2) the ray meets one edge, at height 3, which means inside.
bool DT_TextAccess::pointIsInsideBox(GR_Point2d point, GR_Point2d const* corners)
{
    const TextBounds b = BoundsOfCorners(corners);
    if (point.x < b.minX || point.x > b.maxX || point.y < b.minY || point.y > b.maxY)
        return false;
    // A ray upward across the frame crosses exactly one edge from inside.
    const GR_Segment2d ray(point, GR_Point2d(point.x, point.y + (b.maxY - b.minY)));
    int crossed = 0;
    for (int i = 0; i < 4; ++i) {
        GR_Segment2d::IntersectionType type;
        if (ray.GetNonColinearIntersection(GR_Segment2d(corners[i], corners[(i + 1) % 4]), type))
            ++crossed;
    }
    return crossed == 1;
}

// Walks from the top text node backwards, so where frames overlap the uppermost text is hit. With
// makeCurrent the path and the pointer are set together; they must stay a pair for Refresh to
// work.
bool DT_TextAccess::PointIsOnText(GR_Point2d const& point, bool makeCurrent)
{
    if (!m_drawing)
        return false;
    for (UT_Node* node = m_drawing->GetTopTextNode(); node; node = node->GetPreviousLeaf()) {
        auto* text = dynamic_cast<GR_TextNode*>(node);
        if (!text || !text->GetTextLayer())
            continue;
        const std::array<GR_Point2d, 4> box = text->GetTextLayer()->getTransfoBox();
        if (!pointIsInsideBox(point, box.data()))
            continue;
        if (makeCurrent) {
            m_position = UT_NodePosition(text);
            m_currentLayer = text->GetTextLayer();
        }
        return true;
    }
    return false;
}

// Appends to out without clearing it, from bottom to top. The test compares upright bounding
// boxes, not the lasso's real outline, so a text beside a slanted lasso can be included.
void DT_TextAccess::GetIntersectingTextLayers(GR_BezierPath2d const& path,
                                              std::vector<GR_TextLayer const*>& out) const
{
    if (!m_drawing || path.GetPointCount() == 0)
        return;
    TextBounds lasso{path.GetPoint(0).x, path.GetPoint(0).y, path.GetPoint(0).x, path.GetPoint(0).y};
    for (std::size_t i = 1; i < path.GetPointCount(); ++i) {
        const GR_Point2d p = path.GetPoint(i);
        lasso.minX = std::min(lasso.minX, p.x);
        lasso.maxX = std::max(lasso.maxX, p.x);
        lasso.minY = std::min(lasso.minY, p.y);
        lasso.maxY = std::max(lasso.maxY, p.y);
    }
    for (GR_TextNode const* node = m_drawing->GetBottomTextNode(); node; node = node->GetNextTextNode()) {
        GR_TextLayer const* layer = node->GetTextLayer();
        if (!layer)
            continue;
        const std::array<GR_Point2d, 4> box = layer->getTransfoBox();
        const TextBounds b = BoundsOfCorners(box.data());
        // Touching counts as overlap: a lasso spanning x from 0 to 5 meets a text spanning 5 to 9,
        // provided their heights overlap too.
        if (b.minX <= lasso.maxX && lasso.minX <= b.maxX && b.minY <= lasso.maxY && lasso.minY <= b.maxY)
            out.push_back(layer);
    }
}

// The caller owns the file, and the command constructor takes it over. Without a tool context an
// empty file is returned rather than null.
DB_MemFile* DT_TextAccess::StoreToolSelection() const
{
    auto* file = new DB_MemFile;
    if (m_toolContext) {
        CPersistentStore store(file, true);
        m_toolContext->GetManager().StoreSelection(store);
    }
    file->Reset();
    return file;
}

// Needs m_drawing to be set, since it is dereferenced unchecked. The type names what undo has to
// do, not what the user did: a new text is recorded as eRemove and a deleted one as eInsert.
void DT_TextAccess::Record(GR_TextNode& node, UT_String const& label, DT_SwapTextLayerCommand::Type type)
{
    auto* command = new DT_SwapTextLayerCommand(node, m_position, *m_drawing, type, StoreToolSelection(),
                                                UT_NodePosition(), -1);
    UT_UndoRedoManager* undo = m_toolContext ? m_toolContext->GetUndoRedoManager() : nullptr;
    // The undo manager receives the command; with no manager to receive it, it is deleted here.
    if (undo)
        undo->AddUndo(command, label);
    else
        delete command;
}

// The returned copy belongs to the caller, who must end with EndUndo, Commit, FinishTypingEdit or
// a delete. Null means that there is no current text and nothing to edit.
GR_TextLayer* DT_TextAccess::BeginUndo()
{
    Refresh();
    if (!m_currentLayer)
        return nullptr;
    auto* copy = new GR_TextLayer();
    *copy = *m_currentLayer;
    return copy;
}

// Takes ownership of the edited copy on every path, including the early returns. The edit is
// written to the live layer even when there is no undo manager; then only the step is dropped.
void DT_TextAccess::EndUndo(GR_TextLayer* edited, UT_String const& label, DT_SwapTextLayerCommand::Type type)
{
    std::unique_ptr<GR_TextLayer> copy(edited);
    if (!m_currentLayer || !m_drawing || !copy)
        return;
    GR_TextNode* node = m_currentLayer->GetTextNode();
    if (!node)
        return;
    // Made first, the command keeps the content before the edit.
    auto* command = new DT_SwapTextLayerCommand(*node, m_position, *m_drawing, type, StoreToolSelection(),
                                                UT_NodePosition(), -1);
    *m_currentLayer = *copy;
    copy.reset();
    if (UT_UndoRedoManager* undo = m_toolContext ? m_toolContext->GetUndoRedoManager() : nullptr)
        undo->AddUndo(command, label);
    else
        delete command;
    Refresh();
}

// Writes the copy back without an undo step and frees it. It also publishes the font values at the
// caret, so caret moves and typing keep the font settings in step with the text.
void DT_TextAccess::Commit(GR_TextLayer* copy)
{
    if (m_currentLayer && copy)
        *m_currentLayer = *copy;
    delete copy;
    updateFontTab();
}

void DT_TextAccess::UpdateModificationFlags()
{
    if (m_drawing)
        m_drawing->UpdateModificationFlags();
}

// Typing "abc" right after a caret move records a step at "a" with the content before it. The
// letters "b" and "c" only go through Commit, so one undo takes all three away. In each branch the
// copy is used up, so callers must not touch it afterwards.
void DT_TextAccess::FinishTypingEdit(GR_TextLayer* copy, bool changed)
{
    if (!m_typingRecorded) {
        EndUndo(copy, TextUndoLabel("Typing", true), DT_SwapTextLayerCommand::eSwap);
        m_typingRecorded = true;
    } else if (changed) {
        Commit(copy);
    } else {
        delete copy;
    }
}

// Each branch of both switches must use up the copy exactly once, by FinishTypingEdit, Commit or
// delete. A new key that forgets this leaks it.
void DT_TextAccess::ManageKeyboardInput(PL_Keyboard::Key key, UT_String const& text)
{
    const PL_Keyboard::Flags flags = key.Modifiers();
    const bool shift = flags.IsShiftPressed();
    GR_TextLayer* copy = BeginUndo();
    if (!copy)
        return;
    const int code = key.Code();
    if (IsTextCommandKey(flags)) {
        switch (code) {
        case Qt::Key_A:
            if (!shift)
                copy->selectAll();
            // Commit leaves m_typingRecorded alone, so selecting all does not end a run of typing.
            Commit(copy);
            break;
        case Qt::Key_C:
            CopyText(copy);
            delete copy;
            break;
        // Clearing the flag before the call makes FinishTypingEdit record a new step. The call
        // sets it again, so letters typed next join the pasted text, unlike after the menu's
        // Paste.
        case Qt::Key_V:
            PasteText(copy);
            // A paste is a step of its own, even when nothing came in.
            m_typingRecorded = false;
            FinishTypingEdit(copy, true);
            break;
        case Qt::Key_X: {
            bool cut = false;
            if (!copy->getSelectedText().empty()) {
                CopyText(copy);
                cut = copy->deleteChar();
            }
            FinishTypingEdit(copy, cut);
            break;
        }
        // The working copy is dropped first and not written back, since undo and redo change the
        // drawing themselves.
        case Qt::Key_Z:
            delete copy;
            if (UT_UndoRedoManager* undo = m_toolContext ? m_toolContext->GetUndoRedoManager() : nullptr) {
                if (shift)
                    undo->Redo();
                else
                    undo->Undo();
            }
            break;
        default: delete copy; break;
        }
        UpdateModificationFlags();
        return;
    }
    switch (code) {
    case Qt::Key_Tab:
        copy->insertCharacter(0x0009);
        FinishTypingEdit(copy, true);
        break;
    case Qt::Key_Backspace:
        copy->backSpace();
        FinishTypingEdit(copy, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        copy->insertCharacter(GR_TextLayer::usEol);
        FinishTypingEdit(copy, true);
        break;
    case Qt::Key_Delete:
        copy->deleteChar();
        FinishTypingEdit(copy, true);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (code == Qt::Key_Home)
            shift ? copy->selectToFirstChar() : copy->goToFirstChar();
        else if (code == Qt::Key_End)
            shift ? copy->selectToLastChar() : copy->goToLastChar();
        else if (code == Qt::Key_Left)
            shift ? copy->decrementSelection() : copy->goToPrevChar();
        else
            shift ? copy->incrementSelection() : copy->goToNextChar();
        // A caret or selection move closes the run, so the next letter typed records a step of its
        // own.
        m_typingRecorded = false;
        Commit(copy);
        break;
    // These keys change no text, so the copy is dropped and a run of typing goes on across them.
    case Qt::Key_Insert:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt: delete copy; break;
    default: {
        const QString typed = text.ToQString();
        bool inserted = false;
        // A chord nothing took types a control character: it is no text.
        if (!typed.isEmpty() && typed.at(0).category() != QChar::Other_Control)
            inserted = copy->insertCharacter(typed.at(0).unicode());
        FinishTypingEdit(copy, inserted);
        break;
    }
    }
    UpdateModificationFlags();
}

void DT_TextAccess::CopyText(GR_TextLayer* layer)
{
    if (!layer)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(layer->getSelectedText().ToQString(), QClipboard::Clipboard);
}

// Inserts into the layer it is given, which the callers here pass as their working copy. With an
// empty clipboard the layer stays as it was.
void DT_TextAccess::PasteText(GR_TextLayer* layer)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!layer || !clipboard)
        return;
    const QString text = clipboard->text(QClipboard::Clipboard);
    if (text.isEmpty())
        return;
    layer->insertString(UT_String(text));
    UpdateModificationFlags();
}

void DT_TextAccess::Copy()
{
    Refresh();
    CopyText(m_currentLayer);
}

void DT_TextAccess::Cut()
{
    GR_TextLayer* copy = BeginUndo();
    if (!copy)
        return;
    // Without a selection there is nothing to cut.
    if (copy->getSelectedText().empty()) {
        delete copy;
        return;
    }
    CopyText(copy);
    const bool cut = copy->deleteChar();
    RecordOwnTypingStep(copy, cut);
}

void DT_TextAccess::Paste()
{
    GR_TextLayer* copy = BeginUndo();
    if (!copy)
        return;
    PasteText(copy);
    RecordOwnTypingStep(copy, true);
}

void DT_TextAccess::RecordOwnTypingStep(GR_TextLayer* copy, bool changed)
{
    // The menu's edits are steps of their own: neither the typing before
    // nor the typing after joins them.
    m_typingRecorded = false;
    // With the flag cleared above, FinishTypingEdit takes its EndUndo branch and records a step.
    // An unchanged copy is simply freed and leaves no entry in the history.
    if (changed)
        FinishTypingEdit(copy, true);
    else
        delete copy;
    m_typingRecorded = false;
    UpdateModificationFlags();
}

void DT_TextAccess::SetFixedWidthMode(bool on)
{
    GR_TextLayer* copy = BeginUndo();
    if (!copy)
        return;
    copy->setFixedWidth(on);
    EndUndo(copy, TextUndoLabel("Set Text Width Mode", true), DT_SwapTextLayerCommand::eSwap);
    UpdateModificationFlags();
}

// Fixed width is switched on together with the value, in one undo step, so a single undo restores
// both the old mode and the old width.
void DT_TextAccess::SetCurrentTextBlockWidth(double width)
{
    GR_TextLayer* copy = BeginUndo();
    if (!copy)
        return;
    copy->setFixedWidth(true);
    copy->setTextWidth(width);
    EndUndo(copy, TextUndoLabel("Set Text Width", true), DT_SwapTextLayerCommand::eSwap);
    UpdateModificationFlags();
}

// Keeps a copy of the text as it was before the drag, because MoveTextObject shifts the live layer
// directly and records nothing.
void DT_TextAccess::BeginMove()
{
    Refresh();
    // A move begun earlier and not ended leaves its copy behind; it is freed here before a new one
    // is made.
    delete m_moveUndoLayer;
    m_moveUndoLayer = nullptr;
    if (!m_currentLayer)
        return;
    m_moveUndoLayer = new GR_TextLayer();
    *m_moveUndoLayer = *m_currentLayer;
}

void DT_TextAccess::MoveTextObject(GR_Vector2d const& delta)
{
    if (m_currentLayer)
        m_currentLayer->translate(delta);
}

// Records one step for the whole drag, however many times MoveTextObject ran. The command gets the
// old content from the saved copy but the live text's path from m_position, so undo swaps the old
// text in at the right place.
void DT_TextAccess::EndMove()
{
    if (!m_moveUndoLayer || !m_drawing) {
        // Clearing the pointer along with the delete keeps the destructor from freeing the copy a
        // second time.
        delete std::exchange(m_moveUndoLayer, nullptr);
        return;
    }
    // A node of its own around the copy: the command stores it as it was.
    GR_TextNode before(std::exchange(m_moveUndoLayer, nullptr));
    Record(before, TextUndoLabel("Move Text Object", false), DT_SwapTextLayerCommand::eSwapTransform);
    Refresh();
    UpdateModificationFlags();
}

// A press outside every text leaves the current one as it is. On a hit, PointIsOnText has just
// made that text current, which is why the pointer is used without a check.
void DT_TextAccess::StartHighlighting(GR_Point2d const& point)
{
    if (PointIsOnText(point, true))
        m_currentLayer->setCursorUnderMouse(point, true);
}

void DT_TextAccess::ContinueHighlighting(GR_Point2d const& point)
{
    Refresh();
    if (m_currentLayer)
        m_currentLayer->setCursorUnderMouse(point, false);
}

// Updates the caret one last time, then publishes the font values found there. Typing that follows
// starts a new undo step.
void DT_TextAccess::StopHighlighting(GR_Point2d const& point)
{
    ContinueHighlighting(point);
    updateFontTab();
    m_typingRecorded = false;
}

bool DT_TextAccess::SelectAll()
{
    Refresh();
    if (!m_currentLayer)
        return false;
    m_currentLayer->selectAll();
    return true;
}

// Lets go of the current text and removes it when it is empty. Selecting everything and then
// counting the selection is how emptiness is found: a count of 0 after selectAll means there are
// no characters.
void DT_TextAccess::StopEditing()
{
    Refresh();
    if (m_currentLayer) {
        m_currentLayer->selectAll();
        GR_TextNode* node = m_currentLayer->GetTextNode();
        if (m_currentLayer->getSelectionCnt() == 0 && node && m_drawing) {
            // Recorded before the erase, because the command stores the node's content, which undo
            // inserts again.
            Record(*node, TextUndoLabel("Delete Text Object", false), DT_SwapTextLayerCommand::eInsert);
            GR_DrawingAccess access(nullptr);
            access.SetCurrentDrawing(m_drawing);
            access.EraseTextNodeAt(m_position);
        }
    }
    m_currentLayer = nullptr;
    m_typingRecorded = false;
}

// The second point is not used. The layer comes from one of three routes: a drawing access built
// on the current cell, the vector tool's own access, or one made for m_drawing. Null is returned
// when none of them yields a layer with a node.
GR_TextNode* DT_TextAccess::CreateNewTextObject(GR_Point2d const& origin, GR_Point2d const&, bool recordUndo,
                                                GR_TextLayer const* source, GR_Vector2d const& offset)
{
    const bool ownAccess =
        UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eConverterProduct, false) &&
        UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eNewTextObjectCompare) !=
            UT_String(ProjectCategory::Comic);
    GR_TextLayer* layer = nullptr;
    if (ownAccess) {
        AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
        CGraphicOps ops;
        // The scene's palettes are attached to the graphic operations before the drawing access is
        // built on them.
        if (CDopeSheetObj* scene = cells.GetDopeSheet())
            ops.AttachPalettes(scene->GetPalList(), scene->GetId());
        GR_DrawingAccess access(&ops);
        AS_DopeSheetDrawingObj* cell = cells.GetDrawing();
        access.SetCurrentDrawing(cell ? cell->GetDrawingObj() : nullptr);
        layer = access.CreateTextLayerAbove(static_cast<UT_Node const*>(nullptr));
    } else if (auto* vector = dynamic_cast<DT_VectorToolContext*>(m_toolContext)) {
        if (GR_DrawingAccess* access = vector->GetCurrentDrawingAccess())
            layer = access->CreateTextLayerAbove(static_cast<UT_Node const*>(nullptr));
    } else if (m_drawing) {
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(m_drawing);
        layer = access.CreateTextLayerAbove(static_cast<UT_Node const*>(nullptr));
    }
    if (!layer || !layer->GetTextNode())
        return nullptr;
    m_currentLayer = layer;
    // A source brings its whole content and is shifted by offset, while origin is ignored. Without
    // one, origin places the text and offset is ignored: an origin of (3,2) moves the new layer by
    // (3,2).
    if (source) {
        *layer = *source;
        layer->translate(offset);
    } else {
        layer->translate(origin - GR_Point2d(0, 0));
    }
    GR_TextNode* node = layer->GetTextNode();
    // The path has to be set before Record and SetFontProperties, as both work on m_position.
    m_position = UT_NodePosition(node);
    if (recordUndo && m_drawing)
        Record(*node, TextUndoLabel("New Text Object", false), DT_SwapTextLayerCommand::eRemove);
    // A text made from a source keeps the properties it was copied with; a fresh one takes the
    // shared font settings.
    if (!source)
        SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eAll, false), false);
    m_typingRecorded = false;
    UpdateModificationFlags();
    return node;
}

// For eRefresh the values flow from the text to the shared settings. Any other property flows the
// other way, from the shared settings through the members into a copy of the text, and eAll
// applies every block below. Typing after this call starts a new undo step. The result is the
// layer now current, or null.
GR_TextLayer* DT_TextAccess::SetFontProperties(OB_FontPropUpdateData const& data, bool restoreFocus)
{
    Refresh();
    m_typingRecorded = false;
    if (m_currentLayer && data.property == OB_FontPropUpdateData::eRefresh) {
        updateFontTab();
    } else if (m_currentLayer) {
        FUI_FontPropObservable& global = FUI_GlobalFontPropObservable;
        const bool noSelection = m_currentLayer->getSelectedText().empty();
        GR_TextLayer* copy = BeginUndo();
        // One flag covers the whole call. With eAll and no selected text, the first character
        // property clears it, so the alignment and margins set in the same call are applied
        // without a step too. Alignment on its own keeps the step if the caller asked for one.
        bool record = data.recordUndo;
        const auto names = [&data](int property) {
            return data.property == OB_FontPropUpdateData::eAll || data.property == property;
        };
        // Character properties only make a step when they change selected text.
        const auto character = [&record, noSelection]() {
            if (noSelection)
                record = false;
        };
        if (names(OB_FontPropUpdateData::eFont)) {
            m_fontId = global.m_fontId;
            copy->setFont(m_fontId);
            character();
        }
        if (names(OB_FontPropUpdateData::eSize)) {
            m_size = global.m_size;
            copy->setSize(m_size);
            character();
        }
        if (names(OB_FontPropUpdateData::eBold)) {
            m_bold = global.m_bold;
            copy->setBold(m_bold);
            character();
        }
        if (names(OB_FontPropUpdateData::eItalic)) {
            m_italic = global.m_italic;
            copy->setItalic(m_italic);
            character();
        }
        // The position is coded as 0 for normal, 1 for subscript and 2 for superscript, the same
        // code updateFontTab writes. Normal has to switch both off, since either may have been on.
        if (names(OB_FontPropUpdateData::eScriptPosition)) {
            m_scriptPos = global.m_scriptPosition;
            if (m_scriptPos == 2) {
                copy->setSuperscript(true);
            } else if (m_scriptPos == 1) {
                copy->setSubscript(true);
            } else {
                copy->setSuperscript(false);
                copy->setSubscript(false);
            }
            character();
        }
        if (names(OB_FontPropUpdateData::eKerning)) {
            m_kerning = global.m_kerning;
            copy->setKerning(int(m_kerning));
            character();
        }
        // The amount and the on/off switch both go through setKerning, so the casts to int and
        // bool are what tell the two calls apart.
        if (names(OB_FontPropUpdateData::eAutoKerning)) {
            m_autoKerning = global.m_autoKerning;
            copy->setKerning(bool(m_autoKerning));
            character();
        }
        if (names(OB_FontPropUpdateData::eAlignment)) {
            m_alignment = std::uint32_t(global.m_alignment);
            copy->setAlignment(GR_TextLayer::BlockFormatStyle_(m_alignment));
        }
        if (names(OB_FontPropUpdateData::eIndent)) {
            m_indent = global.m_indent;
            copy->setIndent(m_indent);
        }
        if (names(OB_FontPropUpdateData::eLineSpacing)) {
            m_lineSpacing = global.m_lineSpacing;
            copy->setLineSpacing(m_lineSpacing);
        }
        if (names(OB_FontPropUpdateData::eLeftMargin)) {
            m_leftMargin = global.m_leftMargin;
            copy->setLeftMargin(m_leftMargin);
        }
        if (names(OB_FontPropUpdateData::eRightMargin)) {
            m_rightMargin = global.m_rightMargin;
            copy->setRightMargin(m_rightMargin);
        }
        // The current pen's colour takes precedence and is written back to the shared font
        // settings; without a pen their own colour is used. Unlike the character properties above,
        // this block does not clear record when nothing is selected.
        if (names(OB_FontPropUpdateData::eFillColor)) {
            if (CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle)
                global.m_fillColorId = CM_ColorId_t(pen->m_colorId);
            m_fillColorId = global.m_fillColorId.GetValue();
            copy->setFillColor(m_fillColorId);
        }
        // Either way the copy is written to the live layer and freed. The choice is only whether
        // the content before it is kept for undo.
        if (record) {
            EndUndo(copy, TextUndoLabel("Text Property Modified", true), DT_SwapTextLayerCommand::eSwap);
        } else {
            *m_currentLayer = *copy;
            delete copy;
            Refresh();
        }
        CVNAppRenderInterface* render = CVNAppRenderInterface::_instance;
        // Keyboard focus goes back to the canvas only when the caller wants it, the canvas does
        // not have it already and no characters are selected.
        if (restoreFocus && render && m_canvasWidget && !render->isWinInFocus(m_canvasWidget) && m_currentLayer &&
            m_currentLayer->getSelectionCnt() == 0)
            render->setWinFocus(m_canvasWidget);
    }
    UpdateModificationFlags();
    return m_currentLayer;
}

// Reads the caret's character format and the paragraph values into the members, then copies the
// members to the shared settings and notifies the observers. Without a current text the values
// read last are published again.
void DT_TextAccess::updateFontTab()
{
    Refresh();
    if (m_currentLayer) {
        GR_TextLayer::TextCursor::TextCursorState const& state = m_currentLayer->getState();
        m_bold = state.bold;
        m_italic = state.italic;
        // Subscript is tested first, so it gives 1 even if superscript were set as well.
        m_scriptPos = state.subscript ? 1 : state.superscript ? 2 : 0;
        m_autoKerning = state.kerningOn;
        m_kerning = state.kerning;
        m_size = state.size;
        m_fillColorId = state.fillColor;
        m_fontId = state.fontId;
        m_alignment = std::uint32_t(m_currentLayer->getAlignment());
        m_indent = m_currentLayer->getIndent();
        m_leftMargin = m_currentLayer->getLeftMargin();
        m_rightMargin = m_currentLayer->getRightMargin();
        m_lineSpacing = m_currentLayer->getLineSpacing();
    }
    FUI_FontPropObservable& global = FUI_GlobalFontPropObservable;
    global.m_fontId = m_fontId;
    global.m_size = m_size;
    global.m_bold = m_bold;
    global.m_italic = m_italic;
    global.m_scriptPosition = m_scriptPos;
    global.m_alignment = std::int32_t(m_alignment);
    global.m_kerning = m_kerning;
    global.m_autoKerning = m_autoKerning;
    global.m_indent = m_indent;
    global.m_lineSpacing = m_lineSpacing;
    global.m_leftMargin = m_leftMargin;
    global.m_rightMargin = m_rightMargin;
    global.m_outlineColor = m_outlineColor;
    global.m_fillColorId = CM_ColorId_t(m_fillColorId);

    DT_DrawingToolManager* manager = m_toolContext ? &m_toolContext->GetManager() : nullptr;
    OB_FontPropUpdateData all(OB_FontPropUpdateData::eAll, false);
    global.UpdateAllObserver(manager, all);

    // The pen takes the text's fill colour. SetFontProperties reads its fill colour from that same
    // pen, so without this line a later eAll would apply the pen's earlier colour to the text.
    if (CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle)
        pen->m_colorId = UT_Id::FromInt64(m_fillColorId);
    OB_PenStyleUpdateData colour;
    colour.m_kind = 2;
    GR_GlobalPenStyleObservable.UpdateAllObserver(manager, colour);
}

// Draws nothing unless some text is selected. The drawer is static, so it is built at the first
// drawing and then shared by all objects of this class.
void DT_TextAccess::DrawCurrentWithSelection(CGraphicOps& ops)
{
    Refresh();
    if (!m_currentLayer || !m_drawing || m_currentLayer->getSelectedText().empty())
        return;
    static GR_TextLayerDrawer drawer;
    drawer.DrawSelection(m_currentLayer, ops);
}
