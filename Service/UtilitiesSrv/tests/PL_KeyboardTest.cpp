/*
 * Checks how Qt modifier and button bits turn into the flag bits of PL_Keyboard, and how those
 * bits answer questions about dragging, selecting and temporary tools. States are built from plain
 * integers, so no key has to be pressed. Some answers also depend on the static boolean map of
 * UT_Config<UT_ConfigCore>; tests of those set the map through a ConfigEntries object, which must
 * live as long as the checks that rely on it.
 */
#include "Service/UtilitiesSrv/PL_Keyboard.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <Qt>
#include <gtest/gtest.h>

namespace {

// The int argument selects the constructor for a Qt event state, where modifiers and mouse buttons
// can be combined with a bitwise or. A bool argument selects a different constructor.
PL_Keyboard::Flags F(int qt)
{
    return PL_Keyboard::Flags(qt);
}

constexpr int kOption = Qt::AltModifier;
constexpr int kCommand = Qt::ControlModifier; // Qt's control is the command bit
// The other half of the same swap: Qt's meta is the control bit, 0x02.
constexpr int kControl = Qt::MetaModifier;
constexpr int kShift = Qt::ShiftModifier;

} // namespace

namespace {

// Sets the boolean entries of the core configuration for one test.
class ConfigEntries
{
public:
    // The whole map is copied before anything changes. Keys not listed end up absent, which is a
    // state of its own and can give a different answer from false.
    explicit ConfigEntries(std::initializer_list<std::pair<UT_ConfigCore::BoolConfig_t, bool>> entries)
        : m_saved(UT_Config<UT_ConfigCore>::_boolConfigs)
    {
        // Clears values left by earlier code, so that a test sees exactly the entries it lists.
        for (auto key : {UT_ConfigCore::eColorPickerOverrideKey, UT_ConfigCore::eCanvasNavigationLocked,
                         UT_ConfigCore::eCanvasRotation, UT_ConfigCore::eDragDropSpecialKey})
            UT_Config<UT_ConfigCore>::_boolConfigs.erase(key);
        for (const auto& [key, value] : entries)
            UT_Config<UT_ConfigCore>::_boolConfigs[key] = value;
    }
    // Assigning the whole map also removes keys that were added. Nested objects must end in
    // reverse order of creation, as scopes ensure.
    ~ConfigEntries() { UT_Config<UT_ConfigCore>::_boolConfigs = m_saved; }

private:
    UT_Config<UT_ConfigCore>::BoolMap m_saved;
};

} // namespace

TEST(PL_Keyboard, qt_event_state_maps_onto_the_flag_bits)
{
    EXPECT_EQ(F(kShift).Bits(), 0x01u);
    EXPECT_EQ(F(kControl).Bits(), 0x02u);
    EXPECT_EQ(F(kOption).Bits(), 0x84u) << "option from an event sets bits 2 and 7";
    EXPECT_EQ(F(kCommand).Bits(), 0x08u);
    EXPECT_EQ(F(Qt::RightButton).Bits(), 0x10u);
    EXPECT_EQ(F(Qt::MiddleButton).Bits(), 0x20u);
    EXPECT_EQ(F(Qt::LeftButton).Bits(), 0x40u);
    EXPECT_TRUE(F(kShift) != F(kControl));
    EXPECT_EQ(PL_Keyboard::Flags(false).Bits(), 0u);
    // The live state depends on what is held while the test runs, so only a mask is checked. 0xF0
    // covers the three button bits 0x10, 0x20 and 0x40, and also 0x80, the second option bit of an
    // event.
    EXPECT_EQ(PL_Keyboard::Flags(true).Bits() & 0xF0u, 0u) << "live flags never report mouse buttons";
}

TEST(PL_Keyboard, drag_and_selection_conventions)
{
    EXPECT_TRUE(F(kOption).IsDragCopyKeyPressed());
    EXPECT_FALSE(F(kOption).IsDragLinkKeyPressed());
    // Adding command turns a copy into a link, so the two answers exclude each other.
    EXPECT_FALSE(F(kOption | kCommand).IsDragCopyKeyPressed());
    EXPECT_TRUE(F(kOption | kCommand).IsDragLinkKeyPressed());
    EXPECT_TRUE(F(kCommand).IsDiscontinuousSelection());
    EXPECT_TRUE(F(kCommand).IsLassoKeyPressed());
    EXPECT_TRUE(F(kOption).ContourEditorAddControlPoint());
    EXPECT_TRUE(F(kCommand).ContourEditorBreakHandle());
    EXPECT_FALSE(F(kShift).IsDiscontinuousSelection());
}

