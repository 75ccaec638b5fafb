/** @file stub.h
 * A unit kept for the module set's completeness. */
#ifndef KELP_STUB_H
#define KELP_STUB_H
#ifdef __cplusplus
extern "C" {
#endif

/** Does nothing; kept for the module set's completeness. */
void stub_init(void);
/** Does nothing; kept for the module set's completeness. */
void stub_exit(void);

#ifdef __cplusplus
}
#endif
#endif
