#pragma once
// Letting the event loop run from inside a call, for code that waits without returning to it.

namespace platform {

// Serves what is ready, waiting at most maxWaitMs for something to arrive.
void runEventLoopOnce(int maxWaitMs);
// Keeps serving events and timers until ms have passed.
void runEventLoopFor(int ms);

} // namespace platform
