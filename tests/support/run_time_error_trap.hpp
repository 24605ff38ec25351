// For in-process tests of failing operations: while a RunTimeErrorTrap lives,
// the run-time error stop throws RunTimeErrorRaised instead of ending the run.
#pragma once

#include "run_time_error.hpp"

namespace orb::testing {

struct RunTimeErrorRaised {
    int code;
    CodePlace place;
};

class RunTimeErrorTrap {
public:
    RunTimeErrorTrap();
    ~RunTimeErrorTrap();
    RunTimeErrorTrap(const RunTimeErrorTrap&) = delete;
    RunTimeErrorTrap& operator=(const RunTimeErrorTrap&) = delete;

private:
    RunTimeErrorHandler previous_;
};

// The code the callable stops with, or 0 when it returns normally.
template <typename F>
int runTimeErrorCodeOf(F&& f) {
    RunTimeErrorTrap trap;
    try {
        f();
    } catch (const RunTimeErrorRaised& raised) {
        return raised.code;
    }
    return 0;
}

}  // namespace orb::testing
