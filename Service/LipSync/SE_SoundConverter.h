#pragma once

// The lip-sync converter: recognises clips' sound and writes one mouth code
// per frame into each clip (1-7 for A-G, 8 for X, 0 none). The recogniser
// installs its factory; the scene model, the sound editor and the lip-sync
// panel call it through these interfaces only.

#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <vector>

class AS_DopeSheetSoundCell;

// What a computation reports to: one bar of 100 units per sound buffer.
class SE_SoundConverterProgressIntrf
{
public:
    virtual ~SE_SoundConverterProgressIntrf() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetBuffNumber(int count) = 0;
    // Starts the next buffer, of max steps.
    virtual void SetMax(int max) = 0;
    // False: the user cancelled.
    virtual bool StepTo(int value) = 0;
};

class SE_SoundConverter : public UT_ShareBase
{
public:
    ~SE_SoundConverter() override = default;
    // Both do nothing here. Callers read the outcome from the clips: their
    // lip-sync flag and codes.
    virtual void CoreLipSyncCompute(std::vector<AS_DopeSheetSoundCell*>& clips, double fps,
                                    SE_SoundConverterProgressIntrf* progress);
    virtual void CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double fps, SE_SoundConverterProgressIntrf* progress);
};

class SE_SoundConverterFactory
{
public:
    virtual ~SE_SoundConverterFactory() = default;
    virtual UT_SharedPtr<SE_SoundConverter> Converter() = 0;

    // Installed by the recogniser at start-up; null until then.
    static SE_SoundConverterFactory* _instance;
};
