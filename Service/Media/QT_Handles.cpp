/*
 * Ties the disposal and the locking of memory handles to the lifetime of C++ objects. A locker
 * only borrows its handle, so it must end before the auto_handle that owns the memory.
 */
#include "Service/Media/QT_Handles.h"

#include "Service/Media/QT_Exception.h"

auto_handle::auto_handle(std::size_t size)
    : m_handle(PLMV_Memory::NewHandle(size))
{
    if (!m_handle && PLMV_Memory::MemError() != 0)
        throw QT_Exception(PLMV_Memory::MemError());
}

auto_handle::auto_handle(const void* bytes, std::size_t size)
{
    const int error = PLMV_Memory::PtrToHand(bytes, &m_handle, size);
    if (error != 0)
        throw QT_Exception(error);
}

auto_handle::~auto_handle()
{
    if (m_handle)
        PLMV_Memory::DisposeHandle(m_handle);
}

std::size_t auto_handle::size() const
{
    return m_handle ? PLMV_Memory::GetHandleSize(m_handle) : 0;
}

// The caller takes over the disposal, as the destructor then finds nothing to free.
PLMV_Handle auto_handle::release()
{
    PLMV_Handle handle = m_handle;
    m_handle = nullptr;
    return handle;
}

void auto_handle::reset(PLMV_Handle handle)
{
    // Resetting to the handle already held keeps it, instead of disposing of memory that is still
    // in use.
    if (m_handle && m_handle != handle)
        PLMV_Memory::DisposeHandle(m_handle);
    m_handle = handle;
}

QT_HandleLocker::QT_HandleLocker(const auto_handle& handle)
{
    Adopt(handle.get());
}

QT_HandleLocker::QT_HandleLocker(PLMV_Handle handle)
{
    Adopt(handle);
}

QT_HandleLocker::~QT_HandleLocker()
{
    if (m_lockedHere)
        PLMV_Memory::HUnlock(m_handle);
}

void QT_HandleLocker::Adopt(PLMV_Handle handle)
{
    // The handle held before is unlocked first, so one locker can move from handle to handle.
    if (m_lockedHere)
        PLMV_Memory::HUnlock(m_handle);
    m_handle = handle;
    m_lockedHere = false;
    if (!handle)
        return;
    const std::uint8_t state = PLMV_Memory::HGetState(handle);
    if (PLMV_Memory::MemError() != 0)
        throw QT_Exception(PLMV_Memory::MemError());
    // A handle that is already locked is left to whoever locked it, so the end of an inner locker
    // does not undo the lock of an outer one.
    if (!(state & PLMV_Memory::kLockedState)) {
        PLMV_Memory::HLock(handle);
        m_lockedHere = true;
    }
}

PLMV_Handle QT_HandleLocker::Release()
{
    if (m_lockedHere)
        PLMV_Memory::HUnlock(m_handle);
    PLMV_Handle handle = m_handle;
    m_handle = nullptr;
    m_lockedHere = false;
    return handle;
}
