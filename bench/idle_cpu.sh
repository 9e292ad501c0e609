#!/usr/bin/env bash
# The CPU time korvex-enhanced uses while the game waits for input and
# nothing changes on screen: a real run (real clock) on the sample game,
# measured from the kernel's account of the process, never by a timed test.
#
#   bench/idle_cpu.sh [SECONDS] [-- KX_VAR=VALUE ...]
#
# Without variables the run waits at the title. Variables after -- go to the
# program's environment (KX_DEBUG_UI=1, KX_DEBUG_GARAGE=..., a KX_KEYS script
# that opens a screen and leaves it waiting). It waits 2 seconds for the
# start-up to settle, measures SECONDS (10 by default), prints the figure and
# ends the program. Uses build/ (scripts/build.sh build) and SDL's dummy
# drivers unless SDL_VIDEO_DRIVER and SDL_AUDIO_DRIVER are set.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
build/kxgen "$dir/game" >/dev/null
export SDL_VIDEO_DRIVER=${SDL_VIDEO_DRIVER:-dummy} SDL_AUDIO_DRIVER=${SDL_AUDIO_DRIVER:-dummy}
env "$@" build/korvex-enhanced --game-dir "$dir/game" >/dev/null 2>&1 &
pid=$!
sleep 2
# utime and stime (fields 14 and 15 of /proc/PID/stat) in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
start=$(ticks)
sleep "$seconds"
end=$(ticks)
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { c = t / hz; printf "idle: %.2f s of CPU in %d s (%.1f %% of a core)\n", c, s, 100 * c / s }'
