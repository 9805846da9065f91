// A fresh folder per test, removed afterwards, with small file helpers.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class Tijdelijkemap {
public:
    Tijdelijkemap() {
        std::random_device bron;
        pad_ = std::filesystem::temp_directory_path() /
               ("mappingtest-" + std::to_string(bron()) + std::to_string(bron()));
        std::filesystem::create_directories(pad_);
    }
    ~Tijdelijkemap() {
        std::error_code ec;
        // Folders a test made read-only must be writable again to be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(pad_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(pad_, ec);
    }
    Tijdelijkemap(const Tijdelijkemap&) = delete;
    Tijdelijkemap& operator=(const Tijdelijkemap&) = delete;

    const std::filesystem::path& pad() const { return pad_; }
    std::filesystem::path operator/(const std::string& naam) const { return pad_ / naam; }
    // Removes what is in it, for a fuzz target that reuses it for every input.
    void leeg() const {
        for (const auto& e : std::filesystem::directory_iterator(pad_)) std::filesystem::remove_all(e.path());
    }
    // The names in the folder itself, sorted.
    std::vector<std::string> namen() const {
        std::vector<std::string> uit;
        for (const auto& e : std::filesystem::directory_iterator(pad_)) uit.push_back(e.path().filename().string());
        std::sort(uit.begin(), uit.end());
        return uit;
    }

private:
    std::filesystem::path pad_;
};

inline void schrijfbestand(const std::filesystem::path& pad, const std::string& inhoud) {
    std::ofstream f(pad, std::ios::binary | std::ios::trunc);
    f.write(inhoud.data(), static_cast<std::streamsize>(inhoud.size()));
}

// Whether a run's temporary file (its name ends in ".tmp") is in `map`.
inline bool tijdelijkbestandin(const std::filesystem::path& map) {
    for (const auto& e : std::filesystem::directory_iterator(map))
        if (e.path().extension() == ".tmp") return true;
    return false;
}

inline std::string leesbestand(const std::filesystem::path& pad) {
    std::ifstream f(pad, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
