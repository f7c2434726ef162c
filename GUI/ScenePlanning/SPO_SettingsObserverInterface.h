#pragma once

// What the observers of the scene-planning settings hear: a kind, 6 for
// the playback start frame, 7 for the playback end frame, 8 for the free
// range switch. Any other kind asks the views to redraw.

#include <cstdint>

struct SPO_SettingsUpdateData
{
    enum enKind : std::int32_t {
        eRedraw = 0,
        ePlaybackStartFrameChanged = 6,
        ePlaybackEndFrameChanged = 7,
        ePlaybackFreeRangeChanged = 8,
    };

    std::int32_t kind = eRedraw;
};

class SPO_SettingsObserverInterface
{
public:
    virtual ~SPO_SettingsObserverInterface() = default;
    virtual void OnUpdateSPSettings(const SPO_SettingsUpdateData& data) = 0;
};
