#pragma once

// CVNAppCommandInterface: what tools and commands ask of the application
// without depending on it. The application installs its implementation
// before main runs; the answers need the running application and are asked
// for only once it exists.

#include <functional>

class CCanvasViewInterface;
class DT_DrawingToolManager;
class PL_FileSpec;
class DT_ToolManager;
class UT_Progress;

class CVNAppCommandInterface
{
public:
    virtual ~CVNAppCommandInterface() = default;

    // The canvas view whose canvas has the keyboard focus; null otherwise.
    virtual CCanvasViewInterface* CanvasWndWithFocus() = 0;
    virtual bool XSheetInFocus() = 0;
    virtual bool DrawingViewInFocus() = 0;
    virtual void EnableTabletContext(bool enable) = 0;
    // Null refreshes every shown editor.
    virtual void RefreshAllEditors(CCanvasViewInterface* except) = 0;
    // The status bar shows the program's state again (the library list's
    // thumbnail pass among it).
    virtual void RefreshStatusBar() {}
    virtual DT_ToolManager* GetCurrentToolManager() = 0;
    virtual DT_DrawingToolManager* GetDrawingToolManager() = 0;
    // Asks for the soften-edges settings; the progress window to work under
    // (the caller's) when the user accepted, else null.
    virtual UT_Progress* GetSoftenEdgesPars(int& count, int& width, bool& accepted) = 0;
    virtual bool InPlayback() = 0;
    virtual void StopPlayback() {}
    // The sound level the timeline last took a dropped template for; -1
    // when none.
    virtual int TimelineGraphicsViewDropTemplateSoundLevelId() { return -1; }
    // Runs the sound recorder; when the user accepted a readable recording,
    // `use` gets its file while the file still exists (the recorder removes
    // it when it goes). False when nothing was handed over.
    virtual bool RecordSound(const std::function<void(const PL_FileSpec&)>&) { return false; }
    virtual bool LibraryIsVisible() = 0;
    virtual void DynamicToolProperties(bool show, int tool) = 0;

    static CVNAppCommandInterface* _instance;
};
