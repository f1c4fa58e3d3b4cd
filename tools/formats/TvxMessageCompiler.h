// Compiles the text source of a message file (docs/formats/message-source.md)
// into a message file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// False with "line N: reason" when the source does not fit the format.
bool TvxCompileMessages(std::string_view source, std::vector<uint8_t>& out, int& fileNumber,
                        std::string& error);

// Every source ("*.txt") of a folder, compiled, by message file number.
// False with "path: reason" for a source that does not compile or that
// gives a number another source gives already.
bool TvxCompileMessageFolder(const std::string& folder, std::map<int, std::vector<uint8_t>>& out,
                             std::string& error);
