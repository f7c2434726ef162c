/*
 * Keeps a gradient as a marker list per style and evaluates it to colours. Edits reach a list
 * through GetVersion, reads through ConstMarkers, which falls back on one shared empty list. The
 * constructors enter the colour in a global map and, if there is one, in the canvas register; the
 * destructor undoes both under the same id. Evaluation expects markers in ascending position: for
 * gradients AddColorMarker inserts in order, and ModifyColorMarker sorts again after a move.
 * Marker ids come from a counter that loading and copying raise, so that new ids stay clear of
 * those taken over.
 */
#include "Service/Color/CM_Color.h"

#include "Service/Color/CM_ColorVersion_p.h"
#include "Service/Color/CM_RgbaStream.h"
#include "Service/Persistence/CTypeInfoRepository.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

CVN_REGISTER_STORED_CLASS(CM_Color, "CM_Color", CM_Color::kTypeId)

template class CM_ColorVersion<CM_GradientDataList>;

namespace {

// Every living colour by its canvas-object id.
std::map<VS_CanvasObjId, CM_Color*>& LivingColours()
{
    // Built on first use inside a colour's constructor, so the map outlives colours that are
    // themselves static objects.
    static std::map<VS_CanvasObjId, CM_Color*> colours;
    return colours;
}

// The low 8 bits of a value truncated toward zero. Values come from
// factors and positions that a file may hold, so out-of-range and
// non-finite ones are reduced rather than converted blindly.
unsigned char LowByte(double value)
{
    if (value >= 0.0 && value < 256.0)
        return static_cast<unsigned char>(value);
    if (!std::isfinite(value))
        return 0;
    // Wraps modulo 256 as an integer conversion would: 300 gives 44, and -1 gives -1 from fmod and
    // then 255.
    double wrapped = std::fmod(std::trunc(value), 256.0);
    if (wrapped < 0.0)
        wrapped += 256.0;
    return static_cast<unsigned char>(wrapped);
}

CM_GradientDataList const& EmptyMarkers()
{
    // Callers keep references and iterators into this list, so it must outlive the call. Begin and
    // end taken from it are equal, so loops over a missing version stop at once.
    static const CM_GradientDataList empty;
    return empty;
}

CM_Rgba Interpolate(CM_Rgba const& lower, CM_Rgba const& upper, double t)
{
    // Works in double so that falling channels work too: 200 to 100 at 0.25 gives 175. The result
    // is truncated, so 0 to 255 at 0.5 gives 127.
    auto channel = [t](unsigned char a, unsigned char b) { return LowByte(double(a) + (double(b) - double(a)) * t); };
    return CM_Rgba(channel(lower.m_red, upper.m_red), channel(lower.m_green, upper.m_green),
                   channel(lower.m_blue, upper.m_blue), channel(lower.m_alpha, upper.m_alpha));
}

} // namespace

CPersistentStore& operator<<(CPersistentStore& store, CM_GradientData const& marker)
{
    return store << marker.m_position << marker.m_color << static_cast<int>(marker.m_markerId);
}

CPersistentStore& operator>>(CPersistentStore& store, CM_GradientData& marker)
{
    int id = 0;
    store >> marker.m_position >> marker.m_color >> id;
    marker.m_markerId = id;
    return store;
}

CPersistentStore& operator<<(CPersistentStore& store, CM_GradientDataList const& markers)
{
    store << static_cast<unsigned int>(markers.size());
    for (CM_GradientData const& marker : markers)
        store << marker;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, CM_GradientDataList& markers)
{
    CM_LoadVersionVector(store, markers);
    return store;
}

CM_Color::const_iterator::const_iterator(Base it, double red, double green, double blue, double alpha)
    : m_it(it)
{
    SetFactors(red, green, blue, alpha);
}

void CM_Color::const_iterator::SetFactors(double red, double green, double blue, double alpha)
{
    m_factors[0] = red;
    m_factors[1] = green;
    m_factors[2] = blue;
    m_factors[3] = alpha;
    // Must follow each change of the factors, since ColorAt skips the multiplication on the
    // strength of it.
    m_unscaled = red == 1.0 && green == 1.0 && blue == 1.0 && alpha == 1.0;
}

CM_Rgba CM_Color::const_iterator::ColorAt(Base it) const
{
    CM_Rgba const& c = it->m_color;
    if (m_unscaled)
        return c;
    // A factor above 1 can wrap a channel instead of saturating it: 200 times 2 is 400, which
    // reads as 144.
    return CM_Rgba(LowByte(c.m_red * m_factors[0]), LowByte(c.m_green * m_factors[1]), LowByte(c.m_blue * m_factors[2]),
                   LowByte(c.m_alpha * m_factors[3]));
}

