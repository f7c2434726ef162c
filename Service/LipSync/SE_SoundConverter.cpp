#include "Service/LipSync/SE_SoundConverter.h"

SE_SoundConverterFactory* SE_SoundConverterFactory::_instance = nullptr;
