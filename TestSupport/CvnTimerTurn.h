#pragma once

// Waiting in a test on the program's own timers rather than on the clock.

// Runs the event loop until a single-shot timer, started now a little
// longer than `milliseconds` (the slack a coarse timer may take), fires. Qt
// fires timers in the order they fall due, so by then every timer of that
// length or less started before this call has had its turn: what it was to
// do is done, or it was never armed.
void CvnRunTimersStartedBefore(int milliseconds);
