#include "Service/Scene/tests/SceneTestLevel.h"

#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(SceneTestLevel, "SceneTestLevel", SceneTestLevel::kTypeId)
