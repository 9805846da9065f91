/*
 * Cuts the blocks of a source into lines ended by a LF and notes where the ";" of each line stand.
 * volgende() asks vul() for a block when the last one is used up, gathers a line that crosses
 * blocks in rest_, and then fills what the accessors report. The view of a line lasts until the
 * next volgende() at most.
 */
#include "tabellezer.h"

#include "bestanden.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

Tabellezer::Tabellezer(Tabelbron bron, std::size_t capaciteit) : bron_(std::move(bron)), capaciteit_(capaciteit) {}

bool Tabellezer::vul() {
    if (einde_) return false;  // a source is not asked again after its end
    const std::string_view blok = bron_();
    einde_ = blok.empty();
    p_ = blok.data();
    e_ = p_ + blok.size();
    return !blok.empty();
}

bool Tabellezer::volgende() {
    for (;;) {
        if (p_ == e_ && !vul()) return false;
        // Only at the start of a line: with bytes waiting in rest_, a LF here ends that line and
        // is not an empty one.
        if (rest_.empty()) {
            // Runs of empty lines at the speed of a byte compare.
            const char* q = p_;
            while (q < e_ && *q == '\n') ++q;
            regels_ += q - p_;
            p_ = q;
            if (p_ == e_) continue;
        }
        const auto* lf = static_cast<const char*>(std::memchr(p_, '\n', static_cast<std::size_t>(e_ - p_)));
        if (!lf) {
            // The next block invalidates these bytes, so they are copied; at the end of the source
            // they remain as the tail.
            rest_.append(p_, e_);
            p_ = e_;
            continue;
        }
        if (rest_.empty()) {
            regel_ = std::string_view(p_, static_cast<std::size_t>(lf + 1 - p_));
        } else {
            rest_.append(p_, lf + 1);
            lang_.swap(rest_);
            rest_.clear();
            regel_ = lang_;
        }
        p_ = lf + 1;
        nummer_ = ++regels_;
        break;
    }
    puntkommas_ = 0;
    plekken_.clear();
    // With room for 2 more entries, a line with four ";" stores two places and adds 2 to teveel_,
    // while puntkommas_ is 4 and laatste_ the place of the fourth.
    const std::size_t ruimte = capaciteit_ - std::min(gegeven_, capaciteit_);
    for (const char* p = regel_.data(), *e = p + regel_.size();
         (p = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(e - p)))); ++p) {
        const auto q = static_cast<std::size_t>(p - regel_.data());
        if (puntkommas_++ == 0) eerste_ = q;
        laatste_ = q;
        if (plekken_.size() < ruimte) plekken_.push_back(q);
    }
    gegeven_ += plekken_.size();
    if (puntkommas_ > plekken_.size()) {
        if (!eersteteveel_) eersteteveel_ = nummer_;
        teveel_ += static_cast<long long>(puntkommas_ - plekken_.size());
    }
    return true;
}

std::string Tabellezer::neemregel() {
    // The addresses tell whether the line lives in lang_, which may also still hold an earlier
    // long line.
    if (!lang_.empty() && regel_.data() == lang_.data()) {
        regel_ = {};
        return std::exchange(lang_, std::string());
    }
    return std::string(regel_);
}

Tabelbron bestandsbron(const std::filesystem::path& pad, std::function<std::FILE*()> open) {
    // std::function needs a callable that can be copied, so the file sits in a shared_ptr.
    return [pad, open = std::move(open), f = std::shared_ptr<std::FILE>(),
            blok = std::vector<char>()]() mutable -> std::string_view {
        if (!f) {
            f.reset(open(), &std::fclose);
            blok.resize(std::size_t{1} << 16);
        }
        errno = 0;
        const std::size_t n = std::fread(blok.data(), 1, blok.size(), f.get());
        if (std::ferror(f.get())) {
            const int fout = errno ? errno : EIO;
            f.reset();
            throw Bestandsfout(kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(fout)));
        }
        // Another call after this would open the file anew from its start; einde_ in vul()
        // prevents that.
        if (n == 0) f.reset();
        return {blok.data(), n};
    };
}

Tabelbron tekstbron(std::string_view tekst) {
    return [tekst]() mutable { return std::exchange(tekst, std::string_view()); };
}
