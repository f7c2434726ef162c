#pragma once

// The one place that says what modifier keys mean: which combination
// copies a dragged item, draws a lasso, adds to a selection, or switches the
// current tool for a moment to moving, zooming or rotating the canvas, to
// the colour picker, to painting or to selecting.

#include <cstdint>

class PL_Keyboard
{
public:
    class Flags
    {
    public:
        enum : std::uint32_t {
            kShift = 0x01,
            kControl = 0x02,
            kOption = 0x04,
            kCommand = 0x08,
            kRightButton = 0x10,
            kMiddleButton = 0x20,
            kLeftButton = 0x40,
            kOptionFromEvent = 0x80,
        };

        // From a Qt event: its keyboard modifiers combined with its mouse buttons.
        explicit Flags(int qtState);
        // From the live keyboard when true; all clear when false. Never mouse bits.
        explicit Flags(bool live);

        std::uint32_t Bits() const { return m_bits; }
        bool operator!=(const Flags& other) const { return m_bits != other.m_bits; }
        bool operator==(const Flags& other) const { return m_bits == other.m_bits; }

        bool IsShiftPressed() const { return m_bits & kShift; }
        bool IsControlPressed() const { return m_bits & kControl; }
        bool IsAlternatePressed() const { return m_bits & kOption; }
        bool IsCommandPressed() const { return m_bits & kCommand; }

        bool IsDragCopyKeyPressed() const { return IsAlternatePressed() && !IsCommandPressed(); }
        bool IsDragLinkKeyPressed() const { return IsAlternatePressed() && IsCommandPressed(); }
        bool IsDiscontinuousSelection() const { return IsCommandPressed(); }
        bool IsLassoKeyPressed() const { return IsCommandPressed(); }
        bool IsRenameExposureKeyPressed() const { return IsCommandPressed(); }
        bool ContourEditorAddControlPoint() const { return IsAlternatePressed(); }
        bool ContourEditorBreakHandle() const { return IsCommandPressed(); }
        bool PerspectiveMirrorPoint() const { return IsCommandPressed(); }
        bool DragLoopMode() const { return IsCommandPressed(); }
        bool IsDragCopyDuringSelectOverrideKeyPressed() const { return IsAlternatePressed(); }
        bool IsDragDropSpecialKeyPressed() const;

        // The argument says whether the space bar is held.
        bool IsPaintOverrideKeyPressed(bool space) const;
        bool IsSelectOverrideKeyPressed(bool space) const;
        bool IsMoveOverrideKeyPressed(bool space) const;
        bool IsZoomOverrideKeyPressed(bool space) const;
        bool IsRotateOverrideKeyPressed(bool space) const;
        bool IsPickerOverrideKeyPressed(bool space) const;

    private:
        std::uint32_t m_bits = 0;
    };

    class Key
    {
    public:
        explicit Key(int qtKey)
            : m_key(qtKey)
        {}
        // With the modifiers its event carried: by the time the key is
        // handled the live keyboard may have let them go.
        Key(int qtKey, int qtModifiers)
            : m_key(qtKey)
            , m_modifiers(qtModifiers)
            , m_hasModifiers(true)
        {}
        int Code() const { return m_key; }
        // The event's modifiers when known, else the live keyboard's.
        Flags Modifiers() const { return m_hasModifiers ? Flags(m_modifiers) : Flags(true); }

        bool modifierKey() const;
        bool leftArrowKey() const;
        bool rightArrowKey() const;
        bool upArrowKey() const;
        bool downArrowKey() const;
        bool escapeKey() const;
        bool deleteKey() const;

    private:
        int m_key;
        int m_modifiers = 0;
        bool m_hasModifiers = false;
    };

    // Whether the space bar is down now, independent of any event.
    static bool IsSpacePressed();
};
