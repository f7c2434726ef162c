/*
 * Keeps a row number in step with the global current pen. SetWorkingDoc and Notify write that
 * shared pen and then broadcast; the broadcast comes back through OnUpdatePenstyleEditor to
 * ChangeCurrentPos, which looks the pen up in the project's list. The list is borrowed from the
 * project's animation set, so SetWorkingDoc has to be given the next project, or null, before the
 * old one goes away.
 */
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleSelection.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <algorithm>

CPenStyleSelection::CPenStyleSelection(GR_PenStyleObserverInterface* before)
{
    if (before)
        GR_GlobalPenStyleObservable.AddObserverBefore(this, before);
    else
        GR_GlobalPenStyleObservable.AddObserver(this);
}

CPenStyleSelection::~CPenStyleSelection()
{
    // The observable is global, so it must not be left holding a destroyed observer.
    GR_GlobalPenStyleObservable.RemoveObserver(this);
}

const CPenStyle* CPenStyleSelection::RowPen(int row) const
{
    if (!m_penList || m_penList->Size() == 0)
        return nullptr;
    // With 5 pens, row 7 gives row 4 and row -1 gives row 0. The clamp needs a non-empty list,
    // hence the test above.
    return m_penList->At(unsigned(std::clamp(row, 0, int(m_penList->Size()) - 1)));
}

void CPenStyleSelection::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    CAnimationSetObj* set = doc ? doc->GetAnimationSet() : nullptr;
    m_penList = set ? &set->GetPenStyles() : nullptr;
    if (!m_penList)
        return;
    m_userSelection = true;
    // A project may hold no pens: then there is no row to copy.
    m_currentIndex = m_penList->Size() > 0 ? 0 : -1;
    if (m_currentIndex < 0)
        return;
    // Makes the first pen current before the eraser is built, since the eraser takes its colour
    // from the current pen.
    Notify(*RowPen(0));
    const int eraser = UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::eInt34, 0);
    // A configured eraser row outside the list falls back to row 0: with 4 pens, both 6 and -1 do.
    CPenStyle pen(*m_penList->At(eraser >= 0 && unsigned(eraser) < m_penList->Size() ? unsigned(eraser) : 0u));
    if (const CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle)
        pen.m_colorId = current->m_colorId;
    GR_GlobalPenStyleManager.SetEraserPenStyle(pen);
}

// Copies every attribute handled here except the colour, so the current colour survives a change
// of pen. The copy comes before the broadcast because observers, this class among them, read the
// global pen rather than the data sent. Without a current pen the broadcast still goes out.
void CPenStyleSelection::Notify(const CPenStyle& pen)
{
    if (CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle) {
        current->m_minimum = pen.m_minimum;
        current->m_maximum = pen.m_maximum;
        current->m_name = pen.m_name;
        current->m_shape = pen.m_shape;
        current->m_applyTabletPressure = pen.m_applyTabletPressure;
        current->m_smoothness = pen.m_smoothness;
    }
    OB_PenStyleUpdateData data;
    data.m_kind = 0;
    for (bool& apply : data.m_apply)
        apply = true;
    data.m_status = OB_PenStyleUpdateData::Status(0);
    data.m_selectInList = true;
    GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, data);
}

void CPenStyleSelection::Choose(int row)
{
    m_userSelection = true;
    m_currentIndex = row;
}

void CPenStyleSelection::OnUpdatePenstyleEditor(const OB_PenStyleUpdateData& data)
{
    CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle;
    // Kinds 0, 1, 3 and 5 only look the row up again, kind 4 first switches the mode, and any
    // other kind leaves the selection alone.
    switch (data.m_kind) {
    case 0:
    case 1:
    case 3:
    case 5: break;
    case 4:
        if (!data.m_selectInList) {
            m_lineStyleMode = true;
            break;
        }
        // The tablet-pressure flag was toggled: back to the first pen of the
        // list drawn like the current one, else the row selected.
        m_lineStyleMode = false;
        if (m_penList && current) {
            for (unsigned row = 0; row < m_penList->Size(); ++row) {
                const CPenStyle* pen = m_penList->At(row);
                // Name and smoothness are not compared, so of several pens that differ only in
                // those the first one wins.
                if (pen && pen->m_applyTabletPressure == current->m_applyTabletPressure
                    && pen->GetEffectiveMinimum() == current->GetEffectiveMinimum()
                    && pen->m_maximum == current->m_maximum && pen->m_shape == current->m_shape) {
                    m_currentIndex = int(row);
                    break;
                }
            }
            // RowPen would turn -1 into the first row, so no selection has to be ruled out here.
            if (const CPenStyle* pen = m_currentIndex >= 0 ? RowPen(m_currentIndex) : nullptr) {
                current->m_maximum = pen->m_maximum;
                current->m_minimum = pen->GetEffectiveMinimum();
                current->m_smoothness = pen->m_smoothness;
            }
        }
        break;
    default: return;
    }
    ChangeCurrentPos();
}

// A row found for the current pen wins and leaves m_userSelection set. In line-style mode the
// search is skipped: a row just chosen survives one update, which uses up the flag, and the next
// update sets -1.
void CPenStyleSelection::ChangeCurrentPos()
{
    const CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle;
    if (m_penList && !m_lineStyleMode && current) {
        const auto found = m_penList->Find(*current);
        if (found != m_penList->End()) {
            m_currentIndex = int(found - m_penList->Begin());
            return;
        }
    }
    if (!m_userSelection) {
        m_currentIndex = -1;
        return;
    }
    m_userSelection = false;
    if (!m_lineStyleMode)
        m_currentIndex = -1;
}

bool CPenStyleSelection::IsLineStyleTool(int tool)
{
    return tool == DT_DrawingToolManager::ePencilTool || tool == DT_DrawingToolManager::eEllipseTool
           || tool == DT_DrawingToolManager::eRectangleTool || tool == DT_DrawingToolManager::eLineTool;
}

void CPenStyleSelection::SetDrawingToolManager(DT_DrawingToolManager* manager)
{
    m_toolManager = manager;
}

DT_DrawingToolManager* CPenStyleSelection::GetDrawingToolManager() const
{
    return m_toolManager;
}

void CPenStyleSelection::OnDrawingToolChanged()
{
    // The pointer turns null when the manager is destroyed, and the mode then stays as it was. The
    // row is not touched until the next pen update.
    if (m_toolManager)
        m_lineStyleMode = IsLineStyleTool(m_toolManager->GetDrawingToolID());
}
