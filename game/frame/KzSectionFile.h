// The framing shared by the files the game writes in its own format (saved
// games, character files): magic "KZ5P", version "1.000 ", the body's length
// and CRC-32, then tagged sections in a fixed order, each a four-character
// tag and a 32-bit length before its contents.
#pragma once

#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// One section: its tag, how it is written and how it is read back. A reader
// must take exactly the section's bytes; false (with a reason) refuses the file.
template <typename Image> struct KzSection {
    char tag[5];
    void (*write)(const Image& image, KzByteWriter& out);
    bool (*read)(KzByteReader& in, Image& image, std::string& error);
};

// The sections' bodies behind the header.
std::vector<uint8_t> KzFrameSections(const KzByteWriter& body);
// Checks the header and check word; the body's place and length on success.
bool KzOpenSections(const uint8_t* data, size_t size, const char* what, const uint8_t*& body,
                    size_t& bodySize, std::string& error);
// Starts a section in the body; KzEndSection writes its length.
size_t KzBeginSection(KzByteWriter& body, const char* tag);
void KzEndSection(KzByteWriter& body, size_t at);
// The next section of a body: its tag and its bytes.
bool KzTakeSection(KzByteReader& in, const uint8_t* body, uint32_t& tag, KzByteReader& part,
                   std::string& error);
// A section's four-character tag as a word, and a word as text (in hex when
// it is not printable).
uint32_t KzSectionTag(const char* text);
std::string KzSectionTagText(uint32_t tag);

// A set of the sections of a table, by their index.
inline constexpr uint32_t KzAllSections(size_t count) {
    return count >= 32 ? ~0u : (1u << count) - 1;
}

// Writes the sections of `present`, in table order.
template <typename Image, size_t N>
std::vector<uint8_t> KzEncodeSections(const KzSection<Image> (&sections)[N], const Image& image,
                                      uint32_t present = KzAllSections(N)) {
    static_assert(N <= 32);
    KzByteWriter body;
    for (size_t i = 0; i < N; ++i) {
        if ((present & (1u << i)) != 0) {
            const size_t at = KzBeginSection(body, sections[i].tag);
            sections[i].write(image, body);
            KzEndSection(body, at);
        }
    }
    return KzFrameSections(body);
}

// Reads a body whose sections stand in table order, each at most once, and
// each one of `readable`; `found` gets the set that was there. A section
// that is not in the table or not readable refuses the file.
template <typename Image, size_t N>
bool KzDecodeSomeSections(const KzSection<Image> (&sections)[N], const uint8_t* data, size_t size,
                          const char* what, uint32_t readable, Image& image, uint32_t& found,
                          std::string& error) {
    static_assert(N <= 32);
    const uint8_t* body = nullptr;
    size_t bodySize = 0;
    found = 0;
    if (!KzOpenSections(data, size, what, body, bodySize, error)) {
        return false;
    }
    KzByteReader in(body, bodySize);
    size_t next = 0; // the first table entry the next section may be
    while (in.Remaining() != 0) {
        uint32_t tag = 0;
        KzByteReader part(nullptr, 0);
        if (!KzTakeSection(in, body, tag, part, error)) {
            error = std::string(what) + ": " + error;
            return false;
        }
        size_t i = 0;
        while (i < N && KzSectionTag(sections[i].tag) != tag) {
            ++i;
        }
        const std::string named = std::string(what) + ": section " + KzSectionTagText(tag);
        if (i == N) {
            error = named + " is unknown";
            return false;
        }
        if (i < next) {
            error = named + " out of order or twice";
            return false;
        }
        if ((readable & (1u << i)) == 0) {
            error = named + " has no reader in this game";
            return false;
        }
        next = i + 1;
        if (!sections[i].read(part, image, error)) {
            if (error.empty()) {
                error = std::string(what) + ": section " + sections[i].tag + " does not fit";
            }
            return false;
        }
        if (part.Remaining() != 0) {
            error = std::string(what) + ": section " + sections[i].tag + " longer than its contents";
            return false;
        }
        found |= 1u << i;
    }
    return true;
}

// The same when every section must be there.
template <typename Image, size_t N>
bool KzDecodeSections(const KzSection<Image> (&sections)[N], const uint8_t* data, size_t size,
                      const char* what, Image& image, std::string& error) {
    uint32_t found = 0;
    if (!KzDecodeSomeSections(sections, data, size, what, KzAllSections(N), image, found, error)) {
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        if ((found & (1u << i)) == 0) {
            error = std::string(what) + ": section " + sections[i].tag + " missing";
            return false;
        }
    }
    return true;
}
