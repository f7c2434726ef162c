/*
 * Turns a transition record into a fixed little-endian byte block and back, and supplies the lists
 * of type and direction names. Saving encodes the record, then writes a marker and the block
 * length ahead of it. Loading first resets the object, then lays the stored bytes over an encoded
 * reset record and decodes the result, so fields that a short record lacks keep their reset
 * values. Encode and Decode share one set of offsets and have to change together.
 */
#include "Service/Scene/AS_SceneTransition.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {
// Stores up to this version hold no transition.
constexpr int kLastVersionWithoutTransition = 73;

// Shifting instead of copying memory gives the same bytes on any host: 258 is stored as 2, 1, 0,
// 0.
void PutLE(unsigned char* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t GetLE(const unsigned char* at)
{
    std::uint32_t v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}

void Encode(const AS_SceneTransition::Data& d, unsigned char* bytes)
{
    // No field covers bytes 29 to 31; clearing the block first gives them a fixed value.
    std::memset(bytes, 0, AS_SceneTransition::kRecordBytes);
    PutLE(bytes + 0, static_cast<std::uint32_t>(d.m_type));
    PutLE(bytes + 4, static_cast<std::uint32_t>(d.m_thisDuration));
    PutLE(bytes + 8, static_cast<std::uint32_t>(d.m_blankDuration));
    PutLE(bytes + 12, static_cast<std::uint32_t>(d.m_thatDuration));
    std::uint32_t angle;
    // Copies the float's bits, so the angle survives a save and load exactly while still going
    // through the byte ordering.
    std::memcpy(&angle, &d.m_angle, 4);
    PutLE(bytes + 16, angle);
    std::memcpy(bytes + 20, d.m_colour, 4);
    PutLE(bytes + 24, static_cast<std::uint32_t>(d.m_size));
    bytes[28] = d.m_direction;
}

AS_SceneTransition::Data Decode(const unsigned char* bytes)
{
    AS_SceneTransition::Data d;
    d.m_type = static_cast<std::int32_t>(GetLE(bytes + 0));
    d.m_thisDuration = static_cast<std::int32_t>(GetLE(bytes + 4));
    d.m_blankDuration = static_cast<std::int32_t>(GetLE(bytes + 8));
    d.m_thatDuration = static_cast<std::int32_t>(GetLE(bytes + 12));
    const std::uint32_t angle = GetLE(bytes + 16);
    std::memcpy(&d.m_angle, &angle, 4);
    std::memcpy(d.m_colour, bytes + 20, 4);
    d.m_size = static_cast<std::int32_t>(GetLE(bytes + 24));
    d.m_direction = bytes[28];
    return d;
}

// What a project or scene without a stored transition shows.
AS_SceneTransition::Data ResetRecord()
{
    AS_SceneTransition::Data d;
    // A default Data is a fade with durations 6, 12 and 6, so type and durations must be
    // overwritten; angle, colour, size and direction keep their defaults.
    d.m_type = AS_SceneTransition::eNoTransition;
    d.m_thisDuration = d.m_blankDuration = d.m_thatDuration = 0;
    return d;
}
} // namespace

const std::vector<std::pair<AS_SceneTransition::eTransitionType, UT_String>>& AS_SceneTransition::transitionTypes()
{
    static const std::vector<std::pair<eTransitionType, UT_String>> types = {
        {eNoTransition, UT_String("No Transition")}, {eFade, UT_String("Fade")},
        {eWipe, UT_String("Wipe")},                  {eSlide, UT_String("Slide")},
        {eClockWipe, UT_String("Clock Wipe")},       {eChecker, UT_String("Checker")},
        {eCrossDissolve, UT_String("Cross Dissolve")},
    };
    return types;
}

const std::vector<UT_String>& AS_SceneTransition::directionListForType(eTransitionType type)
{
    static const std::vector<UT_String> clock = {UT_String("Clockwise"), UT_String("Counterclockwise")};
    static const std::vector<UT_String> inOut = {UT_String("In"), UT_String("Out")};
    return type == eClockWipe ? clock : inOut;
}

void AS_SceneTransition::save(CPersistentStore& store) const
{
    unsigned char bytes[kRecordBytes];
    Encode(m_data, bytes);
    store << kMarker << kRecordBytes;
    store.StoreBuffer(bytes, kRecordBytes);
}

void AS_SceneTransition::load(CPersistentStore& store)
{
    // Done before any early return, so an object that is loaded again does not keep its previous
    // transition.
    m_data = ResetRecord();
    if (store.GetFileVersion() <= kLastVersionWithoutTransition)
        return;
    std::int32_t marker = 0;
    store >> marker;
    if (marker != kMarker) {
        qCDebug(cvnDiagnostics, "Problem in loading scene transition");
        return;
    }
    std::int32_t length = 0;
    store >> length;
    // Has to come before the casts to unsigned, which would turn a negative length into a huge
    // one.
    if (length < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    store.CheckBytesLeft(static_cast<unsigned long long>(length));
    unsigned char bytes[kRecordBytes];
    // Prefills the buffer for short records: a length of 16 replaces the type and the three
    // durations, and the rest stays as reset.
    Encode(m_data, bytes);
    const unsigned kept = static_cast<unsigned>(std::min(length, kRecordBytes));
    store.LoadBuffer(bytes, kept);
    // Reads past what a longer record adds, so the next item starts at the right place: a length
    // of 40 keeps 32 bytes and drops 8.
    for (std::int32_t surplus = length - kRecordBytes; surplus > 0; --surplus) {
        unsigned char skipped;
        store >> skipped;
    }
    m_data = Decode(bytes);
}
