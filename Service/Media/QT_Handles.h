#pragma once

// Owners of the movie layer's memory handles: auto_handle disposes of the
// handle it holds; QT_HandleLocker keeps a handle locked for its lifetime,
// unlocking only what it locked itself.

#include "Platform/Movies/PLMV_Memory.h"

#include <cstddef>

class auto_handle
{
public:
    auto_handle() = default;
    // A new handle of size bytes; QT_Exception with the memory error when
    // none comes back (a null handle without an error stays empty).
    explicit auto_handle(std::size_t size);
    // A new handle holding a copy of the bytes.
    auto_handle(const void* bytes, std::size_t size);
    ~auto_handle();
    auto_handle(const auto_handle&) = delete;
    auto_handle& operator=(const auto_handle&) = delete;

    PLMV_Handle get() const { return m_handle; }
    std::size_t size() const;
    PLMV_Handle release();
    void reset(PLMV_Handle handle = nullptr);

private:
    PLMV_Handle m_handle = nullptr;
};

class QT_HandleLocker
{
public:
    explicit QT_HandleLocker(const auto_handle& handle);
    explicit QT_HandleLocker(PLMV_Handle handle);
    ~QT_HandleLocker();
    QT_HandleLocker(const QT_HandleLocker&) = delete;
    QT_HandleLocker& operator=(const QT_HandleLocker&) = delete;

    void Adopt(PLMV_Handle handle);
    PLMV_Handle Release();
    bool LockedHere() const { return m_lockedHere; }

private:
    PLMV_Handle m_handle = nullptr;
    bool m_lockedHere = false;
};
