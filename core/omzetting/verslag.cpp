#include "verslag.h"

#include "windows1252.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace {

constexpr std::string_view kop = "Bestand;Regel;Tabelregel;Oude tekst;Nieuwe tekst;Regel voor het omzetten\r\n";

// A text field cut to verslagtekens characters and then followed by the
// code page's "…"; in double quotes, a quote in it doubled, where it holds
// what would end the field otherwise.
void veld(std::string_view tekst, std::string& uit) {
    const bool afgekapt = tekst.size() > verslagtekens;
    if (afgekapt) tekst = tekst.substr(0, verslagtekens);
    if (tekst.find_first_of(";\"\r\n") == std::string_view::npos) {
        uit.append(tekst);
        if (afgekapt) uit += '\x85';
        return;
    }
    uit += '"';
    for (const char* p = tekst.data(), *e = p + tekst.size(); p < e;) {
        const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(e - p)));
        if (!q) {
            uit.append(p, e);
            break;
        }
        uit.append(p, q + 1);
        uit += '"';
        p = q + 1;
    }
    if (afgekapt) uit += '\x85';
    uit += '"';
}

void getal(std::uint64_t n, std::string& uit) {
    char tekens[24];
    const auto r = std::to_chars(tekens, tekens + sizeof tekens, n);
    uit.append(tekens, r.ptr);
}

// The line without its line end: LF, and a CR just before it.
std::string_view zonderregeleinde(std::string_view regel) {
    if (!regel.empty() && regel.back() == '\n') regel.remove_suffix(1);
    if (!regel.empty() && regel.back() == '\r') regel.remove_suffix(1);
    return regel;
}

}  // namespace

Verslagrijen::Verslagrijen(std::string_view invoer, const std::vector<Ingang>& ingangen,
                           std::vector<int> tabelregels)
    : gebruikt_(std::make_unique<std::atomic<bool>[]>(ingangen.size())) {
    veld(windows1252vanutf8(invoer), bestand_);
    bestand_ += ';';
    ingang_.reserve(ingangen.size());
    for (std::size_t k = 0; k < ingangen.size(); ++k) {
        std::string i = ";";
        if (k < tabelregels.size() && tabelregels[k] > 0) getal(static_cast<std::uint64_t>(tabelregels[k]), i);
        i += ';';
        veld(ingangen[k].oud, i);
        i += ';';
        veld(ingangen[k].nieuw, i);
        i += ';';
        ingang_.push_back(std::move(i));
    }
}

void Verslagrijen::markeer(int nummer) const {
    std::atomic<bool>& g = gebruikt_[static_cast<std::size_t>(nummer - 1)];
    // Read first: a flag set already stays in every thread's cache.
    if (!g.load(std::memory_order_relaxed)) g.store(true, std::memory_order_relaxed);
}

void Verslagrijen::rij(std::uint64_t regel, std::string_view tekst, int nummer, std::string& uit) const {
    uit += bestand_;
    getal(regel, uit);
    if (nummer > 0) {
        uit += ingang_[static_cast<std::size_t>(nummer - 1)];
        markeer(nummer);
    } else {
        uit += ";;;;";
    }
    veld(zonderregeleinde(tekst), uit);
    uit += "\r\n";
}

bool Verslagrijen::rijen(std::string_view regels, const std::vector<Regeltreffer>& treffers, Stand& stand,
                         std::string& uit, std::size_t grens) const {
    const char* begin = regels.data();
    const std::size_t n = regels.size();
    while (stand.positie < n) {
        if (uit.size() >= grens) return false;
        const std::size_t p = stand.positie;
        int nummer = 0;
        std::size_t e;
        if (stand.treffer < treffers.size() && treffers[stand.treffer].begin == p) {
            const Regeltreffer& t = treffers[stand.treffer++];
            nummer = t.nummer;
            e = p + t.lengte;
        } else {
            const void* lf = std::memchr(begin + p, '\n', n - p);
            e = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) + 1 : n;
        }
        rij(++stand.regel, std::string_view(begin + p, e - p), nummer, uit);
        stand.positie = e;
    }
    return true;
}

Verslag::Verslag(const std::filesystem::path& pad)
    : uit_(pad, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::group_read | std::filesystem::perms::others_read) {
    uit_.schrijf(kop.data(), kop.size());
}

void Verslag::schrijf(const char* data, std::size_t grootte) {
    if (!fout_.empty()) return;
    try {
        uit_.schrijf(data, grootte);
    } catch (const Bestandsfout& f) {
        fout_ = f.what();
    }
}

void Verslag::terug(std::uint64_t lengte) {
    if (!fout_.empty()) return;
    try {
        uit_.kortin(lengte);
    } catch (const Bestandsfout& f) {
        fout_ = f.what();
    }
}

std::string aantalmet(std::uint64_t n, const char* enkelvoud, const char* meervoud) {
    return std::to_string(n) + " " + (n == 1 ? enkelvoud : meervoud);
}

std::string samenvatting(const Verslag::Bestand& b) {
    return aantalmet(b.regels, "regel", "regels") + ": " + std::to_string(b.omgezet) + " omgezet, " +
           std::to_string(b.regels - b.omgezet) + " ongewijzigd";
}
