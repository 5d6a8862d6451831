#!/usr/bin/env bash
# Golden frames at key points of the episode: the first frame of chapter 1, the choice list, the
# chapter-end panel and the midpoint of chapter 2's scene transition. The run advances by a fixed
# step per frame (--frames) and every shot is taken a number of frames after a command started, so
# the frames are the same on a loaded machine. Each is compared with its golden in tests/e2e/goldens
# with a small per-channel tolerance; --update-golden (or QUILLORA_UPDATE_GOLDENS=1) rewrites them.
source "$(dirname "$0")/lib.sh"
player_has_option --screenshot-at || skip "the player has no --screenshot-at option yet"
start_devserver
# name, then where: a command id and the frames after it.
shots=(
    first arrival.1+0
    choices arrival.16+20
    chapter_end alone.6+45
    transition_mid light_lamp.6+22
)
args=()
for ((i = 0; i < ${#shots[@]}; i += 2)); do args+=(--screenshot-at "${shots[i + 1]}" "$run/${shots[i]}.png"); done
play player.log trace 400 --frames 100000 --size 320x180 "${args[@]}"
check_clean
((status == 0)) || fail "the player exited with status $status"
for ((i = 0; i < ${#shots[@]}; i += 2)); do expect_golden "${shots[i]}.png" "e2e_${shots[i]}"; done
echo "e2e $E2E_NAME: $((${#shots[@]} / 2)) frames match their goldens"
