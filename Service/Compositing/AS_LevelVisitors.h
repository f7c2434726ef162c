#pragma once

// Visitors that answer, for one level at one frame and whatever its kind,
// the 2-D box of what it shows, whether it touches a lasso path, and drawing
// its content. Each level's Accept hands the visitor to the Visit of its own
// visit class; kinds with nothing to show leave the answer as it starts.

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_LevelVisitor.h"

#include <cstdint>

class AS_BaseLevelElement;
class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class AS_MediaLinkLevelObj;
class CGraphicOps;
class GR_DrawingObj;

class AS_BaseLevelElementGetBBoxVisitor : public BaseVisitor,
                                          public Visitor<AS_BaseLevelElement, void>,
                                          public Visitor<AS_MediaLinkLevelObj, void>,
                                          public Visitor<AS_DrawingLevelObj, void>
{
public:
    explicit AS_BaseLevelElementGetBBoxVisitor(std::int32_t frame)
        : m_frame(frame)
    {}
    void Visit(AS_BaseLevelElement& level) override;
    // The x-y span of the linked scene's flattened box.
    void Visit(AS_MediaLinkLevelObj& level) override;
    // The world box of the drawing shown at the frame.
    void Visit(AS_DrawingLevelObj& level) override;

    GR_Box2d m_box;
    std::int32_t m_frame;
};

class AS_BaseLevelElementIsIntersectingVisitor : public BaseVisitor,
                                                 public Visitor<AS_BaseLevelElement, void>,
                                                 public Visitor<AS_MediaLinkLevelObj, void>,
                                                 public Visitor<AS_DrawingLevelObj, void>
{
public:
    AS_BaseLevelElementIsIntersectingVisitor(std::int32_t frame, GR_BezierPath2d const& path)
        : m_frame(frame)
        , m_path(path)
    {}
    void Visit(AS_BaseLevelElement& level) override;
    void Visit(AS_MediaLinkLevelObj& level) override;
    void Visit(AS_DrawingLevelObj& level) override;

    bool m_result = false;
    std::int32_t m_frame;
    GR_BezierPath2d m_path;
};

class AS_DopeSheetLevelDrawVisitor : public BaseVisitor,
                                     public Visitor<AS_DopeSheetLevelObj, void>,
                                     public Visitor<AS_DrawingLevelObj, void>,
                                     public Visitor<AS_MediaLinkLevelObj, void>
{
public:
    AS_DopeSheetLevelDrawVisitor(CGraphicOps& ops, std::int32_t frame, bool sprite)
        : m_ops(ops)
        , m_frame(frame)
        , m_sprite(sprite)
    {}
    void Visit(AS_DopeSheetLevelObj& level) override;
    // The drawing at the frame through its decorator; only its outline in
    // the context's outline mode.
    void Visit(AS_DrawingLevelObj& level) override;
    // The linked scene under the frame.
    void Visit(AS_MediaLinkLevelObj& level) override;
    // A single drawing object (a weather sprite); nothing while a
    // deformation is being drawn.
    void Visit(GR_DrawingObj* drawing);

    CGraphicOps& m_ops;
    std::int32_t m_frame;
    bool m_sprite;
};
