#include "GUI/ToolFramework/GUT_PenStyleRender.h"

#include "Service/Geometry/Access/GR_ShapeBuilderList.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QPainter>

#include <algorithm>

void GUT_PenStyleRender::PreviewWidths(float& thin, float& thick) const
{
    thin = float(m_pen.m_applyTabletPressure ? m_pen.m_minimum : m_pen.m_maximum);
    thick = float(m_pen.m_maximum);
    if (thin > 100.0f || thick > 100.0f) {
        // A damaged stored pen may be thinner at its maximum than at its
        // minimum, or have no maximum at all: the thin end stays within
        // the thick one.
        thin = thick > 0.0f ? std::clamp(thin * 100.0f / thick, 0.0f, 100.0f) : 100.0f;
        thick = 100.0f;
    }
    if (thin < 10.0f)
        thin = 0.0f;
    if (thick < 10.0f)
        thick = 10.0f;
}

void GUT_PenStyleRender::DrawInEditor(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long colour,
                                      unsigned long background) const
{
    float thin = 0.0f, thick = 0.0f;
    PreviewWidths(thin, thick);
    QPainter* painter = dc.GetPainter();
    const bool antialiased = painter && painter->testRenderHint(QPainter::Antialiasing);
    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, true);
    if (GR_BrushShape* shape = GR_ShapeBuilderList::Instance().GetShape(m_pen.m_shape))
        shape->drawPreview(dc, rect, colour, background, (100.0f - thin) / 100.0f, (100.0f - thick) / 100.0f);
    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
}
