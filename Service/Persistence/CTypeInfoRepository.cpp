#include "Service/Persistence/CTypeInfoRepository.h"

#include "Service/Persistence/CPersistentStore.h"

#include <cassert>

CTypeInfoRepository::IdCol& CTypeInfoRepository::GetIdCol()
{
    static IdCol col;
    return col;
}

CTypeInfoRepository::TypeIdCol& CTypeInfoRepository::GetTypeIdCol()
{
    static TypeIdCol col;
    return col;
}

CTypeInfoRepository::NameToIdCol& CTypeInfoRepository::GetNameToIdCol()
{
    static NameToIdCol col;
    return col;
}

void CTypeInfoRepository::RegisterClassInfo(const char* name, unsigned short id, const std::type_info& type,
                                            CPersistentTypeBase* factory)
{
    GetIdCol().emplace(id, factory);
    GetTypeIdCol().emplace(type.name(), id);
    if (name)
        GetNameToIdCol().emplace(name, id);
}

bool CTypeInfoRepository::FindTypeId(const CPersistentObjBase* object, unsigned short& id)
{
    assert(object);
    const auto& col = GetTypeIdCol();
    const auto it = col.find(typeid(*object).name());
    if (it == col.end())
        return false;
    id = it->second;
    return true;
}

bool CTypeInfoRepository::MarkInstance(CPersistentStore& store, const CPersistentObjBase* object)
{
    unsigned short id = 0;
    if (!FindTypeId(object, id))
        return false;
    store << id;
    return true;
}

bool CTypeInfoRepository::VerifyInstance(CPersistentStore& store, CPersistentObjBase* object)
{
    unsigned short read = 0;
    store >> read;
    unsigned short own = 0;
    return FindTypeId(object, own) && own == read;
}

CPersistentTypeBase* CTypeInfoRepository::GetPersistentType(CPersistentStore& store)
{
    unsigned short id = 0;
    store >> id;
    const auto& col = GetIdCol();
    const auto it = col.find(id);
    if (it != col.end())
        return it->second;
    unsigned char skipped[10];
    store.LoadBuffer(skipped, sizeof skipped);
    return nullptr;
}
