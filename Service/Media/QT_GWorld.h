#pragma once

// QT_GWorld: an off-screen pixel world of the movie layer with row access.
// Every operation that makes the world current gives the previous one back
// before it returns, except BeginDrawing, whose give-back is EndDrawing.
// Failures throw QT_Exception.

#include "Platform/Movies/PLMV_PixelWorld.h"

#include <cstdint>

class QT_GWorld
{
public:
    enum GWorldPixelFormat : std::uint32_t
    {
        k24RGBPixelFormat = 24,
        k32ARGBPixelFormat = 32,
        k24BGRPixelFormat = 0x32344247,
        k32BGRAPixelFormat = 0x42475241,
        k32ABGRPixelFormat = 0x41424752,
        k32RGBAPixelFormat = 0x52474241,
    };
    static constexpr std::uint32_t kNativeEndianPixMap = 0x100;
    static constexpr std::uint32_t kClipPix = 0x10000000;

    QT_GWorld(const PLMV_Rect& bounds, std::uint32_t pixelFormat, std::uint32_t flags,
              const PLMV_RGBColor* background = nullptr);
    virtual ~QT_GWorld();
    QT_GWorld(const QT_GWorld&) = delete;
    QT_GWorld& operator=(const QT_GWorld&) = delete;

    std::uint32_t Update(const PLMV_Rect& rect, std::uint32_t pixelFormat, std::uint32_t flags);
    bool BeginDrawing();
    void EndDrawing();
    void ClearImage(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    int GetPixDepth() const;
    unsigned char* GetPixelLine(int y) const;
    // Bytes per pixel and the byte of each component; a format outside the
    // table leaves the indices as they are.
    void GetPixelFormat(std::uint8_t& bytesPerPixel, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue,
                        std::uint8_t& alpha) const;

    PLMV_PixelWorld* GetWorld() const { return m_world; }
    PLMV_PixMap* GetPixMap() const { return m_world ? m_world->GetPixMap() : nullptr; }
    const PLMV_Rect& GetBounds() const { return m_bounds; }

private:
    PLMV_PixelWorld* m_world = nullptr;
    PLMV_Rect m_bounds;
    PLMV_PixelWorld* m_savedPort = nullptr;
};
