/*
 * Connects the application to its export dialog, words two window titles, and answers questions
 * about focus and the function editor. The export factory is installed in the constructor and
 * captures the object, so the destructor withdraws it before anything else. Focus and function
 * editor queries go through the layout manager, which may be absent, and find windows by their
 * fixed ids. The editor commands come in pairs: an update slot enables the command, and its action
 * slot checks again for itself and does nothing if the editor cannot be had.
 */
#include "GUI/Application/CVNApplication.h"

#include "GUI/Documents/CVNDocument.h"

#include "GUI/Application/CVN_Window.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_ExportDialog.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Scene/AS_CellIterator.h"

#include <QCoreApplication>

CVNApplication::CVNApplication(int& argc, char** argv)
    : MainApplication(argc, argv)
{
    // File > Export... shows this application's export dialog.
    EX_Export::SetDialogFactory([this](const EX_ExportDialogInterface::ExporterList& exporters, CAnimationSetObj* set,
                                       QWidget* parent) -> EX_ExportDialogInterface* {
        // Runs when the factory is called, after construction, so the virtual call reaches an
        // override in a derived class.
        return CreateExportDialog(exporters, set, parent);
    });
}

EX_ExportDialog* CVNApplication::CreateExportDialog(const std::vector<UT_SharedPtr<EX_ExporterBase>>& exporters,
                                                    CAnimationSetObj* set, QWidget* parent)
{
    return new EX_ExportDialog(exporters, set, parent);
}

CVNApplication::~CVNApplication()
{
    EX_Export::SetDialogFactory(nullptr);
    // A project still open (the application ended otherwise than by its
    // Quit command) goes while this class's panels can still be taken down
    // with it.
    if (CVNDocument* document = GetWorkingDocument())
        delete document;
}

QString CVNApplication::TimelineTitle(const QString& scene, bool playing, int frame, int firstFrame, int lastFrame)
{
    // Frame numbers arrive counted from 0: frame 0 reads "Frame 1", and playing 4 to 9 reads
    // "Playing frames 5 to 10".
    const QString frameText =
        playing ? QCoreApplication::translate("CVNApplication", "Playing frames %1 to %2").arg(firstFrame + 1).arg(lastFrame + 1)
                : QCoreApplication::translate("CVNApplication", "Frame %1").arg(frame + 1);
    // Both texts go in with one arg call, so a scene name that itself contains "%2" is left as it
    // is.
    return QCoreApplication::translate("CVNApplication", "Timeline [%1] - [%2]").arg(scene, frameText);
}

QString CVNApplication::ExposureSheetTitle(const QString& scene)
{
    return QCoreApplication::translate("CVNApplication", "Exposure Sheet [%1]").arg(scene);
}

bool CVNApplication::DrawingViewInFocus() const
{
    CScrollDrawView* current = m_drawingEnv ? m_drawingEnv->GetCurrentFrame() : nullptr;
    if (!current)
        return false;
    // The drawing view's own window decides, not whichever window the map
    // happens to hold first.
    if (m_layoutManager) {
        const QUI_Window* window = m_layoutManager->GetWindow(CVN_Window::eDrawingView);
        if (!window || !m_layoutManager->WindowIsActive(CVN_Window::eDrawingView))
            return false;
        for (const auto& entry : m_windowToView)
            if (entry.first == window)
                return entry.second == current;
        return false;
    }
    // Without a layout manager, the first mapped view found in the active top-level window settles
    // the answer.
    for (const auto& entry : m_windowToView)
        if (entry.second && entry.second->isActiveWindow())
            return entry.second == current;
    return false;
}

void CVNApplication::ShowFunctionEditor(enSPFunctionType kind)
{
    QUI_Window* window = m_layoutManager ? m_layoutManager->GetWindow(CVN_Window::eFunctionEditor) : nullptr;
    NUI_FunctionEditorWnd* editor = window ? GetFunctionEditor() : nullptr;
    if (!editor)
        return;
    // The curve is changed while the window is hidden, so it comes back already on the requested
    // kind.
    window->Hide();
    editor->editor()->OnCurveChanged(kind);
    window->Show();
    QWidget* top = window->window() ? window->window()->window() : nullptr;
    if (top && top->isMinimized())
        top->showNormal();
}

bool CVNApplication::CanShowFunctionEditor() const
{
    // A host counts as well as a finished editor, so the command is available before the panel has
    // been made.
    return (m_fctEditor || m_fctEditorHost) && m_layoutManager
           && m_layoutManager->GetWindow(CVN_Window::eFunctionEditor);
}

void CVNApplication::OnOpenFunctionEditor()
{
    ShowFunctionEditor(eSPFunctionRotation);
}

void CVNApplication::OnUpdateOpenFunctionEditor(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(CanShowFunctionEditor());
}

void CVNApplication::OnEditVelocity()
{
    ShowFunctionEditor(eSPFunctionVelocity);
}

void CVNApplication::OnUpdateEditVelocity(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(CanShowFunctionEditor() && GetWorkingDoc()
                      && AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPegLevelBasePtr());
}
