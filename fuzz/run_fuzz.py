#!/usr/bin/env python3
"""Runs every libFuzzer target of a build from its committed corpus and writes the run's table.

For each fuzz_<target> in BUILD/fuzz: the target runs for SECONDS from fuzz/corpus/<target>
(the committed, minimised corpus: what reaches coverage beyond the seeds), the inputs it found before (build/fuzz-corpus/<target>) and
the seeds written from the tests. A crash, leak or timeout is written into
fuzz/corpus/<target>/ under libFuzzer's own name (crash-<sha1>, ...) and kept there for good,
as a regression input the corpus test replays. After the run, the committed corpus is merged
and minimised again, so that it holds the fewest inputs that reach all the coverage found; the
kept failures stay as they are; inputs that reach nothing beyond the seeds are not kept. The
table of the run goes to REPORT.

    fuzz/run_fuzz.py BUILD SECONDS SEED REPORT
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# libFuzzer's names for the inputs it writes on a failure.
FAILURE_PREFIXES = ("crash-", "leak-", "timeout-", "oom-")
DONE = re.compile(r"^#(\d+)\s+DONE\s+cov: (\d+) ft: (\d+) corp: (\d+)")
EXECUTED = re.compile(r"^stat::number_of_executed_units: (\d+)")
FAILURE = re.compile(r"^(==\d+== ERROR: .*|SUMMARY: .*|.*Test unit written to .*)$")


def is_failure_input(name):
    return name.startswith(FAILURE_PREFIXES)


def run_target(target, name, seconds, seed, build):
    corpus = os.path.join(ROOT, "fuzz", "corpus", name)
    found = os.path.join(ROOT, "build", "fuzz-corpus", name)
    seeds = os.path.join(build, "fuzz", "seeds", name)
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(found, exist_ok=True)
    inputs = [found, corpus] + ([seeds] if os.path.isdir(seeds) else [])
    print(f"fuzzing {name} for {seconds}s", flush=True)
    run = subprocess.run(
        [target, f"-seed={seed}", f"-max_total_time={seconds}", "-print_final_stats=1",
         "-report_slow_units=60", f"-artifact_prefix={corpus}/"] + inputs,
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    row = {"name": name, "executions": None, "cov": None, "ft": None, "failures": []}
    for line in run.stdout.splitlines():
        if m := DONE.match(line):
            row["cov"], row["ft"] = int(m.group(2)), int(m.group(3))
        elif m := EXECUTED.match(line):
            row["executions"] = int(m.group(1))
        elif FAILURE.match(line):
            row["failures"].append(line.strip())
            print(line, flush=True)
    row["status"] = run.returncode
    merge(target, corpus, found, seeds)
    row["corpus"] = sum(1 for f in os.listdir(corpus) if not is_failure_input(f))
    row["kept"] = sorted(f for f in os.listdir(corpus) if is_failure_input(f))
    size = sum(os.path.getsize(os.path.join(corpus, f)) for f in os.listdir(corpus))
    print(f"corpus: {row['corpus']} inputs, {size // 1024} KB in fuzz/corpus/{name}", flush=True)
    return row


def merge(target, corpus, found, seeds):
    """Replaces the corpus's inputs by the fewest of them and the found ones that reach coverage
    the seeds do not: the seeds are written from the tests on every build, so the committed
    corpus keeps only what lies beyond them."""
    with tempfile.TemporaryDirectory() as work:
        old = os.path.join(work, "old")
        merged = os.path.join(work, "merged")
        os.makedirs(old)
        os.makedirs(merged)
        for f in os.listdir(corpus):
            if not is_failure_input(f):
                shutil.copy(os.path.join(corpus, f), old)
        seed_names = set(os.listdir(seeds)) if os.path.isdir(seeds) else set()
        for f in seed_names:
            shutil.copy(os.path.join(seeds, f), merged)
        # Merging into a folder that already holds the seeds adds only what they do not reach.
        subprocess.run([target, "-merge=1", merged, old, found],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        for f in os.listdir(corpus):
            if not is_failure_input(f):
                os.remove(os.path.join(corpus, f))
        for f in os.listdir(merged):
            if f not in seed_names:
                shutil.move(os.path.join(merged, f), corpus)


def commit():
    try:
        return subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], check=True,
                              capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def write_report(path, rows, seconds, seed):
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%d %B %Y, %H:%M UTC")
    about = (
        f"Written by `./dev fuzz` (`fuzz/run_fuzz.py`): each target for {seconds} seconds, one "
        f"after another, with `-seed={seed}`, from its committed corpus in `fuzz/corpus/`, the "
        "inputs of earlier runs in `build/fuzz-corpus/` and the seeds written from the tests; "
        f"tree at commit {commit()}, run of {when}, on {os.cpu_count()} cores. The corpus "
        "column counts the minimised corpus after the run, not the failures kept beside it.")
    lines = [
        "# The fuzz targets' last run",
        "",
        textwrap.fill(about, width=100, break_on_hyphens=False),
        "",
        "| target | executions | coverage (cov / ft) | corpus | result |",
        "|---|---|---|---|---|",
    ]
    for r in rows:
        executions = f"{r['executions']:,}" if r["executions"] is not None else "-"
        coverage = f"{r['cov']} / {r['ft']}" if r["cov"] is not None else "-"
        if r["status"] == 0 and not r["failures"]:
            result = "no failure"
        else:
            result = "FAILED: " + "; ".join(r["failures"][:3] or [f"exit status {r['status']}"])
        lines.append(f"| `{r['name']}` | {executions} | {coverage} | {r['corpus']} | {result} |")
    kept = [(r["name"], f) for r in rows for f in r["kept"]]
    lines += ["", "Failures kept as regression inputs (replayed by `ctest --test-dir build/fuzz`):"]
    lines += [f"- `fuzz/corpus/{n}/{f}`" for n, f in kept] or ["none."]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, seconds, seed, report = argv[1], argv[2], argv[3], argv[4]
    fuzz_dir = os.path.join(build, "fuzz")
    targets = sorted(f for f in os.listdir(fuzz_dir)
                     if f.startswith("fuzz_") and os.access(os.path.join(fuzz_dir, f), os.X_OK)
                     and os.path.isfile(os.path.join(fuzz_dir, f)))
    rows = [run_target(os.path.join(fuzz_dir, t), t, seconds, seed, build) for t in targets]
    write_report(report, rows, seconds, seed)
    print(f"table written to {os.path.relpath(report, ROOT)}")
    return 0 if all(r["status"] == 0 and not r["failures"] for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
