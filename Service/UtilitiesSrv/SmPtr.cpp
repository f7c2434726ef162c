#include "Service/UtilitiesSrv/SmPtr.h"

#include <utility>

namespace SmPtrDetail {

void ReleaseBlock(Block* block, bool owning)
{
    // Settle the block first: the object's destructor may release other
    // pointers to this same block.
    void* object = nullptr;
    if (owning && --block->ownerCount == 0)
        object = std::exchange(block->object, nullptr);
    void (*destroy)(void*) = block->destroy;
    if (--block->refCount == 0)
        delete block;
    if (object)
        destroy(object);
}

} // namespace SmPtrDetail
