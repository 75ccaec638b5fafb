#include "demo.h"
#include "options.h"

int main(int argc, char **argv)
{
    Options options;
    const int status = options_parse(argc, argv, &options);
    if (status >= 0)
        return status;
    options_apply(&options);
    return demo_main();
}
