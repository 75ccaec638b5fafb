#include <SDL.h> // on Windows, SDL's entry point calls this main as SDL_main

#include "demo.h"
#include "options.h"
#include "render.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

namespace
{

// The program is a windowed one there, so a double-click opens no console. Started
// from a console, it writes to that console; output already sent elsewhere (a file, a
// pipe) stays there.
void attach_console()
{
    const bool out_free = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN;
    const bool err_free = GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_UNKNOWN;
    if ((out_free || err_free) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (out_free)
            std::freopen("CONOUT$", "w", stdout);
        if (err_free)
            std::freopen("CONOUT$", "w", stderr);
    }
}

} // namespace
#endif

int main(int argc, char **argv)
{
#ifdef _WIN32
    attach_console();
#endif
    Options options;
    const int status = options_parse(argc, argv, &options);
    if (status >= 0)
        return status;
    if (options.render)
        return render_run(&options);
    options_apply(&options);
    return demo_main();
}
