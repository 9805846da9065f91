// Lines within a stretch of text: finding their ends, going through them,
// counting them. (The lowest entry per line: regelkeuze.h.)
#pragma once

#include "ingang.h"
#include "regelkeuze.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

// Just after the first line feed in [p, einde), or einde when there is none.
inline const char* nalf(const char* p, const char* einde) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(einde - p));
    return lf ? static_cast<const char*>(lf) + 1 : einde;
}

// The lines of a stretch in order, each with its line feed (the last one
// may lack it): for (std::string_view regel : Regels(stuk)).
class Regels {
public:
    explicit Regels(std::string_view stuk) : begin_(stuk.data()), einde_(stuk.data() + stuk.size()) {}

    class iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const char* p, const char* einde) : p_(p), e_(p == einde ? einde : nalf(p, einde)), einde_(einde) {}
        std::string_view operator*() const { return {p_, static_cast<std::size_t>(e_ - p_)}; }
        iterator& operator++() {
            p_ = e_;
            e_ = p_ == einde_ ? einde_ : nalf(p_, einde_);
            return *this;
        }
        iterator operator++(int) {
            iterator oud = *this;
            ++*this;
            return oud;
        }
        bool operator==(const iterator& ander) const { return p_ == ander.p_; }

    private:
        const char* p_ = nullptr;
        const char* e_ = nullptr;
        const char* einde_ = nullptr;
    };

    iterator begin() const { return {begin_, einde_}; }
    iterator end() const { return {einde_, einde_}; }

private:
    const char* begin_;
    const char* einde_;
};
static_assert(std::forward_iterator<Regels::iterator>);

// The last line feed in [begin, begin + n), or null.
const char* vorigelf(const char* begin, std::size_t n);
// The number of line feeds in [begin, einde).
std::size_t telregels(const char* begin, const char* einde);
// True when every line in the stretch (the last may lack its line feed) is
// shorter than `maxstartposities`, so that `bevat` cannot overflow on it.
bool allekort(std::string_view regels);
