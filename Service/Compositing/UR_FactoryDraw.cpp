#include "Service/Compositing/UR_Factory.h"

#include "Service/Compositing/AS_DSDrawLevelAbstract.h"

AS_DSDrawLevelAbstract* UR_Factory::MakeDrawStrategy(AS_DopeSheetLevelType, AS_DopeSheetRenderer*)
{
    return nullptr;
}
