#!/usr/bin/env bash
# Start-up time of the whole program, run by hand: from the process's start to its first frame
# and exit, against the same build's `--help` (which pays the loader and the static
# initialisers, but does none of the game's work).
#
#   bench/startup.sh [-n PAIRS] [PROGRAM ...]
#
# PROGRAM defaults to build/release/app/chatstory (configure build/release with
# -DCMAKE_BUILD_TYPE=Release). Each pair runs `PROGRAM --help` and
# `PROGRAM --headless --frames 1 --data-dir DIR`, with DIR a folder that does not exist yet
# (the program makes it: a first start with an empty store), in alternating order. With
# several programs (e.g. a copy of the binary before a change and the one after it) the pairs
# of all of them are interleaved in one run, so the load of the shared machine falls on each
# alike. Prints, per program, the medians of both runs in ms, their ratio (median of the
# per-pair ratios) and difference, and the processes' CPU time (user + system), which the
# disk's waits (the store's syncs at close) leave out and the machine's load disturbs less.
# Folders are made under $TMPDIR (default /tmp), on the disk a player's data would be on, and
# removed at the end.
#
# Before and after a change, in one run:
#   cp build/release/app/chatstory /tmp/chatstory.before   # then change, rebuild
#   bench/startup.sh -n 40 /tmp/chatstory.before build/release/app/chatstory
#
# Environment: SDL_VIDEODRIVER and SDL_AUDIODRIVER default to "dummy", as the tests run.
set -euo pipefail

pairs=20
if [[ ${1:-} == -n ]]; then
    pairs=$2
    shift 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
programs=("$@")
[[ ${#programs[@]} -gt 0 ]] || programs=("$here/build/release/app/chatstory")
for p in "${programs[@]}"; do
    [[ -x $p ]] || { echo "no program at $p" >&2; exit 1; }
done

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
base=$(mktemp -d "${TMPDIR:-/tmp}/startup.XXXXXX")
trap 'rm -rf "$base"' EXIT

python3 - "$pairs" "$base" "${programs[@]}" <<'EOF'
import os, statistics, sys, time

pairs, base, programs = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
null = os.open(os.devnull, os.O_WRONLY)

def run(argv):
    # posix_spawn and waitpid: the timer's own cost is the same small amount for every run.
    t0 = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status, usage = os.wait4(pid, 0)
    t1 = time.perf_counter_ns()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed (%d)" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    cpu.append((usage.ru_utime + usage.ru_stime) * 1e3)
    return (t1 - t0) / 1e6

cpu = []
results = {p: ([], []) for p in programs}
cpus = {p: ([], []) for p in programs}
for p in programs:  # one unmeasured round: the binary and the resources in the page cache
    run([p, "--help"])
    run([p, "--headless", "--frames", "1", "--data-dir", os.path.join(base, "warm-%d" % programs.index(p))])
for i in range(pairs):
    # The programs take turns at going first, as the two runs of a pair do.
    order = list(enumerate(programs))
    order = order[i % len(order):] + order[:i % len(order)]
    for j, p in order:
        frame = [p, "--headless", "--frames", "1", "--data-dir", os.path.join(base, "run-%d-%d" % (j, i))]
        help_ = [p, "--help"]
        first, second = (help_, frame) if (i + j) % 2 == 0 else (frame, help_)
        a, b = run(first), run(second)
        ca, cb = cpu[-2], cpu[-1]
        h, f = (a, b) if first is help_ else (b, a)
        results[p][0].append(h)
        results[p][1].append(f)
        cpus[p][0].append(ca if first is help_ else cb)
        cpus[p][1].append(cb if first is help_ else ca)

print("%d pairs, alternating; ms, medians (cpu: user + system time of the process)" % pairs)
med = statistics.median
for p in programs:
    h, f = results[p]
    ch, cf = cpus[p]
    print("%s\n  --help %6.2f  first frame %6.2f  ratio %.3f  difference %5.2f   cpu: --help %5.2f  first frame %5.2f" %
          (p, med(h), med(f), med([y / x for x, y in zip(h, f)]), med([y - x for x, y in zip(h, f)]), med(ch), med(cf)))
EOF
