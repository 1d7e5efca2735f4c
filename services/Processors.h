// How many processors this program's threads may run on.
#pragma once

// The processors this process may be scheduled on: fewer than the machine has when it is
// confined to some (a container, `taskset`, a job object). At least 1.
unsigned ProcessorsToRunOn();
