# bash completion for omzetten: its options (--nul also as -0, which is not
# offered), the two kinds for --soort, folders for --tabellen, and files for
# --verslag and otherwise.
#
# Loaded by bash-completion, whose helpers it uses when they are there; it
# also works on its own, sourced from ~/.bashrc.

_omzetten_bestanden()
{
    # $1 is -d for folders only.
    if declare -F _filedir >/dev/null; then
        _filedir ${1:+"$1"}
    else
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen ${1:--f} -- "$cur"))
    fi
}

_omzetten()
{
    local cur prev i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "=" is a word break: --soort=b arrives as "--soort" "=" "b".
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    # After "--" every word is a file.
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            _omzetten_bestanden
            return
        fi
    done

    case $prev in
    --soort)
        COMPREPLY=($(compgen -W 'bv ez' -- "$cur"))
        return
        ;;
    --tabellen)
        _omzetten_bestanden -d
        return
        ;;
    --verslag)
        _omzetten_bestanden
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--soort --tabellen --verslag --controleer --nul --help --version --' -- "$cur"))
        return
    fi
    _omzetten_bestanden
}
complete -F _omzetten omzetten