CM_GradientData CM_Color::const_iterator::operator*() const
{
    // Works on a copy, so changing the result does not change the stored marker.
    CM_GradientData marker = *m_it;
    marker.m_color = ColorAt(m_it);
    return marker;
}

CM_Color::CM_Color()
    : m_canvasObjId(VS_CanvasObjIdFriend::GetUniqueId())
{
    GetVersion(CM_StyleId());
    RegisterCanvasObj();
}

CM_Color::CM_Color(CM_StyleId const& style, UT_String const& name, enColorType type, long long id, bool keepId)
    : CM_ColorVersion<CM_GradientDataList>(name, id, keepId)
    , m_type(type)
    , m_canvasObjId(VS_CanvasObjIdFriend::GetUniqueId())
{
    // Called for its side effect: it creates the empty version of this style.
    GetVersion(style);
    RegisterCanvasObj();
}

CM_Color::~CM_Color()
{
    const auto living = LivingColours().find(m_canvasObjId);
    // Erases the entry only if it still points to this colour, since a later registration under
    // the same id would have replaced it.
    if (living != LivingColours().end() && living->second == this)
        LivingColours().erase(living);
    if (VS_CanvasObjRegisterIntrf* reg = VS_CanvasObjRegisterIntrf::_instance)
        reg->DestroyAllCanvasObj(m_canvasObjId);
}

CM_Color* CM_Color::FindByCanvasObjId(VS_CanvasObjId id)
{
    const auto it = LivingColours().find(id);
    return it != LivingColours().end() ? it->second : nullptr;
}

void CM_Color::RegisterCanvasObj()
{
    // Entered before the register is told, so a FindByCanvasObjId call made during
    // AddGradientCanvasObj already finds this colour.
    LivingColours()[m_canvasObjId] = this;
    if (VS_CanvasObjRegisterIntrf* reg = VS_CanvasObjRegisterIntrf::_instance)
        reg->AddGradientCanvasObj(m_canvasObjId, this);
}

void CM_Color::Store(CPersistentStore& store) const
{
    store << static_cast<int>(m_type);
    CM_ColorVersion<CM_GradientDataList>::Store(store);
    store << static_cast<unsigned int>(m_corrections.size());
    for (auto const& [key, id] : m_corrections)
        store << key << id;
}

void CM_Color::Load(CPersistentStore& store)
{
    int type = 0;
    store >> type;
    // Checked before the cast, so that m_type never takes a value outside the enum from a stream.
    if (type < eSolid || type > eRadialGradient)
        CM_StreamVersions::ThrowUnexpectedData(store);
    m_type = enColorType(type);
    CM_ColorVersion<CM_GradientDataList>::Load(store);
    if (store.GetFileVersion() >= CM_StreamVersions::kCorrections) {
        m_corrections.clear();
        int count = 0;
        store >> count;
        if (count < 0)
            CM_StreamVersions::ThrowUnexpectedData(store);
        // Each entry takes 12 bytes, a 4-byte key and an 8-byte id, so a count of 10 needs 120.
        // The count is widened before multiplying so the product can't overflow, and a false count
        // is caught before the loop starts.
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * 12);
        for (int i = 0; i < count; ++i) {
            float key = 0;
            CM_ColorId_t id;
            store >> key >> id;
            // A key that is not a number has no place in an ordered table.
            if (!std::isnan(key))
                m_corrections[key] = id;
        }
    }
    // Lifts the counter past the loaded ids: with the counter at 0 and a marker id of 5 it becomes
    // 6, and the next marker gets 7. The largest int is kept as it is, because adding 1 would
    // overflow.
    for (auto const& [style, markers] : GetVersions())
        for (CM_GradientData const& marker : markers)
            if (m_markerCounter < marker.m_markerId)
                m_markerCounter =
                    marker.m_markerId == std::numeric_limits<int>::max() ? marker.m_markerId : marker.m_markerId + 1;
}

bool CM_Color::IsOpaque(CM_StyleId const& style) const
{
    // An empty or missing version runs no pass and counts as opaque, which agrees with its reading
    // as opaque black.
    for (const_iterator it = Begin(style), end = End(style); it != end; ++it)
        if ((*it).m_color.m_alpha != 255)
            return false;
    return true;
}

int CM_Color::NextMarkerId()
{
    // Ids only grow; past the largest int they wrap rather than overflow.
    m_markerCounter = int(unsigned(m_markerCounter) + 1u);
    return m_markerCounter;
}

