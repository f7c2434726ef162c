/*
 * Defines the shared manager pointer, which stays null until one is installed.
 */
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"

SE_SoundPlayerManagerAbstract* SE_SoundPlayerManagerAbstract::m_impl = nullptr;
