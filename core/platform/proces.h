// What the threads and the memory of the core ask of the system: the
// process's own number (a child after fork is another process), advice on
// large memory, the folder separators. The signals that new threads are not
// to take: signalenbuiten.h.
#pragma once

#include <cstddef>

namespace systeem {

// This process's number; after fork the child's own. Never 0.
long procesnummer() noexcept;

// Asks for large pages for [p, p + lengte) where the system has them: a
// large automaton is walked state by state while it is built, and with
// small pages nearly every step is a page-table walk. Only advice.
void grotepaginas(void* p, std::size_t lengte) noexcept;

// The characters that separate folders in a path as the user gives it.
#ifdef _WIN32
inline constexpr const char* mapscheidingen = "/\\";
#else
// A backslash is an ordinary character of a name here.
inline constexpr const char* mapscheidingen = "/";
#endif

}  // namespace systeem
