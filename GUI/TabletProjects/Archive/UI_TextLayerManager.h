#pragma once

// UI_TextLayerManager: the layer that shows the text graphics of the
// current position over the drawing. It holds the list to show and the
// texts actually shown (its sub-layers), which updateDisplay brings in line.

#include "GUI/TabletProjects/Archive/M_Color.h"

#include <memory>
#include <vector>

class HWPI_M_Text;
class HWPI_M_TextGraphic;
class QPainter;

class UI_TextLayerManager
{
public:
    using TextList = std::vector<std::shared_ptr<HWPI_M_TextGraphic>>;

    TextList const& _textLayers() const { return m_textLayers; }
    void set_textLayers(TextList texts) { m_textLayers = std::move(texts); }

    // No text shown.
    bool isEmpty() const { return m_shown.empty(); }
    // Shows every text graphic of the list, in list order.
    void updateDisplay();
    // Dims to 0.2 the texts of other layers while the light table is on.
    void lightTableEnabled(int32_t layerId, bool enabled);
    // The view changed: every shown text places itself again.
    void applyTransform(float scale, M_Point offset);
    void updateFrameSize(M_Size size);

    M_Rect frame() const { return m_frame; }
    M_Point anchorPoint() const { return m_anchor; }
    std::vector<std::shared_ptr<HWPI_M_Text>> const& shown() const { return m_shown; }
    // Draws the shown texts in order.
    void renderInContext(QPainter* painter) const;

private:
    TextList m_textLayers;
    std::vector<std::shared_ptr<HWPI_M_Text>> m_shown;
    M_Rect m_frame;
    M_Point m_anchor{0.5f, 0.5f};
};
