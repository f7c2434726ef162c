#pragma once

// One row of the timeline: the control the layers view draws (eye button,
// annotation mark, indentation, collapse triangle, kind icon, name) and the
// owner of its bar, which the tracks view draws through DrawTrack, with the
// drag previews (ghosts) over it. Abstract: the kinds supply the icon, the
// kind number, the parenting rules and the track drawing that differs.
// Colours are 0xBBGGRR.

#include "GUI/Timeline/Base/TL_IndexMapper.h"
#include "GUI/Timeline/Base/TL_Selection.h"
#include "GUI/TimelineControls/TL_Bitmap.h"
#include "GUI/TimelineControls/TL_Buttons.h"
#include "GUI/TimelineControls/TL_Track.h"
#include "GUI/TimelineControls/TL_VisualControl.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPointer>

#include <limits>

class GUT_RenameLineEdit;

class TL_Layer : public TL_GenericVisualControl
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
    ~TL_Layer() override;

    // Gives the window to the child controls and moves the rename field
    // into the window's widget.
    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetSize(int width, int height) override;
    void Draw(TL_GraphicToolbox* toolbox, int x, int y, int, int, int, int) override;
    // A press on the eye button toggles it; the rest is the layers
    // control's.
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    // Over the name: renames in place; over the annotation mark: the
    // annotation action.
    void OnLeftDoubleClick(int x, int y, Flags flags) override;

    // The default: background, symbols, then the ghost when asked.
    virtual void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                           bool rowSelected, TL_CellsSelection cells, bool showGhost, int firstCell, int cellCount,
                           const TL_TimelineMapper& mapper);
    virtual void DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y,
                                     int cellWidth, bool rowSelected, TL_CellsSelection cells, int firstCell,
                                     int cellCount, const TL_TimelineMapper& mapper, int extentStart,
                                     int extentCount);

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
    void SetVisibility(bool shown) { m_eyeButton.SetState(shown); }
    bool IsShown() const { return m_eyeButton.GetState(); }
    void SetSelectedMode(bool selected) { m_selected = selected; }
    // Where the row's view ends, in its list's coordinates: the name is
    // shortened to end before it.
    void SetVisibleRight(int right) { m_visibleRight = right; }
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
    int GetCollapseState() const { return m_collapseControl.GetState(); }
    int GetShowChildElementsState() const { return m_collapseControl.GetShowChildState(); }
    void SetShowChildElements(bool show);
    void SetCollapsed(bool collapsed);
    void SetHasChildsAndCollapsed(bool hasChildren, bool collapsed, bool hasChildElements, bool showChildElements);
    bool IsCollapsed() const { return GetCollapseState() == 2; }
    bool HasChild() const { return GetCollapseState() != 0; }
    bool TestCollapseControlHit(int x, int y) const { return m_collapseControl.TestCollapseControlHit(x, y); }
    // Eye button width + 16.
    int GetRadioButtonExtent() const { return m_eyeButton.GetWidth() + 16; }
    int GetMinimalWidth() const;
    // The point size the name is drawn at: the rename field's, shrunk
    // until its line fits the row.
    int GetNamePointSize() const { return m_namePointSize; }
    bool IsRenaming() const;
    const TL_RadioButton& GetEyeButton() const { return m_eyeButton; }
    const TL_CollapseExpandControl& GetCollapseControl() const { return m_collapseControl; }

    // The drawing steps the kinds combine.
    void DrawMiniBar(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                     int firstCell, int cellCount, const TL_TimelineMapper& mapper, int extentStart, int extentCount);
    void DrawTrackSymbols(TL_GraphicToolbox* toolbox, TL_VisualControl& control, int x, int y, int cellWidth,
                          bool rowSelected, const TL_CellsSelection& cells, int firstCell, int cellCount,
                          const TL_TimelineMapper& mapper);
    void DrawTrackGhost(TL_GraphicToolbox* toolbox, int x, int y, int cellWidth, const TL_TimelineMapper& mapper);
    void DrawTrackSelectedCells(TL_GraphicToolbox* toolbox, int x, int y, int cellWidth,
                                const TL_CellsSelection& cells, int firstCell, int cellCount,
                                const TL_TimelineMapper& mapper);

    // Written by the layer list straight after construction.
    bool m_noteLayer = false;

protected:
    void SetGhost(int start, int count, unsigned long color);
    void RemoveGhost();

private:
    int AnnotationWidth() const { return m_annotationIcon.GetImplementation() ? m_annotationIcon.GetWidth() : 0; }
    int AnnotationHeight() const { return m_annotationIcon.GetImplementation() ? m_annotationIcon.GetHeight() : 0; }
    int KindIconWidth() const;
    int EyeBoxWidth() const { return m_eyeButton.GetWidth() + AnnotationWidth() + 9; }
    void StartRename();

    UT_String m_name;
    int m_depth;
    bool m_lock;
    TL_Track m_track;
    TL_RadioButton m_eyeButton;
    TL_CollapseExpandControl m_collapseControl;
    bool m_selected = false;
    LineMode m_lineMode = NoLine;
    bool m_current = false;
    bool m_childSelected = false;
    int m_ghostStartFrame = 0;
    int m_ghostNumberOfFrames = 0;
    unsigned long m_ghostColor = kGhostColor;
    int m_drawX = 0;
    int m_drawY = 0;
    int m_visibleRight = std::numeric_limits<int>::max();
    UT_String m_annotation;
    bool m_special;
    bool m_excluded;
    QPointer<GUT_RenameLineEdit> m_renameEdit;
    int m_namePointSize = 1;
    TL_Bitmap m_annotationIcon;
};
