#pragma once

// Drag payloads hold typed objects inside typed objects; outside bytes could
// nest them until the stack runs out. Readers of containers hold a guard
// while they read their entries, and too deep a nesting is damaged data.

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

class DD_NestingGuard
{
public:
    static constexpr int kMostNesting = 16;

    explicit DD_NestingGuard(CPersistentStore& store)
    {
        if (++Depth() > kMostNesting) {
            --Depth();
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
        }
    }
    ~DD_NestingGuard() { --Depth(); }
    DD_NestingGuard(const DD_NestingGuard&) = delete;
    DD_NestingGuard& operator=(const DD_NestingGuard&) = delete;

private:
    static int& Depth()
    {
        thread_local int depth = 0;
        return depth;
    }
};
