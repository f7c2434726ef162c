#pragma once

// SE_SoundPlayerIntrf: a sound player as the rest of the sound code knows it.

class SE_SoundPlayerIntrf
{
public:
    virtual ~SE_SoundPlayerIntrf() = default;
};
