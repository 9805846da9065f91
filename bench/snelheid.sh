#!/bin/sh
# Builds omzetten and the benchmark in an optimised build folder of its own
# and prints the speed report. Extra arguments go to the benchmark program,
# e.g. --mb 50 --rondes 3 --alleen abc. The generated files live in a
# temporary folder on tmpfs (/dev/shm; otherwise ${TMPDIR:-/tmp}, or --map)
# and are removed afterwards.
#
#   bench/snelheid.sh [BOUWMAP] [-- OPTIES...]
set -eu
bron=$(cd "$(dirname "$0")/.." && pwd)
bouw="$bron/build-bench"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    bouw=$1
    shift
fi
[ "${1:-}" = "--" ] && shift
# The anchor for the matcher alone is Hyperscan (bench/hsanker.cpp): its
# headers from Debian where they are missing and this may install them.
if [ ! -f /usr/include/hs/hs.h ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y libhyperscan-dev >/dev/null 2>&1 ||
        echo "snelheid.sh: libhyperscan-dev niet te installeren; de bench meet zonder anker" >&2
fi
if [ ! -f "$bouw/CMakeCache.txt" ]; then
    generator=
    command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
    # With the desktop program when Qt is there, so the window is measured too.
    # shellcheck disable=SC2086
    cmake -S "$bron" -B "$bouw" $generator -DCMAKE_BUILD_TYPE=Release \
        -DMAPPING_TESTS=OFF -DMAPPING_BENCH=ON -DMAPPING_GUI=ON >/dev/null 2>&1 ||
        cmake -S "$bron" -B "$bouw" $generator -DMAPPING_GUI=OFF >/dev/null
fi
cmake --build "$bouw" --target omzetten snelheid vloer >/dev/null
# Found when the build folder was made before Hyperscan was installed, too.
if [ -f /usr/include/hs/hs.h ] && ! grep -q '^HYPERSCAN_FOUND' "$bouw/CMakeCache.txt" 2>/dev/null; then
    cmake "$bouw" >/dev/null
    cmake --build "$bouw" --target snelheid >/dev/null
fi
set -- --omzetten "$bouw/bin/omzetten" "$@"
# The window's run too, when the desktop program is part of this build.
if cmake --build "$bouw" --target venstersnelheid >/dev/null 2>&1; then
    set -- "$@" --venster "$bouw/bin/venstersnelheid"
fi
exec "$bouw/bin/snelheid" "$@"
