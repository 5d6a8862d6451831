#!/usr/bin/env bash
# The whole first episode on its automatic path: log in, download, play chapter 1 (the first choice,
# the bell, the quick-time event passed at the stairs, the lamp room alone, the chapter end), go on
# to chapter 2 and play it to its chapter end, which ends the episode. Checked against the order of
# commands in the trace and what the player showed.
source "$(dirname "$0")/lib.sh"
start_devserver
play player.log trace 400
check_clean
((status == 0)) || fail "the player exited with status $status"
# Chapter 1: the opening block in order, the first choice, the bell and the stairs, the top.
expect_order trace arrival.1 arrival.10 arrival.14 open_now.1 open_now.11 bell.1 bell.10 climb.1 climb.7 \
    top.1 top.7 alone.1 alone.6
expect_absent trace wait_morning.1 lamp_reading.1 slipped.1 home.1
# Chapter 2 after the chapter end, its first choice, the lamp lit, the last line.
expect_order trace alone.6 morning.1 morning.9 ask_why.1 ask_why.7 light_lamp.1 light_lamp.12
expect_log player.log "Made it!"
expect_log player.log "End of the chapter"
expect_log player.log "The keeper's light is burning again."
expect_log player.log "End of the episode"
# Every checkpoint lies on the played path: a played command, or a block (a choice's target) whose
# first command was played (a checkpoint of a command never played is a bad save).
while read -r id; do
    [[ -z "$id" ]] || commands_of trace | grep -qxF -e "$id" -e "$id.1" || fail "checkpoint \"$id\" names no played command"
done < <(sed -n 's/^checkpoint //p' "$run/trace")
echo "e2e $E2E_NAME: $(commands_of trace | wc -l) commands played"
