#ifndef KELP_STUB_H
#define KELP_STUB_H
#ifdef __cplusplus
extern "C" {
#endif

/* Entry points of a unit kept for the module set's completeness; they do nothing. */
void stub_init(void);
void stub_exit(void);

#ifdef __cplusplus
}
#endif
#endif
