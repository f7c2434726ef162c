#pragma once

// QV_CatalogSuppInfo: the side file "addinf.cti" of a library's template
// folder, with what the catalogue file does not hold: the template that
// gives the library its thumbnail. An XML document "catalogExtraInfo",
// root "infos", one "thumbnail" element with the template's id.

#include "Service/UtilitiesSrv/UT_String.h"

class QV_CatalogSuppInfo
{
public:
    static constexpr const char* kFileName = "addinf.cti";

    // Deletes the file, then writes it when there is a thumbnail template
    // id; false when it cannot be written.
    bool store(const UT_String& path) const;
    // False when the file cannot be read or parsed; otherwise the id of the
    // last "thumbnail" element (empty without one, or when it is not
    // hexadecimal digits, as node ids are written).
    bool load(const UT_String& path);

    UT_String thumbnailTemplateId;
};
