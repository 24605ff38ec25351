// The lines the programs' dialogues are made of, written through the console
// operations: a text line, a labelled result, a vector asked for or printed
// as a heading and three labelled components.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "real.hpp"
#include "vec3.hpp"

namespace orb {

// Every result is printed in a field of 17 characters: 11 significant digits.
constexpr std::int16_t resultWidth = 17;

// A vector's heading line and the texts before its components 1, 2, 3.
struct VectorTexts {
    std::string_view heading;
    std::array<std::string_view, 3> components;
};

// The text, then a line end.
void writeLine(std::string_view text);

// The label, the value at the result width, a line end.
void writeLabelledReal(std::string_view label, Real value);

// The heading line, one labelled line per component, then an empty line.
void writeVectorBlock(const VectorTexts& block, const Vec3& v);

// The heading line, then each component's prompt and its answer, stored as
// soon as it is read: an answer that is not a number ends the run there.
void readVector(const VectorTexts& questions, Vec3& v);

}  // namespace orb
