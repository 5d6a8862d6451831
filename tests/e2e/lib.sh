# Shared steps of the end-to-end scenarios: each scenario gets its own folder (run logs, the
# player's data folder, traces) and its own development server on a free loopback port with an
# in-memory store. Sourced by the scenario scripts; they fail loudly (exit 1, with the logs named)
# on the first broken step.
set -euo pipefail

# Run by hand (bash tests/e2e/<scenario>.sh), the tools come from the test build of this tree.
e2e_build="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/test"
: "${QUILLORA_E2E_PLAYER:=$e2e_build/apps/player/quillora-player}"
: "${QUILLORA_E2E_DEVSERVER:=$e2e_build/tools/devserver/quillora-devserver}"
: "${QUILLORA_E2E_COMPARE:=$e2e_build/tests/e2e/quillora-e2e-compare}"
: "${QUILLORA_E2E_STORY:=$e2e_build/apps/player/sample}"
: "${QUILLORA_E2E_OUT:=$e2e_build/tests/e2e/runs}"
: "${QUILLORA_E2E_GOLDENS:=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/goldens}"
# --update-golden (or QUILLORA_UPDATE_GOLDENS=1) writes the frames as the new goldens.
for e2e_arg in "$@"; do [[ "$e2e_arg" == --update-golden ]] && QUILLORA_UPDATE_GOLDENS=1; done
: "${QUILLORA_E2E_PLAYER:?the player executable}"
: "${QUILLORA_E2E_DEVSERVER:?the development server executable}"
: "${QUILLORA_E2E_STORY:?the built sample story folder}"
: "${QUILLORA_E2E_OUT:?the folder for the run logs}"

E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
run="$QUILLORA_E2E_OUT/$E2E_NAME"
rm -rf "$run"
mkdir -p "$run"
data="$run/data"
devserver_pid=""
# A secret made for this run, handed to both sides through the environment.
QUILLORA_CLIENT_SECRET=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
export QUILLORA_CLIENT_SECRET
e2e_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$e2e_root/scripts/lsan-suppressions.txt:print_suppressions=0}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:log_path=$run/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}:log_path=$run/ubsan"

fail() {
    echo "e2e $E2E_NAME: FAILED: $*" >&2
    echo "e2e $E2E_NAME: run logs in $run" >&2
    for f in "$run"/player*.log "$run"/devserver.log; do
        [[ -f "$f" ]] && { echo "---- tail of $f" >&2; tail -15 "$f" >&2; }
    done
    exit 1
}

stop_devserver() {
    if [[ -n "$devserver_pid" ]]; then
        kill "$devserver_pid" 2>/dev/null || true
        wait "$devserver_pid" 2>/dev/null || true
        devserver_pid=""
    fi
}
trap stop_devserver EXIT

