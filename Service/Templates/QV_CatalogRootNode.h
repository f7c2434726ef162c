#pragma once

#include "Service/Templates/QV_CatalogNode.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/PL_LockFile.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <set>

// The root of a template library: a catalogue without parent whose name
// ("Local", "Global", ...) starts the display path of every node under it.
// Written as the typed body of a catalogue file beside the data files of
// its leaves; the files a save leaves behind go through the save journal
// once the whole save succeeded.
class QV_CatalogRootNode : public QV_CatalogNode
{
public:
    static constexpr unsigned short kTypeId = 100;
    // The library's stored classes have the ids 100 to this one.
    static constexpr unsigned short kLastLibraryTypeId = 106;
    // The store version of a library made here or saved.
    static constexpr int kCurrentLibraryVersion = 76;
    // Catalogue files of this version hold no tree.
    static constexpr int kVersionEmptyLibrary = 40;

    QV_CatalogRootNode();
    explicit QV_CatalogRootNode(const UT_String& name);
    ~QV_CatalogRootNode() override;

    QV_CatalogRootNode* GetRoot() const override { return const_cast<QV_CatalogRootNode*>(this); }
    UT_String GetFullDisplayName() const override { return GetName(); }
    // The catalogue file: the template folder with the save path.
    PL_FileSpec GetFileName() const override;
    std::unique_ptr<QV_Node> DuplicateNode() const override;
    void SaveWasSuccessfull() override;

    // Outside single-stream stores: the folder is checked (an error in the
    // persistence log when it is missing), the leaves write their files and
    // the files no node uses any more are recorded for deletion.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    bool IsGlobal() const { return m_global; }
    void SetGlobal(bool global) { m_global = global; }
    bool IsLocked() const override { return m_locked; }
    // Opening a global library for changes (false) takes its lock file
    // "<folder>/<name>.lock"; false when another copy holds it.
    bool Lock(bool locked);
    int GetLibraryVersion() const { return m_libraryVersion; }
    void SetLibraryVersion(int version) { m_libraryVersion = version; }
    // Set when the preferences moved the folder that holds the library's:
    // its place is not remembered among the user's libraries any more.
    bool GetSkipPreferencePath() const { return m_skipPreferencePath; }
    void SetSkipPreferencePath(bool skip) { m_skipPreferencePath = skip; }

    // False when the root has no folder.
    bool GetTemplateFolder(PL_FileSpec& folder) const;
    // With core bool 53 on, the side file of the folder is read too.
    void SetTemplateFolder(const PL_FileSpec& folder);

    // The data file for a leaf of that name: the name, with "1" put before
    // its last "." (at its end without one) until no node uses it.
    PL_FileSpec GetSavePath(const UT_String& name) const;
    // The catalogue file's name.
    using QV_CatalogNode::GetSavePath;
    void AddToDelList(const UT_String& fileName) { m_deleteList.insert(fileName); }
    const std::set<UT_String>& GetDelList() const { return m_deleteList; }
    // Records for deletion, in the save journal, every plain file name of
    // before and of the delete list that no node uses now.
    void DeleteObsoleteFiles(const std::set<UT_String>& before) const;
    // Whether a global library may be saved in the current format; asks the
    // user (when allowed) before converting an older one.
    bool UpgradeWantedOrNotNeeded(bool mayAsk) const;

    // The library's cover: the id of a direct child, kept in the thumbnail
    // field of the root's own record in the catalogue file (a field no root
    // used before, so older files read as having no cover). Recording a new
    // one marks the library modified.
    void SetThumbnailSource(const QV_Node* node);
    const UT_String& GetThumbnailTemplateId() const { return Fields().thumbnailPath; }
    // Among the direct children only.
    QV_Node* GetThumbnailSource() const;

private:
    // With core bool 53 on, the cover is also written to the side file of
    // the template folder, through the save journal (deleted when there is
    // nothing to keep in it).
    void StoreSideFile() const;

    std::set<UT_String> m_deleteList;
    PL_FileSpec m_folder;
    bool m_locked = false;
    std::unique_ptr<PL_LockFile> m_lock;
    bool m_global = true;
    int m_libraryVersion = kCurrentLibraryVersion;
    bool m_skipPreferencePath = false;
};
