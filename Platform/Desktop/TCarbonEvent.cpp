/*
 * Keeps the event reference without owning it: the destructor releases nothing.
 */
#include "Platform/Desktop/TCarbonEvent.h"

TCarbonEvent::TCarbonEvent(EventRef event)
    : m_event(event)
{}

TCarbonEvent::~TCarbonEvent() = default;

OSStatus TCarbonEvent::GetParameter(std::uint32_t, std::uint32_t, std::uint32_t, void*) const
{
    return kParameterNotFound;
}
