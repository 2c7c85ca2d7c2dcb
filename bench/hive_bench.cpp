// How long the settings hive takes to read at the size limit (16 MiB):
//   hive_bench [BYTES]
// Three shapes of hive, each parsed in memory and read from a file through the store:
// one key holding every value, one value in each of many keys, and a deep chain of keys.
// Every figure is printed as "name value" on a line of its own.
#include "platform/posix/hive_format.h"
#include "platform/registry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using pellmora::platform::parseHive;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's processor time, which a busy machine changes less than the wall clock.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string oneKeyManyValues(std::size_t bytes) {
    std::string text = "Pellmora hive 1\n\n[SOFTWARE\\Microsoft\\IEX]\n";
    for (std::size_t i = 0; text.size() < bytes - 64; ++i)
        text += "\"Value" + std::to_string(i) + "\"=\"" + std::to_string(i * 7919) + "\"\n";
    return text + "\"BeginStr\"=\"20000\"\n";
}

std::string manyKeys(std::size_t bytes) {
    std::string text = "Pellmora hive 1\n";
    for (std::size_t i = 0; text.size() < bytes - 64; ++i)
        text += "\n[SOFTWARE\\Pellmora\\K" + std::to_string(i) + "]\n\"V\"=\"" + std::to_string(i) +
                "\"\n";
    return text + "\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\"\n";
}

std::string deepKeys(std::size_t bytes) {
    std::string text = "Pellmora hive 1\n";
    std::string path = "SOFTWARE";
    while (text.size() + 2 * path.size() < bytes - 64) {
        text += "[" + path + "]\n";
        path += "\\k";
    }
    return text + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\"\n";
}

// Parses `text` in memory, then reads BeginStr from it as a file through the store.
void measure(const char* shape, const std::string& text, const std::string& file) {
    auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    const auto hive = parseHive(text);
    const double parseCpu = cpuSeconds() - cpuStart;
    const double parse = secondsSince(start);
    if (!hive) {
        std::fprintf(stderr, "hive_bench: the %s hive did not parse\n", shape);
        std::exit(1);
    }
    std::ofstream(file, std::ios::binary) << text;
    start = Clock::now();
    const auto key = pellmora::platform::RegistryKey::openForRead("SOFTWARE\\Microsoft\\IEX");
    const auto value = key ? key->query("BeginStr") : std::nullopt;
    const double read = secondsSince(start);
    if (!value || value->data != std::string("20000", 6)) {
        std::fprintf(stderr, "hive_bench: BeginStr not read back from the %s hive\n", shape);
        std::exit(1);
    }
    std::printf("hive_%s_bytes %zu\nhive_%s_parse_s %.3f\nhive_%s_parse_cpu_s %.3f\n"
                "hive_%s_read_s %.3f\n",
                shape, text.size(), shape, parse, shape, parseCpu, shape, read);
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t bytes = argc > 1 ? std::stoul(argv[1]) : (16u << 20) - 4096;
    std::string folder = (std::filesystem::temp_directory_path() / "pellmora-hive-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    const std::string file = folder + "/hive.reg";
    setenv("PELLMORA_HIVE", file.c_str(), 1);
    measure("values", oneKeyManyValues(bytes), file);
    measure("keys", manyKeys(bytes), file);
    measure("deep", deepKeys(bytes), file);
    std::filesystem::remove_all(folder);
    return 0;
}
