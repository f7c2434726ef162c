#pragma once

// GR_DeformedDrawingInfoCache: one piece of renderer data kept with the key
// it was built for (a drawing, the deformation settings and the resting
// network). Asked with a key that no longer matches, the cache drops the
// data and answers null; the renderer rebuilds it and stores it again. A
// vector entry survives bone moves below the networks' coarse threshold but
// no edit of the drawing; a bitmap entry survives only an exactly equal
// network.

#include "Service/Geometry/GR_Deform.h"

#include <memory>

class GR_BitmapDrawingObj;
class GR_VectorDrawingObj;

class GR_DeformedDrawingInfoCache
{
public:
    // Renderers derive their cached data from this.
    class Data
    {
    public:
        virtual ~Data();
    };

    GR_DeformedDrawingInfoCache();
    GR_DeformedDrawingInfoCache(GR_DeformedDrawingInfoCache const&) = delete;
    GR_DeformedDrawingInfoCache& operator=(GR_DeformedDrawingInfoCache const&) = delete;
    ~GR_DeformedDrawingInfoCache();

    // The stored data (still owned here), or null after dropping it. A null
    // drawing answers null and leaves the entry alone.
    Data* data(GR_VectorDrawingObj* drawing, GR_Deform::Settings const& settings,
               GR_Deform::ReferenceFrameRestingNetwork const& network);
    // The drawing is compared by identity only.
    Data* data(GR_BitmapDrawingObj* drawing, GR_Deform::Settings const& settings,
               GR_Deform::ReferenceFrameRestingNetwork const& network);
    // Takes ownership of the data; the data already stored is not deleted.
    void setData(Data* data, GR_Deform::Settings const& settings,
                 GR_Deform::ReferenceFrameRestingNetwork const& network, GR_VectorDrawingObj* drawing);
    void setData(Data* data, GR_Deform::Settings const& settings,
                 GR_Deform::ReferenceFrameRestingNetwork const& network, GR_BitmapDrawingObj* drawing);

private:
    struct Impl;
    void store(Data* data, GR_Deform::Settings const& settings,
               GR_Deform::ReferenceFrameRestingNetwork const& network);

    std::unique_ptr<Impl> m_impl;
};
