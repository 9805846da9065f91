// The workbook's pieces below the sheet: the deflate stream made on several
// threads (whole, and after going back to a mark), the cells' escapes, the
// ranges of the summary. The workbook itself is read back by a spreadsheet
// in tests/cli/werkmap_in_spreadsheet.sh.
#include "celtekst.h"
#include "inpakker.h"
#include "tijdelijkemap.h"
#include "uitvoerbestand.h"
#include "werkmap.h"

#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

namespace {

// What a reader of the zip container makes of the stream.
std::string inflate(const std::string& gepakt, bool& heel) {
    z_stream z{};
    inflateInit2(&z, -15);
    std::string uit(std::size_t{64} << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gepakt.data()));
    z.avail_in = static_cast<uInt>(gepakt.size());
    z.next_out = reinterpret_cast<Bytef*>(uit.data());
    z.avail_out = static_cast<uInt>(uit.size());
    heel = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
    uit.resize(z.total_out);
    inflateEnd(&z);
    return uit;
}

std::uint32_t crc(const std::string& s) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// Rows-like text with some randomness, so that pieces compress unevenly.
std::string rijen(std::size_t n, unsigned zaad) {
    std::mt19937 g(zaad);
    std::string s;
    while (s.size() < n) s += "<row><c><v>" + std::to_string(g()) + "</v></c></row>";
    s.resize(n);
    return s;
}

TEST(Inpakker, EenStroomOverStukkenEnDraden) {
    for (const unsigned draden : {0u, 3u}) {
        Tijdelijkemap map;
        const std::string a = rijen(5 * Inpakker::stukgrootte + 123, 1), b = rijen(3 * Inpakker::stukgrootte, 2),
                          c = rijen(Inpakker::stukgrootte / 3, 3);
        {
            Uitvoerbestand uit(map / "s.bin", std::filesystem::perms::owner_all);
            Inpakker p(uit, draden);
            // In uneven pieces, as the report's buffers come.
            for (std::size_t i = 0; i < a.size(); i += 70001) p.schrijf(a.data() + i, std::min<std::size_t>(70001, a.size() - i));
            p.leeg();
            const Inpakker::Stand merk = p.stand();
            p.schrijf(b.data(), b.size());
            p.leeg();
            // Back to the mark, as for an input that failed; then on.
            uit.kortin(merk.gepakt);
            p.herstel(merk);
            p.schrijf(c.data(), c.size());
            p.sluit();
            EXPECT_EQ(p.stand().ongepakt, a.size() + c.size());
            EXPECT_EQ(p.stand().crc, crc(a + c));
            EXPECT_EQ(p.stand().gepakt, uit.lengte());
            uit.voltooi();
        }
        bool heel = false;
        EXPECT_EQ(inflate(leesbestand(map / "s.bin"), heel), a + c) << draden << " draden";
        EXPECT_TRUE(heel);
    }
}

TEST(Inpakker, Crc32SamenOverGroteLengtes) {
    // Past the 1 GiB steps it joins in, as zlib takes a long (32 bits on
    // Windows): against the CRC of the whole, computed straight through.
    const std::string a = "kop";
    const std::string blok(1 << 20, '\0');
    std::uint32_t nullen = 0, heel = crc(a);
    for (int i = 0; i < 1537; ++i) {
        const auto* p = reinterpret_cast<const Bytef*>(blok.data());
        nullen = static_cast<std::uint32_t>(crc32(nullen, p, static_cast<uInt>(blok.size())));
        heel = static_cast<std::uint32_t>(crc32(heel, p, static_cast<uInt>(blok.size())));
    }
    EXPECT_EQ(crc32samen(crc(a), nullen, std::uint64_t{1537} << 20), heel);
}

TEST(Celtekst, WatXmlNietToelaatZoalsSpreadsheetsHetSchrijven) {
    struct Geval {
        std::string in, uit;
    };
    for (const Geval& g : std::vector<Geval>{
             {"0010;=1+1", "0010;=1+1"},
             {"a&b<c>d\"e'", "a&amp;b&lt;c&gt;d\"e'"},
             {std::string("\x01\x1f\r\x7f", 4), "_x0001__x001F__x000D_\x7f"},
             {"\tt\nn", "\tt\nn"},
             {"_x0041_ _x00g1_ _x004", "_x005F_x0041_ _x00g1_ _x004"},
             {"\x80\xe9\x85\x81", "\xE2\x82\xAC\xC3\xA9\xE2\x80\xA6\xC2\x81"},
             {std::string(40, 'a') + "&" + std::string(20, 'b'), std::string(40, 'a') + "&amp;" + std::string(20, 'b')},
         }) {
        std::string uit;
        xmlvan1252(g.in, uit);
        EXPECT_EQ(uit, g.uit) << g.in;
    }
    std::string utf8;
    xmlvanutf8("Belgi\xC3\xAB \xE9 \x01 \xEF\xBF\xBE", utf8);
    EXPECT_EQ(utf8, "Belgi\xC3\xAB \xC3\xA9 _x0001_ \xC3\xAF\xC2\xBF\xC2\xBE");
}

TEST(Reeksen, OpeenvolgendeNummersAlsReeks) {
    EXPECT_EQ(reeksen({}), "");
    EXPECT_EQ(reeksen({5}), "5");
    EXPECT_EQ(reeksen({2, 3}), "2\u20133");
    std::vector<std::int64_t> n;
    for (int i = 1; i <= 17; ++i) n.push_back(i);
    n.push_back(19);
    for (int i = 23; i <= 1205; ++i) n.push_back(i);
    EXPECT_EQ(reeksen(n), "1\u201317, 19, 23\u20131205");
}

}  // namespace
