/*
 * Lets a pane run without a real document or window. A test adds rows, gives the list and the
 * platform to a pane, sends it mouse events and then compares the recorded strings and values.
 * Public fields steer the answers, such as whether a move is allowed or a dialog is confirmed, and
 * can be changed between events. Requests to change the rows are noted but not carried out, so the
 * rows stay as the test built them.
 */
#pragma once

// A layer list and a window platform for the pane tests: the list serves
// plain rows and records every call the panes make with its arguments;
// the platform records what the panes ask of it.

#include "GUI/Timeline/Base/TL_DragObject.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/TimelineControls/TL_LayerList.h"
#include "GUI/TimelineControls/TL_Menu.h"
#include "GUI/TimelineControls/TL_Window.h"
#include "Service/DragDrop/DD_DropMode.h"

#include <memory>
#include <string>
#include <vector>

// A row that accepts any parent or child and can be stretched at both ends unless a test says
// otherwise. The kind decides its type and, for an effect layer, that its cells cannot be
// selected.
class PaneRow : public TL_Layer
{
public:
    PaneRow(int depth, int start, int length, int kind = eElementLayer)
        : TL_Layer(nullptr, UT_String("row"), depth, true, false, false, true, start, length, 0, 0x0094DD, false, 0,
                   UT_String("note"), false, false, false)
        , m_kind(kind)
    {}
    TL_Bitmap* GetLayerImage() const override { return nullptr; }
    int GetLayerType() const override { return m_kind; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer*) const override { return true; }
    bool CanBeChild() const override { return true; }
    bool CanStretchBarFromStart() const override { return stretchStart; }
    bool CanStretchBarFromEnd() const override { return stretchEnd; }
    int GetHandleFrame() const override { return handle; }
    bool DoCellsSelection() const override { return m_kind != eEffectLayer; }
    bool GetToolTip(int frame, UT_String& text) const override
    {
        // The text names the frame it was asked for, so a test can read from the tooltip which
        // frame the pane worked out from the mouse position.
        text = UT_String(("frame " + std::to_string(frame)).c_str());
        return true;
    }

    // Public, so a test can change what a row answers after adding it.
    bool stretchStart = true;
    bool stretchEnd = true;
    int handle = -1;

private:
    int m_kind;
};

// Log entries are the call's name followed by its arguments, separated by spaces, with bools as 1
// or 0. A few names are shortened, such as DragStretchEnd, so look at the override before writing
// an expected string.
class RecordingLayerList : public TL_LayerList
{
public:
    std::vector<std::unique_ptr<PaneRow>> rows;
    TL_Selection selection;
    std::vector<std::string> calls;
    // The general answer for moves; an entry in refusedMoves takes precedence over it.
    bool moveAllowed = true;
    bool deletable = true;
    bool solo = false;
    int frames = 30;
    int maxFrames = 16000;
    // Counts what the log also holds, for tests that care only about how often.
    int updates = 0;
    // Test answers for the move onto a row and beside it.
    std::vector<std::string> refusedMoves;

