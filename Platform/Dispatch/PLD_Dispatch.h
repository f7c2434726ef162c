#pragma once

// Dispatch: the one background queue of the program's default priority (a
// single worker thread, first in first out) and posts of work back to the
// main thread. Work posted to the main thread runs from its event loop, in
// the order posted; without an application object it is dropped.

#include <functional>

namespace PLD_Dispatch {

// Runs `work` on the worker thread after everything queued before it.
void Async(std::function<void()> work);

// Runs `work` on the main thread from its event loop.
void PostToMain(std::function<void()> work);

// Waits until the queue is empty and the worker idle, then stops the
// worker (the next Async starts a new one). Called on the main thread at
// exit; tests call it to wait for background work.
void Drain();

// Whether the caller runs on the queue's worker thread.
bool OnWorker();

} // namespace PLD_Dispatch
