#pragma once
// How this launcher process was started, and whether a start it made failed: the front end sets
// it, and the update window opens on its failure dialog when a start already failed.
#include <cstdint>

enum LaunchState : std::int32_t {
  kOrdinaryStart = 0,
  kUpdateCopyStart = 2,  // started with the hand-over payload by the update's first process
  kLaunchFailed = 3,     // starting the core client or the update copy failed (scene 1002 reported)
};
