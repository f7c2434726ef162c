#pragma once

// DT_TextTool: creates text objects in the current vector drawing and edits
// them in place. Presses, drags, releases, double clicks and keys become
// operations of the vector context's text access: a click or drag creates
// a text object (a drag wider than 100 units makes a fixed-width block),
// a press on text places the caret and a drag selects, the frame moves the
// object, the handle at corner 2 sets the block width, and keys type.
// While editing the manager keeps the keyboard grabbed and the caret
// blinks on the drawing view's overlay at half the cursor flash time.

#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"

#include <QObject>

class DT_OverlayWindow;
class DT_TextAccess;
class QTimer;

class DT_TextTool : public QObject, public CDrawTool, public DT_TypingToolInterface
{
    Q_OBJECT

public:
    enum State : std::int32_t { eIdle = 0, eEditing = 1, eWidthDrag = 2, eCreateDrag = 3, eHighlighting = 4, eMoving = 5 };

    explicit DT_TextTool(DT_ToolContext& context);
    ~DT_TextTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void SetPenStyle(CPenStyle const& style, OB_PenStyleUpdateData const& data) const override;
    void SetFontProperties(OB_FontPropUpdateData const& data) override;
    bool SelectionExist() const override;
    void SetEmptySelection() override {}
    bool SelectAll() override;
    bool IsSupportingFeature(Feature features) const override;
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;

    bool isTyping() const override { return m_state == eEditing; }
    // The key with the text it typed; always false.
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) override;
    // Within 20 units of an edge of the frame.
    bool PointIsOnBorder(GR_Point2d const& point) const;
    // One caret blink step.
    void DrawTextCursor(DT_OverlayWindow& overlay);

    State GetState() const { return m_state; }
    GR_Point2d const* GetCorners() const { return m_corners; }
    DT_TextAccess* GetTextAccess() const { return m_textAccess; }
    // Half the platform's cursor flash time, in milliseconds.
    static int BlinkPeriod();
    int GetBlinkInterval() const;
    bool IsBlinking() const;

public slots:
    void OnBlinkTimeout();

private:
    GR_Point2d Model(UT_Point const& point) const;
    bool OnHandle(GR_Point2d const& point) const;
    void RefreshFrame();
    void EnterEditing();
    void LeaveEditing();
    void Invalidate() const;
    // After a release or a key: one blink step now and the phase restarts.
    void BlinkNow();
    DT_DrawingToolManager& Manager() const;

    GR_Point2d m_corners[4];
    GR_Point2d m_startPoint;
    GR_Point2d m_currentPoint;
    GR_Point2d m_lastPoint;
    State m_state = eIdle;
    DT_TextAccess* m_textAccess = nullptr;
    QTimer* m_blinkTimer = nullptr;
    bool m_caretOn = true;
};
