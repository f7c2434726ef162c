#pragma once

// QV_TemplateMgr: the template libraries in use: the project's own library
// ("Local") and the user's global library. Saving writes the changed
// catalogue roots through the shared save journal, so they commit or roll
// back with the rest of the save.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <map>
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
    // Opens the user's libraries the preferences remember ("Template":
    // "GlobalTemplatePath"n, "GlobalSoundTemplatePath"n), unlocked; one that
    // does not open is reported (E1038) and the next one follows. The
    // program's shipped motion libraries open too, locked.
    void LoadPreferedGlobals();
    // The shipped libraries of every kind and, unless core bool 51 is off,
    // the remembered ones; one that does not open is reported (E1039).
    void LoadGlobals();
    // The catalogue files LoadGlobals opens, per list (types 1 to 7).
    void BuildCatalogList(std::map<CatalogRootType, std::list<UT_String>>& lists) const;
    // Reads the library of that catalogue file and holds it as one of that
    // kind (user kinds go with the general ones), its nodes known to the
    // project; null, holding nothing, when the file cannot be read. With
    // lock the library is locked against changes; without, it is locked
    // only when it lies in the program's own template folder.
    QV_CatalogRootNode* OpenGlobalRootNode(const PL_FileSpec& file, bool lock, CatalogRootType type);
    // Takes the library out of the project and deletes it; false when the
    // manager does not hold it.
    bool DeleteRootNode(QV_CatalogRootNode* root);
    // The library read again from its catalogue file, of the same kind, in
    // place of the one given (deleted); null, keeping it, when the file
    // cannot be read.
    QV_CatalogRootNode* ReloadRootNode(QV_CatalogRootNode* root);
    // A new, empty library of that kind whose catalogue file will be file
    // (its folder is the library's template folder); null when the folder
    // does not exist.
    QV_CatalogRootNode* NewGlobalRootNode(const PL_FileSpec& file, const UT_String& name, CatalogRootType type);
    // Whether a held library has its template folder in that folder.
    bool IsTemplateLoaded(const PL_FileSpec& folder) const;
    // Whether a held library has exactly that catalogue file.
    bool IsRootNodeLoaded(const UT_String& catalogFile) const;
    // "Normal Catalog n" (general) or "Sound Catalog n" (sound), counted for
    // the run from 1; empty for other kinds.
    static UT_String GetNextCatalogName(CatalogRootType type);

    // Whether the remembered user libraries of the kind (general or sound)
    // differ from the open ones.
    bool IsGlobalTemplateListModified(CatalogRootType type) const;
    bool IsSomethingModified() const;
    bool AreGlobalsTemplateModified() const;
    // A library changed (the template browser reports edits here).
    void SetModified(bool local, bool modified);

    // Writes the changed unlocked libraries, general then sound, through
    // the shared journal: only the global ones, only the project's, or
    // (both flags off) all; failures go to the shared error log. The last
    // flag allows the upgrade question of older global libraries. A save
    // of the global ones alone remembers the user's libraries in the
    // preferences.
    void SaveTemplates(bool globalsOnly, bool projectOnly, bool askUpgrade);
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
    // Whether the node is one of the open roots, of any kind.
    bool IsOpenRoot(const QV_Node* node) const;
    // The catalogue file of the project's library: the current project's
    // folder, "Templates", "Local" with the template extension.
    PL_FileSpec GetLocalCatalogFile() const;
    // The folder of the global library (the user's data folder unless set).
    void SetGlobalFolder(const PL_FileSpec& folder) { m_globalFolder = folder; }
    PL_FileSpec GetGlobalCatalogFile() const;
    // The global library's folder: the one set, else the user's global
    // template folder of the preferences (made when missing) with the
    // product's sub-folder (core string 20); false when there is none.
    bool GlobalFolder(PL_FileSpec& folder) const;

private:
    QV_TemplateMgr();
    ~QV_TemplateMgr();
    void LoadGlobalRoot(const UT_String& name);
    // The root becomes the library of its kind; the one it replaces leaves
    // the media manager.
    void InsertRoot(std::unique_ptr<QV_CatalogRootNode>& slot, std::unique_ptr<QV_CatalogRootNode> root);
    static std::unique_ptr<QV_CatalogRootNode> ReadOrCreate(const PL_FileSpec& file, const UT_String& name);
    // Writes the root into its folder; false when the folder cannot be made.
    bool Save(QV_CatalogRootNode* root, const PL_FileSpec& folder);
    void SaveCatalogRoot(CatalogRootType type, bool globalsOnly, bool projectOnly, bool askUpgrade);
    // Remembers the global library in the preferences as the counter's next
    // one; false when it is not one to remember.
    bool StoreLibraryTemplatesPath(CatalogRootType type, const QV_CatalogRootNode& root, bool folderKnown,
                                   const PL_FileSpec& defaultFolder, const PL_FileSpec& rootFolder, int& counter) const;
    // The user's libraries of a kind that are remembered, in order.
    static std::list<UT_String> StoredLibraryPaths(CatalogRootType type);
    bool IsModified(const QV_CatalogRootNode* root) const;

    std::unique_ptr<QV_CatalogRootNode> m_local;
    std::unique_ptr<QV_CatalogRootNode> m_global;
    // The libraries of the other kinds, in opening order.
    std::vector<std::pair<CatalogRootType, std::unique_ptr<QV_CatalogRootNode>>> m_others;
    bool m_localModified = false;
    bool m_globalModified = false;
    PL_FileSpec m_globalFolder;
};
