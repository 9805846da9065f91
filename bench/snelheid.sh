#!/bin/sh
# Builds omzetten and the benchmark in an optimised build folder of its own
# and prints the speed table. Extra arguments go to the benchmark program,
# e.g. --mb 50 --rondes 3. The generated files live in a temporary folder
# under ${TMPDIR:-/tmp} and are removed afterwards.
#
#   bench/snelheid.sh [BOUWMAP] [-- OPTIES...]
set -eu
bron=$(cd "$(dirname "$0")/.." && pwd)
bouw=${1:-"$bron/build-bench"}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
if [ ! -f "$bouw/CMakeCache.txt" ]; then
    generator=
    command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
    # shellcheck disable=SC2086
    cmake -S "$bron" -B "$bouw" $generator -DCMAKE_BUILD_TYPE=Release \
        -DMAPPING_GUI=OFF -DMAPPING_TESTS=OFF -DMAPPING_BENCH=ON >/dev/null
fi
cmake --build "$bouw" --target omzetten snelheid >/dev/null
exec "$bouw/bin/snelheid" --omzetten "$bouw/bin/omzetten" --map "${TMPDIR:-/tmp}" "$@"
