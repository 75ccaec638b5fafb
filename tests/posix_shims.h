/* The POSIX calls of the tests that Windows' C library names otherwise or lacks, for the
 * Windows build's tests under wine. Elsewhere it adds nothing. */
#ifndef KELP_POSIX_SHIMS_H
#define KELP_POSIX_SHIMS_H
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <stdlib.h>

inline int setenv(const char *name, const char *value, int overwrite)
{
    return !overwrite && getenv(name) ? 0 : _putenv_s(name, value);
}

// An empty value removes the variable there.
inline int unsetenv(const char *name)
{
    return _putenv_s(name, "");
}

inline int mkdir(const char *path, int /* mode: Windows has none */)
{
    return _mkdir(path);
}

inline char *mkdtemp(char *pattern)
{
    return _mktemp(pattern) && _mkdir(pattern) == 0 ? pattern : nullptr;
}
#endif
#endif
