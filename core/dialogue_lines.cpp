#include "dialogue_lines.hpp"

#include "console/console.hpp"

namespace orb {

void writeLine(std::string_view text) {
    writeText(text);
    newLine();
}

void writeLabelledReal(std::string_view label, Real value) {
    writeText(label);
    writeReal(value, resultWidth);
    newLine();
}

void writeVectorBlock(const VectorTexts& block, const Vec3& v) {
    writeLine(block.heading);
    for (int k = 1; k <= 3; ++k) writeLabelledReal(block.components[static_cast<std::size_t>(k - 1)], v.component(k));
    newLine();
}

void readVector(const VectorTexts& questions, Vec3& v) {
    writeLine(questions.heading);
    for (int k = 1; k <= 3; ++k) {
        writeText(questions.components[static_cast<std::size_t>(k - 1)]);
        v.component(k) = readRealLine();
    }
}

}  // namespace orb
