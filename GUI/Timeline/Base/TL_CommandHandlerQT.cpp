/*
 * Names the handler "TimeLine" before registering it as an action target, and unregisters it on
 * destruction.
 */
#include "GUI/Timeline/Base/TL_CommandHandlerQT.h"

#include "GUI/Windows/Commands/GUT_ActionTarget.h"

TL_CommandHandlerQT::TL_CommandHandlerQT()
{
    setObjectName(QStringLiteral("TimeLine"));
    GUT_ActionTargetList::RegisterTarget(this);
}

TL_CommandHandlerQT::~TL_CommandHandlerQT()
{
    GUT_ActionTargetList::UnregisterTarget(this);
}
