// An input file, opened for reading, and what a path named when it was
// looked at.
#pragma once

#include "bestandsfout.h"
#include "bytestromen.h"
#include "systeem.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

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
class Invoerbestand : public Invoerbron {
public:
    explicit Invoerbestand(std::filesystem::path pad, std::string naam = {});
    ~Invoerbestand() override;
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
    std::size_t lees(char* doel, std::size_t grootte) override;

private:
    std::string naam_;  // as messages show it
    std::FILE* f_ = nullptr;
    std::uint64_t lengte_ = 0;
    systeem::Invoerinfo info_;
    bool eind_ = false;
};
