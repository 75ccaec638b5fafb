#include "demo.h"

int main()
{
    return demo_main();
}
