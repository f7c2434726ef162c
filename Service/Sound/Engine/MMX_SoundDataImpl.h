#pragma once

// The bytes of a sound file as the engine keeps them: a plain block that
// takes imports only while the media layer can decode them.

#include "Service/Sound/SE_SoundData.h"

class MMX_SoundDataImpl : public SE_SoundDataBlock
{
public:
    bool ImportFile_priv(const PL_FileSpec& file) override;
    bool ImportFile_priv(const char* bytes, unsigned long size) override;
};

class MMX_SoundDataFactory : public SE_SoundDataAbstrFactory
{
public:
    SE_SoundDataImplIntrf* CreateSoundData() override;
    // The argument is not used: every sound gets a block of its own.
    SE_SoundDataImplIntrf* CreateSoundData(SE_SoundDataImplIntrf* like) override;
};
