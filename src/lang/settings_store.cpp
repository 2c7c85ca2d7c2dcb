#include "lang/settings_store.h"

#include "platform/registry.h"
#include "platform/store_notes.h"

#include <variant>

namespace pellmora::lang {
namespace {

using platform::RegistryKey;

// Callers write key paths with or without one leading separator; both mean the same key.
std::string fromRoot(const std::string& key) { return key.starts_with('\\') ? key.substr(1) : key; }

RegistryError registryError(const char* what, const std::string& name) {
    return RegistryError(std::string(what) + " for '" + name + "'");
}

// Short enough for the status line at the window's design width, the file and the line
// that broke first. The copy set aside lies beside the file, named after it (README).
std::string noticeOf(const platform::SetAsideStore& store) {
    std::string where = store.line > 0 ? " at line " + std::to_string(store.line) : "";
    if (!store.reason.empty()) where += " (" + store.reason + ")";
    return "Settings file '" + store.file + "' broken" + where + "; set aside, a fresh one started";
}

std::string noticeOf(const platform::UnsavedSetting& unsaved) {
    return "The setting was not saved: another process held the lock file '" + unsaved.lockFile +
           "' for " + std::to_string(unsaved.waitedSeconds) + " s";
}

std::string noticeOf(const platform::RefusedLink& refused) {
    return "The settings file '" + refused.file + "' was not used: the symbolic link '" +
           refused.link + "' belongs to another user (uid " + std::to_string(refused.owner) + ")";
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
    // The registry's own words, which name the value and not the system's reason.
    if (!opened->set(name, {platform::kRegSz, value + '\0'}))
        throw registryError("Failed to set data", name);
}

std::string TakeStoreNotice() {
    std::string notice;
    for (const platform::StoreNote& note : platform::takeStoreNotes()) {
        if (!notice.empty()) notice += "; ";
        notice += std::visit([](const auto& what) { return noticeOf(what); }, note);
    }
    return notice;
}

} // namespace pellmora::lang
