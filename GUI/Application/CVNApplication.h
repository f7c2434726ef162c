#pragma once

// CVNApplication: the product's application: the product's web-message
// context, its titles of the timeline and exposure-sheet windows, and its
// factories.

#include "GUI/Application/MainApplication.h"
#include "Service/Scene/SP_FunctionType.h"

#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <vector>

class CAnimationSetObj;
class CVN_Window;
class EX_ExportDialog;
class EX_ExporterBase;

class CVNApplication : public MainApplication
{
    Q_OBJECT

public:
    CVNApplication(int& argc, char** argv);
    ~CVNApplication() override;

    // "Timeline [scene] - [frame text]"; the frame text is "Frame n" or,
    // while playing, "Playing frames a to b" (frames counted from 1).
    static QString TimelineTitle(const QString& scene, bool playing, int frame, int firstFrame, int lastFrame);
    static QString ExposureSheetTitle(const QString& scene);

    // The export dialog of File > Export... over the exporters; the caller
    // owns it.
    virtual EX_ExportDialog* CreateExportDialog(const std::vector<UT_SharedPtr<EX_ExporterBase>>& exporters,
                                                CAnimationSetObj* set, QWidget* parent);

    void UpdateEditorWindowID() override;
    // Whether the drawing view is the active window showing the drawing
    // editor's current view.
    bool DrawingViewInFocus() const override;

protected:
    void CreateApplicationCrtl(SmPtr<DT_DrawingToolManager>& drawingTools,
                               SmPtr<SP_ScenePlanningToolManager>& sceneTools) override;
    void DeleteApplicationCrtl() override;
    void CreateWindows() override;
    void ClearWindows() override;
    QWidget* PanelParent(int windowId) const override;
    // The sound track goes at the bottom of the Timeline window.
    void PlaceSoundTrack();

public slots:
    // Bring the function editor up on the current element's rotation or
    // velocity curve; nothing without its window.
    void OnOpenFunctionEditor();
    void OnUpdateOpenFunctionEditor(GUT_CmdUI* cmdUI);
    void OnEditVelocity();
    void OnUpdateEditVelocity(GUT_CmdUI* cmdUI);

private:
    void ShowFunctionEditor(enSPFunctionType kind);
    bool CanShowFunctionEditor() const;
    // A panel's window under its id; none without the panel. A window made
    // ahead by PrepareWindows gets the panel, or goes without one.
    CVN_Window* AddWindow(const char* name, const UT_String& title, QWidget* widget, int id);
    // The editors' windows, then each panel's window, docked but empty, in
    // the order the main window takes them: the panels are then made in
    // their docks rather than moved there.
    void PrepareWindows();
    void AddEditorWindows();
};
