/*
 * Hands out identifiers by incrementing one plain static integer before use, which leaves 0 free
 * to mean none.
 */
#include "Service/Canvas/VS_CanvasObjId.h"

std::int32_t VS_CanvasObjIdFriend::_iGlobalId = 0;

VS_CanvasObjIdFriend::~VS_CanvasObjIdFriend() = default;

VS_CanvasObjId VS_CanvasObjIdFriend::GetUniqueId()
{
    return VS_CanvasObjId(++_iGlobalId);
}

void VS_CanvasObjIdFriend::ResetUniqueIdForTests()
{
    _iGlobalId = 0;
}
