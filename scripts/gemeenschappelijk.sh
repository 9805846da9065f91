# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bouwmap="${BOUWMAP:-$top/build}"
# Parallel build and test jobs; BOUWTAKEN=N holds a shared machine to N.
taken="${BOUWTAKEN:-$(nproc)}"

# The packages in scripts/pakketten, or in the list given.
installeer_pakketten() {
    local lijst="${1:-$top/scripts/pakketten}" ontbrekend=() p
    while read -r p; do
        [[ -z "$p" || "$p" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            ontbrekend+=("$p")
        fi
    done < "$lijst"
    [[ ${#ontbrekend[@]} -eq 0 ]] && return 0
    echo "Installeren: ${ontbrekend[*]}"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${ontbrekend[@]}"
}

# Options given (-DNAAM=WAARDE) are set even in an existing build folder.
bouw() {
    if [[ ! -f "$bouwmap/CMakeCache.txt" ]]; then
        cmake -S "$top" -B "$bouwmap" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    elif [[ $# -gt 0 ]]; then
        cmake -S "$top" -B "$bouwmap" "$@"
    fi
    cmake --build "$bouwmap" -j"$taken"
}
