# Sourced by maakmsi.sh and controleermsi.sh.
# peversie EXE: the file version a Windows program carries (its
# VS_FIXEDFILEINFO, as Explorer shows it), as 1.2.3.4; fails when it has none.
peversie() {
    local plek
    plek=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$1" | head -n 1 | cut -d: -f1)
    [[ -n "$plek" ]] || return 1
    # Two 32-bit words after the signature and the structure's version, each
    # as two 16-bit halves, low half first.
    od -An -j $((plek + 8)) -N 8 -tu2 "$1" | awk '{ print $2 "." $1 "." $4 "." $3 }'
}
