// The README and the guides as a reader uses them: every transcript they
// show is the program's, every shell block is run (here, or by CI), every
// link leads somewhere. A fenced block says how it is checked by the HTML
// comment on the line before it:
//   <!-- transcript of tests/<program>/golden/<case>.out -->  the block is that file
//       (", blank runs collapsed" after the name: each run of empty lines shown as one);
//   <!-- run -->          a shell block run from a copy of the build's layout;
//                         when the next block is a transcript, the run prints it;
//   <!-- run by CI -->    every line is run by .ci/run (its packages installed there);
//   <!-- not run: why --> a block that cannot run here (another system, root, a browser).
// A shell block with none of these fails, so no command goes unchecked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/transcript_files.hpp"

namespace {

namespace fs = std::filesystem;
using orb::testing::contentsOfFile;

struct Block {
    std::string document;  // relative to the source folder
    int line = 0;          // of the opening fence
    std::string language;  // what follows the fence
    std::string marker;    // the comment before it, without <!-- -->
    std::string text;      // its lines, each with its "\n"
};

std::vector<std::string> documents() {
    std::vector<std::string> names = {"README.md"};
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md") names.push_back("docs/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The text between a prefix and a suffix, if the line is exactly that.
std::optional<std::string> between(const std::string& line, const std::string& prefix, const std::string& suffix) {
    if (line.size() < prefix.size() + suffix.size() || line.compare(0, prefix.size(), prefix) != 0 ||
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    return line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
}

// A line without its indentation (fences inside list items are indented).
std::string unindented(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? "" : line.substr(first);
}

std::vector<Block> blocksOf(const std::string& document) {
    std::vector<Block> blocks;
    std::istringstream in(contentsOfFile(std::string(SOURCE_DIR) + "/" + document));
    std::string line, previous;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = unindented(line);
        if (line.rfind("```", 0) == 0) {
            Block block{document, number, line.substr(3), "", ""};
            block.marker = between(previous, "<!-- ", " -->").value_or("");
            while (std::getline(in, line) && unindented(line) != "```") {
                ++number;
                block.text += line + "\n";
            }
            ++number;
            blocks.push_back(block);
            line.clear();
        }
        previous = line;
    }
    return blocks;
}

std::string where(const Block& block) { return block.document + ":" + std::to_string(block.line); }

// The transcript a block stands for, as it must appear.
std::string expectedTranscript(const Block& block) {
    std::optional<std::string> file = between(block.marker, "transcript of ", "");
    if (!file) return "";
    const std::string collapsed = ", blank runs collapsed";
    const bool collapse = between(*file, "", collapsed).has_value();
    if (collapse) file->resize(file->size() - collapsed.size());
    std::string text = contentsOfFile(std::string(SOURCE_DIR) + "/" + *file);
    if (collapse) {
        std::string shown;
        for (char c : text)
            if (!(c == '\n' && shown.size() >= 2 && shown.compare(shown.size() - 2, 2, "\n\n") == 0)) shown += c;
        text = shown;
    }
    return text;
}

TEST(Documents, TranscriptsAreThePrograms) {
    int checked = 0;
    for (const std::string& document : documents()) {
        for (const Block& block : blocksOf(document)) {
            if (block.marker.rfind("transcript of ", 0) != 0) continue;
            const std::string expected = expectedTranscript(block);
            ASSERT_FALSE(expected.empty()) << where(block) << ": no such golden file, or a marker of another form";
            EXPECT_EQ(block.text, expected) << where(block) << ": the transcript differs from its golden file";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// A folder laid out as the build tree the guides name, with this build's
// programs in it, so that their commands run as written.
fs::path buildLayout() {
    const fs::path root = fs::temp_directory_path() / ("documents_test." + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const auto& [folder, program] : std::vector<std::pair<std::string, std::string>>{
             {"elemvec", ELEMVEC_PATH}, {"gibbsfit", GIBBSFIT_PATH}, {"vecelem", VECELEM_PATH}}) {
        fs::create_directories(root / "build" / "release" / folder);
        fs::create_symlink(program, root / "build" / "release" / folder / fs::path(program).filename());
    }
    return root;
}

TEST(Documents, ShellBlocksRunOrSayWhoRunsThem) {
    const fs::path root = buildLayout();
    const std::string ci = contentsOfFile(std::string(SOURCE_DIR) + "/.ci/run");
    std::set<std::string> ciPackages;
    {
        // The words of every packages=(...) and packages+=(...) list.
        for (std::size_t at = ci.find("packages"); at != std::string::npos; at = ci.find("packages", at + 1)) {
            std::size_t open = at + 8;
            if (ci.compare(open, 1, "+") == 0) ++open;
            if (ci.compare(open, 2, "=(") != 0) continue;
            std::istringstream words(ci.substr(open + 2, ci.find(')', open) - open - 2));
            for (std::string word; words >> word;) ciPackages.insert(word);
        }
    }
    ASSERT_FALSE(ciPackages.empty());
    for (const std::string& document : documents()) {
        const std::vector<Block> blocks = blocksOf(document);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const Block& block = blocks[i];
            if (block.language != "sh") continue;
            if (block.marker == "run") {
                const orb::testing::PipedRun run = orb::testing::runPiped(
                    "/bin/sh", {"-c", "cd \"$0\" && set -e && " + block.text, root.string()}, "", 20000);
                EXPECT_EQ(run.exitCode, 0) << where(block) << ": " << run.err;
                if (i + 1 < blocks.size() && blocks[i + 1].marker.rfind("transcript of ", 0) == 0) {
                    EXPECT_EQ(run.out, expectedTranscript(blocks[i + 1])) << where(block);
                }
            } else if (block.marker == "run by CI") {
                std::istringstream lines(block.text);
                for (std::string line; std::getline(lines, line);) {
                    if (line.rfind("apt-get", 0) == 0 && line.find("install -y ") != std::string::npos) {
                        std::istringstream words(line.substr(line.find("install -y ") + 11));
                        for (std::string package; words >> package;)
                            EXPECT_TRUE(ciPackages.count(package)) << where(block) << ": .ci/run does not install "
                                                                   << package;
                    } else {
                        EXPECT_NE(ci.find(line), std::string::npos) << where(block) << ": .ci/run does not run: " << line;
                    }
                }
            } else {
                EXPECT_EQ(block.marker.rfind("not run: ", 0), 0u)
                    << where(block) << ": a shell block needs a <!-- run -->, <!-- run by CI --> or "
                                       "<!-- not run: why --> line before it";
            }
        }
    }
    fs::remove_all(root);
}

// GitHub's anchor of a heading: lower case, blanks to hyphens, punctuation dropped.
std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c >= 0x80 || c == '-' || c == '_')
            anchor += static_cast<char>(std::tolower(c));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchorsOf(const std::string& path) {
    std::set<std::string> anchors;
    std::istringstream in(contentsOfFile(path));
    bool fenced = false;
    for (std::string line; std::getline(in, line);) {
        if (unindented(line).rfind("```", 0) == 0) fenced = !fenced;
        if (!fenced && line.rfind("#", 0) == 0) anchors.insert(anchorOf(line.substr(line.find(' ') + 1)));
    }
    return anchors;
}

TEST(Documents, LinksLeadSomewhere) {
    for (const std::string& document : documents()) {
        const std::string text = contentsOfFile(std::string(SOURCE_DIR) + "/" + document);
        const fs::path folder = (fs::path(SOURCE_DIR) / document).parent_path();
        for (std::size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
            const std::size_t close = text.find_first_of(") \n", at + 2);
            if (close == std::string::npos || text[close] != ')') continue;
            const std::string target = text.substr(at + 2, close - at - 2);
            if (target.rfind("http", 0) == 0) continue;
            const std::size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const fs::path path = file.empty() ? fs::path(SOURCE_DIR) / document : folder / file;
            EXPECT_TRUE(fs::exists(path)) << document << ": a link to " << target << ", which does not exist";
            if (hash != std::string::npos && fs::exists(path)) {
                EXPECT_TRUE(anchorsOf(path.string()).count(target.substr(hash + 1)))
                    << document << ": a link to " << target << ", whose heading does not exist";
            }
        }
    }
}

// The README's Quick start holds exactly two shell blocks, and the front
// page no other install line.
TEST(Documents, QuickStartHasTwoBlocks) {
    const std::string readme = contentsOfFile(std::string(SOURCE_DIR) + "/README.md");
    const std::size_t start = readme.find("## Quick start");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("\n## ", start + 1);
    const std::string section = readme.substr(start, end - start);
    int blocks = 0;
    for (std::size_t at = section.find("```sh"); at != std::string::npos; at = section.find("```sh", at + 1)) ++blocks;
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(readme.find("apt-get install", end), std::string::npos);
}

}  // namespace
