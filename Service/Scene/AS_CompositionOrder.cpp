#include "Service/Scene/AS_CompositionOrder.h"

AS_CompositionOrder::~AS_CompositionOrder() = default;
