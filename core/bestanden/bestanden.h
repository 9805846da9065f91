// File access for the core: large blocks, Dutch errors, and an output that
// appears whole or not at all.
#pragma once

#include "systeem.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class Achtergrondsync;

// A file operation that failed; what() is Dutch and names the file and reason.
class Bestandsfout : public std::runtime_error {
public:
    explicit Bestandsfout(const std::string& tekst, bool geschreven = false)
        : std::runtime_error(tekst), geschreven_(geschreven) {}
    // The output is in place all the same: what failed came after its move.
    bool geschreven() const { return geschreven_; }

private:
    bool geschreven_;
};

// The reason behind an errno value, in Dutch, for every value; the caller
// passes the errno of the call that failed, taken right after it.
std::string foutreden(int fout);

// A name as messages and lists show it, UTF-8. A name with a control
// character (bytes 1 to 31 and 127, U+0080 to U+009F) or a byte that is not
// UTF-8 shows each such byte as an escape, as GNU tools quote names on a
// terminal: \a \b \t \n \v \f \r, else \ and three octal digits (\033
// for ESC); a backslash in such a name shows as \\, so that the form reads
// one way only. Any other name shows as it is.
std::string toonbaar(std::string_view naam);
// A path as messages show it: toonbaar(), in double quotes; the one spelling.
std::string aangehaald(std::string_view utf8);
std::string getoond(const std::filesystem::path& pad);
// Opens any path, also one outside the system's code page.
std::FILE* openbestand(const std::filesystem::path& pad, systeem::Modus modus);

// Paths travel through the program as UTF-8 text.
using systeem::padvanutf8;
using systeem::utf8vanpad;

// For a signal handler that ends the program at once: removes the temporary
// files of the outputs being written (the current one, and a batch's report),
// if there are any. Async-signal-safe, on whichever thread the signal comes;
// does nothing on Windows.
void verwijdertijdelijkbijsignaal() noexcept;

// What a path named when it was looked at, through links. One look serves
// both checks on an output path before a run: whether it is the input
// itself, and whether it is a folder.
class Gezien {
public:
    explicit Gezien(const std::filesystem::path& pad) : gevonden_(systeem::bekijk(pad)) {}
    bool ismap() const { return gevonden_ && gevonden_->map; }
    // Which file stood there; nullopt when none did.
    std::optional<systeem::Bestandsid> id() const {
        return gevonden_ ? std::optional(gevonden_->id) : std::nullopt;
    }

private:
    std::optional<systeem::Gevonden> gevonden_;
};

// An existing regular file, opened for reading; never created. Messages
// name it `naam` (UTF-8), or else its path: a name relative to the working
// folder is opened as it is, and may be shown in full.
class Invoerbestand {
public:
    explicit Invoerbestand(std::filesystem::path pad, std::string naam = {});
    ~Invoerbestand();
    Invoerbestand(const Invoerbestand&) = delete;
    Invoerbestand& operator=(const Invoerbestand&) = delete;

    // The size when it was opened. Only a hint: some files report 0 and
    // still hold bytes (/proc, some network and FUSE file systems).
    std::uint64_t lengte() const { return lengte_; }
    // Its permission bits when it was opened.
    std::filesystem::perms rechten() const { return info_.rechten; }
    // Its group (POSIX).
    std::optional<std::uint32_t> groep() const { return info_.groep; }
    // Whether `ander` names the very file that is open (a link to it, or a
    // link it is read through).
    bool is(const Gezien& ander) const { return ander.id() == info_.id; }
    // Reads up to `grootte` bytes; 0 only at the end of the file.
    std::size_t lees(char* doel, std::size_t grootte);

private:
    std::string naam_;  // as messages show it
    std::FILE* f_ = nullptr;
    std::uint64_t lengte_ = 0;
    systeem::Invoerinfo info_;
    bool eind_ = false;
};

// Writes to a private temporary file beside `pad` and moves it over `pad`
// only on voltooi(); destroyed before that, it removes the temporary file and
// leaves `pad` as it was. The output gets the permission bits of the older
// output it replaces, or else those of the input less the umask, and never
// more than the input's; on POSIX the input's group where the user may give
// it (else its group bits no more than those for others).
class Uitvoerbestand {
public:
    Uitvoerbestand(std::filesystem::path pad, std::filesystem::perms invoerrechten)
        : Uitvoerbestand(pad, invoerrechten, std::nullopt, Gezien(pad), {}) {}
    // The output of `invoer`, with what `pad` named when the caller looked at
    // it just before; messages name it `naam`, as Invoerbestand does.
    Uitvoerbestand(std::filesystem::path pad, const Invoerbestand& invoer, const Gezien& nu, std::string naam)
        : Uitvoerbestand(std::move(pad), invoer.rechten(), invoer.groep(), nu, std::move(naam)) {}
    ~Uitvoerbestand();
    Uitvoerbestand(const Uitvoerbestand&) = delete;
    Uitvoerbestand& operator=(const Uitvoerbestand&) = delete;

    void schrijf(const char* data, std::size_t grootte);
    // The bytes written so far.
    std::uint64_t lengte() const { return geschreven_; }
    // Takes back what was written after the first `lengte` bytes. Throws
    // Bestandsfout, as schrijf() does.
    void kortin(std::uint64_t lengte);
    // Makes the file lasting, puts it in place and makes the new name
    // lasting too. Throws Bestandsfout; a failure after the move says that
    // the output was written, and its geschreven() is true.
    void voltooi();
    // Closes and removes the temporary file, if still there. "" when it is
    // gone; else a Dutch clause naming the temporary file that stays and why.
    std::string ruimop();

    // How many syncs in the background ended well so far.
    int achtergrondsyncs() const;

private:
    Uitvoerbestand(std::filesystem::path pad, std::filesystem::perms invoerrechten,
                   std::optional<std::uint32_t> groep, const Gezien& nu, std::string naam);
    [[noreturn]] void gooi(const char* wat, int fout);
    // Its temporary file is gone or in place: no longer the handler's.
    void vergeet() noexcept;
    // What ruimop() does, without a message: the errno when the temporary
    // file stays, else 0. Allocates nothing, so the destructor can call it.
    int verwijder() noexcept;
    // Starts writing out what is not yet under way, without waiting.
    void biedaan();

    std::filesystem::path pad_;
    std::filesystem::path map_;  // the folder of pad_, "." for a bare name
    std::filesystem::path tijdelijk_;
    std::string naam_;            // of pad_, as messages show it
    std::filesystem::path toonmap_;  // its folder as messages show it
    std::filesystem::perms invoerrechten_;
    std::optional<std::uint32_t> groep_;
    std::FILE* f_ = nullptr;
    bool voltooid_ = false;
    bool opgeruimd_ = false;
    int gemeld_ = 0;  // 1 + the place by which a signal handler removes its temporary file, or 0
    std::uint64_t geschreven_ = 0;
    std::uint64_t aangeboden_ = 0;  // bytes already handed to the disk
    std::uint64_t gesynct_ = 0;     // bytes a sync in the background started for
    std::unique_ptr<Achtergrondsync> sync_;
};
