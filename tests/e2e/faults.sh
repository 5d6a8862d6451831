#!/usr/bin/env bash
# Server faults through the devserver's fault script, on the start path and mid-chapter: each case
# (the first argument) must end with the story played on, no crash and no sanitizer report, and,
# where the fault outlasts the transport's own retries, the message the user is shown before OK
# retries the failed step.
E2E_NAME="faults_${1:?a fault case}"
source "$(dirname "$0")/lib.sh"
case_name=$1
# The network error's text, or its key where the story's text table lacks it.
network_error="NETWORK_DEFAULT_ERROR|Something went wrong. Please try again later."
# The start (login, downloads, the resume point) is over once the first line of chapter 1 played.
started='^command arrival\.10$'

faults() { printf '%s\n' "$@" >"$run/faults"; }

case "$case_name" in
start_500_retried) # two 500s: the transport's repeats carry the call through, the user sees nothing
    faults "020002 status=500 times=2"
    start_devserver "$run/faults"
    play_then_kill player.log trace 999 "$started"
    grep -qE "$started" "$run/trace" || fail "chapter 1 did not start after two 500s"
    grep -qE "$network_error" "$run/player.log" && fail "a message was shown for a fault the retries absorbed"
    ;;
start_slow) # slow replies on the language list and the save download
    faults "070001 delay=3" "050008 delay=3"
    start_devserver "$run/faults"
    play_then_kill player.log trace 999 "$started"
    grep -qE "$started" "$run/trace" || fail "chapter 1 did not start after slow replies"
    ;;
start_closed) # the connection closes without an answer on the resources list
    faults "020002 close times=2"
    start_devserver "$run/faults"
    play_then_kill player.log trace 999 "$started"
    grep -qE "$started" "$run/trace" || fail "chapter 1 did not start after closed connections"
    ;;
start_500_message) # every attempt of the login fails: the message, then OK sends the login again
    faults "010001 status=500 times=6"
    start_devserver "$run/faults"
    play_then_kill player.log trace 999 "$started"
    grep -qE "$network_error" "$run/player.log" || fail "no network error message was shown"
    grep -qE "$started" "$run/trace" || fail "OK did not retry the login"
    ;;
start_truncated) # a body cut off inside its array, then one of the wrong type, on the save download
    faults "050008 body=\\x92\\x81 times=6" "050008 body=\\x91\\xa3abc times=6"
    start_devserver "$run/faults"
    play_then_kill player.log trace 999 "$started"
    grep -qE "$started" "$run/trace" || fail "chapter 1 did not start after truncated and mistyped replies"
    ;;
start_maintenance) # maintenance: the message with its end time, nothing played; later the story plays
    faults "* xstatus=100 header=X-MaintenanceTill:2000000000 times=0"
    start_devserver "$run/faults"
    play_then_kill player-maintenance.log trace-maintenance 999 "" 15
    expect_log player-maintenance.log "Maintenance Underway!"
    grep -q '^command ' "$run/trace-maintenance" && fail "the story played during maintenance"
    start_devserver
    play_then_kill player.log trace 999 "$started"
    grep -qE "$started" "$run/trace" || fail "chapter 1 did not start after the maintenance"
    ;;
start_disk_full) # the data folder fills up: the space message, and once there is room the story plays
    mkdir -p "$data"
    if ((EUID == 0)) && mount -t tmpfs -o size=24k tmpfs "$data" 2>/dev/null; then
        trap 'umount "$data" 2>/dev/null || true; stop_devserver' EXIT
        start_devserver
        play_then_kill player-full.log trace-full 999 "" 20
        expect_log player-full.log "There is not enough free space"
        grep -q '^command ' "$run/trace-full" && fail "the story played with no room for its files"
        mount -o remount,size=4m "$data" || fail "cannot make room on the data folder"
        play_then_kill player.log trace 999 "$started"
        grep -qE "$started" "$run/trace" || fail "chapter 1 did not start once there was room"
    else
        # Without root no small file system: a file size limit fails the cache's writes instead,
        # which the player reports and plays on from the downloaded bodies.
        (
            trap '' XFSZ
            ulimit -f 1
            start_devserver
            play_then_kill player.log trace 999 "$started" 60
        )
        expect_log player.log "Cannot write"
        grep -qE "$started" "$run/trace" || fail "chapter 1 did not start with the cache unwritable"
    fi
    ;;
