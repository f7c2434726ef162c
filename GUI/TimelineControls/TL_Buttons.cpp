/*
 * Paints the small timeline controls and turns presses on two of them into state changes. For the
 * image and check-box toggles a press flips the flag, repaints and then tells the listeners, who
 * can read the new value through GetState. The fold triangle handles no press itself: it answers
 * hit tests and draws whatever state it was given. Each Draw adds the control's position to the
 * origin passed in.
 */
#include "GUI/TimelineControls/TL_Buttons.h"

#include "GUI/TimelineControls/TL_Bitmap.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"

void TL_ImageButton::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    const int x = originX + GetPositionX();
    const int y = originY + GetPositionY();
    const int w = GetWidth();
    const int h = GetHeight();
    const unsigned long dark = toolbox->GetDarkShadowColor();
    const unsigned long light = toolbox->GetHilightColor();
    const unsigned long face = toolbox->GetFaceColor();
    // The pushed look is the raised box with the light and dark edge colours swapped.
    if (m_state)
        toolbox->DrawBox(x, y, w, h, dark, face, light, true, true, true, true, 0);
    else
        toolbox->DrawBox(x, y, w, h, light, face, dark, true, true, true, true, 0);
    // The icon is centred, and skipped while the bitmap has no implementation. A 16-pixel icon in
    // a 20-pixel button starts 2 pixels in.
    if (m_bitmap && m_bitmap->GetImplementation())
        toolbox->DrawBitmap(x + (w - m_bitmap->GetWidth()) / 2, y + (h - m_bitmap->GetHeight()) / 2, *m_bitmap);
}

TL_VisualControl* TL_ImageButton::OnLeftButtonDown(int x, int y, Flags)
{
    // Here x and y count from the button's own corner, unlike in TestCollapseControlHit.
    if (x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight()) {
        // The flag must change before the notification, or a listener that asks for the state
        // would get the old one.
        m_state = !m_state;
        Refresh();
        NotifyListeners(0);
    }
    return nullptr;
}

TL_RadioButton::TL_RadioButton(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
{
    const QSize& size = UI_QuorvaneStyle::CheckBoxSizeHint();
    SetSize(size.width(), size.height());
}

void TL_RadioButton::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    toolbox->DrawCheckBox(originX + GetPositionX(), originY + GetPositionY(), GetWidth(), GetHeight(), true,
                          m_state);
}

TL_VisualControl* TL_RadioButton::OnLeftButtonDown(int, int, Flags)
{
    m_state = !m_state;
    Refresh();
    NotifyListeners(0);
    return nullptr;
}

TL_CollapseExpandControl::TL_CollapseExpandControl(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
{
    SetSize(kSize, kSize);
}

bool TL_CollapseExpandControl::TestCollapseControlHit(int x, int y) const
{
    if (m_state == eNoChildren)
        return false;
    // The right and bottom edges are exclusive: at position (10, 20) the hits are x 10 to 22 and y
    // 20 to 32.
    return x >= GetPositionX() && x < GetPositionX() + kSize && y >= GetPositionY() && y < GetPositionY() + kSize;
}

void TL_CollapseExpandControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    if (m_state == eNoChildren)
        return;
    const int x = originX + GetPositionX();
    const int y = originY + GetPositionY();
    const unsigned long fill = toolbox->GetSelectionColor();
    const unsigned long dark = toolbox->GetDarkShadowColor();
    const unsigned long light = toolbox->GetHilightColor();
    if (m_state == eExpanded) {
        // The corner offsets are written for a box of kSize 13 and do not scale, so changing kSize
        // means redrawing both triangles.
        int corners[3][2] = {{x, y + 3}, {x + 13, y + 3}, {x + 6, y + 10}};
        toolbox->DrawSolidPolygon(corners, 3, fill);
        toolbox->DrawLine(x, y + 3, x + 13, y + 3, dark, 0);
        toolbox->DrawLine(x, y + 4, x + 7, y + 11, dark, 0);
        toolbox->DrawLine(x + 13, y + 3, x + 7, y + 9, light, 0);
    } else {
        int corners[3][2] = {{x + 3, y}, {x + 3, y + 13}, {x + 10, y + 6}};
        toolbox->DrawSolidPolygon(corners, 3, fill);
        toolbox->DrawLine(x + 3, y, x + 3, y + 13, dark, 0);
        toolbox->DrawLine(x + 4, y, x + 11, y + 7, dark, 0);
        toolbox->DrawLine(x + 4, y + 12, x + 10, y + 6, light, 0);
    }
}
