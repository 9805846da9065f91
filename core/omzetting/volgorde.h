// A run's output in the order of its input: the outputs of parts that
// threads made wait, in order, until what comes before them is out, and go
// out before anything written after them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// `Doel` has schrijf(const char*, std::size_t).
template <typename Doel>
class Volgorde {
public:
    explicit Volgorde(Doel* doel) : doel_(doel) {}

    // `deel` comes next after what waits; it stays as it is until written.
    void wacht(const std::string& deel) {
        if (!deel.empty()) wachtend_.push_back(&deel);
    }
    // What waits, then [data, data + n).
    void schrijf(const char* data, std::size_t n) {
        schrijfwachtend();
        if (n) doel_->schrijf(data, n);
    }
    void schrijfwachtend() {
        for (const std::string* w : wachtend_) doel_->schrijf(w->data(), w->size());
        wachtend_.clear();
    }

private:
    Doel* doel_;
    std::vector<const std::string*> wachtend_;
};
