// The exceptions that end the program. The top level catches them, shows
// their text in a message box and quits; nothing in between recovers.
// Texts are held in fixed buffers so that raising one never allocates (a
// Kz::MemoryException may be on its way out of an exhausted heap). Every
// scene module carries its own copy of these classes; a module's throw is
// still caught by the game's handler because the types match by name.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

namespace Kz {

// A fatal inconsistency: where it happened and what went wrong, e.g.
// ("KzCharacter::ExecuteCommand", "Undefined command").
class Fatal : public std::exception {
public:
    Fatal(const char* message, const char* detail) noexcept;
    const char* Message() const noexcept { return message; }
    const char* Detail() const noexcept { return detail; }
    const char* what() const noexcept override { return message; }

private:
    char message[256];
    char detail[256];
};

// An allocation that a pool or the system refused. Derives from
// std::bad_alloc so that the global operator new keeps its contract. Both of
// its words are zero; the top level shows "Memory Exception.".
class MemoryException : public std::bad_alloc {
public:
    MemoryException() noexcept = default;
    const char* what() const noexcept override { return "Memory Exception."; }

    std::int32_t word0 = 0;
    std::int32_t word1 = 0;
};

// A resource found neither in a package nor as a loose file; carries its path.
class ResNotFound : public std::exception {
public:
    explicit ResNotFound(const char* path) noexcept;
    const char* Path() const noexcept { return path; }
    const char* what() const noexcept override { return path; }

private:
    char path[260];
};

// A room number outside the world manager's table; the top level shows
// "Bad room number.".
class BadRoomNumber : public std::exception {
public:
    explicit BadRoomNumber(std::int32_t room = 0) noexcept : room(room) {}
    std::int32_t Room() const noexcept { return room; }
    const char* what() const noexcept override { return "Bad room number."; }

private:
    std::int32_t room;
};

} // namespace Kz

// No sound output is available.
class KzNoSound : public std::exception {
public:
    const char* what() const noexcept override { return "KzNoSound"; }
};

namespace G2 {

// A Sound was constructed while every mixer channel was busy.
class TooManySounds : public std::exception {
public:
    const char* what() const noexcept override { return "G2::TooManySounds"; }
};

} // namespace G2

// Throws Kz::Fatal(message, detail). Null texts are taken as empty.
[[noreturn]] void KzFatal(const char* message, const char* detail);
