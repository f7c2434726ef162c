#pragma once

// SP_CopyPaste: the layer clipboard of the camera, top and side views. It
// copies, cuts and pastes the layers of the current level and of the
// selection, with their cells at the current frame, through the exposure
// sheet's cell clipboard, and keeps the choices of the last confirmed paste
// special so that they can be repeated without the dialog.

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CellIterator.h"

class AS_CompositionOrder;
class TL_PasteSpecialDlgIntr;

class SP_CopyPaste
{
public:
    SP_CopyPaste();

    // A current level that is a drawing, an image, a peg, a media link or a
    // skeleton.
    bool CanCopy() const;
    bool CanCut() const { return CanCopy(); }
    // The clipboard holds exposure-sheet cells.
    bool CanPaste() const;
    // No undo entry.
    void Copy();
    // One "Cu&t" entry; nothing without a current level.
    void Cut();
    // special: run the dialog (or, without one, reuse the remembered
    // choices when there are any); drawingsByReference picks the drawing
    // value 0 instead of 2. The selection and the current cell come back
    // afterwards whatever the paste did.
    void Paste(bool special, TL_PasteSpecialDlgIntr* dialog, bool drawingsByReference);

    // The current level's layers and those of the selection, ordered by
    // visible index without repeats; false without a current level.
    static bool GetLayers(AS_COVisIdxCol& layers);
    // The layer and its direct drawing-like children (not child pegs nor
    // what lies below them).
    static void GetSubLayers(AS_CompositionOrder* order, AS_COVisIdx layer, AS_COVisIdxCol& layers);

    DD_DropMode const& GetRememberedMode() const { return m_mode; }
    bool HasRememberedMode() const { return m_remembered; }

private:
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
    bool m_remembered = false;
};
