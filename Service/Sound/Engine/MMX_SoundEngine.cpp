#include "Service/Sound/Engine/MMX_SoundEngine.h"

#include "Service/Sound/Engine/MMX_SoundBuffer.h"
#include "Service/Sound/Engine/MMX_SoundDataImpl.h"

void MMX_SoundEngine::Install()
{
    static MMX_SoundDataFactory dataFactory;
    static MMX_SoundBufferFactory bufferFactory;
    SE_SoundDataAbstrFactory::m_impl = &dataFactory;
    SE_SoundBufferFactoryAbstract::m_impl = &bufferFactory;
}
