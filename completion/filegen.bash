# Bash completion for filegen, filegen-write and filegen-check.
#
# The options and the names of the fills come from each program's own
# --help, so the completion says what the program installed beside it
# takes; only the units of a size (--size, and a set's --part-size) are
# listed here.

_filegen_size_units="K M G T P KiB MiB GiB TiB PiB KB MB GB TB PB"

# Sets _filegen_options, _filegen_fills and _filegen_size_words (free, for
# a program whose --size takes it) from the usage text of the program
# named $1.
_filegen_read_usage()
{
    local line
    _filegen_options=()
    _filegen_fills=()
    _filegen_size_words=()
    while IFS= read -r line; do
        [[ $line == "  --size N|free "* ]] && _filegen_size_words=(free)
        if [[ $line =~ ^\ \ (-[a-zA-Z]),\ (--[a-z-]+) ]]; then
            _filegen_options+=("${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
        elif [[ $line =~ ^\ \ (--[a-z-]+) ]]; then
            _filegen_options+=("${BASH_REMATCH[1]}")
        fi
        if [[ $line =~ ^\ \ --fill\ ([^ ]+) ]]; then
            IFS='|' read -ra _filegen_fills <<<"${BASH_REMATCH[1]}"
        fi
    done < <("$1" --help 2>/dev/null)
}

# The files and directories that start with $1, as file names.
_filegen_files()
{
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$1"))
}

# filegen-write and filegen-check: $1 is the command as typed.
_filegen_companion()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD-1]}
    # --option=value: bash splits the word at the equals sign.
    if [[ $current == = ]]; then
        current=
    elif [[ $previous == = ]] && ((COMP_CWORD >= 2)); then
        previous=${COMP_WORDS[COMP_CWORD-2]}
    fi
    _filegen_read_usage "$1"
    case $previous in
    --fill)
        COMPREPLY=($(compgen -W "${_filegen_fills[*]}" -- "$current"))
        return
        ;;
    --checkpoints)
        COMPREPLY=($(compgen -W "on off" -- "$current"))
        return
        ;;
    --size | --part-size)
        local sizes=() unit
        [[ $previous == --size ]] && sizes=("${_filegen_size_words[@]}")
        if [[ $current =~ ^[0-9]+ ]]; then
            for unit in $_filegen_size_units; do
                sizes+=("${BASH_REMATCH[0]}$unit")
            done
        fi
        COMPREPLY=($(compgen -W "${sizes[*]}" -- "$current"))
        return
        ;;
    --period | --char)
        COMPREPLY=()
        return
        ;;
    --plot)
        _filegen_files "$current"
        return
        ;;
    esac
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "${_filegen_options[*]}" -- "$current"))
    else
        _filegen_files "$current"
    fi
}

# filegen: the name of the file to write.
_filegen_interactive()
{
    _filegen_files "${COMP_WORDS[COMP_CWORD]}"
}

complete -F _filegen_companion filegen-write filegen-check
complete -F _filegen_interactive filegen
