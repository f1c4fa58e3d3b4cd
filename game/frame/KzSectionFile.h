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
// The next section of a body, which must carry this tag.
bool KzNextSection(KzByteReader& in, const uint8_t* body, const char* tag, KzByteReader& part,
                   std::string& error);

template <typename Image, size_t N>
std::vector<uint8_t> KzEncodeSections(const KzSection<Image> (&sections)[N], const Image& image) {
    KzByteWriter body;
    for (const auto& section : sections) {
        const size_t at = KzBeginSection(body, section.tag);
        section.write(image, body);
        KzEndSection(body, at);
    }
    return KzFrameSections(body);
}

template <typename Image, size_t N>
bool KzDecodeSections(const KzSection<Image> (&sections)[N], const uint8_t* data, size_t size,
                      const char* what, Image& image, std::string& error) {
    const uint8_t* body = nullptr;
    size_t bodySize = 0;
    if (!KzOpenSections(data, size, what, body, bodySize, error)) {
        return false;
    }
    KzByteReader in(body, bodySize);
    for (const auto& section : sections) {
        KzByteReader part(nullptr, 0);
        if (!KzNextSection(in, body, section.tag, part, error)) {
            return false;
        }
        if (!section.read(part, image, error)) {
            if (error.empty()) {
                error = std::string(what) + ": section " + section.tag + " does not fit";
            }
            return false;
        }
        if (part.Remaining() != 0) {
            error = std::string(what) + ": section " + section.tag + " longer than its contents";
            return false;
        }
    }
    if (in.Remaining() != 0) {
        error = std::string(what) + ": bytes after the last section";
        return false;
    }
    return true;
}
