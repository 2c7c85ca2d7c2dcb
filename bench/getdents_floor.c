/* The single-thread floor of a folder walk: depth first, one getdents64 loop per folder,
 * each sub-folder opened relative to its parent without following a link, nothing matched
 * and nothing printed. Prints the entries it saw.
 *   getdents_floor FOLDER [THREADS]
 * With THREADS, that many threads read whole folders at once in no order at all, each
 * folder opened by its full path: what reading alone costs when nothing has to come in the
 * walk's order, a bound no ordered walk that also matches names can beat.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

struct linux_dirent64 {
    unsigned long long d_ino;
    long long d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

static unsigned long long entries;

static void walk(int fd) {
    /* Sub-folders are entered after the whole listing, as a walk that lists a folder's
     * files before its sub-folders must; their names wait in one growing buffer. */
    char buffer[64 * 1024];
    char* subs = NULL;
    size_t used = 0, capacity = 0;
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long offset = 0; offset < n;) {
            const struct linux_dirent64* e = (const void*)(buffer + offset);
            offset += e->d_reclen;
            if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
            ++entries;
            if (e->d_type != DT_DIR || e->d_name[0] == '.') continue;
            const size_t length = strlen(e->d_name) + 1;
            if (used + length > capacity) {
                capacity = (capacity + length) * 2;
                subs = realloc(subs, capacity);
                if (!subs) abort();
            }
            memcpy(subs + used, e->d_name, length);
            used += length;
        }
    }
    for (size_t at = 0; at < used; at += strlen(subs + at) + 1) {
        const int child = openat(fd, subs + at, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) continue;
        walk(child);
        close(child);
    }
    free(subs);
}

/* The unordered reading: a shared stack of the folders no thread has read yet. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t more = PTHREAD_COND_INITIALIZER;
static char** pending;
static size_t pendingCount, pendingCapacity;
static int reading; /* threads reading a folder, which may add more */

static void push(char* path) {
    if (pendingCount == pendingCapacity) {
        pendingCapacity = pendingCapacity ? 2 * pendingCapacity : 1024;
        pending = realloc(pending, pendingCapacity * sizeof *pending);
        if (!pending) abort();
    }
    pending[pendingCount++] = path;
}

static unsigned long long readFolder(const char* path) {
    char buffer[64 * 1024];
    unsigned long long seen = 0;
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long offset = 0; offset < n;) {
            const struct linux_dirent64* e = (const void*)(buffer + offset);
            offset += e->d_reclen;
            if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
            ++seen;
            if (e->d_type != DT_DIR || e->d_name[0] == '.') continue;
            char* sub = malloc(strlen(path) + strlen(e->d_name) + 2);
            if (!sub) abort();
            sprintf(sub, "%s/%s", path, e->d_name);
            pthread_mutex_lock(&lock);
            push(sub);
            pthread_cond_signal(&more);
            pthread_mutex_unlock(&lock);
        }
    }
    close(fd);
    return seen;
}

static void* reader(void* unused) {
    (void)unused;
    unsigned long long seen = 0;
    pthread_mutex_lock(&lock);
    for (;;) {
        while (pendingCount == 0 && reading > 0) pthread_cond_wait(&more, &lock);
        if (pendingCount == 0) break;
        char* path = pending[--pendingCount];
        ++reading;
        pthread_mutex_unlock(&lock);
        seen += readFolder(path);
        free(path);
        pthread_mutex_lock(&lock);
        if (--reading == 0 && pendingCount == 0) pthread_cond_broadcast(&more);
    }
    entries += seen;
    pthread_mutex_unlock(&lock);
    return NULL;
}

static void readUnordered(const char* top, int threads) {
    char* first = strdup(top);
    if (!first) abort();
    push(first);
    pthread_t* all = calloc((size_t)threads, sizeof *all);
    if (!all) abort();
    for (int i = 0; i < threads; ++i) pthread_create(&all[i], NULL, reader, NULL);
    for (int i = 0; i < threads; ++i) pthread_join(all[i], NULL);
    free(all);
    free(pending);
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: getdents_floor FOLDER [THREADS]\n");
        return 2;
    }
    if (argc == 3) {
        const int threads = atoi(argv[2]);
        if (threads < 1) {
            fprintf(stderr, "getdents_floor: THREADS must be 1 or more\n");
            return 2;
        }
        readUnordered(argv[1], threads);
        printf("%llu\n", entries);
        return 0;
    }
    const int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        perror(argv[1]);
        return 2;
    }
    walk(fd);
    printf("%llu\n", entries);
    return 0;
}
