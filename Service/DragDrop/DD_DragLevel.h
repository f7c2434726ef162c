#pragma once

// The data of a drag of levels: per dragged level its properties and its
// dragged sequences, in a list named after the drag with the id of the
// scene it came from. The level descriptor at the same index says where
// each sequence starts.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class DD_DragLevel : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 62;

    DD_DragLevel() = default;
    ~DD_DragLevel() override;
    DD_DragLevel(const DD_DragLevel&) = delete;
    DD_DragLevel& operator=(const DD_DragLevel&) = delete;

    // A null marker and the properties as a typed object, then the
    // sequence count and each sequence as a null marker and a typed object.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // The start is not kept: the descriptor holds it.
    void AddSequence(long start, CPersistentObjBase* sequence, bool owned);
    unsigned CountSequences() const { return unsigned(m_sequences.size()); }
    CPersistentObjBase* GetSequence(unsigned index) const { return m_sequences[index]; }
    CPersistentObjBase* GetProperties() const { return m_properties; }
    void SetProperties(CPersistentObjBase* properties, bool owned);

private:
    void ClearSequences();

    std::vector<CPersistentObjBase*> m_sequences;
    std::vector<bool> m_owned;
    CPersistentObjBase* m_properties = nullptr;
    bool m_ownsProperties = false;
};

class DD_DragLevelList : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 66;
    static constexpr int kVersionName = 45;
    static constexpr int kVersionScene = 51;

    DD_DragLevelList() = default;
    DD_DragLevelList(const UT_String& name, const AS_DopeSheetId& sceneId)
        : m_name(name)
        , m_sceneId(sceneId)
    {}
    ~DD_DragLevelList() override;
    DD_DragLevelList(const DD_DragLevelList&) = delete;
    DD_DragLevelList& operator=(const DD_DragLevelList&) = delete;

    // The count, each level as a null marker and a typed object, then the
    // name (version 45 on) and the scene id (version 51 on).
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    void AddLevel(DD_DragLevel* level, bool owned);
    unsigned CountLevel() const { return unsigned(m_levels.size()); }
    DD_DragLevel* GetLevel(unsigned index) const { return m_levels[index]; }
    DD_DragLevel* ChangeOwnership(unsigned index, bool owned);
    const UT_String& GetName() const { return m_name; }
    const AS_DopeSheetId& GetSceneId() const { return m_sceneId; }

private:
    void Clear();

    std::vector<DD_DragLevel*> m_levels;
    std::vector<bool> m_owned;
    UT_String m_name;
    AS_DopeSheetId m_sceneId = AS_NoDopeSheetId;
};
