#include "werkploeg.h"

#include "processoren.h"
#include "tijdelijkemap.h"

#ifndef _WIN32
#include "kindproces.h"
#endif
#ifdef __linux__
#include "draden.h"

#include <sched.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every part once, whatever the number of threads; more parts than threads
// are cut to the ploeg's size.
TEST(Werkploeg, ElkDeelEenKeer) {
    for (const std::size_t grootte : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        Werkploeg ploeg(grootte);
        for (int ronde = 0; ronde < 50; ++ronde) {
            std::vector<std::atomic<int>> gedaan(Werkploeg::maxgrootte);
            ploeg.voeruit(Werkploeg::maxgrootte, [&](std::size_t j) { ++gedaan[j]; });
            for (std::size_t j = 0; j < gedaan.size(); ++j) EXPECT_EQ(gedaan[j].load(), j < grootte ? 1 : 0) << j;
        }
    }
}

// The exception of the lowest part that threw, after all parts have run.
TEST(Werkploeg, FoutVanHetLaagsteDeel) {
    Werkploeg ploeg(4);
    std::atomic<int> gedaan{0};
    try {
        ploeg.voeruit(4, [&](std::size_t j) {
            ++gedaan;
            if (j == 3) throw std::runtime_error("deel 3");
            if (j == 1) throw std::runtime_error("deel 1");
        });
        ADD_FAILURE() << "geen fout";
    } catch (const std::runtime_error& f) {
        EXPECT_EQ(std::string(f.what()), "deel 1");
    }
    EXPECT_EQ(gedaan.load(), 4);
    // Usable after that.
    gedaan = 0;
    ploeg.voeruit(4, [&](std::size_t) { ++gedaan; });
    EXPECT_EQ(gedaan.load(), 4);
}

// With threads, the calling thread runs `intussen` while the parts are under
// way on the others: here it waits until each part has begun.
TEST(Werkploeg, IntussenTerwijlDeDelenLopen) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "één processorkern";
    Werkploeg ploeg(3);
    std::mutex m;
    std::condition_variable begonnen;
    int aantal = 0;
    bool allebegonnen = false;
    ploeg.voeruit(
        2,
        [&](std::size_t) {
            std::lock_guard<std::mutex> l(m);
            ++aantal;
            begonnen.notify_all();
        },
        [&] {
            std::unique_lock<std::mutex> l(m);
            allebegonnen = begonnen.wait_for(l, std::chrono::seconds(30), [&] { return aantal == 2; });
        });
    EXPECT_TRUE(allebegonnen);
    // Alone, it runs all the same, before the parts.
    Werkploeg alleen(1);
    std::vector<std::string> volgorde;
    alleen.voeruit(2, [&](std::size_t j) { volgorde.push_back("deel " + std::to_string(j)); },
                   [&] { volgorde.push_back("intussen"); });
    EXPECT_EQ(volgorde, (std::vector<std::string>{"intussen", "deel 0"}));
}

// One piece of work at a time, enforced: a second call while one is under
// way fails loudly instead of sharing out its parts among the first one's.
TEST(Werkploeg, EenStukWerkTegelijk) {
    for (const std::size_t grootte : {std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(grootte);
        Werkploeg ploeg(grootte);
        std::atomic<int> gedaan{0};
        EXPECT_THROW(ploeg.voeruit(2, [&](std::size_t) { ploeg.voeruit(1, [&](std::size_t) { ++gedaan; }); }),
                     std::logic_error);
        EXPECT_THROW(ploeg.voeruit(2, [&](std::size_t) { ++gedaan; }, [&] { ploeg.voeruit(1, [](std::size_t) {}); }),
                     std::logic_error);
        EXPECT_EQ(gedaan.load(), static_cast<int>(std::min<std::size_t>(2, grootte)));
        // Free again after both.
        gedaan = 0;
        ploeg.voeruit(2, [&](std::size_t) { ++gedaan; });
        EXPECT_EQ(gedaan.load(), static_cast<int>(std::min<std::size_t>(2, grootte)));
    }
}

#ifndef _WIN32
// A child after fork has none of the parent's threads: it does the parts
// itself instead of waiting for them forever.
TEST(Werkploeg, NaForkZonderDraden) {
    Werkploeg ploeg(4);
    std::atomic<int> gedaan{0};
    ploeg.voeruit(4, [&](std::size_t) { ++gedaan; });  // starts the threads
    const auto r = inkind(
        [&] {
            std::atomic<int> inkind{0};
            bool intussen = false;
            ploeg.voeruit(4, [&](std::size_t) { ++inkind; }, [&] { intussen = true; });
            return std::to_string(inkind.load()) + (intussen ? " intussen" : "");
        },
        Kindopties{});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "4 intussen");
}
#endif

