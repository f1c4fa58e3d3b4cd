// Run-time loading of shared objects: scene modules, renderer plug-ins and
// rasteriser engine files. A PlatModule owns one loaded object and closes it
// when it goes; the folder helpers find files beside a loaded object, never in
// the current directory.
#pragma once

#include <string>
#include <vector>

class PlatModule {
public:
    PlatModule() = default;
    ~PlatModule();
    PlatModule(const PlatModule&) = delete;
    PlatModule& operator=(const PlatModule&) = delete;
    PlatModule(PlatModule&& other) noexcept;
    PlatModule& operator=(PlatModule&& other) noexcept;

    // Loads the object at path (an absolute or build-relative file path, never
    // searched for). Returns false and keeps the loader's message on failure.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return handle != nullptr; }

    // The address of an exported symbol, or null.
    void* Symbol(const char* name) const;
    template <typename F> F Function(const char* name) const { return reinterpret_cast<F>(Symbol(name)); }

    const std::string& Path() const { return path; }
    const std::string& LastError() const { return error; }

private:
    void* handle = nullptr;
    std::string path;
    std::string error;
};

// The full path of the shared object or program that holds the given address,
// with links resolved; empty if it cannot be found.
std::string PlatModuleFile(const void* addressInModule);

// The folder (without a trailing separator) of the shared object or program
// that holds the given address; empty if it cannot be found.
std::string PlatModuleFolder(const void* addressInModule);

// The full paths of the regular files in folder whose extension matches ext
// (given with its dot, compared without regard to case), sorted by name.
std::vector<std::string> PlatListFilesWithExtension(const std::string& folder, const std::string& ext);
