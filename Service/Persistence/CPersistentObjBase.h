#pragma once

class CPersistentStore;

// Base of every class whose objects are written into an object stream and
// read back from one. A class need not be registered to derive from it; only
// registered classes can be written as typed objects.
class CPersistentObjBase
{
public:
    virtual void Load(CPersistentStore& store) = 0;
    virtual void Store(CPersistentStore& store) const = 0;
    virtual ~CPersistentObjBase() = default;

    // Typed-object helpers (the 16-bit type id in front of the body).
    void StoreObject(CPersistentStore& store) const;
    void LoadObject(CPersistentStore& store);
    // A new object of whatever registered class the stream holds; the caller owns it.
    static CPersistentObjBase* LoadDynamic(CPersistentStore& store);
};
