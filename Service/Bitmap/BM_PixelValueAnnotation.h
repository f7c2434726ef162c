#pragma once

// BM_PixelValueAnnotation: the 12-byte annotation block of one small value
// about a bitmap's pixels. Made from a bitmap it reads the value of the last
// block of its type that the bitmap carries, or keeps the default; its block
// can be appended to another bitmap.
//
// The types in use: kMinGrayLevel (the lowest grey level the image uses,
// default 0) and kMaxGrayLevel (the highest, default 255).

#include "Service/Bitmap/BM_Bitmap.h"

#include <cstring>

namespace BM_AnnotationTypes {
constexpr BM_Bitmap::AnnotationType_t kMinGrayLevel = 1;
constexpr BM_Bitmap::AnnotationType_t kMaxGrayLevel = 2;
} // namespace BM_AnnotationTypes

template <class V, BM_Bitmap::AnnotationType_t Type>
class BM_PixelValueAnnotation
{
    static_assert(sizeof(V) <= sizeof(BM_Bitmap::AnnotationData_t::payload), "the value fits in the block");

public:
    BM_PixelValueAnnotation(const BM_Bitmap& bitmap, V defaultValue)
    {
        m_block.header.type = Type;
        m_block.header.size = sizeof m_block;
        std::memset(m_block.payload, 0, sizeof m_block.payload);
        SetValue(defaultValue);
        if (bitmap.GetBufferSize() == 0)
            return;
        BM_Bitmap::BufferRef reference;
        bitmap.GetPixelBuffer().GetRef(reference, true);
        BM_Bitmap::AnnotationData_t* const end = bitmap.AnnotationEnd(reference);
        for (BM_Bitmap::AnnotationData_t* block = bitmap.AnnotationBegin(reference); block != end;
             block = bitmap.AnnotationNext(block, reference))
            if (block->header.type == Type)
                std::memcpy(m_block.payload, block->payload, sizeof(V));
    }

    V GetValue() const
    {
        V value;
        std::memcpy(&value, m_block.payload, sizeof value);
        return value;
    }
    void SetValue(V value) { std::memcpy(m_block.payload, &value, sizeof value); }

    const BM_Bitmap::AnnotationData_t* GetData() const { return &m_block; }

private:
    BM_Bitmap::AnnotationData_t m_block;
};
