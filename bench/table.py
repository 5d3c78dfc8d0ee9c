#!/usr/bin/env python3
"""Runs tarvex_bench_peers and writes the engine-against-peers table in Markdown.

Per row: the median time of one operation over repeated runs, the instruction count of one
operation under valgrind (cachegrind, two run lengths subtracted so that start-up cancels out)
when valgrind is installed, and the ratios against libmpdec and libcob with the goal beside,
marked met when both the time and the instruction ratio meet it. Each row also shows its
instructions in the table the run replaces (the file given to --write, when it is there), so
that a row grown slower is marked. For every row that misses a goal, callgrind's breakdown of
one operation by source file says where its instructions go; the byte-copy rows give the floor.

    bench/table.py BUILD/bench/tarvex_bench_peers [--repetitions N] [--no-valgrind]
                   [--write docs/benchmarks.md]
"""
import argparse
import collections
import concurrent.futures
import datetime
import json
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile

# operation: (label, mnemonic, goal against libmpdec, goal against libcob)
OPERATIONS = [
    ("add_in_place", "add in place (NADN)", 0.5, 0.05),
    ("sub_in_place", "subtract in place (NSUN)", 0.5, 0.05),
    ("add_into", "add into a target (NADNN)", 0.5, 0.05),
    ("sub_into", "subtract into a target (NSUNN)", 0.5, 0.05),
    ("mul_rounded", "multiply rounded (NMRNN)", 0.5, 0.05),
    ("div_rounded", "divide rounded (NDRNN)", 0.5, 0.05),
    ("div_remainder", "divide with remainder (NDMNNN)", 0.5, 0.05),
    ("text_to_number", "text to number (NPVCP)", 0.5, None),
    ("number_to_text", "number to text (NOUP)", 0.5, None),
]
SHAPES = ["7.2", "20.18"]
COMMIT_GOAL = 10.0  # the ValueString commit against libmpdec's add into a target, 7.2
KEYSTROKE_GOAL = 10.0  # a keystroke (key to re-formatted display), likewise
ZONED_GOAL = 2.0
SLOWER = 1.02  # instructions above the previous table's by more than this mark a row slower


def run_medians(binary, repetitions, min_time):
    out = subprocess.run(
        [binary, f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json", f"--benchmark_min_time={min_time}"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        medians[name] = b["real_time"] / b["ops"]
    return medians


def instructions(binary, row, short=200, long=2200):
    def count(iterations):
        r = subprocess.run(
            ["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
             binary, f"--count={row}", f"--iterations={iterations}"],
            capture_output=True, text=True)
        m = re.search(r"I\s+refs:\s+([\d,]+)", r.stderr)
        ops = re.search(r"ops (\d+)", r.stdout)
        if not m or not ops:
            return None, None
        return int(m.group(1).replace(",", "")), int(ops.group(1))
    a, ops = count(short)
    b, _ = count(long)
    if a is None or b is None:
        return None
    return (b - a) / ((long - short) * ops)


def fmt(v, digits=0):
    if v is None:
        return "-"
    return f"{v:.{digits}f}" if digits else f"{v:.0f}" if v >= 10 else f"{v:.1f}"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return None
    return a / b


def mark(r, goal):
    if r is None or goal is None:
        return ""
    return " ok" if r <= goal else " MISSED"


def met(times, instrs, goal):
    """Both ratios of a row against its goal: ' met', ' MISSED' or '' without a goal."""
    if goal is None or times is None:
        return ""
    return " met" if times <= goal and (instrs is None or instrs <= goal) else " MISSED"


def previous_counts(path):
    """The engine's instructions per row in a table written before: {(label, shape): count}."""
    counts = {}
    if not path or not os.path.exists(path):
        return counts
    row = re.compile(r"^\| ([^|]+) \| ([0-9.]+) \| [^|(]*\(([0-9.]+)\)")
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = row.match(line)
            if m:
                counts.setdefault((m.group(1).strip(), m.group(2)), float(m.group(3)))
    return counts


def breakdown(binary, row, iterations=4000, top=6):
    """callgrind's instructions of one operation of the row, by source file, the largest first."""
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "callgrind.out")
        r = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary,
                            f"--count={row}", f"--iterations={iterations}"],
                           capture_output=True, text=True)
        ops = re.search(r"ops (\d+)", r.stdout)
        if r.returncode != 0 or not ops or not os.path.exists(out):
            return []
        annotated = subprocess.run(["callgrind_annotate", "--inclusive=no", "--auto=no", out],
                                   capture_output=True, text=True).stdout
    per_file = collections.Counter()
    line = re.compile(r"^\s*([\d,]+)\s+\([^)]*\)\s+(\S[^:]*):")
    for text in annotated.splitlines():
        if "=>" in text:
            continue
        m = line.match(text)
        if not m or m.group(2).startswith(("./", "???")):
            continue
        name = re.sub(r"^.*/(engine|text|host|editfield|registry|handlers|control|formhost)/",
                      r"\1/", m.group(2))
        name = re.sub(r"^/usr/include/.*", "C++ library", name)
        per_file[name] += int(m.group(1).replace(",", ""))
    total_ops = iterations * int(ops.group(1))
    return [(name, count / total_ops) for name, count in per_file.most_common(top)]


