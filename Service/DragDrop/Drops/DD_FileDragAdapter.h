#pragma once

// DD_FileDragAdapter: the drag object of files, a file of the template
// library or files dragged in from the desktop, and their drop into a
// scene. Desktop pictures and sounds go through the program's file
// importer: into new elements (after the import options when there are
// pictures), or into the cells of the image or sound element under the
// drop; files the importer does not take are skipped. A file of the
// library is found in the project's libraries by its identifier. The drop
// answers the reverse of what it did as one command, or null when nothing
// was imported; the user hears why.

#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CompositionOrder.h"

#include <string>

class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragBmpList;
class DD_DragExternalFileDescriptor;
class DD_DragFile;
class DD_DragFileDescriptor;
class DD_DragObjectDataList;
class QV_TemplateNode;
class UT_Command;
class UT_ImportOptionDlg;
class UT_Progress;

class DD_FileDragAdapter : public DD_DragObject
{
public:
    // One file of the template library; takes the three parts.
    DD_FileDragAdapter(DD_DragFile* file, DD_DragFileDescriptor* descriptor, DD_DragBmpList* bitmaps,
                       UT_ImportOptionDlg* options, UT_Progress* progress);
    // Files from outside; takes the data list and the descriptor.
    DD_FileDragAdapter(DD_DragObjectDataList* data, DD_DragExternalFileDescriptor* descriptor,
                       UT_ImportOptionDlg* options, UT_Progress* progress);

    // The options to drop with at the target column (index 3 x its index
    // in the target codes), or options without a drop kind when refused.
    static DD_DropMode CanDrop(const DD_DropMode& mode, const std::string& source, const std::string& target,
                               AS_COVisIdx column);

    // The files into the scene at the column and frame: new elements, or
    // the element's cells. The reverse command (the caller owns it), or null.
    UT_Command* DropToDopsheetObject(CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode& mode,
                                     bool newLevels, AS_COVisIdx column, int frame, bool asChild,
                                     CAnimationSetObj* set, bool record) const;
    UT_Command* DropExtFile(CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode& mode,
                            bool newLevels, AS_COVisIdx column, int frame, bool asChild, CAnimationSetObj* set,
                            bool record) const;

    static const char* const kNoImporter;
    static const char* const kNothingImportable;
    static const char* const kCannotImportTemplate;
    static const char* const kMoviesNotImported;

private:
    // A file of the open project's libraries: a template's levels, into new
    // levels or the existing ones from the column; an image imported as a
    // new element; a sound, picture or movie into the level under the drop,
    // or into a new level of its kind (a media link with a link drop).
    UT_Command* DropLibraryFile(CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode& mode,
                                bool newLevels, AS_COVisIdx column, int frame, bool asChild, CAnimationSetObj* set,
                                bool record) const;
    // The picture beside a sound template goes with its sound.
    static UT_Command* DropTemplateSequence(const QV_TemplateNode& node, CDopeSheetObj& scene,
                                            AS_SPCompositionOrder& order, CAnimationSetObj* set, bool newLevels,
                                            AS_COVisIdx column, int frame, const DD_DropMode& mode, bool record,
                                            const TemplateImageBufferStruct* image);
    // Into the level (made for the drop, or existing): the reverse removes
    // the made level, or the written cells and the drawings they brought.
    static UT_Command* DropIntoLevel(const QV_TemplateNode& node, const DD_DragFileDescriptor& descriptor,
                                     CDopeSheetObj& scene, AS_SPCompositionOrder& order, CAnimationSetObj* set,
                                     AS_DopeSheetLevelObj* level, bool made, AS_COVisIdx column, int frame,
                                     bool asChild, const DD_DropMode& mode, bool record);
    UT_Command* ImportLibraryImage(const QV_TemplateNode& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                   CAnimationSetObj* set, AS_COVisIdx column, int frame, bool asChild,
                                   bool record) const;

    UT_ImportOptionDlg* m_options; // not owned
    UT_Progress* m_progress;       // not owned
};
