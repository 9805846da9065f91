/*
 * Cuts the input into whole lines: heleregels() returns views into the block, and only a line
 * crossing a block edge is copied, into rest_. Per block the order is volgende(), sluitregel(),
 * heleregels(), bewaarrest(); without the last the tail is lost, as volgende() resets positie_.
 */
#include "blokkenlezer.h"

#include "regelhulp.h"

#include <cstring>
#include <utility>

bool Blokkenlezer::volgende() {
    // The input is larger than its size said: whole blocks from now on.
    const bool groei = blok_ == eerste_.get() && n_ == eerstegrootte_ && eerstegrootte_ < blokgrootte;
    // n_ is still the old block's length here.
    voor_ += n_;
    positie_ = 0;
    if (vooruit_) {
        blok_ = std::exchange(vooruit_, nullptr);
        n_ = vooruitn_;
        if (vooruitfout_) std::rethrow_exception(std::exchange(vooruitfout_, nullptr));
    } else {
        if (groei) {
            // Frees the block blok_ points into; its tail must already be in rest_.
            eerste_ = nieuwblok();
            eerstegrootte_ = blokgrootte;
            blok_ = eerste_.get();
        }
        // To the end, whatever the size said.
        n_ = in_.lees(blok_, ruimte(blok_));
    }
    return n_ != 0;
}

void Blokkenlezer::leesvooruit() {
    if (!tweede_) tweede_ = nieuwblok();
    // The buffer not in use, so views into the current block stay valid.
    vooruit_ = blok_ == eerste_.get() ? tweede_.get() : eerste_.get();
    vooruitn_ = 0;
    try {
        vooruitn_ = in_.lees(vooruit_, ruimte(vooruit_));
    } catch (...) {
        vooruitfout_ = std::current_exception();
    }
}

void Blokkenlezer::verleng(const char* a, const char* b) {
    // With grens_ 10 and 6 bytes held, 3 more fit and 4 throw.
    const std::size_t erbij = static_cast<std::size_t>(b - a);
    // Stopped before it is held any longer.
    if (rest_.size() + erbij >= grens_) throw Regeltelang{rest_.size() + erbij};
    rest_.append(a, b);
}

std::string Blokkenlezer::sluitregel() {
    if (rest_.empty()) return {};
    const char* einde = blok_ + n_;
    const char* tot = nalf(blok_, einde);
    verleng(blok_, tot);
    positie_ = static_cast<std::size_t>(tot - blok_);
    if (rest_.back() != '\n') return {};
    std::string regel = std::move(rest_);
    // A moved-from string's content is unspecified.
    rest_.clear();
    return regel;
}

std::string_view Blokkenlezer::heleregels() {
    const char* begin = blok_ + positie_;
    // Without a line feed positie_ stays, so bewaarrest() carries everything from there over.
    const char* lf = vorigelf(begin, n_ - positie_);
    if (!lf) return {};
    positie_ = static_cast<std::size_t>(lf + 1 - blok_);
    return {begin, static_cast<std::size_t>(lf + 1 - begin)};
}

void Blokkenlezer::bewaarrest() {
    verleng(blok_ + positie_, blok_ + n_);
    positie_ = n_;
}
