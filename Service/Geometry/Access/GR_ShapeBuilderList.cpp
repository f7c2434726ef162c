/*
 * Draws pen tips by passing each tip's angle and squash to a builder chosen by its type, and fills
 * the process-wide table that pairs pen styles with tips. The list owns both the builders and the
 * tips, while a tip holds just a plain pointer to its builder. Drawing goes from the style lookup
 * to the tip and from there to the builder.
 */
#include "Service/Geometry/Access/GR_ShapeBuilderList.h"

#include "Service/Canvas/VS_CanvasObj.h"

#include <memory>

void GR_BrushShape::draw(CGraphicOps& ops, GR_Point2d const& from, GR_Point2d const& to, double fromSize, double toSize)
{
    // The unique_ptr deletes the canvas object after the draw; a null result draws nothing.
    std::unique_ptr<VS_CanvasObj> obj(m_builder->getCanvasObj(ops, from, to, fromSize, toSize, m_angle, m_squash));
    if (obj)
        obj->Draw(ops, nullptr, false, VS_Vector(), VS_Vector(), 9);
}

void GR_BrushShape::drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour,
                                unsigned long innerColour, float innerInset, float outerInset)
{
    m_builder->drawPreview(dc, rect, outerColour, innerColour, innerInset, outerInset, m_angle, m_squash);
}

GR_ShapeBuilderList& GR_ShapeBuilderList::Instance()
{
    // Built on the first call, once even when callers race, and destroyed at program exit.
    static GR_ShapeBuilderList s_list;
    return s_list;
}

GR_ShapeBuilderList::GR_ShapeBuilderList()
{
    m_builders[CPenStyle::eTypeCircular] = new GR_DefaultShapeBuilder;
    m_builders[CPenStyle::eTypeFlatNib] = new GR_LineShapeBuilder;
    m_builders[CPenStyle::eTypeSquare] = new GR_SquareShapeBuilder;
    m_builders[CPenStyle::eTypeOval] = new GR_OvalShapeBuilder;

    struct Row
    {
        CPenStyle::PenStyleEnum style;
        CPenStyle::PenStyleTypeEnum type;
        double angle;
        double squash;
    };
    static constexpr Row kRows[] = {
        {CPenStyle::ePenCircle, CPenStyle::eTypeCircular, 0, 1},
        {CPenStyle::ePenOval0, CPenStyle::eTypeOval, 0, 4},
        {CPenStyle::ePenOval90, CPenStyle::eTypeOval, 90, 4},
        {CPenStyle::ePenOval45, CPenStyle::eTypeOval, 45, 4},
        {CPenStyle::ePenOval135, CPenStyle::eTypeOval, 135, 4},
        {CPenStyle::ePenSquare, CPenStyle::eTypeSquare, 0, 1},
        {CPenStyle::ePenNib0, CPenStyle::eTypeFlatNib, 0, 1},
        {CPenStyle::ePenNib90, CPenStyle::eTypeFlatNib, 90, 1},
        {CPenStyle::ePenNib45, CPenStyle::eTypeFlatNib, 45, 1},
        {CPenStyle::ePenNib135, CPenStyle::eTypeFlatNib, 135, 1},
    };
    // The builders are registered above first, since operator[] would hand a tip a null builder
    // for a type without an entry.
    for (Row const& r : kRows)
        m_shapes[r.style] = new GR_BrushShape(m_builders[r.type], r.angle, r.squash);
}

GR_ShapeBuilderList::~GR_ShapeBuilderList()
{
    for (auto& [style, shape] : m_shapes)
        delete shape;
    // Four oval tips share one builder, so builders are deleted from their own map, once each.
    for (auto& [type, builder] : m_builders)
        delete builder;
}

GR_BrushShape* GR_ShapeBuilderList::GetShape(CPenStyle::PenStyleEnum style)
{
    return m_shapes[style];
}
