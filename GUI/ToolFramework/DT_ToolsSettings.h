#pragma once

// DT_ToolsSettings: the options every drawing tool shares. Six of them live
// in the user preferences, group "DrawingTools": read once when the
// settings are made, written at once by their setters. The others last
// until the program ends.

#include <cstdint>

class DT_ToolsSettings
{
public:
    enum enGapValues : std::int32_t { eGapDisabled = 0, eGapSmall = 1, eGapMedium = 2, eGapLarge = 3 };

    DT_ToolsSettings();

    void SetSnapToContour(bool snap);
    // Stored under "DrawOnTop", although it is not the draw-on-top value.
    void SetMergeWithTopLayer(bool merge);
    // A stored value outside 0 to 3 is used as read.
    void SetGapValue(enGapValues gap);
    void SetAutoAlignmentSnap(bool snap);
    bool GetAutoAlignmentSnap() const { return m_autoAlignmentSnap; }
    void SetAutoSpacingSnapping(bool snap);
    bool GetAutoSpacingSnapping() const { return m_autoSpacingSnapping; }
    void SetSpacingForAutoSnap(int spacing);
    int GetSpacingForAutoSnap() const { return m_spacingForAutoSnap; }
    void SetDrawBehindLayer(bool behind) { m_drawBehindLayer = behind; }
    void SetTransformPanelContent(bool transform) { m_transformPanelContent = transform; }
    void SetShowStrokes(bool show) { m_showStrokes = show; }
    void SetDrawOnTop(bool onTop) { m_drawOnTop = onTop; }
    bool GetDrawOnTop() const { return m_drawOnTop; }

    // Read directly by their users.
    bool m_snapToContour = false;
    bool m_mergeWithTopLayer = false;
    bool m_drawBehindLayer = false;
    bool m_transformPanelContent = false;
    bool m_showStrokes = false;
    enGapValues m_gapValue = eGapLarge;
    // The tool the manager starts with, the Brush.
    std::int32_t m_initialTool = 7;

private:
    bool m_drawOnTop = true;
    bool m_autoAlignmentSnap = true;
    bool m_autoSpacingSnapping = true;
    std::int32_t m_spacingForAutoSnap = 0;
};
