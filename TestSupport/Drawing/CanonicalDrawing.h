#pragma once

// A vector drawing as text, to compare drawings across undo and redo: the
// node tree depth first, each layer with its type and its strokes (line
// type, thickness, colour id and points on the 1/1024 grid), the strokes of
// a layer sorted, since splitting orders them by address.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace DrawingTests {

inline void DescribeNode(UT_Node const& node, std::ostringstream& out)
{
    if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(&node)) {
        GR_Layer const* layer = layerNode->GetLayer();
        std::vector<std::string> strokes;
        for (GR_VectorStroke* stroke : layer->GetStrokes()) {
            std::ostringstream s;
            GR_LineStyle const& style = stroke->GetLineStyle();
            s << int(style.GetLineType()) << "/" << style.GetThickness() << "/" << style.GetColorID().GetValue()
              << ":";
            GR_BezierPath2d const& path = stroke->GetPath();
            for (std::size_t i = 0; i < path.GetPointCount(); ++i)
                s << std::lround(path.GetPoint(i).x * 1024) << "," << std::lround(path.GetPoint(i).y * 1024) << " ";
            strokes.push_back(s.str());
        }
        std::sort(strokes.begin(), strokes.end());
        out << "L" << layer->GetLayerType() << "[";
        for (std::string const& s : strokes)
            out << s << ";";
        out << "]";
        return;
    }
    out << "G(";
    for (UT_Node const* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        DescribeNode(*child, out);
    out << ")";
}

inline std::string Canonical(GR_VectorDrawingObj const& drawing)
{
    std::ostringstream out;
    if (drawing.GetConstRootnode())
        DescribeNode(*drawing.GetConstRootnode(), out);
    return out.str();
}

} // namespace DrawingTests
