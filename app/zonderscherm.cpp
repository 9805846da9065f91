/*
 * Decides from the environment and the arguments whether a screen can be tried, and swaps Qt's
 * message handler for as long as a Schermstart lives. Messages of that time are queued; the
 * destructor puts the earlier handler back and replays them in order. A fatal one is not queued:
 * it ends the process with status 1.
 */
#include "zonderscherm.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Melding {
    QtMsgType soort;
    QByteArray categorie;
    QString tekst;
};
std::vector<Melding> vastgehouden;

void houvast(QtMsgType soort, const QMessageLogContext& context, const QString& tekst) {
    if (soort == QtFatalMsg) zonderscherm();
    vastgehouden.push_back({soort, context.category ? QByteArray(context.category) : QByteArray(), tekst});
}

bool gevuld(const char* naam) {
    const char* waarde = std::getenv(naam);
    return waarde && *waarde;
}

}  // namespace

bool ergeenscherm(int argc, char** argv) {
    if (gevuld("DISPLAY") || gevuld("WAYLAND_DISPLAY") || gevuld("QT_QPA_PLATFORM")) return false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0) return false;
    return true;
}

void zonderscherm() {
    std::fputs("mappingomzetter: er is geen grafisch scherm om het venster op te tonen; "
               "gebruik zonder scherm omzetten (zie omzetten --help).\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

Schermstart::Schermstart() : vorige_(qInstallMessageHandler(houvast)) {}

Schermstart::~Schermstart() {
    qInstallMessageHandler(vorige_);
    for (const Melding& m : vastgehouden) {
        // Only type, category and text were kept, so file, line and function are blank here; an
        // empty category goes back to null.
        const QMessageLogContext context(nullptr, 0, nullptr, m.categorie.isEmpty() ? nullptr : m.categorie.constData());
        if (vorige_) vorige_(m.soort, context, m.tekst);
        else std::fprintf(stderr, "%s\n", qPrintable(m.tekst));
    }
    vastgehouden.clear();
}
