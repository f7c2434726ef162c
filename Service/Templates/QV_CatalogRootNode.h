#pragma once

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

// The root of a template catalogue, written as the typed body of a catalogue
// file. So far it only holds its name.
class QV_CatalogRootNode : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 100;

    QV_CatalogRootNode() = default;
    explicit QV_CatalogRootNode(const UT_String& name)
        : m_name(name)
    {}

    const UT_String& GetName() const { return m_name; }
    void SetName(const UT_String& name) { m_name = name; }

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
    UT_String m_name;
    PL_FileSpec m_folder;
    bool m_global = false;
    bool m_relocate = false;
};
