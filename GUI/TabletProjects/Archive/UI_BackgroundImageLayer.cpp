/*
 * Turns the PNG bytes of a background layer into premultiplied RGBA pixels and keeps them until
 * they are flushed or made anew. The stored size is checked against the PNG header before memory
 * is taken for pixels. A dirty flag joins the methods: generation clears it, a flush sets it, and
 * getTextureBuffer generates while it is set.
 */
#include "GUI/TabletProjects/Archive/UI_BackgroundImageLayer.h"

#include <QImage>
#include <QImageReader>
#include <QBuffer>
#include <QPainter>

#include <cmath>
#include <cstring>

UI_BackgroundImageLayer::UI_BackgroundImageLayer(const std::uint8_t* png, std::size_t length, std::int32_t w,
                                                 std::int32_t h)
    : _pngData(png, png + length), _width(w), _height(h)
{
}

UI_BackgroundImageLayer::~UI_BackgroundImageLayer() = default;

std::shared_ptr<UI_BackgroundImageLayer> UI_BackgroundImageLayer::copy() const
{
    return std::make_shared<UI_BackgroundImageLayer>(_pngData.data(), _pngData.size(), _width, _height);
}

namespace {

// The PNG's own size from its header, without decoding the pixels.
QSize EncodedSize(const std::vector<std::uint8_t>& bytes)
{
    // Wraps the bytes without copying them, so they must outlive the reader, as they do within
    // this call. An unreadable header gives an invalid size, which matches no positive one.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.size();
}

} // namespace

bool UI_BackgroundImageLayer::sizeIsSound() const
{
    if (_width <= 0 || _height <= 0 || _width > kMaxSide || _height > kMaxSide)
        return false;
    return EncodedSize(_pngData) == QSize(_width, _height);
}

const std::uint8_t* UI_BackgroundImageLayer::genRGBAData()
{
    _textureData.reset();
    if (!sizeIsSound())
        return nullptr;
    // Widened before multiplying: 16384 x 16384 x 4 is 2^30 bytes.
    const std::size_t bytes = std::size_t(_width) * std::size_t(_height) * 4;
    _textureData.reset(new std::uint8_t[bytes]);
    // Zero bytes are transparent pixels, which remain if the PNG fails to decode.
    std::memset(_textureData.get(), 0, bytes);
    // The image borrows the buffer, so painting on it writes straight into _textureData.
    QImage target(_textureData.get(), _width, _height, _width * 4, QImage::Format_RGBA8888_Premultiplied);
    QImage decoded;
    if (decoded.loadFromData(_pngData.data(), int(_pngData.size()), "png")) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, _width, _height), decoded);
    }
    _isDirty = false;
    return _textureData.get();
}

const std::uint8_t* UI_BackgroundImageLayer::getTextureBuffer()
{
    // After an unsound size the flag stays set, so the next call tries again.
    if (_isDirty)
        genTextureData();
    return _textureData.get();
}

void UI_BackgroundImageLayer::flushTextureData()
{
    if (_textureData) {
        _textureData.reset();
        _isDirty = true;
    }
}

std::int32_t UI_BackgroundImageLayer::findNearestPow2(std::int32_t x)
{
    if (x <= 1)
        return 1;
    std::int32_t p = 1;
    // The bound stops the shift before it would overflow: 2^30 is the largest result.
    while (p < x && p < (1 << 30))
        p <<= 1;
    return p;
}

void UI_BackgroundImageLayer::getTextureSize(std::int32_t w, std::int32_t h, std::int32_t& outW, std::int32_t& outH)
{
    if (w <= 0 || h <= 0) {
        outW = outH = 0;
        return;
    }
    // Landscape 2000 x 500 has r = 4: width 512, k = 3 (the last step below 3.5), height 512 >> 3
    // = 64. Portrait 300 x 600 has r = 0.5: height 512, and width halves once to 256.
    const float r = float(w) / float(h);
    if (r >= 1.0f) {
        outW = std::min(512, findNearestPow2(w));
        int k = 0;
        if (r - 0.5f > 1.0f) {
            k = 1;
            while (float(k + 1) < r - 0.5f)
                ++k;
        }
        outH = std::max(1, outW >> std::min(k, 30));
    } else {
        outH = std::min(512, findNearestPow2(h));
        outW = outH;
        while (outW > 1 && float(outW) / float(outH) > r)
            outW /= 2;
    }
}

void UI_BackgroundImageLayer::decodeLayer(PLAR_Decoder& coder)
{
    _width = coder.decodeInt32ForKey("width");
    _height = coder.decodeInt32ForKey("height");
    if (const std::shared_ptr<PLAR_DataObject> d = coder.decodeDataObject())
        _pngData = d->bytes;
}

std::shared_ptr<PLAR_Object> UI_BackgroundImageLayer::decode(PLAR_Decoder& coder)
{
    auto layer = std::make_shared<UI_BackgroundImageLayer>();
    layer->decodeLayer(coder);
    return layer;
}
