#pragma once

// The eight sharing flags of a follow relation as whole numbers (1 shared, 0 not), as the
// follower row and the person's detail carry them.

#include <cstdint>

struct WecareCareFlags {
  int64_t careBloodPressure = 0;
  int64_t careBreathRate = 0;
  int64_t careEcg = 0;
  int64_t careFatigue = 0;
  int64_t careHeartRate = 0;
  int64_t careMood = 0;
  int64_t careSleepQuality = 0;
  int64_t careSteps = 0;
};
