#pragma once

// A drawing's background image: PNG bytes from the archive (the record's
// unkeyed data object) and the size they claim ("width", "height"). The
// RGBA pixels are decoded on demand and owned by the layer.

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <cstdint>
#include <memory>
#include <vector>

class UI_BackgroundImageLayer : public PLAR_Object
{
public:
    // No side larger than this is decoded or allocated.
    static constexpr std::int32_t kMaxSide = 16384;

    UI_BackgroundImageLayer() = default;
    UI_BackgroundImageLayer(const std::uint8_t* png, std::size_t length, std::int32_t w, std::int32_t h);
    ~UI_BackgroundImageLayer() override;

    // A copy of the bytes and the size; no pixels, dirty.
    std::shared_ptr<UI_BackgroundImageLayer> copy() const;

    std::int32_t getId() const { return _id; }
    std::int32_t getBufferWidth() const { return _width; }
    std::int32_t getBufferHeight() const { return _height; }
    const std::vector<std::uint8_t>& pngData() const { return _pngData; }

    // Whether the stored size is within the bound and equals the PNG's own
    // size: only then are pixels made.
    bool sizeIsSound() const;
    // Width x height premultiplied RGBA pixels of the PNG scaled into the
    // stored size; transparent when the PNG does not decode; null when
    // the size is not sound or empty. Owned by the layer until the next
    // flush or generation.
    const std::uint8_t* genRGBAData();
    const std::uint8_t* genTextureData() { return genRGBAData(); }
    const std::uint8_t* getTextureBuffer();
    void flushTextureData();

    static std::int32_t findNearestPow2(std::int32_t x);
    static void getTextureSize(std::int32_t w, std::int32_t h, std::int32_t& outW, std::int32_t& outH);

    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

protected:
    void decodeLayer(PLAR_Decoder& coder);

    std::vector<std::uint8_t> _pngData;
    std::unique_ptr<std::uint8_t[]> _textureData;
    std::int32_t _id = 0;
    bool _isDirty = true;
    std::int32_t _width = 0;
    std::int32_t _height = 0;
};
