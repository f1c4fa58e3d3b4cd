// How resources are named: the type numbers, their three-letter extensions and
// the loose-file paths under "DATA\". Numbered resources are
// "DATA\<EXT>\<number in 6 digits>.<EXT>"; the named types (speech sounds and
// lip-sync tracks) are "DATA\<EXT>\<name>" with their 12-character lower-case
// names. Shared by the game's resource manager and the data tools.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum KzResourceType : int {
    kKzResModel = 0,
    kKzResAnimation = 1,
    kKzResRoom = 2,
    kKzResCamera = 3,
    kKzResPicture = 4,
    kKzResDepthMap = 5,
    kKzResSprite = 6,
    kKzResMessages = 7,
    kKzResHotSpots = 8,
    kKzResPoints = 9, // the points table
    kKzResRegionMap = 10,
    kKzResTwinkles = 13,
    kKzResSpeech = 14,
    kKzResLipSync = 15,
    kKzResSound = 16,
    kKzResFont = 17,
    kKzResTypeCount = 18,
};

// Largest number a numbered resource can have (six digits).
constexpr int32_t kKzResMaxNumber = 999999;
// Longest name of a named resource.
constexpr size_t kKzResNameLength = 12;

// The three-letter extension of a type, or null for a type outside the table.
const char* KzResourceExtension(int type);
// The type whose extension this is (any case), or -1.
int KzResourceTypeOfExtension(std::string_view extension);
// Whether a type is addressed by name rather than by number.
bool KzResourceIsNamed(int type);
// A name usable for a named resource: 1 to 12 characters of a-z, 0-9, '.',
// '_' or '-' (after lower-casing, which this does in place). False otherwise.
bool KzResourceNormaliseName(std::string& name);
// The loose-file path of a resource, DOS style: "DATA\PIC\009000.PIC".
std::string KzResourceLoosePath(int type, int32_t number);
std::string KzResourceLoosePathNamed(int type, std::string_view name);
// The resource number of a loose file name of a numbered type ("009000.PIC"
// for type 4), or -1 when the name does not have that form.
int32_t KzResourceNumberOfFileName(int type, std::string_view fileName);
