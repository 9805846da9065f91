// The replacement that ignores case, in the Windows-1252 code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The lower-case partner of a Windows-1252 byte; other bytes map to themselves.
unsigned char kleineletter(unsigned char byte);

// Where a long replacement hands over what it has so far, so that a line
// whose new texts make it very long never has to be held whole.
class Afvoer {
public:
    explicit Afvoer(std::size_t drempel) : drempel_(drempel) {}
    virtual ~Afvoer() = default;
    std::size_t drempel() const { return drempel_; }
    // Takes `uit` (at least drempel() bytes) and leaves it empty.
    virtual void neem(std::string& uit) = 0;

private:
    std::size_t drempel_;
};

// Appends `regel` to `uit` with every occurrence of `oud` (any case, leftmost
// first, not overlapping) replaced by `nieuw` as stored. An empty `oud`
// leaves the line unchanged. Time linear in the line and the text written,
// whatever `oud` holds; with an `afvoer`, `uit` is handed over whenever it
// reaches the afvoer's threshold.
void vervangzondercase(std::string_view regel, std::string_view oud, std::string_view nieuw,
                       std::string& uit, Afvoer* afvoer = nullptr);
