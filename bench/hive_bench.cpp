// How long the settings hive takes to read at the size limit (16 MiB), and its peak memory:
//   hive_bench [BYTES] [SHAPE]
// Shapes of hive, each parsed in memory and read from a file through the store, each in a
// process of its own so that its peak memory is its own: one key holding every value, one
// value in each of many keys, chains of keys 512 deep, one key whose value names are
// crafted to collide in the name index's hash as it was (FNV-1a with a fixed seed), and
// one key path of millions of parts, which is refused. Every figure is printed as "name
// value" on a line of its own. SHAPE runs that one only.
#include "platform/posix/hive_format.h"
#include "platform/registry.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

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

// Chains of keys as deep as a key may be (512 levels), each line a level deeper, so that
// every line adds a key to the tree.
std::string deepKeys(std::size_t bytes) {
    std::string text = "Pellmora hive 1\n";
    for (std::size_t chain = 0; text.size() < bytes - 1100; ++chain) {
        std::string path = "D" + std::to_string(chain);
        for (std::size_t level = 1; level <= 512 && text.size() + path.size() < bytes - 64;
             ++level, path += "\\k")
            text += "[" + path + "]\n";
    }
    return text + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\"\n";
}

// One key of as many parts as the bytes hold (8 million at 16 MiB), past the limits of a
// key path: refused, where it once made a key of every part.
std::string oneKeyOfManyParts(std::size_t bytes) {
    std::string text = "Pellmora hive 1\n[k";
    while (text.size() < bytes - 64) text += "\\k";
    return text + "]\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\"\n";
}

// FNV-1a as the index hashed the names of the hive's first key before it was keyed.
std::uint64_t fixedFnv(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    return hash;
}

// Value names that all share the low 24 bits of that hash, so all land in one slot of
// the index: at each stage two blocks of four letters that lead from the same state to
// the same low bits (which depend on the low bits alone), found by the birthday bound;
// a name takes one block of each pair.
std::string collidingValues(std::size_t bytes) {
    std::string text = "Pellmora hive 1\n\n[SOFTWARE\\Microsoft\\IEX]\n";
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::pair<std::string, std::string>> pairs;
    std::uint64_t state = 0xcbf29ce484222325u; // the seed, mixed with the first key's index 0
    for (std::size_t names = 1; (4 * pairs.size() + 12) * names * 2 < bytes; names *= 2) {
        std::unordered_map<std::uint32_t, std::string> seen;
        for (std::size_t i = 0;; ++i) {
            const std::string block = {kLetters[i % 36], kLetters[i / 36 % 36],
                                       kLetters[i / 1296 % 36], kLetters[i / 46656 % 36]};
            const auto low = static_cast<std::uint32_t>(fixedFnv(state, block) & 0xffffff);
            if (const auto [at, fresh] = seen.emplace(low, block); !fresh) {
                pairs.emplace_back(at->second, block);
                state = fixedFnv(state, at->second);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < (std::size_t{1} << pairs.size()); ++i) {
        text += '"';
        for (std::size_t stage = 0; stage < pairs.size(); ++stage)
            text += (i >> stage & 1) ? pairs[stage].second : pairs[stage].first;
        text += "\"=\"1\"\n";
    }
    return text + "\"BeginStr\"=\"20000\"\n";
}

// Parses `text` in memory, then reads BeginStr from it as a file through the store.
void measure(const char* shape, const std::string& text, const std::string& file) {
    auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    const auto hive = parseHive(text);
    const double parseCpu = cpuSeconds() - cpuStart;
    const double parse = secondsSince(start);
    if (!hive) {
        // Only a hive past the limits may be refused; it is timed as far as the refusal.
        if (std::string_view(shape) != "parts") {
            std::fprintf(stderr, "hive_bench: the %s hive did not parse\n", shape);
            std::exit(1);
        }
        std::printf("hive_%s_bytes %zu\nhive_%s_refused_s %.3f\n", shape, text.size(), shape,
                    parse);
        return;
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

// Runs one shape in a child process and prints its peak memory.
void measureApart(const char* shape, std::string (*make)(std::size_t), std::size_t bytes,
                  const std::string& file) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        measure(shape, make(bytes), file);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        std::exit(1);
    std::printf("hive_%s_peak_mb %.0f\n", shape, static_cast<double>(usage.ru_maxrss) / 1024);
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t bytes = argc > 1 ? std::stoul(argv[1]) : (16u << 20) - 4096;
    const std::string only = argc > 2 ? argv[2] : "";
    std::string folder = (std::filesystem::temp_directory_path() / "pellmora-hive-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    const std::string file = folder + "/hive.reg";
    setenv("PELLMORA_HIVE", file.c_str(), 1);
    const std::pair<const char*, std::string (*)(std::size_t)> shapes[] = {
        {"values", oneKeyManyValues}, {"keys", manyKeys},           {"deep", deepKeys},
        {"collide", collidingValues}, {"parts", oneKeyOfManyParts},
    };
    for (const auto& [shape, make] : shapes)
        if (only.empty() || only == shape) measureApart(shape, make, bytes, file);
    std::filesystem::remove_all(folder);
    return 0;
}
