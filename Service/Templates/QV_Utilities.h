#pragma once

// How the library classifies what it shows: the kind of a level inside a
// template (for the item list's properties) and the kind of a file imported
// into a library (the kind QV_CatalogNode::CreateNodeFromFile takes).

#include "Service/UtilitiesSrv/UT_String.h"

class DD_DragLevelDescriptor;

class QV_Utilities
{
public:
    // The level-type code of the descriptor's class; 0 for null or a class
    // the library does not list.
    static int GetLevelType(const DD_DragLevelDescriptor* descriptor);
    // The translated name of that code; empty for 0.
    static UT_String GetLevelTypeAsString(const DD_DragLevelDescriptor* descriptor);
    // 1 template, 2 image, 3 movie, 4 sound, 0 anything else, for a file's
    // extension.
    static int GetFileFormat(const UT_String& extension);
};
