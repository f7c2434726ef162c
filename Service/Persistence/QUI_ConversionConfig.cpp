#include "Service/Persistence/QUI_ConversionConfig_p.h"

#include <map>

// Stand-in for the product configuration tables until they are installed
// in this layer: the product's values of the entries the bridge reads.
namespace {

const std::map<int, int>& coreInts()
{
    static const std::map<int, int> table{{3, 1}, {4, 0}, {5, 0}, {11, 1280}, {12, 12}, {13, 720}};
    return table;
}

const std::map<int, bool>& coreBools()
{
    static const std::map<int, bool> table{{47, true}, {48, false}, {54, false}, {68, false}};
    return table;
}

} // namespace

namespace QUI_ConversionConfig {

int CoreInt(int index)
{
    const auto it = coreInts().find(index);
    return it == coreInts().end() ? 0 : it->second;
}

bool CoreBool(int index)
{
    const auto it = coreBools().find(index);
    return it == coreBools().end() ? true : it->second;
}

UT_String NativeExtensions() { return UT_String("qvpd;qvp;wdp;wdv;skp;plx1;plx2;plx3;skg"); }

} // namespace QUI_ConversionConfig
