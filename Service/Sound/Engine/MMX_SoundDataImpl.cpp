/*
 * Both imports call the base block only after the media layer's start-up has returned 0, so a
 * failed start-up gives false with nothing imported; the factory makes a new block for each call.
 */
#include "Service/Sound/Engine/MMX_SoundDataImpl.h"

#include "Service/Media/QT_Init.h"

bool MMX_SoundDataImpl::ImportFile_priv(const PL_FileSpec& file)
{
    return QT_Init::InitQTML() == 0 && SE_SoundDataBlock::ImportFile_priv(file);
}

bool MMX_SoundDataImpl::ImportFile_priv(const char* bytes, unsigned long size)
{
    return QT_Init::InitQTML() == 0 && SE_SoundDataBlock::ImportFile_priv(bytes, size);
}

SE_SoundDataImplIntrf* MMX_SoundDataFactory::CreateSoundData()
{
    return new MMX_SoundDataImpl;
}

SE_SoundDataImplIntrf* MMX_SoundDataFactory::CreateSoundData(SE_SoundDataImplIntrf*)
{
    return new MMX_SoundDataImpl;
}
