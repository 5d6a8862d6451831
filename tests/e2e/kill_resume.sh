#!/usr/bin/env bash
# Kill and resume: the player is killed with SIGKILL at a random command of a chapter, again and
# again; every new start must resume at a checkpoint the killed run reached. Taps write their
# checkpoint a moment later (a few taps are written together), a choice and the start write at
# once: so the resumed checkpoint lies between the killed run's last written-at-once checkpoint
# (or the fifth from its end) and its last one (or the one step it took after it, when the kill
# fell between the save and the trace), never earlier and never elsewhere.
source "$(dirname "$0")/lib.sh"
rounds=${QUILLORA_E2E_ROUNDS:-20}
# The trace's variables line after each checkpoint comes with the player's decision script.
variables_traced=0
player_has_option --script && variables_traced=1
compared=0
# play_kill_at_command <log> <trace> <commands> <tenths>: SIGKILL once the run has played that many
# story commands after its first checkpoint (the resume's own replay is not counted), and that many
# tenths of a second more; or after 120 s. A random command of the chapter, on a step of its own
# rather than of the wall clock, so the rounds walk on through the chapter's choices.
play_kill_at_command() {
    local log=$1 trace=$2 commands=$3 tenths=$4
    "$QUILLORA_E2E_PLAYER" --server "$base" --data "$data" --headless --auto --trace "$run/$trace" \
        >"$run/$log" 2>&1 &
    local pid=$! ticks=0
    while kill -0 "$pid" 2>/dev/null && ((ticks < 1200)); do
        played=$(awk '$1 == "checkpoint" { on = 1 } on && $1 == "command" && $2 ~ /\./ { n++ } END { print n + 0 }' \
            "$run/$trace" 2>/dev/null || echo 0)
        ((played >= commands)) && break
        sleep 0.1
        ticks=$((ticks + 1))
    done
    sleep "0.$tenths"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
# checkpoint_variables <trace file> <checkpoint> first|last: "found:" and the variables line that
# follows the first checkpoint line of that command; with "last", the one after its last line and
# the one after the checkpoint that came next. (A checkpoint's variables line shows the save's
# variables when its command was set; a deferred write stores the variables of its own moment,
# which the trace shows with the next checkpoint.) Nothing when the command has no checkpoint.
checkpoint_variables() {
    awk -v id="$2" -v which="$3" '
        $1 == "checkpoint" { if (last) next_of_last = 1; hit = ($2 == id); if (hit) { last = 1; following = "" } next }
        $1 == "variables" && (hit || next_of_last) {
            sub(/^variables ?/, ""); v = "found:" $0
            if (hit) { mine = v; hit = 0; if (which == "first") { print v; exit } }
            else { following = v; next_of_last = 0; last = 0 }
        }
        END { if (which == "last" && mine != "") { print mine; if (following != "") print following } }' "$1"
}
start_devserver
fresh=1
for round in $(seq 1 "$rounds"); do
    trace="trace-$round"
    play_kill_at_command "player-$round.log" "$trace" $((2 + RANDOM % 20)) $((RANDOM % 5))
    grep -q '^command ' "$run/$trace" || fail "round $round: no command was played"
    previous="$run/trace-$((round - 1))"
    first=$(sed -n 's/^checkpoint //p' "$run/$trace" | head -n 1)
    if ((fresh == 1)); then
        : # a new account and data folder: nothing to resume
    elif [[ "$(grep '^checkpoint' "$previous" | tail -n 1)" == "checkpoint " ]]; then
        # The killed run had ended its chapter: the save names the next chapter from its start.
        opening=$(commands_of "$trace" | head -n 1)
        [[ "$opening" == *.1 ]] || fail "round $round: after a chapter end the next start began at \"$opening\""
        commands_of "$previous" | grep -q "^${opening%%.*}\." &&
            fail "round $round: after a chapter end the same chapter played again from \"$opening\""
    else
        [[ -n "$first" ]] || fail "round $round reached no checkpoint after resuming"
        allowed=$(awk '$1 == "checkpoint" { n++; c[n] = $2; after = ""; if ($2 !~ /\./ || n == 1) hard = n; next }
                       $1 == "command" && n > 0 && $2 ~ /\./ { after = after " " $2 }
                       END { from = hard; if (n - 5 > from) from = n - 5
                             for (k = from; k <= n; k++) printf "%s\n", c[k]
                             split(after, a, " "); if (length(a) > 0) printf "%s\n", a[1] }' "$previous")
        grep -qxF -- "$first" <<<"$allowed" ||
            fail "round $round resumed at \"$first\"; the killed run allows: $(tr '\n' ' ' <<<"$allowed")"
        # The resumed block is the checkpoint's block.
        commands_of "$trace" | head -n 1 | grep -q "^${first%%.*}\." ||
            fail "round $round: the first played command is not of block \"${first%%.*}\""
        # The resumed run's first checkpoint carries the variables the killed run saved with the
        # checkpoint it resumed from (when the kill fell between a save and its trace line, the
        # killed run traced no such checkpoint: nothing to compare).
        if ((variables_traced == 1)); then
            resumed=$(checkpoint_variables "$run/$trace" "$first" first)
            [[ "$resumed" == found:* ]] || fail "round $round: the resumed checkpoint \"$first\" has no variables line"
            killed=$(checkpoint_variables "$previous" "$first" last)
            [[ -z "$killed" ]] || grep -qxF -- "$resumed" <<<"$killed" ||
                fail "round $round resumed at \"$first\" with the variables \"${resumed#found:}\"; the killed run saved \"$(head -n 1 <<<"${killed#found:}")\""
            compared=$((compared + 1))
        fi
    fi
    fresh=0
    if grep -q "End of the episode" "$run/player-$round.log"; then
        # The episode is over: the next rounds start again with a new account and data folder.
        rm -rf "$data"
        start_devserver
        fresh=1
    fi
done
check_clean
echo "e2e $E2E_NAME: $rounds rounds, $compared resumes with their variables compared, last checkpoint $(last_checkpoint "trace-$rounds")"
