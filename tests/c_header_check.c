/* The umbrella header must compile as plain C99. */
#include <kelp6000/kelp6000.h>

int kelp_c_header_check(void);

int kelp_c_header_check(void)
{
    Image *img = img_create();
    int ok = img != 0 && img->width == 16;
    img_free(&img);
    return ok;
}
