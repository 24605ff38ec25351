// The console window's costs.
//   StartToFirstPaint: from starting ELEMVEC.exe under a warm wine session to
//   the first text of its banner on the X display (Xvfb), as a user sees it.
//   EchoedKeyRepaint: the cells the window invalidates for one echoed key,
//   against the 2000 a whole repaint would draw.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/win32/window_layout.hpp"
#include "virtual_display.hpp"
#include "wine_session.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Whether the strip of row 1 where the banner's first word goes (below the
// half-cell margin) holds any pixel other than the background.
bool bannerPainted(Display* display, Window window) {
    XImage* image = XGetImage(display, window, 30, 8, 120, 16, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long background = XGetPixel(image, 0, 0);
    bool painted = false;
    for (int y = 0; y < image->height && !painted; ++y)
        for (int x = 0; x < image->width && !painted; ++x) painted = XGetPixel(image, x, y) != background;
    XDestroyImage(image);
    return painted;
}

void StartToFirstPaint(benchmark::State& state) {
    orb::testing::VirtualDisplay display;
    orb::testing::WineSession session(WINE_PREFIX_DIR "/bench");
    if (!display.ready() || !session.ready()) {
        state.SkipWithError("Xvfb or wine did not start");
        return;
    }
    Display* x = XOpenDisplay(nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window may go while it is read
    const std::string program = WINDOWS_BUILD_DIR "/elemvec/ELEMVEC.exe";
    const std::string title = orb::testing::windowsPathOf(program);
    for (auto _ : state) {
        const auto start = Clock::now();
        orb::testing::StartedProgram run(program);
        std::optional<unsigned long> window;
        while (!window) window = display.waitForWindow(title, 30000);
        while (!bannerPainted(x, *window)) std::this_thread::sleep_for(std::chrono::microseconds(500));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        display.requestClose(*window);
        run.waitForExit();
        display.waitUntilGone(*window);
    }
    XCloseDisplay(x);
}
BENCHMARK(StartToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void EchoedKeyRepaint(benchmark::State& state) {
    orb::Screen shown;
    for (const char c : std::string("   Demi grand-axe en KM >>>>>   a= ")) shown.write(static_cast<unsigned char>(c));
    orb::Screen echoed = shown;
    echoed.write('7');
    std::size_t cells = 0;
    for (auto _ : state) {
        cells = 0;
        for (const orb::window::CellRun& run : orb::window::changedCells(shown, echoed)) cells += run.cells();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells_per_key"] = static_cast<double>(cells);
    state.counters["cells_whole_screen"] = orb::screenRows * orb::screenColumns;
}
BENCHMARK(EchoedKeyRepaint);

}  // namespace

BENCHMARK_MAIN();
