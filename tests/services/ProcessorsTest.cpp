// The processors a change may run on are those this process is allowed, not all the machine has.
#include "Processors.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>

namespace {

// What the service says on a thread of its own confined to `allowed`.
unsigned processorsOnThreadConfinedTo(const cpu_set_t& allowed) {
    unsigned told = 0;
    std::thread([&] {
        ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
        told = ProcessorsToRunOn();
    }).join();
    return told;
}

TEST(Processors, AreThoseThisProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(ProcessorsToRunOn(), static_cast<unsigned>(CPU_COUNT(&all)));

    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    EXPECT_EQ(processorsOnThreadConfinedTo(one), 1u);
}

} // namespace
