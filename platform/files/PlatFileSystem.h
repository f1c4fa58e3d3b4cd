// The game's DOS-style relative paths ("WDATA\Tvx5.PRF", "DATA\MOV\01.MOV")
// mapped onto host folders. Three kinds of root:
//   - the install root: the game's data, only read;
//   - the volume roots: one folder per CD volume label ("KZ5_GAME"), only read;
//   - the user root: everything the game writes (profile, saved games,
//     autosave, character files), $XDG_DATA_HOME/tvx5 unless set.
// Reads look in the user root first, then in the install root. Every path
// component is matched without regard to case; "." is skipped, and a path
// with "..", a drive letter or anything else that could leave its root is
// refused (an empty host path comes back).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PlatFileSystem {
public:
    // The one file system of the process, configured once at start-up.
    static PlatFileSystem& Current();

    void SetInstallRoot(std::string folder) { installRoot = std::move(folder); }
    void SetUserRoot(std::string folder) { userRoot = std::move(folder); }
    void SetVolume(const std::string& label, std::string folder);
    const std::string& InstallRoot() const { return installRoot; }
    const std::string& UserRoot() const { return userRoot; }

    // Host path of an existing file or folder, user root first; empty if none.
    std::string FindForRead(std::string_view dosPath) const;
    // Host path of an existing file or folder under the install root only
    // (code is never loaded from the writable user root); empty if none.
    std::string FindInInstall(std::string_view dosPath) const;
    // Host path under the user root for writing: the folders on the way are
    // created (existing ones matched without regard to case), the last
    // component keeps the case of an existing file. Empty when refused (also
    // for a path that ends in a separator or names a folder).
    std::string PathForWrite(std::string_view dosPath) const;
    // Host path of an existing file or folder on a volume; empty if none.
    std::string FindOnVolume(const std::string& label, std::string_view dosPath) const;
    // A volume is present when its folder exists.
    bool VolumeAvailable(const std::string& label) const;
    // Creates a folder (and those above it) under the user root.
    bool MakeDirectory(std::string_view dosPath) const;
    // Names of the files in a folder that match a DOS wildcard pattern ("*.SAV",
    // "STAGE???.DLL"), from the user and the install root, each name once,
    // compared without regard to case, sorted.
    std::vector<std::string> List(std::string_view dosFolder, std::string_view pattern) const;

    // $XDG_DATA_HOME/tvx5, else $HOME/.local/share/tvx5, else the same under
    // the account's home; empty when there is none (absolute paths only).
    static std::string DefaultUserRoot();

private:
    std::string installRoot = ".";
    std::string userRoot;
    std::vector<std::pair<std::string, std::string>> volumes;
};

// Splits a DOS-style relative path into its components. False for a path
// that could leave its root ("..", "C:", a component with control bytes).
bool PlatSplitDosPath(std::string_view dosPath, std::vector<std::string>& parts);

// Reduces a name that comes from outside (a typed name, a name inside a file)
// to a plain file name: only what follows the last separator, without control
// bytes or characters that hosts refuse, never "." or "..". Empty when
// nothing usable is left.
std::string PlatPlainName(std::string_view outside);

// DOS wildcard match ('*' any run, '?' one character), without regard to case.
bool PlatMatchPattern(std::string_view pattern, std::string_view name);

// The entry of folder whose name equals name without regard to case (an exact
// match first); empty if none.
std::string PlatFindEntry(const std::string& folder, std::string_view name);
