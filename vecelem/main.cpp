#include "state_dialogue.hpp"

int main() { orb::vecelem::run(); }
