# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for vyrograph-export

_vyrograph_export()
{
    local cur prev command
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W 'view raw frames info find guess-width --help --version' -- "$cur"))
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
        --offset|--width|--lines|--columns|--attribute|-j|--hex|--text|--from|--length|--frame)
            return ;;
    esac

    if [[ $cur == -* ]]; then
        case $command in
            view)
                COMPREPLY=($(compgen -W '-o --mode --offset --width --lines --columns --zoom --attribute
                                          --upside-down --screen-colours --config --format --transparent
                                          --inverted-mask --frame -j --memory --help' -- "$cur")) ;;
            raw)
                COMPREPLY=($(compgen -W '-o --mode --offset --width --lines --columns --zoom --attribute
                                          --upside-down --config --format -j --memory --help' -- "$cur")) ;;
            frames)
                COMPREPLY=($(compgen -W '-o --snapshot --zoom --format --config --transparent --inverted-mask
                                          --columns --memory --help' -- "$cur")) ;;
            info)
                COMPREPLY=($(compgen -W '--memory --help' -- "$cur")) ;;
            find)
                COMPREPLY=($(compgen -W '--hex --text --from --memory --help' -- "$cur")) ;;
            guess-width)
                COMPREPLY=($(compgen -W '--offset --length --memory --help' -- "$cur")) ;;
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
