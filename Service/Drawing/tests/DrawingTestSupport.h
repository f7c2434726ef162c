#pragma once

// Shapes, byte helpers and the fixed fonts shared by the drawing model's tests.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace drawing_test {

using ::Bytes;
using ::BytesOf;
using ::FakeFonts;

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
