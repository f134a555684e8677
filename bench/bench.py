#!/usr/bin/env python3
"""Times each converter on a large input against cp of the very page it
wrote, and measures its peak memory on a large and on a 1 MB input.

    bench.py --bin BUILD_DIR [--bin OTHER_BUILD_DIR ...] [--gen BENCH_GEN]
             [--work DIR] [--scale S] [--runs N]

Inputs are generated once into the work folder (again when the scale
changes). Each output is checked against bench/checksums.txt, which keeps a
checksum for each program at each scale measured with --update-checksums.
With several --bin folders (a build before a change and after it, say),
their runs alternate, so that both are timed side by side in one run.
"""
import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# row, program, generator kind, full-size count, 1 MB count, words, input,
# output. The SVG, PDF and DXF rows convert the same input as the program's
# PostScript row.
PROGRAMS = [
    ("kalvane", "kalvane", "plot", 20_000_000, 200_000, ["plan"], "plan.plt", "plan.ps"),
    ("kalvane-svg", "kalvane", "plot", 20_000_000, 200_000, ["--svg", "plan"], "plan.plt", "plan.svg"),
    ("kalvane-pdf", "kalvane", "plot", 20_000_000, 200_000, ["--pdf", "plan"], "plan.plt", "plan.pdf"),
    ("kalvane-dxf", "kalvane", "plot", 20_000_000, 200_000, ["--dxf", "plan"], "plan.plt", "plan.dxf"),
    ("orbisk", "orbisk", "slide", 10_000_000, 200_000, ["-C", "plan"], "plan.sld", "plan.ps"),
    ("orbisk-svg", "orbisk", "slide", 10_000_000, 200_000, ["--svg", "-C", "plan"], "plan.sld", "plan.svg"),
    ("orbisk-pdf", "orbisk", "slide", 10_000_000, 200_000, ["--pdf", "-C", "plan"], "plan.sld", "plan.pdf"),
    ("orbisk-dxf", "orbisk", "slide", 10_000_000, 200_000, ["--dxf", "-C", "plan"], "plan.sld", "plan.dxf"),
    ("fenwix", "fenwix", "ps", 300_000_000, 1_000_000, ["plan"], "plan.plt", "plan.eps"),
]

PEN_CFG = bytes(
    b"".join(
        (i + 1).to_bytes(2, "little") + __import__("struct").pack("<f", 0.5 * (i + 1))
        for i in range(16)
    )
)


TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def run_timed(argv, cwd, stdout_path):
    """Runs argv; returns (seconds, exit status)."""
    with open(stdout_path, "wb") as out:
        t0 = time.perf_counter()
        status = subprocess.run(argv, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode
        return time.perf_counter() - t0, status


def peak_kb(argv, cwd):
    """The program's peak resident memory in KB (GNU time measures it
    without the launcher's own pages)."""
    if TIME:
        r = subprocess.run([TIME, "-f", "%M", "-o", os.path.join(cwd, "peak.txt")] + argv, cwd=cwd,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return int(open(os.path.join(cwd, "peak.txt")).read().split()[-1])
    p = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.wait4(p.pid, 0)[2].ru_maxrss


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def prepare(work, gen, kind, count, name, input_name):
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    stamp = os.path.join(folder, "stamp")
    # The inputs are made again when the generator changed.
    want = f"{kind} {count} {sha256(gen)[:16]}"
    if not (os.path.exists(stamp) and open(stamp).read() == want):
        subprocess.run([gen, kind, str(count), os.path.join(folder, input_name)], check=True)
        with open(stamp, "w") as f:
            f.write(want)
    with open(os.path.join(folder, "pen.cfg"), "wb") as f:
        f.write(PEN_CFG)
    return folder


def output_of(folder, output):
    # orbisk names its page in upper case when the slide was found that way.
    for candidate in (output, output.upper()):
        if os.path.exists(os.path.join(folder, candidate)):
            return os.path.join(folder, candidate)
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, action="append", help="folder holding kalvane, orbisk, fenwix")
    ap.add_argument("--gen", help="the bench_gen program (default: BIN/bench/bench_gen)")
    ap.add_argument("--work", help="folder for the inputs and outputs (default: BIN/bench-work)")
    ap.add_argument("--scale", type=float, default=1.0, help="fraction of the full input sizes")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--only", help="run only this program")
    ap.add_argument("--update-checksums", action="store_true")
    a = ap.parse_args()
    gen = os.path.abspath(a.gen or os.path.join(a.bin[0], "bench", "bench_gen"))
    work = os.path.abspath(a.work or os.path.join(a.bin[0], "bench-work"))
    sums_path = os.path.join(HERE, "checksums.txt")
    sums = {}
    if os.path.exists(sums_path):
        for line in open(sums_path):
            if line.strip():
                fields = line.split()
                # "program scale checksum"; a line of two fields is scale 1.
                n, scale, digest = fields if len(fields) == 3 else (fields[0], "1", fields[1])
                sums[(n, float(scale))] = digest
    failures = 0
    rows = []
    for name, prog, kind, full, small, words, input_name, output in PROGRAMS:
        if a.only and prog != a.only and name != a.only:
            continue
        count = max(1, int(full * a.scale))
        folder = prepare(work, gen, kind, count, prog, input_name)
        console = os.path.join(folder, "console.txt")
        copy = os.path.join(folder, "copy-of-output")
        bins = list(a.bin)
        page = None
        digests = []
        for b in list(bins):
            argv = [os.path.join(os.path.abspath(b), prog)] + words
            # One run to warm the caches and to check the result.
            for old in (output, output.upper()):
                if os.path.exists(os.path.join(folder, old)):
                    os.remove(os.path.join(folder, old))
            _, status = run_timed(argv, folder, console)
            found = output_of(folder, output)
            if found is None:
                # A build from before this kind of page: no row for it.
                print(f"{name} ({b}): no {output}, left out", file=sys.stderr)
                bins.remove(b)
                continue
            page = found
            digest = sha256(page)
            digests.append(digest)
            key = (name, a.scale)
            if a.update_checksums:
                sums[key] = digest
            elif sums.get(key) not in (None, digest):
                print(f"{name} ({b}): output differs from the kept checksum", file=sys.stderr)
                failures += 1
            if status != 0:
                print(f"{name} ({b}): exit status {status}", file=sys.stderr)
                failures += 1
        if not bins:
            continue
        argvs = [[os.path.join(os.path.abspath(b), prog)] + words for b in bins]
        if not os.path.exists(page):
            run_timed(argvs[0], folder, console)
        conv = [[] for _ in argvs]
        conv_null = [[] for _ in argvs]
        cp = []
        # Each timed run, the program's and cp's alike, writes a file that
        # is not there yet: overwriting a large file costs the file system
        # its truncation and an early write-back on close, which cp would
        # not be charged.
        for _ in range(a.runs):
            for i, argv in enumerate(argvs):
                os.remove(page)
                conv[i].append(run_timed(argv, folder, console)[0])
            if os.path.exists(copy):
                os.remove(copy)
            cp.append(run_timed(["cp", page, copy], folder, os.devnull)[0])
            for i, argv in enumerate(argvs):
                os.remove(page)
                conv_null[i].append(run_timed(argv, folder, os.devnull)[0])
        os.remove(copy)
        size = os.path.getsize(page)
        # Peak memory on a 1 MB input.
        sfolder = prepare(work, gen, kind, small, prog + "-1mb", input_name)
        c = statistics.median(cp)
        for i, argv in enumerate(argvs):
            rss, rss_small = peak_kb(argv, folder), peak_kb(argv, sfolder)
            m, mn = statistics.median(conv[i]), statistics.median(conv_null[i])
            label = name if len(a.bin) == 1 else f"{name}@{a.bin.index(bins[i]) + 1}"
            rows.append((label, m, c, m / c, size / m / 1e6, mn, rss, rss_small, digests[i][:12]))
    print()
    if len(a.bin) > 1:
        for i, b in enumerate(a.bin):
            print(f"@{i + 1}: {b}")
    print(f"{'program':14} {'median s':>9} {'cp s':>7} {'ratio':>6} {'MB/s':>7} {'to null s':>9} "
          f"{'peak KB':>8} {'1MB KB':>7}  sha256")
    for r in rows:
        print(f"{r[0]:14} {r[1]:9.3f} {r[2]:7.3f} {r[3]:6.2f} {r[4]:7.0f} {r[5]:9.3f} {r[6]:8} {r[7]:7}  {r[8]}")
    if a.update_checksums:
        with open(sums_path, "w") as f:
            for n, scale in sorted(sums):
                f.write(f"{n} {scale:g} {sums[(n, scale)]}\n")
    for r in rows:
        if abs(r[6] - r[7]) > 1024:
            print(f"{r[0]}: peak memory differs by more than 1 MB between the inputs", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
