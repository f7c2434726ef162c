#pragma once

// DT_Cursor: the cursor of a tool, a platform cursor kind; a cursor of its
// own drawn on the overlay would override the two drawing operations, which
// do nothing here. DT_CursorManager holds the drawing-tool manager's
// current tool cursor and erases the last drawn one before drawing the next.

#include "GUI/Resources/RM_CursorManager.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

class DT_OverlayWindow;

class DT_Cursor : public UT_ShareBase
{
public:
    explicit DT_Cursor(RM_CursorManagerInterface::Cursor cursor)
        : m_cursor(cursor)
    {}
    ~DT_Cursor() override = default;

    virtual void EraseCursor(DT_OverlayWindow&, UT_Point const&) {}
    virtual void DrawCursor(DT_OverlayWindow&, UT_Point const&) {}

    void SetWindowsCursor(RM_CursorManagerInterface::Cursor cursor) { m_cursor = cursor; }
    RM_CursorManagerInterface::Cursor GetWindowsCursor() const { return m_cursor; }

private:
    RM_CursorManagerInterface::Cursor m_cursor;
};

class DT_CursorManager
{
public:
    DT_CursorManager() = default;

    void SetCursor(UT_SharedPtr<DT_Cursor> const& cursor) { m_current = cursor; }
    UT_SharedPtr<DT_Cursor> const& GetCursor() const { return m_current; }
    // No cursor without a current one.
    RM_CursorManagerInterface::Cursor GetWindowsCursor() const;
    void DrawCursor(DT_OverlayWindow& overlay, UT_Point const& point);
    void EraseCursor(DT_OverlayWindow& overlay);
    // Forgets the last drawn cursor without erasing it: the canvas is
    // redrawn anyway.
    void FlushNextErase() { m_lastDrawn = nullptr; }
    void UpdateCursor(DT_OverlayWindow& overlay, UT_Point const& point);

private:
    UT_SharedPtr<DT_Cursor> m_current;
    UT_Point m_lastPoint{0, 0};
    UT_SharedPtr<DT_Cursor> m_lastDrawn;
};
