/*
 * Points the abstract factories and the player manager at function-local statics, which are built
 * on the first Install and must not be deleted through those pointers. Installing again sets the
 * same pointers. Shutdown closes the audio library even when no manager is installed.
 */
#include "Service/Sound/Engine/MMX_SoundEngine.h"

#include "Service/Sound/Engine/MMX_SoundBuffer.h"
#include "Service/Sound/Engine/MMX_SoundDataImpl.h"
#include "Service/Sound/Engine/MMX_SoundPlayerManager.h"

#include "Platform/Audio/PLA_AudioStream.h"

void MMX_SoundEngine::Install()
{
    static MMX_SoundDataFactory dataFactory;
    static MMX_SoundBufferFactory bufferFactory;
    SE_SoundDataAbstrFactory::m_impl = &dataFactory;
    SE_SoundBufferFactoryAbstract::m_impl = &bufferFactory;
    static MMX_SoundPlayerManager playerManager;
    SE_SoundPlayerManagerAbstract::m_impl = &playerManager;
}

void MMX_SoundEngine::Shutdown()
{
    // The players go before the audio library they play through.
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
    PLA_Audio::Terminate();
}
