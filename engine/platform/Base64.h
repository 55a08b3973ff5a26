#pragma once
// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks). Bytes are carried
// in std::string.
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);
// False (and `out` empty) for characters outside the alphabet, a length that is not a
// multiple of 4, or misplaced padding. The empty text decodes to no bytes.
bool base64Decode(std::string_view text, std::string& out);

}  // namespace engine
