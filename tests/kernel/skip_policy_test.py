#!/usr/bin/env python3
"""The rig skips for want of QEMU only where the machine may lack it: on a developer's machine,
or in CI where CORVANE_TEST_MAY_LACK names "kernel"; elsewhere in CI it fails."""

import os
import subprocess
import sys
import tempfile

machine = sys.argv[1]
with tempfile.TemporaryDirectory() as folder:
    # A PATH with Python only: no qemu-system-x86_64 to find.
    os.symlink(sys.executable, os.path.join(folder, "python3"))
    cases = [(None, 77), ("none", 1), ("xvfb,kernel", 77), ("kernelish", 1)]
    failed = False
    for may_lack, expected in cases:
        env = {"PATH": folder}
        if may_lack is not None:
            env["CORVANE_TEST_MAY_LACK"] = may_lack
        run = subprocess.run([sys.executable, machine, "--cache", os.path.join(folder, "cache"), "true"],
                             env=env, capture_output=True, text=True, timeout=60)
        if run.returncode != expected:
            failed = True
            print("CORVANE_TEST_MAY_LACK=%s: exit %d, expected %d\n%s%s"
                  % (may_lack, run.returncode, expected, run.stdout, run.stderr))
sys.exit(1 if failed else 0)
