#pragma once
// The park file the game ships, read as text, for layout tests that load it or break one of its
// lines on purpose.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace shipped_park {

inline const std::string kPark = TP_ASSETS_DIR "/park.json";

inline std::string text() {
    std::ifstream in(kPark);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The 1-based line of the first occurrence of needle, -1 when it is not there.
inline int lineOf(const std::string& text, const std::string& needle) {
    const size_t at = text.find(needle);
    if (at == std::string::npos) return -1;
    return 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}

} // namespace shipped_park