def machine():
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout
    compiler = compiler.splitlines()[0] if compiler else "c++"
    load = ", ".join(f"{x:.1f}" for x in os.getloadavg())
    return f"{model}, {os.cpu_count()} cores, {platform.system()} {platform.release()}, " \
           f"{compiler}; load average {load}"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("--repetitions", type=int, default=9)
    p.add_argument("--min-time", type=float, default=0.05)
    p.add_argument("--no-valgrind", action="store_true")
    p.add_argument("--write", metavar="FILE", help="write the table there as well")
    args = p.parse_args()

    before = previous_counts(args.write)
    started = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    rows = subprocess.run([args.binary, "--list-rows"], check=True, capture_output=True,
                          text=True).stdout.split()
    ns = run_medians(args.binary, args.repetitions, args.min_time)
    ir = {}
    valgrind = not args.no_valgrind and shutil.which("valgrind")
    if valgrind:
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            for row, v in zip(rows, pool.map(lambda r: instructions(args.binary, r), rows)):
                ir[row] = v

    out = []
    emit = out.append

    def cell(name):
        t = ns.get(name)
        i = ir.get(name)
        if t is None:
            return "-"
        return f"{fmt(t)} ({fmt(i)})" if i is not None else fmt(t)

    def was(label, shape, name):
        old = before.get((label, shape))
        now = ir.get(name)
        if old is None:
            return "-"
        slower = now is not None and now > old * SLOWER
        return f"{fmt(old)}{' SLOWER' if slower else ''}"

    missed = []
    emit("# The engine beside libmpdec and libcob")
    emit("")
    emit("Written by `./dev bench` (`bench/table.py` over `tarvex_bench_peers`); do not edit by "
         "hand.")
    emit(f"Run of {started} on {machine()}.")
    emit("")
    emit(f"Median ns per operation of {args.repetitions} runs (valgrind instructions per "
         "operation, start-up subtracted); ratios as ns; instructions. A goal is met when both "
         "ratios meet it. \"before\" is the engine's instruction count in the table this run "
         f"replaced; SLOWER marks a count more than {round((SLOWER - 1) * 100)}% above it.")
    emit("")
    emit("| operation | shape | engine | libmpdec | libcob | engine / libmpdec | goal | "
         "engine / libcob | goal | before |")
    emit("|---|---|---|---|---|---|---|---|---|---|")
    for op, label, goal_mpd, goal_cob in OPERATIONS:
        for shape in SHAPES:
            e, m, c = (f"{op}/{shape}/{who}" for who in ("engine", "mpdec", "cob"))
            if e not in ns:
                continue
            rm, rc = ratio(ns.get(e), ns.get(m)), ratio(ns.get(e), ns.get(c))
            im, ic = ratio(ir.get(e), ir.get(m)), ratio(ir.get(e), ir.get(c))
            mm = met(rm, im, goal_mpd)
            mc = met(rc, ic, goal_cob)
            if "MISSED" in mm + mc:
                missed.append((f"{label}, {shape}", e))
            emit(f"| {label} | {shape} | {cell(e)} | {cell(m)} | {cell(c)} | "
                 f"{fmt(rm, 2)}; {fmt(im, 2)} | {goal_mpd if goal_mpd else '-'}{mm} | "
                 f"{fmt(rc, 2)}; {fmt(ic, 2)} | {goal_cob if goal_cob else '-'}{mc} | "
                 f"{was(label, shape, e)} |")
    base = "add_into/7.2/mpdec"
    for row, label, goal in (("value_string_commit/7.2/engine",
                              "a ValueString commit through the host", COMMIT_GOAL),
                             ("keystroke/7.2/engine", "a keystroke, key to re-formatted display",
                              KEYSTROKE_GOAL)):
        if row not in ns:
            continue
        r, i = ratio(ns.get(row), ns.get(base)), ratio(ir.get(row), ir.get(base))
        mk = met(r, i, goal)
        if "MISSED" in mk:
            missed.append((f"{label}, 7.2", row))
        emit(f"| {label} | 7.2 | {cell(row)} | - | - | "
             f"{fmt(r, 1)}x; {fmt(i, 1)}x libmpdec's add | {goal}x{mk} | - | - | "
             f"{was(label, '7.2', row)} |")
    for shape in SHAPES:
        row = f"bytes_only/{shape}/engine"
        if row in ns:
            emit(f"| the floor: reading two operands' bytes and writing a target's | {shape} | "
                 f"{cell(row)} | - | - | - | - | - | - | - |")
    emit("")
    emit("Zoned against packed (engine, ns; instructions):")
    emit("")
    emit("| operation | shape | zoned | packed | zoned / packed | goal |")
    emit("|---|---|---|---|---|---|")
    for op, label, _, _ in OPERATIONS:
        for shape in SHAPES:
            z, pk = f"{op}/{shape}/engine_zoned", f"{op}/{shape}/engine"
            if z not in ns:
                continue
            r, i = ratio(ns.get(z), ns.get(pk)), ratio(ir.get(z), ir.get(pk))
            emit(f"| {label} | {shape} | {cell(z)} | {cell(pk)} | {fmt(r, 2)}; {fmt(i, 2)} | "
                 f"{ZONED_GOAL}{mark(r, ZONED_GOAL)} |")
    if missed and valgrind and shutil.which("callgrind_annotate"):
        emit("")
        emit("## Where the instructions of a row that misses its goal go")
        emit("")
        emit("libmpdec's rows take operands that were converted to binary once, before the timed "
             "loop, and leave the result in binary; libcob's take and give packed bytes as the "
             "engine does. Every engine row reads its operands' packed or zoned bytes and writes "
             "the target's on each call, so the floor rows (the bytes read and written, nothing "
             "computed) bound it from below. Against that floor:")
        emit("")
        for what, row in missed:
            shape = row.split("/")[1]
            floor = ir.get(f"bytes_only/{shape}/engine")
            if floor and ir.get(row):
                emit(f"- {what}: {fmt(ir[row])} instructions, {ir[row] / floor:.1f}x the "
                     f"floor's {fmt(floor)}")
        emit("")
        emit("callgrind, one operation, instructions by the source file they were compiled "
             "from (inlined code counts where it was written), the six largest:")
        emit("")
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            parts = list(pool.map(lambda m: breakdown(args.binary, m[1]), missed))
        for (what, _), part in zip(missed, parts):
            if part:
                emit(f"- {what}: " + ", ".join(f"{name} {fmt(n)}" for name, n in part))
    text = "\n".join(out) + "\n"
    sys.stdout.write(text)
    if args.write:
        with open(args.write, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
