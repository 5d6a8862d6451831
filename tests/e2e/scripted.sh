#!/usr/bin/env bash
# Scripted paths through the episode: the player's decision script (--script) takes the choices,
# the purchase questions, the quick-time event and the end panels; each case (the first argument)
# is checked against the order of commands and decisions in the trace, and where currency moves,
# against the balances in the devserver's store.
E2E_NAME="scripted_${1:?a scripted case}"
E2E_STORE=file
source "$(dirname "$0")/lib.sh"
case_name=$1
player_has_option --script || skip "the player has no --script option yet"
start_devserver

# expect_decisions <trace> <"kind answer"...>: these decisions were taken, in this order (others
# may come between).
expect_decisions() {
    local trace=$1
    shift
    local got rest
    got=$(lines_of "$trace" decision | tr '\n' '|')
    rest="|$got"
    for d in "$@"; do
        [[ "$rest" == *"|$d|"* ]] || fail "the trace $trace lacks the decision \"$d\" (in order) among: $got"
        rest="|${rest#*|$d|}"
    done
}
# Until the server run draws its end panels, the terminal stand-in answers them without a decision.
panels_decided() {
    lines_of trace decision | grep -q "^$1 " || skip "the server run's $1 panel takes no script decision yet"
}
# How often a command played.
times_played() { commands_of "$1" | grep -cxF "$2" || true; }
# The premium choice's price on the devserver (empty: it lists no such product).
lamp_price() { store_query "SELECT ruby_price FROM products WHERE product_key = 'lamp_light'"; }
lamp_purchases() {
    store_query "SELECT COALESCE(SUM(u.count), 0) FROM purchases u JOIN products p ON p.id = u.product
                 WHERE p.product_key = 'lamp_light'"
}
# play_scripted: the whole run with the script; the server's rubies once the chapter has started
# (the login and load bonuses are in) in $rubies_before, at the end in $rubies_after.
play_scripted() {
    play_bg player.log trace 400 --script "$run/script" "$@"
    wait_trace trace '^command arrival\.10$' 200 || { finish_play; fail "chapter 1 did not start"; }
    rubies_before=$(server_balance ruby)
    finish_play
    ((status == 0)) || fail "the player exited with status $status"
    rubies_after=$(server_balance ruby)
}

case "$case_name" in
premium_bought) # the lamp reading bought: its block, trust 2, Mara follows; the rubies move by its price
    price=$(lamp_price)
    [[ -n "$price" ]] || skip "the devserver lists no product \"lamp_light\" (the sample's premium choice is free)"
    script "choice 3" "premium yes"
    play_scripted
    expect_decisions trace "choice 3" "premium yes"
    expect_order trace arrival.14 lamp_reading.1 lamp_reading.9 bell.1 top.1 trusted.1 morning.1 light_lamp.12
    expect_absent trace open_now.1 wait_morning.1 alone.1
    lines_of trace variables | grep -qE '(^| )trust=2( |$)' || fail "no checkpoint saved trust=2 after the lamp reading"
    ((rubies_before - rubies_after == price)) ||
        fail "the rubies went from $rubies_before to $rubies_after on the devserver, not down by the price $price"
    [[ "$(lamp_purchases)" == 1 ]] || fail "the devserver holds $(lamp_purchases) purchases of the lamp reading, not 1"
    expect_log player.log "End of the episode"
    ;;
premium_refused) # the purchase refused: the choice list stays, the first choice is taken, nothing is paid
    price=$(lamp_price)
    [[ -n "$price" ]] || skip "the devserver lists no product \"lamp_light\" (the sample's premium choice is free)"
    script "choice 3" "premium no" "choice 1"
    play_scripted
    expect_decisions trace "choice 3" "premium no" "choice 1"
    expect_order trace arrival.14 open_now.1 bell.1 top.1 alone.6 morning.1 light_lamp.12
    expect_absent trace lamp_reading.1 trusted.1
    ((rubies_before == rubies_after)) || fail "the rubies went from $rubies_before to $rubies_after on a refused purchase"
    [[ "$(lamp_purchases)" == 0 ]] || fail "the devserver holds a purchase of the refused lamp reading"
    ;;
qte_failed) # no tap in the quick-time event: the slip on the stairs, then the top all the same
    script "qte fail"
    play_scripted
    expect_decisions trace "qte fail"
    expect_order trace climb.7 slipped.1 slipped.6 top.1 alone.6 morning.1 light_lamp.12
    grep -qF "Made it!" "$run/player.log" && fail "the failed quick-time event was shown as passed"
    ;;
chapter_end_restart) # restart at the first chapter end: chapter 1 again from its start, then on
    script "chapter-end restart" "chapter-end continue"
    play_scripted
    panels_decided chapter-end
    expect_decisions trace "chapter-end restart" "chapter-end continue"
    expect_order trace arrival.1 alone.6 arrival.1 arrival.14 alone.6 morning.1 light_lamp.12
    (($(times_played trace arrival.1) == 2)) || fail "chapter 1 started $(times_played trace arrival.1) times, not twice"
    (($(times_played trace morning.1) == 1)) || fail "chapter 2 started $(times_played trace morning.1) times, not once"
    ((rubies_before == rubies_after)) || fail "the rubies moved from $rubies_before to $rubies_after over a restart"
    ;;
episode_end) # the episode's end panel: chapter 2 again, then the end panel stops the player
    script "game-end restart-chapter" "game-end list"
    play_scripted
    panels_decided game-end
    expect_decisions trace "game-end restart-chapter" "game-end list"
    expect_order trace alone.6 morning.1 light_lamp.12 morning.1 light_lamp.12
    (($(times_played trace morning.1) == 2)) || fail "chapter 2 started $(times_played trace morning.1) times, not twice"
    # The terminal's panel heading, once a panel (the panel's own message is indented further).
    (($(grep -cx "  \[ End of the episode \]" "$run/player.log") == 2)) || fail "the episode end was not shown twice"
    ((rubies_before == rubies_after)) || fail "the rubies moved from $rubies_before to $rubies_after over a restart"
    ;;
season_switch) # episode 1 to its end, "Seasons" on its end panel, the second season: its chapter plays
    script "season 1" "game-end seasons" "season 2"
    # A script line the player does not know stops it at once (exit status 2).
    "$QUILLORA_E2E_PLAYER" --headless --quiet --frames 1 --script "$run/script" >/dev/null 2>&1 ||
        skip "the player's script has no \"game-end seasons\" answer yet"
    play_scripted
    panels_decided game-end
    expect_decisions trace "season 1" "game-end seasons" "season 2" "choice 1" "game-end list"
    expect_order trace arrival.1 alone.6 morning.1 light_lamp.12 log.1 keep_log.1 close.5
    expect_absent trace return_log.1
    lines_of trace variables | grep -qE '(^| )kept=1( |$)' || fail "no checkpoint of the second season saved kept=1"
    # The terminal's panel heading, once a panel (the panel's own message is indented further).
    (($(grep -cx "  \[ End of the episode \]" "$run/player.log") == 2)) || fail "the end of each episode was not shown"
    ;;
*) fail "no scripted case \"$case_name\"" ;;
esac
check_clean
echo "e2e $E2E_NAME: passed"
