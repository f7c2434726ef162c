#pragma once

#include "Service/Persistence/CPersistentObjBase.h"

#include <map>
#include <string>
#include <typeinfo>

class CPersistentStore;

// Factory of one registered stored class.
class CPersistentTypeBase
{
public:
    virtual CPersistentObjBase* CreateObject() = 0;
    virtual unsigned short GetTypeId() const = 0;

protected:
    ~CPersistentTypeBase() = default;
};

template <class T>
class CPersistentType final : public CPersistentTypeBase
{
public:
    explicit constexpr CPersistentType(unsigned short id)
        : m_id(id)
    {}
    CPersistentObjBase* CreateObject() override { return new T(); }
    unsigned short GetTypeId() const override { return m_id; }

private:
    unsigned short m_id;
};

// The process-wide registry of stored classes and their 16-bit type ids.
// The ids are part of every file format and never change.
class CTypeInfoRepository
{
public:
    using IdCol = std::map<unsigned short, CPersistentTypeBase*>;
    // Keyed by the mangled name of the class (std::type_info::name).
    using TypeIdCol = std::map<std::string, unsigned short, std::less<>>;
    using NameToIdCol = std::map<std::string, unsigned short>;

    // The first registration of an id, a type or a name wins; later ones
    // for the same key are ignored.
    static void RegisterClassInfo(const char* name, unsigned short id, const std::type_info& type,
                                  CPersistentTypeBase* factory);

    // Writes the id of the object's dynamic class; false (nothing written)
    // when the class is not registered.
    static bool MarkInstance(CPersistentStore& store, const CPersistentObjBase* object);
    // Reads an id; true only when the object's dynamic class is registered
    // under exactly that id.
    static bool VerifyInstance(CPersistentStore& store, CPersistentObjBase* object);
    // Reads an id and returns its factory; for an unknown id ten more bytes
    // are consumed and null is returned.
    static CPersistentTypeBase* GetPersistentType(CPersistentStore& store);

    // The id of a live object's dynamic class; false when it is not registered.
    static bool FindTypeId(const CPersistentObjBase* object, unsigned short& id);

    static IdCol& GetIdCol();
    static TypeIdCol& GetTypeIdCol();
    static NameToIdCol& GetNameToIdCol();
};

// Registers T under its id and name during static initialisation. Place it
// in the source file that defines T's Load and Store, so that any program
// using T also links its registration.
#define CVN_REGISTER_STORED_CLASS(T, Name, Id)                                                                         \
    namespace {                                                                                                        \
    CPersistentType<T> s_cvnType_##T(Id);                                                                              \
    [[maybe_unused]] const bool s_cvnRegistered_##T =                                                                  \
        (CTypeInfoRepository::RegisterClassInfo(Name, Id, typeid(T), &s_cvnType_##T), true);                           \
    }
