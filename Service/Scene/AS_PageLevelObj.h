#pragma once

// AS_PageLevelObj: a drawing level whose drawings are pages (a page format
// with page elements) instead of vector drawings; the drawing tools edit
// its page elements while it is current.

#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

class AS_PageLevelObj : public AS_DrawingLevelObj
{
public:
    static constexpr unsigned short kTypeId = 22;

    static AS_PageLevelObj* BuildLevel(const UT_String& name, const DopeSheetLevelId& id);

    // For loading.
    AS_PageLevelObj();
    AS_PageLevelObj(const DopeSheetLevelId& id, AS_CommonPageLevel* shared, AS_CommonPegLevel* source = nullptr);

    // With data, a duplicate copies every page; a clone shares them.
    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData) override;
    bool IsDuplicatable() const override { return true; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    bool IsClonable() const override { return true; }
    // A new page for the drawing record of that id (nothing without one):
    // the default page file of its style's format when the configuration
    // asks for one (core boolean 68 present and false), else empty.
    void InitDrawing(const DopeSheetDrawingId& id) override;

    // The absolute path of a file of the program's resources, or empty; the
    // resource layer installs it. Returns the previous one.
    using ResourceResolver = UT_String (*)(const UT_String& name);
    static ResourceResolver InstallResourceResolver(ResourceResolver resolver);
};
