// What the frames of every registered module cost on the current display ($DISPLAY): frames per
// second, CPU milliseconds per frame and CPU percent of one core (the process's CPU time over
// the wall time, the GL driver's threads included), full screen with "Scale" 1, beside a bare
// clear-and-swap canvas of the same size as the floor; then the CPU of the configuration window
// showing each module in its 240 x 156 preview pane. The slide show presents no GL frames: only
// its CPU is given.
//
//   bench_pacing_bench [--seconds N] [--unpaced] [--busy-only | --preview-only] [--module NAME]...
//                      [--program PATH]
//
// --seconds N: measured seconds per module and size (default 3); --unpaced lifts the canvas's
// pacing (GLCanvas::setPacing), as nothing in the product can, in the full-screen rows;
// --busy-only gives only the last table, --preview-only only the preview table; --module NAME
// (repeatable) measures only the modules named; --program PATH runs that nimgl in the preview rows
// (one of another build, to compare two side by side) instead of the one beside this program.
//
// Full screen, each module runs in a top-level window of its own, as the saver holds it; the
// models read their settings from a fresh "nimgl.ini" in a private working folder. The preview
// rows run what a user runs: `nimgl config` (the program beside this one), a process of its own
// per module with that module stored as the choice in a fresh settings folder, measured by the
// CPU of all its threads from /proc over the measured seconds after a warm-up. The process is
// fresh for each module: a scene measured after others in one process (their contexts, caches and
// threads) does not cost what it costs when a user chooses it.
//
// The last table: Bubbles and 3D Lines full screen with the process pinned to a few cores, quiet
// and with those cores kept busy by loops that the benchmark starts (twice as many as cores), the
// two measured back to back, three times; the medians.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shutdown.hpp"
#include "bench/bench_support.hpp"
#include "gl/gl_canvas.hpp"
#include "gl/model_module.hpp"
#include "module/registry.hpp"
#include "module/settings.hpp"
#include "platform/base/clock.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/window/iwindow.hpp"

namespace {

constexpr int warmUpFrames = 10;  // the first frames compile display lists and fill caches
constexpr long warmUpLimitMs = 5000;
constexpr long slideShowWarmUpMs = 500;
constexpr long previewWarmUpMs = 3000;  // the configuration window opens, the scene compiles its shaders
constexpr long previewWidth = 240, previewHeight = 156;

struct Options {
    double seconds = 3.0;
    bool paced = true;
    bool busyOnly = false;
    bool previewOnly = false;
    std::vector<std::string> modules;  // empty: every module
    std::string program;               // empty: the nimgl beside this program
};

bool chosen(const Options& options, const char* name)
{
    return options.modules.empty() ||
           std::find(options.modules.begin(), options.modules.end(), name) != options.modules.end();
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--unpaced") {
            options.paced = false;
        } else if (arg == "--busy-only") {
            options.busyOnly = true;
        } else if (arg == "--preview-only") {
            options.previewOnly = true;
        } else if (arg == "--module" && i + 1 < argc) {
            options.modules.emplace_back(argv[++i]);
        } else if (arg == "--program" && i + 1 < argc) {
            options.program = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
            if (!(options.seconds > 0)) throw std::invalid_argument("--seconds wants a positive number");
        } else {
            throw std::invalid_argument(
                "usage: bench_pacing_bench [--seconds N] [--unpaced] [--busy-only | --preview-only] [--module NAME]... "
                "[--program PATH]");
        }
    }
    return options;
}

double wallSeconds() { return static_cast<double>(timerCount()) / 1e6; }

struct Figures {
    bool hasFrames = false;
    double framesPerSecond = 0;
    double cpuMsPerFrame = 0;
    double cpuPercent = 0;
    const char* pacing = "";
    double periodMs = 0;
};

const char* pacingName(GLCanvas::Pacing pacing)
{
    switch (pacing) {
    case GLCanvas::Pacing::unpaced: return "lifted";
    case GLCanvas::Pacing::swapInterval: return "swap interval";
    case GLCanvas::Pacing::deadline: return "own wait";
    }
    return "";
}

