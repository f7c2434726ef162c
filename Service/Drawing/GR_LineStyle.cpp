/*
 * Keeps a line style in one normal form and moves it to and from a stream. Construction, thickness
 * changes and loading run the same two steps, fraction first and missing colour second, because
 * the first can change the type that the second tests. The stream holds type, thickness, the flag
 * where the version has one, then the colour id, and both operators pick their branches by the
 * store's file version.
 */
#include "Service/Drawing/GR_LineStyle.h"

#include "Service/Persistence/CPersistentStore.h"

namespace {
// Up to this version the thickness was one byte and no flag was stored.
constexpr int kLastByteThicknessVersion = 22;
// From this version the flag is stored.
constexpr int kVersionLineStyleFlag = 60;
} // namespace

GR_LineStyle::GR_LineStyle() = default;

GR_LineStyle::GR_LineStyle(LineType type, CM_ColorId_t const& colorId, float thickness, bool flag)
    : m_type(type)
    , m_colorId(colorId)
    , m_flag(flag)
{
    SetThickness(thickness);
    NormaliseNoColour();
}

void GR_LineStyle::SetThickness(float thickness)
{
    m_thickness = thickness < 0.0f ? 0.0f : thickness;
    NormaliseFraction();
    // Needed after the fraction step, which can turn type 0 into type 2: type 0 with id 0 and
    // thickness 0.3 ends as type 2, id -1, thickness 0.
    NormaliseNoColour();
}

void GR_LineStyle::NormaliseFraction()
{
    if (m_thickness > 0.0f && m_thickness < 1.0f) {
        // Exactly 0.5 goes down to 0; 0.6 goes up to 1 and keeps its type.
        if (m_thickness > 0.5f) {
            m_thickness = 1.0f;
        } else {
            m_thickness = 0.0f;
            m_type = eColored;
        }
    }
}

bool GR_LineStyle::operator==(GR_LineStyle const& o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case eColored: return m_colorId == o.m_colorId;
    case eThick: return m_colorId == o.m_colorId && m_thickness == o.m_thickness && m_flag == o.m_flag;
    default: return true;
    }
}

CPersistentStore& operator<<(CPersistentStore& store, GR_LineStyle const& style)
{
    // Older streams are written in their own form, as they are read.
    store << static_cast<unsigned char>(style.m_type);
    if (store.GetFileVersion() > kLastByteThicknessVersion) {
        store << style.m_thickness;
        if (store.GetFileVersion() >= kVersionLineStyleFlag)
            store << style.m_flag;
    } else {
        // The cast drops the fraction, so 2.7 is written as 2.
        store << static_cast<unsigned char>(style.m_thickness);
    }
    return store << static_cast<long long>(style.m_colorId.GetValue());
}

CPersistentStore& operator>>(CPersistentStore& store, GR_LineStyle& style)
{
    unsigned char type = 0;
    store >> type;
    style.m_type = GR_LineStyle::LineType(type);
    if (store.GetFileVersion() > kLastByteThicknessVersion) {
        store >> style.m_thickness;
        if (store.GetFileVersion() >= kVersionLineStyleFlag)
            store >> style.m_flag;
        else
            style.m_flag = true;
    } else {
        unsigned char thickness = 0;
        store >> thickness;
        style.m_thickness = float(thickness);
    }
    long long id = 0;
    store >> id;
    style.m_colorId = CM_ColorId_t(id);
    // The fields were filled directly, past the setters, so the normal form is restored here.
    style.NormaliseFraction();
    style.NormaliseNoColour();
    return store;
}
