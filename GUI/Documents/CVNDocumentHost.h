#pragma once

// What the project document needs of the application shell: the shell
// installs its implementation at start-up. Without one, the document runs
// as in a shell that has no template browser and no recent-files list.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

class CVNDocument;

class CVNDocumentHost
{
public:
    virtual ~CVNDocumentHost() = default;

    // Sets the application up for a newly created project. Any document
    // tells, the application's own and others (one saved for another
    // place): the shell sets up around its working document only.
    virtual void OnNewDocument(CVNDocument& document) { (void)document; }
    // Takes the application off the project; called while it still exists.
    virtual void OnCloseDocument(CVNDocument& document) { (void)document; }
    // Whether the application has a template browser (only then are the
    // template libraries saved).
    virtual bool HasTemplateBrowser() const { return false; }
    // Adds a file to the recent-files list, when there is one.
    virtual void AddRecentFile(const PL_FileSpec& file, bool onCloud) { (void)file, (void)onCloud; }
    // Rebuilds the main window's title.
    virtual void SetupMainWindowTitle() {}

    // Installs the shell's implementation (null: the plain one above).
    static void Install(CVNDocumentHost* host);
    static CVNDocumentHost& Get();
};
