/*
 * Defines the single global style notifier, with a defaulted constructor and destructor.
 */
#include "Service/Geometry/GR_ElementStyleObservable.h"

GR_ElementStyleObservable::GR_ElementStyleObservable() = default;
GR_ElementStyleObservable::~GR_ElementStyleObservable() = default;

GR_ElementStyleObservable GR_GlobalElementStyleObservable;
