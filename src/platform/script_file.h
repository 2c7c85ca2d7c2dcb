#pragma once
// The cleanup script on disk. It is created fresh under a name of its own beside its
// place and renamed into it, so nothing at the script's name is ever followed or written
// through, and it stays open, so what starts is the very file written, whatever is
// renamed over its name meanwhile.
#include "platform/result.h"

#include <memory>
#include <string>
#include <string_view>

namespace pellmora::platform {

class ScriptFile {
public:
    // Creates the new file in path's folder. Refused where that folder is open to others
    // (EACCES): not owned by this process's user or root, or writable by group or others.
    // Windows: refused where the folder is a reparse point (ERROR_CANT_ACCESS_FILE).
    static Result<ScriptFile> create(const std::string& path);

    Status write(std::string_view bytes);

    // Puts what was written on the disk, so the file placed is whole after a crash too.
    Status sync();

    // Renames the written file to the path, replacing whatever had that name: a link
    // itself, never what it leads to.
    Status place();

    const std::string& path() const { return m_path; }

    ScriptFile(ScriptFile&&) noexcept;
    ScriptFile& operator=(ScriptFile&&) noexcept;
    ~ScriptFile(); // a file never placed is removed

    struct Native;
    const Native& native() const { return *m_native; }

private:
    ScriptFile(std::string path, std::unique_ptr<Native> native);
    std::string m_path;
    std::unique_ptr<Native> m_native;
};

// A name for the new file before it is renamed: `name` made unique with random letters,
// hidden on Linux (".Del.sh-k3v9q0xa").
std::string scratchNameFor(std::string_view name);

} // namespace pellmora::platform
