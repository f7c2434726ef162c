#pragma once

// QUI_AppServices: what the windows and workspaces ask of the application
// object besides its accelerator table: the open document, the layout
// manager, whether a sheet hangs on a window, interactive playback and the
// motion-capture window. The application installs
// one object that answers both this and GUT_AppServices; tests install a
// fake. With none installed there is no document and no manager.

#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QString>

class CM_Rgba;
class QUI_DocumentInterface;
class QUI_LayoutManagerInterface;
class QWidget;

class QUI_AppServices : public GUT_AppServices
{
public:
    // The open project document; null while none is open.
    virtual QUI_DocumentInterface* GetWorkingDoc() const = 0;
    // The one layout manager of the main window; null before it exists.
    virtual QUI_LayoutManagerInterface* GetLayoutManager() const = 0;
    // Whether a window-modal dialog is attached to the widget's window; the
    // platform's answer unless the application knows better.
    virtual bool DoesWidgetHaveSheets(const QWidget* widget) const;
    // Whether drops from outside are refused at this moment: while a modal
    // widget is active or a file dialog is open.
    virtual bool GetPreventExternalDrop() const;
    // Interactive playback: whether it runs, and stopping it.
    virtual bool InPlayback() const { return false; }
    virtual void StopPlayback() {}
    // While true, views skip their interactive render updates.
    virtual bool InteractiveRenderUpdateBlocked() const { return false; }
    // Brings the motion-capture window to the front (hidden and shown
    // again), and the main window back unless it is minimised.
    virtual void RaiseMotionCaptureWindow() {}
    // The lip-sync and property panels brought to the front, when shown.
    virtual void RaiseLipsyncWindow() {}
    virtual void RaisePropertyWindow() {}
    // Applies the skin's style sheet to the application (the given one, or
    // else "Default_mac", or else the first listed).
    virtual void ApplyStyleSheet(const UT_String&) {}
    // After the page-format preferences changed.
    virtual void resetPageFormat() {}
    // Opens a web address (with `localFile`, a local file path) in the
    // desktop's browser; whether it opened.
    virtual bool ShowURL(const QString&, bool) { return false; }
    // The cloud option of the start page: whether projects go to cloud
    // storage from start-up on, and whether that choice still waits to be
    // applied to the next new project.
    virtual bool IsCloudOnStartup() const { return false; }
    virtual void SetCloudOnStartup(bool) {}
    virtual bool IsCloudActivationPending() const { return false; }
    virtual void SetCloudActivationPending(bool) {}
    // The local open dialog, and a new project through the new-project
    // dialog.
    virtual void OnFileOpenIndirect() {}
    virtual void OnFileNewWizardIndirect() {}
    // The cloud library: the projects of the shared folders, in the
    // dashboard.
    virtual void OnFileOpenICloud() {}
    // Opens a file in the application the desktop assigns to it.
    virtual void OpenExternFile(const UT_String&) {}
    // The status bar's two short fields (the drawing view's pointer
    // position, for one); nothing without a status bar.
    virtual void SetStatusBarFirstShortMessage(const UT_String&) {}
    virtual void SetStatusBarSecondShortMessage(const UT_String&) {}
    // Makes the colour the current pen's, found in or added to the current
    // scene's palettes; nothing without a project.
    virtual void ChangeCurrentColor(const CM_Rgba&) {}
    // Edits the current colour where the program's own picker is not wanted.
    virtual void OnEditCurrentColor() {}
    // The whole project as a movie of that container code and extension, in
    // a temporary file the caller removes; invalid when none was written.
    virtual PL_FileSpec ExportPreviewMovie(int, const QString&) { return PL_FileSpec(); }
    // The main window, disabled around dialogs that must not meet its
    // commands; null before it exists.
    virtual QWidget* GetMainWindow() const { return nullptr; }

    // Installs the object as GUT_AppServices too. Not owned; null
    // uninstalls both.
    static void Install(QUI_AppServices* services);
    static QUI_AppServices* Get();
};
