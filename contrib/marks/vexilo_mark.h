/* Sends a mark to the Vexilo recording this program runs under: one line of
 * text, stamped by the recorder as it arrives. Never waits and never fails:
 * with no recording listening, or one too busy to take it, the mark is
 * dropped. C or C++, Linux; copy this file where you need it. */
#ifndef VEXILO_MARK_H
#define VEXILO_MARK_H

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static inline void vexilo_mark(const char* text) {
    const char* path = getenv("VEXILO_MARKS");
    char line[4096]; /* a pipe takes this much in one piece, never mixed with another sender's */
    size_t size = strlen(text);
    if (!path || !*path)
        return;
    if (size > sizeof line - 1)
        size = sizeof line - 1;
    memcpy(line, text, size);
    line[size++] = '\n';
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return; /* no recording listens */
    /* A recording that ends between the open and the write raises SIGPIPE:
       held back, and taken if it came, so the program goes on. */
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    if (write(fd, line, size) < 0 && errno == EPIPE) {
        const struct timespec none = {0, 0};
        sigtimedwait(&pipe_signal, NULL, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before, NULL);
    close(fd);
}

#endif
