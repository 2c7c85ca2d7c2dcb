/*
 * Backs a test with a hive file in a fresh temporary folder, which PELLMORA_HIVE names while the
 * store exists. plant and hasKey each read the whole file, and plant writes it back, so nothing is
 * cached between calls. The destructor restores or removes PELLMORA_HIVE and deletes the folder.
 */
#include "core/scratch_store.h"

#include "platform/posix/hive_format.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace pellmora::test {
namespace {

std::string hiveFile(const std::string& place) { return place + "/hive.reg"; }

platform::Hive loadHive(const std::string& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    auto hive = platform::parseHive(text.str());
    // Text that parseHive rejects ends the test with an exception instead of yielding an empty
    // hive.
    if (!hive) throw std::runtime_error("unreadable test hive " + file);
    return *hive;
}

} // namespace

ScratchStore::ScratchStore() : m_base("SOFTWARE\\PellmoraTest") {
    std::string pattern = (fs::temp_directory_path() / "pellmora-store-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so afterwards pattern holds the name of the folder it
    // created.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_place = pattern;
    if (const char* saved = std::getenv("PELLMORA_HIVE")) {
        m_saved = saved;
        m_hadSaved = true;
    }
    ::setenv("PELLMORA_HIVE", hiveFile(m_place).c_str(), 1);
}

ScratchStore::~ScratchStore() {
    if (m_hadSaved)
        ::setenv("PELLMORA_HIVE", m_saved.c_str(), 1);
    else
        ::unsetenv("PELLMORA_HIVE");
    std::error_code ignored;
    fs::remove_all(m_place, ignored);
}

void ScratchStore::plant(const std::string& key, const std::string& name,
                         const platform::RegValue& value) {
    platform::Hive hive = loadHive(hiveFile(m_place));
    hive.set(key, name, value);
    std::ofstream(hiveFile(m_place), std::ios::binary) << platform::serializeHive(hive);
}

bool ScratchStore::hasKey(const std::string& key) const {
    return loadHive(hiveFile(m_place)).hasKey(key);
}

} // namespace pellmora::test
