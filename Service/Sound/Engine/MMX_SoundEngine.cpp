#include "Service/Sound/Engine/MMX_SoundEngine.h"

#include "Service/Sound/Engine/MMX_SoundDataImpl.h"

void MMX_SoundEngine::Install()
{
    static MMX_SoundDataFactory dataFactory;
    SE_SoundDataAbstrFactory::m_impl = &dataFactory;
}
