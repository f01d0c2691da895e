// nimgl: the host program. It loads libnimgl.so from its own directory and calls the library's
// numbered entry points, after making the settings folder its working directory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/iexception.hpp"
#include "platform/module/module.hpp"

namespace {

const char usage[] =
    "usage: nimgl [config | dialog | lockup [--window-id XID]] [--module NAME] [--profile FILE]\n";

int usageError(const char* why)
{
    std::fprintf(stderr, "nimgl: %s\n%s", why, usage);
    return 2;
}

// ${XDG_CONFIG_HOME:-~/.config}/nimgl, created (private) with its parents when missing.
bool enterSettingsFolder()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return false;
    }
    std::string folder = base + "/nimgl";
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == '/') {
            std::string part = folder.substr(0, at);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return chdir(folder.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string command;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--profile" || arg == "--module" || arg == "--window-id") {
            if (i + 1 >= argc) return usageError(("option " + arg + " needs a value").c_str());
            if (arg == "--profile") setenv("USER_INI", argv[i + 1], 1);
            ++i;
            continue;
        }
        if (!arg.empty() && arg[0] == '-') return usageError(("unknown option " + arg).c_str());
        if (!command.empty()) return usageError("only one command may be given");
        command = arg;
    }
    if (command.empty()) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command != "config" && command != "dialog" && command != "lockup")
        return usageError(("unknown command " + command).c_str());

    if (!enterSettingsFolder()) {
        std::fprintf(stderr, "nimgl: cannot use the settings folder: %s\n", std::strerror(errno));
        return 1;
    }
    try {
        IDynamicLinkLibrary saver("nimgl");
        std::fprintf(stderr, "nimgl: the %s command is not available in this build\n", command.c_str());
        return 1;
    } catch (const IException& e) {
        std::fprintf(stderr, "nimgl: %s\n", e.what());
        return 1;
    }
}
