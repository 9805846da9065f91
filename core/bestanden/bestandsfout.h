// A file operation that failed, and how messages name files and reasons:
// in Dutch, naming the file and the reason.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// A file operation that failed; what() is Dutch and names the file and reason.
class Bestandsfout : public std::runtime_error {
public:
    explicit Bestandsfout(const std::string& tekst, bool geschreven = false)
        : std::runtime_error(tekst), geschreven_(geschreven) {}
    // The output is in place all the same: what failed came after its move.
    bool geschreven() const { return geschreven_; }

private:
    bool geschreven_;
};

// The reason behind an errno value, in Dutch, for every value; the caller
// passes the errno of the call that failed, taken right after it.
std::string foutreden(int fout);

// A name as messages and lists show it, UTF-8. A name with a control
// character (bytes 1 to 31 and 127, U+0080 to U+009F) or a byte that is not
// UTF-8 shows each such byte as an escape, as GNU tools quote names on a
// terminal: \a \b \t \n \v \f \r, else \ and three octal digits (\033
// for ESC); a backslash in such a name shows as \\, so that the form reads
// one way only. Any other name shows as it is.
std::string toonbaar(std::string_view naam);
// A path as messages show it: toonbaar(), in double quotes; the one spelling.
std::string aangehaald(std::string_view utf8);
std::string getoond(const std::filesystem::path& pad);

// The shape of most file messages: `onderwerp` ("Het bestand", "De
// conversietabel"), the name as getoond() or aangehaald() shows it, then
// " kan niet worden <wat>: <reden>.".
std::string kannietworden(std::string_view onderwerp, std::string_view naam, std::string_view wat,
                          std::string_view reden);
