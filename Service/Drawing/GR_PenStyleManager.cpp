/*
 * Keeps a brush pen and an eraser pen and points the observable's current pen at one of them.
 * Switching moves that pointer, refreshes the active copy and announces the change; edits
 * announced by others come back through OnUpdatePenstyleEditor, which copies them into the
 * matching pen. Pens are matched by name, not by address. InitPenStyles has to run first, since it
 * registers the manager and sets the first current pen.
 */
#include "Service/Drawing/GR_PenStyleManager.h"

// One translation unit, so that the observable is built before the manager
// and destroyed after it.
GR_PenStyleObservable GR_GlobalPenStyleObservable;
GR_PenStyleManager GR_GlobalPenStyleManager;

GR_PenStyleManager::GR_PenStyleManager(GR_PenStyleObservable* observable)
    : m_observable(observable ? observable : &GR_GlobalPenStyleObservable)
{}

GR_PenStyleManager::~GR_PenStyleManager()
{
    // Registration happens in InitPenStyles, so a manager that never ran it has nothing to remove.
    if (m_registered)
        m_observable->RemoveObserver(this);
}

bool GR_PenStyleManager::isBrushPenStyle(CPenStyle const& pen) const
{
    return pen.m_name == m_brush.m_name;
}

bool GR_PenStyleManager::isEraserPenStyle(CPenStyle const& pen) const
{
    return pen.m_name == m_eraser.m_name;
}

void GR_PenStyleManager::Notify(std::int32_t kind, bool firstApply)
{
    OB_PenStyleUpdateData data;
    data.m_kind = kind;
    data.m_apply[0] = firstApply;
    m_observable->UpdateAllObserver(this, data);
}

void GR_PenStyleManager::InitPenStyles()
{
    if (!m_registered) {
        m_observable->AddObserver(this);
        m_registered = true;
    }
    m_brush.m_maximum = 12;
    m_brush.m_minimum = 3;
    m_brush.m_smoothness = 2;
    // Copied after the widths and smoothness are set, so the eraser gets them too. The names are
    // then equal as well, which is why both current flags start true.
    m_eraser = m_brush;
    m_observable->m_currentPenStyle = &m_brush;
    m_active = m_brush;
    m_currentIsBrush = m_currentIsEraser = m_brushMode = true;
    Notify(0, true);
}

void GR_PenStyleManager::switchToBrushStyle()
{
    if (m_brushMode)
        return;
    m_brushMode = true;
    m_observable->m_currentPenStyle = &m_brush;
    // The active pen is a copy, not a reference, so it has to be refreshed whenever the mode or
    // the pen behind it changes.
    m_active = m_brush;
    Notify(3, false);
}

void GR_PenStyleManager::switchToEraserStyle()
{
    if (!m_brushMode)
        return;
    m_brushMode = false;
    m_observable->m_currentPenStyle = &m_eraser;
    m_active = m_eraser;
    Notify(3, false);
}

void GR_PenStyleManager::SetEraserPenStyle(CPenStyle const& pen)
{
    // Assigned in place, so a current-pen pointer to the eraser stays valid and sees the new
    // values.
    m_eraser = pen;
    if (!m_brushMode)
        m_active = m_eraser;
}

void GR_PenStyleManager::styleWasDelete(CPenStyle const& pen)
{
    if (isBrushPenStyle(pen))
        m_brush = m_eraser;
    else if (isEraserPenStyle(pen))
        m_eraser = m_brush;
}

void GR_PenStyleManager::OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data)
{
    CPenStyle* current = m_observable->m_currentPenStyle;
    switch (data.m_kind) {
    case 0:
    case 1:
    case 3:
    case 4:
        if (current) {
            m_currentIsBrush = isBrushPenStyle(*current);
            m_currentIsEraser = isEraserPenStyle(*current);
            // The current pen may be an object outside the manager that shares a name with one of
            // its pens; its values are then copied in. When it is the manager's own pen there is
            // nothing to copy.
            if (m_currentIsBrush && current != &m_brush)
                m_brush = *current;
            if (m_currentIsEraser && current != &m_eraser)
                m_eraser = *current;
        }
        break;
    case 2:
        if (current) {
            // Colour is shared: both pens take it, whichever is current.
            m_brush.m_colorId = current->m_colorId;
            m_eraser.m_colorId = current->m_colorId;
        }
        break;
    case 5:
        if (current) {
            // After a rename the names no longer match, so this relies on the flags remembered
            // from the last update of kind 0, 1, 3 or 4.
            if (m_currentIsBrush && current != &m_brush)
                m_brush.m_name = current->m_name;
            if (m_currentIsEraser && current != &m_eraser)
                m_eraser.m_name = current->m_name;
        }
        break;
    default:
        break;
    }
    m_active = m_brushMode ? m_brush : m_eraser;
}
