// Lines within a stretch of text: finding their ends, counting them, and
// gathering per line the lowest entry that a search meets in it.
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

// An entry of a table: two ranges of one table line.
struct Ingang {
    std::string_view oud;
    std::string_view nieuw;
};

// A line, within a stretch of lines, that an entry rewrites.
struct Regeltreffer {
    std::size_t begin;   // offset of the line's first byte in the stretch
    std::size_t lengte;  // its line feed included
    int nummer;          // the entry, 1-based
};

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

// Takes the entries a search meets, by position in the stretch and in
// increasing order of position, and appends each line met with the lowest
// of its entries. Finding the lines costs one pass over the stretch in all.
// A search that ends well calls sluit() for the last line; nothing is
// appended when it is left otherwise (by an exception, or given up), as
// appending may run out of memory, which a destructor cannot report.
class Regelkeuze {
public:
    Regelkeuze(std::string_view regels, std::vector<Regeltreffer>& uit) : regels_(regels), uit_(uit) {}
    Regelkeuze(const Regelkeuze&) = delete;
    Regelkeuze& operator=(const Regelkeuze&) = delete;

    void meld(std::size_t positie, int nummer) {
        if (positie >= einde_) begin(positie, nummer);
        else if (nummer < beste_) beste_ = nummer;
    }
    // The lowest entry met so far in the line at `positie`, or 0.
    int beste(std::size_t positie) const { return positie < einde_ ? beste_ : 0; }
    // Appends the line now open; nothing after this.
    void sluit() {
        if (beste_) uit_.push_back({begin_, einde_ - begin_, beste_});
        beste_ = 0;
    }

private:
    void begin(std::size_t positie, int nummer);

    std::string_view regels_;
    std::vector<Regeltreffer>& uit_;
    std::size_t begin_ = 0, einde_ = 0;  // the open line, none while einde_ is 0
    int beste_ = 0;
};
