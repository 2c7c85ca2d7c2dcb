/* The single-thread floor of a folder walk on Windows: depth first, one
 * FindFirstFileExW(FindExInfoBasic, FIND_FIRST_EX_LARGE_FETCH) listing per folder, hidden
 * folders and reparse points never entered, nothing matched and nothing printed. Prints
 * the entries it saw. Built with MinGW-w64, run under Wine by bench/run.
 *   find_first_floor FOLDER
 */
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static unsigned long long entries;

static void walk(const wchar_t* folder) {
    const size_t length = wcslen(folder);
    wchar_t* pattern = malloc((length + 3) * sizeof(wchar_t));
    swprintf(pattern, length + 3, L"%ls\\*", folder);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, NULL,
                                   FIND_FIRST_EX_LARGE_FETCH);
    free(pattern);
    if (find == INVALID_HANDLE_VALUE) return;
    /* Sub-folders are entered after the whole listing, as a walk that lists a folder's
     * files before its sub-folders must. */
    wchar_t** subs = NULL;
    size_t count = 0, capacity = 0;
    do {
        if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
        ++entries;
        const DWORD skip = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (data.dwFileAttributes & skip))
            continue;
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 16;
            subs = realloc(subs, capacity * sizeof *subs);
        }
        const size_t size = length + wcslen(data.cFileName) + 2;
        subs[count] = malloc(size * sizeof(wchar_t));
        swprintf(subs[count++], size, L"%ls\\%ls", folder, data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (size_t i = 0; i < count; ++i) {
        walk(subs[i]);
        free(subs[i]);
    }
    free(subs);
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fwprintf(stderr, L"usage: find_first_floor FOLDER\n");
        return 2;
    }
    walk(argv[1]);
    printf("%llu\n", entries);
    return 0;
}
