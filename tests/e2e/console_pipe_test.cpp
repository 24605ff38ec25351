// The console through pipes, seen from outside: the probe program run with its
// standard input and output on pipes, checking the transcript, standard error
// and exit code byte for byte.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.hpp"

namespace orb {
namespace {

using testing::PipedRun;
using testing::PipedRunOptions;
using testing::runPiped;

PipedRun probe(const std::vector<std::string>& steps, const std::string& input) {
    return runPiped(CONSOLE_PROBE_PATH, steps, input);
}

TEST(ConsolePipe, ANormalRunEndsWithZero) {
    const PipedRun run = runPiped(CONSOLE_PROBE_PATH, {}, "12.5\n\n");
    EXPECT_EQ(run.out, "Nombre ? 12.5\n= 1.2500000000E+01\nAppuyez sur une touche\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ConsolePipe, LineEndsAndUtf8AreKeys) {
    struct Case {
        const char* name;
        std::string input;
        std::string out;
    };
    const Case cases[] = {
        {"LF", "\n", "key=13\n"},
        {"CR LF is one Enter", "\r\nx", "key=13\nkey=120\n"},
        {"a lone CR", "\rx", "key=13\nkey=120\n"},
        {"UTF-8 e acute", "\xC3\xA9", "key=233\n"},
        {"a Latin-1 byte", "\xE9", "key=233\n"},
        {"outside Windows-1252", "\xE2\x88\x9E", "key=63\n"},
    };
    for (const Case& c : cases) {
        const PipedRun run = probe({"key", "key"}, c.input);
        // The second key meets the end of the input when only one was typed.
        const std::string expected = c.out.find("key=120") != std::string::npos ? c.out : c.out + "key=13\n";
        EXPECT_EQ(run.out, expected) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name;
    }
}

// Answers files as Windows editors and PowerShell write them: UTF-8 with a
// mark (Notepad, Out-File -Encoding UTF8), UTF-16 LE and BE with a mark
// (PowerShell 5.1's ">"), each with CR LF line ends.
TEST(ConsolePipe, AnswersFilesWithAByteOrderMark) {
    auto utf16 = [](std::string_view ascii, bool littleEndian) {
        std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
        for (const char c : ascii) {
            if (!littleEndian) bytes += '\0';
            bytes += c == 'e' ? '\xE9' : c;  // é is U+00E9, one unit
            if (littleEndian) bytes += '\0';
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string input;
    };
    const Case cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" "398600.64\r\n\xC3\xA9"},
        {"UTF-16 LE", utf16("398600.64\r\ne", true)},
        {"UTF-16 BE", utf16("398600.64\r\ne", false)},
    };
    for (const Case& c : cases) {
        const PipedRun run = probe({"text:Mu = ", "real", "key", "close"}, c.input);
        EXPECT_EQ(run.out, "Mu = 398600.64\n= 3.9860064000E+05\nkey=233\n") << c.name;
        EXPECT_EQ(run.err, "") << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name;
    }
}

// A line end then an empty line: the empty line is passed over, echoed.
TEST(ConsolePipe, CrLfThenLfIsOneLineMore) {
    const PipedRun run = probe({"text:N = ", "int", "text:M = ", "int", "close"}, "1\r\n\n2\n");
    EXPECT_EQ(run.out, "N = 1\n=1\nM = \n2\n=2\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ConsolePipe, TheEchoAppearsAsOnTheScreen) {
    const PipedRun run = probe({"text:N = ", "int", "close"}, "\n  \n12\b3 4\n");
    EXPECT_EQ(run.out, "N = \n  \n12\b \b3 4\n=13\n");
    EXPECT_EQ(run.exitCode, 0);
}

// The echo of Backspace in the transcript takes back only typed characters.
TEST(ConsolePipe, BackspaceOnAnEmptyAnswerErasesNothingOfThePrompt) {
    const struct {
        const char* input;
        const char* out;
    } cases[] = {
        {"\b\b5\n", "N = 5\n=5\n"},
        {"12\b\b\b5\n", "N = 12\b \b\b \b5\n=5\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(probe({"text:N = ", "int", "close"}, c.input).out, c.out) << c.input;
}

TEST(ConsolePipe, TranscriptRules) {
    const std::string eighty(80, '-');
    const PipedRun run = probe({"text:caf\\e", "nl", "bell", "text:" + eighty, "nl", "text:end", "close"}, "");
    EXPECT_EQ(run.out, "caf\xC3\xA9\n\a" + eighty + "\n\nend\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ConsolePipe, AProgramThatEndsWithoutClosingTheConsoleStillEndsItsTranscript) {
    const PipedRun run = probe({"text:done"}, "");
    EXPECT_EQ(run.out, "done\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ConsolePipe, TheTranscriptIsNotCutAt25Rows) {
    const PipedRun run = probe({"lines:60", "close"}, "");
    EXPECT_EQ(run.out.substr(0, 7), "line 1\n");
    EXPECT_NE(run.out.find("line 60\n"), std::string::npos);
}

TEST(ConsolePipe, EndOfInput) {
    {
        SCOPED_TRACE("a partly typed line is entered");
        const PipedRun run = probe({"text:N = ", "int", "close"}, "7");
        EXPECT_EQ(run.out, "N = 7\n=7\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
    }
    {
        SCOPED_TRACE("a read that needs a new line");
        const PipedRun run = probe({"text:N = ", "int", "int", "close"}, "1\n\n  \n");
        EXPECT_EQ(run.out, "N = 1\n=1\n\n  \n");
        EXPECT_EQ(run.err, "end of input\n");
        EXPECT_EQ(run.exitCode, 255);
    }
    {
        SCOPED_TRACE("readKey returns at once");
        const PipedRun run = probe({"text:press", "key", "close"}, "");
        EXPECT_EQ(run.out, "presskey=13\n");
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(ConsolePipe, ControlCIsAUserBreak) {
    for (const std::vector<std::string>& steps : {std::vector<std::string>{"int", "text:after"},
                                                  std::vector<std::string>{"key", "key", "text:after"}}) {
        const PipedRun run = probe(steps, "1\x03" "2\n");
        EXPECT_EQ(run.out.find("after"), std::string::npos);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 255);
    }
}

// The code of a line "Runtime error <code> at XXXX:XXXX.\n", 0 when the text is
// not exactly such a line.
int codeOfErrorLine(const std::string& text) {
    int code = 0;
    char place[10] = {};
    int end = 0;
    if (std::sscanf(text.c_str(), "Runtime error %d at %9[0-9A-F:].\n%n", &code, place, &end) != 2) return 0;
    const std::string p = place;
    const bool placeOk = p.size() == 9 && p[4] == ':' && p.find(':', 5) == std::string::npos;
    return placeOk && static_cast<std::size_t>(end) == text.size() ? code : 0;
}

TEST(ConsolePipe, RunTimeErrorsGoToStandardErrorAsOneLine) {
    struct Case {
        std::vector<std::string> steps;
        std::string input;
        int code;
        std::string out;
    };
    const Case cases[] = {
        {{"text:a", "div0", "text:never"}, "", 200, "a\n"},
        {{"int", "text:never"}, "3x\n", 106, "3x\n"},
        {{"real", "text:never"}, "1,5\n", 106, "1,5\n"},
    };
    for (const Case& c : cases) {
        const PipedRun run = probe(c.steps, c.input);
        EXPECT_EQ(codeOfErrorLine(run.err), c.code) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.exitCode, c.code);
    }
}

TEST(ConsolePipe, AnInputErrorNamesThePlaceOfTheRead) {
    const std::string integerRead = probe({"int"}, "x\n").err;
    EXPECT_EQ(probe({"int"}, "y\n").err, integerRead);
    EXPECT_NE(probe({"real"}, "x\n").err, integerRead);
}

TEST(ConsolePipe, AReaderThatGoesAwayEndsTheRunWithoutAHang) {
    const PipedRun run = runPiped(CONSOLE_PROBE_PATH, {"lines:1000000", "close"}, "", 20000, 100);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 255);
}

TEST(ConsolePipe, SignalsEndTheRunWithTheTranscriptCompleted) {
    std::vector<int> signals = {SIGHUP,  SIGTERM, SIGINT,    SIGQUIT, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
#ifdef SIGRTMIN
    signals.push_back(SIGRTMIN);
#endif
    for (const int signo : signals) {
        PipedRunOptions options;
        options.keepInputOpen = true;  // the read waits
        options.signalWhenOutputHas = "N = ";
        options.signal = signo;
        const PipedRun run = runPiped(CONSOLE_PROBE_PATH, {"text:N = ", "real", "text:after"}, "", options);
        EXPECT_EQ(run.out, "N = \n") << strsignal(signo);
        EXPECT_EQ(run.err, "") << strsignal(signo);
        EXPECT_EQ(run.exitCode, 255) << strsignal(signo) << ", killed by " << run.signal;
    }
}

// As under `| sleep 6`: the reader holds the pipe open and reads nothing.
TEST(ConsolePipe, SigtermWhileAWriteWaitsOnAFullPipeEndsTheRunAtOnce) {
    PipedRunOptions options;
    options.stopReadingOutputAfter = 1;
    options.signalWhenOutputBlocked = true;
    options.signal = SIGTERM;
    options.timeoutMs = 5000;  // a run that waits for a reader never comes back
    const PipedRun run = runPiped(CONSOLE_PROBE_PATH, {"lines:1000000", "close"}, "", options);
    EXPECT_EQ(run.exitCode, 255) << "killed by " << run.signal;
    EXPECT_EQ(run.err, "");
}

// The same with the output non-blocking: the wait for room in the pipe
// wakes for every signal that ends the run.
TEST(ConsolePipe, AnEndingSignalWhileANonBlockingOutputIsFullEndsTheRunAtOnce) {
    for (const int signo : {SIGTERM, SIGHUP, SIGINT}) {
        PipedRunOptions options;
        options.stopReadingOutputAfter = 1;
        options.signalWhenOutputBlocked = true;
        options.nonBlockingOutput = true;
        options.signal = signo;
        options.timeoutMs = 5000;
        const PipedRun run = runPiped(CONSOLE_PROBE_PATH, {"lines:1000000", "close"}, "", options);
        EXPECT_EQ(run.exitCode, 255) << strsignal(signo) << ", killed by " << run.signal;
        EXPECT_EQ(run.err, "") << strsignal(signo);
    }
}

// SIGPIPE and SIGXFSZ are ignored, so that a write that fails ends the run
// as a full disk does; sent from outside they do nothing.
TEST(ConsolePipe, SigpipeAndSigxfszFromOutsideDoNothing) {
    for (const int signo : {SIGPIPE, SIGXFSZ}) {
        PipedRunOptions options;
        options.signalWhenOutputHas = "N = ";
        options.signal = signo;
        const PipedRun run = runPiped(CONSOLE_PROBE_PATH, {"text:N = ", "sleep:300", "real", "close"}, "5\n", options);
        EXPECT_EQ(run.out, "N = 5\n= 5.0000000000E+00\n") << strsignal(signo);
        EXPECT_EQ(run.exitCode, 0) << strsignal(signo) << ", killed by " << run.signal;
    }
}

TEST(ConsolePipe, ASignalIgnoredAtTheStartStaysIgnored) {
    for (const bool ignored : {true, false}) {
        PipedRunOptions options;
        if (ignored) options.ignoredSignals = {SIGHUP};  // as nohup starts it
        options.signalWhenOutputHas = "N = ";
        options.signal = SIGHUP;
        const PipedRun run = runPiped(CONSOLE_PROBE_PATH, {"text:N = ", "sleep:300", "real", "close"}, "5\n", options);
        EXPECT_EQ(run.exitCode, ignored ? 0 : 255) << (ignored ? "ignored" : "not ignored");
        if (ignored) {
            EXPECT_EQ(run.out, "N = 5\n= 5.0000000000E+00\n");
        }
    }
}

// Started with standard descriptors closed (`<&-`, `>&-`, `2>&-`): the same
// as the run with the input empty and the output gone, never a hang, never
// the program's own pipe read as keys.
TEST(ConsolePipe, StandardDescriptorsClosedAtTheStart) {
    struct Case {
        const char* name;
        std::vector<int> closed;
        std::string input;
        std::string out;
        std::string err;
        int exitCode;
    };
    const Case cases[] = {
        {"input closed", {0}, "", "N = \n", "end of input\n", 255},
        {"input and output closed", {0, 1}, "", "", "", 255},
        {"input and error closed", {0, 2}, "", "N = \n", "", 255},
        {"output closed", {1}, "4\n", "", "", 255},
        {"error closed", {2}, "4\n", "N = 4\n=4\n", "", 0},
    };
    for (const Case& c : cases) {
        PipedRunOptions options;
        options.closedDescriptors = c.closed;
        options.timeoutMs = 5000;
        const PipedRun run = runPiped(CONSOLE_PROBE_PATH, {"text:N = ", "int", "close"}, c.input, options);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ", killed by " << run.signal;
    }
}

TEST(ConsolePipe, OutputThatCannotBeWrittenEndsTheRunWith255) {
    const std::string probe = testing::shellQuoted(CONSOLE_PROBE_PATH);
    const std::string file = ::testing::TempDir() + "console_pipe_size_limit";
    struct Case {
        const char* name;
        std::string command;
    };
    const Case cases[] = {
        {"a full disk", "exec " + probe + " lines:1000 close > /dev/full"},
        // SIGXFSZ would kill it: the write fails like a write to a full disk.
        {"past the file size limit", "ulimit -f 4; exec " + probe + " lines:100000 close > " + file},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testing::runCommand({"sh", "-c", c.command}), 255) << c.name;
    }
    std::remove(file.c_str());
}

}  // namespace
}  // namespace orb
