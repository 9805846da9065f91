#include "console.h"

#include "stopverzoek.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

void (*volatile tweede)() noexcept = nullptr;

// The core's flag is the only one: omzetten and the core's own checks read it.
extern "C" void bijsignaal(int signaal) {
    int geen = 0;
    if (!stopverzoek.compare_exchange_strong(geen, signaal)) {
        if (tweede) tweede();
        std::signal(signaal, SIG_DFL);
        std::raise(signaal);
    }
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

int onderbreking() { return stopverzoek; }

void eindigdoor(int signaal) {
    std::signal(signaal, SIG_DFL);
    std::raise(signaal);
    std::_Exit(128 + signaal);
}
