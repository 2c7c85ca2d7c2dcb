#include "lang/settings_store.h"

#include "platform/registry.h"
#include "platform/set_aside_store.h"

namespace pellmora::lang {
namespace {

using platform::RegistryKey;

// Callers write key paths with or without one leading separator; both mean the same key.
std::string fromRoot(const std::string& key) { return key.starts_with('\\') ? key.substr(1) : key; }

RegistryError registryError(const char* what, const std::string& name) {
    return RegistryError(std::string(what) + " for '" + name + "'");
}

} // namespace

std::string ReadRegString(const std::string& name, const std::string& key) {
    const auto opened = RegistryKey::openForRead(fromRoot(key));
    if (!opened) return {};
    const auto value = opened->query(name);
    if (!value || value->data.empty()) return {};
    if (value->type != platform::kRegSz && value->type != platform::kRegExpandSz)
        throw registryError("Invalid data type", name);
    // An expandable string is handed back as stored, its %-references unexpanded.
    return value->data.substr(0, value->data.find('\0'));
}

void WriteRegString(const std::string& name, const std::string& value, const std::string& key) {
    auto opened = RegistryKey::openForWrite(fromRoot(key));
    if (!opened) return;
    if (!opened->set(name, {platform::kRegSz, value + '\0'}))
        throw registryError("Failed to set data", name);
}

std::string TakeStoreNotice() {
    std::string notice;
    for (const platform::SetAsideStore& store : platform::takeSetAsideStores()) {
        if (!notice.empty()) notice += "; ";
        notice += "The settings file '" + store.file + "' could not be parsed at line " +
                  std::to_string(store.line) +
                  (store.reason.empty() ? "" : " (" + store.reason + ")") +
                  "; it was set aside as '" + store.keptAs + "' and a fresh one was started";
    }
    return notice;
}

} // namespace pellmora::lang
