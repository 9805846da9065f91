// Started where there is no screen (over ssh, in a service, a console),
// the toolkit would abort with lines in English that advise reinstalling.
// The program says in one Dutch line what is the matter instead, and ends
// with status 1.
#pragma once

#include <QtGlobal>

// Whether there is a screen to try: a display named in the environment, or a
// platform chosen for the toolkit (QT_QPA_PLATFORM, -platform).
bool ergeenscherm(int argc, char** argv);

// Ends the program with the one line.
[[noreturn]] void zonderscherm();

// While it lives (the toolkit's start), a platform that cannot be started
// ends the program with the one line; the toolkit's own messages of that
// time are held back and shown afterwards when the start went well.
class Schermstart {
public:
    Schermstart();
    ~Schermstart();
    Schermstart(const Schermstart&) = delete;
    Schermstart& operator=(const Schermstart&) = delete;

private:
    QtMessageHandler vorige_;
};
