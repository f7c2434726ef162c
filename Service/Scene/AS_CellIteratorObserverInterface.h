#pragma once

#include <cstdint>

// What a cell-iterator notification carries: a state and three integers
// whose meaning belongs to the sending and receiving views (the second is
// used as a flag, the last is read by storyline playback).
struct AS_CellIteratorObserverData
{
    enum State : std::int32_t {
        ePositionMoved = 0, // the current cell moved, the selection did not change
        eTransitionPlaybackStep = 1,
        eSelectionChanged = 2,
        eGeneralUpdate = 3,         // new document, light-table switch and the like
        ePlaybackFrameAdvanced = 4, // interactive playback moved on one frame
        ePlaybackControlsStep = 5,  // stepped or jumped with the playback controls
        ePlaybackStopped = 6,
    };

    AS_CellIteratorObserverData() = default;
    explicit AS_CellIteratorObserverData(State s)
        : state(s)
    {}

    State state = ePositionMoved;
    std::int32_t value = -1;
    std::int32_t flag = 0;
    std::int32_t extra = 0;
};

// Views and panels that follow the application's current cell implement
// this and attach themselves to AS_GlobalCellIteratorObservable.
class AS_CellIteratorObserverInterface
{
public:
    virtual ~AS_CellIteratorObserverInterface() = default;
    virtual void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) = 0;
};
