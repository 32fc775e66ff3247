#!/usr/bin/python3
"""Builds faults into a scratch copy of the tree, one at a time, and runs the
tests on each: a fault that no test fails is a test we are missing.

    tools/faults/run.sh [--list FILE] [--all-tests] [--keep-going] [NAME ...]

Each fault in the list (tools/faults/faults.txt) is a one-line edit: in FILE,
the exact text FIND (it must occur exactly once) becomes REPLACE. The copy lives
in $SALON_FAULTS_DIR (default /tmp/salon-faults/<tree name>) with its own
build; it is brought up to date with the working tree (committed or not) at
the start, built and tested clean, then each fault is applied, built, tested
and reverted, whatever happens. A fault whose text is no longer found "does not
apply" (the code changed); one that does not compile "does not build". The
report gives each fault as caught (with the tests that failed) or MISSED (with
what a player would notice), and the count caught.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIELDS = ("name", "file", "find", "replace", "tests", "notice")


def unescape(text):
    """\\n in a find or replace text is a line break, \\\\ a backslash."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "n\\":
            out.append("\n" if text[i + 1] == "n" else "\\")
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def parse_list(path):
    """Blocks of 'field: value' lines separated by blank lines; '#' lines are comments.
    The value is everything after the first ': ', spaces kept."""
    faults, cur, errors = [], {}, []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines + [""], 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            if cur:
                missing = [k for k in ("name", "file", "find", "replace", "notice") if k not in cur]
                if missing:
                    errors.append("%s:%d: fault %r lacks %s" % (path, number, cur.get("name"), ", ".join(missing)))
                faults.append(cur)
                cur = {}
            continue
        key, sep, value = line.partition(":")
        if not sep or key not in FIELDS:
            errors.append("%s:%d: expected one of %s, then ': '" % (path, number, ", ".join(FIELDS)))
            continue
        if value.startswith(" "):
            value = value[1:]
        if key in ("find", "replace"):
            value = unescape(value)
        if key in cur:
            errors.append("%s:%d: %s given twice" % (path, number, key))
        cur[key] = value
    names = [f["name"] for f in faults if "name" in f]
    for n in set(names):
        if names.count(n) > 1:
            errors.append("%s: fault name %r used twice" % (path, n))
    if errors:
        raise SystemExit("\n".join(errors))
    return faults


