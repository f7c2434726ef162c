#pragma once

// What the scene model asks of the template library and of the code that
// drops library items into scenes. Both live above the scene model, which
// reaches them only through the object installed here (none: library
// paths are not recovered and media scenes are not built).

#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/UtilitiesSrv/UT_String.h"

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragFileDescriptor;
class DD_DropMode;
class QV_Node;
class QV_TemplateNode;

class AS_TemplateLibraryIntrf
{
public:
    virtual ~AS_TemplateLibraryIntrf() = default;

    // Rebuilds the library that should hold fullName from the template
    // files of its folder; the node found there, or null.
    virtual QV_Node* TryRecover(const UT_String& fullName, bool local) const = 0;
    // Creates the levels and cells of a library item in a scene.
    virtual bool DropTemplateToDopeSheet(const QV_TemplateNode& node, CDopeSheetObj& scene,
                                         AS_SPCompositionOrder& order, CAnimationSetObj* project,
                                         const DD_DragFileDescriptor& descriptor, const DD_DropMode& mode,
                                         AS_COVisIdx where, int frame, bool newLevels) = 0;

    static AS_TemplateLibraryIntrf* _instance;
};