#ifdef __linux__
// Limited to fewer processors than the machine has (as taskset does), the
// shared ploeg starts no more threads than those, the calling one included.
TEST(Werkploeg, NietMeerDradenDanToegestaneProcessoren) {
    cpu_set_t toegestaan;
    ASSERT_EQ(sched_getaffinity(0, sizeof toegestaan, &toegestaan), 0);
    if (CPU_COUNT(&toegestaan) < 3) GTEST_SKIP() << "te weinig processoren om er minder toe te staan";
    for (const int aantal : {1, 2}) {
        const auto r = inkind(
            [&] {
                cpu_set_t enkele;
                CPU_ZERO(&enkele);
                for (int cpu = 0, gekozen = 0; gekozen < aantal; ++cpu)
                    if (CPU_ISSET(cpu, &toegestaan)) CPU_SET(cpu, &enkele), ++gekozen;
                if (sched_setaffinity(0, sizeof enkele, &enkele) != 0) return std::string("sched_setaffinity mislukt");
                Werkploeg& ploeg = Werkploeg::gedeeld();
                std::atomic<int> gedaan{0};
                ploeg.voeruit(Werkploeg::maxgrootte, [&](std::size_t) { ++gedaan; });
                return "grootte " + std::to_string(ploeg.grootte()) + ", draden " + std::to_string(draden().size());
            },
            Kindopties{});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, "grootte " + std::to_string(aantal) + ", draden " + std::to_string(aantal));
    }
}

// A signal from outside never runs its handler on a thread of the ploeg:
// they block every one of them (their mask, as the kernel shows it).
TEST(Werkploeg, DradenNemenGeenSignalenVanBuiten) {
    Werkploeg ploeg(4);
    // All four parts at once: each thread has begun its work, its start-up
    // (which blocks every signal for a moment) behind it.
    std::mutex m;
    std::condition_variable erbij;
    int bezig = 0;
    ploeg.voeruit(4, [&](std::size_t) {
        std::unique_lock<std::mutex> l(m);
        ++bezig;
        erbij.notify_all();
        erbij.wait_for(l, std::chrono::seconds(30), [&] { return bezig == 4; });
    });
    ASSERT_EQ(bezig, 4);
    int bekeken = 0;
    for (const long draad : draden()) {
        if (draad == getpid()) continue;
        EXPECT_EQ(verkeerdgeblokkeerd(draad), "") << "draad " << draad;
        ++bekeken;
    }
    EXPECT_EQ(bekeken, 3);
}
#endif

// A cgroup's CPU quota bounds the threads as well: the lowest quota from
// the process's own folder up to the root, rounded up to whole processors.
TEST(Werkploeg, CgroupquotumVanMapEnOuders) {
    struct Geval {
        const char* wortel;  // cpu.max in root, a, a/b; "" for no file
        const char* a;
        const char* b;
        unsigned verwacht;
    };
    for (const Geval& g : {Geval{"", "", "", 0}, Geval{"max 100000\n", "", "max 100000\n", 0},
                           Geval{"", "250000 100000\n", "", 3}, Geval{"200000 100000\n", "", "50000 100000\n", 1},
                           Geval{"100000 100000\n", "800000 100000\n", "", 1},
                           Geval{"max 100000\n", "400000 100000\n", "300001 100000\n", 4}}) {
        Tijdelijkemap map;
        const auto b = map / "a" / "b";
        std::filesystem::create_directories(b);
        const std::pair<std::filesystem::path, const char*> bestanden[] = {
            {map.pad(), g.wortel}, {map / "a", g.a}, {b, g.b}};
        for (const auto& [m, inhoud] : bestanden)
            if (*inhoud) schrijfbestand(m / "cpu.max", inhoud);
        EXPECT_EQ(cgroupquotum(b / "c", map.pad()), g.verwacht) << g.wortel << "|" << g.a << "|" << g.b;
    }
}

}  // namespace
