/*
 * Turns Qt modifier and button state into one bit mask and answers from it which temporary tool is
 * meant. A mask comes either from an event's state or from the live keyboard, and the override
 * tests combine it with the space bar and configuration entries. Those tests exclude one another:
 * for one mask and space state at most one is true, so a changed condition must keep them
 * disjoint.
 */
#include "Service/UtilitiesSrv/PL_Keyboard.h"

#include "Platform/Input/PLI_Keyboard.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

namespace {

using Config = UT_Config<UT_ConfigCore>;

// Configuration entries that switch temporary tools and keys.
constexpr auto kPickerOverrideEntry = UT_ConfigCore::eColorPickerOverrideKey;
constexpr auto kNavigationLockedEntry = UT_ConfigCore::eCanvasNavigationLocked;
constexpr auto kRotationEntry = UT_ConfigCore::eCanvasRotation;
constexpr auto kDragDropSpecialKeyEntry = UT_ConfigCore::eDragDropSpecialKey;

// The entry exists and is false.
bool ConfigFalse(UT_ConfigCore::BoolConfig_t entry)
{
    // The HasBool test separates a stored false from an absent entry, which would otherwise fall
    // back to the default.
    return Config::HasBool(entry) && !Config::GetBool(entry, true);
}

// The entry is true or does not exist.
bool ConfigTrueOrAbsent(UT_ConfigCore::BoolConfig_t entry)
{
    return Config::GetBool(entry, true);
}

} // namespace

PL_Keyboard::Flags::Flags(int qtState)
{
    // Qt's button and modifier values share no bits, so one int can carry both.
    if (qtState & Qt::ShiftModifier)
        m_bits |= kShift;
    if (qtState & Qt::MetaModifier)
        m_bits |= kControl;
    // The extra bit makes an event's mask differ from a live one: Alt alone gives 0x84 here but
    // 0x04 from the live keyboard, so == between the two fails.
    if (qtState & Qt::AltModifier)
        m_bits |= kOption | kOptionFromEvent;
    if (qtState & Qt::ControlModifier)
        m_bits |= kCommand;
    if (qtState & Qt::LeftButton)
        m_bits |= kLeftButton;
    if (qtState & Qt::RightButton)
        m_bits |= kRightButton;
    if (qtState & Qt::MiddleButton)
        m_bits |= kMiddleButton;
}

PL_Keyboard::Flags::Flags(bool live)
{
    if (!live)
        return;
    const Qt::KeyboardModifiers m = PLI_Keyboard::CurrentModifiers();
    if (m & Qt::ShiftModifier)
        m_bits |= kShift;
    if (m & Qt::MetaModifier)
        m_bits |= kControl;
    if (m & Qt::AltModifier)
        m_bits |= kOption;
    if (m & Qt::ControlModifier)
        m_bits |= kCommand;
}

bool PL_Keyboard::Flags::IsDragDropSpecialKeyPressed() const
{
    // An absent entry leaves the key enabled; only a stored false turns it off.
    return IsControlPressed() && !ConfigFalse(kDragDropSpecialKeyEntry);
}

bool PL_Keyboard::Flags::IsPaintOverrideKeyPressed(bool space) const
{
    return !space && IsShiftPressed() && !IsControlPressed() && !IsAlternatePressed() && !IsCommandPressed();
}

bool PL_Keyboard::Flags::IsSelectOverrideKeyPressed(bool space) const
{
    // Shift and Alt may be held too; Control is excluded because Control with Command means
    // rotating.
    return !space && IsCommandPressed() && !IsControlPressed();
}

bool PL_Keyboard::Flags::IsMoveOverrideKeyPressed(bool space) const
{
    // An absent entry counts as locked here, so moving needs a stored false.
    return space && !IsShiftPressed() && !IsControlPressed() && !IsAlternatePressed() && !IsCommandPressed()
           && ConfigFalse(kNavigationLockedEntry);
}

bool PL_Keyboard::Flags::IsZoomOverrideKeyPressed(bool space) const
{
    // Alt is not tested, so it may be held as well.
    return space && IsControlPressed() && !IsShiftPressed() && !IsCommandPressed()
           && ConfigFalse(kNavigationLockedEntry);
}

bool PL_Keyboard::Flags::IsRotateOverrideKeyPressed(bool space) const
{
    return !space && IsControlPressed() && IsCommandPressed() && !IsShiftPressed() && !IsAlternatePressed()
           && ConfigTrueOrAbsent(kRotationEntry);
}

bool PL_Keyboard::Flags::IsPickerOverrideKeyPressed(bool space) const
{
    return !space && IsAlternatePressed() && !IsShiftPressed() && !IsControlPressed() && !IsCommandPressed()
           && ConfigTrueOrAbsent(kPickerOverrideEntry);
}

bool PL_Keyboard::Key::modifierKey() const
{
    // Tests the key itself, not the modifiers held with it.
    return m_key == Qt::Key_Shift || m_key == Qt::Key_Control || m_key == Qt::Key_Meta || m_key == Qt::Key_Alt;
}

bool PL_Keyboard::Key::leftArrowKey() const
{
    return m_key == Qt::Key_Left;
}
bool PL_Keyboard::Key::rightArrowKey() const
{
    return m_key == Qt::Key_Right;
}
bool PL_Keyboard::Key::upArrowKey() const
{
    return m_key == Qt::Key_Up;
}
bool PL_Keyboard::Key::downArrowKey() const
{
    return m_key == Qt::Key_Down;
}
bool PL_Keyboard::Key::escapeKey() const
{
    return m_key == Qt::Key_Escape;
}
bool PL_Keyboard::Key::deleteKey() const
{
    return m_key == Qt::Key_Backspace || m_key == Qt::Key_Delete;
}

bool PL_Keyboard::IsSpacePressed()
{
    return PLI_Keyboard::IsSpacePressed();
}