void CM_Color::TakeMarkerCounter(CM_Color const& other)
{
    // The counter is only raised when it lags behind: 3 against 7 becomes 8, while an equal or
    // higher one stays.
    if (m_markerCounter < other.m_markerCounter)
        m_markerCounter = int(unsigned(other.m_markerCounter) + 1u);
}

void CM_Color::CopyValues(CM_Color const& other)
{
    CopyAllVersion(other);
    TakeMarkerCounter(other);
}

int CM_Color::AddColorMarker(CM_StyleId const& style, CM_GradientData const& marker)
{
    CM_GradientDataList& markers = GetVersion(style);
    // The id in the caller's marker is dropped; each marker added here gets a fresh one.
    CM_GradientData added(marker.m_position, marker.m_color);
    added.m_markerId = NextMarkerId();
    if (m_type != eSolid) {
        // After every marker at or before the new position.
        auto at = std::find_if(markers.begin(), markers.end(), GradientDataGreaterThan(added.m_position));
        markers.insert(at, added);
        return added.m_markerId;
    }
    // A solid colour is held as a pair of equal colour, appended without ordering. On a new colour
    // the pair gets ids 1 and 2, and 2 is returned.
    markers.push_back(added);
    CM_GradientData end(1.0, marker.m_color);
    end.m_markerId = NextMarkerId();
    markers.push_back(end);
    return end.m_markerId;
}

CM_Color::const_iterator CM_Color::RemoveColorMarker(CM_StyleId const& style, int markerId)
{
    CM_GradientDataList& markers = GetVersion(style);
    auto it = std::find_if(markers.begin(), markers.end(),
                           [markerId](CM_GradientData const& m) { return m.m_markerId == markerId; });
    if (it == markers.end())
        return const_iterator(markers.cend());
    // The result is the marker that followed the removed one, or the end if it was the last, just
    // as for an unknown id.
    return const_iterator(markers.erase(it));
}

CM_GradientData CM_Color::GetColorMarker(CM_StyleId const& style, int markerId) const
{
    CM_GradientDataList const& markers = ConstMarkers(style);
    auto it = std::find_if(markers.begin(), markers.end(),
                           [markerId](CM_GradientData const& m) { return m.m_markerId == markerId; });
    return it == markers.end() ? CM_GradientData() : *it;
}

void CM_Color::ModifyColorMarker(CM_StyleId const& style, CM_GradientData const& marker, bool)
{
    CM_GradientDataList& markers = GetVersion(style);
    auto it = std::find_if(markers.begin(), markers.end(),
                           [&marker](CM_GradientData const& m) { return GradientDataEqual()(m, marker); });
    if (it == markers.end())
        return;
    // Saved before the overwrite, which would otherwise lose the position to compare with.
    const double old = it->m_position;
    *it = marker;
    // Not-a-number positions never compare equal, so they count as moved.
    if (!(marker.m_position == old))
        std::sort(markers.begin(), markers.end(), GradientDataLessThan());
}

void CM_Color::ModifyColor(CM_StyleId const& target, CM_StyleId const& source, CM_Color const& other)
{
    // Looked up without creating, so a source style that other lacks leaves this colour wholly
    // unchanged.
    CM_GradientDataList const* version = other.FindVersion(source);
    if (!version)
        return;
    GetVersion(target) = *version;
    ChangeColorType(other.GetColorType());
    // The copied markers keep their ids. Without a raised counter a later marker could get an id
    // already in the list, and look-ups by id would stop at the first of the two.
    TakeMarkerCounter(other);
    SetDeformable(other.IsDeformable());
}

void CM_Color::ChangeColorType(enColorType type)
{
    // Solid and radial both clear the flag; only a linear gradient sets it.
    if (VS_CanvasObjRegisterIntrf* reg = VS_CanvasObjRegisterIntrf::_instance)
        reg->SetLinear(m_canvasObjId, type == eLinearGradient);
    m_type = type;
}

CM_Rgba CM_Color::GetColor(CM_StyleId const& style, double x) const
{
    CM_Rgba colour;
    // The qualified name bypasses virtual dispatch, so an override of GetColors in a derived class
    // is not reached from here.
    CM_Color::GetColors(style, &x, 1, &colour);
    return colour;
}

