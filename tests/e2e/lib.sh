# Shared steps of the end-to-end scenarios: each scenario gets its own folder (run logs, the
# player's data folder, traces) and its own development server on a free loopback port with an
# in-memory store. Sourced by the scenario scripts; they fail loudly (exit 1, with the logs named)
# on the first broken step.
set -euo pipefail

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

# start_devserver [fault script]: sets $base to the server's address.
start_devserver() {
    local faults=()
    [[ $# -gt 0 && -n "$1" ]] && faults=(--faults "$1")
    stop_devserver
    "$QUILLORA_E2E_DEVSERVER" --db ":memory:" --content "$QUILLORA_E2E_STORY" --client-id 2 "${faults[@]}" \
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
