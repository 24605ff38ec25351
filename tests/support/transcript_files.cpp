#include "transcript_files.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orb::testing {

std::string contentsOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> goldenCaseNames(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

int exitCodeOfErrorText(const std::string& expectedErr) {
    static const std::string lead = "Runtime error ";
    return expectedErr.compare(0, lead.size(), lead) == 0 ? std::stoi(expectedErr.substr(lead.size())) : 0;
}

bool matchesErrorText(const std::string& actual, const std::string& expected) {
    static const std::string place = "%04X:%04X";
    auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::size_t at = 0;
    for (std::size_t i = 0; i < expected.size();) {
        if (expected.compare(i, place.size(), place) == 0) {
            if (actual.size() < at + 9) return false;
            for (std::size_t k = 0; k < 9; ++k)
                if (k == 4 ? actual[at + k] != ':' : !isHexDigit(actual[at + k])) return false;
            at += 9;
            i += place.size();
        } else {
            if (at >= actual.size() || actual[at] != expected[i]) return false;
            ++at;
            ++i;
        }
    }
    return at == actual.size();
}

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
