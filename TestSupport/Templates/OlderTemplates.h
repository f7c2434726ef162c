#pragma once

// Template files as the programs of an older version wrote them: every
// record in that version's form, the frames in those programs' records and
// the drawings inside the frames written at that store version.

#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <string>
#include <vector>

class CDopeSheetObj;

namespace TemplateTests {

// The file (header and unsigned body, no trailer) of the frames first to
// last of the scene's columns at that version string ("v7.0": store
// version 71). Its bitmap list is the columns' own.
std::vector<unsigned char> OlderTemplateOf(CDopeSheetObj& scene, const std::vector<AS_COVisIdx>& columns, long first,
                                           long last, const std::string& version, const UT_String& copyright,
                                           const UT_String& artist);

} // namespace TemplateTests
