/* The floor for one sample: read the process's status and /proc/stat, format
 * a log line and append it, then sleep the interval. Nothing else.
 *   sample_floor PID LOG INTERVAL_MS */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* atol skips the spaces after the key and reads the digits, stopping at " kB". The result is 0 if
   the key is missing. */
static long field(const char* text, const char* key) {
    const char* at = strstr(text, key);
    return at ? atol(at + strlen(key)) : 0;
}

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    char path[64], buffer[8192], line[128];
    snprintf(path, sizeof path, "/proc/%s/status", argv[1]);
    const long interval = atol(argv[3]);
    const int log = open(argv[2], O_WRONLY | O_CREAT | O_APPEND, 0644);
    struct timespec next;
    /* The deadline is kept as an absolute time on the monotonic clock, so the time spent sampling
       does not add drift to the period. */
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        int fd = open(path, O_RDONLY);
        ssize_t n = read(fd, buffer, sizeof buffer - 1);
        close(fd);
        /* Ends the text with a terminating zero. When the read fails or returns nothing, the
           buffer becomes an empty string, so both fields come out as 0. */
        buffer[n > 0 ? n : 0] = 0;
        const long rss = field(buffer, "VmRSS:"), hwm = field(buffer, "VmHWM:");
        fd = open("/proc/stat", O_RDONLY);
        n = read(fd, buffer, sizeof buffer - 1);
        close(fd);
        buffer[n > 0 ? n : 0] = 0;
        const time_t now = time(NULL);
        char stamp[64];
        /* %x and %X follow LC_TIME, and that stays the C locale here because no setlocale call is
           made. */
        strftime(stamp, sizeof stamp, "%x %X", localtime(&now));
        const int length =
            snprintf(line, sizeof line, "%s\t\t%ld\t\t%ld\t\t%d\r\n", stamp, rss, hwm, buffer[4]);
        /* A failed append to the log ends the run with exit status 1. */
        if (write(log, line, (size_t)length) < 0)
            return 1;
        next.tv_nsec += interval * 1000000L;
        /* Carries whole seconds out of the nanoseconds. For example, an interval of 1500 ms adds
           1.5e9 ns, which leaves one or two seconds to carry. */
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            next.tv_sec += 1;
        }
        /* TIMER_ABSTIME sleeps until the deadline itself, so a slow sample shortens the sleep
           instead of delaying every later one. */
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
}
