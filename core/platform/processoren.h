// How many processors this process may run on: no more threads than that are
// worth starting.
#pragma once

#include <filesystem>

// The processors the process's affinity allows (taskset, a container's
// cpuset), no more than a CPU quota of its cgroup gives (cgroup v2
// "cpu.max", rounded up), and no more than the machine has. At least 1.
unsigned bruikbareprocessoren() noexcept;

// The bound that the "cpu.max" files of `map` and of each folder above it up
// to `wortel` (both included) set: the lowest quota over period, rounded up;
// 0 when none sets one ("max", or no such file).
unsigned cgroupquotum(const std::filesystem::path& map, const std::filesystem::path& wortel);
