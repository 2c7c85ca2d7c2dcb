#pragma once
// The program's two operations on the machine-wide settings store: one string value of
// one key per call, key paths relative to the machine-wide root.
#include <stdexcept>
#include <string>

namespace pellmora::lang {

// "Failed to get data for '%s'", "Invalid data type for '%s'", "Failed to set data for '%s'".
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The string value `name` of `key`, or the empty text when the key or value is missing
// or the store can't be read. A value of another type raises RegistryError. Reading
// never creates a key.
std::string ReadRegString(const std::string& name, const std::string& key);

// Stores `value` as a string value; says nothing when the key can't be opened for
// writing, raises RegistryError when the store refuses the value. A write the store gave
// up on its own is left as a notice (TakeStoreNotice).
void WriteRegString(const std::string& name, const std::string& value, const std::string& key);

// What the store did on its own that the user should hear of, as one status-line text: a
// settings file it could not parse and set aside, a setting not saved because another
// process held the store's lock, a store passed over because another user's symbolic link
// leads to it. Empty when there is nothing; taking the text clears it.
std::string TakeStoreNotice();

} // namespace pellmora::lang
