#include "verslag.h"

#include "signalenbuiten.h"
#include "verslagherkenning.h"
#include "windows1252.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Buffers kept for reuse: enough for every part of two stretches, so that
// no part grows a buffer of its own from nothing.
constexpr std::size_t bewaard = 20;

constexpr std::string_view kop = verslagkop;

// Whether a field that begins so would be a formula to a spreadsheet.
bool formulebegin(std::string_view tekst) {
    return !tekst.empty() && std::string_view("=+-@\t\r").find(tekst.front()) != std::string_view::npos;
}

// A text field cut to verslagtekens characters and then followed by the
// code page's "…"; in double quotes, a quote in it doubled, where it holds
// what would end the field otherwise or begins as a formula (then with "'"
// before it).
void veld(std::string_view tekst, std::string& uit, bool afkappen = true) {
    const bool afgekapt = afkappen && tekst.size() > verslagtekens;
    if (afgekapt) tekst = tekst.substr(0, verslagtekens);
    const bool formule = formulebegin(tekst);
    if (!formule && tekst.find_first_of(";\"\r\n") == std::string_view::npos) {
        uit.append(tekst);
        if (afgekapt) uit += '\x85';
        return;
    }
    uit += '"';
    if (formule) uit += '\'';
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

#ifdef __SSE2__
// The bytes [p, p + n) to `o` with each quote doubled, sixteen at a time;
// after each quote in them the rest of the sixteen goes one further, loaded
// again from p. So [p, p + n + 16) must be readable; what lies past p + n
// is not looked at. Marks in `bijzonder` the places of ";", quotes, CR and
// LF. Returns the end; may write 16 bytes past it.
char* verdubbelstukken(const char* p, std::size_t n, char* o, unsigned& bijzonder) {
    for (const char* e = p + n; p < e;) {
        const auto r = std::min<std::size_t>(16, static_cast<std::size_t>(e - p));
        const unsigned binnen = (1u << r) - 1;
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i q = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
        const __m128i s = _mm_or_si128(_mm_or_si128(q, _mm_cmpeq_epi8(x, _mm_set1_epi8(';'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')),
                                                    _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
        bijzonder |= static_cast<unsigned>(_mm_movemask_epi8(s)) & binnen;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
        unsigned m = static_cast<unsigned>(_mm_movemask_epi8(q)) & binnen;
        std::size_t d = 0;  // the chunk's bytes before d are in place, byte d goes to o
        while (m) {
            const auto i = static_cast<std::size_t>(__builtin_ctz(m));
            m &= m - 1;
            o += i + 1 - d;
            d = i + 1;
            *o++ = '"';
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + d)));
        }
        o += r - d;
        p += r;
    }
    return o;
}
#endif

// Copies `t` to `o` with each quote doubled; returns the end, and tells in
// `aanhalen` whether the field must stand in quotes: it holds ";", a quote,
// CR or LF. One pass, as a row's line is the bulk of the report. Bytes of
// the text's buffer up to `leesbaar` may be read past its end. May write up
// to 16 bytes past the end returned.
char* verdubbelaanhalingstekens(std::string_view t, char* o, bool& aanhalen, const char* leesbaar) {
#ifdef __SSE2__
    unsigned bijzonder = 0;
    const char* e = t.data() + t.size();
    if (leesbaar - e >= 16) {
        o = verdubbelstukken(t.data(), t.size(), o, bijzonder);
    } else {
        // From the text itself while 16 bytes past a chunk lie within it;
        // the rest, under 32 bytes, from a copy.
        const std::size_t voor = t.size() >= 32 ? (t.size() - 16) & ~std::size_t{15} : 0;
        o = verdubbelstukken(t.data(), voor, o, bijzonder);
        alignas(16) char staart[64] = {};
        std::memcpy(staart, t.data() + voor, t.size() - voor);
        o = verdubbelstukken(staart, t.size() - voor, o, bijzonder);
    }
    aanhalen = bijzonder != 0;
#else
    (void)leesbaar;
    aanhalen = false;
    for (const char c : t) {
        *o++ = c;
        if (c == '"') *o++ = '"';
        aanhalen = aanhalen || c == ';' || c == '"' || c == '\r' || c == '\n';
    }
#endif
    return o;
}

// The line without its line end: LF, and a CR just before it.
std::string_view zonderregeleinde(std::string_view regel) {
    if (!regel.empty() && regel.back() == '\n') regel.remove_suffix(1);
    if (!regel.empty() && regel.back() == '\r') regel.remove_suffix(1);
    return regel;
}

std::string geheugentekort(const std::string& naam) {
    return "Het verslag " + naam + " kan niet worden geschreven: er is niet genoeg geheugen vrij.";
}

// A report whose name ends in ".xlsx", in any case, is a workbook.
bool iswerkmap(const std::filesystem::path& pad) {
    std::string e = utf8vanpad(pad.extension());
    for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return e == ".xlsx";
}

}  // namespace

Verslagrijen::Verslagrijen(std::string_view invoer, const std::vector<Ingang>& ingangen,
                           std::vector<std::int64_t> tabelregels, const Verslag* verslag)
    : gebruikt_(std::make_unique<std::atomic<bool>[]>(ingangen.size())) {
    if (verslag && verslag->werkmap()) {
        std::uint64_t eerder = 0;
        for (const Verslag::Bestand& b : verslag->bestanden) eerder += b.regels;
        blad_ = std::make_unique<Werkbladrijen>(invoer, ingangen, tabelregels, verslagtekens, eerder,
                                                verslag->werkmap()->breedtes, verslag->werkmap()->teksten);
        return;
    }
    // Never cut: rows of two inputs must not come to name one file.
    veld(windows1252vanutf8(invoer), bestand_, false);
    bestand_ += ';';
    begin_.reserve(ingangen.size() + 1);
    begin_.push_back(0);
    for (std::size_t k = 0; k < ingangen.size(); ++k) {
        std::string& i = ingangen_;
        i += ';';
        if (k < tabelregels.size() && tabelregels[k] > 0) getal(static_cast<std::uint64_t>(tabelregels[k]), i);
        i += ';';
        veld(ingangen[k].oud, i);
        i += ';';
        veld(ingangen[k].nieuw, i);
        i += ';';
        begin_.push_back(i.size());
        grootsteingang_ = std::max(grootsteingang_, begin_[k + 1] - begin_[k]);
    }
}

void Verslagrijen::markeer(int nummer) const {
    std::atomic<bool>& g = gebruikt_[static_cast<std::size_t>(nummer - 1)];
    // Read first: a flag set already stays in every thread's cache.
    if (!g.load(std::memory_order_relaxed)) g.store(true, std::memory_order_relaxed);
}

std::size_t Verslagrijen::ruimte(std::size_t n) const {
    if (blad_) return blad_->ruimte(n);
    return bestand_.size() + 20 + grootsteingang_ + 2 * std::min(n, verslagtekens) + 6 + 16;
}

char* Verslagrijen::schrijfrij(char* o, std::uint64_t regel, std::string_view tekst, int nummer,
                               const char* leesbaar) const {
    // Written in place, within the bound ruimte() gives: a row has many
    // short pieces, and a line of a mapping file many quotes.
    if (blad_) {
        if (nummer > 0) markeer(nummer);
        return blad_->schrijfrij(o, regel, zonderregeleinde(tekst), nummer);
    }
    const auto k = static_cast<std::size_t>(nummer);
    const std::string_view ingang = nummer > 0 ? std::string_view(ingangen_).substr(begin_[k - 1], begin_[k] - begin_[k - 1])
                                               : std::string_view(";;;;");
    if (nummer > 0) markeer(nummer);
    tekst = zonderregeleinde(tekst);
    const bool afgekapt = tekst.size() > verslagtekens;
    if (afgekapt) tekst = tekst.substr(0, verslagtekens);
    std::memcpy(o, bestand_.data(), bestand_.size());
    o += bestand_.size();
    o = std::to_chars(o, o + 20, regel).ptr;
    std::memcpy(o, ingang.data(), ingang.size());
    o += ingang.size();
    // The opening quote on the chance that the field needs it, as lines of
    // a mapping file mostly do; taken back when it does not.
    *o = '"';
    const bool formule = formulebegin(tekst);
    if (formule) o[1] = '\'';
    bool aanhalen = false;
    char* na = verdubbelaanhalingstekens(tekst, o + 1 + formule, aanhalen, leesbaar);
    aanhalen = aanhalen || formule;
    if (aanhalen) {
        o = na;
    } else {
        std::memmove(o, o + 1, static_cast<std::size_t>(na - o - 1));
        o = na - 1;
    }
    if (afgekapt) *o++ = '\x85';
    if (aanhalen) *o++ = '"';
    *o++ = '\r';
    *o++ = '\n';
    return o;
}

void Verslagrijen::rij(std::uint64_t regel, std::string_view tekst, int nummer, std::string& uit) const {
    const std::size_t begin = uit.size();
    uit.resize(begin + ruimte(tekst.size()));
    const char* o = schrijfrij(uit.data() + begin, regel, tekst, nummer, tekst.data() + tekst.size());
    uit.resize(static_cast<std::size_t>(o - uit.data()));
}

bool Verslagrijen::rijen(std::string_view regels, const std::vector<Regeltreffer>& treffers, Stand& stand,
                         std::string& uit, std::size_t grens) const {
    // Room for many rows at a time, taken back at the end: not a resize
    // per row.
    constexpr std::size_t stap = std::size_t{64} << 10;
    const std::size_t rijmax = ruimte(verslagtekens);
    const char* begin = regels.data();
    const std::size_t n = regels.size();
    std::size_t lengte = uit.size();
    bool klaar = true;
    while (stand.positie < n) {
        if (lengte >= grens) {
            klaar = false;
            break;
        }
        if (uit.size() - lengte < rijmax) uit.resize(lengte + std::max(rijmax, stap));
        const std::size_t p = stand.positie;
        int nummer = 0;
        std::size_t e;
        if (stand.treffer < treffers.size() && treffers[stand.treffer].begin == p) {
            const Regeltreffer& t = treffers[stand.treffer++];
            nummer = t.nummer;
            e = p + t.lengte;
        } else {
            e = static_cast<std::size_t>(nalf(begin + p, begin + n) - begin);
        }
        const char* o =
            schrijfrij(uit.data() + lengte, ++stand.regel, std::string_view(begin + p, e - p), nummer, begin + n);
        lengte = static_cast<std::size_t>(o - uit.data());
        stand.positie = e;
    }
    uit.resize(lengte);
    return klaar;
}

Verslag::Verslag(const std::filesystem::path& pad, const std::string& naam, const Verslagrechten& rechten)
    : naam_(naam.empty() ? getoond(pad) : aangehaald(naam)), uit_(pad, rechten.rechten, rechten.groep, naam) {
    if (iswerkmap(pad)) {
        try {
            werkmap_ = std::make_unique<Werkmap>(uit_);
            const std::string k = werkbladkop();
            werkmap_->schrijf(k.data(), k.size());
            lengte_ = k.size();
        } catch (const std::bad_alloc&) {
            throw Bestandsfout(geheugentekort(naam_));
        }
    } else {
        uit_.schrijf(kop.data(), kop.size());
        lengte_ = kop.size();
    }
    // The folder as it is on the disk (it holds the temporary file by now),
    // so that a link on the way does not make an input seem inside it.
    std::error_code ec;
    map_ = std::filesystem::weakly_canonical(std::filesystem::absolute(pad.parent_path().empty() ? "." : pad.parent_path(), ec), ec);
    if (ec) map_ = (naam.empty() ? pad : padvanutf8(naam)).parent_path().lexically_normal();
    vrij_.reserve(bewaard);  // never grown on the writing thread
    try {
        [[maybe_unused]] const Signalenbuiten zonder{};
        draad_ = std::thread([this] { schrijver(); });
    } catch (const std::system_error&) {
        // Written by the run's own thread then.
    }
}

Verslag::~Verslag() {
    {
        const std::lock_guard<std::mutex> l(slot_);
        stoppen_ = true;
    }
    erbij_.notify_all();
    if (draad_.joinable()) draad_.join();
}

void Verslag::schrijf(const std::string& rijen) {
    try {
        if (werkmap_) werkmap_->schrijf(rijen.data(), rijen.size());
        else uit_.schrijf(rijen.data(), rijen.size());
    } catch (...) {
        // Kept as it is: on the writing thread, copying its text may run out
        // of memory too, and nothing may leave that thread. fout() tells it.
        const std::lock_guard<std::mutex> l(slot_);
        schrijffout_ = std::current_exception();
    }
}

void Verslag::schrijver() {
    std::unique_lock<std::mutex> l(slot_);
    for (;;) {
        erbij_.wait(l, [&] { return stoppen_ || !rij_.empty(); });
        if (rij_.empty()) return;
        std::string rijen = std::move(rij_.front());
        rij_.pop_front();
        const std::size_t n = rijen.size();
        bezig_ = true;
        const bool kapot = !fout_.empty() || schrijffout_;
        l.unlock();
        if (!kapot) schrijf(rijen);
        rijen.clear();
        l.lock();
        bezig_ = false;
        wachtend_ -= n;
        if (vrij_.size() < bewaard) vrij_.push_back(std::move(rijen));
        minder_.notify_all();
    }
}

void Verslag::geef(std::string& rijen) {
    if (rijen.empty()) return;
    lengte_ += rijen.size();
    if (!draad_.joinable()) {
        if (fout().empty()) schrijf(rijen);
        rijen.clear();
        return;
    }
    std::unique_lock<std::mutex> l(slot_);
    minder_.wait(l, [&] { return wachtend_ < maxwachtend; });
    const std::size_t n = rijen.size();
    // Counted once it is stored: a push_back that throws leaves no bytes
    // waiting that the writer never takes off again.
    rij_.push_back(std::move(rijen));
    wachtend_ += n;
    rijen = std::string();
    if (!vrij_.empty()) {
        rijen = std::move(vrij_.back());
        vrij_.pop_back();
    }
    l.unlock();
    erbij_.notify_one();
}

void Verslag::wacht() {
    std::unique_lock<std::mutex> l(slot_);
    minder_.wait(l, [&] { return rij_.empty() && !bezig_; });
}

void Verslag::terug(std::uint64_t lengte) {
    wacht();
    lengte_ = lengte;
    if (!fout().empty()) return;
    try {
        if (werkmap_) werkmap_->terug(lengte);
        else uit_.kortin(lengte);
    } catch (const Bestandsfout& f) {
        const std::lock_guard<std::mutex> l(slot_);
        fout_ = f.what();
    } catch (...) {
        const std::lock_guard<std::mutex> l(slot_);
        schrijffout_ = std::current_exception();
    }
}

void Verslag::voltooi() {
    wacht();
    if (const std::string f = fout(); !f.empty()) throw Bestandsfout(f);
    if (werkmap_) {
        std::uint64_t rijen = 0;
        std::vector<Werkmap::Bestand> b;
        try {
            for (const Bestand& i : bestanden) {
                rijen += i.regels;
                b.push_back({naamvan(i.invoer), i.regels, i.omgezet});
            }
            werkmap_->voltooi(rijen, b, ongebruikt);
        } catch (const std::bad_alloc&) {
            throw Bestandsfout(geheugentekort(naam_));
        }
    }
    uit_.voltooi();
}

std::string Verslag::naamvan(const std::string& invoer) const {
    // The file as it is on the disk: "sub/.." through a link named lexically
    // would be another file.
    std::error_code ec;
    std::filesystem::path pad = std::filesystem::weakly_canonical(std::filesystem::absolute(padvanutf8(invoer), ec), ec);
    if (ec) pad = padvanutf8(invoer);
    if (map_.empty() || !pad.is_absolute() || !map_.is_absolute()) return utf8vanpad(pad);
    const std::filesystem::path binnen = pad.lexically_relative(map_);
    if (binnen.empty() || *binnen.begin() == "..") return utf8vanpad(pad);
    return utf8vanpad(binnen);
}

std::string Verslag::fout() const {
    const std::lock_guard<std::mutex> l(slot_);
    if (!fout_.empty() || !schrijffout_) return fout_;
    try {
        std::rethrow_exception(schrijffout_);
    } catch (const Bestandsfout& f) {
        return f.what();
    } catch (...) {
        return geheugentekort(naam_);
    }
}

std::string aantalmet(std::uint64_t n, const char* enkelvoud, const char* meervoud) {
    return std::to_string(n) + " " + (n == 1 ? enkelvoud : meervoud);
}

std::string samenvatting(const Verslag::Bestand& b) {
    return aantalmet(b.regels, "regel", "regels") + ": " + std::to_string(b.omgezet) + " omgezet, " +
           std::to_string(b.regels - b.omgezet) + " ongewijzigd";
}
