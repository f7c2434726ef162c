/*
 * Registers the test level classes under their type ids, so stored records can name them.
 */
#include "Service/Scene/tests/SceneTestLevel.h"

#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(SceneTestLevel, "SceneTestLevel", SceneTestLevel::kTypeId)
CVN_REGISTER_STORED_CLASS(SceneTestClone, "SceneTestClone", SceneTestClone::kTypeId)
