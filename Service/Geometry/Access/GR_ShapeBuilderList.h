#pragma once

#include "Service/Drawing/CPenStyle.h"
#include "Service/Geometry/Access/GR_AbstractShapeBuilder.h"

#include <map>

class CGraphicOps;

// A pen style's tip: its builder (not owned), angle in degrees and squash.
class GR_BrushShape
{
public:
    explicit GR_BrushShape(GR_AbstractShapeBuilder* builder, double angle = 0.0, double squash = 1.0)
        : m_builder(builder)
        , m_angle(angle)
        , m_squash(squash)
    {}

    // Builds the sweep from 'from' to 'to', draws it at once and deletes it.
    void draw(CGraphicOps& ops, GR_Point2d const& from, GR_Point2d const& to, double fromSize, double toSize);
    void drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour, unsigned long innerColour,
                     float innerInset, float outerInset);

    GR_AbstractShapeBuilder* GetBuilder() const { return m_builder; }
    double GetAngle() const { return m_angle; }
    double GetSquash() const { return m_squash; }

private:
    GR_AbstractShapeBuilder* m_builder;
    double m_angle;
    double m_squash;
};

// The process-wide map from pen style to tip shape, built on first use.
class GR_ShapeBuilderList
{
public:
    static GR_ShapeBuilderList& Instance();

    // Null for a style without a tip (an empty entry is recorded for it).
    GR_BrushShape* GetShape(CPenStyle::PenStyleEnum style);
    // Every entry in ascending style order; a style looked up without a tip
    // has a null entry.
    std::map<CPenStyle::PenStyleEnum, GR_BrushShape*> const& GetShapes() const { return m_shapes; }

    virtual ~GR_ShapeBuilderList();

private:
    GR_ShapeBuilderList();
    GR_ShapeBuilderList(GR_ShapeBuilderList const&) = delete;
    GR_ShapeBuilderList& operator=(GR_ShapeBuilderList const&) = delete;

    std::map<CPenStyle::PenStyleEnum, GR_BrushShape*> m_shapes;
    std::map<CPenStyle::PenStyleTypeEnum, GR_AbstractShapeBuilder*> m_builders;
};
