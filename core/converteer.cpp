/*
 * Converts one chosen input file line by line, with either the BV or the EZ table, into a new file
 * beside it. converteer() reads blocks, cuts them into lines and hands these to Omzetting, which
 * looks up a table entry for a line, replaces its text or copies the line as it is, and gathers
 * the result in a buffer for Uitvoerbestand. Voortgang turns the bytes read into the bar's width.
 * The output takes its place only at voltooi(), so an exception before that leaves an older output
 * as it was.
 */
#include "converteer.h"

#include "bestanden.h"
#include "functies.h"
#include "tabelzoeker.h"
#include "vervang.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t blokgrootte = std::size_t{1} << 20;
// The bar moves in steps of this many input bytes, and at the last byte.
constexpr std::uint64_t voortgangsstap = std::uint64_t{1} << 16;

// Entries offset + 1 .. offset + aantal of the store, each slot checked.
std::vector<Ingang> kiestabel(const Declaraties& store, int offset, int aantal) {
    std::vector<Ingang> ingangen;
    for (int k = 1; k <= aantal; ++k) {
        const std::size_t slot = static_cast<std::size_t>(offset + k);
        // For the EZ table entry 1 comes from slot 1999 + 1 = 2000; a slot outside the arrays
        // makes at() throw.
        ingangen.push_back({store.oud.at(slot), store.nieuw.at(slot)});
    }
    return ingangen;
}

class Voortgang {
public:
    Voortgang(Hoofdscherm& scherm, std::uint64_t lengte) : scherm_(scherm), lengte_(lengte) {}

    // Fill width for byte number i: 1 + i * (W / length), W asked now.
    void bereikt(std::uint64_t i) {
        // A block that ends in a line feed reports the same count twice, and the second report
        // stops here. The last byte passes whatever the step, so the bar ends full.
        if (i == laatste_ || (i < volgende_ && i != lengte_)) return;
        laatste_ = i;
        const double w = static_cast<double>(scherm_.buitenbreedte());
        // With 200000 bytes and a width of 400, byte 100000 gives 1 + 100000 * (400 / 200000) =
        // 201.
        scherm_.zetvulbreedte(static_cast<float>(
            1.0 + static_cast<double>(i) * (w / static_cast<double>(lengte_))));
        volgende_ = i + voortgangsstap;
    }

private:
    Hoofdscherm& scherm_;
    std::uint64_t lengte_;
    std::uint64_t volgende_ = voortgangsstap;
    std::uint64_t laatste_ = 0;
};

class Omzetting {
public:
    Omzetting(const Tabelzoeker& zoeker, Uitvoerbestand& uit) : zoeker_(zoeker), uit_(uit) {
        // The buffer holds less than one block before a line is added, so a line that adds up to a
        // quarter block fits without reallocation.
        buffer_.reserve(blokgrootte + blokgrootte / 4);
    }

    // One whole line, its line feed included (the last line may lack one).
    void regel(std::string_view r) {
        ++regelnummer_;
        int k = 0;
        try {
            k = zoeker_.zoek(r);
        } catch (const BevatOverloop&) {
            // Blocks flushed earlier went only to the temporary file, which the destructor of
            // Uitvoerbestand removes as this exception passes.
            throw Conversiefout("Regel " + std::to_string(regelnummer_) +
                                " is te lang om te vergelijken met de conversietabel (" +
                                std::to_string(r.size()) + " tekens). Er is niets geschreven.");
        }
        if (k > 0) {
            const Ingang& ingang = zoeker_.ingang(k);
            vervangzondercase(r, ingang.oud, ingang.nieuw, buffer_);
        } else {
            buffer_.append(r);
        }
        if (buffer_.size() >= blokgrootte) leeg();
    }

