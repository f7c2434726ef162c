#pragma once

// One editable text block of a vector drawing. So far it carries its node
// link and its placed box; the text, its formatting and layout join it with
// the text model.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"

#include <array>

class GR_TextLayer
{
public:
    GR_TextLayer() = default;
    GR_TextLayer(GR_TextLayer const&) = delete;
    GR_TextLayer& operator=(GR_TextLayer const&) = delete;
    ~GR_TextLayer();

    GR_TextNode* GetTextNode() const { return m_node; }
    void SetTextNode(GR_TextNode* node) { m_node = node; }

    // The untransformed box of the text and its placement.
    void SetBox(GR_Box2d const& box) { m_box = box; }
    void SetMatrix(GR_Matrix2x3 const& matrix) { m_matrix = matrix; }
    // The four corners of the box, placed: (min x, min y), (max x, min y),
    // (max x, max y), (min x, max y). All at the origin for an empty box.
    std::array<GR_Point2d, 4> getTransfoBox() const;

private:
    GR_TextNode* m_node = nullptr;
    GR_Box2d m_box;
    GR_Matrix2x3 m_matrix;
};