# start_devserver [fault script]: sets $base to the server's address. The store is in memory, or
# with E2E_STORE=file the file devserver.sqlite of the run folder (new for each scenario), which the
# scenario reads the balances from (server_balance). E2E_CONTENT serves another content tree.
start_devserver() {
    local faults=() db=":memory:"
    [[ $# -gt 0 && -n "$1" ]] && faults=(--faults "$1")
    [[ "${E2E_STORE:-}" == file ]] && db="$run/devserver.sqlite"
    stop_devserver
    "$QUILLORA_E2E_DEVSERVER" --db "$db" --content "${E2E_CONTENT:-$QUILLORA_E2E_STORY}" --client-id 2 "${faults[@]}" \
        >"$run/devserver.log" 2>&1 &
    devserver_pid=$!
    base=""
    for _ in $(seq 1 400); do
        base=$(head -n 1 "$run/devserver.log" 2>/dev/null || true)
        [[ "$base" == http://* ]] && return 0
        kill -0 "$devserver_pid" 2>/dev/null || fail "the development server did not start"
        sleep 0.05
    done
    fail "the development server printed no address"
}

# play <log name> <trace name> <seconds> [player options...]: runs the player headless and
# automatic against the devserver; sets $status to its exit status (124: stopped by the time limit).
play() {
    local log=$1 trace=$2 seconds=$3
    shift 3
    status=0
    timeout -s KILL "$seconds" "$QUILLORA_E2E_PLAYER" --server "$base" --data "$data" --headless --auto \
        --trace "$run/$trace" "$@" >"$run/$log" 2>&1 || status=$?
}

# play_then_kill <log> <trace> <tenths of a second> [pattern] [limit seconds]: starts the player and
# kills it with SIGKILL that long after the trace shows its first checkpoint (so neither the start nor
# the replay of a resume is what is timed), or as soon as the trace holds a line matching the pattern, or after the limit
# (120 s by default).
play_then_kill() {
    local log=$1 trace=$2 tenths=$3 pattern=${4:-} limit=${5:-120}
    "$QUILLORA_E2E_PLAYER" --server "$base" --data "$data" --headless --auto --trace "$run/$trace" \
        >"$run/$log" 2>&1 &
    local pid=$! ticks=0 playing=0
    while kill -0 "$pid" 2>/dev/null && ((ticks < limit * 10)); do
        if [[ -n "$pattern" ]] && grep -qE "$pattern" "$run/$trace" 2>/dev/null; then break; fi
        if ((playing == 0)) && grep -q '^checkpoint ' "$run/$trace" 2>/dev/null; then playing=1; fi
        if ((playing > 0)); then
            ((playing > tenths)) && break
            playing=$((playing + 1))
        fi
        sleep 0.1
        ticks=$((ticks + 1))
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# No sanitizer report and no crash report in any process of the run.
check_clean() {
    if compgen -G "$run/asan*" >/dev/null || compgen -G "$run/ubsan*" >/dev/null; then
        cat "$run"/asan* "$run"/ubsan* 2>/dev/null | head -40 >&2
        fail "a sanitizer reported an error"
    fi
    grep -lE "runtime error:|AddressSanitizer|LeakSanitizer" "$run"/*.log >/dev/null 2>&1 && fail "a sanitizer reported an error"
    return 0
}

# The commands of a trace, in order (ids of built-in commands without a readable id are left out).
commands_of() { sed -n 's/^command \([a-z0-9_]*\.[0-9]*\)$/\1/p' "$run/$1"; }
last_checkpoint() { sed -n 's/^checkpoint //p' "$run/$1" | tail -n 1; }

# expect_order <trace> <command ids...>: each id appears, in this order (others may come between).
expect_order() {
    local trace=$1
    shift
    local got
    got=$(commands_of "$trace" | tr '\n' ' ')
    local rest=" $got"
    for id in "$@"; do
        [[ "$rest" == *" $id "* ]] || fail "the trace $trace lacks \"$id\" (in order) among: $got"
        rest=" ${rest#* $id }"
    done
}

expect_absent() {
    local trace=$1
    shift
    for id in "$@"; do
        commands_of "$trace" | grep -qx "$id" && fail "the trace $trace holds \"$id\", which this path must not reach"
    done
    return 0
}

expect_log() {
    grep -qF -- "$2" "$run/$1" || fail "$1 does not show \"$2\""
}

# The lines of a trace of one kind ("decision", "variables", ...), without the kind.
lines_of() { sed -n "s/^$2 //p" "$run/$1"; }

# script <lines...>: the decision script of the scenario's player runs ($run/script).
script() { printf '%s\n' "$@" >"$run/script"; }

# A query on the devserver's store (E2E_STORE=file); waits out the server's own writes.
store_query() {
    [[ -f "$run/devserver.sqlite" ]] || fail "no devserver store in the run folder (E2E_STORE=file)"
    sqlite3 -batch -noheader -cmd ".timeout 5000" "$run/devserver.sqlite" "$1"
}
# server_balance ruby|ticket|point: the balance of the run's only account on the devserver.
server_balance() {
    local accounts
    accounts=$(store_query "SELECT COUNT(*) FROM accounts")
    [[ "$accounts" == 1 ]] || fail "the devserver holds $accounts accounts, not one"
    store_query "SELECT $1 FROM accounts"
}

# wait_trace <trace> <pattern> <seconds>: until the trace holds a line matching the pattern (or the
# player stopped: $player_pid).
wait_trace() {
    local ticks=0
    until grep -qE "$2" "$run/$1" 2>/dev/null; do
        ((ticks++ < $3 * 20)) || return 1
        [[ -n "${player_pid:-}" ]] && ! kill -0 "$player_pid" 2>/dev/null && ! grep -qE "$2" "$run/$1" 2>/dev/null && return 1
        sleep 0.05
    done
}

# play_bg <log> <trace> <seconds> [player options...]: play in the background ($player_pid);
# finish_play waits for it and sets $status as play does.
play_bg() {
    local log=$1 trace=$2 seconds=$3
    shift 3
    timeout -s KILL "$seconds" "$QUILLORA_E2E_PLAYER" --server "$base" --data "$data" --headless --auto \
        --trace "$run/$trace" "$@" >"$run/$log" 2>&1 &
    player_pid=$!
}
finish_play() {
    status=0
    wait "$player_pid" || status=$?
    player_pid=""
}

# expect_golden <frame in the run folder> <golden name> [tolerance] [pixels allowed to differ]:
# the frame matches tests/e2e/goldens/<name>.png, channel by channel within the tolerance (3 by
# default). With QUILLORA_UPDATE_GOLDENS=1 (or the scenario's --update-golden) the frame becomes
# the golden instead.
expect_golden() {
    local frame="$run/$1" golden="$QUILLORA_E2E_GOLDENS/$2.png"
    [[ -f "$frame" ]] || fail "the player wrote no frame $1"
    if [[ "${QUILLORA_UPDATE_GOLDENS:-}" == 1 ]]; then
        mkdir -p "$QUILLORA_E2E_GOLDENS"
        cp "$frame" "$golden"
        echo "e2e $E2E_NAME: golden $2 written"
        return 0
    fi
    [[ -f "$golden" ]] || fail "no golden $golden (write it with --update-golden)"
    local result=0
    "$QUILLORA_E2E_COMPARE" "$frame" "$golden" --tolerance "${3:-3}" --allow "${4:-0}" --diff "$run/$2.diff.png" \
        >"$run/$2.compare" 2>&1 || result=$?
    ((result == 0)) || fail "frame $1 against golden $2: $(cat "$run/$2.compare") (difference in $run/$2.diff.png)"
}

# The player knows an option (for scenarios waiting on a player feature).
player_has_option() { "$QUILLORA_E2E_PLAYER" --help 2>/dev/null | grep -qF -- "$1"; }
# Exit status 77: ctest counts the scenario as skipped, with the reason in its output.
skip() {
    echo "e2e $E2E_NAME: SKIPPED: $*"
    exit 77
}
