#pragma once

// The value and handle types of the import plug-in interface. Plug-ins
// build against these headers alone, so nothing here may name a class of
// the program.

#include <cstddef>
#include <cstdint>

// The full path of the file to import: UTF-16, at most 1023 code units,
// always terminated.
struct SDK_FileSpec
{
    static constexpr int kUnits = 1024;
    unsigned short path[kUnits] = {};
};

struct SDK_Point
{
    float x = 0.0f;
    float y = 0.0f;
};

// A placement matrix in the program's order: a, b, c, d, tx, ty.
struct SDK_Matrix2x3
{
    double m[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
};

// A colour or a pixel: red, green, blue, alpha.
template <typename T>
struct SDK_RGBA_Base
{
    T r = 0;
    T g = 0;
    T b = 0;
    T a = 0;
};

// An image of width x height pixels in rows from the top. It owns its
// pixels; the size is the caller's to check before it is made.
template <typename T>
class SDK_Image_Base
{
public:
    SDK_Image_Base(int width, int height, SDK_RGBA_Base<T> fill)
        : m_width(width > 0 ? width : 0)
        , m_height(height > 0 ? height : 0)
        , m_pixels(new SDK_RGBA_Base<T>[std::size_t(m_width) * std::size_t(m_height)])
    {
        const std::size_t n = std::size_t(m_width) * std::size_t(m_height);
        for (std::size_t i = 0; i < n; ++i)
            m_pixels[i] = fill;
    }
    SDK_Image_Base(const SDK_Image_Base&) = delete;
    SDK_Image_Base& operator=(const SDK_Image_Base&) = delete;
    ~SDK_Image_Base() { delete[] m_pixels; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    SDK_RGBA_Base<T>* Pixels() { return m_pixels; }
    const SDK_RGBA_Base<T>* Pixels() const { return m_pixels; }
    SDK_RGBA_Base<T>& At(int x, int y) { return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }

private:
    int m_width;
    int m_height;
    SDK_RGBA_Base<T>* m_pixels;
};

// A gradient: its type (0 radial, otherwise linear) and up to eight stops,
// of which the first `count` are used. Its matrix maps the unit segment
// (linear: from 0 to 1 along x) or the unit circle (radial) into the model.
struct SDK_Gradient
{
    static constexpr int kMaxStops = 8;
    std::int32_t type = 0;
    std::int32_t count = 0;
    SDK_RGBA_Base<unsigned char> colors[kMaxStops];
    float positions[kMaxStops] = {};

    // Stop by stop: position first, then red, green, blue and alpha.
    bool operator<(const SDK_Gradient& other) const
    {
        if (count != other.count)
            return count < other.count;
        for (int i = 0; i < count && i < kMaxStops; ++i) {
            if (positions[i] != other.positions[i])
                return positions[i] < other.positions[i];
            const SDK_RGBA_Base<unsigned char>& a = colors[i];
            const SDK_RGBA_Base<unsigned char>& b = other.colors[i];
            if (a.r != b.r)
                return a.r < b.r;
            if (a.g != b.g)
                return a.g < b.g;
            if (a.b != b.b)
                return a.b < b.b;
            if (a.a != b.a)
                return a.a < b.a;
        }
        return false;
    }
};

// The bounding box of a drawing: a validity flag, then two corners.
struct SDK_ModelBox
{
    bool valid = false;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// Handles the program hands out and takes back unchanged; a plug-in never
// makes, copies or frees one.
struct SDK_LayerID;
struct SDK_StrokeID;
struct SDK_ShaderID;
struct SDK_ColorID;
struct SDK_GradientID;
struct SDK_TextureID;
struct SDK_Palette;
