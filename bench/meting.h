// Running a program as a child and measuring it: wall time, peak memory,
// exit status; the machine it ran on; a work folder removed afterwards.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct Meting {
    double seconden = 0;
    double cpuseconden = 0;  // user + system time of the child and its threads
    long piekkb = 0;
    int status = 0;
};

// Runs `argv` with its standard output into `uit`, and its standard error
// into `fout` where one is given.
Meting voeruit(const std::vector<std::string>& argv, const std::filesystem::path& uit = "/dev/null",
               const std::vector<std::string>& omgeving = {}, const std::filesystem::path& fout = {});

// The round of median time, with the median CPU time and the highest peak
// of all rounds.
Meting mediaan(std::vector<Meting> v);

template <typename F>
Meting herhaal(int rondes, F&& ronde) {
    std::vector<Meting> v;
    for (int i = 0; i < rondes; ++i) v.push_back(ronde());
    return mediaan(std::move(v));
}

// "AMD EPYC, 15 logische cores, 24 GB geheugen, Linux 6.18": what a
// reader needs to weigh the figures; a field the system does not tell is
// "onbekend".
std::string machine();
// The load averages of 1, 5 and 15 minutes.
std::string belasting();

class Werkmap {
public:
    explicit Werkmap(const std::filesystem::path& onder);
    ~Werkmap();
    Werkmap(const Werkmap&) = delete;
    Werkmap& operator=(const Werkmap&) = delete;
    std::filesystem::path operator/(const std::string& naam) const { return pad_ / naam; }
    const std::filesystem::path& pad() const { return pad_; }

private:
    std::filesystem::path pad_;
};

// Ends the bench with `tekst`: thrown up to main(), so that the work folder
// is removed on the way, as std::exit would not.
struct Benchfout : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void stop(const std::string& tekst);