    // The reference stays valid when more rows are added, because the vector moves its pointers
    // and not the rows.
    PaneRow& Add(int depth, int start = 0, int length = 5, int kind = eElementLayer)
    {
        rows.push_back(std::make_unique<PaneRow>(depth, start, length, kind));
        return *rows.back();
    }
    void Log(const std::string& call) { calls.push_back(call); }
    static std::string B(bool b) { return b ? "1" : "0"; }
    static std::string I(int i) { return std::to_string(i); }
    // Compares the whole string, so "ShowAll" does not match "ShowAll 1". It says nothing about
    // order or number, and earlier calls count until the test clears the log.
    bool Called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }
    // Gives the rows in selection order, not sorted. The walk moves a position inside the
    // selection, so it needs a copy, which also lets this method be const.
    std::vector<int> Selected() const
    {
        TL_Selection s = selection;
        std::vector<int> out;
        for (int r = s.GetFirstLayer(); r != -1; r = s.GetNextLayer())
            out.push_back(r);
        return out;
    }

    void MarkForUpdate(bool keep) override { Log("MarkForUpdate " + B(keep)); }
    void Update(bool restore) override
    {
        ++updates;
        Log("Update " + B(restore));
    }
    int GetNumberOfLayers() const override { return int(rows.size()); }
    TL_Layer* GetLayer(int row) override
    {
        return row >= 0 && row < int(rows.size()) ? rows[std::size_t(row)].get() : nullptr;
    }
    void CenterOnSelectedLevel() override {}
    TL_Selection GetSelection() const override { return selection; }
    // Not logged, unlike the variant with children; tests look at Selected() instead.
    void SetSelection(const TL_Selection& s) override { selection = s; }
    bool ChildIsSelected(int) const override { return false; }
    void SetSelectionWithChilds(const TL_Selection& s) override
    {
        selection = s;
        Log("SetSelectionWithChilds");
    }
    void MoveSelectionOnLayer(int target, bool onto, bool below) override
    {
        Log("MoveSelectionOnLayer " + I(target) + " " + B(onto) + " " + B(below));
    }
    bool TestMoveSelectionOnLayer(int target, bool onto, bool below) const override
    {
        // Built the same way as the entry of MoveSelectionOnLayer, so a refused move is spelled
        // like the move it prevents.
        const std::string key = I(target) + " " + B(onto) + " " + B(below);
        for (const std::string& refused : refusedMoves)
            if (refused == key)
                return false;
        return moveAllowed;
    }
    // Bar drags leave no entry, so Called cannot tell whether they happened.
    void DragSelectionBars(int, int, Flags) override {}
    void DropSelectionBars(int, int, Flags) override {}
    bool CanDragSelectionBars(Flags) const override { return true; }
    void DragStretchSelectionFromEnd(int f, Flags, bool c) override { Log("DragStretchEnd " + I(f) + " " + B(c)); }
    void DragStretchSelectionFromStart(int f, Flags, bool c) override { Log("DragStretchStart " + I(f) + " " + B(c)); }
    void DropStretchSelectionFromEnd(int f, Flags, bool c) override { Log("DropStretchEnd " + I(f) + " " + B(c)); }
    void DropStretchSelectionFromStart(int f, Flags, bool c) override { Log("DropStretchStart " + I(f) + " " + B(c)); }
    void DragHandle(int f, Flags) override { Log("DragHandle " + I(f)); }
    void DropHandle(int f, Flags) override { Log("DropHandle " + I(f)); }
    bool CanStretchSelectionFromStart() const override { return true; }
    bool CanStretchSelectionFromEnd() const override { return true; }
    void DetachSelection() override {}
    void DeleteSelection() override { Log("DeleteSelection"); }
    bool IsSelectionCanBeDeleted() const override { return deletable; }
    void CollapseLayer(int r) override { Log("CollapseLayer " + I(r)); }
    void ExpandLayer(int r) override { Log("ExpandLayer " + I(r)); }
    void ShowChildElements(int, bool) override {}
    void RenameSelection() override {}
    void DeleteSelectionContent(bool keep) override { Log("DeleteSelectionContent " + B(keep)); }
    void ShowAll(bool show) override { Log("ShowAll " + B(show)); }
    // Claims that a row is hidden, which makes the show-all button ask for ShowAll 1.
    bool TestHidedLayer() const override { return true; }
    bool IsSelectionComplete() const override { return true; }
    int GetEffectiveStartFrame() const override { return 0; }
    int GetEffectiveNumberOfFrames(bool) const override { return 0; }
    int GetNumberOfFrames(bool) const override { return frames; }
    int GetSelectionStartFrame() const override { return 0; }
    int GetSelectionNumberOfFrames() const override { return 0; }
    void UpdateLayerShowState(int r) override { Log("UpdateLayerShowState " + I(r)); }
    // Logs its three flags without spaces, as in "CreateSelectionDragObject 111". It answers null,
    // so a pane that needs a drag object afterwards finds the platform's.
    TL_DragObject* CreateSelectionDragObject(bool a, bool b, bool c) override
    {
        Log("CreateSelectionDragObject " + B(a) + B(b) + B(c));
        return nullptr;
    }
    bool TestExternalMoveOnLayer(TL_DragObject&, DD_DropMode&, int, Flags, bool, bool) const override
    {
        return false;
    }
    bool TestExternalMoveOnTrack(TL_DragObject&, DD_DropMode& mode, int row, Flags, int frame,
                                 bool internal) const override
    {
        // The interface makes this query const while logging changes the list. The cast holds as
        // long as the list itself is not declared const, as in the tests here.
        const_cast<RecordingLayerList*>(this)->Log("TestExternalMoveOnTrack " + I(row) + " " + I(frame) + " " +
                                                   B(internal));
        // Accepts every drop on a track as a move, so what a test sees depends on the row and
        // frame the pane passes in.
        mode.SetDrop(DD_DropMode::eMove, true);
        return true;
    }
    void ExternalMoveOnLayer(TL_DragObject&, DD_DropMode&, int, Flags, bool, bool) override {}
    void ExternalMoveOnTrack(TL_DragObject&, DD_DropMode&, int row, Flags, int frame, int, bool internal) override
    {
        Log("ExternalMoveOnTrack " + I(row) + " " + I(frame) + " " + B(internal));
    }
    void ClearExternalMoveOnLayer() override { Log("ClearExternalMoveOnLayer"); }
    int GetDragObjectNumberOfLayers(TL_DragObject&) const override { return 1; }
    int GetDragObjectNumberOfFrames(TL_DragObject&) const override { return 1; }
    void FillMenuForLayerSelection(TL_Menu&) override { Log("FillMenuForLayerSelection"); }
    void FillMenuForTrackSelection(TL_Menu&) override { Log("FillMenuForTrackSelection"); }
    bool ExecuteMenuCommand(int, TL_BasicWindow&) override { return false; }
    void FillTracksViewMenu(TL_Menu&) override {}
    int GetMaxNumberOfFrames() const override { return maxFrames; }
    int GetMaxNumberOfLayers() const override { return 10000; }
    void SetSoloMode(bool on) override
    {
        // Kept as well as logged, since the pane reads the mode back to decide which way the next
        // press switches it.
        solo = on;
        Log("SetSoloMode " + B(on));
    }
    bool IsInSoloMode() const override { return solo; }
    void AddPegElement() override {}
    void AddPegReparent() override { Log("AddPegReparent"); }
    void AddElement() override { Log("AddElement"); }
    void AddVectorElement(bool note) override { Log("AddVectorElement " + B(note)); }
    // Two scenes with the second one current, so a menu that always checked its first item would
    // be noticed.
    int GetNumberOfScenes() const override { return 2; }
    UT_String GetSceneName(int i) const override { return UT_String(i == 0 ? "Top" : "Second"); }
    int GetCurrentScene() const override { return 1; }
    void SetCurrentScene(int i) override { Log("SetCurrentScene " + I(i)); }
};

