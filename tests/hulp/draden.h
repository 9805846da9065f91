// The threads of this process as Linux lists them, and the signals each
// blocks: to see that the threads a run starts leave signals to the thread
// that began it.
#pragma once

#include "tijdelijkemap.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The ids of the process's threads (/proc/self/task).
inline std::vector<long> draden() {
    std::vector<long> uit;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        uit.push_back(std::atol(e.path().filename().c_str()));
    return uit;
}

// The signals from outside that thread `draad` does not block, and the
// signals of a fault that it does block, as "SIGINT, ..."; "" when it blocks
// just the former.
inline std::string verkeerdgeblokkeerd(long draad) {
    const std::string status = leesbestand("/proc/self/task/" + std::to_string(draad) + "/status");
    const std::size_t p = status.find("\nSigBlk:");
    if (p == std::string::npos) return "geen SigBlk";
    const unsigned long long masker = std::strtoull(status.c_str() + p + 8, nullptr, 16);
    std::string uit;
    const auto geblokkeerd = [&](int s) { return (masker >> (s - 1) & 1) != 0; };
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGPIPE})
        if (!geblokkeerd(s)) uit += (uit.empty() ? "" : ", ") + std::string(strsignal(s)) + " niet";
    if (geblokkeerd(SIGSEGV)) uit += (uit.empty() ? "" : ", ") + std::string("SIGSEGV wel");
    return uit;
}
