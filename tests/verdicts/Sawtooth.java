// A collector's sawtooth, with or without a leak, paced by the clock:
//   java -Xmx… -XX:+UseG1GC … Sawtooth.java SECONDS LEAK_KIB_PER_S
// Each tick makes objects that live about a second, so the heap fills; the
// collector empties it, and its periodic collection (the flags in the table)
// gives the heap it no longer needs back to the system.
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

public class Sawtooth {
    static final int TICK_MS = 50;
    static final int CHURN_KIB_PER_TICK = 512;

    static List<long[]> objects(int kib) {
        List<long[]> out = new ArrayList<>();
        for (int i = 0; i < kib; ++i) {
            long[] a = new long[128];
            java.util.Arrays.fill(a, i);
            out.add(a);
        }
        return out;
    }

    public static void main(String[] args) throws InterruptedException {
        double seconds = Double.parseDouble(args[0]);
        double leakKibPerSecond = args.length > 1 ? Double.parseDouble(args[1]) : 0;
        List<List<long[]>> kept = new ArrayList<>();
        ArrayDeque<List<long[]>> living = new ArrayDeque<>();
        long keptKib = 0;
        long start = System.nanoTime();
        long next = start;
        while (true) {
            double t = (System.nanoTime() - start) / 1e9;
            if (t >= seconds) break;
            living.addLast(objects(CHURN_KIB_PER_TICK));
            if (living.size() > 1000 / TICK_MS) living.removeFirst();
            while (keptKib < leakKibPerSecond * t) {
                kept.add(objects(64));
                keptKib += 64;
            }
            next += TICK_MS * 1_000_000L;
            long wait = (next - System.nanoTime()) / 1_000_000L;
            if (wait > 0) Thread.sleep(wait);
        }
        System.out.println(kept.size() + living.size() > 0 ? "" : "-");
    }
}
