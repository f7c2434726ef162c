/*
 * Holds one owned data object beside the key given at its last store. Both setData overloads pass
 * through store() for the data, settings and network, then note their own drawing: a modification
 * stamp for a vector, an address for a bitmap. The lookups compare against those fields and reset
 * the data on a mismatch.
 */
#include "Service/Geometry/Deform/GR_DeformedDrawingInfoCache.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_DrawingObj.h"

struct GR_DeformedDrawingInfoCache::Impl
{
    // A fresh stamp, so that no drawing matches an empty cache.
    GR_DrawingObjModif m_stamp;
    GR_Deform::Settings m_settings{4};
    GR_Deform::ReferenceFrameRestingNetwork m_network;
    std::unique_ptr<Data> m_data;
    GR_BitmapDrawingObj const* m_bitmap = nullptr;
};

GR_DeformedDrawingInfoCache::Data::~Data() = default;

GR_DeformedDrawingInfoCache::GR_DeformedDrawingInfoCache()
    : m_impl(std::make_unique<Impl>())
{}

// Defined where Impl is complete, since unique_ptr needs the full type to delete it.
GR_DeformedDrawingInfoCache::~GR_DeformedDrawingInfoCache() = default;

GR_DeformedDrawingInfoCache::Data* GR_DeformedDrawingInfoCache::data(
    GR_VectorDrawingObj* drawing, GR_Deform::Settings const& settings,
    GR_Deform::ReferenceFrameRestingNetwork const& network)
{
    if (!drawing)
        return nullptr;
    // A hit does not refresh the key, so small bone moves are measured from the network last
    // stored and cannot add up unnoticed over many lookups.
    if (drawing->GetModificationStamp() != m_impl->m_stamp || settings != m_impl->m_settings
        || network.isDifferent(m_impl->m_network))
        m_impl->m_data.reset();
    return m_impl->m_data.get();
}

GR_DeformedDrawingInfoCache::Data* GR_DeformedDrawingInfoCache::data(
    GR_BitmapDrawingObj* drawing, GR_Deform::Settings const& settings,
    GR_Deform::ReferenceFrameRestingNetwork const& network)
{
    if (drawing == m_impl->m_bitmap && settings == m_impl->m_settings && !(network != m_impl->m_network))
        return m_impl->m_data.get();
    m_impl->m_data.reset();
    return nullptr;
}

void GR_DeformedDrawingInfoCache::store(Data* data, GR_Deform::Settings const& settings,
                                        GR_Deform::ReferenceFrameRestingNetwork const& network)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
    // dangling pointer, so storing the same data again only renews its key.
    if (data != m_impl->m_data.get())
        m_impl->m_data.reset(data);
    m_impl->m_settings = settings;
    m_impl->m_network = network;
}

void GR_DeformedDrawingInfoCache::setData(Data* data, GR_Deform::Settings const& settings,
                                          GR_Deform::ReferenceFrameRestingNetwork const& network,
                                          GR_VectorDrawingObj* drawing)
{
    store(data, settings, network);
    // Without a drawing the earlier stamp stays, and the drawing it came from still matches.
    if (drawing)
        m_impl->m_stamp = drawing->GetModificationStamp();
}

void GR_DeformedDrawingInfoCache::setData(Data* data, GR_Deform::Settings const& settings,
                                          GR_Deform::ReferenceFrameRestingNetwork const& network,
                                          GR_BitmapDrawingObj* drawing)
{
    store(data, settings, network);
    m_impl->m_bitmap = drawing;
}
