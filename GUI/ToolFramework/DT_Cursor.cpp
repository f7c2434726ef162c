/*
 * Shows the current tool cursor on an overlay and remembers which cursor was drawn and where, so
 * an erase reaches that one even after another became current.
 */
#include "GUI/ToolFramework/DT_Cursor.h"

RM_CursorManagerInterface::Cursor DT_CursorManager::GetWindowsCursor() const
{
    return m_current ? m_current->GetWindowsCursor() : RM_CursorManagerInterface::eNoCursor;
}

void DT_CursorManager::DrawCursor(DT_OverlayWindow& overlay, UT_Point const& point)
{
    if (!m_current)
        return;
    m_current->DrawCursor(overlay, point);
    m_lastDrawn = m_current;
    m_lastPoint = point;
}

void DT_CursorManager::EraseCursor(DT_OverlayWindow& overlay)
{
    if (!m_lastDrawn)
        return;
    // Uses the remembered point, not the pointer's present one.
    m_lastDrawn->EraseCursor(overlay, m_lastPoint);
    m_lastDrawn = nullptr;
}

void DT_CursorManager::UpdateCursor(DT_OverlayWindow& overlay, UT_Point const& point)
{
    if (!m_current)
        return;
    EraseCursor(overlay);
    DrawCursor(overlay, point);
}
