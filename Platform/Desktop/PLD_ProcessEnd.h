#pragma once

// The end of the process once the program has nothing left to do.

namespace PLD_ProcessEnd {

// Whether EndNow ends the process: not under the leak checker, which looks
// at what the whole teardown leaves.
bool EndsAtOnce();

// Flushes the C streams, then ends the process with `code` without running
// the teardown: the threads still running (the renderers' and the OpenGL
// driver's workers) go with it together instead of being joined one after
// another, each waiting for a processor on a busy machine. Returns when
// EndsAtOnce is false. Only for when everything the user keeps is on disk.
void EndNow(int code);

} // namespace PLD_ProcessEnd
