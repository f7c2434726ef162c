/*
 * Registers MediaTestDescriptor under its class name and type id 9903.
 */
#include "Service/Scene/tests/MediaTestDescriptor.h"

#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(MediaTestDescriptor, "MediaTestDescriptor", MediaTestDescriptor::kTypeId)
