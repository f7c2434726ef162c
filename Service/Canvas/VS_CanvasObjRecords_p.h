#pragma once

// The records of a canvas object's primitive buffer, back to back, each
// starting with its 32-bit kind and of a fixed size by kind. Records of the
// kinds 11 to 21 end with a word that is 255 unless it holds a mask.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"

#include <cstdint>

namespace VS_Records {

enum Kind : std::uint32_t {
    kNone = 0,
    kBeginFlat = 1,
    kEndFlat = 2,
    kPushMatrix = 3,
    kPopMatrix = 4,
    kAddModelMatrix = 5,
    kSetModelMatrix = 6,
    kMatrix7 = 7,
    kSetProjectionMatrix = 8,
    kSaveState = 9,
    kRestoreState = 10,
    kDepthTest = 11,
    kTransparency = 12,
    kDepth = 13,
    kLineWidth = 14,
    kPointSize = 15,
    kSmoothing = 16,
    kBlendMode = 17,
    kBeginClip = 18,
    kClearClip = 19,
    kUnsized20 = 20,
    kEndClip = 21,
    kUnused22 = 22,
    kIndexedFirst = 23,
    kIndexedLast = 27,
    kShapeFirst = 28,
    kShapeLast = 33,
    kPoints2Colors = 34,
    kBeginColorRef = 35,
    kEndColorRef = 36,
    kKindCount = 37,
};

constexpr std::uint32_t kNoMask = 255;

struct Header
{
    std::uint32_t kind;
};

struct BeginFlat
{
    std::uint32_t kind;
    VS_Vector min;
    VS_Vector max;
    std::int32_t reference;
    std::uint32_t mask;
    // Offset of the matching end record from the buffer start; 0 while open.
    std::uint32_t endOffset;
};

struct Matrix
{
    std::uint32_t kind;
    VS_Matrix matrix;
};

struct State
{
    std::uint32_t kind;
    std::uint32_t value;
    std::uint32_t last;
};

struct StateFloat
{
    std::uint32_t kind;
    float value;
    std::uint32_t last;
};

struct Clip
{
    std::uint32_t kind;
    std::uint32_t inverted;
    std::uint32_t mask;
};

struct Indexed
{
    std::uint32_t kind;
    std::uint32_t indexCount;
    std::uint32_t firstIndex;
    std::uint32_t firstColor;
    std::uint32_t colorCount;
    std::uint32_t zero[2];
};

struct Shape
{
    std::uint32_t kind;
    std::uint32_t vertexCount;
    std::uint32_t firstVertex;
    std::uint32_t firstTexCoord;
    // 0 = untextured.
    std::uint32_t textureIndex;
    std::uint32_t firstColor;
    std::uint32_t colorCount;
};

struct Points2
{
    std::uint32_t kind;
    std::uint32_t vertexCount;
    std::uint32_t firstVertex;
    std::uint32_t firstColor;
};

struct BeginColorRef
{
    std::uint32_t kind;
    VS_Vector min;
    VS_Vector max;
    std::int32_t id;
    std::uint32_t colorIndex;
    VS_Matrix m1;
    VS_Matrix m2;
    std::uint32_t flagA;
    bool flagB;
};

inline bool IsIndexed(std::uint32_t kind)
{
    return kind >= kIndexedFirst && kind <= kIndexedLast;
}

inline bool IsShape(std::uint32_t kind)
{
    return kind >= kShapeFirst && kind <= kShapeLast;
}

} // namespace VS_Records