// A drag object that is nothing but there.
class PaneDragObject : public TL_DragObject
{
};

// An icon of a fixed size.
class PaneIcon : public TL_BitmapImplementation
{
public:
    int GetWidth() const override { return 16; }
    int GetHeight() const override { return 14; }
};

// Stands in for the window. Nothing is drawn, no timer runs and no mouse is captured; a test sets
// the capture control and the drag object itself.
class RecordingPlatform : public TL_BasicWindowImplementation
{
public:
    int width = 600, height = 300;
    // Matches the default size. A test that changes width or height has to set the mask too, as it
    // does not follow.
    UT_Rect mask{0, 0, 600, 300};
    std::vector<UT_Rect> invalidated;
    std::vector<std::string> tips;
    std::vector<unsigned long> dragSupport;
    int drags = 0;
    int cursors = 0;
    TL_DragObject* dragObject = nullptr;
    TL_VisualControl* capture = nullptr;
    DD_DropMode dropMode;
    // The dialog's answer: false cancels.
    bool answer = false;
    int answerValue = 0;
    // What the dialog was offered; -1 means that it was never opened, provided the pane does not
    // offer -1 itself.
    int dialogMinimum = -1, dialogMaximum = -1, dialogValue = -1;
    std::vector<std::pair<int, int>> menus;

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void SetRectangleMask(const UT_Rect& m) override { mask = m; }
    UT_Rect GetRectangleMask() const override { return mask; }
    void StartTimer() override {}
    void StopTimer() override {}
    // Read at each request, so it must be on before the view asks for its bitmaps.
    bool icons = false;
    TL_BitmapImplementation* CreateBitmapImplementation(TL_BitmapImplementation::Predefined) override
    {
        // A new icon for each request, so two users never share one.
        return icons ? new PaneIcon : nullptr;
    }
    // Without scroll bars or buttons, panes have to cope with null here.
    TL_VisualControlImplementation* CreateScrollBarImplementation() override { return nullptr; }
    TL_VisualControlImplementation* CreateButtonImplementation() override { return nullptr; }
    void Invalidate(const UT_Rect& r) override { invalidated.push_back(r); }
    void Update() override {}
    void Repaint() override {}
    void ChangeCursor(Cursor) override { ++cursors; }
    TL_VisualControl* GetCaptureControl() override { return capture; }
    void StartMouseCapture() override {}
    void StartDrag(TL_DragObject* object) override
    {
        ++drags;
        // Takes over the object, and null is fine to delete. An object kept in dragObject must not
        // be passed here, or the test's own delete would be the second.
        delete object;
    }
    void SetDragObjectTypes(TL_DragObjectTypes&) override {}
    void SetDragSupport(unsigned long kinds) override { dragSupport.push_back(kinds); }
    TL_DragObject* GetDragObject() override { return dragObject; }
    DD_DropMode* GetDropMode() override { return &dropMode; }
    void AddDragExcludeWindow(TL_BasicWindow*) override {}
    bool ShowIntegerInputDialog(const UT_String&, const UT_String&, int minimum, int maximum, int& value) override
    {
        dialogMinimum = minimum;
        dialogMaximum = maximum;
        // Noted before the answer overwrites it, so dialogValue holds the value first shown to the
        // user. When the answer is cancel, the caller's value stays as it was.
        dialogValue = value;
        if (answer)
            value = answerValue;
        return answer;
    }
    // A null text is recorded as an empty string, so hiding a tooltip leaves an entry as well and
    // tips.back() shows the latest state.
    void ShowToolTip(const UT_String* text) override { tips.push_back(text ? text->utf8() : std::string()); }
    void ShowContextualMenu(int x, int y) override { menus.emplace_back(x, y); }
};
