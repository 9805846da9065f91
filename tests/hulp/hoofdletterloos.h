// A folder on a disk that ignores case, as the program meets one: on Windows
// any folder (the system ignores case); on Linux a folder on an exFAT image
// on a loop device, mounted through FUSE (mount.exfat-fuse), made for the
// test and taken down after it. Needs root, losetup and FUSE; where one is
// missing, waarom() says so and the test is skipped.
#pragma once

#include "tijdelijkemap.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class Hoofdletterloos {
public:
    Hoofdletterloos() {
#ifndef _WIN32
        const std::string img = (map_ / "ex.img").string(), mnt = (map_ / "mnt").string();
        std::filesystem::create_directory(mnt);
        if (!std::filesystem::exists("/dev/fuse") || std::system("for p in mount.exfat-fuse mkfs.exfat losetup truncate; do command -v $p >/dev/null || exit 1; done") != 0) {
            waarom_ = "geen FUSE of geen exfat-fuse/exfatprogs/losetup: exFAT-test overgeslagen";
            return;
        }
        const std::string maak = "truncate -s 16M '" + img + "' && mkfs.exfat '" + img + "' >/dev/null 2>&1 && "
                                 "losetup -f --show '" + img + "' > '" + img + ".lus' 2>/dev/null";
        if (std::system(maak.c_str()) != 0) {
            waarom_ = "geen vrij loop-apparaat (root nodig): exFAT-test overgeslagen";
            return;
        }
        lus_ = leesbestand(img + ".lus");
        while (!lus_.empty() && lus_.back() == '\n') lus_.pop_back();
        if (std::system(("mount.exfat-fuse '" + lus_ + "' '" + mnt + "' >/dev/null 2>&1").c_str()) != 0) {
            waarom_ = "mount.exfat-fuse lukt hier niet: exFAT-test overgeslagen";
            return;
        }
        pad_ = mnt;
#else
        pad_ = map_.pad();
#endif
    }
    ~Hoofdletterloos() {
#ifndef _WIN32
        // Whatever fails here, the loop device is let go.
        const int weg = pad_.empty() ? 0 : std::system(("umount '" + pad_.string() + "'").c_str());
        const int los = lus_.empty() ? 0 : std::system(("losetup -d '" + lus_ + "' 2>/dev/null").c_str());
        static_cast<void>(weg + los);
#endif
    }
    Hoofdletterloos(const Hoofdletterloos&) = delete;
    Hoofdletterloos& operator=(const Hoofdletterloos&) = delete;

    // The folder; empty when there is none (see waarom()).
    const std::filesystem::path& pad() const { return pad_; }
    const std::string& waarom() const { return waarom_; }

private:
    Tijdelijkemap map_;
    std::filesystem::path pad_;
    std::string lus_;
    std::string waarom_;
};
