/*
 * Reads or replaces the data of one child atom, looked up by its parent and child keys. The
 * readers answer false when they cannot deliver, while the writer throws.
 */
#include "Service/Media/QT_AtomContainer.h"

#include "Service/Media/QT_Exception.h"

#include <cstring>

bool QT_AtomContainerGetParameter(const PLMV_AtomContainer& container, std::uint32_t parent, std::uint32_t child,
                                  PLMV_Handle handle)
{
    const auto* data = container.Find(parent, child);
    // The handle is dereferenced only after the resize, so the copy goes into a block of the right
    // size. Empty data still counts as found.
    if (!data || !handle || !PLMV_Memory::SetHandleSize(handle, data->size()))
        return false;
    if (!data->empty())
        std::memcpy(*handle, data->data(), data->size());
    return true;
}

bool QT_AtomContainerGetParameter(const PLMV_AtomContainer& container, std::uint32_t parent, std::uint32_t child,
                                  std::size_t size, void* buffer)
{
    const auto* data = container.Find(parent, child);
    // Longer data is accepted and cut: with 12 bytes stored and a size of 4, the first 4 are
    // copied.
    if (!data || data->size() < size)
        return false;
    std::memcpy(buffer, data->data(), size);
    return true;
}

void QT_AtomContainerSetParameter(PLMV_AtomContainer& container, std::uint32_t parent, std::uint32_t child,
                                  std::size_t size, const void* data)
{
    if (!container.Has(parent, child))
        throw QT_Exception(QT_Exception::kNilp);
    container.Set(parent, child, data, size);
}
