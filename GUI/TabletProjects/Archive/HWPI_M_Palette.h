#pragma once

// The tablet app's colour palette: a swatch of colours ("swatch", 3 bytes a
// colour) and a current index ("current"). The palette made most recently
// is the process-wide current one.

#include "GUI/TabletProjects/Archive/M_Types.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <cstdint>
#include <vector>

class HWPI_M_Palette : public PLAR_Object
{
public:
    // The 51 default colours, index 0, and the current palette from now on.
    HWPI_M_Palette();
    ~HWPI_M_Palette() override;

    // The palette made most recently, null before the first.
    static HWPI_M_Palette* instance();

    std::uint32_t count() const { return std::uint32_t(_swatch.size()); }
    const std::vector<M_RGB>& swatch() const { return _swatch; }
    std::int32_t currentIndex() const { return _currentIndex; }
    void setCurrentIndex(std::int32_t i) { _currentIndex = i; }
    // Black beyond the count.
    M_RGB colorAt(std::uint32_t index) const;
    void setColor(M_RGB c, std::uint32_t index);
    M_RGB currentColor() const;
    void setCurrentColor(M_RGB c);
    // The first index of the colour, or -1.
    std::int32_t indexOfColor(M_RGB c) const;
    void resetDefaultColors();

    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    std::vector<M_RGB> _swatch;
    std::int32_t _currentIndex = 0;

private:
    explicit HWPI_M_Palette(int /*empty*/) {}
};
