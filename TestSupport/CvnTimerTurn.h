#pragma once

// Waiting in a test on the program's own timers rather than on the clock.

// Runs the event loop until a single-shot timer, started now a little
// longer than `milliseconds` (the slack a coarse timer may take), fires. Qt
// fires timers in the order they fall due, so by then every timer of that
// length or less started before this call has had its turn: what it was to
// do is done, or it was never armed.
void CvnRunTimersStartedBefore(int milliseconds);

// Runs the posted events and every single-shot timer already started that
// falls due within `withinMs`: QTimer::singleShot's, and single-shot QTimers
// that the application object or a window owns. What they were to do is
// done when it returns; it waits only as long as the last of them needs.
// Repeating timers, and single shots due later, keep their own time.
void CvnRunStartedSingleShots(int withinMs);
