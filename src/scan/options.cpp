/*
 * Turns the program's arguments into ScanOptions, or into a message for the usage error.
 * parseArguments walks the arguments once from the left, so options and folders may mix. For a
 * single-valued option a later value replaces an earlier one, while --exclude and --exclude-from
 * add up. Each option with a value consumes it by advancing the shared index. parseJobs and
 * parseDuration check the values, and combinations of options are checked only once the whole list
 * is read. usageText holds the help text describing these options.
 */
#include "scan/options.h"

#include <charconv>

namespace pellmora::scan {

namespace {

// Every rejection returns an empty options with its reason; callers test options, not error.
ParsedArguments failure(std::string message) { return {std::nullopt, std::move(message)}; }

// A count of one or more, in decimal digits only.
std::optional<std::size_t> parseJobs(std::string_view text) {
    std::size_t value = 0;
    // from_chars takes digits only: a sign, a space, a trailing letter or a value past size_t's
    // range all fail, and "08" gives 8.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Zero is refused here, so the default 0, which chooses the count, comes only from leaving
    // --jobs out.
    if (error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

// A whole number of seconds, minutes, hours, days or weeks: "7d", "12h".
std::optional<std::int64_t> parseDuration(std::string_view text) {
    // At least one digit and the unit letter are needed: "7" or "d" alone fails here, and "77"
    // fails at the switch.
    if (text.size() < 2) return std::nullopt;
    std::int64_t unit = 0;
    // The unit letters are case-sensitive: "D" fails, and "m" means minutes.
    switch (text.back()) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 86400; break;
    case 'w': unit = 7 * 86400; break;
    default: return std::nullopt;
    }
    std::int64_t count = 0;
    const char* last = text.data() + text.size() - 1;
    // Only the text before the unit letter is parsed, and end must reach that letter, so "7.5d"
    // and "7 d" fail.
    const auto [end, error] = std::from_chars(text.data(), last, count);
    // A hundred thousand years is far enough back for any file.
    if (error != std::errc{} || end != last || count < 0 || count > INT64_C(3153600000000) / unit)
        return std::nullopt;
    // For example, "7d" gives 7 * 86400 = 604800 seconds, and "0s" gives 0, which is allowed.
    return count * unit;
}

// An option's value: after '=' in the same argument, or the next argument.
std::optional<std::string_view> optionValue(std::span<const std::string_view> args, std::size_t& i,
                                            std::string_view name) {
    const std::string_view arg = args[i];
    // The caller has matched arg as exactly name or as name plus '=', so this index exists only in
    // the second case. "--exclude=" yields an empty value, which the callers reject.
    if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
    // With no argument left there is no value. Otherwise the next argument is taken even if it
    // starts with '-', and the index moves past it so the loop skips it.
    if (i + 1 == args.size()) return std::nullopt;
    return args[++i];
}

} // namespace

ParsedArguments parseArguments(std::span<const std::string_view> args) {
    ScanOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Everything after "--", a lone "-", and anything not starting with '-' is a folder, kept
        // verbatim.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            options.folders.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--masks") {
            // --masks reads its value itself, and an empty value is accepted here, unlike for
            // --exclude or --manifest.
            if (i + 1 == args.size()) return failure("--masks needs a value");
            options.masks = args[++i];
        } else if (arg.starts_with("--masks=")) {
            // 8 is the length of "--masks=".
            options.masks = arg.substr(8);
        } else if (arg == "--jobs" || arg == "-j" || arg.starts_with("--jobs=")) {
            std::string_view value;
            if (arg.starts_with("--jobs=")) {
                value = arg.substr(7);
            } else if (i + 1 == args.size()) {
                // The message names the spelling used, -j or --jobs.
                return failure(std::string(arg) + " needs a value");
            } else {
                value = args[++i];
            }
            const auto jobs = parseJobs(value);
            if (!jobs) return failure("--jobs needs a count of one or more");
            options.jobs = *jobs;
        } else if (arg == "--older-than" || arg.starts_with("--older-than=")) {
            // "--older-than=" gives an empty value, which parseDuration refuses as too short.
            const auto value = optionValue(args, i, "--older-than");
            if (!value) return failure("--older-than needs a value");
            const auto seconds = parseDuration(*value);
            if (!seconds)
                return failure("--older-than needs a duration such as 7d or 12h, not '" +
                               std::string(*value) + "'");
            // Kept as a span of seconds; the scan turns it into a cutoff against the current time.
            options.olderThan = *seconds;
        } else if (arg == "--exclude" || arg.starts_with("--exclude=")) {
            const auto value = optionValue(args, i, "--exclude");
            if (!value || value->empty()) return failure("--exclude needs a pattern");
            // Patterns are kept in command-line order; the files named by --exclude-from are
            // recorded here and read by the scan, not opened during parsing.
            options.excludes.emplace_back(*value);
        } else if (arg == "--exclude-from" || arg.starts_with("--exclude-from=")) {
            const auto value = optionValue(args, i, "--exclude-from");
            if (!value || value->empty()) return failure("--exclude-from needs a file");
            options.excludeFiles.emplace_back(*value);
        } else if (arg == "--manifest" || arg.starts_with("--manifest=")) {
            const auto value = optionValue(args, i, "--manifest");
            if (!value || value->empty()) return failure("--manifest needs a file");
            // A repeated --manifest keeps the last file named.
            options.manifest = *value;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--summary") {
            options.summary = true;
        } else if (arg == "--no-builtin") {
            options.builtinMasks = false;
        } else if (arg == "--all-volumes") {
            options.allVolumes = true;
        } else if (arg == "-0" || arg == "--null") {
            // The flags only set a field, so repeating one changes nothing.
            options.nulTerminated = true;
        } else if (arg == "--delete") {
            options.deleteFiles = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "-h" || arg == "--help") {
            // Help and version are only flagged and parsing goes on, so an unknown option after -h
            // still fails.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--cleanup-script") {
            options.cleanupScript = true;
        } else if (arg == "--print-masks") {
            options.printMasks = true;
        } else {
            // Any other argument starting with '-' ends the parse; short options are never
            // bundled, so "-0h" is unknown.
            return failure("unknown option " + std::string(arg));
        }
    }
    // Combinations are checked after every argument is read, so the order does not matter: "--json
    // -0" and "-0 --json" both fail.
    if (options.json && options.nulTerminated) return failure("--json takes no -0: it ends lines");
    // A manifest records removals, so it is refused without --delete whatever order the two come
    // in.
    if (!options.manifest.empty() && !options.deleteFiles)
        return failure("--manifest records removals: it needs --delete");
    // A folder here includes "-" or anything after "--", since those were all stored as folders.
    if (options.allVolumes && !options.folders.empty())
        return failure("--all-volumes takes no folder");
    // On success error stays empty.
    return {std::move(options), {}};
}

