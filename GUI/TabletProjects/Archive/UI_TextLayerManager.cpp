/*
 * Keeps two lists: the graphics it was given and the texts picked out of them. A new list has no
 * effect until updateDisplay rebuilds the second, which dimming, placing and drawing walk.
 */
#include "GUI/TabletProjects/Archive/UI_TextLayerManager.h"

#include "GUI/TabletProjects/Archive/HWPI_M_Text.h"

void UI_TextLayerManager::updateDisplay()
{
    m_shown.clear();
    for (auto const& graphic : m_textLayers)
        if (auto text = std::dynamic_pointer_cast<HWPI_M_Text>(graphic))
            m_shown.push_back(std::move(text));
}

void UI_TextLayerManager::lightTableEnabled(int32_t layerId, bool enabled)
{
    // With enabled false the id does not matter: each shown text returns to 1.0.
    for (auto const& text : m_shown)
        text->setOpacity(enabled && text->getLayerId() != layerId ? 0.2f : 1.0f);
}

void UI_TextLayerManager::applyTransform(float, M_Point)
{
    for (auto const& text : m_shown)
        text->hasTransform();
}

void UI_TextLayerManager::updateFrameSize(M_Size size)
{
    m_frame = M_Rect{M_Point{0, 0}, size};
    m_anchor = M_Point{0, 0};
}

void UI_TextLayerManager::renderInContext(QPainter* painter) const
{
    for (auto const& text : m_shown)
        text->drawInContext(painter);
}
