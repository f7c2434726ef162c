#pragma once

// DC_TemplateSelection: what the new-template command reads of the drawing
// selection, which the drawing tools above the commands hold: whether it is
// empty, its box, copies of its strokes by layer, its text layers and its
// page elements. The tools' selection answers it.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/UtilitiesSrv/UT_Node.h"

#include <map>
#include <vector>

class GR_PageElementObj;
class GR_StrokeData;
class GR_TextLayer;

class DC_TemplateSelection
{
public:
    virtual ~DC_TemplateSelection() = default;

    // No strokes, no text and no page elements.
    virtual bool IsEmpty() const = 0;
    virtual GR_Box2d GetBoundingBox() const = 0;
    // Copies of the selected strokes by the position of their layer, in
    // position order; the caller owns them.
    virtual void GetStrokeCopies(std::map<UT_NodePosition, std::vector<GR_StrokeData*>>& out) const = 0;
    // In the selection's order.
    virtual std::vector<const GR_TextLayer*> GetTextLayers() const = 0;
    virtual std::vector<GR_PageElementObj*> GetPageElements() const = 0;
    // Whether the selection knows its layers' kinds itself (a record read
    // from the clipboard or a drag); otherwise they are the kinds of the
    // drawing shown at the current cell, which must then be there.
    virtual bool CarriesLayerTypes() const { return false; }
    virtual GR_Layer::LayerType GetLayerType(const UT_NodePosition&) const { return GR_Layer::eOrdinary; }
};
