"""Programs of known memory shape, paced by the clock: python3 shapes.py SHAPE SECONDS.

Memory is taken and given back as anonymous maps, each page written once, so
what the program holds is what the kernel counts, with no allocator between.
"""
import mmap
import random
import sys
import time

MIB = 1 << 20
PAGE = mmap.PAGESIZE
TICK = 0.05


def block(size):
    m = mmap.mmap(-1, size)
    for offset in range(0, size, PAGE):
        m[offset] = 1
    return m


class Memory:
    """Holds blocks of 256 KiB: kept (the leak, a warm-up) and batches."""

    CHUNK = 256 * 1024

    def __init__(self):
        self.kept = []
        self.batch = []

    def keep_until(self, kib):
        while len(self.kept) * self.CHUNK < kib * 1024:
            self.kept.append(block(self.CHUNK))

    def give_back(self, kib):
        while self.kept and len(self.kept) * self.CHUNK > kib * 1024:
            self.kept.pop().close()

    def hold_batch(self, mib):
        for m in self.batch:
            m.close()
        self.batch = [block(self.CHUNK) for _ in range(int(mib * MIB) // self.CHUNK)]


def batches(memory, t, state, rng):
    """Batches of 0-100 MiB, each for 2-10 s, half of them none."""
    if t >= state.get("ends", -1):
        memory.hold_batch(0 if rng.random() < 0.5 else rng.uniform(0, 100))
        state["ends"] = t + rng.uniform(2, 10)


def shape_at(name, t, seconds):
    """The kept memory in KiB at t; None for shapes drawn otherwise."""
    f = t / seconds
    return {
        "flat": 0,
        "slow-leak": 150 * 1024 * t / 3600,
        "warmup-fast": 80 * 1024 * min(1, f / 0.1),
        "warmup-slow": 80 * 1024 * min(1, f / 0.4),
        "load-once": 150 * 1024 if f >= 1 / 3 else 0,
        "batches": 0,
        "batches-leak": 400 * 1024 * t / 3600,
        # Every 40 s: 24 MiB up, then 16 back down half way through.
        "staircase": 8 * 1024 * (t // 40) + (24 * 1024 if t % 40 < 20 else 8 * 1024),
    }[name]


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    rng = random.Random(1)
    memory, state = Memory(), {}
    base = [block(Memory.CHUNK) for _ in range(40)]  # some 10 MiB from the start
    start = time.monotonic()
    while (t := time.monotonic() - start) < seconds:
        kib = shape_at(name, t, seconds)
        memory.keep_until(kib)
        memory.give_back(kib)
        if name.startswith("batches"):
            batches(memory, t, state, rng)
        time.sleep(TICK)
    del base


if __name__ == "__main__":
    main()
