#pragma once

// The typed object old stores put after a media object's library path.

#include "Service/Persistence/CPersistentObjBase.h"

class MediaTestDescriptor : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 9903;
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
};
