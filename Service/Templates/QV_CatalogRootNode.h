#pragma once

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Templates/QV_CatalogNode.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

// The root of a template library: a catalogue without parent whose display
// name ("Local", "Global") starts the display path of every node under it.
// Written as the typed body of a catalogue file; so far only its name is
// stored.
class QV_CatalogRootNode : public QV_CatalogNode, public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 100;

    QV_CatalogRootNode()
        : QV_CatalogNode(nullptr, UT_String(), false)
    {}
    explicit QV_CatalogRootNode(const UT_String& name)
        : QV_CatalogNode(nullptr, name, false)
    {}

    QV_CatalogRootNode* GetRoot() const override { return const_cast<QV_CatalogRootNode*>(this); }

    // Where the library lives and whether it is the user's global one; the
    // manager sets both, they are not stored.
    bool IsGlobal() const { return m_global; }
    void SetGlobal(bool global) { m_global = global; }
    // False when the root has no folder.
    bool GetTemplateFolder(PL_FileSpec& folder) const;
    void SetTemplateFolder(const PL_FileSpec& folder) { m_folder = folder; }
    // The library is to move under the new global library folder when the
    // manager next stores the library paths.
    bool IsMarkedForRelocation() const { return m_relocate; }
    void MarkForRelocation(bool on) { m_relocate = on; }

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    PL_FileSpec m_folder;
    bool m_global = false;
    bool m_relocate = false;
};
