#pragma once

// Small stored classes and helpers shared by the persistence tests.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Test ids lie in a range the system never assigns.
enum : unsigned short { kPointId = 900, kBoxId = 901, kOtherId = 902, kTwiceA = 903, kTwiceB = 904 };

// A value with an int and a float: body of 8 bytes.
struct TestPoint : CPersistentObjBase
{
    int x = 0;
    float y = 0;
    void Load(CPersistentStore& s) override { s >> x >> y; }
    void Store(CPersistentStore& s) const override { s << x << y; }
};

// Holds a shared reference to another object, written through the store's table.
struct TestBox : CPersistentObjBase
{
    CPersistentObjBase* inner = nullptr;
    bool ownsInner = false;
    ~TestBox() override
    {
        if (ownsInner)
            delete inner;
    }
    void Load(CPersistentStore& s) override { inner = s.LoadRegisteredObj(); }
    void Store(CPersistentStore& s) const override { s.StoreRegisteredObj(inner); }
};

struct TestOther : CPersistentObjBase
{
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
};

// Registered under two ids.
struct TestTwice : CPersistentObjBase
{
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
};

// Never registered.
struct TestUnregistered : CPersistentObjBase
{
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
};

// A body that fails half way.
struct TestFailing : CPersistentObjBase
{
    static int alive;
    TestFailing() { ++alive; }
    ~TestFailing() override { --alive; }
    void Load(CPersistentStore& s) override
    {
        int x;
        s >> x >> x;
    }
    void Store(CPersistentStore& s) const override { s << 1; }
};
enum : unsigned short { kFailingId = 905 };
