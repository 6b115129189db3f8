// A collector's sawtooth, with or without a leak, paced by the clock:
//   node --max-old-space-size=… sawtooth.js SECONDS LEAK_KIB_PER_S
// Each tick makes objects that live 3 s: they outlive the young
// generation, so the old one fills and a full collection empties it again.
'use strict';

const seconds = Number(process.argv[2]);
const leakKibPerSecond = Number(process.argv[3] || 0);
const tickMs = 50;
const lifeTicks = 60; // objects live 3 s
const churnKibPerTick = 1024;
const kept = [];
const living = [];
let keptKib = 0;

function objects(kib) {
  // An array of small numbers: 8 bytes an element in the heap.
  const out = [];
  for (let i = 0; i < kib; ++i) out.push(new Array(128).fill(i & 0xff).map((x) => x + 0.5));
  return out;
}

const start = Date.now();
const timer = setInterval(() => {
  const t = (Date.now() - start) / 1000;
  if (t >= seconds) {
    clearInterval(timer);
    return;
  }
  living.push(objects(churnKibPerTick));
  if (living.length > lifeTicks) living.shift();
  while (keptKib < leakKibPerSecond * t) {
    kept.push(objects(64));
    keptKib += 64;
  }
}, tickMs);
