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

/* Reads every entry of the open folder fd once ("." and ".." left out) and hands each
 * sub-folder a walk enters (not hidden) to found. Returns the entries seen. */
static unsigned long long listFolder(int fd, void (*found)(const char* name, void* context),
                                     void* context) {
    char buffer[64 * 1024];
    unsigned long long seen = 0;
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long offset = 0; offset < n;) {
            const struct linux_dirent64* e = (const void*)(buffer + offset);
            offset += e->d_reclen;
            if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
            ++seen;
            if (e->d_type == DT_DIR && e->d_name[0] != '.') found(e->d_name, context);
        }
    }
    return seen;
}

/* Sub-folder names waiting in one growing buffer. */
struct Names {
    char* text;
    size_t used, capacity;
};

static void keepName(const char* name, void* context) {
    struct Names* names = context;
    const size_t length = strlen(name) + 1;
    if (names->used + length > names->capacity) {
        names->capacity = (names->capacity + length) * 2;
        names->text = realloc(names->text, names->capacity);
        if (!names->text) abort();
    }
    memcpy(names->text + names->used, name, length);
    names->used += length;
}

static void walk(int fd) {
    /* Sub-folders are entered after the whole listing, as a walk that lists a folder's
     * files before its sub-folders must. */
    struct Names subs = {NULL, 0, 0};
    entries += listFolder(fd, keepName, &subs);
    for (size_t at = 0; at < subs.used; at += strlen(subs.text + at) + 1) {
        const int child =
            openat(fd, subs.text + at, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) continue;
        walk(child);
        close(child);
    }
    free(subs.text);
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

static void pushSubFolder(const char* name, void* context) {
    const char* path = context;
    char* sub = malloc(strlen(path) + strlen(name) + 2);
    if (!sub) abort();
    sprintf(sub, "%s/%s", path, name);
    pthread_mutex_lock(&lock);
    push(sub);
    pthread_cond_signal(&more);
    pthread_mutex_unlock(&lock);
}

static unsigned long long readFolder(char* path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    const unsigned long long seen = listFolder(fd, pushSubFolder, path);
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
