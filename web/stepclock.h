#ifndef KELP_STEPCLOCK_H
#define KELP_STEPCLOCK_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* Turns the display's refresh callbacks, whatever their rate, into steps of a
 * fixed period: at each callback it says how many steps are due. After a stall
 * it runs at most max_steps and forgets the rest, so a slow page drops steps
 * rather than racing to catch up. */
typedef struct StepClock {
    double period_ms;  /* one step, 20 ms at 50 steps per second */
    int32_t max_steps; /* steps at most in one callback */
    int32_t started;   /* 0 until the first reading, and again after a restart */
    double last_ms;    /* the time of the last reading */
    double owed_ms;    /* time read and not yet stepped, under one period after each reading */
} StepClock;

/* A clock of the given period and catch-up limit that has not started. */
StepClock stepclock_make(double period_ms, int32_t max_steps);
/* Steps due at now_ms. The first reading (and the first after a restart) is
 * due one step at once and starts the count there. */
int32_t stepclock_due(StepClock *clock, double now_ms);
/* Forgets the time since the last reading, as after a pause: no burst follows. */
void stepclock_restart(StepClock *clock);

#ifdef __cplusplus
}
#endif
#endif