// A top-level window of that size at the screen's lower left, gone with the object.
class TopLevel {
public:
    TopLevel(long width, long height)
        : handle_(WinCreateWindow(HWND_DESKTOP, nullptr, "", WS_VISIBLE, 0, 0, width, height, 0, HWND_TOP, 1, nullptr,
                                  nullptr)),
          window_(handle_)
    {
        if (!handle_) throw std::runtime_error("no window");
    }
    ~TopLevel() { WinDestroyWindow(handle_); }
    TopLevel(const TopLevel&) = delete;
    TopLevel& operator=(const TopLevel&) = delete;

    HWND handle() const { return handle_; }
    IWindow& window() { return window_; }

private:
    HWND handle_;
    IWindow window_;
};

// The window thread's loop, until done() holds or limitMs have passed. The loop wakes for its
// own messages only, so a condition that the render thread changes is tested every few ms.
void runUntil(const std::function<bool()>& done, long limitMs)
{
    const double end = wallSeconds() + limitMs / 1000.0;
    while (!done() && wallSeconds() < end) WinProcessUntil(done, 5);
}

// Runs the window thread's loop while something draws: a warm-up, then the measured time.
// canvas is null for a module that draws no GL frames.
Figures measure(const GLCanvas* canvas, double seconds)
{
    if (canvas)
        runUntil([&] { return canvas->framesPresented() >= warmUpFrames; }, warmUpLimitMs);
    else
        runUntil([] { return false; }, slideShowWarmUpMs);
    const double wall0 = wallSeconds(), cpu0 = bench::cpuMilliseconds() / 1000.0;
    const std::uint64_t frames0 = canvas ? canvas->framesPresented() : 0;
    runUntil([] { return false; }, static_cast<long>(seconds * 1000));
    const double wall = wallSeconds() - wall0, cpu = bench::cpuMilliseconds() / 1000.0 - cpu0;

    Figures figures;
    figures.cpuPercent = 100.0 * cpu / wall;
    if (canvas) {
        const double frames = static_cast<double>(canvas->framesPresented() - frames0);
        figures.hasFrames = frames > 0;
        figures.framesPerSecond = frames / wall;
        figures.cpuMsPerFrame = frames > 0 ? 1000.0 * cpu / frames : 0;
        figures.pacing = pacingName(canvas->pacing());
        figures.periodMs = 1000.0 * canvas->framePeriodSeconds();
    }
    return figures;
}

Figures measureFloor(long width, long height, double seconds)
{
    TopLevel top(width, height);
    GLCanvas floor(&top.window(), IRectangle(0, 0, width, height), true);
    return measure(&floor, seconds);
}

Figures measureModule(ScreenSaverModule& module, long width, long height, double seconds)
{
    TopLevel top(width, height);
    const HWND window = module.createWindow(top.handle());
    const auto* canvas = dynamic_cast<const GLCanvas*>(IWindow::windowWithHandle(window));
    Figures figures = measure(canvas, seconds);
    module.destroy();
    return figures;
}

// CPU seconds of a process, all its threads, from /proc/<pid>/stat; negative when it has gone.
double processCpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos) return -1;
    // After the name: state (field 3), ..., utime (14) and stime (15) in clock ticks.
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// `nimgl config` with the module as the stored choice, in a settings folder of its own, ended
// with SIGTERM (which ends it cleanly) when the object goes.
class ConfigWindowProcess {
public:
    ConfigWindowProcess(const std::filesystem::path& program, const std::filesystem::path& home, const char* module)
    {
        const std::filesystem::path settings = home / "config" / "nimgl";
        std::filesystem::create_directories(settings);
        IProfile((settings / "user.ini").c_str()).addOrReplaceElementWithKey("Module", IString(module), "NimGL");

        std::vector<std::string> environment = {"HOME=" + home.string(),
                                                "XDG_CONFIG_HOME=" + (home / "config").string()};
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
                entry.rfind("USER_INI=", 0) != 0)
                environment.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program.string(), command = "config";
        char* argv[] = {path.data(), command.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed) throw std::runtime_error("cannot start " + path + ": " + std::strerror(failed));
    }
    ~ConfigWindowProcess()
    {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    ConfigWindowProcess(const ConfigWindowProcess&) = delete;
    ConfigWindowProcess& operator=(const ConfigWindowProcess&) = delete;

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
};

