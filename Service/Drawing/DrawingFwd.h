#pragma once

// Forward declarations of the drawing model's types, and the stroke order
// that every set and map of strokes uses.

#include "Service/UtilitiesSrv/UT_PoolAllocator.h"

#include <functional>
#include <set>

class CGraphicOps;
class CPenStyle;
class CPenStyleList;
class GR_Contour;
class GR_Joint;
class GR_Layer;
class GR_LayerNode;
class GR_LineStyle;
class GR_PickingColorTransform;
class GR_StrokeAccess;
class GR_StrokeData;
class GR_TextLayer;
class GR_TextNode;
class GR_VectorDrawingObj;
class GR_VectorStroke;

// Orders strokes by their unique id, so that everything iterated in stroke
// order repeats from run to run (addresses do not). Null comes first.
struct GR_StrokeIdLess
{
    bool operator()(GR_VectorStroke const* a, GR_VectorStroke const* b) const;
};

// Null first, then by unique id; the address tells apart only objects of
// one id, which a test's reset of the id counter makes.
template <class T>
bool GR_IdThenAddressLess(T const* a, T const* b)
{
    if (!a || !b)
        return !a && b;
    if (a->GetUniqueID() != b->GetUniqueID())
        return a->GetUniqueID() < b->GetUniqueID();
    return std::less<T const*>()(a, b);
}

// Orders layers by the unique id each is made with, for the same reason.
struct GR_LayerIdLess
{
    bool operator()(GR_Layer const* a, GR_Layer const* b) const;
};

// And contours by theirs.
struct GR_ContourIdLess
{
    bool operator()(GR_Contour const* a, GR_Contour const* b) const;
};

// Its nodes come from a pool: spatial queries fill and empty such sets by
// the thousand.
using GR_StrokeSet = std::set<GR_VectorStroke*, GR_StrokeIdLess, UT_PoolAllocator<GR_VectorStroke*>>;
