#pragma once

// TCarbonEvent: a native event of the desktop, held for the lifetime of the
// wrapper. This desktop delivers no such events to the program, so the
// wrapper only keeps the reference it is given and no parameter can be read
// from it.

#include <cstdint>

using EventRef = void*;
using OSStatus = std::int32_t;

class TCarbonEvent
{
public:
    // The platform's answer for a parameter an event does not carry.
    static constexpr OSStatus kParameterNotFound = -9870;

    explicit TCarbonEvent(EventRef event);
    virtual ~TCarbonEvent();
    TCarbonEvent(const TCarbonEvent&) = delete;
    TCarbonEvent& operator=(const TCarbonEvent&) = delete;

    // Writes nothing to `out` and answers kParameterNotFound.
    OSStatus GetParameter(std::uint32_t name, std::uint32_t type, std::uint32_t size, void* out) const;

    EventRef Event() const { return m_event; }

private:
    EventRef m_event;
};
