// What omzetten needs of the system around it that differs between POSIX and
// Windows: its arguments, text on a terminal, and being interrupted. One
// implementation for each: console_posix.cpp and console_windows.cpp.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The arguments after the program's name, as UTF-8. On Windows they are read
// as the system holds them (UTF-16), whatever the console's code page.
std::vector<std::string> argumenten(int argc, char** argv);

// Standard output and error from now on take bytes as they are: "\n" stays
// one byte on every system, so what omzetten prints to a file or pipe is the
// same everywhere; standard error is unbuffered, so each message is out at
// once. Before anything is written.
void stelstromenin();

// Writes UTF-8 text to `stroom`: on a console so that every character shows
// as it should, elsewhere (a file, a pipe) as the bytes themselves. False on
// a write error, with errno set (and ferror(stroom) for a file or pipe).
bool schrijf(std::FILE* stroom, std::string_view tekst);

// Whether `stroom` goes to a terminal or console window, where a progress
// line that rewrites itself may be shown.
bool isterminal(std::FILE* stroom);

// From now on Ctrl+C, a kill, or closing the terminal or console window no
// longer ends the program at once: onderbreking() tells of it instead, so
// that the run in progress can remove its temporary file. What was ignored
// at the start (nohup, a background job) stays ignored. A second
// interruption ends the program at once, after `bijtweede` (POSIX: from the
// signal handler, so async-signal-safe).
void vangonderbrekingen(void (*bijtweede)() noexcept);
// The interruption that came, as a signal number (Windows: SIGINT for Ctrl+C
// and Ctrl+Break, SIGTERM for a closed window or ending session), or 0.
int onderbreking();
// Ends the program as the interruption would have ended it.
[[noreturn]] void eindigdoor(int signaal);
