#include "transcript_files.hpp"

#include <fstream>

namespace orb::testing {

std::vector<std::string> linesOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::string screenLeftByTranscript(const std::vector<std::string>& transcript, std::size_t rows) {
    std::string screen;
    const std::size_t first = transcript.size() > rows ? transcript.size() - rows : 0;
    for (std::size_t i = first; i < transcript.size(); ++i) {
        std::string row = transcript[i];
        row.erase(row.find_last_not_of(' ') + 1);
        screen += row;
        screen += '\n';
    }
    return screen;
}

}  // namespace orb::testing
