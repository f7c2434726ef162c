#pragma once

// A small vector drawing for the seeds of the harnesses that read drawings:
// a layer of two strokes sharing one path and a painted square, and a text
// layer of two formatted runs.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Color.h"

namespace CvnFuzz {

inline void FillSampleDrawing(GR_VectorDrawingObj& drawing)
{
    auto* layer = new GR_Layer(&drawing, GR_Layer::eBrush);
    layer->SetLayerTag(5);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
    GR_StrokeData line;
    line.Append(GR_Segment2d(GR_Point2d(0, 0), GR_Point2d(40, 10)));
    layer->Insert(line);
    line.SetStartBreak(true);
    layer->Insert(line);
    GR_StrokeData square;
    const GR_Point2d corners[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    for (int i = 0; i + 1 < 5; ++i)
        square.Append(GR_Segment2d(corners[i], corners[i + 1]));
    square.SetFirstColor(UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(7))));
    layer->Insert(square);

    auto* text = new GR_TextLayer;
    text->insertString(UT_String("Hi "));
    text->setBold(true);
    text->setSize(48);
    text->insertString(UT_String("there\n"));
    drawing.InsertTextNodeAt(at, *new GR_TextNode(text));
}

} // namespace CvnFuzz