void CM_Color::GetColors(CM_StyleId const& style, double const* positions, std::size_t count, CM_Rgba* out) const
{
    // The markers' positions are read as stored; their colours through the
    // iterator, which applies its factors.
    const const_iterator reader = Begin(style);
    const const_iterator::Base b = reader.GetBase();
    const const_iterator::Base e = End(style).GetBase();
    for (std::size_t i = 0; i < count; ++i) {
        const double x = positions[i];
        if (b == e) {
            out[i] = CM_GradientData().m_color;
            continue;
        }
        const const_iterator::Base last = e - 1;
        // Positions outside 0 to 1 take an end marker directly, whatever positions the markers
        // themselves have.
        if (x < 0.0) {
            out[i] = reader.ColorAt(b);
            continue;
        }
        if (x > 1.0) {
            out[i] = reader.ColorAt(last);
            continue;
        }
        // Before the first marker and after the last one the colour is that
        // marker's: both ends of the interpolation are the same colour.
        const const_iterator::Base upper = std::find_if(b, e, GradientDataGreaterThan(x));
        if (upper == b) {
            out[i] = reader.ColorAt(b);
            continue;
        }
        if (upper == e) {
            out[i] = reader.ColorAt(last);
            continue;
        }
        // The marker before upper exists, as upper is not the first, and does not lie beyond x.
        // With markers at 0.25 and 0.75 and x at 0.375, d is 0.5 and t is 0.25, so red 0 to 200
        // gives 50. An x exactly on a marker gives t 0 and that marker's own colour.
        const const_iterator::Base lower = upper - 1;
        const double d = upper->m_position - lower->m_position;
        // Markers that almost coincide take the upper colour, which avoids dividing by a distance
        // near zero.
        const double t = (d >= -0.000001 && d <= 0.000001) ? 1.0 : (x - lower->m_position) / d;
        out[i] = Interpolate(reader.ColorAt(lower), reader.ColorAt(upper), t);
    }
}

CM_Rgba CM_Color::GetColor(CM_StyleId const& style) const
{
    const const_iterator b = Begin(style);
    return b == End(style) ? CM_GradientData().m_color : (*b).m_color;
}

CM_GradientDataList const& CM_Color::ConstMarkers(CM_StyleId const& style) const
{
    CM_GradientDataList const* markers = FindVersion(style);
    return markers ? *markers : EmptyMarkers();
}

CM_Color::const_iterator CM_Color::Begin(CM_StyleId const& style)
{
    // The first call of a Begin and End pair creates a missing version, so the second finds the
    // same list and the two can be compared.
    return const_iterator(std::as_const(GetVersion(style)).begin());
}

CM_Color::const_iterator CM_Color::End(CM_StyleId const& style)
{
    return const_iterator(std::as_const(GetVersion(style)).end());
}

CM_Color::const_iterator CM_Color::Begin(CM_StyleId const& style) const
{
    return const_iterator(ConstMarkers(style).begin());
}

CM_Color::const_iterator CM_Color::End(CM_StyleId const& style) const
{
    return const_iterator(ConstMarkers(style).end());
}

CM_Color::const_reverse_iterator CM_Color::RBegin(CM_StyleId const& style) const
{
    // These are the list's own iterators, so colours read backwards pass through no channel
    // factors.
    return ConstMarkers(style).rbegin();
}

CM_Color::const_reverse_iterator CM_Color::REnd(CM_StyleId const& style) const
{
    return ConstMarkers(style).rend();
}

void CM_Color::Clear(CM_StyleId const& style)
{
    // Empties the list but keeps the version, so the style still counts as present.
    GetVersion(style).clear();
}

std::size_t CM_Color::Size(CM_StyleId const& style) const
{
    return ConstMarkers(style).size();
}

bool CM_Color::FindCorrection(float key, CM_ColorId_t& id) const
{
    // Keys match by exact float value, so a look-up needs the very key used on entry. On a miss,
    // id is left untouched.
    auto it = m_corrections.find(key);
    if (it == m_corrections.end())
        return false;
    id = it->second;
    return true;
}

CM_SingleVersionColor::CM_SingleVersionColor(CM_Color const& color, CM_StyleId const& style)
    : m_style(style)
    , m_color(style, color.GetName(), color.GetColorType(), -1, false)
{
    // If the source has no version of this style, the empty one made by m_color's constructor
    // stays, along with the type passed there.
    m_color.ModifyColor(style, style, color);
    m_color.RemoveValuesExcept(style);
}

CM_SingleVersionColor::~CM_SingleVersionColor() = default;

UT_String CM_Color::NameOfValue(CM_Rgba const& value)
{
    // Room for the hash sign, six hex digits and the terminating zero. Alpha is left out, so
    // colours that differ only in transparency share a name.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", value.Red(), value.Green(), value.Blue());
    return UT_String(text);
}

UT_String CM_Color::NameOfGradient(CM_Rgba const& first, CM_Rgba const& last)
{
    return NameOfValue(first) + UT_String(" to ") + NameOfValue(last);
}
