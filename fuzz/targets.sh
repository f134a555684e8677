# The fuzz targets, and how a target's program is run: sourced by fuzz/run
# and fuzz/coverage, which set `build` (the programs' folder) and `seeds`
# (the seed maker's output, with the working folders' fixtures).

# The targets. Fields: name | seed corpus | files the working folder holds
# (name=fixture, or the fixture's own name) | the input: the file name the
# program reads it under, or - for standard input | dictionary | command.
# A command that starts with "nosave" runs under a file-size limit of 0, so
# that a pen table saved by the dialogue, or a slide taken out of a library,
# never lands and every run finds the working folder as it was made.
targets=(
    "kalvane-plot|kalvane-plot|pen.cfg|plan.plt|plot|kalvane plan"
    "kalvane-tight|kalvane-plot|pen.cfg|plan.plt|plot|kalvane --svg --tight --min-width 0.5 plan"
    "kalvane-dxf|kalvane-plot|pen.cfg|plan.plt|plot|kalvane --dxf plan"
    "kalvane-pencfg|kalvane-pencfg|plan.plt=pens.plt|pen.cfg||kalvane plan"
    "kalvane-pentable|kalvane-pencfg||pen.cfg||kalvane -R"
    "kalvane-dialogue-first|kalvane-dialogue-first||-|dialogue|nosave kalvane"
    "kalvane-dialogue-edit|kalvane-dialogue-edit|pen.cfg|-|dialogue|nosave kalvane -R"
    "orbisk-mono|orbisk||plan.sld|slide|orbisk plan"
    "orbisk-colour|orbisk||plan.sld|slide|orbisk -C plan"
    "orbisk-eps|orbisk||plan.sld|slide|orbisk -E plan"
    "orbisk-landscape|orbisk||plan.sld|slide|orbisk -R plan"
    "orbisk-dxf|orbisk||plan.sld|slide|orbisk --dxf -C -R --min-width 0.5 plan"
    "fenwix|fenwix||plan.plt|postscript|fenwix plan"
    "slbsplit-list|slbsplit||lib.slb|library|slbsplit -l lib"
    "slbsplit-split|slbsplit||lib.slb|library|nosave slbsplit -f lib"
)

# The targets named (all when none is): sets chosen.
choose() {
    chosen=()
    if (($# == 0)); then
        chosen=("${targets[@]}")
    else
        for want in "$@"; do
            found=0
            for t in "${targets[@]}"; do
                if [[ ${t%%|*} == "$want" ]]; then
                    chosen+=("$t")
                    found=1
                fi
            done
            ((found)) || {
                echo "fuzz/run: no target $want (fuzz/run -l lists them)" >&2
                exit 2
            }
        done
    fi
}

# The command of a target, as words: sets argv and nosave.
command_of() {
    local -a words
    read -r -a words <<<"$1"
    argv=()
    nosave=0
    if [[ ${words[0]} == nosave ]]; then
        nosave=1
        argv=(prlimit --fsize=0 --)
        words=("${words[@]:1}")
    fi
    argv+=("$build/${words[0]}" "${words[@]:1}")
}

# Makes a working folder as a target needs it.
make_work() {
    local dir=$1 files=$2 f
    rm -rf "$dir"
    mkdir -p "$dir"
    for f in $files; do
        cp "$seeds/fixtures/${f#*=}" "$dir/${f%%=*}"
    done
}