start_download_damaged) # a file of chapter 1 arrives with other bytes than its MD5 says: it is
    # never stored under that hash and nothing plays from it; once the server has the right bytes
    # again, the retry downloads them and the chapter starts
    E2E_CONTENT="$run/content"
    mkdir -p "$E2E_CONTENT"
    cp -r "$QUILLORA_E2E_STORY/manifest.xml" "$QUILLORA_E2E_STORY/files" "$E2E_CONTENT/"
    start_devserver
    # The devserver checks the names at its start and reads each file when it is asked for it.
    damaged="$E2E_CONTENT/files/$(md5sum "$QUILLORA_E2E_STORY/ch1.chapter" | cut -c1-32)"
    [[ -f "$damaged" ]] || fail "chapter 1's data is not in the content tree"
    cp "$damaged" "$run/original"
    printf 'damaged' | dd of="$damaged" bs=1 seek=16 conv=notrunc status=none
    play_bg player.log trace 200
    wait_log() { local t=0; until grep -qE "$1" "$run/player.log" 2>/dev/null; do ((t++ < 1200)) || return 1; sleep 0.1; done; }
    wait_log "$network_error" || { finish_play; fail "no message for the damaged download"; }
    grep -q '^command ' "$run/trace" && { finish_play; fail "the story played from a damaged download"; }
    cp "$run/original" "$damaged"
    wait_trace trace "$started" 120 || { kill "$player_pid" 2>/dev/null; finish_play; fail "chapter 1 did not start once the file was right"; }
    kill "$player_pid" 2>/dev/null || true
    finish_play
    # Every file of the download cache holds the bytes its name (their MD5) says.
    cache=$(find "$data" -type f -regextype posix-extended -regex '.*/[0-9a-f]{32}$')
    [[ -n "$cache" ]] || fail "no file was cached"
    while read -r f; do
        [[ "$(md5sum "$f" | cut -c1-32)" == "$(basename "$f")" ]] || fail "the cache holds $f, whose bytes are not its MD5"
    done <<<"$cache"
    ;;
mid_end_chapter_message) # the chapter end fails through every retry: the message, OK retries it alone
    faults "050017 status=500 times=6"
    start_devserver "$run/faults"
    play player.log trace 400
    ((status == 0)) || fail "the player exited with status $status"
    grep -qE "$network_error" "$run/player.log" || fail "no network error message was shown"
    expect_order trace alone.6 morning.1 light_lamp.12
    expect_log player.log "End of the episode"
    ;;
mid_end_chapter_lost_reply) # the server commits the chapter end but the connection closes: the repeat
    faults "050017 carry close times=1" # with the same request id is applied once
    start_devserver "$run/faults"
    play player.log trace 400
    ((status == 0)) || fail "the player exited with status $status"
    expect_order trace alone.6 morning.1 light_lamp.12
    expect_log player.log "End of the episode"
    first=$(sed -n 's/^\[info\] Rubies \([0-9]*\),.*/\1/p' "$run/player.log" | head -n 1)
    last=$(sed -n 's/^\[info\] Rubies \([0-9]*\),.*/\1/p' "$run/player.log" | tail -n 1)
    # A clean episode moves the rubies by the login bonus's 5 alone; anything else moved them again.
    ((last - first == 5)) || fail "the rubies moved by $((last - first)) over the episode, not 5"
    ;;
mid_purchase_lost_reply) # the server commits the purchase of the premium choice and closes the
    # connection: the player repeats it with the same request id, which the server answers from its
    # table of applied requests, so the rubies move by the price exactly once.
    player_has_option --script || skip "the player has no --script option yet"
    E2E_STORE=file
    faults "080002 carry close times=1"
    start_devserver "$run/faults"
    price=$(store_query "SELECT ruby_price FROM products WHERE product_key = 'lamp_light'")
    [[ -n "$price" ]] || skip "the devserver lists no product \"lamp_light\" (the sample's premium choice is free)"
    printf '%s\n' "choice 3" "premium yes" >"$run/script"
    play_bg player.log trace 400 --script "$run/script"
    wait_trace trace '^command arrival\.10$' 200 || { finish_play; fail "chapter 1 did not start"; }
    before=$(server_balance ruby)
    finish_play
    ((status == 0)) || fail "the player exited with status $status"
    after=$(server_balance ruby)
    expect_order trace arrival.14 lamp_reading.1 bell.1 morning.1 light_lamp.12
    ((before - after == price)) ||
        fail "the rubies went from $before to $after on the devserver: moved by $((before - after)), the price is $price"
    bought=$(store_query "SELECT COALESCE(SUM(u.count), 0) FROM purchases u JOIN products p ON p.id = u.product
                          WHERE p.product_key = 'lamp_light'")
    ((bought == 1)) || fail "the devserver counts $bought purchases of the premium choice, not 1"
    ;;
mid_save_fails) # the checkpoint uploads fail for a while: play goes on from the local saves
    faults "050004 status=500 times=12"
    start_devserver "$run/faults"
    play player.log trace 400
    ((status == 0)) || fail "the player exited with status $status"
    expect_order trace arrival.10 bell.1 alone.6 morning.1 light_lamp.12
    ;;
*) fail "no fault case \"$case_name\"" ;;
esac
check_clean
echo "e2e $E2E_NAME: passed"
