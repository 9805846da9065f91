#include "zelfdeplek.h"

#include "naamvergelijking.h"
#include "systeem.h"

#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace systeem {

namespace {

// A path in one spelling for all that name the same path ("./a", "b/../a",
// "a//b"): lexically normal, for paths that need not exist yet. Most paths
// are so already, which is seen without building an fs::path.
std::string sleutelvan(const std::string& pad) {
#ifndef _WIN32
    bool normaal = true;
    for (std::size_t i = pad.starts_with('/') ? 1 : 0; normaal && i <= pad.size();) {
        std::size_t e = pad.find('/', i);
        if (e == std::string::npos) e = pad.size();
        const std::string_view deel(pad.data() + i, e - i);
        normaal = !(deel.empty() && e < pad.size()) && deel != "." && deel != "..";
        i = e + 1;
    }
    if (normaal) return pad;
#endif
    return utf8vanpad(padvanutf8(pad).lexically_normal());
}

fs::path mapvan(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

// Whether the folders `a` and `b`, both there, are one: by their ids, or
// else (a disk through FUSE gives each spelling an id of its own) by their
// paths with the links taken out, part by part as each folder on the way
// compares names. Windows gives every spelling of a folder its one id.
bool zelfdemap(const fs::path& a, const Gevonden& ia, const fs::path& b, const Gevonden& ib) {
    if (ia.id == ib.id) return true;
#ifdef _WIN32
    static_cast<void>(a);
    static_cast<void>(b);
    return false;
#else
    std::error_code ec;
    const fs::path ea = fs::canonical(a, ec);
    if (ec) return false;
    const fs::path eb = fs::canonical(b, ec);
    if (ec || naamvorm(ea) != naamvorm(eb)) return false;
    fs::path map;
    for (auto da = ea.begin(), db = eb.begin(); da != ea.end() || db != eb.end(); ++da, ++db) {
        if (da == ea.end() || db == eb.end()) return false;
        if (*da != *db && !zelfdenaam(map, *da, *db)) return false;
        map /= *da;
    }
    return true;
#endif
}

}  // namespace

bool zelfdeplek(const std::string& a, const std::string& heela, const std::string& b, const std::string& heelb) {
    if (sleutelvan(heela) == sleutelvan(heelb)) return true;
    const fs::path pa = padvanutf8(a), pb = padvanutf8(b);
    const auto fa = bekijk(pa), fb = bekijk(pb);
    if (fa && fb && fa->id == fb->id) return true;
    const fs::path ma = mapvan(pa), mb = mapvan(pb);
    if (naamvorm(pa.filename()) != naamvorm(pb.filename())) return false;
    const auto ia = bekijk(ma), ib = bekijk(mb);
    return ia && ib && zelfdemap(ma, *ia, mb, *ib) && zelfdenaam(ma, pa.filename(), pb.filename());
}

}  // namespace systeem
