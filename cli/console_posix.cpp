#include "cli/console.h"

#include "core/stopverzoek.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t onderbroken = 0;
void (*volatile tweede)() noexcept = nullptr;

extern "C" void bijsignaal(int signaal) {
    if (onderbroken) {
        if (tweede) tweede();
        std::signal(signaal, SIG_DFL);
        std::raise(signaal);
        return;
    }
    onderbroken = signaal;
    stopverzoek = signaal;  // the core looks at it where no progress step comes for a while
}

void vang(int signaal) {
    if (std::signal(signaal, bijsignaal) == SIG_IGN) std::signal(signaal, SIG_IGN);
}

}  // namespace

std::vector<std::string> argumenten(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void stelstromenin() {}

bool schrijf(std::FILE* stroom, std::string_view tekst) {
    errno = 0;
    return std::fwrite(tekst.data(), 1, tekst.size(), stroom) == tekst.size();
}

bool isterminal(std::FILE* stroom) { return isatty(fileno(stroom)); }

void vangonderbrekingen(void (*bijtweede)() noexcept) {
    tweede = bijtweede;
    vang(SIGINT);
    vang(SIGTERM);
    vang(SIGHUP);
}

int onderbreking() { return onderbroken; }

void eindigdoor(int signaal) {
    std::signal(signaal, SIG_DFL);
    std::raise(signaal);
    std::_Exit(128 + signaal);
}
