// Stands where an unquoted command line would find a program before the script: if it
// ever runs, it leaves "decoy-ran.txt" in its own folder.
#include <cstdio>
#include <string>
#include <windows.h>

int main() {
    char self[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string marker(self, n);
    marker = marker.substr(0, marker.find_last_of('\\') + 1) + "decoy-ran.txt";
    if (std::FILE* file = std::fopen(marker.c_str(), "wb")) std::fclose(file);
    return 0;
}
