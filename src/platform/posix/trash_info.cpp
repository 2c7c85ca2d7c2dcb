/*
 * Turns a path, a time and a chain of devices into the strings and the index that the trash code
 * writes and moves by. The functions share only the length of the .trashinfo suffix.
 */
#include "platform/posix/trash_info.h"

#include <climits>
#include <string_view>

namespace pellmora::platform {

namespace {

bool staysPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~' || c == '/';
}

constexpr std::string_view kInfoSuffix = ".trashinfo";

} // namespace

std::string encodeTrashPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (staysPlain(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            // The high nibble goes first, then the low one, so a blank (byte 0x20) becomes %20.
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

std::string formatDeletionDate(std::time_t when) {
    std::tm local{};
    // A time that localtime_r cannot convert yields an empty date.
    if (!::localtime_r(&when, &local)) return {};
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text, length);
}

std::string trashInfoText(const std::string& encodedPath, const std::string& deletionDate) {
    return "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=" + deletionDate + "\n";
}

std::string trashEntryName(const std::string& name, unsigned attempt) {
    std::string counter;
    if (attempt > 1) counter.append(".").append(std::to_string(attempt));
    // With NAME_MAX 255, attempt 1 keeps 245 bytes of the name and attempt 12 keeps 242, so name,
    // counter and .trashinfo still fit in 255.
    const std::size_t room = NAME_MAX - kInfoSuffix.size() - counter.size();
    return name.substr(0, room) + counter;
}

std::string relativeToTopdir(const std::string& path, const std::string& topdir) {
    const std::size_t cut = topdir == "/" ? 1 : topdir.size() + 1;
    // Topdir /mnt/usb and path /mnt/usb/a/b cut 9 bytes, giving a/b; the top folder itself gives
    // an empty string.
    return cut < path.size() ? path.substr(cut) : std::string();
}

std::size_t topdirIndex(const std::vector<dev_t>& devices, dev_t fileDevice) {
    std::size_t index = devices.size();
    while (index > 0 && devices[index - 1] == fileDevice) --index;
    return index;
}

} // namespace pellmora::platform
