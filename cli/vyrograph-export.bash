# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for vyrograph-export

# The files inside the archives among the command's words: what info lists as "size name".
_vyrograph_export_members()
{
    local i word line value='-o --mode --offset --width --lines --columns --zoom --attribute --config
                             --format -j --hex --text --from --length --block --member'
    local files=()
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == --snapshot ]]; then
            files+=("${COMP_WORDS[i+1]}")
            ((i++))
        elif [[ " $value " == *[[:space:]]"$word"[[:space:]]* ]]; then
            ((i++))
        elif [[ $word != -* || $word == - ]]; then
            files+=("$word")
        fi
    done
    for word in "${files[@]}"; do
        [[ -f $word ]] || continue
        while IFS= read -r line; do
            [[ $line =~ ^[0-9]+\ (.*)$ ]] || continue
            [[ ${BASH_REMATCH[1]} == "$cur"* ]] && COMPREPLY+=("${BASH_REMATCH[1]}")
        done < <("${COMP_WORDS[0]}" info "$word" 2>/dev/null)
    done
}

_vyrograph_export()
{
    local cur prev command
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W 'view raw frames info find guess-width diff map --help --version' -- "$cur"))
        return
    fi
    command=${COMP_WORDS[1]}

    case $prev in
        --mode)
            COMPREPLY=($(compgen -W 'graphics screen text line-masks byte-masks columns zigzag' -- "$cur"))
            return ;;
        --zoom)
            COMPREPLY=($(compgen -W '1 2 4 8 16' -- "$cur"))
            return ;;
        --format)
            case $command in
                raw) COMPREPLY=($(compgen -W 'raw defb c' -- "$cur")) ;;
                frames) COMPREPLY=($(compgen -W 'bmp png gif sheet' -- "$cur")) ;;
                *) COMPREPLY=($(compgen -W 'bmp png sheet' -- "$cur")) ;;
            esac
            return ;;
        --transparent)
            COMPREPLY=($(compgen -W 'none paper mask' -- "$cur"))
            return ;;
        --config)
            COMPREPLY=($(compgen -f -X '!*.[cC][fF][gG]' -- "$cur") $(compgen -d -- "$cur"))
            return ;;
        -o)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --snapshot)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --member)
            local IFS=$'\n'
            _vyrograph_export_members
            return ;;
        --offset|--width|--lines|--columns|--attribute|-j|--hex|--text|--from|--length|--frame|--block)
            return ;;
    esac

    if [[ $cur == -* ]]; then
        case $command in
            view)
                COMPREPLY=($(compgen -W '-o --mode --offset --width --lines --columns --zoom --attribute
                                          --upside-down --screen-colours --config --format --transparent
                                          --inverted-mask --frame -j --memory --member --help' -- "$cur")) ;;
            raw)
                COMPREPLY=($(compgen -W '-o --mode --offset --width --lines --columns --zoom --attribute
                                          --upside-down --config --format -j --memory --member --help' -- "$cur")) ;;
            frames)
                COMPREPLY=($(compgen -W '-o --snapshot --zoom --format --config --transparent --inverted-mask
                                          --columns --memory --member --help' -- "$cur")) ;;
            info)
                COMPREPLY=($(compgen -W '--memory --member --help' -- "$cur")) ;;
            find)
                COMPREPLY=($(compgen -W '--hex --text --from --memory --member --help' -- "$cur")) ;;
            guess-width)
                COMPREPLY=($(compgen -W '--offset --length --memory --member --help' -- "$cur")) ;;
            diff)
                COMPREPLY=($(compgen -W '--from --memory --member --help' -- "$cur")) ;;
            map)
                COMPREPLY=($(compgen -W '--block --memory --member --help' -- "$cur")) ;;
        esac
        return
    fi

    case $command in
        frames|info)
            COMPREPLY=($(compgen -f -X '!*.[aA][nN][mM]' -- "$cur") $(compgen -d -- "$cur")) ;;
        *)
            COMPREPLY=($(compgen -f -- "$cur")) ;;
    esac
}
complete -o filenames -F _vyrograph_export vyrograph-export
