// Gathering per line of a stretch the lowest entry that a search meets in it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A line, within a stretch of lines, that an entry rewrites.
struct Regeltreffer {
    std::size_t begin;   // offset of the line's first byte in the stretch
    std::size_t lengte;  // its line feed included
    int nummer;          // the entry, 1-based
};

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
