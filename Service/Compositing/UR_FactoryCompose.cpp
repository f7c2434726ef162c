#include "Service/Compositing/UR_Factory.h"

#include "Service/Compositing/AS_DSComposeLevelAbstract.h"

AS_DSComposeLevelAbstract* UR_Factory::MakeComposeStrategy(AS_DopeSheetLevelType, AS_DopeSheetCompositor*)
{
    return nullptr;
}
