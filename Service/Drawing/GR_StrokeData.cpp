#include "Service/Drawing/GR_StrokeData.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_RegisterObjList.h"

#include <memory>

namespace {
// From this version stroke data carries its pen.
constexpr int kVersionStrokePen = 62;

// A side colour as a shared object: in full at its first occurrence, then
// by number. Anything but a colour reference is no colour; an object of
// another class read in full is deleted (nothing else owns it) and its number
// names nothing afterwards.
UT_SharedPtr<GR_Color> LoadColor(CPersistentStore& store)
{
    DB_RegisterObjList& registered = store.RegisteredObjects();
    short marker = 0;
    store >> marker;
    if (marker != 0) {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* colour = dynamic_cast<GR_Color*>(object.get());
        if (!colour) {
            registered.RegisterLoad(nullptr);
            return UT_SharedPtr<GR_Color>();
        }
        object.release();
        registered.RegisterLoad(static_cast<CPersistentObjBase*>(colour));
        return UT_SharedPtr<GR_Color>(colour);
    }
    unsigned int number = 0;
    store >> number;
    return UT_SharedPtr<GR_Color>(dynamic_cast<GR_Color*>(registered.GetRegisteredPersistent(number)));
}
} // namespace

GR_StrokeData::GR_StrokeData() = default;
GR_StrokeData::GR_StrokeData(GR_StrokeData const&) = default;
GR_StrokeData& GR_StrokeData::operator=(GR_StrokeData const&) = default;
GR_StrokeData::~GR_StrokeData() = default;

void GR_StrokeData::SetPenAttributes(CPenStyle const& pen)
{
    m_pen.m_minimum = pen.GetEffectiveMinimum();
    m_pen.m_maximum = pen.m_maximum;
    m_pen.m_smoothness = pen.m_smoothness;
    m_pen.m_shape = pen.m_shape;
}

void GR_StrokeData::Store(CPersistentStore& store, bool withPath) const
{
    store << m_lineStyle;
    store.StoreRegisteredObj(m_firstColor.get());
    store.StoreRegisteredObj(m_secondColor.get());
    store << m_startBreak << m_endBreak;
    if (withPath)
        store << GetPath();
    if (store.GetFileVersion() >= kVersionStrokePen)
        store << m_pen;
}

void GR_StrokeData::Load(CPersistentStore& store, bool withPath)
{
    store >> m_lineStyle;
    m_firstColor = LoadColor(store);
    m_secondColor = LoadColor(store);
    store >> m_startBreak >> m_endBreak;
    if (withPath)
        store >> GetPath();
    if (store.GetFileVersion() >= kVersionStrokePen)
        store >> m_pen;
}
