// An output file that appears whole or not at all.
#pragma once

#include "bestandsfout.h"
#include "bytestromen.h"
#include "invoerbestand.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class Achtergrondsync;

// Writes to a private temporary file beside `pad` and moves it over `pad`
// only on voltooi(); destroyed before that, it removes the temporary file and
// leaves `pad` as it was. It takes the place of a regular file or of nothing,
// never of a device, FIFO or socket (a Bestandsfout at the start, and again
// at the move). The output gets the permission bits of the older
// output it replaces, or else those of the input less the umask, and never
// more than the input's; on POSIX the input's group where the user may give
// it (else its group bits no more than those for others).
class Uitvoerbestand : public Uitvoerdoel {
public:
    // Messages name it `naam` (UTF-8), or else its path.
    Uitvoerbestand(std::filesystem::path pad, std::filesystem::perms invoerrechten, std::string naam = {})
        : Uitvoerbestand(pad, invoerrechten, std::nullopt, Gezien(pad), std::move(naam)) {}
    // The same, given `groep` as well where the user may (POSIX).
    Uitvoerbestand(std::filesystem::path pad, std::filesystem::perms invoerrechten, std::optional<std::uint32_t> groep,
                   std::string naam)
        : Uitvoerbestand(pad, invoerrechten, groep, Gezien(pad), std::move(naam)) {}
    // The output of `invoer`, with what `pad` named when the caller looked at
    // it just before; messages name it `naam`, as Invoerbestand does.
    Uitvoerbestand(std::filesystem::path pad, const Invoerbestand& invoer, const Gezien& nu, std::string naam)
        : Uitvoerbestand(std::move(pad), invoer.rechten(), invoer.groep(), nu, std::move(naam)) {}
    ~Uitvoerbestand() override;
    Uitvoerbestand(const Uitvoerbestand&) = delete;
    Uitvoerbestand& operator=(const Uitvoerbestand&) = delete;

    void schrijf(const char* data, std::size_t grootte) override;
    // The bytes written so far.
    std::uint64_t lengte() const { return geschreven_; }
    // Takes back what was written after the first `lengte` bytes. Throws
    // Bestandsfout, as schrijf() does.
    void kortin(std::uint64_t lengte);
    // Writes `data` over bytes already written, from byte `plek` on (a
    // length or checksum known only at the end). Throws as schrijf() does.
    void overschrijf(std::uint64_t plek, const char* data, std::size_t grootte);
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
