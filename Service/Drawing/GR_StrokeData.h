#pragma once

// GR_StrokeData: the free-standing value form of a stroke, in which tools,
// importers, the clipboard and the drawing access hand strokes around: a
// Bezier path with the colours of its two sides, a line style, pen
// attributes and the two break flags (a set flag stops the line style from
// continuing through the joint at that end).

#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

class GR_StrokeData : public GR_BezierPath2d
{
public:
    GR_StrokeData();
    GR_StrokeData(GR_StrokeData const&);
    GR_StrokeData& operator=(GR_StrokeData const&);
    ~GR_StrokeData() override;

    GR_BezierPath2d& GetPath() { return *this; }
    GR_BezierPath2d const& GetPath() const { return *this; }

    // Side 0 and side 1; null when unpainted.
    UT_SharedPtr<GR_Color> const& GetFirstColor() const { return m_firstColor; }
    UT_SharedPtr<GR_Color> const& GetSecondColor() const { return m_secondColor; }
    void SetFirstColor(UT_SharedPtr<GR_Color> const& color) { m_firstColor = color; }
    void SetSecondColor(UT_SharedPtr<GR_Color> const& color) { m_secondColor = color; }

    GR_LineStyle const& GetLineStyle() const { return m_lineStyle; }
    void SetLineStyle(GR_LineStyle const& style) { m_lineStyle = style; }

    bool GetStartBreak() const { return m_startBreak; }
    bool GetEndBreak() const { return m_endBreak; }
    void SetStartBreak(bool value) { m_startBreak = value; }
    void SetEndBreak(bool value) { m_endBreak = value; }

    CPenStyle const& GetPenStyle() const { return m_pen; }
    // Minimum width (the pen's effective one), maximum width, smoothness and
    // shape; the other pen fields stay.
    void SetPenAttributes(CPenStyle const& pen);

    // Line style, the two side colours as shared objects, the two break
    // flags, the path (when withPath) and, from version 62, the pen.
    void Store(CPersistentStore& store, bool withPath) const;
    void Load(CPersistentStore& store, bool withPath);

private:
    UT_SharedPtr<GR_Color> m_firstColor;
    UT_SharedPtr<GR_Color> m_secondColor;
    GR_LineStyle m_lineStyle;
    CPenStyle m_pen;
    bool m_startBreak = false;
    bool m_endBreak = false;
};