// The window thread's loop runs meanwhile, so this process's own windows stay answered.
void waitMs(long ms)
{
    runUntil([] { return false; }, ms);
}

Figures measurePreview(const std::filesystem::path& program, const std::filesystem::path& home, const char* module,
                       double seconds)
{
    ConfigWindowProcess process(program, home, module);
    waitMs(previewWarmUpMs);
    const double wall0 = wallSeconds(), cpu0 = processCpuSeconds(process.pid());
    waitMs(static_cast<long>(seconds * 1000));
    const double wall = wallSeconds() - wall0, cpu = processCpuSeconds(process.pid()) - cpu0;
    if (cpu0 < 0 || cpu < 0) throw std::runtime_error(std::string("nimgl config ended early with ") + module);
    Figures figures;
    figures.cpuPercent = 100.0 * cpu / wall;
    return figures;
}

// nimgl, beside this program.
std::filesystem::path configProgram()
{
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "nimgl";
    if (!std::filesystem::exists(program)) throw std::runtime_error(program.string() + " is not built");
    return program;
}

void printRow(const char* name, const Figures& f)
{
    if (f.hasFrames)
        std::printf("%-20s %8.1f %10.2f %9.1f   %s %.1f ms\n", name, f.framesPerSecond, f.cpuMsPerFrame, f.cpuPercent,
                    f.pacing, f.periodMs);
    else
        std::printf("%-20s %8s %10s %9.1f\n", name, "-", "-", f.cpuPercent);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every model at "Scale" 1, in the fresh "nimgl.ini".
void storeFullScale()
{
    ScreenSaverModules& modules = screenSaverModules();
    for (std::int32_t i = 0; i < modules.count(); ++i) {
        auto* model = dynamic_cast<GLModelModule*>(modules.item(i));
        if (!model) continue;
        std::unique_ptr<GLSettings> settings(model->manager().createSettings());
        if (Setting* scale = settings->get("Scale")) {
            scale->value = 1;
            settings->save();
        }
    }
}

constexpr int busyRounds = 3;
constexpr int busyCores = 4;
constexpr int loopsPerCore = 2;

// Every thread of the process (and those it starts later) on the first cores it may use.
cpu_set_t pinToFirstCores(int count)
{
    cpu_set_t allowed, chosen;
    CPU_ZERO(&chosen);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) throw std::runtime_error("sched_getaffinity failed");
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') sched_setaffinity(std::atoi(entry->d_name), sizeof chosen, &chosen);
        closedir(tasks);
    }
    if (sched_setaffinity(0, sizeof chosen, &chosen) != 0) throw std::runtime_error("sched_setaffinity failed");
    return chosen;
}

