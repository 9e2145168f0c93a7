# Shared by scripts/setup, scripts/play and scripts/test (sourced, not run).
#
# Every step runs quietly with its whole output kept in build/logs/; a step that fails says in
# one line which step it was, then shows the tool's own error lines (the first compiler error,
# the failing package, the failing test) and where the full output is.

ng_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ng_script=${ng_script:-$(basename "$0")}
ng_logs="$ng_root/build/logs"
# JOBS=N limits the parallel jobs of builds and test runs; every core by default.
ng_jobs=${JOBS:-$(nproc)}
if ! [[ "$ng_jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "scripts/$ng_script: JOBS must be a whole number of at least 1, not '$ng_jobs'" >&2
  exit 2
fi

# A fresh clone or a second checkout in another folder shares the compiler cache with this one.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ng_root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

ng_open_line=0
ng_say() {
  (( ng_open_line )) && echo >&2
  ng_open_line=0
  echo "scripts/$ng_script: $*" >&2
}
# ng_begin TEXT / ng_end TEXT: one progress line, "scripts/test: building test ... done in 12s".
ng_begin() { printf 'scripts/%s: %s ... ' "$ng_script" "$*" >&2; ng_open_line=1; }
ng_end() { echo "$*" >&2; ng_open_line=0; }

# The lines of a failed step's log worth reading first.
ng_error_lines() {
  local log=$1
  if grep -q '^FAILED: ' "$log"; then
    # Ninja: the compiler's own lines of the first failed target, without its command line.
    awk '/^FAILED: /{found=1; skip=1; next}
         found && skip {skip=0; next}
         found && (/^\[[0-9]+\/[0-9]+\] / || /^ninja: build stopped/) {exit}
         found {print; if (++n == 40) exit}' "$log"
  elif grep -qE '^E: |CMake Error|error:|Error ' "$log"; then
    grep -m 20 -A 8 -E '^E: |CMake Error|error:|Error ' "$log" | head -n 40
  else
    tail -n 30 "$log"
  fi
}

# ng_step NAME COMMAND...: runs COMMAND with its output in build/logs/NAME.log.
ng_step() {
  local name=$1; shift
  mkdir -p "$ng_logs"
  local log="$ng_logs/$name.log"
  if "$@" >"$log" 2>&1; then return 0; fi
  ng_say "step '$name' failed:"
  ng_error_lines "$log" >&2
  ng_say "the whole output of '$name' is in ${log#"$ng_root"/}"
  exit 1
}

# ng_elapsed START: seconds since START (from `date +%s`) as "1m05s" or "12s".
ng_elapsed() {
  local s=$(( $(date +%s) - $1 ))
  if (( s >= 60 )); then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

# ng_build NAME DIR CMAKE-ARGS...: configures and builds DIR quietly, one progress line.
ng_build() {
  local name=$1 dir=$2; shift 2
  local start; start=$(date +%s)
  ng_begin "building $name"
  ng_step "configure-$name" cmake -S "$ng_root" -B "$dir" -G Ninja "$@"
  ng_step "build-$name" cmake --build "$dir" -j "$ng_jobs"
  ng_end "done in $(ng_elapsed "$start")"
  if grep -q 'warning:' "$ng_logs/build-$name.log"; then
    ng_say "the compiler warned (the build went on):"
    grep -A 3 'warning:' "$ng_logs/build-$name.log" | head -n 40 >&2
  fi
}
