#pragma once

// DT_TextAccess: the editing access to the text objects of one vector
// drawing. The vector tool context holds one and points it at the drawing
// it hands out. It keeps the current text object, finds text under a point
// or a lasso, creates and removes text objects, applies keys, clipboard,
// widths, moves and font properties to the current text, and files each
// edit as an undoable text swap under its label.
//
// An edit is never made on the current text in place: it is made on a
// copy, which is then assigned back or handed to an undo step that keeps
// the content before it. Undo and redo replace text nodes, so most calls
// first look the current text up again at its stored position.

#include "GUI/ToolFramework/DT_SwapTextLayerCommand.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_Node.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QColor>

#include <cstdint>
#include <vector>

class CGraphicOps;
class DT_ToolContext;
class GR_BezierPath2d;
class GR_TextLayer;
class GR_TextNode;
class GR_VectorDrawingObj;
class OB_FontPropUpdateData;
class QWidget;

class DT_TextAccess
{
public:
    explicit DT_TextAccess(DT_ToolContext* context);
    virtual ~DT_TextAccess();
    DT_TextAccess(DT_TextAccess const&) = delete;
    DT_TextAccess& operator=(DT_TextAccess const&) = delete;

    // Only the drawing changes; the current text stays as it was.
    void SetCurrentDrawing(GR_VectorDrawingObj* drawing) { m_drawing = drawing; }
    GR_VectorDrawingObj* GetCurrentDrawing() const { return m_drawing; }
    DT_ToolContext* GetToolContext() const { return m_toolContext; }
    GR_TextLayer* GetCurrentTextLayer() const { return m_currentLayer; }
    UT_NodePosition const& GetCurrentPosition() const { return m_position; }
    // A stored position; UpdateCurrentTextLayer(true) makes its text current.
    void SetCurrentPosition(UT_NodePosition const& position) { m_position = position; }
    // Null clears the current text (the position stays).
    void SetCurrentTextLayer(GR_TextLayer const* layer);
    // The text at the position again; with force also when none is current.
    void UpdateCurrentTextLayer(bool force);
    // Where the keyboard focus goes back after a change in the font panel.
    void SetCanvasWidget(QWidget* widget) { m_canvasWidget = widget; }
    bool IsTypingRecorded() const { return m_typingRecorded; }

    bool HasSelection() const;
    bool IsCurrentInFixedWidthMode();
    // The current text's transformed frame, or eight zeros.
    void GetCurrentBox(GR_Point2d* corners) const;
    // The caret line's two ends in model space; untouched without a text.
    void GetTextCursorWPos(GR_Point2d& a, GR_Point2d& b);
    // The topmost text whose frame holds the point.
    bool PointIsOnText(GR_Point2d const& point, bool makeCurrent);
    static bool pointIsInsideBox(GR_Point2d point, GR_Point2d const* corners);
    // Whether a key with its Qt modifiers is the typing's while a text is
    // edited: every key but Control chords, of which only select all, copy,
    // cut, paste and undo are; the others stay the program's shortcuts.
    static bool TakesKey(int qtKey, int qtModifiers);
    // Texts whose frames' bounds meet the path's bounds, bottom to top.
    void GetIntersectingTextLayers(GR_BezierPath2d const& path, std::vector<GR_TextLayer const*>& out) const;

    // A new text object on top; the end point is not used. Records "New
    // Text Object" with recordUndo. A source is copied and moved by offset;
    // without one the text gets the global font properties.
    GR_TextNode* CreateNewTextObject(GR_Point2d const& origin, GR_Point2d const& end, bool recordUndo,
                                     GR_TextLayer const* source, GR_Vector2d const& offset);
    // Leaves the current text: an empty one is removed as an undo step.
    void StopEditing();
    void StartHighlighting(GR_Point2d const& point);
    void ContinueHighlighting(GR_Point2d const& point);
    void StopHighlighting(GR_Point2d const& point);
    bool SelectAll();

    void ManageKeyboardInput(PL_Keyboard::Key key, UT_String const& text);

    // The menu's clipboard commands on the current text. Cut and Paste are
    // each one "Typing" step of their own; Cut without a selection does
    // nothing.
    void Copy();
    void Cut();
    void Paste();
    static void CopyText(GR_TextLayer* layer);
    void PasteText(GR_TextLayer* layer);

    void SetFixedWidthMode(bool on);
    void SetCurrentTextBlockWidth(double width);
    void BeginMove();
    void MoveTextObject(GR_Vector2d const& delta);
    void EndMove();

    // Applies the global font properties the update names; the current
    // text after it, or null.
    GR_TextLayer* SetFontProperties(OB_FontPropUpdateData const& data, bool restoreFocus);
    // The current text's format to the global properties and their parties.
    void updateFontTab();

    // A copy of the current text the caller owns, or null.
    GR_TextLayer* BeginUndo();
    // Files the edit: the node keeps its content for undo, then gets the copy.
    void EndUndo(GR_TextLayer* edited, UT_String const& label, DT_SwapTextLayerCommand::Type type);

    void DrawCurrentWithSelection(CGraphicOps& ops);

private:
    void Refresh();
    DB_MemFile* StoreToolSelection() const;
    void Record(GR_TextNode& node, UT_String const& label, DT_SwapTextLayerCommand::Type type);
    void Commit(GR_TextLayer* copy);
    void FinishTypingEdit(GR_TextLayer* copy, bool changed);
    void RecordOwnTypingStep(GR_TextLayer* copy, bool changed);
    void UpdateModificationFlags();

    GR_VectorDrawingObj* m_drawing = nullptr;
    std::uint32_t m_fontId = 0;
    std::uint32_t m_size = 0;
    bool m_bold = false;
    bool m_italic = false;
    std::int32_t m_scriptPos = 0;
    std::uint32_t m_alignment = 0;
    std::int32_t m_kerning = 0;
    bool m_autoKerning = false;
    std::int32_t m_indent = 0;
    std::int32_t m_lineSpacing = 0;
    std::int32_t m_leftMargin = 0;
    std::int32_t m_rightMargin = 0;
    QColor m_outlineColor;
    std::int64_t m_fillColorId = 0;
    DT_ToolContext* m_toolContext;
    GR_TextLayer* m_currentLayer = nullptr;
    GR_TextLayer* m_moveUndoLayer = nullptr;
    bool m_typingRecorded = false;
    UT_NodePosition m_position;
    QWidget* m_canvasWidget = nullptr;
};
