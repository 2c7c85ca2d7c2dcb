#pragma once
// The cleanup script that Clear system writes beside the executable and starts: fixed
// lines for each platform, written out unchanged.
#include "platform/script_file.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace pellmora::removal {

enum class ScriptPlatform { Windows, Linux };

// This build's platform.
ScriptPlatform nativeScriptPlatform();

std::span<const std::string_view> cleanupScriptLines(ScriptPlatform platform);
std::string_view cleanupScriptName(ScriptPlatform platform); // "Del.bat" or "Del.sh"
std::string_view scriptLineEnd(ScriptPlatform platform);     // CR LF or LF

// The file's bytes: every line followed by the platform's line end, the last one too.
std::string cleanupScriptBytes(std::span<const std::string> lines, ScriptPlatform platform);
// The same for the platform's fixed lines: what Clear system writes.
std::string cleanupScriptBytes(ScriptPlatform platform);

// Writes the bytes to a new file and renames it to path, replacing an old one (or a link
// at that name, never followed); the file stays open for the launcher. Throws
// std::runtime_error "Cannot create file "<path>". <reason>" or "Stream write error".
platform::ScriptFile writeScriptFile(const std::string& path, std::string_view bytes);

// The executable's folder, up to and including its last separator, followed by the name.
std::string scriptPathBeside(const std::string& executable, ScriptPlatform platform);

// What starts the written script; tests put a fake in its place, so no test ever runs
// the real script.
using ScriptLauncher = std::function<bool(const platform::ScriptFile& script)>;
ScriptLauncher& scriptLauncher();

} // namespace pellmora::removal
