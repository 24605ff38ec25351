#include "run_time_error_trap.hpp"

namespace orb::testing {
namespace {
void throwRaised(int code, CodePlace place) { throw RunTimeErrorRaised{code, place}; }
}  // namespace

RunTimeErrorTrap::RunTimeErrorTrap() : previous_(setRunTimeErrorHandler(throwRaised)) {}
RunTimeErrorTrap::~RunTimeErrorTrap() { setRunTimeErrorHandler(previous_); }

}  // namespace orb::testing
