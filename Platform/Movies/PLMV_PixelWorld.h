#pragma once

// Off-screen pixel worlds in memory, the surfaces movie frames are drawn
// into and handed to the encoder from. A world has bounds (top, left,
// bottom, right), a pixel format and rows of pixels; its colours are 16-bit
// a component, as the callers give them.

#include <cstdint>
#include <vector>

struct PLMV_Rect
{
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
};

struct PLMV_RGBColor
{
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
};

// The pixel formats a world is made with: bytes R G B, or A R G B.
enum : std::uint32_t
{
    kPLMV_24RGB = 24,
    kPLMV_32ARGB = 32,
};

// Row bytes take 30 bits here (wider pictures than a 14-bit field holds).
constexpr std::uint32_t kPLMV_RowBytesMask = 0x3FFFFFFFu;

struct PLMV_PixMap
{
    // The format code; pixelSize is the depth in bits.
    std::uint32_t pixelFormat = 0;
    std::int16_t pixelSize = 0;
    // The row bytes under kRowBytesMask; the two bits above it are flags.
    std::uint32_t rowBytes = 0;
    PLMV_Rect bounds;
    unsigned char* baseAddr = nullptr;
};

class PLMV_PixelWorld
{
public:
    // The error bit of the flags Update answers.
    static constexpr std::uint32_t kUpdateError = 0x80000000u;
    static constexpr int kInvalidDepth = -157;
    static constexpr int kMemFull = -108;

    // 0, or the reason no world was made (a format other than 24 or 32, an
    // empty or too large rectangle, no memory).
    static int New(PLMV_PixelWorld** out, std::uint32_t format, const PLMV_Rect& bounds, std::uint32_t flags);
    // New bounds and format; pixels are kept where they overlap when the
    // clip flag is given, else cleared. Answers kUpdateError on failure.
    std::uint32_t Update(const PLMV_Rect& bounds, std::uint32_t format, std::uint32_t flags);

    PLMV_PixMap* GetPixMap() { return &m_map; }
    bool LockPixels();
    void UnlockPixels();
    bool Locked() const { return m_locks > 0; }

    void SetBackground(const PLMV_RGBColor& colour) { m_background = colour; }
    void SetForeground(const PLMV_RGBColor& colour) { m_foreground = colour; }
    const PLMV_RGBColor& Background() const { return m_background; }
    const PLMV_RGBColor& Foreground() const { return m_foreground; }
    // Fills the rectangle (clipped to the bounds) with the background.
    void EraseRect(const PLMV_Rect& rect);
    void SetOrigin(int left, int top);
    void ClipRect(const PLMV_Rect& rect) { m_clip = rect; }
    // The last failure of Update.
    int LastError() const { return m_error; }

    // The world current for drawing on this thread, null when none.
    static PLMV_PixelWorld* Current();
    static void SetCurrent(PLMV_PixelWorld* world);

private:
    PLMV_PixelWorld() = default;
    bool Allocate(const PLMV_Rect& bounds, std::uint32_t format);

    PLMV_PixMap m_map;
    std::vector<unsigned char> m_pixels;
    PLMV_RGBColor m_background;
    PLMV_RGBColor m_foreground{0xFFFF, 0xFFFF, 0xFFFF};
    PLMV_Rect m_clip;
    int m_locks = 0;
    int m_error = 0;
};