std::string_view usageText() {
    // Printed as is by --help. The defaults, option spellings and exit statuses it states are set
    // by parseArguments, ScanOptions and the scan's return codes, not by this text, so a change
    // there needs a matching edit here.
    return "Usage: pellmora-scan [OPTION]... [FOLDER]...\n"
           "Lists the junk files that Search (or, with --all-volumes, Search all) in the\n"
           "Tamrix window would list: same paths, same order, a file once per mask it matches.\n"
           "Without FOLDER the current folder is searched; several are searched in turn.\n"
           "\n"
           "  --masks TEXT    the typed masks, comma-separated (default \"*.tmp,*.~*\")\n"
           "  --no-builtin    leave every built-in mask unchecked (default: all but *.log)\n"
           "  --all-volumes   search the root of every volume, each without leaving it\n"
           "  -j, --jobs N    read folders ahead on N threads; 1 reads each folder when the\n"
           "                  search comes to it (default: chosen for the machine); the\n"
           "                  output is the same\n"
           "      --older-than DURATION\n"
           "                  list only files last modified longer ago than DURATION: a\n"
           "                  whole number and a unit, s, m, h, d or w (7d, 12h); a link\n"
           "                  counts by its own time\n"
           "      --exclude PATTERN\n"
           "                  leave out every file and folder PATTERN matches: neither\n"
           "                  listed nor, for a folder, entered; repeatable. A PATTERN\n"
           "                  holding a '/' is matched against the whole path, '*', '?'\n"
           "                  and [...] never matching a '/'; any other against the name\n"
           "                  alone. The C library's fnmatch reads it (Windows:\n"
           "                  PathMatchSpecEx, without case, '\\' as the separator)\n"
           "      --exclude-from FILE\n"
           "                  --exclude for each line of FILE; empty lines and lines\n"
           "                  starting with '#' are skipped\n"
           "      --json      write JSON Lines (see below) instead of paths and texts\n"
           "      --summary   end with a line \"Listed N files, B bytes\": each file once,\n"
           "                  however many masks it matched; with --delete it goes on\n"
           "                  \"; freed F bytes\": the space the deleted files held (a\n"
           "                  file sent to the trash frees nothing)\n"
           "  -0, --null      end each path and status text with NUL instead of a line break\n"
           "  --delete        then delete every listed file, as Delete all does (a file that\n"
           "                  can't be deleted goes to the trash), printing each status text\n"
           "      --manifest FILE\n"
           "                  with --delete, write a record of every removal to FILE, as\n"
           "                  JSON Lines: the --json removal objects (see below), a\n"
           "                  \"trashed\" one with the file's \"trash_path\". FILE is written\n"
           "                  whole at the end, under a new name in its folder, then renamed\n"
           "                  over FILE: a link at FILE is replaced, never followed. FILE's\n"
           "                  folder must exist and be writable by its owner only (yours or\n"
           "                  root's)\n"
           "      --verbose   with --delete, also say on standard error why each delete (and\n"
           "                  each trash move after it) failed\n"
           "      --cleanup-script\n"
           "                  print the exact script that Clear system writes and starts,\n"
           "                  and run nothing\n"
           "      --print-masks\n"
           "                  print the masks the search runs in each folder, one per line:\n"
           "                  the typed ones, then the checked built-in ones; search nothing\n"
           "  -h, --help      show this text\n"
           "      --version   show the version\n"
           "\n"
           "Paths are written as their exact bytes. A progress line goes to standard error\n"
           "when it is a terminal.\n"
           "\n"
           "With --json, each file listed is a line {\"path\":P,\"mask\":M,\"size\":B,\n"
           "\"modified\":\"YYYY-MM-DDTHH:MM:SSZ\"}; with --delete each removal is a line\n"
           "{\"path\":P,\"outcome\":O}, O being \"deleted\", \"changed\" (another object\n"
           "has the listed name: left alone), \"trashed\" (with \"trash_path\", the file's\n"
           "path in the trash, or null where the system's trash does not say) or \"failed\"\n"
           "(with \"reason\" and \"trash_reason\"); a last line {\"summary\":{...}} counts\n"
           "them. P is a string when the path is UTF-8, else an array of its bytes.\n"
           "\n"
           "A folder below FOLDER that can't be read is named on standard error, with the\n"
           "system's reason, and the search goes on.\n"
           "\n"
           "With --delete a file is removed only while its path still names the very file\n"
           "the search listed; another file, a link or a folder in its place stays, reads\n"
           "Del<path>Defeated and is not sent to the trash.\n"
           "\n"
           "Exit status: 0 done; 1 some folder could not be read, some listed files could\n"
           "not be removed (--delete), or the output could not be written; 2 bad usage (a\n"
           "bad option or value, an --exclude-from FILE that can't be read, a --manifest\n"
           "FILE that can't be written; nothing is deleted then) or a FOLDER that does not\n"
           "exist. A manifest that can't be written at the end is status 1.\n";
}

} // namespace pellmora::scan
