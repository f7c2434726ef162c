#pragma once

// Shapes and byte helpers shared by the drawing model's tests.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace drawing_test {

using ::Bytes;
using ::BytesOf;

inline void AppendLE(Bytes& b, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

template <class T>
void AppendRaw(Bytes& b, T v)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}

// A memory stream holding the bytes, read at the version.
struct Reader
{
    DB_MemFile mem;
    std::unique_ptr<CPersistentStore> store;
    Reader(const Bytes& bytes, int version)
    {
        mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
        mem.Reset();
        store = std::make_unique<CPersistentStore>(&mem, false);
        store->SetFileVersion(version);
    }
};

// Stroke data of a polyline through the points.
inline GR_StrokeData Polyline(std::initializer_list<GR_Point2d> points)
{
    GR_StrokeData data;
    const GR_Point2d* prev = nullptr;
    for (const GR_Point2d& p : points) {
        if (prev)
            data.Append(GR_Segment2d(*prev, p));
        prev = &p;
    }
    return data;
}

// The closed square with corners (x, y) and (x + size, y + size), as one stroke.
inline GR_StrokeData Square(double x, double y, double size)
{
    return Polyline({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
}

// A drawing with one layer (the layer's node in its tree).
struct OneLayer
{
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = nullptr;
    OneLayer()
    {
        layer = new GR_Layer(&drawing);
        UT_NodePosition at;
        at.Append(0);
        at.Append(0);
        drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
    }
    GR_VectorStroke* Add(GR_StrokeData data)
    {
        const std::uint32_t before = layer->GetStrokeCount();
        if (!layer->Insert(data) || layer->GetStrokeCount() == before)
            return nullptr;
        return layer->GetStrokes().Back();
    }
};

} // namespace drawing_test

#include "Service/Drawing/GR_FontManagerIntrf.h"

#include <map>
#include <string>

namespace drawing_test {

// Fixed metrics: 4608 units to the em, ascent 3686, descent -1000; every
// character but the space advances 2304 and is a 2000 x 3000 square; the
// space advances 1152 and has no outline; "AV" kerns by -400. Font 0 "Fake
// Sans" has the four styles, font 1 "Fake Mono" only the plain one.
// Installed while it lives.
class FakeFonts : public GR_FontManagerIntrf
{
public:
    FakeFonts() { m_previous = Install(this); }
    ~FakeFonts() override { Install(m_previous); }
    FakeFonts(FakeFonts const&) = delete;
    FakeFonts& operator=(FakeFonts const&) = delete;

    std::map<unsigned, UT_String> fonts{{0, UT_String("Fake Sans")}, {1, UT_String("Fake Mono")}};

    int getAvailableFonts(std::vector<std::pair<UT_String, unsigned int>>& out) override
    {
        out.clear();
        for (auto const& f : fonts)
            out.emplace_back(f.second, f.first);
        return kOk;
    }
    unsigned int getDefaultFontId() override { return 0; }
    int getFontName(unsigned int id, UT_String& name) override
    {
        auto it = fonts.find(id);
        if (it == fonts.end())
            return kUnknownFont;
        name = it->second;
        return kOk;
    }
    int getDicoIndex(UT_String const& name, unsigned int& id, bool caseSensitive) override
    {
        for (auto const& f : fonts)
            if (caseSensitive ? f.second == name : f.second.compare_nocase(name) == 0) {
                id = f.first;
                return kOk;
            }
        return kUnknownFont;
    }
    int fixFontStyle(unsigned int id, FontStyle_& style) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        if (id == 1)
            style = PLAIN;
        return kOk;
    }
    int getFontInfo(unsigned int id, FontStyle_, SizeMetrics const*& size, GenMetrix const*& gen) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        size = &m_size;
        gen = &m_gen;
        return kOk;
    }
    int getGlyphInfo(unsigned int id, FontStyle_, unsigned short c, GlyphInfo& info) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        info.advance = c == ' ' ? 1152 : 2304;
        return kOk;
    }
    int getKerning(unsigned int, FontStyle_, unsigned short left, unsigned short right, float, int& dx,
                   int& dy) override
    {
        dx = left == 'A' && right == 'V' ? -400 : 0;
        dy = 0;
        return kOk;
    }
    int getCharBox(unsigned int id, FontStyle_, unsigned short c, GR_Box2d& box) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        box = c == ' ' ? GR_Box2d() : GR_Box2d(GR_Point2d(0, 0), GR_Point2d(2000, 3000));
        return kOk;
    }
    int getChar(unsigned int id, FontStyle_, unsigned short c, FM_const_StrokeIterator& begin,
                FM_const_StrokeIterator& end) override
    {
        if (!fonts.count(id))
            return kUnknownFont;
        const std::int32_t* at = m_square;
        begin = FM_const_StrokeIterator(at);
        end = FM_const_StrokeIterator(c == ' ' ? at : at + sizeof(m_square) / sizeof(m_square[0]));
        return kOk;
    }

    static constexpr double kScale36 = 36 * 5.787037037037037 / 4608;

private:
    GR_FontManagerIntrf* m_previous = nullptr;
    SizeMetrics m_size;
    GenMetrix m_gen{3686, -1000, 0, 2304};
    std::int32_t m_square[15] = {0, 0, 0, 1, 2000, 0, 1, 2000, 3000, 1, 0, 3000, 1, 0, 0};
};

} // namespace drawing_test
