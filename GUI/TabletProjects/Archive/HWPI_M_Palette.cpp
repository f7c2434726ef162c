/*
 * Keeps a list of colours with a current index, and publishes one palette through a file-wide
 * pointer that instance() returns. The default constructor fills the list and takes over that
 * pointer; decode goes through the private constructor, so a palette read from an archive does not
 * become the current one. Reads outside the list give a default M_RGB and writes there are
 * ignored, which is why the index can be stored unchecked.
 */
#include "GUI/TabletProjects/Archive/HWPI_M_Palette.h"

namespace {

HWPI_M_Palette* g_current = nullptr;

constexpr std::uint32_t kDefaults[] = {
    0x000000, 0xFF0000, 0xF69679, 0xF9AD81, 0xFDC689, 0xFFF799, 0xC4DF9B, 0x82CA9C, 0x7ACCC8, 0x6DCFF6, 0x8393CA,
    0x8781BD, 0xA186BE, 0xBD8CBF, 0xF49AC1, 0xF5989D, 0xC69C6D, 0x7D7D7D, 0x00FF00, 0xDC1C24, 0xF26522, 0xF7941D,
    0xFFF200, 0x8DC63F, 0x00A651, 0x00A99D, 0x00AEEF, 0x0054A6, 0x2E3192, 0x662D91, 0x92278F, 0xEC008C, 0xED145B,
    0x8C6239, 0xFEFEFE, 0x0000FF, 0x790000, 0x7B2E00, 0x7D4900, 0x827B00, 0x406618, 0x005826, 0x005952, 0x005B7F,
    0x002157, 0x0D004C, 0x32004B, 0x4B0049, 0x7B0046, 0x7A0026, 0x603913,
};

} // namespace

HWPI_M_Palette::HWPI_M_Palette()
{
    resetDefaultColors();
    _currentIndex = 0;
    g_current = this;
}

HWPI_M_Palette::~HWPI_M_Palette()
{
    // Only the registered palette clears the pointer, so destroying an older one leaves the newer
    // in place. An older palette is not put back.
    if (g_current == this)
        g_current = nullptr;
}

HWPI_M_Palette* HWPI_M_Palette::instance() { return g_current; }

void HWPI_M_Palette::resetDefaultColors()
{
    _swatch.clear();
    // Each entry is split from its top byte down: 0xF69679 becomes 0xF6, 0x96, 0x79. The current
    // index is not touched here.
    for (std::uint32_t v : kDefaults)
        _swatch.push_back(M_RgbMake(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)));
}

M_RGB HWPI_M_Palette::colorAt(std::uint32_t index) const { return index < _swatch.size() ? _swatch[index] : M_RGB(); }

void HWPI_M_Palette::setColor(M_RGB c, std::uint32_t index)
{
    if (index < _swatch.size())
        _swatch[index] = c;
}

M_RGB HWPI_M_Palette::currentColor() const
{
    return _currentIndex >= 0 ? colorAt(std::uint32_t(_currentIndex)) : M_RGB();
}

void HWPI_M_Palette::setCurrentColor(M_RGB c)
{
    if (_currentIndex >= 0)
        setColor(c, std::uint32_t(_currentIndex));
}

std::int32_t HWPI_M_Palette::indexOfColor(M_RGB c) const
{
    for (std::size_t i = 0; i < _swatch.size(); ++i) {
        if (M_RgbEqualToRgb(_swatch[i], c))
            return std::int32_t(i);
    }
    return -1;
}

std::shared_ptr<PLAR_Object> HWPI_M_Palette::decode(PLAR_Decoder& coder)
{
    std::shared_ptr<HWPI_M_Palette> p(new HWPI_M_Palette(0));
    std::size_t length = 0;
    const std::uint8_t* bytes = coder.decodeBytesForKey("swatch", length);
    // Only whole triples are read, so 7 bytes give two colours and the last byte is dropped.
    // Without bytes the swatch stays empty.
    for (std::size_t i = 0; bytes && i + 3 <= length; i += 3)
        p->_swatch.push_back(M_RgbMake(bytes[i], bytes[i + 1], bytes[i + 2]));
    p->_currentIndex = coder.decodeInt32ForKey("current");
    return p;
}
