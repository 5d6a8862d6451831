#!/usr/bin/env bash
# Kill and resume: the player is killed with SIGKILL at a random moment of a chapter, again and
# again; every new start must resume at the last checkpoint the killed run reached (or at the one
# step it took after it, when the kill fell between writing the save and the trace), never earlier.
source "$(dirname "$0")/lib.sh"
rounds=${QUILLORA_E2E_ROUNDS:-20}
start_devserver
previous=""
for round in $(seq 1 "$rounds"); do
    trace="trace-$round"
    play_then_kill "player-$round.log" "$trace" $((10 + RANDOM % 60))
    grep -q '^command ' "$run/$trace" || fail "round $round: no command was played"
    if [[ -n "$previous" ]]; then
        first=$(sed -n 's/^checkpoint //p' "$run/$trace" | head -n 1)
        # What the killed run may have saved: its last traced checkpoint or a command after it.
        allowed=$(awk -v cp="$previous" '$1 == "checkpoint" && $2 == cp { found = 1; next }
                                        found && $1 == "command" { print $2 }' "$run/trace-$((round - 1))")
        if [[ -n "$first" && "$first" != "$previous" ]] && ! grep -qxF -- "$first" <<<"$allowed"; then
            fail "round $round resumed at \"$first\"; the killed run's last checkpoint was \"$previous\""
        fi
        [[ -n "$first" ]] || fail "round $round reached no checkpoint after resuming at \"$previous\""
        # The resumed block is the checkpoint's block.
        block=${first%%.*}
        commands_of "$trace" | head -n 1 | grep -q "^$block\." ||
            fail "round $round: the first played command is not of block \"$block\""
    fi
    last=$(last_checkpoint "$trace")
    [[ -n "$last" ]] && previous=$last
done
check_clean
echo "e2e $E2E_NAME: $rounds rounds, last checkpoint $previous"
