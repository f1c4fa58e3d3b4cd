/*
 * Fills a table of short key names on the first lookup and hands out pointers into it, indexed by
 * key code. Irregular names come from a constant list; regular runs are generated by loops. The
 * table is a function-local static, so it is built once and returned pointers stay valid until the
 * program's statics are destroyed.
 */
#include "PlatStrings.h"

#include <array>
#include <string>

namespace {

struct iNamed {
    int code;
    const char* name;
};

constexpr iNamed kKeyNames[] = {
    {1, "LBut"},    {2, "RBut"},    {4, "MBut"},    {8, "Bkspc"},  {9, "Tab"},     {12, "Clear"},
    {13, "Enter"},  {16, "Shift"},  {17, "Ctrl"},   {18, "Alt"},   {19, "Pause"},  {20, "Caps"},
    {27, "Esc"},    {32, "Space"},  {33, "PgUp"},   {34, "PgDn"},  {35, "End"},    {36, "Home"},
    {37, "Left"},   {38, "Up"},     {39, "Right"},  {40, "Down"},  {44, "Print"},  {45, "Ins"},
    {46, "Del"},    {47, "Help"},   {91, "LWin"},   {92, "RWin"},  {106, "Pad *"}, {107, "Pad +"},
    {109, "Pad -"}, {110, "Pad ."}, {111, "Pad /"}, {144, "NmLk"}, {145, "ScrLk"}, {186, ";"},
    {187, "="},     {188, ","},     {189, "-"},     {190, "."},    {191, "/"},     {192, "`"},
    {219, "["},     {220, "\\"},    {221, "]"},     {222, "'"},
};

// Digits, letters, keypad digits and function keys follow a pattern.
std::array<std::string, 257> iBuildTable() {
    // 257 slots let a code serve as its own index up to 256; a slot left empty means the code has
    // no name.
    std::array<std::string, 257> table;
    for (const iNamed& named : kKeyNames) {
        table[static_cast<size_t>(named.code)] = named.name;
    }
    for (int i = 0; i <= 9; ++i) {
        table[static_cast<size_t>('0' + i)] = std::string(1, static_cast<char>('0' + i));
        std::string pad = "Pad ";
        pad += std::to_string(i);
        table[static_cast<size_t>(96 + i)] = pad;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[static_cast<size_t>(c)] = std::string(1, static_cast<char>(c));
    }
    // F1 lands on 112 and F24 on 135, short of NmLk at 144.
    for (int f = 1; f <= 24; ++f) {
        std::string name = "F";
        name += std::to_string(f);
        table[static_cast<size_t>(111 + f)] = name;
    }
    return table;
}

} // namespace

const char* PlatLoadString(int id) {
    static const std::array<std::string, 257> table = iBuildTable();
    // The range tests come first because they guard the index.
    if (id < 1 || id > 256 || table[static_cast<size_t>(id)].empty()) {
        return nullptr;
    }
    return table[static_cast<size_t>(id)].c_str();
}