    // Must be called once more after the last line: regel() flushes only from a full block on, and
    // what is left here would otherwise miss the output.
    void leeg() {
        uit_.schrijf(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    const Tabelzoeker& zoeker_;
    Uitvoerbestand& uit_;
    std::string buffer_;
    std::uint64_t regelnummer_ = 0;
};

std::string foutbijbestand(const std::string& pad, const char* reden) {
    return "Het bestand \"" + pad + "\" kan niet worden gelezen: " + reden + ". Er is niets geschreven.";
}

}  // namespace

std::string uitvoerpad(const std::string& invoerpad) {
    std::size_t naambegin = invoerpad.find_last_of("/\\");
    naambegin = naambegin == std::string::npos ? 0 : naambegin + 1;
    // Four characters back, each a UTF-8 sequence; never into the folder part,
    // so the output always lies beside the input.
    std::size_t i = invoerpad.size();
    // "map/jan.csv" loses ".csv" and gives "map/jan OMGEZET.csv"; the characters go whatever they
    // are. A name of four characters or fewer is used up entirely, so "map/abc" gives "map/
    // OMGEZET.csv".
    for (int n = 0; n < 4 && i > naambegin; ++n) {
        --i;
        while (i > naambegin && (static_cast<unsigned char>(invoerpad[i]) & 0xC0) == 0x80) --i;
    }
    return invoerpad.substr(0, i) + " OMGEZET.csv";
}

void converteer(Hoofdscherm& scherm, Declaraties& store) {
    const bool bv = scherm.bvgekozen();
    store.aantal = bv ? store.aantalbv : store.aantalez;
    const int offset = bv ? offsetbv : offsetez;
    const std::string invoer = scherm.gekozenpad();
    const std::string uitvoer = uitvoerpad(invoer);

    const Tabelzoeker zoeker(kiestabel(store, offset, store.aantal));
    try {
        // The input is opened first, so that a missing one fails before a temporary file is made.
        Invoerbestand in(padvanutf8(invoer));
        Uitvoerbestand uit(padvanutf8(uitvoer));
        const std::uint64_t lengte = in.lengte();

        // Shown only once both files are open; from here on the inner try hides the bar again on
        // any exception.
        scherm.toonvoortgang();
        try {
            Voortgang voortgang(scherm, lengte);
            Omzetting omzetting(zoeker, uit);
            std::vector<char> blok(blokgrootte);
            std::string rest;  // a line begun in an earlier block
            std::uint64_t gelezen = 0;
            while (gelezen < lengte) {
                // Never asks past the size found at opening: 2.5 MiB is read as 1, 1 and 0.5 MiB
                // when no read falls short. Bytes added to the file meanwhile are left out.
                const std::size_t gevraagd =
                    static_cast<std::size_t>(std::min<std::uint64_t>(blok.size(), lengte - gelezen));
                const std::size_t n = in.lees(blok.data(), gevraagd);
                // lees() gives 0 only at the end of the file, so the loop would never finish on a
                // file that shrank.
                if (n == 0) throw Conversiefout(foutbijbestand(invoer, "het is tijdens het lezen korter geworden"));
                const char* begin = blok.data();
                const char* einde = begin + n;
                while (begin < einde) {
                    const char* lf = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(einde - begin)));
                    if (!lf) {
                        rest.append(begin, einde);
                        break;
                    }
                    // A line that lies whole within the block is passed as a view into it, without
                    // a copy; only one that crosses a block border goes through `rest`.
                    const std::string_view stuk(begin, static_cast<std::size_t>(lf + 1 - begin));
                    if (rest.empty()) {
                        omzetting.regel(stuk);
                    } else {
                        rest.append(stuk);
                        omzetting.regel(rest);
                        rest.clear();
                    }
                    begin = lf + 1;
                    // `gelezen` still counts just the earlier blocks here, so the position within
                    // this block is added.
                    voortgang.bereikt(gelezen + static_cast<std::uint64_t>(begin - blok.data()));
                }
                gelezen += n;
                voortgang.bereikt(gelezen);
            }
            // Bytes after the last line feed form a last line of their own.
            if (!rest.empty()) omzetting.regel(rest);
            omzetting.leeg();
            // Comes after leeg(), since this call closes the temporary file and moves it into
            // place.
            uit.voltooi();
        } catch (...) {
            scherm.verbergvoortgang();
            throw;
        }
    } catch (const Bestandsfout& fout) {
        // Only the text goes along, also for a failure after the move, where the text itself says
        // that the file was written.
        throw Conversiefout(fout.what());
    }
    scherm.slotmelding();
    scherm.verbergvoortgang();
}