// Processes that keep the cores busy while the object lives, at most limitMs: processes, so that
// the process's CPU time stays the scene's.
class BusyLoops {
public:
    BusyLoops(const cpu_set_t& cores, int count, long limitMs)
    {
        const double end = wallSeconds() + limitMs / 1000.0;
        for (int i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child < 0) throw std::runtime_error("fork failed");
            if (child == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                sched_setaffinity(0, sizeof cores, &cores);
                for (unsigned long spin = 1;; ++spin)
                    if (spin % 1000000 == 0 && wallSeconds() > end) _exit(0);
            }
            loops_.push_back(child);
        }
    }
    ~BusyLoops()
    {
        for (pid_t loop : loops_) kill(loop, SIGKILL);
        for (pid_t loop : loops_) waitpid(loop, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> loops_;
};

void printBusyTable(ScreenSaverModules& modules, const Options& options, long width, long height)
{
    const double seconds = options.seconds;
    const cpu_set_t cores = pinToFirstCores(busyCores);
    const int coreCount = CPU_COUNT(&cores);
    std::printf("\n%ld x %ld on %d cores, quiet and with %d busy loops, %.1f s each, median of %d\n", width, height,
                coreCount, loopsPerCore * coreCount, seconds, busyRounds);
    std::printf("%-20s %8s %10s %9s %8s %10s %9s\n", "module", "fps", "CPU ms/fr", "CPU %", "busy fps", "CPU ms/fr",
                "CPU %");
    for (const char* name : {"Bubbles", "3D Lines"}) {
        if (!chosen(options, name)) continue;
        ScreenSaverModule* module = nullptr;
        for (std::int32_t i = 0; i < modules.count(); ++i)
            if (std::string(modules.item(i)->name()) == name) module = modules.item(i);
        if (!module) continue;
        TopLevel top(width, height);
        const HWND window = module->createWindow(top.handle());
        const auto* canvas = dynamic_cast<const GLCanvas*>(IWindow::windowWithHandle(window));
        std::vector<double> fps[2], msPerFrame[2], percent[2];
        for (int round = 0; round < busyRounds; ++round)
            for (int busy = 0; busy < 2; ++busy) {
                std::unique_ptr<BusyLoops> loops;
                if (busy)
                    loops = std::make_unique<BusyLoops>(cores, loopsPerCore * coreCount,
                                                        static_cast<long>(seconds * 1000) + warmUpLimitMs);
                const Figures f = measure(canvas, seconds);
                fps[busy].push_back(f.framesPerSecond);
                msPerFrame[busy].push_back(f.cpuMsPerFrame);
                percent[busy].push_back(f.cpuPercent);
            }
        module->destroy();
        std::printf("%-20s %8.2f %10.2f %9.2f %8.2f %10.2f %9.2f\n", name, median(fps[0]), median(msPerFrame[0]),
                    median(percent[0]), median(fps[1]), median(msPerFrame[1]), median(percent[1]));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = parseOptions(argc, argv);
        GLCanvas::setPacing(options.paced);
        const bench::FreshWorkingDirectory directory;
        storeFullScale();

        const long screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        const long screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        const std::filesystem::path program =
            options.program.empty() ? configProgram() : std::filesystem::path(options.program);

        ScreenSaverModules& modules = screenSaverModules();
        if (!options.busyOnly && !options.previewOnly) {
            std::printf("\n%ld x %ld, %s, %.1f s each\n", screenWidth, screenHeight,
                        options.paced ? "paced" : "unpaced", options.seconds);
            std::printf("%-20s %8s %10s %9s   %s\n", "module", "fps", "CPU ms/fr", "CPU %", "pacing, period");
            printRow("(clear and swap)", measureFloor(screenWidth, screenHeight, options.seconds));
            std::vector<double> fps, msPerFrame, percent;
            for (std::int32_t i = 0; i < modules.count(); ++i) {
                if (!chosen(options, modules.item(i)->name())) continue;
                const Figures f = measureModule(*modules.item(i), screenWidth, screenHeight, options.seconds);
                printRow(modules.item(i)->name(), f);
                if (!f.hasFrames) continue;
                fps.push_back(f.framesPerSecond);
                msPerFrame.push_back(f.cpuMsPerFrame);
                percent.push_back(f.cpuPercent);
            }
            std::printf("%-20s %8.1f %10.2f %9.1f\n", "(median of models)", median(fps), median(msPerFrame),
                        median(percent));
        }
        if (!options.busyOnly) {
            // The preview rows: the configuration window, paced as a user runs it.
            GLCanvas::setPacing(true);
            std::printf("\n%ld x %ld preview pane of nimgl config, paced, %.1f s each, CPU of the whole process\n",
                        previewWidth, previewHeight, options.seconds);
            std::printf("%-20s %8s %10s %9s   %s\n", "module", "fps", "CPU ms/fr", "CPU %", "pacing, period");
            printRow("(clear and swap)", measureFloor(previewWidth, previewHeight, options.seconds));
            const std::filesystem::path homes = std::filesystem::current_path() / "preview";
            std::vector<double> percent;
            for (std::int32_t i = 0; i < modules.count(); ++i) {
                const char* name = modules.item(i)->name();
                if (!chosen(options, name)) continue;
                const Figures f = measurePreview(program, homes / std::to_string(i), name, options.seconds);
                printRow(name, f);
                percent.push_back(f.cpuPercent);
            }
            std::printf("%-20s %8s %10s %9.1f\n", "(median)", "-", "-", median(percent));
        }
        if (!options.previewOnly) printBusyTable(modules, options, screenWidth, screenHeight);
        shutdownSaver();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pacing_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