def tree_files(src):
    out = subprocess.run(["git", "-C", src, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p and os.path.isfile(os.path.join(src, p))]


def sync(src, dst):
    """Makes dst/ hold the tree's files, writing only those that differ so that
    the scratch build stays incremental."""
    files = tree_files(src)
    os.makedirs(dst, exist_ok=True)
    listing = os.path.join(dst, ".faults-files")
    old = set()
    if os.path.exists(listing):
        with open(listing) as f:
            old = set(f.read().split("\0")) - {""}
    written = 0
    for rel in files:
        a, b = os.path.join(src, rel), os.path.join(dst, rel)
        with open(a, "rb") as f:
            data = f.read()
        try:
            with open(b, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if not same:
            os.makedirs(os.path.dirname(b), exist_ok=True)
            with open(b, "wb") as f:
                f.write(data)
            shutil.copymode(a, b)
            written += 1
    for rel in old - set(files):
        try:
            os.remove(os.path.join(dst, rel))
        except OSError:
            pass
    with open(listing, "w") as f:
        f.write("\0".join(files))
    return written


def build(src, bld, jobs, log):
    if not os.path.exists(os.path.join(bld, "build.ninja")):
        r = subprocess.run(["cmake", "-S", src, "-B", bld, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                            "-DSALON_BENCH=OFF"], stdout=log, stderr=subprocess.STDOUT)
        if r.returncode:
            return False
    return subprocess.run(["cmake", "--build", bld, "-j", str(jobs)], stdout=log, stderr=subprocess.STDOUT).returncode == 0


FAILED_LINE = re.compile(r"^\s*\d+ - (\S+)(?:\s.*)?\s\([^()]*\)\s*$")


def run_tests(bld, jobs, regex, log, timeout):
    """Runs ctest (all tests, or those matching regex); returns (ran, failed names)."""
    cmd = ["ctest", "--test-dir", bld, "-j", str(jobs), "--timeout", str(timeout), "--output-on-failure"]
    if regex:
        cmd += ["-R", regex]
    env = dict(os.environ, LP_NUM_THREADS=os.environ.get("LP_NUM_THREADS", "2"), SDL_AUDIODRIVER="dummy")
    r = subprocess.run(cmd, capture_output=True, text=True, env=env)
    log.write(r.stdout + r.stderr)
    log.flush()
    failed, in_list = [], False
    for line in r.stdout.split("\n"):
        if line.startswith("The following tests FAILED:"):
            in_list = True
            continue
        if in_list:
            m = FAILED_LINE.match(line)
            if m:
                failed.append(m.group(1))
    ran = "No tests were found" not in r.stdout + r.stderr
    if r.returncode and not failed and ran:
        failed.append("(ctest failed: see the log)")
    return ran, failed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("names", nargs="*", help="only these faults (default: every fault in the list)")
    ap.add_argument("--list", default=os.path.join(ROOT, "tools", "faults", "faults.txt"))
    ap.add_argument("--all-tests", action="store_true", help="run every test for each fault, not only its 'tests'")
    ap.add_argument("--no-clean-check", action="store_true", help="skip the clean run of the tests first")
    ap.add_argument("--check", action="store_true", help="only say whether each fault still applies to the working tree")
    ap.add_argument("--timeout", type=int, default=300, help="seconds a test may take under a fault (a hang is caught)")
    a = ap.parse_args()
    jobs = int(os.environ.get("JOBS") or len(os.sched_getaffinity(0)))

    faults = parse_list(a.list)
    if a.names:
        unknown = set(a.names) - {f["name"] for f in faults}
        if unknown:
            raise SystemExit("faults: no fault named %s in %s" % (", ".join(sorted(unknown)), a.list))
        faults = [f for f in faults if f["name"] in a.names]

    if a.check:
        bad = 0
        for f in faults:
            try:
                with open(os.path.join(ROOT, f["file"]), encoding="utf-8") as fh:
                    n = fh.read().count(f["find"])
            except OSError:
                n = -1
            if n != 1:
                bad += 1
                print("  does not apply  %-34s %s" % (f["name"], "no file" if n < 0 else "text found %d times" % n))
        print("faults: %d of %d apply" % (len(faults) - bad, len(faults)))
        return 1 if bad else 0

    scratch = os.environ.get("SALON_FAULTS_DIR") or os.path.join(
        "/tmp/salon-faults", "%s-%s" % (os.path.basename(ROOT), hashlib.sha1(ROOT.encode()).hexdigest()[:8]))
    src, bld = os.path.join(scratch, "src"), os.path.join(scratch, "build")
    os.makedirs(scratch, exist_ok=True)
    log_path = os.path.join(scratch, "faults.log")
    log = open(log_path, "w")
    print("faults: scratch copy in %s (log: %s), JOBS=%d" % (scratch, log_path, jobs), flush=True)
    written = sync(ROOT, src)
    print("faults: %d files brought up to date; building" % written, flush=True)
    if not build(src, bld, jobs, log):
        raise SystemExit("faults: the clean tree does not build: see %s" % log_path)

    if not a.no_clean_check:
        # The whole suite: one regex of every fault's tests would pass CMake's size limit.
        t0 = time.time()
        ran, failed = run_tests(bld, jobs, "", log, 600)
        if not ran:
            raise SystemExit("faults: the clean run found no tests (see %s)" % log_path)
        if failed:
            raise SystemExit("faults: without any fault these tests fail already: %s (see %s)"
                             % (", ".join(failed), log_path))
        print("faults: clean run passes (%.0f s)" % (time.time() - t0), flush=True)

    results = []
    for f in faults:
        path = os.path.join(src, f["file"])
        t0 = time.time()
        try:
            with open(path, encoding="utf-8") as fh:
                original = fh.read()
        except OSError:
            results.append((f, "does not apply", "no file " + f["file"]))
            print("  does not apply  %-34s no file %s" % (f["name"], f["file"]), flush=True)
            continue
        count = original.count(f["find"])
        if count != 1:
            why = "text not found" if count == 0 else "text found %d times" % count
            results.append((f, "does not apply", why))
            print("  does not apply  %-34s %s in %s" % (f["name"], why, f["file"]), flush=True)
            continue
        log.write("\n==== fault %s\n" % f["name"])
        try:
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(original.replace(f["find"], f["replace"], 1))
            if not build(src, bld, jobs, log):
                outcome, detail = "does not build", "see " + log_path
            else:
                ran, failed = run_tests(bld, jobs, "" if a.all_tests else f.get("tests", ""), log, a.timeout)
                if not ran:
                    outcome, detail = "no tests", "no test matches %r" % f.get("tests", "")
                elif failed:
                    outcome, detail = "caught", ", ".join(failed[:4]) + (" ..." if len(failed) > 4 else "")
                else:
                    outcome, detail = "MISSED", f["notice"]
        finally:
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(original)
        results.append((f, outcome, detail))
        print("  %-15s %-34s %s (%.0f s)" % (outcome, f["name"], detail, time.time() - t0), flush=True)

    # Leave the build matching the clean tree for the next run.
    build(src, bld, jobs, log)
    applied = [r for r in results if r[1] in ("caught", "MISSED")]
    caught = [r for r in applied if r[1] == "caught"]
    print("faults: %d of %d caught" % (len(caught), len(applied)), end="")
    others = len(results) - len(applied)
    print("; %d more do not apply, do not build or have no tests" % others if others else "")
    return 0 if len(caught) == len(applied) and not others else 1


if __name__ == "__main__":
    sys.exit(main())
