// The main window's rules, the same in every rendering: the order of
// start-up, and what a file choice does to "Converteren" and the path shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace beschrijving {

// Start-up, on the main window's first activation, in this order.
enum class Opstartstap {
    centreren,       // the main window on the whole screen, left edge first
    splash,          // the splash window shown modally; it reads the tables
    gestart,         // `gestart` set to 1: later activations do nothing
    waarschuwingen,  // what the reading of the tables found, in one message box
    bestandargument, // a file named on the command line, as if chosen in the dialog
};
inline constexpr Opstartstap opstartvolgorde[] = {
    Opstartstap::centreren, Opstartstap::splash, Opstartstap::gestart,
    Opstartstap::waarschuwingen, Opstartstap::bestandargument,
};

// Between two table warnings in that one message: a blank line, so that each
// table's warning stands apart.
inline constexpr std::string_view waarschuwingscheiding = "\n\n";

// The chosen file: the last one accepted. "Converteren" is enabled once a file
// was accepted and stays so; a cancel or a failure changes nothing.
class Bestandskeuze {
public:
    // An accepted file's full path (UTF-8), or nothing after a cancel or a
    // failure. Returns the message to show, if any.
    std::optional<std::string_view> neem(const std::optional<std::string>& pad);

    const std::string& gekozen() const { return pad; }
    bool converteerbaar() const { return ingeschakeld; }

private:
    std::string pad;
    bool ingeschakeld = false;
};

} // namespace beschrijving
