#pragma once

#include "Service/Persistence/CPersistentObjBase.h"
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

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    UT_String m_name;
};
