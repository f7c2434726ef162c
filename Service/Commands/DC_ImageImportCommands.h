#pragma once

// Images into a bitmap element: DC_ImportImageCommand puts one bitmap, from
// a file or from memory, in a new cell at the current frame as a new
// drawing; DC_TWAINAcquireImageCommandCreator listens to a scanner
// acquisition and imports each image it delivers in the next cell, the
// whole acquisition one undo step.

#include "Service/Acquisition/Listener/UT_TWAINListener.h"
#include "Service/Commands/DC_Command.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

class BM_QVXBitmap;

class DC_ImportImageCommand : public DC_Command
{
public:
    DC_ImportImageCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& target, const PL_FileSpec& file,
                          DD_DropMode mode, const AS_DopeSheetId& scene);
    // Takes the bitmap; the drawing made gets it.
    DC_ImportImageCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& target, BM_QVXBitmap* bitmap,
                          DD_DropMode mode, const AS_DopeSheetId& scene);
    ~DC_ImportImageCommand() override;

    // The removal of the new cell and drawing; null, nothing changed, when
    // the file cannot be read. Off a bitmap element nothing is inserted
    // and the reverse removes nothing.
    UT_Command* Execute() override;
    void RestoreContext() override;

private:
    PL_FileSpec m_file;
    BM_QVXBitmap* m_bitmap; // owned until Execute hands it over
    AS_CellIterator m_target;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
};

class DC_TWAINAcquireImageCommandCreator : public UT_TWAINListener
{
public:
    // The target moves on one frame per imported image; the iterator and
    // the scene id are the caller's and must outlive the acquisition.
    DC_TWAINAcquireImageCommandCreator(CAnimationSetObj* set, bool notify, AS_CellIterator& target, DD_DropMode mode,
                                       const AS_DopeSheetId& scene);

    void Start() override;
    void AddImage(BM_UncompressedBitmap* image) override;
    void End() override;

private:
    CAnimationSetObj* m_set;
    bool m_notify;
    AS_CellIterator& m_target;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
    const AS_DopeSheetId& m_scene;
    bool m_imported = false;
    bool m_ownMark = false;
};
