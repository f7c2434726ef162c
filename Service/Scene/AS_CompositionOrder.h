#pragma once

// AS_CompositionOrder: the level tree of a scene: in which order its levels
// are put together. So far it holds no levels.
class AS_CompositionOrder
{
public:
    virtual ~AS_CompositionOrder();
};
