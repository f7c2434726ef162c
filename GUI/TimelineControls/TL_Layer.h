#pragma once

// One row of the timeline: what the layers view shows of a layer (name,
// depth, visibility, collapse state, marks) and the owner of its bar, with
// the drag previews (ghosts) drawn over the bar. Abstract: the kinds supply
// the icon, the kind number and the parenting rules. The row's drawing and
// its child controls come with the visual-control tree.

#include "GUI/Timeline/Base/TL_Selection.h"
#include "GUI/TimelineControls/TL_Track.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_String.h"

class TL_Bitmap;
class TL_VisualControl;

class TL_Layer
{
public:
    static constexpr int TL_LAYER_HEIGHT = 19;
    static constexpr unsigned long kGhostColor = 0x0094DD;
    static constexpr unsigned long kHandleGhostColor = 0x800000;

    enum LineMode { LineAbove = 0, NoLine = 1, LineBelow = 2 };
    using Flags = PL_Keyboard::Flags;

    // The int after the bar's length is not used by the row.
    TL_Layer(TL_VisualControl* parent, const UT_String& name, int depth, bool shown, bool hasChildren, bool collapsed,
             bool showChildElements, int barStart, int barLength, int unused, unsigned long barColor,
             bool hasBackgroundColor, unsigned long backgroundColor, const UT_String& annotation, bool special,
             bool excluded, bool locked);
    TL_Layer(const TL_Layer&) = delete;
    TL_Layer& operator=(const TL_Layer&) = delete;
    virtual ~TL_Layer() = default;

    static int GetLayerHeight() { return TL_LAYER_HEIGHT; }
    static int GetLayerIndent() { return 20; }

    // The kinds.
    virtual TL_Bitmap* GetLayerImage() const = 0;
    virtual int GetLayerType() const = 0;
    virtual bool CanBeParent() const = 0;
    virtual bool CanBeChildOf(TL_Layer* parent) const = 0;
    virtual bool CanBeChild() const = 0;
    virtual bool IsMoveable() const { return true; }
    virtual bool IsPreviousLayerFixed() const { return false; }
    virtual bool IsNextLayerFixed() const { return false; }
    virtual bool SupportsCellSelection() const { return false; }

    // Drag previews. The base ignores the modifiers; kinds read loop mode.
    virtual void DragBar(int offset, int frame, const TL_CellsSelection& cells, Flags flags);
    virtual void DropBar(int offset, int frame, const TL_CellsSelection& cells, Flags flags);
    virtual bool CanDragBar(const TL_CellsSelection& cells, Flags flags) const;
    // delta <= 0 is the new first frame minus the bar's last frame.
    virtual void DragStretchBarFromStart(int delta, Flags flags, int start, int count);
    virtual void DragStretchBarFromEnd(int span, Flags flags, int start);
    virtual void DropStretchBarFromStart(int frame, Flags flags);
    virtual void DropStretchBarFromEnd(int frame, Flags flags);
    virtual bool CanStretchBarFromStart() const { return false; }
    virtual bool CanStretchBarFromEnd() const { return false; }
    virtual bool CanStretchChildBarFromStart() const { return false; }
    virtual bool CanStretchChildBarFromEnd() const { return false; }
    virtual void DragOverwrite(int start, int count);
    virtual void ClearOverwrite();
    virtual void DragHandle(int offset, Flags flags);
    virtual void DropHandle(int frame, Flags flags);
    virtual int GetMinimumNumberOfFrames() const { return 1; }
    virtual bool GetToolTip(int frame, UT_String& text) const;
    // The bar's last frame; with the ghost, the later of it and the ghost's.
    virtual int GetMaximumFrame(bool withGhost) const;
    virtual void CancelGhostSelection();
    // -1: no handle; else its offset from the bar's start.
    virtual int GetHandleFrame() const { return -1; }
    virtual bool DoCellsSelection() const { return true; }
    virtual bool ShouldDrawTopSelectionBar() { return true; }
    virtual bool ShouldDrawBottomSelectionBar() { return true; }

    TL_Track& GetTrack() { return m_track; }
    const TL_Track& GetTrack() const { return m_track; }

    const UT_String& GetName() const { return m_name; }
    void SetName(const UT_String& name) { m_name = name; }
    int GetDepth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    bool IsLocked() const { return m_lock; }
    void SetLock(bool lock) { m_lock = lock; }
    void SetVisibility(bool shown) { m_shown = shown; }
    bool IsShown() const { return m_shown; }
    void SetSelectedMode(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    void SetLineMode(LineMode mode) { m_lineMode = mode; }
    LineMode GetLineMode() const { return m_lineMode; }
    void SetCurrentMode(bool current) { m_current = current; }
    bool IsCurrent() const { return m_current; }
    void SetChildSelectedMode(bool selected) { m_childSelected = selected; }
    bool IsChildSelected() const { return m_childSelected; }
    void SetGhostColor(unsigned long color) { m_ghostColor = color; }
    unsigned long GetGhostColor() const { return m_ghostColor; }
    int GetGhostStartFrame() const { return m_ghostStartFrame; }
    int GetGhostNumberOfFrames() const { return m_ghostNumberOfFrames; }
    bool HasGhost() const { return m_ghostNumberOfFrames != 0; }
    const UT_String& GetAnnotation() const { return m_annotation; }
    void SetAnnotation(const UT_String& annotation) { m_annotation = annotation; }
    void SetSpecialFlag(bool special) { m_special = special; }
    bool IsSpecial() const { return m_special; }
    void SetExcluded(bool excluded) { m_excluded = excluded; }
    bool IsExcluded() const { return m_excluded; }

    // Collapse state: 0 no children, 1 expanded, 2 collapsed. Show-child-
    // elements state: 0 none, 1 shown, 2 hidden.
    int GetCollapseState() const { return m_collapseState; }
    int GetShowChildElementsState() const { return m_showChildElementsState; }
    void SetShowChildElements(bool show) { m_showChildElementsState = show ? 1 : 2; }
    void SetCollapsed(bool collapsed) { m_collapseState = collapsed ? 2 : 1; }
    void SetHasChildsAndCollapsed(bool hasChildren, bool collapsed, bool hasChildElements, bool showChildElements);
    bool IsCollapsed() const { return m_collapseState == 2; }
    bool HasChild() const { return m_collapseState != 0; }

    TL_VisualControl* GetParentControl() const { return m_parent; }

    // Written by the layer list straight after construction.
    bool m_noteLayer = false;

protected:
    void SetGhost(int start, int count, unsigned long color);
    void RemoveGhost();

private:
    TL_VisualControl* m_parent;
    UT_String m_name;
    int m_depth;
    bool m_lock;
    TL_Track m_track;
    bool m_shown;
    int m_collapseState = 0;
    int m_showChildElementsState = 0;
    bool m_selected = false;
    LineMode m_lineMode = NoLine;
    bool m_current = false;
    bool m_childSelected = false;
    int m_ghostStartFrame = 0;
    int m_ghostNumberOfFrames = 0;
    unsigned long m_ghostColor = kGhostColor;
    UT_String m_annotation;
    bool m_special;
    bool m_excluded;
};