TEST(PL_Keyboard, temporary_tools_that_need_no_configuration_entry)
{
    struct Case
    {
        const char* name;
        int state;
        // The space bar is not part of the flag bits, so the caller passes its state separately.
        bool space;
        bool paint, select, rotate, picker;
    };
    ConfigEntries absent({});
    // At most one tool is active in each row. Command with shift and option (0x08, 0x01 and 0x84,
    // together 0x8D) still selects, while command with control (0x0A) changes from selecting to
    // rotating.
    const Case cases[] = {
        {"shift paints", kShift, false, true, false, false, false},
        {"shift with control does not paint", kShift | kControl, false, false, false, false, false},
        {"shift with the space bar does not paint", kShift, true, false, false, false, false},
        {"command selects", kCommand, false, false, true, false, false},
        {"command with shift and option selects", kCommand | kShift | kOption, false, false, true, false, false},
        {"command with control rotates", kCommand | kControl, false, false, false, true, false},
        {"rotation never while the space bar is held", kCommand | kControl, true, false, false, false, false},
        {"option alone picks a colour", kOption, false, false, false, false, true},
        {"option with shift does not pick", kOption | kShift, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = F(c.state);
        EXPECT_EQ(f.IsPaintOverrideKeyPressed(c.space), c.paint);
        EXPECT_EQ(f.IsSelectOverrideKeyPressed(c.space), c.select);
        EXPECT_EQ(f.IsRotateOverrideKeyPressed(c.space), c.rotate);
        EXPECT_EQ(f.IsPickerOverrideKeyPressed(c.space), c.picker);
    }
}

TEST(PL_Keyboard, key_codes_name_arrows_escape_delete_and_modifiers)
{
    // The key code is streamed into the message because the four keys share one assertion line.
    for (int k : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt})
        EXPECT_TRUE(PL_Keyboard::Key(k).modifierKey()) << k;
    EXPECT_FALSE(PL_Keyboard::Key(Qt::Key_A).modifierKey());
    EXPECT_TRUE(PL_Keyboard::Key(Qt::Key_Left).leftArrowKey());
    EXPECT_TRUE(PL_Keyboard::Key(Qt::Key_Right).rightArrowKey());
    EXPECT_TRUE(PL_Keyboard::Key(Qt::Key_Up).upArrowKey());
    EXPECT_TRUE(PL_Keyboard::Key(Qt::Key_Down).downArrowKey());
    EXPECT_FALSE(PL_Keyboard::Key(Qt::Key_Up).downArrowKey());
    EXPECT_TRUE(PL_Keyboard::Key(Qt::Key_Escape).escapeKey());
    // Both codes count as delete: the key labelled delete on Mac keyboards arrives as
    // Qt::Key_Backspace.
    EXPECT_TRUE(PL_Keyboard::Key(Qt::Key_Backspace).deleteKey());
    EXPECT_TRUE(PL_Keyboard::Key(Qt::Key_Delete).deleteKey());
}

TEST(PL_Keyboard, the_space_bar_moves_or_zooms_when_navigation_is_not_locked)
{
    ConfigEntries product({{UT_ConfigCore::eCanvasNavigationLocked, false},
                           {UT_ConfigCore::eCanvasRotation, true},
                           {UT_ConfigCore::eColorPickerOverrideKey, true},
                           {UT_ConfigCore::eDragDropSpecialKey, true}});
    // With the space bar held, control decides between the two tools: without it the canvas moves,
    // with it the canvas zooms. Option does not disturb zooming, but shift cancels it.
    EXPECT_TRUE(F(0).IsMoveOverrideKeyPressed(true));
    EXPECT_FALSE(F(0).IsZoomOverrideKeyPressed(true));
    EXPECT_FALSE(F(kControl).IsMoveOverrideKeyPressed(true));
    EXPECT_TRUE(F(kControl).IsZoomOverrideKeyPressed(true));
    EXPECT_TRUE(F(kControl | kOption).IsZoomOverrideKeyPressed(true));
    EXPECT_FALSE(F(kControl | kShift).IsZoomOverrideKeyPressed(true));
    EXPECT_FALSE(F(0).IsMoveOverrideKeyPressed(false));
    // This answer takes no space bar argument; it needs control and its configuration entry.
    EXPECT_TRUE(F(kControl).IsDragDropSpecialKeyPressed());
}

TEST(PL_Keyboard, configuration_entries_switch_temporary_tools_off)
{
    {
        // The inner scope restores the map before the next object saves it. With no entries,
        // moving and zooming are off, while rotation, the colour picker and the drag key are on.
        ConfigEntries absent({});
        EXPECT_FALSE(F(0).IsMoveOverrideKeyPressed(true)) << "an absent entry 7 reports neither move";
        EXPECT_FALSE(F(kControl).IsZoomOverrideKeyPressed(true)) << "nor zoom";
        EXPECT_TRUE(F(kCommand | kControl).IsRotateOverrideKeyPressed(false));
        EXPECT_TRUE(F(kOption).IsPickerOverrideKeyPressed(false));
        EXPECT_TRUE(F(kControl).IsDragDropSpecialKeyPressed());
    }
    // The first entry is a lock, so true is the value that switches its tools off; for the other
    // three it is false.
    ConfigEntries off({{UT_ConfigCore::eCanvasNavigationLocked, true},
                       {UT_ConfigCore::eCanvasRotation, false},
                       {UT_ConfigCore::eColorPickerOverrideKey, false},
                       {UT_ConfigCore::eDragDropSpecialKey, false}});
    EXPECT_FALSE(F(0).IsMoveOverrideKeyPressed(true));
    EXPECT_FALSE(F(kCommand | kControl).IsRotateOverrideKeyPressed(false));
    EXPECT_FALSE(F(kOption).IsPickerOverrideKeyPressed(false));
    EXPECT_FALSE(F(kControl).IsDragDropSpecialKeyPressed());
}
