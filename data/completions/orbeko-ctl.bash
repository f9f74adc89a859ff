# bash completion for orbeko-ctl                                  -*- shell-script -*-
#
# Works with plain bash; bash-completion's _filedir is used when it is loaded.

# File names for the word being completed: folders and files ending in .$1 first; every file when
# no such file matches.
_orbeko_ctl_files() {
    local ext=$1 cur=$2 f
    compopt -o filenames 2>/dev/null
    if declare -F _filedir >/dev/null; then
        _filedir "$ext"
        ((${#COMPREPLY[@]})) || _filedir
        return
    fi
    # The word as typed may start with a quote or hold backslash escapes (my\ file); compgen wants
    # the plain name.
    cur=${cur#[\"\']}
    cur=${cur//\\/}
    local -a all matching
    mapfile -t all < <(compgen -f -- "$cur")
    for f in "${all[@]}"; do
        # compgen expands a leading ~ itself; test the expanded name.
        local path=$f
        [[ $path == "~"* ]] && path=${path/#\~/$HOME}
        if [[ -d $path || ${f,,} == *."$ext" ]]; then
            matching+=("$f")
        fi
    done
    if ((${#matching[@]})); then
        COMPREPLY=("${matching[@]}")
    else
        COMPREPLY=("${all[@]}")
    fi
}

# The macro ids `orbeko-ctl macro list` prints (it only reads the macro library).
_orbeko_ctl_macro_ids() {
    local prog=$1
    [[ $prog == \~/* ]] && prog=$HOME/${prog#\~/}
    type -P -- "$prog" >/dev/null 2>&1 || [[ -x $prog ]] || prog=orbeko-ctl
    "$prog" macro list 2>/dev/null | while read -r id _; do
        [[ $id == 0x* ]] && printf '%s\n' "$id"
    done
}

_orbeko_ctl() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    local global_options="--emulate --trace-hid -h --help --version"
    local commands="paths list version profile apply macro rules stats firmware status lang-check"

    # The command is the first word that is not an option; the options before it are global.
    local i word command="" at=0 used=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -* ]]; then
            case $word in
                -h | --help | --version) return 0 ;;
            esac
            used+=" $word"
        else
            command=$word
            at=$i
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            local option left=""
            for option in $global_options; do
                [[ " $used " == *" $option "* ]] || left+=" $option"
            done
            mapfile -t COMPREPLY < <(compgen -W "$left" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        fi
        return 0
    fi

    # Position of the current word among the command's arguments (1 is the first).
    local n=$((COMP_CWORD - at))
    local verb=${COMP_WORDS[at + 1]}

    case $command in
        profile)
            if ((n == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "show export import" -- "$cur")
            elif ((n == 2)); then
                case $verb in
                    show | export | import) _orbeko_ctl_files cfg "$cur" ;;
                esac
            fi
            ;;
        apply)
            if ((n == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "--slot" -- "$cur")
            elif ((n == 2)) && [[ $prev == --slot ]]; then
                mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 5" -- "$cur")
            fi
            ;;
        macro)
            if ((n == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "list export import" -- "$cur")
            elif [[ $verb == export ]] && ((n == 2)); then
                mapfile -t COMPREPLY < <(compgen -W "$(_orbeko_ctl_macro_ids "${COMP_WORDS[0]}")" -- "$cur")
            elif [[ $verb == export ]] && ((n == 3)); then
                _orbeko_ctl_files cfg "$cur"
            elif [[ $verb == import ]] && ((n == 2)); then
                _orbeko_ctl_files cfg "$cur"
            fi
            ;;
        rules)
            if ((n == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "list add remove default on off" -- "$cur")
            elif { [[ $verb == add ]] && ((n == 3)); } || { [[ $verb == default ]] && ((n == 2)); }; then
                mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 5" -- "$cur")
            elif [[ $verb == add ]] && ((n == 2)) && [[ $cur == /* ]]; then
                mapfile -t COMPREPLY < <(compgen -c -- "$cur")
            fi
            ;;
        stats)
            if ((n == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "--reset" -- "$cur")
            fi
            ;;
        firmware)
            if ((n == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "check" -- "$cur")
            elif ((n == 2)) && [[ $verb == check ]]; then
                mapfile -t COMPREPLY < <(compgen -W "--offline" -- "$cur")
            fi
            ;;
        lang-check)
            # --dump may stand anywhere; the other arguments are language files.
            local dumped=""
            for ((i = at + 1; i < COMP_CWORD; i++)); do
                [[ ${COMP_WORDS[i]} == --dump ]] && dumped=1
            done
            if [[ $cur == -* && -z $dumped ]]; then
                mapfile -t COMPREPLY < <(compgen -W "--dump" -- "$cur")
            else
                _orbeko_ctl_files xml "$cur"
            fi
            ;;
    esac
    return 0
}

complete -F _orbeko_ctl orbeko-ctl
