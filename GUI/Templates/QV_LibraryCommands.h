#pragma once

// The whole-library commands both left panes of a browser carry (the library
// tree and the catalogue selector): opening a library file, the program's
// default library, closing, deleting with the library's own files and
// taking or giving up the right to change a library. Each pane tells how it
// shows libraries through QV_LibraryPane; the flows live here once.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <vector>

class CAnimationSetObj;
class GUT_Action;
class QObject;
class QV_CatalogRootNode;
class QV_RightListCtrl;
class QWidget;

class QV_LibraryPane
{
public:
    virtual ~QV_LibraryPane() = default;

    virtual CAnimationSetObj* LibraryProject() const = 0;
    virtual QV_RightListCtrl* LibraryList() const = 0;
    // The library gets its entry, last.
    virtual void AddLibraryEntry(QV_CatalogRootNode* root) = 0;
    // The library's entry goes (the library itself stays).
    virtual void RemoveLibraryEntry(QV_CatalogRootNode* root) = 0;
    // The selected library read again from disk; null when nothing was.
    virtual QV_CatalogRootNode* ReloadSelectedLibrary() = 0;
};

namespace QV_LibraryCommands {

// The error codes a pane's messages carry.
struct Codes
{
    const char* folderInUse;  // the chosen file's folder holds a loaded library
    const char* cannotOpen;   // the chosen file cannot be opened
    const char* lockRefused;  // Lock refused
    const char* relockRefused; // the reloaded library refused its state
};

// A command of the action table bound to one receiver (a browser's own
// pane, whatever other browser has the same kind of pane): the table
// action's text, tool tip and toggle, the receiver's slot and update slot.
// Owned by owner; null without an action table or that action in it.
GUT_Action* BoundAction(QObject* owner, QObject* receiver, const char* id, const char* slot);

bool AskYes(const char* text);
QWidget* MainWindow();
// A template scene being edited is left for the project's first scene.
void LeaveTemplateScene(CAnimationSetObj* project);
// The project's undo history (the current project's without one).
void ClearUndo(CAnimationSetObj* project);

// The first file is opened as a library; false (with a message) when it
// could not be and the dialog should come again.
bool OpenLibraryFiles(QV_LibraryPane& pane, const std::vector<PL_FileSpec>& files, const Codes& codes);
// The open-library dialog until a library opened or it was cancelled.
void OpenLibrary(QV_LibraryPane& pane, const Codes& codes);
// The program's default library, locked, unless it is open already; the
// library opened now, or null. Panes made later list it.
QV_CatalogRootNode* OpenDefaultLibrary();
// The same, listed in the pane.
void OpenDefaultLibrary(QV_LibraryPane& pane);
// Asks before a modified library goes; false when the user kept it.
bool CloseLibrary(QV_LibraryPane& pane, QV_CatalogRootNode* root);
// Asks first; the library's own files go (never anything else of its
// folder), the folder too when that leaves it empty. The project's own
// library is not deleted: the user is told why.
bool DeleteLibrary(QV_LibraryPane& pane, QV_CatalogRootNode* root);
// Regular files named by the library inside its folder only, no links; the
// folder when it is empty then.
void DeleteLibraryFiles(const QV_CatalogRootNode& root, const PL_FileSpec& folder);
// Gives up (asking when modified, clearing the undo history) or takes the
// right to change the library, then reloads it.
void ToggleLock(QV_LibraryPane& pane, QV_CatalogRootNode* root, const Codes& codes);

} // namespace QV_LibraryCommands
