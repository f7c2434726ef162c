#pragma once

// QV_TemplateMgr: the template libraries in use: the project's own library
// ("Local") and the user's global library. Saving writes the changed
// catalogue roots through the shared save journal, so they commit or roll
// back with the rest of the save.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <utility>
#include <vector>

class QV_CatalogNode;
class QV_CatalogRootNode;
class QV_Node;

class QV_TemplateMgr
{
public:
    // The kinds of catalogue roots. The shipped catalogues of the resource
    // folder are listed per kind (general, hidden, sound, basic and advanced
    // motion); the manager builds its global catalogues from those lists.
    enum CatalogRootType : int {
        eGeneralTemplates = 1,
        eUserTemplates = 2,
        eHiddenTemplates = 3,
        eSoundTemplates = 4,
        eUserSoundTemplates = 5,
        eBasicMotionTemplates = 6,
        eAdvancedMotionTemplates = 7,
    };

    static QV_TemplateMgr* GetInstance();

    // Installs a catalogue root: the project's library (read from, or
    // created empty in, the project's template folder) or the global one.
    void SetRootNode(const UT_String& name, bool local);
    void LoadPreferedGlobals();
    // Reads the library of that catalogue file and holds it as one of that
    // kind, its nodes known to the project; null, holding nothing, when the
    // file cannot be read. With lock the library is locked against changes.
    QV_CatalogRootNode* OpenGlobalRootNode(const PL_FileSpec& file, bool lock, CatalogRootType type);
    // Takes the library out of the project and deletes it; false when the
    // manager does not hold it.
    bool DeleteRootNode(QV_CatalogRootNode* root);
    // The library read again from its catalogue file, of the same kind, in
    // place of the one given (deleted); null, keeping it, when the file
    // cannot be read.
    QV_CatalogRootNode* ReloadRootNode(QV_CatalogRootNode* root);
    // "Normal Catalog n" (general) or "Sound Catalog n" (sound), counted for
    // the run from 1; empty for other kinds.
    static UT_String GetNextCatalogName(CatalogRootType type);
    void LoadGlobals();

    bool IsSomethingModified() const;
    bool AreGlobalsTemplateModified() const;
    // A library changed (the template browser reports edits here).
    void SetModified(bool local, bool modified);

    // Writes the changed roots of the kinds asked for through the shared
    // journal; failures go to the shared error log. The flag is the
    // upgrade question's of the global libraries.
    void SaveTemplates(bool globals, bool local, bool askUpgrade);
    // The saved libraries count as unmodified again; with `globals` the
    // current project's undo history marks the point too.
    void SaveWasSuccessfull(bool globals, bool local);
    // Removes all catalogue roots (and their nodes from the project's media
    // manager).
    void Clear();

    // The folder of the project's library (the project folder's
    // "Templates") or of the global one; false when there is none.
    bool GetTemplateFolder(PL_FileSpec& folder, bool local) const;
    // Rebuilds the library entry of an old display path ("Local/..." or
    // "Global/...") from the template file found at that place in the
    // library's folder: missing catalogues are made, the new leaf is
    // added and returned. Null when the file or the library is missing or
    // the path leaves the folder (absolute, "." or "..").
    QV_Node* TryRecover(const UT_String& fullName, bool local) const;

    // Every node under the catalogue is registered with (removed from) the
    // project's media manager.
    static void InsertNodeToMap(QV_CatalogNode* catalog);
    static void RemoveNodeFromMap(QV_CatalogNode* catalog);

    QV_CatalogRootNode* GetRoot(bool local) const;
    // The roots of a kind that exist; the project's and the global library
    // are general templates.
    std::vector<QV_CatalogRootNode*> GetRoots(CatalogRootType type) const;
    // The catalogue file of the project's library: the current project's
    // folder, "Templates", "Local" with the template extension.
    PL_FileSpec GetLocalCatalogFile() const;
    // The folder of the global library (the user's data folder unless set).
    void SetGlobalFolder(const PL_FileSpec& folder) { m_globalFolder = folder; }
    PL_FileSpec GetGlobalCatalogFile() const;

    int GetLoadGlobalsCount() const { return m_loadGlobals; }
    int GetLoadPreferedGlobalsCount() const { return m_loadPrefered; }

private:
    QV_TemplateMgr();
    ~QV_TemplateMgr();
    void LoadGlobalRoot(const UT_String& name);
    // The root becomes the library of its kind; the one it replaces leaves
    // the media manager.
    void InsertRoot(std::unique_ptr<QV_CatalogRootNode>& slot, std::unique_ptr<QV_CatalogRootNode> root);
    static std::unique_ptr<QV_CatalogRootNode> ReadOrCreate(const PL_FileSpec& file, const UT_String& name);
    void Save(QV_CatalogRootNode* root, const PL_FileSpec& file);

    std::unique_ptr<QV_CatalogRootNode> m_local;
    std::unique_ptr<QV_CatalogRootNode> m_global;
    // The libraries of the other kinds, in opening order.
    std::vector<std::pair<CatalogRootType, std::unique_ptr<QV_CatalogRootNode>>> m_others;
    bool m_localModified = false;
    bool m_globalModified = false;
    PL_FileSpec m_globalFolder;
    int m_loadGlobals = 0;
    int m_loadPrefered = 0;
};
