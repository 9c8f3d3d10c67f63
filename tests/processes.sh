# Sourced by the test scripts that start private servers and programs: starting them in the
# background, watching them, and ending them and removing their files on every way out, a
# signal included. Messages are prefixed with the sourcing script's name.

owned_pids=()
owned_files=()

fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

running() {
    [[ -n ${1:-} ]] && kill -0 "$1" 2>/dev/null
}

# Ends PID: TERM, then KILL when it is still there five seconds later; reaps it.
stop() {
    local pid=$1
    running "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    for _ in {1..50}; do
        running "$pid" || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

end_owned() {
    local i
    for ((i = ${#owned_pids[@]} - 1; i >= 0; i--)); do
        stop "${owned_pids[i]}"
    done
    ((${#owned_files[@]} == 0)) || rm -rf "${owned_files[@]}"
}
trap end_owned EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A new temporary directory, removed on the way out; its path goes to the variable VAR.
make_scratch() {
    local -n scratch_dir=$1
    scratch_dir=$(mktemp -d "${TMPDIR:-/tmp}/${0##*/}.XXXXXX") || exit 1
    owned_files+=("$scratch_dir")
}

# start VAR COMMAND [ARGS...]: starts COMMAND in the background, with this script's standard
# input, and puts its pid in the variable VAR; it is ended on the way out if still running.
start() {
    local -n started_pid=$1
    shift
    "$@" <&0 &
    started_pid=$!
    owned_pids+=("$started_pid")
}

# Reaps PID, which has ended, and drops it from those to end; returns its status. A pid once
# reaped may be reused by another process, which must not be signalled.
reap() {
    local pid=$1 status kept=() owned
    wait "$pid"
    status=$?
    for owned in "${owned_pids[@]}"; do
        [[ $owned == "$pid" ]] || kept+=("$owned")
    done
    owned_pids=("${kept[@]}")
    return "$status"
}

# Runs COMMAND to its end and returns its status. It runs in the background meanwhile, so a
# signal reaches the traps at once rather than after COMMAND.
run() {
    local pid
    start pid "$@"
    reap "$pid"
}

# await_end PID SECONDS HOW: waits up to SECONDS for PID to end after HOW happened to it; fails
# unless it ended with status 0, and says so when it did.
await_end() {
    local pid=$1 limit=$2 how=$3 status
    for ((i = 0; i < limit * 10; i++)); do
        running "$pid" || break
        sleep 0.1
    done
    running "$pid" && fail "still running $limit s after $how"
    reap "$pid"
    status=$?
    ((status == 0)) || fail "exited with status $status after $how"
    echo "closed by $how: status 0"
}
