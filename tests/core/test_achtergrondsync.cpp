#include "achtergrondsync.h"
#include "bestanden.h"
#include "gevalnaam.h"
#include "kindproces.h"
#include "tijdelijkemap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#if defined(__linux__) && defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#define MET_SECCOMP 1
#endif

namespace {

// Enough for several syncs in the background, in pieces of uneven size.
std::string grooteinhoud() {
    std::string s;
    s.reserve(40u << 20);
    for (unsigned i = 0; s.size() < (40u << 20); ++i) s += "regel " + std::to_string(i * 2654435761u) + ";x\r\n";
    return s;
}

int schrijfgroot(const std::filesystem::path& pad, const std::string& inhoud) {
    Uitvoerbestand uit(pad, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (std::size_t a = 0, stuk = 1; a < inhoud.size(); stuk = stuk * 7 % 3000001 + 1) {
        const std::size_t n = std::min(stuk, inhoud.size() - a);
        uit.schrijf(inhoud.data() + a, n);
        a += n;
    }
    uit.voltooi();
    return uit.achtergrondsyncs();
}

bool hieraanwezig(const Tijdelijkemap& map) {
    const int fd = open((map / "proef").c_str(), O_WRONLY | O_CREAT, 0644);
    bool ja = false;
    {
        Achtergrondsync sync(fd);
        ja = sync.begin();
        EXPECT_EQ(sync.beschikbaar(), ja);
    }
    close(fd);
    return ja;
}

TEST(Achtergrondsync, GrootBestandHeelEnOnderwegGesynct) {
    Tijdelijkemap map;
    const std::string inhoud = grooteinhoud();
    const int syncs = schrijfgroot(map / "uit.csv", inhoud);
    EXPECT_EQ(leesbestand(map / "uit.csv"), inhoud);
    if (hieraanwezig(map)) EXPECT_GE(syncs, 1);
    else EXPECT_EQ(syncs, 0);
}

TEST(Achtergrondsync, UitkomstEnFoutWordenBewaard) {
    Tijdelijkemap map;
    if (!hieraanwezig(map)) GTEST_SKIP() << "io_uring is hier niet beschikbaar";
    const int fd = open((map / "a").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(fd, "abc", 3), 3);
    {
        Achtergrondsync sync(fd);
        ASSERT_TRUE(sync.begin());
        sync.wacht();
        EXPECT_FALSE(sync.bezig());
        EXPECT_EQ(sync.fout(), 0);
        EXPECT_EQ(sync.voltooid(), 1);
    }
    close(fd);
    // A pipe cannot be synced: the kernel's answer comes back as the error.
    int buis[2];
    ASSERT_EQ(pipe(buis), 0);
    {
        Achtergrondsync sync(buis[1]);
        EXPECT_TRUE(sync.begin());  // io_uring is here: the first one starts
        sync.wacht();
        EXPECT_EQ(sync.fout(), EINVAL);
        EXPECT_EQ(sync.voltooid(), 0);
    }
    close(buis[0]);
    close(buis[1]);
}

// io_uring refused or cut short, as a container or a limit may do: all is
// still written, by the closing fsync alone, and no error is reported.
struct Weigering {
    const char* naam;
    Kindopties opties;
    std::string (*weiger)();  // in the child, before the output; a reason to skip, or ""
};
void PrintTo(const Weigering& w, std::ostream* os) { *os << w.naam; }

class Geweigerd : public ::testing::TestWithParam<Weigering> {};

TEST_P(Geweigerd, GewoonGeschreven) {
    const Weigering& w = GetParam();
    Tijdelijkemap map;
    std::filesystem::permissions(map.pad(), std::filesystem::perms::all);  // for the ordinary user
    const std::string inhoud = grooteinhoud();
    const auto uitkomst = inkind(
        [&] {
            const std::string reden = w.weiger();
            if (!reden.empty()) return reden;
            return "syncs " + std::to_string(schrijfgroot(map / "uit.csv", inhoud));
        },
        w.opties);
    if (!uitkomst) GTEST_SKIP() << "kan niet als gewone gebruiker draaien";
    if (uitkomst->starts_with("geen ")) GTEST_SKIP() << *uitkomst;
    EXPECT_EQ(*uitkomst, "syncs 0");
    EXPECT_TRUE(leesbestand(map / "uit.csv") == inhoud);
}

Kindopties eenproces() {
    Kindopties o = Kindopties::alsgewonegebruiker();
    o.maxprocessen = 1;
    return o;
}

const Weigering weigeringen[] = {
#ifdef MET_SECCOMP
    // Setting up a ring is forbidden.
    Weigering{"seccomp", {},
              [] {
                  sock_filter regels[] = {
                      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
                      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
                      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
                      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
                      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
                      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
                  };
                  sock_fprog programma{static_cast<unsigned short>(std::size(regels)), regels};
                  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programma) != 0)
                      return std::string("geen seccomp");
                  return std::string();
              }},
#endif
    // The ring is set up, but the kernel cannot start the helper thread
    // that a sync needs (one process for the user, as a pids cgroup
    // does too): the sync comes back cancelled.
    Weigering{"eenproces", eenproces(), [] { return std::string(); }},
};

INSTANTIATE_TEST_SUITE_P(Gevallen, Geweigerd, ::testing::ValuesIn(weigeringen), Gevalnaam{});

}  // namespace
