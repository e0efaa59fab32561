#!/usr/bin/python3
"""Writes the segments of a file of float32 quadruples (x1, y1, x2, y2) as LINE
entities with ezdxf's fast R12 stream writer and prints the seconds the writing
took, then the processor's seconds in user space and in the kernel (reading the
segments is not counted)."""

import os
import sys
import time

import numpy as np
from ezdxf.addons import r12writer

segments = np.fromfile(sys.argv[1], dtype=np.float32).reshape(-1, 4).astype(float).tolist()
times = os.times()
started = time.perf_counter()
with r12writer(sys.argv[2]) as dxf:
    for x1, y1, x2, y2 in segments:
        dxf.add_line((x1, y1), (x2, y2))
elapsed = time.perf_counter() - started
done = os.times()
print(elapsed, done.user - times.user, done.system - times.system)
