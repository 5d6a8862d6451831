#!/usr/bin/env bash
# Golden frames at key points: the first frame of chapter 1, its chapter-end panel, the midpoint of
# chapter 2's scene transition, and the choice list of the second season (a new player who picks
# it from the season list). The runs advance by a fixed step per frame (--frames) and every shot is
# taken a number of frames after a command started, so the frames are the same on a loaded
# machine. Each is compared with its golden in tests/e2e/goldens with a small per-channel
# tolerance; --update-golden (or QUILLORA_UPDATE_GOLDENS=1) rewrites them.
#
# What a shot may not show: particles, which are drawn from the process's random source, seeded
# anew in every run (the harbour's fog stands behind chapter 1's choice list, so the choice list is
# the second season's); and Mara's idle animation where she came on at a chapter's start (chapter
# 2's choice list), since autoplay's taps keep their own 0.6 s beat from the moment the server let
# the chapter start. The chapter-end panel comes with the server's answer to the chapter end and
# autoplay answers it on the next beat: it is shot 12 frames after the chapter-end command, once
# the answer is in (a frame or two on loopback) and before autoplay presses a button.
source "$(dirname "$0")/lib.sh"
player_has_option --screenshot-at || skip "the player has no --screenshot-at option yet"
start_devserver
# shoot <log> <trace> <name> <command+frames> ... [-- player options]: one fixed-step run with its
# shots, written as <name>.png into the run folder.
shoot() {
    local log=$1 trace=$2 args=()
    shift 2
    while (($# > 0)) && [[ "$1" != -- ]]; do
        args+=(--screenshot-at "$2" "$run/$1.png")
        names+=("$1")
        shift 2
    done
    [[ "${1:-}" == -- ]] && shift
    play "$log" "$trace" 400 --frames 100000 --size 320x180 "${args[@]}" "$@"
    ((status == 0)) || fail "the player exited with status $status ($log)"
}
names=()
shoot player.log trace first arrival.1+0 chapter_end alone.6+12 transition_mid light_lamp.6+12
data="$run/data-season2"
script "season 2"
shoot player-season2.log trace-season2 choices log.9+10 -- --script "$run/script"
check_clean
for name in "${names[@]}"; do expect_golden "$name.png" "e2e_$name"; done
echo "e2e $E2E_NAME: ${#names[@]} frames match their goldens"
