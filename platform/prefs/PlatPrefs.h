// The preference store: named 32-bit values under a key such as
// "Software\Vendor\Product\1.0", first the user's, then the machine's.
//
// A key is kept in one small text file. Its components after a leading
// "Software" become folders and the last one the file name with ".conf" added:
// "Software\Orvane\Vexel3D Velt\1.5" is "<root>/Orvane/Vexel3D Velt/1.5.conf".
// The user's root is $XDG_CONFIG_HOME (when absolute), else $HOME/.config; the
// machine's is /etc. Each line of the file is "Name=value" with a decimal or
// 0x-hexadecimal value; blank lines and lines starting with '#' are skipped.
// See docs/formats/preferences.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PlatPrefs {
public:
    // The store over the given roots, searched in order.
    explicit PlatPrefs(std::vector<std::string> roots);
    // The user's root, then the machine's.
    static PlatPrefs System();

    // The file that holds key under root, or empty when the key is not a plain
    // chain of names (empty components, "." or "..", or a separator inside).
    static std::string KeyFile(const std::string& root, const std::string& key);

    // The value `name` of `key` as a 32-bit word from the first root whose file
    // holds the key. Reading stops at that root: a value missing there, or one
    // that is not a number fitting 32 bits, gives nothing.
    std::optional<uint32_t> ReadWord(const std::string& key, const std::string& name) const;

    // Sets `name` of `key` in the first root's file, creating folders as needed;
    // the file is rewritten through a temporary file beside it, synced and
    // renamed over it, so a failed write leaves the old file whole. False on
    // failure, also for an existing file that cannot be read as a preference
    // file (it is left as it is).
    bool WriteWord(const std::string& key, const std::string& name, uint32_t value) const;

private:
    std::vector<std::string> roots;
};
