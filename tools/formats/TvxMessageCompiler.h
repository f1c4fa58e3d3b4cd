// Compiles the text source of a message file (docs/formats/message-source.md)
// into a message file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// False with "line N: reason" when the source does not fit the format.
bool TvxCompileMessages(std::string_view source, std::vector<uint8_t>& out, int& fileNumber,
                        std::string& error);
