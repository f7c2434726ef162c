/*
 * Keeps an off-screen image as one zero-filled byte buffer plus a pixel map that describes it. New
 * and Update both go through Allocate, which sets the buffer, map and clip together, so the map's
 * address and row bytes match the buffer. EraseRect then paints into that buffer using the map,
 * the clip and the background colour. The current world is a separate pointer for each thread.
 */
#include "Platform/Movies/PLMV_PixelWorld.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::uint32_t kClipPixels = 0x10000000u;
constexpr int kMaxRowBytes = 1 << 28;

// Borrowed, not owned: a world must stop being current before it is deleted.
thread_local PLMV_PixelWorld* t_current = nullptr;

int BytesOf(std::uint32_t format)
{
    // Zero marks an unsupported format, which New and Allocate turn into kInvalidDepth.
    return format == kPLMV_24RGB ? 3 : format == kPLMV_32ARGB ? 4 : 0;
}

} // namespace

// The caller owns the world and deletes it; on failure the result stays null. The flags are
// ignored here.
int PLMV_PixelWorld::New(PLMV_PixelWorld** out, std::uint32_t format, const PLMV_Rect& bounds, std::uint32_t)
{
    *out = nullptr;
    if (BytesOf(format) == 0)
        return kInvalidDepth;
    auto* world = new (std::nothrow) PLMV_PixelWorld;
    if (!world)
        return kMemFull;
    if (!world->Allocate(bounds, format)) {
        // Read before the delete, since the code lives in the world itself.
        const int error = world->m_error;
        delete world;
        return error;
    }
    *out = world;
    return 0;
}

bool PLMV_PixelWorld::Allocate(const PLMV_Rect& bounds, std::uint32_t format)
{
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const int bytes = BytesOf(format);
    if (bytes == 0) {
        m_error = kInvalidDepth;
        return false;
    }
    // Rows are padded to 4 bytes, as the encoders' converters like them.
    const int rowBytes = (std::max(width, 0) * bytes + 3) & ~3;
    if (width <= 0 || height <= 0 || rowBytes > kMaxRowBytes) {
        m_error = -50;
        return false;
    }
    try {
        m_pixels.assign(std::size_t(rowBytes) * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        m_error = kMemFull;
        return false;
    }
    // The map changes only once the buffer exists, so a failure above leaves the old description
    // for Update to restore.
    m_map.pixelFormat = format;
    m_map.pixelSize = std::int16_t(bytes * 8);
    // The top bit marks a pixel map, as the field always carries.
    m_map.rowBytes = std::uint32_t(rowBytes) | 0x80000000u;
    m_map.bounds = bounds;
    m_map.baseAddr = m_pixels.data();
    m_clip = bounds;
    m_error = 0;
    return true;
}

std::uint32_t PLMV_PixelWorld::Update(const PLMV_Rect& bounds, std::uint32_t format, std::uint32_t flags)
{
    // Allocate clears the buffer, so the pixels are copied first, both for restoring and for the
    // clip case.
    const std::vector<unsigned char> old = m_pixels;
    const PLMV_PixMap before = m_map;
    if (!Allocate(bounds, format)) {
        m_pixels = old;
        m_map = before;
        // The buffer may have moved, so the address is taken again.
        m_map.baseAddr = m_pixels.data();
        // The low 16 bits carry the error's magnitude: -50 gives 0x80000032.
        return kUpdateError | (std::uint32_t(-m_error) & 0xFFFF);
    }
    if ((flags & kClipPixels) && before.pixelFormat == m_map.pixelFormat) {
        const int oldRow = int(before.rowBytes & kPLMV_RowBytesMask), newRow = int(m_map.rowBytes & kPLMV_RowBytesMask);
        const int rows = std::min(before.bounds.bottom - before.bounds.top, bounds.bottom - bounds.top);
        // Rows match by index from the top-left corner, whatever the two origins are; a shorter
        // old row leaves zeros after it.
        for (int y = 0; y < rows; ++y)
            std::memcpy(m_pixels.data() + std::size_t(y) * newRow, old.data() + std::size_t(y) * oldRow,
                        std::size_t(std::min(oldRow, newRow)));
    }
    return flags & kClipPixels;
}

bool PLMV_PixelWorld::LockPixels()
{
    ++m_locks;
    return true;
}

void PLMV_PixelWorld::UnlockPixels()
{
    // Locks nest, and an unlock without a lock is ignored.
    if (m_locks > 0)
        --m_locks;
}

void PLMV_PixelWorld::EraseRect(const PLMV_Rect& rect)
{
    const PLMV_Rect& b = m_map.bounds;
    // Intersects three rectangles; an empty result leaves both loops without a pass.
    const int top = std::max({int(rect.top), int(b.top), int(m_clip.top)});
    const int left = std::max({int(rect.left), int(b.left), int(m_clip.left)});
    const int bottom = std::min({int(rect.bottom), int(b.bottom), int(m_clip.bottom)});
    const int right = std::min({int(rect.right), int(b.right), int(m_clip.right)});
    const int bytes = BytesOf(m_map.pixelFormat);
    const int rowBytes = int(m_map.rowBytes & kPLMV_RowBytesMask);
    // The high byte of each 16-bit component is kept, so 0x80FF becomes 0x80.
    const auto r = static_cast<unsigned char>(m_background.red >> 8);
    const auto g = static_cast<unsigned char>(m_background.green >> 8);
    const auto bl = static_cast<unsigned char>(m_background.blue >> 8);
    for (int y = top; y < bottom; ++y) {
        unsigned char* p = m_pixels.data() + std::size_t(y - b.top) * rowBytes + std::size_t(left - b.left) * bytes;
        for (int x = left; x < right; ++x, p += bytes) {
            if (bytes == 4) {
                // An erased pixel is opaque.
                p[0] = 0xFF;
                p[1] = r;
                p[2] = g;
                p[3] = bl;
            } else {
                p[0] = r;
                p[1] = g;
                p[2] = bl;
            }
        }
    }
}

// Renames the coordinates only: the size, buffer and row bytes stay, so the same pixels answer to
// new positions.
void PLMV_PixelWorld::SetOrigin(int left, int top)
{
    const int width = m_map.bounds.right - m_map.bounds.left;
    const int height = m_map.bounds.bottom - m_map.bounds.top;
    m_map.bounds = PLMV_Rect{std::int16_t(top), std::int16_t(left), std::int16_t(top + height),
                             std::int16_t(left + width)};
}

PLMV_PixelWorld* PLMV_PixelWorld::Current()
{
    return t_current;
}

void PLMV_PixelWorld::SetCurrent(PLMV_PixelWorld* world)
{
    t_current = world;
}
