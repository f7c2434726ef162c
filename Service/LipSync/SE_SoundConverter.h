#pragma once

// The lip-sync converter: recognises a clip's sound and writes one mouth
// code per frame into the clip (1-7 for A-G, 8 for X). The recogniser
// installs its factory; the scene model calls it through this interface.

#include <memory>

class AS_DopeSheetSoundCell;

class SE_SoundConverterProgressIntrf
{
public:
    virtual ~SE_SoundConverterProgressIntrf() = default;
    // 0 to 1; false asks the converter to stop.
    virtual bool Progress(double fraction) = 0;
};

class SE_SoundConverter
{
public:
    virtual ~SE_SoundConverter() = default;
    // On success the clip's codes are cleared as valid, then one code per
    // frame from its start frame is set; on failure they are cleared as not
    // valid. Returns the frames written, 0 on failure.
    virtual int CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double frameRate,
                                   SE_SoundConverterProgressIntrf* progress) = 0;
};

class SE_SoundConverterFactory
{
public:
    virtual ~SE_SoundConverterFactory() = default;
    virtual std::shared_ptr<SE_SoundConverter> Converter() = 0;

    // Installed by the recogniser; null until then.
    static SE_SoundConverterFactory* _instance;
};
