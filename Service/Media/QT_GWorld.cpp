/*
 * Owns one off-screen pixel world, prepares it for drawing and gives access to its rows. The world
 * is made current for each set-up step and the previous one is then put back. The bounds follow
 * the last successful construction or Update, and ClearImage erases exactly that area. Callers'
 * own drawing goes between BeginDrawing and EndDrawing, which share the saved port.
 */
#include "Service/Media/QT_GWorld.h"

#include "Service/Media/QT_Exception.h"

QT_GWorld::QT_GWorld(const PLMV_Rect& bounds, std::uint32_t pixelFormat, std::uint32_t flags,
                     const PLMV_RGBColor* background)
    : m_bounds(bounds)
{
    PLMV_PixelWorld* previous = PLMV_PixelWorld::Current();
    const int error = PLMV_PixelWorld::New(&m_world, pixelFormat, bounds, flags | kNativeEndianPixMap);
    if (error != 0)
        throw QT_Exception(error);
    if (!m_world)
        throw QT_Exception(QT_Exception::kNilp);
    PLMV_PixelWorld::SetCurrent(m_world);
    // The origin is the rectangle's own corner, so the clip and the erase below take the same
    // coordinates as the caller's bounds.
    m_world->SetOrigin(bounds.left, bounds.top);
    m_world->ClipRect(bounds);
    m_world->SetBackground(background ? *background : PLMV_RGBColor{0, 0, 0});
    m_world->SetForeground(PLMV_RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    m_world->LockPixels();
    // The erase follows the colour settings because it fills with the background, black when the
    // caller gives none.
    m_world->EraseRect(bounds);
    m_world->UnlockPixels();
    PLMV_PixelWorld::SetCurrent(previous);
}

QT_GWorld::~QT_GWorld()
{
    // Without this the current world would point to deleted memory.
    if (PLMV_PixelWorld::Current() == m_world)
        PLMV_PixelWorld::SetCurrent(nullptr);
    delete m_world;
}

std::uint32_t QT_GWorld::Update(const PLMV_Rect& rect, std::uint32_t pixelFormat, std::uint32_t flags)
{
    const std::uint32_t answer = m_world->Update(rect, pixelFormat, flags);
    if (answer & PLMV_PixelWorld::kUpdateError) {
        // Without an error of the world the low bits of the flags serve.
        const int error = m_world->LastError();
        // The low 16 bits are read as a signed code: flags ending in 0xFFCE give -50. The throw
        // comes before m_bounds is assigned, so the old bounds stay.
        throw QT_Exception(error != 0 ? error : std::int32_t(std::int16_t(flags & 0xFFFF)));
    }
    m_bounds = rect;
    PLMV_PixelWorld* previous = PLMV_PixelWorld::Current();
    PLMV_PixelWorld::SetCurrent(m_world);
    m_world->SetOrigin(rect.left, rect.top);
    m_world->ClipRect(rect);
    PLMV_PixelWorld::SetCurrent(previous);
    return answer;
}

bool QT_GWorld::BeginDrawing()
{
    // There is one slot for the previous world, so calls must be paired and not nested. The world
    // stays current even when the lock answers false, and EndDrawing is what puts the previous one
    // back.
    m_savedPort = PLMV_PixelWorld::Current();
    PLMV_PixelWorld::SetCurrent(m_world);
    return m_world->LockPixels();
}

void QT_GWorld::EndDrawing()
{
    m_world->UnlockPixels();
    PLMV_PixelWorld::SetCurrent(m_savedPort);
}

void QT_GWorld::ClearImage(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // Multiplying by 257 repeats the byte in both halves of the 16-bit value: 0x80 becomes 0x8080
    // and 255 becomes 0xFFFF.
    const PLMV_RGBColor colour{std::uint16_t(red * 257), std::uint16_t(green * 257), std::uint16_t(blue * 257)};
    PLMV_PixelWorld* previous = PLMV_PixelWorld::Current();
    PLMV_PixelWorld::SetCurrent(m_world);
    m_world->SetBackground(colour);
    m_world->SetForeground(colour);
    m_world->LockPixels();
    m_world->EraseRect(m_bounds);
    m_world->UnlockPixels();
    PLMV_PixelWorld::SetCurrent(previous);
}

int QT_GWorld::GetPixDepth() const
{
    return m_world ? m_world->GetPixMap()->pixelSize : 0;
}

unsigned char* QT_GWorld::GetPixelLine(int y) const
{
    const PLMV_PixMap* map = m_world->GetPixMap();
    // Rows count from baseAddr, so m_bounds.top is not subtracted, and y is not checked against
    // the height.
    return map->baseAddr + std::size_t(y) * (map->rowBytes & kPLMV_RowBytesMask);
}

void QT_GWorld::GetPixelFormat(std::uint8_t& bytesPerPixel, std::uint8_t& red, std::uint8_t& green,
                               std::uint8_t& blue, std::uint8_t& alpha) const
{
    const PLMV_PixMap* map = m_world->GetPixMap();
    // A map without a format code is judged by its depth, which works because the RGB and ARGB
    // codes are the plain numbers 24 and 32.
    const std::uint32_t code = map->pixelFormat != 0 ? map->pixelFormat : std::uint32_t(map->pixelSize);
    bytesPerPixel = 4;
    auto set = [&](std::uint8_t bytes, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        bytesPerPixel = bytes;
        red = r;
        green = g;
        blue = b;
        alpha = a;
    };
    switch (code) {
    // In the 3-byte formats the alpha index is 3, just past the pixel, so it may be used only when
    // bytesPerPixel is 4.
    case k24RGBPixelFormat: set(3, 0, 1, 2, 3); break;
    case k32RGBAPixelFormat: set(4, 0, 1, 2, 3); break;
    case k32ARGBPixelFormat: set(4, 1, 2, 3, 0); break;
    case k24BGRPixelFormat: set(3, 2, 1, 0, 3); break;
    case k32BGRAPixelFormat: set(4, 2, 1, 0, 3); break;
    case k32ABGRPixelFormat: set(4, 3, 2, 1, 0); break;
    default: break;
    }
}
