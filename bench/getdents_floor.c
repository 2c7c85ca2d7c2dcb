/* The single-thread floor of a folder walk: depth first, one getdents64 loop per folder,
 * each sub-folder opened relative to its parent without following a link, nothing matched
 * and nothing printed. Prints the entries it saw.
 *   getdents_floor FOLDER
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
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

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: getdents_floor FOLDER\n");
        return 2;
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
