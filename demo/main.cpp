#include "demo.h"
#include "options.h"
#include "render.h"

int main(int argc, char **argv)
{
    Options options;
    const int status = options_parse(argc, argv, &options);
    if (status >= 0)
        return status;
    if (options.render)
        return render_run(&options);
    options_apply(&options);
    return demo_main();
}
