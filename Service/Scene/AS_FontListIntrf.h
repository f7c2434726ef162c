#pragma once

// The list of fonts the text tools offer, as the scene model reads it to
// renumber the fonts of projects stored with a font table (versions 52 to
// 71). The font management of the text tools installs it; without one the
// list is empty and a font added goes nowhere.

#include "Service/UtilitiesSrv/UT_String.h"

#include <utility>
#include <vector>

class AS_FontListIntrf
{
public:
    using FontList = std::vector<std::pair<UT_String, unsigned>>;

    virtual ~AS_FontListIntrf() = default;
    virtual const FontList& getAvailableFonts() = 0;
    // Appends (name, value) unless that pair is listed; true when appended.
    virtual bool addFont(const UT_String& name, unsigned value) = 0;

    // Returns the one installed before; null uninstalls.
    static AS_FontListIntrf* Install(AS_FontListIntrf* fonts);
    static AS_FontListIntrf* Installed();
};
